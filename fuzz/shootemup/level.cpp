// A level file read by the game controller as a new game starts: the tile
// list and the background built from it. A level without tiles, or naming a
// picture that is not there, ends the game with a message (see exitguard.h).
#include "gamecontroller.h"

#include "exitguard.h"
#include "fuzzsupport.h"
#include "gamefolder.h"

#include <string>

namespace {
GameController* controller = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The game runs in a copy of its folder of images, sounds and levels.
    if (!vnfuzz::enterACopyOfTheGameFolder(vnfuzz::scratch() + "/game"))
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
