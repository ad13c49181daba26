// The game program: command line, game directory, engine start, the menu,
// engine stop.
#include "nyxal.h"
#include "screens.h"
#include "toolkit.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace {

// NYXAL_DEMO_SECONDS ends the program after that many seconds, from
// whatever screen is open, and NYXAL_DEMO_SHOT names the BMP file the
// screen is saved to first: the demo and tests run the game unattended
// this way. SDL's timer thread only raises the flag and wakes a waiting
// screen; the main thread notices it at its next wait.
std::atomic<bool> demo_over{false};
const char* demo_shot = nullptr;
int (*engine_wait_event)(SDL_Event*) = nullptr;
void (*engine_delay)(Uint32) = nullptr;

void end_demo_if_due()
{
    if (!demo_over.load())
        return;
    if (demo_shot && screen && SDL_SaveBMP(screen, demo_shot) != 0)
        std::fprintf(stderr, "Could not save %s: %s\n", demo_shot, SDL_GetError());
    std::fflush(stdout);
    std::exit(0);
}

Uint32 demo_end(Uint32, void*)
{
    demo_over.store(true);
    SDL_Event e = {};
    e.type = SDL_USEREVENT;
    SDL_PushEvent(&e);
    return 0;
}

int demo_wait_event(SDL_Event* event)
{
    end_demo_if_due();
    int result = engine_wait_event(event);
    end_demo_if_due();
    return result;
}

void demo_delay(Uint32 ms)
{
    end_demo_if_due();
    engine_delay(ms);
}

} // namespace

int main(int argc, char** argv)
{
    parse_commandline(argc, argv);
    get_absolute_path(argv[0]);
    // Before the video starts: SDL's own handlers, which would turn these
    // signals into a window close that the screens drop, then stay away.
    catch_quit_signals();
    init(desired_bpp);
    if (const char* seconds = std::getenv("NYXAL_DEMO_SECONDS")) {
        int ms = std::atoi(seconds) * 1000;
        demo_shot = std::getenv("NYXAL_DEMO_SHOT");
        engine_wait_event = nx_wait_event;
        engine_delay = nx_delay;
        nx_wait_event = demo_wait_event;
        nx_delay = demo_delay;
        SDL_AddTimer(ms > 0 ? ms : 1000, demo_end, nullptr);
    }
    menu();
    de_init();
    return 0;
}
