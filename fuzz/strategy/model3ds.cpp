// The .3ds file check and lib3ds behind it, as every program calls it: faces
// past their points hidden. Whatever the check lets through, lib3ds must
// read to the end: a read that fails or is cut short part way leaves
// lib3ds's chunk state behind, and enough of those end the program.
#include "vn3dsfilecheck.h"

#include "qtfuzz.h"

#include <lib3ds/file.h>

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    vnfuzz::startQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input = vnfuzz::bytes(data, size);
    QString error;
    Lib3dsFile* file = Vn3dsFileCheck::loadBytes(input, &error, Vn3dsFileCheck::HideFarCorners);
    if (file) {
        lib3ds_file_free(file);
    } else if (error.startsWith(QLatin1String("lib3ds"))) {
        std::fprintf(stderr, "the check passed a file lib3ds does not read: %s\n", qPrintable(error));
        std::abort();
    }
    return 0;
}
