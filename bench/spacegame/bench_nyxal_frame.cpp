// One flight frame at full tables: update_universe plus the erase and draw
// passes and flip, with 250 ships and 50 shots in flight, for 1,000 frames
// on a 16-bit software screen (dummy video driver). Printed beside the
// 50 ms frame budget and a plain full-screen blit measured in the same run.
#include "benchutil.h"
#include "nyxal.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

Uint32 sim_now = 100000;
Uint32 sim_ticks() { return sim_now; }
void sim_delay(Uint32 ms) { sim_now += ms; }

using bench::now_ms;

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
    if (!bench::open_screen())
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

    const int frames = 1000;
    long ships_on_screen = 0, shots_in_flight = 0;
    double frame_total = 0;
    std::vector<double> frame_ms;
    for (int f = 0; f < frames; ++f) {
        fill_shots();
        double t0 = now_ms();
        erase_frame();
        update_universe();
        draw_frame();
        flip();
        frame_total += now_ms() - t0;
        frame_ms.push_back(now_ms() - t0);
        sim_now += 50;
        for (int i = 0; i < num_ships; ++i)
            ships_on_screen += ships[i].screen_x > -300 && ships[i].screen_x < 1100 && ships[i].screen_y > -300 &&
                               ships[i].screen_y < 900;
        shots_in_flight += num_fires;
    }

    double blit_total = 0;
    std::vector<double> blit_ms;
    for (int f = 0; f < frames; ++f) {
        double t0 = now_ms();
        SDL_BlitSurface(backbuffer, nullptr, screen, nullptr);
        SDL_UpdateRect(screen, 0, 0, 0, 0);
        blit_total += now_ms() - t0;
        blit_ms.push_back(now_ms() - t0);
    }
    // Medians: a frame the shared machine stalled counts once, not by its length.
    std::sort(frame_ms.begin(), frame_ms.end());
    std::sort(blit_ms.begin(), blit_ms.end());

    double per_frame = frame_total / frames, per_blit = blit_total / frames;
    std::printf("nyxal frame: %d ships (%.0f near the screen on average), %.0f shots in flight on average, "
                "%d frames, 16 bpp\n",
                num_ships, static_cast<double>(ships_on_screen) / frames, static_cast<double>(shots_in_flight) / frames,
                frames);
    std::printf("  update_universe + erase/draw + flip : %8.3f ms per frame\n", per_frame);
    std::printf("  plain full-screen blit + update     : %8.3f ms per frame (the frame costs %.1f of them)\n", per_blit,
                per_frame / per_blit);
    std::printf("  frame budget at 20 fps              : %8.3f ms (frame uses %.1f%%)\n", 50.0,
                per_frame * 100.0 / 50.0);
    std::printf("  median frame %.3f ms, median blit %.3f ms\n", frame_ms[frames / 2], blit_ms[frames / 2]);
    // Update and draw stay under 5 ms a frame.
    std::printf("ratio nyxal_frame_ms %.2f goal <= 5.00\n", frame_ms[frames / 2]);
    uninit_subsystems();
    unload_ships();
    unload_planets();
    uninit_player();
    return 0;
}
