/*
 * Clears an action to its invalid empty state, which the constructors start from, and sorts its
 * order type into unit production, research or neither.
 */
#include "vnspecificaction.h"

void VnSpecificAction::reset()
{
    mAction = nullptr;
    mProductionId = 0;
    mType = 0;
    mUnit = nullptr;
    mOwner = nullptr;
    mWeapon = nullptr;
    mValid = false;
}

int VnSpecificAction::productionType() const
{
    switch (mType) {
    case ActionStartUnitProduction:
    case ActionCancelUnitProduction:
        return ProduceUnit;
    case ActionStartTechResearch:
    case ActionCancelTechResearch:
        return ProduceTech;
    default:
        return ProduceNothing;
    }
}
