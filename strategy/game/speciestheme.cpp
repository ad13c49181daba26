/*
 * Ties a species to one team colour: it owns the unit and technology properties and takes
 * pictures, models, actions and particle types from the SpeciesData shared by directory. The
 * colour may change until loadTeamColor() registers it with the shared data, which the unit, model
 * and object loads do first; the destructor gives it back. readUnitConfigs() has to run before
 * loadUnit() or a lookup by type can find a unit. Overviews are loaded on demand through
 * loadUnit(), which also brings in the unit's actions, model and sounds. The sound interface may
 * be absent, so its users check for it.
 */
#include "speciestheme.h"

#include "speciesdata.h"
#include "unit.h"
#include "unitaction.h"
#include "unitproperties.h"
#include "upgradeproperties.h"
#include "vnconfigfile.h"
#include "vndebug.h"
#include "vnstandarddirs.h"
#include "vornaaudiointerface.h"
#include "vornaconfig.h"
#include "vornaprofiling.h"
#include "vornasoundinterface.h"
#include "vornaweaponproperties.h"

#include <KLocalizedString>
#include <QDir>
#include <QFile>
#include <map>
#include <memory>

namespace {

// The constructor takes its index modulo 10, so the table's length and that number must change
// together.
const QColor defaultColorTable[10] = {QColor(0, 0, 255),   QColor(0, 255, 0),   QColor(255, 0, 0),   QColor(255, 255, 0),
                                      QColor(255, 0, 255), QColor(0, 255, 255), QColor(127, 255, 0), QColor(255, 0, 127),
                                      QColor(0, 127, 255), QColor(0, 127, 127)};

// One count for all themes of the process, so that black themes created one after another get
// different colours.
int& defaultColorCounter()
{
    static int counter = 0;
    return counter;
}

// A file without the key gives an empty string, not an error.
QString readIdentifier(const QString& file)
{
    VnConfigFile conf(file, KConfig::SimpleConfig);
    conf.setGroup(QStringLiteral("Vorna Species"));
    return conf.readEntry(QStringLiteral("Identifier"), QString());
}

} // namespace

// Owns the properties. Pointers the theme hands out stay valid while entries are added and die
// with the theme.
class SpeciesThemePrivate
{
public:
    // By id: every list the theme hands out comes in ascending id order.
    std::map<unsigned long, std::unique_ptr<UnitProperties>> unitProperties;
    std::map<unsigned long, std::unique_ptr<UpgradeProperties>> technologies;
    // False once loadTeamColor() has registered the colour, which also tells the destructor that
    // there is a registration to take back.
    bool teamColorMayChange = true;
    // Types whose load runs now: their produce action asks for the small
    // overview, which must not load the type again when the picture failed.
    QList<unsigned long> loading;
};

// Valid black is a request for a default colour; every other colour, an invalid one included, is
// taken as it is. Nothing is registered with the shared data yet, so setTeamColor() can still
// replace the choice.
SpeciesTheme::SpeciesTheme(const QString& speciesDir, const QColor& teamColor) : d(new SpeciesThemePrivate)
{
    QColor color = teamColor;
    if (color.isValid() && color.red() == 0 && color.green() == 0 && color.blue() == 0) {
        int& counter = defaultColorCounter();
        // Raised before use, hence the minus one below: the first black theme reads entry 0, which
        // is blue, the tenth reads entry 9 and the eleventh entry 0 again.
        counter++;
        // Past the tenth black theme the table starts over.
        color = defaultColorTable[(counter - 1) % 10];
    }
    setTeamColor(color);
    // The path has to be set before the next steps, as it is the key for both the shared data and
    // the sound interface.
    mThemePath = speciesDir;
    mData = SpeciesData::speciesData(mThemePath);
    if (VornaAudioInterface* audio = vnAudio())
        mSoundInterface = audio->soundInterface(mThemePath);
}

// Only a theme whose loadTeamColor() ran gives its colour back. Without that check, a theme that
// never registered would lower the count held by another theme of the same colour and could delete
// its pictures.
SpeciesTheme::~SpeciesTheme()
{
    d->unitProperties.clear();
    d->technologies.clear();
    if (!d->teamColorMayChange && mData)
        mData->removeTeamColor(mTeamColor);
    delete d;
}

// Lists the full paths of the index.species files. A directory counts as a species only if it has
// one, so others are skipped.
QStringList SpeciesTheme::availableSpecies()
{
    // Every data directory in order, duplicates kept: the same species may
    // be installed in several places.
    QStringList files;
    const QStringList dirs = VnStandardDirs::global()->resourceDirs(QStringLiteral("data"));
    for (const QString& dir : dirs) {
        const QDir speciesDir(dir + QLatin1String("vorna/themes/species"));
        const QStringList entries = speciesDir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        for (const QString& entry : entries) {
            const QString file = speciesDir.absoluteFilePath(entry) + QLatin1String("/index.species");
            if (QFile::exists(file))
                files.append(file);
        }
    }
    if (files.isEmpty())
        vnWarning() << "[" << Q_FUNC_INFO << "] " << "No species found!" << endl;
    return files;
}

// The first match in the order of availableSpecies() wins, so a copy in an earlier data directory
// hides later ones. Cutting the 13 characters of the file name from "/x/human/index.species"
// leaves "/x/human/"; the slash must stay, as the theme appends names like "units" directly.
// Without a match the result is empty.
QString SpeciesTheme::speciesDirectory(const QString& identifier)
{
    const QStringList files = availableSpecies();
    for (const QString& file : files) {
        if (readIdentifier(file) == identifier)
            return file.left(file.length() - (int)strlen("index.species"));
    }
    return QString();
}

QList<QColor> SpeciesTheme::defaultColors()
{
    QList<QColor> colors;
    for (const QColor& c : defaultColorTable)
        colors.append(c);
    return colors;
}

QString SpeciesTheme::unitModelFile()
{
    return SpeciesData::unitModelFile();
}

// The names are translated, so they vary with the user's language and suit display, not use as
// keys. An unknown action gives an empty string.
QString SpeciesTheme::unitActionName(int action)
{
    switch (action) {
    case ActionMove:
        return i18n("Move");
    case ActionStop:
        return i18n("Stop");
    case ActionFollow:
        return i18n("Follow");
    case ActionHarvest:
        return i18n("Harvest");
    case ActionRepair:
        return i18n("Repair");
    case ActionAttack:
        return i18n("Attack");
    case ActionStartUnitProduction:
        return i18n("ProduceUnit");
    case ActionStartTechResearch:
        return i18n("ProduceTech");
    case ActionChangeHeight:
        return i18n("Change Height");
    default:
        return QString();
    }
}

// The next black theme starts at the first table entry again; themes that already exist keep their
// colours.
void SpeciesTheme::resetDefaultColorCounter()
{
    defaultColorCounter() = 0;
}

// Read from disk on every call, nothing is cached.
QString SpeciesTheme::identifier() const
{
    return readIdentifier(mThemePath + QLatin1String("index.species"));
}

// Refused once the colour is registered: the overviews are stored under it, and the destructor
// must give back the same colour that was added.
bool SpeciesTheme::setTeamColor(const QColor& color)
{
    if (!d->teamColorMayChange) {
        vnWarning() << "[" << Q_FUNC_INFO << "] " << "Cannot change team color anymore!" << endl;
        return false;
    }
    mTeamColor = color;
    return true;
}

// Registers the colour once per theme, however often it is called, so that the single
// removeTeamColor() in the destructor balances it. The flag also locks the colour against
// setTeamColor().
void SpeciesTheme::loadTeamColor()
{
    if (!d->teamColorMayChange)
        return;
    d->teamColorMayChange = false;
    mData->addTeamColor(mTeamColor);
}

// Reads each units/<dir>/index.unit once. The colour is locked first, even if no unit is found
// afterwards. A second call is refused only if the first stored something; after an empty result
// it searches again.
void SpeciesTheme::readUnitConfigs(bool fullMode)
{
    loadTeamColor();
    if (!d->unitProperties.empty()) {
        vnError() << "[" << Q_FUNC_INFO << "] " << "Cannot read unit configs again. Returning untouched..." << endl;
        return;
    }
    const QDir units(mThemePath + QLatin1String("units"));
    // Sorted by name without regard to case, so that when two units share an id the same one, from
    // the earlier directory, wins on every run.
    const QStringList dirs = units.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    QStringList files;
    for (const QString& dir : dirs) {
        const QString file = units.absoluteFilePath(dir) + QLatin1String("/index.unit");
        if (QFile::exists(file))
            files.append(file);
    }
    if (files.isEmpty()) {
        vnError() << "[" << Q_FUNC_INFO << "] " << "No Units found in this theme" << endl;
        return;
    }
    for (const QString& file : files) {
        auto properties = std::make_unique<UnitProperties>(this, file, fullMode);
        const unsigned long id = properties->typeId();
        if (d->unitProperties.count(id)) {
            vnError() << "[" << Q_FUNC_INFO << "] " << "UnitType " << id << " already there!" << endl;
            continue;
        }
        d->unitProperties.emplace(id, std::move(properties));
    }
}

// Type 0 is never a unit. It and any type not read by readUnitConfigs() are logged and give null,
// so callers must check the result.
const UnitProperties* SpeciesTheme::unitProperties(unsigned long type) const
{
    if (type == 0) {
        vnError() << "[" << Q_FUNC_INFO << "] " << "invalid unit type " << "0" << endl;
        return nullptr;
    }
    auto it = d->unitProperties.find(type);
    if (it == d->unitProperties.end()) {
        vnError() << "[" << __FILE__ << ":" << __LINE__ << "] " << "oops - no unit properties for " << type << endl;
        return nullptr;
    }
    return it->second.get();
}

// The same lookup with a result that can be changed; loadUnit() needs it because the properties
// load their own actions.
UnitProperties* SpeciesTheme::nonConstUnitProperties(unsigned long type) const
{
    if (type == 0) {
        vnError() << "[" << Q_FUNC_INFO << "] " << "invalid unit type " << "0" << endl;
        return nullptr;
    }
    auto it = d->unitProperties.find(type);
    if (it == d->unitProperties.end()) {
        vnError() << "[" << __FILE__ << ":" << __LINE__ << "] " << "oops - no unit properties for " << type << endl;
        return nullptr;
    }
    return it->second.get();
}

QList<unsigned long> SpeciesTheme::allFacilities() const
{
    QList<unsigned long> list;
    for (const auto& u : d->unitProperties) {
        if (u.second->isFacility())
            list.append(u.first);
    }
    return list;
}

QList<unsigned long> SpeciesTheme::allMobiles() const
{
    QList<unsigned long> list;
    for (const auto& u : d->unitProperties) {
        if (u.second->isMobile())
            list.append(u.first);
    }
    return list;
}

// The list borrows the pointers; the theme goes on owning the properties.
QList<const UnitProperties*> SpeciesTheme::allUnits() const
{
    QList<const UnitProperties*> list;
    for (const auto& u : d->unitProperties)
        list.append(u.second.get());
    return list;
}

// A unit is taken if its producer() is among the given ids: with producers 1 and 3, a unit whose
// producer is 3 is listed and one whose producer is 2 is not. An empty list gives an empty result.
QList<unsigned long> SpeciesTheme::productions(const QList<unsigned long>& producers) const
{
    QList<unsigned long> list;
    for (const auto& u : d->unitProperties) {
        if (producers.contains(u.second->producer()))
            list.append(u.first);
    }
    return list;
}

// True on every path: a species without technologies is only worth a warning, and a duplicate id
// is logged and left out.
bool SpeciesTheme::loadTechnologies()
{
    const QString file = mThemePath + QLatin1String("index.technologies");
    if (!QFile::exists(file)) {
        vnWarning() << "[" << Q_FUNC_INFO << "] " << "Technologies file (" << file
                    << ") does not exists. No technologies loaded" << endl;
        return true;
    }
    VnConfigFile conf(file, KConfig::SimpleConfig);
    const QStringList groups = conf.fileGroupList();
    if (groups.isEmpty()) {
        vnWarning() << "[" << Q_FUNC_INFO << "] " << "No technologies found in technologies file (" << file << ")"
                    << endl;
        return true;
    }
    for (const QString& group : groups) {
        // The id is known only after load(), so the object is filled before it can be checked
        // against the map.
        auto technology = std::make_unique<UpgradeProperties>(this);
        technology->load(&conf, group);
        const unsigned long id = technology->id();
        // The technology already stored stays, so pointers handed out earlier remain valid even if
        // the file is read a second time.
        if (d->technologies.count(id)) {
            vnError() << "[" << Q_FUNC_INFO << "] " << "Technology with id " << id << " already there!" << endl;
            continue;
        }
        d->technologies.emplace(id, std::move(technology));
    }
    return true;
}

// Like unitProperties(): id 0 and unknown ids are logged and give null.
UpgradeProperties* SpeciesTheme::technology(unsigned long id) const
{
    if (id == 0) {
        vnError() << "[" << Q_FUNC_INFO << "] " << "invalid technology type " << "0" << endl;
        return nullptr;
    }
    auto it = d->technologies.find(id);
    if (it == d->technologies.end()) {
        vnError() << "[" << __FILE__ << ":" << __LINE__ << "] " << "oops - no technology properties for " << id << endl;
        return nullptr;
    }
    return it->second.get();
}

// The map is a new one on each call, but its pointers lead to the theme's own properties. Changing
// the map does not touch the theme, changing a technology does.
QMap<unsigned long, UpgradeProperties*> SpeciesTheme::technologyList() const
{
    QMap<unsigned long, UpgradeProperties*> map;
    for (const auto& t : d->technologies)
        map.insert(t.first, t.second.get());
    return map;
}

// Works like productions(), with technologies in place of units.
QList<unsigned long> SpeciesTheme::technologyProductions(const QList<unsigned long>& producers) const
{
    QList<unsigned long> list;
    for (const auto& t : d->technologies) {
        if (producers.contains(t.second->producer()))
            list.append(t.first);
    }
    return list;
}

// Loads pictures, actions, model and sounds of one type. Actions and model are loaded even if a
// picture failed; only then is the failure reported and the sounds left out. The profiling started
// at the top must be ended with loadUnitDone() on every way out, so a new return needs that call
// too.
bool SpeciesTheme::loadUnit(unsigned long type)
{
    VornaProfiling* profiling = vnProfiling();
    if (profiling)
        profiling->loadUnit();
    UnitProperties* properties = nonConstUnitProperties(type);
    if (!properties) {
        vnError() << "[" << Q_FUNC_INFO << "] " << "Could not load unit type " << type << endl;
        if (profiling)
            profiling->loadUnitDone(type);
        return false;
    }
    loadTeamColor();
    // Must be set before loadActions() and taken off again on every path, otherwise the overview
    // methods would never load this type again.
    d->loading.append(type);
    // The overviews come before the actions, so that the small one is there when the produce
    // action asks for it. The result is only kept here and judged after the type has left the
    // loading list.
    const bool ok = mData->loadUnitOverview(properties, mTeamColor);
    properties->loadActions();
    loadUnitModel(properties);
    d->loading.removeOne(type);
    if (!ok) {
        if (profiling)
            profiling->loadUnitDone(type);
        return false;
    }
    if (mSoundInterface)
        mSoundInterface->addUnitSounds(mThemePath, unitSoundNames(type));
    if (profiling)
        profiling->loadUnitDone(type);
    return true;
}

// Collects the unit's own sounds and, if it can shoot at all, those of its weapons. A name used
// twice appears twice. An unknown type gives an empty list without a message, as the map is
// searched directly.
QStringList SpeciesTheme::unitSoundNames(unsigned long type) const
{
    QStringList names;
    auto it = d->unitProperties.find(type);
    if (it == d->unitProperties.end())
        return names;
    const UnitProperties* properties = it->second.get();
    names += properties->sounds().values();
    if (properties->canShootAtAirUnits() || properties->canShootAtLandUnits()) {
        for (const PluginProperties* p : *properties->plugins()) {
            // The plugin type is what makes the cast below valid, so the check has to stay in
            // front of it.
            if (p->pluginType() == PluginProperties::Weapon)
                names += static_cast<const VornaWeaponProperties*>(p)->sounds().values();
        }
    }
    return names;
}

// The colour is locked first, so the display lists are made for a colour the theme can no longer
// change.
void SpeciesTheme::loadUnitModel(const UnitProperties* properties)
{
    loadTeamColor();
    mData->loadUnitModel(properties, mTeamColor);
}

VornaModel* SpeciesTheme::unitModel(unsigned long type) const
{
    return mData->unitModel(type);
}

// A missing picture triggers one loadUnit() and a second look; if that fails, null is returned and
// the next call tries again. The picture may come from another theme of the same colour, in which
// case loadUnit() does not run for this theme.
QPixmap* SpeciesTheme::bigOverview(unsigned long type)
{
    QPixmap* pixmap = mData->bigOverview(type, mTeamColor);
    if (!pixmap && !d->loading.contains(type)) {
        loadUnit(type);
        pixmap = mData->bigOverview(type, mTeamColor);
    }
    if (!pixmap)
        vnError() << "[" << Q_FUNC_INFO << "] " << "Cannot find unit type " << type << endl;
    return pixmap;
}

// While loadUnit() runs, the produce action ends up here. The type is then in the loading list, so
// a picture that failed gives null; without that check the two methods would call each other
// without end.
QPixmap* SpeciesTheme::smallOverview(unsigned long type)
{
    QPixmap* pixmap = mData->smallOverview(type, mTeamColor);
    if (!pixmap && !d->loading.contains(type)) {
        loadUnit(type);
        pixmap = mData->smallOverview(type, mTeamColor);
    }
    if (!pixmap)
        vnError() << "[" << Q_FUNC_INFO << "] " << "Cannot find unit type " << type << endl;
    return pixmap;
}

// The actions belong to the shared data, so a second theme of the species finds them already
// loaded.
void SpeciesTheme::loadActions()
{
    mData->loadActions();
}

VnAction* SpeciesTheme::action(const QString& name) const
{
    return mData->action(name);
}

QPixmap* SpeciesTheme::pixmap(const QString& name)
{
    return mData->pixmap(name);
}

// Needed once per colour: the models are shared, but the display lists are made for the colour
// passed here.
void SpeciesTheme::loadObjects()
{
    loadTeamColor();
    mData->loadObjects(mTeamColor);
}

VornaModel* SpeciesTheme::objectModel(const QString& name) const
{
    return mData->objectModel(name);
}

void SpeciesTheme::loadParticleSystems()
{
    mData->loadParticleSystemProperties();
}

const VornaParticleSystemProperties* SpeciesTheme::particleSystemProperties(unsigned long id) const
{
    return mData->particleSystemProperties(id);
}

// The two lists run in parallel, so files[i] belongs to names[i]; a group without a File key is
// left out of both. The caller's list is cleared before the file is looked for and so is empty
// when there is none. Only the configuration is read, no model is loaded.
QStringList SpeciesTheme::allObjects(QStringList* files) const
{
    if (files)
        files->clear();
    QStringList names;
    const QString file = mThemePath + QLatin1String("objects/objects.vorna");
    if (!QFile::exists(file))
        return names;
    VnConfigFile conf(file, KConfig::SimpleConfig);
    const QStringList groups = conf.fileGroupList();
    for (const QString& group : groups) {
        conf.setGroup(group);
        if (!conf.hasKey(QStringLiteral("File"))) {
            vnError() << "[" << Q_FUNC_INFO << "] " << "group " << group << " has no File key" << endl;
            continue;
        }
        names.append(group);
        if (files)
            files->append(conf.readEntry(QStringLiteral("File"), QString()));
    }
    if (names.isEmpty())
        vnWarning() << "[" << Q_FUNC_INFO << "] " << "No objects found in objects file (" << file << ")" << endl;
    return names;
}

// An empty name means silence: no properties, sound switched off as a whole, or this event
// switched off. Without a configuration nothing counts as switched off.
QString SpeciesTheme::unitSoundName(const UnitProperties* properties, int event) const
{
    const VornaConfig* config = vnConfig();
    if (!properties || (config && (config->disableSound() || !config->unitSoundActivated(event))))
        return QString();
    return properties->sound(event);
}

// Unlike unit sounds, weapon sounds are switched off all together and not by event.
QString SpeciesTheme::weaponSoundName(VornaWeaponProperties* weapon, int event) const
{
    const VornaConfig* config = vnConfig();
    if (!weapon || (config && (config->disableSound() || config->deactivateWeaponSounds())))
        return QString();
    return weapon->sound(event);
}

// The name is empty both when the sound is switched off and when there is no weapon, so one check
// covers these cases.
void SpeciesTheme::playSound(VornaWeaponProperties* weapon, int event)
{
    const QString name = weaponSoundName(weapon, event);
    if (name.isEmpty() || !mSoundInterface)
        return;
    mSoundInterface->playSound(name);
}

// For sounds that belong to no unit or weapon. The event number goes to the interface directly, so
// only the general switch is checked here.
void SpeciesTheme::playSound(int event)
{
    if ((vnConfig() && vnConfig()->disableSound()) || !mSoundInterface)
        return;
    mSoundInterface->playSound(event);
}

// Links the event numbers to file names for loadGeneralSounds(). An event that playSound(int) is
// to play needs its entry here.
QMap<int, QString> SpeciesTheme::generalSounds()
{
    QMap<int, QString> sounds;
    sounds.insert(SoundReportMinimapActivated, QStringLiteral("report_minimap_activated"));
    sounds.insert(SoundReportMinimapDeactivated, QStringLiteral("report_minimap_deactivated"));
    return sounds;
}

void SpeciesTheme::loadGeneralSounds()
{
    if (mSoundInterface)
        mSoundInterface->addSounds(mThemePath, generalSounds());
}

// The name is looked up through the unit's own properties, so the switch for each event applies
// here as well.
void SpeciesTheme::playSound(Unit* unit, int event)
{
    if (!unit)
        return;
    const QString name = unitSoundName(unit->unitProperties(), event);
    if (name.isEmpty() || !mSoundInterface)
        return;
    mSoundInterface->playSound(name);
}

// Gives a unit the starting values of its type. It overwrites what the unit has, so it suits new
// units only: one at 10 of 100 health would be back at 100.
void SpeciesTheme::loadNewUnit(Unit* unit)
{
    if (!unit || !unit->unitProperties())
        return;
    const UnitProperties* prop = unit->unitProperties();
    unit->setHealth(prop->health());
    unit->setArmor(prop->armor());
    unit->setShields(prop->shields());
    unit->setSightRange(prop->sightRange());
}
