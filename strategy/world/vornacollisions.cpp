#include "vornacollisions.h"

#include "cell.h"
#include "unit.h"
#include "vndebug.h"
#include "vnitemlist.h"
#include "vornamap.h"

#include <cmath>
#include <cstdlib>

namespace {
int ceilCells(int n)
{
    return n / 48 + (n % 48 != 0 ? 1 : 0);
}

// Every query gets a new number (64 bits never wrap in a game's life).
quint64 nextQueryMark()
{
    static quint64 mark = 0;
    return ++mark;
}
} // namespace

void VornaCollisions::collectAtCell(Cell* cell, const VornaItem* item, bool exact, quint64 mark,
                                    VnItemList* result)
{
    for (VornaItem* other : *cell->items()) {
        if (other == item || other->mQueryMark == mark)
            continue;
        if (item && exact && !item->collidesWith(other))
            continue;
        other->mQueryMark = mark;
        result->append(other);
    }
}

Cell* VornaCollisions::cell(int x, int y) const
{
    if (!mMap) {
        VN_ERROR() << "NULL pointer: map()" << endl;
        return nullptr;
    }
    return mMap->cell(x, y);
}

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
        collectAtCell(c, item, exact, mark, result);
    }
    return result;
}

VnItemList* VornaCollisions::collisionsAtCells(const QRect& cellRect, const VornaItem* item, bool exact) const
{
    if (!mMap) {
        VN_ERROR() << "NULL pointer: map()" << endl;
        return new VnItemList();
    }
    const int left = std::max(cellRect.left(), 0);
    const int top = std::max(cellRect.top(), 0);
    const int right = std::min(cellRect.right(), std::max(int(mMap->width()) - 1, 0));
    const int bottom = std::min(cellRect.bottom(), std::max(int(mMap->height()) - 1, 0));
    const long size = long(right - left + 1) * long(bottom - top + 1);
    VnItemList* result = new VnItemList();
    if (right < left || bottom < top || size <= 0)
        return result;
    // The cells column by column, as a cell list of the rectangle would hold
    // them; a missing cell is reported and skipped.
    const quint64 mark = nextQueryMark();
    for (int x = left; x <= right; x++) {
        for (int y = top; y <= bottom; y++) {
            if (x >= int(mMap->width()) || y >= int(mMap->height())) {
                VN_ERROR(310) << "not a valid cell: " << x << "," << y << endl;
                continue;
            }
            Cell* c = mMap->cell(x, y);
            if (!c) {
                VN_ERROR(310) << "NULL cell (although the coordinates should be valid: "
                             << x << "," << y << ")" << endl;
                continue;
            }
            collectAtCell(c, item, exact, mark, result);
        }
    }
    return result;
}

VnItemList* VornaCollisions::collisionsInRect(const QRect& rect, const VornaItem* item, bool exact) const
{
    const int w = rect.right() - rect.left() + 1;
    const int h = rect.bottom() - rect.top() + 1;
    const int left = rect.left() / 48;
    const int top = rect.top() / 48;
    const QRect cellRect(left, top, ceilCells(w), ceilCells(h));
    return collisionsAtCells(cellRect, item, exact);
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

QList<Unit*> VornaCollisions::unitCollisionsInRange(const QPoint& pos, int radius) const
{
    QList<Unit*> result;
    const int r = std::abs(radius);
    const QRect area(QPoint(std::max(pos.x() - r, 0), std::max(pos.y() - r, 0)), QPoint(pos.x() + r, pos.y() + r));
    VnItemList* list = collisionsInRect(area, nullptr, true);
    const long r2 = long(radius) * long(radius);
    for (VornaItem* item : *list) {
        if (item->rtti() <= 199)
            continue;
        Unit* u = static_cast<Unit*>(item);
        if (u->health() == 0)
            continue;
        const long cx = long(u->x() + float(u->width() / 2));
        const long cy = long(u->y() + float(u->height() / 2));
        const long dx = pos.x() - cx;
        const long dy = pos.y() - cy;
        if (dx * dx + dy * dy <= r2)
            result.append(u);
    }
    return result;
}

QList<Unit*> VornaCollisions::unitCollisionsInSphere(const VnVector3& pos, int radius) const
{
    QList<Unit*> result;
    const int r = radius - 10;
    const int a = std::abs(r);
    const int px = int(pos.x());
    const int py = int(pos.y());
    const QRect area(QPoint(std::max(px - a - 1, 0), std::max(py - a - 1, 0)), QPoint(px + a + 1, py + a + 1));
    VnItemList* list = collisionsInRect(area, nullptr, true);
    const long r2 = long(r) * long(r);
    for (VornaItem* item : *list) {
        if (item->rtti() <= 199)
            continue;
        Unit* u = static_cast<Unit*>(item);
        if (u->health() == 0)
            continue;
        if (u->distanceSquared(pos) <= r2)
            result.append(u);
    }
    return result;
}

bool VornaCollisions::cellOccupied(int x, int y) const
{
    Cell* c = mMap ? mMap->cell(x, y) : nullptr;
    if (!c)
        return true;
    return c->items()->isOccupied(true);
}

bool VornaCollisions::cellOccupied(int x, int y, Unit* unit, bool excludeMoving) const
{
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
