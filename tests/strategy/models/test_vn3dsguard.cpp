// The scan that keeps lib3ds inside its lists, on small files built chunk by
// chunk: sound files load, far face corners are hidden from lib3ds and put
// back, and damage lib3ds cannot survive is refused with its reason.
#include "vn3dsguard.h"
#include "vn3dsload.h"

#include <gtest/gtest.h>

#include <lib3ds/file.h>
#include <lib3ds/mesh.h>

#include <cstring>
#include <functional>

namespace {

// Puts the low byte first, the byte order of .3ds files, so 40 becomes 0x28 0x00. The other
// builders stack on this one: le32 joins two such words, floats sends the bits of its values
// through le32, and chunk sets an id and a size before a payload. A Scene joins the pieces into
// the bytes that the tests hand to Vn3DSGuard::load.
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

// The size counts its own header, two bytes of id and four of size, so an empty payload gives 6.
// It is taken from the payload and stays right when a case changes an inner part; a case that
// needs a false size writes id and size by hand.
QByteArray chunk(quint16 id, const QByteArray& payload)
{
    return le16(id) + le32(quint32(6 + payload.size())) + payload;
}

QByteArray floats(std::initializer_list<float> values)
{
    QByteArray b;
    for (float f : values) {
        quint32 bits;
        // Copying the bits avoids reading a float through an integer pointer, which the aliasing
        // rules forbid.
        std::memcpy(&bits, &f, 4);
        b += le32(bits);
    }
    return b;
}

// The pieces of a one-triangle scene; each case changes one of them.
struct Scene {
    QByteArray points = chunk(0x4110, le16(3) + floats({ 0, 0, 0, 1, 0, 0, 0, 1, 0 }));
    // The count, corners 0, 1 and 2, and a flags word. These stay bare bytes because faceChildren
    // must follow them inside the same 0x4120 chunk.
    QByteArray faceRecords = le16(1) + le16(0) + le16(1) + le16(2) + le16(7);
    QByteArray faceChildren;
    QByteArray keyframer;
    QByteArray mesh() const { return points + chunk(0x4120, faceRecords + faceChildren); }
    QByteArray bytes() const
    {
        // The length 4 takes in the closing zero of the name; the mesh chunk starts right behind
        // it.
        const QByteArray object = chunk(0x4000, QByteArray("tri", 4) + chunk(0x4100, mesh()));
        return chunk(0x4D4D, chunk(0x0002, le32(3)) + chunk(0x3D3D, object) + keyframer);
    }
};

// Count and key bytes come separately, so a case can promise more keys than follow. One position
// key here takes 18 bytes: 4 + 2 + 12.
QByteArray track(quint32 keys, const QByteArray& keyBytes)
{
    return chunk(0xB020, le16(0) + le32(0) + le32(0) + le32(keys) + keyBytes);
}

// Without an id chunk the node goes by its place in the list. A parent of 0xffff means that it has
// none.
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

class Guard : public testing::TestWithParam<Case>
{
};

TEST_P(Guard, LoadsOrRefusesWithTheReason)
{
    Scene scene;
    GetParam().damage(scene);
    QString reason;
    Lib3dsFile* file = Vn3DSGuard::load(scene.bytes(), &reason);
    if (!GetParam().reason) {
        ASSERT_NE(file, nullptr) << qPrintable(reason);
        EXPECT_TRUE(reason.isEmpty());
        lib3ds_file_free(file);
        return;
    }
    EXPECT_EQ(file, nullptr);
    EXPECT_TRUE(reason.contains(QLatin1String(GetParam().reason))) << qPrintable(reason);
    // The checks above do not end the test, so a file loaded against expectation still has to be
    // freed.
    if (file)
        lib3ds_file_free(file);
}

// Each case changes one part of a sound scene and names a piece of the expected reason. Replacing
// the first two face bytes with 40 leaves the chunk's size true, but 40 faces of 8 bytes cannot
// fit where one lies. Parents 2, 0, 1 make the circle 0, 2, 1, 0. The case names become test
// names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Table, Guard,
    testing::Values(
        Case{ "Sound", [](Scene&) {}, nullptr },
        Case{ "SoundWithAPositionTrack",
              [](Scene& s) { s.keyframer = node(track(1, le32(0) + le16(0) + floats({ 1, 2, 3 }))); }, nullptr },
        Case{ "FacesWithoutPoints", [](Scene& s) { s.points.clear(); }, "mesh tri: faces without points" },
        Case{ "FaceListLongerThanItsChunk", [](Scene& s) { s.faceRecords.replace(0, 2, le16(40)); },
              "mesh tri: 40 faces do not fit their chunk" },
        Case{ "PointListLongerThanItsChunk",
              [](Scene& s) { s.points = chunk(0x4110, le16(9) + floats({ 0, 0, 0 })); },
              "mesh tri: 9 points do not fit their chunk" },
        Case{ "MaterialGroupNamesAFacePastTheList",
              [](Scene& s) { s.faceChildren = chunk(0x4130, QByteArray("paint", 6) + le16(1) + le16(5)); },
              "mesh tri: material group names face 5 of 1" },
        Case{ "ChunkOfSizeZero", [](Scene& s) { s.faceChildren = le16(0x4150) + le32(0); }, "has a bad size 0" },
        Case{ "ChunkPastItsParent", [](Scene& s) { s.faceChildren = le16(0x4150) + le32(5000) + le32(0); },
              "has a bad size 5000" },
        Case{ "NodeUnderAnotherNumber", [](Scene& s) { s.keyframer = node(QByteArray(), 3); }, nullptr },
        Case{ "FirstNodeIsItsOwnParent", [](Scene& s) { s.keyframer = node(QByteArray(), 0); },
              "node 0 is its own parent" },
        Case{ "NodeWithAnIdIsItsOwnParent",
              [](Scene& s) { s.keyframer = node(QByteArray(), 9, chunk(0xB030, le16(9))); },
              "node 9 is its own parent" },
        Case{ "FirstNodeWithoutHeaderIsUnderItself",
              [](Scene& s) { s.keyframer = chunk(0xB000, chunk(0xB002, chunk(0xB030, le16(0)))); },
              "node 0 is its own parent" },
        Case{ "NodesInATree", [](Scene& s) { s.keyframer = nodes({ 0xffff, 0, 0 }); }, nullptr },
        Case{ "NodesInACircle", [](Scene& s) { s.keyframer = nodes({ 2, 0, 1 }); }, "is its own ancestor" },
        Case{ "NodeNumberTwice",
              [](Scene& s) {
                  // Both nodes carry the id 4 and have no parent, so the repeated number is the
                  // one thing left to refuse.
                  s.keyframer = chunk(0xB000, nodeChunk(QByteArray(), 0xffff, chunk(0xB030, le16(4))) +
                                                  nodeChunk(QByteArray(), 0xffff, chunk(0xB030, le16(4))));
              },
              "node 4 is there twice" },
        Case{ "TrackWithBillionsOfKeys",
              [](Scene& s) { s.keyframer = node(track(0x7fffffffu, le32(0) + le16(0) + floats({ 1, 2, 3 }))); },
              "2147483647 keys do not fit their chunk" }),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(Guard, FarFaceCornersAreHiddenFromLib3dsAndPutBack)
{
    Scene scene;
    // The second face names corner 65535 while the scene has three points. After loading, that
    // corner must read 65535 again, its neighbours must be unchanged, and validFaceCount must stop
    // at the first face.
    scene.faceRecords = le16(2) + le16(0) + le16(1) + le16(2) + le16(7) + le16(0) + le16(65535) + le16(2) + le16(7);
    QString reason;
    Lib3dsFile* file = Vn3DSGuard::load(scene.bytes(), &reason);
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

TEST(Guard, NotA3dsFileIsLeftToLib3dsToRefuse)
{
    QString reason;
    // Text long enough to hold a chunk header and two bytes that cannot hold one get different
    // reasons.
    EXPECT_EQ(Vn3DSGuard::load(QByteArray("plain text, no chunks"), &reason), nullptr);
    EXPECT_EQ(reason, QStringLiteral("not a readable .3ds file"));
    EXPECT_EQ(Vn3DSGuard::load(QByteArray("ab"), &reason), nullptr);
    EXPECT_EQ(reason, QStringLiteral("file too short"));
}

} // namespace
