#pragma once
// The world's spatial questions, answered through the map's cells: items on
// cells and rectangles, units near a point, the item nearest in height and
// whether cells are occupied. Shots are in no cell and so are never found.
#include <QList>
#include <QPoint>
#include <QRect>
#include <QVector>

class Cell;
class Unit;
class VnItemList;
class VnVector3;
class VornaItem;
class VornaMap;

class VornaCollisions
{
public:
    VornaCollisions() = default;

    void setMap(VornaMap* map) { mMap = map; }
    VornaMap* map() const { return mMap; }

    Cell* cell(int x, int y) const;
    VnItemList* collisionsAtCells(const QVector<Cell*>* cells, const VornaItem* item, bool exact) const;
    VnItemList* collisionsAtCells(const QRect& cellRect, const VornaItem* item, bool exact) const;
    VnItemList* collisionsInRect(const QRect& rect, const VornaItem* item, bool exact) const;
    VnItemList* collisionsAtCell(int x, int y) const;
    VnItemList* collisionsAt(const QPoint& pos) const;
    VornaItem* findItemAtCell(int x, int y, float z, bool unitsOnly) const;
    Unit* findUnitAtCell(int x, int y, float z) const;
    VornaItem* findItemAt(const VnVector3& pos) const;
    Unit* findUnitAt(const VnVector3& pos) const;
    QList<Unit*> unitCollisionsInRange(const QPoint& pos, int radius) const;
    QList<Unit*> unitCollisionsInSphere(const VnVector3& pos, int radius) const;
    bool cellOccupied(int x, int y) const;
    bool cellOccupied(int x, int y, Unit* unit, bool excludeMoving) const;
    bool cellsOccupied(const QRect& rect) const;

private:
    // Hands take() each item of a cell that the query has not taken yet.
    template <class Take>
    static void collectAtCell(Cell* cell, const VornaItem* item, bool exact, quint64 mark, Take take);
    // Hands take() the items on a rectangle of cells, each once, in the
    // order collisionsAtCells lists them (with its messages).
    template <class Take>
    void visitCells(const QRect& cellRect, const VornaItem* item, bool exact, Take take) const;
    // The rectangle of cells collisionsInRect looks at.
    static QRect cellRectOf(const QRect& rect);

    VornaMap* mMap = nullptr;
};
