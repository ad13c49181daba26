/*
 * Maps texture files to GL textures and keeps, for each texture, the list of models using it.
 * Inserting a model loads the file at its first use and adds the model to the list; removing the
 * model takes it off all lists and deletes the textures left without users. The two maps are
 * linked by the GL texture number and have to change together. A reload replaces the images but
 * keeps the numbers, so the lists stay valid.
 */
#include "vornamodeltextures.h"

#include "vndebug.h"
#include "vnstandarddirs.h"
#include "vornaconfig.h"
#include "vornatexturearray.h"

#include <QImage>

namespace {

const int textureArea = 110;
const char* markerFile = "vorna/themes/textures/concrt1.jpg";
const char* textureDir = "vorna/themes/textures/";

} // namespace

struct VornaModelTextures::VornaModelTexturesPrivate {
    QMap<QString, GLuint> mTextureNames;
    // Holds one entry per insert call, so a model that inserted the same file twice is listed
    // twice.
    QMap<GLuint, QList<VornaModel*>> mModels;
    QString mTexturePath;
};

VornaModelTextures::VornaModelTextures() : d(new VornaModelTexturesPrivate)
{
    const QString marker = VnStandardDirs::global()->locate(QStringLiteral("data"), QLatin1String(markerFile));
    // The marker file is located only to learn its directory. Cutting the 11 characters of its
    // name from "/data/concrt1.jpg" leaves "/data/" with the slash, so a file name can be appended
    // directly. When the marker isn't found, the relative path is used.
    if (marker.isEmpty())
        d->mTexturePath = QLatin1String(textureDir);
    else
        d->mTexturePath = marker.left(marker.length() - (int)qstrlen("concrt1.jpg"));
}

VornaModelTextures::~VornaModelTextures()
{
    if (!d->mTextureNames.isEmpty())
        VN_WARNING(textureArea) << "Not all textures have been deleted yet!!" << endl;
    delete d;
}

VornaModelTextures* VornaModelTextures::modelTextures()
{
    // Models held by statics (a species' data) leave it in their destructors
    // at exit, in an order no file decides: it is never destroyed.
    static auto* instance = new VornaModelTextures;
    return instance;
}

GLuint VornaModelTextures::insert(VornaModel* model, const QString& file)
{
    if (!model) {
        VN_ERROR(textureArea) << "NULL model" << endl;
        return 0;
    }
    GLuint texture = 0;
    auto it = d->mTextureNames.constFind(file);
    if (it != d->mTextureNames.constEnd()) {
        texture = it.value();
    } else {
        // Without a context glGenTextures writes nothing: caching that name
        // would hand every later model a texture that does not exist.
        if (!VornaTextureArray::hasCurrentContext()) {
            VN_ERROR(textureArea) << "NULL current context - texture " << file
                                 << " not loaded" << endl;
            return 0;
        }
        glGenTextures(1, &texture);
        loadTexture(file, texture);
        d->mTextureNames.insert(file, texture);
    }
    d->mModels[texture].append(model);
    return texture;
}

GLuint VornaModelTextures::texture(const QString& file) const
{
    // 0 means not cached, as GL never generates 0 as a texture name.
    return d->mTextureNames.value(file, 0);
}

void VornaModelTextures::loadTexture(const QString& file, GLuint texture)
{
    QImage image(d->mTexturePath + file);
    // An unreadable file gives a plain red square instead of a failure. insert() caches it like a
    // real image, so the file is not tried again before a reload or until its last user has gone.
    if (image.isNull()) {
        VN_ERROR(textureArea) << "Could not load " << file << " from "
                             << d->mTexturePath << endl;
        image = QImage(64, 64, QImage::Format_RGB32);
        image.fill(Qt::red);
    }
    const bool mipmap = vnConfig() ? vnConfig()->modelTexturesMipmaps() : true;
    VornaTextureArray::createTexture(image, texture, mipmap, false);
}

void VornaModelTextures::removeModel(VornaModel* model)
{
    if (!model) {
        VN_ERROR(textureArea) << "NULL model" << endl;
        return;
    }
    // Collected first and deleted afterwards, because removeTexture() erases from mModels, which
    // would invalidate the iterator of the loop above it.
    QList<GLuint> unused;
    for (auto it = d->mModels.begin(); it != d->mModels.end(); ++it) {
        // Takes out repeated entries as well, so one call is enough however often the model was
        // inserted.
        it.value().removeAll(model);
        if (it.value().isEmpty())
            unused.append(it.key());
    }
    for (GLuint texture : unused)
        removeTexture(texture);
}

void VornaModelTextures::removeTexture(GLuint texture)
{
    if (!d->mModels.value(texture).isEmpty()) {
        VN_ERROR(textureArea)
                             << "There are still models referencing this texture! Deleting anyway..." << endl;
    }
    d->mModels.remove(texture);
    for (auto it = d->mTextureNames.begin(); it != d->mTextureNames.end(); ++it) {
        // A texture belongs to one file, so the search can end at the first match. It also has to
        // end there, since the erase invalidates the iterator.
        if (it.value() == texture) {
            d->mTextureNames.erase(it);
            break;
        }
    }
    // At exit no context is current any more and there is nothing to delete.
    if (VornaTextureArray::hasCurrentContext())
        glDeleteTextures(1, &texture);
}

void VornaModelTextures::reloadTextures()
{
    for (auto it = d->mTextureNames.cbegin(); it != d->mTextureNames.cend(); ++it) {
        const GLuint texture = it.value();
        glDeleteTextures(1, &texture);
        loadTexture(it.key(), texture);
    }
}

const QString& VornaModelTextures::texturePath() const
{
    return d->mTexturePath;
}

QStringList VornaModelTextures::files() const
{
    return d->mTextureNames.keys();
}

QList<VornaModel*> VornaModelTextures::models(GLuint texture) const
{
    return d->mModels.value(texture);
}
