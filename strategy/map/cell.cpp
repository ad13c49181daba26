#include "cell.h"

#include "vndebug.h"

Cell::Cell() : mX(0), mY(0), mItems(false), mAmountOfLand(0), mAmountOfWater(0)
{
}

Cell::~Cell() = default;

void Cell::makeCell(unsigned char amountOfLand, unsigned char amountOfWater)
{
    if (int(amountOfLand) + int(amountOfWater) != 255) {
        VN_ERROR() << "amountOfLand(==" << int(amountOfLand) << ") + amountOfWater(=="
                  << int(amountOfWater) << ") != 255" << endl;
        amountOfLand = 0;
        amountOfWater = 255;
    }
    mAmountOfLand = amountOfLand;
    mAmountOfWater = amountOfWater;
}

void Cell::reportNullProperties()
{
    // The movement rule is a template; its report names the rule as callers know it.
    VN_LINE_IN(vnError(), "bool Cell::canGo(const UnitProperties*) const") << "NULL unit properties" << endl;
}
