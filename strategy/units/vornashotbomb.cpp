#include "vornashotbomb.h"

#include "vornaweaponproperties.h"

VornaShotBomb::VornaShotBomb(Player* owner, VornaCanvas* canvas, const VornaWeaponProperties* prop)
    : VornaShot(owner, canvas, prop ? prop->model() : nullptr, prop)
{
    setAnimated(true);
}

VornaShotBomb::~VornaShotBomb() = default;

void VornaShotBomb::activate(float vx, float vy, unsigned int flightCalls)
{
    setVelocity(vx, vy, 0.0f);
    mFlightCalls = flightCalls;
    setActive(true);
}

void VornaShotBomb::advanceMoveInternal(unsigned int)
{
    if (!isActive())
        return;
    if (mFlightCalls > 0) {
        mFlightCalls--;
        return;
    }
    explode();
}
