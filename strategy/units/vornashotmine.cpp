#include "vornashotmine.h"

#include "vornaweaponproperties.h"

VornaShotMine::VornaShotMine(Player* owner, VornaCanvas* canvas, const VornaWeaponProperties* prop)
    : VornaShot(owner, canvas, prop ? prop->model() : nullptr, prop)
{
    setAnimated(true);
}

VornaShotMine::~VornaShotMine() = default;

void VornaShotMine::activate(float vx, float vy, unsigned int flightCalls)
{
    setVelocity(vx, vy, 0.0f);
    mFlightCalls = flightCalls;
    setActive(true);
}

void VornaShotMine::advanceMoveInternal(unsigned int)
{
    if (!isActive())
        return;
    if (mFlightCalls > 0) {
        mFlightCalls--;
        return;
    }
    explode();
}
