/*
 * Runs a harvester as a small state machine that takes one step per advance() call, with the state
 * held in mHarvestingType. While mining, advanceMine() drives the unit to the stored resource
 * point and switches to refining once the load is full; a unit that arrives with room left goes
 * idle, because canMine() accepts no cell. While refining, advanceRefine() finds a refinery,
 * drives next to it and credits the owner with the load in portions. An empty load sends the unit
 * back through mineAt(), which also forgets the refinery, so each trip chooses one afresh.
 */
#include "harvesterplugin.h"

#include "harvesterproperties.h"
#include "player.h"
#include "refineryproperties.h"
#include "unit.h"
#include "unitproperties.h"
#include "vndebug.h"
#include "vorna.h"
#include "vornacanvas.h"
#include "vornastatistics.h"

#include <QDomElement>
#include <algorithm>
#include <cmath>

HarvesterPlugin::HarvesterPlugin(Unit* unit) : UnitPlugin(unit)
{
    // The properties are registered with the unit, not the plugin, so their ids share one number
    // space with the unit's own properties and those of its other plugins and must stay distinct
    // from them.
    if (unit) {
        unit->registerData(&mResourcesMined, IdResourcesMined, true);
        unit->registerData(&mResourcesX, IdResourcesX, true);
        unit->registerData(&mResourcesY, IdResourcesY, true);
        unit->registerData(&mHarvestingType, IdHarvestingType, true);
    }
    mResourcesMined.setLocal(0);
    mResourcesX.setLocal(0);
    mResourcesY.setLocal(0);
    // Zero is HarvestNothing, so a new plugin asks for no work until mineAt() or refineAt() is
    // called.
    mHarvestingType.setLocal(0);
}

HarvesterPlugin::~HarvesterPlugin() = default;

const HarvesterProperties* HarvesterPlugin::harvesterProperties() const
{
    return static_cast<const HarvesterProperties*>(properties(PluginProperties::Harvester));
}

bool HarvesterPlugin::canMineMinerals() const
{
    return harvesterProperties() && harvesterProperties()->canMineMinerals();
}

bool HarvesterPlugin::canMineOil() const
{
    return harvesterProperties() && harvesterProperties()->canMineOil();
}

unsigned int HarvesterPlugin::maxResources() const
{
    return harvesterProperties() ? harvesterProperties()->maxResources() : 0;
}

unsigned int HarvesterPlugin::miningSpeed() const
{
    return harvesterProperties() ? harvesterProperties()->miningSpeed() : 0;
}

unsigned int HarvesterPlugin::unloadingSpeed() const
{
    return harvesterProperties() ? harvesterProperties()->unloadingSpeed() : 0;
}

// Id 0 means that no refinery is chosen. With a game the lookup goes through findUnit(); without
// one only the owner's units are searched. Null is a normal result, and advanceRefine() answers it
// with a new search.
Unit* HarvesterPlugin::refinery() const
{
    if (mRefineryId == 0 || !player())
        return nullptr;
    if (game())
        return game()->findUnit(mRefineryId, nullptr);
    for (Unit* u : *player()->allUnits()) {
        if (u->id() == mRefineryId)
            return u;
    }
    return nullptr;
}

// The refinery must take what this harvester mines: a mineral harvester is refused by a refinery
// that only takes oil. The argument is dereferenced at once, so it must not be null.
bool HarvesterPlugin::isSuitableRefinery(Unit* refinery) const
{
    const UnitProperties* prop = refinery->unitProperties();
    auto* r = prop ? static_cast<const RefineryProperties*>(prop->properties(PluginProperties::Refinery)) : nullptr;
    if (!r)
        return false;
    return (canMineMinerals() && r->canRefineMinerals()) || (canMineOil() && r->canRefineOil());
}

// Both work values are reset, since the advance work may still be a move when the order ends.
// Load, resource point and harvesting type are kept.
void HarvesterPlugin::goIdle()
{
    unit()->setWork(UnitBase::WorkIdle);
    unit()->setAdvanceWork(UnitBase::WorkIdle);
}

void HarvesterPlugin::advance(unsigned int)
{
    switch (mHarvestingType.value()) {
    case HarvestNothing:
        unit()->setWork(UnitBase::WorkIdle);
        break;
    case HarvestMining:
        advanceMine();
        break;
    case HarvestRefining:
        advanceRefine();
        break;
    default:
        break;
    }
}

bool HarvesterPlugin::canMine(Cell*) const
{
    return false;
}

void HarvesterPlugin::advanceMine()
{
    if (!harvesterProperties()) {
        VN_ERROR() << "NULL harvester properties" << endl;
        unit()->setWork(UnitBase::WorkIdle);
        return;
    }
    Unit* u = unit();
    // The left side is a float division and the right an integer one, so they match only when the
    // unit's corner lies exactly on the cell's corner. For a resource x of 130 the right side is
    // 2: a unit at 96 has arrived, one at 100 gives 2.08 and is sent on.
    if (u->x() / 48.0f != float(mResourcesX.value() / 48) || u->y() / 48.0f != float(mResourcesY.value() / 48)) {
        u->moveTo(float(mResourcesX.value()), float(mResourcesY.value()), 0, false, true);
        u->setAdvanceWork(UnitBase::WorkMove);
        return;
    }
    if (mResourcesMined.value() >= maxResources()) {
        // Only the state changes here; the search for a refinery starts with the next advance()
        // call.
        mHarvestingType.setLocal(HarvestRefining);
        return;
    }
    Cell* cell = canvas() ? canvas()->cellAt(u->x() + float(u->width() / 2), u->y() + float(u->height() / 2)) : nullptr;
    if (!canMine(cell)) {
        goIdle();
        return;
    }
    const unsigned int amount = std::min(miningSpeed(), maxResources() - mResourcesMined.value());
    mResourcesMined.setLocal(mResourcesMined.value() + amount);
    if (player() && player()->statistics()) {
        if (canMineMinerals())
            player()->statistics()->increaseMinedMinerals(amount);
        else if (canMineOil())
            player()->statistics()->increaseMinedOil(amount);
    }
}

void HarvesterPlugin::advanceRefine()
{
    Unit* u = unit();
    if (mResourcesMined.value() == 0) {
        // A coordinate of -1 means there is no resource point to return to.
        if (mResourcesX.value() == -1 || mResourcesY.value() == -1)
            goIdle();
        else
            mineAt(QPoint(mResourcesX.value(), mResourcesY.value()));
        return;
    }
    Unit* ref = refinery();
    if (!ref) {
        if (!harvesterProperties()) {
            VN_ERROR() << "NULL harvester plugin" << endl;
            goIdle();
            return;
        }
        Unit* chosen = nullptr;
        float chosenDistance = 0.0f;
        const QList<Unit*> units = player() ? *player()->allUnits() : QList<Unit*>();
        for (Unit* candidate : units) {
            if (!isSuitableRefinery(candidate))
                continue;
            // Distance is the larger of the two axis distances: a refinery 96 to the side and 240
            // below counts as 240 away.
            const float d = std::max(std::fabs(candidate->x() - u->x()), std::fabs(candidate->y() - u->y()));
            if (!chosen || chosenDistance == 0.0f || d < chosenDistance) {
                chosen = candidate;
                chosenDistance = d;
            }
        }
        if (!chosen) {
            goIdle();
            return;
        }
        // This call only records the refinery and orders the move; unloading begins in a later
        // call, once the unit stands next to it.
        refineAt(chosen);
        return;
    }
    if (!u->isNextTo(ref)) {
        if (u->moveTo(ref->x(), ref->y(), 1, false, true))
            u->setAdvanceWork(UnitBase::WorkMove);
        else
            goIdle();
        return;
    }
    // The minimum keeps the unsigned load from wrapping below zero: a load of 25 at speed 10
    // leaves in portions of 10, 10 and 5. Without properties the speed is 0, so nothing is taken
    // before the check below ends the call.
    const unsigned int amount = std::min(mResourcesMined.value(), unloadingSpeed());
    mResourcesMined.setLocal(mResourcesMined.value() - amount);
    if (!harvesterProperties()) {
        VN_ERROR() << "NULL harvester plugin" << endl;
        u->setWork(UnitBase::WorkIdle);
        return;
    }
    Player* p = player();
    if (!p)
        return;
    if (canMineMinerals()) {
        p->setMinerals(p->minerals() + amount);
        if (p->statistics())
            p->statistics()->increaseRefinedMinerals(amount);
    } else if (canMineOil()) {
        p->setOil(p->oil() + amount);
        if (p->statistics())
            p->statistics()->increaseRefinedOil(amount);
    }
}

// The plugin work is the order itself and the advance work the drive that serves it. Clearing the
// refinery id makes the next unloading search again.
void HarvesterPlugin::mineAt(const QPoint& pos)
{
    Unit* u = unit();
    u->moveTo(pos, false);
    u->setPluginWork(Harvester);
    u->setAdvanceWork(UnitBase::WorkMove);
    mResourcesX.setLocal(pos.x());
    mResourcesY.setLocal(pos.y());
    mHarvestingType.setLocal(HarvestMining);
    mRefineryId = 0;
}

// A refinery with health 0 is not recorded, and the id held before stays in place. The caller must
// pass a unit, as refineAt() makes sure.
void HarvesterPlugin::setRefinery(Unit* refinery)
{
    if (refinery->health() != 0)
        mRefineryId = refinery->id();
}

void HarvesterPlugin::refineAt(Unit* refinery)
{
    if (!refinery) {
        VN_ERROR() << "NULL refinery" << endl;
        return;
    }
    const UnitProperties* prop = refinery->unitProperties();
    if (!prop || !prop->properties(PluginProperties::Refinery)) {
        VN_ERROR() << refinery->id() << " doesn't have refinery properties" << endl;
        return;
    }
    if (!isSuitableRefinery(refinery))
        VN_ERROR() << refinery->id() << " not a suitable refinery" << endl;
    setRefinery(refinery);
    Unit* u = unit();
    u->setPluginWork(Harvester);
    mHarvestingType.setLocal(HarvestRefining);
    if (u->moveTo(refinery->x(), refinery->y(), 1, false, true))
        u->setAdvanceWork(UnitBase::WorkMove);
    else
        goIdle();
}

bool HarvesterPlugin::saveAsXML(QDomElement& root) const
{
    // The id is resolved first, so a refinery that is gone is saved as 0 and not as a stale id.
    Unit* ref = refinery();
    root.setAttribute(QStringLiteral("Refinery"), qulonglong(ref ? ref->id() : 0));
    return true;
}

bool HarvesterPlugin::loadFromXML(const QDomElement& root)
{
    bool ok = false;
    // The number is only checked, not kept; a missing or malformed attribute still fails the load.
    root.attribute(QStringLiteral("Refinery")).toULong(&ok, 10);
    if (!ok) {
        VN_ERROR() << "Invalid number for Refinery attribute" << endl;
        return false;
    }
    // The harvester searches a refinery again when it unloads.
    mRefineryId = 0;
    return true;
}
