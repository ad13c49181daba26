#include "vn3dsfilecheck.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QPair>
#include <algorithm>
#include <climits>
#include <csetjmp>
#include <cstring>
#include <new>
#include <pthread.h>
#include <type_traits>
#include <sys/resource.h>
#include <unistd.h>
#include <lib3ds/file.h>
#include <lib3ds/camera.h>
#include <lib3ds/io.h>
#include <lib3ds/light.h>
#include <lib3ds/material.h>
#include <lib3ds/mesh.h>
#include <lib3ds/node.h>
#include <lib3ds/tracks.h>

namespace {

// Chunk ids of the parts lib3ds reads with counts of its own.
enum : quint16 {
    MAIN3DS = 0x4D4D,
    MLIBMAGIC = 0x3DAA,
    CMAGIC = 0xC23D,
    MDATA = 0x3D3D,
    NAMED_OBJECT = 0x4000,
    N_TRI_OBJECT = 0x4100,
    POINT_ARRAY = 0x4110,
    POINT_FLAG_ARRAY = 0x4111,
    FACE_ARRAY = 0x4120,
    MSH_MAT_GROUP = 0x4130,
    TEX_VERTS = 0x4140,
    SMOOTH_GROUP = 0x4150,
    MSH_BOXMAP = 0x4190,
    N_DIRECT_LIGHT = 0x4600,
    DL_SPOTLIGHT = 0x4610,
    DL_SPOT_PROJECTOR = 0x4653,
    N_CAMERA = 0x4700,
    MAT_ENTRY = 0xAFFF,
    MAT_NAME = 0xA000,
    MAT_MAPNAME = 0xA300,
    BIT_MAP = 0x1100,
    DEFAULT_VIEW = 0x3000,
    VIEW_CAMERA = 0x3080,
    VIEWPORT_LAYOUT = 0x7001,
    KFDATA = 0xB000,
    FIRST_NODE = 0xB001,
    OBJECT_NODE = 0xB002,
    LAST_NODE = 0xB007,
    KFHDR = 0xB00A,
    NODE_HDR = 0xB010,
    INSTANCE_NAME = 0xB011,
    NODE_ID = 0xB030,
    POS_TRACK = 0xB020,
    ROT_TRACK = 0xB021,
    SCL_TRACK = 0xB022,
    FOV_TRACK = 0xB023,
    ROLL_TRACK = 0xB024,
    COL_TRACK = 0xB025,
    MORPH_TRACK = 0xB026,
    HOT_TRACK = 0xB027,
    FALL_TRACK = 0xB028,
    HIDE_TRACK = 0xB029,
};

// Where a chunk sits decides what lib3ds does with it: it reads a chunk only
// inside the parents it knows it in and skips it whole anywhere else, so the
// check follows the same tree and no more (a node's id in a key-frame list
// nested inside another node is no node's id).
enum class Context {
    Main,      // the top chunk of a scene, material library or project
    Data,      // the scene's meshes, materials, lights, cameras, atmosphere
    Object,    // a named object: a mesh, a light or a camera
    Mesh,
    Faces,     // a face list with at least one face
    Light,
    Spotlight,
    Material,
    Map,       // one of a material's texture maps
    Leaves,    // colours, percentages and backgrounds: chunks of plain values
    View,      // the default view
    Keyframer,
    Node,
};

// Chunks that hold further chunks after a head of plain values, with the
// context their children are read in. lib3ds takes a child's length on
// trust: a length below 6 sends it round the same spot for ever or makes it
// refuse the file half read, so every child of these is checked.
struct Container {
    Context parent;
    quint16 id;
    quint8 head;
    Context children;
};
const Container containers[] = {
    { Context::Main, MDATA, 0, Context::Data },
    { Context::Main, KFDATA, 0, Context::Keyframer },
    { Context::Data, MAT_ENTRY, 0, Context::Material },
    { Context::Data, 0x2100, 0, Context::Leaves },  // ambient light
    { Context::Data, 0x1200, 0, Context::Leaves },  // solid background
    { Context::Data, 0x1300, 4, Context::Leaves },  // gradient background: its midpoint
    { Context::Data, 0x2200, 16, Context::Leaves }, // fog: near and far plane and density
    { Context::Data, 0x2302, 16, Context::Leaves }, // layer fog: heights, density, flags
    { Context::Data, 0x2300, 16, Context::Leaves }, // distance cue: near and far plane and dimming
    { Context::Data, DEFAULT_VIEW, 0, Context::View },
    { Context::Data, VIEWPORT_LAYOUT, 14, Context::Leaves }, // seven words
    { Context::Keyframer, DEFAULT_VIEW, 0, Context::View },
    { Context::Keyframer, VIEWPORT_LAYOUT, 14, Context::Leaves },
    { Context::Object, N_DIRECT_LIGHT, 12, Context::Light },  // its position
    { Context::Object, N_CAMERA, 32, Context::Leaves },       // position, target, roll, lens
    { Context::Light, DL_SPOTLIGHT, 20, Context::Spotlight }, // target, hot spot, fall-off
    // A material's colours and percentages.
    { Context::Material, 0xA010, 0, Context::Leaves }, { Context::Material, 0xA020, 0, Context::Leaves },
    { Context::Material, 0xA030, 0, Context::Leaves }, { Context::Material, 0xA040, 0, Context::Leaves },
    { Context::Material, 0xA041, 0, Context::Leaves }, { Context::Material, 0xA050, 0, Context::Leaves },
    { Context::Material, 0xA052, 0, Context::Leaves }, { Context::Material, 0xA053, 0, Context::Leaves },
    { Context::Material, 0xA084, 0, Context::Leaves },
};
// A material's sixteen texture maps and masks.
const quint16 maps[] = { 0xA200, 0xA33E, 0xA33A, 0xA340, 0xA210, 0xA342, 0xA230, 0xA344,
                         0xA204, 0xA348, 0xA33C, 0xA346, 0xA33D, 0xA34A, 0xA220, 0xA34C };

// Chunks that begin with names lib3ds reads into buffers of a fixed size:
// a name that does not end inside its buffer makes it refuse the file.
struct Names {
    Context parent;
    quint16 id;
    quint8 offset;
    quint8 buffer;
    quint8 count;
};
const Names names[] = {
    { Context::Material, MAT_NAME, 0, 64, 1 },
    { Context::Map, MAT_MAPNAME, 0, 64, 1 },
    { Context::Faces, MSH_BOXMAP, 0, 64, 6 }, // six material names
    { Context::Node, INSTANCE_NAME, 0, 64, 1 },
    { Context::Data, BIT_MAP, 0, 64, 1 },
    { Context::Spotlight, DL_SPOT_PROJECTOR, 0, 64, 1 },
    { Context::View, VIEW_CAMERA, 0, 64, 1 },
    { Context::Keyframer, KFHDR, 2, 13, 1 }, // after the revision word
};
const int NAME_BUFFER = 64;
const int MORPH_NAME_BUFFER = 11;

// What lib3ds reads a track's keys as: each key has its frame, its flag word
// and a number for each of the five low flags, then its value.
enum class KeyKind { Lin1, Lin3, Quat, Bool, Morph };

// The tracks lib3ds reads in each kind of node, by the node's chunk id.
struct TrackTag {
    quint16 node;
    quint16 track;
    KeyKind kind;
};
const TrackTag trackTags[] = {
    { 0xB001, COL_TRACK, KeyKind::Lin3 }, // ambient
    { 0xB002, POS_TRACK, KeyKind::Lin3 }, { 0xB002, ROT_TRACK, KeyKind::Quat },
    { 0xB002, SCL_TRACK, KeyKind::Lin3 }, { 0xB002, MORPH_TRACK, KeyKind::Morph },
    { 0xB002, HIDE_TRACK, KeyKind::Bool },
    { 0xB003, POS_TRACK, KeyKind::Lin3 }, { 0xB003, FOV_TRACK, KeyKind::Lin1 }, // camera
    { 0xB003, ROLL_TRACK, KeyKind::Lin1 },
    { 0xB004, POS_TRACK, KeyKind::Lin3 }, // camera target
    { 0xB006, POS_TRACK, KeyKind::Lin3 }, // light target
    // lights and spotlights
    { 0xB005, POS_TRACK, KeyKind::Lin3 }, { 0xB005, COL_TRACK, KeyKind::Lin3 }, { 0xB005, ROLL_TRACK, KeyKind::Lin1 },
    { 0xB005, HOT_TRACK, KeyKind::Lin1 }, { 0xB005, FALL_TRACK, KeyKind::Lin1 },
    { 0xB007, POS_TRACK, KeyKind::Lin3 }, { 0xB007, COL_TRACK, KeyKind::Lin3 }, { 0xB007, ROLL_TRACK, KeyKind::Lin1 },
    { 0xB007, HOT_TRACK, KeyKind::Lin1 }, { 0xB007, FALL_TRACK, KeyKind::Lin1 },
};

// The value bytes of a key after its frame, flags and numbers.
quint32 valueBytes(KeyKind kind)
{
    switch (kind) {
    case KeyKind::Lin1:
        return 4;
    case KeyKind::Lin3:
        return 12;
    case KeyKind::Quat:
        return 16; // angle and axis
    default:
        return 0;
    }
}

// What lib3ds allocates for one key of a kind, with the allocator's own
// bookkeeping.
const quint64 ALLOCATION = 16;
quint64 keyBytes(KeyKind kind)
{
    switch (kind) {
    case KeyKind::Lin1:
        return sizeof(Lib3dsLin1Key) + ALLOCATION;
    case KeyKind::Lin3:
        return sizeof(Lib3dsLin3Key) + ALLOCATION;
    case KeyKind::Quat:
        return sizeof(Lib3dsQuatKey) + ALLOCATION;
    case KeyKind::Bool:
        return sizeof(Lib3dsBoolKey) + ALLOCATION;
    case KeyKind::Morph:
        return sizeof(Lib3dsMorphKey) + ALLOCATION;
    }
    return 0;
}

// The keys of a track go into a list sorted by frame, each key searched in
// from the start: a track of n keys takes n * n / 2 steps of a few
// nanoseconds (20000 keys a second and a half). The sum over all tracks of
// the squares of their key counts is bounded where lib3ds would sort for
// about twenty seconds.
const quint64 MAX_KEY_SORT_STEPS = 4294967296ull;
// lib3ds files every node by searching the whole tree for its parent and
// sorts it in among its siblings by name, and keeps meshes, lights, cameras
// and materials in lists sorted by name, searched from the start for every
// one it adds: the time grows with the square of each number. 20000 nodes
// take it about three seconds, 20000 meshes one and a third, 20000
// materials two. In quarters of a key's sorting step, the filing of all of
// them is bounded where lib3ds would take about twenty seconds, as the
// sorting of the keys is.
const quint64 NODE_COST = 8;
const quint64 OBJECT_COST = 4;
const quint64 MATERIAL_COST = 5;
const quint64 MAX_FILING_STEPS = 4 * MAX_KEY_SORT_STEPS;
// lib3ds reads, frees and evaluates the node tree recursively, taking about
// 32 bytes of stack a level for the first two and 144 for the evaluation (a
// margin on top): a tree deeper than the stack of the thread that reads it
// holds would overflow it.
const quint64 READ_LEVEL_BYTES = 64;
const quint64 EVALUATION_LEVEL_BYTES = 192;
// lib3ds may read a little past the end of a chunk that is too short for
// what it holds: it sees zeros there, as if the file went on, instead of
// failing half way through the file.
const int READ_PADDING = 4096;

// A face whose corners lie past its mesh's points, as the file has it. Its
// mesh is the one-based count among the meshes of its name, in the order
// lib3ds reads them: lib3ds keeps meshes of one name in that order.
struct FarFace {
    QByteArray mesh;
    int sameName;
    unsigned int face;
    quint32 offset;
    Lib3dsWord points[3];
};

class Checker
{
public:
    Checker(const QByteArray& bytes, Vn3dsFileCheck::FaceCorners corners)
        : mData(reinterpret_cast<const unsigned char*>(bytes.constData()))
        , mSize((quint32)bytes.size())
        , mHide(corners == Vn3dsFileCheck::HideFarCorners)
    {
    }

    bool run()
    {
        if (mSize < 6) {
            return fail(QStringLiteral("file too short for a .3ds file"));
        }
        // lib3ds reads material libraries and projects as well as scenes,
        // and a file of scene data alone.
        const quint16 id = u16(0);
        if (id != MAIN3DS && id != MLIBMAGIC && id != CMAGIC && id != MDATA) {
            return fail(QStringLiteral("not a .3ds file"));
        }
        const quint32 length = u32(2);
        if (length < 6 || length > mSize) {
            return fail(QStringLiteral("truncated file: the main chunk needs %1 bytes, the file has %2")
                            .arg(length).arg(mSize));
        }
        return children(id == MDATA ? Context::Data : Context::Main, 6, length);
    }

    // What lib3ds allocates for what the check saw, bytes of the file aside.
    quint64 lib3dsBytes() const { return mLib3dsBytes; }
    // The key-frame nodes lib3ds files in its tree, as deep as it may nest
    // them.
    quint64 nodes() const { return mNodes; }

    QString error;
    QList<FarFace> farFaces;

private:
    bool fail(const QString& text)
    {
        error = text;
        return false;
    }

    quint16 u16(quint32 at) const { return (quint16)(mData[at] | (mData[at + 1] << 8)); }
    quint32 u32(quint32 at) const
    {
        return (quint32)mData[at] | ((quint32)mData[at + 1] << 8) | ((quint32)mData[at + 2] << 16)
             | ((quint32)mData[at + 3] << 24);
    }

    // The end of a name lib3ds reads into a buffer of the given size at the
    // offset: the offset after its zero byte, or 0 when it has none there.
    // Past the end of the file lib3ds reads zeros.
    quint32 nameEnd(quint32 at, quint32 buffer) const
    {
        if (at >= mSize) {
            return at + 1;
        }
        const quint32 span = std::min(buffer, mSize - at);
        const void* zero = std::memchr(mData + at, 0, span);
        if (zero) {
            return (quint32)(static_cast<const unsigned char*>(zero) - mData) + 1;
        }
        return span < buffer ? mSize + 1 : 0;
    }

    void allocates(quint64 bytes) { mLib3dsBytes += bytes + ALLOCATION; }

    // The time lib3ds takes to file what the check saw so far. The counts
    // stay far below what their squares could overflow: the check stops as
    // soon as they pass the bound.
    bool withinFilingTime()
    {
        const quint64 objects = mMeshes * mMeshes + mLights * mLights + mCameras * mCameras;
        const quint64 steps = NODE_COST * mNodes * mNodes + OBJECT_COST * objects + MATERIAL_COST * mMaterials * mMaterials;
        if (steps <= MAX_FILING_STEPS) {
            return true;
        }
        return fail(QStringLiteral("%1 key-frame nodes, %2 objects and %3 materials: more than lib3ds reads in tens of seconds")
                        .arg(mNodes).arg(mMeshes + mLights + mCameras).arg(mMaterials));
    }

    // The end of what a chunk ending at end holds within the file. A chunk
    // may claim to end past the file: lib3ds reads zeros there, up to the
    // stream's padding, and the parts of a chunk that would need them are
    // refused (lists of records, keys, names) or end (lists of chunks).
    quint32 within(quint64 end) const { return (quint32)std::min<quint64>(end, mSize); }

    // Walks the chunks between begin and end, read by lib3ds in context.
    bool children(Context context, quint32 begin, quint64 end)
    {
        quint64 at = begin;
        while (at < end) {
            // lib3ds reads a child's header, and then the child up to the
            // end its length gives, wherever its parent ends (its own save
            // writes a spot light's projector name past the chunk it gives
            // it, so the rest of the name reads as a chunk running past the
            // light): a child that runs past its parent is the last one
            // lib3ds reads of that list, and it goes on after the parent.
            if (at >= mSize) {
                // Past the end of the file lib3ds reads a chunk id of 0,
                // within the stream's padding; past that its read fails.
                if (at + 6 > (quint64)mSize + READ_PADDING) {
                    return fail(QStringLiteral("chunk list running past the end of the file at offset %1").arg(at));
                }
                return true;
            }
            const quint16 id = at + 1 < mSize ? u16((quint32)at) : mData[at];
            // lib3ds takes a chunk id of 0 for the end of a list and reads
            // nothing after it: neither does the check.
            if (id == 0) {
                return true;
            }
            // Only a header cut short by the end of the file is refused.
            if (mSize - at < 6) {
                return fail(QStringLiteral("broken chunk at offset %1").arg(at));
            }
            const quint32 length = u32((quint32)at + 2);
            // lib3ds keeps a chunk's end in 32 bits: one past them wraps
            // round to before the chunk, and lib3ds reads on from there.
            if (length < 6 || at + length > 0xFFFFFFFFull) {
                return fail(QStringLiteral("broken chunk 0x%1 at offset %2")
                                .arg(id, 4, 16, QLatin1Char('0')).arg(at));
            }
            if (!chunk(context, id, (quint32)at + 6, at + length)) {
                return false;
            }
            if (at + length > end) {
                return true;
            }
            at += length;
        }
        return true;
    }

    bool chunk(Context context, quint16 id, quint32 begin, quint64 end)
    {
        for (const Names& n : names) {
            if (n.parent != context || n.id != id || (id == INSTANCE_NAME && mNode.tag != OBJECT_NODE)) {
                continue;
            }
            quint32 at = begin + n.offset;
            for (int i = 0; i < n.count; i++) {
                at = nameEnd(at, n.buffer);
                if (at == 0) {
                    return fail(QStringLiteral("name longer than %1 bytes in chunk 0x%2 at offset %3")
                                    .arg(n.buffer - 1).arg(id, 4, 16, QLatin1Char('0')).arg(begin));
                }
            }
        }
        for (const Container& c : containers) {
            if (c.parent == context && c.id == id) {
                return container(c, begin, end);
            }
        }
        switch (context) {
        case Context::Data:
            return id == NAMED_OBJECT ? namedObject(begin, end) : true;
        case Context::Object:
            return id == N_TRI_OBJECT ? mesh(begin, end) : true;
        case Context::Mesh:
            return meshPart(id, begin, end);
        case Context::Faces:
            return facePart(id, begin, within(end));
        case Context::Material:
            for (quint16 map : maps) {
                if (map == id) {
                    return children(Context::Map, begin, end);
                }
            }
            return true;
        case Context::Keyframer:
            if (id >= FIRST_NODE && id <= LAST_NODE) {
                return node(id, begin, end);
            }
            return true;
        case Context::Node:
            return nodePart(id, begin, within(end));
        default:
            return true;
        }
    }

    bool container(const Container& c, quint32 begin, quint64 end)
    {
        if (end - begin < c.head) {
            return true;
        }
        switch (c.id) {
        case KFDATA:
            // lib3ds numbers the nodes of each key-frame list from 0.
            mListNodes = 0;
            break;
        case MAT_ENTRY:
            mMaterials++;
            allocates(sizeof(Lib3dsMaterial));
            break;
        case N_DIRECT_LIGHT:
            mLights++;
            allocates(sizeof(Lib3dsLight));
            break;
        case N_CAMERA:
            mCameras++;
            allocates(sizeof(Lib3dsCamera));
            break;
        default:
            break;
        }
        if (!withinFilingTime()) {
            return false;
        }
        return children(c.children, begin + c.head, end);
    }

    // A name, then the object's parts.
    bool namedObject(quint32 begin, quint64 end)
    {
        const void* zero = std::memchr(mData + begin, 0, within(end) - begin);
        if (!zero) {
            return fail(QStringLiteral("object name without end at offset %1").arg(begin));
        }
        const quint32 nameLength = (quint32)(static_cast<const unsigned char*>(zero) - mData) - begin;
        if (nameLength >= (quint32)NAME_BUFFER) {
            return fail(QStringLiteral("object name longer than %1 bytes at offset %2").arg(NAME_BUFFER - 1).arg(begin));
        }
        mObjectName = QByteArray(reinterpret_cast<const char*>(mData + begin), (int)nameLength);
        return children(Context::Object, begin + nameLength + 1, end);
    }

    // Every mesh chunk of a named object becomes a mesh of its own, of the
    // object's name.
    bool mesh(quint32 begin, quint64 end)
    {
        mPoints = -1;
        mTexels = -1;
        mFaces = 0;
        mMaxIndex = -1;
        mFaceList = FaceList();
        mMeshes++;
        allocates(sizeof(Lib3dsMesh));
        if (!withinFilingTime()) {
            return false;
        }
        const int sameName = ++mMeshesNamed[mObjectName];
        if (!children(Context::Mesh, begin, end)) {
            return false;
        }
        if (mHide) {
            return hideFarCorners(sameName);
        }
        if (mMaxIndex >= 0 && mMaxIndex >= (mPoints < 0 ? 0 : mPoints)) {
            return fail(QStringLiteral("face point index %1 past the %2 points of its mesh")
                            .arg(mMaxIndex).arg(mPoints < 0 ? 0 : mPoints));
        }
        return true;
    }

    bool meshPart(quint16 id, quint32 begin, quint64 claimed)
    {
        const quint32 end = within(claimed);
        int count = 0;
        switch (id) {
        case POINT_ARRAY:
            if (!counted(begin, end, 12, &mPoints)) {
                return false;
            }
            allocates((quint64)mPoints * sizeof(Lib3dsPoint));
            return true;
        case POINT_FLAG_ARRAY:
            if (!counted(begin, end, 2, &count)) {
                return false;
            }
            allocates((quint64)count * sizeof(Lib3dsWord));
            return true;
        case TEX_VERTS:
            if (!counted(begin, end, 8, &mTexels)) {
                return false;
            }
            allocates((quint64)mTexels * sizeof(Lib3dsTexel));
            return true;
        case FACE_ARRAY: {
            int faces = 0;
            if (!counted(begin, end, 8, &faces)) {
                return false;
            }
            // A mesh keeps its last face list and its last point list, and
            // lib3ds works out the faces' normals from them once the whole
            // mesh is read.
            mMaxIndex = -1;
            for (int i = 0; i < faces; i++) {
                for (int k = 0; k < 3; k++) {
                    mMaxIndex = std::max(mMaxIndex, (int)u16(begin + 2 + 8 * i + 2 * k));
                }
            }
            mFaces = faces;
            mFaceList = { begin + 2, faces };
            allocates((quint64)faces * sizeof(Lib3dsFace));
            // lib3ds reads the parts of a face list only when it has faces.
            return faces == 0 || children(Context::Faces, begin + 2 + 8 * (quint32)faces, claimed);
        }
        default:
            return true;
        }
    }

    bool facePart(quint16 id, quint32 begin, quint32 end)
    {
        if (id == MSH_MAT_GROUP) {
            const void* zero = std::memchr(mData + begin, 0, end - begin);
            if (!zero) {
                return fail(QStringLiteral("material group name without end at offset %1").arg(begin));
            }
            if (static_cast<const unsigned char*>(zero) - mData - begin >= NAME_BUFFER) {
                return fail(QStringLiteral("material group name longer than %1 bytes at offset %2")
                                .arg(NAME_BUFFER - 1).arg(begin));
            }
            const quint32 at = (quint32)(static_cast<const unsigned char*>(zero) - mData) + 1;
            int count = 0;
            if (!counted(at, end, 2, &count)) {
                return false;
            }
            for (int i = 0; i < count; i++) {
                if (u16(at + 2 + 2 * i) >= mFaces) {
                    return fail(QStringLiteral("material group face index past the faces of its mesh"));
                }
            }
            return true;
        }
        if (id == SMOOTH_GROUP && (quint64)mFaces * 4 > end - begin) {
            return fail(QStringLiteral("smoothing list shorter than the face list"));
        }
        return true;
    }

    // lib3ds files a node below the node with its parent id as soon as it is
    // read; a node that names itself as its parent sends it into endless
    // recursion. Nodes in a circle or sharing a number are safe: lib3ds
    // only files a node below one it can reach from the top of the tree, and
    // every node it moves goes lower, so it ends with a tree.
    bool node(quint16 id, quint32 begin, quint64 end)
    {
        // lib3ds numbers a node by its place in the list and files it under
        // parent 0: a first node without its id and header chunks is its own
        // parent too.
        const NodeState outer = mNode;
        mNode = NodeState();
        mNode.tag = id;
        mNode.id = mListNodes++;
        mNode.parent = 0;
        mNodes++;
        allocates(sizeof(Lib3dsNode));
        if (!withinFilingTime()) {
            return false;
        }
        if (!children(Context::Node, begin, end)) {
            return false;
        }
        if (mNode.id != NO_NODE && mNode.id == mNode.parent) {
            return fail(QStringLiteral("node %1 names itself as its parent").arg(mNode.id));
        }
        mNode = outer;
        return true;
    }

    bool nodePart(quint16 id, quint32 begin, quint32 end)
    {
        if (id == NODE_ID) {
            if (end - begin < 2) {
                return fail(QStringLiteral("node id chunk too short at offset %1").arg(begin));
            }
            mNode.id = u16(begin);
            return true;
        }
        if (id == NODE_HDR) {
            // name, two flag words, then the parent's id
            const void* zero = std::memchr(mData + begin, 0, end - begin);
            const quint32 at = zero ? (quint32)(static_cast<const unsigned char*>(zero) - mData) + 1 : end;
            if (at - begin > (quint32)NAME_BUFFER) {
                return fail(QStringLiteral("node name longer than %1 bytes at offset %2").arg(NAME_BUFFER - 1).arg(begin));
            }
            if (end - at < 6) {
                return fail(QStringLiteral("broken node header at offset %1").arg(begin));
            }
            mNode.parent = u16(at + 4);
            return true;
        }
        for (const TrackTag& t : trackTags) {
            if (t.node == mNode.tag && t.track == id) {
                return track(t, begin, end);
            }
        }
        return true;
    }

    // Flags (2), two unknown words (8), the key count (4), then the keys,
    // each as long as its flags and its kind make it: lib3ds reads them all
    // whatever room its chunk has, past the chunk and the file.
    bool track(const TrackTag& tag, quint32 begin, quint32 end)
    {
        if (end - begin < 14) {
            return fail(QStringLiteral("track chunk too short at offset %1").arg(begin));
        }
        const quint32 keys = u32(begin + 10);
        const quint32 room = end - begin - 14;
        // Each key takes at least its frame and flags.
        if ((quint64)keys * 6 > room) {
            return fail(QStringLiteral("track with %1 keys in %2 bytes").arg(keys).arg(room));
        }
        quint32 at = begin + 14;
        for (quint32 k = 0; k < keys; k++) {
            if (end - at < 6) {
                return fail(QStringLiteral("track with %1 keys in %2 bytes").arg(keys).arg(room));
            }
            const quint32 numbers = (quint32)__builtin_popcount(u16(at + 4) & 0x1F);
            const quint64 fixed = 6 + 4 * (quint64)numbers + valueBytes(tag.kind);
            if (fixed > end - at) {
                return fail(QStringLiteral("track with %1 keys in %2 bytes").arg(keys).arg(room));
            }
            at += (quint32)fixed;
            if (tag.kind == KeyKind::Morph) {
                // The name of the object to morph into, which lib3ds reads
                // into 11 bytes.
                at = nameEnd(at, MORPH_NAME_BUFFER);
                if (at == 0) {
                    return fail(QStringLiteral("morph key name longer than %1 bytes at offset %2")
                                    .arg(MORPH_NAME_BUFFER - 1).arg(begin));
                }
                if (at > end) {
                    return fail(QStringLiteral("track with %1 keys in %2 bytes").arg(keys).arg(room));
                }
            }
        }
        // A node's second track of a kind adds its keys to the first one's
        // list, sorted in among them.
        quint64& sorted = mNode.trackKeys[tag.track - POS_TRACK];
        mKeySortSteps += (sorted + keys) * (sorted + keys) - sorted * sorted;
        sorted += keys;
        if (mKeySortSteps > MAX_KEY_SORT_STEPS) {
            return fail(QStringLiteral("tracks with more keys than lib3ds sorts in tens of seconds"));
        }
        mLib3dsBytes += (quint64)keys * keyBytes(tag.kind);
        // lib3ds crashes reading a second morph track with keys into a node
        // whose first one had keys.
        if (tag.kind == KeyKind::Morph && keys > 0 && ++mNode.morphTracks > 1) {
            return fail(QStringLiteral("node with a second morph track at offset %1").arg(begin));
        }
        return true;
    }

    // The model loader and the inspector see every face as the file has it
    // and deal with the bad ones themselves, but lib3ds works out normals
    // from the points the faces name: corners past the points are noted
    // here, read as 0 and put back afterwards. A mesh without points has
    // no point 0 to read either.
    bool hideFarCorners(int sameName)
    {
        const int points = mPoints < 0 ? 0 : mPoints;
        for (int f = 0; f < mFaceList.count; f++) {
            const quint32 record = mFaceList.offset + 8 * (quint32)f;
            FarFace far{ mObjectName, sameName, (unsigned int)f, record, { u16(record), u16(record + 2), u16(record + 4) } };
            if (far.points[0] < points && far.points[1] < points && far.points[2] < points) {
                continue;
            }
            if (points == 0) {
                return fail(QStringLiteral("face point index %1 past the 0 points of its mesh").arg(mMaxIndex));
            }
            farFaces.append(far);
        }
        return true;
    }

    // A 16-bit count followed by count records of the given size.
    bool counted(quint32 begin, quint32 end, quint32 recordSize, int* count)
    {
        if (end - begin < 2) {
            return fail(QStringLiteral("list without count at offset %1").arg(begin));
        }
        const quint32 n = u16(begin);
        if ((quint64)n * recordSize > end - begin - 2) {
            return fail(QStringLiteral("list of %1 entries longer than its chunk at offset %2").arg(n).arg(begin));
        }
        if (count) {
            *count = (int)n;
        }
        return true;
    }

    struct FaceList {
        quint32 offset = 0;
        int count = 0;
    };

    static const quint16 NO_NODE = 0xFFFF;
    // The node being read: lib3ds keeps one id and one parent per node,
    // whatever lies inside it.
    struct NodeState {
        quint16 tag = 0;
        quint16 id = 0;
        quint16 parent = 0;
        int morphTracks = 0;
        // Keys read into each of its tracks, by track chunk.
        quint64 trackKeys[HIDE_TRACK - POS_TRACK + 1] = {};
    };

    const unsigned char* mData;
    quint32 mSize;
    bool mHide;
    QByteArray mObjectName;
    QHash<QByteArray, int> mMeshesNamed;
    FaceList mFaceList;
    quint16 mListNodes = 0;
    int mPoints = -1;
    int mTexels = -1;
    int mFaces = 0;
    int mMaxIndex = -1;
    NodeState mNode;
    quint64 mNodes = 0;
    quint64 mMeshes = 0;
    quint64 mLights = 0;
    quint64 mCameras = 0;
    quint64 mMaterials = 0;
    quint64 mKeySortSteps = 0;
    quint64 mLib3dsBytes = sizeof(Lib3dsFile) + ALLOCATION;
};

// A repeating track whose keys all sit on one frame has no length to repeat
// over: lib3ds then runs off the end of its key list while evaluating it.
template <class Track>
bool repeatsWithoutLength(const Track& track)
{
    if (!(track.flags & LIB3DS_REPEAT) || !track.keyL || !track.keyL->next) {
        return false;
    }
    for (auto* key = track.keyL->next; key; key = key->next) {
        if (key->tcb.frame != track.keyL->tcb.frame) {
            return false;
        }
    }
    return true;
}

// Calls visit(track, interpolated) for every track of a node, by node type:
// lib3ds interpolates between the keys of most, and only picks a key of the
// hide and morph tracks.
template <class Visit>
void forEachTrack(const Lib3dsNode* node, Visit visit)
{
    const Lib3dsNodeData& data = node->data;
    switch (node->type) {
    case LIB3DS_AMBIENT_NODE:
        visit(data.ambient.col_track, true);
        break;
    case LIB3DS_OBJECT_NODE:
        visit(data.object.pos_track, true);
        visit(data.object.rot_track, true);
        visit(data.object.scl_track, true);
        visit(data.object.morph_track, false);
        visit(data.object.hide_track, false);
        break;
    case LIB3DS_CAMERA_NODE:
        visit(data.camera.pos_track, true);
        visit(data.camera.fov_track, true);
        visit(data.camera.roll_track, true);
        break;
    case LIB3DS_TARGET_NODE:
        visit(data.target.pos_track, true);
        break;
    case LIB3DS_LIGHT_NODE:
        visit(data.light.pos_track, true);
        visit(data.light.col_track, true);
        visit(data.light.hotspot_track, true);
        visit(data.light.falloff_track, true);
        visit(data.light.roll_track, true);
        break;
    case LIB3DS_SPOT_NODE:
        visit(data.spot.pos_track, true);
        break;
    default:
        break;
    }
}

bool nodeRepeatsWithoutLength(const Lib3dsNode* node)
{
    bool repeats = false;
    forEachTrack(node, [&repeats](const auto& track, bool interpolated) {
        repeats = repeats || (interpolated && repeatsWithoutLength(track));
    });
    return repeats;
}

// Every node of the tree, parents before their children, each with its depth
// (1 for the top level), without recursion: the tree may be too deep for it.
template <class Visit>
void forEachNode(const Lib3dsFile* file, Visit visit)
{
    QList<QPair<const Lib3dsNode*, int>> nodes;
    for (const Lib3dsNode* n = file->nodes; n; n = n->next) {
        nodes.append({ n, 1 });
    }
    for (int i = 0; i < nodes.count(); i++) {
        const QPair<const Lib3dsNode*, int> node = nodes[i];
        visit(node.first, node.second);
        for (const Lib3dsNode* c = node.first->childs; c; c = c->next) {
            nodes.append({ c, node.second + 1 });
        }
    }
}

// lib3ds reads through this in-memory stream. Past the end it reads zeros,
// not whatever its buffers held, and a file that keeps it reading far longer
// than its size allows (a chunk that claims no length sends lib3ds round the
// same spot for ever) is abandoned by jumping back out of lib3ds.
struct GuardedStream {
    const char* data;
    long size;
    // Reads up to here see zeros past the data and do not fail.
    long padded;
    long pos;
    bool error;
    quint64 budget;
    jmp_buf abandon;
};

bool spend(GuardedStream* s)
{
    if (s->budget == 0) {
        return false;
    }
    s->budget--;
    return true;
}

Lib3dsBool streamError(void* self)
{
    return static_cast<GuardedStream*>(self)->error ? LIB3DS_TRUE : LIB3DS_FALSE;
}

long streamSeek(void* self, long offset, Lib3dsIoSeek origin)
{
    GuardedStream* s = static_cast<GuardedStream*>(self);
    if (!spend(s)) {
        longjmp(s->abandon, 1);
    }
    const long base = origin == LIB3DS_SEEK_CUR ? s->pos : origin == LIB3DS_SEEK_END ? s->padded : 0;
    if (offset > 0 && base > LONG_MAX - offset) {
        s->error = true;
        return -1;
    }
    const long to = base + offset;
    if (to < 0) {
        s->error = true;
        return -1;
    }
    s->pos = to;
    return 0;
}

long streamTell(void* self)
{
    return static_cast<GuardedStream*>(self)->pos;
}

size_t streamRead(void* self, void* buffer, size_t size)
{
    GuardedStream* s = static_cast<GuardedStream*>(self);
    if (!spend(s)) {
        longjmp(s->abandon, 1);
    }
    const long available = s->pos < s->size ? s->size - s->pos : 0;
    const size_t n = std::min<size_t>(size, (size_t)available);
    if (n > 0) {
        std::memcpy(buffer, s->data + s->pos, n);
    }
    if (n < size) {
        std::memset(static_cast<char*>(buffer) + n, 0, size - n);
    }
    const long within = s->pos < s->padded ? s->padded - s->pos : 0;
    if ((size_t)within < size) {
        s->error = true;
        s->pos += (long)size;
        return n;
    }
    s->pos += (long)size;
    return size;
}

size_t streamWrite(void*, const void*, size_t)
{
    return 0;
}

// Only plain data lives in this frame and in the lib3ds frames that the jump
// leaves, so nothing is skipped that would need a destructor.
Lib3dsBool readWithin(Lib3dsFile* file, Lib3dsIo* io, GuardedStream* stream)
{
    if (setjmp(stream->abandon) != 0) {
        return LIB3DS_FALSE;
    }
    return lib3ds_file_read(file, io);
}

Lib3dsFile* readGuarded(const QByteArray& bytes, QString* error)
{
    GuardedStream stream;
    stream.data = bytes.constData();
    stream.size = bytes.size();
    stream.padded = stream.size + READ_PADDING;
    stream.pos = 0;
    stream.error = false;
    // lib3ds makes about one call per byte of a sound file, strings and
    // repeated chunk headers included.
    stream.budget = 16 * (quint64)bytes.size() + 65536;
    Lib3dsIo* io = lib3ds_io_new(&stream, streamError, streamSeek, streamTell, streamRead, streamWrite);
    Lib3dsFile* file = lib3ds_file_new();
    if (!io || !file) {
        if (io) {
            lib3ds_io_free(io);
        }
        if (file) {
            lib3ds_file_free(file);
        }
        *error = QStringLiteral("out of memory");
        return nullptr;
    }
    const bool ok = readWithin(file, io, &stream);
    lib3ds_io_free(io);
    if (stream.budget == 0) {
        // What lib3ds had built when it was stopped stays with it: only
        // finished parts are linked into the file.
        lib3ds_file_free(file);
        *error = QStringLiteral("lib3ds keeps reading the file without end");
        return nullptr;
    }
    if (!ok) {
        lib3ds_file_free(file);
        *error = QStringLiteral("lib3ds could not read the file");
        return nullptr;
    }
    return file;
}

} // namespace

bool Vn3dsFileCheck::checkLoaded(const Lib3dsFile* file, QString* error)
{
    if (!file) {
        if (error) {
            *error = QStringLiteral("no file");
        }
        return false;
    }
    QString problem;
    const quint64 levels = freeStack() / EVALUATION_LEVEL_BYTES;
    forEachNode(file, [&problem, levels](const Lib3dsNode* node, int depth) {
        if (!problem.isEmpty()) {
            return;
        }
        if ((quint64)depth > levels) {
            problem = QStringLiteral("key-frame nodes nested more than %1 deep, deeper than lib3ds can evaluate on the "
                                     "stack of this thread").arg(levels);
        } else if (nodeRepeatsWithoutLength(node)) {
            problem = QStringLiteral("node %1 repeats a track whose keys all sit on one frame")
                          .arg(QString::fromLatin1(node->name, (int)strnlen(node->name, sizeof(node->name))));
        }
    });
    if (!problem.isEmpty() && error) {
        *error = problem;
    }
    return problem.isEmpty();
}

quint64 Vn3dsFileCheck::trackKeys(const Lib3dsFile* file)
{
    quint64 keys = 0;
    if (!file) {
        return keys;
    }
    forEachNode(file, [&keys](const Lib3dsNode* node, int) {
        forEachTrack(node, [&keys](const auto& track, bool) {
            for (auto* key = track.keyL; key; key = key->next) {
                keys++;
            }
        });
    });
    return keys;
}

namespace {

quint64 saturatingAdd(quint64 a, quint64 b)
{
    quint64 sum;
    return __builtin_add_overflow(a, b, &sum) ? ~0ull : sum;
}

quint64 saturatingMul(quint64 a, quint64 b)
{
    quint64 product;
    return __builtin_mul_overflow(a, b, &product) ? ~0ull : product;
}

// The keys lib3ds walks evaluating a track at every frame from 0 to frames
// - 1. It walks the track from its first key to the one in force: before
// the first key's frame and from the last one's on it walks them all, a
// repeating track past its last key about twice over (to its end, then
// again to the frame's place in the repeat), and between them the keys up
// to the frame.
template <class Track>
quint64 keyWalksOf(const Track& track, quint64 frames)
{
    quint64 keys = 0;
    qint64 first = LLONG_MAX;
    qint64 last = LLONG_MIN;
    for (auto* key = track.keyL; key; key = key->next) {
        keys++;
        first = std::min<qint64>(first, key->tcb.frame);
        last = std::max<qint64>(last, key->tcb.frame);
    }
    if (keys == 0 || frames == 0) {
        return 0;
    }
    const qint64 end = (qint64)std::min<quint64>(frames, (quint64)LLONG_MAX);
    const qint64 from = std::max<qint64>(first, 0);
    const qint64 to = std::min<qint64>(last, end);
    const bool repeats = (track.flags & LIB3DS_REPEAT) != 0;
    // Frames before the first key, and from the last key on.
    quint64 walks = 0;
    if (!repeats) {
        walks = saturatingMul(keys, (quint64)std::min<qint64>(from, end));
    }
    if (end > last) {
        walks = saturatingAdd(walks, saturatingMul((repeats ? 2 : 1) * keys, (quint64)(end - std::max<qint64>(last, 0))));
    }
    // Between them each key is walked at every frame from its own on.
    if (to > from) {
        for (auto* key = track.keyL; key; key = key->next) {
            const qint64 frame = std::max<qint64>(key->tcb.frame, from);
            if (frame < to) {
                walks = saturatingAdd(walks, (quint64)(to - frame));
            }
        }
    }
    return walks;
}

} // namespace

quint64 Vn3dsFileCheck::keyWalks(const Lib3dsFile* file, quint64 frames)
{
    quint64 walks = 0;
    if (!file) {
        return walks;
    }
    forEachNode(file, [&walks, frames](const Lib3dsNode* node, int) {
        forEachTrack(node, [&walks, frames](const auto& track, bool) {
            // lib3ds does not walk a hide track's keys as it evaluates.
            if constexpr (!std::is_same_v<std::decay_t<decltype(track)>, Lib3dsBoolTrack>) {
                walks = saturatingAdd(walks, keyWalksOf(track, frames));
            }
        });
    });
    return walks;
}

quint64 Vn3dsFileCheck::nodeCount(const Lib3dsFile* file)
{
    quint64 count = 0;
    if (file) {
        forEachNode(file, [&count](const Lib3dsNode*, int) { count++; });
    }
    return count;
}

quint64 Vn3dsFileCheck::freeStack()
{
    // Where a thread's stack lies: found once for each thread (for a
    // program's main thread the search reads the process's whole memory
    // map).
    struct Stack {
        const char* bottom = nullptr;
        size_t size = 0;
    };
    thread_local const Stack stack = [] {
        Stack found;
        pthread_attr_t attributes;
        void* low = nullptr;
        if (pthread_getattr_np(pthread_self(), &attributes) == 0) {
            if (pthread_attr_getstack(&attributes, &low, &found.size) == 0) {
                found.bottom = static_cast<const char*>(low);
            }
            pthread_attr_destroy(&attributes);
        }
        return found;
    }();
    // Stacks grow down, from the top of the range the thread was given.
    const char* here = static_cast<const char*>(__builtin_frame_address(0));
    if (!stack.bottom || here <= stack.bottom || here > stack.bottom + stack.size) {
        // Where the thread's stack cannot be known, what any thread has.
        return 512u << 10;
    }
    // The frames between the caller and the walks it starts (an event
    // handler's, a library's own) take the rest: a quarter of what is left,
    // a megabyte at most.
    const quint64 below = (quint64)(here - stack.bottom);
    return below - std::min<quint64>(below / 4, 1u << 20);
}

bool Vn3dsFileCheck::checkBytes(const QByteArray& bytes, QString* error)
{
    Checker checker(bytes, RefuseFarCorners);
    const bool ok = checker.run();
    if (!ok && error) {
        *error = checker.error;
    }
    return ok;
}

namespace {

qint64 gMemoryLimit = 0;
quint64 gEvaluationLimit = 0;

// lib3ds walks about a hundred million track keys a second while it
// evaluates a file (fewer when its key lists no longer fit in the caches):
// this many take it twenty seconds or more.
const quint64 EVALUATION_STEPS = 2147483648ull;

// What the machine can give the process: its memory, within the process's
// own limits. Not what happens to be free at the moment, which would make
// the same file load or not by what else runs.
qint64 machineMemory()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    qint64 memory = pages > 0 && pageSize > 0 ? (qint64)pages * pageSize : (qint64)1 << 30;
    for (int resource : { RLIMIT_AS, RLIMIT_DATA }) {
        struct rlimit limit;
        if (getrlimit(resource, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
            memory = std::min(memory, (qint64)std::min<rlim_t>(limit.rlim_cur, (rlim_t)LLONG_MAX));
        }
    }
    return memory;
}

QString megabytes(quint64 bytes)
{
    return QString::number((bytes + (1u << 20) - 1) >> 20);
}

// The largest file a byte array holds.
const qint64 MAX_FILE_SIZE = (qint64)INT_MAX - 64;

} // namespace

qint64 Vn3dsFileCheck::memoryLimit()
{
    // A model may take half: the program, its other models and the GL
    // driver need the rest.
    return gMemoryLimit > 0 ? gMemoryLimit : machineMemory() / 2;
}

quint64 Vn3dsFileCheck::evaluationLimit()
{
    return gEvaluationLimit > 0 ? gEvaluationLimit : EVALUATION_STEPS;
}

void Vn3dsFileCheck::setLimits(qint64 memory, quint64 evaluationSteps)
{
    gMemoryLimit = memory > 0 ? memory : 0;
    gEvaluationLimit = evaluationSteps;
}

Lib3dsFile* Vn3dsFileCheck::loadBytes(const QByteArray& bytes, QString* error, FaceCorners corners)
{
    QString text;
    Checker checker(bytes, corners);
    Lib3dsFile* result = nullptr;
    if (!checker.run()) {
        text = checker.error;
    } else if (checker.nodes() > freeStack() / READ_LEVEL_BYTES) {
        // Each node may be filed below the one before it.
        text = QStringLiteral("%1 key-frame nodes, which lib3ds could nest deeper than it can read on the stack of "
                              "this thread").arg(checker.nodes());
    } else {
        // The bytes, their copy with far corners hidden, and what lib3ds
        // builds from them.
        const quint64 needed = (quint64)bytes.size() * (checker.farFaces.isEmpty() ? 1 : 2) + checker.lib3dsBytes();
        const qint64 limit = memoryLimit();
        if (needed > (quint64)limit) {
            text = QStringLiteral("lib3ds needs %1 MB for this file, more than the %2 MB this machine can give")
                       .arg(megabytes(needed), megabytes((quint64)limit));
        } else if (checker.farFaces.isEmpty()) {
            result = readGuarded(bytes, &text);
        } else {
            QByteArray hidden = bytes;
            for (const FarFace& far : checker.farFaces) {
                std::memset(hidden.data() + far.offset, 0, 6);
            }
            // Where a chunk runs past its parent, lib3ds reads the same
            // bytes as parts of both: a face hidden in one may be a chunk's
            // header in the other. lib3ds reads only what was checked.
            Checker again(hidden, RefuseFarCorners);
            if (again.run()) {
                result = readGuarded(hidden, &text);
            } else {
                text = again.error;
            }
            // Each mesh by its name and how many of that name came before it,
            // as the check counts them: one walk, however many faces.
            QHash<QPair<QByteArray, int>, Lib3dsMesh*> meshes;
            QHash<QByteArray, int> seen;
            for (Lib3dsMesh* mesh = result ? result->meshes : nullptr; mesh; mesh = mesh->next) {
                const QByteArray name(mesh->name, int(qstrnlen(mesh->name, sizeof(mesh->name))));
                meshes.insert(qMakePair(name, ++seen[name]), mesh);
            }
            for (const FarFace& far : result ? checker.farFaces : QList<FarFace>()) {
                const QByteArray name = far.mesh.left(int(qstrnlen(far.mesh.constData(), sizeof(Lib3dsMesh::name))));
                Lib3dsMesh* mesh = meshes.value(qMakePair(name, far.sameName));
                if (mesh && far.face < mesh->faces) {
                    std::copy(far.points, far.points + 3, mesh->faceL[far.face].points);
                }
            }
        }
    }
    if (result && !checkLoaded(result, &text)) {
        lib3ds_file_free(result);
        result = nullptr;
    }
    if (!result && error) {
        *error = text;
    }
    return result;
}

Lib3dsFile* Vn3dsFileCheck::load(const QString& fileName, QString* error, FaceCorners corners)
{
    QFile file(fileName);
    QString text;
    if (!file.open(QIODevice::ReadOnly)) {
        text = QStringLiteral("cannot open the file: %1").arg(file.errorString());
    } else if (file.size() > memoryLimit()) {
        text = QStringLiteral("file of %1 MB, more than the %2 MB this machine can give")
                   .arg(megabytes((quint64)file.size()), megabytes((quint64)memoryLimit()));
    } else if (file.size() > MAX_FILE_SIZE) {
        text = QStringLiteral("file larger than %1 MB").arg(MAX_FILE_SIZE >> 20);
    } else {
        QByteArray bytes;
        try {
            bytes = file.readAll();
        } catch (const std::bad_alloc&) {
            text = QStringLiteral("not enough memory to read the file");
        }
        if (text.isEmpty() && bytes.size() != file.size()) {
            text = QStringLiteral("cannot read the file: %1").arg(file.errorString());
        }
        if (text.isEmpty()) {
            return loadBytes(bytes, error, corners);
        }
    }
    if (error) {
        *error = text;
    }
    return nullptr;
}
