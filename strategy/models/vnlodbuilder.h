#pragma once
// Builds the coarser levels of detail of a mesh by progressive edge collapse:
// once, the whole mesh is collapsed point by point (always the cheapest
// point onto its cheapest neighbour), recording order, targets and costs;
// each level then replays the recorded collapses on a fresh copy of the full
// mesh until one of the level's limits is reached.
#include "vnmeshlod.h"
#include "vnvector3.h"

#include <QVector>
#include <vector>

class VnMesh;

// A vector of borrowed pointers kept packed: removing an item moves the last
// item into the hole, so the order of the remaining items (which decides
// ties) follows that rule and nothing else. The first few items live inside
// the vector itself: a vertex's faces and neighbours mostly fit there, so
// building a working mesh allocates almost nothing and a vertex's lists sit
// next to it in memory.
template <class T>
class VnLODVector
{
public:
    VnLODVector() = default;
    ~VnLODVector()
    {
        if (mData != mInline)
            delete[] mData;
    }
    VnLODVector(const VnLODVector&) = delete;
    VnLODVector& operator=(const VnLODVector&) = delete;

    unsigned int count() const { return mSize; }
    bool isEmpty() const { return mSize == 0; }
    T* at(unsigned int i) const { return mData[i]; }
    T* operator[](unsigned int i) const { return mData[i]; }
    T* const* begin() const { return mData; }
    T* const* end() const { return mData + mSize; }
    void append(T* item)
    {
        if (mSize == mCapacity)
            grow(mCapacity * 2);
        mData[mSize++] = item;
    }
    void reserve(unsigned int n)
    {
        if (n > mCapacity)
            grow(n);
    }
    bool containsRef(const T* item) const { return findRef(item) >= 0; }
    int findRef(const T* item) const
    {
        for (unsigned int i = 0; i < mSize; i++) {
            if (mData[i] == item)
                return (int)i;
        }
        return -1;
    }
    unsigned int countRef(const T* item) const
    {
        unsigned int n = 0;
        for (unsigned int i = 0; i < mSize; i++) {
            if (mData[i] == item)
                n++;
        }
        return n;
    }
    bool removeRef(const T* item)
    {
        const int i = findRef(item);
        if (i < 0)
            return false;
        removeAt((unsigned int)i);
        return true;
    }
    void removeAt(unsigned int i)
    {
        mData[i] = mData[mSize - 1];
        mSize--;
    }
    // For lists that hold an item at most once, where the first match is
    // the only one: searched from the end, where the newest items are.
    bool removeOnly(const T* item)
    {
        for (unsigned int i = mSize; i-- > 0;) {
            if (mData[i] == item) {
                removeAt(i);
                return true;
            }
        }
        return false;
    }
    T* takeLast() { return mData[--mSize]; }
    void clear() { mSize = 0; }
    void deleteAll()
    {
        // Items may remove themselves from this very vector while dying.
        std::vector<T*> items(mData, mData + mSize);
        mSize = 0;
        for (T* i : items)
            delete i;
    }

private:
    void grow(unsigned int capacity)
    {
        T** data = new T*[capacity];
        for (unsigned int i = 0; i < mSize; i++)
            data[i] = mData[i];
        if (mData != mInline)
            delete[] mData;
        mData = data;
        mCapacity = capacity;
    }

    static const unsigned int InlineCount = 8;
    T** mData = mInline;
    unsigned int mSize = 0;
    unsigned int mCapacity = InlineCount;
    T* mInline[InlineCount];
};

class VnLODFace;
class VnLODBuilder;

class VnLODVertex
{
public:
    VnLODVertex(const VnVector3& position, int id);
    ~VnLODVertex();
    VnLODVertex(const VnLODVertex&) = delete;
    VnLODVertex& operator=(const VnLODVertex&) = delete;

    bool isBorder() const;
    // isBorder without its report: unshared counts the neighbours that share
    // no face with this vertex and come before the first border edge.
    bool borderState(unsigned int* unshared) const;
    bool isBorderEdge(const VnLODVertex* other) const;
    void dropIfUnshared(VnLODVertex* other);
    // a->dropIfUnshared(b) and b->dropIfUnshared(a), with one look at the
    // faces for both.
    static void dropPairIfUnshared(VnLODVertex* a, VnLODVertex* b);

    // The fields every scan and heap move reads come first, in one cache
    // line; the two lists follow.
    VnVector3 mPosition;
    int mId;
    float mCost = 0.0f;
    int mHeapPos = -1;
    // Scratch of the builder's cost scan: the scan that marked this vertex
    // and its place in the scanned vertex's neighbour list.
    unsigned int mScanStamp = 0;
    unsigned int mScanIndex = 0;
    VnLODVertex* mCollapse = nullptr;
    // Position in the builder's vertex list, for removal without a search.
    int mListPos = -1;
    // Set while the vertex is collapsed away: its own neighbour list is
    // then no longer kept.
    bool mCollapsing = false;
    VnLODVector<VnLODVertex> mNeighbours;
    VnLODVector<VnLODFace> mFaces;
};

class VnLODFace
{
public:
    // Without links the vertices learn of the face but not of each other:
    // replaying recorded collapses never reads the neighbour lists.
    VnLODFace(VnLODVertex* v0, VnLODVertex* v1, VnLODVertex* v2, unsigned long smoothGroup, bool links = true);
    ~VnLODFace();
    VnLODFace(const VnLODFace&) = delete;
    VnLODFace& operator=(const VnLODFace&) = delete;

    void replaceVertex(VnLODVertex* vold, VnLODVertex* vnew);
    bool containsVertex(const VnLODVertex* v) const { return v == mVertex[0] || v == mVertex[1] || v == mVertex[2]; }
    void updateNormal();

    VnLODVertex* mVertex[3];
    VnVector3 mNormal;
    unsigned long mSmoothGroup;
    // Position in the builder's face list, for removal without a search.
    int mListPos = -1;
    bool mLinks = true;
};

// Binary min-heap on the vertices' collapse cost; every vertex in it knows
// its position. Each slot keeps a copy of its vertex's cost, so the sifts
// compare without visiting the vertices; heapUp and heapDown take the cost
// of the vertex they start from afresh.
class VnLODHeap
{
public:
    void heapPush(VnLODVertex* v);
    VnLODVertex* heapPop();
    void heapUp(int i);
    void heapDown(int i);
    float heapCost(int i) const
    {
        if (i < 0 || (unsigned int)i >= mItems.size() || !mItems[i].vertex)
            return 1e13f;
        return mItems[i].cost;
    }
    void heapSwap(int a, int b);
    unsigned int count() const { return (unsigned int)mItems.size(); }

private:
    struct Slot
    {
        float cost;
        VnLODVertex* vertex;
    };
    void refresh(int i)
    {
        if (i >= 0 && (unsigned int)i < mItems.size() && mItems[i].vertex)
            mItems[i].cost = mItems[i].vertex->mCost;
    }
    std::vector<Slot> mItems;
};

class VnLODBuilder
{
public:
    VnLODBuilder(const VnMesh* mesh, const VnMeshLOD* fullDetail);
    ~VnLODBuilder();
    VnLODBuilder(const VnLODBuilder&) = delete;
    VnLODBuilder& operator=(const VnLODBuilder&) = delete;

    // The faces of one level (1..4; 0 gives the full list), held by value.
    QVector<VnFace> generateLOD(unsigned int lod);
    // The same faces written straight into target (made with that many
    // faces unless there are none); the count of faces.
    unsigned int generateLOD(unsigned int lod, VnMeshLOD* target);
    QVector<VnFace> getLOD(float fraction, float maxCost);
    VnVector3 normal(unsigned int face, unsigned int corner) const;

    // The recorded first phase, for tests: collapse order (entry k: the point
    // collapsed while k + 1 points were left), targets (-1: none) and costs.
    const std::vector<int>& order() const;
    const std::vector<int>& map() const;
    const std::vector<float>& costs() const;

    static float levelFraction(unsigned int lod);
    static float levelMaxCost(unsigned int lod);

private:
    void buildLOD();
    // Goes on with the collapse of the whole mesh: to its end, or (toEnd
    // false) until every level is taken.
    void runCollapse(bool toEnd);
    // Takes the levels whose limits the collapse leaving n points at that
    // cost reaches (every one left when last).
    void takeLevels(unsigned int n, bool last, float cost);
    // Brings the working mesh to the level of that fraction and cost limit.
    void replay(float fraction, float maxCost);
    template <class Store>
    void storeFaces(Store&& store) const;
    template <class Store>
    void storeLevel(unsigned int lod, Store&& store) const;
    void buildWorkingMesh(bool report);
    void deleteWorkingMesh();
    void reserveStore(unsigned int points, unsigned int faces);
    void releaseStore();
    void updateCollapseCost(VnLODVertex* v);
    // The cost of moving u onto its neighbour number i; the border facts of
    // u come from updateCollapseCost, which finds them once for all i.
    float collapseCost(VnLODVertex* u, unsigned int i, bool border);
    // The scan of an inner vertex with up to four times Groups faces and
    // neighbours, without the scratch lists; false (nothing changed) for a
    // vertex on a border.
    template <unsigned int Groups>
    bool scanSmall(VnLODVertex* v);
    void collapseEdge(VnLODVertex* u, VnLODVertex* v, bool updateCosts);
    void removeFace(VnLODFace* f);
    void removeVertex(VnLODVertex* v);

    const VnMesh* mMesh;
    const VnMeshLOD* mLOD;
    std::vector<VnLODFace*> mFaceList;
    std::vector<VnLODVertex*> mVertexList;
    // The vertices by id as the working mesh was built.
    std::vector<VnLODVertex*> mVertexById;
    VnLODVertex* mVertexStore = nullptr;
    VnLODFace* mFaceStore = nullptr;
    unsigned int mVertexStoreSize = 0;
    unsigned int mFaceStoreSize = 0;
    VnLODHeap* mHeap = nullptr;
    std::vector<int> mMap;
    std::vector<int> mOrder;
    std::vector<float> mCosts;

    // Scratch of the cost scans, kept to spare allocations: the faces each
    // neighbour shares with the scanned vertex, packed.
    std::vector<unsigned int> mSideStart;
    std::vector<unsigned int> mSideFill;
    std::vector<unsigned int> mSideFaces;
    // Each shared face as it is met: the neighbour's number and the face's.
    std::vector<unsigned int> mPairSide;
    std::vector<unsigned int> mPairFace;
    // Up to this many neighbours a scan looks corners up in the list itself.
    static const unsigned int SmallValence = 16;
    // The dot products of the normals of the scanned vertex's faces, row by
    // row: every candidate of an inner vertex reads them.
    std::vector<float> mFaceDots;
    unsigned int mDotStride = 0;
    std::vector<float> mNormalX;
    std::vector<float> mNormalY;
    std::vector<float> mNormalZ;
    unsigned int mScanStamp = 0;
    // The neighbours whose edges with the scanned vertex are border edges.
    std::vector<unsigned int> mBorderEdges;
    std::vector<VnVector3> mBorderDir;
    std::vector<VnLODVertex*> mNeighbourCopy;

    // The faces of levels 1-4 as the collapse of the whole mesh passed
    // them (a replay gives the same), when that collapse ran to its end.
    struct LevelFace
    {
        int id[3];
        int smoothGroup;
        VnVector3 normal;
    };
    std::vector<LevelFace> mLevelFaces[5];
    bool mLevelsTaken = false;
    bool mLevelTaken[5] = { true, false, false, false, false };
    unsigned int mLevelTarget[5] = { 0, 0, 0, 0, 0 };
    // The collapse of the whole mesh is paused, its working mesh and heap
    // alive.
    bool mCollapseLive = false;

    // The replay of the recorded collapses stays alive between level
    // requests: a coarser level goes on from where a finer one stopped.
    bool mReplayLive = false;
    unsigned int mReplayLeft = 0;
    float mReplayMaxCost = 0.0f;
};
