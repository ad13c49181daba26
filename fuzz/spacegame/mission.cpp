// A mission script (.nmf) read into the objective list, as the tutorial
// does, then dropped again.
#include "fixture.h"
#include "mission.h"

#include "exitguard.h"
#include "fuzzsupport.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    nxtest::install_seams();
    init_trig();
    nxtest::open_video();
    game_path = strdup((vnfuzz::scratch() + "/").c_str());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = vnfuzz::writeInput("in.nmf", data, size);
    VNFUZZ_EXITED(load_mission(path.c_str()));
    unload_mission();
    return 0;
}
