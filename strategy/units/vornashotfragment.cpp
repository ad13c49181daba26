/*
 * Throws a piece of debris and moves it until it meets the ground. Activation draws a velocity
 * from the game's random sequence, creates the fly particle systems and shows the item; each move
 * step then tests the height reached so far and either explodes or pulls the vertical velocity
 * down. Damage comes from the unit properties, so activation or loading has to set these first.
 * Saving keeps the velocity and the type id, and loading finds the properties again through the
 * owner's theme.
 */
#include "vornashotfragment.h"

#include "player.h"
#include "speciestheme.h"
#include "unitproperties.h"
#include "vn3dtools.h"
#include "vndebug.h"
#include "vorna.h"
#include "vornacanvas.h"

#include <KRandomSequence>
#include <QDomElement>
#include <cmath>

VornaShotFragment::VornaShotFragment(Player* owner, VornaCanvas* canvas, VornaModel* model, const VnVector3& pos,
                                     const UnitProperties* unitProperties)
    : VornaShot(owner, canvas, model)
{
    activate(pos, unitProperties);
}

VornaShotFragment::VornaShotFragment(Player* owner, VornaCanvas* canvas, VornaModel* model)
    : VornaShot(owner, canvas, model)
{
}

VornaShotFragment::~VornaShotFragment()
{
    // Frees the list alone; deleting a QList of pointers does not delete the systems it points to.
    delete mFlyParticleSystems;
}

void VornaShotFragment::clearParticleSystems()
{
    if (mFlyParticleSystems)
        mFlyParticleSystems->clear();
}

void VornaShotFragment::setParticleSystems(const QList<VornaParticleSystem*>& systems)
{
    delete mFlyParticleSystems;
    // Keeps a copy, so the caller may pass a temporary list, as activate() does.
    mFlyParticleSystems = new QList<VornaParticleSystem*>(systems);
    if (canvas())
        canvas()->addParticleSystems(systems);
}

long VornaShotFragment::damage() const
{
    return mUnitProperties ? long(mUnitProperties->explodingFragmentDamage()) : 0;
}

float VornaShotFragment::damageRange() const
{
    return mUnitProperties ? mUnitProperties->explodingFragmentDamageRange() : 0.0f;
}

void VornaShotFragment::activate(const VnVector3& pos, const UnitProperties* unitProperties)
{
    mUnitProperties = unitProperties;
    // Every client draws the same values in the same order from the game's
    // one sequence, so the debris flies alike everywhere.
    KGame* game = owner() && owner()->game() ? owner()->game() : Vorna::mVorna;
    // The order of the draws is fixed: x, y, speed, lift. One draw more or less here shifts the
    // numbers of whatever uses the sequence next.
    KRandomSequence* r = game ? game->random() : nullptr;
    // Without a game each draw is 0.5: x and y become 0, the length test below skips the division,
    // and the debris goes straight up with 0.065.
    auto draw = [r]() { return r ? r->getDouble() : 0.5; };
    const float vx = float(draw() - 0.5);
    const float vy = float(draw() - 0.5);
    mVelocity.set(vx, vy, 0.0f);
    const float l = std::sqrt(vx * vx + vy * vy);
    // Scales the direction to length 1, so that the speed depends on the next draw alone: (0.3,
    // 0.4) has length 0.5 and becomes (0.6, 0.8).
    if (l != 0.0f)
        mVelocity.set(vx / l, vy / l, 0.0f);
    // The horizontal speed lies between 3 and 8; a draw of 0.2 gives 4 and turns (0.6, 0.8) into
    // (2.4, 3.2).
    const float s = float(draw() * 5.0 + 3.0);
    mVelocity.set(mVelocity.x() * s, mVelocity.y() * s, 0.0f);
    mVelocity.setZ(float(draw() * 0.07 + 0.03));
    if (mUnitProperties)
        setParticleSystems(mUnitProperties->newExplodingFragmentFlyParticleSystems(VnVector3(0.0f, 0.0f, 0.0f)));
    // moveBy() takes an offset, hence the subtraction of the current position. The extra 0.2 lifts
    // the debris off the ground, as a height equal to the ground already counts as a hit.
    moveBy(pos.x() - x(), pos.y() - y(), pos.z() + 0.2f - z());
    const float angle = Vn3dTools::rotationToPoint(mVelocity.x(), mVelocity.y());
    // The systems turn by the difference to the old rotation, so this must run before
    // setRotation(); afterwards the difference would be 0.
    rotateParticleSystems(angle - rotation(), 0.0f, 0.0f, 1.0f);
    setVisible(true);
    setRotation(angle);
}

void VornaShotFragment::advanceMoveInternal(unsigned int)
{
    // The ground is measured under the middle of the item, not at its x and y.
    const float ground = canvas()->heightAtPoint(x() + float(width() / 2), y() + float(height() / 2));
    if (ground >= z()) {
        explode();
        return;
    }
    // Gravity: a lift of 0.06 is used up after about ten steps, then the debris sinks faster with
    // each step.
    mVelocity.setZ(mVelocity.z() - 0.006f);
    setVelocity(mVelocity.x(), mVelocity.y(), mVelocity.z());
}

void VornaShotFragment::explode()
{
    VornaShot::explode();
    if (mUnitProperties && canvas()) {
        const VnVector3 pos(x() + float(width() / 2), y() + float(height() / 2), z());
        canvas()->addParticleSystems(mUnitProperties->newExplodingFragmentHitParticleSystems(pos));
    }
}

bool VornaShotFragment::saveAsXML(QDomElement& root)
{
    if (!VornaShot::saveAsXML(root)) {
        VN_ERROR() << "Error while saving VornaShot" << endl;
        return false;
    }
    root.setAttribute(QStringLiteral("Velocityx"), double(mVelocity.x()));
    root.setAttribute(QStringLiteral("Velocityy"), double(mVelocity.y()));
    root.setAttribute(QStringLiteral("Velocityz"), double(mVelocity.z()));
    root.setAttribute(QStringLiteral("UnitProperties"), uint(mUnitProperties ? mUnitProperties->typeId() : 0));
    return true;
}

bool VornaShotFragment::loadFromXML(const QDomElement& root)
{
    if (!VornaShot::loadFromXML(root)) {
        VN_ERROR() << "Error loading VornaShot" << endl;
        return false;
    }
    // Each component may stand under either of two names; the first, which saving writes, is tried
    // before the second.
    const char* names[3][2] = {{"Velocityx", "Velox"}, {"Velocityy", "Veloy"}, {"Velocityz", "Veloz"}};
    float v[3];
    for (int i = 0; i < 3; i++) {
        if (!readFloat(root, QLatin1String(names[i][0]), &v[i]) && !readFloat(root, QLatin1String(names[i][1]), &v[i])) {
            VN_ERROR() << "Invalid value for " << names[i][0] << " tag" << endl;
            return false;
        }
    }
    bool ok = false;
    const unsigned int typeId = root.attribute(QStringLiteral("UnitProperties")).toUInt(&ok, 10);
    if (!ok) {
        VN_ERROR() << "Invalid value for UnitProperties tag" << endl;
        return false;
    }
    // Set after all attributes have been read, so a bad number leaves the old velocity in place.
    mVelocity.set(v[0], v[1], v[2]);
    const float angle = Vn3dTools::rotationToPoint(mVelocity.x(), mVelocity.y());
    rotateParticleSystems(angle - rotation(), 0.0f, 0.0f, 1.0f);
    setRotation(angle);
    // The id means something only within the owner's theme. Without an owner, a theme or a
    // matching type the load fails and the fragment is not made visible here.
    SpeciesTheme* theme = owner() ? owner()->speciesTheme() : nullptr;
    mUnitProperties = theme ? theme->unitProperties(typeId) : nullptr;
    if (!mUnitProperties) {
        VN_ERROR() << "NULL properties for " << typeId << endl;
        return false;
    }
    setVisible(true);
    return true;
}
