/*
 * Checks the raw bytes of a .3ds file before lib3ds parses them, then feeds lib3ds the same bytes
 * through memory callbacks. The scan walks the chunk tree, tests sizes, counts and node parents,
 * and stops at the first damage with a reason. Faces that reach past their mesh's points are
 * zeroed in the buffer and remembered. After the read, load writes the remembered corners into the
 * finished meshes. The scan must end before the read begins, because it edits the very buffer that
 * the read callback copies from.
 */
#include "vn3dsguard.h"

#include <QHash>
#include <QList>

#include <lib3ds/file.h>
#include <lib3ds/io.h>
#include <lib3ds/mesh.h>

#include <algorithm>
#include <cstring>

namespace {

// Chunk ids, as the format numbers them.
const quint16 mainChunk = 0x4D4D;
const quint16 libraryChunk = 0x3DAA;
const quint16 projectChunk = 0xC23D;
const quint16 meshDataChunk = 0x3D3D;
const quint16 namedObjectChunk = 0x4000;
const quint16 triangleObjectChunk = 0x4100;
const quint16 pointArrayChunk = 0x4110;
const quint16 faceArrayChunk = 0x4120;
const quint16 materialGroupChunk = 0x4130;
const quint16 keyframerChunk = 0xB000;
const quint16 firstNodeChunk = 0xB001;
const quint16 lastNodeChunk = 0xB007;
const quint16 nodeHeaderChunk = 0xB010;
const quint16 nodeIdChunk = 0xB030;
// Marks a top node; the climb through the parents in checkKeyframer ends here.
const quint16 noParent = 0xFFFF;
const quint16 firstTrackChunk = 0xB020;
const quint16 lastTrackChunk = 0xB029;
// Two bytes of id and four bytes of size. The size counts the header too, so the next chunk starts
// at the chunk's own position plus its size.
const qint64 headerSize = 6;
// A track: flags (2 bytes), 8 unused bytes, the key count (4), then keys of
// at least a frame number and flags (6 bytes) each.
const qint64 trackHeaderSize = 14;
const qint64 smallestKeySize = 6;
// Three corner numbers of two bytes each and one further word, which the scan leaves alone.
const qint64 faceSize = 8;

// Remembers a face whose corners were zeroed: the mesh name, its place in the face list and the
// corners as they stood in the file.
struct BadFace {
    QByteArray mesh;
    unsigned int face;
    Lib3dsWord points[3];
};

// Works directly on the caller's bytes and changes them where a face is bad. The list of bad faces
// is complete only after scan returned true, since a failure ends the walk early.
class Scanner
{
public:
    explicit Scanner(QByteArray* bytes) : mBytes(*bytes) {}

    bool scan()
    {
        if (mBytes.size() < headerSize)
            return fail(QStringLiteral("file too short"));
        const quint16 id = word(0);
        if (id != mainChunk && id != libraryChunk && id != projectChunk)
            return true; // lib3ds refuses it by itself
        qint64 end = 0;
        // The outermost chunk is bounded by the array itself. Bytes after its end are not
        // examined.
        if (!chunkEnd(0, mBytes.size(), &end))
            return false;
        return walk(headerSize, end, QByteArray());
    }

    const QList<BadFace>& badFaces() const { return mBad; }
    const QString& reason() const { return mReason; }

private:
    // Reads low byte first, so the bytes 34 12 give 0x1234. The casts to unsigned char keep a byte
    // of 0x80 or more from spreading its sign into the high half. The caller must have made sure
    // that both bytes exist.
    quint16 word(qint64 at) const
    {
        return quint16((unsigned char)mBytes[(int)at] | (unsigned char)mBytes[(int)at + 1] << 8);
    }
    // The high half is widened before the shift, because a plain 16-bit value would be promoted to
    // int and could overflow its sign bit.
    quint32 dword(qint64 at) const { return quint32(word(at)) | quint32(word(at + 2)) << 16; }
    void setWord(qint64 at, quint16 value)
    {
        mBytes[(int)at] = char(value & 0xff);
        mBytes[(int)at + 1] = char(value >> 8);
    }

    // Returns false so that a check can record its reason and leave in one statement; the callers
    // pass the false on unchanged.
    bool fail(const QString& reason)
    {
        mReason = reason;
        return false;
    }

    // A chunk must be at least its header and end inside its parent, or
    // lib3ds loops on it or reads what is not there.
    bool chunkEnd(qint64 at, qint64 parentEnd, qint64* end)
    {
        if (parentEnd - at < headerSize)
            return fail(QStringLiteral("chunk header cut off at byte %1").arg(at));
        // Held in 64 bits, so a claimed size of 0xFFFFFFFF stays a large positive number and fails
        // the comparison below instead of turning negative. With 10 bytes left in the parent,
        // sizes 6 to 10 pass.
        const qint64 size = dword(at + 2);
        if (size < headerSize || size > parentEnd - at)
            return fail(QStringLiteral("chunk 0x%1 at byte %2 has a bad size %3")
                            .arg(word(at), 4, 16, QLatin1Char('0'))
                            .arg(at)
                            .arg(size));
        *end = at + size;
        return true;
    }

    // Goes through sibling chunks from begin to end and descends just into the kinds tested here;
    // others are stepped over by their size. The name of the enclosing object is handed down for
    // messages and for finding the mesh again in load.
    bool walk(qint64 begin, qint64 end, const QByteArray& name)
    {
        for (qint64 at = begin; at < end;) {
            qint64 next = 0;
            if (!chunkEnd(at, end, &next))
                return false;
            const quint16 id = word(at);
            if (id == meshDataChunk && !walk(at + headerSize, next, name))
                return false;
            if (id == namedObjectChunk) {
                // The object's name, up to its zero byte, comes before the sub-chunks.
                const qint64 nameBegin = at + headerSize;
                const int zero = mBytes.indexOf('\0', (int)nameBegin);
                // The search runs to the end of the whole array, so the zero it finds may belong
                // to a later chunk. Such a hit counts as a missing end.
                if (zero < 0 || zero >= next)
                    return fail(QStringLiteral("object name without end at byte %1").arg(nameBegin));
                if (!walk(zero + 1, next, mBytes.mid((int)nameBegin, zero - (int)nameBegin)))
                    return false;
            }
            if (id == triangleObjectChunk && !checkMesh(at + headerSize, next, name))
                return false;
            if (id == keyframerChunk && !checkKeyframer(at + headerSize, next))
                return false;
            at = next;
        }
        return true;
    }

    // Works in two passes. The first checks that the lists fit their chunks and notes each face
    // list; the second checks the corners, which has to wait until the last point list of the mesh
    // is known.
    bool checkMesh(qint64 begin, qint64 end, const QByteArray& name)
    {
        // The normals lib3ds works out use the last point list; a face list
        // read before any points uses none.
        qint64 points = 0;
        bool havePoints = false;
        struct FaceList {
            qint64 at;
            qint64 count;
            qint64 points;
        };
        QList<FaceList> faceLists;
        for (qint64 at = begin; at < end;) {
            qint64 next = 0;
            if (!chunkEnd(at, end, &next))
                return false;
            const quint16 id = word(at);
            const qint64 data = at + headerSize;
            if (id == pointArrayChunk || id == faceArrayChunk) {
                if (next - data < 2)
                    return fail(QStringLiteral("mesh %1: list without count").arg(QString::fromLatin1(name)));
                const qint64 count = word(data);
                if (id == pointArrayChunk) {
                    // A point is three floats of 4 bytes, and the 2 is the count itself. Ten
                    // points therefore need 122 bytes of data.
                    if (count * 12 > next - data - 2)
                        return fail(QStringLiteral("mesh %1: %2 points do not fit their chunk")
                                        .arg(QString::fromLatin1(name))
                                        .arg(count));
                    points = count;
                    havePoints = true;
                } else {
                    if (count * faceSize > next - data - 2)
                        return fail(QStringLiteral("mesh %1: %2 faces do not fit their chunk")
                                        .arg(QString::fromLatin1(name))
                                        .arg(count));
                    // The material groups are sub-chunks that follow the last face record inside
                    // the face list's own chunk.
                    if (!checkMaterialGroups(data + 2 + count * faceSize, next, count, name))
                        return false;
                    faceLists.append({ data + 2, count, havePoints ? points : 0 });
                }
            }
            at = next;
        }
        for (const FaceList& list : faceLists) {
            // Corners must fit both the points known when the list was read and the final ones. A
            // face list read after 8 points and followed by a list of 5 gets the limit 5.
            const qint64 limit = std::min(list.points, points);
            // Without points even corner 0 would be out of range, so zeroing could not hide the
            // faces. An empty face list passes.
            if (list.count > 0 && limit == 0)
                return fail(QStringLiteral("mesh %1: faces without points").arg(QString::fromLatin1(name)));
            for (qint64 f = 0; f < list.count; f++) {
                const qint64 record = list.at + f * faceSize;
                BadFace bad{ name, (unsigned int)f, { word(record), word(record + 2), word(record + 4) } };
                if (bad.points[0] < limit && bad.points[1] < limit && bad.points[2] < limit)
                    continue;
                // Point 0 exists here because the limit is above zero, so the zeroed face stays
                // inside the point list. The old corners were copied into bad beforehand.
                for (int k = 0; k < 3; k++)
                    setWord(record + 2 * k, 0);
                mBad.append(bad);
            }
        }
        return true;
    }

    // lib3ds inserts every key of a track by a search through the keys read
    // so far: a count far beyond the chunk keeps it busy for hours.
    // Nor may a node be its own parent or ancestor, or share its number:
    // lib3ds then re-inserts it below itself until the stack runs out.
    bool checkKeyframer(qint64 begin, qint64 end)
    {
        // Advances for every node chunk, also for one that brings its own id: the third node chunk
        // defaults to number 2 whatever ids the first two carry.
        quint16 nodeNumber = 0;
        QHash<quint16, quint16> parents;
        for (qint64 at = begin; at < end;) {
            qint64 next = 0;
            if (!chunkEnd(at, end, &next))
                return false;
            const quint16 id = word(at);
            if (id >= firstNodeChunk && id <= lastNodeChunk) {
                // Without an id chunk a node is numbered by its place.
                quint16 nodeId = nodeNumber++;
                // lib3ds leaves a node without header under parent 0.
                quint16 parent = 0;
                for (qint64 track = at + headerSize; track < next;) {
                    qint64 trackEnd = 0;
                    if (!chunkEnd(track, next, &trackEnd))
                        return false;
                    const quint16 trackId = word(track);
                    // An id chunk too short for its two bytes is passed over, and the node keeps
                    // the number of its place.
                    if (trackId == nodeIdChunk && trackEnd - track >= headerSize + 2)
                        nodeId = word(track + headerSize);
                    if (trackId == nodeHeaderChunk) {
                        // After the name's zero come four other bytes and then the parent number.
                        // With the zero at byte 103 the parent lies in bytes 108 and 109, so the
                        // chunk must reach at least to 110. A shorter header leaves the parent at
                        // 0.
                        const int zero = mBytes.indexOf('\0', (int)(track + headerSize));
                        if (zero >= 0 && zero + 7 <= trackEnd)
                            parent = word(zero + 5);
                    }
                    if (trackId >= firstTrackChunk && trackId <= lastTrackChunk) {
                        const qint64 data = track + headerSize;
                        if (trackEnd - data < trackHeaderSize)
                            return fail(QStringLiteral("track at byte %1 without key count").arg(track));
                        const qint64 keys = dword(data + 10);
                        // 100 keys need at least 600 bytes after the track header. The product is
                        // formed in 64 bits, so the largest 32-bit count cannot wrap round to a
                        // small one.
                        if (keys * smallestKeySize > trackEnd - data - trackHeaderSize)
                            return fail(
                                QStringLiteral("track at byte %1: %2 keys do not fit their chunk").arg(track).arg(keys));
                    }
                    track = trackEnd;
                }
                // A node numbered 0 whose header gave no parent still has parent 0 and is refused
                // here as well.
                if (parent != noParent && parent == nodeId)
                    return fail(QStringLiteral("node %1 is its own parent").arg(nodeId));
                // Has to be tested before the insert, which would silently replace the first
                // node's parent.
                if (parents.contains(nodeId))
                    return fail(QStringLiteral("node %1 is there twice").arg(nodeId));
                parents.insert(nodeId, parent);
            }
            at = next;
        }
        // Parents that lead round in a circle never end either.
        for (auto it = parents.cbegin(); it != parents.cend(); ++it) {
            quint16 up = it.value();
            for (int steps = 0; up != noParent && parents.contains(up); steps++) {
                // A climb without a circle passes each node at most once. With two nodes that are
                // each other's parent, the count is 2 and the climb is given up at step 3.
                if (steps > parents.count())
                    return fail(QStringLiteral("node %1 is its own ancestor").arg(it.key()));
                up = parents.value(up);
            }
        }
        return true;
    }

    // Each group holds a name with its zero, a two-byte count and that many two-byte face numbers.
    // These refer to the list in the same chunk, whose length is passed as faces.
    bool checkMaterialGroups(qint64 begin, qint64 end, qint64 faces, const QByteArray& name)
    {
        for (qint64 at = begin; at < end;) {
            qint64 next = 0;
            if (!chunkEnd(at, end, &next))
                return false;
            if (word(at) == materialGroupChunk) {
                const qint64 nameBegin = at + headerSize;
                const int zero = mBytes.indexOf('\0', (int)nameBegin);
                if (zero < 0 || zero + 3 > next)
                    return fail(QStringLiteral("mesh %1: broken material group").arg(QString::fromLatin1(name)));
                const qint64 count = word(zero + 1);
                if (zero + 3 + 2 * count > next)
                    return fail(QStringLiteral("mesh %1: broken material group").arg(QString::fromLatin1(name)));
                for (qint64 i = 0; i < count; i++) {
                    const qint64 face = word(zero + 3 + 2 * i);
                    // Numbers start at 0, so in a list of 12 faces the number 12 is already
                    // outside.
                    if (face >= faces) {
                        return fail(QStringLiteral("mesh %1: material group names face %2 of %3")
                                        .arg(QString::fromLatin1(name))
                                        .arg(face)
                                        .arg(faces));
                    }
                }
            }
            at = next;
        }
        return true;
    }

    // Refers to the array given to the constructor, which must outlive the scanner.
    QByteArray& mBytes;
    QList<BadFace> mBad;
    QString mReason;
};

// The read position of one load. It stays between 0 and the array size, which ioRead relies on.
struct MemoryIo {
    const QByteArray* bytes;
    long pos;
};

// Never reports an error state; a read past the end shows only in the smaller count that ioRead
// returns.
Lib3dsBool ioError(void*)
{
    return LIB3DS_FALSE;
}

// A target outside the array is refused and leaves the position as it was, while the place just
// behind the last byte is allowed. In 100 bytes, an offset of -10 from the end gives position 90.
long ioSeek(void* self, long offset, Lib3dsIoSeek origin)
{
    MemoryIo* io = static_cast<MemoryIo*>(self);
    const long size = io->bytes->size();
    long pos = offset;
    if (origin == LIB3DS_SEEK_CUR)
        pos = io->pos + offset;
    else if (origin == LIB3DS_SEEK_END)
        pos = size + offset;
    if (pos < 0 || pos > size)
        return -1;
    io->pos = pos;
    return 0;
}

long ioTell(void* self)
{
    return static_cast<MemoryIo*>(self)->pos;
}

size_t ioRead(void* self, void* buffer, size_t size)
{
    MemoryIo* io = static_cast<MemoryIo*>(self);
    // A position beyond the size would turn into a huge unsigned number here; ioSeek and the
    // clipped advance below prevent that.
    const size_t left = size_t(io->bytes->size() - io->pos);
    const size_t n = std::min(size, left);
    std::memcpy(buffer, io->bytes->constData() + io->pos, n);
    // lib3ds uses what a short read leaves in its buffer: let that be zeros.
    std::memset(static_cast<char*>(buffer) + n, 0, size - n);
    io->pos += (long)n;
    return n;
}

// Fills the writer's place in the callback set; load only reads.
size_t ioWrite(void*, const void*, size_t)
{
    return 0;
}

} // namespace

// The bytes come by value, so zeroing faces does not alter the caller's array. On success the
// caller owns the file and releases it with lib3ds_file_free. On failure the result is null and
// the reason is set if a place for it was given.
Lib3dsFile* Vn3DSGuard::load(QByteArray bytes, QString* reason)
{
    Scanner scanner(&bytes);
    if (!scanner.scan()) {
        if (reason)
            *reason = scanner.reason();
        return nullptr;
    }
    MemoryIo memory{ &bytes, 0 };
    Lib3dsIo* io = lib3ds_io_new(&memory, ioError, ioSeek, ioTell, ioRead, ioWrite);
    Lib3dsFile* file = io ? lib3ds_file_new() : nullptr;
    const bool ok = file && lib3ds_file_read(file, io);
    // The reader is released on success and failure alike, and before bytes and memory, which it
    // points to, go out of scope.
    if (io)
        lib3ds_io_free(io);
    if (!ok) {
        if (file)
            lib3ds_file_free(file);
        if (reason)
            *reason = QStringLiteral("not a readable .3ds file");
        return nullptr;
    }
    // The faces as the file has them: the loader names and drops the bad ones.
    for (const BadFace& bad : scanner.badFaces()) {
        Lib3dsMesh* mesh = lib3ds_file_mesh_by_name(file, bad.mesh.constData());
        // The lookup goes by name and may give a different mesh from the one scanned, so the face
        // number is compared again.
        if (!mesh || bad.face >= mesh->faces)
            continue;
        // Another mesh of the same name keeps its own faces.
        const Lib3dsWord* now = mesh->faceL[bad.face].points;
        if (now[0] != 0 || now[1] != 0 || now[2] != 0)
            continue;
        // From here on corners may lie past mesh->points; whoever uses the returned file has to
        // compare them first, as the model loader does.
        for (int k = 0; k < 3; k++)
            mesh->faceL[bad.face].points[k] = bad.points[k];
    }
    return file;
}
