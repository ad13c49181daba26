/*
 * Answers the unit queries from one shared record, `fake`, keyed by unit pointer, so a test fills
 * it before the queries run. Queries that return false leave their out parameters untouched.
 */
#include "fakeunitqueries.h"

#include "unit.h"
#include "unitproperties.h"

FakeUnits fake;

bool VnUnitQueries::productionQueue(Unit* unit, VnProductionQueue* queue)
{
    if (!fake.queues.contains(unit))
        return false;
    *queue = fake.queues.value(unit);
    return true;
}

// Being listed is what makes a facility incomplete: an entry of 100.0 still gives complete =
// false.
bool VnUnitQueries::construction(Unit* unit, bool* complete, double* progress)
{
    if (!unit || !unit->isFacility())
        return false;
    *progress = fake.construction.value(unit, 100.0);
    *complete = !fake.construction.contains(unit);
    return true;
}

bool VnUnitQueries::constructionStep(Unit* unit, unsigned int* current, unsigned int* steps)
{
    // The total is written first because it is also the default for an unlisted facility's current
    // step.
    if (!unit || !unit->isFacility())
        return false;
    *steps = unit->unitProperties()->constructionSteps();
    *current = fake.steps.value(unit, *steps);
    return true;
}

void VnUnitQueries::setConstructionStep(Unit* unit, unsigned int step)
{
    fake.steps[unit] = step;
    // Keeps repeated writes in order, where the hash holds just the last.
    fake.stepWrites.append({unit, step});
}

bool VnUnitQueries::harvester(Unit* unit, VnHarvesterState* state)
{
    if (!fake.harvesters.contains(unit))
        return false;
    *state = fake.harvesters.value(unit);
    return true;
}

bool VnUnitQueries::canBuild(Player* player, unsigned long type)
{
    return player && !fake.unbuildable.contains(type);
}

// Ignores the technology id; `unbuildable` has no effect here.
bool VnUnitQueries::canResearchTech(Player* player, unsigned long)
{
    return player != nullptr;
}
