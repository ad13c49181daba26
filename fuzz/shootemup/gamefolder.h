#pragma once
// The game reads its pictures, fonts, sounds and levels from ./images,
// ./sound and ./levels of its working folder: the targets whose readers load
// them run, on SDL's dummy drivers, in a copy of the folder the build
// generates (GORLAX_RUN_DIR).
#include "fuzzsupport.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace vnfuzz {

// Once, in LLVMFuzzerInitialize: the game's folder copied to folder, which
// becomes the working folder; false when it cannot.
inline bool enterACopyOfTheGameFolder(const std::string& folder)
{
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    std::filesystem::copy(GORLAX_RUN_DIR, folder,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    return chdir(folder.c_str()) == 0;
}

} // namespace vnfuzz
