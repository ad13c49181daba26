// The chunk check that runs before lib3ds reads a file.
#include "vn3dsfilecheck.h"
#include "vnmodelgen.h"

#include "harness/childprocess.h"
#include "harness/tempdir.h"

#include <QByteArray>
#include <QFile>
#include <gtest/gtest.h>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <unistd.h>
#include <lib3ds/file.h>
#include <lib3ds/light.h>
#include <lib3ds/material.h>
#include <lib3ds/mesh.h>
#include <lib3ds/node.h>
#include <string>
#include <vector>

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

// A file with objects named objects, each a mesh, and materials materials
// in its data chunk.
QByteArray objectsAndMaterials(int objects, int materials)
{
    QByteArray data;
    for (int i = 0; i < objects + materials; i++) {
        const QByteArray name = "m" + QByteArray::number(i) + '\0';
        data += i >= objects ? chunk(0xAFFF, chunk(0xA000, name)) : chunk(0x4000, name + chunk(0x4100, QByteArray()));
    }
    return chunk(0x4D4D, chunk(0x3D3D, data));
}

QByteArray manyInData(int count, bool materials)
{
    return materials ? objectsAndMaterials(0, count) : objectsAndMaterials(count, 0);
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
        // lib3ds reads a child running past its parent to the end it gives
        // (and past the file, as zeros), and ends the parent's list there.
        { "child longer than parent", chunk(0x4D4D, word(0x3D3D) + dword(100)), true, "" },
        { "child header cut by the end of the file", chunk(0x4D4D, word(0x3D3D) + word(100)), false, "broken chunk at offset 6" },
        // lib3ds keeps a chunk's end in 32 bits.
        { "child ending just short of 4 GB", chunk(0x4D4D, word(0x3D3D) + dword(0xFFFFFFF9u)), true, "" },
        { "child ending at 4 GB", chunk(0x4D4D, word(0x3D3D) + dword(0xFFFFFFFAu)), false, "broken chunk 0x3d3d at offset 6" },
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
        // lib3ds searches its sorted lists from the start for every node,
        // mesh and material it adds: what it would take tens of seconds to
        // file is refused, by the squares of the numbers.
        { "20001 named objects", manyInData(20001, false), true, "" },
        { "65536 named objects", manyInData(65536, false), true, "" },
        { "65537 named objects", manyInData(65537, false), false, "0 key-frame nodes, 65537 objects and 0 materials: more than lib3ds reads in tens of seconds" },
        { "20001 materials", manyInData(20001, true), true, "" },
        { "58617 materials", manyInData(58617, true), true, "" },
        { "58618 materials", manyInData(58618, true), false, "0 key-frame nodes, 0 objects and 58618 materials: more than lib3ds reads" },
        { "20001 nodes", manyNodes(20001), true, "" },
        { "46340 nodes", manyNodes(46340), true, "" },
        { "46341 nodes", manyNodes(46341), false, "46341 key-frame nodes, 1 objects and 0 materials: more than lib3ds reads" },
        // The filing of all of them together counts: refused at the
        // material that takes it past the bound.
        { "45000 objects and 45000 materials", objectsAndMaterials(45000, 45000), false,
          "0 key-frame nodes, 45000 objects and 42615 materials: more than lib3ds reads in tens of seconds" },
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
        { "material colour past its parent", withMaterial(chunk(0xA010, word(0x0011) + dword(40) + QByteArray(3, '\0'))), true, "" },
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

namespace {

// depth object nodes, each below the one before, then besides nodes at the
// top, each with two position keys and a hide key; linked by hand, as
// lib3ds would file them (filing them one by one searches the whole tree).
Lib3dsFile* nodeTree(int depth, int besides)
{
    Lib3dsFile* file = lib3ds_file_new();
    Lib3dsNode* above = nullptr;
    Lib3dsNode** top = &file->nodes;
    for (int i = 0; i < depth + besides; i++) {
        Lib3dsNode* node = lib3ds_node_new_object();
        std::snprintf(node->name, sizeof(node->name), "n%d", i);
        node->node_id = (Lib3dsWord)i;
        const bool nested = i > 0 && i < depth;
        node->parent_id = (Lib3dsWord)(nested ? i - 1 : LIB3DS_NO_PARENT);
        addKeys(&node->data.object.pos_track, lib3ds_lin3_key_new, lib3ds_lin3_track_insert, { 0, 5 });
        addKeys(&node->data.object.hide_track, lib3ds_bool_key_new, lib3ds_bool_track_insert, { 3 });
        if (nested) {
            node->parent = above;
            above->childs = node;
        } else {
            *top = node;
            top = &node->next;
        }
        above = node;
    }
    return file;
}

} // namespace

// lib3ds evaluates the node tree recursively, about 150 bytes of stack a
// level: a tree deeper than the stack of the thread that loads it allows is
// refused once loaded (tens of thousands of levels on a program's main
// thread), however many nodes sit side by side. The nodes and their keys
// are counted at every depth.
TEST(Vn3dsFileCheck, NodeTreesAsDeepAsTheStackAllowsAndTheirKeys)
{
    const struct {
        int depth;
        int besides; // further nodes at the top
    } cases[] = { { 4096, 0 }, { 4097, 0 }, { 30000, 0 }, { 3, 5000 } };
    for (const auto& c : cases) {
        Lib3dsFile* file = nodeTree(c.depth, c.besides);
        QString error;
        EXPECT_TRUE(Vn3dsFileCheck::checkLoaded(file, &error)) << c.depth << ": " << error.toStdString();
        EXPECT_EQ(Vn3dsFileCheck::nodeCount(file), quint64(c.depth + c.besides)) << c.depth;
        EXPECT_EQ(Vn3dsFileCheck::trackKeys(file), quint64(3 * (c.depth + c.besides))) << c.depth;
        lib3ds_file_eval(file, 4.0f); // recursive in lib3ds: as deep as the tree
        EXPECT_EQ(file->nodes->data.object.pos[0], 0.0f);
        lib3ds_file_free(file);
    }
    EXPECT_EQ(Vn3dsFileCheck::nodeCount(nullptr), 0u);
    EXPECT_EQ(Vn3dsFileCheck::trackKeys(nullptr), 0u);
    EXPECT_GT(Vn3dsFileCheck::freeStack(), 30000u * 192);

    // On a thread of a small stack: a tree as deep as that stack allows
    // evaluates there, one level deeper is refused. A child process runs
    // it, so an overflow would end the child and show here.
    const auto r = vntest::runInChild([] {
        int status = 10;
        const bool ran = vntest::runOnStack(512 << 10, [&status] {
            const quint64 free = Vn3dsFileCheck::freeStack();
            if (free < (256u << 10) || free > (512u << 10)) {
                std::fprintf(stderr, "free stack %llu\n", (unsigned long long)free);
                return;
            }
            // The check's own frames lie a little deeper than this one.
            const int levels = int(free / 192);
            Lib3dsFile* deepest = nodeTree(levels - 8, 0);
            Lib3dsFile* deeper = nodeTree(levels + 8, 0);
            QString error;
            const bool evaluates = Vn3dsFileCheck::checkLoaded(deepest);
            const bool refused = !Vn3dsFileCheck::checkLoaded(deeper, &error);
            if (evaluates) {
                lib3ds_file_eval(deepest, 4.0f);
            }
            std::fprintf(stderr, "%d levels: %s\n", levels, qPrintable(error));
            const bool said = error.startsWith(QLatin1String("key-frame nodes nested more than ")) &&
                              error.endsWith(QLatin1String(" deep, deeper than lib3ds can evaluate on the stack of this thread"));
            status = evaluates && refused && said ? 0 : 11;
            lib3ds_file_free(deepest);
            lib3ds_file_free(deeper);
        });
        _exit(ran ? status : 12);
    });
    EXPECT_TRUE(r.exited) << r.err;
    EXPECT_EQ(r.exitCode, 0) << r.err;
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

namespace {

QByteArray floatBytes(float value)
{
    quint32 bits;
    std::memcpy(&bits, &value, 4);
    return dword(bits);
}

// What lib3ds read of a file: its materials with their ambient colours, its
// meshes, its lights with their spot and projector maps, its nodes.
std::string readOf(const Lib3dsFile* file)
{
    std::string text;
    char line[256];
    for (const Lib3dsMaterial* m = file->materials; m; m = m->next) {
        std::snprintf(line, sizeof(line), "material %s %g\n", m->name, m->ambient[0]);
        text += line;
    }
    for (const Lib3dsMesh* m = file->meshes; m; m = m->next) {
        std::snprintf(line, sizeof(line), "mesh %s %u %u\n", m->name, m->points, m->faces);
        text += line;
    }
    for (const Lib3dsLight* l = file->lights; l; l = l->next) {
        std::snprintf(line, sizeof(line), "light %s %d %d %s %g %d\n", l->name, l->spot_light, l->use_projector,
                      l->projector, l->fall_off, l->ray_shadows);
        text += line;
    }
    std::vector<const Lib3dsNode*> nodes;
    for (const Lib3dsNode* n = file->nodes; n; n = n->next) {
        nodes.push_back(n);
    }
    for (size_t i = 0; i < nodes.size(); i++) {
        std::snprintf(line, sizeof(line), "node %s %d below %s\n", nodes[i]->name, nodes[i]->node_id,
                      nodes[i]->parent ? nodes[i]->parent->name : "-");
        text += line;
        for (const Lib3dsNode* c = nodes[i]->childs; c; c = c->next) {
            nodes.push_back(c);
        }
    }
    return text;
}

} // namespace

// lib3ds reads a chunk that runs past its parent up to the end its own
// length gives, and ends the parent's list there: its own save writes a
// spot light's projector map so (the map's chunk holds four bytes of the
// name, and the rest of the name reads as a chunk past the light). Such
// files load as lib3ds reads them, and what the long chunk holds is checked
// as lib3ds reads it.
TEST(Vn3dsFileCheck, AChunkPastItsParentIsTheLastOfItsList)
{
    vntest::TempDir tmp;
    const std::string lit = tmp.file("lit.3ds");
    ASSERT_TRUE(vnmodelgen::writeLitModel(lit));
    QFile litFile(QString::fromStdString(lit));
    ASSERT_TRUE(litFile.open(QIODevice::ReadOnly));
    const QByteArray litBytes = litFile.readAll();

    const QByteArray colour = chunk(0x0010, floatBytes(0.9f) + floatBytes(0.9f) + floatBytes(0.9f));
    const QByteArray ambientHeader = word(0xA010) + dword(quint32(6 + colour.size()));
    const QByteArray m1 = chunk(0xA000, QByteArray("m1", 3)) + ambientHeader;
    const QByteArray m2 = chunk(0xAFFF, chunk(0xA000, QByteArray("m2", 3)));
    auto scene = [](const QByteArray& data, const QByteArray& keyframes = QByteArray()) {
        return chunk(0x4D4D, chunk(0x3D3D, data) + keyframes);
    };
    // A key-frame list whose last node runs past it.
    const QByteArray topNode = node(0, 0xFFFF);
    const QByteArray lastNode = word(0xB002) + dword(200) + chunk(0xB030, word(7)) +
                                chunk(0xB010, QByteArray("far", 4) + word(0) + word(0) + word(0));
    const QByteArray selfParent = word(0xB002) + dword(200) + chunk(0xB030, word(7)) +
                                  chunk(0xB010, QByteArray("far", 4) + word(0) + word(0) + word(7));
    // A position track past its node and the file, its keys with it.
    const QByteArray longTrack = word(0xB020) + dword(5000) + word(0) + dword(0) + dword(0) + dword(1000) +
                                 QByteArray(60, '\0');
    const struct {
        const char* name;
        QByteArray bytes;
        const char* read;    // a line of what lib3ds reads of it
        const char* refused; // null: loads
        bool inFile = true;  // read from within the file alone, as lib3ds reads a file itself
    } cases[] = {
        { "spot lights with projector maps, as lib3ds saves them", litBytes,
          "light headlamp 1 1 headlamp_pattern.png 35 0\nlight lamp 0 0  0 0\nlight searchlight 1 1 beam.png 12 0\n", nullptr },
        { "the tank beside its lights", litBytes, "node turret 1 below hull\nnode barrel 2 below turret\n", nullptr },
        // The material's colour chunk holds the colour after the material.
        { "a colour past its material", scene(chunk(0xAFFF, m1) + colour + m2), "material m1 0.9\n", nullptr },
        // A chunk header that begins inside the material and ends past it.
        { "a header across the end of its material",
          scene(word(0xAFFF) + dword(quint32(6 + m1.size() - 3)) + m1 + colour + m2), "material m1 0.9\n", nullptr },
        { "a node past its list", scene(QByteArray(), chunk(0xB000, topNode + lastNode)), "node far 7 below box\n", nullptr },
        { "a node past its list below itself", scene(QByteArray(), chunk(0xB000, topNode + selfParent)), nullptr,
          "node 7 names itself as its parent" },
        // A child ending past the file but short of its parent's end: lib3ds
        // reads on after it, zeros within its stream's padding, a failed
        // read past it.
        { "an object ending past the file, its part just past it",
          scene(word(0x4000) + dword(9000) + QByteArray("ob", 3) + word(0x4100) + dword(60)), "mesh ob 0 0\n", nullptr, false },
        { "an object ending past the file, its part far past it",
          scene(word(0x4000) + dword(90000) + QByteArray("ob", 3) + word(0x4100) + dword(60000)), nullptr,
          "chunk list running past the end of the file at offset 60021" },
        { "keys past their track, their node and the file",
          scene(QByteArray(), chunk(0xB000, word(0xB002) + dword(40) + chunk(0xB010, QByteArray("box", 4) + word(0) + word(0) + word(0xFFFF)) + longTrack)),
          nullptr, "track with 1000 keys in 60 bytes" },
    };
    for (const auto& c : cases) {
        QString error;
        Lib3dsFile* checked = Vn3dsFileCheck::loadBytes(c.bytes, &error, Vn3dsFileCheck::HideFarCorners);
        if (c.refused) {
            EXPECT_EQ(checked, nullptr) << c.name;
            EXPECT_EQ(error, QLatin1String(c.refused)) << c.name;
            if (checked) {
                lib3ds_file_free(checked);
            }
            continue;
        }
        ASSERT_NE(checked, nullptr) << c.name << ": " << error.toStdString();
        EXPECT_NE(readOf(checked).find(c.read), std::string::npos) << c.name << ":\n" << readOf(checked);
        if (!c.inFile) {
            lib3ds_file_free(checked);
            continue;
        }
        // lib3ds reading the file itself reads the same.
        tmp.write("case.3ds", c.bytes.toStdString());
        Lib3dsFile* own = lib3ds_file_load(tmp.file("case.3ds").c_str());
        ASSERT_NE(own, nullptr) << c.name;
        EXPECT_EQ(readOf(checked), readOf(own)) << c.name;
        lib3ds_file_free(own);
        lib3ds_file_free(checked);
    }
}

// lib3ds walks a track from its first key to the one in force at the frame
// it evaluates: all of them before the first key's frame and from the last
// one's on (a repeating track past its end about twice over, none before its
// start), none of a hide track. The walks of all frames from 0 bound how
// long a model's frames take it.
TEST(Vn3dsFileCheck, KeyWalksOfEveryFrame)
{
    const struct {
        const char* name;
        int track; // 0 object position, 1 object morph, 2 object hide, 3 camera field of view
        int flags;
        std::initializer_list<int> frames;
        quint64 evaluated; // frames 0 to evaluated - 1
        quint64 walks;
    } cases[] = {
        { "keys from the first frame", 0, 0, { 0, 10, 20 }, 30, 10 * 1 + 10 * 2 + 10 * 3 },
        { "frames before the first key", 0, 0, { 5, 10 }, 12, 5 * 2 + 5 * 1 + 2 * 2 },
        { "fewer frames than keys", 0, 0, { 0, 10, 20 }, 5, 5 * 1 },
        { "one key", 0, 0, { 3 }, 10, 10 },
        { "keys before frame 0", 0, 0, { -5, 5 }, 10, 5 * 1 + 5 * 2 },
        { "repeating past its last key", 0, LIB3DS_REPEAT, { 0, 10 }, 30, 10 * 1 + 20 * 4 },
        { "repeating, frames before its first key", 0, LIB3DS_REPEAT, { 5, 10 }, 12, 5 * 1 + 2 * 4 },
        { "morph keys", 1, 0, { 0, 10 }, 30, 10 * 1 + 20 * 2 },
        { "hide keys", 2, 0, { 0, 10 }, 30, 0 },
        { "a camera's field of view", 3, 0, { 0, 10, 20 }, 30, 60 },
        { "no frames", 0, 0, { 0, 10 }, 0, 0 },
    };
    for (const auto& c : cases) {
        Lib3dsFile* file = lib3ds_file_new();
        Lib3dsNode* node = c.track == 3 ? lib3ds_node_new_camera() : lib3ds_node_new_object();
        std::strcpy(node->name, "n");
        node->node_id = 0;
        node->parent_id = LIB3DS_NO_PARENT;
        Lib3dsNodeData& data = node->data;
        switch (c.track) {
        case 0:
            addKeys(&data.object.pos_track, lib3ds_lin3_key_new, lib3ds_lin3_track_insert, c.frames);
            data.object.pos_track.flags = c.flags;
            break;
        case 1:
            addKeys(&data.object.morph_track, lib3ds_morph_key_new, lib3ds_morph_track_insert, c.frames);
            break;
        case 2:
            addKeys(&data.object.hide_track, lib3ds_bool_key_new, lib3ds_bool_track_insert, c.frames);
            break;
        default:
            addKeys(&data.camera.fov_track, lib3ds_lin1_key_new, lib3ds_lin1_track_insert, c.frames);
            break;
        }
        lib3ds_file_insert_node(file, node);
        EXPECT_EQ(Vn3dsFileCheck::keyWalks(file, c.evaluated), c.walks) << c.name;
        if (c.track == 0) {
            // Every node counts, at every depth.
            Lib3dsNode* child = lib3ds_node_new_object();
            std::strcpy(child->name, "child");
            child->node_id = 1;
            child->parent_id = 0;
            addKeys(&child->data.object.pos_track, lib3ds_lin3_key_new, lib3ds_lin3_track_insert, c.frames);
            child->data.object.pos_track.flags = c.flags;
            lib3ds_file_insert_node(file, child);
            ASSERT_EQ(child->parent, node);
            EXPECT_EQ(Vn3dsFileCheck::keyWalks(file, c.evaluated), 2 * c.walks) << c.name;
        }
        lib3ds_file_free(file);
    }
    EXPECT_EQ(Vn3dsFileCheck::keyWalks(nullptr, 10), 0u);
}
