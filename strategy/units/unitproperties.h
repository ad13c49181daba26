/*
 * Describes a unit type as plain values with defaults, two optional blocks for mobile and facility
 * data, and a private d object. The load functions fill it from a config file and the save
 * functions write it back. Which optional block exists tells a mobile from a facility, and the
 * getters of a missing block answer with fixed values. An upgrade reads a value with a getter,
 * works out the new one and stores it with the matching setter, so later readers of the same
 * object get the upgraded value.
 */
#pragma once
// One unit type of one species: everything all units of the type share,
// read from the type's "index.unit" (and written back by editing tools).
// Each player's species theme owns its own copies, which upgrades change.
#include "vnvector3.h"

#include <QList>
#include <QMap>
#include <QString>
#include <memory>
#include <vector>

class PluginProperties;
class SpeciesTheme;
class UnitPropertiesPrivate;
class VnAction;
class VnConfigFile;
class VnSpeciesAccess;
class VornaParticleSystem;
class VornaParticleSystemProperties;
class VornaWeaponProperties;

enum TerrainType { TerrainLand = 0, TerrainWater = 1, TerrainAir = 2 };

// With these defaults a unit may go on land but not on water, and all its speeds are 0 until they
// are filled in.
struct UnitMobileProperties {
    float speed = 0.0f;
    float accelerationSpeed = 0.0f;
    float decelerationSpeed = 0.0f;
    int rotationSpeed = 0;
    bool canGoOnLand = true;
    bool canGoOnWater = false;
};

struct UnitFacilityProperties {
    unsigned int constructionSteps = 0;
};

class UnitProperties
{
public:
    explicit UnitProperties(bool fullMode);
    explicit UnitProperties(VnSpeciesAccess* theme);
    UnitProperties(VnSpeciesAccess* theme, const QString& fileName, bool fullMode);
    ~UnitProperties();
    // A copy would duplicate the raw pointers d, mMobileProperties and mFacilityProperties, and
    // two objects would then share one set of data.
    UnitProperties(const UnitProperties&) = delete;
    UnitProperties& operator=(const UnitProperties&) = delete;

    // More weapon groups than this are not loaded.
    static const int maxWeapons = 100;

    void loadUnitType(const QString& fileName, bool fullMode);
    void loadActions();
    void loadMobileProperties(VnConfigFile* config);
    void loadFacilityProperties(VnConfigFile* config);
    void loadAllPluginProperties(VnConfigFile* config);
    void loadPluginProperties(PluginProperties* properties, VnConfigFile* config);
    void loadTextureNames(VnConfigFile* config);
    void loadSoundNames(VnConfigFile* config);
    void loadWeapons(VnConfigFile* config);

    // Editing: writes every key the loader reads.
    void saveUnitType(const QString& fileName);
    void saveMobileProperties(VnConfigFile* config);
    void saveFacilityProperties(VnConfigFile* config);
    void saveAllPluginProperties(VnConfigFile* config);
    void saveTextureNames(VnConfigFile* config);
    void saveSoundNames(VnConfigFile* config);
    void reset();
    // Empties the plugin list. With deleteWeapons false the weapon sets are
    // handed to the caller instead of being deleted.
    std::vector<std::unique_ptr<VornaWeaponProperties>> clearPlugins(bool deleteWeapons);
    void addPlugin(PluginProperties* properties);

    unsigned long typeId() const { return mTypeId; }
    SpeciesTheme* theme() const;
    VnSpeciesAccess* speciesAccess() const { return mTheme; }
    bool fullMode() const { return mFullMode; }
    // UnitPropertiesPrivate is only declared in this header, so a getter that reaches through d
    // cannot have its body here.
    const QString& name() const;
    const QString& unitPath() const;
    unsigned int unitWidth() const { return mUnitWidth; }
    unsigned int unitHeight() const { return mUnitHeight; }
    float unitDepth() const { return mUnitDepth; }
    unsigned long health() const { return mHealth; }
    unsigned long armor() const { return mArmor; }
    unsigned long shields() const { return mShields; }
    unsigned long sightRange() const { return mSightRange; }
    unsigned int productionTime() const { return mProductionTime; }
    unsigned long mineralCost() const { return mMineralCost; }
    unsigned long oilCost() const { return mOilCost; }
    TerrainType terrainType() const { return mTerrainType; }
    unsigned int producer() const { return mProducer; }
    bool supportMiniMap() const { return mSupportMiniMap; }
    bool canShootAtAirUnits() const { return mCanShootAtAirUnits; }
    bool canShootAtLandUnits() const { return mCanShootAtLandUnits; }
    unsigned long maxWeaponRange() const { return mMaxWeaponRange; }
    unsigned long maxLandWeaponRange() const { return mMaxLandWeaponRange; }
    unsigned long maxAirWeaponRange() const { return mMaxAirWeaponRange; }
    long explodingDamage() const { return mExplodingDamage; }
    float explodingDamageRange() const { return mExplodingDamageRange; }
    unsigned int explodingFragmentCount() const { return mExplodingFragmentCount; }
    long explodingFragmentDamage() const { return mExplodingFragmentDamage; }
    float explodingFragmentDamageRange() const { return mExplodingFragmentDamageRange; }
    bool removeWreckageImmediately() const { return mRemoveWreckageImmediately; }
    VnAction* produceAction() const { return mProduceAction; }
    const VnVector3& hitPoint() const;
    // The lists and maps below come back by value, so changing a result does not change the type.
    // plugins() and actions() give pointers to const containers instead.
    QList<unsigned long> requirements() const;
    QList<unsigned long> destroyedParticleSystemIds() const;
    QList<unsigned long> constructedParticleSystemIds() const;
    QList<unsigned long> explodingFragmentFlyParticleSystemIds() const;
    QList<unsigned long> explodingFragmentHitParticleSystemIds() const;
    QMap<QString, QString> textureNames() const;
    QMap<int, QString> sounds() const;
    const QList<PluginProperties*>* plugins() const;
    // By UnitAction, in ascending order; the actions belong to the species.
    const QMap<int, VnAction*>* actions() const;
    // The "Actions" entries as read (key to action name).
    QMap<QString, QString> actionNames() const;

    // The kind of a unit type is not stored as a flag: it follows from which of the two optional
    // blocks exists.
    bool isMobile() const { return mMobileProperties != nullptr; }
    bool isFacility() const { return mFacilityProperties != nullptr; }
    // These getters work on any type. Without a mobile block the speeds are 0, so callers need not
    // ask isMobile() first.
    float speed() const { return mMobileProperties ? mMobileProperties->speed : 0.0f; }
    float accelerationSpeed() const { return mMobileProperties ? mMobileProperties->accelerationSpeed : 0.0f; }
    float decelerationSpeed() const { return mMobileProperties ? mMobileProperties->decelerationSpeed : 0.0f; }
    int rotationSpeed() const { return mMobileProperties ? mMobileProperties->rotationSpeed : 0; }
    // Without a mobile block the answer is true for land and false for water, the same as the
    // defaults of UnitMobileProperties. Keep the two in step.
    bool canGoOnLand() const { return mMobileProperties ? mMobileProperties->canGoOnLand : true; }
    bool canGoOnWater() const { return mMobileProperties ? mMobileProperties->canGoOnWater : false; }
    unsigned int constructionSteps() const { return mFacilityProperties ? mFacilityProperties->constructionSteps : 0; }

    QString sound(int event) const;
    VnAction* action(int type) const;
    PluginProperties* properties(int type) const;
    // Ids run one above the numbers in technology keys: the key "Weapon_0:Damage" asks here for id
    // 1. Callers have to check the result for null, as the upgrade code does.
    VornaWeaponProperties* weaponProperties(unsigned long weaponId) const;

    // New systems owned by the caller; empty in reduced mode.
    QList<VornaParticleSystem*> newDestroyedParticleSystems(float x, float y, float z) const;
    QList<VornaParticleSystem*> newConstructedParticleSystems(float x, float y, float z) const;
    QList<VornaParticleSystem*> newExplodingFragmentFlyParticleSystems(const VnVector3& pos) const;
    QList<VornaParticleSystem*> newExplodingFragmentHitParticleSystems(const VnVector3& pos) const;

    // Run-time changes by upgrades.
    void setHealth(unsigned long health) { mHealth = health; }
    void setArmor(unsigned long armor) { mArmor = armor; }
    void setShields(unsigned long shields) { mShields = shields; }
    void setMineralCost(unsigned long cost) { mMineralCost = cost; }
    void setOilCost(unsigned long cost) { mOilCost = cost; }
    void setSightRange(unsigned long range) { mSightRange = range; }
    // Takes an unsigned int where the setters above take unsigned long, so the upgrade code casts
    // on the way in and out.
    void setProductionTime(unsigned int time) { mProductionTime = time; }
    // Speed lives in the optional mobile block, not in a field of this class, so this cannot be a
    // plain assignment like the setters above.
    void setSpeed(float speed);

    // Editing.
    void setName(const QString& name);
    void setRequirements(const QList<unsigned long>& requirements);
    void setTextureName(const QString& modelTexture, const QString& file);
    void setSound(int event, const QString& name);
    void setHitPoint(const VnVector3& hitPoint);
    void setDestroyedParticleSystemIds(const QList<unsigned long>& ids);
    void setConstructedParticleSystemIds(const QList<unsigned long>& ids);
    void setAccelerationSpeed(float speed);
    void setDecelerationSpeed(float speed);
    void setRotationSpeed(int speed);
    void setCanGoOnLand(bool can);
    void setCanGoOnWater(bool can);
    void setConstructionSteps(unsigned int steps);

private:
    void init();
    unsigned int readSize(VnConfigFile* config, const QString& key);

    UnitPropertiesPrivate* d;
    // Stays null when the constructor without a theme is used, so speciesAccess() can return null.
    VnSpeciesAccess* mTheme = nullptr;
    bool mFullMode = true;
    unsigned long mTypeId = 0;
    // In pixels. The path search counts 48 pixels to a map cell, so a unit of the default size
    // covers exactly one cell.
    unsigned int mUnitWidth = 48;
    unsigned int mUnitHeight = 48;
    float mUnitDepth = 1.0f;
    unsigned long mHealth = 100;
    // Counted in cells. The path search also takes it as the length of its straight walk, held
    // between 4 and 25 steps, so upgrading the sight range changes how far a unit plans at once.
    // The default gives 5 steps.
    unsigned long mSightRange = 5;
    unsigned int mProducer = 0;
    unsigned int mProductionTime = 100;
    unsigned long mMineralCost = 100;
    unsigned long mOilCost = 0;
    TerrainType mTerrainType = TerrainLand;
    bool mSupportMiniMap = false;
    unsigned long mArmor = 0;
    unsigned long mShields = 0;
    bool mCanShootAtAirUnits = false;
    bool mCanShootAtLandUnits = false;
    unsigned long mMaxWeaponRange = 0;
    unsigned long mMaxLandWeaponRange = 0;
    unsigned long mMaxAirWeaponRange = 0;
    long mExplodingDamage = 0;
    float mExplodingDamageRange = 0.0f;
    VnAction* mProduceAction = nullptr;
    unsigned int mExplodingFragmentCount = 0;
    long mExplodingFragmentDamage = 10;
    float mExplodingFragmentDamageRange = 0.5f;
    bool mRemoveWreckageImmediately = false;
    // Null means that the type has no such block, and the getters above test for it. With both
    // null a type is neither mobile nor facility, so do not take one as the opposite of the other.
    UnitMobileProperties* mMobileProperties = nullptr;
    UnitFacilityProperties* mFacilityProperties = nullptr;
};
