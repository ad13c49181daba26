// Frame cost of the play field: the scrolling background plus 1,000
// colour-keyed sprites per frame, beside one full-screen blit of a 640x480
// surface and a bare loop with the same blits, all in the same run.
//   bench_gorlax_frame [frames]
#include "imagecache.h"
#include "scrollingbackground.h"

#include <SDL/SDL.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

template <typename Fn>
double msPerFrame(int frames, Fn frame)
{
    frame(0); // warm-up
    const auto start = Clock::now();
    for (int i = 0; i < frames; ++i)
        frame(i);
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count() / frames;
}

} // namespace

int main(int argc, char** argv)
{
    const int frames = argc > 1 ? atoi(argv[1]) : 200;
    if (frames < 1) {
        fprintf(stderr, "usage: bench_gorlax_frame [frames]\n");
        return 2;
    }
    if (!getenv("SDL_VIDEODRIVER") && !getenv("DISPLAY"))
        setenv("SDL_VIDEODRIVER", "dummy", 1);
    if (chdir(GORLAX_RUN_DIR) != 0) {
        fprintf(stderr, "cannot enter %s: build the gorlax_data target first\n", GORLAX_RUN_DIR);
        return 1;
    }
    if (SDL_Init(SDL_INIT_VIDEO) < 0) {
        fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Surface* screen = SDL_SetVideoMode(640, 480, 24, SDL_DOUBLEBUF);
    if (!screen) {
        fprintf(stderr, "SDL_SetVideoMode: %s\n", SDL_GetError());
        return 1;
    }

    ScrollingBackground background;
    background.addTile("./images/tileGrass.bmp");
    background.addTile("./images/tileMoss.bmp");
    srand(0);
    background.generateBackground(6400);
    SDL_Surface* sprite = imageCache.loadSurface("./images/fighter.bmp");

    std::vector<SDL_Rect> places(1000);
    for (SDL_Rect& r : places) {
        r.x = Sint16(rand() % 640 - sprite->w / 2);
        r.y = Sint16(rand() % 480 - sprite->h / 2);
    }
    const int tileBlits = background.getTilesPerLine() * (background.getTilesPerColumn() + 1);

    const double game = msPerFrame(frames, [&](int i) {
        background.draw(screen, -i);
        for (SDL_Rect r : places)
            SDL_BlitSurface(sprite, nullptr, screen, &r);
        SDL_Flip(screen);
    });

    SDL_Surface* tile = background.getTileGrid().front();
    const double bare = msPerFrame(frames, [&](int) {
        for (int t = 0; t < tileBlits; ++t) {
            SDL_Rect r{Sint16((t % 10) * 64), Sint16((t / 10) * 64 - 32), 0, 0};
            SDL_BlitSurface(tile, nullptr, screen, &r);
        }
        for (SDL_Rect r : places)
            SDL_BlitSurface(sprite, nullptr, screen, &r);
        SDL_Flip(screen);
    });

    SDL_Surface* full = SDL_CreateRGBSurface(SDL_SWSURFACE, 640, 480, 24, screen->format->Rmask,
                                             screen->format->Gmask, screen->format->Bmask, 0);
    SDL_FillRect(full, nullptr, SDL_MapRGB(full->format, 40, 90, 40));
    const double oneBlit = msPerFrame(frames, [&](int) {
        SDL_BlitSurface(full, nullptr, screen, nullptr);
        SDL_Flip(screen);
    });

    char driver[32] = "?";
    SDL_VideoDriverName(driver, sizeof driver);
    printf("gorlax frame benchmark (%s driver, %d frames)\n", driver, frames);
    printf("  background (%d tile blits) + 1000 keyed sprites: %8.3f ms/frame\n", tileBlits, game);
    printf("  same blits in a bare loop:                     %8.3f ms/frame  (game/bare %.2f)\n", bare,
           game / bare);
    printf("  one full-screen blit:                          %8.3f ms/frame  (game/full %.1f)\n", oneBlit,
           game / oneBlit);
    SDL_FreeSurface(full);
    SDL_Quit();
    return 0;
}
