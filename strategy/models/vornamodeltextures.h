#pragma once
// The one process-wide cache of the textures that models use: each file is
// loaded once into one GL texture, shared by every model naming it, and
// deleted when the last of those models goes.
#include <QList>
#include <QMap>
#include <QString>
#include <GL/gl.h>

class VornaModel;

class VornaModelTextures
{
public:
    VornaModelTextures();
    ~VornaModelTextures();
    VornaModelTextures(const VornaModelTextures&) = delete;
    VornaModelTextures& operator=(const VornaModelTextures&) = delete;

    static VornaModelTextures* modelTextures();

    // Registers the model as a user of the file's texture, loading the file
    // when it is not cached. 0 for a null model, and 0 (nothing cached)
    // while no GL context is current.
    GLuint insert(VornaModel* model, const QString& file);
    GLuint texture(const QString& file) const;
    void loadTexture(const QString& file, GLuint texture);
    void removeModel(VornaModel* model);
    void removeTexture(GLuint texture);
    void reloadTextures();
    const QString& texturePath() const;

    // The files cached, in name order, and the users of one texture.
    QStringList files() const;
    QList<VornaModel*> models(GLuint texture) const;

private:
    struct VornaModelTexturesPrivate;
    VornaModelTexturesPrivate* d;
};
