// The data files of the universe, one record kind per input: the first byte
// picks the kind, the rest is the file. Types and ships name engines,
// shields, weapons and types, so a small universe is read first.
#include "fixture.h"

#include "exitguard.h"
#include "fuzzsupport.h"

#include <cstdlib>
#include <string>

namespace {

int (*const loaders[])(const char*) = {load_engines, load_shields, load_weapons,
                                       load_types,   load_ships,   load_planets};

void readBase()
{
    load_engines(vnfuzz::writeInput("base/e.nsf", "engine = {\n\tname = E1\n\ttop_speed = 8\n}\n").c_str());
    load_shields(vnfuzz::writeInput("base/s.nsf", "shield = {\n\tname = S1\n\tstrength = 40\n}\n").c_str());
    load_weapons(vnfuzz::writeInput("base/w.nsf", "weapon = {\n\tname = Gun\n\timage = img/a.bmp\n\tsps = 4\n}\n")
                     .c_str());
    load_types(vnfuzz::writeInput("base/t.nsf", "type = {\n\tname = T1\n\timage = img/a.bmp\n\tengine = E1\n"
                                                "\tshield = S1\n\tweapon1 = Gun\n\tw1_quantity = -1\n}\n")
                   .c_str());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    nxtest::install_seams();
    init_trig();
    nxtest::open_video();
    game_path = strdup((vnfuzz::scratch() + "/").c_str());
    SDL_Surface* picture = nxtest::make_surface(8, 6, 0xffff);
    vnfuzz::writeInput("img/.keep", "");
    SDL_SaveBMP(picture, (vnfuzz::scratch() + "/img/a.bmp").c_str());
    SDL_FreeSurface(picture);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    nxtest::reset_universe();
    readBase();
    const std::string path = vnfuzz::writeInput("in.nsf", data + 1, size - 1);
    // A weapon or type whose picture cannot be loaded ends the game with a
    // message: the files name pictures that are not there.
    VNFUZZ_EXITED(loaders[data[0] % (sizeof loaders / sizeof *loaders)](path.c_str()));
    nxtest::reset_universe();
    return 0;
}
