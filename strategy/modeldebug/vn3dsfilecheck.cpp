#include "vn3dsfilecheck.h"

#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QPair>
#include <algorithm>
#include <climits>
#include <csetjmp>
#include <cstring>
#include <lib3ds/file.h>
#include <lib3ds/io.h>
#include <lib3ds/mesh.h>
#include <lib3ds/node.h>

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
    MAT_ENTRY = 0xAFFF,
    KFDATA = 0xB000,
    FIRST_NODE = 0xB001,
    LAST_NODE = 0xB007,
    NODE_HDR = 0xB010,
    NODE_ID = 0xB030,
    FIRST_TRACK = 0xB020,
    LAST_TRACK = 0xB029,
    MORPH_TRACK = 0xB026,
    KFHDR = 0xB00A,
};

// Chunks whose children lib3ds walks after a head of fixed size. lib3ds
// takes a child's length on trust: a length below 6 sends it round the same
// spot for ever or makes it refuse the file half read, so every child of
// these is checked like the children of the chunks above.
struct Container {
    quint16 id;
    quint8 head;
};
const Container containers[] = {
    { 0x2100, 0 },  // ambient light
    { 0x1200, 0 },  // solid background
    { 0x1300, 4 },  // gradient background: its midpoint
    { 0x2200, 16 }, // fog: near and far plane and density
    { 0x2302, 16 }, // layer fog: heights, density, flags
    { 0x2300, 16 }, // distance cue: near and far plane and dimming
    { 0x3000, 0 },  // default view
    { 0x7001, 14 }, // viewport layout: seven words
    { 0x4600, 12 }, // light: its position
    { 0x4610, 20 }, // spotlight: target, hot spot, fall-off
    { 0x4700, 32 }, // camera: position, target, roll, lens
    // A material's colours, percentages and maps (the material itself
    // below, with its count).
    { 0xA010, 0 }, { 0xA020, 0 }, { 0xA030, 0 },
    { 0xA040, 0 }, { 0xA041, 0 }, { 0xA050, 0 }, { 0xA052, 0 }, { 0xA053, 0 }, { 0xA084, 0 },
    { 0xA200, 0 }, { 0xA33E, 0 }, { 0xA33A, 0 }, { 0xA340, 0 }, { 0xA210, 0 }, { 0xA342, 0 },
    { 0xA230, 0 }, { 0xA344, 0 }, { 0xA204, 0 }, { 0xA348, 0 }, { 0xA33C, 0 }, { 0xA346, 0 },
    { 0xA33D, 0 }, { 0xA34A, 0 }, { 0xA220, 0 }, { 0xA34C, 0 },
};

// Chunks that begin with names lib3ds reads into buffers of a fixed size:
// a name that does not end inside its buffer makes it refuse the file.
struct Names {
    quint16 id;
    quint8 offset;
    quint8 buffer;
    quint8 count;
};
const Names names[] = {
    { 0xA000, 0, 64, 1 },  // material name
    { 0xA300, 0, 64, 1 },  // map file name
    { 0x4190, 0, 64, 6 },  // box map: six material names
    { 0xB011, 0, 64, 1 },  // instance name
    { 0x1100, 0, 64, 1 },  // background bitmap
    { 0x4653, 0, 64, 1 },  // spotlight projector
    { 0x4654, 0, 64, 1 },  // light exclusion
    { 0x3080, 0, 64, 1 },  // camera view
    { KFHDR, 2, 13, 1 },   // key-frame header: after the revision word
};
const int NAME_BUFFER = 64;
const int MORPH_NAME_BUFFER = 11;

const qint64 MAX_FILE_SIZE = 256 * 1024 * 1024;
// lib3ds files every node by searching the whole tree and sorts it in among
// its siblings by name: 20000 nodes take it over a second, and the time
// grows with the square of the number.
const int MAX_NODES = 20000;
// lib3ds, and every reader of the tree after it, walks the node tree
// recursively: a chain of tens of thousands of nodes overflows the stack.
// Models nest a few dozen deep.
const int MAX_NODE_DEPTH = 4096;
// lib3ds keeps objects and materials in lists sorted by name, searched from
// the start for every one it adds: 20000 of either take it about a second,
// and the time grows with the square of the number.
const int MAX_OBJECTS = 20000;
const int MAX_MATERIALS = 20000;
// The keys of a track go into a list sorted the same way: 20000 keys in one
// track take a third of a second. Over a file the sorting takes the sum of
// the squares of the tracks' key counts; this many steps take seconds.
const quint32 MAX_TRACK_KEYS = 20000;
const quint64 MAX_KEY_SORT_STEPS = 2147483648ull;
// lib3ds may read a little past the end of a chunk that is too short for
// what it holds: it sees zeros there, as if the file went on, instead of
// failing half way through the file.
const int READ_PADDING = 4096;

// A face whose corners lie past its mesh's points, as the file has it.
struct FarFace {
    QByteArray mesh;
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
        // lib3ds reads material libraries and projects as well as scenes.
        const quint16 id = u16(0);
        if (id != MAIN3DS && id != MLIBMAGIC && id != CMAGIC) {
            return fail(QStringLiteral("not a .3ds file"));
        }
        const quint32 length = u32(2);
        if (length < 6 || length > mSize) {
            return fail(QStringLiteral("truncated file: the main chunk needs %1 bytes, the file has %2")
                            .arg(length).arg(mSize));
        }
        return children(MAIN3DS, 6, length);
    }

    QString error;
    QList<FarFace> farFaces;

private:
    bool fail(const QString& text)
    {
        error = text;
        return false;
    }

    quint16 u16(quint32 at) const { return (quint16)(mData[at] | (mData[at + 1] << 8)); }
    // What lib3ds reads at an offset that may lie past the end: zeros there.
    quint32 u32Padded(quint32 at) const
    {
        quint32 v = 0;
        for (int i = 3; i >= 0; i--) {
            v = (v << 8) | (at + i < mSize ? mData[at + i] : 0);
        }
        return v;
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
    quint32 u32(quint32 at) const
    {
        return (quint32)mData[at] | ((quint32)mData[at + 1] << 8) | ((quint32)mData[at + 2] << 16)
             | ((quint32)mData[at + 3] << 24);
    }

    // Walks the chunks between begin and end, inside a chunk of id parent.
    bool children(quint16 parent, quint32 begin, quint32 end)
    {
        quint32 at = begin;
        while (at < end) {
            if (end - at < 6) {
                return fail(QStringLiteral("broken chunk at offset %1").arg(at));
            }
            const quint16 id = u16(at);
            // lib3ds takes a chunk id of 0 for the end of a list and reads
            // nothing after it: neither does the check.
            if (id == 0) {
                return true;
            }
            const quint32 length = u32(at + 2);
            if (length < 6 || length > end - at) {
                return fail(QStringLiteral("broken chunk 0x%1 at offset %2")
                                .arg(id, 4, 16, QLatin1Char('0')).arg(at));
            }
            if (!chunk(parent, id, at + 6, at + length)) {
                return false;
            }
            at += length;
        }
        return true;
    }

    bool chunk(quint16 parent, quint16 id, quint32 begin, quint32 end)
    {
        for (const Names& n : names) {
            if (n.id != id) {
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
            if (c.id == id) {
                return end - begin < c.head || children(id, begin + c.head, end);
            }
        }
        switch (id) {
        case MDATA:
            return children(id, begin, end);
        case KFDATA:
            // lib3ds numbers the nodes of each key-frame list from 0.
            mListNodes = 0;
            return children(id, begin, end);
        case MAT_ENTRY:
            if (++mMaterials > MAX_MATERIALS) {
                return fail(QStringLiteral("more than %1 materials").arg(MAX_MATERIALS));
            }
            return children(id, begin, end);
        case NAMED_OBJECT: {
            if (++mObjects > MAX_OBJECTS) {
                return fail(QStringLiteral("more than %1 named objects").arg(MAX_OBJECTS));
            }
            const void* zero = std::memchr(mData + begin, 0, end - begin);
            if (!zero) {
                return fail(QStringLiteral("object name without end at offset %1").arg(begin));
            }
            if (static_cast<const unsigned char*>(zero) - mData - begin >= NAME_BUFFER) {
                return fail(QStringLiteral("object name longer than %1 bytes at offset %2").arg(NAME_BUFFER - 1).arg(begin));
            }
            mObjectName = QByteArray(reinterpret_cast<const char*>(mData + begin),
                                     (int)(static_cast<const unsigned char*>(zero) - mData - begin));
            return children(id, (quint32)(static_cast<const unsigned char*>(zero) - mData) + 1, end);
        }
        case N_TRI_OBJECT:
            if (parent != NAMED_OBJECT) {
                return true;
            }
            mPoints = -1;
            mTexels = -1;
            mMaxIndex = -1;
            mFaceLists.clear();
            if (!children(id, begin, end)) {
                return false;
            }
            if (mHide) {
                return hideFarCorners();
            }
            if (mMaxIndex >= 0 && mMaxIndex >= (mPoints < 0 ? 0 : mPoints)) {
                return fail(QStringLiteral("face point index %1 past the %2 points of its mesh")
                                .arg(mMaxIndex).arg(mPoints < 0 ? 0 : mPoints));
            }
            return true;
        case POINT_ARRAY:
            return counted(begin, end, 12, &mPoints);
        case POINT_FLAG_ARRAY:
            return counted(begin, end, 2, nullptr);
        case TEX_VERTS:
            return counted(begin, end, 8, &mTexels);
        case FACE_ARRAY: {
            int faces = 0;
            if (!counted(begin, end, 8, &faces)) {
                return false;
            }
            for (int i = 0; i < faces; i++) {
                for (int k = 0; k < 3; k++) {
                    mMaxIndex = std::max(mMaxIndex, (int)u16(begin + 2 + 8 * i + 2 * k));
                }
            }
            mFaces = faces;
            mFaceLists.append({ begin + 2, faces, mPoints < 0 ? 0 : mPoints });
            return children(id, begin + 2 + 8 * faces, end);
        }
        case MSH_MAT_GROUP: {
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
        case SMOOTH_GROUP:
            if ((quint64)mFaces * 4 > end - begin) {
                return fail(QStringLiteral("smoothing list shorter than the face list"));
            }
            return true;
        default:
            break;
        }
        if (parent == KFDATA && id >= FIRST_NODE && id <= LAST_NODE) {
            return node(id, begin, end);
        }
        if (parent >= FIRST_NODE && parent <= LAST_NODE && id == NODE_ID) {
            if (end - begin < 2) {
                return fail(QStringLiteral("node id chunk too short at offset %1").arg(begin));
            }
            mNodeId = u16(begin);
            return true;
        }
        if (parent >= FIRST_NODE && parent <= LAST_NODE && id == NODE_HDR) {
            // name, two flag words, then the parent's id
            const void* zero = std::memchr(mData + begin, 0, end - begin);
            const quint32 at = zero ? (quint32)(static_cast<const unsigned char*>(zero) - mData) + 1 : end;
            if (at - begin > (quint32)NAME_BUFFER) {
                return fail(QStringLiteral("node name longer than %1 bytes at offset %2").arg(NAME_BUFFER - 1).arg(begin));
            }
            if (end - at < 6) {
                return fail(QStringLiteral("broken node header at offset %1").arg(begin));
            }
            mParentId = u16(at + 4);
            return true;
        }
        if (id >= FIRST_TRACK && id <= LAST_TRACK && parent >= FIRST_NODE && parent <= LAST_NODE) {
            // flags (2), two unknown words (8), key count (4), then keys of
            // at least a frame number and a flag word each.
            if (end - begin < 14) {
                return fail(QStringLiteral("track chunk too short at offset %1").arg(begin));
            }
            const quint32 keys = u32(begin + 10);
            if ((quint64)keys * 6 > end - begin - 14) {
                return fail(QStringLiteral("track with %1 keys in %2 bytes").arg(keys).arg(end - begin - 14));
            }
            if (keys > MAX_TRACK_KEYS) {
                return fail(QStringLiteral("track with %1 keys, more than %2").arg(keys).arg(MAX_TRACK_KEYS));
            }
            mKeySortSteps += (quint64)keys * keys;
            if (mKeySortSteps > MAX_KEY_SORT_STEPS) {
                return fail(QStringLiteral("tracks with more keys than lib3ds sorts in a few seconds"));
            }
            // lib3ds crashes reading a second morph track with keys into
            // a node whose first one had keys.
            if (id == MORPH_TRACK && keys > 0 && ++mMorphTracks > 1) {
                return fail(QStringLiteral("node with a second morph track at offset %1").arg(begin));
            }
            if (id == MORPH_TRACK) {
                // Each key: frame, flags, a float per flag of the low five,
                // then the name of the object to morph into, which lib3ds
                // reads into 11 bytes whatever room its key has.
                quint32 at = begin + 14;
                for (quint32 k = 0; k < keys; k++) {
                    const quint32 flags = u32Padded(at + 4) & 0x1F;
                    at = nameEnd(at + 6 + 4 * (quint32)__builtin_popcount(flags), MORPH_NAME_BUFFER);
                    if (at == 0) {
                        return fail(QStringLiteral("morph key name longer than %1 bytes at offset %2")
                                        .arg(MORPH_NAME_BUFFER - 1).arg(begin));
                    }
                }
            }
        }
        return true;
    }

    // lib3ds files a node below the node with its parent id as soon as it is
    // read; a node that names itself as its parent sends it into endless
    // recursion. Nodes in a circle or sharing a number are safe: lib3ds
    // only files a node below one it can reach from the top of the tree, and
    // every node it moves goes lower, so it ends with a tree.
    bool node(quint16 id, quint32 begin, quint32 end)
    {
        // lib3ds numbers a node by its place in the list and files it under
        // parent 0: a first node without its id and header chunks is its own
        // parent too.
        mNodeId = mListNodes++;
        mParentId = 0;
        mMorphTracks = 0;
        if (++mNodes > MAX_NODES) {
            return fail(QStringLiteral("more than %1 key-frame nodes").arg(MAX_NODES));
        }
        if (!children(id, begin, end)) {
            return false;
        }
        if (mNodeId != NO_NODE && mNodeId == mParentId) {
            return fail(QStringLiteral("node %1 names itself as its parent").arg(mNodeId));
        }
        return true;
    }

    // The model loader sees every face as the file has it and leaves out the
    // bad ones itself, but lib3ds works out normals from the points the
    // faces name: corners past the points are noted here, read as 0 and put
    // back afterwards. A face list read before any points uses none.
    bool hideFarCorners()
    {
        const int points = mPoints < 0 ? 0 : mPoints;
        for (const FaceList& list : mFaceLists) {
            const int limit = std::min(list.points, points);
            for (int f = 0; f < list.count; f++) {
                const quint32 record = list.offset + 8 * (quint32)f;
                FarFace far{ mObjectName, (unsigned int)f, record, { u16(record), u16(record + 2), u16(record + 4) } };
                if (far.points[0] < limit && far.points[1] < limit && far.points[2] < limit) {
                    continue;
                }
                if (limit == 0) {
                    const int index = std::max({ (int)far.points[0], (int)far.points[1], (int)far.points[2] });
                    return fail(QStringLiteral("face point index %1 past the 0 points of its mesh").arg(index));
                }
                farFaces.append(far);
            }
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
        quint32 offset;
        int count;
        int points;
    };

    const unsigned char* mData;
    quint32 mSize;
    bool mHide;
    QByteArray mObjectName;
    QList<FaceList> mFaceLists;
    quint16 mListNodes = 0;
    int mPoints = -1;
    int mTexels = -1;
    int mFaces = 0;
    int mMaxIndex = -1;
    static const quint16 NO_NODE = 0xFFFF;
    quint16 mNodeId = 0;
    quint16 mParentId = 0;
    int mNodes = 0;
    int mMorphTracks = 0;
    int mObjects = 0;
    int mMaterials = 0;
    quint64 mKeySortSteps = 0;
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
    std::memset(buffer, 0, size);
    const long available = s->pos < s->size ? s->size - s->pos : 0;
    const size_t n = std::min<size_t>(size, (size_t)available);
    if (n > 0) {
        std::memcpy(buffer, s->data + s->pos, n);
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
    forEachNode(file, [&problem](const Lib3dsNode* node, int depth) {
        if (!problem.isEmpty()) {
            return;
        }
        if (depth > MAX_NODE_DEPTH) {
            problem = QStringLiteral("key-frame nodes nested more than %1 deep").arg(MAX_NODE_DEPTH);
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

quint64 Vn3dsFileCheck::nodeCount(const Lib3dsFile* file)
{
    quint64 count = 0;
    if (file) {
        forEachNode(file, [&count](const Lib3dsNode*, int) { count++; });
    }
    return count;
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

Lib3dsFile* Vn3dsFileCheck::loadBytes(const QByteArray& bytes, QString* error, FaceCorners corners)
{
    QString text;
    Checker checker(bytes, corners);
    Lib3dsFile* result = nullptr;
    if (!checker.run()) {
        text = checker.error;
    } else if (checker.farFaces.isEmpty()) {
        result = readGuarded(bytes, &text);
    } else {
        QByteArray hidden = bytes;
        for (const FarFace& far : checker.farFaces) {
            std::memset(hidden.data() + far.offset, 0, 6);
        }
        result = readGuarded(hidden, &text);
        for (const FarFace& far : result ? checker.farFaces : QList<FarFace>()) {
            Lib3dsMesh* mesh = lib3ds_file_mesh_by_name(result, far.mesh.constData());
            if (!mesh || far.face >= mesh->faces) {
                continue;
            }
            // Another mesh of the same name keeps its own faces.
            Lib3dsWord* now = mesh->faceL[far.face].points;
            if (now[0] != 0 || now[1] != 0 || now[2] != 0) {
                continue;
            }
            std::copy(far.points, far.points + 3, now);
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
    } else if (file.size() > MAX_FILE_SIZE) {
        text = QStringLiteral("file larger than %1 bytes").arg(MAX_FILE_SIZE);
    } else {
        return loadBytes(file.readAll(), error, corners);
    }
    if (error) {
        *error = text;
    }
    return nullptr;
}
