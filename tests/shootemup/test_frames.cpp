// Frames of the play field pinned pixel for pixel on the dummy driver: the
// scrolling background, colour-keyed sprites (whole, clipped at every edge,
// cut from a sheet) and half-transparent shadows, drawn the way the game
// draws them. The digests come from the same frames drawn with surfaces
// loaded plainly (read, colour key set, nothing converted); how a surface is
// stored must never change a pixel.
#include "bitmapfont.h"
#include "gameglobals.h"
#include "imagecache.h"
#include "resourcenames.h"
#include "scrollingbackground.h"
#include "worldsprite.h"

#include "gorlaxfixture.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <ios>
#include <random>
#include <string>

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

// The game folder, the dummy screen and the sample background every frame
// here is drawn on.
class Frames : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0);
        screen = SDL_SetVideoMode(SCREEN_WIDTH, SCREEN_HEIGHT, BIT_DEPTH, SDL_DOUBLEBUF);
        ASSERT_NE(screen, nullptr);
        background.addTile("./images/tileGrass.bmp");
        background.addTile("./images/tileMoss.bmp");
        srand(0);
        ASSERT_TRUE(background.generateBackground(6400));
    }
    void TearDown() override { SDL_Quit(); }

    GameFolder folder;
    SDL_Surface* screen = nullptr;
    ScrollingBackground background;
};

TEST_F(Frames, PlayFieldFramesArePinned)
{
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
    } frames[] = {{0, 0x685a826c8c3d557dull}, {17, 0xcc659beb9a03d647ull}, {1234, 0xd4156c4b8ac5c7c0ull}};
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
}

// Shadows and the key screen's field backgrounds are blended by our own
// loop; it must put down exactly the pixels of SDL's blit, whole, cut and
// clipped at every edge, also from positions that wrap around in SDL's
// 16-bit rectangles.
TEST_F(Frames, HalfTransparentImagesBlendAsSdlBlits)
{

    // w and h 0: the whole image.
    const struct {
        const char* name;
        int w, h;
    } cases[] = {
        {"./images/fighterShadow.bmp", 0, 0},
        {"./images/bomberShadow.bmp", 0, 0},
        {"./images/heavyFighterShadow.bmp", 0, 0},
        {"./images/bluePlain.bmp", 155, 14},
        {"./images/bluePlain.bmp", 100, 14},
        {"./images/bluePlain.bmp", 5000, 3},
    };
    const int places[][2] = {{300, 200}, {-10, 50}, {630, 60}, {100, -12}, {200, 470}, {-20, -20},
                             {635, 475}, {-500, 10}, {10, 900},  {65536 + 40, 30}, {50, -65536 + 90}};
    for (const auto& c : cases) {
        SDL_Surface* image = imageCache.loadSurface(c.name, true);
        ASSERT_NE(image->flags & SDL_SRCALPHA, 0u) << c.name;
        const int w = c.w ? c.w : image->w, h = c.h ? c.h : image->h;
        uint64_t sdlDigest = 0;
        for (int pass = 0; pass < 2; ++pass) {
            background.draw(screen, -7);
            for (const auto& p : places) {
                // Twice, so that an image also lands on itself.
                for (int k = 0; k < 2; ++k) {
                    if (pass == 0) {
                        SDL_Rect src{0, 0, Uint16(w), Uint16(h)};
                        SDL_Rect dest{Sint16(p[0] + 3 * k), Sint16(p[1] + 2 * k), 0, 0};
                        SDL_BlitSurface(image, &src, screen, &dest);
                    } else if (c.w) {
                        blitBlended(image, 0, 0, w, h, screen, p[0] + 3 * k, p[1] + 2 * k);
                    } else {
                        blitWhole(image, screen, p[0] + 3 * k, p[1] + 2 * k);
                    }
                }
            }
            const uint64_t digest = screenDigest(screen, 1469598103934665603ull);
            if (pass == 0)
                sdlDigest = digest;
            else
                EXPECT_EQ(digest, sdlDigest) << c.name << " " << w << "x" << h;
        }
    }
}

// Fonts draw from a copy of each cell; the text must come out as the cells
// cut from the sheet itself, clipped at every edge.
TEST_F(Frames, TextDrawsAsTheCellsOfItsSheet)
{

    const std::string text = "Az \xDC\xDF 09!\\<x";
    const int places[][2] = {{100, 100}, {-30, 200}, {600, 300}, {300, -8}, {200, 470}, {-1000, 50}};
    for (const std::string* name : {&FN_FONT_PATH_INTRO, &FN_FONT_SETTINGS_SMALL, &FN_FONT_NUMBERS_TIME}) {
        BitmapFont font(*name);
        SDL_Surface* sheet = imageCache.loadSurface(*name);
        const int cw = font.getCharWidth(), ch = font.getCharHeight();
        for (const int flags : {0, 8}) {
            uint64_t sheetDigest = 0;
            for (int pass = 0; pass < 2; ++pass) {
                background.draw(screen, -3);
                for (const auto& p : places) {
                    if (pass == 1) {
                        font.drawString(screen, p[0], p[1], text, flags);
                        font.drawInt(screen, p[0], p[1] + ch, 407, 5, 1);
                        continue;
                    }
                    int x = p[0];
                    for (char c : text) {
                        SDL_Rect src{Sint16(BitmapFont::cellOf(c) * cw), 0, Uint16(cw), Uint16(ch)};
                        SDL_Rect dest{Sint16(x), Sint16(p[1]), 0, 0};
                        SDL_BlitSurface(sheet, &src, screen, &dest);
                        x += c == ' ' && !(flags & 8) ? 2 * cw / 3 : cw;
                    }
                    const char digits[] = "00407";
                    for (int i = 0; i < 5; ++i) {
                        SDL_Rect src{Sint16(BitmapFont::cellOf(digits[i]) * cw), 0, Uint16(cw), Uint16(ch)};
                        SDL_Rect dest{Sint16(p[0] + i * cw), Sint16(p[1] + ch), 0, 0};
                        SDL_BlitSurface(sheet, &src, screen, &dest);
                    }
                }
                const uint64_t digest = screenDigest(screen, 1469598103934665603ull);
                if (pass == 0)
                    sheetDigest = digest;
                else
                    EXPECT_EQ(digest, sheetDigest) << *name << " flags " << flags;
            }
        }
    }
}

// A surface in the screen's layout whose rows hold runs of 1 to 40 pixels,
// keyed and not, in colours drawn from the seed; keyed with `key` and half
// transparent with `alpha` (-1: opaque).
SDL_Surface* runsImage(const SDL_Surface* screen, int w, int h, unsigned int seed, Uint32 key, int alpha)
{
    const SDL_PixelFormat* f = screen->format;
    SDL_Surface* image = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 24, f->Rmask, f->Gmask, f->Bmask, 0);
    std::mt19937 draw(seed);
    for (int y = 0; y < h; ++y) {
        Uint8* row = static_cast<Uint8*>(image->pixels) + y * image->pitch;
        bool keyed = draw() % 2;
        for (int x = 0; x < w;) {
            const int run = std::min(w - x, int(1 + draw() % 40));
            for (int k = 0; k < run; ++k, ++x) {
                Uint32 p = keyed ? key : Uint32(draw() & 0xFFFFFF);
                if (!keyed && p == key)
                    p ^= 1;
                row[3 * x] = Uint8(p);
                row[3 * x + 1] = Uint8(p >> 8);
                row[3 * x + 2] = Uint8(p >> 16);
            }
            keyed = !keyed;
        }
    }
    SDL_SetColorKey(image, SDL_SRCCOLORKEY, key);
    if (alpha >= 0)
        SDL_SetAlpha(image, SDL_SRCALPHA, Uint8(alpha));
    return image;
}

// A plain copy, which SDL blits while ours draws the original.
SDL_Surface* twinOf(SDL_Surface* image)
{
    SDL_Surface* twin = SDL_ConvertSurface(image, image->format, SDL_SWSURFACE);
    SDL_SetColorKey(twin, SDL_SRCCOLORKEY, image->format->colorkey);
    if (image->flags & SDL_SRCALPHA)
        SDL_SetAlpha(twin, SDL_SRCALPHA, image->format->alpha);
    return twin;
}

// Sprites and shadows are drawn by our own loops over their unkeyed runs,
// cut from sheets and clipped: every pixel must be the one SDL's blit of
// the same rectangle puts down, at every transparency and run length, for
// the cache's images (runs found once) and any other surface (runs found
// at each blit).
TEST_F(Frames, KeyedRunsDrawAsSdlBlits)
{
    struct Cut {
        int sx, sy, sw, sh; // sw 0: the whole image through blitWhole
    };
    const Cut cuts[] = {{0, 0, 0, 0}, {0, 0, 30, 20}, {17, 5, 40, 40}, {64, 9, 200, 3}, {3, 0, 1, 50}, {90, 0, 10, 10}};
    const int places[][2] = {{300, 200}, {-10, 50}, {630, 60}, {100, -12}, {200, 470}, {-70, -40},
                             {635, 475}, {-500, 10}, {10, 900}, {65536 + 40, 30}, {50, -65536 + 90}};
    auto drawAll = [&](SDL_Surface* image, bool sdl, const Cut& c) {
        background.draw(screen, -7);
        for (const auto& p : places) {
            // Twice, so that an image also lands on itself.
            for (int k = 0; k < 2; ++k) {
                const int x = p[0] + 5 * k, y = p[1] + 3 * k;
                if (sdl) {
                    SDL_Rect src{Sint16(c.sx), Sint16(c.sy), Uint16(c.sw ? c.sw : image->w),
                                 Uint16(c.sw ? c.sh : image->h)};
                    SDL_Rect dest{Sint16(x), Sint16(y), 0, 0};
                    SDL_BlitSurface(image, &src, screen, &dest);
                } else if (c.sw) {
                    blitFrame(image, c.sx, c.sy, c.sw, c.sh, screen, x, y);
                } else {
                    blitWhole(image, screen, x, y);
                }
            }
        }
        return screenDigest(screen, 1469598103934665603ull);
    };
    const Uint32 key = SDL_MapRGB(screen->format, 255, 0, 255);
    for (const int alpha : {-1, 0, 1, 77, 127, 128, 129, 254, 255}) {
        SDL_Surface* image = runsImage(screen, 97, 41, unsigned(alpha + 7), key, alpha);
        SDL_Surface* twin = twinOf(image);
        for (const Cut& c : cuts)
            EXPECT_EQ(drawAll(image, false, c), drawAll(twin, true, c))
                << "alpha " << alpha << " cut " << c.sx << "," << c.sy << " " << c.sw << "x" << c.sh;
        SDL_FreeSurface(twin);
        SDL_FreeSurface(image);
    }

    const struct {
        const char* name;
        bool alpha;
    } cached[] = {{"./images/fighter.bmp", false},         {"./images/tank.bmp", false},
                  {"./images/explosion.bmp", false},       {"./images/tankRocket.bmp", false},
                  {"./images/tankRocketShadow.bmp", true}, {"./images/bomberShadow.bmp", true}};
    for (const auto& c : cached) {
        SDL_Surface* image = imageCache.loadSurface(c.name, c.alpha);
        ASSERT_NE(imageCache.unkeyedRuns(image), nullptr) << c.name;
        SDL_Surface* twin = twinOf(image);
        for (const Cut& cut : cuts)
            EXPECT_EQ(drawAll(image, false, cut), drawAll(twin, true, cut))
                << c.name << " cut " << cut.sx << "," << cut.sy << " " << cut.sw << "x" << cut.sh;
        EXPECT_EQ(SDL_MUSTLOCK(image), 0) << c.name << " was drawn by SDL rather than by its runs";
        SDL_FreeSurface(twin);
    }
}

} // namespace
