/*
 * Holds the texture records of one ground theme and the images loaded for them. Loading has two
 * stages: loadGroundThemeConfig reads the records from the index file, then loadGroundTheme uses
 * the file names in them to load images, which needs a graphics context. The record getters work
 * after the first stage, while textures and pixmap stay empty until the second. Getters accept any
 * texture number and answer an unknown one with a neutral value.
 */
#include "vornagroundtheme.h"

#include "vnconfigfile.h"
#include "vndebug.h"
#include "vnvector3.h"
#include "vornaconfig.h"
#include "vornatexturearray.h"

#include <QDir>
#include <QGuiApplication>
#include <QStringList>
#include <cmath>
#include <vector>

// The records are indexed by texture number, and their count is the theme's texture count.
class VornaGroundTheme::VornaGroundThemePrivate
{
public:
    std::vector<GroundTexture> mTextures;
    QString mIdentifier;
};

namespace {

const int buttonSize = 50;

// MiniMapColor is a list of three numbers; each is truncated to an integer
// and only its low 8 bits count.
QRgb readMiniMapColor(const VnConfigFile& conf)
{
    const VnVector3 c = VornaConfig::readVnVector3Entry(&conf, QStringLiteral("MiniMapColor"), VnVector3());
    auto byte = [](float f) -> QRgb {
        // Truncate within a range where the conversion is defined.
        const double d = std::trunc(double(f));
        // NaN and huge values fail the range test and give 0. Otherwise the value wraps around:
        // 300 becomes 44, and -1 becomes 255.
        return (d > -9.0e18 && d < 9.0e18) ? QRgb((long long)d & 0xff) : 0;
    };
    return 0xff000000 | byte(c.x()) << 16 | byte(c.y()) << 8 | byte(c.z());
}

} // namespace

// Constructor and destructor belong in this file: the header only declares the private class and
// VornaTextureArray, and unique_ptr needs the complete types to delete them.
VornaGroundTheme::VornaGroundTheme() : d(std::make_unique<VornaGroundThemePrivate>())
{
}

VornaGroundTheme::~VornaGroundTheme()
{
    mTextures.clear();
    mPixmaps.clear();
}

// Fills a local list and moves it into the theme at the very end, so that a failure halfway
// through leaves the previous records and identifier in place.
bool VornaGroundTheme::loadGroundThemeConfig(const QString& file)
{
    VnConfigFile conf(file, KConfig::SimpleConfig);
    conf.setGroup(QStringLiteral("Vorna Ground"));
    const QString identifier = conf.readEntry(QStringLiteral("Identifier"));
    if (identifier.isEmpty()) {
        VN_ERROR() << "No Identifier in " << file << endl;
        return false;
    }
    const unsigned int count = conf.readUnsignedNumEntry(QStringLiteral("Textures"), 0);
    if (count == 0) {
        VN_ERROR() << "need at least one texture!" << endl;
        return false;
    }
    if (count > maxTextures()) {
        VN_ERROR() << "more than 200 textures - this must be "
                  << "config file error!" << endl;
        return false;
    }
    std::vector<GroundTexture> textures(count);
    bool ok = true;
    for (unsigned int i = 0; i < count; i++) {
        // Groups must be numbered without gaps from Texture_0 to Texture_(count - 1); the first
        // one missing fails the whole file.
        const QString group = QStringLiteral("Texture_%1").arg(i);
        if (!conf.hasGroup(group)) {
            VN_ERROR() << file << " has no group " << group << endl;
            ok = false;
            break;
        }
        conf.setGroup(group);
        GroundTexture& t = textures[i];
        t.file = conf.readEntry(QStringLiteral("File"));
        if (t.file.isEmpty()) {
            VN_ERROR() << file << " Group=" << group << " has no or invalid File key"
                      << endl;
            ok = false;
            break;
        }
        // The cast keeps the low 8 bits, so an entry of 256 would count as 0.
        t.amountOfLand = (unsigned char)conf.readUnsignedNumEntry(QStringLiteral("AmountOfLand"), 0);
        t.amountOfWater = (unsigned char)conf.readUnsignedNumEntry(QStringLiteral("AmountOfWater"), 0);
        t.miniMapColor = readMiniMapColor(conf);
        t.animationDelay = conf.readUnsignedNumEntry(QStringLiteral("AnimationDelay"), 1);
        if (t.animationDelay == 0) {
            // A delay of 0 would divide by zero when the frame is picked.
            VN_WARNING() << "AnimationDelay 0 for texture " << i << " - using 1" << endl;
            t.animationDelay = 1;
        }
        if (conf.hasKey(QStringLiteral("Pixmap")))
            t.pixmapFile = conf.readEntry(QStringLiteral("Pixmap"));
        // Land wins when the two do not add up: land 200 with no water entry gives 200 and 55.
        // Every record that gets into the theme therefore sums to 255.
        if (int(t.amountOfLand) + int(t.amountOfWater) != 255) {
            VN_WARNING() << "AmountOfLand + AmountOfWater must be 255 for texture " << i
                        << endl;
            t.amountOfWater = 255 - t.amountOfLand;
        }
    }
    if (!ok) {
        VN_ERROR() << "Could not load ground theme config file " << file << endl;
        return false;
    }
    d->mTextures = std::move(textures);
    d->mIdentifier = identifier;
    return true;
}

// The result says that there were records to work through, not that each image was found. Callers
// have to expect textures() to return null for a texture without files.
bool VornaGroundTheme::loadGroundTheme(QString directory)
{
    if (textureCount() == 0) {
        VN_WARNING()
                    << "no textures available to be loaded in this groundTheme. probably failed at loading the "
                       "index.ground file!"
                    << endl;
        return false;
    }
    if (!directory.endsWith(QLatin1Char('/')))
        directory += QLatin1Char('/');
    mTextures.clear();
    for (unsigned int i = 0; i < textureCount(); i++)
        loadTextureImages(directory, i);
    return true;
}

// The file name in the record is a prefix, and all matching files become the frames of one
// animation. A prefix "grass" also matches "grassland.png", so prefixes within a theme folder
// should not begin one another.
void VornaGroundTheme::loadTextureImages(const QString& directory, unsigned int texture)
{
    const QString prefix = textureFileName(texture);
    QDir dir(directory);
    // Sorting by name fixes the frame order. Numbers need leading zeros, because "grass_10.png"
    // sorts before "grass_2.png".
    const QStringList names = dir.entryList(QStringList{prefix + QStringLiteral("*.png"), prefix + QStringLiteral("*.jpg")},
                                            QDir::Files | QDir::CaseSensitive, QDir::Name);
    if (prefix.isNull() || names.isEmpty()) {
        VN_ERROR() << "No files found from " << directory << " for texture " << texture
                  << " (" << prefix << ")" << endl;
        return;
    }
    QStringList files;
    for (const QString& name : names)
        files.append(directory + QLatin1Char('/') + name);
    mTextures[texture] = std::make_unique<VornaTextureArray>(files, true, false);

    // Pixmaps need a GUI application; without one the button picture is left out.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        VN_WARNING() << "no GUI application - no pixmap for texture " << texture << endl;
        return;
    }
    // Without a Pixmap entry the first animation frame serves as the button picture.
    QString pixmapName = texturePixmapFileName(texture);
    if (pixmapName.isNull())
        pixmapName = names.first();
    QPixmap pix;
    if (!pix.load(directory + QLatin1Char('/') + pixmapName) || pix.isNull()) {
        VN_WARNING() << "unable to load pixmap for texture " << texture << " from "
                    << directory << "/" << pixmapName << endl;
        // A plain green square stands in for an unreadable picture, so the texture still has
        // something to show on its button.
        pix = QPixmap(buttonSize, buttonSize);
        pix.fill(Qt::green);
    }
    // Larger pictures are cropped to their top left corner, not scaled, and smaller ones keep
    // their size: 256x256 becomes 50x50, and 30x80 becomes 30x50.
    mPixmaps[texture] = pix.copy(0, 0, qMin(pix.width(), buttonSize), qMin(pix.height(), buttonSize));
}

unsigned int VornaGroundTheme::textureCount() const
{
    return d->mTextures.size();
}

// The reference points into the theme, so it must not outlive it, and its text changes if another
// config file is loaded.
const QString& VornaGroundTheme::identifier() const
{
    return d->mIdentifier;
}

unsigned char VornaGroundTheme::amountOfLand(unsigned int texture) const
{
    return texture < textureCount() ? d->mTextures[texture].amountOfLand : 0;
}

unsigned char VornaGroundTheme::amountOfWater(unsigned int texture) const
{
    return texture < textureCount() ? d->mTextures[texture].amountOfWater : 0;
}

QRgb VornaGroundTheme::textureMiniMapColor(unsigned int texture) const
{
    return texture < textureCount() ? d->mTextures[texture].miniMapColor : 0;
}

// The fallback is 1 rather than 0 because callers divide by this value.
unsigned int VornaGroundTheme::textureAnimationDelay(unsigned int texture) const
{
    return texture < textureCount() ? d->mTextures[texture].animationDelay : 1;
}

// A null string marks an unknown texture; loadTextureImages relies on that to refuse it.
QString VornaGroundTheme::textureFileName(unsigned int texture) const
{
    return texture < textureCount() ? d->mTextures[texture].file : QString();
}

QString VornaGroundTheme::texturePixmapFileName(unsigned int texture) const
{
    return texture < textureCount() ? d->mTextures[texture].pixmapFile : QString();
}

// The theme keeps ownership, and loading the theme again destroys the array, so the pointer should
// not be held across a reload.
VornaTextureArray* VornaGroundTheme::textures(unsigned int texture) const
{
    const auto it = mTextures.find(texture);
    return it == mTextures.end() ? nullptr : it->second.get();
}

QPixmap VornaGroundTheme::pixmap(unsigned int texture) const
{
    const auto it = mPixmaps.find(texture);
    return it == mPixmaps.end() ? QPixmap() : it->second;
}
