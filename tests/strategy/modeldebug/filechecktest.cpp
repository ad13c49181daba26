// The chunk check that runs before lib3ds reads a file.
#include "vn3dsfilecheck.h"

#include "harness/tempdir.h"

#include <QByteArray>
#include <QFile>
#include <gtest/gtest.h>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <unistd.h>
#include <lib3ds/file.h>
#include <lib3ds/node.h>

namespace {

QByteArray word(quint16 v)
{
    QByteArray b;
    b.append(char(v & 0xff));
    b.append(char(v >> 8));
    return b;
}

QByteArray dword(quint32 v)
{
    return word(quint16(v & 0xffff)) + word(quint16(v >> 16));
}

QByteArray chunk(quint16 id, const QByteArray& body)
{
    return word(id) + dword(quint32(body.size() + 6)) + body;
}

QByteArray points(quint16 count)
{
    return chunk(0x4110, word(count) + QByteArray(count * 12, '\0'));
}

QByteArray faces(std::initializer_list<quint16> indices)
{
    QByteArray body = word(quint16(indices.size() / 3));
    int n = 0;
    for (quint16 i : indices) {
        body += word(i);
        if (++n % 3 == 0) {
            body += word(0); // face flags
        }
    }
    return chunk(0x4120, body);
}

QByteArray file(const QByteArray& mesh, const QByteArray& keyframes = QByteArray())
{
    const QByteArray object = chunk(0x4000, QByteArray("box", 4) + chunk(0x4100, mesh));
    return chunk(0x4D4D, chunk(0x3D3D, object) + keyframes);
}

// An object node with one position track of the given key count.
QByteArray trackNode(quint32 keys, int keyBytes)
{
    const QByteArray body = word(0) + dword(0) + dword(0) + dword(keys) + QByteArray(keyBytes, '\0');
    const QByteArray header = chunk(0xB010, QByteArray("box", 4) + word(0) + word(0) + word(0xFFFF));
    return chunk(0xB002, header + chunk(0xB020, body));
}

QByteArray track(quint32 keys, int keyBytes)
{
    return chunk(0xB000, trackNode(keys, keyBytes));
}

// An object node with its id and its parent's id, as lib3ds writes it.
QByteArray node(quint16 id, quint16 parent)
{
    const QByteArray header = chunk(0xB010, QByteArray("box", 4) + word(0) + word(0) + word(parent));
    return chunk(0xB002, chunk(0xB030, word(id)) + header);
}

QByteArray keyframes(const QByteArray& nodes)
{
    return chunk(0xB000, nodes);
}

// A file with count named objects (or materials) in its data chunk.
QByteArray manyInData(int count, bool materials)
{
    QByteArray data;
    for (int i = 0; i < count; i++) {
        const QByteArray name = "m" + QByteArray::number(i) + '\0';
        data += materials ? chunk(0xAFFF, chunk(0xA000, name)) : chunk(0x4000, name + chunk(0x4100, QByteArray()));
    }
    return chunk(0x4D4D, chunk(0x3D3D, data));
}

// A key-frame header: revision, scene name, frame count.
QByteArray keyframeHeader(quint32 frames)
{
    return chunk(0xB000, chunk(0xB00A, word(5) + QByteArray("scene", 6) + dword(frames)));
}

// A morph track of one key without flags, or of none.
QByteArray morphTrack(const QByteArray& name, quint32 keys = 1)
{
    const QByteArray key = keys ? dword(0) + word(0) + name + '\0' : QByteArray();
    return chunk(0xB026, word(0) + dword(0) + dword(0) + dword(keys) + key);
}

// An object node with the given tracks.
QByteArray morphNode(const QByteArray& tracks)
{
    const QByteArray header = chunk(0xB010, QByteArray("box", 4) + word(0) + word(0) + word(0xFFFF));
    return chunk(0xB000, chunk(0xB002, header + tracks));
}

QByteArray withMaterial(const QByteArray& body)
{
    return chunk(0x4D4D, chunk(0x3D3D, chunk(0xAFFF, body)));
}

// Nodes side by side at the top of the tree.
QByteArray manyNodes(int count)
{
    QByteArray nodes;
    for (int i = 0; i < count; i++) {
        nodes += node(quint16(i), 0xFFFF);
    }
    return file(points(1), keyframes(nodes));
}

// A position key takes its frame, its flags and its three numbers.
const int POSITION_KEY = 18;

// Nodes with one position track of keys keys each.
QByteArray manyTracks(int nodes, quint32 keys)
{
    QByteArray all;
    for (int i = 0; i < nodes; i++) {
        all += trackNode(keys, int(keys) * POSITION_KEY);
    }
    return all;
}

} // namespace

TEST(Vn3dsFileCheck, Table)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        bool ok;
        const char* error;
    } cases[] = {
        { "good mesh", file(points(3) + faces({ 0, 1, 2 })), true, "" },
        { "faces before points", file(faces({ 0, 1, 2 }) + points(3)), true, "" },
        { "index past the points", file(points(3) + faces({ 0, 1, 3 })), false, "face point index 3 past the 3 points" },
        { "faces without points", file(faces({ 0, 0, 0 })), false, "past the 0 points" },
        { "empty", QByteArray(), false, "too short" },
        { "other file", QByteArray("GIF89a-------"), false, "not a .3ds file" },
        { "truncated", file(points(3)).left(30), false, "truncated file" },
        { "point count past its chunk", file(chunk(0x4110, word(50) + QByteArray(12, '\0'))), false, "longer than its chunk" },
        { "child longer than parent", chunk(0x4D4D, word(0x3D3D) + dword(100)), false, "broken chunk 0x3d3d" },
        { "good track", file(points(1), track(2, 2 * POSITION_KEY)), true, "" },
        { "position keys past their chunk", file(points(1), track(2, 12)), false, "track with 2 keys in 12 bytes" },
        { "huge key count", file(points(1), track(0xFFFFFFFFu, 12)), false, "track with 4294967295 keys" },
        { "node tree", file(points(1), keyframes(node(1, 0xFFFF) + node(2, 1) + node(3, 2))), true, "" },
        { "nodes naming each other", file(points(1), keyframes(node(1, 2) + node(2, 1))), true, "" },
        { "node without id", file(points(1), keyframes(node(0xFFFF, 0xFFFF))), true, "" },
        { "node is its own parent", file(points(1), keyframes(node(4, 1) + node(5, 5))), false, "node 5 names itself as its parent" },
        { "node without id or header", file(points(1), keyframes(chunk(0xB002, QByteArray()))), false, "node 0 names itself as its parent" },
        { "node without header", file(points(1), keyframes(chunk(0xB002, chunk(0xB030, word(0))))), false, "node 0 names itself" },
        { "node without id below no parent", file(points(1), keyframes(chunk(0xB002, chunk(0xB010, QByteArray("box", 4) + word(0) + word(0) + word(0xFFFF))))), true, "" },
        { "node whose id ends its list", file(points(1), keyframes(chunk(0xB002, chunk(0, word(7)) + chunk(0xB010, QByteArray("box", 4) + word(0) + word(0) + word(0xFFFF))))), false, "node 0 names itself" },
        { "faces after the end of the list", file(points(3) + chunk(0, QByteArray()) + faces({ 0, 1, 9 })), true, "" },
        { "node header cut short", file(points(1), keyframes(chunk(0xB002, chunk(0xB010, QByteArray("box", 4) + word(0))))), false, "broken node header" },
        { "node id cut short", file(points(1), keyframes(chunk(0xB002, chunk(0xB030, QByteArray(1, '\0'))))), false, "node id chunk too short" },
        { "20000 named objects", manyInData(20000, false), true, "" },
        { "20001 named objects", manyInData(20001, false), false, "more than 20000 named objects" },
        { "20000 materials", manyInData(20000, true), true, "" },
        { "20001 materials", manyInData(20001, true), false, "more than 20000 materials" },
        { "20000 nodes", manyNodes(20000), true, "" },
        { "20001 nodes", manyNodes(20001), false, "more than 20000 key-frame nodes" },
        // Keys are counted per track: lib3ds sorts each track on its own.
        { "36000 keys in 100 tracks", file(points(1), keyframes(manyTracks(100, 360))), true, "" },
        { "20000 keys in one track", file(points(1), keyframes(trackNode(20000, 20000 * POSITION_KEY))), true, "" },
        { "20001 keys in one track", file(points(1), keyframes(trackNode(20001, 20001 * POSITION_KEY))), true, "" },
        { "five full tracks", file(points(1), keyframes(manyTracks(5, 20000))), true, "" },
        { "six full tracks", file(points(1), keyframes(manyTracks(6, 20000))), true, "" },
        // lib3ds sorts each key into its track from the start: the sum of
        // the squares of the tracks' keys is what takes it seconds.
        { "ten full tracks", file(points(1), keyframes(manyTracks(10, 20000))), true, "" },
        { "eleven full tracks", file(points(1), keyframes(manyTracks(11, 20000))), false, "tracks with more keys than lib3ds sorts in tens of seconds" },
        { "65536 keys in one track", file(points(1), keyframes(trackNode(65536, 65536 * POSITION_KEY))), true, "" },
        { "65537 keys in one track", file(points(1), keyframes(trackNode(65537, 65537 * POSITION_KEY))), false, "tracks with more keys than lib3ds sorts" },
        // A node's second position track goes into the same list as its first.
        { "one node's two tracks of 40000 keys",
          file(points(1), keyframes(chunk(0xB002, chunk(0xB020, word(0) + dword(0) + dword(0) + dword(40000) + QByteArray(40000 * POSITION_KEY, '\0')) +
                                                      chunk(0xB020, word(0) + dword(0) + dword(0) + dword(40000) + QByteArray(40000 * POSITION_KEY, '\0'))))),
          false, "tracks with more keys than lib3ds sorts" },
        { "two nodes' tracks of 40000 keys", file(points(1), keyframes(manyTracks(2, 40000))), true, "" },
        { "object name without end", chunk(0x4D4D, chunk(0x3D3D, chunk(0x4000, QByteArray("abc", 3)))), false, "name without end" },
        // lib3ds refuses these half way through the file, which it must
        // never do: they are refused before it reads them.
        { "5000 frames", file(points(1), keyframeHeader(5000)), true, "" },
        { "the largest frame count", file(points(1), keyframeHeader(0x7FFFFFFFu)), true, "" },
        { "negative frame count", file(points(1), keyframeHeader(0xFFFFFFFFu)), true, "" },
        { "object name of 63 bytes", chunk(0x4D4D, chunk(0x3D3D, chunk(0x4000, QByteArray(63, 'n') + '\0'))), true, "" },
        { "object name of 64 bytes", chunk(0x4D4D, chunk(0x3D3D, chunk(0x4000, QByteArray(64, 'n') + '\0'))), false, "object name longer than 63 bytes" },
        { "material name of 64 bytes", withMaterial(chunk(0xA000, QByteArray(64, 'm') + '\0')), false, "name longer than 63 bytes in chunk 0xa000" },
        { "material colour of size 0", withMaterial(chunk(0xA010, word(0x0011) + dword(0))), false, "broken chunk 0x0011" },
        { "material colour past its parent", withMaterial(chunk(0xA010, word(0x0011) + dword(40) + QByteArray(3, '\0'))), false, "broken chunk 0x0011" },
        { "good material", withMaterial(chunk(0xA000, QByteArray("red", 4)) + chunk(0xA010, chunk(0x0011, QByteArray(3, '\x7f')))), true, "" },
        { "light child cut short", chunk(0x4D4D, chunk(0x3D3D, chunk(0x4000, QByteArray("lamp", 5) + chunk(0x4600, QByteArray(12, '\0') + word(0x4620) + dword(2))))), false, "broken chunk 0x4620" },
        { "morph key name of 10 bytes", file(points(1), morphNode(morphTrack(QByteArray(10, 'o')))), true, "" },
        { "morph key name of 11 bytes", file(points(1), morphNode(morphTrack(QByteArray(11, 'o')))), false, "morph key name longer than 10 bytes" },
        { "second morph track without keys", file(points(1), morphNode(morphTrack("a") + morphTrack("", 0))), true, "" },
        { "second morph track with keys", file(points(1), morphNode(morphTrack("a") + morphTrack("b"))), false, "node with a second morph track" },
        { "node name of 64 bytes", file(points(1), keyframes(chunk(0xB002, chunk(0xB010, QByteArray(64, 'b') + '\0' + word(0) + word(0) + word(0xFFFF))))), false, "node name longer than 63 bytes" },
    };
    for (const Case& c : cases) {
        QString error;
        EXPECT_EQ(Vn3dsFileCheck::checkBytes(c.bytes, &error), c.ok) << c.name;
        EXPECT_TRUE(error.contains(QString::fromLatin1(c.error))) << c.name << ": " << error.toStdString();
    }
}

namespace {

template <class Track, class Key>
void addKeys(Track* track, Key* (*newKey)(), void (*insert)(Track*, Key*), std::initializer_list<int> frames)
{
    for (int frame : frames) {
        Key* key = newKey();
        key->tcb.frame = frame;
        insert(track, key);
    }
}

} // namespace

// lib3ds runs off its key list when it evaluates a repeating track whose keys
// all sit on one frame; such a file is refused once loaded.
TEST(Vn3dsFileCheck, RepeatingTracksNeedALength)
{
    struct Case {
        const char* name;
        int nodeType;
        int track; // 0 position, 1 rotation or colour, 2 one-number track, 3 hide
        int flags;
        std::initializer_list<int> frames;
        bool ok;
    } cases[] = {
        { "object position repeating on one frame", LIB3DS_OBJECT_NODE, 0, LIB3DS_REPEAT, { 4, 4 }, false },
        { "object rotation repeating on one frame", LIB3DS_OBJECT_NODE, 1, LIB3DS_REPEAT | LIB3DS_SMOOTH, { 2, 2, 2 }, false },
        { "camera roll repeating on one frame", LIB3DS_CAMERA_NODE, 2, LIB3DS_REPEAT, { 0, 0 }, false },
        { "light colour repeating on one frame", LIB3DS_LIGHT_NODE, 1, LIB3DS_REPEAT, { 7, 7 }, false },
        { "repeating over frames", LIB3DS_OBJECT_NODE, 0, LIB3DS_REPEAT, { 4, 4, 9 }, true },
        { "one frame without repeat", LIB3DS_OBJECT_NODE, 0, 0, { 4, 4 }, true },
        { "a single repeating key", LIB3DS_OBJECT_NODE, 1, LIB3DS_REPEAT, { 4 }, true },
        { "hide track repeating on one frame", LIB3DS_OBJECT_NODE, 3, LIB3DS_REPEAT, { 4, 4 }, true },
    };
    for (const Case& c : cases) {
        Lib3dsFile* file = lib3ds_file_new();
        Lib3dsNode* parent = lib3ds_node_new_object();
        std::strcpy(parent->name, "parent");
        parent->node_id = 1;
        lib3ds_file_insert_node(file, parent);
        // The bad track sits on a child node: every level of the tree is looked at.
        Lib3dsNode* node = c.nodeType == LIB3DS_CAMERA_NODE ? lib3ds_node_new_camera()
                         : c.nodeType == LIB3DS_LIGHT_NODE  ? lib3ds_node_new_light()
                                                            : lib3ds_node_new_object();
        std::strcpy(node->name, "child");
        node->node_id = 2;
        node->parent_id = 1;
        Lib3dsNodeData& data = node->data;
        if (c.nodeType == LIB3DS_OBJECT_NODE && c.track == 0) {
            addKeys(&data.object.pos_track, lib3ds_lin3_key_new, lib3ds_lin3_track_insert, c.frames);
            data.object.pos_track.flags = c.flags;
        } else if (c.nodeType == LIB3DS_OBJECT_NODE && c.track == 1) {
            addKeys(&data.object.rot_track, lib3ds_quat_key_new, lib3ds_quat_track_insert, c.frames);
            data.object.rot_track.flags = c.flags;
        } else if (c.nodeType == LIB3DS_OBJECT_NODE) {
            addKeys(&data.object.hide_track, lib3ds_bool_key_new, lib3ds_bool_track_insert, c.frames);
            data.object.hide_track.flags = c.flags;
        } else if (c.nodeType == LIB3DS_CAMERA_NODE) {
            addKeys(&data.camera.roll_track, lib3ds_lin1_key_new, lib3ds_lin1_track_insert, c.frames);
            data.camera.roll_track.flags = c.flags;
        } else {
            addKeys(&data.light.col_track, lib3ds_lin3_key_new, lib3ds_lin3_track_insert, c.frames);
            data.light.col_track.flags = c.flags;
        }
        lib3ds_file_insert_node(file, node);
        ASSERT_EQ(node->parent, parent) << c.name;

        QString error;
        EXPECT_EQ(Vn3dsFileCheck::checkLoaded(file, &error), c.ok) << c.name;
        EXPECT_EQ(error.contains(QStringLiteral("node child repeats a track")), !c.ok) << c.name << ": " << error.toStdString();
        if (c.ok) {
            for (int frame = 0; frame < 12; frame++) {
                lib3ds_file_eval(file, (float)frame); // the checked-good cases really evaluate
            }
        }
        lib3ds_file_free(file);
    }
    EXPECT_FALSE(Vn3dsFileCheck::checkLoaded(nullptr));
}

// Every reader of the node tree walks it recursively: a tree deeper than
// 4096 levels is refused once loaded, however many nodes sit side by side.
// The nodes and their keys are counted at every depth.
TEST(Vn3dsFileCheck, NodeTreesUpTo4096DeepAndTheirKeys)
{
    const struct {
        int depth;
        int besides; // further nodes at the top
        bool ok;
    } cases[] = { { 4096, 0, true }, { 4097, 0, false }, { 3, 5000, true } };
    for (const auto& c : cases) {
        Lib3dsFile* file = lib3ds_file_new();
        int keys = 0;
        for (int i = 0; i < c.depth + c.besides; i++) {
            Lib3dsNode* node = lib3ds_node_new_object();
            std::snprintf(node->name, sizeof(node->name), "n%d", i);
            node->node_id = (Lib3dsWord)i;
            node->parent_id = (Lib3dsWord)(i == 0 || i >= c.depth ? LIB3DS_NO_PARENT : i - 1);
            addKeys(&node->data.object.pos_track, lib3ds_lin3_key_new, lib3ds_lin3_track_insert, { 0, 5 });
            addKeys(&node->data.object.hide_track, lib3ds_bool_key_new, lib3ds_bool_track_insert, { 3 });
            keys += 3;
            lib3ds_file_insert_node(file, node);
        }
        QString error;
        EXPECT_EQ(Vn3dsFileCheck::checkLoaded(file, &error), c.ok) << c.depth;
        EXPECT_EQ(error, c.ok ? QString() : QStringLiteral("key-frame nodes nested more than 4096 deep")) << c.depth;
        EXPECT_EQ(Vn3dsFileCheck::nodeCount(file), quint64(c.depth + c.besides)) << c.depth;
        EXPECT_EQ(Vn3dsFileCheck::trackKeys(file), quint64(keys)) << c.depth;
        lib3ds_file_free(file);
    }
    EXPECT_EQ(Vn3dsFileCheck::nodeCount(nullptr), 0u);
    EXPECT_EQ(Vn3dsFileCheck::trackKeys(nullptr), 0u);
}

namespace {

// keys keys of a track, each with the given flags: its frame, its flag word,
// a number per flag of the low five, then value bytes of the value (a
// morph key's is its name).
QByteArray keysOf(int keys, quint16 flags, const QByteArray& value)
{
    QByteArray bytes;
    for (int k = 0; k < keys; k++) {
        bytes += dword(quint32(3 * k)) + word(flags);
        for (int bit = 0; bit < 5; bit++) {
            if (flags & (1 << bit)) {
                bytes += dword(0x3f000000); // 0.5
            }
        }
        bytes += value;
    }
    return bytes;
}

QByteArray trackChunk(quint16 tag, quint32 keys, const QByteArray& keyBytes)
{
    return chunk(tag, word(0) + dword(0) + dword(0) + dword(keys) + keyBytes);
}

QByteArray nodeWith(quint16 nodeTag, const QByteArray& tracks)
{
    const QByteArray header = chunk(0xB010, QByteArray("box", 4) + word(0) + word(0) + word(0xFFFF));
    return file(points(1), keyframes(chunk(nodeTag, chunk(0xB030, word(1)) + header + tracks)));
}

} // namespace

// Every key takes its frame and flag word, four bytes for each of the five
// tension, continuity, bias and easing flags it has, and its value: three
// numbers for a position, a scale or a colour, four for a rotation, one for
// a field of view, roll, hot spot or fall-off, none for hiding, a name for a
// morph. A track whose keys need more than its chunk holds is refused
// before lib3ds reads it past the chunk, and past the file.
TEST(Vn3dsFileCheck, KeysTakeTheBytesOfTheirKind)
{
    const QByteArray three = QByteArray(12, '\0');
    const struct {
        const char* name;
        quint16 node;
        quint16 track;
        QByteArray value;
    } kinds[] = {
        { "object position", 0xB002, 0xB020, three },
        { "object rotation", 0xB002, 0xB021, QByteArray(16, '\0') },
        { "object scale", 0xB002, 0xB022, three },
        { "object hiding", 0xB002, 0xB029, QByteArray() },
        { "object morph", 0xB002, 0xB026, QByteArray("tri", 4) },
        { "ambient colour", 0xB001, 0xB025, three },
        { "camera position", 0xB003, 0xB020, three },
        { "camera field of view", 0xB003, 0xB023, QByteArray(4, '\0') },
        { "camera roll", 0xB003, 0xB024, QByteArray(4, '\0') },
        { "camera target", 0xB004, 0xB020, three },
        { "light colour", 0xB005, 0xB025, three },
        { "light hot spot", 0xB005, 0xB027, QByteArray(4, '\0') },
        { "light fall-off", 0xB005, 0xB028, QByteArray(4, '\0') },
        { "light target", 0xB006, 0xB020, three },
        { "spotlight roll", 0xB007, 0xB024, QByteArray(4, '\0') },
    };
    // No numbers, all five, two of them, and flags lib3ds reads no number for.
    const quint16 flagSets[] = { 0x0000, 0x001F, 0x0005, 0xFFE0 };
    for (const auto& k : kinds) {
        for (quint16 flags : flagSets) {
            const QByteArray keys = keysOf(3, flags, k.value);
            const std::string label = std::string(k.name) + " with flags " + std::to_string(flags);
            QString error;
            Lib3dsFile* loaded = Vn3dsFileCheck::loadBytes(nodeWith(k.node, trackChunk(k.track, 3, keys)), &error);
            EXPECT_NE(loaded, nullptr) << label << ": " << error.toStdString();
            if (loaded) {
                lib3ds_file_free(loaded);
            }
            const QByteArray cut = nodeWith(k.node, trackChunk(k.track, 3, keys.left(keys.size() - 1)));
            EXPECT_EQ(Vn3dsFileCheck::loadBytes(cut, &error), nullptr) << label;
            EXPECT_EQ(error, QStringLiteral("track with 3 keys in %1 bytes").arg(keys.size() - 1)) << label;
        }
    }
    // A track that a node of its kind does not have is skipped by lib3ds,
    // whatever it claims.
    QString error;
    Lib3dsFile* camera = Vn3dsFileCheck::loadBytes(nodeWith(0xB003, trackChunk(0xB021, 400, QByteArray(12, '\0'))), &error);
    EXPECT_NE(camera, nullptr) << error.toStdString();
    if (camera) {
        lib3ds_file_free(camera);
    }
    // The position values lib3ds reads are those the keys hold.
    const QByteArray values = dword(0) + word(0) + dword(0x3f800000) + dword(0x40000000) + dword(0x40400000) +
                              dword(7) + word(0x0003) + dword(0) + dword(0) + dword(0x40800000) + dword(0x40a00000) +
                              dword(0x40c00000);
    Lib3dsFile* positions = Vn3dsFileCheck::loadBytes(nodeWith(0xB002, trackChunk(0xB020, 2, values)), &error);
    ASSERT_NE(positions, nullptr) << error.toStdString();
    const Lib3dsLin3Key* last = positions->nodes->data.object.pos_track.keyL->next;
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->tcb.frame, 7);
    EXPECT_EQ(last->value[0], 4.0f);
    EXPECT_EQ(last->value[2], 6.0f);
    lib3ds_file_free(positions);
}

// lib3ds reads a chunk only inside the parents it knows it in and skips it
// whole anywhere else: the check reads the file the same way, so what a
// skipped chunk holds changes nothing about the chunks lib3ds does read.
TEST(Vn3dsFileCheck, ChunksCountOnlyWhereLib3dsReadsThem)
{
    const QByteArray selfParent = chunk(0xB002, chunk(0xB030, word(3)) + chunk(0xB010, QByteArray("a", 2) + word(0) + word(0) + word(3)));
    const QByteArray topHeader = chunk(0xB010, QByteArray("box", 4) + word(0) + word(0) + word(0xFFFF));
    const QByteArray goodNode = chunk(0xB002, chunk(0xB030, word(5)) + chunk(0xB010, QByteArray("x", 2) + word(0) + word(0) + word(0xFFFF)));
    const struct {
        const char* name;
        QByteArray bytes;
        bool ok;
        const char* error;
    } cases[] = {
        // A key-frame list inside a node is no list of nodes: its node
        // neither numbers nor files the outer one.
        { "node whose first child is a key-frame list",
          file(points(1), keyframes(chunk(0xB002, keyframes(goodNode)))), false, "node 0 names itself as its parent" },
        { "self parent before a nested key-frame list",
          file(points(1), keyframes(chunk(0xB002, chunk(0xB030, word(3)) + chunk(0xB010, QByteArray("a", 2) + word(0) + word(0) + word(3)) +
                                                  keyframes(goodNode)))),
          false, "node 3 names itself as its parent" },
        { "nested list holding a node that is its own parent", file(points(1), keyframes(chunk(0xB002, chunk(0xB030, word(1)) + keyframes(selfParent)))), true, "" },
        // Key-frame lists count only at the top of the file.
        { "key-frame list inside the scene data", chunk(0x4D4D, chunk(0x3D3D, keyframes(selfParent))), true, "" },
        { "key-frame list at the top", chunk(0x4D4D, keyframes(selfParent)), false, "node 3 names itself as its parent" },
        // A mesh's points are its own, whatever a skipped chunk inside it holds.
        { "points hidden in a colour chunk inside a mesh",
          file(points(3) + chunk(0xA010, points(300)) + faces({ 0, 1, 200 })), false, "face point index 200 past the 3 points" },
        { "an object inside a mesh", file(points(3) + chunk(0x4000, QByteArray("o", 2) + chunk(0x4100, points(300))) + faces({ 0, 1, 200 })),
          false, "face point index 200 past the 3 points" },
        // lib3ds reads a face list's parts only when it has faces.
        { "smoothing list of an empty face list", file(points(3) + chunk(0x4120, word(0) + chunk(0x4150, QByteArray()))), true, "" },
        { "smoothing list short of its faces", file(points(3) + chunk(0x4120, word(1) + word(0) + word(1) + word(2) + word(0) + chunk(0x4150, QByteArray()))),
          false, "smoothing list shorter than the face list" },
        // A material name chunk outside a material is skipped.
        { "long material name outside a material", file(points(1) + chunk(0xA000, QByteArray(100, 'm'))), true, "" },
        // An instance name is an object node's only.
        { "long instance name in a camera node", file(points(1), keyframes(chunk(0xB003, topHeader + chunk(0xB011, QByteArray(100, 'i'))))), true, "" },
        { "long instance name in an object node", file(points(1), keyframes(chunk(0xB002, topHeader + chunk(0xB011, QByteArray(100, 'i'))))), false, "name longer than 63 bytes in chunk 0xb011" },
        // lib3ds reads a file of scene data alone.
        { "scene data at the top", chunk(0x3D3D, chunk(0x4000, QByteArray("box", 4) + chunk(0x4100, points(3) + faces({ 0, 1, 2 })))), true, "" },
    };
    for (const auto& c : cases) {
        QString error;
        EXPECT_EQ(Vn3dsFileCheck::checkBytes(c.bytes, &error), c.ok) << c.name << ": " << error.toStdString();
        EXPECT_TRUE(error.contains(QString::fromLatin1(c.error))) << c.name << ": " << error.toStdString();
        if (c.ok) {
            // What the check passes, lib3ds reads to the end.
            Lib3dsFile* loaded = Vn3dsFileCheck::loadBytes(c.bytes, &error);
            EXPECT_NE(loaded, nullptr) << c.name << ": " << error.toStdString();
            if (loaded) {
                lib3ds_file_free(loaded);
            }
        }
    }
}

// A file, and what lib3ds would build of it, may take the memory the
// machine can give; past that the file is refused with what it needs, and
// lib3ds never reads it.
TEST(Vn3dsFileCheck, MemoryTheMachineCanGive)
{
    vntest::TempDir tmp;
    // 65535 faces: half a megabyte of file, some 6 MB in lib3ds.
    QByteArray manyFaces = word(65535);
    for (int i = 0; i < 65535; i++) {
        manyFaces += word(0) + word(1) + word(2) + word(0);
    }
    const QByteArray model = file(points(3) + chunk(0x4120, manyFaces));
    const std::string modelPath = tmp.file("faces.3ds");
    tmp.write("faces.3ds", model.toStdString());
    const std::string bigPath = tmp.file("big.3ds");
    tmp.write("big.3ds", std::string(2 << 20, 'x'));
    // Sparse: past what a byte array holds, without taking the disk.
    const std::string hugePath = tmp.file("huge.3ds");
    {
        QFile huge(QString::fromStdString(hugePath));
        ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
        ASSERT_TRUE(huge.resize(3ll << 30));
    }
    const struct {
        const char* name;
        std::string path;
        qint64 limit;
        const char* error; // null: loads
    } cases[] = {
        { "faces within the limit", modelPath, 16 << 20, nullptr },
        { "faces past the limit", modelPath, 4 << 20, "lib3ds needs 7 MB for this file, more than the 4 MB this machine can give" },
        { "file past the limit", bigPath, 1 << 20, "file of 2 MB, more than the 1 MB this machine can give" },
        { "file past what a byte array holds", hugePath, 1ll << 40, "file larger than 2047 MB" },
    };
    for (const auto& c : cases) {
        Vn3dsFileCheck::setLimits(c.limit, 0);
        EXPECT_EQ(Vn3dsFileCheck::memoryLimit(), c.limit) << c.name;
        QString error;
        Lib3dsFile* loaded = Vn3dsFileCheck::load(QString::fromStdString(c.path), &error, Vn3dsFileCheck::HideFarCorners);
        Vn3dsFileCheck::setLimits(0, 0);
        EXPECT_EQ(loaded != nullptr, !c.error) << c.name << ": " << error.toStdString();
        EXPECT_EQ(error, QString::fromLatin1(c.error)) << c.name;
        if (loaded) {
            lib3ds_file_free(loaded);
        }
    }
    // The machine's own: half of its memory, and lib3ds's evaluation of
    // about twenty seconds.
    const qint64 memory = (qint64)sysconf(_SC_PHYS_PAGES) * sysconf(_SC_PAGESIZE);
    EXPECT_LE(Vn3dsFileCheck::memoryLimit(), memory / 2);
    EXPECT_GT(Vn3dsFileCheck::memoryLimit(), 16ll << 20);
    EXPECT_EQ(Vn3dsFileCheck::evaluationLimit(), 2147483648ull);
    Vn3dsFileCheck::setLimits(0, 1000);
    EXPECT_EQ(Vn3dsFileCheck::evaluationLimit(), 1000u);
    Vn3dsFileCheck::setLimits(0, 0);
}
