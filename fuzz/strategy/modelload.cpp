// A model file read by the game's model loader: the .3ds file check, lib3ds,
// then meshes, materials and every frame.
#include "vornamodel.h"
#include "vornamodelloader.h"

#include "fuzzsupport.h"
#include "qtfuzz.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    vnfuzz::startQt();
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
