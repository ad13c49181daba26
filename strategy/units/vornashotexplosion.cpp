#include "vornashotexplosion.h"

VornaShotExplosion::VornaShotExplosion(Player* owner, VornaCanvas* canvas) : VornaShot(owner, canvas, nullptr, nullptr)
{
    setAnimated(true);
}

VornaShotExplosion::~VornaShotExplosion() = default;

void VornaShotExplosion::activate(const VnVector3& pos, long damage, float damageRange, float fullDamageRange, int delay)
{
    moveBy(pos.x() - x(), pos.y() - y(), pos.z() - z());
    mDamage = damage;
    mDamageRange = damageRange;
    mFullDamageRange = fullDamageRange;
    mDelay = delay;
    setActive(true);
}

void VornaShotExplosion::advanceMoveInternal(unsigned int)
{
    if (!isActive())
        return;
    if (mDelay > 0) {
        mDelay--;
        return;
    }
    explode();
}
