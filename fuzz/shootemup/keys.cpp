// The key-binding file read into both players' bindings, as the menus and
// the play loop look them up.
#include "resourcenames.h"
#include "settings.h"

#include "fuzzsupport.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // The key screen loads its pictures and fonts as it is made: it runs in
    // a copy of the game's folder.
    const std::string folder = vnfuzz::scratch() + "/game";
    std::filesystem::copy(GORLAX_RUN_DIR, folder, std::filesystem::copy_options::recursive);
    return chdir(folder.c_str());
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vnfuzz::writeInput("game/" + FN_SETTINGS, data, size);
    Settings settings;
    settings.loadKeys();
    for (unsigned int player = 0; player < 2; ++player) {
        settings.getPlayerKeys(player);
        for (int event = PE_FIRST_BINDABLE; event <= PE_LAST_BINDABLE; ++event)
            settings.getKeyName(settings.getBinding(player, PlayerEvent(event)));
    }
    return 0;
}
