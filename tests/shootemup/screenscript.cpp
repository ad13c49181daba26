/*
 * Puts scripted versions of the clock, the sleep, random draws and event polling behind the game's
 * calls, all steered by the globals in screens. A delay moves the clock, runs the one-off action,
 * then queues one batch for the screen's next polls to find. reset() leaves events already in
 * SDL's queue, so drainQueue() has to clear those.
 */
#include "screenscript.h"

#include <cstdio>
#include <cstdlib>

namespace screens {
Uint32 now = 1000;
Uint32 stepPerReading = 0;
std::deque<std::vector<SDL_Event>> batches;
int delays = 0;
std::deque<int> scriptedRand;
std::function<void()> atNextDelay;
namespace {
int idleDelays = 0;
}

SDL_Event quitEvent()
{
    SDL_Event e{};
    e.type = SDL_QUIT;
    return e;
}

std::vector<SDL_Event> typed(const char* text)
{
    std::vector<SDL_Event> events;
    // SDL 1.2 key symbols equal ASCII for lower-case letters, digits and the blank; a capital has
    // no symbol.
    for (const char* c = text; *c; ++c)
        events.push_back(keyEvent(SDLKey(*c), true));
    return events;
}

void push(const std::vector<SDL_Event>& events)
{
    for (SDL_Event e : events)
        SDL_PushEvent(&e);
}

void pushKeys(std::initializer_list<SDLKey> keys)
{
    for (SDLKey k : keys) {
        SDL_Event e = keyEvent(k, true);
        SDL_PushEvent(&e);
    }
}

void drainQueue()
{
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
}

void reset()
{
    now = 1000;
    stepPerReading = 0;
    batches.clear();
    delays = 0;
    idleDelays = 0;
    scriptedRand.clear();
    atNextDelay = nullptr;
    SDL_SetModState(KMOD_NONE);
}
} // namespace screens

extern "C" Uint32 __wrap_SDL_GetTicks()
{
    // The step shows from the next reading on: with now 1000 and a step of 5, readings give 1000,
    // 1005, 1010.
    const Uint32 t = screens::now;
    screens::now += screens::stepPerReading;
    return t;
}

extern "C" void __wrap_SDL_Delay(Uint32 ms)
{
    ++screens::delays;
    screens::now += ms;
    if (screens::atNextDelay) {
        // Copied and cleared before the call, so the action can set another for the following
        // delay.
        const std::function<void()> action = screens::atNextDelay;
        screens::atNextDelay = nullptr;
        action();
    }
    if (!screens::batches.empty()) {
        // Even an empty batch restarts the idle count, so a script can let a delay pass without
        // events.
        screens::idleDelays = 0;
        screens::push(screens::batches.front());
        screens::batches.pop_front();
        return;
    }
    // A screen that never closes would hang the test run: fail loudly.
    if (++screens::idleDelays > 2000) {
        fprintf(stderr, "screen script exhausted: the screen did not close\n");
        abort();
    }
}

extern "C" int __real_rand();
extern "C" int __wrap_rand()
{
    if (!screens::scriptedRand.empty()) {
        const int r = screens::scriptedRand.front();
        screens::scriptedRand.pop_front();
        return r;
    }
    return __real_rand();
}

// The screens that wait for a key poll without sleeping: a script that never
// brings that key would spin for ever.
extern "C" int __real_SDL_PollEvent(SDL_Event* event);
extern "C" int __wrap_SDL_PollEvent(SDL_Event* event)
{
    static long emptyPolls = 0;
    const int got = __real_SDL_PollEvent(event);
    if (got) {
        // Only empty polls in a row add up; reset() does not clear them.
        emptyPolls = 0;
    } else if (++emptyPolls > 20000000) {
        fprintf(stderr, "screen script exhausted: a screen polls for a key that never comes\n");
        abort();
    }
    return got;
}
