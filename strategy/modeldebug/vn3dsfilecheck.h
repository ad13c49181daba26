#pragma once
// Checks the chunk structure of a .3ds file before lib3ds reads it, reads it
// through a bounded stream and checks what lib3ds built. lib3ds trusts chunk
// lengths, key counts, face indices and node ids: a truncated or hostile file
// makes it read past its buffers, recurse without end or loop for a long time.

#include <QString>
#include <QtGlobal>

struct Lib3dsFile;
class QByteArray;

class Vn3dsFileCheck
{
public:
    // What to do with faces whose corners lie past their mesh's points.
    // The inspector refuses the file; the model loader must see those faces
    // as the file has them and leave them out itself: they are hidden from
    // lib3ds while it reads (it works out normals from them) and put back.
    enum FaceCorners { RefuseFarCorners, HideFarCorners };

    // Reads a .3ds file through lib3ds when it is safe to: the loaded file,
    // or null with *error (when given) saying what is wrong.
    static Lib3dsFile* load(const QString& fileName, QString* error = nullptr,
                            FaceCorners corners = RefuseFarCorners);
    static Lib3dsFile* loadBytes(const QByteArray& bytes, QString* error = nullptr,
                                 FaceCorners corners = RefuseFarCorners);
    // True when the bytes are safe to hand to lib3ds.
    static bool checkBytes(const QByteArray& bytes, QString* error = nullptr);
    // True when lib3ds can evaluate every node of a loaded file at any frame
    // and the node tree is shallow enough to be walked recursively.
    static bool checkLoaded(const Lib3dsFile* file, QString* error = nullptr);
    // The nodes of a loaded file, at every depth, and the keys of all their
    // tracks: lib3ds evaluates each node, walking its tracks' keys, for
    // every frame.
    static quint64 nodeCount(const Lib3dsFile* file);
    static quint64 trackKeys(const Lib3dsFile* file);
};
