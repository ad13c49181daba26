/*
 * Reads a weapon type from a config file, writes it back, and creates the particle systems and
 * sounds its shots need. Loading keeps the plain ids and names beside the objects looked up from
 * them: saving uses the former, the game the latter. A load that is not full skips the particle
 * and model lookups, yet such a weapon can still be saved. The species is reached through the unit
 * properties and may be absent, in which case sounds and actions are passed over.
 */
#include "vornaweaponproperties.h"

#include "exactrealtext.h"
#include "unitaction.h"
#include "unitproperties.h"
#include "vnconfigfile.h"
#include "vndebug.h"
#include "vnspeciesaccess.h"
#include "vornaconfig.h"
#include "vornaparticlesystemproperties.h"

#include <KLocalizedString>

VornaWeaponProperties::VornaWeaponProperties(UnitProperties* unitProperties, int weaponId)
    : PluginProperties(unitProperties), mWeaponId(weaponId)
{
}

VornaWeaponProperties::~VornaWeaponProperties() = default;

QString VornaWeaponProperties::name() const
{
    return i18n("Weapon");
}

void VornaWeaponProperties::loadPlugin(VnConfigFile* config)
{
    loadPlugin(config, true);
}

// With full false the particle ids and the model file name are still read, but no particle system
// properties or model are loaded for them.
void VornaWeaponProperties::loadPlugin(VnConfigFile* config, bool full)
{
    mWeaponName = config->readEntry(QStringLiteral("Name"), QString());
    mShotType = config->readNumEntry(QStringLiteral("Type"), ShotMissile);
    mRange = config->readUnsignedNumEntry(QStringLiteral("Range"), 0);
    mReloadingTime = config->readUnsignedNumEntry(QStringLiteral("Reload"), 0);
    mSpeed = (float)config->readDoubleNumEntry(QStringLiteral("Speed"), 0.0);
    // A missile without speed would never cover any distance. Missile and 0 are also the defaults,
    // so a config with neither Type nor Speed ends up as a bullet.
    if (mSpeed == 0.0f && mShotType == ShotMissile) {
        VN_WARNING() << "Type is missile, but speed is 0, setting type to bullet" << endl;
        mShotType = ShotBullet;
    }
    mAccelerationSpeed = (float)config->readDoubleNumEntry(QStringLiteral("AccelerationSpeed"), 0.2);
    mDamage = config->readUnsignedNumEntry(QStringLiteral("Damage"), 0);
    mDamageRange = (float)config->readDoubleNumEntry(QStringLiteral("DamageRange"), 1.0);
    // Needs the damage range read just before: without an entry it is a quarter of that, so a
    // range of 4 gives 1.
    mFullDamageRange = (float)config->readDoubleNumEntry(QStringLiteral("FullDamageRange"), mDamageRange * 0.25);
    // Keeps the full damage range within the damage range, whatever the config says.
    if (mFullDamageRange > mDamageRange) {
        VN_WARNING() << "FullDamageRange must not be bigger than DamageRange!" << endl;
        mFullDamageRange = mDamageRange;
    }
    mCanShootAtAirUnits = config->readBoolEntry(QStringLiteral("CanShootAtAirUnits"), false);
    mCanShootAtLandUnits = config->readBoolEntry(QStringLiteral("CanShootAtLandUnits"), false);
    mHeight = (float)config->readDoubleNumEntry(QStringLiteral("Height"), 0.25);
    mOffset = VornaConfig::readVnVector3Entry(config, QStringLiteral("Offset"));
    // The config holds x and y in units 48 times larger than the ones used here, so 0.5 becomes
    // 24; z is taken as it is. savePlugin() must undo exactly this.
    mOffset.setX(mOffset.x() * 48.0f);
    mOffset.setY(mOffset.y() * 48.0f);
    mAutoUse = config->readBoolEntry(QStringLiteral("AutoUse"), true);
    // Only warns; the value stays as it was read.
    if (mAutoUse && (mShotType == ShotMine || mShotType == ShotBomb))
        VN_WARNING() << "AutoUse=true doesn't make sense for mines and bombs" << endl;
    mShootParticleSystemIds = VornaConfig::readUnsignedLongNumList(config, QStringLiteral("ShootParticles"));
    mFlyParticleSystemIds = VornaConfig::readUnsignedLongNumList(config, QStringLiteral("FlyParticles"));
    mHitParticleSystemIds = VornaConfig::readUnsignedLongNumList(config, QStringLiteral("HitParticles"));
    VnSpeciesAccess* species = unitProperties() ? unitProperties()->speciesAccess() : nullptr;
    if (full) {
        mShootParticleSystems = VornaParticleSystemProperties::loadParticleSystemProperties(mShootParticleSystemIds, species);
        mFlyParticleSystems = VornaParticleSystemProperties::loadParticleSystemProperties(mFlyParticleSystemIds, species);
        mHitParticleSystems = VornaParticleSystemProperties::loadParticleSystemProperties(mHitParticleSystemIds, species);
    }
    mModelFileName = config->readEntry(QStringLiteral("Model"), QStringLiteral("missile"));
    // Without a full load or a species the model keeps its former value, while the file name is
    // kept for saving.
    if (full && species)
        mModel = species->objectModel(mModelFileName);
    // Emptied first, so a second load leaves nothing behind from the first. Afterwards each of the
    // three events has a name, its own or the default.
    mSounds.clear();
    mSounds.insert(SoundShoot, config->readEntry(QStringLiteral("SoundShoot"), QStringLiteral("shoot")));
    mSounds.insert(SoundFly, config->readEntry(QStringLiteral("SoundFly"), QStringLiteral("missile_fly")));
    mSounds.insert(SoundHit, config->readEntry(QStringLiteral("SoundHit"), QStringLiteral("hit")));
    // Depends on the final shot type, after a missile may have become a bullet. Other types get no
    // action here.
    if (mShotType == ShotMine)
        loadAction(ActionLayMine, config, QStringLiteral("ActionLayMine"), true);
    else if (mShotType == ShotBomb)
        loadAction(ActionDropBomb, config, QStringLiteral("ActionDropBomb"), true);
}

void VornaWeaponProperties::savePlugin(VnConfigFile* config)
{
    // Every key the loader reads is written, so a saved weapon loads as the
    // same weapon (a bomb stays a bomb, a mine keeps its action).
    config->writeEntry(QStringLiteral("Name"), mWeaponName);
    config->writeEntry(QStringLiteral("Type"), mShotType);
    config->writeEntry(QStringLiteral("Range"), QString::number(mRange));
    config->writeEntry(QStringLiteral("Reload"), mReloadingTime);
    config->writeEntry(QStringLiteral("Speed"), exactreal::text(mSpeed));
    config->writeEntry(QStringLiteral("AccelerationSpeed"), exactreal::text(mAccelerationSpeed));
    config->writeEntry(QStringLiteral("Damage"), QString::number((long)mDamage));
    config->writeEntry(QStringLiteral("DamageRange"), exactreal::text(mDamageRange));
    config->writeEntry(QStringLiteral("FullDamageRange"), exactreal::text(mFullDamageRange));
    config->writeEntry(QStringLiteral("CanShootAtAirUnits"), mCanShootAtAirUnits);
    config->writeEntry(QStringLiteral("CanShootAtLandUnits"), mCanShootAtLandUnits);
    config->writeEntry(QStringLiteral("Height"), exactreal::text(mHeight));
    // Reverses the scaling of the load: 24 is written as 0.5, and z is written unscaled. Changing
    // the factor in one place alone would move the offset with each load and save.
    config->writeEntry(QStringLiteral("Offset"), QStringList() << exactreal::text(mOffset.x() / 48.0f)
                                                               << exactreal::text(mOffset.y() / 48.0f)
                                                               << exactreal::text(mOffset.z()));
    config->writeEntry(QStringLiteral("AutoUse"), mAutoUse);
    // Writes the ids that were read, not the loaded systems, so it also works after a load that
    // was not full.
    VornaConfig::writeUnsignedLongNumList(config, QStringLiteral("ShootParticles"), mShootParticleSystemIds);
    VornaConfig::writeUnsignedLongNumList(config, QStringLiteral("FlyParticles"), mFlyParticleSystemIds);
    VornaConfig::writeUnsignedLongNumList(config, QStringLiteral("HitParticles"), mHitParticleSystemIds);
    config->writeEntry(QStringLiteral("Model"), mModelFileName);
    config->writeEntry(QStringLiteral("SoundShoot"), mSounds.value(SoundShoot));
    config->writeEntry(QStringLiteral("SoundFly"), mSounds.value(SoundFly));
    config->writeEntry(QStringLiteral("SoundHit"), mSounds.value(SoundHit));
    // Tests the names and not the actions, so an action the species did not know, or one read
    // without a species, is still written back.
    if (mActionNames.contains(ActionLayMine))
        config->writeEntry(QStringLiteral("ActionLayMine"), mActionNames.value(ActionLayMine));
    if (mActionNames.contains(ActionDropBomb))
        config->writeEntry(QStringLiteral("ActionDropBomb"), mActionNames.value(ActionDropBomb));
}

namespace {
// Creates new systems on each call and hands them to the caller, who must pass them on or delete
// them. For the types A, null, B the result holds just A's system.
QList<VornaParticleSystem*> newSystems(const QList<const VornaParticleSystemProperties*>& types, const VnVector3& pos,
                                       float rotation)
{
    QList<VornaParticleSystem*> systems;
    for (const VornaParticleSystemProperties* type : types) {
        // An id the species did not know ends the list.
        if (!type)
            break;
        // A type that yields no system is skipped and the loop goes on, unlike a null type, which
        // stops it.
        if (VornaParticleSystem* s = type->newSystem(pos, rotation))
            systems.append(s);
    }
    return systems;
}
} // namespace

QList<VornaParticleSystem*> VornaWeaponProperties::newShootParticleSystems(const VnVector3& pos, float rotation) const
{
    // The list of types is filled by a full load; while it is empty the result is empty too, and
    // the shot goes without particles.
    return newSystems(mShootParticleSystems, pos, rotation);
}

QList<VornaParticleSystem*> VornaWeaponProperties::newFlyParticleSystems(const VnVector3& pos, float rotation) const
{
    return newSystems(mFlyParticleSystems, pos, rotation);
}

QList<VornaParticleSystem*> VornaWeaponProperties::newHitParticleSystems(const VnVector3& pos) const
{
    // A hit has no direction, so the rotation is 0.
    return newSystems(mHitParticleSystems, pos, 0.0f);
}

void VornaWeaponProperties::playSound(int event)
{
    // Without unit properties or a species the call does nothing and reports nothing.
    VnSpeciesAccess* species = unitProperties() ? unitProperties()->speciesAccess() : nullptr;
    if (species)
        species->playSound(this, event);
}

// A missing key ends the call unless useDefault is set; the mine and bomb loads set it, so they
// get a name either way.
void VornaWeaponProperties::loadAction(int actionType, VnConfigFile* config, const QString& key, bool useDefault)
{
    if (!config->hasKey(key) && !useDefault)
        return;
    // The key doubles as the default name: a mine without an ActionLayMine entry asks the species
    // for an action called "ActionLayMine".
    const QString actionName = config->readEntry(key, key);
    // Kept also without a species, so saving writes the name back.
    mActionNames.insert(actionType, actionName);
    VnSpeciesAccess* species = unitProperties() ? unitProperties()->speciesAccess() : nullptr;
    if (!species)
        return;
    // The action buttons must never get an entry without an action.
    VnAction* action = species->action(actionName);
    // An unknown name is left out of mActions but stays in mActionNames, so the two maps may
    // differ.
    if (action)
        mActions.insert(actionType, action);
}
