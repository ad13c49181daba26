#include "mobileunit.h"

#include "vnitemlist.h"
#include "vornacollisions.h"

MobileUnit::MobileUnit(const UnitProperties* prop, Player* owner, VornaCanvas* canvas) : Unit(prop, owner, canvas)
{
    if (prop) {
        setMaxSpeed(prop->speed());
        setAccelerationSpeed(prop->accelerationSpeed());
        setDecelerationSpeed(prop->decelerationSpeed());
    }
}

MobileUnit::~MobileUnit() = default;

void MobileUnit::setMovingVelocity(float vx, float vy)
{
    setVelocity(vx, vy, 0.0f);
    setMoving(vx != 0.0f || vy != 0.0f);
    setWork(isMoving() ? WorkMove : WorkIdle);
}

void MobileUnit::runWork(int work, unsigned int advanceCount)
{
    Unit::runWork(work, advanceCount);
    if (work != WorkMove || !collisions())
        return;
    // The box after this call's move: any unit of the same flying class in
    // it stops us here.
    const QRect next = boundingRectAdvanced();
    VnItemList* found = collisions()->collisionsInRect(next, this, true);
    const QList<Unit*> blocking = found->units(true, true, this);
    if (!blocking.isEmpty()) {
        stopMoving();
        setWork(WorkIdle);
    }
}
