#pragma once
// What the tests of a table that players of one machine share have in
// common: the players with their game folders, a save held at a chosen call
// by strace, two players scoring at once, and what the table holds after.
#include "arcaderound.h"
#include "gorlaxfixture.h"
#include "harness/childprocess.h"
#include "players.h"
#include "runfolder.h"
#include "xvfbgame.h"

#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace xvfbgame {

// strace stops the game as it makes the n-th call of the name given (its
// first by default): the table's save there, when the key file needs no
// saving. The trace goes to the file given.
inline std::vector<std::string> stoppedAt(const std::string& call, const std::string& trace, int nth = 1)
{
    return {"strace", "-f",         "-o", trace, "-e", "trace=" + call, "-e",
            "inject=" + call + ":signal=SIGSTOP:when=" + std::to_string(nth)};
}

// strace stops the game as its first fsync returns: the table's save, between
// writing its new table and renaming it.
inline std::vector<std::string> stoppedInItsSave(const std::string& trace)
{
    return stoppedAt("fsync", trace);
}

// The names of the table's rows, from the first.
inline std::vector<std::string> rowNames(const std::string& table)
{
    std::map<std::string, std::string> entries = tableEntries(table);
    std::vector<std::string> names;
    for (int row = 1; row <= 10; ++row)
        names.push_back(entries["NAME_" + std::to_string(row)]);
    return names;
}

// Hands a folder and all in it to a user.
inline void handOver(const std::string& path, uid_t uid, gid_t gid)
{
    ASSERT_EQ(vntest::runProgram({"chown", "-R", "-h", std::to_string(uid) + ":" + std::to_string(gid), path}).exitCode,
              0);
}

// Nothing that the game writes besides the table: no message of a lock, of
// an unreadable table or of a failed save.
inline void expectQuietSaves(const GameRun& game)
{
    const std::string out = game.output();
    EXPECT_EQ(out.find("cannot be locked"), std::string::npos) << out;
    EXPECT_EQ(out.find("cannot be read"), std::string::npos) << out;
    EXPECT_EQ(out.find("saveFile(): error"), std::string::npos) << out;
}

// One of the players, with a game folder of their own.
struct Player {
    const char* name;
    uid_t uid;
    gid_t gid;
    std::string game;
    // In the game's process: becomes the player, a member of the players'
    // group.
    std::function<void()> become() const
    {
        const uid_t u = uid;
        const gid_t g = gid;
        return [u, g] {
            if (!players::become(u, g, true))
                _exit(122);
        };
    }
};

// A game folder below top, with the deadly arcade and the default keys; its
// path.
inline std::string layGameFolder(const vntest::TempDir& top, const std::string& name)
{
    const std::string game = top.file(name);
    copyRunFolder(game);
    top.write(name + "/cfg/gorlaxDifficulty4.cfg", deadlyArcade);
    top.write(name + "/cfg/gorlax.cfg", defaultKeyFile);
    return game;
}

// The two players play a round at once, the first's game stopped in its
// save by its strace (stopper, writing trace) while the second's names its
// score and waits for the lock that the first holds; then the first goes
// on. Both reach the table screen without a notice, having said nothing of
// the table, and leave. Each game writes its output to outName in its
// folder; shot, when named, takes the second's table screen for a person
// to look at.
inline void bothScoreAtOnce(const Player& a, const Player& b, const std::string& program,
                            const std::vector<std::string>& stopper, const std::string& trace,
                            const std::string& outName, const std::string& shot = std::string())
{
    GameRun first(a.game, a.game + outName, a.become(), stopper, program);
    if (!first.window)
        FAIL() << "no window of the first player's game; output:\n" << first.output();
    GameRun second(b.game, b.game + outName, b.become(), {}, program);
    if (!second.window)
        FAIL() << "no window of the second player's game; output:\n" << second.output();
    Xdo xdoFirst(first.window), xdoSecond(second.window);
    twoScoresTheFirstStoppedInItsSave(first, xdoFirst, second, xdoSecond, trace);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    EXPECT_TRUE(waitFor([&] { return vntest::waitsForALock(second.gamePid); })) << second.output();
    kill(first.gamePid, SIGCONT);
    EXPECT_TRUE(waitFor([&] { return onTableScreen(first.window); })) << first.output();
    EXPECT_TRUE(waitFor([&] { return onTableScreen(second.window); })) << second.output();
    EXPECT_EQ(noticePixels(first.window), 0) << first.output();
    EXPECT_EQ(noticePixels(second.window), 0) << second.output();
    if (!shot.empty())
        saveScreenshot(second.window, shot);
    quitFromTheArcadeMenu(first, xdoFirst);
    quitFromTheArcadeMenu(second, xdoSecond);
    expectQuietSaves(first);
    expectQuietSaves(second);
}

// The player: the user running the tests, or "nobody" when that is the
// super-user, for whom modes do not count.
inline uid_t playerUid()
{
    return geteuid() == 0 ? players::first : geteuid();
}

inline gid_t playerGid()
{
    return geteuid() == 0 ? players::firstGroup : getegid();
}

inline std::function<void()> becomeThePlayer()
{
    return [] {
        if (geteuid() == 0 && !players::become(players::first, players::firstGroup, false))
            _exit(122);
    };
}

} // namespace xvfbgame
