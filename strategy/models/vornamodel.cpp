/*
 * Turns a model file into meshes, frames, materials and textures that are ready to draw, and owns
 * them until the model is destroyed. loadModel drives the work: it takes the loader's objects
 * over, prepares levels of detail, merges the points of the meshes into one array, scales the
 * frames to the wanted size and then binds textures and builds index caches. The private struct
 * holds the shared state, in which a mesh, frame or material slot may be null, so loops over them
 * check first. Construction frames and animation modes are separate additions that callers request
 * themselves. Before drawing, setArrayPointers must point OpenGL at the merged array.
 */
#include "vornamodel.h"

#include "vndebug.h"
#include "vnframe.h"
#include "vnmaterial.h"
#include "vnmatrix.h"
#include "vnmesh.h"
#include "vornamodelloader.h"
#include "vornamodeltextures.h"
#include "vornaprofiling.h"
#include "vornatexturearray.h"

#include <KConfigGroup>
#include <QMultiMap>
#include <cmath>
#include <vector>

struct VornaModel::VornaModelPrivate {
    std::vector<VnMesh*> mMeshes;
    std::vector<VnFrame*> mFrames;
    std::vector<VnMaterial*> mMaterials;
    QList<GLuint> mDisplayLists;
    std::vector<VnFrame*> mConstructionSteps;
    // Lookups find the newest record of a mode.
    QMultiMap<int, VornaAnimation> mAnimations;
    QMap<QString, QString> mTextureNames;
    QString mDirectory;
    QString mFile;
    float* mPoints = nullptr;

    // Runs after ~VornaModel has deleted frames and meshes, so no mesh outlives the material it
    // was given.
    ~VornaModelPrivate()
    {
        for (VnMaterial* m : mMaterials)
            delete m;
    }
};

namespace {

template <class T>
void deleteAll(std::vector<T*>& list)
{
    for (T* item : list)
        delete item;
    list.clear();
}

} // namespace

// Only stores the path and the target size; no file is read before loadModel. width and height are
// the extents in x and y that applyMasterScale fits frame 0 into.
VornaModel::VornaModel(const QString& dir, const QString& file, float width, float height)
{
    init();
    d->mDirectory = dir;
    d->mFile = file;
    mWidth = width;
    mHeight = height;
}

// Frames go before the meshes they draw, and the merged array goes after the meshes, whose points
// were moved into it. Deleting display lists needs a current OpenGL context.
VornaModel::~VornaModel()
{
    d->mTextureNames.clear();
    VornaModelTextures::modelTextures()->removeModel(this);
    deleteAll(d->mFrames);
    deleteAll(d->mConstructionSteps);
    for (GLuint list : d->mDisplayLists)
        glDeleteLists(list, 1);
    d->mAnimations.clear();
    deleteAll(d->mMeshes);
    delete[] d->mPoints;
    d->mPoints = nullptr;
    delete d;
}

void VornaModel::init()
{
    d = new VornaModelPrivate;
    mWidth = 0.0f;
    mHeight = 0.0f;
    // Gives the model a default mode from the start, so animation(0) finds a record even if no
    // configuration is ever loaded.
    insertAnimationMode(0, 0, 1, 1);
}

// Keys must be in lower case, because cleanTextureName lowers the name before it looks it up. The
// names have to be set before loadModel to have an effect on it.
void VornaModel::setTextureNames(const QMap<QString, QString>& names)
{
    d->mTextureNames = names;
}

void VornaModel::clearTextureNames()
{
    d->mTextureNames.clear();
}

// Each failure is reported and ends the load without a return value, so callers have to test the
// result, for instance by asking for a frame. The loader lives only during this call; what
// loadModelData took from it stays with the model.
void VornaModel::loadModel()
{
    if (d->mFile.isEmpty() || d->mDirectory.isEmpty()) {
        VN_ERROR(100) << "No file has been specified for loading" << endl;
        return;
    }
    VornaProfiler profiler(LoadModel);
    VornaModelLoader loader(d->mDirectory, d->mFile, this);
    if (!loader.loadModel()) {
        VN_ERROR(100) << "model " << d->mFile << " could not be loaded!" << endl;
        return;
    }
    if (!loader.data()) {
        VN_ERROR() << "NULL pointer: " << "data" << endl;
        return;
    }
    if (!loadModelData(loader.data())) {
        VN_ERROR(100) << "unable to load model data for " << d->mFile << endl;
        return;
    }
    if (frames() == 0) {
        VN_ERROR(100) << "0 frames loaded for model " << d->mFile << endl;
        return;
    }
    if (meshCount() == 0) {
        VN_ERROR(100) << "0 meshes loaded for model " << d->mFile << endl;
        return;
    }
    for (VnMesh* m : d->mMeshes) {
        if (!m) {
            VN_NULL_POINTER(m);
            continue;
        }
        m->calculateNormals();
    }
    generateLOD();
    // From here the points of all meshes lie in one array, and the scaling below reads them from
    // there.
    mergeArrays();
    sortByDepth();
    applyMasterScale();
    createBoundingObjects();

    // Materials that share a texture put its name in the list more than once, and untextured ones
    // add an empty name.
    QStringList textures;
    for (VnMaterial* mat : d->mMaterials) {
        if (!mat) {
            VN_NULL_POINTER(mat);
            continue;
        }
        textures.append(cleanTextureName(mat->textureName()));
    }
    {
        VornaProfiler textureProfiler(LoadModelTextures);
        loadTextures(textures);
    }
    // Texture objects belong to a context, so without a current one the load ends here, before the
    // chains and point caches are built.
    if (!VornaTextureArray::hasCurrentContext()) {
        VN_ERROR(100) << "NULL current context" << endl;
        return;
    }
    for (VnMaterial* mat : d->mMaterials) {
        if (!mat) {
            VN_NULL_POINTER(mat);
            continue;
        }
        // The name must pass through the same cleaning as in the list above, or the lookup would
        // miss the texture that was inserted. Object 0 marks an untextured material.
        const QString name = cleanTextureName(mat->textureName());
        mat->setTextureObject(name.isEmpty() ? 0 : VornaModelTextures::modelTextures()->texture(name));
    }
    for (VnMesh* m : d->mMeshes) {
        if (!m)
            continue;
        // The cache is written by walking the chain, so the nodes must be chained first. Both
        // steps come after the merge, so the cache holds indices into the merged array.
        m->addNodes();
        m->createPointCache();
    }
}

// Moves the loaded objects from data into this model. Meshes and frames are required, while a
// model without materials is accepted. When the frames are missing, the meshes have already been
// taken over and are freed with the model.
bool VornaModel::loadModelData(VornaModelLoaderData* data)
{
    VN_CHECK_POINTER(data, false);
    if (data->meshCount() == 0) {
        VN_ERROR(100) << "no mesh in model!" << endl;
        return false;
    }
    if (!d->mMeshes.empty()) {
        VN_WARNING(100)
                       << "meshes already loaded?? deleting existing meshes - this might crash if the pointers are "
                          "still used!"
                       << endl;
        deleteAll(d->mMeshes);
    }
    d->mMeshes.resize((size_t)data->meshCount(), nullptr);
    for (int i = 0; i < data->meshCount(); i++)
        d->mMeshes[(size_t)i] = data->mesh(i);
    // The destructor of this model deletes the meshes, so data has to let go of them without
    // deleting them; the same holds for the frames and materials below.
    data->clearMeshes(false);

    if (data->frameCount() == 0) {
        VN_ERROR(100) << "no frame in model" << endl;
        return false;
    }
    if (!d->mFrames.empty()) {
        VN_WARNING(100)
                       << "frames already loaded?? deleting existing frames - this might crash if the pointers are "
                          "still used!"
                       << endl;
        deleteAll(d->mFrames);
    }
    d->mFrames.resize((size_t)data->frameCount(), nullptr);
    for (int i = 0; i < data->frameCount(); i++)
        d->mFrames[(size_t)i] = data->frame(i);
    data->clearFrames(false);

    if (data->materialCount() > 0) {
        if (!d->mMaterials.empty()) {
            VN_WARNING(100)
                           << "materials already loaded?! deleting them - this might crash when they are still needed"
                           << endl;
            deleteAll(d->mMaterials);
        }
        d->mMaterials.resize((size_t)data->materialCount(), nullptr);
        for (int i = 0; i < data->materialCount(); i++)
            d->mMaterials[(size_t)i] = data->material(i);
    }
    data->clearMaterials(false);
    return true;
}

// Replaces a name that has an entry in mTextureNames and otherwise returns it in lower case, so
// "Wall.PNG" without an entry becomes "wall.png".
QString VornaModel::cleanTextureName(const QString& name) const
{
    const QString lower = name.toLower();
    auto it = d->mTextureNames.constFind(lower);
    return it != d->mTextureNames.constEnd() ? it.value() : lower;
}

QString VornaModel::cleanTextureName(const char* name) const
{
    return cleanTextureName(QString::fromLatin1(name));
}

void VornaModel::generateLOD()
{
    for (VnMesh* m : d->mMeshes) {
        if (!m) {
            VN_NULL_POINTER(m);
            continue;
        }
        m->generateLOD();
    }
}

// Gives the meshes consecutive ranges of one array, so a single pointer setup serves the whole
// model. A second call is refused, because the meshes already use the first array.
void VornaModel::mergeArrays()
{
    if (d->mPoints) {
        VN_ERROR(100) << "points already allocated" << endl;
        return;
    }
    size_t total = 0;
    for (VnMesh* m : d->mMeshes) {
        if (m)
            total += (size_t)m->pointCount() * (size_t)VnMesh::pointSize();
    }
    // At least one float is allocated, so mPoints is not null after a merge even when the meshes
    // have no points. The parentheses set the floats to zero.
    d->mPoints = new float[total > 0 ? total : 1]();
    // Counts points, not floats: after a first mesh of 100 points the second starts at point 100,
    // which is float 500.
    int index = 0;
    for (VnMesh* m : d->mMeshes) {
        if (!m) {
            VN_NULL_POINTER(m);
            continue;
        }
        index += (int)m->movePoints(d->mPoints, index);
    }
}

void VornaModel::sortByDepth()
{
    for (VnFrame* i : d->mFrames) {
        if (!i) {
            VN_NULL_POINTER(i);
            continue;
        }
        i->sortByDepth();
    }
}

// Widens box by the points of the frame's meshes, each placed by the matrix of its slot. The box
// is not reset here, so the caller passes a fresh one for each frame.
void VornaModel::computeBoundings(VnFrame* frame, VnHelper* box) const
{
    VN_CHECK_POINTER(frame);
    VN_CHECK_POINTER(box);
    for (unsigned int j = 0; j < frame->meshCount(); j++) {
        VnMesh* mesh = frame->mesh(j);
        if (!mesh) {
            VN_ERROR(100) << "NULL mesh at " << j << endl;
            continue;
        }
        const VnMatrix* matrix = frame->matrix((int)j);
        if (!matrix) {
            VN_ERROR(100) << "NULL matrix at " << j << endl;
            continue;
        }
        // p counts from 0 within the mesh, although its points already lie somewhere inside the
        // merged array.
        for (unsigned int p = 0; p < mesh->pointCount(); p++) {
            const VnVector3 in = mesh->vertex(p);
            VnVector3 v;
            matrix->transform(&v, &in);
            if (v.x() > box->maxX)
                box->maxX = v.x();
            else if (v.x() < box->minX)
                box->minX = v.x();
            if (v.y() > box->maxY)
                box->maxY = v.y();
            else if (v.y() < box->minY)
                box->minY = v.y();
            if (v.z() > box->maxZ)
                box->maxZ = v.z();
            else if (v.z() < box->minZ)
                box->minZ = v.z();
        }
    }
}

// Fits frame 0 into mWidth by mHeight and uses the same factor for the other frames, so the model
// does not change size during an animation. One factor for all axes keeps the proportions: a frame
// 4 wide and 2 high with a target of 2 by 2 gets min(2/2, 2/4) = 0.5 and ends up 2 by 1.
void VornaModel::applyMasterScale()
{
    if (d->mFrames.empty()) {
        VN_WARNING(100) << "no frames found!" << endl;
        return;
    }
    float scale = 1.0f;
    for (size_t f = 0; f < d->mFrames.size(); f++) {
        VnFrame* frame = d->mFrames[f];
        if (!frame)
            continue;
        // Each frame is measured by itself, because its lowest point and height can differ from
        // those of frame 0 even though the factor does not.
        VnHelper box;
        computeBoundings(frame, &box);
        if (f == 0) {
            // A flat extent would give an infinite ratio: only finite ratios
            // count, and without any the model keeps its size.
            const float dy = box.maxY - box.minY;
            const float dx = box.maxX - box.minX;
            if (dy != 0.0f && dx != 0.0f)
                scale = std::min(mHeight / dy, mWidth / dx);
            else if (dy != 0.0f)
                scale = mHeight / dy;
            else if (dx != 0.0f)
                scale = mWidth / dx;
            else
                scale = 1.0f;
        }
        for (unsigned int j = 0; j < frame->meshCount(); j++) {
            VnMatrix* old = frame->matrix((int)j);
            if (!old)
                continue;
            VnMatrix m;
            m.scale(scale, scale, scale);
            m.translate(0.0f, 0.0f, -box.minZ * scale);
            m.multiply(*old);
            *old = m;
        }
        // The box was measured before scaling, so its height needs the factor too: z from -1 to 3
        // at scale 0.5 gives 2.
        frame->setDepthMultiplier((box.maxZ - box.minZ) * scale);
    }
}

void VornaModel::createBoundingObjects()
{
    for (VnMesh* m : d->mMeshes) {
        if (!m) {
            VN_NULL_POINTER(m);
            continue;
        }
        m->createBoundingObject();
    }
}

// Registers the names under this model; removeModel in the destructor is the counterpart. The
// names must already be cleaned.
void VornaModel::loadTextures(const QStringList& textures)
{
    for (const QString& name : textures) {
        // An untextured material has nothing to load.
        if (name.isEmpty())
            continue;
        VornaModelTextures::modelTextures()->insert(this, name);
    }
}

// Builds frames that show the model growing: step i holds the first i + 1 meshes of the sorted
// list, so three meshes give three steps and the last is complete. The steps are made from frame 0
// as it is now, so this belongs after loadModel, once the matrices are scaled.
void VornaModel::generateConstructionFrames()
{
    VnFrame* frame0 = frame(0);
    if (!frame0) {
        VN_ERROR(100) << "No frame was loaded yet!" << endl;
        return;
    }
    if (!d->mConstructionSteps.empty()) {
        VN_WARNING(100) << "construction frames already generated" << endl;
        return;
    }
    QList<VnMeshSorter::Mesh> list;
    for (unsigned int i = 0; i < frame0->meshCount(); i++) {
        // Slots without a mesh have no height to sort by and nothing to show.
        if (!frame0->mesh(i))
            continue;
        VnMeshSorter::Mesh m;
        m.matrix = frame0->matrix((int)i);
        m.mesh = frame0->mesh(i);
        m.hidden = frame0->hidden(i);
        list.append(m);
    }
    if (list.isEmpty())
        return;
    VnMeshSorter::sortByZ(&list, false);
    std::vector<unsigned int> indices;
    for (int i = 0; i < list.count(); i++) {
        // Sorting and skipped slots change the positions, so the slot in frame 0 has to be looked
        // up again. With slots A, null, B and the sorted order B, A, the steps get the indices {2}
        // and {2, 0}.
        unsigned int index = 0;
        for (unsigned int j = 0; j < frame0->meshCount(); j++) {
            if (frame0->mesh(j) == list[i].mesh)
                index = j;
        }
        indices.push_back(index);
        // indices keeps growing and may move its storage on the next push_back, so the new frame
        // may use the pointer only during its construction.
        d->mConstructionSteps.push_back(new VnFrame(*frame0, indices.data(), (unsigned int)indices.size()));
    }
}

// Mode 0 must exist at all times, so bad values are replaced by a single still frame and the old
// record gives way to the new one. Other modes with bad values are dropped silently, and a valid
// record is added beside earlier ones of the same mode.
void VornaModel::insertAnimationMode(int mode, int start, unsigned int range, unsigned int speed)
{
    const bool invalid = start < 0 || range == 0 || speed == 0;
    if (mode == 0) {
        if (invalid) {
            VN_WARNING(100) << "invalid values for default mode! start=" << start
                           << ",range=" << range << ",speed=" << speed << endl;
            start = 0;
            range = 1;
            speed = 1;
        }
        d->mAnimations.remove(0);
    } else if (invalid) {
        return;
    }
    VornaAnimation a;
    a.start = start;
    a.range = range;
    a.speed = speed;
    d->mAnimations.insert(mode, a);
}

// The defaults decide what a missing entry means. Mode 0 falls back to 0, 1, 1, which is valid,
// while for other modes -1, 0, 0 makes insertAnimationMode drop the record, so a mode needs all
// three entries to be added. The suffix is appended to each key: "_a" reads FrameStart_a.
void VornaModel::loadAnimationMode(int mode, const KConfigGroup& conf, const QString& suffix)
{
    const bool idle = mode == 0;
    const int start = conf.readEntry(QStringLiteral("FrameStart") + suffix, idle ? 0 : -1);
    const unsigned int range = conf.readEntry(QStringLiteral("FrameRange") + suffix, idle ? 1u : 0u);
    const unsigned int speed = conf.readEntry(QStringLiteral("FrameSpeed") + suffix, idle ? 1u : 0u);
    insertAnimationMode(mode, start, range, speed);
}

void VornaModel::createDisplayLists(const QColor*)
{
    // Models are drawn through their frames; nothing is compiled.
}

unsigned int VornaModel::frames() const
{
    return (unsigned int)d->mFrames.size();
}

// Returns null past the end, which callers use to notice a model that did not load.
VnFrame* VornaModel::frame(unsigned int i) const
{
    return i < d->mFrames.size() ? d->mFrames[i] : nullptr;
}

unsigned int VornaModel::constructionSteps() const
{
    return (unsigned int)d->mConstructionSteps.size();
}

// Steps past the end give the last one, which is the complete model; null means that no steps were
// generated.
VnFrame* VornaModel::constructionStep(unsigned int step) const
{
    if (d->mConstructionSteps.empty())
        return nullptr;
    if (step < d->mConstructionSteps.size())
        return d->mConstructionSteps[step];
    return d->mConstructionSteps.back();
}

// The pointer leads into the map itself, so it must not be kept across a later
// insertAnimationMode, which removes the old record for mode 0. Null means the mode has no valid
// record.
const VornaAnimation* VornaModel::animation(int mode) const
{
    auto it = d->mAnimations.constFind(mode);
    return it != d->mAnimations.constEnd() ? &it.value() : nullptr;
}

unsigned int VornaModel::meshCount() const
{
    return (unsigned int)d->mMeshes.size();
}

VnMesh* VornaModel::mesh(unsigned int i) const
{
    return i < d->mMeshes.size() ? d->mMeshes[i] : nullptr;
}

unsigned int VornaModel::materialCount() const
{
    return (unsigned int)d->mMaterials.size();
}

VnMaterial* VornaModel::material(unsigned int i) const
{
    return i < d->mMaterials.size() ? d->mMaterials[i] : nullptr;
}

// Keys are slot numbers as used by mesh(i), so a null slot leaves a gap instead of shifting the
// later meshes.
QMap<int, VnMesh*> VornaModel::allMeshes() const
{
    QMap<int, VnMesh*> meshes;
    for (size_t i = 0; i < d->mMeshes.size(); i++) {
        VnMesh* m = d->mMeshes[i];
        if (!m) {
            VN_NULL_POINTER(m);
            continue;
        }
        meshes.insert((int)i, m);
    }
    return meshes;
}

const QString& VornaModel::directory() const
{
    return d->mDirectory;
}

QString VornaModel::file() const
{
    return d->mDirectory + d->mFile;
}

const float* VornaModel::pointArray() const
{
    return d->mPoints;
}

unsigned int VornaModel::lodCount()
{
    return VnMesh::lodCount();
}

// One point takes 5 floats, so the stride is 20 bytes and the texels start 12 bytes into each
// point. OpenGL keeps these addresses rather than copying the data, so the call is needed again
// after another model has set its own, and the model must outlive the drawing.
void VornaModel::setArrayPointers() const
{
    const GLsizei stride = (GLsizei)(VnMesh::pointSize() * sizeof(float));
    glVertexPointer(3, GL_FLOAT, stride, d->mPoints + VnMesh::vertexPos());
    glTexCoordPointer(2, GL_FLOAT, stride, d->mPoints + VnMesh::texelPos());
}
