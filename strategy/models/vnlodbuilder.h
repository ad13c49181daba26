#pragma once
// Builds the coarser levels of detail of a mesh by progressive edge collapse:
// once, the whole mesh is collapsed point by point (always the cheapest
// point onto its cheapest neighbour), recording order, targets and costs;
// each level then replays the recorded collapses on a fresh copy of the full
// mesh until one of the level's limits is reached.
#include "vnmeshlod.h"
#include "vnvector3.h"

#include <QVector>
#include <memory>
#include <type_traits>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

class VnMesh;

// A short list of values kept packed: removing an item moves the last item
// into the hole, so the order of the remaining items (which decides ties)
// follows that rule and nothing else. The first few items live inside the
// list itself, in the room an outside store's pointer takes once it grows:
// a vertex's faces and neighbours mostly fit there, so building a working
// mesh allocates almost nothing and a vertex's lists sit next to it.
template <class T>
class VnLODVector
{
public:
    VnLODVector() {}
    ~VnLODVector() { release(); }
    VnLODVector(const VnLODVector&) = delete;
    VnLODVector& operator=(const VnLODVector&) = delete;

    unsigned int count() const { return mSize; }
    bool isEmpty() const { return mSize == 0; }
    T operator[](unsigned int i) const { return data()[i]; }
    const T* begin() const { return data(); }
    const T* end() const { return data() + mSize; }
    void append(T item)
    {
        if (mSize == mCapacity)
            grow(mCapacity * 2);
        data()[mSize++] = item;
    }
    bool containsRef(T item) const { return findRef(item) >= 0; }
    int findRef(T item) const
    {
        const T* d = data();
#ifdef __SSE2__
        if constexpr (Indices) {
            // Four items at a time: the room is a whole number of groups.
            // The first lane that matches is the answer unless it lies past
            // the end, and then no item matches.
            const __m128i key = _mm_set1_epi32((int)item);
            for (unsigned int i = 0; i < mSize; i += 4) {
                const __m128 same = _mm_castsi128_ps(
                    _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i)), key));
                const unsigned int lanes = (unsigned int)_mm_movemask_ps(same);
                if (lanes) {
                    const unsigned int at = i + (unsigned int)__builtin_ctz(lanes);
                    return at < mSize ? (int)at : -1;
                }
            }
            return -1;
        }
#endif
        for (unsigned int i = 0; i < mSize; i++) {
            if (d[i] == item)
                return (int)i;
        }
        return -1;
    }
    bool removeRef(T item)
    {
        const int i = findRef(item);
        if (i < 0)
            return false;
        removeAt((unsigned int)i);
        return true;
    }
    void removeAt(unsigned int i)
    {
        T* d = data();
        d[i] = d[mSize - 1];
        mSize--;
    }
    // Empties the list and gives its outside store back.
    void release()
    {
        if (mCapacity > InlineCount)
            delete[] mExternal;
        mCapacity = InlineCount;
        mSize = 0;
    }

    // The room inside the list; an outside store starts at twice that and
    // doubles as it fills. Searches read the room in whole groups of four.
    static const unsigned int InlineCount = 8;

private:
    static constexpr bool Indices = sizeof(T) == 4 && std::is_integral_v<T>;
    static_assert(InlineCount % 4 == 0, "the room must hold whole groups of four");
    const T* data() const { return mCapacity > InlineCount ? mExternal : mInline; }
    T* data() { return mCapacity > InlineCount ? mExternal : mInline; }
    void grow(unsigned int capacity)
    {
        // Zeroed, as the inline room is: searches read whole groups of four,
        // past the last item, and nothing they read may be left unset.
        T* d = new T[capacity]();
        const T* old = data();
        for (unsigned int i = 0; i < mSize; i++)
            d[i] = old[i];
        if (mCapacity > InlineCount)
            delete[] mExternal;
        mExternal = d;
        mCapacity = capacity;
    }

    unsigned int mSize = 0;
    unsigned int mCapacity = InlineCount;
    union {
        T mInline[InlineCount] = {};
        T* mExternal;
    };
};

// A point of the working mesh, found by its index, which is its point's
// number in the mesh. The whole record spans two cache lines, lists
// included.
class alignas(64) VnLODVertex
{
public:
    VnVector3 mPosition;
    float mCost = 0.0f;
    // The neighbour this vertex collapses onto (-1: none).
    int mCollapse = -1;
    // Scratch of the builder's cost scan: the scan that marked this vertex
    // and its place in the scanned vertex's neighbour list.
    unsigned int mScanStamp = 0;
    unsigned int mScanIndex = 0;
    // Set while the vertex is collapsed away: its own neighbour list is
    // then no longer kept.
    bool mCollapsing = false;
    VnLODVector<unsigned int> mNeighbours;
    VnLODVector<unsigned int> mFaces;
};

// A face of the working mesh: its vertices by index, two to a cache line.
class alignas(32) VnLODFace
{
public:
    bool containsVertex(unsigned int v) const { return v == mVertex[0] || v == mVertex[1] || v == mVertex[2]; }

    unsigned int mVertex[3];
    VnVector3 mNormal;
    unsigned int mSmoothGroup;
};

// Binary min-heap on the collapse cost of the vertices of one array, which
// knows each vertex's position. Each slot keeps a copy of its vertex's cost
// and the positions are a table of their own, so the sifts compare and move
// without visiting the vertices; heapUp and heapDown take the cost of the
// vertex they start from afresh.
class VnLODHeap
{
public:
    VnLODHeap(VnLODVertex* vertices, unsigned int count) : mVertices(vertices), mPosition(count, -1) {}
    void heapPush(unsigned int v);
    // The cheapest vertex, or -1 (reported) when the heap is empty.
    int heapPop();
    void heapUp(int i);
    void heapDown(int i);
    float heapCost(int i) const
    {
        if (i < 0 || (unsigned int)i >= mItems.size())
            return 1e13f;
        return mItems[i].cost;
    }
    unsigned int count() const { return (unsigned int)mItems.size(); }
    // The cheapest vertex, left in the heap (-1: empty).
    int top() const { return mItems.empty() ? -1 : (int)mItems[0].vertex; }
    // The vertex's slot (-1: not in the heap).
    int position(unsigned int v) const { return mPosition[v]; }
    // Asks for the vertex's position ahead of a move.
    void prefetch(unsigned int v) const { __builtin_prefetch(&mPosition[v]); }

private:
    struct Slot
    {
        float cost;
        unsigned int vertex;
    };
    void siftDown(int i);
    void refresh(int i)
    {
        if (i >= 0 && (unsigned int)i < mItems.size())
            mItems[i].cost = mVertices[mItems[i].vertex].mCost;
    }
    VnLODVertex* mVertices;
    std::vector<Slot> mItems;
    std::vector<int> mPosition;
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
    void addFace(const unsigned int ids[3], unsigned int smoothGroup);
    void updateNormal(VnLODFace& f);
    void replaceVertex(unsigned int f, unsigned int vold, unsigned int vnew);
    // isBorder without its report: unshared counts the neighbours that share
    // no face with v and come before the first border edge.
    bool borderState(unsigned int v, unsigned int* unshared) const;
    bool isBorder(unsigned int v) const;
    // Whether some face has both a and b.
    bool shareFace(unsigned int a, unsigned int b) const;
    void dropIfUnshared(unsigned int v, unsigned int other);
    void updateCollapseCost(unsigned int v);
    // The scan of an inner vertex with up to four times Groups faces and
    // neighbours, without the scratch lists and the table; false (nothing
    // changed) for a vertex on a border.
    template <unsigned int Groups>
    bool scanSmall(unsigned int v);
    // The cost of moving u onto its neighbour number i, whose edge with u
    // has those sides; the border facts of u come from updateCollapseCost,
    // which finds them once for all i.
    float collapseCost(unsigned int u, unsigned int i, const unsigned int* sides, unsigned int sideCount, bool border);
    // v -1: u collapses onto nothing.
    void collapseEdge(unsigned int u, int v, bool updateCosts);
    void removeFace(unsigned int f);
    void removeVertex(unsigned int v);

    const VnMesh* mMesh;
    const VnMeshLOD* mLOD;
    // The working mesh: its vertices by point number and its faces, each
    // with its list of the ones still alive.
    std::unique_ptr<VnLODVertex[]> mVertices;
    std::vector<VnLODFace> mFaces;
    std::vector<unsigned int> mFaceList;
    std::vector<unsigned int> mVertexList;
    // Each face's and vertex's position in its list (-1: gone), for
    // removal without a search.
    std::vector<int> mFaceListPos;
    std::vector<int> mVertexListPos;
    // Whether the working mesh keeps neighbour lists: replaying recorded
    // collapses never reads them.
    bool mLinks = true;
    VnLODHeap* mHeap = nullptr;
    std::vector<int> mMap;
    std::vector<int> mOrder;
    std::vector<float> mCosts;

    // Scratch of the cost scans, kept to spare allocations: the faces each
    // neighbour shares with the scanned vertex, packed.
    std::vector<unsigned int> mSideStart;
    std::vector<unsigned int> mSideFill;
    std::vector<unsigned int> mSideFaces;
    std::vector<unsigned int> mSideCount;
    // Each shared face as it is met: the neighbour's number and the face's.
    std::vector<unsigned int> mPairSide;
    std::vector<unsigned int> mPairFace;
    // Up to this many neighbours and faces a scan compares the corners of
    // the faces with the neighbour list itself.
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
    std::vector<unsigned int> mNeighbourCopy;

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
