// The key-binding file read into both players' bindings, as the menus and
// the play loop look them up.
#include "resourcenames.h"
#include "settings.h"

#include "fuzzsupport.h"

#include <unistd.h>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return chdir(vnfuzz::scratch().c_str());
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vnfuzz::writeInput(FN_SETTINGS, data, size);
    Settings settings;
    settings.loadKeys();
    for (unsigned int player = 0; player < 2; ++player) {
        settings.getPlayerKeys(player);
        for (int event = PE_FIRST_BINDABLE; event <= PE_LAST_BINDABLE; ++event)
            settings.getKeyName(settings.getBinding(player, PlayerEvent(event)));
    }
    return 0;
}
