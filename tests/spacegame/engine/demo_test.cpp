// The game program on the sample data under a private X server: a new game
// flies for a few seconds with computer pilots and its last frame shows
// ships and planets.
#include "fixture.h"

#include "harness/childprocess.h"
#include "harness/tempdir.h"
#include "harness/xvfb.h"

namespace {

TEST(Demo, FliesAndShowsShipsAndPlanets)
{
    std::string display = vntest::ensureXvfb();
    if (display.empty())
        GTEST_SKIP() << "no X server could be started";
    vntest::TempDir tmp;
    std::string shot = tmp.file("last-frame.bmp");
    auto r = vntest::runProgram({NYXAL_BINARY, "--windowed", "--skip"},
                                {"DISPLAY=" + display, "SDL_VIDEODRIVER=x11", "NYXAL_DEMO_SECONDS=3",
                                 "NYXAL_DEMO_SHOT=" + shot},
                                "", tmp.path());
    ASSERT_TRUE(r.exited) << r.err;
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("Nyxal 0.2.2\n"), std::string::npos);

    SDL_Surface* s = SDL_LoadBMP(shot.c_str());
    ASSERT_NE(s, nullptr) << SDL_GetError();
    // The sample pictures have distinct colours: the ochre planet (reds well
    // above blues), hull colours, and the player's blue hull at the centre.
    int planet = 0, bright = 0, centre = 0;
    for (int y = 0; y < s->h; ++y) {
        for (int x = 0; x < s->w; ++x) {
            Uint8 cr, cg, cb;
            SDL_GetRGB(getpixel(s, x, y), s->format, &cr, &cg, &cb);
            if (cr > 120 && cb < 90 && cr > cb + 60)
                ++planet;
            if (cr + cg + cb > 300)
                ++bright;
            if (x >= 383 && x < 417 && y >= 287 && y < 313 && cb > 150 && cr < 160)
                ++centre;
        }
    }
    SDL_FreeSurface(s);
    EXPECT_GT(planet, 2000);  // most of a 96-pixel planet
    EXPECT_GT(centre, 100);   // the player's ship
    EXPECT_GT(bright, 300);   // other hulls and stars
}

} // namespace
