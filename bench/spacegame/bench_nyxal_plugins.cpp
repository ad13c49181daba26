// The outfit plug-ins' cost: a flight frame with two jump gates on screen
// and the three plug-ins loaded (Scanpod drawing its bars) beside the same
// frame without plug-ins; and dlopen of one outfit file, which carries the
// whole engine, beside dlopen of a minimal shared object exporting the
// same entry, all in the same run on a 16-bit software screen. The sides
// take turns in rounds and the medians count.
#include "benchutil.h"
#include "nyxalscreen.h"
#include "plugin.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <string>

namespace {

Uint32 sim_now = 100000;
Uint32 sim_ticks() { return sim_now; }
void sim_delay(Uint32 ms) { sim_now += ms; }

// Seconds per frame with the ship parked between the sample's two gates
// near Haven.
double frame_seconds(int frames)
{
    double total = 0;
    for (int f = 0; f < frames; ++f) {
        player.ship->x = 175;
        player.ship->y = -75;
        player.ship->momentum_x = player.ship->momentum_y = 0;
        total += bench::seconds_of([] {
            erase_frame();
            update_universe();
            draw_frame();
            flip();
        });
        sim_now += 50;
    }
    return total / frames;
}

// Opens the file, finds the entry and closes it again; the benchmark fails
// when either cannot be done.
void open_and_close(const std::string& path)
{
    void* h = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!bench::check(h != nullptr, "%s", dlerror()))
        return;
    bench::check(dlsym(h, "get_plugin_pointer") != nullptr, "%s: no entry", path.c_str());
    dlclose(h);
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
    load_ships(apply_game_path("data/ships.nsf"));
    load_planets(apply_game_path("data/planets.nsf"));
    init_gates(apply_game_path("data/gates.nsf"));
    init_player();
    init_subsystems();
    average_loop_time = 50;
    player.target = &ships[0];

    // The outfit files are timed before the loader keeps them open.
    const int runs = 10, rounds = 7;
    const std::string outfit = std::string(NYXAL_GAME_DIR) + "plugins/arcbeam.so";
    const bench::Medians open = bench::compare(
        [&] {
            for (int i = 0; i < runs; ++i)
                open_and_close(outfit);
        },
        [&] {
            for (int i = 0; i < runs; ++i)
                open_and_close(NYXAL_MIN_PLUGIN);
        },
        rounds);

    init_plugins();
    reset_plugins();
    if (!bench::check(num_plugins == 3 && plugin_do_equip("Scanpod"), "the three plug-ins did not load"))
        return bench::status();
    // The same frames with and without the plug-in passes, in blocks that
    // take turns, so both see the same course of the battle.
    const int frames = 2000, block = 100;
    const int loaded = num_plugins;
    const bench::Medians frame = bench::compare(
        [&] {
            num_plugins = loaded;
            return frame_seconds(block);
        },
        [&] {
            num_plugins = 0;
            const double t = frame_seconds(block);
            num_plugins = loaded;
            return t;
        },
        frames / block / 2);
    int gates_on_screen = 0;
    for (int i = 0; i < num_gates; ++i)
        gates_on_screen += gates[i].turned_top != nullptr;

    std::printf("nyxal plug-ins: %d frames in blocks of %d, %d gates on screen, %d plug-ins, Scanpod drawing, "
                "16 bpp\n",
                frames, block, gates_on_screen, num_plugins);
    std::printf("  frame with the plug-ins    : %8.4f ms\n", frame.ours * 1e3);
    std::printf("  frame without them         : %8.4f ms\n", frame.reference * 1e3);
    std::printf("  dlopen+dlclose arcbeam.so  : %8.4f ms\n", open.ours * 1e3 / runs);
    std::printf("  dlopen+dlclose minimal .so : %8.4f ms\n", open.reference * 1e3 / runs);
    bench::ratio("plugin_frame", frame.ratio(), "<=", 1.25);
    bench::ratio("plugin_dlopen", open.ratio(), "<=", 20);
    uninit_plugins();
    uninit_subsystems();
    unload_ships();
    unload_planets();
    unload_gates();
    uninit_player();
    return bench::status();
}
