#pragma once
// lib3ds trusts the numbers in a file: it works out face normals from the
// points the faces name, and stores material names at the face numbers a
// material group lists, without comparing either with the list sizes. Files
// are therefore read from memory after a scan that keeps lib3ds inside its
// lists.
#include <QByteArray>
#include <QString>

#include <lib3ds/types.h>

namespace Vn3DSGuard {

// Reads the bytes of a .3ds file through lib3ds. Face corners past their
// mesh's points are hidden from lib3ds while it reads and put back
// afterwards, so the caller sees the faces as the file has them. Damage that
// lib3ds cannot read safely gives null and the reason.
Lib3dsFile* load(QByteArray bytes, QString* reason);

} // namespace Vn3DSGuard
