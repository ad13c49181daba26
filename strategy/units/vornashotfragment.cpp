#include "vornashotfragment.h"

#include "unitproperties.h"

namespace {
// Fragments fly off in turn to the eight directions; no random number is
// drawn, so every client sees the same debris.
int gNextDirection = 0;
const float kDirections[8][2] = {{0, -1}, {0.7f, -0.7f}, {1, 0}, {0.7f, 0.7f}, {0, 1}, {-0.7f, 0.7f}, {-1, 0}, {-0.7f, -0.7f}};
} // namespace

VornaShotFragment::VornaShotFragment(Player* owner, VornaCanvas* canvas, VornaModel* model)
    : VornaShot(owner, canvas, model, nullptr)
{
    setAnimated(true);
}

VornaShotFragment::~VornaShotFragment() = default;

void VornaShotFragment::activate(const VnVector3& pos, const UnitProperties* unitProperties)
{
    moveBy(pos.x() - x(), pos.y() - y(), pos.z() - z());
    if (unitProperties) {
        mDamage = unitProperties->explodingFragmentDamage();
        mDamageRange = unitProperties->explodingFragmentDamageRange();
    }
    const float* d = kDirections[gNextDirection];
    gNextDirection = (gNextDirection + 1) % 8;
    setVelocity(d[0] * 4.0f, d[1] * 4.0f, 0.0f);
    mFlightCalls = 10;
    setActive(true);
}

void VornaShotFragment::advanceMoveInternal(unsigned int)
{
    if (!isActive())
        return;
    if (mFlightCalls > 0) {
        mFlightCalls--;
        return;
    }
    explode();
}
