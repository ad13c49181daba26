/*
 * Loads what the themes of one species share and keeps it in one object per species directory,
 * held in a process-wide registry. Models, actions, pixmaps and particle types are stored once by
 * id or name, overview pixmaps by team colour and then by type. A colour must be added with
 * addTeamColor() before loadUnitOverview() can store anything under it, and its pictures go when
 * its last user removes it. The load methods read files below the theme path and do not store an
 * entry twice. The getters hand out plain pointers that stay owned here, and apart from pixmap()
 * they load nothing themselves.
 */
#include "speciesdata.h"

#include "unitproperties.h"
#include "vnconfigfile.h"
#include "vndebug.h"
#include "vornamodel.h"
#include "vornaparticlesystemproperties.h"

#include <KConfig>
#include <KConfigGroup>
#include <QCoreApplication>
#include <QFile>
#include <map>

namespace {

// Holds the registry, built on the first call. The post routine is registered by the first call
// made while an application exists; an earlier call leaves the flag false, so a later one tries
// again. Once set, the flag keeps further calls, including the one from resetStatic(), from adding
// the routine again.
std::map<QString, std::unique_ptr<SpeciesData>>& allSpeciesData()
{
    static std::map<QString, std::unique_ptr<SpeciesData>> data;
    static bool registered = false;
    if (!registered && QCoreApplication::instance()) {
        // Pixmaps and models go while the application (and its display) is
        // still there, not with the other statics after it.
        qAddPostRoutine(SpeciesData::resetStatic);
        registered = true;
    }
    return data;
}

} // namespace

// The conversion comes before QPixmap sees the image, since a pixmap made from an image with alpha
// would keep its transparency. Images from loadUnitImage() are RGB32 already and pass through
// unchanged.
OverviewPixmap::OverviewPixmap(const QImage& image)
    : QPixmap(QPixmap::fromImage(image.convertToFormat(QImage::Format_RGB32)))
{
}

OverviewPixmap::~OverviewPixmap() = default;

// The maps hold plain owning pointers, so the pixmaps are deleted by hand. Whatever bigOverview()
// or smallOverview() returned for this colour is dead after this.
SpeciesData::TeamColorData::~TeamColorData()
{
    qDeleteAll(smallOverviews);
    qDeleteAll(bigOverviews);
}

// Owns everything loaded for the species. The maps hold unique_ptr, so a pointer handed out stays
// valid while other entries are added, until its own entry or the whole data goes.
class SpeciesDataPrivate
{
public:
    // Has to end in a slash, because names such as actions.vorna are appended to it directly.
    QString themePath;
    // By the colour's RGB value; ordered, so every walk is repeatable.
    std::map<QRgb, std::unique_ptr<SpeciesData::TeamColorData>> teamColors;
    std::map<unsigned long, std::unique_ptr<VornaParticleSystemProperties>> particleSystems;
    // By VnAction::id(), not by the group name in the file.
    std::map<QString, std::unique_ptr<VnAction>> actions;
    // By file name below pixmaps/. Only pictures that could be loaded are kept.
    std::map<QString, std::unique_ptr<QPixmap>> pixmaps;
    // One model for each unit type, however many colours use it; the colour comes in only through
    // createDisplayLists().
    std::map<unsigned long, std::unique_ptr<VornaModel>> unitModels;
    std::map<QString, std::unique_ptr<VornaModel>> objectModels;
};

SpeciesData::SpeciesData(const QString& themePath) : d(new SpeciesDataPrivate)
{
    d->themePath = themePath;
}

SpeciesData::~SpeciesData()
{
    // Actions point at pixmaps of this data, so they go before the pixmaps.
    d->particleSystems.clear();
    d->teamColors.clear();
    d->unitModels.clear();
    d->objectModels.clear();
    d->actions.clear();
    d->pixmaps.clear();
    delete d;
}

// The registry keeps ownership, so callers share the pointer and must not delete it. Because
// strings are compared as they stand, "a/b/" and "a//b/" would give two separate data objects for
// one directory.
SpeciesData* SpeciesData::speciesData(const QString& themePath)
{
    auto& all = allSpeciesData();
    auto it = all.find(themePath);
    if (it != all.end())
        return it->second.get();
    // The constructor is private, which std::make_unique cannot reach, so the object is created
    // here and handed to the unique_ptr in the next step.
    SpeciesData* data = new SpeciesData(themePath);
    all.emplace(themePath, std::unique_ptr<SpeciesData>(data));
    return data;
}

// Every pointer from speciesData(), and everything got through it, is dead after this. A later
// speciesData() call starts with new, empty data.
void SpeciesData::resetStatic()
{
    allSpeciesData().clear();
    // The particle textures were loaded from a species' folder: they go with
    // the species data, while the application and its GL contexts are there.
    VornaParticleSystemProperties::resetStatic();
}

QString SpeciesData::themePath() const
{
    return d->themePath;
}

// The first call for an RGB value creates its record with one user, later ones raise the count.
// Two blue themes bring it to 2; the first removeTeamColor() leaves 1 and the pictures stay, the
// second reaches 0 and deletes them. Alpha plays no part, as QColor::rgb() is always opaque.
void SpeciesData::addTeamColor(const QColor& color)
{
    const QRgb rgb = color.rgb();
    auto it = d->teamColors.find(rgb);
    if (it != d->teamColors.end()) {
        VN_ERROR() << "teamcolor " << (unsigned int)rgb << " already present" << endl;
        // Every theme of this colour holds the record until it goes.
        it->second->users++;
        return;
    }
    d->teamColors.emplace(rgb, std::make_unique<TeamColorData>());
}

// Each call takes back one addTeamColor(), so the two must pair up. A colour without a record is
// ignored.
void SpeciesData::removeTeamColor(const QColor& color)
{
    auto it = d->teamColors.find(color.rgb());
    if (it == d->teamColors.end())
        return;
    if (--it->second->users > 0)
        return;
    d->teamColors.erase(it);
}

// Null when no theme has added the colour. The record stays valid only until its last user removes
// it.
SpeciesData::TeamColorData* SpeciesData::teamColorData(const QColor& color) const
{
    auto it = d->teamColors.find(color.rgb());
    return it == d->teamColors.end() ? nullptr : it->second.get();
}

// Big and small overview are checked and loaded one after the other. If the big one loads and the
// small one fails, the result is false but the big one stays; the next call then skips it and
// tries only the small one. The properties must not be null.
bool SpeciesData::loadUnitOverview(const UnitProperties* properties, const QColor& teamColor)
{
    TeamColorData* data = teamColorData(teamColor);
    if (!data) {
        VN_ERROR() << "NULL teamcolor data" << endl;
        return false;
    }
    const unsigned long type = properties->typeId();
    const QString dir = properties->unitPath();
    if (data->bigOverviews.contains(type)) {
        VN_ERROR() << "BigOverview of " << type << " already there" << endl;
    } else {
        QImage image;
        if (!loadUnitImage(teamColor, dir + QLatin1String("overview-big.png"), image)) {
            VN_ERROR() << "Can't load " << dir << "overview-big.png" << endl;
            return false;
        }
        data->bigOverviews.insert(type, new QPixmap(QPixmap::fromImage(image)));
    }
    if (data->smallOverviews.contains(type)) {
        VN_ERROR() << "SmallOverview of " << type << " already there" << endl;
    } else {
        QImage image;
        if (!loadUnitImage(teamColor, dir + QLatin1String("overview-small.png"), image)) {
            VN_ERROR() << "Can't load " << dir << "overview-small.png" << endl;
            return false;
        }
        data->smallOverviews.insert(type, new OverviewPixmap(image));
    }
    return true;
}

// A type without a picture gives null with no message; only a missing colour record is logged.
// SpeciesTheme takes the null as the sign to load the unit.
QPixmap* SpeciesData::bigOverview(unsigned long type, const QColor& teamColor) const
{
    TeamColorData* data = teamColorData(teamColor);
    if (!data) {
        VN_ERROR() << "NULL teamcolor data" << endl;
        return nullptr;
    }
    return data->bigOverviews.value(type, nullptr);
}

QPixmap* SpeciesData::smallOverview(unsigned long type, const QColor& teamColor) const
{
    TeamColorData* data = teamColorData(teamColor);
    if (!data) {
        VN_ERROR() << "NULL teamcolor data" << endl;
        return nullptr;
    }
    return data->smallOverviews.value(type, nullptr);
}

// Reads a picture and paints its marked pixels in the team colour. The result goes to image only
// at the end, so after a failure the caller's image is unchanged. Any depth is accepted: one other
// than 32 is logged and then converted.
bool SpeciesData::loadUnitImage(const QColor& teamColor, const QString& file, QImage& image)
{
    QImage img(file);
    if (img.depth() != 32)
        VN_ERROR() << "depth != 32" << endl;
    // A missing or unreadable file gives a null image of width 0, so it ends here.
    if (img.width() < 32) {
        VN_ERROR() << "w < 32" << endl;
        return false;
    }
    if (img.height() < 32) {
        VN_ERROR() << "h < 32" << endl;
        return false;
    }
    // The colour rule walks 32-bit pixels; palette and 24-bit images are
    // converted first (this also drops the alpha channel).
    img = img.convertToFormat(QImage::Format_RGB32);
    // A conversion that fails gives a null image, whose scan lines the loop below must not touch.
    if (img.isNull() || !img.bits()) {
        VN_ERROR() << "NULL image" << endl;
        return false;
    }
    // An invalid colour gives black.
    const QRgb team = teamColor.isValid() ? qRgba(teamColor.red(), teamColor.green(), teamColor.blue(), 255)
                                          : qRgba(0, 0, 0, 255);
    for (int y = 0; y < img.height(); y++) {
        QRgb* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); x++) {
            // Strong red marks the pixels to paint: (145, 95, 95) becomes the team colour, while
            // (144, 0, 0) and (200, 96, 0) stay as they are.
            const QRgb p = line[x];
            if (qRed(p) > 144 && qGreen(p) <= 95 && qBlue(p) <= 95)
                line[x] = team;
        }
    }
    image = img;
    return true;
}

// The first colour to ask builds the model, later colours reuse it, and createDisplayLists() runs
// for each of them. When the model file is missing no entry is made, so unitModel() goes on
// returning null for the type.
void SpeciesData::loadUnitModel(const UnitProperties* properties, const QColor& teamColor)
{
    if (!properties) {
        VN_ERROR() << "NULL pointer: " << "prop" << endl;
        return;
    }
    const QString file = properties->unitPath() + unitModelFile();
    if (!QFile::exists(file)) {
        VN_ERROR() << "Cannot find " << unitModelFile() << " file for "
                  << properties->typeId() << endl;
        return;
    }
    auto it = d->unitModels.find(properties->typeId());
    if (it == d->unitModels.end())
        it = d->unitModels.emplace(properties->typeId(), std::unique_ptr<VornaModel>(createUnitModel(properties))).first;
    it->second->createDisplayLists(&teamColor);
}

// The caller takes ownership. The model's size is the unit's size divided by 48 in floating point,
// so a width of 96 gives 2.0 and one of 72 gives 1.5.
VornaModel* SpeciesData::createUnitModel(const UnitProperties* properties)
{
    auto* model = new VornaModel(properties->unitPath(), unitModelFile(), (float)(properties->unitWidth() / 48.0),
                                 (float)(properties->unitHeight() / 48.0));
    model->setTextureNames(properties->textureNames());
    model->loadModel();
    if (properties->isFacility())
        model->generateConstructionFrames();
    KConfig conf(properties->unitPath() + QLatin1String("index.unit"), KConfig::SimpleConfig);
    const KConfigGroup group = conf.group("OpenGL");
    model->loadAnimationMode(0, group, QStringLiteral("Idle"));
    model->loadAnimationMode(100, group, QStringLiteral("Wreckage"));
    model->clearTextureNames();
    return model;
}

VornaModel* SpeciesData::unitModel(unsigned long type) const
{
    auto it = d->unitModels.find(type);
    return it == d->unitModels.end() ? nullptr : it->second.get();
}

// A species without an objects file just has no objects. The group list is read on every call,
// because each colour needs its display lists, but size and file name are read only for a group
// that has no model yet. The group name is the key objectModel() expects.
void SpeciesData::loadObjects(const QColor& teamColor)
{
    const QString file = d->themePath + QLatin1String("objects/objects.vorna");
    if (!QFile::exists(file))
        return;
    VnConfigFile conf(file, KConfig::SimpleConfig);
    const QStringList groups = conf.fileGroupList();
    if (groups.isEmpty()) {
        VN_WARNING() << "No objects found in objects file (" << file << ")" << endl;
        return;
    }
    for (const QString& group : groups) {
        conf.setGroup(group);
        auto it = d->objectModels.find(group);
        if (it == d->objectModels.end()) {
            const float width = (float)conf.readDoubleNumEntry(QStringLiteral("Width"), 1.0);
            const float height = (float)conf.readDoubleNumEntry(QStringLiteral("Height"), 1.0);
            const QString modelFile = conf.readEntry(QStringLiteral("File"), QStringLiteral("missile.3ds"));
            it = d->objectModels.emplace(group, std::unique_ptr<VornaModel>(createObjectModel(modelFile, width, height)))
                     .first;
        }
        it->second->createDisplayLists(&teamColor);
    }
}

VornaModel* SpeciesData::createObjectModel(const QString& file, float width, float height)
{
    auto* model = new VornaModel(d->themePath + QLatin1String("/objects/"), file, width, height);
    model->loadModel();
    model->clearTextureNames();
    return model;
}

VornaModel* SpeciesData::objectModel(const QString& name) const
{
    auto it = d->objectModels.find(name);
    if (it == d->objectModels.end()) {
        VN_ERROR() << "No object with name " << name << endl;
        return nullptr;
    }
    return it->second.get();
}

// The actions do not depend on a colour, so one load serves every theme of the species; once any
// action is stored, further calls return at once.
void SpeciesData::loadActions()
{
    if (!d->actions.empty())
        return;
    const QString file = d->themePath + QLatin1String("actions.vorna");
    if (!QFile::exists(file))
        return;
    VnConfigFile conf(file, KConfig::SimpleConfig);
    const QStringList groups = conf.fileGroupList();
    if (groups.isEmpty()) {
        VN_WARNING() << "No actions found in objects file (" << file << ")" << endl;
        return;
    }
    for (const QString& group : groups) {
        // The action gets this object as its source of pixmaps, so its pictures come from the
        // cache behind pixmap() and remain owned here.
        auto action = std::make_unique<VnAction>(&conf, group, this);
        // The first group with an id wins; a later one is logged and destroyed at the end of its
        // pass.
        if (d->actions.count(action->id())) {
            VN_ERROR() << "action with id " << action->id() << " already there!" << endl;
            continue;
        }
        // The id is copied out first, since action is null once it has been moved into the map.
        const QString id = action->id();
        d->actions.emplace(id, std::move(action));
    }
}

VnAction* SpeciesData::action(const QString& name) const
{
    auto it = d->actions.find(name);
    if (it == d->actions.end()) {
        VN_ERROR() << "No action with name " << name << endl;
        return nullptr;
    }
    return it->second.get();
}

QStringList SpeciesData::actionIds() const
{
    QStringList ids;
    for (const auto& a : d->actions)
        ids.append(a.first);
    return ids;
}

// Loads on the first request and answers later ones from the cache. A failure is not remembered,
// so asking again for a missing name reads the disk and logs again.
QPixmap* SpeciesData::pixmap(const QString& name)
{
    auto it = d->pixmaps.find(name);
    if (it != d->pixmaps.end())
        return it->second.get();
    auto pixmap = std::make_unique<QPixmap>(d->themePath + QLatin1String("pixmaps/") + name);
    if (pixmap->isNull()) {
        VN_ERROR() << "Cannot find pixmap with name " << name << endl;
        return nullptr;
    }
    QPixmap* result = pixmap.get();
    d->pixmaps.emplace(name, std::move(pixmap));
    return result;
}

void SpeciesData::loadParticleSystemProperties()
{
    if (!d->particleSystems.empty())
        return;
    VornaParticleSystemProperties::initStatic(d->themePath + QLatin1String("/particles"));
    const QString file = d->themePath + QLatin1String("particles/particles.vorna");
    if (!QFile::exists(file))
        return;
    VnConfigFile conf(file, KConfig::SimpleConfig);
    const QStringList groups = conf.fileGroupList();
    if (groups.isEmpty()) {
        VN_WARNING() << "No particle systems found in particles "
                    << "file (" << file << ")" << endl;
        return;
    }
    for (const QString& group : groups) {
        auto properties = std::make_unique<VornaParticleSystemProperties>(&conf, group);
        const unsigned long id = properties->id();
        // As with the actions, the first entry with an id is kept.
        if (d->particleSystems.count(id)) {
            VN_ERROR(150) << "particle system with id " << id << " already there!" << endl;
            continue;
        }
        d->particleSystems.emplace(id, std::move(properties));
    }
}

// Id 0 stands for no particle system and gives null silently; any other id that is not loaded is
// logged.
const VornaParticleSystemProperties* SpeciesData::particleSystemProperties(unsigned long id) const
{
    if (id == 0)
        return nullptr;
    auto it = d->particleSystems.find(id);
    if (it == d->particleSystems.end()) {
        VN_ERROR() << "oops - no particle system properties for " << id << endl;
        return nullptr;
    }
    return it->second.get();
}

QList<unsigned long> SpeciesData::particleSystemIds() const
{
    QList<unsigned long> ids;
    for (const auto& p : d->particleSystems)
        ids.append(p.first);
    return ids;
}
