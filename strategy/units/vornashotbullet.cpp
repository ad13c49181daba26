#include "vornashotbullet.h"

#include "vornaweaponproperties.h"

VornaShotBullet::VornaShotBullet(Player* owner, VornaCanvas* canvas, const VornaWeaponProperties* prop)
    : VornaShot(owner, canvas, prop ? prop->model() : nullptr, prop)
{
    setAnimated(true);
}

VornaShotBullet::~VornaShotBullet() = default;

void VornaShotBullet::activate(float vx, float vy, unsigned int flightCalls)
{
    setVelocity(vx, vy, 0.0f);
    mFlightCalls = flightCalls;
    setActive(true);
}

void VornaShotBullet::advanceMoveInternal(unsigned int)
{
    if (!isActive())
        return;
    if (mFlightCalls > 0) {
        mFlightCalls--;
        return;
    }
    explode();
}
