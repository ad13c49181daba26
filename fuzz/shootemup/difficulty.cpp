// A difficulty file read over the game's parameters, as a new game does.
#include "gameparameters.h"

#include "fuzzsupport.h"

#include <unistd.h>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The game reads its files relative to its working folder.
    return chdir(vnfuzz::scratch().c_str());
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vnfuzz::writeInput(difficultyFileName(1), data, size);
    loadDifficulty(1);
    return 0;
}
