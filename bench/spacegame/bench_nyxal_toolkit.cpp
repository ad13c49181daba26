// The toolkit's theme frame of a 575 x 475 window (the landing screen's
// size) beside SDL drawing the same pixels its own way: one fill of the
// window with the background's colour, a fill per border line in that
// line's colour and a blit per corner. Then one frame of HUD work
// (erase_hud plus draw_hud) beside a plain full-screen blit. All in the
// same run on a 16-bit software screen; the sides take turns in rounds and
// the medians count; the two frames must be identical pixel for pixel.
#include "benchutil.h"
#include "hud.h"
#include "nyxalscreen.h"
#include "toolkit.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

Uint32 sim_now = 100000;
Uint32 sim_ticks() { return sim_now; }

// The pixel of an opaque image at (x, y) as target's pixel value.
Uint32 colour_at(SDL_Surface* image, int x, int y, SDL_Surface* target)
{
    SDL_LockSurface(image);
    const Uint8* p = static_cast<const Uint8*>(image->pixels) + y * image->pitch + x * image->format->BytesPerPixel;
    Uint32 value = 0;
    std::memcpy(&value, p, image->format->BytesPerPixel);
    SDL_UnlockSurface(image);
    Uint8 r, g, b;
    SDL_GetRGB(value, image->format, &r, &g, &b);
    return SDL_MapRGB(target->format, r, g, b);
}

void fill_rect(SDL_Surface* target, int x, int y, int w, int h, Uint32 colour)
{
    SDL_Rect r = {Sint16(x), Sint16(y), Uint16(w), Uint16(h)};
    SDL_FillRect(target, &r, colour);
}

void blit_to(SDL_Surface* image, SDL_Surface* target, int x, int y)
{
    SDL_Rect d = {Sint16(x), Sint16(y), 0, 0};
    SDL_BlitSurface(image, nullptr, target, &d);
}

// The window as SDL fills and blits it: the background's colour over all,
// each border row or column in its own colour, the corners on top.
void sdl_frame(SDL_Surface* target, SDL_Surface* background)
{
    const int w = target->w, h = target->h;
    fill_rect(target, 0, 0, w, h, colour_at(background, 0, 0, target));
    for (int j = 0; j < window_border_hor->h; ++j) {
        const Uint32 c = colour_at(window_border_hor, 0, j, target);
        fill_rect(target, 0, j, w, 1, c);
        fill_rect(target, 0, h - window_border_hor->h + j, w, 1, c);
    }
    for (int i = 0; i < window_border_ver->w; ++i) {
        const Uint32 c = colour_at(window_border_ver, i, 0, target);
        fill_rect(target, i, 0, 1, h, c);
        fill_rect(target, w - window_border_ver->w + i, 0, 1, h, c);
    }
    blit_to(window_corner_ul, target, 0, 0);
    blit_to(window_corner_ur, target, w - window_corner_ur->w, 0);
    blit_to(window_corner_ll, target, 0, h - window_corner_ll->h);
    blit_to(window_corner_lr, target, w - window_corner_lr->w, h - window_corner_lr->h);
}

} // namespace

int main()
{
    nx_ticks = sim_ticks;
    if (!nyxalbench::open_screen())
        return 1;
    init_font();
    nx_gui_init();

    SDL_Surface* ours = nx_create_frame_surface(575, 475, window_bg);
    SDL_Surface* plain = nx_create_frame_surface(575, 475, window_bg);
    const int windows = 200, rounds = 9;
    const bench::Medians frame = bench::compare(
        [&] {
            for (int i = 0; i < windows; ++i)
                nx_draw_theme_frame(ours, window_bg);
        },
        [&] {
            for (int i = 0; i < windows; ++i)
                sdl_frame(plain, window_bg);
        },
        rounds);
    bench::check(nyxalbench::pixels(ours) == nyxalbench::pixels(plain),
                 "the theme frame differs from SDL's fill and blits");
    const double ours_ms = frame.ours * 1e3 / windows, plain_ms = frame.reference * 1e3 / windows;
    std::printf("nyxal toolkit: theme frame of a 575 x 475 window, 16 bpp, %d windows a round, median of %d\n",
                windows, rounds);
    std::printf("  theme frame                  : %9.4f ms per window\n", ours_ms);
    std::printf("  SDL fill, border lines, blits: %9.4f ms per window\n", plain_ms);
    bench::ratio("theme_frame_vs_sdl_fill", frame.ratio(), "<=", 1.2);
    bench::budget("theme_frame_ms_per_window", ours_ms, "<", 1.0);
    SDL_FreeSurface(ours);
    SDL_FreeSurface(plain);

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
    const int frames = 200;
    const bench::Medians hud = bench::compare(
        [&] {
            for (int i = 0; i < frames; ++i) {
                erase_hud(0);
                draw_hud(0);
                ++current_time;
            }
        },
        [&] {
            for (int i = 0; i < frames; ++i)
                SDL_BlitSurface(backbuffer, nullptr, screen, nullptr);
        },
        rounds);
    std::printf("nyxal HUD: erase_hud + draw_hud with the sample theme, %d frames a round, median of %d\n", frames,
                rounds);
    std::printf("  erase_hud + draw_hud         : %9.4f ms per frame\n", hud.ours * 1e3 / frames);
    std::printf("  full-screen blit             : %9.4f ms per frame\n", hud.reference * 1e3 / frames);
    bench::ratio("hud_per_fullscreen_blit", hud.ratio(), "<", 1.0);
    uninit_hud();
    uninit_player();
    nx_gui_quit();
    return bench::status();
}
