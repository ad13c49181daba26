// The key bindings file, read from the working folder as the game does.
#include "fixture.h"

#include "fuzzsupport.h"

#include <cstdlib>
#include <unistd.h>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    if (chdir(vnfuzz::scratch().c_str()) != 0)
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vnfuzz::writeInput(".nyxal-input.ncf", data, size);
    load_input_cfg();
    return 0;
}
