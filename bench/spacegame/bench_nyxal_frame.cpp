// One flight frame at full tables: update_universe plus the erase and draw
// passes and flip, with 250 ships and 50 shots in flight, for 1,000 frames
// on a 16-bit software screen (dummy video driver), beside SDL putting the
// whole back buffer on the screen (a full-screen blit and update) in the
// same run: blocks of frames of each side take turns and the median block
// counts. After either side the screen must show the back buffer. The
// frame's own budget (5 ms of the 50 ms period) is a budget line.
#include "benchutil.h"
#include "nyxalscreen.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

Uint32 sim_now = 100000;
Uint32 sim_ticks() { return sim_now; }
void sim_delay(Uint32 ms) { sim_now += ms; }

// Half the ships hold their place (a class no pilot steers), so the screen
// stays crowded while the others fight and fly.
const char* const kClasses[] = {"Trader", "Station Guard", "Explorer", "Station Guard", "Defender", "Station Guard"};

void fill_shots()
{
    // Ships fire at their nearest neighbour until the shot table is full.
    for (int i = 0; i < num_ships && num_fires < MAX_FIRES; ++i) {
        ship_record* s = &ships[i];
        ship_record* t = &ships[(i + 1) % num_ships];
        s->last_fire1 = 0;
        fire(s, 1, t, nullptr);
    }
}

} // namespace

int main()
{
    nx_ticks = sim_ticks;
    nx_delay = sim_delay;
    std::srand(7);
    if (!nyxalbench::open_screen())
        return 1;
    load_engines(apply_game_path("data/engines.nsf"));
    load_shields(apply_game_path("data/shields.nsf"));
    load_weapons(apply_game_path("data/weapons.nsf"));
    load_types(apply_game_path("data/types.nsf"));
    load_planets(apply_game_path("data/planets.nsf"));
    init_player();
    init_subsystems();
    while (num_ships < MAX_SHIPS) {
        const ship_type_record& t = types[std::rand() % num_types];
        double x = std::rand() % 1000 - 500.0, y = std::rand() % 700 - 350.0;
        add_ship(t.name, num_ships % 3 ? "Coalition" : "Drifters", kClasses[num_ships % 6], x, y);
    }
    // Everyone is under attack by someone of another alliance, so pilots
    // turn and fire as in a battle.
    for (int i = 0; i < num_ships; ++i)
        add_offender(&ships[i], &ships[(i + 1) % num_ships]);
    average_loop_time = 50;

    const int frames = 1000, block = 50;
    long ships_on_screen = 0, shots_in_flight = 0, frames_run = 0;
    bool frame_shown = true, blit_shown = true;
    auto frame_block = [&] {
        double t = 0;
        for (int f = 0; f < block; ++f) {
            fill_shots();
            t += bench::seconds_of([] {
                erase_frame();
                update_universe();
                draw_frame();
                flip();
            });
            sim_now += 50;
            for (int i = 0; i < num_ships; ++i)
                ships_on_screen += ships[i].screen_x > -300 && ships[i].screen_x < 1100 &&
                                   ships[i].screen_y > -300 && ships[i].screen_y < 900;
            shots_in_flight += num_fires;
            ++frames_run;
        }
        frame_shown = frame_shown && nyxalbench::pixels(screen) == nyxalbench::pixels(backbuffer);
        return t / block;
    };
    auto blit_block = [&] {
        SDL_FillRect(screen, nullptr, 0);
        const double t = bench::seconds_of([] {
            for (int f = 0; f < block; ++f) {
                SDL_BlitSurface(backbuffer, nullptr, screen, nullptr);
                SDL_UpdateRect(screen, 0, 0, 0, 0);
            }
        });
        blit_shown = blit_shown && nyxalbench::pixels(screen) == nyxalbench::pixels(backbuffer);
        return t / block;
    };
    const bench::Medians m = bench::compare(frame_block, blit_block, frames / block);
    bench::check(frame_shown, "after a frame the screen does not show the back buffer");
    bench::check(blit_shown, "after the blit the screen does not show the back buffer");
    const double per_frame = m.ours * 1e3, per_blit = m.reference * 1e3;
    std::printf("nyxal frame: %d ships (%.0f near the screen on average), %.0f shots in flight on average, "
                "%d frames in blocks of %d, 16 bpp\n",
                num_ships, double(ships_on_screen) / double(frames_run), double(shots_in_flight) / double(frames_run),
                frames, block);
    std::printf("  update_universe + erase/draw + flip : %8.3f ms per frame (median block)\n", per_frame);
    std::printf("  full-screen blit + update           : %8.3f ms per frame\n", per_blit);
    bench::ratio("nyxal_frame_vs_fullscreen_blit", m.ratio(), "<=", 10.0);
    // Update and draw stay under 5 ms of the 50 ms frame period.
    bench::budget("nyxal_frame_ms", per_frame, "<=", 5.0);
    uninit_subsystems();
    unload_ships();
    unload_planets();
    uninit_player();
    return bench::status();
}
