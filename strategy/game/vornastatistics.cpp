#include "vornastatistics.h"

#include "unit.h"

void VornaStatistics::addDestroyedFacility(Unit* unit, Player* attacker)
{
    if (unit && unit->owner() == attacker)
        mDestroyedOwnUnits++;
    else
        mDestroyedFacilities++;
}

void VornaStatistics::addDestroyedMobileUnit(Unit* unit, Player* attacker)
{
    if (unit && unit->owner() == attacker)
        mDestroyedOwnUnits++;
    else
        mDestroyedMobileUnits++;
}

qint32 VornaStatistics::points() const
{
    return qint32(float(mRefinedMinerals) * 0.1f) + qint32(float(mRefinedOil) * 0.1f);
}
