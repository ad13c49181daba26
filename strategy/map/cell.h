#pragma once
// One square of the map's grid: its position, its share of land and water and
// the items that stand on it. The map owns all cells of one map in one array.
#include "vnitemlist.h"

class UnitProperties;

class Cell
{
public:
    Cell();
    ~Cell();
    Cell(const Cell&) = delete;
    Cell& operator=(const Cell&) = delete;

    void setPos(int x, int y)
    {
        mX = x;
        mY = y;
    }
    int x() const { return mX; }
    int y() const { return mY; }

    // The items standing on the cell; the canvas keeps it up to date. The
    // list lives as long as the cell and never owns its items.
    VnItemList* items() { return &mItems; }
    const VnItemList* items() const { return &mItems; }

    unsigned char amountOfLand() const { return mAmountOfLand; }
    unsigned char amountOfWater() const { return mAmountOfWater; }
    bool isLand() const { return mAmountOfLand >= 128; }

    // A pair that does not add up to 255 is reported and stored as pure water.
    void makeCell(unsigned char amountOfLand, unsigned char amountOfWater);

    // Whether units of a type may enter the cell. The unit type answers
    // through its own canGoOnLand()/canGoOnWater() (a facility: land only);
    // taking the type as a template parameter keeps the map library free of
    // a link dependency on the unit code above it.
    template <class Properties>
    bool canGo(const Properties* properties) const
    {
        if (!properties) {
            reportNullProperties();
            return false;
        }
        return isLand() ? properties->canGoOnLand() : properties->canGoOnWater();
    }

    // The extra cost of moving through the cell, added to the path finder's
    // own base cost.
    int moveCost() const { return 0; }

private:
    static void reportNullProperties();

    int mX;
    int mY;
    VnItemList mItems;
    unsigned char mAmountOfLand;
    unsigned char mAmountOfWater;
};
