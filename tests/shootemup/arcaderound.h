#pragma once
// An arcade round of gorlax as a player plays it on the private X server,
// and what the tests look at: the table screen and its notice, the table
// file, a screenshot for a person to look at.
#include "xvfbgame.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace xvfbgame {

// The window as a 24-bit BMP, for a person to look at.
inline void saveScreenshot(Window window, const std::string& file)
{
    const int w = 640, h = 480;
    const std::vector<unsigned long> pixels = grab(window, 0, 0, w, h);
    if (pixels.size() != size_t(w * h))
        return;
    const unsigned rowBytes = w * 3;
    const unsigned size = 54 + rowBytes * h;
    std::string bmp(54, '\0');
    auto put32 = [&](size_t at, unsigned v) {
        for (int i = 0; i < 4; ++i)
            bmp[at + i] = char((v >> (8 * i)) & 0xFF);
    };
    bmp[0] = 'B';
    bmp[1] = 'M';
    put32(2, size);
    put32(10, 54);
    put32(14, 40);
    put32(18, w);
    put32(22, h);
    bmp[26] = 1;
    bmp[28] = 24;
    for (int y = h - 1; y >= 0; --y)
        for (int x = 0; x < w; ++x) {
            const unsigned long p = pixels[size_t(y * w + x)];
            bmp += char(p & 0xFF);
            bmp += char((p >> 8) & 0xFF);
            bmp += char((p >> 16) & 0xFF);
        }
    if (FILE* f = fopen(file.c_str(), "wb")) {
        fwrite(bmp.data(), 1, bmp.size(), f);
        fclose(f);
    }
}

inline std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        out.push_back(line);
    return out;
}

inline bool lit(unsigned long window, int x, int y, int w, int h)
{
    return anyLit(grab(window, x, y, w, h));
}

// Arcade difficulty: many weak enemies that fire often, a fighter that one
// hit destroys.
inline const char* const deadlyArcade =
    "GENERATE_ENEMY_DELAY=100\nGENERATE_ENEMY_RAND_DELAY=200\nGENERATE_FORMATION_DELAY=1000000\n"
    "ENEMY_APPEAR_CHANCE_FIGHTER=1\nENEMY_APPEAR_CHANCE_BOMBER=0\nENEMY_APPEAR_CHANCE_TURRET=0\n"
    "FIGHTER_HITPOINTS=1\nENEMY_COOLDOWN_FIGHTER=1000\nENEMY_RAND_WAIT_FIGHTER=1000\n"
    "LIGHT_FIGHTER_MAX_SHIELD=1\nLIGHT_FIGHTER_MAX_DAMAGE=1\nHEAVY_FIGHTER_MAX_SHIELD=1\n"
    "HEAVY_FIGHTER_MAX_DAMAGE=1\n";

// One champion above nine rows of nothing: any score enters at row 2.
inline std::string championTable()
{
    std::string seeded = "NAME_1=CHAMP\nPOINTS_1=100000\n";
    for (int i = 2; i <= 10; ++i)
        seeded += "NAME_" + std::to_string(i) + "=LOW\nPOINTS_" + std::to_string(i) + "=0\n";
    return seeded;
}

// Pixels of the notice's red font where the table screen says a score
// was not saved, or that the table cannot be read or locked: below the
// entries, right of the fighter choice.
inline int noticePixels(unsigned long window)
{
    int n = 0;
    for (unsigned long p : grab(window, 160, 420, 480, 50))
        n += p == 0xDC2828 ? 1 : 0;
    return n;
}

// From the main menu to the arcade menu: "Player 1" beside the rows.
inline void toTheArcadeMenu(GameRun& game, Xdo& xdo)
{
    const unsigned long w = game.window;
    ASSERT_TRUE(waitFor([&] { return lit(w, 80, 40, 480, 100); })) << game.output();
    xdo.key("Down", 50);
    xdo.key("Down", 50);
    xdo.key("Return", 100); // Arcade
    ASSERT_TRUE(waitFor([&] { return lit(w, 50, 270, 80, 20); })) << game.output();
}

// FIGHT on the arcade menu: the game starts paused, and any key resumes it.
inline void fight(GameRun& game, Xdo& xdo)
{
    xdo.key("Return", 100);
    ASSERT_TRUE(waitFor([&] { return lit(game.window, 0, 440, 10, 40); })) << game.output();
    xdo.key("space", 100);
}

// From the main menu to the arcade menu, FIGHT, and on until the fighter
// dies: the game-over screen is up when it returns.
// noticeBefore: the table screen says something of the table before any
// score (it cannot be read, say).
inline void playArcadeUntilDeath(GameRun& game, Xdo& xdo, bool noticeBefore = false)
{
    const unsigned long w = game.window;
    toTheArcadeMenu(game, xdo);
    if (::testing::Test::HasFatalFailure())
        return;
    // A notice under the rows only when one is due.
    if (noticeBefore) {
        EXPECT_TRUE(waitFor([&] { return noticePixels(w) > 200; })) << "no notice before the score\n" << game.output();
    } else {
        EXPECT_EQ(noticePixels(w), 0) << "a notice before any score\n" << game.output();
    }
    fight(game, xdo);
    if (::testing::Test::HasFatalFailure())
        return;
    ASSERT_TRUE(waitFor([&] { return game.output().find("Frames/sec : ") != std::string::npos; }, 40000))
        << "the fighter did not die:\n" << game.output();
}

// The table screen: "Player 1" beside the rows, the bottom left corner
// black (the game-over screen shows the last frame of play around it).
inline bool onTableScreen(unsigned long w)
{
    return lit(w, 50, 270, 80, 20) && !lit(w, 0, 440, 10, 40);
}

// The name entry that follows the game-over screen: the arcade logo at the
// top, nothing else lit.
inline bool onTheNameEntry(unsigned long w)
{
    return lit(w, 170, 0, 300, 55) && !lit(w, 50, 270, 80, 20) && !lit(w, 0, 440, 10, 40);
}

// Types a name on the name entry that follows the game-over screen and, when
// asked, waits for the table screen.
inline void nameTheScore(GameRun& game, Xdo& xdo, const std::vector<const char*>& keys, bool waitForTheTable = true)
{
    const unsigned long w = game.window;
    xdo.key("Return", 200);
    ASSERT_TRUE(waitFor([&] { return onTheNameEntry(w); })) << game.output();
    for (const char* key : keys)
        xdo.key(key, 50);
    xdo.key("Return", 200);
    if (waitForTheTable) {
        ASSERT_TRUE(waitFor([&] { return onTableScreen(w); })) << "no arcade menu after the name\n" << game.output();
    }
}

// A round played until the fighter dies and its score named with keys: the
// table screen is up, with no notice on it, when it returns.
inline void playAScoredRound(GameRun& game, Xdo& xdo, const std::vector<const char*>& keys)
{
    playArcadeUntilDeath(game, xdo);
    if (::testing::Test::HasFatalFailure())
        return;
    nameTheScore(game, xdo, keys);
    if (::testing::Test::HasFatalFailure())
        return;
    EXPECT_EQ(noticePixels(game.window), 0) << "a notice under the table:\n" << game.output();
}

// Two games side by side (a window under another shows that one's pixels)
// each play a round until their fighters die; the first names its score
// "Amy" and stops in the middle of its save (its strace, writing trace,
// stops it), then the second names "Bob". What the second does with its
// save is the caller's to see.
inline void twoScoresTheFirstStoppedInItsSave(GameRun& first, Xdo& xdoFirst, GameRun& second, Xdo& xdoSecond,
                                              const std::string& trace)
{
    runCapture("xdotool windowmove " + std::to_string(first.window) + " 0 0");
    runCapture("xdotool windowmove " + std::to_string(second.window) + " 640 0");
    playArcadeUntilDeath(first, xdoFirst);
    if (::testing::Test::HasFatalFailure())
        return;
    playArcadeUntilDeath(second, xdoSecond);
    if (::testing::Test::HasFatalFailure())
        return;
    // No letter twice in a row: a busy game's SDL takes a release and a
    // press of one key that the server stamps within 2 ms for a key held.
    nameTheScore(first, xdoFirst, {"shift+a", "m", "y"}, false);
    if (::testing::Test::HasFatalFailure())
        return;
    ASSERT_TRUE(waitFor([&] { return vntest::readFile(trace).find("stopped by SIGSTOP") != std::string::npos; }))
        << vntest::readFile(trace);
    nameTheScore(second, xdoSecond, {"shift+b", "o", "b"}, false);
}

// Escape to the main menu and Escape again: the game ends by itself with 0.
inline void quitFromTheArcadeMenu(GameRun& game, Xdo& xdo)
{
    const unsigned long w = game.window;
    xdo.key("Escape", 200);
    EXPECT_TRUE(waitFor([&] { return !lit(w, 50, 270, 80, 20); }));
    xdo.key("Escape", 100);
    ASSERT_TRUE(game.ended()) << game.output();
    ASSERT_TRUE(WIFEXITED(game.status)) << "signal " << WTERMSIG(game.status) << "\n" << game.output();
    EXPECT_EQ(WEXITSTATUS(game.status), 0) << game.output();
}

// The table file's lines as a map; a key twice or a line without "=" is a
// failure.
inline std::map<std::string, std::string> tableEntries(const std::string& text)
{
    std::map<std::string, std::string> entries;
    for (const std::string& line : lines(text)) {
        const std::string::size_type eq = line.find('=');
        EXPECT_NE(eq, std::string::npos) << line;
        if (eq == std::string::npos)
            continue;
        EXPECT_TRUE(entries.emplace(line.substr(0, eq), line.substr(eq + 1)).second) << "a key twice: " << line;
    }
    return entries;
}

} // namespace xvfbgame
