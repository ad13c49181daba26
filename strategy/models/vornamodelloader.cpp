/*
 * Picks a reader by the suffix of the file name and lets it fill a fresh VornaModelLoaderData with
 * meshes, materials and frames. The loader keeps that object and deletes it at the end, together
 * with each piece still listed in it. Code that wants to keep pieces must clear the lists with
 * deleteItems false first, which empties them without deleting anything.
 */
#include "vornamodelloader.h"

#include "vn3dsload.h"
#include "vndebug.h"
#include "vnframe.h"
#include "vnmaterial.h"
#include "vnmesh.h"

namespace {

template <class T>
void clearMap(QMap<int, T*>& map, bool deleteItems)
{
    if (deleteItems)
        qDeleteAll(map);
    map.clear();
}

} // namespace

VornaModelLoaderData::~VornaModelLoaderData()
{
    clearMeshes(true);
    clearMaterials(true);
    clearFrames(true);
}

// The count before the insert becomes the index, so the first mesh gets 0 and the second 1. This
// stays dense because pieces are only removed all at once.
int VornaModelLoaderData::addMesh(VnMesh* mesh)
{
    const int index = mMeshes.count();
    mMeshes.insert(index, mesh);
    return index;
}

int VornaModelLoaderData::addMaterial()
{
    const int index = mMaterials.count();
    mMaterials.insert(index, new VnMaterial);
    return index;
}

int VornaModelLoaderData::addFrame()
{
    const int index = mFrames.count();
    mFrames.insert(index, new VnFrame);
    return index;
}

void VornaModelLoaderData::clearMeshes(bool deleteItems)
{
    clearMap(mMeshes, deleteItems);
}

void VornaModelLoaderData::clearMaterials(bool deleteItems)
{
    clearMap(mMaterials, deleteItems);
}

void VornaModelLoaderData::clearFrames(bool deleteItems)
{
    clearMap(mFrames, deleteItems);
}

VornaModelLoader::VornaModelLoader(const QString& dir, const QString& file, VornaModel* model)
{
    init();
    mDirectory = dir;
    if (!mDirectory.endsWith(QLatin1Char('/')))
        mDirectory += QLatin1Char('/');
    mFile = file;
    mModel = model;
}

VornaModelLoader::~VornaModelLoader()
{
    delete mData;
}

void VornaModelLoader::init()
{
    mModel = nullptr;
    mData = nullptr;
}

bool VornaModelLoader::loadModel()
{
    if (mFile.isEmpty()) {
        VN_ERROR() << "no file set" << endl;
        return false;
    }
    if (!mModel) {
        VN_ERROR() << "no model set" << endl;
        return false;
    }
    if (mData) {
        VN_ERROR() << "model already loaded?! deleting previous data" << endl;
        delete mData;
        mData = nullptr;
    }
    // Set before the reader runs, so after a failed load data() is non-null and may hold part of a
    // model. Only the return value tells success.
    mData = new VornaModelLoaderData;
    if (mFile.right(4) == QLatin1String(".3ds")) {
        Vn3DSLoad loader(mDirectory, mFile, mData);
        if (loader.loadModel())
            return true;
        VN_ERROR() << "error while loading from .3ds file" << endl;
        return false;
    }
    VN_ERROR() << "don't know file suffix of " << absoluteFileName() << endl;
    return false;
}
