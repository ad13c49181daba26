// A ground theme's index file read into a theme, as the data registry loads
// the themes it finds.
#include "vornagrounddata.h"
#include "vornagroundtheme.h"

#include "fuzzsupport.h"
#include "qtfuzz.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    vnfuzz::startQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = vnfuzz::writeInput("theme/index.ground", data, size);
    VornaGroundData ground(QString::fromStdString(path), new VornaGroundTheme());
    ground.load();
    ground.idString();
    return 0;
}
