/*
 * Reads particle types from config groups, builds running systems from them, and sets the start
 * values and ageing of their particles. A type is made in three steps: defaults, then the group's
 * values over them, then the textures by name. newSystem gives the system a pointer to its type
 * for the callbacks, so the type must outlive its systems. The types share a random sequence, a
 * texture directory and a texture cache; initStatic should set the directory before the first type
 * is built, because an empty texture array is cached too.
 */
#include "vornaparticlesystemproperties.h"

#include "vnconfigfile.h"
#include "vndebug.h"
#include "vnmatrix.h"
#include "vnspeciesaccess.h"
#include "vornaconfig.h"
#include "vornaparticlesystem.h"
#include "vornatexturearray.h"

#include <KRandomSequence>
#include <QDir>
#include <GL/gl.h>
#include <map>
#include <memory>

namespace {

const int particleArea = 150;

struct StaticData {
    std::unique_ptr<KRandomSequence> random;
    QString textureDirectory;
    // Owns the arrays that types and systems point to. Adding entries does not move an array, so
    // those pointers hold until resetStatic.
    std::map<QString, std::unique_ptr<VornaTextureArray>> textures;
};

StaticData& staticData()
{
    static StaticData data;
    return data;
}

// Gives a number from 0 up to 1. With the fixed seed the same order of draws gives the same
// values, so an added or removed draw shifts the ones after it.
float draw()
{
    KRandomSequence* r = staticData().random.get();
    if (!r) {
        // Types built before the species data set the sequence up still
        // draw from the one sequence with its fixed seed.
        staticData().random = std::make_unique<KRandomSequence>(123456789);
        r = staticData().random.get();
    }
    return (float)r->getDouble();
}

float between(float min, float max)
{
    // With min 2, max 6 and a draw of 0.25 the result is 3. Equal limits still use up a draw, so
    // the number of draws does not depend on the limits.
    return min + draw() * (max - min);
}

} // namespace

VornaParticleSystemProperties::VornaParticleSystemProperties(VnConfigFile* config, const QString& group)
{
    reset();
    load(config, group);
    // Has to follow load, which may replace the default texture name.
    mTextures = getTextures(mTextureName);
}

VornaParticleSystemProperties::~VornaParticleSystemProperties() = default;

// These values stand wherever neither the group nor one it inherits from has the key. Rate, system
// life and InitNum are all 0, so a group that sets none of them gives systems without particles.
void VornaParticleSystemProperties::reset()
{
    mMinVelocity = VnVector3();
    mMaxVelocity = VnVector3();
    mMinPos = VnVector3();
    mMaxPos = VnVector3();
    mNormalizePos = false;
    mNormalizeVelo = false;
    mMinPosScale = 1.0f;
    mMaxPosScale = 1.0f;
    mMinVeloScale = 1.0f;
    mMaxVeloScale = 1.0f;
    mStartColor = VnVector4();
    mEndColor = VnVector4();
    mMinLife = 1.0f;
    mMaxLife = 1.0f;
    mMaxNum = 100;
    mInitNum = 0;
    mBlendFunc = GL_ONE_MINUS_SRC_ALPHA;
    mRate = 0.0f;
    mStartSize = 1.0f;
    mEndSize = 1.0f;
    mSystemLife = 0.0f;
    mMass = 1.0f;
    mAlign = true;
    mMoveParticlesWithSystem = false;
    mTextureName = QStringLiteral("explosion");
    mBlendFuncName = QStringLiteral("GL_ONE_MINUS_SRC_ALPHA");
    mId = 0;
}

void VornaParticleSystemProperties::load(VnConfigFile* config, const QString& group)
{
    // Without a config the type keeps the defaults and the id 0.
    if (!config)
        return;
    QSet<QString> visiting;
    loadGroup(config, group, &visiting);
}

// Loads the inherited group first and then reads its own keys with the current values as defaults.
// If the parent sets Rate 20 and MaxNum 80 and the child only MaxNum 50, the child ends with Rate
// 20 and MaxNum 50.
void VornaParticleSystemProperties::loadGroup(VnConfigFile* config, const QString& group, QSet<QString>* visiting)
{
    visiting->insert(group);
    config->setGroup(group);
    const QString inherits = config->readEntry(QStringLiteral("Inherits"));
    if (!inherits.isEmpty()) {
        // A chain that comes back to a group it passed would never end.
        if (visiting->contains(inherits)) {
            VN_ERROR(particleArea) << "Cyclic Inherits entry " << inherits
                                  << " in group " << group << endl;
        } else {
            loadGroup(config, inherits, visiting);
        }
        // The nested call switched the config to another group; without this the keys below would
        // be read from there.
        config->setGroup(group);
    }

    // The id is not inherited: its default is 0, not the parent's value. A group without an id is
    // reported but still loaded.
    mId = config->readUnsignedNumEntry(QStringLiteral("Id"), 0);
    if (mId == 0)
        VN_ERROR(particleArea) << "Invalid id in group " << group << endl;

    mMinVelocity = VornaConfig::readVnVector3Entry(config, QStringLiteral("MinVelocity"), mMinVelocity);
    mMaxVelocity = VornaConfig::readVnVector3Entry(config, QStringLiteral("MaxVelocity"), mMaxVelocity);
    mMinPos = VornaConfig::readVnVector3Entry(config, QStringLiteral("MinPos"), mMinPos);
    mMaxPos = VornaConfig::readVnVector3Entry(config, QStringLiteral("MaxPos"), mMaxPos);
    mNormalizePos = config->readBoolEntry(QStringLiteral("NormalizePos"), mNormalizePos);
    // The scales are read only while normalising is on, and the flag may come from the inherited
    // group.
    if (mNormalizePos) {
        mMinPosScale = (float)config->readDoubleNumEntry(QStringLiteral("MinPosScale"), mMinPosScale);
        mMaxPosScale = (float)config->readDoubleNumEntry(QStringLiteral("MaxPosScale"), mMaxPosScale);
    }
    mNormalizeVelo = config->readBoolEntry(QStringLiteral("NormalizeVelo"), mNormalizeVelo);
    if (mNormalizeVelo) {
        mMinVeloScale = (float)config->readDoubleNumEntry(QStringLiteral("MinVeloScale"), mMinVeloScale);
        mMaxVeloScale = (float)config->readDoubleNumEntry(QStringLiteral("MaxVeloScale"), mMaxVeloScale);
    }
    mStartColor = VornaConfig::readVnVector4Entry(config, QStringLiteral("StartColor"), mStartColor);
    mEndColor = VornaConfig::readVnVector4Entry(config, QStringLiteral("EndColor"), mEndColor);
    mMinLife = (float)config->readDoubleNumEntry(QStringLiteral("MinLife"), mMinLife);
    mMaxLife = (float)config->readDoubleNumEntry(QStringLiteral("MaxLife"), mMaxLife);
    mMaxNum = config->readNumEntry(QStringLiteral("MaxNum"), mMaxNum);
    // A count the memory cannot hold is refused by each system it builds.
    if (mMaxNum < 0) {
        VN_ERROR(particleArea) << "Invalid MaxNum value: " << mMaxNum << " in group "
                              << group << ", using 0" << endl;
        mMaxNum = 0;
    }
    mInitNum = config->readNumEntry(QStringLiteral("InitNum"), mInitNum);
    mBlendFuncName = config->readEntry(QStringLiteral("BlendFunc"), mBlendFuncName);
    // These two names are accepted; another one is reported and treated like the first. An absent
    // key keeps the inherited name, which goes through the same test.
    if (mBlendFuncName == QLatin1String("GL_ONE_MINUS_SRC_ALPHA")) {
        mBlendFunc = GL_ONE_MINUS_SRC_ALPHA;
    } else if (mBlendFuncName == QLatin1String("GL_ONE")) {
        mBlendFunc = GL_ONE;
    } else {
        VN_ERROR(particleArea) << "Invalid BlendFunc entry in config file: "
                              << mBlendFuncName << endl;
        mBlendFunc = GL_ONE_MINUS_SRC_ALPHA;
    }
    mRate = (float)config->readDoubleNumEntry(QStringLiteral("Rate"), mRate);
    mStartSize = (float)config->readDoubleNumEntry(QStringLiteral("StartSize"), mStartSize);
    mEndSize = (float)config->readDoubleNumEntry(QStringLiteral("EndSize"), mEndSize);
    mSystemLife = (float)config->readDoubleNumEntry(QStringLiteral("SystemLife"), mSystemLife);
    mMass = (float)config->readDoubleNumEntry(QStringLiteral("Mass"), mMass);
    mAlign = config->readBoolEntry(QStringLiteral("Align"), mAlign);
    mMoveParticlesWithSystem = config->readBoolEntry(QStringLiteral("MoveParticlesWithSystem"), mMoveParticlesWithSystem);
    mTextureName = config->readEntry(QStringLiteral("Texture"), mTextureName);
    // The set holds just the chain being loaded, so a group leaves it once it is done.
    visiting->remove(group);
}

// The caller owns the returned system. The position is taken by value because it is converted in
// place.
VornaParticleSystem* VornaParticleSystemProperties::newSystem(VnVector3 pos, float rotation) const
{
    auto* system = new VornaParticleSystem(mMaxNum, mRate, mAlign, mTextures, this);
    // Scales x and y down and flips y, leaving z as it is: (96, 48, 1) becomes (2, -1, 1).
    pos.set(pos.x() / 48.0f, -pos.y() / 48.0f, pos.z());
    system->setPosition(pos);
    system->setLife(mSystemLife);
    system->setMass(mMass);
    system->setBlendFunc(GL_SRC_ALPHA, mBlendFunc);
    // Rotation, like the position, must be set before createParticles, as the first particles
    // start from both. Skipping a zero angle leaves the system unrotated and spares each new
    // particle two transforms.
    if (rotation != 0.0f)
        system->rotate(rotation, 0.0f, 0.0f, 1.0f);
    system->setMoveParticlesWithSystem(mMoveParticlesWithSystem);
    system->createParticles(mInitNum);
    return system;
}

// Expects the particle's position to be the system's already, since the offset is added to it. The
// order of the draws is part of the result: life, offset, position scale, velocity, velocity
// scale.
void VornaParticleSystemProperties::initParticle(VornaParticleSystem* system, VornaParticle* particle) const
{
    particle->life = between(mMinLife, mMaxLife);
    // Keeps the full life, against which updateParticle measures the particle's age.
    particle->maxage = particle->life;
    particle->color = mStartColor;
    particle->size = mStartSize;

    VnVector3 offset;
    offset.setX(between(mMinPos.x(), mMaxPos.x()));
    offset.setY(between(mMinPos.y(), mMaxPos.y()));
    offset.setZ(between(mMinPos.z(), mMaxPos.z()));
    if (mNormalizePos) {
        const float scale = between(mMinPosScale, mMaxPosScale);
        // A zero offset has no direction: it stays at the system position.
        offset.normalize();
        offset.scale(scale);
    }
    VnVector3 velocity;
    velocity.setX(between(mMinVelocity.x(), mMaxVelocity.x()));
    velocity.setY(between(mMinVelocity.y(), mMaxVelocity.y()));
    velocity.setZ(between(mMinVelocity.z(), mMaxVelocity.z()));
    // Offset and velocity are turned before the offset is applied, so the particle starts around
    // the system position and not around the origin.
    if (system->isRotated()) {
        VnVector3 turned;
        system->matrix().transform(&turned, &offset);
        offset = turned;
        system->matrix().transform(&turned, &velocity);
        velocity = turned;
    }
    particle->pos.add(offset);
    if (mNormalizeVelo) {
        const float scale = between(mMinVeloScale, mMaxVeloScale);
        velocity.normalize();
        velocity.scale(scale);
    }
    // Added last, so that neither the rotation nor the velocity scale changes this drift. A mass
    // of 2 adds (0.4, 0.2, 0).
    velocity.add(VnVector3(0.2f * system->mass(), 0.1f * system->mass(), 0.0f));
    particle->velo = velocity;
}

void VornaParticleSystemProperties::updateParticle(VornaParticleSystem* system, VornaParticle* particle) const
{
    Q_UNUSED(system);
    // f is the share of life left and g the share used up: the start values fade out as the end
    // values fade in. A full life of 0 counts as used up.
    const float f = particle->maxage != 0.0f ? particle->life / particle->maxage : 0.0f;
    const float g = 1.0f - f;
    particle->color = VnVector4(mStartColor.x() * f + mEndColor.x() * g, mStartColor.y() * f + mEndColor.y() * g,
                                mStartColor.z() * f + mEndColor.z() * g, mStartColor.w() * f + mEndColor.w() * g);
    particle->size = mStartSize * f + mEndSize * g;
    const int n = mTextures ? (int)mTextures->count() : 0;
    // Steps through the textures with age; the cut to n - 1 gives the last one a double share.
    // With 4 textures, g = 0.5 gives index 2, while g = 0.9 gives 4, cut to 3. With no textures
    // the index ends at -1 and the particle gets texture 0.
    int index = (int)(g * (float)(n + 1));
    if (index >= n)
        index = n - 1;
    particle->tex = (n > 0 && index >= 0 && index < n) ? mTextures->texture(index) : 0;
}

void VornaParticleSystemProperties::initStatic(const QString& textureDirectory)
{
    StaticData& data = staticData();
    // On a plain first call both values are set. If a draw came earlier, its sequence goes on and
    // only the directory is filled in below; once a directory is set, a further call is reported
    // and changes nothing.
    if (data.textureDirectory.isNull() && !data.random) {
        data.random = std::make_unique<KRandomSequence>(123456789);
        data.textureDirectory = textureDirectory;
        return;
    }
    if (data.textureDirectory.isNull()) {
        // The sequence was started by an early draw; the directory is still free.
        data.textureDirectory = textureDirectory;
        return;
    }
    VN_ERROR(particleArea) << "called twice" << endl;
}

const VornaTextureArray* VornaParticleSystemProperties::getTextures(const QString& name)
{
    StaticData& data = staticData();
    // Types with the same texture name share one array, and the files are looked up just once per
    // name.
    auto it = data.textures.find(name);
    if (it != data.textures.end())
        return it->second.get();
    QStringList files;
    if (!data.textureDirectory.isEmpty()) {
        const QDir dir(data.textureDirectory);
        // Takes the png files whose names begin with the given name. Their sort order is the order
        // in which updateParticle shows them, so numbers need leading zeros: explosion10.png comes
        // before explosion2.png.
        const QStringList entries =
            dir.entryList(QStringList() << name + QStringLiteral("*.png"), QDir::Files, QDir::Name);
        for (const QString& entry : entries)
            files.append(data.textureDirectory + QLatin1Char('/') + entry);
    }
    // Mipmaps are on when there is no config object to ask.
    const bool mipmap = vnConfig() ? vnConfig()->modelTexturesMipmaps() : true;
    auto array = files.isEmpty() ? std::make_unique<VornaTextureArray>()
                                 : std::make_unique<VornaTextureArray>(files, mipmap, true);
    // The plain pointer is taken first, because the move below leaves array empty.
    const VornaTextureArray* result = array.get();
    data.textures.emplace(name, std::move(array));
    return result;
}

QList<const VornaParticleSystemProperties*>
VornaParticleSystemProperties::loadParticleSystemProperties(const QList<unsigned long>& ids, VnSpeciesAccess* theme)
{
    QList<const VornaParticleSystemProperties*> list;
    // Keeps one entry per id in the same order, so positions in both lists match. Without a theme
    // the entries are null, and callers must expect that.
    for (unsigned long id : ids)
        list.append(theme ? theme->particleSystemProperties(id) : nullptr);
    return list;
}

QList<const VornaParticleSystemProperties*>
VornaParticleSystemProperties::loadParticleSystemProperties(const VnConfigFile* config, const QString& key,
                                                            VnSpeciesAccess* theme)
{
    return loadParticleSystemProperties(VornaConfig::readUnsignedLongNumList(config, key), theme);
}

// Null until initStatic or a first draw has made the sequence.
KRandomSequence* VornaParticleSystemProperties::random()
{
    return staticData().random.get();
}

QString VornaParticleSystemProperties::textureDirectory()
{
    return staticData().textureDirectory;
}

// Destroys the texture arrays, so types and systems that still point to them must not be used
// afterwards. initStatic can then set a directory again, and the random sequence starts over from
// its seed.
void VornaParticleSystemProperties::resetStatic()
{
    StaticData& data = staticData();
    data.random.reset();
    data.textureDirectory = QString();
    data.textures.clear();
}
