#include "unit.h"

#include "speciestheme.h"
#include "player.h"
#include "unitplugin.h"
#include "vndebug.h"

#include <QPoint>
#include "vnvector3.h"
#include "vornacanvas.h"

Unit::Unit(const UnitProperties* prop, Player* owner, VornaCanvas* canvas) : UnitBase(prop, owner, canvas)
{
    setAnimated(true);
    // New units start in the canvas's first group; the next regrouping puts
    // them in the group of their work.
    if (canvas)
        canvas->addToWorkChanged(this);
}

Unit::~Unit()
{
    // The canvas deletes the systems; a unit only carries them.
    mParticleSystems.clear();
    mCurrentPlugin = nullptr;
    qDeleteAll(mPlugins);
    mPlugins.clear();
    // A unit deleted while its owner still lists it must not stay there.
    if (owner())
        owner()->allUnits()->removeAll(this);
    if (canvas())
        canvas()->removeDestroyedUnit(this);
}

void Unit::advanceFunction(unsigned int advanceCount)
{
    runWork(mAdvanceFunction, advanceCount);
}

void Unit::advanceFunction2(unsigned int advanceCount)
{
    runWork(mAdvanceFunction2, advanceCount);
}

void Unit::runWork(int, unsigned int advanceCount)
{
    mAdvanceCalls++;
    mLastAdvanceCount = int(advanceCount);
}

void Unit::setAdvanceWork(int work)
{
    UnitBase::setAdvanceWork(work);
    // While the tick runs the current slot, only the other one changes; the
    // synchronisation after the call copies it over.
    const bool locked = canvas() && canvas()->advanceFunctionLocked();
    if (!locked) {
        mAdvanceFunction = work;
        mAdvanceFunction2 = work;
        return;
    }
    if (canvas()->runningAdvanceFlag())
        mAdvanceFunction2 = work;
    else
        mAdvanceFunction = work;
}

void Unit::moveBy(float dx, float dy, float dz)
{
    if (dx == 0.0f && dy == 0.0f && dz == 0.0f)
        return;
    const float oldX = x();
    const float oldY = y();
    UnitBase::moveBy(dx, dy, dz);
    if (canvas() && (dx != 0.0f || dy != 0.0f))
        canvas()->unitMoved(this, oldX, oldY);
}

void Unit::stopMoving()
{
    setMoving(false);
    setVelocity(0.0f, 0.0f, 0.0f);
    setSpeed(0.0f);
}

void Unit::stopAttacking()
{
    stopMoving();
    setTarget(nullptr);
    setWork(WorkIdle);
}

void Unit::playSound(int event)
{
    if (owner() && owner()->speciesTheme())
        owner()->speciesTheme()->playSound(this, event);
}

long Unit::distanceSquared(const VnVector3& pos) const
{
    const long dx = long(pos.x() - (x() + float(width() / 2)));
    const long dy = long(pos.y() - (y() + float(height() / 2)));
    const long dz = long(pos.z() - z());
    return dx * dx + dy * dy + dz * dz;
}

UnitPlugin* Unit::plugin(int pluginType) const
{
    for (UnitPlugin* p : mPlugins) {
        if (p->pluginType() == pluginType)
            return p;
    }
    return nullptr;
}

void Unit::addPlugin(UnitPlugin* plugin)
{
    if (plugin && !mPlugins.contains(plugin))
        mPlugins.append(plugin);
}

void Unit::setPluginWork(int pluginType)
{
    UnitPlugin* p = plugin(pluginType);
    if (!p) {
        vnError() << "[" << Q_FUNC_INFO << "] " << id() << " does not have plugin " << pluginType << endl;
        return;
    }
    setWork(WorkPlugin);
    mCurrentPlugin = p;
}

int Unit::currentPluginType() const
{
    if (!mCurrentPlugin || work() != WorkPlugin)
        return 0;
    return mCurrentPlugin->pluginType();
}

void Unit::moveTo(const QPoint& pos, bool attack)
{
    mTarget = nullptr;
    mMoveDestX = pos.x();
    mMoveDestY = pos.y();
    mMoveAttacking = attack;
    setMoving(true);
    setWork(WorkMove);
}

QPoint Unit::moveDestination() const
{
    return QPoint(mMoveDestX, mMoveDestY);
}
