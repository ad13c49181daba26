/*
 * Makes a bomb fall by giving it a fresh downward velocity on each advance, and decides when it
 * goes off. Contact with a unit counts only after an advance without any, so a bomb released while
 * touching a unit can first get clear of it.
 */
#include "vornashotbomb.h"

#include "vndebug.h"
#include "vornacanvas.h"
#include "vornashotmine.h"
#include "vornaweaponproperties.h"

#include <QDomElement>

VornaShotBomb::VornaShotBomb(Player* owner, VornaCanvas* canvas, const VornaWeaponProperties* properties,
                             VnVector3 pos)
    : VornaShot(owner, canvas, properties)
{
    takeWeaponSpeeds();
    moveBy(pos.x() - x(), pos.y() - y(), pos.z() - z());
    setVisible(true);
}

VornaShotBomb::VornaShotBomb(Player* owner, VornaCanvas* canvas, const VornaWeaponProperties* properties)
    : VornaShot(owner, canvas, properties)
{
    takeWeaponSpeeds();
}

VornaShotBomb::~VornaShotBomb() = default;

// Also needed after loading, since saveAsXML() here writes the current speed but neither the
// acceleration nor the maximum.
void VornaShotBomb::takeWeaponSpeeds()
{
    if (!properties())
        return;
    setAccelerationSpeed(properties()->accelerationSpeed());
    setMaxSpeed(properties()->speed());
}

void VornaShotBomb::advanceMoveInternal(unsigned int)
{
    // Measured under the middle of the bomb and tested before arming, so an unarmed bomb explodes
    // on the ground too.
    const float ground = canvas()->heightAtPoint(x() + float(width() / 2), y() + float(height() / 2));
    if (ground >= z()) {
        explode();
        return;
    }
    // Touching a unit on advances 1 and 2, free on 3 and touching again on 4, the bomb arms on 3
    // and explodes on 4.
    if (!VornaShotMine::touchesUnit(this)) {
        mActivated = true;
    } else if (mActivated) {
        explode();
        return;
    }
    // Accelerating first makes the new speed count in this advance's velocity.
    accelerate();
    setVelocity(0.0f, 0.0f, -speed());
}

bool VornaShotBomb::saveAsXML(QDomElement& root)
{
    if (!VornaShot::saveAsXML(root)) {
        VN_ERROR() << "Error while saving VornaShot" << endl;
        return false;
    }
    root.setAttribute(QStringLiteral("Activated"), mActivated ? QStringLiteral("true") : QStringLiteral("false"));
    root.setAttribute(QStringLiteral("Speed"), double(speed()));
    return true;
}

bool VornaShotBomb::loadFromXML(const QDomElement& root)
{
    if (!VornaShot::loadFromXML(root)) {
        VN_ERROR() << "Error loading VornaShot" << endl;
        return false;
    }
    float speed = 0.0f;
    if (!readFloat(root, QStringLiteral("Speed"), &speed)) {
        VN_ERROR() << "Invalid value for Speed tag" << endl;
        return false;
    }
    bool activated = false;
    if (!VornaShotMine::readActivated(root, &activated)) {
        VN_ERROR() << "Invalid value for Activated tag" << endl;
        return false;
    }
    mActivated = activated;
    setVisible(true);
    setSpeed(speed);
    takeWeaponSpeeds();
    return true;
}
