// The toolkit's theme frame of a 575 x 475 window (the landing screen's
// size) drawn by its cheap equivalent beside the literal blit per pixel,
// and one frame of HUD work (erase_hud plus draw_hud) beside a plain
// full-screen blit, all in the same run on a 16-bit software screen.
#include "benchutil.h"
#include "nyxal.h"
#include "hud.h"
#include "toolkit.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

using bench::now_ms;

template <typename F>
double per_call_ms(int runs, F work)
{
    double t0 = now_ms();
    for (int i = 0; i < runs; ++i)
        work();
    return (now_ms() - t0) / runs;
}

Uint32 sim_now = 100000;
Uint32 sim_ticks() { return sim_now; }

} // namespace

int main()
{
    nx_ticks = sim_ticks;
    if (!bench::open_screen())
        return 1;
    init_font();
    nx_gui_init();

    SDL_Surface* cheap = nx_create_frame_surface(575, 475, window_bg);
    SDL_Surface* literal = nx_create_frame_surface(575, 475, window_bg);
    double literal_ms = per_call_ms(3, [&] { nx_draw_theme_frame_per_pixel(literal, window_bg); });
    double cheap_ms = per_call_ms(200, [&] { nx_draw_theme_frame(cheap, window_bg); });
    bool same = cheap->pitch == literal->pitch &&
                std::memcmp(cheap->pixels, literal->pixels, static_cast<size_t>(cheap->pitch) * cheap->h) == 0;
    std::printf("nyxal toolkit: theme frame of a 575 x 475 window, 16 bpp (pixels %s)\n",
                same ? "identical" : "DIFFER");
    std::printf("  fill plus border strips      : %9.4f ms per window\n", cheap_ms);
    std::printf("  blit per pixel (as written)  : %9.4f ms per window\n", literal_ms);
    std::printf("ratio frame_speedup %.1f goal > 1000\n", literal_ms / cheap_ms);
    std::printf("ratio frame_ms_per_window %.4f goal < 1\n", cheap_ms);
    SDL_FreeSurface(cheap);
    SDL_FreeSurface(literal);

    load_engines(apply_game_path("data/engines.nsf"));
    load_shields(apply_game_path("data/shields.nsf"));
    load_weapons(apply_game_path("data/weapons.nsf"));
    load_types(apply_game_path("data/types.nsf"));
    init_player();
    init_hud(theme_filename);
    for (int i = 0; i < 3; ++i)
        hud_message("A message on the HUD", 100000);
    current_time = sim_now;
    draw_hud(1);
    const int frames = 2000;
    double hud_ms = per_call_ms(frames, [] {
        erase_hud(0);
        draw_hud(0);
        ++current_time;
    });
    double blit_ms = per_call_ms(frames, [] { SDL_BlitSurface(backbuffer, nullptr, screen, nullptr); });
    std::printf("nyxal HUD: erase_hud + draw_hud with the sample theme, %d frames\n", frames);
    std::printf("  erase_hud + draw_hud         : %9.4f ms per frame\n", hud_ms);
    std::printf("  full-screen blit             : %9.4f ms per frame\n", blit_ms);
    std::printf("ratio hud_per_fullscreen_blit %.2f goal < 1\n", hud_ms / blit_ms);
    uninit_hud();
    uninit_player();
    nx_gui_quit();
    return same ? 0 : 1;
}
