// The check the model loader reads files through, on small files built chunk
// by chunk: sound files load, far face corners are hidden from lib3ds and put
// back, and damage lib3ds cannot survive is refused with its reason.
#include "vn3dsfilecheck.h"
#include "vn3dsload.h"
#include "vornamodelloader.h"

#include "harness/debugcapture.h"
#include "harness/tempdir.h"

#include <QDir>
#include <QFile>


#include <gtest/gtest.h>

#include <lib3ds/file.h>
#include <lib3ds/mesh.h>

#include <cstring>
#include <functional>

namespace {

Lib3dsFile* loadForModel(const QByteArray& bytes, QString* reason)
{
    return Vn3dsFileCheck::loadBytes(bytes, reason, Vn3dsFileCheck::HideFarCorners);
}

QByteArray le16(quint16 v)
{
    QByteArray b;
    b.append(char(v & 0xff)).append(char(v >> 8));
    return b;
}

QByteArray le32(quint32 v)
{
    return le16(quint16(v & 0xffff)) + le16(quint16(v >> 16));
}

QByteArray chunk(quint16 id, const QByteArray& payload)
{
    return le16(id) + le32(quint32(6 + payload.size())) + payload;
}

QByteArray floats(std::initializer_list<float> values)
{
    QByteArray b;
    for (float f : values) {
        quint32 bits;
        std::memcpy(&bits, &f, 4);
        b += le32(bits);
    }
    return b;
}

// The pieces of a one-triangle scene; each case changes one of them.
struct Scene {
    QByteArray points = chunk(0x4110, le16(3) + floats({ 0, 0, 0, 1, 0, 0, 0, 1, 0 }));
    QByteArray faceRecords = le16(1) + le16(0) + le16(1) + le16(2) + le16(7);
    QByteArray faceChildren;
    QByteArray keyframer;
    quint16 top = 0x4D4D;
    QByteArray mesh() const { return points + chunk(0x4120, faceRecords + faceChildren); }
    QByteArray bytes() const
    {
        const QByteArray object = chunk(0x4000, QByteArray("tri", 4) + chunk(0x4100, mesh()));
        return chunk(top, chunk(0x0002, le32(3)) + chunk(0x3D3D, object) + keyframer);
    }
};

QByteArray track(quint32 keys, const QByteArray& keyBytes)
{
    return chunk(0xB020, le16(0) + le32(0) + le32(0) + le32(keys) + keyBytes);
}

// A position track of keys keys on frames 0, 1, 2 ...
QByteArray positionTrack(quint32 keys)
{
    QByteArray keyBytes;
    for (quint32 k = 0; k < keys; k++)
        keyBytes += le32(k) + le16(0) + floats({ float(k), 0, 0 });
    return track(keys, keyBytes);
}

QByteArray nodeChunk(const QByteArray& tracks, quint16 parent, const QByteArray& idChunk)
{
    const QByteArray header = chunk(0xB010, QByteArray("tri", 4) + le16(0) + le16(0) + le16(parent));
    return chunk(0xB002, idChunk + header + tracks);
}

QByteArray node(const QByteArray& tracks, quint16 parent = 0xffff, const QByteArray& idChunk = QByteArray())
{
    return chunk(0xB000, nodeChunk(tracks, parent, idChunk));
}

// Nodes numbered 0, 1, 2 by their places, each under the given parent.
QByteArray nodes(std::initializer_list<quint16> parents)
{
    QByteArray children;
    for (quint16 parent : parents)
        children += nodeChunk(QByteArray(), parent, QByteArray());
    return chunk(0xB000, children);
}

struct Case {
    const char* name;
    std::function<void(Scene&)> damage;
    const char* reason; // null: the file loads
};

class ModelFileCheck : public testing::TestWithParam<Case>
{
};

TEST_P(ModelFileCheck, LoadsOrRefusesWithTheReason)
{
    Scene scene;
    GetParam().damage(scene);
    QString reason;
    Lib3dsFile* file = loadForModel(scene.bytes(), &reason);
    if (!GetParam().reason) {
        ASSERT_NE(file, nullptr) << qPrintable(reason);
        EXPECT_TRUE(reason.isEmpty());
        lib3ds_file_free(file);
        return;
    }
    EXPECT_EQ(file, nullptr);
    EXPECT_TRUE(reason.contains(QLatin1String(GetParam().reason))) << qPrintable(reason);
    if (file)
        lib3ds_file_free(file);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ModelFileCheck,
    testing::Values(
        Case{ "Sound", [](Scene&) {}, nullptr },
        Case{ "SoundWithAPositionTrack",
              [](Scene& s) { s.keyframer = node(track(1, le32(0) + le16(0) + floats({ 1, 2, 3 }))); }, nullptr },
        // lib3ds reads material libraries and projects the same way.
        Case{ "LibraryFile", [](Scene& s) { s.top = 0x3DAA; }, nullptr },
        Case{ "ProjectFile", [](Scene& s) { s.top = 0xC23D; }, nullptr },
        Case{ "UnknownTopChunk", [](Scene& s) { s.top = 0x1234; }, "not a .3ds file" },
        Case{ "FacesWithoutPoints", [](Scene& s) { s.points.clear(); }, "face point index 2 past the 0 points of its mesh" },
        Case{ "FaceListLongerThanItsChunk", [](Scene& s) { s.faceRecords.replace(0, 2, le16(40)); },
              "list of 40 entries longer than its chunk" },
        Case{ "PointListLongerThanItsChunk",
              [](Scene& s) { s.points = chunk(0x4110, le16(9) + floats({ 0, 0, 0 })); },
              "list of 9 entries longer than its chunk" },
        Case{ "MaterialGroupNamesAFacePastTheList",
              [](Scene& s) { s.faceChildren = chunk(0x4130, QByteArray("paint", 6) + le16(1) + le16(5)); },
              "material group face index past the faces of its mesh" },
        Case{ "ChunkOfSizeZero", [](Scene& s) { s.faceChildren = le16(0x4150) + le32(0); }, "broken chunk 0x4150" },
        Case{ "ChunkPastItsParent", [](Scene& s) { s.faceChildren = le16(0x4150) + le32(5000) + le32(0); },
              "broken chunk 0x4150" },
        Case{ "NodeUnderAnotherNumber", [](Scene& s) { s.keyframer = node(QByteArray(), 3); }, nullptr },
        Case{ "FirstNodeIsItsOwnParent", [](Scene& s) { s.keyframer = node(QByteArray(), 0); },
              "node 0 names itself as its parent" },
        Case{ "NodeWithAnIdIsItsOwnParent",
              [](Scene& s) { s.keyframer = node(QByteArray(), 9, chunk(0xB030, le16(9))); },
              "node 9 names itself as its parent" },
        Case{ "FirstNodeWithoutHeaderIsUnderItself",
              [](Scene& s) { s.keyframer = chunk(0xB000, chunk(0xB002, chunk(0xB030, le16(0)))); },
              "node 0 names itself as its parent" },
        Case{ "NodesInATree", [](Scene& s) { s.keyframer = nodes({ 0xffff, 0, 0 }); }, nullptr },
        // lib3ds still builds a tree of these: only a node that is its own
        // parent keeps it re-filing the node for ever.
        Case{ "NodesInACircle", [](Scene& s) { s.keyframer = nodes({ 2, 0, 1 }); }, nullptr },
        Case{ "NodeNumberTwice",
              [](Scene& s) {
                  s.keyframer = chunk(0xB000, nodeChunk(QByteArray(), 0xffff, chunk(0xB030, le16(4))) +
                                                  nodeChunk(QByteArray(), 0xffff, chunk(0xB030, le16(4))));
              },
              nullptr },
        // A long animation, long tracks and many tracks are sound: only
        // what would keep lib3ds sorting keys for seconds is refused.
        Case{ "FiveMillionFramesInTheHeader",
              [](Scene& s) {
                  s.keyframer = chunk(0xB000, chunk(0xB00A, le16(5) + QByteArray("scene", 6) + le32(5000000)) +
                                                  nodeChunk(QByteArray(), 0xffff, QByteArray()));
              },
              nullptr },
        Case{ "TrackOf5000Keys", [](Scene& s) { s.keyframer = node(positionTrack(5000)); }, nullptr },
        Case{ "HundredTracksOf360Keys",
              [](Scene& s) {
                  QByteArray nodes;
                  for (int i = 0; i < 100; i++)
                      nodes += nodeChunk(positionTrack(360), 0xffff, chunk(0xB030, le16(quint16(i))));
                  s.keyframer = chunk(0xB000, nodes);
              },
              nullptr },
        Case{ "TrackOf20001Keys", [](Scene& s) { s.keyframer = node(track(20001, QByteArray(20001 * 6, '\0'))); },
              "track with 20001 keys, more than 20000" },
        Case{ "SixTracksOf20000Keys",
              [](Scene& s) {
                  const QByteArray full = track(20000, QByteArray(20000 * 6, '\0'));
                  s.keyframer = node(full + full + full + full + full + full);
              },
              "tracks with more keys than lib3ds sorts in a few seconds" },
        Case{ "TrackWithBillionsOfKeys",
              [](Scene& s) { s.keyframer = node(track(0x7fffffffu, le32(0) + le16(0) + floats({ 1, 2, 3 }))); },
              "track with 2147483647 keys" }),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// lib3ds keeps a little state of its own per chunk it opens and never puts
// it back when it refuses a file part way: a few dozen such files in one
// process end it. Every kind of damage is refused before lib3ds reads the
// file, so a program loading many damaged models keeps going.
TEST(ModelFileCheck, DamagedFilesCanBeRefusedAgainAndAgain)
{
    const std::function<void(Scene&)> damages[] = {
        [](Scene& s) { s.points = chunk(0x4110, le16(9) + floats({ 0, 0, 0 })); },
        [](Scene& s) { s.faceChildren = le16(0x4150) + le32(0); },
        [](Scene& s) { s.faceChildren = chunk(0x4130, QByteArray(70, 'p') + '\0' + le16(0)); },
        [](Scene& s) { s.keyframer = node(QByteArray(), 0); },
        [](Scene& s) { s.keyframer = node(track(0x7fffffffu, le32(0) + le16(0) + floats({ 1, 2, 3 }))); },
        [](Scene& s) { s.keyframer = chunk(0xB000, chunk(0xB00A, le16(5) + QByteArray(20, 'n') + le32(1))); },
        [](Scene& s) { s.keyframer = chunk(0xB000, chunk(0xB002, chunk(0xB011, QByteArray(80, 'i')))); },
        [](Scene& s) { s.keyframer = chunk(0x3D3D, chunk(0xAFFF, chunk(0xA020, le16(0x0011) + le32(3) + QByteArray(3, '\0')))); },
        [](Scene& s) { s.keyframer = chunk(0x3D3D, chunk(0x2200, QByteArray(16, '\0') + le16(0x2210) + le32(1))); },
        [](Scene& s) { s.keyframer = chunk(0x3D3D, chunk(0x4000, QByteArray("cam", 4) + chunk(0x4700, QByteArray(32, '\0') + le16(0x4720) + le32(0)))); },
    };
    for (const auto& damage : damages) {
        Scene scene;
        damage(scene);
        QString first;
        for (int i = 0; i < 50; i++) {
            QString reason;
            Lib3dsFile* file = loadForModel(scene.bytes(), &reason);
            ASSERT_EQ(file, nullptr) << qPrintable(reason);
            ASSERT_FALSE(reason.startsWith(QLatin1String("lib3ds"))) << qPrintable(reason);
            if (i == 0)
                first = reason;
            EXPECT_EQ(reason, first);
        }
    }
}

TEST(ModelFileCheck, FarFaceCornersAreHiddenFromLib3dsAndPutBack)
{
    Scene scene;
    scene.faceRecords = le16(2) + le16(0) + le16(1) + le16(2) + le16(7) + le16(0) + le16(65535) + le16(2) + le16(7);
    QString reason;
    Lib3dsFile* file = loadForModel(scene.bytes(), &reason);
    ASSERT_NE(file, nullptr) << qPrintable(reason);
    Lib3dsMesh* mesh = lib3ds_file_mesh_by_name(file, "tri");
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->faces, 2u);
    EXPECT_EQ(mesh->faceL[1].points[0], 0u);
    EXPECT_EQ(mesh->faceL[1].points[1], 65535u);
    EXPECT_EQ(mesh->faceL[1].points[2], 2u);
    EXPECT_EQ(mesh->faceL[0].points[1], 1u);
    EXPECT_EQ(Vn3DSLoad::validFaceCount(mesh), 1u);
    lib3ds_file_free(file);
}

TEST(ModelFileCheck, NotA3dsFileIsRefused)
{
    QString reason;
    EXPECT_EQ(loadForModel(QByteArray("plain text, no chunks"), &reason), nullptr);
    EXPECT_EQ(reason, QStringLiteral("not a .3ds file"));
    EXPECT_EQ(loadForModel(QByteArray("ab"), &reason), nullptr);
    EXPECT_EQ(reason, QStringLiteral("file too short for a .3ds file"));
}

// The model loader names the file it cannot load, then says why.
TEST(ModelFileCheck, TheLoaderSaysWhyItRefusesAFile)
{
    Scene scene;
    scene.points = chunk(0x4110, le16(9) + floats({ 0, 0, 0 }));
    vntest::TempDir tmp;
    const QString dir = QString::fromStdString(tmp.file("models"));
    ASSERT_TRUE(QDir().mkpath(dir));
    const QString name = dir + QStringLiteral("/broken.3ds");
    QFile out(name);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(scene.bytes());
    out.close();

    VornaModelLoaderData data;
    Vn3DSLoad loader(dir + QLatin1Char('/'), QStringLiteral("broken.3ds"), &data);
    DebugCapture capture;
    EXPECT_FALSE(loader.loadModel());
    const QStringList lines = capture.lines();
    int cannot = -1;
    for (int i = 0; i < lines.count() && cannot < 0; i++) {
        if (lines[i].endsWith("Can't load " + name))
            cannot = i;
    }
    ASSERT_GE(cannot, 0) << lines.join('\n').toStdString();
    ASSERT_GT(lines.count(), cannot + 1) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines[cannot + 1].contains(name + ": list of 9 entries longer than its chunk"))
        << lines.join('\n').toStdString();
}

// A red triangle with a material, frames frames long, shown by nodes nodes
// (and ghosts nodes of a name no mesh has), each node with a position track
// of keys keys.
QByteArray animatedScene(quint32 frames, int nodes, int ghosts = 0, quint32 keys = 0)
{
    const QByteArray points = chunk(0x4110, le16(3) + floats({ 0, 0, 0, 1, 0, 0, 0, 1, 0 }));
    const QByteArray faces =
        chunk(0x4120, le16(1) + le16(0) + le16(1) + le16(2) + le16(7) + chunk(0x4130, QByteArray("red", 4) + le16(1) + le16(0)));
    const QByteArray material = chunk(0xAFFF, chunk(0xA000, QByteArray("red", 4)) + chunk(0xA020, chunk(0x0011, QByteArray("\xff\0\0", 3))));
    const QByteArray object = chunk(0x4000, QByteArray("tri", 4) + chunk(0x4100, points + faces));
    const QByteArray positions = keys ? positionTrack(keys) : QByteArray();
    QByteArray keyframer = chunk(0xB00A, le16(5) + QByteArray("scene", 6) + le32(frames));
    for (int i = 0; i < nodes; i++)
        keyframer += chunk(0xB002, chunk(0xB030, le16(quint16(i))) + chunk(0xB010, QByteArray("tri", 4) + le16(0) + le16(0) + le16(0xffff)) + positions);
    for (int i = 0; i < ghosts; i++)
        keyframer += chunk(0xB002, chunk(0xB030, le16(quint16(nodes + i))) + chunk(0xB010, QByteArray("ghost", 6) + le16(0) + le16(0) + le16(0xffff)));
    return chunk(0x4D4D, chunk(0x3D3D, material + object) + chunk(0xB000, keyframer));
}

// Loads the scene bytes through the model loader from a file anim.3ds.
struct AnimatedLoad {
    explicit AnimatedLoad(const QByteArray& bytes)
    {
        QFile out(dir + QStringLiteral("anim.3ds"));
        EXPECT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(bytes);
        out.close();
        Vn3DSLoad loader(dir, QStringLiteral("anim.3ds"), &data);
        DebugCapture capture;
        loaded = loader.loadModel();
        lines = capture.lines();
    }
    vntest::TempDir tmp;
    const QString dir = QString::fromStdString(tmp.path()) + QLatin1Char('/');
    VornaModelLoaderData data;
    bool loaded = false;
    QStringList lines;
};

} // namespace

// A node without a usable mesh is named in every frame, however many frames
// the model has: the model still loads, with its other nodes.
TEST(ModelFileCheck, ANodeWithoutMeshIsNamedInEveryFrame)
{
    const struct {
        quint32 frames;
        int ghosts;
    } cases[] = { { 1, 1 }, { 50, 1 }, { 8193, 2 }, { 20000, 1 } };
    for (const auto& c : cases) {
        AnimatedLoad load(animatedScene(c.frames, 1, c.ghosts));
        ASSERT_TRUE(load.loaded) << c.frames << " x " << c.ghosts;
        EXPECT_EQ(load.data.frameCount(), (int)c.frames);
        EXPECT_EQ(load.lines.filter(QStringLiteral("NULL mesh for node ghost")).count(), (int)c.frames * c.ghosts);
    }
}

// Every frame keeps every node's matrix: the frames of a model must fit in
// 16 MB, though each count is sound on its own. lib3ds also walks every
// track's keys for every frame, and a model whose frames times keys would
// keep it busy for seconds is refused too.
TEST(ModelFileCheck, FramesTimesNodesAreBoundedByMemory)
{
    const struct {
        quint32 frames;
        int nodes;
        quint32 keys;
        const char* refusal; // null: loads
    } cases[] = {
        { 5000, 30, 0, nullptr },
        { 80000, 1, 0, nullptr },
        { 4096, 256, 0, "4096 frames of 256 nodes take " },
        { 5000000, 1, 0, "5000000 frames of 1 nodes take " },
        { 100, 1, 4000, nullptr },
        { 80000, 1, 4000, "80000 frames of 4000 track keys take lib3ds too long to evaluate" },
    };
    for (const auto& c : cases) {
        AnimatedLoad load(animatedScene(c.frames, c.nodes, 0, c.keys));
        const QString label = QStringLiteral("%1 frames x %2 nodes, %3 keys").arg(c.frames).arg(c.nodes).arg(c.keys);
        EXPECT_EQ(load.loaded, !c.refusal) << qPrintable(label);
        const QStringList refusals = load.lines.filter(QStringLiteral("Too many frames in ") + load.dir + QStringLiteral("anim.3ds: "));
        if (!c.refusal) {
            EXPECT_TRUE(refusals.isEmpty()) << qPrintable(label);
            EXPECT_EQ(load.data.frameCount(), (int)c.frames) << qPrintable(label);
            continue;
        }
        ASSERT_EQ(refusals.count(), 1) << qPrintable(label) << load.lines.join('\n').toStdString();
        EXPECT_TRUE(refusals.first().contains(QLatin1String(c.refusal))) << refusals.first().toStdString();
        if (!c.keys) {
            EXPECT_TRUE(refusals.first().endsWith(QLatin1String(" MB, more than 16 MB"))) << refusals.first().toStdString();
        }
    }
}
