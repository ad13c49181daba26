// The game view's selection: the rectangle of a left-button drag, click
// selection, and the placement preview data the display input sets.
#include "vornabigdisplaybase_p.h"

#include "cell.h"
#include "player.h"
#include "playerio.h"
#include "speciestheme.h"
#include "unit.h"
#include "unitproperties.h"
#include "vndebug.h"
#include "vnitemlist.h"
#include "vnselection.h"
#include "vntexmap.h"
#include "vornabigdisplayinputbase.h"
#include "vornacanvas.h"
#include "vornacollisions.h"
#include "vornagroundtheme.h"
#include "vornamap.h"
#include "vornamodel.h"

#include <QVector>

// Stores the corners just as given; they may be in any order, since selectionRect() and
// selectionRectItems() normalize them on reading. The start point matters even with visible set to
// false: removeSelectionRect() then takes it as the position of a click.
void VornaBigDisplayBase::setSelectionRect(const QPoint& start, const QPoint& end, bool visible)
{
    d->mSelectionStart = start;
    d->mSelectionEnd = end;
    d->mSelectionVisible = visible;
}

void VornaBigDisplayBase::moveSelectionRect(const QPoint& pos)
{
    // While no rectangle is shown, a move leaves the end point alone.
    if (d->mSelectionVisible)
        d->mSelectionEnd = pos;
}

bool VornaBigDisplayBase::selectionRectVisible() const
{
    return d->mSelectionVisible;
}

QRect VornaBigDisplayBase::selectionRect() const
{
    // Dragging up or to the left puts the end before the start. normalized() swaps the sides, so
    // that left is not greater than right and top is not greater than bottom.
    return QRect(d->mSelectionStart, d->mSelectionEnd).normalized();
}

// Ends a drag or a click. With a visible rectangle the units in it go to selectArea(); otherwise
// the start point is mapped to the canvas and the unit found there goes to selectSingle(). The
// replace flag is passed on in both cases and also decides whether a click on empty ground clears
// the selection.
void VornaBigDisplayBase::removeSelectionRect(bool replace)
{
    VornaBigDisplayInputBase* input = displayInput();
    if (!input) {
        vnError() << "[" << Q_FUNC_INFO << "] " << "NULL pointer: " << "displayInput()" << endl;
        return;
    }
    PlayerIO* io = localPlayerIO();
    if (!io) {
        vnError() << "[" << Q_FUNC_INFO << "] " << "NULL pointer: " << "localPlayerIO()" << endl;
        return;
    }
    Unit* unit = nullptr;
    if (d->mSelectionVisible) {
        input->selectArea(selectionRectItems(), replace);
        d->mSelectionVisible = false;
        // This tests the whole selection, not what the drag added. With replace false, a drag over
        // empty ground keeps the old units, and the sound below can still play for their leader.
        if (mSelection->isEmpty())
            return;
        unit = mSelection->leader();
    } else {
        float x = 0.0f;
        float y = 0.0f;
        float z = 0.0f;
        makeCurrent();
        if (!mapCoordinates(d->mSelectionStart, &x, &y, &z, true)) {
            vnError() << "[" << Q_FUNC_INFO << "] " << "Cannot map coordinates" << endl;
            return;
        }
        VnVector3 p;
        worldToCanvas(x, y, z, &p);
        // This test has to come before the cell is computed: int() cuts towards zero, so an x of
        // -10 would otherwise pass for column 0.
        if (!mCanvas || !mCanvas->onCanvas(p)) {
            vnError() << "[" << Q_FUNC_INFO << "] " << QString::number(double(p.x()), 'g', 6) << ","
                      << QString::number(double(p.y()), 'g', 6) << " is not on the canvas!" << endl;
            return;
        }
        // A cell is 48 canvas units wide and high: x = 100 gives column 2, which covers 96 up to
        // but not including 144.
        const int column = int(p.x() / 48.0f);
        const int row = int(p.y() / 48.0f);
        // In a fogged cell no unit is looked up, so the click acts as one on empty ground and does
        // not give away what stands there.
        if (!io->isFogged(column, row) && mCanvas->collisions())
            unit = mCanvas->collisions()->findUnitAt(p);
        if (!unit) {
            if (replace)
                mSelection->clear(true);
            return;
        }
        input->selectSingle(unit, replace);
    }
    // For a click this is the unit that was hit, whether or not selectSingle() accepted it; the
    // sound depends only on who owns it.
    if (unit && io->ownsUnit(unit))
        unit->playSound(2);
}

// Works in two steps: the world rectangle gives a range of candidate cells, then the corners of
// those cells are projected back to the window and compared with the drag rectangle. A missing
// canvas, map or player IO yields a new empty list, not null, because selectArea() checks its list
// for null.
VnItemList* VornaBigDisplayBase::selectionRectItems()
{
    if (!mCanvas || !mCanvas->map())
        return new VnItemList;
    PlayerIO* io = localPlayerIO();
    if (!io) {
        vnError() << "[" << Q_FUNC_INFO << "] " << "NULL pointer: " << "localPlayerIO()" << endl;
        return new VnItemList;
    }
    VornaMap* map = mCanvas->map();
    const QRect r = QRect(d->mSelectionStart, d->mSelectionEnd).normalized();
    float minX = 0.0f;
    float minY = 0.0f;
    float maxX = 0.0f;
    float maxY = 0.0f;
    calculateWorldRect(r, &minX, &minY, &maxX, &maxY);
    const int left = std::min(int(minX), int(maxX));
    const int right = std::max(int(minX), int(maxX));
    // World y runs against the cell rows, hence the minus sign. World y values of -7.2 and -3.5
    // become 7 and 3, so top is 3 and bottom is 7; min and max make the order of the two inputs
    // irrelevant.
    const int top = std::min(int(-minY), int(-maxY));
    const int bottom = std::max(int(-minY), int(-maxY));
    QVector<Cell*> cells;
    for (int x = left; x <= right; x++) {
        for (int y = top; y <= bottom; y++) {
            Cell* c = mCanvas->cell(x, y);
            if (!c)
                continue;
            // Corners are shared grid points: cell (5, 7) has (5, 7), (6, 7), (5, 8) and (6, 8).
            // One of them inside the rectangle is enough to take the cell.
            const int corners[4][2] = {{x, y}, {x + 1, y}, {x, y + 1}, {x + 1, y + 1}};
            for (const auto& corner : corners) {
                QPoint window;
                // The ground height at the corner goes into the projection, so the test follows
                // what is seen on slopes. A corner that can't be projected is passed over, and the
                // others still count.
                if (!project(float(corner[0]), -float(corner[1]), map->heightAtCorner(corner[0], corner[1]),
                             &window))
                    continue;
                // The border counts as inside.
                if (window.x() >= r.left() && window.x() <= r.right() && window.y() >= r.top() &&
                    window.y() <= r.bottom()) {
                    cells.append(c);
                    // Stopping at the first hit keeps a cell from entering the list more than
                    // once.
                    break;
                }
            }
        }
    }
    return io->unitsAtCells(&cells);
}

void VornaBigDisplayBase::slotUnitChanged(Unit* unit)
{
    if (!unit) {
        vnError() << "[" << Q_FUNC_INFO << "] " << "NULL unit" << endl;
        return;
    }
    // Drops a unit from the selection once its health is exactly 0; other changes leave the
    // selection as it is.
    if (unit->health() == 0 && mSelection->contains(unit))
        mSelection->unselectUnit(unit);
}

void VornaBigDisplayBase::clearPlacementPreview()
{
    d->mPlacementPreviewPass->clear();
}

void VornaBigDisplayBase::setPlacementPreviewData(const UnitProperties* prop, bool canPlace)
{
    // Clearing comes first, so a null prop simply removes the preview, and an early return below
    // leaves no preview instead of an outdated one.
    clearPlacementPreview();
    if (!prop)
        return;
    if (!d->mLocalPlayer) {
        vnError() << "[" << Q_FUNC_INFO << "] " << "NULL local player" << endl;
        return;
    }
    SpeciesTheme* theme = d->mLocalPlayer->speciesTheme();
    if (!theme) {
        vnError() << "[" << Q_FUNC_INFO << "] " << "NULL theme" << endl;
        return;
    }
    VornaModel* model = theme->unitModel(prop->typeId());
    if (!model) {
        vnError() << "[" << Q_FUNC_INFO << "] " << "NULL model for " << prop->typeId() << endl;
        return;
    }
    if (!model->frame(0)) {
        vnError() << "[" << Q_FUNC_INFO << "] " << "NULL frame 0" << endl;
        return;
    }
    d->mPlacementPreviewPass->setModel(prop, model, canPlace, d->mCursorCanvasPos);
}

void VornaBigDisplayBase::setPlacementCellPreviewData(unsigned int textureCount, unsigned char* alpha, bool canPlace)
{
    clearPlacementPreview();
    if (!mCanvas) {
        vnError() << "[" << Q_FUNC_INFO << "] " << "NULL pointer: " << "canvas()" << endl;
        return;
    }
    VornaMap* map = mCanvas->map();
    if (!map) {
        vnError() << "[" << Q_FUNC_INFO << "] " << "NULL pointer: " << "canvas()->map()" << endl;
        return;
    }
    // One message covers two cases: it also appears when the texture map exists but has no data
    // for texture 0.
    if (!map->texMap() || !map->texMap()->textureData(0)) {
        vnError() << "[" << Q_FUNC_INFO << "] " << "NULL pointer: " << "canvas()->map()->texMap()" << endl;
        return;
    }
    if (!map->groundTheme()) {
        vnError() << "[" << Q_FUNC_INFO << "] " << "NULL pointer: " << "canvas()->map()->groundTheme()" << endl;
        return;
    }
    // The count must equal that of the ground theme: a theme with 6 textures refuses a call with
    // 5.
    if (textureCount != map->groundTheme()->textureCount()) {
        vnError() << "[" << Q_FUNC_INFO << "] " << "texture count is invalid - doesn't fit to groundTheme" << endl;
        return;
    }
    // As the counts matched above, 0 gets here only if the ground theme itself has no textures.
    if (textureCount == 0) {
        vnError() << "[" << Q_FUNC_INFO << "] " << "no textures" << endl;
        return;
    }
    if (!alpha) {
        vnError() << "[" << Q_FUNC_INFO << "] " << "NULL pointer: " << "alpha" << endl;
        return;
    }
    d->mPlacementPreviewPass->setCellWeights(textureCount, alpha, canPlace, d->mCursorCanvasPos);
}

bool VornaBigDisplayBase::hasPlacementPreview() const
{
    return d->mPlacementPreviewPass->hasPreview();
}

unsigned int VornaBigDisplayBase::placementCellTextureCount() const
{
    return d->mPlacementPreviewPass->textureCount();
}

const unsigned char* VornaBigDisplayBase::placementCellWeights() const
{
    return d->mPlacementPreviewPass->textureWeights();
}
