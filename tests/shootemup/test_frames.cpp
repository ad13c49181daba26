// Frames of the play field pinned pixel for pixel on the dummy driver: the
// scrolling background, colour-keyed sprites (whole, clipped at every edge,
// cut from a sheet) and half-transparent shadows, drawn the way the game
// draws them. The digests were taken before the images were kept in the
// display's format; how a surface is stored must never change a pixel.
#include "gameglobals.h"
#include "imagecache.h"
#include "resourcenames.h"
#include "scrollingbackground.h"
#include "worldsprite.h"

#include "gorlaxfixture.h"

#include <gtest/gtest.h>
#include <cstdint>
#include <cstdlib>
#include <ios>

namespace {

uint64_t screenDigest(SDL_Surface* s, uint64_t h)
{
    for (int y = 0; y < s->h; ++y) {
        for (int x = 0; x < s->w; ++x) {
            const Uint32 p = pixelAt(s, x, y);
            for (int k = 0; k < 3; ++k) {
                h ^= (p >> (8 * k)) & 0xFF;
                h *= 1099511628211ull;
            }
        }
    }
    return h;
}

TEST(Frames, PlayFieldFramesArePinned)
{
    GameFolder folder;
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0);
    SDL_Surface* screen = SDL_SetVideoMode(SCREEN_WIDTH, SCREEN_HEIGHT, BIT_DEPTH, SDL_DOUBLEBUF);
    ASSERT_NE(screen, nullptr);

    ScrollingBackground background;
    background.addTile("./images/tileGrass.bmp");
    background.addTile("./images/tileMoss.bmp");
    srand(0);
    ASSERT_TRUE(background.generateBackground(6400));
    struct Sprite {
        const char* name;
        bool alpha;
    } sprites[] = {
        {"./images/fighter.bmp", false},  {"./images/fighterShadow.bmp", true},
        {"./images/bomber.bmp", false},   {"./images/bomberShadow.bmp", true},
        {"./images/explosion.bmp", false}, {"./images/font-20white.bmp", false},
    };
    SDL_Surface* images[6];
    for (int i = 0; i < 6; ++i)
        images[i] = imageCache.loadSurface(sprites[i].name, sprites[i].alpha);

    struct Frame {
        int step;
        uint64_t digest;
    } frames[] = {{0, 0xce4ffdb45e5d8dc6ull}, {17, 0x93ce5d65cc17c88full}, {1234, 0x458fdda967091dbcull}};
    for (const Frame& f : frames) {
        background.draw(screen, -f.step);
        unsigned int seed = unsigned(f.step) * 2654435761u + 1;
        for (int n = 0; n < 300; ++n) {
            seed = seed * 1103515245u + 12345u;
            SDL_Surface* image = images[(seed >> 16) % 6];
            SDL_Rect dest{Sint16(int((seed >> 8) % 720) - 40), Sint16(int(seed % 560) - 40), 0, 0};
            if (image->w > 200) {
                // A cell of a sheet, as animations and fonts are drawn.
                SDL_Rect src{Sint16(((seed >> 4) % 8) * 20), 0, 20, Uint16(image->h)};
                SDL_BlitSurface(image, &src, screen, &dest);
            } else {
                SDL_BlitSurface(image, nullptr, screen, &dest);
            }
        }
        SDL_Flip(screen);
        const uint64_t digest = screenDigest(screen, 1469598103934665603ull);
        EXPECT_EQ(digest, f.digest) << "step " << f.step << ": 0x" << std::hex << digest;
    }
    SDL_Quit();
}

// The world draws its shadows with its own blend; it must put down exactly
// the pixels of SDL's blit, whole and clipped at every edge, also from
// positions that wrap around in SDL's 16-bit rectangles.
TEST(Frames, ShadowsBlendAsSdlBlits)
{
    GameFolder folder;
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0);
    SDL_Surface* screen = SDL_SetVideoMode(SCREEN_WIDTH, SCREEN_HEIGHT, BIT_DEPTH, SDL_DOUBLEBUF);
    ASSERT_NE(screen, nullptr);
    ScrollingBackground background;
    background.addTile("./images/tileGrass.bmp");
    background.addTile("./images/tileMoss.bmp");
    srand(0);
    ASSERT_TRUE(background.generateBackground(6400));

    const char* const shadows[] = {"./images/fighterShadow.bmp", "./images/bomberShadow.bmp",
                                   "./images/heavyFighterShadow.bmp"};
    const int places[][2] = {{300, 200}, {-10, 50}, {630, 60}, {100, -12}, {200, 470}, {-20, -20},
                             {635, 475}, {-500, 10}, {10, 900},  {65536 + 40, 30}, {50, -65536 + 90}};
    for (const char* name : shadows) {
        SDL_Surface* image = imageCache.loadSurface(name, true);
        ASSERT_NE(image->flags & SDL_SRCALPHA, 0u) << name;
        uint64_t sdlDigest = 0;
        for (int pass = 0; pass < 2; ++pass) {
            background.draw(screen, -7);
            for (const auto& p : places) {
                // Twice, so that a shadow also lands on a shadow.
                for (int k = 0; k < 2; ++k) {
                    if (pass == 0) {
                        SDL_Rect dest{Sint16(p[0] + 3 * k), Sint16(p[1] + 2 * k), 0, 0};
                        SDL_BlitSurface(image, nullptr, screen, &dest);
                    } else {
                        blitWhole(image, screen, p[0] + 3 * k, p[1] + 2 * k);
                    }
                }
            }
            const uint64_t digest = screenDigest(screen, 1469598103934665603ull);
            if (pass == 0)
                sdlDigest = digest;
            else
                EXPECT_EQ(digest, sdlDigest) << name;
        }
    }
    SDL_Quit();
}

} // namespace
