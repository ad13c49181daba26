// A unit type's "index.unit" loaded as a species theme does in the mode
// without graphics (no models, textures or particle systems). A mobile
// type's speed, which units also take as a whole number of canvas units a
// step and twice as their default rotation speed, fits an int.
#include "unitproperties.h"

#include "vnglobal.h"

#include "fuzzsupport.h"
#include "qtfuzz.h"

#include <cstdio>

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
    const double speed = properties.speed();
    if (properties.isMobile() && !(speed >= 0.0 && speed * 2.0 < 2147483648.0)) {
        fprintf(stderr, "Speed %g, rotation speed %d\n", speed, properties.rotationSpeed());
        abort();
    }
    return 0;
}
