/*
 * Builds and stores the geometry of one detail level, from raw triangles to the flat index array
 * that a drawer can hand to OpenGL. createFaces lays out the faces with one node for each,
 * addNodes or connectNodes chains the nodes and fixes the primitive, and createPointCache walks
 * that chain to write the indices. The steps must run in that order, since the cache needs the
 * chain and the chain needs the nodes. Node memory comes from a pool of blocks that the levels
 * share under a mutex, while the faces and the cache belong to one level.
 */
#include "vnmeshlod.h"

#include "vndebug.h"
#include "vnfaceconnector.h"
#include "vnmemorytrace.h"

#include <mutex>
#include <new>
#include <type_traits>

namespace {

VnMemoryTrace* memoryTrace()
{
    VnMemoryTrace::initStatic();
    return VnMemoryTrace::self();
}

// Node blocks outlive the levels that used them: a model load makes and
// frees a node for every face of every level, one by one that is a large
// share of the load, and memory given back to the system costs a page fault
// per page when it is taken again. The blocks kept are at most as many as
// were ever in use at once.
class NodeBlocks
{
public:
    static const unsigned int NodesPerBlock = 1024;

    static NodeBlocks* self()
    {
        // Never destroyed: levels may be freed during static destruction.
        static NodeBlocks* blocks = new NodeBlocks;
        return blocks;
    }
    void* take()
    {
        {
            // The lock covers only the list and is released before the allocation below, so a slow
            // allocation does not hold up other threads.
            std::lock_guard<std::mutex> lock(mMutex);
            if (!mFree.empty()) {
                void* block = mFree.back();
                mFree.pop_back();
                return block;
            }
        }
        return ::operator new(NodesPerBlock * sizeof(VnFaceNode));
    }
    void give(std::vector<void*>& blocks)
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mFree.insert(mFree.end(), blocks.begin(), blocks.end());
        // A block left in the caller's list could be given back twice and would then serve two
        // levels at once.
        blocks.clear();
    }

private:
    std::mutex mMutex;
    std::vector<void*> mFree;
};

// deleteNodes drops nodes without running destructors, so a member that owns memory, such as a
// QString, would leak on each reuse.
static_assert(std::is_trivially_destructible<VnFaceNode>::value, "node blocks are reused without destructors");

} // namespace


// Writes both ends of the link, so a chain needs only one call per pair of neighbours. A back link
// that is already set is reported and then overwritten.
void VnFaceNode::setNext(VnFaceNode* n)
{
    mNext = n;
    if (n) {
        if (n->mPrevious)
            VN_ERROR() << "next node already has a previous node!!" << endl;
        n->mPrevious = this;
    }
}

void VnFaceNode::setPrevious(VnFaceNode* p)
{
    mPrevious = p;
    if (p) {
        if (p->mNext)
            VN_ERROR() << "previous node already has a next node!!" << endl;
        p->mNext = this;
    }
}

int VnFaceNode::findPoint(int pointIndex) const
{
    for (int i = 0; i < 3; i++) {
        if (mFace->pointIndex[i] == pointIndex)
            return i;
    }
    return -1;
}

bool VnFaceNode::isAdjacent(const VnFaceNode* other) const
{
    if (!other)
        return false;
    // Corners (1, 2, 3) and (3, 2, 8) share 2 and 3, which makes the faces adjacent; the winding
    // direction is not compared.
    int shared = 0;
    for (int i = 0; i < 3; i++) {
        if (other->findPoint(mFace->pointIndex[i]) >= 0)
            shared++;
    }
    return shared >= 2;
}

// Joins the two neighbours but leaves this node's own links as they were. A level's mFirstNode is
// not touched, so whoever unlinks the first node has to pick a new one.
void VnFaceNode::unlink()
{
    if (mPrevious)
        mPrevious->mNext = mNext;
    if (mNext)
        mNext->mPrevious = mPrevious;
}

QString VnFaceNode::debugString() const
{
    return QStringLiteral("%1  %2  %3").arg(mFace->pointIndex[0]).arg(mFace->pointIndex[1]).arg(mFace->pointIndex[2]);
}

VnMeshLOD::VnMeshLOD() = default;

VnMeshLOD::~VnMeshLOD()
{
    deleteNodes();
    freePointCache();
    if (mDisplayList != 0)
        glDeleteLists(mDisplayList, 1);
}

// The count is needed for the memory total, so it is read before the list is cleared. mFirstNode
// must go too, because the blocks may soon hold the nodes of another level.
void VnMeshLOD::deleteNodes()
{
    if (!mNodes.isEmpty())
        memoryTrace()->decreaseTotal((int)(mNodes.count() * sizeof(VnFaceNode)));
    mNodes.clear();
    NodeBlocks::self()->give(mNodeBlocks);
    mFirstNode = nullptr;
}

void VnMeshLOD::freePointCache()
{
    if (mPointCache)
        memoryTrace()->freeUIntArray(mPointCache);
    mPointCache = nullptr;
    mPointCacheSize = 0;
}

void VnMeshLOD::createFaces(unsigned int count)
{
    if (count == 0) {
        VN_WARNING(100) << "no faces in mesh" << endl;
        return;
    }
    if (!mFaces.empty())
        vnWarning(100) << "faces already created. resizing" << endl;
    // The old nodes point into the array that is about to move.
    deleteNodes();
    mFaces.resize(count);
    VnFaceNode* block = nullptr;
    for (unsigned int i = 0; i < count; i++) {
        // With 2500 faces three blocks are taken, and face 1030 gets slot 6 of the second. The
        // last block is only partly filled, but it still counts as a whole block in the pool.
        const unsigned int slot = i % NodeBlocks::NodesPerBlock;
        if (slot == 0) {
            mNodeBlocks.push_back(NodeBlocks::self()->take());
            block = static_cast<VnFaceNode*>(mNodeBlocks.back());
        }
        mNodes.append(new (block + slot) VnFaceNode(&mFaces[i]));
    }
    memoryTrace()->increaseTotal((int)(count * sizeof(VnFaceNode)));
}

VnFace* VnMeshLOD::face(unsigned int index)
{
    return index < mFaces.size() ? &mFaces[index] : nullptr;
}

const VnFace* VnMeshLOD::face(unsigned int index) const
{
    return index < mFaces.size() ? &mFaces[index] : nullptr;
}

void VnMeshLOD::setNormal(unsigned int face, int vertex, const VnVector3& normal)
{
    if (face >= facesCount()) {
        VN_ERROR() << "invalid face " << face << " max=" << facesCount() << endl;
        return;
    }
    VnFace& f = mFaces[face];
    if (vertex < 0) {
        f.normals[0] = normal;
        f.normals[1] = normal;
        f.normals[2] = normal;
        return;
    }
    if (vertex > 2) {
        VN_ERROR() << "vertex must be 0..2  or -1 not " << vertex << endl;
        vertex = vertex % 3;
    }
    f.normals[vertex] = normal;
}

void VnMeshLOD::movePoints(int offset)
{
    for (VnFace& f : mFaces) {
        for (int& index : f.pointIndex)
            index += offset;
    }
    // The cache holds copies of the indices, so it must be rebuilt after the shift; a level
    // without a cache stays without one.
    if (mPointCache)
        createPointCache();
}

void VnMeshLOD::addNodes()
{
    mFirstNode = VnFaceConnector::chainInOrder(mNodes);
    mType = GL_TRIANGLES;
}

void VnMeshLOD::connectNodes()
{
    mType = VnFaceConnector::connectNodes(mNodes, mFirstNode);
}

// Frees the old cache first, so each early return below leaves the level with a null cache of size
// 0 rather than stale indices.
void VnMeshLOD::createPointCache()
{
    freePointCache();
    if (mFaces.empty())
        return;
    if (!mFirstNode) {
        VN_ERROR(100) << "NULL node" << endl;
        return;
    }
    unsigned int n = 0;
    for (VnFaceNode* node = mFirstNode; node; node = node->next())
        n++;

    std::vector<unsigned int> cache;
    if (mType == GL_TRIANGLES) {
        cache.reserve(3 * n);
        for (VnFaceNode* node = mFirstNode; node; node = node->next()) {
            for (int k = 0; k < 3; k++)
                cache.push_back((unsigned int)node->face()->pointIndex[k]);
        }
    } else if (mType == GL_TRIANGLE_STRIP) {
        if (n < 2) {
            VN_ERROR() << "less than 2 nodes in mesh! this is not supported" << endl;
            return;
        }
        cache.reserve(n + 2);
        // Each corner takes two bits: 24 is 1*16 + 2*4 + 0, so the strip starts with corners 1, 2
        // and 0. Each later node adds one index, which gives n + 2 in total.
        const int r = mFirstNode->relevantPoint();
        const int positions[3] = { (r >> 4) & 3, (r >> 2) & 3, r & 3 };
        for (int position : positions) {
            // A packed value can name position 3 only when the chain is broken.
            cache.push_back(position < 3 ? (unsigned int)mFirstNode->face()->pointIndex[position] : 0u);
        }
        for (VnFaceNode* node = mFirstNode->next(); node; node = node->next()) {
            const int p = node->relevantPoint();
            if (p < 0 || p > 2) {
                VN_ERROR() << "oops - invalid point " << p << endl;
                continue;
            }
            cache.push_back((unsigned int)node->face()->pointIndex[p]);
        }
    } else {
        VN_ERROR(100) << "Invalid type: " << mType << endl;
        return;
    }
    // Nodes with an invalid corner are skipped above, so the final size is known only now.
    mPointCacheSize = (unsigned int)cache.size();
    mPointCache = memoryTrace()->allocateUIntArray((int)mPointCacheSize);
    std::copy(cache.begin(), cache.end(), mPointCache);
}

// With min 100 and max 149, an entry of 7 becomes 100. An unset index of -1 was stored as a huge
// unsigned value, so it becomes 149.
void VnMeshLOD::ensurePointCacheValid(unsigned int min, unsigned int max)
{
    for (unsigned int i = 0; i < mPointCacheSize; i++) {
        const unsigned int value = mPointCache[i];
        if (value < min) {
            VN_WARNING(100) << "point cache at " << i << " is less than " << min << ": "
                           << value << ". Fixing." << endl;
            mPointCache[i] = min;
        } else if (value > max) {
            VN_WARNING(100) << "point cache at " << i << " is greater than " << max
                           << ": " << value << ". Fixing." << endl;
            mPointCache[i] = max;
        }
    }
}
