/*
 * Turns clicks in the map editor into edits of a single cell or corner. placeUnit() and
 * placeGround() store the choice in mPlacement, action() locks the kind of edit, and each click
 * then runs that edit where it landed. updatePlacementPreviewData() reads the same mPlacement, so
 * the preview shows what the next click would place. Positions come in canvas units, 48 to a cell,
 * and are divided down to cell numbers before use.
 */
#include "editorbigdisplayinput.h"

#include "player.h"
#include "playerinputid.h"
#include "unit.h"
#include "unitaction.h"
#include "unitproperties.h"
#include "vndebug.h"
#include "vnmouseevent.h"
#include "vnselection.h"
#include "vnspecificaction.h"
#include "vnstream.h"
#include "vnvector3.h"
#include "vorna.h"
#include "vornabigdisplaybase.h"
#include "vornacanvas.h"
#include "vornacursor.h"
#include "vornagroundtheme.h"
#include "vornalocalplayerinput.h"
#include "vornamap.h"

#include <KLocalizedString>

#include <cstring>

// Also run by the constructor and the destructor. The first works because the member initialisers
// have already set the pointer to null, and resetting it here keeps a later clear() from freeing
// the weights twice.
void EditorBigDisplayInput::Placement::clear()
{
    mType = PlacementNone;
    mUnitType = 0;
    mOwner = nullptr;
    mTextureCount = 0;
    delete[] mTextureAlpha;
    mTextureAlpha = nullptr;
}

void EditorBigDisplayInput::Placement::setUnit(unsigned long unitType, Player* owner)
{
    // Frees the weights of an earlier ground choice, so a placement never holds a unit and weights
    // together.
    clear();
    mType = PlacementUnit;
    mUnitType = unitType;
    mOwner = owner;
}

// Copies the weights, so the caller keeps its array. A null alpha stands for weights that are all
// 0. alpha mustn't be this placement's own array, since clear() frees that before the copy.
void EditorBigDisplayInput::Placement::setCell(unsigned int textureCount, const unsigned char* alpha)
{
    clear();
    mType = PlacementCell;
    mTextureCount = textureCount;
    // At least one byte is allocated, so the pointer is set even for zero textures.
    mTextureAlpha = new unsigned char[textureCount > 0 ? textureCount : 1];
    if (textureCount > 0) {
        if (alpha)
            memcpy(mTextureAlpha, alpha, textureCount);
        else
            memset(mTextureAlpha, 0, textureCount);
    }
}

unsigned char EditorBigDisplayInput::Placement::textureAlpha(unsigned int texture) const
{
    VN_CHECK_POINTER(mTextureAlpha, 0);
    // An index past the weights reads nothing.
    return texture < mTextureCount ? mTextureAlpha[texture] : 0;
}

EditorBigDisplayInput::EditorBigDisplayInput(VornaBigDisplayBase* parent)
    : VornaBigDisplayInputBase(parent), mPlacement(new Placement)
{
    // Only the kind of edit is preset; actionClicked() still asks actionLocked() before acting on
    // it.
    mActionType = ActionPlace;
}

EditorBigDisplayInput::~EditorBigDisplayInput()
{
    delete mPlacement;
}

// The owner doesn't matter, which lets selectAll() gather units across all players.
VornaBigDisplayInputBase::CanSelectResult EditorBigDisplayInput::canSelect(Unit*)
{
    return SelectableInGroup;
}

// Any action other than the two edits releases the lock, and clicks then change nothing until an
// edit is chosen again.
void EditorBigDisplayInput::action(const VnSpecificAction& a)
{
    switch (a.type()) {
    case ActionChangeHeight:
    case ActionPlace:
        lockAction(a.type());
        break;
    default:
        unlockAction();
        break;
    }
}

void EditorBigDisplayInput::actionClicked(const VnMouseEvent& event)
{
    VornaCanvas* c = canvas();
    VN_CHECK_POINTER(canvas());
    if (!c->onCanvas(event.canvasVector()))
        return;
    if (!actionLocked())
        return;
    // The action stays locked, so dragging keeps placing.
    switch (actionType()) {
    case ActionPlace:
        actionPlace(event.canvasVector());
        break;
    case ActionChangeHeight:
        // A plain click raises the corner, a click with Ctrl lowers it.
        actionChangeHeight(event.canvasVector(), !event.controlButton());
        break;
    default:
        break;
    }
}

bool EditorBigDisplayInput::actionPlace(const VnVector3& pos)
{
    VornaCanvas* c = canvas();
    VN_CHECK_POINTER(canvas(), false);
    Player* local = localPlayer();
    VN_CHECK_POINTER(localPlayer(), false);
    // Division cuts to the cell: 47 gives 0 and 100 gives 2. A value just below zero would also
    // give 0, so the position has to be on the canvas, which actionClicked() tests first.
    const int x = int(pos.x()) / 48;
    const int y = int(pos.y()) / 48;
    if (!c->cell(x, y))
        return false;
    switch (mPlacement->mType) {
    case Placement::PlacementUnit: {
        if (!mPlacement->mOwner) {
            VN_ERROR() << "NULL owner" << endl;
            return false;
        }
        // The type is looked up at the local player but placed for mOwner. placeUnit() accepts
        // only the local player as owner, so the two matched when the choice was made.
        const UnitProperties* prop = local->unitProperties(mPlacement->mUnitType);
        if (!prop) {
            VN_ERROR() << "invalid unittype " << mPlacement->mUnitType << endl;
            return false;
        }
        if (!c->canPlaceUnitAtCell(prop, QPoint(x, y), nullptr)) {
            if (Vorna* game = Vorna::vorna())
                game->slotAddChatSystemMessage(i18n("You can't place a %1 there!", prop->name()));
            return false;
        }
        VN_CHECK_POINTER(localPlayerInput(), false);
        mLocalPlayerInput->placeUnit(mPlacement->mOwner, mPlacement->mUnitType, x, y);
        return true;
    }
    case Placement::PlacementCell: {
        VornaMap* map = c->map();
        VN_CHECK_POINTER(map, false);
        VornaGroundTheme* groundTheme = map->groundTheme();
        VN_CHECK_POINTER(groundTheme, false);
        // Weights are matched to textures by index, so a choice made for a theme with another
        // texture count is refused before a message is built.
        if (groundTheme->textureCount() != mPlacement->mTextureCount) {
            VN_ERROR() << "textureCount=" << groundTheme->textureCount()
                      << " , placement textureCount=" << mPlacement->mTextureCount << endl;
            return false;
        }
        VN_CHECK_POINTER(localPlayerInput(), false);
        QByteArray bytes;
        VnDataStream stream(&bytes, QIODevice::WriteOnly);
        // Two ids and the corner count come first, then for each corner its x, y, texture count
        // and an index and weight per texture. With 3 textures that is 3 + 4 * (3 + 2 * 3) = 39
        // values. The reader has to take them in the same order and widths.
        stream << qint32(MoveEditor) << qint32(MoveChangeTexMap) << qint32(4);
        // Weights belong to corners, so cell (3, 5) is painted through (3, 5), (4, 5), (4, 6) and
        // (3, 6). Neighbouring cells share these corners and change along their edges.
        const QPoint corners[4] = {QPoint(x, y), QPoint(x + 1, y), QPoint(x + 1, y + 1), QPoint(x, y + 1)};
        for (const QPoint& corner : corners) {
            stream << qint32(corner.x()) << qint32(corner.y()) << qint32(mPlacement->mTextureCount);
            for (unsigned int i = 0; i < mPlacement->mTextureCount; i++)
                stream << qint32(i) << qint8(mPlacement->textureAlpha(i));
        }
        // The writing stream stands at its end, so a second one reads the bytes from the start.
        QDataStream message(bytes);
        mLocalPlayerInput->sendInput(message, true, 0);
        return true;
    }
    default:
        return false;
    }
}

// Sends the new absolute height, not the step: a corner at 1.0 goes to 1.5, or to 0.5 when up is
// false.
bool EditorBigDisplayInput::actionChangeHeight(const VnVector3& pos, bool up)
{
    VornaCanvas* c = canvas();
    VN_CHECK_POINTER(canvas(), false);
    if (!c->onCanvas(pos))
        return false;
    const int x = int(pos.x()) / 48;
    const int y = int(pos.y()) / 48;
    if (!c->cell(x, y))
        return false;
    // A cell is changed through its own corner, the one with the lowest x
    // and y, so the map's last column and row of corners are out of reach.
    const float height = c->heightAtCorner(x, y) + (up ? 0.5f : -0.5f);
    VN_CHECK_POINTER(localPlayerInput(), false);
    mLocalPlayerInput->changeHeight(x, y, height);
    return true;
}

void EditorBigDisplayInput::updatePlacementPreviewData()
{
    VornaCanvas* c = canvas();
    VN_CHECK_POINTER(canvas());
    switch (mPlacement->mType) {
    case Placement::PlacementUnit: {
        if (!mPlacement->mOwner) {
            VN_ERROR() << "NULL owner" << endl;
            bigDisplay()->setPlacementPreviewData(nullptr, false);
            return;
        }
        const UnitProperties* prop = mPlacement->mOwner->unitProperties(mPlacement->mUnitType);
        const QPoint p = cursorCanvasPos();
        // Tested before dividing, because -10 / 48 is 0 and would pass for the first cell. A map
        // 10 cells wide takes x from 0 to 479.
        const bool onMap = p.x() >= 0 && p.y() >= 0 && p.x() < int(c->mapWidth()) * 48 && p.y() < int(c->mapHeight()) * 48;
        // The order matters: an unknown type or a cursor off the map ends the test before
        // canPlaceUnitAtCell() is called.
        const bool placeable = prop && onMap && c->canPlaceUnitAtCell(prop, QPoint(p.x() / 48, p.y() / 48), nullptr);
        bigDisplay()->setPlacementPreviewData(prop, placeable);
        return;
    }
    case Placement::PlacementCell:
        if (mPlacement->mTextureCount == 0) {
            VN_ERROR() << "no textures" << endl;
            return;
        }
        if (!mPlacement->mTextureAlpha) {
            VN_ERROR() << "NULL textureAlpha" << endl;
            return;
        }
        // Ground is always previewed as placeable; whether there is a cell is tested only on the
        // click.
        bigDisplay()->setPlacementCellPreviewData(mPlacement->mTextureCount, mPlacement->mTextureAlpha, true);
        return;
    default:
        bigDisplay()->setPlacementPreviewData(nullptr, false);
        return;
    }
}

void EditorBigDisplayInput::updateCursor()
{
    VN_CHECK_POINTER(bigDisplay());
    VornaCursor* c = bigDisplay()->cursor();
    VN_CHECK_POINTER(c);
    c->setWidgetCursor(bigDisplay());
}

bool EditorBigDisplayInput::selectAll(const UnitProperties* type, bool replace)
{
    Vorna* game = Vorna::vorna();
    if (!type || !game)
        return false;
    QList<Unit*> units;
    for (Player* p : game->players()) {
        const QList<Unit*>* all = p->allUnits();
        if (!all)
            continue;
        for (Unit* u : *all) {
            if (u->type() == type->typeId() && canSelect(u) == SelectableInGroup)
                units.append(u);
        }
    }
    // Without a match the present selection stays, even when replace is set.
    if (units.isEmpty())
        return false;
    selectUnits(units, replace);
    return true;
}

// Only stores the choice for later clicks. A refused owner leaves the previous placement in force.
void EditorBigDisplayInput::placeUnit(unsigned long unitType, Player* owner)
{
    if (!owner) {
        VN_ERROR() << "NULL owner" << endl;
        return;
    }
    if (owner != localPlayer()) {
        VN_ERROR() << "owner != localplayer" << endl;
        return;
    }
    mPlacement->setUnit(unitType, owner);
}

void EditorBigDisplayInput::placeGround(unsigned int textureCount, unsigned char* alpha)
{
    mPlacement->setCell(textureCount, alpha);
}

void EditorBigDisplayInput::deleteSelectedUnits()
{
    VnSelection* s = selection();
    VN_CHECK_POINTER(selection());
    VornaCanvas* c = canvas();
    VN_CHECK_POINTER(canvas());
    if (s->isEmpty())
        return;
    // A copy of the list, needed because clear() empties the selection while the units are still
    // to be removed.
    QList<Unit*> units = s->units();
    s->clear(true);
    for (Unit* u : units)
        c->removeUnit(u);
    c->removeUnits(units);
}

void EditorBigDisplayInput::slotMoveSelection(int cellX, int cellY)
{
    VN_CHECK_POINTER(localPlayer());
    VnSelection* s = selection();
    VN_CHECK_POINTER(selection());
    if (s->isEmpty())
        return;
    // Goes through the normal click path, so the lock and the canvas test apply here too.
    actionClicked(cellCentreClick(cellX, cellY));
}
