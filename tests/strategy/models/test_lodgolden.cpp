// The level-of-detail builder's results on generated meshes of several
// sizes, pinned byte for byte: the collapse order, targets and costs and
// every face of every level (indices, smoothing group, normal bits) go into
// one digest per mesh. The digests were taken from the straightforward
// scanning builder; a faster builder must reproduce them exactly.
#include "meshfixtures.h"
#include "vnlodbuilder.h"

#include "harness/debugcapture.h"

#include <gtest/gtest.h>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>

namespace {

struct Digest {
    uint64_t h = 1469598103934665603ull;
    void bytes(const void* data, size_t n)
    {
        const unsigned char* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < n; i++) {
            h ^= p[i];
            h *= 1099511628211ull;
        }
    }
    template <class T>
    void value(T v) { bytes(&v, sizeof v); }
};

// Integer noise from the generator's raw output, which the standard fixes.
float noise(std::mt19937& rng, float amplitude)
{
    return amplitude * ((float)(rng() % 2001) / 1000.0f - 1.0f);
}

// An n x n grid with jittered points, random diagonals and a few hills.
std::unique_ptr<VnMesh> makeRoughGrid(int n, unsigned int seed)
{
    std::mt19937 rng(seed);
    std::vector<VnVector3> points;
    for (int y = 0; y <= n; y++) {
        for (int x = 0; x <= n; x++) {
            const float hill = std::sin((float)x * 0.4f) * std::cos((float)y * 0.3f);
            points.emplace_back((float)x + noise(rng, 0.2f), (float)y + noise(rng, 0.2f), hill + noise(rng, 0.05f));
        }
    }
    std::vector<FaceSpec> faces;
    for (int y = 0; y < n; y++) {
        for (int x = 0; x < n; x++) {
            const int a = y * (n + 1) + x;
            const int group = 1 + (int)(rng() % 3);
            if (rng() % 2) {
                faces.push_back({ a, a + 1, a + n + 2, group });
                faces.push_back({ a, a + n + 2, a + n + 1, group });
            } else {
                faces.push_back({ a, a + 1, a + n + 1, group });
                faces.push_back({ a + 1, a + n + 2, a + n + 1, group });
            }
        }
    }
    return makeMesh(points, faces, "rough");
}

// A closed surface: a cube of n x n quads per side pushed onto a sphere.
std::unique_ptr<VnMesh> makeBall(int n)
{
    std::vector<VnVector3> points;
    std::vector<FaceSpec> faces;
    auto point = [&](int side, int i, int j) {
        const float u = 2.0f * (float)i / (float)n - 1.0f;
        const float v = 2.0f * (float)j / (float)n - 1.0f;
        float p[3];
        const int axis = side / 2;
        p[axis] = (side % 2) ? 1.0f : -1.0f;
        p[(axis + 1) % 3] = u;
        p[(axis + 2) % 3] = v;
        VnVector3 q(p[0], p[1], p[2]);
        q.normalize();
        for (size_t k = 0; k < points.size(); k++) {
            if (points[k].isEqual(q, 1e-5f))
                return (int)k;
        }
        points.push_back(q);
        return (int)points.size() - 1;
    };
    for (int side = 0; side < 6; side++) {
        for (int j = 0; j < n; j++) {
            for (int i = 0; i < n; i++) {
                const int a = point(side, i, j), b = point(side, i + 1, j);
                const int c = point(side, i + 1, j + 1), d = point(side, i, j + 1);
                if (side % 2) {
                    faces.push_back({ a, b, c, 1 });
                    faces.push_back({ a, c, d, 1 });
                } else {
                    faces.push_back({ a, c, b, 1 });
                    faces.push_back({ a, d, c, 1 });
                }
            }
        }
    }
    return makeMesh(points, faces, "ball");
}

// Exported meshes are messy: repeated faces, edges of many faces, unused points.
std::unique_ptr<VnMesh> makeSoup(int points, int faces, unsigned int seed)
{
    std::mt19937 rng(seed);
    std::vector<VnVector3> p;
    for (int i = 0; i < points; i++)
        p.emplace_back((float)(rng() % 9), (float)(rng() % 9), (float)(rng() % 4));
    std::vector<FaceSpec> f;
    for (int i = 0; i < faces; i++)
        f.push_back({ (int)(rng() % points), (int)(rng() % points), (int)(rng() % points), (int)(rng() % 3) });
    return makeMesh(p, f, "soup");
}

// A disc of rings around a hub: the hub and the first ring's points have
// many neighbours, the outer ring is a border.
std::unique_ptr<VnMesh> makeFan(int rings, int spokes, unsigned int seed)
{
    std::mt19937 rng(seed);
    std::vector<VnVector3> points = { VnVector3(0.0f, 0.0f, noise(rng, 0.1f)) };
    for (int r = 1; r <= rings; r++) {
        for (int s = 0; s < spokes; s++) {
            const float a = 6.2831853f * ((float)s + 0.5f * (float)(r % 2)) / (float)spokes;
            points.emplace_back((float)r * std::cos(a), (float)r * std::sin(a), noise(rng, 0.15f));
        }
    }
    auto at = [&](int r, int s) { return r == 0 ? 0 : 1 + (r - 1) * spokes + (s % spokes); };
    std::vector<FaceSpec> faces;
    for (int s = 0; s < spokes; s++)
        faces.push_back({ 0, at(1, s), at(1, s + 1), 1 });
    for (int r = 1; r < rings; r++) {
        for (int s = 0; s < spokes; s++) {
            faces.push_back({ at(r, s), at(r + 1, s), at(r + 1, s + 1), 1 + r % 2 });
            faces.push_back({ at(r, s), at(r + 1, s + 1), at(r, s + 1), 1 + r % 2 });
        }
    }
    return makeMesh(points, faces, "fan");
}

// Flat steps with sharp creases: most costs sit at the floor and tie, and
// rows of faces with all three corners on one line have no normal.
std::unique_ptr<VnMesh> makeTerraces(int n)
{
    std::vector<VnVector3> points;
    for (int y = 0; y <= n; y++) {
        for (int x = 0; x <= n; x++)
            points.emplace_back((float)x, (float)y, 0.7f * (float)(x / 5) + (y > n / 2 ? 0.3f : 0.0f));
    }
    std::vector<FaceSpec> faces;
    for (int y = 0; y < n; y++) {
        for (int x = 0; x < n; x++) {
            const int a = y * (n + 1) + x;
            faces.push_back({ a, a + 1, a + n + 2, 1 });
            faces.push_back({ a, a + n + 2, a + n + 1, 1 });
            if (y % 4 == 1 && x + 2 <= n && x % 3 == 0)
                faces.push_back({ a, a + 1, a + 2, 2 });
        }
    }
    return makeMesh(points, faces, "terraces");
}

// The points and the full level's faces of a mesh, to build a changed copy.
void meshTables(const VnMesh& mesh, std::vector<VnVector3>* points, std::vector<FaceSpec>* faces)
{
    for (unsigned int i = 0; i < mesh.pointCount(); i++)
        points->push_back(mesh.vertex(i));
    const VnMeshLOD* full = mesh.levelOfDetail(0);
    for (unsigned int i = 0; i < full->facesCount(); i++) {
        const int* p = full->face(i)->pointIndex;
        faces->push_back({ p[0], p[1], p[2], full->face(i)->smoothGroup });
    }
}

// A rough grid with repeated faces, some of them turned round.
std::unique_ptr<VnMesh> makeDoubled(int n, unsigned int seed)
{
    std::vector<VnVector3> points;
    std::vector<FaceSpec> gridFaces;
    meshTables(*makeRoughGrid(n, seed), &points, &gridFaces);
    std::vector<FaceSpec> faces;
    for (size_t i = 0; i < gridFaces.size(); i++) {
        const FaceSpec& f = gridFaces[i];
        faces.push_back(f);
        if (i % 5 == 0)
            faces.push_back({ f.a, f.b, f.c, 3 });
        if (i % 7 == 0)
            faces.push_back({ f.a, f.c, f.b, 1 });
    }
    return makeMesh(points, faces, "doubled");
}

// A rough grid with a few points thrown out to the edge of the float range:
// the normals of their faces overflow and are not numbers.
std::unique_ptr<VnMesh> makeFarPoints(int n, unsigned int seed)
{
    std::vector<VnVector3> points;
    std::vector<FaceSpec> faces;
    meshTables(*makeRoughGrid(n, seed), &points, &faces);
    for (size_t i = 7; i < points.size(); i += 37)
        points[i] = VnVector3(i % 2 ? 3e38f : -3e38f, points[i].y(), i % 3 ? 3e38f : 1.0f);
    return makeMesh(points, faces, "far");
}

// A level's faces into a digest: count, corners, group and normals.
void addFaces(Digest& d, const QVector<VnFace>& faces)
{
    d.value((uint64_t)faces.size());
    for (const VnFace& f : faces) {
        d.bytes(f.pointIndex, sizeof f.pointIndex);
        d.value(f.smoothGroup);
        for (const VnVector3& n : f.normals)
            d.bytes(n.data(), 3 * sizeof(float));
    }
}

uint64_t levelDigest(VnMesh* mesh)
{
    mesh->calculateNormals();
    DebugCapture capture;
    VnLODBuilder builder(mesh, mesh->levelOfDetail(0));
    Digest d;
    d.value((uint64_t)builder.order().size());
    for (int v : builder.order())
        d.value(v);
    for (int v : builder.map())
        d.value(v);
    for (float c : builder.costs())
        d.value(c);
    for (unsigned int lod = 1; lod < 5; lod++)
        addFaces(d, builder.generateLOD(lod));
    return d.h;
}

// The same digest with the levels asked for before the record: the
// builder may stop its collapse once the coarsest level is taken and go on
// only when the record is read. The debug lines of both ways are the same.
uint64_t levelsFirstDigest(VnMesh* mesh, QStringList* lines)
{
    mesh->calculateNormals();
    DebugCapture capture;
    VnLODBuilder builder(mesh, mesh->levelOfDetail(0));
    QVector<VnFace> levels[5];
    for (unsigned int lod = 1; lod < 5; lod++)
        levels[lod] = builder.generateLOD(lod);
    Digest d;
    d.value((uint64_t)builder.order().size());
    for (int v : builder.order())
        d.value(v);
    for (int v : builder.map())
        d.value(v);
    for (float c : builder.costs())
        d.value(c);
    for (unsigned int lod = 1; lod < 5; lod++) {
        // Asked again after the record: still the same faces.
        Digest before, after;
        addFaces(before, levels[lod]);
        addFaces(after, builder.generateLOD(lod));
        EXPECT_EQ(after.h, before.h) << "level " << lod;
        addFaces(d, levels[lod]);
    }
    *lines = capture.lines();
    return d.h;
}

TEST(LODGolden, LevelsMatchThePinnedResults)
{
    struct Case {
        const char* name;
        std::function<std::unique_ptr<VnMesh>()> make;
        uint64_t digest;
    } cases[] = {
        { "flat grid 6", [] { return makeGridMesh(6); }, 0xb793130bf2113703ull },
        { "wavy grid 20", [] { return makeGridMesh(20, 0.1f); }, 0xdf86c0d959d50524ull },
        { "rough grid 30", [] { return makeRoughGrid(30, 11); }, 0x7fb02ed5436ce2b0ull },
        { "rough grid 90", [] { return makeRoughGrid(90, 5); }, 0x6a6989fc330075c2ull },
        { "rough grid 160", [] { return makeRoughGrid(160, 9); }, 0x793e28d84401566cull },
        { "ball 8", [] { return makeBall(8); }, 0x46ec32fabce5d19eull },
        { "soup", [] { return makeSoup(40, 150, 3); }, 0x1aa17c0aa1e3f850ull },
        { "fan 6 x 20", [] { return makeFan(6, 20, 4); }, 0x6df9426b89ce3606ull },
        { "fan 12 x 9", [] { return makeFan(12, 9, 6); }, 0xe35c80b8bf490307ull },
        { "terraces 24", [] { return makeTerraces(24); }, 0xf8fde582c635e4f4ull },
        { "doubled 20", [] { return makeDoubled(20, 13); }, 0x6d02e4365dd4d76full },
        { "far points 20", [] { return makeFarPoints(20, 17); }, 0xf157cad4d0e149a1ull },
        { "big soup", [] { return makeSoup(300, 2000, 21); }, 0x99deff242561b02dull },
    };
    for (const Case& c : cases) {
        auto mesh = c.make();
        const uint64_t digest = levelDigest(mesh.get());
        EXPECT_EQ(digest, c.digest) << c.name << ": 0x" << std::hex << digest;
    }
}

// The builder's reports when the record is read first and the levels after,
// as levelDigest asks.
QStringList recordFirstReports(VnMesh* mesh)
{
    mesh->calculateNormals();
    DebugCapture capture;
    {
        // What its destructor reports counts too.
        VnLODBuilder builder(mesh, mesh->levelOfDetail(0));
        builder.order();
        for (unsigned int lod = 1; lod < 5; lod++)
            builder.generateLOD(lod);
    }
    return capture.lines();
}

TEST(LODGolden, LevelsAskedBeforeTheRecordMatchThePinnedResults)
{
    struct Case {
        const char* name;
        std::function<std::unique_ptr<VnMesh>()> make;
        uint64_t digest;
    } cases[] = {
        { "flat grid 6", [] { return makeGridMesh(6); }, 0xb793130bf2113703ull },
        { "rough grid 90", [] { return makeRoughGrid(90, 5); }, 0x6a6989fc330075c2ull },
        { "ball 8", [] { return makeBall(8); }, 0x46ec32fabce5d19eull },
        { "soup", [] { return makeSoup(40, 150, 3); }, 0x1aa17c0aa1e3f850ull },
    };
    for (const Case& c : cases) {
        QStringList levelsFirst;
        const uint64_t digest = levelsFirstDigest(c.make().get(), &levelsFirst);
        EXPECT_EQ(digest, c.digest) << c.name << ": 0x" << std::hex << digest;
        // The record first: the same reports.
        EXPECT_EQ(recordFirstReports(c.make().get()), levelsFirst) << c.name;
    }
}

// The reports of the collapse, which messy meshes provoke (neighbours that
// share no face), pinned by count and text.
TEST(LODGolden, ReportsMatchThePinnedResults)
{
    struct Case {
        const char* name;
        std::function<std::unique_ptr<VnMesh>()> make;
        int lines;
        uint64_t digest;
    } cases[] = {
        { "soup", [] { return makeSoup(40, 150, 3); }, 11, 0x9648fbd4203501c8ull },
        { "big soup", [] { return makeSoup(300, 2000, 21); }, 19, 0x3c10974ebe26f558ull },
    };
    for (const Case& c : cases) {
        const QStringList lines = recordFirstReports(c.make().get());
        Digest d;
        for (const QString& line : lines) {
            const QByteArray text = line.toUtf8();
            d.bytes(text.constData(), (size_t)text.size() + 1);
        }
        EXPECT_EQ(lines.count(), c.lines) << c.name;
        EXPECT_EQ(d.h, c.digest) << c.name << ": 0x" << std::hex << d.h;
    }
}

uint64_t facesDigest(const QVector<VnFace>& faces)
{
    Digest d;
    addFaces(d, faces);
    return d.h;
}

// The standard levels come from the collapse of the whole mesh; replaying
// the recorded collapses with the same limits, fresh or resumed in either
// order, must give the same faces.
TEST(LODGolden, ReplayedLevelsEqualTheLevelsTakenDuringTheCollapse)
{
    const std::function<std::unique_ptr<VnMesh>()> makers[] = {
        [] { return makeGridMesh(6); },          [] { return makeGridMesh(20, 0.1f); },
        [] { return makeRoughGrid(30, 11); },    [] { return makeRoughGrid(90, 5); },
        [] { return makeBall(8); },              [] { return makeSoup(40, 150, 3); },
    };
    for (size_t m = 0; m < std::size(makers); m++) {
        auto mesh = makers[m]();
        mesh->calculateNormals();
        DebugCapture capture;
        VnLODBuilder builder(mesh.get(), mesh->levelOfDetail(0));
        VnLODBuilder forward(mesh.get(), mesh->levelOfDetail(0));
        VnLODBuilder backward(mesh.get(), mesh->levelOfDetail(0));
        for (unsigned int lod = 1; lod < 5; lod++) {
            const uint64_t taken = facesDigest(builder.generateLOD(lod));
            const QVector<VnFace> replayed =
                forward.getLOD(VnLODBuilder::levelFraction(lod), VnLODBuilder::levelMaxCost(lod));
            EXPECT_EQ(facesDigest(replayed), taken) << "mesh " << m << " level " << lod << " (resumed)";
            const unsigned int back = 5 - lod;
            EXPECT_EQ(facesDigest(backward.getLOD(VnLODBuilder::levelFraction(back), VnLODBuilder::levelMaxCost(back))),
                      facesDigest(builder.generateLOD(back)))
                << "mesh " << m << " level " << back << " (fresh)";
        }
    }
}

// The mesh's own path: smoothed corner normals of every level, which add
// each point's faces in face order.
TEST(LODGolden, MeshLevelsAndNormalsMatchThePinnedResults)
{
    struct Case {
        const char* name;
        std::function<std::unique_ptr<VnMesh>()> make;
        uint64_t digest;
    } cases[] = {
        { "rough grid 40", [] { return makeRoughGrid(40, 2); }, 0xd359917fca54f03cull },
        { "ball 6", [] { return makeBall(6); }, 0xc354c95e2340bb79ull },
        { "soup", [] { return makeSoup(30, 120, 8); }, 0x18b1dd4fb2d1158aull },
    };
    for (const Case& c : cases) {
        auto mesh = c.make();
        DebugCapture capture;
        mesh->calculateNormals();
        mesh->generateLOD();
        Digest d;
        for (unsigned int lod = 0; lod < mesh->currentLodCount(); lod++) {
            const VnMeshLOD* level = mesh->levelOfDetail(lod);
            d.value(level->facesCount());
            for (unsigned int i = 0; i < level->facesCount(); i++) {
                const VnFace* f = level->face(i);
                d.bytes(f->pointIndex, sizeof f->pointIndex);
                d.value(f->smoothGroup);
                for (const VnVector3& n : f->normals)
                    d.bytes(n.data(), 3 * sizeof(float));
            }
        }
        EXPECT_EQ(d.h, c.digest) << c.name << ": 0x" << std::hex << d.h;
    }
}

} // namespace
