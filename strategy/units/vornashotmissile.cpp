/*
 * Flies a missile along a fixed horizontal direction while a parabola adds height. The launch
 * constructor works out distance, direction and arc top once; each move step then adds the speed
 * to the passed distance, derives the arc height from the share of the way done, and explodes when
 * the target is within one step. The second constructor leaves these values at zero, so loading
 * must fill them before the first step, which divides by the total distance.
 */
#include "vornashotmissile.h"

#include "vn3dtools.h"
#include "vndebug.h"
#include "vornacanvas.h"
#include "vornaweaponproperties.h"

#include <QDomElement>
#include <cmath>

VornaShotMissile::VornaShotMissile(Player* owner, VornaCanvas* canvas, const VornaWeaponProperties* properties,
                                   VnVector3 pos, VnVector3 target)
    : VornaShot(owner, canvas, properties), mTarget(target)
{
    if (!properties) {
        VN_ERROR(350) << "NULL weapon properties!" << endl;
        setActive(false);
        return;
    }
    // The base constructor may already have left the shot inactive; then nothing is launched.
    if (!isActive())
        return;
    if (!canvas->onCanvas(pos)) {
        VN_ERROR(350) << "invalid start position" << endl;
        setActive(false);
        return;
    }
    const VnVector3 d(target.x() - pos.x(), target.y() - pos.y(), target.z() - pos.z());
    const float l = std::sqrt(d.x() * d.x() + d.y() * d.y());
    // Written as a negated comparison so that a length that is not a number also ends here instead
    // of reaching the divisions below.
    if (!(l > 0.001f)) {
        // A target straight above or below has no horizontal way to fly:
        // the missile hits at once, as a bullet does.
        moveBy(pos.x() - x(), pos.y() - y(), pos.z() - z());
        explode();
        return;
    }
    // Horizontal distance only, matching the passed distance, which grows by the speed along a
    // horizontal direction of length 1.
    mTotalDist = l;
    setMaxSpeed(properties->speed());
    setAccelerationSpeed(properties->accelerationSpeed());
    // Longer flights rise higher: over a distance of 96 a height property of 0.25 gives an arc top
    // of 0.5.
    mMaxHeight = l / 48.0f * properties->height();
    // All three parts are divided by the horizontal length, so z is the climb per unit of ground
    // covered: an offset of (30, 40, 5) has length 50 and gives (0.6, 0.8, 0.1).
    mDirection.set(d.x() / l, d.y() / l, d.z() / l);
    setParticleSystems(properties->newFlyParticleSystems(pos, 0.0f));
    mHorizontalFactor = std::sqrt(mDirection.x() * mDirection.x() + mDirection.y() * mDirection.y()) / 48.0f;
    moveBy(pos.x() - x(), pos.y() - y(), pos.z() - z());
    const float angle = Vn3dTools::rotationToPoint(mDirection.x(), mDirection.y());
    // Turns the systems by the change of angle, so it has to come before setRotation().
    rotateParticleSystems(angle - rotation(), 0.0f, 0.0f, 1.0f);
    setRotation(angle);
    mArcHeight = 0.0f;
    mPassedDist = 0.0f;
}

VornaShotMissile::VornaShotMissile(Player* owner, VornaCanvas* canvas, const VornaWeaponProperties* properties)
    : VornaShot(owner, canvas, properties)
{
    if (!properties) {
        VN_ERROR(350) << "NULL weapon properties!" << endl;
        setActive(false);
    }
}

VornaShotMissile::~VornaShotMissile()
{
    delete mFlyParticleSystems;
}

void VornaShotMissile::clearParticleSystems()
{
    if (mFlyParticleSystems)
        mFlyParticleSystems->clear();
}

void VornaShotMissile::setParticleSystems(const QList<VornaParticleSystem*>& systems)
{
    // Replaces the list only; the systems it pointed to are not deleted here.
    delete mFlyParticleSystems;
    mFlyParticleSystems = new QList<VornaParticleSystem*>(systems);
    if (canvas())
        canvas()->addParticleSystems(systems);
}

void VornaShotMissile::advanceMoveInternal(unsigned int)
{
    setVisible(true);
    // Accelerates first, so that the passed distance and the velocity of this step use the same
    // speed.
    accelerate();
    mPassedDist += speed();
    const float p = mPassedDist / mTotalDist;
    // The arc is 0 at the start and the end and highest at half way: with a maximum of 2, a
    // quarter of the way gives 2 * (1 - 4 * 0.0625) = 1.5.
    const float h = mMaxHeight * (1.0f - 4.0f * (p - 0.5f) * (p - 0.5f));
    // The arc is a height, but a velocity is needed, so only the change since the last step is
    // added: from 1.5 to 1.6 adds 0.1 to the straight climb.
    setVelocity(mDirection.x() * speed(), mDirection.y() * speed(), mDirection.z() * speed() + (h - mArcHeight));
    mArcHeight = h;
    // Uses the vertical velocity just set, so the nose follows the arc up and down.
    const float pitch = Vn3dTools::rotationToPoint(speed() * mHorizontalFactor, zVelocity()) - 90.0f;
    rotateParticleSystems(pitch - xRotation(), 1.0f, 0.0f, 0.0f);
    setXRotation(pitch);
    // Measured from where this step's velocity will take the missile, not from where it is now.
    const float dx = mTarget.x() - (x() + xVelocity());
    const float dy = mTarget.y() - (y() + yVelocity());
    const float dz = mTarget.z() - (z() + zVelocity());
    // Compares squares and so needs no root. At speed 5 a rest of (3, 0, 4) gives 25 against 25
    // and explodes; waiting longer could carry the missile past the target.
    if (speed() * speed() >= dx * dx + dy * dy + dz * dz)
        explode();
}

void VornaShotMissile::moveToTarget()
{
    // Moves by exactly the remaining offset, so the missile stands on the target itself and not a
    // step short of it.
    moveBy(mTarget.x() - x(), mTarget.y() - y(), mTarget.z() - z());
}

bool VornaShotMissile::saveAsXML(QDomElement& root)
{
    if (!VornaShot::saveAsXML(root)) {
        VN_ERROR() << "Error saving VornaShot" << endl;
        return false;
    }
    // These names hold the direction, without the speed, and "mZ" below holds the arc height. The
    // horizontal factor is not written, because loading works it out from the direction.
    root.setAttribute(QStringLiteral("xVelocity"), double(mDirection.x()));
    root.setAttribute(QStringLiteral("yVelocity"), double(mDirection.y()));
    root.setAttribute(QStringLiteral("zVelocity"), double(mDirection.z()));
    root.setAttribute(QStringLiteral("Targetx"), double(mTarget.x()));
    root.setAttribute(QStringLiteral("Targety"), double(mTarget.y()));
    root.setAttribute(QStringLiteral("Targetz"), double(mTarget.z()));
    root.setAttribute(QStringLiteral("TotalDist"), double(mTotalDist));
    root.setAttribute(QStringLiteral("PassedDist"), double(mPassedDist));
    root.setAttribute(QStringLiteral("mZ"), double(mArcHeight));
    root.setAttribute(QStringLiteral("MaxHeight"), double(mMaxHeight));
    root.setAttribute(QStringLiteral("Speed"), double(speed()));
    return true;
}

bool VornaShotMissile::loadFromXML(const QDomElement& root)
{
    if (!VornaShot::loadFromXML(root)) {
        VN_ERROR() << "Error loading VornaShot" << endl;
        return false;
    }
    // The values are picked by index below, so the order of this table must match those
    // assignments.
    struct Value {
        const char* name;
        const char* legacy;
        float v;
    } values[] = {{"xVelocity", "xVelo", 0}, {"yVelocity", "yVelo", 0}, {"zVelocity", "zVelo", 0},
                  {"Targetx", nullptr, 0},   {"Targety", nullptr, 0},   {"Targetz", nullptr, 0},
                  {"TotalDist", nullptr, 0}, {"PassedDist", nullptr, 0}, {"mZ", nullptr, 0},
                  {"MaxHeight", nullptr, 0}, {"Speed", nullptr, 0}};
    for (Value& value : values) {
        bool ok = readFloat(root, QLatin1String(value.name), &value.v);
        if (!ok && value.legacy)
            ok = readFloat(root, QLatin1String(value.legacy), &value.v);
        // The launch divides by the distance: a missile without one never
        // arrives.
        if (ok && qstrcmp(value.name, "TotalDist") == 0 && !(value.v > 0.0f))
            ok = false;
        if (!ok) {
            VN_ERROR() << "Invalid value for " << value.name << " tag" << endl;
            return false;
        }
    }
    // Reached only when all values were read, so a bad tag leaves the missile's own fields as they
    // were.
    mDirection.set(values[0].v, values[1].v, values[2].v);
    mTarget.set(values[3].v, values[4].v, values[5].v);
    mTotalDist = values[6].v;
    mPassedDist = values[7].v;
    mArcHeight = values[8].v;
    mMaxHeight = values[9].v;
    mHorizontalFactor = std::sqrt(mDirection.x() * mDirection.x() + mDirection.y() * mDirection.y()) / 48.0f;
    const float angle = Vn3dTools::rotationToPoint(mDirection.x(), mDirection.y());
    rotateParticleSystems(angle - rotation(), 0.0f, 0.0f, 1.0f);
    setRotation(angle);
    setSpeed(values[10].v);
    setVisible(true);
    // The current speed comes from the document, but acceleration and top speed come from the
    // weapon type.
    if (const VornaWeaponProperties* prop = properties()) {
        setAccelerationSpeed(prop->accelerationSpeed());
        setMaxSpeed(prop->speed());
    }
    return true;
}
