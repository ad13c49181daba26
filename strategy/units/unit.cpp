/*
 * Runs a unit from call to call: moving, turning, attacking, plugin work and sinking as a wreck.
 * The work says what the unit is meant to do, the advance work what it is doing at the moment; an
 * attacking unit may move or turn for a while and then go back to its attack. setAdvanceWork turns
 * the advance work into an advance function, kept in two copies, and runWork calls the handler for
 * it. Plugins and weapons are created in the constructor and deleted in the destructor, and
 * loading fills the plugins that the constructor made.
 */
#include "unit.h"

#include "cell.h"
#include "player.h"
#include "playerio.h"
#include "selectbox.h"
#include "speciestheme.h"
#include "vn3dtools.h"
#include "vndebug.h"
#include "vnitemlist.h"
#include "vnvector3.h"
#include "vornacanvas.h"
#include "vornacollisions.h"
#include "vorna.h"
#include "vornapath.h"
#include "vornastatistics.h"

#include <QDomElement>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "unitplugin.h"
#include "vornaweapon.h"
#include "vornaweaponproperties.h"
#include "bombingplugin.h"
#include "miningplugin.h"
#include "harvesterplugin.h"
#include "repairplugin.h"
#include "productionplugin.h"

namespace {
// The names of the unit and plugin properties, registered once for every
// unit and the plugins it makes.
void addUnitPropertyNames()
{
    // The static flag survives the call, so the second unit and later ones return at once. An id
    // here has to match the one its property is registered with: 572 is
    // ProductionPlugin::IdProductionState.
    static bool done = false;
    if (done)
        return;
    done = true;
    const struct {
        int id;
        const char* name;
    } names[] = {{274, "Waypoints"},       {275, "MoveDestX"},        {276, "MoveDestY"},
                 {277, "MoveRange"},       {278, "WantedRotation"},   {279, "MoveAttacking"},
                 {280, "SearchPath"},      {281, "SlowDownAtDestination"},
                 {323, "MovingFailed"},    {324, "PathRecalculated"}, {325, "PathAge"},
                 {372, "ConstructionStep"}, {572, "ProductionState"}, {573, "ResourcesMined"},
                 {574, "ResourcesX"},      {575, "ResourcesY"},       {576, "HarvestingType"},
                 {577, "BombingPosX"},     {578, "BombingPosY"},      {579, "MinePlacingCounter"}};
    for (const auto& n : names)
        VornaItemProperties::addPropertyId(n.id, QString::fromLatin1(n.name));
}

// These are the works that runWork has a handler for. A new work needs an entry in both places, or
// setAdvanceWork will leave the old advance function running.
bool isKnownWork(int work)
{
    switch (work) {
    case UnitBase::WorkIdle:
    case UnitBase::WorkMove:
    case UnitBase::WorkAttack:
    case UnitBase::WorkConstructed:
    case UnitBase::WorkDestroyed:
    case UnitBase::WorkFollow:
    case UnitBase::WorkPlugin:
    case UnitBase::WorkTurn:
        return true;
    default:
        return false;
    }
}
} // namespace

// Registers the move properties, gives them their first values and then builds the plugins and
// weapons. Without a model it stops before that, and the unit has neither.
Unit::Unit(const UnitProperties* prop, Player* owner, VornaCanvas* canvas) : UnitBase(prop, owner, canvas)
{
    addUnitPropertyNames();
    registerData(&mWaypoints, IdWaypoints);
    registerData(&mMoveDestX, IdMoveDestX);
    registerData(&mMoveDestY, IdMoveDestY);
    registerData(&mMoveRange, IdMoveRange);
    registerData(&mWantedRotation, IdWantedRotation);
    registerData(&mMoveAttacking, IdMoveAttacking);
    registerData(&mSearchPath, IdSearchPath);
    registerData(&mSlowDownAtDestination, IdSlowDownAtDestination);
    // setLocal changes the value on this client without sending it over the network, which suits
    // values that each client sets for itself here.
    mMoveDestX.setLocal(0);
    mMoveDestY.setLocal(0);
    mMoveRange.setLocal(0);
    mWantedRotation.setLocal(0);
    mMoveAttacking.setLocal(0);
    mSearchPath.setLocal(0);
    mSlowDownAtDestination.setLocal(1);
    // Every move order sets all of these, mostly to the values they hold
    // already: they signal a change only (the framework's optimised
    // properties), which is all their listeners look for.
    KGamePropertyBase* const orderProperties[] = {&mMoveDestX,    &mMoveDestY,  &mMoveRange,
                                                  &mWantedRotation, &mMoveAttacking, &mSearchPath,
                                                  &mSlowDownAtDestination};
    for (KGamePropertyBase* p : orderProperties)
        p->setOptimized(true);
    setAnimated(true);
    // New units start in the canvas's first group; the next regrouping puts
    // them in the group of their work.
    if (canvas)
        canvas->addToWorkChanged(this);
    if (!model()) {
        VN_ERROR() << "NULL model - this will most probably crash!" << endl;
        return;
    }
    // The numbers are the ids of PluginProperties: production, repair and harvester. The order in
    // which plugins are appended matters, because saveAsXML stores the current plugin as an index
    // into this list. A type that produces and harvests has its harvester at index 1; another
    // order would make older saves pick the wrong plugin.
    if (properties(0))
        mPlugins.append(new ProductionPlugin(this));
    if (properties(1))
        mPlugins.append(new RepairPlugin(this));
    if (properties(2))
        mPlugins.append(new HarvesterPlugin(this));
    loadWeapons();
}

Unit::~Unit()
{
    // The signal goes off first, so that emptying the list does not call listeners for a unit that
    // is being torn down.
    mWaypoints.setEmittingSignal(false);
    mWaypoints.clear();
    unselect();
    // Cleared before the plugins are deleted, so it does not point to one that is gone.
    mCurrentPlugin = nullptr;
    qDeleteAll(mPlugins);
    mPlugins.clear();
    qDeleteAll(mWeapons);
    mWeapons.clear();
    // The canvas deletes the systems; a unit only carries them.
    mParticleSystems.clear();
    // A unit deleted while its owner still lists it must not stay there.
    if (owner())
        owner()->allUnits()->removeAll(this);
    if (canvas())
        canvas()->removeDestroyedUnit(this);
}

// Runs next to the work functions and whatever the work is: weapons count on towards their next
// shot and shields below the type's value regain 1 a call. A wreck gets neither.
void Unit::advance(unsigned int advanceCount)
{
    VornaItem::advance(advanceCount);
    if (health() == 0)
        return;
    for (VornaWeapon* w : qAsConst(mWeapons))
        w->advance(advanceCount);
    if (unitProperties() && shields() < unitProperties()->shields())
        reloadShields(1);
}

void Unit::advanceFunction(unsigned int advanceCount)
{
    runWork(mAdvanceFunction, advanceCount);
}

void Unit::advanceFunction2(unsigned int advanceCount)
{
    runWork(mAdvanceFunction2, advanceCount);
}

// Calls the handler for the given function, which is one of the two copies and can differ from the
// current work. An unknown number does nothing.
void Unit::runWork(int work, unsigned int advanceCount)
{
    mAdvanceCalls++;
    mLastAdvanceCount = int(advanceCount);
    // A unit destroyed earlier in this call keeps the function of its old
    // work until the next call. Were it run, an attack would set the wreck
    // idle again (through stopAttacking), and the wreck would go on firing.
    if (health() == 0 && this->work() == WorkDestroyed && work != WorkDestroyed)
        return;
    switch (work) {
    case WorkIdle:
        advanceIdle(advanceCount);
        break;
    case WorkMove:
        advanceMove(advanceCount);
        break;
    case WorkAttack:
        advanceAttack(advanceCount);
        break;
    case WorkConstructed:
        advanceConstruction(advanceCount);
        break;
    case WorkDestroyed:
        advanceDestroyed(advanceCount);
        break;
    case WorkFollow:
        advanceFollow(advanceCount);
        break;
    case WorkPlugin:
        advancePlugin(advanceCount);
        break;
    case WorkTurn:
        advanceTurn(advanceCount);
        break;
    default:
        break;
    }
}

void Unit::advanceMove(unsigned int advanceCount)
{
    advanceMoveInternal(advanceCount);
    advanceMoveCheck();
}

void Unit::setWork(int work)
{
    // The current plugin belongs to the plugin work, so a change to another work lets go of it.
    // setPluginWork can therefore set the plugin after its own call of setWork.
    if (mCurrentPlugin && work != WorkPlugin)
        mCurrentPlugin = nullptr;
    UnitBase::setWork(work);
}

// The velocity is zeroed first, or the speed of the old activity would carry over into one that
// sets none, such as turning. A work without a handler is stored but leaves the advance function
// as it is.
void Unit::setAdvanceWork(int work)
{
    setVelocity(0.0f, 0.0f, 0.0f);
    UnitBase::setAdvanceWork(work);
    if (isKnownWork(work))
        setAdvanceFunction(work);
}

void Unit::setAdvanceFunction(int work)
{
    // While the tick runs one copy, only the other one changes; the
    // synchronisation after the call copies it over.
    const bool locked = canvas() && canvas()->advanceFunctionLocked();
    // Outside the tick no copy is in use and both change together. Inside it, with the running
    // flag set, the second copy takes the new work and the first stays; with the flag clear it is
    // the other way round. The canvas is then told, so that it can bring the copies together.
    if (!locked) {
        mAdvanceFunction = work;
        mAdvanceFunction2 = work;
        return;
    }
    if (canvas()->runningAdvanceFlag())
        mAdvanceFunction2 = work;
    else
        mAdvanceFunction = work;
    canvas()->advanceFunctionChanged(this);
}

// Caps the value at the type's full health: with 100 as full, 130 becomes 100. Reaching 0 also
// takes the unit out of the selection, and select refuses it from then on. A type without health
// is reported and nothing changes.
void Unit::setHealth(unsigned long health)
{
    const unsigned long full = unitProperties() ? unitProperties()->health() : 0;
    if (full == 0) {
        vnError() << "Ooop - maxHealth == 0" << endl;
        return;
    }
    UnitBase::setHealth(std::min(health, full));
    updateSelectBox();
    if (this->health() == 0) {
        unselect();
        setAnimationMode(100);
    }
}

void Unit::select(bool markAsLeader)
{
    if (health() == 0)
        return;
    VornaItem::select(markAsLeader);
    updateSelectBox();
}

void Unit::updateSelectBox()
{
    if (!selectBox() || !unitProperties() || unitProperties()->health() == 0)
        return;
    // The box takes a share from 0 to 1: 50 of 200 health gives 0.25. The test above keeps a type
    // without health from dividing by zero.
    selectBox()->update(float(health()) / float(unitProperties()->health()));
}

void Unit::advanceDestroyed(unsigned int advanceCount)
{
    if (advanceCount % 10 != 0 || !isVisible())
        return;
    // The wreck sinks at a speed that grows with its depth: a depth of 95 gives -(95 / 190) * 1.2
    // = -0.6. moveBy leaves the height of a wreck alone, which is what lets it go below the
    // ground.
    setVelocity(0.0f, 0.0f, -(depth() / 190.0f) * 1.2f);
}

void Unit::advancePlugin(unsigned int advanceCount)
{
    // A unit can be in plugin work without a plugin, for instance when setWork was called directly
    // instead of setPluginWork. It falls back to idle.
    if (!mCurrentPlugin) {
        VN_WARNING() << "NULL plugin!" << endl;
        setWork(WorkIdle);
        return;
    }
    mCurrentPlugin->advance(advanceCount);
}

// Turns by at most one rotation speed a call, the shorter way round. From 350 to 10 the plain
// difference is 340, so the direction flips and 20 remain; with a speed of 15 the first call
// reaches 365, which wraps to 5, and the second finds 5 left and lands on 10.
void Unit::advanceTurn(unsigned int)
{
    int c = int(rotation());
    const int w = wantedRotation();
    int diff = c - w;
    bool turnUp = false;
    if (diff < 0) {
        turnUp = true;
        diff = -diff;
    }
    if (diff > 180) {
        turnUp = !turnUp;
        diff = 360 - diff;
    }
    const int speed = unitProperties() ? unitProperties()->rotationSpeed() : 0;
    // A type that cannot turn at all would hang in this work: it turns at
    // once instead.
    if (speed <= 0 || diff <= speed)
        c = w;
    else
        c = turnUp ? c + speed : c - speed;
    if (c < 0)
        c += 360;
    else if (c > 360)
        c -= 360;
    // The particle systems turn by the difference to the old rotation, so this has to come before
    // setRotation.
    rotateParticleSystems(float(c) - rotation(), 0.0f, 0.0f, 1.0f);
    setRotation(float(c));
    // When turning was the unit's own work it is done and goes idle. When turnToTarget started the
    // turn during another work, such as an attack, the advance work returns to that work.
    if (c == wantedRotation()) {
        if (work() == WorkTurn)
            setWork(WorkIdle);
        else if (advanceWork() != work())
            setAdvanceWork(work());
    }
}

// Prepares a move without starting it: the goal is stored and a path search requested, while the
// caller sets the work or advance work when this returns true. It has to do so afterwards, because
// stopMoving may set the work to idle. A range of -1 keeps the last one. On false the old move has
// been given up already, except when there is no owner to ask.
bool Unit::moveTo(float x, float y, int range, bool attack, bool slowDown)
{
    PlayerIO* io = ownerIO();
    if (!io) {
        VN_ERROR() << "NULL pointer: " << "ownerIO()" << endl;
        return false;
    }
    if (work() == WorkMove)
        mSlowDownAtDestination.setLocal(0);
    stopMoving();
    if (range == -1)
        range = moveRange();
    const int cellX = int(x / 48.0f);
    const int cellY = int(y / 48.0f);
    Cell* cell = canvas() ? canvas()->cell(cellX, cellY) : nullptr;
    if (!cell) {
        VN_ERROR() << QString::number(x, 'g', 6) << "," << QString::number(y, 'g', 6)
                  << " is no valid cell!" << endl;
        return false;
    }
    // What lies under fog is not tested, so the order is accepted there; newPath likewise leaves a
    // fogged goal to the path search.
    if (!io->isFogged(cell) && !io->canGo(this, cell, false))
        return false;
    // The goal is the centre the unit has when its box starts at that cell: x = 100 lies in cell
    // 2, and a width of 48 gives 2 * 48 + 24 = 120.
    mMoveDestX.setLocal(cellX * 48 + width() / 2);
    mMoveDestY.setLocal(cellY * 48 + height() / 2);
    mMoveRange.setLocal(range);
    mSearchPath.setLocal(1);
    setMoving(true);
    mMoveAttacking.setLocal(attack ? 1 : 0);
    mSlowDownAtDestination.setLocal(slowDown ? 1 : 0);
    return true;
}

// A plain move order drops the target, asks for range 0 and, unlike the other moveTo, sets the
// work too.
void Unit::moveTo(const QPoint& pos, bool attack)
{
    mTarget = nullptr;
    if (moveTo(float(pos.x()), float(pos.y()), 0, attack, true))
        setWork(WorkMove);
    else
        setWork(WorkIdle);
}

// Replaces the waypoints by a fresh path to the stored goal. The single waypoint (-1, -1) takes
// the place of a path when the goal is known to be closed to this type or the search yields
// nothing.
void Unit::newPath()
{
    const int cellX = moveDestX() / 48;
    const int cellY = moveDestY() / 48;
    Cell* cell = canvas() ? canvas()->cell(cellX, cellY) : nullptr;
    if (!cell) {
        VN_ERROR() << "invalid cell " << cellX << "," << cellY << endl;
        return;
    }
    const bool fogged = owner() ? owner()->isFogged(cellX, cellY) : false;
    if (!fogged && !cell->canGo(unitProperties())) {
        clearWaypoints();
        addWaypoint(QPoint(-1, -1));
        return;
    }
    const QList<QPoint> path = VornaPath::findPath(this, moveDestX(), moveDestY(), moveRange());
    clearWaypoints();
    for (const QPoint& p : path)
        addWaypoint(p);
    // A path may begin where the unit stands. That point is dropped, as there is no way left to
    // it; if it was the only one, the list is empty and gets the (-1, -1) mark below.
    const QPoint centre(int(x() + float(width() / 2)), int(y() + float(height() / 2)));
    if (waypointCount() > 0 && currentWaypoint() == centre)
        waypointDone();
    if (waypointCount() == 0) {
        VN_ERROR() << "!!!!! No valid points in path !!!!! Fix pathfinder !!!!!" << endl;
        addWaypoint(QPoint(-1, -1));
    }
}

void Unit::waypointDone()
{
    if (!mWaypoints.isEmpty())
        mWaypoints.removeAt(0);
}

// Ends the movement but not the purpose behind it: a unit whose work is moving goes idle, while an
// attacker on its way to the target gets its attack back as advance work.
void Unit::stopMoving()
{
    clearWaypoints();
    if (work() == WorkMove)
        setWork(WorkIdle);
    else if (advanceWork() != work())
        setAdvanceWork(work());
    setMoving(false);
    setVelocity(0.0f, 0.0f, 0.0f);
}

void Unit::stopAttacking()
{
    stopMoving();
    setTarget(nullptr);
    setWork(WorkIdle);
}

void Unit::setTarget(Unit* target)
{
    // A wreck is refused as a target and leaves none at all, the same as passing null.
    mTarget = target && target->health() != 0 ? target : nullptr;
}

// Takes the plugin's own kind number, which is not the properties id used in the constructor. Null
// means the unit has no such plugin.
UnitPlugin* Unit::plugin(int pluginType) const
{
    for (UnitPlugin* p : mPlugins) {
        if (p->pluginType() == pluginType)
            return p;
    }
    return nullptr;
}

// Without the plugin the work stays as it is, so a wrong type does not interrupt the unit.
void Unit::setPluginWork(int pluginType)
{
    UnitPlugin* p = plugin(pluginType);
    if (!p) {
        VN_ERROR() << id() << " does not have plugin " << pluginType << endl;
        return;
    }
    setWork(WorkPlugin);
    mCurrentPlugin = p;
}

int Unit::currentPluginType() const
{
    return mCurrentPlugin ? mCurrentPlugin->pluginType() : 0;
}

// Builds the weapons from the type's weapon sets, once for a unit. However many bomb or mine
// weapons there are, the unit gets one bombing and one mining plugin, which follow the plugins
// made in the constructor and so have the higher indices.
void Unit::loadWeapons()
{
    if (mWeaponsLoaded) {
        VN_WARNING() << "Weapons already loaded! doing nothing." << endl;
        return;
    }
    mWeaponsLoaded = true;
    if (!unitProperties() || !unitProperties()->plugins())
        return;
    QList<VornaWeaponProperties*> found;
    bool bombing = false;
    bool mining = false;
    for (PluginProperties* p : *unitProperties()->plugins()) {
        // 4 is PluginProperties::Weapon, and the cast below depends on this test.
        if (p->pluginType() != 4)
            continue;
        auto* w = static_cast<VornaWeaponProperties*>(p);
        found.append(w);
        if (!bombing && w->shotType() == ShotBomb) {
            bombing = true;
            mPlugins.append(new BombingPlugin(this));
        }
        if (!mining && w->shotType() == ShotMine) {
            mining = true;
            mPlugins.append(new MiningPlugin(this));
        }
    }
    Q_UNUSED(bombing);
    Q_UNUSED(mining);
    // Surplus weapons are cut from the end, so the first MaxWeapons in the order of the type
    // remain.
    if (found.count() > MaxWeapons) {
        VN_ERROR() << "Too many weapons in this unit! type=" << type() << endl;
        found = found.mid(0, MaxWeapons);
    }
    for (int i = 0; i < found.count(); i++)
        mWeapons.append(new VornaWeapon(i, found.at(i), this));
}

QList<VornaWeapon*> Unit::weapons() const
{
    return mWeapons;
}

bool Unit::hasWeapons() const
{
    return !mWeapons.isEmpty();
}

// Searches by the weapon id of the properties, not by the position in the list.
VornaWeapon* Unit::weapon(unsigned long id) const
{
    for (VornaWeapon* w : mWeapons) {
        if (w->properties() && w->properties()->weaponId() == id)
            return w;
    }
    return nullptr;
}

// Does nothing while the weapon is still reloading or cannot hit that kind of target. Each shot
// that gets through is counted in the owner's statistics.
void Unit::shootAt(VornaWeapon* weapon, Unit* target)
{
    if (!weapon || !target || !weapon->reloaded() || !weapon->canShootAt(target))
        return;
    if (target->health() == 0) {
        VN_WARNING() << target->id() << " is already destroyed" << endl;
        return;
    }
    weapon->shoot(target);
    if (ownerIO() && ownerIO()->statistics())
        ownerIO()->statistics()->increaseShots();
}

bool Unit::canShootAt(Unit* unit) const
{
    for (VornaWeapon* w : mWeapons) {
        if (w->canShootAt(unit))
            return true;
    }
    return false;
}

// Measures in cells from position to position and takes the larger of the two axes, so the range
// is a square and not a circle: 96 across and 144 down are 2 and 3 cells, which is in range 3 but
// not in range 2.
bool Unit::inRange(unsigned long range, Unit* unit) const
{
    if (!unit)
        return false;
    const float dx = (unit->x() - x()) / 48.0f;
    const float dy = (unit->y() - y()) / 48.0f;
    return float(range) >= std::max(std::fabs(dx), std::fabs(dy));
}

VnItemList* Unit::unitsInRange(unsigned long range)
{
    auto* result = new VnItemList();
    if (!collisions())
        return result;
    // The cap keeps the cell arithmetic below within int, even for a huge range.
    const int r = int(std::min(range, 100000UL));
    // The unit's own cells, widened by the range on all sides: at x = 96 with a width of 48 and a
    // range of 2 the columns run from 2 - 2 = 0 to 2 + 2 = 4.
    const QRect cells(QPoint(int(x() / 48.0f) - r, int(y() / 48.0f) - r),
                      QPoint(int((x() + float(width()) - 1.0f) / 48.0f) + r,
                             int((y() + float(height()) - 1.0f) / 48.0f) + r));
    VnItemList* found = collisions()->collisionsAtCells(cells, this, false);
    PlayerIO* io = ownerIO();
    for (VornaItem* item : *found) {
        // Units have an rtti of 200 or more. Anything lower is skipped before the cast.
        if (item->rtti() <= 199)
            continue;
        auto* u = static_cast<Unit*>(item);
        // The rectangle also catches units that merely reach into it, hence the second range test.
        // Wrecks and units the owner cannot see are left out.
        if (u->health() == 0 || (io && !io->canSee(u)) || !inRange(range, u))
            continue;
        result->append(u);
    }
    return result;
}

VnItemList* Unit::enemyUnitsInRange(unsigned long range)
{
    auto* result = new VnItemList();
    PlayerIO* io = ownerIO();
    if (!io)
        return result;
    for (VornaItem* item : *unitsInRange(range)) {
        if (io->isEnemyUnit(static_cast<Unit*>(item)))
            result->append(item);
    }
    return result;
}

// Prefers an enemy that can shoot back at this unit, then one that is armed against the other
// kind, then an unarmed one. Within a group the last one found wins, not the nearest.
Unit* Unit::bestEnemyUnitInRange()
{
    const UnitProperties* prop = unitProperties();
    if (!prop || (!prop->canShootAtAirUnits() && !prop->canShootAtLandUnits()))
        return nullptr;
    VnItemList* enemies = enemyUnitsInRange(prop->maxWeaponRange());
    if (enemies->isEmpty())
        return nullptr;
    Unit* harmless = nullptr;
    Unit* dangerous = nullptr;
    Unit* other = nullptr;
    for (VornaItem* item : *enemies) {
        auto* u = static_cast<Unit*>(item);
        // Counted in whole cells with the rest cut off: 95 units apart is 1 cell. The range it is
        // held against depends on whether the enemy flies.
        const long dist = std::max(std::labs(long(int(u->y() - y())) / 48), std::labs(long(int(u->x() - x())) / 48));
        if (u->isFlying()) {
            if (!prop->canShootAtAirUnits() || dist > long(prop->maxAirWeaponRange()))
                continue;
        } else {
            if (!prop->canShootAtLandUnits() || dist > long(prop->maxLandWeaponRange()))
                continue;
        }
        const UnitProperties* up = u->unitProperties();
        if (!up || (!up->canShootAtAirUnits() && !up->canShootAtLandUnits()))
            harmless = u;
        else if (isFlying() ? up->canShootAtAirUnits() : up->canShootAtLandUnits())
            dangerous = u;
        else
            other = u;
    }
    if (dangerous)
        return dangerous;
    if (other)
        return other;
    return harmless;
}

// True means that a turn has begun and the caller must not shoot yet. False means that the unit
// may go on: it cannot move, faces the target within 5 degrees, or has just been turned. At
// rotation 90 with a speed of 10, a direction of 97 is set at once and one of 120 starts turning.
// The target must not be null.
bool Unit::turnToTarget(Unit* target)
{
    if (!isMobile())
        return false;
    const float direction = Vn3dTools::rotationToPoint(target->x() - x(), target->y() - y());
    if (direction >= rotation() - 5.0f && direction <= rotation() + 5.0f)
        return false;
    const int speed = unitProperties() ? unitProperties()->rotationSpeed() : 0;
    if (std::fabs(rotation() - direction) > float(speed)) {
        setWantedRotation(int(direction));
        // The work itself stays, which is how advanceTurn knows what to return to.
        setAdvanceWork(WorkTurn);
        return true;
    }
    rotateParticleSystems(direction - rotation(), 0.0f, 0.0f, 1.0f);
    setRotation(direction);
    return false;
}

// Lets each loaded weapon marked for automatic use fire at the current target, looking for a new
// one when that is missing, dead or out of range. True does not say that a shot was fired: it also
// comes back while the unit turns or when no weapon is ready.
bool Unit::attackEnemyUnitsInRange()
{
    const UnitProperties* prop = unitProperties();
    if (!prop || (!prop->canShootAtAirUnits() && !prop->canShootAtLandUnits()) || mWeapons.isEmpty())
        return false;
    for (VornaWeapon* w : qAsConst(mWeapons)) {
        if (!w->properties() || !w->properties()->autoUse() || !w->reloaded())
            continue;
        if (!mTarget || mTarget->health() == 0 || !inRange(prop->maxWeaponRange(), mTarget)) {
            mTarget = bestEnemyUnitInRange();
            if (!mTarget)
                return false;
        }
        if (turnToTarget(mTarget))
            return true;
        if (w->canShootAt(mTarget) && inRange(w->properties()->range(), mTarget)) {
            shootAt(w, mTarget);
            // Letting go of a destroyed target makes the next weapon in the loop look for another
            // one.
            if (mTarget->health() == 0)
                mTarget = nullptr;
        }
    }
    return true;
}

void Unit::advanceIdle(unsigned int advanceCount)
{
    // A unit with a target tries at every tenth count; one without looks around at count 10 alone,
    // so the search through the surrounding cells runs less often.
    if (mTarget ? advanceCount % 10 == 0 : advanceCount == 10)
        attackEnemyUnitsInRange();
}

// Works at every fifth count: in range it turns and then shoots, out of range it goes after the
// target. It ends with the target's death or when the target is no longer on the canvas.
void Unit::advanceAttack(unsigned int advanceCount)
{
    if (advanceCount % 5 != 0)
        return;
    if (!mTarget) {
        VN_WARNING() << id() << " cannot attack NULL target" << endl;
        stopAttacking();
        return;
    }
    if (mTarget->health() == 0) {
        stopAttacking();
        return;
    }
    const UnitProperties* prop = unitProperties();
    // Chosen by the target's kind, so a unit with a long land range still has to come closer to an
    // aircraft if its air range is short.
    const unsigned long range =
        prop ? (mTarget->isFlying() ? prop->maxAirWeaponRange() : prop->maxLandWeaponRange()) : 0;
    if (inRange(range, mTarget)) {
        if (turnToTarget(mTarget))
            return;
        for (VornaWeapon* w : qAsConst(mWeapons)) {
            if (!w->properties() || !w->properties()->autoUse() || !w->reloaded() || !w->canShootAt(mTarget) ||
                !inRange(w->properties()->range(), mTarget))
                continue;
            shootAt(w, mTarget);
            if (mTarget->health() == 0) {
                // stopAttacking sets mTarget to null, so the loop has to end here instead of going
                // on to the next weapon.
                stopAttacking();
                return;
            }
        }
        return;
    }
    // The target can have left the canvas in the meantime, and then there is nothing to follow.
    if (canvas() && canvas()->allItems()->contains(mTarget)) {
        if (moveTo(mTarget->x(), mTarget->y(), int(range), false, true))
            setAdvanceWork(WorkMove);
        else
            setWork(WorkIdle);
    } else {
        stopAttacking();
    }
}

QList<Unit*> Unit::unitCollisions(bool exact)
{
    QList<Unit*> result;
    if (!collisions())
        return result;
    VnItemList* found = collisions()->collisionsAtCells(cells(), this, exact);
    for (VornaItem* item : *found) {
        if (item->rtti() < 200)
            continue;
        auto* u = static_cast<Unit*>(item);
        // Flying and ground units do not get in each other's way, so only living units of the same
        // kind count.
        if (u->health() != 0 && u->isFlying() == isFlying())
            result.append(u);
    }
    return result;
}

bool Unit::isNextTo(Unit* other) const
{
    if (!other)
        return false;
    const float aL = x();
    // Edges are the last point inside the box: x = 0 and a width of 48 give 47, so a neighbour
    // that starts at 48 is 1 away.
    const float aR = x() + float(width()) - 1.0f;
    const float aT = y();
    const float aB = y() + float(height()) - 1.0f;
    const float bL = other->x();
    const float bR = other->x() + float(other->width()) - 1.0f;
    const float bT = other->y();
    const float bB = other->y() + float(other->height()) - 1.0f;
    const bool horizontal = std::fabs(aR - bL) <= 10.0f || std::fabs(aL - bR) <= 10.0f || (bR >= aR && bL >= aL);
    const bool vertical = aT - bB <= 10.0f || std::fabs(aB - bT) <= 10.0f || (bT >= aT && bB >= aB);
    // The last terms of each test hold for any unit lying right of or below
    // this one, however far: the boxes must also overlap or lie at most 10
    // apart on both axes.
    const bool near = aL - 10.0f <= bR && bL <= aR + 10.0f && aT - 10.0f <= bB && bT <= aB + 10.0f;
    return horizontal && vertical && near;
}

// Compares the centre of this unit with the point, which is taken as it is. The result is squared
// and has to be held against a squared distance: differences of 30, 40 and 0 give 2500, which
// stands for 50.
long Unit::distanceSquared(const VnVector3& pos) const
{
    const long dx = long(pos.x() - (x() + float(width() / 2)));
    const long dy = long(pos.y() - (y() + float(height() / 2)));
    const long dz = long(pos.z() - z());
    return dx * dx + dy * dy + dz * dz;
}

long Unit::distanceSquared(const Unit* other) const
{
    const long dx = long((x() + float(width() / 2)) - (other->x() + float(other->width() / 2)));
    const long dy = long((y() + float(height() / 2)) - (other->y() + float(other->height() / 2)));
    const long dz = long(z() - other->z());
    return dx * dx + dy * dy + dz * dz;
}

Vorna* Unit::game() const
{
    KGame* g = owner() ? owner()->game() : nullptr;
    // Falls back to the global game object when the unit has no owner or the owner is in no game.
    return g ? static_cast<Vorna*>(g) : Vorna::mVorna;
}

void Unit::playSound(int event)
{
    if (owner() && owner()->speciesTheme())
        owner()->speciesTheme()->playSound(this, event);
}

void Unit::setParticleSystems(const QList<VornaParticleSystem*>& systems)
{
    mParticleSystems = systems;
    if (canvas())
        canvas()->addParticleSystems(systems);
}

// For a living unit dz serves only to show that there is a move: its height follows the ground
// under its new centre, plus 2 when it flies. With ground at 1.5 a flyer at height 3 rises by 0.5.
// A wreck moves by exactly what it is given.
void Unit::moveBy(float dx, float dy, float dz)
{
    if (dx == 0.0f && dy == 0.0f && dz == 0.0f)
        return;
    if (health() == 0) {
        VornaItem::moveBy(dx, dy, dz);
        return;
    }
    const float oldX = x();
    const float oldY = y();
    float ground = canvas() ? canvas()->heightAtPoint(x() + dx + float(width() / 2), y() + dy + float(height() / 2))
                            : 0.0f;
    if (isFlying())
        ground += 2.0f;
    const float newDz = ground - z();
    // The tilt goes back to 0 on both axes. The particle systems are turned by the opposite of the
    // old tilt, so they must come before the rotation is cleared.
    rotateParticleSystems(0.0f - xRotation(), 1.0f, 0.0f, 0.0f);
    rotateParticleSystems(0.0f - yRotation(), 0.0f, 1.0f, 0.0f);
    setXRotation(0.0f);
    setYRotation(0.0f);
    if (dx != 0.0f || dy != 0.0f || newDz != 0.0f)
        VornaItem::moveBy(dx, dy, newDz);
    // The canvas gets the old position, since the unit already stands at the new one.
    if (canvas())
        canvas()->unitMoved(this, oldX, oldY);
}

bool Unit::saveAsXML(QDomElement& root)
{
    if (!UnitBase::saveAsXML(root)) {
        vnError() << "Unit not saved properly" << endl;
        return false;
    }
    root.setAttribute(QStringLiteral("x"), double(x()));
    root.setAttribute(QStringLiteral("y"), double(y()));
    root.setAttribute(QStringLiteral("z"), double(z()));
    root.setAttribute(QStringLiteral("Rotation"), double(rotation()));
    // An index, not a type: it is valid as long as the constructor builds the plugins in the same
    // order. Without a current plugin the attribute is left out, which loading reads as none.
    if (mCurrentPlugin)
        root.setAttribute(QStringLiteral("CurrentPlugin"), mPlugins.indexOf(mCurrentPlugin));
    root.setAttribute(QStringLiteral("Target"), qulonglong(mTarget ? mTarget->id() : 0));
    if (mPlugins.isEmpty())
        return true;
    QDomElement element = root.ownerDocument().createElement(QStringLiteral("UnitPlugin"));
    for (UnitPlugin* p : qAsConst(mPlugins)) {
        p->saveAsXML(element);
        // A plugin with nothing to save, such as the repair plugin, leaves the element empty, and
        // the next plugin uses it again. Type and instance are added after this test, as they
        // would make an empty element look filled.
        if (element.hasAttributes() || element.hasChildNodes()) {
            element.setAttribute(QStringLiteral("Type"), p->pluginType());
            element.setAttribute(QStringLiteral("Instance"), 0);
            root.appendChild(element);
            element = root.ownerDocument().createElement(QStringLiteral("UnitPlugin"));
        }
    }
    return true;
}

// Expects a unit whose constructor has already made the plugins, and targets that already exist,
// since it looks them up by id. A bad rotation, plugin index or target is replaced by a default,
// while a malformed plugin element ends the loading with false.
bool Unit::loadFromXML(const QDomElement& root)
{
    if (!UnitBase::loadFromXML(root)) {
        VN_ERROR(260) << "Unit not loaded properly" << endl;
        return false;
    }
    bool ok = false;
    float r = root.attribute(QStringLiteral("Rotation")).toFloat(&ok);
    // A rotation that is no finite number would poison every later turn.
    if (!ok || !std::isfinite(r)) {
        VN_ERROR(260) << "Invalid value for Rotation tag" << endl;
        r = 0.0f;
    }
    if (root.hasAttribute(QStringLiteral("CurrentPlugin"))) {
        int index = root.attribute(QStringLiteral("CurrentPlugin")).toInt(&ok);
        if (!ok) {
            VN_ERROR(260) << "Invalid value for CurrentPlugin tag" << endl;
            index = 0;
        }
        // As an unsigned number a negative index is huge, so this one comparison rejects -1 as
        // well as an index past the end. The default 0 gives null when the list is empty.
        if ((unsigned int)index >= (unsigned int)mPlugins.count()) {
            VN_WARNING(260) << "Invalid current plugin index: " << index << endl;
            index = 0;
        }
        mCurrentPlugin = mPlugins.value(index, nullptr);
    } else {
        mCurrentPlugin = nullptr;
    }
    mTarget = nullptr;
    if (root.hasAttribute(QStringLiteral("Target"))) {
        unsigned long targetId = root.attribute(QStringLiteral("Target")).toULong(&ok);
        if (!ok) {
            VN_ERROR(260) << "Invalid value for Target tag" << endl;
            targetId = 0;
        }
        if (targetId != 0) {
            mTarget = game() ? game()->findUnit(targetId, nullptr) : nullptr;
            // A target destroyed shortly before the save is a wreck now,
            // which no player lists, yet it is still this unit's target.
            if (!mTarget && canvas()) {
                for (Unit* wreck : canvas()->destroyedUnits()) {
                    if (wreck->id() == targetId)
                        mTarget = wreck;
                }
            }
            if (!mTarget)
                VN_WARNING(260) << "Could not find target with unitId=" << targetId
                               << endl;
        }
    }
    if (!mPlugins.isEmpty()) {
        const QDomNodeList list = root.elementsByTagName(QStringLiteral("UnitPlugin"));
        for (int i = 0; i < list.count(); i++) {
            const QDomElement e = list.item(i).toElement();
            if (e.isNull())
                continue;
            const unsigned int pluginType = e.attribute(QStringLiteral("Type")).toUInt(&ok);
            if (!ok) {
                VN_ERROR() << "Type of UnitPlugin " << i << " is not a valid number"
                          << endl;
                return false;
            }
            const unsigned int instance = e.attribute(QStringLiteral("Instance")).toUInt(&ok);
            if (!ok) {
                VN_ERROR() << "Instance of UnitPlugin " << i << " is not a valid number"
                          << endl;
                return false;
            }
            if (instance != 0) {
                VN_ERROR() << "instance != 0 for UnitPlugin " << i
                          << " is not yet supported." << endl;
                return false;
            }
            // A saved plugin that the type no longer has is skipped with a warning, and the rest
            // of the unit still loads.
            UnitPlugin* p = plugin(int(pluginType));
            if (p)
                p->loadFromXML(e);
            else
                VN_WARNING() << "UnitPlugin " << pluginType << " not found for unit "
                            << id() << endl;
        }
    }
    rotateParticleSystems(r - rotation(), 0.0f, 0.0f, 1.0f);
    setRotation(r);
    // The advance function is not among the values read here, so it is derived again from the
    // loaded advance work.
    setAdvanceWork(advanceWork());
    return true;
}
