// The outfit plug-ins' cost: a flight frame with two jump gates on screen
// and the three plug-ins loaded (Scanpod drawing its bars) beside the same
// frame without plug-ins; and dlopen of one outfit file, which carries the
// whole engine, beside dlopen of a minimal shared object exporting the
// same entry, all in the same run on a 16-bit software screen.
#include "benchutil.h"
#include "nyxal.h"
#include "plugin.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <string>

namespace {

Uint32 sim_now = 100000;
Uint32 sim_ticks() { return sim_now; }
void sim_delay(Uint32 ms) { sim_now += ms; }

using bench::now_ms;

// Frames with the ship parked between the sample's two gates near Haven.
double frame_ms(int frames)
{
    double total = 0;
    for (int f = 0; f < frames; ++f) {
        player.ship->x = 175;
        player.ship->y = -75;
        player.ship->momentum_x = player.ship->momentum_y = 0;
        double t0 = now_ms();
        erase_frame();
        update_universe();
        draw_frame();
        flip();
        total += now_ms() - t0;
        sim_now += 50;
    }
    return total / frames;
}

double dlopen_ms(const std::string& path, int runs)
{
    double total = 0;
    for (int i = 0; i < runs; ++i) {
        double t0 = now_ms();
        void* h = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!h) {
            std::fprintf(stderr, "%s\n", dlerror());
            std::exit(1);
        }
        if (!dlsym(h, "get_plugin_pointer")) {
            std::fprintf(stderr, "%s: no entry\n", path.c_str());
            std::exit(1);
        }
        dlclose(h);
        total += now_ms() - t0;
    }
    return total / runs;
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
    load_ships(apply_game_path("data/ships.nsf"));
    load_planets(apply_game_path("data/planets.nsf"));
    init_gates(apply_game_path("data/gates.nsf"));
    init_player();
    init_subsystems();
    average_loop_time = 50;
    player.target = &ships[0];

    // The outfit files are timed before the loader keeps them open.
    const int runs = 40;
    std::string outfit = std::string(NYXAL_GAME_DIR) + "plugins/arcbeam.so";
    dlopen_ms(outfit, 2);
    double outfit_open = dlopen_ms(outfit, runs);
    dlopen_ms(NYXAL_MIN_PLUGIN, 2);
    double minimal_open = dlopen_ms(NYXAL_MIN_PLUGIN, runs);

    init_plugins();
    reset_plugins();
    if (num_plugins != 3 || !plugin_do_equip("Scanpod")) {
        std::fprintf(stderr, "the three plug-ins did not load\n");
        return 1;
    }
    // The same frames with and without the plug-in passes, interleaved in
    // blocks so both see the same course of the battle.
    const int frames = 2000, block = 100;
    const int loaded = num_plugins;
    frame_ms(50);
    double plain = 0, with_plugins = 0;
    for (int done = 0; done < frames; done += block) {
        num_plugins = 0;
        plain += frame_ms(block) * block;
        num_plugins = loaded;
        with_plugins += frame_ms(block) * block;
    }
    plain /= frames;
    with_plugins /= frames;
    int gates_on_screen = 0;
    for (int i = 0; i < num_gates; ++i)
        gates_on_screen += gates[i].turned_top != nullptr;

    std::printf("nyxal plug-ins: %d frames, %d gates on screen, %d plug-ins, Scanpod drawing, 16 bpp\n", frames,
                gates_on_screen, num_plugins);
    std::printf("  frame with the plug-ins    : %8.4f ms\n", with_plugins);
    std::printf("  frame without them         : %8.4f ms\n", plain);
    std::printf("  dlopen+dlclose arcbeam.so  : %8.4f ms\n", outfit_open);
    std::printf("  dlopen+dlclose minimal .so : %8.4f ms\n", minimal_open);
    std::printf("ratio plugin_frame %.3f goal <= 1.25\n", with_plugins / plain);
    std::printf("ratio plugin_dlopen %.1f goal <= 20\n", outfit_open / minimal_open);
    uninit_plugins();
    uninit_subsystems();
    unload_ships();
    unload_planets();
    unload_gates();
    uninit_player();
    return 0;
}
