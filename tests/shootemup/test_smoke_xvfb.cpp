// Starts gorlax on a private X server and plays it with real key events:
// main menu, one-player game on the easiest level, scrolling, two
// full-screen switches, back to the menu and out.
#include "harness/tempdir.h"
#include "harness/xvfb.h"
#include "xvfbgame.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace xvfbgame;

using GorlaxSmoke = XvfbGameTest;

TEST_F(GorlaxSmoke, MenuToScrollingGameAndOut)
{
    GameRun game(dir.path(), dir.file("stdout.txt"));
    if (!game.window)
        FAIL() << "no gorlax window; output:\n" << game.output();
    const unsigned long window = game.window;
    Xdo xdo(window);
    // The main menu: the title at the top (the loading picture sits lower).
    ASSERT_TRUE(waitFor([&] { return anyLit(grab(window, 80, 40, 480, 100)); }))
        << game.output();
    // Full screen and back in the menu: drawing must follow the new surface.
    xdo.key("F5", 300);
    xdo.key("F5", 300);
    ASSERT_TRUE(waitFor([&] { return anyLit(grab(window, 80, 40, 480, 100)); }));
    xdo.key("Return", 100); // 1-Player Action
    // The difficulty menu writes "1-Player" in the top left corner.
    ASSERT_TRUE(waitFor([&] { return anyLit(grab(window, 20, 20, 50, 20)); }));
    xdo.key("Return", 100); // Easy Going: the game starts paused
    // The ground fills the bottom left corner.
    ASSERT_TRUE(waitFor([&] { return anyLit(grab(window, 0, 440, 10, 40)); }));
    const auto paused = grab(window, 0, 380, 640, 100);
    usleep(500 * 1000);
    EXPECT_EQ(grab(window, 0, 380, 640, 100), paused) << "a paused game scrolled";
    xdo.key("space", 100); // any key resumes
    // Below the pause picture and the time display only the ground moves.
    EXPECT_TRUE(waitFor([&] { return grab(window, 0, 380, 640, 100) != paused; }))
        << "the background did not scroll";

    xdo.key("F5", 800);
    xdo.key("F5", 800);
    EXPECT_TRUE(game.alive()) << game.output();
    xdo.key("Escape", 100); // back to the main menu
    // The menu leaves the top left corner black; the ground does not.
    EXPECT_TRUE(waitFor([&] { return !anyLit(grab(window, 20, 20, 50, 20)); }));
    xdo.key("Escape", 100); // quit

    const bool ended = game.ended();
    const int status = game.status;
    const std::string out = game.output();
    ASSERT_TRUE(ended) << "gorlax did not quit; output:\n" << out;
    ASSERT_TRUE(WIFEXITED(status)) << "signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0) << "\n" << out;
    EXPECT_EQ(WEXITSTATUS(status), 0) << out;
    EXPECT_NE(out.find("frameCnt: "), std::string::npos) << out;
    EXPECT_NE(out.find("Frames/sec : "), std::string::npos) << out;
    EXPECT_TRUE(std::filesystem::exists(dir.file("cfg/gorlax.cfg")));
}

// The colour of one pixel of a 24-bit BMP of the game's folder, as 0xRRGGBB.
unsigned long bmpPixel(const std::string& file, int x, int y)
{
    const std::string data = vntest::readFile(file);
    if (data.size() < 54)
        return 0xFFFFFFFF;
    auto u32 = [&](size_t at) {
        return unsigned(uint8_t(data[at])) | unsigned(uint8_t(data[at + 1])) << 8
            | unsigned(uint8_t(data[at + 2])) << 16 | unsigned(uint8_t(data[at + 3])) << 24;
    };
    const unsigned offset = u32(10), w = u32(18), h = u32(22);
    const unsigned rowBytes = (w * 3 + 3) / 4 * 4;
    const size_t at = offset + size_t(h - 1 - unsigned(y)) * rowBytes + size_t(x) * 3;
    if (at + 3 > data.size())
        return 0xFFFFFFFF;
    return unsigned(uint8_t(data[at])) | unsigned(uint8_t(data[at + 1])) << 8 | unsigned(uint8_t(data[at + 2])) << 16;
}

bool hasColour(const std::vector<unsigned long>& pixels, unsigned long colour)
{
    for (unsigned long p : pixels)
        if (p == colour)
            return true;
    return false;
}

TEST_F(GorlaxSmoke, ShotFightersLeaveWrecksTheFighterDiesThenTwoPlayersStart)
{
    // Frequent weak fighters that fire often, and a fighter that one hit
    // destroys.
    {
        FILE* f = fopen(dir.file("cfg/gorlaxDifficulty0.cfg").c_str(), "w");
        ASSERT_NE(f, nullptr);
        fputs("GENERATE_ENEMY_DELAY=100\nGENERATE_ENEMY_RAND_DELAY=200\nGENERATE_FORMATION_DELAY=1000000\n"
              "ENEMY_APPEAR_CHANCE_FIGHTER=1\nENEMY_APPEAR_CHANCE_BOMBER=0\nENEMY_APPEAR_CHANCE_TURRET=0\n"
              "FIGHTER_HITPOINTS=1\nENEMY_COOLDOWN_FIGHTER=1500\nENEMY_RAND_WAIT_FIGHTER=1500\n"
              "LIGHT_FIGHTER_MAX_SHIELD=1\nLIGHT_FIGHTER_MAX_DAMAGE=1\nHEAVY_FIGHTER_MAX_SHIELD=1\n"
              "HEAVY_FIGHTER_MAX_DAMAGE=1\n",
              f);
        fclose(f);
    }
    const unsigned long wreckColour = bmpPixel(dir.file("images/wreckFighter.bmp"), 20, 18);
    const unsigned long light1Colour = bmpPixel(dir.file("images/lightFighter1.bmp"), 20, 30);
    const unsigned long heavy2Colour = bmpPixel(dir.file("images/heavyFighter2.bmp"), 25, 38);
    GameRun game(dir.path(), dir.file("stdout.txt"));
    if (!game.window)
        FAIL() << "no gorlax window; output:\n" << game.output();
    const unsigned long window = game.window;
    Xdo xdo(window);
    const std::string id = std::to_string(window);
    ASSERT_TRUE(waitFor([&] { return anyLit(grab(window, 80, 40, 480, 100)); })) << game.output();
    xdo.key("Return", 100); // 1-Player Action
    ASSERT_TRUE(waitFor([&] { return anyLit(grab(window, 20, 20, 50, 20)); }));
    xdo.key("Return", 100); // Easy Going: difficulty 0, our file
    ASSERT_TRUE(waitFor([&] { return anyLit(grab(window, 0, 440, 10, 40)); }));
    // FIRE held: the press also ends the pause.
    runCapture("xdotool keydown --window " + id + " Control_R 2>&1");
    EXPECT_TRUE(waitFor([&] { return hasColour(grab(window, 0, 0, 640, 480), wreckColour); }, 20000))
        << "no fighter wreck on the screen";
    runCapture("xdotool keyup --window " + id + " Control_R 2>&1");
    // The fighter dies: the play loop reports its frames and the end
    // screen shows over the last frame until Return leads to the main menu,
    // whose top left corner is black.
    EXPECT_TRUE(waitFor([&] {
        const std::string out = game.output();
        return out.find("Frames/sec : ") != std::string::npos;
    }, 30000)) << "the fighter did not die";
    EXPECT_TRUE(anyLit(grab(window, 20, 20, 50, 20))) << "the end screen is not drawn over the last frame";
    xdo.key("Return", 100);
    EXPECT_TRUE(waitFor([&] { return !anyLit(grab(window, 20, 20, 50, 20)); }));

    xdo.key("Down", 100);
    xdo.key("Return", 100); // 2-Player Fight
    ASSERT_TRUE(waitFor([&] { return anyLit(grab(window, 20, 20, 50, 20)); }));
    xdo.key("Return", 100); // Easy Going: starts paused
    EXPECT_TRUE(waitFor([&] { return hasColour(grab(window, 240, 340, 20, 20), light1Colour); }))
        << "no light fighter of player 1 at (250, 350)";
    EXPECT_TRUE(waitFor([&] { return hasColour(grab(window, 380, 340, 20, 20), heavy2Colour); }))
        << "no heavy fighter of player 2 at (390, 350)";
    xdo.key("Escape", 300);
    xdo.key("Escape", 100);

    const bool ended = game.ended();
    const int status = game.status;
    const std::string out = game.output();
    ASSERT_TRUE(ended) << "gorlax did not quit; output:\n" << out;
    ASSERT_TRUE(WIFEXITED(status)) << out;
    EXPECT_EQ(WEXITSTATUS(status), 0) << out;
}

} // namespace

