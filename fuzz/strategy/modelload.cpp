// A model file read by the game's model loader: the .3ds file check, lib3ds,
// then meshes, materials and every frame.
#include "vn3dsfilecheck.h"
#include "vornamodel.h"
#include "vornamodelloader.h"

#include "fuzzsupport.h"
#include "qtfuzz.h"

#include <QStandardPaths>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    vnfuzz::startQt();
    // A broken model names its bad nodes in every frame: thousands of frames
    // make hundreds of thousands of lines, whose formatting would be all the
    // fuzzer measures. The lines go nowhere (mode 4), so they cost nothing.
    QFile rc(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/vndebugrc"));
    if (rc.open(QIODevice::WriteOnly | QIODevice::Truncate))
        rc.write("[0]\nWarnOutput=4\nErrorOutput=4\n[100]\nWarnOutput=4\nErrorOutput=4\n");
    // The fuzzer's own limits stand for the machine's: a model may take a
    // quarter of the largest allocation it allows, and a model's frames as
    // many steps as lib3ds walks in a two-hundredth of a second, so that the
    // loader's own work on them, many times slower under the fuzzer's
    // instrumentation, stays well within its time limit for every input it
    // keeps, on a busy machine too. The real limits are the same rule with
    // larger numbers (tests cover them).
    Vn3dsFileCheck::setLimits(64 << 20, 1 << 19);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vnfuzz::writeInput("model/unit.3ds", data, size);
    VornaModel owner(QStringLiteral("/x"), QStringLiteral("y"), 1, 1);
    VornaModelLoader loader(QString::fromStdString(vnfuzz::scratch() + "/model"), QStringLiteral("unit.3ds"), &owner);
    loader.loadModel();
    return 0;
}
