#pragma once
// Turns one model file into the raw pieces of a model (meshes, materials,
// animation frames), choosing the file reader by the file name's suffix.
#include <QMap>
#include <QString>

class VnFrame;
class VnMaterial;
class VnMesh;
class VornaModel;

// The pieces a reader produced, under dense indices from 0. Owned until a
// clear call with deleteItems false hands them over.
class VornaModelLoaderData
{
public:
    VornaModelLoaderData() = default;
    ~VornaModelLoaderData();
    VornaModelLoaderData(const VornaModelLoaderData&) = delete;
    VornaModelLoaderData& operator=(const VornaModelLoaderData&) = delete;

    int addMesh(VnMesh* mesh);
    int addMaterial();
    int addFrame();

    int meshCount() const { return mMeshes.count(); }
    int materialCount() const { return mMaterials.count(); }
    int frameCount() const { return mFrames.count(); }
    VnMesh* mesh(int index) const { return mMeshes.value(index); }
    VnMaterial* material(int index) const { return mMaterials.value(index); }
    VnFrame* frame(int index) const { return mFrames.value(index); }

    void clearMeshes(bool deleteItems);
    void clearMaterials(bool deleteItems);
    void clearFrames(bool deleteItems);

private:
    QMap<int, VnMesh*> mMeshes;
    QMap<int, VnMaterial*> mMaterials;
    QMap<int, VnFrame*> mFrames;
};

class VornaModelLoader
{
public:
    VornaModelLoader(const QString& dir, const QString& file, VornaModel* model);
    ~VornaModelLoader();
    VornaModelLoader(const VornaModelLoader&) = delete;
    VornaModelLoader& operator=(const VornaModelLoader&) = delete;

    bool loadModel();
    VornaModelLoaderData* data() const { return mData; }
    // Always ends with "/".
    const QString& directory() const { return mDirectory; }
    QString absoluteFileName() const { return mDirectory + mFile; }

private:
    void init();

    QString mDirectory;
    QString mFile;
    VornaModel* mModel;
    VornaModelLoaderData* mData;
};
