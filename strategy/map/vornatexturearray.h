#pragma once
// A block of GL 2-D textures made from images, one per image (for a ground
// texture: its animation frames). Every texture made by an array is entered
// in a process-wide registry, so filter changes can be reapplied to all of
// them and all of them can be copied into another GL context.
#include <QImage>
#include <QList>
#include <QStringList>
#include <GL/gl.h>

class VnContext;

class VornaTextureArray
{
public:
    VornaTextureArray();
    // An unreadable file is replaced by a green 64 x 64 image.
    VornaTextureArray(const QStringList& files, bool mipmap = true, bool alpha = false);
    VornaTextureArray(const QList<QImage>& images, bool mipmap = true, bool alpha = false);
    ~VornaTextureArray();
    VornaTextureArray(const VornaTextureArray&) = delete;
    VornaTextureArray& operator=(const VornaTextureArray&) = delete;

    unsigned int count() const { return mCount; }
    // 0 for an index not below count().
    GLuint texture(unsigned int index) const { return (mTextures && index < mCount) ? mTextures[index] : 0; }

    // Fills an empty array; false when it already holds textures or no GL
    // context is current.
    bool createTextures(const QList<QImage>& images, bool mipmap, bool alpha);

    // Uploads one image into a texture name (scaled to powers of two).
    static bool createTexture(const QImage& image, GLuint texture, bool mipmap, bool alpha);
    // Sets the filters of the texture bound to GL_TEXTURE_2D from the
    // configured filter options.
    static void applyTexParameter(bool mipmap);
    // Reapplies the filters to every texture of every living array.
    static void resetAllTexParameter();
    // Copies the pixels of every registered texture from one context into
    // the same texture names of another; the destination stays current.
    static void copyAllTextures(VnContext* source, VnContext* destination);

    // Names of every registered texture, ascending.
    static QList<GLuint> registeredTextures();

    // The view's GL context class lives above this library; it installs how
    // to ask for and switch the current context. Without hooks, "current"
    // means a GLX context is current on this thread and contexts cannot be
    // switched.
    struct ContextHooks {
        bool (*hasCurrentContext)() = nullptr;
        void (*makeCurrent)(VnContext* context) = nullptr;
    };
    static void setContextHooks(const ContextHooks& hooks);
    static bool hasCurrentContext();

private:
    unsigned int mCount;
    GLuint* mTextures;
};
