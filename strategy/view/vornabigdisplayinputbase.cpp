/*
 * Turns units found by the view into changes of its selection and keeps the lock state of the
 * current action. selectArea() sorts a list of items by what canSelect() says and passes the
 * result to selectUnits() or selectSingle(), which change the VnSelection of the view. Selection,
 * player and cursor are fetched through mView on demand and the canvas through the global game
 * object, so no copies here can go stale. Without a view or game the pointer getters give null,
 * which callers must expect.
 */
#include "vornabigdisplayinputbase.h"

#include "player.h"
#include "playerio.h"
#include "unit.h"
#include "vndebug.h"
#include "vnitemlist.h"
#include "vnmouseevent.h"
#include "vnselection.h"
#include "vnvector3.h"
#include "vorna.h"
#include "vornabigdisplaybase.h"
#include "vornacanvas.h"

namespace {

// Units have run-time types of 200 and above; shots and other items below.
bool isUnit(const VornaItem* item)
{
    // Null gives false, so a true result is what permits the static_cast to Unit* in selectArea()
    // and unselectArea().
    return item && item->rtti() >= 200;
}

const VnVector3& origin()
{
    // Static, because cursorCanvasVector() returns a reference that must outlive the call even
    // when there is no view.
    static const VnVector3 zero;
    return zero;
}

} // namespace

VornaBigDisplayInputBase::VornaBigDisplayInputBase(VornaBigDisplayBase* parent)
    : QObject(parent), mView(parent)
{
    if (!parent)
        VN_NULL_POINTER(parent);
}

VornaBigDisplayInputBase::~VornaBigDisplayInputBase() = default;

void VornaBigDisplayInputBase::lockAction(int type)
{
    // The type is stored before the signal goes out, so a directly connected slot already sees the
    // new action. unlockAction() leaves the type in place and resets only the flag.
    mActionType = type;
    mActionLocked = true;
    Q_EMIT signalLockAction(true);
}

void VornaBigDisplayInputBase::unlockAction()
{
    mActionLocked = false;
    Q_EMIT signalLockAction(false);
}

void VornaBigDisplayInputBase::placeUnit(unsigned long, Player*)
{
}

void VornaBigDisplayInputBase::placeGround(unsigned int, unsigned char*)
{
}

void VornaBigDisplayInputBase::deleteSelectedUnits()
{
}

void VornaBigDisplayInputBase::slotMoveSelection(int, int)
{
}

// Builds a click on the middle of a cell without a real mouse: cell (2, 3) gives canvas position
// (120, 168). Widget and world positions are just zero, so a handler of this event may rely only
// on the canvas values.
VnMouseEvent VornaBigDisplayInputBase::cellCentreClick(int cellX, int cellY)
{
    const int x = cellX * 48 + 24;
    const int y = cellY * 48 + 24;
    VnMouseEvent event;
    event.setWidgetPos(QPoint(0, 0));
    event.setWorldPos(0.0f, 0.0f, 0.0f);
    event.setCanvasPos(QPoint(x, y));
    event.setCanvasVector(VnVector3(float(x), float(y), 0.0f));
    return event;
}

VnSelection* VornaBigDisplayInputBase::selection() const
{
    return mView ? mView->selection() : nullptr;
}

VornaCanvas* VornaBigDisplayInputBase::canvas() const
{
    Vorna* game = Vorna::vorna();
    return game ? game->canvas() : nullptr;
}

VornaCollisions* VornaBigDisplayInputBase::collisions() const
{
    VornaCanvas* c = canvas();
    if (!c) {
        VN_NULL_POINTER(canvas());
        return nullptr;
    }
    return c->collisions();
}

Player* VornaBigDisplayInputBase::localPlayer() const
{
    return mView ? mView->localPlayer() : nullptr;
}

PlayerIO* VornaBigDisplayInputBase::localPlayerIO() const
{
    return localPlayer() && mView ? mView->localPlayerIO() : nullptr;
}

QPoint VornaBigDisplayInputBase::cursorCanvasPos() const
{
    return mView ? mView->cursorCanvasPos() : QPoint();
}

const VnVector3& VornaBigDisplayInputBase::cursorCanvasVector() const
{
    return mView ? mView->cursorCanvasVector() : origin();
}

void VornaBigDisplayInputBase::selectSingle(Unit* unit, bool replace)
{
    VnSelection* s = selection();
    VN_CHECK_POINTER(selection());
    switch (canSelect(unit)) {
    case SelectableInGroup:
        s->selectUnit(unit, replace);
        break;
    case SelectableAlone:
        // A unit that may only stand alone always replaces the selection.
        s->selectUnit(unit, true);
        break;
    case NotSelectable:
    case SelectError:
        break;
    }
}

// Units that can be grouped take priority: three of them plus one that must stand alone select the
// three. The lone unit is taken only if there is no group and the selection is empty; otherwise
// replace clears the selection, and without replace it stays unchanged.
void VornaBigDisplayInputBase::selectArea(VnItemList* items, bool replace)
{
    PlayerIO* io = localPlayerIO();
    VN_CHECK_POINTER(localPlayerIO());
    VornaCanvas* c = canvas();
    VN_CHECK_POINTER(canvas());
    VnSelection* s = selection();
    VN_CHECK_POINTER(selection());
    VnItemList* itemsInArea = items;
    VN_CHECK_POINTER(itemsInArea);

    // The map size in canvas units: 100 cells give 4800, so valid x values run from 0 to 4799.
    const int width = int(c->mapWidth()) * 48;
    const int height = int(c->mapHeight()) * 48;
    QList<Unit*> group;
    Unit* single = nullptr;
    for (VornaItem* item : *items) {
        if (!isUnit(item))
            continue;
        Unit* unit = static_cast<Unit*>(item);
        const int x = int(unit->x());
        const int y = int(unit->y());
        if (x < 0 || y < 0 || x >= width || y >= height) {
            VN_ERROR() << "item is not on the canvas" << endl;
            continue;
        }
        // Units the local player can't see are left out, so a drag doesn't reveal them.
        if (!io->canSee(unit))
            continue;
        switch (canSelect(unit)) {
        case SelectableInGroup:
            group.append(unit);
            break;
        case SelectableAlone:
            // The last one in the list wins.
            single = unit;
            break;
        default:
            break;
        }
    }
    if (!group.isEmpty())
        selectUnits(group, replace);
    else if (single && s->isEmpty())
        selectSingle(single, replace);
    else if (replace)
        s->clear(true);
}

void VornaBigDisplayInputBase::unselectArea(VnItemList* items)
{
    VnSelection* s = selection();
    VN_CHECK_POINTER(selection());
    VnItemList* itemsInArea = items;
    VN_CHECK_POINTER(itemsInArea);
    // Neither canSelect() nor canSee() is asked here: removing a unit needs no permission.
    for (VornaItem* item : *items) {
        if (isUnit(item))
            s->unselectUnit(static_cast<Unit*>(item));
    }
}

void VornaBigDisplayInputBase::selectUnits(const QList<Unit*>& units, bool replace)
{
    VnSelection* s = selection();
    VN_CHECK_POINTER(selection());
    // The list goes over in one call so that replace applies once; replacing unit by unit would
    // leave only the last one selected.
    s->selectUnits(units, replace);
}
