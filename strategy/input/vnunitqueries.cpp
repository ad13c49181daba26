#include "vnunitqueries.h"

#include "unit.h"
#include "unitproperties.h"

// Units do not carry plugins or construction state yet: no unit reports a
// production or harvester plugin, facilities count as complete, and every
// type may be built.
bool VnUnitQueries::productionQueue(Unit*, VnProductionQueue*)
{
    return false;
}

bool VnUnitQueries::construction(Unit* unit, bool* complete, double* progress)
{
    if (!unit || !unit->isFacility())
        return false;
    *complete = true;
    *progress = 100.0;
    return true;
}

bool VnUnitQueries::constructionStep(Unit* unit, unsigned int* current, unsigned int* steps)
{
    if (!unit || !unit->isFacility())
        return false;
    *steps = unit->unitProperties() ? unit->unitProperties()->constructionSteps() : 0;
    *current = *steps;
    return true;
}

void VnUnitQueries::setConstructionStep(Unit*, unsigned int)
{
}

bool VnUnitQueries::harvester(Unit*, VnHarvesterState*)
{
    return false;
}

bool VnUnitQueries::canBuild(Player* player, unsigned long)
{
    return player != nullptr;
}

bool VnUnitQueries::canResearchTech(Player* player, unsigned long)
{
    return player != nullptr;
}
