/*
 * Keeps the parallel arrays of a model pose, one entry per slot for matrix, mesh and hidden flag,
 * and draws or reorders them. Slots come from allocMeshes, either called directly and then filled
 * through the setters, or reached through the copying constructors and copyMeshes. Sorting bundles
 * each slot into one entry, so that its three parts move together, and the sorters measure a mesh
 * by having it compute its bounds under the slot's matrix.
 */
#include "vnframe.h"

#include "vndebug.h"
#include "vnmatrix.h"
#include "vnmesh.h"

#include <QMap>
#include <cmath>
#include <vector>

VnFrame::VnFrame()
{
    init();
}

VnFrame::VnFrame(const VnFrame& frame, unsigned int first, unsigned int count)
{
    // Must come first: copyMeshes ends in allocMeshes, which reads the count and the array
    // pointers.
    init();
    mDisplayList = frame.mDisplayList;
    mDepthMultiplier = frame.mDepthMultiplier;
    if (count == 0) {
        VN_WARNING() << "no mesh copied" << endl;
        return;
    }
    // Compared without adding: first + count may wrap around.
    if (first > frame.mMeshCount || count > frame.mMeshCount - first) {
        VN_ERROR() << "can't copy " << count << " meshes starting at " << first
                  << ", as there are only " << frame.mMeshCount << " meshes!" << endl;
        // The range is cut to what exists: with 5 meshes, first = 3 and count = 4 leave 2, and a
        // first of 7 leaves 0.
        count = first < frame.mMeshCount ? frame.mMeshCount - first : 0;
    }
    std::vector<unsigned int> meshes(count);
    for (unsigned int i = 0; i < count; i++)
        meshes[i] = first + i;
    copyMeshes(frame, meshes.data(), count);
}

VnFrame::VnFrame(const VnFrame& frame, const unsigned int* meshes, unsigned int count)
{
    init();
    mDisplayList = frame.mDisplayList;
    mDepthMultiplier = frame.mDepthMultiplier;
    copyMeshes(frame, meshes, count);
}

VnFrame::~VnFrame()
{
    if (mDisplayList != 0)
        glDeleteLists(mDisplayList, 1);
    // Matrices are freed through the block, since sorting may have shuffled the pointers in
    // mMatrices. Of the meshes only the pointer array goes, because the frame does not own them.
    delete[] mMatrixBlock;
    delete[] mMatrices;
    delete[] mMeshes;
    delete[] mHidden;
}

void VnFrame::init()
{
    mDisplayList = 0;
    mDepthMultiplier = 0.0f;
    mMeshCount = 0;
    mMatrices = nullptr;
    mMatrixBlock = nullptr;
    mMeshes = nullptr;
    mHidden = nullptr;
}

void VnFrame::allocMeshes(int count)
{
    // Slots can be allocated once per frame; a second call is reported and leaves the existing
    // ones as they are.
    if (mMeshCount != 0) {
        VN_ERROR() << "meshes already loaded" << endl;
        return;
    }
    if (mMatrices) {
        VN_ERROR() << "matrices already allocated??" << endl;
        delete[] mMatrices;
        mMatrices = nullptr;
        delete[] mMatrixBlock;
        mMatrixBlock = nullptr;
    }
    if (mMeshes) {
        VN_ERROR() << "meshes already allocated??" << endl;
        delete[] mMeshes;
        mMeshes = nullptr;
    }
    if (mHidden) {
        VN_ERROR() << "\"hidden\" flags already allocated??" << endl;
        delete[] mHidden;
        mHidden = nullptr;
    }
    if (count <= 0)
        return;
    // One block holds the matrices: a model keeps one per mesh and frame,
    // thousands of them.
    mMatrixBlock = new VnMatrix[count];
    mMatrices = new VnMatrix*[count];
    mMeshes = new VnMesh*[count];
    mHidden = new bool[count];
    for (int i = 0; i < count; i++) {
        mMatrices[i] = &mMatrixBlock[i];
        mMeshes[i] = nullptr;
        mHidden[i] = false;
    }
    // Set last, so the count never promises slots whose arrays are not yet filled.
    mMeshCount = (unsigned int)count;
}

void VnFrame::setMesh(unsigned int index, VnMesh* mesh)
{
    // The index is unsigned, so a negative value passed in turns into a huge one and is caught
    // here as well.
    if (index >= mMeshCount) {
        VN_ERROR() << "invalid mesh " << index << " , count=" << mMeshCount << endl;
        return;
    }
    VN_CHECK_POINTER(mesh);
    VN_CHECK_POINTER(mMeshes);
    mMeshes[index] = mesh;
}

void VnFrame::setHidden(unsigned int index, bool hidden)
{
    if (index >= mMeshCount) {
        VN_ERROR() << "invalid mesh " << index << " , count=" << mMeshCount << endl;
        return;
    }
    VN_CHECK_POINTER(mHidden);
    mHidden[index] = hidden;
}

// Runs only from the constructors, after init(), so allocMeshes finds a frame without slots.
void VnFrame::copyMeshes(const VnFrame& frame, const unsigned int* meshes, unsigned int count)
{
    if (frame.mMeshCount == 0 || !frame.mMatrices || !frame.mMeshes || !frame.mHidden) {
        VN_ERROR() << "oops - can't copy from invalid mesh!" << endl;
        return;
    }
    VN_CHECK_POINTER(meshes);
    if (count == 0) {
        VN_WARNING() << "no mesh copied" << endl;
        return;
    }
    // The limit holds for repeated entries too: the list 0, 0, 1, 2 is refused for a frame of 3
    // meshes.
    if (count > frame.mMeshCount) {
        VN_ERROR() << "cannot copy " << count << " meshes as frame contains "
                  << frame.mMeshCount << " meshes only" << endl;
        return;
    }
    // All indices are checked before anything is allocated, so a bad list leaves the frame empty
    // instead of half filled.
    for (unsigned int i = 0; i < count; i++) {
        if (meshes[i] >= frame.mMeshCount) {
            VN_ERROR() << "index " << meshes[i] << " at " << i
                      << " is not valid! only " << frame.mMeshCount << " available in the frame" << endl;
            return;
        }
    }
    allocMeshes((int)count);
    for (unsigned int i = 0; i < count; i++) {
        const unsigned int s = meshes[i];
        // The mesh pointer is shared with the source frame, while the matrix is assigned into this
        // frame's own block.
        mMeshes[i] = frame.mMeshes[s];
        *mMatrices[i] = *frame.mMatrices[s];
        mHidden[i] = frame.mHidden[s];
    }
}

void VnFrame::renderFrame(const QColor* teamColor, unsigned int lod, int mode)
{
    for (unsigned int i = 0; i < mMeshCount; i++) {
        if (mHidden[i])
            continue;
        if (!mMatrices[i]) {
            VN_ERROR() << "NULL matrix at " << i << endl;
            continue;
        }
        if (!mMeshes[i]) {
            VN_ERROR() << "NULL mesh at " << i << endl;
            continue;
        }
        // Push and pop keep one slot's matrix from carrying over to the next. The skips above come
        // before the push, so the stack stays balanced.
        glPushMatrix();
        glMultMatrixf(mMatrices[i]->data());
        // In selection mode a hit reports the slot index. glLoadName replaces the top of the name
        // stack, so the caller must have pushed a name first. After sortByDepth the same index may
        // mean another mesh.
        if (mode == GL_SELECT)
            glLoadName(i);
        mMeshes[i]->renderMesh(teamColor, lod);
        glPopMatrix();
    }
}

// Changes the slot numbers, so indices taken before the call no longer fit afterwards.
void VnFrame::sortByDepth()
{
    QList<VnMeshSorter::Mesh> list;
    for (unsigned int i = 0; i < mMeshCount; i++) {
        VnMeshSorter::Mesh m;
        m.matrix = mMatrices[i];
        m.mesh = mMeshes[i];
        m.hidden = mHidden[i];
        list.append(m);
    }
    // If a mesh is null, the sorter leaves the list in its old order with the null entry still in
    // it, which the check below then finds.
    VnMeshSorter::sortByMaxSize(&list);
    VN_CHECK_POINTER(mMeshes);
    VN_CHECK_POINTER(mMatrices);
    VN_CHECK_POINTER(mHidden);
    // Writing back around an entry without mesh or matrix would leave two
    // slots with one matrix (freed twice later): such a list is not written.
    bool complete = list.count() == (int)mMeshCount;
    for (const VnMeshSorter::Mesh& m : list) {
        if (!m.mesh || !m.matrix) {
            VN_ERROR() << "oops" << endl;
            complete = false;
        }
    }
    if (!complete)
        return;
    unsigned int k = 0;
    for (const VnMeshSorter::Mesh& m : list) {
        mMeshes[k] = m.mesh;
        mMatrices[k] = m.matrix;
        mHidden[k] = m.hidden;
        k++;
    }
}

namespace {

// Null or empty lists are reported; a list of one entry needs no sorting.
bool needsSorting(const QList<VnMeshSorter::Mesh>* meshes, const char* caller)
{
    if (!meshes) {
        VN_LINE_IN(vnError(), caller) << "NULL pointer: " << "meshes" << endl;
        return false;
    }
    if (meshes->isEmpty()) {
        VN_LINE_IN(vnError(), caller) << "no meshes" << endl;
        return false;
    }
    // With a single entry the sorters return before calculateMaxMin, so that mesh's bounds are not
    // refreshed.
    return meshes->count() > 1;
}

// Reads the bounds stored in the mesh, so calculateMaxMin must have run before. A box of 2 by 3 by
// 4 gives 24; a flat one of 10 by 10 by 0 gives 0 and sorts behind every mesh with volume.
float boxSize(VnMesh* mesh)
{
    if (!mesh)
        return 0.0f;
    return std::fabs((mesh->maxX() - mesh->minX()) * (mesh->maxY() - mesh->minY()) * (mesh->maxZ() - mesh->minZ()));
}

} // namespace

void VnMeshSorter::sortByMaxSize(QList<Mesh>* meshes)
{
    if (!needsSorting(meshes, Q_FUNC_INFO))
        return;
    QList<Mesh> sorted;
    for (const Mesh& m : *meshes) {
        if (!m.mesh) {
            VN_ERROR() << "NULL mesh" << endl;
            continue;
        }
        m.mesh->calculateMaxMin(m.matrix);
        const float size = boxSize(m.mesh);
        // Insertion sort: the entry goes before the first one that is not larger, or to the end if
        // there is none. Sizes 5, 9, 5 give 9, 5, 5, with the last 5 ahead of the first.
        int at = sorted.count();
        for (int i = 0; i < sorted.count(); i++) {
            if (boxSize(sorted[i].mesh) <= size) {
                at = i;
                break;
            }
        }
        sorted.insert(at, m);
    }
    // The counts differ when null meshes were skipped; the caller's list then stays untouched, so
    // no entry is lost.
    if (sorted.count() != meshes->count()) {
        VN_ERROR() << "invalid result! count=" << sorted.count()
                  << " should be: " << meshes->count() << endl;
        return;
    }
    *meshes = sorted;
}

void VnMeshSorter::sortByZ(QList<Mesh>* meshes, bool useMaxZ)
{
    if (!needsSorting(meshes, Q_FUNC_INFO))
        return;
    const int oldCount = meshes->count();
    // QMap iterates its keys in ascending order, which does the sorting; meshes of equal height
    // share one list in input order.
    QMap<float, QList<Mesh>> groups;
    for (const Mesh& m : *meshes) {
        // A slot without mesh has no height: it cannot take part.
        if (!m.mesh) {
            VN_ERROR() << "NULL mesh" << endl;
            continue;
        }
        m.mesh->calculateMaxMin(m.matrix);
        groups[useMaxZ ? m.mesh->maxZ() : m.mesh->minZ()].append(m);
    }
    // The groups hold copies of the entries, so the list can be emptied and refilled. Entries
    // without a mesh do not come back, which leaves it shorter.
    meshes->clear();
    for (auto it = groups.cbegin(); it != groups.cend(); ++it) {
        // Appending keeps the ascending order and prepending reverses it, also within a group:
        // lowest z of 1 for A, 1 for B and 4 for C gives C, B, A.
        for (const Mesh& m : it.value()) {
            if (useMaxZ)
                meshes->append(m);
            else
                meshes->prepend(m);
        }
    }
    if (meshes->count() != oldCount) {
        VN_WARNING() << "oops - something weird happened: meshesCount=" << oldCount
                    << " meshes->count()=" << meshes->count() << endl;
    }
}
