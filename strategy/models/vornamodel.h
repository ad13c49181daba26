#pragma once
// One 3-D model of a unit type or object: meshes, materials and animation
// frames read from one model file, scaled so frame 0 fits the wanted size,
// with every point in one merged array (bound once per model by the drawer),
// five levels of detail per mesh, textures from the process-wide cache and,
// for facilities, one construction frame per mesh.
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <GL/gl.h>

class KConfigGroup;
class QColor;
class VnFrame;
class VnMaterial;
class VnMesh;
class VornaModelLoaderData;

// An animation mode: frames start .. start + range - 1, each shown for speed
// advance calls. Mode 0 (idle) always exists; 100 is the wreckage.
struct VornaAnimation {
    int start = 0;
    unsigned int range = 1;
    unsigned int speed = 1;
};

class VornaModel
{
public:
    VornaModel(const QString& dir, const QString& file, float width, float height);
    ~VornaModel();
    VornaModel(const VornaModel&) = delete;
    VornaModel& operator=(const VornaModel&) = delete;

    // Model texture name (lower case) -> texture file; used while loading.
    void setTextureNames(const QMap<QString, QString>& names);
    void clearTextureNames();
    void loadModel();
    void generateConstructionFrames();
    // Reads "FrameStart", "FrameRange" and "FrameSpeed" + suffix.
    void loadAnimationMode(int mode, const KConfigGroup& conf, const QString& suffix);
    void insertAnimationMode(int mode, int start, unsigned int range, unsigned int speed);
    void createDisplayLists(const QColor* teamColor);

    unsigned int frames() const;
    VnFrame* frame(unsigned int i) const;
    unsigned int constructionSteps() const;
    VnFrame* constructionStep(unsigned int step) const;
    const VornaAnimation* animation(int mode) const;
    unsigned int meshCount() const;
    VnMesh* mesh(unsigned int i) const;
    unsigned int materialCount() const;
    VnMaterial* material(unsigned int i) const;
    QMap<int, VnMesh*> allMeshes() const;
    const QString& directory() const;
    QString file() const;
    const float* pointArray() const;
    float width() const { return mWidth; }
    float height() const { return mHeight; }
    static unsigned int lodCount();

    // Binds the merged array as the vertex and texture-coordinate arrays.
    void setArrayPointers() const;

    bool loadModelData(VornaModelLoaderData* data);
    QString cleanTextureName(const char* name) const;
    QString cleanTextureName(const QString& name) const;

    struct VnHelper {
        float maxX = 0.0f, minX = 0.0f, maxY = 0.0f, minY = 0.0f, maxZ = 0.0f, minZ = 0.0f;
    };
    void computeBoundings(VnFrame* frame, VnHelper* box) const;
    void applyMasterScale();
    void mergeArrays();

private:
    void init();
    void generateLOD();
    void sortByDepth();
    void createBoundingObjects();
    void loadTextures(const QStringList& textures);

    struct VornaModelPrivate;
    VornaModelPrivate* d;
    float mWidth;
    float mHeight;
};
