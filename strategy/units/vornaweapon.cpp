/*
 * Counts down a weapon's reload time and turns a shot order into a shot. The shoot() overloads
 * feed each other: a unit becomes an aim point, the owning unit's middle becomes the start, and
 * the last one creates the shot, particles and sound and restarts the counter. Mines and bombs
 * enter at that last one with their own start point.
 */
#include "vornaweapon.h"

#include "unit.h"
#include "unitproperties.h"
#include "vndebug.h"
#include "vnvector3.h"
#include "vornacanvas.h"
#include "vornaparticlesystem.h"
#include "vornaweaponproperties.h"

VornaWeapon::VornaWeapon(int weaponNumber, VornaWeaponProperties* properties, Unit* unit)
    : UnitPlugin(unit), mProperties(properties)
{
    if (!unit)
        VN_ERROR() << "NULL unit" << endl;
    // Must come before the value is set up, and does nothing but log when there is no unit.
    registerWeaponData(weaponNumber, &mReloadCounter, IdReloadCounter, true);
    // Starts at 0, so a new weapon is ready to fire.
    mReloadCounter.setLocal(0);
    mReloadCounter.setEmittingSignal(false);
}

VornaWeapon::~VornaWeapon() = default;

void VornaWeapon::registerWeaponData(int weaponNumber, KGamePropertyBase* property, int id, bool local)
{
    if (!unit()) {
        VN_ERROR() << "NULL unit" << endl;
        return;
    }
    if (!property) {
        VN_ERROR() << "NULL property" << endl;
        return;
    }
    if (id < KGamePropertyBase::IdUser)
        VN_WARNING() << "ID < KGamePropertyBase::IdUser" << endl;
    const QString name = id == IdReloadCounter ? QStringLiteral("ReloadCounter") : QString();
    // Weapon 2 registers its counter at 256 + 2 * 100 = 456. An id 100 above another would collide
    // with the next weapon's.
    property->registerData(id + weaponNumber * 100, unit()->weaponDataHandler(),
                           local ? KGamePropertyBase::PolicyLocal : KGamePropertyBase::PolicyClean, name);
}

void VornaWeapon::advance(unsigned int)
{
    // Stops at 0, the one value reloaded() accepts.
    if (mReloadCounter.value() > 0)
        mReloadCounter.setValue(mReloadCounter.value() - 1);
}

bool VornaWeapon::canShootAt(Unit* target) const
{
    if (!target || !mProperties)
        return false;
    return target->isFlying() ? mProperties->canShootAtAirUnits() : mProperties->canShootAtLandUnits();
}

void VornaWeapon::shoot(Unit* target)
{
    if (!target)
        return;
    // Aims at the middle of the target, shifted by the hit point of its type.
    VnVector3 aim(target->x() + float(target->width() / 2), target->y() + float(target->height() / 2), target->z());
    if (const UnitProperties* prop = target->unitProperties())
        aim.add(prop->hitPoint());
    shoot(aim);
}

void VornaWeapon::shoot(const VnVector3& target)
{
    Unit* u = unit();
    if (!u) {
        VN_ERROR() << "NULL unit" << endl;
        return;
    }
    const VnVector3 pos(u->x() + float(u->width() / 2), u->y() + float(u->height() / 2), u->z());
    shoot(pos, target);
}

// Tests neither the reload counter nor canShootAt(), so callers have to do that before.
void VornaWeapon::shoot(const VnVector3& pos, const VnVector3& target)
{
    Unit* u = unit();
    if (!u) {
        VN_ERROR() << "NULL unit" << endl;
        return;
    }
    if (!mProperties)
        return;
    // The shot adds itself to the canvas.
    mProperties->newShot(u, pos, target);
    const QList<VornaParticleSystem*> systems = mProperties->newShootParticleSystems(pos, -u->rotation());
    // The canvas takes the new systems over; without one they are deleted here, since nothing else
    // holds them.
    if (u->canvas())
        u->canvas()->addParticleSystems(systems);
    else
        qDeleteAll(systems);
    mProperties->playSound(VornaWeaponProperties::SoundShoot);
    // A reloading time of 20 makes the weapon ready again after 20 calls of advance().
    mReloadCounter.setValue(int(mProperties->reloadingTime()));
}

bool VornaWeapon::layMine()
{
    if (!mProperties || mProperties->shotType() != VornaWeaponProperties::ShotMine || !reloaded())
        return false;
    Unit* u = unit();
    const float cx = u->x() + float(u->width() / 2);
    const float cy = u->y() + float(u->height() / 2);
    const float ground = u->canvas() ? u->canvas()->heightAtPoint(cx, cy) : 0.0f;
    const VnVector3 pos(cx - 12.0f, cy - 12.0f, ground);
    // The start also serves as target, because newShot() does not use the target for a mine.
    shoot(pos, pos);
    return true;
}

bool VornaWeapon::dropBomb()
{
    if (!mProperties || mProperties->shotType() != VornaWeaponProperties::ShotBomb || !reloaded())
        return false;
    Unit* u = unit();
    // A bomb starts at the unit's own height, while a mine is put on the ground; newShot() then
    // adds the weapon's turned offset.
    const VnVector3 pos(u->x() + float(u->width() / 2) - 12.0f, u->y() + float(u->height() / 2) - 12.0f, u->z());
    shoot(pos, pos);
    return true;
}
