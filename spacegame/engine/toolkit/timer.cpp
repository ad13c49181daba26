// The toolkit's timer: SDL's timer thread only wakes the modal loop, which
// runs the callback on the main thread.
#include "toolkit.h"

#include <cstdlib>
#include <cstring>

namespace {

// An event type the modal loop ignores: it only ends the loop's wait.
const Uint8 kWakeEvent = SDL_USEREVENT + 1;

} // namespace

extern "C" {

Uint32 sdl_timer_callback(Uint32, void*)
{
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = kWakeEvent;
    SDL_PushEvent(&e);
    return 110;
}

gui_timer* nx_create_timer(Uint32 interval, gui_session* session)
{
    gui_timer* t = static_cast<gui_timer*>(std::calloc(1, sizeof(gui_timer)));
    if (!t)
        return nullptr;
    t->interval = interval;
    t->session = session;
    t->id = SDL_AddTimer(55, sdl_timer_callback, nullptr);
    if (keep_track_of_timer(t) != 0) {
        if (t->id)
            SDL_RemoveTimer(t->id);
        std::free(t);
        return nullptr;
    }
    return t;
}

void check_timers(gui_session* session)
{
    for (gui_timer* t : in_timers) {
        if (!t || t->session != session)
            continue;
        Uint32 now = get_ticks();
        if (t->last + t->interval < now) {
            t->last = now;
            if (t->callback)
                t->callback();
        }
    }
}

void associate_timer_event(gui_timer* timer, gui_callback callback)
{
    if (timer && callback)
        timer->callback = callback;
}

int nx_destroy_timer(gui_timer* timer)
{
    if (!timer)
        return -1;
    lose_track_of_timer(timer);
    if (timer->id)
        SDL_RemoveTimer(timer->id);
    std::free(timer);
    return 0;
}

}
