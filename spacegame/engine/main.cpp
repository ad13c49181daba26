// The game program: command line, game directory, engine start, the menu,
// engine stop.
#include "nyxal.h"

#include <cstdio>
#include <cstdlib>

namespace {

// NYXAL_DEMO_SECONDS ends a game after that many seconds of flight and
// NYXAL_DEMO_SHOT names the BMP file the last frame is saved to: the
// demo and the start-up test run the game unattended this way.
Uint32 demo_end(Uint32, void* shot)
{
    SDL_Event e;
    e.type = SDL_USEREVENT;
    e.user.code = 0x4e58;
    e.user.data1 = shot;
    e.user.data2 = nullptr;
    SDL_PushEvent(&e);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    parse_commandline(argc, argv);
    get_absolute_path(argv[0]);
    init(desired_bpp);
    if (const char* seconds = std::getenv("NYXAL_DEMO_SECONDS")) {
        int ms = std::atoi(seconds) * 1000;
        SDL_AddTimer(ms > 0 ? ms : 1000, demo_end, std::getenv("NYXAL_DEMO_SHOT"));
    }
    menu();
    de_init();
    return 0;
}
