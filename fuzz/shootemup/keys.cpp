// The key-binding file read into both players' bindings, as the menus and
// the play loop look them up.
#include "resourcenames.h"
#include "settings.h"

#include "fuzzsupport.h"
#include "gamefolder.h"

namespace {
Settings* settings = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The key screen's pictures and fonts are loaded with the settings, so
    // the inputs are read in a copy of the game's folder.
    if (!vnfuzz::enterACopyOfTheGameFolder(vnfuzz::scratch()))
        return 1;
    settings = new Settings;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vnfuzz::writeInput(FN_SETTINGS, data, size);
    settings->loadKeys();
    for (unsigned int player = 0; player < 2; ++player) {
        settings->getPlayerKeys(player);
        for (int event = PE_FIRST_BINDABLE; event <= PE_LAST_BINDABLE; ++event)
            settings->getKeyName(settings->getBinding(player, PlayerEvent(event)));
    }
    return 0;
}
