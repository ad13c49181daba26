// Points, faces, normals, levels and boxes of a mesh (no drawing).
#include "meshfixtures.h"
#include "vnmatrix.h"

#include "harness/debugcapture.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// The normal is the cross product of the two edges leaving corner 0: (1,0,0) x (0,1,0) = (0,0,1).
// Swapping two corners in the face would turn it to (0,0,-1).
TEST(Mesh, TriangleNormalFollowsTheCornerOrder)
{
    auto mesh = makeMesh({ { 0, 0, 0 }, { 1, 0, 0 }, { 0, 1, 0 } }, { { 0, 1, 2 } });
    mesh->calculateNormals(0);
    for (int k = 0; k < 3; k++)
        EXPECT_TRUE(mesh->levelOfDetail(0)->face(0)->normals[k].isEqual(VnVector3(0, 0, 1), 1e-6f));
}

TEST(Mesh, SmoothingGroupsSumOnlySharedGroups)
{
    // Two faces around the edge 1-2, folded by 90 degrees.
    const std::vector<VnVector3> points = { { 0, 0, 0 }, { 1, 0, 0 }, { 1, 1, 0 }, { 1, 1, 1 } };
    // The groups act as bit masks. Face A lies in z=0 with normal (0,0,1). Face B, over points 1,
    // 3, 2, has (0,1,1) x (0,1,0) = (-1,0,0). If groupA & groupB is not zero, point 1 gets the sum
    // (-1,0,1), which normalizes to (-0.7071, 0, 0.7071). With 1 and 2, or 0 and 1, the masks have
    // no common bit and A keeps its own normal.
    struct Case {
        int groupA, groupB;
        VnVector3 expectedAt1;
    } cases[] = {
        { 1, 1, VnVector3(-0.70710678f, 0.0f, 0.70710678f) },
        { 1, 3, VnVector3(-0.70710678f, 0.0f, 0.70710678f) },
        { 1, 2, VnVector3(0, 0, 1) },
        { 0, 1, VnVector3(0, 0, 1) },
    };
    for (const Case& c : cases) {
        auto mesh = makeMesh(points, { { 0, 1, 2, c.groupA }, { 1, 3, 2, c.groupB } });
        mesh->calculateNormals(0);
        const VnFace* a = mesh->levelOfDetail(0)->face(0);
        EXPECT_TRUE(a->normals[1].isEqual(c.expectedAt1, 1e-5f))
            << c.groupA << "/" << c.groupB << ": " << a->normals[1].debugString(4).toStdString();
        // The corner of point 0 belongs to face A only.
        EXPECT_TRUE(a->normals[0].isEqual(VnVector3(0, 0, 1), 1e-6f));
    }
}

// A mesh in one smoothing group takes a shorter way to its corner normals;
// group 3 shares a bit with group 1, so turning one face to 3 sends the same
// sums down the general way. Both must agree to the bit, with a face that
// names a point twice and with faces that use a few points far apart.
TEST(Mesh, OneGroupNormalsMatchTheGeneralWayBitForBit)
{
    struct Case {
        const char* name;
        std::vector<VnVector3> points;
        std::vector<FaceSpec> faces;
    };
    std::vector<Case> cases;
    {
        std::vector<VnVector3> points;
        std::vector<FaceSpec> faces;
        // 13 x 13 points and 12 x 12 cells of two triangles. The heights run through five steps of
        // 0.4, so neighbouring faces have different normals and a wrong or missing term shows in
        // the sums.
        const int n = 12;
        for (int y = 0; y <= n; y++) {
            for (int x = 0; x <= n; x++)
                points.emplace_back((float)x * 0.3f, (float)y * 0.7f, 0.4f * (float)((x * 7 + y * 3) % 5));
        }
        for (int y = 0; y < n; y++) {
            for (int x = 0; x < n; x++) {
                // Point a is a cell's first corner, a + 1 its neighbour in x, a + n + 1 the one in
                // the next row. For x=1, y=0 the faces are (1, 2, 15) and (1, 15, 14).
                const int a = y * (n + 1) + x;
                faces.push_back({ a, a + 1, a + n + 2, 1 });
                faces.push_back({ a, a + n + 2, a + n + 1, 1 });
            }
        }
        // Corners 0 and 1 are the same point, so the face has no area, and point 5 is visited
        // twice for one face.
        faces.push_back({ 5, 5, 20, 1 });
        cases.push_back({ "wavy grid with a repeated corner", points, faces });
    }
    {
        // Few faces over a wide range of the mesh's points, as a coarse level
        // has, starting past point 0.
        std::vector<VnVector3> points;
        for (int i = 0; i < 3000; i++)
            points.emplace_back((float)(i % 17), (float)(i % 13), (float)((i * 7) % 11) * 0.25f);
        // Out of 3000 points the faces touch just 10, 17, 1500, 2000 and 2999, so indices must be
        // taken relative to a lowest one of 10, with long unused gaps between them.
        cases.push_back({ "few faces, far apart points", points,
                          { { 10, 1500, 2999, 1 }, { 2999, 1500, 17, 1 }, { 17, 1500, 2000, 1 }, { 10, 2000, 1500, 1 } } });
    }
    for (const Case& c : cases) {
        auto one = makeMesh(c.points, c.faces);
        std::vector<FaceSpec> mixed = c.faces;
        // One differing face is enough to leave the one-group case. Since 3 & 1 = 1, it still
        // contributes to the same corners as before.
        mixed[1].smoothGroup = 3;
        auto general = makeMesh(c.points, mixed);
        one->calculateNormals(0);
        general->calculateNormals(0);
        for (unsigned int i = 0; i < c.faces.size(); i++) {
            const VnFace* a = one->levelOfDetail(0)->face(i);
            const VnFace* b = general->levelOfDetail(0)->face(i);
            for (int k = 0; k < 3; k++) {
                // Compared exactly, without a tolerance: adding the same floats in another order
                // could already change the last bit.
                for (int e = 0; e < 3; e++)
                    EXPECT_EQ(a->normals[k].data()[e], b->normals[k].data()[e]) << c.name << ": face " << i << " corner " << k;
            }
        }
        // Real sums, not two ways of leaving them zero.
        EXPECT_NEAR(one->levelOfDetail(0)->face(1)->normals[1].length(), 1.0f, 1e-5f) << c.name;
    }
}

TEST(Mesh, MovePointsFillsItsRangeAndShiftsEveryLevel)
{
    auto mesh = makeMesh({ { 1, 2, 3 }, { 4, 5, 6 }, { 7, 8, 9 }, { 1, 1, 1 } }, { { 0, 1, 2 }, { 1, 2, 3 } });
    mesh->setTexel(2, VnVector3(0.25f, 0.75f, 0));
    const VnVector3 before = mesh->vertex(1, 2, 0);
    // A point takes five floats, three for the position and two for the texel. Moving to index 100
    // fills floats 500 to 519 for four points; the -1 marks at 499 and 520 show that nothing
    // beside that range is written.
    std::vector<float> array(600, -1.0f);
    EXPECT_EQ(mesh->movePoints(array.data(), 100), 4u);
    EXPECT_EQ(array[499], -1.0f);
    EXPECT_EQ(array[500], 1.0f);
    // Point 1 starts at 505, so its z is at 507. Point 2 starts at 510, with its texel at 513 and
    // 514.
    EXPECT_EQ(array[505 + 2], 6.0f);
    EXPECT_EQ(array[510 + 3], 0.25f);
    EXPECT_EQ(array[510 + 4], 0.75f);
    EXPECT_EQ(array[519], 0.0f);
    EXPECT_EQ(array[520], -1.0f);
    EXPECT_EQ(mesh->pointIndex(), 100);
    // Face indices now count from the start of the shared array, 3 + 100 = 103, while vertex()
    // still takes the mesh's own numbers and must find the same points as before the move.
    EXPECT_EQ(mesh->levelOfDetail(0)->face(1)->pointIndex[2], 103);
    EXPECT_TRUE(mesh->vertex(1, 2, 0).isEqual(before));
    EXPECT_TRUE(mesh->vertex(3).isEqual(VnVector3(1, 1, 1)));
}

TEST(Mesh, AllocatingTwiceReportsAndLeavesAFreshZeroedArray)
{
    auto mesh = makeMesh({ { 1, 2, 3 } }, {});
    DebugCapture capture;
    // The second allocation replaces the first: the count becomes 3, and the old point (1,2,3)
    // must not survive at index 0.
    mesh->allocatePoints(3);
    EXPECT_EQ(capture.linesWith("points already allocated!").count(), 1);
    EXPECT_EQ(mesh->pointCount(), 3u);
    for (unsigned int i = 0; i < 3; i++)
        EXPECT_TRUE(mesh->vertex(i).isEqual(VnVector3(0, 0, 0)));
}

TEST(Mesh, PointAccessOutsideTheArrayIsRefused)
{
    auto mesh = makeMesh({ { 1, 2, 3 } }, {});
    DebugCapture capture;
    // With one point, index 0 is the sole valid one. The max in the messages is the point count,
    // so an index equal to it is refused too.
    mesh->setVertex(1, VnVector3(9, 9, 9));
    EXPECT_TRUE(mesh->vertex(5).isEqual(VnVector3()));
    const QStringList lines = capture.lines();
    EXPECT_EQ(lines.filter("invalid index 1 max=1").count(), 1);
    EXPECT_EQ(lines.filter("invalid point 5 max=1").count(), 1);
}

TEST(Mesh, FacesOutsideThePointsAreRefused)
{
    auto mesh = makeMesh({ { 0, 0, 0 }, { 1, 0, 0 }, { 0, 1, 0 } }, { { 0, 1, 2 } });
    DebugCapture capture;
    VnFace bad;
    bad.pointIndex[0] = 0;
    // One past the last of three points. Corner 0 is valid, so a check made while copying could
    // leave the face half written; corner 1 still being 1 afterwards shows the refused face was
    // not stored.
    bad.pointIndex[1] = 3;
    bad.pointIndex[2] = 1;
    EXPECT_FALSE(mesh->setFace(0, bad));
    EXPECT_FALSE(mesh->setFace(4, bad));
    const QStringList lines = capture.lines();
    EXPECT_EQ(lines.filter("invalid point index 3 in face 0 max=3").count(), 1);
    EXPECT_EQ(lines.filter("invalid face 4 have only 1").count(), 1);
    EXPECT_EQ(mesh->levelOfDetail(0)->face(0)->pointIndex[1], 1);
}

TEST(Mesh, MeshWithoutFaces)
{
    // Must exist before the mesh, because the message comes from the constructor.
    DebugCapture capture;
    VnMesh mesh(0, QStringLiteral("empty"));
    EXPECT_EQ(capture.linesWith("no faces in mesh").count(), 1);
    mesh.calculateNormals(0);
    EXPECT_EQ(mesh.facesCount(0), 0u);
    EXPECT_EQ(mesh.currentLodCount(), 1u);
}

TEST(Mesh, GenerateLODMakesFiveLevelsOnceAndKeepsThem)
{
    auto mesh = makeGridMesh(4);
    mesh->calculateNormals();
    mesh->generateLOD();
    ASSERT_EQ(mesh->currentLodCount(), 5u);
    std::vector<unsigned int> counts;
    for (unsigned int i = 0; i < 5; i++)
        counts.push_back(mesh->facesCount(i));
    // Kept to compare addresses: a second generateLOD() that rebuilt the levels with equal face
    // counts could otherwise go unnoticed.
    const VnMeshLOD* level2 = mesh->levelOfDetail(2);
    mesh->generateLOD();
    EXPECT_EQ(mesh->currentLodCount(), 5u);
    EXPECT_EQ(mesh->levelOfDetail(2), level2);
    for (unsigned int i = 0; i < 5; i++)
        EXPECT_EQ(mesh->facesCount(i), counts[i]);
    DebugCapture capture;
    EXPECT_EQ(mesh->levelOfDetail(5), nullptr);
    EXPECT_EQ(capture.linesWith("invalid lod: 5 have only 5").count(), 1);
}

TEST(Mesh, BoxUnderAMatrixAndTheBoundingBoxCorners)
{
    auto mesh = makeBoxMesh();
    VnMatrix m;
    // Scale applies to a point before the translation: x = 1 gives 2 * 1 + 10 = 12 and x = 0 gives
    // 10. The other order would start the box at 20.
    m.translate(10, 0, 0);
    m.scale(2, 3, 4);
    mesh->calculateMaxMin(&m);
    EXPECT_FLOAT_EQ(mesh->minX(), 10);
    EXPECT_FLOAT_EQ(mesh->maxX(), 12);
    EXPECT_FLOAT_EQ(mesh->maxY(), 3);
    EXPECT_FLOAT_EQ(mesh->maxZ(), 4);
    mesh->createBoundingObject();
    auto* box = dynamic_cast<BoundingBox*>(mesh->boundingObject());
    ASSERT_NE(box, nullptr);
    // The corners are in the mesh's own 0 to 1 coordinates, untouched by the matrix used above.
    EXPECT_TRUE(box->corners()[0].isEqual(VnVector3(1, 1, 1)));
    EXPECT_TRUE(box->corners()[2].isEqual(VnVector3(1, 0, 0)));
    EXPECT_TRUE(box->corners()[23].isEqual(VnVector3(0, 1, 0)));
}

TEST(Mesh, PointCacheIsValidatedAgainstTheMeshRange)
{
    auto mesh = makeBoxMesh();
    mesh->calculateNormals();
    // The levels are made before the points move, so that the shift reaches them as well, and the
    // cache is built last, from the shifted indices.
    mesh->generateLOD();
    std::vector<float> merged(40 * VnMesh::pointSize());
    mesh->movePoints(merged.data(), 20);
    mesh->addNodes();
    mesh->createPointCache();
    for (unsigned int l = 0; l < mesh->currentLodCount(); l++) {
        const VnMeshLOD* lod = mesh->levelOfDetail(l);
        ASSERT_EQ(lod->pointCacheSize(), 3 * lod->facesCount());
        for (unsigned int i = 0; i < lod->pointCacheSize(); i++) {
            // The box's eight points now lie at 20 to 27; an index below 20 would be one that
            // missed the shift.
            EXPECT_GE(lod->pointCache()[i], 20u);
            EXPECT_LT(lod->pointCache()[i], 28u);
        }
    }
}

} // namespace
