#pragma once
// The 16-bit software screen shared by the space game benchmarks.
#include "nyxal.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace nyxalbench {

// An 800 x 600 screen and back buffer on the dummy video driver, colours,
// trigonometry tables and the sample game folder; false (with the reason
// on stderr) when SDL cannot give them.
inline bool open_screen()
{
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    if (SDL_Init(SDL_INIT_VIDEO) < 0) {
        std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
        return false;
    }
    screen = SDL_SetVideoMode(800, 600, 16, SDL_SWSURFACE);
    backbuffer = SDL_CreateRGBSurface(SDL_SWSURFACE, 800, 600, 16, 0xf800, 0x07e0, 0x001f, 0);
    if (!screen || !backbuffer) {
        std::fprintf(stderr, "video: %s\n", SDL_GetError());
        return false;
    }
    screen_bpp = 16;
    init_colors();
    init_trig();
    game_path = strdup(NYXAL_GAME_DIR);
    return true;
}

// The surface's pixels, row by row without the pitch's padding.
inline std::vector<Uint8> pixels(SDL_Surface* s)
{
    std::vector<Uint8> out;
    SDL_LockSurface(s);
    const int row = s->w * s->format->BytesPerPixel;
    for (int y = 0; y < s->h; ++y) {
        const Uint8* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
        out.insert(out.end(), p, p + row);
    }
    SDL_UnlockSurface(s);
    return out;
}

} // namespace nyxalbench
