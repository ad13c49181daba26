/*
 * Answers questions about units by looking up the right plugin or facility and copying its state
 * into plain values. A query that does not apply to the unit returns false and leaves the caller's
 * output untouched, so callers must check the result before reading it.
 */
#include "vnunitqueries.h"

#include "facility.h"
#include "harvesterplugin.h"
#include "player.h"
#include "productionplugin.h"
#include "unit.h"
#include "unitproperties.h"

bool VnUnitQueries::productionQueue(Unit* unit, VnProductionQueue* queue)
{
    // The cast relies on plugin() returning a ProductionPlugin for this plugin type. A null unit
    // is treated like one without the plugin.
    auto* production = unit ? static_cast<ProductionPlugin*>(unit->plugin(UnitPlugin::Production)) : nullptr;
    if (!production)
        return false;
    // The caller may reuse a queue object, so old entries must go before the new ones are
    // appended.
    queue->entries.clear();
    for (const ProductionPlugin::Entry& entry : production->productionList())
        queue->entries.append(qMakePair(int(entry.first), entry.second));
    queue->progress = production->productionProgress();
    queue->producing = unit->currentPluginType() == UnitPlugin::Production;
    queue->completedId = production->completedProductionId();
    return true;
}

bool VnUnitQueries::construction(Unit* unit, bool* complete, double* progress)
{
    // isFacility() has to be tested before the cast to Facility below.
    if (!unit || !unit->isFacility())
        return false;
    auto* facility = static_cast<Facility*>(unit);
    *complete = facility->isConstructionComplete();
    *progress = facility->constructionProgress();
    return true;
}

// A facility without unit properties still returns true, with 0 steps; callers that divide by the
// steps must allow for that.
bool VnUnitQueries::constructionStep(Unit* unit, unsigned int* current, unsigned int* steps)
{
    if (!unit || !unit->isFacility())
        return false;
    *steps = unit->unitProperties() ? unit->unitProperties()->constructionSteps() : 0;
    *current = static_cast<Facility*>(unit)->currentConstructionStep();
    return true;
}

void VnUnitQueries::setConstructionStep(Unit* unit, unsigned int step)
{
    // Null units and units that are no facilities are ignored silently.
    if (unit && unit->isFacility())
        static_cast<Facility*>(unit)->setConstructionStep(step);
}

bool VnUnitQueries::harvester(Unit* unit, VnHarvesterState* state)
{
    auto* harvester = unit ? static_cast<HarvesterPlugin*>(unit->plugin(UnitPlugin::Harvester)) : nullptr;
    if (!harvester)
        return false;
    state->canMineMinerals = harvester->canMineMinerals();
    state->canMineOil = harvester->canMineOil();
    state->resourcesMined = harvester->resourcesMined();
    state->maxResources = harvester->maxResources();
    return true;
}

bool VnUnitQueries::canBuild(Player* player, unsigned long unitType)
{
    // A null player may build nothing.
    return player && player->canBuild(unitType);
}

bool VnUnitQueries::canResearchTech(Player* player, unsigned long id)
{
    return player && player->canResearchTech(id);
}
