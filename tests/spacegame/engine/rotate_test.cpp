// Trig tables, point rotation and sprite rotation.
#include "fixture.h"

#include <cmath>

namespace {

class Rotate : public nxtest::EngineTest {};

TEST_F(Rotate, TablesUseTheirOwnPi)
{
    EXPECT_DOUBLE_EQ(get_cos(0), 1.0);
    EXPECT_DOUBLE_EQ(get_sin(90), std::sin(90 * 3.1415 / 180));
    EXPECT_DOUBLE_EQ(get_neg_sin(90), -std::sin(90 * 3.1415 / 180));
    EXPECT_DOUBLE_EQ(get_cos(360), std::cos(360 * 3.1415 / 180));
    EXPECT_NE(get_cos(180), -1.0);  // 3.1415 is not quite pi
}

TEST_F(Rotate, AnglesOutsideTheTableAreFolded)
{
    struct {
        int in, folded;
    } cases[] = {{-90, 270}, {-1, 359}, {0, 0}, {360, 360}, {361, 1}, {450, 90}, {720, 0}, {-720, 0}};
    for (auto c : cases) {
        EXPECT_EQ(normalize_angle(c.in), c.folded) << c.in;
        EXPECT_DOUBLE_EQ(get_cos(c.in), fire_cos[c.folded]) << c.in;
        EXPECT_DOUBLE_EQ(get_neg_sin(c.in), fire_neg_sin[c.folded]) << c.in;
    }
}

TEST_F(Rotate, PointAndOppositeAngle)
{
    EXPECT_NEAR(rotate_point(1, 0, 90, 1), 0.0, 1e-5);
    EXPECT_NEAR(rotate_point(1, 0, 90, 0), 1.0, 1e-5);
    EXPECT_EQ(get_opposite_angle(270), 90);
    EXPECT_EQ(get_opposite_angle(180), 360);
    EXPECT_EQ(get_opposite_angle(0), 180);
}

// A source whose pixels all differ, with a black frame column to show
// transparency.
SDL_Surface* numbered(int w, int h)
{
    SDL_Surface* s = nxtest::make_surface(w, h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            putpixel(s, x, y, static_cast<Uint32>(1 + x + y * w));
    return s;
}

TEST_F(Rotate, SizesAtRightAnglesAndAt45)
{
    SDL_Surface* src = numbered(40, 20);
    struct {
        float angle;
        int w, h;
    } cases[] = {{0, 40, 20}, {90, 20, 40}, {180, 40, 20}, {270, 20, 40}, {360, 40, 20}, {45, 41, 41}};
    for (auto c : cases) {
        SDL_Surface* r = rotate(src, c.angle);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->w, c.w) << c.angle;
        EXPECT_EQ(r->h, c.h) << c.angle;
        SDL_FreeSurface(r);
    }
    SDL_FreeSurface(src);
}

TEST_F(Rotate, ZeroIsACopyWithBlackTransparent)
{
    SDL_Surface* src = numbered(12, 7);
    putpixel(src, 3, 3, 0);
    SDL_Surface* r = rotate(src, 0);
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(r->flags & SDL_SRCCOLORKEY);
    EXPECT_EQ(r->format->colorkey, 0u);
    SDL_LockSurface(r);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 12; ++x)
            EXPECT_EQ(getpixel(r, x, y), getpixel(src, x, y)) << x << "," << y;
    SDL_UnlockSurface(r);
    SDL_FreeSurface(r);
    SDL_FreeSurface(src);
}

TEST_F(Rotate, RightAnglesTransposeAndMirror)
{
    const int w = 9, h = 5;
    SDL_Surface* src = numbered(w, h);
    SDL_Surface* r90 = rotate(src, 90);
    SDL_Surface* r180 = rotate(src, 180);
    SDL_Surface* r270 = rotate(src, 270);
    SDL_LockSurface(r90);
    SDL_LockSurface(r180);
    SDL_LockSurface(r270);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            Uint32 v = getpixel(src, x, y);
            // Counter-clockwise on screen: the source's right edge goes up.
            EXPECT_EQ(getpixel(r90, y, w - 1 - x), v) << "90 " << x << "," << y;
            EXPECT_EQ(getpixel(r180, w - 1 - x, h - 1 - y), v) << "180 " << x << "," << y;
            EXPECT_EQ(getpixel(r270, h - 1 - y, x), v) << "270 " << x << "," << y;
        }
    }
    SDL_UnlockSurface(r90);
    SDL_UnlockSurface(r180);
    SDL_UnlockSurface(r270);
    SDL_FreeSurface(r90);
    SDL_FreeSurface(r180);
    SDL_FreeSurface(r270);
    SDL_FreeSurface(src);
}

TEST_F(Rotate, EveryAngleStaysInsideItsPicture)
{
    // Each whole degree and some fractions and out-of-range values: the
    // result is well formed and only holds source pixels or transparency.
    SDL_Surface* src = numbered(13, 7);
    for (float a = -400; a <= 760; a += 1.25f) {
        SDL_Surface* r = rotate(src, a);
        ASSERT_NE(r, nullptr) << a;
        SDL_LockSurface(r);
        int opaque = 0;
        for (int y = 0; y < r->h; ++y)
            for (int x = 0; x < r->w; ++x) {
                Uint32 v = getpixel(r, x, y);
                ASSERT_LE(v, static_cast<Uint32>(13 * 7)) << a;
                opaque += v != 0;
            }
        SDL_UnlockSurface(r);
        EXPECT_GT(opaque, 13 * 7 / 2) << a;
        SDL_FreeSurface(r);
    }
    SDL_FreeSurface(src);
}

TEST_F(Rotate, OtherDepths)
{
    for (int depth : {8, 24, 32}) {
        SDL_Surface* src = SDL_CreateRGBSurface(SDL_SWSURFACE, 6, 4, depth, 0, 0, 0, 0);
        putpixel(src, 5, 0, 7);
        SDL_Surface* r = rotate(src, 90);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->w, 4);
        EXPECT_EQ(r->h, 6);
        SDL_LockSurface(r);
        EXPECT_EQ(getpixel(r, 0, 0), 7u) << depth;
        SDL_UnlockSurface(r);
        SDL_FreeSurface(r);
        SDL_FreeSurface(src);
    }
    EXPECT_EQ(rotate(nullptr, 10), nullptr);
}

} // namespace
