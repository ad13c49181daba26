// A unit type's "index.unit" loaded as a species theme does in the mode
// without graphics (no models, textures or particle systems).
#include "unitproperties.h"

#include "vnglobal.h"

#include "fuzzsupport.h"
#include "qtfuzz.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    vnfuzz::startQt();
    VnGlobal::initStatic();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString file = QString::fromStdString(vnfuzz::writeInput("units/fuzz/index.unit", data, size));
    UnitProperties properties(nullptr, file, false);
    return 0;
}
