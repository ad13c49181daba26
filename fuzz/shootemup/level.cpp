// A level file read by the game controller as a new game starts: the tile
// list and the background built from it. A level without tiles, or naming a
// picture that is not there, ends the game with a message (see exitguard.h).
#include "gamecontroller.h"

#include "exitguard.h"
#include "fuzzsupport.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace {
GameController* controller = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // The game runs in a copy of its folder of images, sounds and levels.
    const std::string folder = vnfuzz::scratch() + "/game";
    std::filesystem::copy(GORLAX_RUN_DIR, folder, std::filesystem::copy_options::recursive);
    if (chdir(folder.c_str()) != 0)
        return 1;
    controller = new GameController();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = vnfuzz::writeInput("level.cfg", data, size);
    VNFUZZ_EXITED(controller->loadLevel(path));
    return 0;
}
