/*
 * Answers what stands where by reading the item lists of the map's cells, each 48 units wide and
 * high. Positions are first turned into cell coordinates; the list queries then go through
 * collectAtCell(), which stamps each taken item with the query's number so that an item lying on
 * several cells comes out once. The nearest-item lookups choose from such a list, the distance
 * queries filter while visiting, and the occupancy tests ask the cells directly. setMap() has to
 * come first: without a map the queries find nothing and cells count as occupied.
 */
#include "vornacollisions.h"

#include "cell.h"
#include "unit.h"
#include "vndebug.h"
#include "vnitemlist.h"
#include "vornamap.h"

#include <cmath>
#include <cstdlib>

namespace {
// Rounds up for n of 0 or more: 96 gives 2 and 97 gives 3.
int ceilCells(int n)
{
    return n / 48 + (n % 48 != 0 ? 1 : 0);
}

// The rectangle queries all go through collisionsAtCells, and their
// messages name it.
const char* const kCellRectQuery = "VnItemList* VornaCollisions::collisionsAtCells(const QRect&, const VornaItem*, bool) const";

// Every query gets a new number (64 bits never wrap in a game's life).
quint64 nextQueryMark()
{
    static quint64 mark = 0;
    return ++mark;
}
} // namespace

template <class Take>
void VornaCollisions::collectAtCell(Cell* cell, const VornaItem* item, bool exact, quint64 mark, Take take)
{
    for (VornaItem* other : *cell->items()) {
        // The mark lives in the item itself, so take() must not start another query: that would
        // overwrite the marks of this one, and an item on two cells could be taken twice.
        if (other == item || other->mQueryMark == mark)
            continue;
        // A rejected item stays unmarked and is tested again in its next cell. Without an item to
        // compare with, exact has no effect.
        if (item && exact && !item->collidesWith(other))
            continue;
        other->mQueryMark = mark;
        take(other);
    }
}

template <class Take>
void VornaCollisions::visitCells(const QRect& cellRect, const VornaItem* item, bool exact, Take take) const
{
    if (!mMap) {
        VN_LINE_IN(vnError(), kCellRectQuery) << "NULL pointer: map()" << endl;
        return;
    }
    const int width = int(mMap->width());
    const int height = int(mMap->height());
    // Cuts the rectangle to the map: columns -2 to 3 on a map 50 wide become 0 to 3. A rectangle
    // wholly beyond the right edge ends with right below left and returns without a message.
    const int left = std::max(cellRect.left(), 0);
    const int top = std::max(cellRect.top(), 0);
    const int right = std::min(cellRect.right(), std::max(width - 1, 0));
    const int bottom = std::min(cellRect.bottom(), std::max(height - 1, 0));
    const long size = long(right - left + 1) * long(bottom - top + 1);
    if (right < left || bottom < top || size <= 0)
        return;
    // The cells column by column, as a cell list of the rectangle would hold
    // them; a missing cell is reported and skipped.
    const quint64 mark = nextQueryMark();
    Cell* const cells = mMap->cells();
    for (int x = left; x <= right; x++) {
        for (int y = top; y <= bottom; y++) {
            if (x >= width || y >= height) {
                VN_LINE_IN(vnError(310), kCellRectQuery) << "not a valid cell: " << x << "," << y << endl;
                continue;
            }
            // Inside the map a cell of the array is the map's cell; without
            // the array the map says why.
            Cell* c = cells ? &cells[x + y * width] : mMap->cell(x, y);
            if (!c) {
                VN_LINE_IN(vnError(310), kCellRectQuery) << "NULL cell (although the coordinates should be valid: "
                                                        << x << "," << y << ")" << endl;
                continue;
            }
            collectAtCell(c, item, exact, mark, take);
        }
    }
}

// The corner gives the first cell and the size gives the number of cells: pixels 100 to 159 begin
// in cell 2 and are 60 wide, which makes two cells, 2 and 3.
QRect VornaCollisions::cellRectOf(const QRect& rect)
{
    const int w = rect.right() - rect.left() + 1;
    const int h = rect.bottom() - rect.top() + 1;
    return QRect(rect.left() / 48, rect.top() / 48, ceilCells(w), ceilCells(h));
}

Cell* VornaCollisions::cell(int x, int y) const
{
    if (!mMap) {
        VN_ERROR() << "NULL pointer: map()" << endl;
        return nullptr;
    }
    return mMap->cell(x, y);
}

// Null entries are reported and skipped. The result is a list even on bad input, empty without
// cells or a map, so callers can loop over it without a null test.
VnItemList* VornaCollisions::collisionsAtCells(const QVector<Cell*>* cells, const VornaItem* item, bool exact) const
{
    VnItemList* result = new VnItemList();
    if (!cells || cells->isEmpty())
        return result;
    if (!mMap) {
        VN_ERROR() << "NULL pointer: map()" << endl;
        return result;
    }
    const quint64 mark = nextQueryMark();
    for (int i = 0; i < cells->count(); i++) {
        Cell* c = cells->at(i);
        if (!c) {
            VN_ERROR(310) << "invalid cell at " << i << endl;
            continue;
        }
        collectAtCell(c, item, exact, mark, [result](VornaItem* other) { result->append(other); });
    }
    return result;
}

VnItemList* VornaCollisions::collisionsAtCells(const QRect& cellRect, const VornaItem* item, bool exact) const
{
    if (!mMap) {
        VN_ERROR() << "NULL pointer: map()" << endl;
        return new VnItemList();
    }
    VnItemList* result = new VnItemList();
    visitCells(cellRect, item, exact, [result](VornaItem* other) { result->append(other); });
    return result;
}

VnItemList* VornaCollisions::collisionsInRect(const QRect& rect, const VornaItem* item, bool exact) const
{
    return collisionsAtCells(cellRectOf(rect), item, exact);
}

VnItemList* VornaCollisions::collisionsAtCell(int x, int y) const
{
    Cell* c = cell(x, y);
    if (!c) {
        VN_WARNING(310) << "NULL cell: " << x << "," << y << endl;
        return new VnItemList();
    }
    QVector<Cell*> cells(1, c);
    return collisionsAtCells(&cells, nullptr, true);
}

VnItemList* VornaCollisions::collisionsAt(const QPoint& pos) const
{
    return collisionsAtCell(pos.x() / 48, pos.y() / 48);
}

// The item whose z is closest wins, and on a tie the earlier one in the cell's list stays, because
// the comparison is strict. Units with health 0 are passed over in both modes, other kinds only
// when unitsOnly is set. Gives null if nothing qualifies.
VornaItem* VornaCollisions::findItemAtCell(int x, int y, float z, bool unitsOnly) const
{
    VnItemList* list = collisionsAtCell(x, y);
    VornaItem* best = nullptr;
    float bestDistance = 0.0f;
    for (VornaItem* item : *list) {
        if (item->rtti() > 199) {
            if (static_cast<Unit*>(item)->health() == 0)
                continue;
        } else if (unitsOnly) {
            continue;
        }
        const float distance = std::fabs(item->z() - z);
        if (!best || distance < bestDistance) {
            best = item;
            bestDistance = distance;
        }
    }
    return best;
}

Unit* VornaCollisions::findUnitAtCell(int x, int y, float z) const
{
    // The cast holds because unitsOnly lets through just the items with an rtti above 199.
    return static_cast<Unit*>(findItemAtCell(x, y, z, true));
}

VornaItem* VornaCollisions::findItemAt(const VnVector3& pos) const
{
    return findItemAtCell(int(pos.x() / 48.0f), int(pos.y() / 48.0f), pos.z(), false);
}

Unit* VornaCollisions::findUnitAt(const VnVector3& pos) const
{
    return findUnitAtCell(int(pos.x() / 48.0f), int(pos.y() / 48.0f), pos.z());
}

// The two distance queries filter the items of their rectangle as they are
// found, in the order collisionsInRect would list them, without a list.
QList<Unit*> VornaCollisions::unitCollisionsInRange(const QPoint& pos, int radius) const
{
    QList<Unit*> result;
    const int r = std::abs(radius);
    const QRect area(QPoint(std::max(pos.x() - r, 0), std::max(pos.y() - r, 0)), QPoint(pos.x() + r, pos.y() + r));
    // Squares are compared, so no root is needed and a negative radius acts like its positive
    // value. With radius 50 the limit is 2500: a centre 30 and 40 away gives 900 + 1600 and is
    // still in range.
    const long r2 = long(radius) * long(radius);
    visitCells(cellRectOf(area), nullptr, true, [&](VornaItem* item) {
        if (item->rtti() <= 199)
            return;
        Unit* u = static_cast<Unit*>(item);
        if (u->health() == 0)
            return;
        // A unit counts by its centre, cut to whole numbers, so one that reaches into the circle
        // with just an edge is left out.
        const long cx = long(u->x() + float(u->width() / 2));
        const long cy = long(u->y() + float(u->height() / 2));
        const long dx = pos.x() - cx;
        const long dy = pos.y() - cy;
        if (dx * dx + dy * dy <= r2)
            result.append(u);
    });
    return result;
}

QList<Unit*> VornaCollisions::unitCollisionsInSphere(const VnVector3& pos, int radius) const
{
    QList<Unit*> result;
    // The radius shrinks by 10 before anything else: 60 becomes 50, and distanceSquared() is held
    // against 2500.
    const int r = radius - 10;
    const int a = std::abs(r);
    const int px = int(pos.x());
    const int py = int(pos.y());
    // One more on each side makes up for cutting the position to whole numbers, where 100.9 became
    // 100.
    const QRect area(QPoint(std::max(px - a - 1, 0), std::max(py - a - 1, 0)), QPoint(px + a + 1, py + a + 1));
    const long r2 = long(r) * long(r);
    visitCells(cellRectOf(area), nullptr, true, [&](VornaItem* item) {
        if (item->rtti() <= 199)
            return;
        Unit* u = static_cast<Unit*>(item);
        if (u->health() == 0)
            return;
        if (u->distanceSquared(pos) <= r2)
            result.append(u);
    });
    return result;
}

bool VornaCollisions::cellOccupied(int x, int y) const
{
    // A cell the map does not give, or no map at all, counts as occupied, so a search for room
    // does not settle there.
    Cell* c = mMap ? mMap->cell(x, y) : nullptr;
    if (!c)
        return true;
    return c->items()->isOccupied(true);
}

bool VornaCollisions::cellOccupied(int x, int y, Unit* unit, bool excludeMoving) const
{
    // Without a unit the plain test answers, and excludeMoving plays no part.
    if (!unit)
        return cellOccupied(x, y);
    Cell* c = mMap ? mMap->cell(x, y) : nullptr;
    if (!c) {
        VN_ERROR(310) << "NULL cell" << endl;
        return true;
    }
    return c->items()->isOccupied(unit, !excludeMoving);
}

bool VornaCollisions::cellsOccupied(const QRect& rect) const
{
    // These are exclusive limits in cells: a rectangle that ends at pixel 95 gives 2, so the loop
    // stops after cell 1.
    const int right = ceilCells(rect.right());
    const int bottom = ceilCells(rect.bottom());
    for (int x = rect.left() / 48; x < right; x++) {
        for (int y = rect.top() / 48; y < bottom; y++) {
            if (cellOccupied(x, y))
                return true;
        }
    }
    return false;
}
