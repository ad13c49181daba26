// Frame cost of the play field: the scrolling background plus 1,000
// colour-keyed sprites per frame, drawn the game's way (its image cache and
// background), beside a bare SDL loop making the same blits from surfaces
// of its own, prepared as SDL advises (colour key with run-length
// acceleration, display format). Both draw the same frame first and must
// give the same pixels; then each draws [frames] frames, five times, the
// order alternating, and the medians count. One full-screen blit is shown
// for scale.
//   bench_gorlax_frame [frames]
#include "benchutil.h"
#include "imagecache.h"
#include "scrollingbackground.h"

#include <SDL/SDL.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <unistd.h>
#include <vector>

namespace {

// Milliseconds per frame of frames frames.
template <typename Fn>
double msPerFrame(int frames, Fn frame)
{
    return bench::seconds_of([&] {
               for (int i = 0; i < frames; ++i)
                   frame(i);
           }) * 1e3 / frames;
}

std::vector<Uint8> pixels(SDL_Surface* s)
{
    SDL_LockSurface(s);
    std::vector<Uint8> out;
    for (int y = 0; y < s->h; ++y) {
        const Uint8* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
        out.insert(out.end(), row, row + s->w * s->format->BytesPerPixel);
    }
    SDL_UnlockSurface(s);
    return out;
}

// What a plain SDL program does with an image it blits with a colour key.
SDL_Surface* bareSurface(const char* file)
{
    SDL_Surface* raw = SDL_LoadBMP(file);
    if (!raw)
        return nullptr;
    SDL_SetColorKey(raw, SDL_SRCCOLORKEY | SDL_RLEACCEL, SDL_MapRGB(raw->format, 255, 0, 255));
    SDL_Surface* display = SDL_DisplayFormat(raw);
    SDL_FreeSurface(raw);
    return display;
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

    const char* tileFiles[] = {"./images/tileGrass.bmp", "./images/tileMoss.bmp"};
    const char* spriteFile = "./images/fighter.bmp";
    ScrollingBackground background;
    for (const char* f : tileFiles)
        background.addTile(f);
    srand(0);
    background.generateBackground(6400);
    SDL_Surface* sprite = imageCache.loadSurface(spriteFile);

    // The bare loop's own surfaces, standing for the game's one for one.
    std::map<SDL_Surface*, SDL_Surface*> bareOf;
    for (const char* f : tileFiles)
        bareOf[imageCache.getCachedSurface(f)] = bareSurface(f);
    bareOf[sprite] = bareSurface(spriteFile);
    for (const auto& entry : bareOf) {
        if (!entry.second) {
            fprintf(stderr, "cannot prepare the bare loop's images: %s\n", SDL_GetError());
            return 1;
        }
    }
    SDL_Surface* bareSprite = bareOf[sprite];

    std::vector<SDL_Rect> places(1000);
    for (SDL_Rect& r : places) {
        r.x = Sint16(rand() % 640 - sprite->w / 2);
        r.y = Sint16(rand() % 480 - sprite->h / 2);
    }
    // The background's blits, as the bare loop makes them from a flat table.
    const int tileH = background.getMinTileHeight(), tileW = background.getMinTileWidth();
    const std::vector<SDL_Surface*>& grid = background.getTileGrid();
    std::vector<SDL_Surface*> bareGrid(grid.size());
    for (size_t k = 0; k < grid.size(); ++k)
        bareGrid[k] = bareOf[grid[k]];
    auto gameFrame = [&](int i) {
        background.draw(screen, -i);
        for (SDL_Rect r : places)
            SDL_BlitSurface(sprite, nullptr, screen, &r);
        SDL_Flip(screen);
    };
    auto bareFrame = [&](int i) {
        const long long startRow = i / tileH;
        const int offset = i % tileH;
        for (int row = 0; row <= background.getTilesPerColumn(); ++row) {
            for (int j = 0; j < background.getTilesPerLine(); ++j) {
                const size_t index =
                    size_t(((startRow + row) * background.getTilesPerLine() + j) % (long long)grid.size());
                SDL_Rect src{0, 0, Uint16(std::min(640 - tileW * j, tileW)), Uint16(row == 0 ? tileH - offset : tileH)};
                SDL_Rect dest{Sint16(tileW * j), Sint16(offset - (row + 1) * tileH + 480), 0, 0};
                SDL_BlitSurface(bareGrid[index], &src, screen, &dest);
            }
        }
        for (SDL_Rect r : places)
            SDL_BlitSurface(bareSprite, nullptr, screen, &r);
        SDL_Flip(screen);
    };

    // The same frame from both sides, pixel for pixel.
    gameFrame(37);
    const std::vector<Uint8> gamePixels = pixels(screen);
    SDL_FillRect(screen, nullptr, 0);
    bareFrame(37);
    bench::check(gamePixels == pixels(screen), "the game's frame differs from the bare loop's");

    const bench::Medians m =
        bench::compare([&] { msPerFrame(frames, gameFrame); }, [&] { msPerFrame(frames, bareFrame); });

    SDL_Surface* full = SDL_CreateRGBSurface(SDL_SWSURFACE, 640, 480, 24, screen->format->Rmask,
                                             screen->format->Gmask, screen->format->Bmask, 0);
    SDL_FillRect(full, nullptr, SDL_MapRGB(full->format, 40, 90, 40));
    const double oneBlit = msPerFrame(frames, [&](int) {
        SDL_BlitSurface(full, nullptr, screen, nullptr);
        SDL_Flip(screen);
    });

    char driver[32] = "?";
    SDL_VideoDriverName(driver, sizeof driver);
    const double g = m.ours * 1e3 / frames, b = m.reference * 1e3 / frames;
    printf("gorlax frame benchmark (%s driver, %d frames, median of 5, order alternated)\n", driver, frames);
    printf("  game: background (%zu tile blits) + 1000 keyed sprites: %8.3f ms/frame\n",
           size_t(background.getTilesPerLine() * (background.getTilesPerColumn() + 1)), g);
    printf("  bare SDL loop, same blits, own keyed surfaces:      %8.3f ms/frame\n", b);
    printf("  one full-screen blit, for scale:                    %8.3f ms/frame  (game/full %.1f)\n", oneBlit,
           g / oneBlit);
    bench::ratio("gorlax_frame_vs_bare_sdl", m.ratio(), "<=", 1.2);
    SDL_FreeSurface(full);
    for (auto& entry : bareOf)
        SDL_FreeSurface(entry.second);
    SDL_Quit();
    return bench::status();
}
