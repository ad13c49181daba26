#pragma once
// Checks the chunk structure of a .3ds file before lib3ds reads it, as lib3ds
// will read it, reads it through a bounded stream and checks what lib3ds
// built. lib3ds trusts chunk lengths, key counts, face indices and node ids:
// a truncated or hostile file makes it read past its buffers, recurse without
// end, loop for a long time or ask for more memory than there is.

#include <QString>
#include <QtGlobal>

struct Lib3dsFile;
class QByteArray;

class Vn3dsFileCheck
{
public:
    // What to do with faces whose corners lie past their mesh's points:
    // refuse the file, or keep those faces as the file has them for the
    // reader to deal with (the inspector shows them as such, the model
    // loader leaves them out): they are hidden from lib3ds while it reads
    // (it works out normals from them) and put back.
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
    // and the node tree is shallow enough for lib3ds to evaluate it
    // recursively on the calling thread's stack.
    static bool checkLoaded(const Lib3dsFile* file, QString* error = nullptr);
    // The nodes of a loaded file, at every depth, and the keys of all their
    // tracks: lib3ds evaluates each node, walking its tracks' keys, for
    // every frame.
    static quint64 nodeCount(const Lib3dsFile* file);
    static quint64 trackKeys(const Lib3dsFile* file);
    // The track keys lib3ds walks as it evaluates a loaded file at every
    // frame from 0 to frames - 1: each frame, a track's keys up to the one
    // in force.
    static quint64 keyWalks(const Lib3dsFile* file, quint64 frames);
    // The bytes of the calling thread's stack that walks of a node tree
    // which recurse (lib3ds's, a tree view's) may take: what lies below the
    // caller, less a reserve for the frames between the caller and them.
    static quint64 freeStack();

    // What a file and the model made of it may take: the bytes of memory
    // the machine can give (half of its memory, within the process's
    // limits), and the steps of lib3ds's evaluation of all of a model's
    // frames (about twenty seconds of it). Tests and the fuzzer set smaller
    // ones; 0 gives back the machine's.
    static qint64 memoryLimit();
    static quint64 evaluationLimit();
    static void setLimits(qint64 memory, quint64 evaluationSteps);
};
