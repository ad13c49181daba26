// A HUD theme (.ntf) read as the game starts it, from a game folder whose
// fonts and pictures are those of the sample game.
#include "fixture.h"

#include "exitguard.h"
#include "fuzzsupport.h"

#include <cstdlib>
#include <filesystem>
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
    // The fonts and pictures a theme names come from the sample game.
    std::filesystem::create_directory_symlink(NYXAL_SAMPLE_DIR "/data", vnfuzz::scratch() + "/data");
    if (!TTF_WasInit())
        init_font();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vnfuzz::writeInput("hud.ntf", data, size);
    VNFUZZ_EXITED(init_hud("hud.ntf"));
    uninit_hud();
    return 0;
}
