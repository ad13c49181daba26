/*
 * Fires by exploding at the end of construction, so the hit is reported before the constructor
 * returns.
 */
#include "vornashotbullet.h"

#include "vndebug.h"

VornaShotBullet::VornaShotBullet(Player* owner, VornaCanvas* canvas, const VornaWeaponProperties* properties,
                                 VnVector3 target)
    : VornaShotBullet(owner, canvas, properties)
{
    if (!properties)
        return;
    // Must be set before explode(), which reaches moveToTarget() below and reads it.
    mTarget = target;
    if (isActive())
        explode();
}

VornaShotBullet::VornaShotBullet(Player* owner, VornaCanvas* canvas, const VornaWeaponProperties* properties)
    : VornaShot(owner, canvas, properties), mTarget(0.0f, 0.0f, 0.0f)
{
    if (!properties) {
        VN_ERROR(350) << "NULL weapon properties!" << endl;
        setActive(false);
    }
}

VornaShotBullet::~VornaShotBullet() = default;

// Reads nothing and reports success, matching a save that writes nothing; the bullet just ends up
// inactive.
bool VornaShotBullet::loadFromXML(const QDomElement&)
{
    setActive(false);
    return true;
}

void VornaShotBullet::moveToTarget()
{
    moveBy(mTarget.x() - x(), mTarget.y() - y(), mTarget.z() - z());
}
