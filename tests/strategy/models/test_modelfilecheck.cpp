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
        [](Scene& s) { s.keyframer = chunk(0xB000, chunk(0xB00A, le16(5) + QByteArray("x", 2) + le32(5000000))); },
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
// (and a node of a name no mesh has, when asked).
QByteArray animatedScene(quint32 frames, int nodes, bool ghost = false)
{
    const QByteArray points = chunk(0x4110, le16(3) + floats({ 0, 0, 0, 1, 0, 0, 0, 1, 0 }));
    const QByteArray faces =
        chunk(0x4120, le16(1) + le16(0) + le16(1) + le16(2) + le16(7) + chunk(0x4130, QByteArray("red", 4) + le16(1) + le16(0)));
    const QByteArray material = chunk(0xAFFF, chunk(0xA000, QByteArray("red", 4)) + chunk(0xA020, chunk(0x0011, QByteArray("\xff\0\0", 3))));
    const QByteArray object = chunk(0x4000, QByteArray("tri", 4) + chunk(0x4100, points + faces));
    QByteArray keyframer = chunk(0xB00A, le16(5) + QByteArray("scene", 6) + le32(frames));
    for (int i = 0; i < nodes; i++)
        keyframer += chunk(0xB002, chunk(0xB030, le16(quint16(i))) + chunk(0xB010, QByteArray("tri", 4) + le16(0) + le16(0) + le16(0xffff)));
    if (ghost)
        keyframer += chunk(0xB002, chunk(0xB030, le16(quint16(nodes))) + chunk(0xB010, QByteArray("ghost", 6) + le16(0) + le16(0) + le16(0xffff)));
    return chunk(0x4D4D, chunk(0x3D3D, material + object) + chunk(0xB000, keyframer));
}

} // namespace

// Every frame keeps every node's matrices: the loader refuses a model whose
// frames times nodes would take minutes and gigabytes, though each count is
// sound on its own.
// A node without a mesh is named once per load, not once per frame: 4096
// frames of 60 such nodes spent seconds on the same line.
TEST(ModelFileCheck, ANodeWithoutMeshIsNamedOnce)
{
    vntest::TempDir tmp;
    const QString dir = QString::fromStdString(tmp.path()) + QLatin1Char('/');
    QFile out(dir + QStringLiteral("ghost.3ds"));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(animatedScene(50, 1, true));
    out.close();
    VornaModelLoaderData data;
    Vn3DSLoad loader(dir, QStringLiteral("ghost.3ds"), &data);
    DebugCapture capture;
    ASSERT_TRUE(loader.loadModel());
    EXPECT_EQ(data.frameCount(), 50);
    EXPECT_EQ(capture.linesWith(QStringLiteral("NULL mesh for node ghost")).count(), 1);
}

TEST(ModelFileCheck, FramesTimesNodesAreBounded)
{
    struct {
        quint32 frames;
        int nodes;
        bool loads;
    } cases[] = { { 1024, 64, true }, { 1024, 65, false }, { 4096, 16, true }, { 4096, 17, false } };
    vntest::TempDir tmp;
    const QString dir = QString::fromStdString(tmp.path()) + QLatin1Char('/');
    for (const auto& c : cases) {
        QFile out(dir + QStringLiteral("anim.3ds"));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(animatedScene(c.frames, c.nodes));
        out.close();
        VornaModelLoaderData data;
        Vn3DSLoad loader(dir, QStringLiteral("anim.3ds"), &data);
        DebugCapture capture;
        EXPECT_EQ(loader.loadModel(), c.loads) << c.frames << " x " << c.nodes;
        const QString message = QStringLiteral("Too many frames in %1anim.3ds: %2 frames of %3 nodes, more than 65536 node frames")
                                    .arg(dir).arg(c.frames).arg(c.nodes);
        EXPECT_EQ(capture.linesWith(message).count(), c.loads ? 0 : 1) << capture.lines().join('\n').toStdString();
        if (c.loads)
            EXPECT_EQ(data.frameCount(), (int)c.frames);
    }
}
