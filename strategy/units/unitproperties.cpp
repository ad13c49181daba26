/*
 * Holds what all units of one type share and moves it between an index.unit file and memory.
 * loadUnitType() reads the main group first, because the terrain type and full mode it sets steer
 * the later steps, then the mobile or facility values, the abilities and the weapons;
 * saveUnitType() writes the same groups back. Abilities and weapons sit in one owned list that the
 * lookups search by type. loadActions() is a separate later step, since it needs the path, the
 * abilities and the weapon flags of a loaded type. Sizes and the hit point are cells in the file
 * and canvas units in memory, 48 to a cell.
 */
#include "unitproperties.h"

#include "exactrealtext.h"
#include "harvesterproperties.h"
#include "productionproperties.h"
#include "refineryproperties.h"
#include "repairproperties.h"
#include "unitaction.h"
#include "unitsoundevent.h"
#include "vnaction.h"
#include "vnconfigfile.h"
#include "vndebug.h"
#include "vnspeciesaccess.h"
#include "vornaconfig.h"
#include "vornaparticlesystem.h"
#include "vornaparticlesystemproperties.h"
#include "vornaweaponproperties.h"

#include <KLocalizedString>
#include <cmath>

namespace {

// Loading and saving cut this name off the end of the file name to get the type's directory, and
// loadActions() appends it again, so the file must carry exactly this name.
const char* const indexUnit = "index.unit";

// A type wider or longer than the largest map makes no sense, and the
// canvas units must fit their field.
const double maxSizeInCells = 500.0;

// One row ties a sound event to its key in the file and to the name used when the file has no such
// key.
struct SoundKey {
    int event;
    const char* key;
    const char* defaultName;
};

// Loading, saving and reset() all walk this table, so an event without a row here is neither read
// nor written.
const SoundKey soundKeys[] = {
    {OrderMove, "OrderMove", "order_move"},
    {OrderAttack, "OrderAttack", "order_attack"},
    {OrderSelect, "OrderSelect", "order_select"},
    {ReportProduced, "ReportProduced", "report_produced"},
    {ReportDestroyed, "ReportDestroyed", "report_destroyed"},
    {ReportUnderAttack, "ReportUnderAttack", "report_underattack"},
};

// The keys loadUnitType() keeps for saving. loadActions() names the same keys itself, so a new
// action needs an entry in both places.
const char* const actionKeys[] = {"ActionAttack", "ActionMove", "ActionFollow", "ActionHarvest", "ActionRepair", "ActionStop"};

// Gives the three coordinates as a list in the order x, y, z, ready to be written as one list
// entry.
QStringList vectorText(const VnVector3& v)
{
    return QStringList() << exactreal::text(v.x()) << exactreal::text(v.y()) << exactreal::text(v.z());
}

// Creates one system for each type at pos. The result can be shorter than types, because null
// types and types that create nothing are left out, and it never holds a null pointer.
QList<VornaParticleSystem*> newSystems(const QList<const VornaParticleSystemProperties*>& types, const VnVector3& pos)
{
    QList<VornaParticleSystem*> systems;
    for (const VornaParticleSystemProperties* type : types) {
        if (!type)
            continue;
        VornaParticleSystem* system = type->newSystem(pos, 0.0f);
        if (system)
            systems.append(system);
    }
    return systems;
}

} // namespace

// The containers behind UnitProperties, which creates this object in init() and deletes it in its
// destructor. The lists of particle system properties and the action map only borrow their
// pointers: nothing here deletes them.
class UnitPropertiesPrivate
{
public:
    ~UnitPropertiesPrivate()
    {
        // The list holds plain pointers, so its plugins are deleted by hand. Retired weapon sets
        // are no longer in this list and are freed by their own unique_ptr, so no set is deleted
        // twice.
        qDeleteAll(plugins);
    }

    QString name;
    QString unitPath;
    QList<unsigned long> requirements;
    // Owned. Holds the abilities and the weapons together; their order decides which set
    // properties() finds first and how the weapons are numbered on saving.
    QList<PluginProperties*> plugins;
    QMap<QString, QString> textureNames;
    QMap<int, QString> sounds;
    // Action type to action. The actions come from the theme, and loadActions() enters just those
    // the theme knows.
    QMap<int, VnAction*> actions;
    // Key to action name, as the file had them. Keys the file lacked are not entered, so saving
    // does not write defaults for them.
    QMap<QString, QString> actionNames;
    // Filled by a load in full mode alone; otherwise it stays empty and no effects are created.
    // The ids beside it are read in either mode, because saving writes the ids. The three pairs
    // below work the same way.
    QList<const VornaParticleSystemProperties*> destroyedParticleSystems;
    QList<unsigned long> destroyedParticleSystemIds;
    QList<const VornaParticleSystemProperties*> constructedParticleSystems;
    QList<unsigned long> constructedParticleSystemIds;
    QList<const VornaParticleSystemProperties*> explodingFragmentFlyParticleSystems;
    QList<unsigned long> explodingFragmentFlyParticleSystemIds;
    QList<const VornaParticleSystemProperties*> explodingFragmentHitParticleSystems;
    QList<unsigned long> explodingFragmentHitParticleSystemIds;
    // In canvas units for x and y; z is kept as the file has it.
    VnVector3 hitPoint;
    // Weapon sets a reset took out of the list: units of a live type may
    // still point at them, so they go with the type.
    std::vector<std::unique_ptr<VornaWeaponProperties>> retiredWeapons;
    // Owned here, while mProduceAction is a plain pointer to the same object and must be set anew
    // whenever this one is replaced.
    std::unique_ptr<VnAction> produceAction;
};

// Makes a type without a theme or a file. init() has to come first here and in the other
// constructors, since the other methods use d unchecked.
UnitProperties::UnitProperties(bool fullMode)
{
    init();
    mFullMode = fullMode;
}

UnitProperties::UnitProperties(VnSpeciesAccess* theme)
{
    init();
    mTheme = theme;
}

// Sets the theme before loading, because a load in full mode passes it on to look up the particle
// systems.
UnitProperties::UnitProperties(VnSpeciesAccess* theme, const QString& fileName, bool fullMode)
{
    init();
    mTheme = theme;
    loadUnitType(fileName, fullMode);
}

// The plugins go last, with d. They were constructed with a pointer to this object, which is still
// there while they are deleted.
UnitProperties::~UnitProperties()
{
    delete mMobileProperties;
    delete mFacilityProperties;
    delete d;
}

void UnitProperties::init()
{
    d = new UnitPropertiesPrivate;
    d->name = i18n("Unknown");
}

// The species theme behind the access object, or null for a type made without one.
SpeciesTheme* UnitProperties::theme() const
{
    return mTheme ? mTheme->speciesTheme() : nullptr;
}

// Reads a size in cells and returns canvas units, cut to a whole number: 1.5 cells give 72, and
// the limit of 500 gives 24000. Zero is accepted. A missing key counts as one cell.
unsigned int UnitProperties::readSize(VnConfigFile* config, const QString& key)
{
    const double cells = config->readDoubleNumEntry(key, 1.0);
    // Infinity and NaN are tested by name, since NaN would pass both comparisons, and converting
    // such a value to an unsigned int is undefined.
    if (!std::isfinite(cells) || cells < 0.0 || cells > maxSizeInCells) {
        VN_ERROR() << "Invalid " << key << " value: " << config->readEntry(key)
                  << " for unit " << mTypeId << ", defaulting to 1" << endl;
        return 48;
    }
    return (unsigned int)(cells * 48.0);
}

// Reads a whole type from fileName, which must end in index.unit. Bad values are logged and
// replaced or kept, and loading goes on; the caller gets no result to check. Plugins are added to
// those already in the list.
void UnitProperties::loadUnitType(const QString& fileName, bool fullMode)
{
    // Set before anything is read: the particle systems below and the weapons in loadWeapons()
    // depend on it.
    mFullMode = fullMode;
    VnConfigFile conf(fileName, KConfig::SimpleConfig);
    VnConfigFile* config = &conf;
    config->setGroup(QStringLiteral("Vorna Unit"));
    // Leaves the directory with its closing slash: "tank/index.unit" becomes "tank/", as the last
    // 10 characters go.
    d->unitPath = fileName.left(fileName.length() - (int)strlen(indexUnit));

    mTypeId = config->readUnsignedNumEntry(QStringLiteral("Id"), 0);
    // An id of 0 also stands for a missing key. It is reported, but the type is still loaded with
    // it.
    if (mTypeId == 0)
        vnError() << "Invalid TypeId: " << mTypeId << " in unit file " << fileName << endl;
    const int terrain = config->readNumEntry(QStringLiteral("TerrainType"), 0);
    // The cast lets one comparison catch both ends: -1 turns into a huge unsigned number and is
    // refused like a value above TerrainAir.
    if ((unsigned int)terrain > (unsigned int)TerrainAir) {
        VN_WARNING() << "Invalid TerrainType value: " << terrain << " for unit " << mTypeId
                    << ", defaulting to 0" << endl;
        mTerrainType = TerrainLand;
    } else {
        mTerrainType = (TerrainType)terrain;
    }
    mUnitWidth = readSize(config, QStringLiteral("UnitWidth"));
    mUnitHeight = readSize(config, QStringLiteral("UnitHeight"));
    mUnitDepth = (float)config->readDoubleNumEntry(QStringLiteral("UnitDepth"), 1.0);
    d->name = config->readEntry(QStringLiteral("Name"), i18n("Unknown"));
    mHealth = config->readUnsignedNumEntry(QStringLiteral("Health"), 100);
    mMineralCost = config->readUnsignedNumEntry(QStringLiteral("MineralCost"), 100);
    mOilCost = config->readUnsignedNumEntry(QStringLiteral("OilCost"), 0);
    mSightRange = config->readUnsignedNumEntry(QStringLiteral("SightRange"), 5);
    mProductionTime = config->readUnsignedNumEntry(QStringLiteral("ProductionTime"), 100);
    mShields = config->readUnsignedNumEntry(QStringLiteral("Shield"), 0);
    mArmor = config->readUnsignedNumEntry(QStringLiteral("Armor"), 0);
    mSupportMiniMap = config->readBoolEntry(QStringLiteral("SupportMiniMap"), false);
    const bool isFacility = config->readBoolEntry(QStringLiteral("IsFacility"), false);
    d->requirements = VornaConfig::readUnsignedLongNumList(config, QStringLiteral("Requirements"));
    mExplodingDamage = config->readNumEntry(QStringLiteral("ExplodingDamage"), 0);
    mExplodingDamageRange = (float)config->readDoubleNumEntry(QStringLiteral("ExplodingDamageRange"), 0.0);
    mExplodingFragmentCount = config->readUnsignedNumEntry(QStringLiteral("ExplodingFragmentCount"), 0);
    mExplodingFragmentDamage = config->readNumEntry(QStringLiteral("ExplodingFragmentDamage"), 10);
    mExplodingFragmentDamageRange = (float)config->readDoubleNumEntry(QStringLiteral("ExplodingFragmentDamageRange"), 0.5);
    mRemoveWreckageImmediately = config->readBoolEntry(QStringLiteral("RemoveWreckageImmediately"), false);
    d->explodingFragmentFlyParticleSystemIds =
        VornaConfig::readUnsignedLongNumList(config, QStringLiteral("ExplodingFragmentFlyParticles"));
    d->explodingFragmentHitParticleSystemIds =
        VornaConfig::readUnsignedLongNumList(config, QStringLiteral("ExplodingFragmentHitParticles"));
    // Outside full mode the ids are enough, so the particle system properties are not looked up.
    if (mFullMode) {
        d->explodingFragmentFlyParticleSystems =
            VornaParticleSystemProperties::loadParticleSystemProperties(d->explodingFragmentFlyParticleSystemIds, mTheme);
        d->explodingFragmentHitParticleSystems =
            VornaParticleSystemProperties::loadParticleSystemProperties(d->explodingFragmentHitParticleSystemIds, mTheme);
    }
    d->hitPoint = VornaConfig::readVnVector3Entry(config, QStringLiteral("HitPoint"));
    // Only x and y are positions in cells; z is not scaled. A hit point of 0.5, 1, 2 in the file
    // becomes 24, 48, 2, and saving divides again.
    d->hitPoint.setX(d->hitPoint.x() * 48.0f);
    d->hitPoint.setY(d->hitPoint.y() * 48.0f);
    d->destroyedParticleSystemIds = VornaConfig::readUnsignedLongNumList(config, QStringLiteral("DestroyedParticles"));
    d->constructedParticleSystemIds = VornaConfig::readUnsignedLongNumList(config, QStringLiteral("ConstructedParticles"));
    if (mFullMode) {
        d->destroyedParticleSystems =
            VornaParticleSystemProperties::loadParticleSystemProperties(d->destroyedParticleSystemIds, mTheme);
        d->constructedParticleSystems =
            VornaParticleSystemProperties::loadParticleSystemProperties(d->constructedParticleSystemIds, mTheme);
    }
    if (isFacility) {
        mProducer = config->readUnsignedNumEntry(QStringLiteral("Producer"), 10);
        loadFacilityProperties(config);
    } else {
        // The default for mobile units is the number of their terrain type, so the terrain must
        // already be read and checked by now.
        mProducer = config->readUnsignedNumEntry(QStringLiteral("Producer"), (unsigned int)mTerrainType);
        loadMobileProperties(config);
    }
    // Abilities come before weapons, so both stand in the plugin list in that order. Each of these
    // loaders selects its own group, which is why nothing more is read from the main group after
    // this point.
    loadAllPluginProperties(config);
    loadTextureNames(config);
    loadSoundNames(config);
    loadWeapons(config);

    // The action names are only looked up with the species (loadActions);
    // keeping them lets a saved type carry them.
    d->actionNames.clear();
    config->setGroup(QStringLiteral("Actions"));
    for (const char* key : actionKeys) {
        const QString k = QString::fromLatin1(key);
        if (config->hasKey(k))
            d->actionNames.insert(k, config->readEntry(k));
    }
}

// Replaces the mobile values. Needs mTerrainType, from which the defaults for land and water
// follow: an aircraft may cross both, a land or water unit just its own ground.
void UnitProperties::loadMobileProperties(VnConfigFile* config)
{
    config->setGroup(QStringLiteral("Vorna Mobile Unit"));
    delete mMobileProperties;
    mMobileProperties = new UnitMobileProperties;
    float speed = (float)config->readDoubleNumEntry(QStringLiteral("Speed"), 0.0);
    // Units take the speed as a whole number of canvas units a step, and
    // twice it as the rotation speed by default: both must fit an int.
    if (!(speed >= 0.0f && double(speed) * 2.0 < 2147483648.0)) {
        VN_WARNING() << "Invalid Speed value: " << QString::number(speed, 'g', 6)
                    << " for unit " << mTypeId << ", defaulting to 0" << endl;
        speed = 0.0f;
    }
    // The file's speed or 0, so the conversion to int for the default rotation speed below cannot
    // overflow: a speed of 3.5 gives 7.
    mMobileProperties->speed = speed;
    mMobileProperties->accelerationSpeed = (float)config->readDoubleNumEntry(QStringLiteral("AccelerationSpeed"), 0.1);
    mMobileProperties->decelerationSpeed = (float)config->readDoubleNumEntry(QStringLiteral("DecelerationSpeed"), 0.2);
    mMobileProperties->rotationSpeed = config->readNumEntry(QStringLiteral("RotationSpeed"), (int)(speed * 2));
    mMobileProperties->canGoOnLand =
        config->readBoolEntry(QStringLiteral("CanGoOnLand"), mTerrainType == TerrainLand || mTerrainType == TerrainAir);
    mMobileProperties->canGoOnWater =
        config->readBoolEntry(QStringLiteral("CanGoOnWater"), mTerrainType == TerrainWater || mTerrainType == TerrainAir);
}

// Replaces the facility values; a file without the key gets 20 construction steps.
void UnitProperties::loadFacilityProperties(VnConfigFile* config)
{
    config->setGroup(QStringLiteral("Vorna Facility"));
    delete mFacilityProperties;
    mFacilityProperties = new UnitFacilityProperties;
    mFacilityProperties->constructionSteps = config->readUnsignedNumEntry(QStringLiteral("ConstructionSteps"), 20);
}

// The presence of a group decides whether the type has an ability. The sets are created for this
// type and handed to loadPluginProperties(), which takes them over.
void UnitProperties::loadAllPluginProperties(VnConfigFile* config)
{
    // A group without keys still gives the ability.
    const QStringList groups = config->fileGroupList();
    if (groups.contains(ProductionProperties::propertyGroup()))
        loadPluginProperties(new ProductionProperties(this), config);
    if (groups.contains(RepairProperties::propertyGroup()))
        loadPluginProperties(new RepairProperties(this), config);
    if (groups.contains(HarvesterProperties::propertyGroup()))
        loadPluginProperties(new HarvesterProperties(this), config);
    if (groups.contains(RefineryProperties::propertyGroup()))
        loadPluginProperties(new RefineryProperties(this), config);
}

// Takes ownership of properties in either case: the set joins the list once it has read its
// values, or is deleted when there is no config to read from.
void UnitProperties::loadPluginProperties(PluginProperties* properties, VnConfigFile* config)
{
    if (!properties || !config) {
        VN_ERROR() << "oops" << endl;
        delete properties;
        return;
    }
    properties->loadPlugin(config);
    d->plugins.append(properties);
}

// The key Textures lists the model's texture names, and each name is in turn a key whose value is
// the file to use for it. Without the group the present names stay as they are.
void UnitProperties::loadTextureNames(VnConfigFile* config)
{
    if (!config->hasGroup(QStringLiteral("Textures")))
        return;
    d->textureNames.clear();
    config->setGroup(QStringLiteral("Textures"));
    const QStringList names = config->readListEntry(QStringLiteral("Textures"));
    for (const QString& name : names) {
        const QString file = config->readEntry(name, QString());
        // A listed name without a file is dropped, so the map holds real replacements and saving
        // does not list the name again.
        if (!file.isEmpty())
            d->textureNames.insert(name, file);
    }
}

// Afterwards each event of the table has an entry, from the file or from the default name.
void UnitProperties::loadSoundNames(VnConfigFile* config)
{
    config->setGroup(QStringLiteral("Sounds"));
    d->sounds.clear();
    for (const SoundKey& s : soundKeys)
        d->sounds.insert(s.event, config->readEntry(QString::fromLatin1(s.key), QString::fromLatin1(s.defaultName)));
}

// Creates the weapon sets from the groups Weapon_0, Weapon_1 and so on, and works out from them
// what the type can shoot at and how far. A zero or negative count creates none.
void UnitProperties::loadWeapons(VnConfigFile* config)
{
    config->setGroup(QStringLiteral("Vorna Unit"));
    int count = config->readNumEntry(QStringLiteral("Weapons"), 0);
    if (count > maxWeapons) {
        // A unit runs at most this many weapons; a huge count would only
        // make the loader create sets nobody uses.
        VN_ERROR() << "Too many weapons: " << count << " for unit " << mTypeId
                  << ", loading only " << maxWeapons << endl;
        count = maxWeapons;
    }
    // Cleared first, as the loop can only raise these values; those of an earlier load would
    // otherwise remain.
    mCanShootAtAirUnits = false;
    mCanShootAtLandUnits = false;
    mMaxAirWeaponRange = 0;
    mMaxLandWeaponRange = 0;
    for (int i = 0; i < count; i++) {
        config->setGroup(QStringLiteral("Weapon_%1").arg(i));
        // Groups count from 0 but the number passed to the weapon from 1, so Weapon_0 gets 1.
        auto* weapon = new VornaWeaponProperties(this, i + 1);
        weapon->loadPlugin(config, mFullMode);
        d->plugins.append(weapon);
        // A weapon that is not used automatically still belongs to the type, but does not count
        // towards the flags and ranges. With automatic ranges of 5 for air and 8 for land and a
        // manual weapon of 12, the maximum is 8.
        if (!weapon->autoUse())
            continue;
        if (weapon->canShootAtAirUnits()) {
            mCanShootAtAirUnits = true;
            mMaxAirWeaponRange = std::max(mMaxAirWeaponRange, weapon->range());
        }
        if (weapon->canShootAtLandUnits()) {
            mCanShootAtLandUnits = true;
            mMaxLandWeaponRange = std::max(mMaxLandWeaponRange, weapon->range());
        }
    }
    mMaxWeaponRange = std::max(mMaxLandWeaponRange, mMaxAirWeaponRange);
}

// Must follow a load: it reads the type's file again through unitPath and picks the actions by the
// type's abilities. Without a theme the produce action gets no pixmap and the action map gets no
// entries.
void UnitProperties::loadActions()
{
    VnConfigFile conf(d->unitPath + QLatin1String(indexUnit), KConfig::SimpleConfig);
    conf.setGroup(QStringLiteral("Actions"));
    QPixmap* pixmap = mTheme ? mTheme->smallOverview(mTypeId) : nullptr;
    d->produceAction = std::make_unique<VnAction>(QStringLiteral("ProduceAction-%1").arg(mTypeId), pixmap, i18n("Produce"));
    // Set right after the new action is stored, as storing it deletes the one from an earlier
    // call.
    mProduceAction = d->produceAction.get();

    auto add = [this, &conf](const char* key, int type) {
        const QString k = QString::fromLatin1(key);
        // A key the file lacks falls back to its own text as the name, so "ActionMove" is then
        // looked up in the theme under that name.
        const QString name = conf.readEntry(k, k);
        VnAction* action = mTheme ? mTheme->action(name) : nullptr;
        // The action buttons must never get an entry without an action.
        if (action)
            d->actions.insert(type, action);
    };
    if (canShootAtAirUnits() || canShootAtLandUnits())
        add("ActionAttack", ActionAttack);
    if (isMobile()) {
        add("ActionMove", ActionMove);
        add("ActionFollow", ActionFollow);
    }
    if (properties(PluginProperties::Harvester))
        add("ActionHarvest", ActionHarvest);
    if (properties(PluginProperties::Repair))
        add("ActionRepair", ActionRepair);
    // Has to come last, because it depends on the others: a type that can do nothing, such as a
    // plain facility without weapons, gets no stop action.
    if (!d->actions.isEmpty())
        add("ActionStop", ActionStop);
}

// Writes the keys loadUnitType() reads, in the units of the file. unitPath moves to the new file,
// so a later loadActions() reads from there.
void UnitProperties::saveUnitType(const QString& fileName)
{
    d->unitPath = fileName.left(fileName.length() - (int)strlen(indexUnit));
    VnConfigFile conf(fileName, KConfig::SimpleConfig);
    VnConfigFile* config = &conf;
    config->setGroup(QStringLiteral("Vorna Unit"));
    config->writeEntry(QStringLiteral("Id"), QString::number(mTypeId));
    config->writeEntry(QStringLiteral("TerrainType"), (int)mTerrainType);
    config->writeEntry(QStringLiteral("UnitWidth"), exactreal::cellsText(mUnitWidth));
    config->writeEntry(QStringLiteral("UnitHeight"), exactreal::cellsText(mUnitHeight));
    config->writeEntry(QStringLiteral("UnitDepth"), exactreal::text(mUnitDepth));
    config->writeEntry(QStringLiteral("Name"), d->name);
    config->writeEntry(QStringLiteral("Health"), QString::number(mHealth));
    config->writeEntry(QStringLiteral("MineralCost"), QString::number(mMineralCost));
    config->writeEntry(QStringLiteral("OilCost"), QString::number(mOilCost));
    config->writeEntry(QStringLiteral("SightRange"), QString::number(mSightRange));
    config->writeEntry(QStringLiteral("ProductionTime"), mProductionTime);
    config->writeEntry(QStringLiteral("Shield"), QString::number(mShields));
    config->writeEntry(QStringLiteral("Armor"), QString::number(mArmor));
    config->writeEntry(QStringLiteral("SupportMiniMap"), mSupportMiniMap);
    config->writeEntry(QStringLiteral("IsFacility"), isFacility());
    VornaConfig::writeUnsignedLongNumList(config, QStringLiteral("Requirements"), d->requirements);
    config->writeEntry(QStringLiteral("ExplodingDamage"), QString::number(mExplodingDamage));
    config->writeEntry(QStringLiteral("ExplodingDamageRange"), exactreal::text(mExplodingDamageRange));
    config->writeEntry(QStringLiteral("ExplodingFragmentCount"), mExplodingFragmentCount);
    config->writeEntry(QStringLiteral("ExplodingFragmentDamage"), QString::number(mExplodingFragmentDamage));
    config->writeEntry(QStringLiteral("ExplodingFragmentDamageRange"), exactreal::text(mExplodingFragmentDamageRange));
    config->writeEntry(QStringLiteral("RemoveWreckageImmediately"), mRemoveWreckageImmediately);
    VornaConfig::writeUnsignedLongNumList(config, QStringLiteral("ExplodingFragmentFlyParticles"),
                                          d->explodingFragmentFlyParticleSystemIds);
    VornaConfig::writeUnsignedLongNumList(config, QStringLiteral("ExplodingFragmentHitParticles"),
                                          d->explodingFragmentHitParticleSystemIds);
    // Undoes the scaling of the load: 24, 48, 2 is written as 0.5, 1, 2.
    config->writeEntry(QStringLiteral("HitPoint"),
                       vectorText(VnVector3(d->hitPoint.x() / 48.0f, d->hitPoint.y() / 48.0f, d->hitPoint.z())));
    config->writeEntry(QStringLiteral("Producer"), mProducer);
    VornaConfig::writeUnsignedLongNumList(config, QStringLiteral("DestroyedParticles"), d->destroyedParticleSystemIds);
    VornaConfig::writeUnsignedLongNumList(config, QStringLiteral("ConstructedParticles"), d->constructedParticleSystemIds);
    if (isFacility())
        saveFacilityProperties(config);
    else
        saveMobileProperties(config);
    saveAllPluginProperties(config);
    saveTextureNames(config);
    saveSoundNames(config);
    if (!d->actionNames.isEmpty()) {
        config->setGroup(QStringLiteral("Actions"));
        for (auto it = d->actionNames.constBegin(); it != d->actionNames.constEnd(); ++it)
            config->writeEntry(it.key(), it.value());
    }
    // Comes after all groups are written, so that the file receives them together.
    config->sync();
}

void UnitProperties::saveMobileProperties(VnConfigFile* config)
{
    if (!mMobileProperties)
        return;
    config->setGroup(QStringLiteral("Vorna Mobile Unit"));
    config->writeEntry(QStringLiteral("Speed"), exactreal::text(mMobileProperties->speed));
    config->writeEntry(QStringLiteral("AccelerationSpeed"), exactreal::text(mMobileProperties->accelerationSpeed));
    config->writeEntry(QStringLiteral("DecelerationSpeed"), exactreal::text(mMobileProperties->decelerationSpeed));
    config->writeEntry(QStringLiteral("RotationSpeed"), mMobileProperties->rotationSpeed);
    config->writeEntry(QStringLiteral("CanGoOnLand"), mMobileProperties->canGoOnLand);
    config->writeEntry(QStringLiteral("CanGoOnWater"), mMobileProperties->canGoOnWater);
}

void UnitProperties::saveFacilityProperties(VnConfigFile* config)
{
    if (!mFacilityProperties)
        return;
    config->setGroup(QStringLiteral("Vorna Facility"));
    config->writeEntry(QStringLiteral("ConstructionSteps"), mFacilityProperties->constructionSteps);
}

// Saves the plugins in list order and numbers the weapons afresh from 0, without gaps, since
// loadWeapons() counts its groups up in just that way.
void UnitProperties::saveAllPluginProperties(VnConfigFile* config)
{
    int weapons = 0;
    for (PluginProperties* p : d->plugins) {
        if (p->pluginType() == PluginProperties::Weapon) {
            // The group must be chosen before savePlugin() is called, as its number is known only
            // here.
            config->setGroup(QStringLiteral("Weapon_%1").arg(weapons));
            weapons++;
        }
        p->savePlugin(config);
    }
    // The loop has changed the group, and the weapon count belongs in the main one, where
    // loadWeapons() looks for it.
    config->setGroup(QStringLiteral("Vorna Unit"));
    config->writeEntry(QStringLiteral("Weapons"), weapons);
}

// Writes each name with its file and then the list of the names, without which the load would not
// find the single entries.
void UnitProperties::saveTextureNames(VnConfigFile* config)
{
    if (d->textureNames.isEmpty())
        return;
    config->setGroup(QStringLiteral("Textures"));
    for (auto it = d->textureNames.constBegin(); it != d->textureNames.constEnd(); ++it)
        config->writeEntry(it.key(), it.value());
    config->writeEntry(QStringLiteral("Textures"), QStringList(d->textureNames.keys()));
}

// Goes by the table and not by the map, so an event set under a number that has no row is not
// saved.
void UnitProperties::saveSoundNames(VnConfigFile* config)
{
    config->setGroup(QStringLiteral("Sounds"));
    for (const SoundKey& s : soundKeys)
        config->writeEntry(QString::fromLatin1(s.key), d->sounds.value(s.event));
}

// Turns the object into an empty mobile land type with id 0. The object itself and its theme stay,
// so pointers to the type remain valid.
void UnitProperties::reset()
{
    if (mFullMode)
        VN_WARNING() << "Resetting UnitProperties in full mode!!!" << endl;
    // Weapon sets are moved aside and not deleted; the other plugins are deleted at once, so
    // pointers to those must not be used after a reset.
    for (auto& weapon : clearPlugins(false))
        d->retiredWeapons.push_back(std::move(weapon));
    d->unitPath = QString();
    mTypeId = 0;
    mUnitDepth = 1.0f;
    mTerrainType = TerrainLand;
    mUnitWidth = 48;
    mUnitHeight = 48;
    d->name = i18n("Unknown");
    mHealth = 100;
    mMineralCost = 100;
    mOilCost = 0;
    mSightRange = 5;
    mProductionTime = 100;
    mShields = 0;
    mArmor = 0;
    mSupportMiniMap = false;
    d->requirements.clear();
    d->destroyedParticleSystemIds.clear();
    d->constructedParticleSystemIds.clear();
    mProducer = 0;
    mExplodingDamage = 0;
    d->hitPoint = VnVector3();
    mExplodingDamageRange = 0.0f;
    delete mMobileProperties;
    delete mFacilityProperties;
    mFacilityProperties = nullptr;
    // A fresh mobile set is needed here because clearPlugins() has removed both sets, and the
    // setters for speed and terrain do nothing without one.
    mMobileProperties = new UnitMobileProperties;
    mMobileProperties->speed = 0.0f;
    mMobileProperties->accelerationSpeed = 0.5f;
    mMobileProperties->decelerationSpeed = 1.0f;
    mMobileProperties->rotationSpeed = 0;
    mMobileProperties->canGoOnLand = true;
    mMobileProperties->canGoOnWater = false;
    d->sounds.clear();
    for (const SoundKey& s : soundKeys)
        d->sounds.insert(s.event, QString::fromLatin1(s.defaultName));
    d->textureNames.clear();
}

// Empties the plugin list and drops the mobile and facility values as well. With deleteWeapons
// false the weapon sets pass to the caller, and ignoring the result deletes them; with true the
// result is empty.
std::vector<std::unique_ptr<VornaWeaponProperties>> UnitProperties::clearPlugins(bool deleteWeapons)
{
    std::vector<std::unique_ptr<VornaWeaponProperties>> weapons;
    // Works on a copy, so the member list is already empty while the plugins are being deleted and
    // never offers a deleted one.
    const QList<PluginProperties*> plugins = d->plugins;
    d->plugins.clear();
    for (PluginProperties* p : plugins) {
        if (!deleteWeapons && p->pluginType() == PluginProperties::Weapon)
            weapons.emplace_back(static_cast<VornaWeaponProperties*>(p));
        else
            delete p;
    }
    delete mMobileProperties;
    delete mFacilityProperties;
    mMobileProperties = nullptr;
    mFacilityProperties = nullptr;
    return weapons;
}

// Takes ownership: the plugin is deleted by clearPlugins() or with the type. Null is ignored, as
// the lookups use each entry unchecked.
void UnitProperties::addPlugin(PluginProperties* properties)
{
    if (properties)
        d->plugins.append(properties);
}

const QString& UnitProperties::name() const
{
    return d->name;
}

const QString& UnitProperties::unitPath() const
{
    return d->unitPath;
}

const VnVector3& UnitProperties::hitPoint() const
{
    return d->hitPoint;
}

QList<unsigned long> UnitProperties::requirements() const
{
    return d->requirements;
}

QList<unsigned long> UnitProperties::destroyedParticleSystemIds() const
{
    return d->destroyedParticleSystemIds;
}

QList<unsigned long> UnitProperties::constructedParticleSystemIds() const
{
    return d->constructedParticleSystemIds;
}

QList<unsigned long> UnitProperties::explodingFragmentFlyParticleSystemIds() const
{
    return d->explodingFragmentFlyParticleSystemIds;
}

QList<unsigned long> UnitProperties::explodingFragmentHitParticleSystemIds() const
{
    return d->explodingFragmentHitParticleSystemIds;
}

QMap<QString, QString> UnitProperties::textureNames() const
{
    return d->textureNames;
}

QMap<int, QString> UnitProperties::sounds() const
{
    return d->sounds;
}

// Points to the live list, so it changes with addPlugin() and clearPlugins() and is valid as long
// as the type.
const QList<PluginProperties*>* UnitProperties::plugins() const
{
    return &d->plugins;
}

const QMap<int, VnAction*>* UnitProperties::actions() const
{
    return &d->actions;
}

QMap<QString, QString> UnitProperties::actionNames() const
{
    return d->actionNames;
}

// An event without an entry gives a null string.
QString UnitProperties::sound(int event) const
{
    return d->sounds.value(event);
}

VnAction* UnitProperties::action(int type) const
{
    return d->actions.value(type, nullptr);
}

// Returns the first plugin of that PluginProperties type, or null. A type can have several
// weapons, so a particular one is found with weaponProperties() instead.
PluginProperties* UnitProperties::properties(int type) const
{
    for (PluginProperties* p : d->plugins) {
        if (p->pluginType() == type)
            return p;
    }
    return nullptr;
}

// The cast is sound only after the type check above it, since the list mixes weapons with other
// abilities. Sets retired by reset() are not searched.
VornaWeaponProperties* UnitProperties::weaponProperties(unsigned long weaponId) const
{
    for (PluginProperties* p : d->plugins) {
        if (p->pluginType() != PluginProperties::Weapon)
            continue;
        auto* w = static_cast<VornaWeaponProperties*>(p);
        if (w->weaponId() == weaponId)
            return w;
    }
    return nullptr;
}

// The caller receives newly created systems at each call; the list is empty for a type that was
// not loaded in full mode.
QList<VornaParticleSystem*> UnitProperties::newDestroyedParticleSystems(float x, float y, float z) const
{
    return newSystems(d->destroyedParticleSystems, VnVector3(x, y, z));
}

QList<VornaParticleSystem*> UnitProperties::newConstructedParticleSystems(float x, float y, float z) const
{
    return newSystems(d->constructedParticleSystems, VnVector3(x, y, z));
}

QList<VornaParticleSystem*> UnitProperties::newExplodingFragmentFlyParticleSystems(const VnVector3& pos) const
{
    return newSystems(d->explodingFragmentFlyParticleSystems, pos);
}

QList<VornaParticleSystem*> UnitProperties::newExplodingFragmentHitParticleSystems(const VnVector3& pos) const
{
    return newSystems(d->explodingFragmentHitParticleSystems, pos);
}

// Has no effect on a type without mobile values. The value is stored as given: the range check of
// loadMobileProperties() is not applied here.
void UnitProperties::setSpeed(float speed)
{
    if (mMobileProperties)
        mMobileProperties->speed = speed;
}

void UnitProperties::setName(const QString& name)
{
    d->name = name;
}

void UnitProperties::setRequirements(const QList<unsigned long>& requirements)
{
    d->requirements = requirements;
}

// Replaces the file of a texture name that is already entered.
void UnitProperties::setTextureName(const QString& modelTexture, const QString& file)
{
    d->textureNames.insert(modelTexture, file);
}

void UnitProperties::setSound(int event, const QString& name)
{
    d->sounds.insert(event, name);
}

// Expects x and y in canvas units, unlike the file, because saving divides them by 48.
void UnitProperties::setHitPoint(const VnVector3& hitPoint)
{
    d->hitPoint = hitPoint;
}

// Changes the ids that are saved. The systems created by newDestroyedParticleSystems() still
// follow the properties loaded before.
void UnitProperties::setDestroyedParticleSystemIds(const QList<unsigned long>& ids)
{
    d->destroyedParticleSystemIds = ids;
}

void UnitProperties::setConstructedParticleSystemIds(const QList<unsigned long>& ids)
{
    d->constructedParticleSystemIds = ids;
}

void UnitProperties::setAccelerationSpeed(float speed)
{
    if (mMobileProperties)
        mMobileProperties->accelerationSpeed = speed;
}

void UnitProperties::setDecelerationSpeed(float speed)
{
    if (mMobileProperties)
        mMobileProperties->decelerationSpeed = speed;
}

void UnitProperties::setRotationSpeed(int speed)
{
    if (mMobileProperties)
        mMobileProperties->rotationSpeed = speed;
}

void UnitProperties::setCanGoOnLand(bool can)
{
    if (mMobileProperties)
        mMobileProperties->canGoOnLand = can;
}

void UnitProperties::setCanGoOnWater(bool can)
{
    if (mMobileProperties)
        mMobileProperties->canGoOnWater = can;
}

// Counterpart of the mobile setters: ignored unless the type has facility values.
void UnitProperties::setConstructionSteps(unsigned int steps)
{
    if (mFacilityProperties)
        mFacilityProperties->constructionSteps = steps;
}
