// The edge-collapse level-of-detail builder on small fixed meshes.
#include "meshfixtures.h"
#include "vnlodbuilder.h"

#include "harness/debugcapture.h"

#include <QRegularExpression>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <set>
#include <vector>

namespace {

using FaceList = std::vector<std::vector<int>>;

// Keeps the order of the faces and of the corners within each face, so comparing two lists also
// catches a moved face or a turned corner: 1, 5, 0 is not equal to 0, 1, 5.
FaceList faceList(const QVector<VnFace>& faces)
{
    FaceList list;
    for (const VnFace& f : faces)
        list.push_back({ f.pointIndex[0], f.pointIndex[1], f.pointIndex[2] });
    return list;
}

// A set counts a point shared by several faces once, so its size is the number of points a level
// still needs.
std::set<int> usedPoints(const QVector<VnFace>& faces)
{
    std::set<int> points;
    for (const VnFace& f : faces) {
        for (int k : f.pointIndex)
            points.insert(k);
    }
    return points;
}

// The fraction is the share of the mesh's points a level aims for, and the cost is the limit past
// which it stops collapsing. Towards coarser levels the fraction falls and the cost limit rises.
TEST(LODBuilder, LevelTable)
{
    const float fractions[5] = { 1.0f, 0.75f, 0.5f, 0.3f, 0.15f };
    const float costs[5] = { 0.0f, 0.2f, 0.5f, 0.8f, 0.95f };
    for (unsigned int i = 0; i < 5; i++) {
        EXPECT_EQ(VnLODBuilder::levelFraction(i), fractions[i]);
        EXPECT_EQ(VnLODBuilder::levelMaxCost(i), costs[i]);
    }
}

TEST(LODBuilder, SixFacesOrFewerAreKeptWithFaceNormals)
{
    // Two triangles of a flat square at z 0, both wound so that their normals point along +z. With
    // so few faces no level may drop any, and the smooth group must come through as well.
    auto mesh = makeMesh({ { 0, 0, 0 }, { 1, 0, 0 }, { 1, 1, 0 }, { 0, 1, 1 } }, { { 0, 1, 2, 1 }, { 0, 2, 3, 1 } });
    VnLODBuilder builder(mesh.get(), mesh->levelOfDetail(0));
    for (unsigned int lod = 1; lod < 5; lod++) {
        const QVector<VnFace> faces = builder.generateLOD(lod);
        EXPECT_EQ(faceList(faces), (FaceList{ { 0, 1, 2 }, { 0, 2, 3 } })) << "level " << lod;
        ASSERT_EQ(faces.count(), 2);
        EXPECT_EQ(faces[0].smoothGroup, 1);
        for (int k = 0; k < 3; k++)
            EXPECT_TRUE(faces[0].normals[k].isEqual(VnVector3(0, 0, 1), 1e-6f));
    }
}

// The centre of a 2 x 2 grid is the only interior point: it goes first, onto
// the first of its equally cheap neighbours (point 0, first in its list), and
// the removed faces' slots are refilled from the end of the face list.
TEST(LODBuilder, TiesGoToTheFirstNeighbourAndRemovalMovesTheLastFace)
{
    auto mesh = makeGridMesh(2);
    VnLODBuilder builder(mesh.get(), mesh->levelOfDetail(0));
    // The order is filled from the back: its last entry is the point that collapses first. The
    // grid has 9 points, numbered 0 to 8, with 4 in the centre.
    EXPECT_EQ(builder.order()[8], 4);
    EXPECT_EQ(builder.map()[4], 0);
    EXPECT_NEAR(builder.costs()[4], 0.001f, 1e-6f);
    // Collapsing 4 onto 0 removes the two faces that held both points, 8 - 2 = 6. The four other
    // faces around the centre now name 0 in its place, as in 1, 5, 0.
    const FaceList expected = { { 0, 5, 8 }, { 0, 8, 7 }, { 1, 2, 5 }, { 1, 5, 0 }, { 3, 0, 7 }, { 3, 7, 6 } };
    EXPECT_EQ(faceList(builder.generateLOD(1)), expected);
    // Six faces are left: every coarser level stops there as well.
    EXPECT_EQ(faceList(builder.generateLOD(4)), expected);
}

TEST(LODBuilder, UnusedPointCollapsesFirstOntoNothing)
{
    auto grid = makeGridMesh(3);
    std::vector<VnVector3> points;
    for (unsigned int i = 0; i < grid->pointCount(); i++)
        points.push_back(grid->vertex(i));
    // The grid has points 0 to 15, so this one is number 16, and the faces copied below do not
    // name it.
    points.emplace_back(50.0f, 50.0f, 50.0f);
    std::vector<FaceSpec> faces;
    for (unsigned int i = 0; i < grid->facesCount(0); i++) {
        const VnFace* f = grid->levelOfDetail(0)->face(i);
        faces.push_back({ f->pointIndex[0], f->pointIndex[1], f->pointIndex[2], 1 });
    }
    auto mesh = makeMesh(points, faces);
    const int unused = (int)points.size() - 1;
    VnLODBuilder builder(mesh.get(), mesh->levelOfDetail(0));
    EXPECT_EQ(builder.order().back(), unused);
    // With no neighbour to go to, the map holds -1. The negative cost puts the point ahead of
    // those with a real collapse, so it is the last entry of the order.
    EXPECT_EQ(builder.map()[(size_t)unused], -1);
    EXPECT_FLOAT_EQ(builder.costs()[(size_t)unused], -0.01f);
}

// A flat 4 x 4 grid: interior points cost 0.001, border points at least 0.75.
// Level 1 stops at its point target; the coarser levels stop at the first
// border collapse, whose cost is above their maximum.
TEST(LODBuilder, FlatGridLevelsStopAtTheirTargetsOrTheMaximalCost)
{
    auto mesh = makeGridMesh(4);
    VnLODBuilder builder(mesh.get(), mesh->levelOfDetail(0));
    std::set<int> border;
    // Rows 0 and 4 come from j * 5 + i, columns 0 and 4 from i * 5 + j. The set merges the corners
    // met twice, which leaves 16 border points of 25.
    for (int i = 0; i <= 4; i++) {
        for (int j : { 0, 4 }) {
            border.insert(j * 5 + i);
            border.insert(i * 5 + j);
        }
    }
    // The first nine collapses are the interior points.
    for (size_t k = builder.order().size() - 9; k < builder.order().size(); k++)
        EXPECT_EQ(border.count(builder.order()[k]), 0u) << "collapse " << k;
    // With 25 points this is entry 15, the tenth collapse and the first one after the interior
    // points are gone.
    EXPECT_GE(builder.costs()[(size_t)builder.order()[builder.order().size() - 10]], 0.75f);

    const QVector<VnFace> level1 = builder.generateLOD(1);
    // The target is 0.75 * 25 = 18.75, cut to 18, so 7 points go. Each collapse of an interior
    // point takes two faces with it, leaving 32 - 14 = 18.
    EXPECT_EQ(usedPoints(level1).size(), 18u);
    EXPECT_EQ(level1.count(), 32 - 2 * 7);
    for (unsigned int lod = 2; lod < 5; lod++) {
        const QVector<VnFace> faces = builder.generateLOD(lod);
        const std::set<int> used = usedPoints(faces);
        // Level 2 aims for 12 points but stops at the 16 of the border, after 9 collapses, and
        // levels 3 and 4 end at the same place.
        EXPECT_EQ(used, border) << "level " << lod;
        EXPECT_EQ(faces.count(), 32 - 2 * 9) << "level " << lod;
    }
}

TEST(LODBuilder, WavyGridLosesPointsLevelByLevel)
{
    auto mesh = makeGridMesh(12, 0.05f);
    mesh->calculateNormals();
    VnLODBuilder builder(mesh.get(), mesh->levelOfDetail(0));
    size_t previous = mesh->pointCount();
    for (unsigned int lod = 1; lod < 5; lod++) {
        const QVector<VnFace> faces = builder.generateLOD(lod);
        const size_t used = usedPoints(faces).size();
        EXPECT_LE(used, previous) << "level " << lod;
        // The target is a lower bound, cut to a whole number: for 169 points level 1 may not go
        // below 126. A level may keep more points when the cost limit stops it first.
        EXPECT_GE(used, (size_t)(mesh->pointCount() * VnLODBuilder::levelFraction(lod))) << "level " << lod;
        previous = used;
        // Every face of a level refers to three distinct points of the mesh.
        for (const VnFace& f : faces) {
            for (int k = 0; k < 3; k++) {
                EXPECT_GE(f.pointIndex[k], 0);
                EXPECT_LT(f.pointIndex[k], (int)mesh->pointCount());
                EXPECT_NE(f.pointIndex[k], f.pointIndex[(k + 1) % 3]);
            }
        }
    }
    // The checks in the loop would also pass if no level lost a point, so this one asks for a real
    // reduction.
    EXPECT_LT(previous, mesh->pointCount());
}

// The levels are asked for out of order and twice. Level 1 after level 3 must still be the full
// level 1, so a request may not leave anything behind that changes the next. A second builder on
// the same mesh must reach the same order, ties included.
TEST(LODBuilder, RepeatedRequestsGiveIdenticalLists)
{
    auto mesh = makeGridMesh(8, 0.1f);
    VnLODBuilder builder(mesh.get(), mesh->levelOfDetail(0));
    const FaceList third = faceList(builder.generateLOD(3));
    const FaceList first = faceList(builder.generateLOD(1));
    EXPECT_EQ(faceList(builder.generateLOD(3)), third);
    EXPECT_EQ(faceList(builder.generateLOD(1)), first);
    VnLODBuilder other(mesh.get(), mesh->levelOfDetail(0));
    EXPECT_EQ(faceList(other.generateLOD(3)), third);
    EXPECT_EQ(other.order(), builder.order());
}

TEST(LODBuilder, ClosedBoxHasNoBorderAndCollapsesCompletely)
{
    auto mesh = makeBoxMesh();
    DebugCapture capture;
    VnLODBuilder builder(mesh.get(), mesh->levelOfDetail(0));
    EXPECT_TRUE(capture.lines().filter("still").isEmpty());
    // A set of 8 shows that each corner of the box is in the collapse order.
    std::set<int> order(builder.order().begin(), builder.order().end());
    EXPECT_EQ(order.size(), 8u);
    // Box corners are sharp: any collapse costs about 0.5 or more.
    EXPECT_EQ(builder.generateLOD(1).count(), 12);
}

TEST(LODBuilder, LevelZeroAndLevelSevenAreReported)
{
    auto mesh = makeGridMesh(3);
    VnLODBuilder builder(mesh.get(), mesh->levelOfDetail(0));
    DebugCapture capture;
    // Level 0 is answered with the full list of 18 faces and a warning.
    EXPECT_EQ(builder.generateLOD(0).count(), 18);
    // A level past the last one is answered with the coarsest, level 4, and an error.
    EXPECT_EQ(faceList(builder.generateLOD(7)), faceList(builder.generateLOD(4)));
    const QStringList lines = capture.lines();
    EXPECT_EQ(lines.filter(QRegularExpression("^WARNING: .*lod==0 doesn't make any sense here!$")).count(), 1);
    EXPECT_EQ(lines.filter(QRegularExpression("^ERROR: .*Only 5 LOD levels are supported!$")).count(), 1);
}

TEST(LODBuilder, EmptyMeshGivesEmptyLevels)
{
    DebugCapture capture;
    // No points and no faces: building the order and asking for levels must both cope with having
    // nothing to collapse.
    VnMesh mesh(0, QStringLiteral("empty"));
    VnLODBuilder builder(&mesh, mesh.levelOfDetail(0));
    for (unsigned int lod = 1; lod < 5; lod++)
        EXPECT_TRUE(builder.generateLOD(lod).isEmpty());
}

TEST(LODBuilder, DegenerateFacesStayInTheFullLevelOnly)
{
    auto grid = makeGridMesh(3);
    std::vector<VnVector3> points;
    for (unsigned int i = 0; i < grid->pointCount(); i++)
        points.push_back(grid->vertex(i));
    // One degenerate face opens the list and another closes it. The first repeats neighbouring
    // corners, 5 and 5, the last repeats its outer corners, 9 and 9, so a check of neighbours that
    // leaves out the closing pair would miss it.
    std::vector<FaceSpec> faces = { { 5, 5, 6, 1 } };
    for (unsigned int i = 0; i < grid->facesCount(0); i++) {
        const VnFace* f = grid->levelOfDetail(0)->face(i);
        faces.push_back({ f->pointIndex[0], f->pointIndex[1], f->pointIndex[2], 1 });
    }
    faces.push_back({ 9, 10, 9, 1 });
    auto mesh = makeMesh(points, faces);
    DebugCapture capture;
    mesh->calculateNormals();
    mesh->generateLOD();
    // Each bad face is to be reported once over both calls above, not once for each of them.
    EXPECT_EQ(capture.linesWith("Vertices (5, 5, 6) must be unique!").count(), 1);
    EXPECT_EQ(capture.linesWith("Vertices (9, 10, 9) must be unique!").count(), 1);
    // The full level keeps both bad faces beside the 18 of the grid.
    EXPECT_EQ(mesh->facesCount(0), 20u);
    for (unsigned int lod = 1; lod < 5; lod++) {
        const VnMeshLOD* level = mesh->levelOfDetail(lod);
        for (unsigned int i = 0; i < level->facesCount(); i++) {
            const VnFace* f = level->face(i);
            EXPECT_NE(f->pointIndex[0], f->pointIndex[1]);
            EXPECT_NE(f->pointIndex[1], f->pointIndex[2]);
            EXPECT_NE(f->pointIndex[0], f->pointIndex[2]);
        }
    }
}

// Exported meshes are messy: repeated corners, the same face twice, edges
// shared by many faces, points no face uses. Whatever the soup, every level
// keeps to the mesh's points, holds no degenerate face and has no more faces
// than the level above it.
TEST(LODBuilder, RandomFaceSoupsGiveWellFormedLevels)
{
    DebugCapture capture;
    // The fixed seed gives the same run of numbers each time, so a failing round can be repeated.
    std::mt19937 rng(7);
    for (int round = 0; round < 300; round++) {
        // From 3 to 22 points, on whole coordinates with 4 * 4 * 3 = 48 possible places, so points
        // often share a place and edges of length zero turn up.
        const int n = 3 + (int)(rng() % 20);
        std::vector<VnVector3> points;
        for (int i = 0; i < n; i++)
            points.emplace_back((float)(rng() % 4), (float)(rng() % 4), (float)(rng() % 3));
        std::vector<FaceSpec> faces;
        const int count = 1 + (int)(rng() % 60);
        // Corners are drawn independently of each other, which is what brings in repeated corners
        // and repeated faces.
        for (int i = 0; i < count; i++)
            faces.push_back({ (int)(rng() % n), (int)(rng() % n), (int)(rng() % n), (int)(rng() % 3) });
        auto mesh = makeMesh(points, faces);
        mesh->calculateNormals();
        mesh->generateLOD();
        // The loop below reads levels 0 to 4, so a missing one must end the test here.
        ASSERT_EQ(mesh->currentLodCount(), 5u);
        for (unsigned int lod = 1; lod < 5; lod++) {
            const VnMeshLOD* level = mesh->levelOfDetail(lod);
            EXPECT_LE(level->facesCount(), mesh->levelOfDetail(lod - 1)->facesCount()) << "round " << round;
            for (unsigned int i = 0; i < level->facesCount(); i++) {
                const int* p = level->face(i)->pointIndex;
                for (int k = 0; k < 3; k++)
                    ASSERT_TRUE(p[k] >= 0 && p[k] < n) << "round " << round << " level " << lod;
                EXPECT_TRUE(p[0] != p[1] && p[1] != p[2] && p[0] != p[2]) << "round " << round;
            }
        }
        // Nothing is checked after these steps; they are there to run over the messy mesh and its
        // levels without failing.
        mesh->addNodes();
        mesh->connectNodes();
        mesh->createPointCache();
    }
}

// A broken file may hold points that are not numbers: their costs are not
// numbers either, and the collapse still runs to its end with every level
// well formed.
TEST(LODBuilder, PointsThatAreNotNumbersStillGiveWellFormedLevels)
{
    auto grid = makeGridMesh(6, 0.1f);
    std::vector<VnVector3> points;
    for (unsigned int i = 0; i < grid->pointCount(); i++)
        points.push_back(grid->vertex(i));
    // Comparisons of order with a NaN are false, so a search for the cheapest neighbour or a heap
    // that relies on them may find no winner. Of the 49 points, the two opposite corners 0 and 48
    // and the interior points 8 and 24 are spoiled.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (int i : { 0, 8, 24, 48 })
        points[(size_t)i] = VnVector3(nan, 1.0f, nan);
    std::vector<FaceSpec> faces;
    for (unsigned int i = 0; i < grid->facesCount(0); i++) {
        const VnFace* f = grid->levelOfDetail(0)->face(i);
        faces.push_back({ f->pointIndex[0], f->pointIndex[1], f->pointIndex[2], 1 });
    }
    auto mesh = makeMesh(points, faces);
    DebugCapture capture;
    VnLODBuilder builder(mesh.get(), mesh->levelOfDetail(0));
    const std::set<int> order(builder.order().begin(), builder.order().end());
    // Every point must still enter the order once its cost is NaN; a point lost in the heap would
    // make the set smaller than 49.
    EXPECT_EQ(order.size(), points.size());
    EXPECT_TRUE(capture.lines().filter("still").isEmpty());
    for (unsigned int lod = 1; lod < 5; lod++) {
        for (const VnFace& f : builder.generateLOD(lod)) {
            for (int k = 0; k < 3; k++) {
                EXPECT_GE(f.pointIndex[k], 0);
                EXPECT_LT(f.pointIndex[k], (int)points.size());
                EXPECT_NE(f.pointIndex[k], f.pointIndex[(k + 1) % 3]);
            }
        }
    }
}

TEST(LODBuilder, HeapPopsCheapestFirstAndKeepsPositions)
{
    const float costs[] = { 0.5f, 0.1f, 0.9f, 0.1f, 0.3f, -0.01f, 0.7f };
    std::unique_ptr<VnLODVertex[]> vertices(new VnLODVertex[7]);
    // The heap works on the vertices of the array above, which is declared first and so outlives
    // it.
    VnLODHeap heap(vertices.get(), 7);
    for (unsigned int i = 0; i < 7; i++) {
        // The cost has to be set before the push, because the push places the vertex by it.
        vertices[i].mCost = costs[i];
        heap.heapPush(i);
    }
    // Position leads from a vertex to its place in the heap, and heapCost reads the cost at that
    // place. Getting each vertex's own cost back shows that the two stay in step while pushes move
    // entries.
    for (unsigned int i = 0; i < 7; i++)
        EXPECT_EQ(heap.heapCost(heap.position(i)), costs[i]) << "vertex " << i;
    std::vector<float> popped;
    while (heap.count() > 0) {
        const int v = heap.heapPop();
        ASSERT_GE(v, 0);
        // A popped vertex has no place in the heap any more, which -1 marks.
        EXPECT_EQ(heap.position((unsigned int)v), -1);
        popped.push_back(vertices[v].mCost);
    }
    // Costs are compared, not vertex numbers, because vertices 1 and 3 share the cost 0.1 and
    // either may come first.
    EXPECT_EQ(popped, (std::vector<float>{ -0.01f, 0.1f, 0.1f, 0.3f, 0.5f, 0.7f, 0.9f }));
    DebugCapture capture;
    EXPECT_EQ(heap.heapPop(), -1);
    EXPECT_EQ(capture.linesWith("First element of heap is NULL!").count(), 1);
    // A place past the end reads as a cost far above the real ones, so it cannot win a comparison
    // for the cheapest.
    EXPECT_EQ(heap.heapCost(3), 1e13f);
}

TEST(LODBuilder, PackedVectorMovesTheLastItemIntoTheHole)
{
    int a = 0, b = 0, c = 0, d = 0;
    VnLODVector<int*> v;
    for (int* p : { &a, &b, &c, &d })
        v.append(p);
    // The last item, d, fills the hole in slot 1: a, b, c, d becomes a, d, c. Removing slot 0
    // later brings c to the front in the same way, so code that walks the list while removing must
    // look at the same slot again.
    EXPECT_TRUE(v.removeRef(&b));
    EXPECT_EQ(v.count(), 3u);
    EXPECT_EQ(v[0], &a);
    EXPECT_EQ(v[1], &d);
    EXPECT_EQ(v[2], &c);
    // An item that is not there is reported with false, and the list stays as it was.
    EXPECT_FALSE(v.removeRef(&b));
    v.removeAt(0);
    EXPECT_EQ(v[0], &c);
    EXPECT_EQ(v[1], &d);
}

// Past its inline room the list moves to a store of its own and keeps order.
TEST(LODBuilder, PackedVectorKeepsItsOrderWhenItGrows)
{
    VnLODVector<unsigned int> v;
    std::vector<unsigned int> expected;
    for (unsigned int i = 0; i < 20; i++) {
        v.append(i);
        expected.push_back(i);
    }
    EXPECT_TRUE(v.removeRef(3));
    // Value 19 was last and moves into slot 3, so the expected list is changed in the same way,
    // leaving 19 items in slots 0 to 18.
    expected[3] = 19;
    expected.pop_back();
    EXPECT_EQ(std::vector<unsigned int>(v.begin(), v.end()), expected);
    // Searches stop at the last item, whatever lies in the room after it.
    EXPECT_EQ(v.findRef(18), 18);
    EXPECT_EQ(v.findRef(19), 3);
    EXPECT_EQ(v.findRef(3), -1);
    // Slot 18 is the last one, so nothing moves into it; the list just gets shorter, and value 18
    // must no longer be found.
    v.removeAt(18);
    EXPECT_EQ(v.findRef(18), -1);
    v.release();
    EXPECT_TRUE(v.isEmpty());
    // After a release the list is empty but can be filled again.
    v.append(7);
    EXPECT_EQ(v[0], 7u);
}

} // namespace
