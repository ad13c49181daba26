// Face nodes, chains, the strip search and point caches of one level.
#include "vnfaceconnector.h"
#include "vnmeshlod.h"

#include "harness/debugcapture.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

struct Tri {
    int a, b, c;
};

void fill(VnMeshLOD& lod, const std::vector<Tri>& faces)
{
    // Sets the face count, and so must come before setFace. The nodes exist from here on, still
    // unchained: tests use nodes() without calling connectNodes first.
    lod.createFaces((unsigned int)faces.size());
    for (unsigned int i = 0; i < faces.size(); i++) {
        VnFace f;
        f.pointIndex[0] = faces[i].a;
        f.pointIndex[1] = faces[i].b;
        f.pointIndex[2] = faces[i].c;
        lod.setFace((int)i, f);
    }
}

// Copies the cache, so a result can be compared as a whole and does not depend on the level's own
// buffer.
std::vector<unsigned int> cache(const VnMeshLOD& lod)
{
    return std::vector<unsigned int>(lod.pointCache(), lod.pointCache() + lod.pointCacheSize());
}

// Counts the nodes reachable from the first one, which can be fewer than the level's faces. The
// chain must end in a null next.
int chainLength(const VnMeshLOD& lod)
{
    int n = 0;
    for (VnFaceNode* node = lod.firstNode(); node; node = node->next())
        n++;
    return n;
}

// A strip of n faces over points 0 .. n+1, each face sharing an edge with the next.
std::vector<Tri> strip(int n)
{
    std::vector<Tri> faces;
    // Face i shares points i + 1 and i + 2 with face i + 1. strip(3) gives { 0, 1, 2 }, { 1, 2, 3
    // }, { 2, 3, 4 }.
    for (int i = 0; i < n; i++)
        faces.push_back({ i, i + 1, i + 2 });
    return faces;
}

TEST(FaceChains, ThreeFaceStripPacksTheFirstNodeAndCachesFivePoints)
{
    VnMeshLOD lod;
    fill(lod, strip(3));
    lod.connectNodes();
    EXPECT_EQ(lod.type(), GL_TRIANGLE_STRIP);
    ASSERT_NE(lod.firstNode(), nullptr);
    EXPECT_EQ(lod.firstNode(), lod.nodes()[0]);
    // The first node packs three corner positions (0, 1, 2) as base-4 digits, giving 6. Later
    // nodes hold just the position of the one corner they add: corner 2 of { 1, 2, 3 } is point 3.
    EXPECT_EQ(lod.nodes()[0]->relevantPoint(), 0 * 16 + 1 * 4 + 2);
    EXPECT_EQ(lod.nodes()[1]->relevantPoint(), 2);
    EXPECT_EQ(lod.nodes()[2]->relevantPoint(), 2);
    lod.createPointCache();
    EXPECT_EQ(cache(lod), (std::vector<unsigned int>{ 0, 1, 2, 3, 4 }));
}

TEST(FaceChains, SingleFaceFallsBackToTrianglesWithAMessage)
{
    DebugCapture capture;
    VnMeshLOD lod;
    fill(lod, { { 4, 5, 6 } });
    lod.connectNodes();
    // With no second face there is no strip, yet the node is still chained and its three corners
    // reach the cache.
    EXPECT_EQ(lod.type(), GL_TRIANGLES);
    EXPECT_EQ(lod.firstNode(), lod.nodes()[0]);
    lod.createPointCache();
    EXPECT_EQ(cache(lod), (std::vector<unsigned int>{ 4, 5, 6 }));
    EXPECT_EQ(capture.linesWith("oops - first node has no next node!").count(), 1);
}

TEST(FaceChains, LongStripIsCappedAtTenNodes)
{
    DebugCapture capture;
    VnMeshLOD lod;
    fill(lod, strip(15));
    lod.connectNodes();
    EXPECT_EQ(lod.type(), GL_TRIANGLE_STRIP);
    EXPECT_EQ(chainLength(lod), 10);
    lod.createPointCache();
    // Three points for the first face and one for each of the nine others: 3 + 9 = 12. The
    // remaining five faces stay outside the chain.
    EXPECT_EQ(lod.pointCacheSize(), 12u);
    const std::vector<unsigned int> expected = { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 };
    EXPECT_EQ(cache(lod), expected);
}

TEST(FaceChains, FacesSharingOnePointAreNotAdjacent)
{
    VnMeshLOD lod;
    // Point 2 is the only one in common; adjacency takes two shared points, an edge.
    fill(lod, { { 0, 1, 2 }, { 2, 3, 4 } });
    EXPECT_FALSE(lod.nodes()[0]->isAdjacent(lod.nodes()[1]));
    VnAdjacentDataBase db(lod.nodes());
    EXPECT_TRUE(db.adjacentNodes(lod.nodes()[0]).isEmpty());
    DebugCapture capture;
    lod.connectNodes();
    // No strip is possible: the plain order remains.
    EXPECT_EQ(lod.type(), GL_TRIANGLES);
    EXPECT_EQ(chainLength(lod), 2);
}

TEST(FaceChains, AdjacencyListsFollowTheNodeOrder)
{
    VnMeshLOD lod;
    // Face 0 shares edge 1-2 with face 2, 0-2 with face 3 and 0-1 with face 4, whichever way round
    // the corners are listed. Faces 2, 3 and 4 have only single points in common with each other,
    // so face 3 lists face 0 alone.
    fill(lod, { { 0, 1, 2 }, { 5, 6, 7 }, { 2, 1, 3 }, { 0, 2, 8 }, { 1, 0, 9 } });
    VnAdjacentDataBase db(lod.nodes());
    const QList<VnFaceNode*>& n = lod.nodes();
    EXPECT_EQ(db.adjacentNodes(n[0]), (QList<VnFaceNode*>{ n[2], n[3], n[4] }));
    EXPECT_EQ(db.adjacentNodes(n[3]), (QList<VnFaceNode*>{ n[0] }));
    EXPECT_TRUE(db.adjacentNodes(n[1]).isEmpty());
}

TEST(FaceChains, AddNodesChainsInFaceOrderAsTriangles)
{
    VnMeshLOD lod;
    fill(lod, strip(4));
    lod.connectNodes();
    // Called on a level already chained as a strip: the old links must be replaced, leaving each
    // face once and three cache entries per face, 4 * 3 = 12.
    lod.addNodes();
    EXPECT_EQ(lod.type(), GL_TRIANGLES);
    EXPECT_EQ(chainLength(lod), 4);
    lod.createPointCache();
    EXPECT_EQ(cache(lod), (std::vector<unsigned int>{ 0, 1, 2, 1, 2, 3, 2, 3, 4, 3, 4, 5 }));
    // Moving the points shifts the faces and rebuilds the cache.
    lod.movePoints(100);
    EXPECT_EQ(cache(lod)[0], 100u);
    EXPECT_EQ(cache(lod)[11], 105u);
}

TEST(FaceChains, SetNormalTable)
{
    const VnVector3 n(0, 0, 1);
    // corners tells which of the face's three normals must equal n afterwards. -1 addresses all
    // three, 0 to 2 a single one; 4 is reported, and corner 1 is the one expected to change.
    struct Case {
        int vertex;
        bool corners[3];
        const char* message;
    } cases[] = {
        { -1, { true, true, true }, nullptr },
        { 0, { true, false, false }, nullptr },
        { 2, { false, false, true }, nullptr },
        { 4, { false, true, false }, "vertex must be 0..2  or -1 not 4" },
    };
    for (const Case& c : cases) {
        // A fresh level for each case, so normals set by an earlier one cannot satisfy the checks.
        VnMeshLOD lod;
        fill(lod, { { 0, 1, 2 } });
        DebugCapture capture;
        lod.setNormal(0, c.vertex, n);
        const QStringList lines = capture.lines();
        for (int k = 0; k < 3; k++)
            EXPECT_EQ(lod.face(0)->normals[k].isEqual(n), c.corners[k]) << "vertex " << c.vertex << " corner " << k;
        if (c.message)
            EXPECT_EQ(lines.filter(QString::fromLatin1(c.message)).count(), 1) << lines.join('\n').toStdString();
        else
            EXPECT_TRUE(lines.isEmpty());
    }
    VnMeshLOD lod;
    fill(lod, { { 0, 1, 2 } });
    DebugCapture capture;
    // One face exists, so index 3 is out of range; max in the message is the face count, not the
    // last index.
    lod.setNormal(3, -1, n);
    EXPECT_EQ(capture.linesWith("invalid face 3 max=1").count(), 1);
}

TEST(FaceChains, EnsurePointCacheValidClampsWithTwoWarnings)
{
    VnMeshLOD lod;
    fill(lod, { { 5, 15, 25 } });
    lod.addNodes();
    lod.createPointCache();
    // Starts after the cache is built, so the total of two lines below covers the clamping alone.
    DebugCapture capture;
    // Both limits are inclusive: 5 rises to 10, 15 stays, 25 drops to 20. The messages name the
    // cache position and the old value.
    lod.ensurePointCacheValid(10, 20);
    EXPECT_EQ(cache(lod), (std::vector<unsigned int>{ 10, 15, 20 }));
    const QStringList lines = capture.lines();
    EXPECT_EQ(lines.filter("point cache at 0 is less than 10: 5. Fixing.").count(), 1);
    EXPECT_EQ(lines.filter("point cache at 2 is greater than 20: 25. Fixing.").count(), 1);
    EXPECT_EQ(lines.count(), 2);
}

TEST(FaceChains, CreateFacesWithZeroLeavesTheLevelUntouched)
{
    VnMeshLOD lod;
    fill(lod, strip(2));
    DebugCapture capture;
    // A count of zero is reported and ignored; it does not clear the level, so the two faces and
    // their nodes survive.
    lod.createFaces(0);
    EXPECT_EQ(lod.facesCount(), 2u);
    EXPECT_EQ(lod.nodes().count(), 2);
    EXPECT_EQ(capture.linesWith("no faces in mesh").count(), 1);
}

TEST(FaceChains, StripCacheNeedsTwoNodesAndLevelsWithoutFacesKeepNone)
{
    VnMeshLOD empty;
    empty.createPointCache();
    EXPECT_EQ(empty.pointCache(), nullptr);
    // Created after the empty level has been handled, so the one "NULL node" line belongs to the
    // level below.
    DebugCapture capture;
    VnMeshLOD lod;
    fill(lod, strip(1));
    // The level has a face, but neither connectNodes nor addNodes has run, so no cache is made and
    // the pointer stays null.
    lod.createPointCache();
    EXPECT_EQ(lod.pointCache(), nullptr);
    EXPECT_EQ(capture.linesWith("NULL node").count(), 1);
}

TEST(FaceChains, NodeHelpers)
{
    VnFace a;
    a.pointIndex[0] = 3;
    a.pointIndex[1] = 9;
    a.pointIndex[2] = 4;
    VnFaceNode node(&a);
    // findPoint returns the corner position, not the point index: point 9 sits at corner 1, and -1
    // means the face lacks the point.
    EXPECT_EQ(node.findPoint(9), 1);
    EXPECT_EQ(node.findPoint(7), -1);
    EXPECT_EQ(node.debugString(), QStringLiteral("3  9  4"));
    VnFaceNode before(&a);
    VnFaceNode after(&a);
    // Each setter also updates the neighbour's opposite link, and unlink joins the two neighbours
    // to each other.
    node.setPrevious(&before);
    node.setNext(&after);
    EXPECT_EQ(before.next(), &node);
    EXPECT_EQ(after.previous(), &node);
    node.unlink();
    EXPECT_EQ(before.next(), &after);
    EXPECT_EQ(after.previous(), &before);
    DebugCapture capture;
    VnFaceNode other(&a);
    // After the unlink, after still has before as its previous node, so linking another node in
    // front of it is reported.
    other.setNext(&after);
    EXPECT_EQ(capture.linesWith("next node already has a previous node!!").count(), 1);
}

} // namespace
