// A species' "index.technologies": every group read into a technology, as
// the species theme does.
#include "upgradeproperties.h"

#include "vnconfigfile.h"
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
    const QString file = QString::fromStdString(vnfuzz::writeInput("index.technologies", data, size));
    VnConfigFile conf(file, KConfig::SimpleConfig);
    for (const QString& group : conf.fileGroupList()) {
        UpgradeProperties technology(nullptr);
        technology.load(&conf, group);
    }
    return 0;
}
