#include "vornashotmissile.h"

#include "vornaweaponproperties.h"

VornaShotMissile::VornaShotMissile(Player* owner, VornaCanvas* canvas, const VornaWeaponProperties* prop)
    : VornaShot(owner, canvas, prop ? prop->model() : nullptr, prop)
{
    setAnimated(true);
}

VornaShotMissile::~VornaShotMissile() = default;

void VornaShotMissile::activate(float vx, float vy, unsigned int flightCalls)
{
    setVelocity(vx, vy, 0.0f);
    mFlightCalls = flightCalls;
    setActive(true);
}

void VornaShotMissile::advanceMoveInternal(unsigned int)
{
    if (!isActive())
        return;
    if (mFlightCalls > 0) {
        mFlightCalls--;
        return;
    }
    explode();
}
