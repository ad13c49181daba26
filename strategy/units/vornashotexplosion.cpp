/*
 * Counts down a delay and then explodes where it was placed. With no weapon type behind it, the
 * shot holds its own damage and ranges, which come either from activate() or from a loaded
 * document.
 */
#include "vornashotexplosion.h"

#include "vndebug.h"

#include <QDomElement>

VornaShotExplosion::VornaShotExplosion(Player* owner, VornaCanvas* canvas) : VornaShot(owner, canvas)
{
}

VornaShotExplosion::VornaShotExplosion(Player* owner, VornaCanvas* canvas, const VnVector3& pos, long damage,
                                       float damageRange, float fullDamageRange, int delay)
    : VornaShot(owner, canvas)
{
    activate(pos, damage, damageRange, fullDamageRange, delay);
}

VornaShotExplosion::~VornaShotExplosion() = default;

// Only stores the values and places the shot; the countdown runs in the advances that follow, and
// only if the shot is active.
void VornaShotExplosion::activate(const VnVector3& pos, long damage, float damageRange, float fullDamageRange,
                                  int delay)
{
    mDamage = damage;
    mDamageRange = damageRange;
    mFullDamageRange = fullDamageRange;
    mDelay = delay;
    moveBy(pos.x() - x(), pos.y() - y(), pos.z() - z());
}

void VornaShotExplosion::advanceMoveInternal(unsigned int)
{
    // Decremented before the test: a delay of 3 explodes on the third advance, while 1, 0 or a
    // negative value explodes on the first.
    mDelay--;
    if (mDelay <= 0)
        explode();
}

bool VornaShotExplosion::saveAsXML(QDomElement& root)
{
    if (!VornaShot::saveAsXML(root)) {
        VN_ERROR() << "Error while saving VornaShot" << endl;
        return false;
    }
    root.setAttribute(QStringLiteral("Damage"), int(mDamage));
    root.setAttribute(QStringLiteral("DamageRange"), double(mDamageRange));
    root.setAttribute(QStringLiteral("FullDamageRange"), double(mFullDamageRange));
    root.setAttribute(QStringLiteral("Delay"), mDelay);
    return true;
}

bool VornaShotExplosion::loadFromXML(const QDomElement& root)
{
    if (!VornaShot::loadFromXML(root)) {
        VN_ERROR() << "Error while loading VornaShot" << endl;
        return false;
    }
    // The four values go into locals and reach the members only once all have parsed, so a failed
    // load leaves the damage, ranges and delay unchanged. The base class has already set the
    // position and the active flag by then.
    bool ok = false;
    const long damage = root.attribute(QStringLiteral("Damage")).toInt(&ok, 10);
    if (!ok) {
        VN_ERROR() << "Invalid value for Damage tag" << endl;
        return false;
    }
    float range = 0.0f;
    if (!readFloat(root, QStringLiteral("DamageRange"), &range)) {
        VN_ERROR() << "Invalid value for DamageRange tag" << endl;
        return false;
    }
    float fullRange = 0.0f;
    if (!readFloat(root, QStringLiteral("FullDamageRange"), &fullRange)) {
        VN_ERROR() << "Invalid value for FullDamageRange tag" << endl;
        return false;
    }
    // What is saved is the remaining delay, so a loaded explosion continues its countdown rather
    // than starting over.
    const int delay = root.attribute(QStringLiteral("Delay")).toInt(&ok, 10);
    if (!ok) {
        VN_ERROR() << "Invalid value for Delay tag" << endl;
        return false;
    }
    mDamage = damage;
    mDamageRange = range;
    mFullDamageRange = fullRange;
    mDelay = delay;
    return true;
}
