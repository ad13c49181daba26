#include "vnlodbuilder.h"

#include "vndebug.h"
#include "vnmesh.h"
#include "vornaprofiling.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <new>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

const int lodArea = 120;

const float lodFractions[5] = { 1.0f, 0.75f, 0.5f, 0.3f, 0.15f };
const float lodMaxCosts[5] = { 0.0f, 0.2f, 0.5f, 0.8f, 0.95f };

float dot(const VnVector3& a, const VnVector3& b)
{
    return a.x() * b.x() + a.y() * b.y() + a.z() * b.z();
}

// Swap-removal from a list whose items remember their position.
template <class T>
void removeFromList(std::vector<T*>& list, T* item)
{
    const int i = item->mListPos;
    if (i < 0 || (unsigned int)i >= list.size() || list[i] != item)
        return;
    list[i] = list.back();
    list[i]->mListPos = i;
    list.pop_back();
    item->mListPos = -1;
}

} // namespace

VnLODVertex::VnLODVertex(const VnVector3& position, int id) : mPosition(position), mId(id) {}

VnLODVertex::~VnLODVertex()
{
    if (!mFaces.isEmpty()) {
        vnError(lodArea) << "[" << Q_FUNC_INFO << "] " << "vertex " << mId << " still has " << mFaces.count()
                         << " faces!" << endl;
    }
    while (!mNeighbours.isEmpty()) {
        VnLODVertex* n = mNeighbours[0];
        n->mNeighbours.removeRef(this);
        mNeighbours.removeAt(0);
    }
}

bool VnLODVertex::borderState(unsigned int* unshared) const
{
    *unshared = 0;
    for (unsigned int i = 0; i < mNeighbours.count(); i++) {
        unsigned int count = 0;
        for (unsigned int j = 0; j < mFaces.count(); j++) {
            if (mFaces[j]->containsVertex(mNeighbours[i]))
                count++;
        }
        if (count == 1)
            return true;
        if (count == 0)
            ++*unshared;
    }
    return false;
}

bool VnLODVertex::isBorder() const
{
    unsigned int unshared = 0;
    const bool border = borderState(&unshared);
    for (unsigned int i = 0; i < unshared; i++)
        vnError(lodArea) << "[" << Q_FUNC_INFO << "] " << "count <= 0" << endl;
    return border;
}

bool VnLODVertex::isBorderEdge(const VnLODVertex* other) const
{
    unsigned int count = 0;
    for (unsigned int j = 0; j < mFaces.count(); j++) {
        if (mFaces[j]->containsVertex(other))
            count++;
    }
    return count == 1;
}

void VnLODVertex::dropIfUnshared(VnLODVertex* other)
{
    // A vertex being collapsed loses its whole list when it goes; each
    // former neighbour forgets it then, whatever this list held.
    if (mCollapsing || mNeighbours.isEmpty())
        return;
    // Mostly the edge is still shared: the faces answer before the search.
    // A face is in a vertex's list exactly when it has the vertex, so
    // either end's list answers; the shorter one is read, and a collapsing
    // vertex's faces are the ones just touched.
    const bool ownList = !other->mCollapsing && mFaces.count() <= other->mFaces.count();
    const VnLODVector<VnLODFace>& faces = ownList ? mFaces : other->mFaces;
    const VnLODVertex* end = ownList ? other : this;
    for (VnLODFace* f : faces) {
        if (f->containsVertex(end))
            return;
    }
    const int i = mNeighbours.findRef(other);
    if (i >= 0)
        mNeighbours.removeAt((unsigned int)i);
}

void VnLODVertex::dropPairIfUnshared(VnLODVertex* a, VnLODVertex* b)
{
    // Removing b from a's list changes neither b's list nor any face, so
    // b's answer is the one a had.
    const bool dropA = !a->mCollapsing && !a->mNeighbours.isEmpty();
    const bool dropB = !b->mCollapsing && !b->mNeighbours.isEmpty();
    if (!dropA && !dropB)
        return;
    // Either end's face list answers; a collapsing vertex's faces are the
    // ones just touched, otherwise the shorter list is read.
    const bool readA = a->mCollapsing || (!b->mCollapsing && a->mFaces.count() <= b->mFaces.count());
    const VnLODVector<VnLODFace>& faces = readA ? a->mFaces : b->mFaces;
    const VnLODVertex* end = readA ? b : a;
    for (VnLODFace* f : faces) {
        if (f->containsVertex(end))
            return;
    }
    if (dropA) {
        const int i = a->mNeighbours.findRef(b);
        if (i >= 0)
            a->mNeighbours.removeAt((unsigned int)i);
    }
    if (dropB) {
        const int i = b->mNeighbours.findRef(a);
        if (i >= 0)
            b->mNeighbours.removeAt((unsigned int)i);
    }
}

VnLODFace::VnLODFace(VnLODVertex* v0, VnLODVertex* v1, VnLODVertex* v2, unsigned long smoothGroup, bool links)
    : mSmoothGroup(smoothGroup), mLinks(links)
{
    mVertex[0] = v0;
    mVertex[1] = v1;
    mVertex[2] = v2;
    updateNormal();
    for (int i = 0; i < 3; i++) {
        mVertex[i]->mFaces.append(this);
        for (int j = 0; links && j < 3; j++) {
            if (i != j && !mVertex[i]->mNeighbours.containsRef(mVertex[j]))
                mVertex[i]->mNeighbours.append(mVertex[j]);
        }
    }
}

VnLODFace::~VnLODFace()
{
    // A vertex lists a face once at most.
    for (VnLODVertex* v : mVertex) {
        if (v)
            v->mFaces.removeOnly(this);
    }
    for (int i = 0; i < 3; i++) {
        VnLODVertex* a = mVertex[i];
        VnLODVertex* b = mVertex[(i + 1) % 3];
        if (!a || !b)
            continue;
        VnLODVertex::dropPairIfUnshared(a, b);
    }
}

void VnLODFace::updateNormal()
{
    const VnVector3& a = mVertex[0]->mPosition;
    const VnVector3& b = mVertex[1]->mPosition;
    const VnVector3& c = mVertex[2]->mPosition;
    mNormal = VnVector3::crossProduct(b - a, c - b);
    mNormal.normalize();
}

void VnLODFace::replaceVertex(VnLODVertex* vold, VnLODVertex* vnew)
{
    if (!vold || !vnew) {
        vnError(lodArea).form("[%s] vold (%p) or vnew (%p) is NULL!", Q_FUNC_INFO, (void*)vold, (void*)vnew)
            << endl;
        return;
    }
    if (!containsVertex(vold)) {
        vnError(lodArea) << "[" << Q_FUNC_INFO << "] " << "vold must be one of current vertices!" << endl;
        return;
    }
    if (containsVertex(vnew)) {
        vnError(lodArea) << "[" << Q_FUNC_INFO << "] " << "vnew must not be one of current vertices!" << endl;
        return;
    }
    int k = 0;
    while (mVertex[k] != vold)
        k++;
    mVertex[k] = vnew;
    // A face is in a vertex's list exactly when it has the vertex, and at
    // most once: vold lists this face and vnew does not.
    vold->mFaces.removeOnly(this);
    vnew->mFaces.append(this);
    for (VnLODVertex* v : mVertex)
        VnLODVertex::dropPairIfUnshared(vold, v);
    if (mLinks) {
        // The other two corners kept this face, so each still lists the
        // other: only the pairs with vnew may be new.
        for (int j = 0; j < 3; j++) {
            if (j != k && !vnew->mNeighbours.containsRef(mVertex[j]))
                vnew->mNeighbours.append(mVertex[j]);
        }
        for (int i = 0; i < 3; i++) {
            if (i != k && !mVertex[i]->mNeighbours.containsRef(vnew))
                mVertex[i]->mNeighbours.append(vnew);
        }
    }
    updateNormal();
}

void VnLODHeap::heapPush(VnLODVertex* v)
{
    const int p = (int)mItems.size();
    mItems.push_back(Slot{ v->mCost, v });
    v->mHeapPos = p;
    heapUp(p);
}

VnLODVertex* VnLODHeap::heapPop()
{
    if (mItems.empty() || !mItems[0].vertex) {
        vnError(lodArea) << "[" << Q_FUNC_INFO << "] " << "First element of heap is NULL!" << endl;
        return nullptr;
    }
    VnLODVertex* v = mItems[0].vertex;
    const Slot last = mItems.back();
    mItems.pop_back();
    if (!mItems.empty()) {
        mItems[0] = last;
        last.vertex->mHeapPos = 0;
        heapDown(0);
    }
    v->mHeapPos = -1;
    return v;
}

// The sifts move a hole instead of swapping: every comparison and every
// final place is the swapping sift's, and a vertex learns its place once.
void VnLODHeap::heapUp(int i)
{
    const int size = (int)mItems.size();
    if (i < 0 || i >= size)
        return;
    refresh(i);
    Slot* items = mItems.data();
    const Slot moving = items[i];
    if (!moving.vertex)
        return;
    while (i > 0) {
        const int parent = (i - 1) / 2;
        if (!(items[parent].cost > moving.cost))
            break;
        items[i] = items[parent];
        items[i].vertex->mHeapPos = i;
        i = parent;
    }
    items[i] = moving;
    moving.vertex->mHeapPos = i;
}

void VnLODHeap::heapDown(int i)
{
    const int size = (int)mItems.size();
    if (i < 0 || i >= size)
        return;
    refresh(i);
    Slot* items = mItems.data();
    const Slot moving = items[i];
    if (!moving.vertex)
        return;
    // Slots past the end cost 1e13, as heapCost answers.
    for (;;) {
        const int c1 = 2 * i + 1;
        const int c2 = 2 * i + 2;
        const float cost1 = c1 < size ? items[c1].cost : 1e13f;
        const float cost2 = c2 < size ? items[c2].cost : 1e13f;
        if (moving.cost <= cost2 && moving.cost <= cost1)
            break;
        const int child = cost2 < cost1 ? c2 : c1;
        if (child >= size)
            break;
        items[i] = items[child];
        items[i].vertex->mHeapPos = i;
        i = child;
    }
    items[i] = moving;
    moving.vertex->mHeapPos = i;
}

void VnLODHeap::heapSwap(int a, int b)
{
    std::swap(mItems[a], mItems[b]);
}

VnLODBuilder::VnLODBuilder(const VnMesh* mesh, const VnMeshLOD* fullDetail) : mMesh(mesh), mLOD(fullDetail)
{
    VornaProfiler profiler(BuildLOD);
    buildLOD();
}

VnLODBuilder::~VnLODBuilder()
{
    deleteWorkingMesh();
    releaseStore();
    delete mHeap;
}

float VnLODBuilder::levelFraction(unsigned int lod)
{
    return lodFractions[std::min(lod, 4u)];
}

float VnLODBuilder::levelMaxCost(unsigned int lod)
{
    return lodMaxCosts[std::min(lod, 4u)];
}

void VnLODBuilder::buildWorkingMesh(bool report)
{
    mReplayLive = false;
    const unsigned int points = mMesh ? mMesh->pointCount() : 0;
    const unsigned int faces = mLOD ? mLOD->facesCount() : 0;
    reserveStore(points, faces);
    mVertexList.clear();
    mVertexById.assign(points, nullptr);
    for (unsigned int i = 0; i < points; i++) {
        VnLODVertex* v = new (mVertexStore + i) VnLODVertex(mMesh->vertex(i), (int)i);
        v->mListPos = (int)i;
        mVertexList.push_back(v);
        mVertexById[i] = v;
    }
    mFaceList.clear();
    // Indices are relative to the mesh's first point.
    const int first = mMesh ? mMesh->pointIndex() : 0;
    for (unsigned int i = 0; i < faces; i++) {
        const VnFace* f = mLOD->face(i);
        int ids[3];
        bool valid = true;
        for (int k = 0; k < 3; k++) {
            ids[k] = f->pointIndex[k] - first;
            if (ids[k] < 0 || (unsigned int)ids[k] >= points)
                valid = false;
        }
        if (!valid) {
            if (report) {
                vnError(lodArea) << "[" << Q_FUNC_INFO << "] " << "face " << i << " has a point index out of range"
                                 << endl;
            }
            continue;
        }
        if (ids[0] == ids[1] || ids[1] == ids[2] || ids[0] == ids[2]) {
            // A vertex would become its own neighbour: such faces stay in the
            // full level only.
            if (report) {
                vnError(lodArea) << "[" << Q_FUNC_INFO << "] " << "Vertices (" << ids[0] << ", " << ids[1] << ", "
                                 << ids[2] << ") must be unique!" << endl;
            }
            continue;
        }
        // Only the first build, which reports, collapses by cost and needs
        // the neighbours.
        VnLODFace* face = new (mFaceStore + mFaceList.size()) VnLODFace(
            mVertexById[ids[0]], mVertexById[ids[1]], mVertexById[ids[2]], (unsigned long)(unsigned int)f->smoothGroup,
            report);
        face->mListPos = (int)mFaceList.size();
        mFaceList.push_back(face);
    }
}

void VnLODBuilder::deleteWorkingMesh()
{
    mReplayLive = false;
    std::vector<VnLODFace*> faces;
    faces.swap(mFaceList);
    for (VnLODFace* f : faces)
        f->~VnLODFace();
    std::vector<VnLODVertex*> vertices;
    vertices.swap(mVertexList);
    for (VnLODVertex* v : vertices)
        v->~VnLODVertex();
    mVertexById.clear();
}

void VnLODBuilder::reserveStore(unsigned int points, unsigned int faces)
{
    // The working mesh lives in two arrays, made anew for every build: its
    // vertices and faces die one by one in place.
    releaseStore();
    mVertexStore = std::allocator<VnLODVertex>().allocate(std::max(points, 1u));
    mVertexStoreSize = std::max(points, 1u);
    mFaceStore = std::allocator<VnLODFace>().allocate(std::max(faces, 1u));
    mFaceStoreSize = std::max(faces, 1u);
}

void VnLODBuilder::releaseStore()
{
    if (mVertexStore)
        std::allocator<VnLODVertex>().deallocate(mVertexStore, mVertexStoreSize);
    if (mFaceStore)
        std::allocator<VnLODFace>().deallocate(mFaceStore, mFaceStoreSize);
    mVertexStore = nullptr;
    mFaceStore = nullptr;
    mVertexStoreSize = mFaceStoreSize = 0;
}

void VnLODBuilder::removeFace(VnLODFace* f)
{
    removeFromList(mFaceList, f);
    f->~VnLODFace();
}

void VnLODBuilder::removeVertex(VnLODVertex* v)
{
    removeFromList(mVertexList, v);
    v->~VnLODVertex();
}

void VnLODBuilder::buildLOD()
{
    const unsigned int points = mMesh ? mMesh->pointCount() : 0;
    mMap.assign(points, 0);
    mOrder.assign(points, 0);
    mCosts.assign(points, 0.0f);
    buildWorkingMesh(true);
    delete mHeap;
    mHeap = new VnLODHeap;
    for (VnLODVertex* v : mVertexList) {
        updateCollapseCost(v);
        mHeap->heapPush(v);
    }
    // A fresh replay of the recorded collapses for a level repeats this
    // very sequence of collapses and stops at the first one that would
    // leave the level's target, drop below seven faces or cost more than
    // the level allows: each level's faces are taken there on the way.
    mLevelTaken[0] = true;
    for (unsigned int l = 1; l < 5; l++) {
        mLevelTaken[l] = false;
        mLevelTarget[l] = (unsigned int)((double)points * (double)lodFractions[l]);
    }
    mCollapseLive = true;
    // The coarsest level is the last one taken: the collapse of the rest
    // of the mesh only records, and runs when its record is asked for.
    runCollapse(false);
}

void VnLODBuilder::takeLevels(unsigned int n, bool last, float cost)
{
    for (unsigned int l = 1; l < 5; l++) {
        if (mLevelTaken[l])
            continue;
        if (!last && n > mLevelTarget[l] && mFaceList.size() > 6 && !(cost > lodMaxCosts[l]))
            continue;
        mLevelTaken[l] = true;
        std::vector<LevelFace>& faces = mLevelFaces[l];
        faces.resize(mFaceList.size());
        for (size_t i = 0; i < mFaceList.size(); i++) {
            const VnLODFace* f = mFaceList[i];
            // A vertex's id is its place in the store: no visit needed.
            for (int k = 0; k < 3; k++)
                faces[i].id[k] = (int)(f->mVertex[k] - mVertexStore);
            faces[i].smoothGroup = (int)f->mSmoothGroup;
            faces[i].normal = f->mNormal;
        }
    }
}

void VnLODBuilder::runCollapse(bool toEnd)
{
    if (!mCollapseLive)
        return;
    bool complete = true;
    while (!mVertexList.empty()) {
        if (!toEnd && mLevelTaken[4]) {
            // Every level is taken and so far nothing failed: the levels
            // stand whatever the rest of the collapse meets, as a replay
            // up to them would give the same faces.
            mLevelsTaken = true;
            return;
        }
        VnLODVertex* v = mHeap->heapPop();
        if (!v) {
            complete = false;
            break;
        }
        const unsigned int n = (unsigned int)mVertexList.size();
        mOrder[n - 1] = v->mId;
        mMap[v->mId] = v->mCollapse ? v->mCollapse->mId : -1;
        mCosts[v->mId] = v->mCost;
        takeLevels(n, false, v->mCost);
        collapseEdge(v, v->mCollapse, true);
    }
    mCollapseLive = false;
    takeLevels(0, true, 0.0f);
    // An interrupted run recorded too little: the levels replay then.
    mLevelsTaken = complete;
    if (!complete) {
        for (std::vector<LevelFace>& faces : mLevelFaces)
            std::vector<LevelFace>().swap(faces);
    }
    if (!mFaceList.empty()) {
        vnError(lodArea) << "[" << Q_FUNC_INFO << "] " << (unsigned int)mFaceList.size() << " faces still in list!"
                         << endl;
    }
    if (!mVertexList.empty()) {
        vnError(lodArea) << "[" << Q_FUNC_INFO << "] " << (unsigned int)mVertexList.size()
                         << " vertices still in list!" << endl;
    }
    deleteWorkingMesh();
    delete mHeap;
    mHeap = nullptr;
}

const std::vector<int>& VnLODBuilder::order() const
{
    const_cast<VnLODBuilder*>(this)->runCollapse(true);
    return mOrder;
}

const std::vector<int>& VnLODBuilder::map() const
{
    const_cast<VnLODBuilder*>(this)->runCollapse(true);
    return mMap;
}

const std::vector<float>& VnLODBuilder::costs() const
{
    const_cast<VnLODBuilder*>(this)->runCollapse(true);
    return mCosts;
}

void VnLODBuilder::updateCollapseCost(VnLODVertex* v)
{
    if (v->mNeighbours.isEmpty()) {
        v->mCollapse = nullptr;
        v->mCost = -0.01f;
        return;
    }
    v->mCost = 1000000.0f;
    v->mCollapse = nullptr;
#ifdef __SSE2__
    if (!v->mFaces.isEmpty()) {
        const unsigned int size = std::max(v->mNeighbours.count(), v->mFaces.count());
        if (size <= 8 ? scanSmall<2>(v) : size <= 16 && scanSmall<4>(v))
            return;
    }
#endif
    // One pass over v's faces gives each neighbour its shared faces, in
    // face order: the sides of the edge to it, and the count that tells a
    // border edge (one face) or a neighbour sharing none. The scratch only
    // ever grows, so a scan mostly allocates and clears nothing.
    const unsigned int count = v->mNeighbours.count();
    const unsigned int faces = v->mFaces.count();
    VnLODVertex* const* neighbours = v->mNeighbours.begin();
    VnLODFace* const* faceList = v->mFaces.begin();
    if (mSideStart.size() < count + 1)
        mSideStart.resize(count + 1);
    if (mSideFill.size() < count + 1)
        mSideFill.resize(count + 1);
    if (mPairSide.size() < 3 * (size_t)faces) {
        mPairSide.resize(3 * (size_t)faces);
        mPairFace.resize(3 * (size_t)faces);
    }
    unsigned int* sideStart = mSideStart.data();
    unsigned int* pairSide = mPairSide.data();
    unsigned int* pairFace = mPairFace.data();
    std::fill(sideStart, sideStart + count + 1, 0u);
    unsigned int pairs = 0;
    auto record = [&](unsigned int i, unsigned int j) {
        pairSide[pairs] = i;
        pairFace[pairs] = j;
        pairs++;
        sideStart[i + 1]++;
    };
    if (count <= SmallValence) {
        // Few neighbours: a face's corners are found in v's own short list,
        // which spares a visit to each neighbour. v itself is found there
        // only if it is its own neighbour.
        const int self = v->mNeighbours.findRef(v);
        for (unsigned int j = 0; j < faces; j++) {
            for (const VnLODVertex* w : faceList[j]->mVertex) {
                if (w == v) {
                    if (self >= 0)
                        record((unsigned int)self, j);
                    continue;
                }
                for (unsigned int i = 0; i < count; i++) {
                    if (neighbours[i] == w) {
                        record(i, j);
                        break;
                    }
                }
            }
        }
    } else {
        const unsigned int stamp = ++mScanStamp;
        for (unsigned int i = 0; i < count; i++) {
            neighbours[i]->mScanStamp = stamp;
            neighbours[i]->mScanIndex = i;
        }
        for (unsigned int j = 0; j < faces; j++) {
            for (const VnLODVertex* w : faceList[j]->mVertex) {
                if (w->mScanStamp == stamp)
                    record(w->mScanIndex, j);
            }
        }
    }
    // Whether v lies on a border, which of its edges do and their
    // directions are the same for every candidate: found once here, as
    // VnLODVertex::borderState finds it.
    unsigned int unshared = 0;
    bool border = false;
    for (unsigned int i = 0; i < count && !border; i++) {
        if (sideStart[i + 1] == 1)
            border = true;
        else if (sideStart[i + 1] == 0)
            unshared++;
    }
    for (unsigned int i = 0; i < count; i++)
        sideStart[i + 1] += sideStart[i];
    if (mSideFaces.size() < pairs)
        mSideFaces.resize(pairs);
    {
        unsigned int* fill = mSideFill.data();
        std::copy(sideStart, sideStart + count, fill);
        unsigned int* sideFaces = mSideFaces.data();
        for (unsigned int p = 0; p < pairs; p++)
            sideFaces[fill[pairSide[p]]++] = pairFace[p];
    }
    if (!border) {
        // The table of the dot products of the normals of v's faces, one
        // row per face padded to whole groups of four: a product is the
        // same either way round (x, y and z terms added in that order), so
        // row k read along j gives the products of face k with each face j.
        // Padding holds infinity, which no minimum takes.
        const unsigned int stride = (faces + 3) & ~3u;
        mDotStride = stride;
        if (mNormalX.size() < stride) {
            mNormalX.resize(stride);
            mNormalY.resize(stride);
            mNormalZ.resize(stride);
        }
        float* nx = mNormalX.data();
        float* ny = mNormalY.data();
        float* nz = mNormalZ.data();
        for (unsigned int j = 0; j < faces; j++) {
            const VnVector3& n = faceList[j]->mNormal;
            nx[j] = n.x();
            ny[j] = n.y();
            nz[j] = n.z();
        }
        for (unsigned int j = faces; j < stride; j++)
            nx[j] = ny[j] = nz[j] = 0.0f;
        if (mFaceDots.size() < (size_t)faces * stride)
            mFaceDots.resize((size_t)faces * stride);
        for (unsigned int k = 0; k < faces; k++) {
            float* row = mFaceDots.data() + (size_t)k * stride;
            const float ax = nx[k];
            const float ay = ny[k];
            const float az = nz[k];
#ifdef __SSE2__
            // The same products and sums in the same order, four at a time.
            const __m128 ax4 = _mm_set1_ps(ax);
            const __m128 ay4 = _mm_set1_ps(ay);
            const __m128 az4 = _mm_set1_ps(az);
            for (unsigned int j = 0; j < stride; j += 4) {
                const __m128 xy = _mm_add_ps(_mm_mul_ps(ax4, _mm_loadu_ps(nx + j)), _mm_mul_ps(ay4, _mm_loadu_ps(ny + j)));
                _mm_storeu_ps(row + j, _mm_add_ps(xy, _mm_mul_ps(az4, _mm_loadu_ps(nz + j))));
            }
#else
            for (unsigned int j = 0; j < stride; j++)
                row[j] = ax * nx[j] + ay * ny[j] + az * nz[j];
#endif
            for (unsigned int j = faces; j < stride; j++)
                row[j] = std::numeric_limits<float>::infinity();
        }
    }
    if (border) {
        // The faces a neighbour shares with v are the faces v shares with
        // it: one of them makes a border edge.
        mBorderEdges.clear();
        mBorderDir.resize(count);
        for (unsigned int i = 0; i < count; i++) {
            if (mSideStart[i + 1] - mSideStart[i] != 1)
                continue;
            mBorderEdges.push_back(i);
            VnVector3 d = v->mPosition - v->mNeighbours[i]->mPosition;
            d.normalize();
            mBorderDir[i] = d;
        }
    }
    for (unsigned int i = 0; i < count; i++) {
        VnLODVertex* n = v->mNeighbours[i];
        // A neighbour without a shared face is reported by every look at
        // the border, as each candidate's cost once did.
        if (unshared)
            v->isBorder();
        const float c = collapseCost(v, i, border);
        if (!v->mCollapse || c < v->mCost) {
            v->mCollapse = n;
            v->mCost = c;
        }
    }
}

#ifdef __SSE2__
template <unsigned int Groups>
bool VnLODBuilder::scanSmall(VnLODVertex* v)
{
    // Every candidate's least is the smallest over v's faces of the largest
    // dot product over the faces it shares with v. Both are plain minima and
    // maxima (a dot that is not a number never wins either), so each face's
    // row of products is made once and folded into the running maximum of
    // each neighbour it holds, in face order, the running maximum always the
    // second operand as in collapseCost. Rows are groups of four faces
    // padded with infinity, as the table of the general scan.
    static const unsigned int Size = 4 * Groups;
    const unsigned int count = v->mNeighbours.count();
    const unsigned int faces = v->mFaces.count();
    VnLODVertex* const* neighbours = v->mNeighbours.begin();
    VnLODFace* const* faceList = v->mFaces.begin();
    if (count == 0 || faces == 0)
        return false;
    // Each normal as x, y, z, 0, and the same turned into groups of x, y
    // and z of four faces each. The lanes past the last face are padding
    // whatever they hold, so they repeat the last face. Everything here is
    // built in registers or with stores of the width it is read back with:
    // a vector read of narrower stores waits for them to drain.
    __m128 normal[Size];
    for (unsigned int j = 0; j < Size; j++) {
        const float* n = faceList[j < faces ? j : faces - 1]->mNormal.data();
        const __m128 xy = _mm_castpd_ps(_mm_load_sd(reinterpret_cast<const double*>(n)));
        normal[j] = _mm_movelh_ps(xy, _mm_load_ss(n + 2));
    }
    const __m128 inf = _mm_set1_ps(std::numeric_limits<float>::infinity());
    const __m128 none = _mm_set1_ps(-std::numeric_limits<float>::infinity());
    const __m128 facesN = _mm_set1_ps((float)faces);
    __m128i idGroup[Groups];
    __m128 x[Groups], y[Groups], z[Groups], keep[Groups], pad[Groups];
    for (unsigned int g = 0; g < Groups; g++) {
        // The neighbours by their place in the store, padded with a place
        // no vertex has: a corner is found by one comparison of each group.
        __m128i id[4];
        for (unsigned int k = 0; k < 4; k++) {
            const unsigned int i = 4 * g + k;
            const VnLODVertex* n = neighbours[i < count ? i : 0];
            id[k] = _mm_cvtsi32_si128(i < count ? (int)(n - mVertexStore) : -1);
        }
        idGroup[g] = _mm_unpacklo_epi64(_mm_unpacklo_epi32(id[0], id[1]), _mm_unpacklo_epi32(id[2], id[3]));
        __m128 r0 = normal[4 * g], r1 = normal[4 * g + 1], r2 = normal[4 * g + 2], r3 = normal[4 * g + 3];
        _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
        x[g] = r0;
        y[g] = r1;
        z[g] = r2;
        const float lane = (float)(4 * g);
        keep[g] = _mm_cmplt_ps(_mm_setr_ps(lane, lane + 1.0f, lane + 2.0f, lane + 3.0f), facesN);
        pad[g] = _mm_andnot_ps(keep[g], inf);
    }
    // One slot past the neighbours takes the corners that are none of
    // them (v itself), so the folding needs no branch.
    __m128 most[Size + 1][Groups];
    unsigned int sides[Size + 1] = {};
    for (unsigned int i = 0; i <= count; i++) {
        for (unsigned int g = 0; g < Groups; g++)
            most[i][g] = none;
    }
    for (unsigned int j = 0; j < faces; j++) {
        const __m128 ax = _mm_shuffle_ps(normal[j], normal[j], _MM_SHUFFLE(0, 0, 0, 0));
        const __m128 ay = _mm_shuffle_ps(normal[j], normal[j], _MM_SHUFFLE(1, 1, 1, 1));
        const __m128 az = _mm_shuffle_ps(normal[j], normal[j], _MM_SHUFFLE(2, 2, 2, 2));
        __m128 row[Groups];
        for (unsigned int g = 0; g < Groups; g++) {
            const __m128 dots = _mm_add_ps(_mm_add_ps(_mm_mul_ps(ax, x[g]), _mm_mul_ps(ay, y[g])), _mm_mul_ps(az, z[g]));
            row[g] = _mm_or_ps(_mm_and_ps(dots, keep[g]), pad[g]);
        }
        for (const VnLODVertex* w : faceList[j]->mVertex) {
            const __m128i id = _mm_set1_epi32((int)(w - mVertexStore));
            unsigned int hit = 1u << count;
            for (unsigned int g = 0; g < Groups; g++)
                hit |= (unsigned int)_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(idGroup[g], id))) << (4 * g);
            const unsigned int i = (unsigned int)__builtin_ctz(hit);
            for (unsigned int g = 0; g < Groups; g++)
                most[i][g] = _mm_max_ps(row[g], most[i][g]);
            sides[i]++;
        }
    }
    unsigned int unshared = 0;
    for (unsigned int i = 0; i < count; i++) {
        if (sides[i] == 1)
            return false;
        if (sides[i] == 0)
            unshared++;
    }
    // A neighbour without a shared face is reported by every look at the
    // border, as each candidate's cost once did.
    if (unshared) {
        for (unsigned int i = 0; i < count; i++)
            v->isBorder();
    }
    // The costs four candidates at a time: each one's least is the
    // smallest of its lanes, and the clamps take the same operands as the
    // scalar form (std::min(1, c) and std::max(0.001, c)).
    const __m128 top = _mm_set1_ps(1.002f);
    const __m128 half = _mm_set1_ps(0.5f);
    const __m128 one = _mm_set1_ps(1.0f);
    const __m128 floor = _mm_set1_ps(0.001f);
    const __m128 countN = _mm_set1_ps((float)count);
    __m128 costs[Groups];
    for (unsigned int g = 0; g < Groups; g++) {
        const unsigned int i = 4 * g;
        if (i >= count) {
            costs[g] = inf;
            continue;
        }
        __m128 m[4];
        for (unsigned int k = 0; k < 4; k++) {
            const unsigned int c = i + k < count ? i + k : i;
            m[k] = most[c][0];
            for (unsigned int h = 1; h < Groups; h++)
                m[k] = _mm_min_ps(most[c][h], m[k]);
        }
        _MM_TRANSPOSE4_PS(m[0], m[1], m[2], m[3]);
        const __m128 least = _mm_min_ps(_mm_min_ps(m[0], m[1]), _mm_min_ps(m[2], m[3]));
        const __m128 cost = _mm_max_ps(_mm_min_ps(_mm_mul_ps(_mm_sub_ps(top, least), half), one), floor);
        // Lanes past the last candidate never take.
        const float lane = (float)i;
        const __m128 real = _mm_cmplt_ps(_mm_setr_ps(lane, lane + 1.0f, lane + 2.0f, lane + 3.0f), countN);
        costs[g] = _mm_or_ps(_mm_and_ps(cost, real), _mm_andnot_ps(real, inf));
    }
    // The first candidate takes, a later one only when strictly cheaper:
    // the first of the cheapest. Costs are numbers of at least 0.001.
    __m128 cheapest = costs[0];
    for (unsigned int g = 1; g < Groups; g++)
        cheapest = _mm_min_ps(costs[g], cheapest);
    cheapest = _mm_min_ps(cheapest, _mm_shuffle_ps(cheapest, cheapest, _MM_SHUFFLE(1, 0, 3, 2)));
    cheapest = _mm_min_ps(cheapest, _mm_shuffle_ps(cheapest, cheapest, _MM_SHUFFLE(2, 3, 0, 1)));
    unsigned int ties = 0;
    for (unsigned int g = 0; g < Groups; g++)
        ties |= (unsigned int)_mm_movemask_ps(_mm_cmpeq_ps(costs[g], cheapest)) << (4 * g);
    const unsigned int best = (unsigned int)__builtin_ctz(ties);
    v->mCollapse = neighbours[best];
    v->mCost = _mm_cvtss_f32(cheapest);
    return true;
}
#endif

float VnLODBuilder::collapseCost(VnLODVertex* u, unsigned int i, bool border)
{
    VnLODVertex* v = u->mNeighbours[i];
    const unsigned int* sides = mSideFaces.data() + mSideStart[i];
    const unsigned int sideCount = mSideStart[i + 1] - mSideStart[i];
    if (border) {
        if (sideCount >= 2)
            return 2.0f;
        VnVector3 dir = v->mPosition - u->mPosition;
        dir.normalize();
        float m = 0.0f;
        // Neighbours are listed once each: only i itself is v.
        for (unsigned int j : mBorderEdges) {
            if (j == i)
                continue;
            m = std::max(m, (dot(mBorderDir[j], dir) + 1.002f) * 0.5f);
        }
        return m + 0.75f;
    }
    // The cost is the largest over u's faces of the smallest
    // (1.002 - dot) * 0.5 over the edge's sides. That term falls as the dot
    // rises, and rounding keeps it so: the smallest term belongs to the
    // largest dot and the largest to the smallest, so the term is worked
    // out once, for the smallest over the faces of the largest dot over the
    // sides. A dot that is not a number never wins a comparison, as it
    // never won the minimum.
    // The side rows are read four faces at a time; the comparisons are
    // the scalar ones lane by lane (a greater dot replaces the largest, a
    // smaller largest replaces the least).
    const unsigned int faces = u->mFaces.count();
    if (faces == 0)
        return 0.001f;
    const float* dots = mFaceDots.data();
    const size_t stride = mDotStride;
    float least;
#ifdef __SSE2__
    __m128 least4 = _mm_set1_ps(std::numeric_limits<float>::infinity());
    const __m128 none = _mm_set1_ps(-std::numeric_limits<float>::infinity());
    for (size_t j = 0; j < stride; j += 4) {
        __m128 most = none;
        for (unsigned int k = 0; k < sideCount; k++)
            most = _mm_max_ps(_mm_loadu_ps(dots + sides[k] * stride + j), most);
        least4 = _mm_min_ps(most, least4);
    }
    float lanes[4];
    _mm_storeu_ps(lanes, least4);
    least = lanes[0];
    for (int l = 1; l < 4; l++) {
        if (lanes[l] < least)
            least = lanes[l];
    }
#else
    least = std::numeric_limits<float>::infinity();
    for (size_t j = 0; j < stride; j++) {
        float most = -std::numeric_limits<float>::infinity();
        for (unsigned int k = 0; k < sideCount; k++) {
            const float d = dots[sides[k] * stride + j];
            if (d > most)
                most = d;
        }
        if (most < least)
            least = most;
    }
#endif
    return std::max(0.001f, std::min(1.0f, (1.002f - least) * 0.5f));
}

void VnLODBuilder::collapseEdge(VnLODVertex* u, VnLODVertex* v, bool updateCosts)
{
    if (!v) {
        removeVertex(u);
        return;
    }
    u->mCollapsing = true;
    // Faces go and come below: the neighbours whose costs change are the
    // ones u had before.
    mNeighbourCopy.clear();
    if (updateCosts) {
        for (unsigned int i = 0; i < u->mNeighbours.count(); i++)
            mNeighbourCopy.push_back(u->mNeighbours[i]);
    }
    // Everything below visits u's faces and its neighbours, whose lists
    // span the whole of each vertex: asking for them all at once lets
    // their loads overlap.
    for (VnLODFace* f : u->mFaces)
        __builtin_prefetch(f);
    for (VnLODVertex* w : mNeighbourCopy) {
        const char* p = reinterpret_cast<const char*>(w);
        for (size_t line = 0; line < sizeof(VnLODVertex); line += 64)
            __builtin_prefetch(p + line);
    }
    // The edges between neighbours are looked up in their faces as u's
    // faces go.
    for (VnLODVertex* w : mNeighbourCopy) {
        for (VnLODFace* f : w->mFaces)
            __builtin_prefetch(f);
    }
    for (int n = (int)u->mFaces.count() - 1; n >= 0; n--) {
        if ((unsigned int)n >= u->mFaces.count())
            continue;
        VnLODFace* f = u->mFaces[(unsigned int)n];
        if (f->containsVertex(v))
            removeFace(f);
    }
    for (int n = (int)u->mFaces.count() - 1; n >= 0; n--) {
        if ((unsigned int)n >= u->mFaces.count())
            continue;
        u->mFaces[(unsigned int)n]->replaceVertex(u, v);
    }
    removeVertex(u);
    if (updateCosts && mHeap) {
        // The faces of the neighbours lie all over the store: asking for
        // them all at once lets their loads overlap.
        for (VnLODVertex* w : mNeighbourCopy) {
            for (VnLODFace* f : w->mFaces)
                __builtin_prefetch(f);
        }
        for (VnLODVertex* w : mNeighbourCopy) {
            updateCollapseCost(w);
            if (w->mHeapPos < 0)
                continue;
            // The heap holds each vertex's cost as it was sifted: the same
            // cost again would move nothing.
            if (mHeap->heapCost(w->mHeapPos) == w->mCost)
                continue;
            mHeap->heapUp(w->mHeapPos);
            mHeap->heapDown(w->mHeapPos);
        }
    }
}

void VnLODBuilder::replay(float fraction, float maxCost)
{
    runCollapse(true);
    const unsigned int points = mMesh ? mMesh->pointCount() : 0;
    const unsigned int target = (unsigned int)((double)points * (double)fraction);
    if (mOrder.size() != points) {
        vnError(lodArea) << "[" << Q_FUNC_INFO << "] " << "mOrder has only " << (unsigned int)mOrder.size() << " of "
                         << points << " elements!" << endl;
    }
    if (mMap.size() != points) {
        vnError(lodArea) << "[" << Q_FUNC_INFO << "] " << "mMap has only " << (unsigned int)mMap.size() << " of "
                         << points << " elements!" << endl;
    }
    // A live replay serves when a fresh one would have made the same
    // collapses so far: none of them costs more than this level allows and
    // each left more points than this level's target.
    const unsigned int total = std::min(points, (unsigned int)mOrder.size());
    const bool resume = mReplayLive && mReplayMaxCost <= maxCost && (mReplayLeft == total || mReplayLeft + 1 > target);
    if (!resume) {
        deleteWorkingMesh();
        buildWorkingMesh(false);
        for (unsigned int i = 0; i < points; i++) {
            const int to = i < mMap.size() ? mMap[i] : -1;
            mVertexById[i]->mCollapse = (to >= 0 && (unsigned int)to < points) ? mVertexById[to] : nullptr;
        }
        mReplayLive = true;
        mReplayLeft = total;
        mReplayMaxCost = -std::numeric_limits<float>::infinity();
    }

    while (mReplayLeft > target && mFaceList.size() > 6) {
        VnLODVertex* v = mVertexById[(unsigned int)mOrder[mReplayLeft - 1]];
        const float cost = mCosts[(unsigned int)v->mId];
        if (cost > maxCost)
            break;
        collapseEdge(v, v->mCollapse, false);
        mReplayLeft--;
        mReplayMaxCost = std::max(mReplayMaxCost, cost);
    }
}

template <class Store>
void VnLODBuilder::storeFaces(Store&& store) const
{
    const int first = mMesh ? mMesh->pointIndex() : 0;
    for (const VnLODFace* f : mFaceList) {
        VnFace face;
        for (int k = 0; k < 3; k++) {
            face.pointIndex[k] = f->mVertex[k]->mId + first;
            face.normals[k] = f->mNormal;
        }
        face.smoothGroup = (int)f->mSmoothGroup;
        store(face);
    }
}

QVector<VnFace> VnLODBuilder::getLOD(float fraction, float maxCost)
{
    replay(fraction, maxCost);
    QVector<VnFace> result;
    result.reserve((int)mFaceList.size());
    storeFaces([&](const VnFace& face) { result.append(face); });
    return result;
}

QVector<VnFace> VnLODBuilder::generateLOD(unsigned int lod)
{
    VornaProfiler profiler(GenerateLOD);
    if (lod > 4) {
        vnError(lodArea) << "[" << Q_FUNC_INFO << "] " << "Only 5 LOD levels are supported!" << endl;
        lod = 4;
    }
    if (lod == 0) {
        vnWarning(100) << "[" << Q_FUNC_INFO << "] " << "lod==0 doesn't make any sense here!" << endl;
        QVector<VnFace> faces;
        for (unsigned int i = 0; mLOD && i < mLOD->facesCount(); i++)
            faces.append(*mLOD->face(i));
        return faces;
    }
    if (!mLevelsTaken)
        return getLOD(lodFractions[lod], lodMaxCosts[lod]);
    QVector<VnFace> result;
    result.reserve((int)mLevelFaces[lod].size());
    storeLevel(lod, [&](const VnFace& face) { result.append(face); });
    return result;
}

template <class Store>
void VnLODBuilder::storeLevel(unsigned int lod, Store&& store) const
{
    const int first = mMesh ? mMesh->pointIndex() : 0;
    for (const LevelFace& f : mLevelFaces[lod]) {
        VnFace face;
        for (int k = 0; k < 3; k++) {
            face.pointIndex[k] = f.id[k] + first;
            face.normals[k] = f.normal;
        }
        face.smoothGroup = f.smoothGroup;
        store(face);
    }
}

VnVector3 VnLODBuilder::normal(unsigned int face, unsigned int corner) const
{
    const VnFace* f = mLOD ? mLOD->face(face) : nullptr;
    if (!f) {
        vnError(lodArea) << "[" << Q_FUNC_INFO << "] " << "NULL face " << face << endl;
        return VnVector3();
    }
    return f->normals[corner % 3];
}

unsigned int VnLODBuilder::generateLOD(unsigned int lod, VnMeshLOD* target)
{
    if (!target) {
        VN_NULL_POINTER(target);
        return 0;
    }
    if (lod == 0 || lod > 4) {
        // The unusual requests answer, and report, as the list form does.
        const QVector<VnFace> faces = generateLOD(lod);
        if (!faces.isEmpty()) {
            target->createFaces((unsigned int)faces.count());
            for (int j = 0; j < faces.count(); j++)
                target->setFace(j, faces[j]);
        }
        return (unsigned int)faces.count();
    }
    VornaProfiler profiler(GenerateLOD);
    if (!mLevelsTaken)
        replay(lodFractions[lod], lodMaxCosts[lod]);
    const unsigned int count = (unsigned int)(mLevelsTaken ? mLevelFaces[lod].size() : mFaceList.size());
    if (count == 0)
        return 0;
    target->createFaces(count);
    VnFace* faces = target->face(0);
    if (mLevelsTaken)
        storeLevel(lod, [&](const VnFace& face) { *faces++ = face; });
    else
        storeFaces([&](const VnFace& face) { *faces++ = face; });
    return count;
}
