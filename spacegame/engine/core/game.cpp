// One game: set-up, the paced frame loop, the fade-out and the tear-down.
#include "nyxal.h"
#include "audio.h"
#include "hud.h"
#include "input.h"
#include "toolkit.h"

#include <cstdio>

extern "C" {

// Runs one game from set-up to tear-down. init_new_game loads the data and makes the player before
// the subsystems start; game_loop then repeats erase, input, update, draw and flip until loop is
// 0, fades out and unloads what was loaded. pause_loop closes each frame: it holds the frame rate
// and keeps the average frame time, in milliseconds, by which turn_ship scales its step.
Uint8 loop = 0;
unsigned int average_loop_time = 0;
unsigned int desired_loop_time = 0;
unsigned int old_time = 0;
Uint32 game_start_time = 0;
void (*nx_frame_drawn)(void) = nullptr;

void init_new_game(void)
{
    char notice[256];
    std::snprintf(notice, sizeof notice, "%s: Report bugs to %s", nyxal_version, nyxal_bug_address);
    error_dlg(notice);
    SDL_ShowCursor(SDL_DISABLE);
    load_ships(apply_game_path("data/ships.nsf"));
    load_planets(apply_game_path("data/planets.nsf"));
    init_gates(apply_game_path("data/gates.nsf"));
    init_player();
    init_subsystems();
    unlock_keys();
    // Read last, so that the notice and the loading do not count as time played.
    game_start_time = get_ticks();
}

void game_over(void)
{
    loop = 0;
}

Uint32 pause_loop(int mode)
{
    Uint32 now = get_ticks();
    // Any mode but -1 only restarts the frame clock, so that time spent outside the loop is not
    // measured as one long frame.
    if (mode != -1) {
        old_time = now;
        return now;
    }
    // Worked out once and then kept: 20 frames a second give 1000 / 20 = 50 ms.
    if (desired_loop_time == 0)
        desired_loop_time = desired_fps > 0 ? 1000u / static_cast<unsigned>(desired_fps) : 50u;
    if (old_time == 0)
        old_time = now;
    unsigned int diff = now - old_time;
    unsigned int delay = 0;
    if (diff < desired_loop_time) {
        delay = desired_loop_time - diff;
        nx_delay(delay);
    }
    if (average_loop_time == 0)
        average_loop_time = diff;
    else
        average_loop_time = (average_loop_time + diff + delay) >> 1;
    old_time = now;
    return now;
}

static void fade_out(void)
{
    if (!backbuffer || !screen)
        return;
    SDL_Surface* copy = create_backbuffer_surface(backbuffer->w, backbuffer->h);
    if (!copy)
        return;
    SDL_BlitSurface(backbuffer, nullptr, copy, nullptr);
    int alpha = 255;
    SDL_SetAlpha(copy, SDL_SRCALPHA, 255);
    Uint32 start = get_ticks();
    while (alpha >= 0) {
        SDL_BlitSurface(copy, nullptr, backbuffer, nullptr);
        dirty_rectangle(0, 0, backbuffer->w, backbuffer->h);
        flip();
        // The next pass blends the copy over black; over its own last picture it would not darken.
        SDL_FillRect(backbuffer, nullptr, black);
        // After 750 ms, 750 * 255 / 1500 is 127, which leaves an alpha of 128.
        alpha = 255 - static_cast<int>((get_ticks() - start) * 255u / 1500u);
        if (alpha < 0)
            break;
        SDL_SetAlpha(copy, SDL_SRCALPHA, static_cast<Uint8>(alpha));
    }
    dirty_rectangle(0, 0, backbuffer->w, backbuffer->h);
    SDL_FreeSurface(copy);
}

void game_loop(void)
{
    update_universe();
    loop = 1;
    char credit[128];
    std::snprintf(credit, sizeof credit, "Nyxal %s by the Nyxal developers", nyxal_version);
    hud_message(credit, 3500);
    clear_events();
    while (loop) {
        erase_frame();
        // loop is read after get_input returns, so a 0 that game_over stores during the call is
        // kept.
        loop = static_cast<Uint8>(get_input() ? loop : 0);
        update_universe();
        update_audio();
        if (!update_mission())
            loop = 0;
        draw_frame();
        flip();
        if (nx_frame_drawn)
            nx_frame_drawn();
        if (!do_post_draw())
            loop = 0;
        // A quit signal ends the game as "Quit Game" does.
        if (quit_signalled())
            loop = 0;
        pause_loop(-1);
    }
    fade_out();
    stop_music();
    stop_audio();
    unload_ships();
    unload_planets();
    unload_gates();
    uninit_player();
    uninit_subsystems();
}

}
