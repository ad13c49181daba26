#pragma once
// One weapon of a unit type, read from a group "Weapon_%1" of the type's
// "index.unit": range, damage, reload, the kind of shot and its flight, the
// particle effects, sounds and extra actions of the weapon.
#include "pluginproperties.h"
#include "vnvector3.h"

#include <QList>
#include <QMap>
#include <QString>

class Unit;
class UnitProperties;
class VnAction;
class VornaParticleSystem;
class VornaShot;
class VornaModel;
class VornaParticleSystemProperties;

class VornaWeaponProperties : public PluginProperties
{
public:
    enum WeaponSoundEvent { SoundShoot = 0, SoundHit = 1, SoundFly = 2 };
    // The shot kinds a weapon fires.
    enum ShotType { ShotBullet = 0, ShotMissile = 1, ShotExplosion = 2, ShotMine = 3, ShotBomb = 4, ShotFragment = 5 };

    VornaWeaponProperties(UnitProperties* unitProperties, int weaponId);
    ~VornaWeaponProperties() override;

    QString name() const override;
    void loadPlugin(VnConfigFile* config) override;
    void savePlugin(VnConfigFile* config) override;
    int pluginType() const override { return Weapon; }
    // Reads the group the caller selected; full loads the particle-system
    // types and the shot model of the species.
    virtual void loadPlugin(VnConfigFile* config, bool full);

    unsigned long weaponId() const { return mWeaponId; }
    unsigned long range() const { return mRange; }
    unsigned long damage() const { return mDamage; }
    float damageRange() const { return mDamageRange; }
    float fullDamageRange() const { return mFullDamageRange; }
    bool canShootAtAirUnits() const { return mCanShootAtAirUnits; }
    bool canShootAtLandUnits() const { return mCanShootAtLandUnits; }
    unsigned int reloadingTime() const { return mReloadingTime; }
    float speed() const { return mSpeed; }
    float accelerationSpeed() const { return mAccelerationSpeed; }
    float height() const { return mHeight; }
    int shotType() const { return mShotType; }
    VornaModel* model() const { return mModel; }
    const QString& modelFileName() const { return mModelFileName; }
    const QString& weaponName() const { return mWeaponName; }
    const VnVector3& offset() const { return mOffset; }
    bool autoUse() const { return mAutoUse; }
    QList<unsigned long> shootParticleSystemIds() const { return mShootParticleSystemIds; }
    QList<unsigned long> flyParticleSystemIds() const { return mFlyParticleSystemIds; }
    QList<unsigned long> hitParticleSystemIds() const { return mHitParticleSystemIds; }
    const QList<const VornaParticleSystemProperties*>& shootParticleSystems() const { return mShootParticleSystems; }
    const QList<const VornaParticleSystemProperties*>& flyParticleSystems() const { return mFlyParticleSystems; }
    const QList<const VornaParticleSystemProperties*>& hitParticleSystems() const { return mHitParticleSystems; }
    // By UnitAction; the actions belong to the species.
    const QMap<int, VnAction*>* actions() const { return &mActions; }

    // The shot of this weapon type fired by attacker from pos at target;
    // null for a null attacker or a type that weapons do not fire. The shot
    // adds itself to the attacker's canvas.
    VornaShot* newShot(Unit* attacker, VnVector3 pos, VnVector3 target) const;
    // New systems of the three id lists; the caller hands them on to the
    // canvas (or to the shot that carries them).
    QList<VornaParticleSystem*> newShootParticleSystems(const VnVector3& pos, float rotation) const;
    QList<VornaParticleSystem*> newFlyParticleSystems(const VnVector3& pos, float rotation) const;
    QList<VornaParticleSystem*> newHitParticleSystems(const VnVector3& pos) const;

    QString sound(int event) const { return mSounds.value(event); }
    QMap<int, QString> sounds() const { return mSounds; }
    void playSound(int event);

    // Run-time changes by upgrades.
    void setRange(unsigned long range) { mRange = range; }
    void setDamage(unsigned long damage) { mDamage = damage; }
    void setDamageRange(float range) { mDamageRange = range; }
    void setFullDamageRange(float range) { mFullDamageRange = range; }
    void setReloadingTime(unsigned int time) { mReloadingTime = time; }
    void setSpeed(float speed) { mSpeed = speed; }

    void loadAction(int actionType, VnConfigFile* config, const QString& key, bool useDefault);

private:
    unsigned long mWeaponId;
    unsigned long mRange = 0;
    unsigned long mDamage = 0;
    float mDamageRange = 1.0f;
    float mFullDamageRange = 0.25f;
    bool mCanShootAtAirUnits = false;
    bool mCanShootAtLandUnits = false;
    unsigned int mReloadingTime = 0;
    float mSpeed = 0.0f;
    float mAccelerationSpeed = 0.2f;
    float mHeight = 0.25f;
    int mShotType = ShotMissile;
    VornaModel* mModel = nullptr;
    QString mModelFileName;
    QString mWeaponName;
    QList<const VornaParticleSystemProperties*> mShootParticleSystems;
    QList<const VornaParticleSystemProperties*> mFlyParticleSystems;
    QList<const VornaParticleSystemProperties*> mHitParticleSystems;
    QList<unsigned long> mShootParticleSystemIds;
    QList<unsigned long> mFlyParticleSystemIds;
    QList<unsigned long> mHitParticleSystemIds;
    VnVector3 mOffset;
    QMap<int, QString> mSounds;
    QMap<int, VnAction*> mActions;
    // The action names as read, so saving writes them back.
    QMap<int, QString> mActionNames;
    bool mAutoUse = true;
};
