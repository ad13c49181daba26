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
