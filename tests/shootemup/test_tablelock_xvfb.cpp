// The table's lock as the players of one machine meet it, in arcade rounds
// on the private X server with real keys. Two players of one table whose
// rights in the table's folder differ: one may make files there and
// replaces the table from beside it, the other may only write the table and
// rewrites it in place. Each save is held by strace at a call of its write
// while the other player saves: both take the same lock, so both scores are
// kept (as two ordinary users, or the super-user beside one, of the
// super-user's runs; skipped for others). And a lock that another user who
// may only read the table holds for long: the save waits for it a few
// seconds, the screen answering, then saves without it and says so.
#include "filestate.h"
#include "harness/tempdir.h"
#include "lockholder.h"
#include "players.h"
#include "sharedtable.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace xvfbgame;
using filestate::listing;

using TableLock = XvfbGameTest;

// Where the table lies and who plays it.
struct Layout {
    std::string folder;
    std::string table;
    mode_t mode;
    gid_t group;
    // The player who may make files in the folder, and the one who may only
    // write the table.
    Player maker;
    Player writer;
};

// A folder 755 of the first player's, the table the first player's and the
// players' group's (664): the second player of the group may write the
// table and nothing else there.
Layout firstPlayersFolder(const vntest::TempDir& top)
{
    top.write("shared/scores.dat", championTable());
    Layout l{top.file("shared"), top.file("shared/scores.dat"), 0664, players::shared,
             Player{"a", players::first, players::firstGroup, top.file("a")},
             Player{"b", players::second, players::secondGroup, top.file("b")}};
    EXPECT_EQ(chown(l.folder.c_str(), players::first, players::shared), 0);
    chmod(l.folder.c_str(), 0755);
    EXPECT_EQ(chown(l.table.c_str(), players::first, players::shared), 0);
    chmod(l.table.c_str(), 0664);
    return l;
}

// The super-user's folder (555) and table (666): the super-user plays too,
// and may make files there all the same.
Layout superUsersFolder(const vntest::TempDir& top)
{
    top.write("fixed/scores.dat", championTable());
    Layout l{top.file("fixed"), top.file("fixed/scores.dat"), 0666, 0, Player{"root", 0, 0, top.file("root")},
             Player{"b", players::first, players::firstGroup, top.file("b")}};
    chmod(l.table.c_str(), 0666);
    chmod(l.folder.c_str(), 0555);
    return l;
}

struct HoldCase {
    const char* what;
    Layout (*lay)(const vntest::TempDir& top);
    // Whose save is held: the player who may make files in the folder, or
    // the one who rewrites the table in place.
    bool makerHeld;
    // The call it is held at: the first of its name, which is the save's.
    const char* call;
};

TEST_F(TableLock, EveryPlayerWhoMayWriteTheTableTakesTheSameLockWhateverElseItMayDoInTheFolder)
{
    if (!players::unavailable().empty())
        GTEST_SKIP() << players::unavailable();
    if (!filestate::haveStrace())
        VN_SKIP_MISSING_TOOL("strace");
    const HoldCase cases[] = {
        {"the writer in place held at its write", firstPlayersFolder, false, "pwrite64"},
        {"the writer in place held as it puts the table on the disk", firstPlayersFolder, false, "fsync"},
        {"the player who replaces the table held at its write", firstPlayersFolder, true, "pwrite64"},
        {"the player who replaces the table held at its rename", firstPlayersFolder, true, "rename"},
        {"the super-user's folder, the writer in place held at its write", superUsersFolder, false, "pwrite64"},
        {"the super-user's folder, the super-user held at its rename", superUsersFolder, true, "rename"},
    };
    for (const HoldCase& c : cases) {
        SCOPED_TRACE(c.what);
        vntest::TempDir top;
        chmod(top.path().c_str(), 0755);
        const std::string program = vntest::copyProgram(GORLAX_BINARY, top.path());
        const Layout l = c.lay(top);
        ASSERT_FALSE(HasFailure());
        for (const Player* p : {&l.maker, &l.writer}) {
            layGameFolder(top, p->name);
            std::filesystem::create_symlink(l.table, p->game + "/cfg/highscore.dat");
            handOver(p->game, p->uid, p->gid);
            ASSERT_FALSE(HasFatalFailure());
        }
        const Player& held = c.makerHeld ? l.maker : l.writer;
        const Player& other = c.makerHeld ? l.writer : l.maker;
        const std::string trace = held.game + "/strace.txt";
        bothScoreAtOnce(held, other, program, stoppedAt(c.call, trace), trace, "/out.txt",
                        std::string(GORLAX_SHOT_DIR "/gorlax_one_lock_") + c.call + (c.makerHeld ? "_maker" : "_writer")
                            + ".bmp");
        ASSERT_FALSE(HasFatalFailure());
        const std::string saved = vntest::readFile(l.table);
        const std::vector<std::string> names = rowNames(saved);
        EXPECT_EQ(names[0], "CHAMP") << saved;
        EXPECT_EQ(std::count(names.begin(), names.end(), "Amy"), 1) << saved;
        EXPECT_EQ(std::count(names.begin(), names.end(), "Bob"), 1) << saved;
        // The table keeps its group and mode; what the saves made went with
        // them.
        struct stat st {};
        ASSERT_EQ(stat(l.table.c_str(), &st), 0);
        EXPECT_EQ(st.st_gid, l.group);
        EXPECT_EQ(st.st_mode & 0777, l.mode);
        EXPECT_EQ(listing(l.folder), "scores.dat\n");
        chmod(l.folder.c_str(), 0755);
    }
}

// The file whose lock the reader holds, whether it holds it shared, and
// the file's name as the game tells it.
struct ReadersLock {
    std::string file;
    bool shared;
    std::string told;
};

struct ReaderCase {
    const char* what;
    // Lays the table out below top for the player, whose game folder is
    // top/game.
    ReadersLock (*lay)(const vntest::TempDir& top);
    const char* shot;
};

// The selected entry of the table screen, by its marker: 0 FIGHT, 1 back to
// the main menu.
int selectedEntry(unsigned long w)
{
    const bool first = lit(w, 200, 342, 16, 16), second = lit(w, 200, 382, 16, 16);
    return first == second ? -1 : first ? 0 : 1;
}

TEST_F(TableLock, ALockAReaderHoldsForLongIsWaitedForAFewSecondsWithTheScreenAnswering)
{
    const ReaderCase cases[] = {
        // As /tmp is: the reader may make the lock file there, and the
        // player may only read it.
        {"the lock file in a sticky folder",
         [](const vntest::TempDir& top) {
             top.write("shared/scores.dat", championTable());
             chmod(top.file("shared").c_str(), 01777);
             EXPECT_EQ(chown(top.file("shared/scores.dat").c_str(), playerUid(), playerGid()), 0);
             chmod(top.file("shared/scores.dat").c_str(), 0644);
             std::filesystem::create_symlink(top.file("shared/scores.dat"), top.file("game/cfg/highscore.dat"));
             const std::string lock = top.file("shared/scores.dat.lock");
             return ReadersLock{lock, false, lock};
         },
         "gorlax_lock_held_sticky.bmp"},
        {"the table, shared, in a folder the player may not change",
         [](const vntest::TempDir& top) {
             top.write("game/cfg/highscore.dat", championTable());
             EXPECT_EQ(chown(top.file("game/cfg/highscore.dat").c_str(), playerUid(), playerGid()), 0);
             chmod(top.file("game/cfg/highscore.dat").c_str(), 0644);
             chmod(top.file("game/cfg").c_str(), 0555);
             return ReadersLock{top.file("game/cfg/highscore.dat"), true, "./cfg/highscore.dat"};
         },
         "gorlax_lock_held_readonly.bmp"},
    };
    for (const ReaderCase& c : cases) {
        SCOPED_TRACE(c.what);
        vntest::TempDir top;
        chmod(top.path().c_str(), 0755);
        const std::string game = layGameFolder(top, "game");
        if (geteuid() == 0) {
            handOver(game, playerUid(), playerGid());
            ASSERT_FALSE(HasFatalFailure());
        }
        const ReadersLock held = c.lay(top);
        ASSERT_FALSE(HasFailure());

        GameRun run(game, top.file("out.txt"), becomeThePlayer(), {}, vntest::copyProgram(GORLAX_BINARY, top.path()));
        if (!run.window)
            FAIL() << "no gorlax window; output:\n" << run.output();
        Xdo xdo(run.window);
        const unsigned long w = run.window;
        playArcadeUntilDeath(run, xdo);
        ASSERT_FALSE(HasFatalFailure());
        // Another user who may read the table, or the one running the test.
        const LockHolder reader = geteuid() == 0
            ? LockHolder(held.file, held.shared, players::second, players::secondGroup)
            : LockHolder(held.file, held.shared);
        ASSERT_TRUE(reader.holding);
        nameTheScore(run, xdo, {"shift+w", "a", "i"}, false);
        ASSERT_FALSE(HasFatalFailure());
        // The name entry stays on the screen, saying that the save waits;
        // a key pressed meanwhile is the table screen's.
        ASSERT_TRUE(waitFor([&] { return lit(w, 170, 0, 300, 55) && !lit(w, 50, 270, 80, 20) && noticePixels(w) > 200; }))
            << run.output();
        saveScreenshot(w, std::string(GORLAX_SHOT_DIR "/") + "waiting_" + c.shot);
        xdo.key("Down", 50);
        // Saved within the test's wait, long before the reader lets go.
        ASSERT_TRUE(waitFor([&] { return onTableScreen(w); }, 20000)) << run.output();
        EXPECT_TRUE(waitFor([&] { return selectedEntry(w) == 1; })) << "the key pressed while it waited was lost";
        EXPECT_GT(noticePixels(w), 200) << run.output();
        saveScreenshot(w, std::string(GORLAX_SHOT_DIR "/") + c.shot);
        quitFromTheArcadeMenu(run, xdo);
        const std::string out = run.output();
        EXPECT_NE(out.find("The high-score file ./cfg/highscore.dat cannot be locked (" + held.told
                           + ": Still held by another after 5 seconds): it is read and saved without the lock.\n"),
                  std::string::npos)
            << out;
        chmod(top.file("game/cfg").c_str(), 0755);
        const std::string table = held.shared ? held.file : top.file("shared/scores.dat");
        const std::vector<std::string> names = rowNames(vntest::readFile(table));
        EXPECT_EQ(names[1], "Wai") << vntest::readFile(table);
    }
}

} // namespace
