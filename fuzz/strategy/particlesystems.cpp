// A species' "particles.vorna": every group read into particle system
// properties, as the species data does. No texture folder is set, so no
// texture is loaded.
#include "vornaparticlesystemproperties.h"

#include "vnconfigfile.h"
#include "vnglobal.h"

#include "fuzzsupport.h"
#include "qtfuzz.h"

#include <memory>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    vnfuzz::startQt();
    VnGlobal::initStatic();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString file = QString::fromStdString(vnfuzz::writeInput("particles/particles.vorna", data, size));
    VnConfigFile conf(file, KConfig::SimpleConfig);
    for (const QString& group : conf.fileGroupList())
        std::make_unique<VornaParticleSystemProperties>(&conf, group);
    return 0;
}
