#include "vnlodbuilder.h"

#include "vndebug.h"
#include "vnmesh.h"
#include "vornaprofiling.h"

#include <algorithm>
#include <limits>
#include <memory>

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

// Swap-removal from a list whose items' positions are kept beside it. The
// positions follow every move, so the list is not read back to check them.
void removeFromList(std::vector<unsigned int>& list, std::vector<int>& positions, unsigned int item)
{
    const int i = positions[item];
    if (i < 0 || (unsigned int)i >= list.size())
        return;
    list[i] = list.back();
    positions[list[i]] = i;
    list.pop_back();
    positions[item] = -1;
}

// The cost of collapsing an inner point along an edge with those sides
// (faces of the point by number), from the dot products of the normals of
// the point's faces, one row per face of stride floats.
inline float innerCost(const float* dots, size_t stride, const unsigned int* sides, unsigned int sideCount)
{
    // The cost is the largest over the point's faces of the smallest
    // (1.002 - dot) * 0.5 over the edge's sides. That term falls as the dot
    // rises, and rounding keeps it so: the smallest term belongs to the
    // largest dot and the largest to the smallest, so the term is worked
    // out once, for the smallest over the faces of the largest dot over the
    // sides. A dot that is not a number never wins a comparison, as it
    // never won the minimum.
    // The side rows are read four faces at a time; the comparisons are
    // the scalar ones lane by lane (a greater dot replaces the largest, a
    // smaller largest replaces the least).
    float least;
#ifdef __SSE2__
    __m128 least4 = _mm_set1_ps(std::numeric_limits<float>::infinity());
    const __m128 none = _mm_set1_ps(-std::numeric_limits<float>::infinity());
    if (sideCount == 2) {
        // An inner edge: two sides.
        const float* row0 = dots + sides[0] * stride;
        const float* row1 = dots + sides[1] * stride;
        for (size_t j = 0; j < stride; j += 4) {
            const __m128 most = _mm_max_ps(_mm_loadu_ps(row1 + j), _mm_max_ps(_mm_loadu_ps(row0 + j), none));
            least4 = _mm_min_ps(most, least4);
        }
    } else {
        for (size_t j = 0; j < stride; j += 4) {
            __m128 most = none;
            for (unsigned int k = 0; k < sideCount; k++)
                most = _mm_max_ps(_mm_loadu_ps(dots + sides[k] * stride + j), most);
            least4 = _mm_min_ps(most, least4);
        }
    }
    // No lane is a number that is not one, and a zero's sign is lost in
    // the sum below: the order of the minima does not matter.
    least4 = _mm_min_ps(least4, _mm_shuffle_ps(least4, least4, _MM_SHUFFLE(1, 0, 3, 2)));
    least4 = _mm_min_ps(least4, _mm_shuffle_ps(least4, least4, _MM_SHUFFLE(2, 3, 0, 1)));
    least = _mm_cvtss_f32(least4);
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

} // namespace

void VnLODHeap::heapPush(unsigned int v)
{
    const int p = (int)mItems.size();
    mItems.push_back(Slot{ mVertices[v].mCost, v });
    mPosition[v] = p;
    heapUp(p);
}

int VnLODHeap::heapPop()
{
    if (mItems.empty()) {
        VN_ERROR(lodArea) << "First element of heap is NULL!" << endl;
        return -1;
    }
    const unsigned int v = mItems[0].vertex;
    const Slot last = mItems.back();
    mItems.pop_back();
    if (!mItems.empty()) {
        mItems[0] = last;
        mPosition[last.vertex] = 0;
        // The slot's cost equals its vertex's: a cost in the heap that
        // changes is always copied by the move that follows.
        siftDown(0);
    }
    mPosition[v] = -1;
    return (int)v;
}

void VnLODHeap::heapUp(int i)
{
    refresh(i);
    if (i <= 0)
        return;
    // The slot rises through a hole: the same comparisons and places as
    // swapping it up step by step.
    Slot* items = mItems.data();
    const Slot moving = items[i];
    while (i > 0) {
        const int parent = (i - 1) / 2;
        if (!(items[parent].cost > moving.cost))
            break;
        items[i] = items[parent];
        mPosition[items[i].vertex] = i;
        i = parent;
    }
    items[i] = moving;
    mPosition[moving.vertex] = i;
}

void VnLODHeap::heapDown(int i)
{
    refresh(i);
    siftDown(i);
}

void VnLODHeap::siftDown(int i)
{
    const int size = (int)mItems.size();
    if (i < 0 || i >= size)
        return;
    // The slot sinks through a hole, as heapUp's rises.
    Slot* items = mItems.data();
    const Slot moving = items[i];
    for (;;) {
        // Out-of-range slots cost 1e13, as heapCost answers.
        const int c1 = 2 * i + 1;
        const int c2 = 2 * i + 2;
        const float cost1 = c1 < size ? items[c1].cost : 1e13f;
        const float cost2 = c2 < size ? items[c2].cost : 1e13f;
        if (moving.cost <= cost2 && moving.cost <= cost1)
            break;
        const int child = cost2 < cost1 ? c2 : c1;
        // Only a cost that is not a number gets past a leaf: it stays there
        // rather than leave the heap.
        if (child >= size)
            break;
        items[i] = items[child];
        mPosition[items[i].vertex] = i;
        i = child;
    }
    items[i] = moving;
    mPosition[moving.vertex] = i;
}

VnLODBuilder::VnLODBuilder(const VnMesh* mesh, const VnMeshLOD* fullDetail) : mMesh(mesh), mLOD(fullDetail)
{
    VornaProfiler profiler(BuildLOD);
    buildLOD();
}

VnLODBuilder::~VnLODBuilder()
{
    deleteWorkingMesh();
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
    // Only the first build, which reports, collapses by cost and needs the
    // neighbours.
    mLinks = report;
    mVertices.reset(new VnLODVertex[std::max(points, 1u)]);
    mVertexList.clear();
    mVertexList.reserve(points);
    mVertexListPos.resize(points);
    for (unsigned int i = 0; i < points; i++) {
        mVertices[i].mPosition = mMesh->vertex(i);
        mVertexListPos[i] = (int)i;
        mVertexList.push_back(i);
    }
    mFaces.clear();
    mFaces.reserve(faces);
    mFaceList.clear();
    mFaceList.reserve(faces);
    mFaceListPos.clear();
    mFaceListPos.reserve(faces);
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
                VN_ERROR(lodArea) << "face " << i << " has a point index out of range"
                                 << endl;
            }
            continue;
        }
        if (ids[0] == ids[1] || ids[1] == ids[2] || ids[0] == ids[2]) {
            // A vertex would become its own neighbour: such faces stay in the
            // full level only.
            if (report) {
                VN_ERROR(lodArea) << "Vertices (" << ids[0] << ", " << ids[1] << ", "
                                 << ids[2] << ") must be unique!" << endl;
            }
            continue;
        }
        const unsigned int corners[3] = { (unsigned int)ids[0], (unsigned int)ids[1], (unsigned int)ids[2] };
        addFace(corners, (unsigned int)f->smoothGroup);
    }
}

void VnLODBuilder::addFace(const unsigned int ids[3], unsigned int smoothGroup)
{
    // Without links the vertices learn of the face but not of each other.
    const unsigned int f = (unsigned int)mFaces.size();
    mFaces.emplace_back();
    VnLODFace& face = mFaces.back();
    for (int k = 0; k < 3; k++)
        face.mVertex[k] = ids[k];
    face.mSmoothGroup = smoothGroup;
    mFaceListPos.push_back((int)mFaceList.size());
    updateNormal(face);
    mFaceList.push_back(f);
    for (int i = 0; i < 3; i++) {
        VnLODVertex& v = mVertices[ids[i]];
        v.mFaces.append(f);
        for (int j = 0; mLinks && j < 3; j++) {
            if (i != j && !v.mNeighbours.containsRef(ids[j]))
                v.mNeighbours.append(ids[j]);
        }
    }
}

void VnLODBuilder::updateNormal(VnLODFace& f)
{
    const VnVector3& a = mVertices[f.mVertex[0]].mPosition;
    const VnVector3& b = mVertices[f.mVertex[1]].mPosition;
    const VnVector3& c = mVertices[f.mVertex[2]].mPosition;
    f.mNormal = VnVector3::crossProduct(b - a, c - b);
    f.mNormal.normalize();
}

void VnLODBuilder::deleteWorkingMesh()
{
    mReplayLive = false;
    mFaceList.clear();
    mVertexList.clear();
    mFaceListPos.clear();
    mVertexListPos.clear();
    mFaces.clear();
    mVertices.reset();
}

bool VnLODBuilder::borderState(unsigned int v, unsigned int* unshared) const
{
    const VnLODVertex& vertex = mVertices[v];
    *unshared = 0;
    for (unsigned int n : vertex.mNeighbours) {
        unsigned int count = 0;
        for (unsigned int f : vertex.mFaces) {
            if (mFaces[f].containsVertex(n))
                count++;
        }
        if (count == 1)
            return true;
        if (count == 0)
            ++*unshared;
    }
    return false;
}

bool VnLODBuilder::isBorder(unsigned int v) const
{
    unsigned int unshared = 0;
    const bool border = borderState(v, &unshared);
    for (unsigned int i = 0; i < unshared; i++)
        VN_ERROR(lodArea) << "count <= 0" << endl;
    return border;
}

bool VnLODBuilder::shareFace(unsigned int a, unsigned int b) const
{
    // A face is in a vertex's list exactly when it has the vertex, so
    // either end's list answers; a collapsing vertex's faces are the ones
    // just touched, else the shorter list is read.
    const VnLODVertex& va = mVertices[a];
    const VnLODVertex& vb = mVertices[b];
    const bool ownList = va.mCollapsing || (!vb.mCollapsing && va.mFaces.count() <= vb.mFaces.count());
    const VnLODVector<unsigned int>& faces = ownList ? va.mFaces : vb.mFaces;
    const unsigned int seek = ownList ? b : a;
    for (unsigned int f : faces) {
        if (mFaces[f].containsVertex(seek))
            return true;
    }
    return false;
}

void VnLODBuilder::dropIfUnshared(unsigned int v, unsigned int other)
{
    // A vertex being collapsed loses its whole list when it goes; each
    // former neighbour forgets it then, whatever this list held.
    VnLODVertex& vertex = mVertices[v];
    if (vertex.mCollapsing || vertex.mNeighbours.isEmpty())
        return;
    // Mostly the edge is still shared: the faces answer before the search.
    if (shareFace(v, other))
        return;
    const int i = vertex.mNeighbours.findRef(other);
    if (i >= 0)
        vertex.mNeighbours.removeAt((unsigned int)i);
}

void VnLODBuilder::removeFace(unsigned int f)
{
    removeFromList(mFaceList, mFaceListPos, f);
    const VnLODFace& face = mFaces[f];
    for (unsigned int v : face.mVertex)
        mVertices[v].mFaces.removeRef(f);
    for (int i = 0; i < 3; i++) {
        // Each end drops the other if no face has both; dropping changes
        // no face list, so one look at the faces answers for both ends.
        const unsigned int a = face.mVertex[i];
        const unsigned int b = face.mVertex[(i + 1) % 3];
        VnLODVertex& va = mVertices[a];
        VnLODVertex& vb = mVertices[b];
        const bool aKeeps = !va.mCollapsing && !va.mNeighbours.isEmpty();
        const bool bKeeps = !vb.mCollapsing && !vb.mNeighbours.isEmpty();
        if ((!aKeeps && !bKeeps) || shareFace(a, b))
            continue;
        if (aKeeps) {
            const int at = va.mNeighbours.findRef(b);
            if (at >= 0)
                va.mNeighbours.removeAt((unsigned int)at);
        }
        if (bKeeps) {
            const int at = vb.mNeighbours.findRef(a);
            if (at >= 0)
                vb.mNeighbours.removeAt((unsigned int)at);
        }
    }
}

void VnLODBuilder::removeVertex(unsigned int v)
{
    removeFromList(mVertexList, mVertexListPos, v);
    VnLODVertex& vertex = mVertices[v];
    if (!vertex.mFaces.isEmpty()) {
        VN_ERROR(lodArea) << "vertex " << v << " still has " << vertex.mFaces.count()
                         << " faces!" << endl;
    }
    // A vertex is never its own neighbour: each neighbour's list loses it
    // whatever the order.
    for (unsigned int n : vertex.mNeighbours)
        mVertices[n].mNeighbours.removeRef(v);
    vertex.mNeighbours.release();
    vertex.mFaces.release();
}

void VnLODBuilder::replaceVertex(unsigned int f, unsigned int vold, unsigned int vnew)
{
    VnLODFace& face = mFaces[f];
    if (!face.containsVertex(vold)) {
        VN_ERROR(lodArea) << "vold must be one of current vertices!" << endl;
        return;
    }
    if (face.containsVertex(vnew)) {
        VN_ERROR(lodArea) << "vnew must not be one of current vertices!" << endl;
        return;
    }
    int replaced = 0;
    while (face.mVertex[replaced] != vold)
        replaced++;
    face.mVertex[replaced] = vnew;
    VnLODVertex& old = mVertices[vold];
    old.mFaces.removeRef(f);
    // A face is in a vertex's list exactly when it has the vertex, and vnew
    // was none of its corners: vnew's list does not hold it yet.
    mVertices[vnew].mFaces.append(f);
    if (!old.mCollapsing) {
        for (unsigned int v : face.mVertex) {
            dropIfUnshared(vold, v);
            dropIfUnshared(v, vold);
        }
    } else {
        // vold's own list is no longer kept, and whether a corner still
        // shares a face with vold is read from vold's faces: dropping a
        // neighbour changes no face, so one pass over them answers for the
        // three corners, which then drop vold in corner order.
        const unsigned int* corner = face.mVertex;
        bool keeps[3];
        bool anyKeeps = false;
        for (int k = 0; k < 3; k++) {
            const VnLODVertex& w = mVertices[corner[k]];
            keeps[k] = !w.mCollapsing && !w.mNeighbours.isEmpty();
            anyKeeps = anyKeeps || keeps[k];
        }
        if (anyKeeps) {
            bool shared[3] = { false, false, false };
            for (unsigned int g : old.mFaces) {
                const VnLODFace& other = mFaces[g];
                for (int k = 0; k < 3; k++)
                    shared[k] = shared[k] || other.containsVertex(corner[k]);
            }
            for (int k = 0; k < 3; k++) {
                if (!keeps[k] || shared[k])
                    continue;
                VnLODVector<unsigned int>& list = mVertices[corner[k]].mNeighbours;
                const int at = list.findRef(vold);
                if (at >= 0)
                    list.removeAt((unsigned int)at);
            }
        }
    }
    // Each corner lists the face once: vnew has just taken it and the
    // others kept it. The two corners that stay still list each other, as
    // a face links its corners when it is made or changed and an edge some
    // face has is never dropped: only the links with vnew can be missing.
    // vnew's list takes the other two in corner order and each of theirs
    // takes vnew; the lists are apart, so which is done first is no matter.
    if (mLinks) {
        VnLODVector<unsigned int>& own = mVertices[vnew].mNeighbours;
        for (int j = 0; j < 3; j++) {
            if (j == replaced)
                continue;
            const unsigned int w = face.mVertex[j];
            if (!own.containsRef(w))
                own.append(w);
            VnLODVector<unsigned int>& theirs = mVertices[w].mNeighbours;
            if (!theirs.containsRef(vnew))
                theirs.append(vnew);
        }
    }
    updateNormal(face);
}

void VnLODBuilder::buildLOD()
{
    const unsigned int points = mMesh ? mMesh->pointCount() : 0;
    mMap.assign(points, 0);
    mOrder.assign(points, 0);
    mCosts.assign(points, 0.0f);
    buildWorkingMesh(true);
    delete mHeap;
    mHeap = new VnLODHeap(mVertices.get(), points);
    for (unsigned int v : mVertexList) {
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
            const VnLODFace& f = mFaces[mFaceList[i]];
            for (int k = 0; k < 3; k++)
                faces[i].id[k] = (int)f.mVertex[k];
            faces[i].smoothGroup = (int)f.mSmoothGroup;
            faces[i].normal = f.mNormal;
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
        const int v = mHeap->heapPop();
        if (v < 0) {
            complete = false;
            break;
        }
        // The next collapse is mostly of the vertex now on top: its record
        // loads while this one runs.
        const int next = mHeap->top();
        if (next >= 0) {
            const char* record = reinterpret_cast<const char*>(&mVertices[next]);
            __builtin_prefetch(record);
            __builtin_prefetch(record + 64);
        }
        const VnLODVertex& vertex = mVertices[v];
        const unsigned int n = (unsigned int)mVertexList.size();
        mOrder[n - 1] = v;
        mMap[v] = vertex.mCollapse;
        mCosts[v] = vertex.mCost;
        takeLevels(n, false, vertex.mCost);
        collapseEdge((unsigned int)v, vertex.mCollapse, true);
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
        VN_ERROR(lodArea) << (unsigned int)mFaceList.size() << " faces still in list!"
                         << endl;
    }
    if (!mVertexList.empty()) {
        VN_ERROR(lodArea) << (unsigned int)mVertexList.size()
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

inline float VnLODBuilder::collapseCost(unsigned int ui, unsigned int i, const unsigned int* sides,
                                       unsigned int sideCount, bool border)
{
    const VnLODVertex* u = &mVertices[ui];
    if (border) {
        if (sideCount >= 2)
            return 2.0f;
        const VnLODVertex* v = &mVertices[u->mNeighbours[i]];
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
    const unsigned int faces = u->mFaces.count();
    if (faces == 0)
        return 0.001f;
    return innerCost(mFaceDots.data(), mDotStride, sides, sideCount);
}

#ifdef __SSE2__
template <unsigned int Groups>
bool VnLODBuilder::scanSmall(unsigned int vi)
{
    VnLODVertex* const v = &mVertices[vi];
    // Every candidate's least is the smallest over v's faces of the largest
    // dot product over the faces it shares with v. Both are plain minima and
    // maxima (a dot that is not a number never wins either), so each face's
    // row of products is made once and folded into the running maximum of
    // each neighbour it holds, in face order, the running maximum always the
    // second operand as in innerCost. Rows are groups of four faces padded
    // with infinity, as the table of the general scan; they are kept until
    // every face's neighbours are known, then folded neighbour by neighbour.
    static const unsigned int Size = 4 * Groups;
    const unsigned int count = v->mNeighbours.count();
    const unsigned int faces = v->mFaces.count();
    const unsigned int* neighbours = v->mNeighbours.begin();
    const unsigned int* faceList = v->mFaces.begin();
    const VnLODFace* faceStore = mFaces.data();
    if (count == 0 || faces == 0)
        return false;
    // Each normal as x, y, z, 0, and the same turned into groups of x, y
    // and z of four faces each. The lanes past the last face are padding
    // whatever they hold, so they repeat the last face. Everything here is
    // built in registers or with stores of the width it is read back with:
    // a vector read of narrower stores waits for them to drain.
    __m128 normal[Size];
    for (unsigned int j = 0; j < Size; j++) {
        const float* n = faceStore[faceList[j < faces ? j : faces - 1]].mNormal.data();
        // x and y in one unaligned load: a normal is only as aligned as a
        // float.
        const __m128 xy = _mm_castsi128_ps(_mm_loadu_si64(n));
        normal[j] = _mm_movelh_ps(xy, _mm_load_ss(n + 2));
    }
    const __m128 inf = _mm_set1_ps(std::numeric_limits<float>::infinity());
    const __m128 none = _mm_set1_ps(-std::numeric_limits<float>::infinity());
    const __m128 facesN = _mm_set1_ps((float)faces);
    __m128i idGroup[Groups];
    __m128 x[Groups], y[Groups], z[Groups], keep[Groups], pad[Groups];
    for (unsigned int g = 0; g < Groups; g++) {
        // The neighbours, padded with a number no point has: a corner is
        // found by one comparison of each group.
        __m128i id[4];
        for (unsigned int k = 0; k < 4; k++) {
            const unsigned int i = 4 * g + k;
            const unsigned int n = neighbours[i < count ? i : 0];
            id[k] = _mm_cvtsi32_si128(i < count ? (int)n : -1);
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
    // Each face's row of products, and the faces each neighbour shares
    // with v as a mask of face numbers, one lane per neighbour: a corner
    // that is no neighbour (v itself) matches no lane.
    __m128 rows[Size][Groups];
    __m128i shared[Groups];
    for (unsigned int g = 0; g < Groups; g++)
        shared[g] = _mm_setzero_si128();
    for (unsigned int j = 0; j < faces; j++) {
        const __m128 ax = _mm_shuffle_ps(normal[j], normal[j], _MM_SHUFFLE(0, 0, 0, 0));
        const __m128 ay = _mm_shuffle_ps(normal[j], normal[j], _MM_SHUFFLE(1, 1, 1, 1));
        const __m128 az = _mm_shuffle_ps(normal[j], normal[j], _MM_SHUFFLE(2, 2, 2, 2));
        for (unsigned int g = 0; g < Groups; g++) {
            const __m128 dots = _mm_add_ps(_mm_add_ps(_mm_mul_ps(ax, x[g]), _mm_mul_ps(ay, y[g])), _mm_mul_ps(az, z[g]));
            rows[j][g] = _mm_or_ps(_mm_and_ps(dots, keep[g]), pad[g]);
        }
        const unsigned int* corner = faceStore[faceList[j]].mVertex;
        const __m128i c0 = _mm_set1_epi32((int)corner[0]);
        const __m128i c1 = _mm_set1_epi32((int)corner[1]);
        const __m128i c2 = _mm_set1_epi32((int)corner[2]);
        const __m128i bit = _mm_set1_epi32(1 << j);
        for (unsigned int g = 0; g < Groups; g++) {
            const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi32(idGroup[g], c0), _mm_cmpeq_epi32(idGroup[g], c1)),
                                             _mm_cmpeq_epi32(idGroup[g], c2));
            shared[g] = _mm_or_si128(shared[g], _mm_and_si128(hit, bit));
        }
    }
    // A neighbour with one face makes v a border vertex; one with none is
    // reported below; lanes past the neighbours take no part.
    alignas(16) unsigned int sideMask[Size];
    unsigned int single = 0;
    unsigned int unshared = 0;
    const __m128i zero = _mm_setzero_si128();
    const __m128i allOnes = _mm_set1_epi32(-1);
    const __m128i countLanes = _mm_set1_epi32((int)count);
    for (unsigned int g = 0; g < Groups; g++) {
        const __m128i m = shared[g];
        _mm_store_si128(reinterpret_cast<__m128i*>(sideMask + 4 * g), m);
        const int lane = (int)(4 * g);
        const __m128i real = _mm_cmplt_epi32(_mm_setr_epi32(lane, lane + 1, lane + 2, lane + 3), countLanes);
        const __m128i empty = _mm_cmpeq_epi32(m, zero);
        const __m128i atMostOne = _mm_cmpeq_epi32(_mm_and_si128(m, _mm_add_epi32(m, allOnes)), zero);
        single |= (unsigned int)_mm_movemask_ps(_mm_castsi128_ps(_mm_and_si128(_mm_andnot_si128(empty, atMostOne), real)));
        unshared |= (unsigned int)_mm_movemask_ps(_mm_castsi128_ps(_mm_and_si128(empty, real)));
    }
    if (single)
        return false;
    // Each neighbour's running maximum over the rows of its faces, in face
    // order, the running maximum always the second operand as in innerCost;
    // then the least of its groups, lane by lane.
    __m128 most[Size];
    for (unsigned int i = 0; i < count; i++) {
        __m128 m[Groups];
        for (unsigned int g = 0; g < Groups; g++)
            m[g] = none;
        for (unsigned int bits = sideMask[i]; bits; bits &= bits - 1) {
            const unsigned int s = (unsigned int)__builtin_ctz(bits);
            for (unsigned int g = 0; g < Groups; g++)
                m[g] = _mm_max_ps(rows[s][g], m[g]);
        }
        most[i] = m[0];
        for (unsigned int g = 1; g < Groups; g++)
            most[i] = _mm_min_ps(m[g], most[i]);
    }
    // A neighbour without a shared face is reported by every look at the
    // border, as each candidate's cost once did.
    if (unshared) {
        for (unsigned int i = 0; i < count; i++)
            isBorder(vi);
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
            m[k] = most[i + k < count ? i + k : i];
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
    v->mCollapse = (int)neighbours[best];
    v->mCost = _mm_cvtss_f32(cheapest);
    return true;
}
#endif

void VnLODBuilder::updateCollapseCost(unsigned int vi)
{
    VnLODVertex* const v = &mVertices[vi];
    if (v->mNeighbours.isEmpty()) {
        v->mCollapse = -1;
        v->mCost = -0.01f;
        return;
    }
    v->mCost = 1000000.0f;
    v->mCollapse = -1;
#ifdef __SSE2__
    if (!v->mFaces.isEmpty()) {
        const unsigned int size = std::max(v->mNeighbours.count(), v->mFaces.count());
        // The groups past the faces and neighbours are padding that takes
        // no part: the narrowest scan that holds them serves.
        if (size <= 8 ? scanSmall<2>(vi) : size <= 12 ? scanSmall<3>(vi) : size <= 16 && scanSmall<4>(vi))
            return;
    }
#endif
    // One pass over v's faces gives each neighbour its shared faces, in
    // face order: the sides of the edge to it, and the count that tells a
    // border edge (one face) or a neighbour sharing none. The scratch only
    // ever grows, so a scan mostly allocates and clears nothing.
    const unsigned int count = v->mNeighbours.count();
    const unsigned int faces = v->mFaces.count();
    const unsigned int* neighbours = v->mNeighbours.begin();
    const unsigned int* faceList = v->mFaces.begin();
    const VnLODFace* faceStore = mFaces.data();
    VnLODVertex* const vertices = mVertices.get();
    if (mSideStart.size() < count + 1) {
        mSideStart.resize(count + 1);
        mSideFill.resize(count + 1);
        mSideCount.resize(count + 1);
    }
    if (mSideFaces.size() < 3 * (size_t)faces)
        mSideFaces.resize(3 * (size_t)faces);
    // The sides of neighbour i: sideCount[i] faces from sides + sideOffset[i],
    // in face order.
    unsigned int* sideCount = mSideCount.data();
    unsigned int* sideOffset = mSideStart.data();
    unsigned int* sides = mSideFaces.data();
    bool scanned = false;
#ifdef __SSE2__
    if (count <= SmallValence && faces <= SmallValence) {
        // Few neighbours and faces: the corners of the faces, column by
        // column and padded with a number no point has, are compared with
        // each neighbour four faces at a time, which spares a visit to each
        // neighbour. A face has three distinct corners, so the faces that
        // match are the neighbour's sides, each once, in face order.
        alignas(16) unsigned int corners[3][SmallValence];
        const unsigned int groups = (faces + 3) / 4;
        if (groups > 0) {
            // The last group is padded first, then filled as far as it goes.
            const __m128i none = _mm_set1_epi32(-1);
            for (unsigned int k = 0; k < 3; k++)
                _mm_store_si128(reinterpret_cast<__m128i*>(corners[k] + 4 * (groups - 1)), none);
        }
        for (unsigned int j = 0; j < faces; j++) {
            const VnLODFace& f = faceStore[faceList[j]];
            corners[0][j] = f.mVertex[0];
            corners[1][j] = f.mVertex[1];
            corners[2][j] = f.mVertex[2];
        }
        unsigned int filled = 0;
        for (unsigned int i = 0; i < count; i++) {
            const __m128i key = _mm_set1_epi32((int)neighbours[i]);
            unsigned int shared = 0;
            for (unsigned int g = 0; g < groups; g++) {
                const __m128i c0 = _mm_load_si128(reinterpret_cast<const __m128i*>(corners[0] + 4 * g));
                const __m128i c1 = _mm_load_si128(reinterpret_cast<const __m128i*>(corners[1] + 4 * g));
                const __m128i c2 = _mm_load_si128(reinterpret_cast<const __m128i*>(corners[2] + 4 * g));
                const __m128i same =
                    _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi32(c0, key), _mm_cmpeq_epi32(c1, key)), _mm_cmpeq_epi32(c2, key));
                shared |= (unsigned int)_mm_movemask_ps(_mm_castsi128_ps(same)) << (4 * g);
            }
            sideOffset[i] = filled;
            while (shared) {
                sides[filled++] = (unsigned int)__builtin_ctz(shared);
                shared &= shared - 1;
            }
            sideCount[i] = filled - sideOffset[i];
        }
        scanned = true;
    }
#endif
    if (!scanned) {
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
        const unsigned int stamp = ++mScanStamp;
        for (unsigned int i = 0; i < count; i++) {
            vertices[neighbours[i]].mScanStamp = stamp;
            vertices[neighbours[i]].mScanIndex = i;
        }
        for (unsigned int j = 0; j < faces; j++) {
            for (const unsigned int w : faceStore[faceList[j]].mVertex) {
                if (vertices[w].mScanStamp == stamp)
                    record(vertices[w].mScanIndex, j);
            }
        }
        for (unsigned int i = 0; i < count; i++)
            sideCount[i] = sideStart[i + 1];
        for (unsigned int i = 0; i < count; i++)
            sideStart[i + 1] += sideStart[i];
        unsigned int* fill = mSideFill.data();
        std::copy(sideStart, sideStart + count, fill);
        for (unsigned int p = 0; p < pairs; p++)
            sides[fill[pairSide[p]]++] = pairFace[p];
    }
    // Whether v lies on a border, which of its edges do and their
    // directions are the same for every candidate: found once here, as
    // borderState finds it.
    unsigned int unshared = 0;
    bool border = false;
    for (unsigned int i = 0; i < count && !border; i++) {
        if (sideCount[i] == 1)
            border = true;
        else if (sideCount[i] == 0)
            unshared++;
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
        if (stride > 0) {
            // The last group is cleared first, then filled as far as it goes.
            for (float* column : { nx, ny, nz }) {
                for (unsigned int j = stride - 4; j < stride; j++)
                    column[j] = 0.0f;
            }
        }
        for (unsigned int j = 0; j < faces; j++) {
            const VnVector3& n = faceStore[faceList[j]].mNormal;
            nx[j] = n.x();
            ny[j] = n.y();
            nz[j] = n.z();
        }
        if (mFaceDots.size() < (size_t)faces * stride)
            mFaceDots.resize((size_t)faces * stride);
#ifdef __SSE2__
        // The lanes of the last group past the faces take infinity.
        alignas(16) static const float tailLanes[8] = { 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f };
        const unsigned int used = faces - (stride - 4);
        const __m128 padding = _mm_cmpneq_ps(_mm_loadu_ps(tailLanes + (4 - used)), _mm_setzero_ps());
        const __m128 infinity = _mm_and_ps(padding, _mm_set1_ps(std::numeric_limits<float>::infinity()));
#endif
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
            float* last = row + stride - 4;
            _mm_storeu_ps(last, _mm_or_ps(_mm_andnot_ps(padding, _mm_loadu_ps(last)), infinity));
#else
            for (unsigned int j = 0; j < stride; j++)
                row[j] = ax * nx[j] + ay * ny[j] + az * nz[j];
            for (unsigned int j = faces; j < stride; j++)
                row[j] = std::numeric_limits<float>::infinity();
#endif
        }
    }
    if (border) {
        // The faces a neighbour shares with v are the faces v shares with
        // it: one of them makes a border edge.
        mBorderEdges.clear();
        mBorderDir.resize(count);
        for (unsigned int i = 0; i < count; i++) {
            if (sideCount[i] != 1)
                continue;
            mBorderEdges.push_back(i);
            VnVector3 d = v->mPosition - vertices[neighbours[i]].mPosition;
            d.normalize();
            mBorderDir[i] = d;
        }
    }
    // The first cheapest candidate wins.
    int best = -1;
    float bestCost = 1000000.0f;
    if (border || unshared || faces == 0) {
        for (unsigned int i = 0; i < count; i++) {
            // A neighbour without a shared face is reported by every look
            // at the border, as each candidate's cost once did.
            if (unshared)
                isBorder(vi);
            const float c = collapseCost(vi, i, sides + sideOffset[i], sideCount[i], border);
            if (best < 0 || c < bestCost) {
                best = (int)neighbours[i];
                bestCost = c;
            }
        }
    } else {
        const float* dots = mFaceDots.data();
        const size_t stride = mDotStride;
        for (unsigned int i = 0; i < count; i++) {
            const float c = innerCost(dots, stride, sides + sideOffset[i], sideCount[i]);
            if (best < 0 || c < bestCost) {
                best = (int)neighbours[i];
                bestCost = c;
            }
        }
    }
    v->mCollapse = best;
    v->mCost = bestCost;
}

void VnLODBuilder::collapseEdge(unsigned int u, int v, bool updateCosts)
{
    if (v < 0) {
        removeVertex(u);
        return;
    }
    VnLODVertex& vertex = mVertices[u];
    vertex.mCollapsing = true;
    // Faces go and come below: the neighbours whose costs change are the
    // ones u had before.
    mNeighbourCopy.clear();
    if (updateCosts)
        mNeighbourCopy.assign(vertex.mNeighbours.begin(), vertex.mNeighbours.end());
    VnLODVector<unsigned int>& faces = vertex.mFaces;
    // Every face of u and every neighbour is read below: their loads are
    // asked for at once so that they overlap.
    for (unsigned int f : faces)
        __builtin_prefetch(&mFaces[f]);
    for (unsigned int w : vertex.mNeighbours) {
        const char* record = reinterpret_cast<const char*>(&mVertices[w]);
        __builtin_prefetch(record);
        __builtin_prefetch(record + 64);
        if (updateCosts && mHeap)
            mHeap->prefetch(w);
    }
    for (int n = (int)faces.count() - 1; n >= 0; n--) {
        if ((unsigned int)n >= faces.count())
            continue;
        const unsigned int f = faces[(unsigned int)n];
        if (mFaces[f].containsVertex((unsigned int)v))
            removeFace(f);
    }
    if (updateCosts) {
        // The neighbours' costs read their faces, which lie all over the
        // store: asked for now, their loads overlap with the work below.
        for (unsigned int w : mNeighbourCopy) {
            for (unsigned int f : mVertices[w].mFaces)
                __builtin_prefetch(&mFaces[f]);
        }
    }
    for (int n = (int)faces.count() - 1; n >= 0; n--) {
        if ((unsigned int)n >= faces.count())
            continue;
        replaceVertex(faces[(unsigned int)n], u, (unsigned int)v);
    }
    removeVertex(u);
    if (updateCosts && mHeap) {
        for (unsigned int w : mNeighbourCopy) {
            const float before = mVertices[w].mCost;
            updateCollapseCost(w);
            const int pos = mHeap->position(w);
            // A cost that comes out equal leaves the heap as it is: the slot
            // holds that cost, and the sifts would not move it.
            if (pos < 0 || mVertices[w].mCost == before)
                continue;
            mHeap->heapUp(pos);
            mHeap->heapDown(mHeap->position(w));
        }
    }
}

void VnLODBuilder::replay(float fraction, float maxCost)
{
    runCollapse(true);
    const unsigned int points = mMesh ? mMesh->pointCount() : 0;
    const unsigned int target = (unsigned int)((double)points * (double)fraction);
    if (mOrder.size() != points) {
        VN_ERROR(lodArea) << "mOrder has only " << (unsigned int)mOrder.size() << " of "
                         << points << " elements!" << endl;
    }
    if (mMap.size() != points) {
        VN_ERROR(lodArea) << "mMap has only " << (unsigned int)mMap.size() << " of "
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
            mVertices[i].mCollapse = (to >= 0 && (unsigned int)to < points) ? to : -1;
        }
        mReplayLive = true;
        mReplayLeft = total;
        mReplayMaxCost = -std::numeric_limits<float>::infinity();
    }

    while (mReplayLeft > target && mFaceList.size() > 6) {
        const unsigned int v = (unsigned int)mOrder[mReplayLeft - 1];
        const float cost = mCosts[v];
        if (cost > maxCost)
            break;
        collapseEdge(v, mVertices[v].mCollapse, false);
        mReplayLeft--;
        mReplayMaxCost = std::max(mReplayMaxCost, cost);
    }
}

template <class Store>
void VnLODBuilder::storeFaces(Store&& store) const
{
    const int first = mMesh ? mMesh->pointIndex() : 0;
    for (unsigned int i : mFaceList) {
        const VnLODFace& f = mFaces[i];
        VnFace face;
        for (int k = 0; k < 3; k++) {
            face.pointIndex[k] = (int)f.mVertex[k] + first;
            face.normals[k] = f.mNormal;
        }
        face.smoothGroup = (int)f.mSmoothGroup;
        store(face);
    }
}

QVector<VnFace> VnLODBuilder::getLOD(float fraction, float maxCost)
{
    replay(fraction, maxCost);
    QVector<VnFace> result((int)mFaceList.size());
    VnFace* out = result.data();
    storeFaces([&](const VnFace& face) { *out++ = face; });
    return result;
}

QVector<VnFace> VnLODBuilder::generateLOD(unsigned int lod)
{
    VornaProfiler profiler(GenerateLOD);
    if (lod > 4) {
        VN_ERROR(lodArea) << "Only 5 LOD levels are supported!" << endl;
        lod = 4;
    }
    if (lod == 0) {
        VN_WARNING(100) << "lod==0 doesn't make any sense here!" << endl;
        QVector<VnFace> faces;
        for (unsigned int i = 0; mLOD && i < mLOD->facesCount(); i++)
            faces.append(*mLOD->face(i));
        return faces;
    }
    if (!mLevelsTaken)
        return getLOD(lodFractions[lod], lodMaxCosts[lod]);
    QVector<VnFace> result((int)mLevelFaces[lod].size());
    VnFace* out = result.data();
    storeLevel(lod, [&](const VnFace& face) { *out++ = face; });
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
        VN_ERROR(lodArea) << "NULL face " << face << endl;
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
