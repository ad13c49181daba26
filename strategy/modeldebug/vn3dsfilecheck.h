#pragma once
// Checks the chunk structure of a .3ds file before lib3ds reads it. lib3ds
// trusts chunk lengths, key counts and face indices: a truncated or hostile
// file makes it read past its buffers or loop for a long time.

#include <QString>

struct Lib3dsFile;

class Vn3dsFileCheck
{
public:
    // True when the file is safe to hand to lib3ds; otherwise *error (when
    // given) says what is wrong.
    static bool check(const QString& fileName, QString* error = nullptr);
    static bool checkBytes(const QByteArray& bytes, QString* error = nullptr);
    // True when lib3ds can evaluate every node of a loaded file at any frame.
    static bool checkLoaded(const Lib3dsFile* file, QString* error = nullptr);
};
