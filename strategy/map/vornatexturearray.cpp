/*
 * Turns lists of images into GL textures and keeps a process-wide registry of their names. An
 * array generates its names, registers each one with its mipmap flag and then uploads the images;
 * its destructor takes the names out again. The registry is what lets filters be reapplied, or
 * pixels be copied to another context, without knowing which arrays exist. GL work needs a current
 * context, which is asked for and switched through installable hooks, with GLX answering the
 * question when no hook is set.
 */
#include "vornatexturearray.h"

#include "vndebug.h"
#include "vornaconfig.h"

#include <GL/glu.h>
#include <GL/glx.h>
#include <map>
#include <memory>
#include <vector>


namespace {

// What must be remembered about a texture after its upload: the mipmap flag decides later which
// minification filter it gets and whether a copy rebuilds its smaller levels.
struct VnTextureInfo {
    GLuint texture;
    bool mipmap;
};

// Arrays held by other statics (the particle texture cache, a species'
// models) are destroyed at exit in an order no file decides, and each of
// them reaches the registry and the hooks: these two are never destroyed,
// so they outlive every array.
// Ordered, so resetting and copying visit textures in a fixed order.
std::map<GLuint, std::unique_ptr<VnTextureInfo>>& textureRegistry()
{
    static auto* registry = new std::map<GLuint, std::unique_ptr<VnTextureInfo>>;
    return *registry;
}

VornaTextureArray::ContextHooks& contextHooks()
{
    static auto* hooks = new VornaTextureArray::ContextHooks;
    return *hooks;
}

const int textureArea = 110;

int magnificationFilter()
{
    // A null configuration is allowed here and in the next two functions; a fixed linear filter
    // then stands in.
    if (vnConfig())
        return vnConfig()->magnificationFilter();
    return GL_LINEAR;
}

int minificationFilter()
{
    if (vnConfig())
        return vnConfig()->minificationFilter();
    return GL_LINEAR;
}

int mipmapMinificationFilter()
{
    if (vnConfig())
        return vnConfig()->mipmapMinificationFilter();
    return GL_LINEAR_MIPMAP_NEAREST;
}

// Smallest power of two not below n: 100 gives 128, 64 stays 64, and zero or a negative number
// gives 1.
int nextPowerOfTwo(int n)
{
    if (n <= 1)
        return 1;
    int p = 1;
    while (p < n)
        p <<= 1;
    return p;
}

} // namespace

VornaTextureArray::VornaTextureArray() : mCount(0), mTextures(nullptr)
{
}

VornaTextureArray::VornaTextureArray(const QStringList& files, bool mipmap, bool alpha)
    : mCount(0), mTextures(nullptr)
{
    // Each file adds exactly one image, readable or not, so texture i always belongs to file i.
    QList<QImage> images;
    for (const QString& file : files) {
        QImage image(file);
        if (image.isNull()) {
            VN_WARNING(textureArea) << "could not load " << file << endl;
            image = QImage(64, 64, QImage::Format_RGB32);
            image.fill(Qt::green);
        }
        images.append(image);
    }
    if (!createTextures(images, mipmap, alpha))
        VN_WARNING(textureArea) << "Could not create textures" << endl;
}

VornaTextureArray::VornaTextureArray(const QList<QImage>& images, bool mipmap, bool alpha)
    : mCount(0), mTextures(nullptr)
{
    // On failure the array stays empty: count() is 0 and texture() returns 0 for any index.
    if (!createTextures(images, mipmap, alpha))
        VN_WARNING(textureArea) << "Could not create textures" << endl;
}

VornaTextureArray::~VornaTextureArray()
{
    if (!mTextures)
        return;
    auto& registry = textureRegistry();
    // Unregister even without a context, so that later filter resets and copies never visit names
    // whose array is gone.
    for (unsigned int i = 0; i < mCount; i++)
        registry.erase(mTextures[i]);
    // At process exit no context is current any more; GL calls then do nothing useful.
    if (hasCurrentContext()) {
        glBindTexture(GL_TEXTURE_2D, 0);
        glDeleteTextures(mCount, mTextures);
    }
    delete[] mTextures;
}

void VornaTextureArray::setContextHooks(const ContextHooks& hooks)
{
    // Replaces both hooks together; a null member brings back the behaviour without that hook.
    contextHooks() = hooks;
}

bool VornaTextureArray::hasCurrentContext()
{
    if (contextHooks().hasCurrentContext)
        return contextHooks().hasCurrentContext();
    return glXGetCurrentContext() != nullptr;
}

QList<GLuint> VornaTextureArray::registeredTextures()
{
    QList<GLuint> names;
    for (const auto& entry : textureRegistry())
        names.append(entry.first);
    return names;
}

bool VornaTextureArray::createTextures(const QList<QImage>& images, bool mipmap, bool alpha)
{
    if (hasCurrentContext()) {
        // Reading the error also clears it, so an older failure is logged here and not blamed on
        // the textures made below.
        const GLenum error = glGetError();
        if (error != GL_NO_ERROR) {
            VN_ERROR(textureArea) << "OpenGL Error before loading textures: "
                                 << (const char*)gluErrorString(error) << endl;
        }
    }
    // An array is filled at most once. A call that stopped for lack of a context has set neither
    // member, so it can be repeated.
    if (mTextures || mCount)
        return false;
    if (!hasCurrentContext()) {
        VN_ERROR(textureArea) << "NULL current context!!" << endl;
        return false;
    }
    mCount = images.count();
    // At least one element is allocated, so even an empty image list leaves a non-null pointer and
    // counts as filled. The parentheses zero the names.
    mTextures = new GLuint[mCount > 0 ? mCount : 1]();
    if (mCount > 0)
        glGenTextures(mCount, mTextures);
    auto& registry = textureRegistry();
    for (unsigned int i = 0; i < mCount; i++)
        registry[mTextures[i]] = std::make_unique<VnTextureInfo>(VnTextureInfo{mTextures[i], mipmap});
    // An image that fails to upload keeps its name in the array, so the indexes of the others do
    // not shift.
    for (unsigned int i = 0; i < mCount; i++)
        createTexture(images.at(i), mTextures[i], mipmap, alpha);
    return true;
}

bool VornaTextureArray::createTexture(const QImage& image, GLuint texture, bool mipmap, bool alpha)
{
    if (!hasCurrentContext()) {
        VN_ERROR(textureArea) << "NULL current context!!" << endl;
        return false;
    }
    // This also clears the pending error, so that the check after the upload speaks for this
    // texture.
    if (glGetError() != GL_NO_ERROR)
        VN_ERROR(textureArea) << "OpenGL Error before loading texture" << endl;
    if (image.isNull()) {
        VN_ERROR(textureArea) << "NULL image" << endl;
        return false;
    }
    const int w = nextPowerOfTwo(image.width());
    const int h = nextPowerOfTwo(image.height());
    // QImage shares its pixels, so nothing is copied when both sides are already powers of two.
    // Otherwise each side grows on its own: 100 x 64 becomes 128 x 64, stretched.
    QImage scaled = image;
    if (w != image.width() || h != image.height())
        scaled = image.scaled(w, h, Qt::IgnoreAspectRatio);
    if (scaled.isNull()) {
        VN_WARNING(textureArea) << "using fallback image" << endl;
        scaled = QImage(w, h, QImage::Format_RGB32);
        scaled.fill(Qt::red);
    }
    // GL's byte order (red, green, blue, alpha) and its first row at the
    // bottom: the same bytes QGLWidget::convertToGLFormat gives, without the
    // widget library that comes with it.
    const QImage gl =
        scaled.convertToFormat(QImage::Format_ARGB32).convertToFormat(QImage::Format_RGBA8888).mirrored();
    // The filter and upload calls below act on whatever is bound, so this must come first. The
    // texture is still bound on return.
    glBindTexture(GL_TEXTURE_2D, texture);
    // The pixels handed over always have four channels; with GL_RGB the texture just does not keep
    // the alpha.
    const GLint internalFormat = alpha ? GL_RGBA : GL_RGB;
    if (mipmap) {
        applyTexParameter(true);
        const int result = gluBuild2DMipmaps(GL_TEXTURE_2D, internalFormat, gl.width(), gl.height(), GL_RGBA,
                                             GL_UNSIGNED_BYTE, gl.constBits());
        if (result != 0)
            VN_WARNING(textureArea) << "gluBuild2DMipmaps returned error: " << result << endl;
    } else {
        applyTexParameter(false);
        glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, gl.width(), gl.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     gl.constBits());
    }
    if (glGetError() != GL_NO_ERROR) {
        VN_ERROR(textureArea) << "OpenGL Error when loading texture " << texture << endl;
        return false;
    }
    return true;
}

void VornaTextureArray::applyTexParameter(bool mipmap)
{
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, (float)magnificationFilter());
    // A texture with only level 0 must not get a mipmap filter: GL would treat it as incomplete
    // and not sample it properly. Hence the flag has to match how the texture was uploaded.
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, (float)(mipmap ? mipmapMinificationFilter() : minificationFilter()));
}

// Needs a current context that owns the textures. The binding is changed, and the highest
// registered name stays bound.
void VornaTextureArray::resetAllTexParameter()
{
    for (const auto& entry : textureRegistry()) {
        glBindTexture(GL_TEXTURE_2D, entry.second->texture);
        applyTexParameter(entry.second->mipmap);
    }
}

// Works in two passes, reading everything into memory under the source and then uploading under
// the destination, so the context is switched only twice. Names are kept, so the numbers held by
// the arrays fit both contexts.
void VornaTextureArray::copyAllTextures(VnContext* src, VnContext* dest)
{
    VN_CHECK_POINTER(src);
    VN_CHECK_POINTER(dest);
    const auto& registry = textureRegistry();
    if (registry.empty())
        return;
    // Checked before anything is touched, so without a switching hook the current context stays as
    // it was.
    if (!contextHooks().makeCurrent) {
        VN_ERROR() << "no way to switch GL contexts" << endl;
        return;
    }
    struct Record {
        GLuint texture;
        std::vector<unsigned char> buffer;
        GLint width;
        GLint height;
        GLint internalFormat;
        bool mipmap;
    };
    std::vector<Record> records;
    records.reserve(registry.size());
    contextHooks().makeCurrent(src);
    for (const auto& entry : registry) {
        Record r{entry.second->texture, {}, 0, 0, 0, entry.second->mipmap};
        glBindTexture(GL_TEXTURE_2D, r.texture);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &r.width);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &r.height);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_COMPONENTS, &r.internalFormat);
        if ((r.internalFormat == GL_RGB || r.internalFormat == GL_RGBA) && r.width > 0 && r.height > 0) {
            // Four bytes per texel, so 64 x 64 needs 16384. The cast comes first so that the
            // product is computed in size_t, not int.
            r.buffer.resize(size_t(r.width) * r.height * 4);
            glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, r.buffer.data());
        } else {
            VN_WARNING() << "internal format neither GL_RGB nor GL_RGBA" << endl;
        }
        // A texture that was not read is recorded too, with an empty buffer, which the second pass
        // skips. Moving avoids copying the pixels.
        records.push_back(std::move(r));
    }
    contextHooks().makeCurrent(dest);
    for (const Record& r : records) {
        // Binding a name the destination does not know yet creates the texture there.
        glBindTexture(GL_TEXTURE_2D, r.texture);
        if (r.buffer.empty()) {
            VN_ERROR(textureArea) << "NULL buffer" << endl;
            continue;
        }
        // Only level 0 was read, so the smaller levels are built anew from it.
        if (r.mipmap) {
            const int result = gluBuild2DMipmaps(GL_TEXTURE_2D, r.internalFormat, r.width, r.height, GL_RGBA,
                                                 GL_UNSIGNED_BYTE, r.buffer.data());
            if (result != 0)
                VN_WARNING(textureArea) << "gluBuild2DMipmaps returned error: " << result
                                       << endl;
        } else {
            glTexImage2D(GL_TEXTURE_2D, 0, r.internalFormat, r.width, r.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         r.buffer.data());
        }
    }
}
