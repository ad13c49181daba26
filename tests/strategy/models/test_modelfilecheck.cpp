// The check the model loader reads files through, on small files built chunk
// by chunk: sound files load, far face corners are hidden from lib3ds and put
// back, and damage lib3ds cannot survive is refused with its reason.
#include "vn3dsfilecheck.h"
#include "vn3dsload.h"
#include "vnmodelgen.h"
#include "vornamodel.h"
#include "vornamodelloader.h"
#include "vnframe.h"

#include "harness/childprocess.h"
#include "harness/debugcapture.h"
#include "harness/tempdir.h"

#include <QDir>
#include <QFile>


#include <gtest/gtest.h>

#include <lib3ds/file.h>
#include <lib3ds/mesh.h>

#include <cstring>
#include <functional>
#include <vector>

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

// A position track of keys keys on frames 0, 1, 2 ... (or down to 0).
QByteArray positionTrack(quint32 keys, bool backwards = false)
{
    QByteArray keyBytes;
    for (quint32 k = 0; k < keys; k++)
        keyBytes += le32(backwards ? keys - 1 - k : k) + le16(0) + floats({ float(k), 0, 0 });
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
        // lib3ds reads a chunk running past its parent up to the end it
        // gives, and ends the parent's list there.
        Case{ "ChunkPastItsParent", [](Scene& s) { s.faceChildren = le16(0x4150) + le32(5000) + le32(0); }, nullptr },
        Case{ "ChunkPastItsParentHoldingTooLittle", [](Scene& s) { s.faceChildren = le16(0x4150) + le32(5000); },
              "smoothing list shorter than the face list" },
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
        // Keys from the last frame back: lib3ds puts each at the front of
        // its list at once.
        Case{ "TrackOf20001Keys", [](Scene& s) { s.keyframer = node(positionTrack(20001, true)); }, nullptr },
        // Tracks of one kind in one node make one list, sorted as one.
        Case{ "SixTracksOf20000KeysInOneNode",
              [](Scene& s) {
                  const QByteArray full = positionTrack(20000, true);
                  s.keyframer = node(full + full + full + full + full + full);
              },
              "tracks with more keys than lib3ds sorts in tens of seconds" },
        // 400 position keys claimed in the room of 400 frame numbers and
        // flag words: lib3ds would read them past the chunk and the file.
        Case{ "PositionKeysPastTheirChunk", [](Scene& s) { s.keyframer = node(track(400, QByteArray(400 * 6, '\0'))); },
              "track with 400 keys in 2400 bytes" },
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

// A header may claim any number of frames: a model loads unless its frames
// would take more memory than the machine can give (each keeps a matrix per
// mesh), or lib3ds would take tens of seconds to evaluate them all (it
// evaluates every node, frame by frame, walking each track up to the key in
// force, and all of it before the first key and from the last one on).
TEST(ModelFileCheck, FramesAreBoundedByMemoryAndEvaluationTime)
{
    const struct {
        quint32 frames;
        int nodes;
        quint32 keys; // a position key on each frame from 0, in each node
        qint64 memory; // the limits set, 0 for the machine's
        quint64 evaluation;
        const char* refusal; // null: loads
    } cases[] = {
        { 5000, 30, 0, 0, 0, nullptr },
        { 80000, 1, 0, 0, 0, nullptr },
        { 4096, 256, 0, 0, 0, nullptr },
        { 100, 1, 4000, 0, 0, nullptr },
        { 0x7fffffffu, 1, 0, 0, 0, "2147483647 frames of 1 nodes with 0 track keys take lib3ds too long to evaluate" },
        { 1048576, 1, 4000, 0, 0, "1048576 frames of 1 nodes with 4000 track keys take lib3ds too long to evaluate" },
        { 4096, 256, 0, 64 << 20, 0, "4096 frames of 256 meshes take 81 MB, more than the 64 MB this machine can give" },
        // Under a bound of 2^23 steps: each frame walks the keys up to its
        // own, 2001000 walks a track of 2000 frames, 8324000 steps with
        // the nodes' own for four nodes, 10373000 for five.
        { 2000, 4, 2000, 0, 1 << 23, nullptr },
        { 2000, 5, 2000, 0, 1 << 23, "2000 frames of 5 nodes with 10000 track keys take lib3ds too long to evaluate" },
        // From the last key on every frame walks them all.
        { 4000, 1, 2000, 0, 1 << 23, nullptr },
        { 6000, 1, 2000, 0, 1 << 23, "6000 frames of 1 nodes with 2000 track keys take lib3ds too long to evaluate" },
    };
    for (const auto& c : cases) {
        Vn3dsFileCheck::setLimits(c.memory, c.evaluation);
        AnimatedLoad load(animatedScene(c.frames, c.nodes, 0, c.keys));
        Vn3dsFileCheck::setLimits(0, 0);
        const QString label = QStringLiteral("%1 frames x %2 nodes, %3 keys").arg(c.frames).arg(c.nodes).arg(c.keys);
        EXPECT_EQ(load.loaded, !c.refusal) << qPrintable(label);
        const QStringList refusals = load.lines.filter(QStringLiteral("Too many frames in ") + load.dir + QStringLiteral("anim.3ds: "));
        if (!c.refusal) {
            EXPECT_TRUE(refusals.isEmpty()) << qPrintable(label);
            EXPECT_EQ(load.data.frameCount(), (int)c.frames) << qPrintable(label);
            continue;
        }
        ASSERT_EQ(refusals.count(), 1) << qPrintable(label) << load.lines.join('\n').toStdString();
        EXPECT_TRUE(refusals.first().endsWith(QLatin1String(c.refusal))) << refusals.first().toStdString();
        EXPECT_EQ(load.data.frameCount(), 0) << qPrintable(label);
    }
}

// An artist's skeleton of 300 bones keyed 1200 times in each of its three
// tracks over 2000 frames, as lib3ds saves it, which lib3ds loads and
// evaluates at every frame in about ten seconds: its frames are within the
// bound, about halfway (counted by every key on every frame they were past
// it), and twice the frames of it are not.
TEST(ModelFileCheck, AKeyedSkeletonTakesTheEvaluationOfTheKeysUpToEachFrame)
{
    vntest::TempDir tmp;
    const std::string path = tmp.file("keyed.3ds");
    ASSERT_TRUE(vnmodelgen::writeAnimatedModel(path, 300, 2000, 1200));
    QString reason;
    Lib3dsFile* file = Vn3dsFileCheck::load(QString::fromStdString(path), &reason, Vn3dsFileCheck::HideFarCorners);
    ASSERT_NE(file, nullptr) << qPrintable(reason);
    ASSERT_EQ(file->frames, 2000);
    ASSERT_EQ(Vn3dsFileCheck::trackKeys(file), 1080000u);
    const quint64 limit = Vn3dsFileCheck::evaluationLimit();
    const quint64 steps = Vn3DSLoad::evaluationSteps(file);
    EXPECT_LE(steps, limit);
    EXPECT_GT(steps, limit / 2);
    EXPECT_GT(2000u * Vn3dsFileCheck::trackKeys(file), limit);
    file->frames = 4000;
    EXPECT_GT(Vn3DSLoad::evaluationSteps(file), limit);
    lib3ds_file_free(file);
    EXPECT_EQ(Vn3DSLoad::evaluationSteps(nullptr), 0u);
}

// Models lib3ds's own save wrote load whole in the game, as a species' unit
// loads them: spot lights with projector maps (the chunk lib3ds gives a
// projector map's name is too short for it), tens of thousands of nodes,
// meshes or materials, a node chain 20000 deep.
TEST(ModelFileCheck, ModelsLib3dsSavesLoadWhole)
{
    vntest::TempDir tmp;
    auto many = [](vnmodelgen::Many kind, int count) {
        return [kind, count](const std::string& p) { return vnmodelgen::writeManyModel(p, kind, count); };
    };
    const struct {
        const char* file;
        std::function<bool(const std::string&)> write;
        unsigned int frames;
        unsigned int meshes;
        unsigned int shown; // meshes placed in a frame
    } cases[] = {
        { "lit.3ds", vnmodelgen::writeLitModel, 4, 4, 4 },
        { "nodes.3ds", many(vnmodelgen::Many::Nodes, 20001), 1, 1, 20001 },
        { "meshes.3ds", many(vnmodelgen::Many::Meshes, 20001), 1, 1, 1 },
        { "materials.3ds", many(vnmodelgen::Many::Materials, 20001), 1, 1, 1 },
        { "chain.3ds", many(vnmodelgen::Many::NestedNodes, 20000), 1, 1, 20000 },
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(c.write(tmp.file(c.file))) << c.file;
        VornaModel model(QString::fromStdString(tmp.path()), QString::fromLatin1(c.file), 1, 1);
        DebugCapture capture;
        model.loadModel();
        const QStringList errors = capture.linesWith(QStringLiteral("ERROR"));
        EXPECT_EQ(errors.count(), errors.filter(QStringLiteral("NULL current context")).count())
            << c.file << "\n" << capture.lines().join('\n').toStdString();
        ASSERT_EQ(model.frames(), c.frames) << c.file;
        EXPECT_EQ(model.meshCount(), c.meshes) << c.file;
        ASSERT_NE(model.frame(0), nullptr) << c.file;
        EXPECT_EQ(model.frame(0)->meshCount(), c.shown) << c.file;
        QFile::remove(QString::fromStdString(tmp.file(c.file)));
    }
}

// lib3ds reads and evaluates the node tree recursively: on a thread of a
// small stack a chain it can evaluate there loads, a deeper one is refused
// once read, one of more nodes than it could read there is refused before
// it reads it; nothing overflows the stack (a child process runs it).
TEST(ModelFileCheck, NodeChainsAreLoadedOnlyAsDeepAsTheStackAllows)
{
    vntest::TempDir tmp;
    const struct {
        const char* file;
        int depth;
        const char* refusal; // the start of it; null: loads
    } cases[] = {
        { "short.3ds", 500, nullptr },
        { "deep.3ds", 3000, "key-frame nodes nested more than " },
        { "deeper.3ds", 30000, "30000 key-frame nodes, which lib3ds could nest deeper than it can read on the stack of this thread" },
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(vnmodelgen::writeManyModel(tmp.file(c.file), vnmodelgen::Many::NestedNodes, c.depth));
        const QString dir = QString::fromStdString(tmp.path()) + QLatin1Char('/');
        const char* file = c.file;
        const auto r = vntest::runInChild([dir, file] {
            bool loaded = false;
            QString reason;
            int frames = -1;
            const bool ran = vntest::runOnStack(512 << 10, [&] {
                Lib3dsFile* read = Vn3dsFileCheck::load(dir + QLatin1String(file), &reason, Vn3dsFileCheck::HideFarCorners);
                if (read)
                    lib3ds_file_free(read);
                VornaModelLoaderData data;
                Vn3DSLoad loader(dir, QLatin1String(file), &data);
                loaded = loader.loadModel();
                frames = data.frameCount();
            });
            std::fprintf(stderr, "%d %d %s\n", loaded ? 1 : 0, frames, qPrintable(reason));
            _exit(ran ? 0 : 1);
        });
        ASSERT_TRUE(r.exited) << c.file << ": " << r.err;
        ASSERT_EQ(r.exitCode, 0) << c.file;
        const std::string said = r.err.substr(r.err.rfind('\n', r.err.size() - 2) + 1);
        if (!c.refusal) {
            EXPECT_EQ(said, "1 1 \n") << c.file;
        } else {
            EXPECT_EQ(said.rfind(std::string("0 0 ") + c.refusal, 0), 0u) << c.file << ": " << said;
        }
    }
}

namespace {

// The inputs fuzzing found, kept where the replay of the fuzz targets runs
// them too.
QString regression(const char* name)
{
    return QStringLiteral(VN_FUZZ_REGRESSIONS "/model_3ds/") + QLatin1String(name);
}

} // namespace

// Files that made lib3ds recurse without end, read keys past their chunk or
// give up half way, found by fuzzing: each is refused with its reason, by
// the check and by the game's model loader, and lib3ds never reads it.
TEST(ModelFileCheck, FuzzFindsAreRefusedWithTheirReason)
{
    const struct {
        const char* file;
        const char* refused; // faces past their points refused
        const char* hidden;  // faces past their points kept, as the game and the inspector read
    } cases[] = {
        { "abort-position-keys-past-the-end.3ds", "track with 400 keys in 2400 bytes", "track with 400 keys in 2400 bytes" },
        { "crash-nested-keyframes-in-a-node.3ds", "node 0 names itself as its parent", "node 0 names itself as its parent" },
        { "crash-self-parent-then-nested-keyframes.3ds", "node 3 names itself as its parent", "node 3 names itself as its parent" },
        { "crash-07c0a814f613025efbce79ac150865cfeb63b7a3", "face point index 16386 past the 3 points of its mesh",
          "track with 406 keys in 2700 bytes" },
        { "crash-1cb9cb28d1afee11a5aeb8b224ed511df5a2b813", "track with 406 keys in 2700 bytes", "track with 406 keys in 2700 bytes" },
        { "crash-254892d3ca212d6ca13c730267bfc179c14512ad", "node 0 names itself as its parent", "node 0 names itself as its parent" },
        { "crash-7489e2f3fa0d4537d9551f751f97a6efe541dd1a", "track with 406 keys in 2700 bytes", "track with 406 keys in 2700 bytes" },
        { "crash-895d0e16345e97596e813175552f895abcf40bbe", "face point index 16386 past the 3 points of its mesh",
          "node 0 names itself as its parent" },
        // Damage lib3ds gave up on half way, which would leave its chunk
        // state behind.
        { "camera-child-of-size-0.3ds", "broken chunk 0x4720 at offset 70", "broken chunk 0x4720 at offset 70" },
        { "material-colour-cut-short.3ds", "broken chunk 0x0011 at offset 44", "broken chunk 0x0011 at offset 44" },
        { "morph-key-name-past-11-bytes.3ds", "track with 3 keys in 18 bytes", "track with 3 keys in 18 bytes" },
        { "object-name-of-80-bytes.3ds", "object name longer than 63 bytes at offset 18",
          "object name longer than 63 bytes at offset 18" },
        { "second-morph-track.3ds", "node with a second morph track at offset 109", "node with a second morph track at offset 109" },
        // An object past the end of the file whose first part ends past the
        // file too, short of the object's end: lib3ds reads on there, past
        // what its stream holds.
        { "object-part-ending-past-the-file.3ds", "chunk list running past the end of the file at offset 440467475",
          "chunk list running past the end of the file at offset 440467475" },
        // A chunk whose end lies past what 32 bits hold: lib3ds's end of it
        // wraps round to before it, and it wrote past a mesh's lists.
        { "chunk-ending-past-4-gigabytes.3ds", "broken chunk 0xffff at offset 2032", "broken chunk 0xffff at offset 2032" },
        // A face list running past its mesh, whose far faces lie where the
        // file's top list reads a chunk: hiding them from lib3ds would cut
        // that chunk's length to 0, which lib3ds reads without end.
        { "hidden-face-under-a-chunk-header.3ds", "face point index 56384 past the 3 points of its mesh",
          "broken chunk 0x7465 at offset 2404" },
    };
    for (const auto& c : cases) {
        QFile in(regression(c.file));
        ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << c.file;
        const QByteArray bytes = in.readAll();
        QString reason;
        EXPECT_FALSE(Vn3dsFileCheck::checkBytes(bytes, &reason)) << c.file;
        EXPECT_EQ(reason, QLatin1String(c.refused)) << c.file;
        EXPECT_EQ(loadForModel(bytes, &reason), nullptr) << c.file;
        EXPECT_EQ(reason, QLatin1String(c.hidden)) << c.file;

        VornaModelLoaderData data;
        Vn3DSLoad loader(QStringLiteral(VN_FUZZ_REGRESSIONS "/model_3ds/"), QLatin1String(c.file), &data);
        DebugCapture capture;
        EXPECT_FALSE(loader.loadModel()) << c.file;
        EXPECT_EQ(capture.linesWith(regression(c.file) + QStringLiteral(": ") + QLatin1String(c.hidden)).count(), 1)
            << c.file << capture.lines().join('\n').toStdString();
    }
}

// lib3ds keeps state of its own behind a file it refuses half way, and some
// twenty such refusals end the process: the position-track file is refused
// before lib3ds reads it, however often, and a good model still loads in the
// same process between the refusals.
TEST(ModelFileCheck, APositionTrackPastItsChunkAndAGoodModelLoad100Times)
{
    vntest::TempDir tmp;
    const QString models = QString::fromStdString(tmp.file("models"));
    ASSERT_TRUE(vnmodelgen::writeUnitModels(models.toStdString()));
    const QString finds = QStringLiteral(VN_FUZZ_REGRESSIONS "/model_3ds");
    for (int i = 0; i < 100; i++) {
        DebugCapture capture;
        VornaModel broken(finds, QStringLiteral("abort-position-keys-past-the-end.3ds"), 1, 1);
        broken.loadModel();
        ASSERT_EQ(broken.frames(), 0u) << i;
        ASSERT_EQ(capture.linesWith(QStringLiteral("track with 400 keys in 2400 bytes")).count(), 1) << i;
        VornaModel tank(models, QStringLiteral("tank.3ds"), 1, 1);
        tank.loadModel();
        ASSERT_EQ(tank.frames(), 4u) << i;
        ASSERT_GT(tank.meshCount(), 0u) << i;
        ASSERT_NE(tank.pointArray(), nullptr) << i;
    }
}

// lib3ds keeps a mesh's last face list and last point list, works out the
// normals from them once the mesh is read and keeps meshes of one name in
// the order it reads them: faces past their points are hidden from it and
// put back in the list and mesh they came from, nowhere else.
TEST(ModelFileCheck, FarCornersGoBackWhereTheyCameFrom)
{
    const QByteArray triangle = le16(0) + le16(1) + le16(2) + le16(7);
    const QByteArray far = le16(0) + le16(900) + le16(2) + le16(7);
    const QByteArray three = chunk(0x4110, le16(3) + floats({ 0, 0, 0, 1, 0, 0, 0, 1, 0 }));
    auto object = [](const QByteArray& mesh) { return chunk(0x4000, QByteArray("tri", 4) + chunk(0x4100, mesh)); };
    auto scene = [](const QByteArray& objects) { return chunk(0x4D4D, chunk(0x3D3D, objects)); };
    const struct {
        const char* name;
        QByteArray bytes;
        // The point indices lib3ds's meshes named "tri" end with, face by face.
        std::vector<std::vector<int>> faces;
    } cases[] = {
        { "faces before their points", scene(object(chunk(0x4120, le16(1) + triangle) + three)), { { 0, 1, 2 } } },
        { "far faces before their points", scene(object(chunk(0x4120, le16(2) + triangle + far) + three)), { { 0, 1, 2, 0, 900, 2 } } },
        { "a far corner in a face list replaced by the next",
          scene(object(three + chunk(0x4120, le16(1) + far) + chunk(0x4120, le16(2) + triangle + triangle))), { { 0, 1, 2, 0, 1, 2 } } },
        { "a far corner in the second of two meshes of one name",
          scene(object(three + chunk(0x4120, le16(1) + triangle)) + object(three + chunk(0x4120, le16(1) + far))),
          { { 0, 1, 2 }, { 0, 900, 2 } } },
        { "a far corner in the first of two meshes of one name",
          scene(object(three + chunk(0x4120, le16(1) + far)) + object(three + chunk(0x4120, le16(1) + le16(0) + le16(0) + le16(0) + le16(7)))),
          { { 0, 900, 2 }, { 0, 0, 0 } } },
    };
    for (const auto& c : cases) {
        QString reason;
        Lib3dsFile* file = loadForModel(c.bytes, &reason);
        ASSERT_NE(file, nullptr) << c.name << ": " << qPrintable(reason);
        std::vector<std::vector<int>> faces;
        for (Lib3dsMesh* mesh = file->meshes; mesh; mesh = mesh->next) {
            std::vector<int> points;
            for (Lib3dsDword f = 0; f < mesh->faces; f++)
                points.insert(points.end(), mesh->faceL[f].points, mesh->faceL[f].points + 3);
            faces.push_back(points);
        }
        EXPECT_EQ(faces, c.faces) << c.name;
        lib3ds_file_free(file);
    }
}
