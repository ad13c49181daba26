// The chunk check that runs before lib3ds reads a file.
#include "vn3dsfilecheck.h"

#include <QByteArray>
#include <gtest/gtest.h>
#include <cstdio>
#include <cstring>
#include <initializer_list>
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

// Nodes with one position track of keys keys each.
QByteArray manyTracks(int nodes, quint32 keys)
{
    QByteArray all;
    for (int i = 0; i < nodes; i++) {
        all += trackNode(keys, int(keys) * 6);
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
        { "good track", file(points(1), track(2, 12)), true, "" },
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
        { "20000 keys in one track", file(points(1), keyframes(trackNode(20000, 20000 * 6))), true, "" },
        { "20001 keys in one track", file(points(1), keyframes(trackNode(20001, 20001 * 6))), false, "track with 20001 keys, more than 20000" },
        { "five full tracks", file(points(1), keyframes(manyTracks(5, 20000))), true, "" },
        { "six full tracks", file(points(1), keyframes(manyTracks(6, 20000))), false, "tracks with more keys than lib3ds sorts" },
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
