/*
 * Generates .3ds models for tests, benchmarks and samples, mostly in memory through lib3ds. Small
 * helpers make materials, meshes, nodes and animation keys, the make functions assemble them into
 * a Lib3dsFile, and save writes that file and frees it, so each output needs a model of its own.
 * Damaged models come about in two ways: by altering a good model before it is saved, or by
 * editing or composing the raw bytes. The public writers create the target folder where they take
 * one, and those that write several files mostly carry on after a failure and return false at the
 * end.
 */
#include "vnmodelgen.h"

#include <lib3ds/file.h>
#include <lib3ds/light.h>
#include <lib3ds/material.h>
#include <lib3ds/matrix.h>
#include <lib3ds/mesh.h>
#include <lib3ds/node.h>
#include <lib3ds/tracks.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <vector>

namespace vnmodelgen {
namespace {

// Cuts the text to size - 1 characters and terminates it: with size 4, "crate" becomes "cra". Pass
// sizeof of the array member itself, since sizeof of a pointer would give the wrong length.
void copyName(char* to, const char* from, size_t size)
{
    std::strncpy(to, from, size - 1);
    to[size - 1] = '\0';
}

void setRgba(float* c, float r, float g, float b, float a)
{
    c[0] = r;
    c[1] = g;
    c[2] = b;
    c[3] = a;
}

// Ambient is a fifth of the diffuse colour, so a red of 0.6 gives 0.12. A null texture leaves the
// map name as lib3ds made it. The material belongs to the caller until it is put into a file,
// which then frees it.
Lib3dsMaterial* makeMaterial(const char* name, float r, float g, float b, int shading, const char* texture)
{
    Lib3dsMaterial* m = lib3ds_material_new();
    copyName(m->name, name, sizeof(m->name));
    setRgba(m->ambient, r * 0.2f, g * 0.2f, b * 0.2f, 1.0f);
    setRgba(m->diffuse, r, g, b, 1.0f);
    setRgba(m->specular, 0.5f, 0.5f, 0.5f, 1.0f);
    m->shininess = 0.25f;
    m->shin_strength = 0.5f;
    m->transparency = 0.0f;
    m->shading = (Lib3dsIntw)shading;
    m->two_sided = 1;
    m->wire_size = 1.0f;
    if (texture) {
        copyName(m->texture1_map.name, texture, sizeof(m->texture1_map.name));
        m->texture1_map.percent = 1.0f;
        m->texture1_map.scale[0] = 1.0f;
        m->texture1_map.scale[1] = 1.0f;
        m->texture1_map.rotation = 0.0f;
    }
    return m;
}

// Takes flat arrays: three floats a point, two floats a texel and three point indices a face. The
// crate's 24, 16 and 36 values become 8 points, 8 texels and 12 faces. Indices aren't checked
// against the point count and are stored in 16 bits, so a mesh has to stay within 65536 points.
Lib3dsMesh* makeMesh(const char* name, const std::vector<float>& points, const std::vector<float>& texels,
                     const std::vector<int>& faces, const char* material)
{
    Lib3dsMesh* mesh = lib3ds_mesh_new(name);
    const unsigned pointCount = points.size() / 3;
    lib3ds_mesh_new_point_list(mesh, pointCount);
    for (unsigned i = 0; i < pointCount; i++) {
        for (int k = 0; k < 3; k++) {
            mesh->pointL[i].pos[k] = points[3 * i + k];
        }
    }
    // The texel count comes from its own array and may differ from the point count, which makeMast
    // uses for its flag. An empty array means no texel list at all.
    if (!texels.empty()) {
        const unsigned texelCount = texels.size() / 2;
        lib3ds_mesh_new_texel_list(mesh, texelCount);
        for (unsigned i = 0; i < texelCount; i++) {
            mesh->texelL[i][0] = texels[2 * i];
            mesh->texelL[i][1] = texels[2 * i + 1];
        }
    }
    const unsigned faceCount = faces.size() / 3;
    lib3ds_mesh_new_face_list(mesh, faceCount);
    for (unsigned i = 0; i < faceCount; i++) {
        Lib3dsFace& f = mesh->faceL[i];
        for (int k = 0; k < 3; k++) {
            f.points[k] = (Lib3dsWord)faces[3 * i + k];
        }
        if (material) {
            copyName(f.material, material, sizeof(f.material));
        }
        f.flags = 7;
        // The smoothing group cycles through four bits: faces 0 to 3 get 1, 2, 4 and 8, and face 4
        // gets 1 again. makeBox and makeGrid overwrite it afterwards.
        f.smoothing = 1u << (i % 4);
    }
    return mesh;
}

// A negative parent makes a root node. lib3ds_file_insert_node looks the parent up by its id, so
// insert a parent before its children. The node shows the mesh that has the same name, so several
// nodes may share a name but each needs its own id.
Lib3dsNode* makeObjectNode(const char* name, int id, int parent)
{
    Lib3dsNode* node = lib3ds_node_new_object();
    copyName(node->name, name, sizeof(node->name));
    node->node_id = (Lib3dsWord)id;
    node->parent_id = (Lib3dsWord)(parent < 0 ? LIB3DS_NO_PARENT : parent);
    // These are the node's current values, a scale of one and a quaternion without rotation.
    // Evaluating the file at a frame works them out again from the tracks, so they don't replace
    // keys.
    node->data.object.scl[0] = node->data.object.scl[1] = node->data.object.scl[2] = 1.0f;
    node->data.object.rot[3] = 1.0f;
    return node;
}

// lib3ds keeps the track in frame order, whatever order the keys arrive in. Tension and continuity
// are written to the file only when their bit is set in flags, so value and bit are set together.
void addPositionKey(Lib3dsNode* node, int frame, float x, float y, float z, int flags = 0)
{
    Lib3dsLin3Key* k = lib3ds_lin3_key_new();
    k->tcb.frame = frame;
    k->tcb.flags = (Lib3dsWord)flags;
    if (flags & LIB3DS_USE_TENSION) {
        k->tcb.tens = 0.5f;
    }
    if (flags & LIB3DS_USE_CONTINUITY) {
        k->tcb.cont = -0.25f;
    }
    k->value[0] = x;
    k->value[1] = y;
    k->value[2] = z;
    lib3ds_lin3_track_insert(&node->data.object.pos_track, k);
}

void addScaleKey(Lib3dsNode* node, int frame, float s)
{
    Lib3dsLin3Key* k = lib3ds_lin3_key_new();
    k->tcb.frame = frame;
    k->value[0] = k->value[1] = k->value[2] = s;
    lib3ds_lin3_track_insert(&node->data.object.scl_track, k);
}

// Takes degrees and stores radians: 90 becomes about 1.571. The axis should have length one. In a
// .3ds track the angle of a key counts from the key before it, not from the rest position.
void addRotationKey(Lib3dsNode* node, int frame, float angleDegrees, float ax, float ay, float az)
{
    Lib3dsQuatKey* k = lib3ds_quat_key_new();
    k->tcb.frame = frame;
    k->angle = angleDegrees * (float)M_PI / 180.0f;
    k->axis[0] = ax;
    k->axis[1] = ay;
    k->axis[2] = az;
    lib3ds_quat_track_insert(&node->data.object.rot_track, k);
}

// A hide key consists of a frame alone; it has no on or off value to set.
void addHideKey(Lib3dsNode* node, int frame)
{
    Lib3dsBoolKey* k = lib3ds_bool_key_new();
    k->tcb.frame = frame;
    lib3ds_bool_track_insert(&node->data.object.hide_track, k);
}

// The name isn't checked against the meshes of the file: makeCrate uses "crate_open" without
// adding a mesh called that.
void addMorphKey(Lib3dsNode* node, int frame, const char* name)
{
    Lib3dsMorphKey* k = lib3ds_morph_key_new();
    k->tcb.frame = frame;
    copyName(k->name, name, sizeof(k->name));
    lib3ds_morph_track_insert(&node->data.object.morph_track, k);
}

// Takes over the file and frees it whether or not the write succeeded, so the caller must not
// touch the pointer, or anything in it, afterwards.
bool save(Lib3dsFile* file, const std::string& path)
{
    const bool ok = lib3ds_file_save(file, path.c_str());
    lib3ds_file_free(file);
    if (!ok) {
        std::fprintf(stderr, "could not write %s\n", path.c_str());
    }
    return ok;
}

// A crate: 8 corners lifted by 1 in z in the file, with the mesh matrix
// holding that lift, so file and mesh coordinates differ.
Lib3dsFile* makeCrate(int frames)
{
    // Only the header takes the frame count; the keys stay at frames 0 to 9. writeSampleModels
    // passes 0 for still_crate.3ds, which gives a model with keys but no animation length.
    Lib3dsFile* file = lib3ds_file_new();
    file->frames = frames;
    lib3ds_file_insert_material(file, makeMaterial("crate_wood", 0.6f, 0.4f, 0.2f, 3, "crate_planks.png"));
    lib3ds_file_insert_material(file, makeMaterial("crate_metal", 0.5f, 0.5f, 0.55f, 4, nullptr));

    const std::vector<float> points = {
        -1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0,
        -1, -1, 2, 1, -1, 2, 1, 1, 2, -1, 1, 2,
    };
    const std::vector<float> texels = { 0, 0, 1, 0, 1, 1, 0, 1, 0, 1, 1, 1, 1, 0, 0, 0 };
    const std::vector<int> faces = {
        0, 2, 1, 0, 3, 2, // bottom
        4, 5, 6, 4, 6, 7, // top
        0, 1, 5, 0, 5, 4, // front
        1, 2, 6, 1, 6, 5, // right
        2, 3, 7, 2, 7, 6, // back
        3, 0, 4, 3, 4, 7, // left
    };
    Lib3dsMesh* body = makeMesh("crate", points, texels, faces, "crate_wood");
    lib3ds_matrix_identity(body->matrix);
    // Row 3 of a lib3ds matrix holds the translation, so this is a shift by 1 along z.
    body->matrix[3][2] = 1.0f;
    body->color = 3;
    // The first four faces are the bottom and the top. They change to metal while the eight side
    // faces keep the wood, so one mesh uses two materials.
    for (unsigned i = 0; i < 4; i++) {
        copyName(body->faceL[i].material, "crate_metal", sizeof(body->faceL[i].material));
    }
    lib3ds_file_insert_mesh(file, body);

    const std::vector<float> lidPoints = { -1, -1, 2, 1, -1, 2, 0, 0, 3 };
    Lib3dsMesh* lid = makeMesh("lid", lidPoints, {}, { 0, 1, 2 }, "crate_metal");
    lib3ds_file_insert_mesh(file, lid);

    Lib3dsNode* crate = makeObjectNode("crate", 0, -1);
    addPositionKey(crate, 0, 0, 0, 0, LIB3DS_USE_TENSION);
    addPositionKey(crate, 5, 2, 0, 0, LIB3DS_USE_CONTINUITY);
    addPositionKey(crate, 9, 2, 3, 0);
    addRotationKey(crate, 0, 0, 0, 0, 1);
    addRotationKey(crate, 9, 90, 0, 0, 1);
    addScaleKey(crate, 0, 1.0f);
    addScaleKey(crate, 9, 1.5f);
    addHideKey(crate, 7);
    addMorphKey(crate, 0, "crate");
    addMorphKey(crate, 4, "crate_open");
    crate->data.object.morph_track.flags = 0x3;
    lib3ds_file_insert_node(file, crate);

    // Parent 0 is the crate's id, and the crate is already in the file. The lid therefore moves,
    // turns and scales along with the crate on top of its own keys.
    Lib3dsNode* lidNode = makeObjectNode("lid", 1, 0);
    addPositionKey(lidNode, 0, 0, 0, 0);
    addPositionKey(lidNode, 5, 0, 0, 1);
    addRotationKey(lidNode, 0, 0, 1, 0, 0);
    addRotationKey(lidNode, 5, 45, 1, 0, 0);
    addScaleKey(lidNode, 0, 1.0f);
    lib3ds_file_insert_node(file, lidNode);

    // A camera node: the inspector lists object nodes only.
    Lib3dsNode* camera = lib3ds_node_new_camera();
    copyName(camera->name, "watcher", sizeof(camera->name));
    camera->node_id = 2;
    camera->parent_id = LIB3DS_NO_PARENT;
    lib3ds_file_insert_node(file, camera);
    return file;
}

// A flat strip of (n / 2) columns and two rows: n points, n - 2 faces.
Lib3dsMesh* makeStrip(const char* name, int n)
{
    std::vector<float> points;
    std::vector<float> texels;
    std::vector<int> faces;
    for (int i = 0; i < n; i++) {
        points.push_back((float)(i / 2));
        points.push_back((float)(i % 2));
        points.push_back(0.0f);
        texels.push_back((float)(i / 2) / (float)(n / 2));
        texels.push_back((float)(i % 2));
    }
    // Each point after the second closes a triangle with the two before it. Every other triangle
    // swaps its first two corners to keep the same winding: i = 0 gives 0, 1, 2 and i = 1 gives 2,
    // 1, 3. Without the swap neighbouring faces would point in opposite directions.
    for (int i = 0; i + 2 < n; i++) {
        if (i % 2 == 0) {
            faces.insert(faces.end(), { i, i + 1, i + 2 });
        } else {
            faces.insert(faces.end(), { i + 1, i, i + 2 });
        }
    }
    return makeMesh(name, points, texels, faces, "strip_paint");
}

Lib3dsFile* makeStrips()
{
    Lib3dsFile* file = lib3ds_file_new();
    file->frames = 1;
    lib3ds_file_insert_material(file, makeMaterial("strip_paint", 0.1f, 0.7f, 0.2f, 2, nullptr));
    // The face count is two below the point count, so these strips have 97, 98, 997 and 998 faces.
    // All four nodes are roots, with ids from 0 up.
    const struct {
        const char* name;
        int points;
    } strips[] = { { "strip99", 99 }, { "strip100", 100 }, { "strip999", 999 }, { "strip1000", 1000 } };
    int id = 0;
    for (const auto& s : strips) {
        lib3ds_file_insert_mesh(file, makeStrip(s.name, s.points));
        lib3ds_file_insert_node(file, makeObjectNode(s.name, id++, -1));
    }
    return file;
}

// A spinning signal mast: a pyramid with a flag on a child node.
Lib3dsFile* makeMast()
{
    Lib3dsFile* file = lib3ds_file_new();
    file->frames = 24;
    lib3ds_file_insert_material(file, makeMaterial("mast_steel", 0.7f, 0.7f, 0.75f, 3, "mast_steel.png"));
    lib3ds_file_insert_material(file, makeMaterial("flag_cloth", 0.9f, 0.1f, 0.1f, 1, "flag.png"));
    const std::vector<float> points = { -0.5f, -0.5f, 0, 0.5f, -0.5f, 0, 0.5f, 0.5f, 0, -0.5f, 0.5f, 0, 0, 0, 4 };
    const std::vector<float> texels = { 0, 0, 1, 0, 1, 1, 0, 1, 0.5f, 0.5f };
    Lib3dsMesh* mast = makeMesh("mast", points, texels, { 0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0, 4, 0, 2, 1, 0, 3, 2 },
                                "mast_steel");
    lib3ds_file_insert_mesh(file, mast);
    const std::vector<float> flagPoints = { 0, 0, 3, 1.5f, 0, 3.4f, 0, 0, 3.8f };
    // Texel count differs from the point count on purpose.
    Lib3dsMesh* flag = makeMesh("flag", flagPoints, { 0, 0, 1, 0.5f }, { 0, 1, 2 }, "flag_cloth");
    lib3ds_file_insert_mesh(file, flag);

    Lib3dsNode* mastNode = makeObjectNode("mast", 0, -1);
    addRotationKey(mastNode, 0, 0, 0, 0, 1);
    // Angles add up from key to key: half a turn by frame 12 and another half by frame 23 make a
    // full turn. An angle of 360 in the last key would turn the mast one and a half times in all.
    addRotationKey(mastNode, 12, 180, 0, 0, 1);
    addRotationKey(mastNode, 23, 180, 0, 0, 1);
    lib3ds_file_insert_node(file, mastNode);
    Lib3dsNode* flagNode = makeObjectNode("flag", 1, 0);
    addMorphKey(flagNode, 0, "flag");
    addHideKey(flagNode, 20);
    lib3ds_file_insert_node(file, flagNode);
    // The same mesh used by a second node.
    Lib3dsNode* flag2 = makeObjectNode("flag", 2, -1);
    addPositionKey(flag2, 0, 3, 0, 0);
    lib3ds_file_insert_node(file, flag2);
    return file;
}

bool writeBytes(const std::string& path, const std::vector<char>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), (std::streamsize)bytes.size());
    return (bool)out;
}

// A file that cannot be opened gives an empty vector, just as an empty file does.
std::vector<char> readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The offset of the first chunk with the given id directly below the data
// chunk of a .3ds file, or 0.
size_t dataChildOffset(const std::vector<char>& bytes, unsigned int id)
{
    // Both readers put little-endian bytes together. The step through unsigned char is needed
    // where char is signed: 0xAF would otherwise widen to 0xFFFFFFAF and spoil the or.
    auto word = [&](size_t at) { return (unsigned int)(unsigned char)bytes[at] | (unsigned int)(unsigned char)bytes[at + 1] << 8; };
    auto dword = [&](size_t at) { return word(at) | word(at + 2) << 16; };
    // A chunk starts with a two-byte id and a four-byte length that counts those six bytes too.
    // The walk starts at 6, just inside the main chunk, and steps over whole siblings. A length
    // below 6 ends it, since a length of 0 would keep it in place forever.
    for (size_t at = 6; at + 6 <= bytes.size() && dword(at + 2) >= 6; at += dword(at + 2)) {
        if (word(at) != 0x3D3D) {
            continue;
        }
        // A length that reaches past the buffer is cut to the buffer's end, so the inner walk
        // reads no byte beyond it.
        const size_t end = std::min(bytes.size(), at + dword(at + 2));
        for (size_t c = at + 6; c + 6 <= end && dword(c + 2) >= 6; c += dword(c + 2)) {
            if (word(c) == id) {
                return c;
            }
        }
    }
    // Zero can mean "not found" because offset 0 holds the main chunk's own header, so a child
    // cannot start there.
    return 0;
}

} // namespace

bool writeSampleModels(const std::string& dir)
{
    std::error_code ec;
    // With an error code the call reports failure without throwing. The code isn't looked at: if
    // the folder is absent, each save fails and prints its own message.
    std::filesystem::create_directories(dir, ec);
    bool ok = save(makeCrate(10), dir + "/crate.3ds");
    ok = save(makeStrips(), dir + "/strips.3ds") && ok;
    ok = save(makeMast(), dir + "/mast.3ds") && ok;
    ok = save(makeCrate(0), dir + "/still_crate.3ds") && ok;
    return ok;
}

bool writeBrokenModels(const std::string& dir)
{
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    const std::string good = dir + "/good.3ds";
    if (!save(makeCrate(10), good)) {
        return false;
    }
    // The undamaged crate is read back once and its bytes serve the variants below; good.3ds
    // itself is removed at the end.
    const std::vector<char> bytes = readBytes(good);
    bool ok = writeBytes(dir + "/truncated.3ds", std::vector<char>(bytes.begin(), bytes.begin() + bytes.size() / 2));
    // Six bytes are exactly the main chunk's header, whose length field still claims the whole
    // model.
    ok = writeBytes(dir + "/header_only.3ds", std::vector<char>(bytes.begin(), bytes.begin() + 6)) && ok;
    ok = writeBytes(dir + "/text.3ds", std::vector<char>({ 'n', 'o', 't', ' ', 'a', ' ', 'm', 'o', 'd', 'e', 'l' }))
        && ok;
    ok = writeBytes(dir + "/empty.3ds", {}) && ok;
    // The first chunk inside the first material claims no length at all.
    std::vector<char> endless = bytes;
    const size_t material = dataChildOffset(endless, 0xAFFF);
    if (material == 0) {
        return false;
    }
    // Six bytes of header after the material's start comes its first child, with a two-byte id and
    // then its length. Bytes 8 to 11 from the material are therefore that length, and a reader
    // that steps by it would not advance.
    std::fill(endless.begin() + (long)material + 8, endless.begin() + (long)material + 12, '\0');
    ok = writeBytes(dir + "/endless_material.3ds", endless) && ok;
    // More nodes than lib3ds files in tens of seconds.
    ok = writeNodeChain(dir + "/too_many_nodes.3ds", 46341) && ok;

    Lib3dsFile* file = makeCrate(10);
    // lib3ds keeps meshes sorted by name, so the first one is "crate" and not "lid", which has a
    // single face. Face 3 changes from 4, 6, 7 to 4, 200, 7. save has freed the previous model,
    // hence the new one.
    file->meshes->faceL[3].points[1] = 200; // past the 8 points
    ok = save(file, dir + "/bad_index.3ds") && ok;
    file = makeCrate(10);
    // Only the stored id changes. The parent and child pointers set at insertion stay as they
    // were, so saving still walks a proper tree.
    file->nodes->parent_id = file->nodes->node_id; // its own parent
    ok = save(file, dir + "/self_parent.3ds") && ok;
    file = makeCrate(10);
    Lib3dsNode* crate = lib3ds_file_node_by_name(file, "crate", LIB3DS_OBJECT_NODE);
    crate->data.object.pos_track.flags |= LIB3DS_REPEAT;
    // The three position keys move from frames 0, 5 and 9 to frame 3, which makes the distance
    // between the first and the last key zero.
    for (Lib3dsLin3Key* k = crate->data.object.pos_track.keyL; k; k = k->next) {
        k->tcb.frame = 3; // a repeat over no time at all
    }
    ok = save(file, dir + "/repeat_one_frame.3ds") && ok;
    std::filesystem::remove(good, ec);
    return ok;
}

// Composes the file byte by byte instead of building nodes in lib3ds. Every node is called "n" and
// hangs below the one before; node 0 has no parent. Ids are written as 16 bits, so the count must
// stay below the value that LIB3DS_NO_PARENT takes up.
bool writeNodeChain(const std::string& path, int nodes)
{
    auto chunk = [](unsigned int id, const std::vector<char>& body) {
        std::vector<char> out;
        // The length includes the six header bytes, so an empty body gives 6. Chunks nest by
        // passing one chunk's result on as the body of the next.
        const unsigned int length = (unsigned int)body.size() + 6;
        for (unsigned int v : { id & 0xff, id >> 8, length & 0xff, (length >> 8) & 0xff, (length >> 16) & 0xff, length >> 24 }) {
            out.push_back((char)v);
        }
        out.insert(out.end(), body.begin(), body.end());
        return out;
    };
    auto word = [](unsigned int v) { return std::vector<char>{ (char)(v & 0xff), (char)((v >> 8) & 0xff) }; };
    std::vector<char> keyframes;
    for (int i = 0; i < nodes; i++) {
        std::vector<char> header = { 'n', '\0' };
        for (unsigned int v : { 0u, 0u, i == 0 ? (unsigned int)LIB3DS_NO_PARENT : (unsigned int)(i - 1) }) {
            const std::vector<char> w = word(v);
            header.insert(header.end(), w.begin(), w.end());
        }
        // A node is 28 bytes long: 6 for its own header, 8 for the id chunk and 14 for the header
        // chunk with the name and three words. The chain of 46341 nodes thus makes a file of
        // 1297566 bytes.
        std::vector<char> body = chunk(0xB030, word((unsigned int)i));
        const std::vector<char> h = chunk(0xB010, header);
        body.insert(body.end(), h.begin(), h.end());
        const std::vector<char> node = chunk(0xB002, body);
        keyframes.insert(keyframes.end(), node.begin(), node.end());
    }
    std::vector<char> main = chunk(0x3D3D, {});
    const std::vector<char> kf = chunk(0xB000, keyframes);
    main.insert(main.end(), kf.begin(), kf.end());
    return writeBytes(path, chunk(0x4D4D, main));
}

bool writeLargeModel(const std::string& path, int faceCount)
{
    Lib3dsFile* file = lib3ds_file_new();
    file->frames = 1;
    lib3ds_file_insert_material(file, makeMaterial("bulk", 0.3f, 0.3f, 0.3f, 2, nullptr));
    // A .3ds mesh holds at most 65535 points and faces.
    const int points = std::min(faceCount + 2, 65534);
    lib3ds_file_insert_mesh(file, makeStrip("bulk", points));
    lib3ds_file_insert_node(file, makeObjectNode("bulk", 0, -1));
    return save(file, path);
}

namespace {

// A box from (x0, y0, z0) to (x1, y1, z1): 8 points, 12 faces, texels from x
// and y. Faces are numbered so each side keeps its own smoothing group.
Lib3dsMesh* makeBox(const char* name, float x0, float y0, float z0, float x1, float y1, float z1,
                    const char* material, bool withTexels = true)
{
    // Points 0 to 3 are the lower rectangle and 4 to 7 the upper one above it. The faces look
    // outwards only if the first corner has the smaller coordinates; swapping one pair turns them
    // inwards.
    const std::vector<float> points = {
        x0, y0, z0, x1, y0, z0, x1, y1, z0, x0, y1, z0,
        x0, y0, z1, x1, y0, z1, x1, y1, z1, x0, y1, z1,
    };
    std::vector<float> texels;
    if (withTexels) {
        texels = { 0, 0, 1, 0, 1, 1, 0, 1, 0, 0, 1, 0, 1, 1, 0, 1 };
    }
    const std::vector<int> faces = {
        0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7, 0, 1, 5, 0, 5, 4,
        1, 2, 6, 1, 6, 5, 2, 3, 7, 2, 7, 6, 3, 0, 4, 3, 4, 7,
    };
    Lib3dsMesh* mesh = makeMesh(name, points, texels, faces, material);
    lib3ds_matrix_identity(mesh->matrix);
    for (unsigned i = 0; i < mesh->faces; i++) {
        // Two consecutive faces form a side, so i / 2 numbers the sides: faces 0 and 1 get bit 1,
        // faces 10 and 11 get bit 32. Edges between the sides stay sharp, as no two sides share a
        // group.
        mesh->faceL[i].smoothing = 1u << (i / 2);
    }
    return mesh;
}

// An object node that stays where its mesh is: one key each for position,
// rotation and scale (a track without keys evaluates to a zero scale).
Lib3dsNode* makeStillNode(const char* name, int id, int parent, float x = 0, float y = 0, float z = 0)
{
    Lib3dsNode* node = makeObjectNode(name, id, parent);
    // The position shifts the whole node, which lets a second node show the same mesh elsewhere,
    // as shared.3ds does at x = 3.
    addPositionKey(node, 0, x, y, z);
    addRotationKey(node, 0, 0, 0, 0, 1);
    addScaleKey(node, 0, 1.0f);
    return node;
}

Lib3dsFile* newFile(int frames)
{
    Lib3dsFile* file = lib3ds_file_new();
    file->frames = frames;
    return file;
}

// A tracked vehicle: hull, a turret on a child node turning over four
// frames, a barrel below the turret, a team-colour stripe without material
// and a dummy node.
Lib3dsFile* makeTank()
{
    Lib3dsFile* file = newFile(4);
    lib3ds_file_insert_material(file, makeMaterial("tank_armour", 0.35f, 0.4f, 0.3f, 3, "tank_armour.png"));
    lib3ds_file_insert_material(file, makeMaterial("tank_steel", 0.3f, 0.3f, 0.32f, 3, nullptr));
    lib3ds_file_insert_mesh(file, makeBox("hull", -1.0f, -0.6f, 0.0f, 1.0f, 0.6f, 0.6f, "tank_armour"));
    lib3ds_file_insert_mesh(file, makeBox("turret", -0.4f, -0.4f, 0.6f, 0.4f, 0.4f, 1.0f, "tank_armour"));
    lib3ds_file_insert_mesh(file, makeBox("barrel", 0.4f, -0.08f, 0.75f, 1.6f, 0.08f, 0.85f, "tank_steel"));
    // The stripe lies at z = 0.61, a hundredth above the hull's top at 0.6, so the two surfaces
    // don't coincide. It has neither texels nor a material name.
    const std::vector<float> stripe = { -0.9f, -0.2f, 0.61f, 0.9f, -0.2f, 0.61f, 0.9f, 0.2f, 0.61f, -0.9f, 0.2f, 0.61f };
    Lib3dsMesh* team = makeMesh("teamcolor_stripe", stripe, {}, { 0, 1, 2, 0, 2, 3 }, nullptr);
    lib3ds_matrix_identity(team->matrix);
    lib3ds_file_insert_mesh(file, team);

    lib3ds_file_insert_node(file, makeStillNode("hull", 0, -1));
    // The turret hangs below the hull and the barrel, with parent 1, below the turret, so turning
    // the turret by 90 degrees up to frame 3 carries the barrel along. Vertex coordinates are the
    // file's own in all three meshes, not relative to the parent.
    Lib3dsNode* turret = makeObjectNode("turret", 1, 0);
    addPositionKey(turret, 0, 0, 0, 0);
    addRotationKey(turret, 0, 0, 0, 0, 1);
    addRotationKey(turret, 3, 90, 0, 0, 1);
    addScaleKey(turret, 0, 1.0f);
    lib3ds_file_insert_node(file, turret);
    lib3ds_file_insert_node(file, makeStillNode("barrel", 2, 1));
    lib3ds_file_insert_node(file, makeStillNode("teamcolor_stripe", 3, 0));
    lib3ds_file_insert_node(file, makeStillNode("$$$DUMMY", 4, -1));
    return file;
}

// A facility of four stacked parts, one construction step each.
Lib3dsFile* makeFactory()
{
    Lib3dsFile* file = newFile(1);
    lib3ds_file_insert_material(file, makeMaterial("factory_concrete", 0.6f, 0.6f, 0.55f, 3, "factory_wall.png"));
    lib3ds_file_insert_material(file, makeMaterial("factory_roof", 0.5f, 0.2f, 0.1f, 3, nullptr));
    lib3ds_file_insert_mesh(file, makeBox("base", -1.5f, -1.5f, 0.0f, 1.5f, 1.5f, 0.5f, "factory_concrete"));
    lib3ds_file_insert_mesh(file, makeBox("walls", -1.2f, -1.2f, 0.5f, 1.2f, 1.2f, 1.5f, "factory_concrete"));
    lib3ds_file_insert_mesh(file, makeBox("roof", -1.3f, -1.3f, 1.5f, 1.3f, 1.3f, 1.8f, "factory_roof"));
    lib3ds_file_insert_mesh(file, makeBox("chimney", 0.6f, 0.6f, 1.8f, 1.0f, 1.0f, 2.6f, "factory_roof"));
    int id = 0;
    // The ids 0 to 3 follow the stacking from the ground up. lib3ds sorts root nodes by name, so
    // its list runs base, chimney, roof, walls, and the build order can be read from the ids but
    // not from the list.
    for (const char* name : { "base", "walls", "roof", "chimney" }) {
        lib3ds_file_insert_node(file, makeStillNode(name, id++, -1));
    }
    return file;
}

// A grid of n x n quads (2 n^2 faces) waving in z, for level-of-detail work.
Lib3dsMesh* makeGrid(const char* name, int n, const char* material)
{
    // n quads a side need n + 1 points a side, stored row by row and spread from -2 to 2. n must
    // be at least 1, since the coordinates are divided by it.
    std::vector<float> points;
    std::vector<float> texels;
    std::vector<int> faces;
    for (int y = 0; y <= n; y++) {
        for (int x = 0; x <= n; x++) {
            points.push_back((float)x / (float)n * 4.0f - 2.0f);
            points.push_back((float)y / (float)n * 4.0f - 2.0f);
            points.push_back(0.3f * std::sin((float)x * 0.7f) * std::cos((float)y * 0.5f));
            texels.push_back((float)x / (float)n);
            texels.push_back((float)y / (float)n);
        }
    }
    for (int y = 0; y < n; y++) {
        for (int x = 0; x < n; x++) {
            // a is the quad's lower left point and a + n + 1 the one above it. With n = 2 the quad
            // at (1, 1) has a = 4 and splits into 4, 5, 8 and 4, 8, 7.
            const int a = y * (n + 1) + x;
            faces.insert(faces.end(), { a, a + 1, a + n + 2, a, a + n + 2, a + n + 1 });
        }
    }
    Lib3dsMesh* mesh = makeMesh(name, points, texels, faces, material);
    lib3ds_matrix_identity(mesh->matrix);
    for (unsigned i = 0; i < mesh->faces; i++) {
        // One group for all faces lets the surface shade smoothly across the whole grid.
        mesh->faceL[i].smoothing = 1;
    }
    return mesh;
}

Lib3dsFile* makeSingleBox(int frames, const char* meshName, const char* nodeName, bool material)
{
    Lib3dsFile* file = newFile(frames);
    if (material) {
        lib3ds_file_insert_material(file, makeMaterial("paint", 0.5f, 0.5f, 0.5f, 3, "paint.png"));
    }
    // Without the material neither the file nor the faces name one. Mesh and node names are passed
    // separately but have to be equal for the node to show the box.
    lib3ds_file_insert_mesh(file, makeBox(meshName, 0, 0, 0, 1, 1, 1, material ? "paint" : nullptr));
    lib3ds_file_insert_node(file, makeStillNode(nodeName, 0, -1));
    return file;
}

// An aircraft: fuselage, wings and tail, with a team-colour fin.
Lib3dsFile* makeAircraft()
{
    Lib3dsFile* file = newFile(1);
    lib3ds_file_insert_material(file, makeMaterial("aircraft_skin", 0.55f, 0.6f, 0.65f, 3, "aircraft_skin.png"));
    lib3ds_file_insert_mesh(file, makeBox("fuselage", -1.2f, -0.2f, 0.2f, 1.2f, 0.2f, 0.55f, "aircraft_skin"));
    lib3ds_file_insert_mesh(file, makeBox("wings", -0.3f, -1.3f, 0.35f, 0.3f, 1.3f, 0.42f, "aircraft_skin"));
    lib3ds_file_insert_mesh(file, makeBox("teamcolor_fin", -1.2f, -0.04f, 0.55f, -0.8f, 0.04f, 0.95f, nullptr));
    int id = 0;
    for (const char* name : { "fuselage", "wings", "teamcolor_fin" }) {
        lib3ds_file_insert_node(file, makeStillNode(name, id++, -1));
    }
    return file;
}

// A small object of one or two boxes in one material (shots and debris).
Lib3dsFile* makeObject(const char* material, float r, float g, float b, const char* texture, float length,
                       float width, bool fins)
{
    Lib3dsFile* file = newFile(1);
    lib3ds_file_insert_material(file, makeMaterial(material, r, g, b, 3, texture));
    // length and width are half sizes: the missile's 0.5 and 0.08 give a body 1.0 long, 0.16 wide
    // and 0.16 high, standing on z = 0.
    lib3ds_file_insert_mesh(file, makeBox("body", -length, -width, 0.0f, length, width, 2.0f * width, material));
    lib3ds_file_insert_node(file, makeStillNode("body", 0, -1));
    if (fins) {
        // The fins take the rear fifth of the body and are twice as wide, thin and centred on its
        // middle height. For the missile that is x from -0.5 to -0.3, y from -0.16 to 0.16 and z
        // from 0.064 to 0.096.
        lib3ds_file_insert_mesh(file, makeBox("fins", -length, -2.0f * width, 0.8f * width, -0.6f * length,
                                              2.0f * width, 1.2f * width, material));
        lib3ds_file_insert_node(file, makeStillNode("fins", 1, -1));
    }
    return file;
}

Lib3dsFile* makeManyMeshes(int meshes)
{
    Lib3dsFile* file = newFile(1);
    lib3ds_file_insert_material(file, makeMaterial("paint", 0.5f, 0.5f, 0.5f, 3, nullptr));
    for (int i = 0; i < meshes; i++) {
        char name[16];
        std::snprintf(name, sizeof(name), "part%04d", i);
        // The boxes stand in rows of 100, one unit apart and 0.8 wide, so they don't touch. Box
        // 250 starts at (50, 2).
        const float x = (float)(i % 100);
        const float y = (float)(i / 100);
        lib3ds_file_insert_mesh(file, makeBox(name, x, y, 0, x + 0.8f, y + 0.8f, 0.5f, "paint", false));
        lib3ds_file_insert_node(file, makeStillNode(name, i, -1));
    }
    return file;
}

// Nodes of a box each, animated over frames frames with keys keys in each
// keyed track, spread evenly from the first frame to the last (a key every
// frame when keys equals frames). Apart, each circles on its own, with
// position keys only; as bones they form a binary tree and turn and stretch
// a little, keys in all three tracks.
Lib3dsFile* makeAnimatedNodes(int nodes, int frames, int keys, bool bones)
{
    Lib3dsFile* file = newFile(frames);
    lib3ds_file_insert_material(file, makeMaterial("paint", 0.9f, 0.9f, 0.8f, 3, nullptr));
    for (int i = 0; i < nodes; i++) {
        char name[16];
        std::snprintf(name, sizeof(name), bones ? "bone%02d" : "dot%03d", i);
        lib3ds_file_insert_mesh(file, bones ? makeBox(name, 0, -0.1f, -0.1f, 1.0f, 0.1f, 0.1f, "paint", false)
                                            : makeBox(name, 0, 0, 0, 0.2f, 0.2f, 0.2f, "paint", false));
        // Bones 1 and 2 hang below bone 0, bones 3 and 4 below bone 1. A parent's index is smaller
        // than its child's, so the parent is already in the file when the child is inserted.
        Lib3dsNode* node = makeObjectNode(name, i, bones && i > 0 ? (i - 1) / 2 : -1);
        // From the last key back: lib3ds puts each at the front of its track
        // at once, where one after the last would walk the whole track.
        for (int k = keys - 1; k >= 0; k--) {
            // The first key lands on frame 0 and the last on frames - 1. With 20 keys over 1100
            // frames, key 1 falls on 1099 / 19 = 57 and key 19 on 1099. The product is formed in
            // 64 bits because it can exceed an int, and a single key goes to frame 0 instead of
            // dividing by zero. With more keys than frames, several would share a frame.
            const int frame = keys > 1 ? (int)((long long)k * (frames - 1) / (keys - 1)) : 0;
            const float a = (float)frame * 0.05f + (float)i;
            if (bones) {
                // Each bone is one unit long and its children start one unit along x, so they join
                // on at its far end. Only the root sits at the origin.
                addPositionKey(node, frame, i == 0 ? 0.0f : 1.0f, 0.0f, 0.0f);
                addRotationKey(node, frame, 10.0f * std::sin(2.0f * a), 0, 0, 1);
                addScaleKey(node, frame, 1.0f + 0.1f * std::sin(4.0f * a));
            } else {
                // Dot i circles at radius i, so dot 0 stays in place; adding i to the angle gives
                // the dots different starting points.
                addPositionKey(node, frame, std::cos(a) * (float)i, std::sin(a) * (float)i, 0.0f);
            }
        }
        // The loop gave the dots position keys alone. One rotation and one scale key keep them at
        // their full size, as an empty scale track would evaluate to zero.
        if (!bones) {
            addRotationKey(node, 0, 0, 0, 0, 1);
            addScaleKey(node, 0, 1.0f);
        }
        lib3ds_file_insert_node(file, node);
    }
    return file;
}

} // namespace

bool writeUnitModels(const std::string& dir)
{
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    bool ok = save(makeTank(), dir + "/tank.3ds");
    ok = save(makeFactory(), dir + "/factory.3ds") && ok;
    return ok;
}

bool writeSpeciesModels(const std::string& dir)
{
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    bool ok = save(makeAircraft(), dir + "/aircraft.3ds");
    ok = save(makeObject("missile_paint", 0.8f, 0.8f, 0.8f, "missile_paint.png", 0.5f, 0.08f, true),
              dir + "/missile.3ds") && ok;
    ok = save(makeObject("bomb_paint", 0.2f, 0.25f, 0.2f, nullptr, 0.3f, 0.12f, true), dir + "/bomb.3ds") && ok;
    ok = save(makeObject("mine_paint", 0.3f, 0.3f, 0.1f, nullptr, 0.2f, 0.2f, false), dir + "/mine.3ds") && ok;
    ok = save(makeObject("fragment_metal", 0.4f, 0.35f, 0.3f, nullptr, 0.1f, 0.06f, false), dir + "/fragment.3ds")
        && ok;
    return ok;
}

bool writeGridModel(const std::string& path, int faceCount)
{
    Lib3dsFile* file = newFile(1);
    lib3ds_file_insert_material(file, makeMaterial("grid_paint", 0.4f, 0.6f, 0.4f, 3, nullptr));
    int n = 1;
    // Looks one step ahead and stops at the largest grid that fits the face count: 800 gives n =
    // 20, since 21 would need 882 faces. Any request below 8 keeps n = 1, a single quad of two
    // faces.
    while (2 * (n + 1) * (n + 1) <= faceCount && (n + 2) * (n + 2) < 65535) {
        n++;
    }
    lib3ds_file_insert_mesh(file, makeGrid("grid", n, "grid_paint"));
    lib3ds_file_insert_node(file, makeStillNode("grid", 0, -1));
    return save(file, path);
}

bool writeLoaderFixtures(const std::string& dir)
{
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    bool ok = writeUnitModels(dir);
    ok = save(makeSingleBox(2, "box", "box", true), dir + "/box.3ds") && ok;
    ok = save(makeSingleBox(2, "box", "box", true), dir + "/box.3DS") && ok;
    ok = save(makeSingleBox(2, "box", "box", false), dir + "/nomaterial.3ds") && ok;
    ok = save(makeSingleBox(0, "box", "box", true), dir + "/frames0.3ds") && ok;
    ok = save(makeSingleBox(2, "$$$DUMMY", "$$$DUMMY", true), dir + "/dummy_only.3ds") && ok;

    // One mesh shown by two nodes.
    Lib3dsFile* shared = makeSingleBox(1, "box", "box", true);
    // Same name as the first node but id 1, so both nodes refer to the one mesh, the second three
    // units along x.
    lib3ds_file_insert_node(shared, makeStillNode("box", 1, -1, 3, 0, 0));
    ok = save(shared, dir + "/shared.3ds") && ok;

    // A node below another: visited first.
    Lib3dsFile* nested = makeSingleBox(1, "outer", "outer", true);
    lib3ds_file_insert_mesh(nested, makeBox("inner", 0, 0, 1, 0.5f, 0.5f, 2, "paint"));
    lib3ds_file_insert_node(nested, makeStillNode("inner", 1, 0));
    ok = save(nested, dir + "/nested.3ds") && ok;

    // Team-colour names: only a prefix counts.
    Lib3dsFile* team = makeSingleBox(1, "TEAMCOLOR_body", "TEAMCOLOR_body", true);
    lib3ds_file_insert_mesh(team, makeBox("hull_teamcolor", 2, 0, 0, 3, 1, 1, "paint"));
    lib3ds_file_insert_node(team, makeStillNode("hull_teamcolor", 1, -1));
    ok = save(team, dir + "/teamcolor.3ds") && ok;

    // A texture map scaled by 2.
    Lib3dsFile* scaled = makeSingleBox(1, "box", "box", true);
    // The file holds this one material, so the head of the list is the one to change.
    scaled->materials->texture1_map.scale[0] = 2.0f;
    scaled->materials->texture1_map.scale[1] = 2.0f;
    ok = save(scaled, dir + "/texscale.3ds") && ok;

    // 8 points but 4 texels: that mesh is dropped, the other one stays.
    Lib3dsFile* mismatch = makeSingleBox(2, "box", "box", true);
    Lib3dsMesh* odd = makeBox("odd", 2, 0, 0, 3, 1, 1, "paint");
    // makeBox gave the mesh eight texels; lib3ds frees that list and puts a new one of four in its
    // place.
    lib3ds_mesh_new_texel_list(odd, 4);
    lib3ds_file_insert_mesh(mismatch, odd);
    lib3ds_file_insert_node(mismatch, makeStillNode("odd", 1, -1));
    ok = save(mismatch, dir + "/mismatch.3ds") && ok;

    // A face past the points, and a face with a repeated corner.
    Lib3dsFile* bad = makeSingleBox(1, "box", "box", true);
    // Face 3 turns from 4, 6, 7 into 4, 200, 7, although the box has 8 points. Face 5 turns from
    // 0, 5, 4 into 0, 5, 0, a triangle without area.
    bad->meshes->faceL[3].points[1] = 200;
    bad->meshes->faceL[5].points[2] = bad->meshes->faceL[5].points[0];
    ok = save(bad, dir + "/badfaces.3ds") && ok;

    ok = writeGridModel(dir + "/grid.3ds", 800) && ok;
    return ok;
}

bool writeLargeValidModels(const std::string& dir)
{
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    Lib3dsFile* tank = makeTank();
    // Only the frame count grows; the tank's last key stays at frame 3.
    tank->frames = 5000;
    bool ok = save(tank, dir + "/long_tank.3ds");
    ok = save(makeManyMeshes(5000), dir + "/many_meshes.3ds") && ok;
    // Both files hold 36000 keys in their dense tracks: 100 dots with 360 position keys each, and
    // 60 bones with 200 keys in each of three tracks.
    ok = save(makeAnimatedNodes(100, 360, 360, false), dir + "/keyed_nodes.3ds") && ok;
    ok = save(makeAnimatedNodes(60, 200, 200, true), dir + "/bones.3ds") && ok;
    // Long animations lib3ds loads in under a second: 200 nodes over 1100
    // and over 2000 frames with 20 keys in each track, a baked character
    // animation of 60 bones with a key in every one of its 1250 frames, and
    // 60 bones over 10000 frames with 100 keys in each track.
    ok = save(makeAnimatedNodes(200, 1100, 20, true), dir + "/skeleton_200x1100.3ds") && ok;
    ok = save(makeAnimatedNodes(60, 1250, 1250, true), dir + "/skeleton_60x1250.3ds") && ok;
    ok = save(makeAnimatedNodes(60, 10000, 100, true), dir + "/skeleton_60x10000.3ds") && ok;
    ok = save(makeAnimatedNodes(200, 2000, 20, true), dir + "/skeleton_200x2000.3ds") && ok;
    return ok;
}

bool writeLitModel(const std::string& path)
{
    Lib3dsFile* file = makeTank();
    // lib3ds writes a projector map's chunk with room for four bytes of its
    // name: the spot light's other chunks follow the name, the rest of the
    // name reads as a chunk past the light and the later chunks are lost.
    Lib3dsLight* spot = lib3ds_light_new("headlamp");
    spot->spot_light = LIB3DS_TRUE;
    spot->use_projector = LIB3DS_TRUE;
    copyName(spot->projector, "headlamp_pattern.png", sizeof(spot->projector));
    spot->see_cone = LIB3DS_TRUE;
    spot->rectangular_spot = LIB3DS_TRUE;
    spot->spot_aspect = 1.5f;
    spot->shadowed = LIB3DS_TRUE;
    spot->ray_shadows = LIB3DS_TRUE;
    // The headlamp sets shadow, cone and shape options besides the projector, which give it the
    // further chunks that get lost on reading.
    spot->ray_bias = 0.5f;
    spot->hot_spot = 20.0f;
    spot->fall_off = 35.0f;
    setRgba(spot->color, 1.0f, 0.95f, 0.8f, 1.0f);
    spot->position[0] = 1.0f;
    spot->position[2] = 0.8f;
    spot->spot[0] = 6.0f;
    lib3ds_file_insert_light(file, spot);
    // The projector's chunk last in its light, with a name of nine bytes:
    // the next chunk's header starts inside the light and ends past it.
    Lib3dsLight* cone = lib3ds_light_new("searchlight");
    cone->spot_light = LIB3DS_TRUE;
    cone->use_projector = LIB3DS_TRUE;
    // Eight letters and the closing zero make the nine bytes. This light sets no shadow or cone
    // options, which leaves nothing after the projector's chunk.
    copyName(cone->projector, "beam.png", sizeof(cone->projector));
    cone->hot_spot = 10.0f;
    cone->fall_off = 12.0f;
    setRgba(cone->color, 0.9f, 0.9f, 1.0f, 1.0f);
    cone->position[2] = 1.5f;
    cone->spot[1] = 5.0f;
    lib3ds_file_insert_light(file, cone);
    Lib3dsLight* omni = lib3ds_light_new("lamp");
    setRgba(omni->color, 0.6f, 0.6f, 0.6f, 1.0f);
    omni->position[2] = 3.0f;
    lib3ds_file_insert_light(file, omni);
    return save(file, path);
}

bool writeManyModel(const std::string& path, Many many, int count)
{
    if (count < 1) {
        std::fprintf(stderr, "a model of many parts needs at least one\n");
        return false;
    }
    // The lists are linked in the order lib3ds keeps them (by name), not
    // inserted one by one: lib3ds searches them from the start for each.
    auto numbered = [](const char* prefix, int i) {
        char name[64];
        std::snprintf(name, sizeof(name), "%s%05d", prefix, i);
        return std::string(name);
    };
    Lib3dsFile* file = newFile(1);
    const int materials = many == Many::Materials ? count : 1;
    // Points at the link to fill next: first the head of the list, then the next field of the
    // element just added. Elements are appended without a search and without a special case for
    // the first.
    Lib3dsMaterial** material = &file->materials;
    // Blue rises with i, so the materials differ in more than their names: of two, the first gets
    // 0.5 and the second 0.75.
    for (int i = 0; i < materials; i++) {
        *material = makeMaterial(numbered("paint", i).c_str(), 0.5f, 0.5f, 0.5f + 0.5f * (float)i / (float)materials, 3,
                                 nullptr);
        material = &(*material)->next;
    }
    const int meshes = many == Many::Meshes ? count : 1;
    Lib3dsMesh** mesh = &file->meshes;
    // Every mesh uses the last material of the list, which is paint00000 when there is just one.
    for (int i = 0; i < meshes; i++) {
        const float x = (float)(i % 100);
        const float y = (float)(i / 100);
        *mesh = makeBox(numbered("part", i).c_str(), x, y, 0, x + 0.8f, y + 0.8f, 0.5f,
                        numbered("paint", materials - 1).c_str(), false);
        mesh = &(*mesh)->next;
    }
    // Many nodes show the first mesh side by side, a chain of them each
    // below the one before; otherwise one node shows it.
    const int nodes = many == Many::Nodes || many == Many::NestedNodes ? count : 1;
    Lib3dsNode* above = nullptr;
    Lib3dsNode** next = &file->nodes;
    for (int i = 0; i < nodes; i++) {
        const bool nested = many == Many::NestedNodes && above;
        // All nodes carry the first mesh's name. The z offset is relative to the parent, so it
        // grows evenly for nodes side by side but adds up along a chain: node 3 ends at 0.01 +
        // 0.02 + 0.03 = 0.06.
        Lib3dsNode* node = makeStillNode("part00000", i, nested ? i - 1 : -1, 0, 0, 0.01f * (float)i);
        // lib3ds_file_insert_node isn't used here, so both tree pointers are set by hand, in line
        // with the parent id given above. Only the first node of a chain enters the root list;
        // each later one is the single child of the one before.
        if (nested) {
            node->parent = above;
            above->childs = node;
        } else {
            *next = node;
            next = &node->next;
        }
        above = node;
    }
    return save(file, path);
}

bool writeAnimatedModel(const std::string& path, int nodes, int frames, int keys)
{
    // atoi turns text that is no number into 0, which is refused here as well. More keys than
    // frames would put several on one frame.
    if (nodes < 1 || frames < 1 || keys < 1 || keys > frames) {
        std::fprintf(stderr, "an animated model needs nodes, frames and 1 to frames keys\n");
        return false;
    }
    return save(makeAnimatedNodes(nodes, frames, keys, true), path);
}

bool writeLargeFileModel(const std::string& path, long long bytes)
{
    Lib3dsFile* file = makeTank();
    // makeStrip writes this material name into its faces, and the tank's own materials don't
    // include it.
    lib3ds_file_insert_material(file, makeMaterial("strip_paint", 0.1f, 0.7f, 0.2f, 2, nullptr));
    // A source mesh as large as a .3ds mesh gets: its points with texels,
    // its faces with their material and smoothing, some 2.2 MB of file.
    const int points = 65534;
    // A point takes 12 bytes and its texel 8; a face takes 8 bytes, 2 in the material's face list
    // and 4 for smoothing. With 200 for the rest that makes 2228328 bytes a mesh.
    const long long meshBytes = (long long)points * (12 + 8) + (long long)(points - 2) * (8 + 2 + 4) + 200;
    // Rounding down and adding one makes the meshes alone reach the size asked for: 100 megabytes
    // are 104857600 bytes, which gives 47 + 1 = 48 meshes. Zero or a negative size still gives
    // one.
    const long long meshes = std::max(0LL, bytes) / meshBytes + 1;
    for (long long m = 0; m < meshes; m++) {
        char name[16];
        std::snprintf(name, sizeof(name), "source%03lld", m);
        Lib3dsMesh* mesh = makeStrip(name, points);
        lib3ds_matrix_identity(mesh->matrix);
        lib3ds_file_insert_mesh(file, mesh);
    }
    return save(file, path);
}

} // namespace vnmodelgen
