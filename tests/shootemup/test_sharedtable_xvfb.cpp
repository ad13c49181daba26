// High-score tables as the players of one machine share them, played in
// arcade rounds on the private X server with real keys: a save killed at
// its rename, two players of a table linked into a common folder (a lock
// that one's killed game left, both saving at once, the table's group and
// mode), a table the player may not read, and a writable table in a folder
// the player may not change or in a sticky folder. The super-user's runs
// play as two ordinary users; the cases that need them are skipped for
// others.
#include "arcaderound.h"
#include "filestate.h"
#include "gorlaxfixture.h"
#include "harness/childprocess.h"
#include "harness/tempdir.h"
#include "players.h"
#include "sharedtable.h"
#include "runfolder.h"
#include "xvfbgame.h"

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace xvfbgame;

using SharedTable = XvfbGameTest;
using filestate::identity;
using filestate::listing;
using filestate::snapshot;

// strace kills the game at its first rename: the table's save, when the key
// file needs no saving.
std::vector<std::string> killedAtTheRename(const std::string& trace)
{
    return {"strace", "-f", "-o", trace, "-e", "trace=rename", "-e", "inject=rename:signal=SIGKILL:when=1"};
}

// A round whose score "Kil" is saved by a game that its strace kills at the
// rename of its new table: the game has ended, and *pid is its process id.
void playUntilKilledInTheSave(GameRun& killed, pid_t* pid)
{
    Xdo xdo(killed.window);
    playArcadeUntilDeath(killed, xdo);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    nameTheScore(killed, xdo, {"shift+k", "i", "l"}, false);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    ASSERT_TRUE(killed.ended()) << killed.output();
    *pid = killed.gamePid;
}

TEST_F(SharedTable, ASaveKilledAtItsRenameLeavesNothingOnceTheNextSaveIsMade)
{
    if (!filestate::haveStrace())
        VN_SKIP_MISSING_TOOL("strace");
    dir.write("cfg/gorlaxDifficulty4.cfg", deadlyArcade);
    const std::string original = championTable();
    dir.write("cfg/highscore.dat", original);
    dir.write("cfg/gorlax.cfg", defaultKeyFile);
    const std::string trace = dir.file("strace.txt");
    pid_t killedPid = 0;
    {
        GameRun killed(dir.path(), dir.file("out1.txt"), {}, killedAtTheRename(trace));
        if (!killed.window)
            FAIL() << "no gorlax window; output:\n" << killed.output() << vntest::readFile(trace);
        playUntilKilledInTheSave(killed, &killedPid);
        ASSERT_FALSE(HasFatalFailure());
    }
    EXPECT_NE(vntest::readFile(trace).find("killed by SIGKILL"), std::string::npos) << vntest::readFile(trace);
    // The killed save's new table under its own name and its lock stay.
    EXPECT_TRUE(vntest::readFile(dir.file("cfg/highscore.dat")) == original);
    const std::string left = "highscore.dat.tmp-" + std::to_string(killedPid);
    EXPECT_TRUE(vntest::pathExists(dir.file("cfg/" + left)));
    EXPECT_TRUE(vntest::pathExists(dir.file("cfg/highscore.dat.lock")));

    {
        GameRun next(dir.path(), dir.file("out2.txt"));
        if (!next.window)
            FAIL() << "no gorlax window; output:\n" << next.output();
        Xdo xdo(next.window);
        playAScoredRound(next, xdo, {"shift+n", "x", "t"});
        ASSERT_FALSE(HasFatalFailure());
        expectQuietSaves(next);
        quitFromTheArcadeMenu(next, xdo);
    }
    const std::vector<std::string> names = rowNames(vntest::readFile(dir.file("cfg/highscore.dat")));
    EXPECT_EQ(names[0], "CHAMP");
    EXPECT_EQ(names[1], "Nxt");
    EXPECT_EQ(std::count(names.begin(), names.end(), "Kil"), 0);
    for (const auto& entry : std::filesystem::directory_iterator(dir.file("cfg"))) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name.find(".tmp") == std::string::npos && name.find(".lock") == std::string::npos) << name;
    }
}

// The players' common folder of their group (775, no set-group-id bit) with
// the first player's table of the group (660), which both players' tables
// link; their game folders are theirs.
struct CommonTable {
    std::string shared;
    std::string table;
    Player a;
    Player b;
};

CommonTable layCommonTable(const vntest::TempDir& top)
{
    top.write("shared/scores.dat", championTable());
    CommonTable t{top.file("shared"), top.file("shared/scores.dat"),
                  Player{"a", players::first, players::firstGroup, top.file("a")},
                  Player{"b", players::second, players::secondGroup, top.file("b")}};
    EXPECT_EQ(chown(t.shared.c_str(), 0, players::shared), 0);
    chmod(t.shared.c_str(), 0775);
    EXPECT_EQ(chown(t.table.c_str(), players::first, players::shared), 0);
    chmod(t.table.c_str(), 0660);
    for (const Player* p : {&t.a, &t.b}) {
        layGameFolder(top, p->name);
        std::filesystem::create_symlink(t.table, p->game + "/cfg/highscore.dat");
        handOver(p->game, p->uid, p->gid);
    }
    return t;
}

// Two players link their tables to one file in a common folder of their
// group (775, no set-group-id bit); the table is the first player's and the
// group's (660). The first player's game is killed in its save, holding the
// lock; then both play at once, the first stopped in its save while the
// second saves; then the first starts again.
TEST_F(SharedTable, TwoPlayersOfALinkedTableTakeTurnsOnItsLockAndKeepBothScores)
{
    if (!players::unavailable().empty())
        GTEST_SKIP() << players::unavailable();
    if (!filestate::haveStrace())
        VN_SKIP_MISSING_TOOL("strace");
    vntest::TempDir top;
    chmod(top.path().c_str(), 0755);
    const std::string program = vntest::copyProgram(GORLAX_BINARY, top.path());
    const CommonTable t = layCommonTable(top);
    ASSERT_FALSE(HasFailure());
    const std::string& shared = t.shared;
    const std::string& table = t.table;
    const Player& a = t.a;
    const Player& b = t.b;

    pid_t killedPid = 0;
    {
        const std::string trace = a.game + "/strace1.txt";
        GameRun killed(a.game, a.game + "/out1.txt", a.become(), killedAtTheRename(trace), program);
        if (!killed.window)
            FAIL() << "no window of the first player's game; output:\n" << killed.output();
        playUntilKilledInTheSave(killed, &killedPid);
        ASSERT_FALSE(HasFatalFailure());
    }
    // Its lock stays, the group's to open; and its new table.
    EXPECT_EQ(listing(shared),
              "scores.dat\nscores.dat.lock\nscores.dat.tmp-" + std::to_string(killedPid) + "\n");
    struct stat lock {};
    ASSERT_EQ(stat((table + ".lock").c_str(), &lock), 0);
    EXPECT_EQ(lock.st_uid, players::first);
    EXPECT_EQ(lock.st_gid, players::shared);
    EXPECT_EQ(lock.st_mode & 0777, 0660u);

    bothScoreAtOnce(a, b, program, stoppedInItsSave(a.game + "/strace2.txt"), a.game + "/strace2.txt", "/out2.txt",
                    GORLAX_SHOT_DIR "/gorlax_shared_table.bmp");
    ASSERT_FALSE(HasFatalFailure());
    // The second player's save kept the table the group's, and its mode.
    struct stat st {};
    ASSERT_EQ(stat(table.c_str(), &st), 0);
    EXPECT_EQ(st.st_gid, players::shared);
    EXPECT_EQ(st.st_mode & 0777, 0660u);
    const std::vector<std::string> names = rowNames(vntest::readFile(table));
    EXPECT_EQ(names[0], "CHAMP");
    EXPECT_EQ(std::count(names.begin(), names.end(), "Amy"), 1) << vntest::readFile(table);
    EXPECT_EQ(std::count(names.begin(), names.end(), "Bob"), 1) << vntest::readFile(table);
    EXPECT_EQ(std::count(names.begin(), names.end(), "Kil"), 0);
    // The killed save's file went with the next save; the locks with their
    // holders.
    EXPECT_EQ(listing(shared), "scores.dat\n");

    // The first player's next start reads the table as it is.
    const std::string before = vntest::readFile(table);
    {
        GameRun again(a.game, a.game + "/out3.txt", a.become(), {}, program);
        if (!again.window)
            FAIL() << "no window of the first player's game; output:\n" << again.output();
        Xdo xdo(again.window);
        toTheArcadeMenu(again, xdo);
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(noticePixels(again.window), 0) << again.output();
        quitFromTheArcadeMenu(again, xdo);
        expectQuietSaves(again);
        EXPECT_EQ(again.output().find("Creating the highscore"), std::string::npos) << again.output();
    }
    EXPECT_EQ(vntest::readFile(table), before);
    for (const Player* p : {&a, &b})
        EXPECT_EQ(std::filesystem::read_symlink(p->game + "/cfg/highscore.dat").string(), table);
}

struct UnreadableCase {
    const char* what;
    // The table is then another player's, not shared with the player.
    bool anotherPlayers;
    mode_t mode;
    const char* shot;
};

TEST_F(SharedTable, ATableThePlayerMayNotReadIsLeftAsItWasAndTheScreenSaysSo)
{
    const UnreadableCase cases[] = {
        {"another player's table, not shared with this one", true, 0640, "gorlax_unreadable_other.bmp"},
        {"the player's own table without the right to read it", false, 0200, "gorlax_unreadable_own.bmp"},
    };
    for (const UnreadableCase& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.anotherPlayers && players::caseSkipped(c.what))
            continue;
        vntest::TempDir folder;
        chmod(folder.path().c_str(), 0755);
        const std::string game = layGameFolder(folder, "game");
        const std::string original = championTable();
        folder.write("game/cfg/highscore.dat", original);
        const std::string table = folder.file("game/cfg/highscore.dat");
        if (geteuid() == 0) {
            handOver(game, players::first, players::firstGroup);
            ASSERT_FALSE(HasFatalFailure());
        }
        if (c.anotherPlayers) {
            ASSERT_EQ(chown(table.c_str(), players::second, players::secondGroup), 0);
        }
        chmod(table.c_str(), c.mode);
        const std::string before = snapshot(game + "/cfg");

        GameRun run(game, folder.file("out.txt"), becomeThePlayer(), {},
                    vntest::copyProgram(GORLAX_BINARY, folder.path()));
        if (!run.window)
            FAIL() << "no gorlax window; output:\n" << run.output();
        Xdo xdo(run.window);
        playArcadeUntilDeath(run, xdo, true);
        ASSERT_FALSE(HasFatalFailure());
        // The default rows stand in for the table: a short game's score may
        // not enter them, and then no name is asked for.
        const unsigned long w = run.window;
        xdo.key("Return", 200);
        ASSERT_TRUE(waitFor([&] { return onTheNameEntry(w) || onTableScreen(w); })) << run.output();
        if (onTheNameEntry(w)) {
            for (const char* key : {"shift+u", "n", "r", "Return"})
                xdo.key(key, 50);
        }
        // The table screen says the table cannot be read, or that the score
        // is not saved for that reason.
        ASSERT_TRUE(waitFor([&] { return onTableScreen(w); })) << run.output();
        EXPECT_TRUE(waitFor([&] { return noticePixels(w) > 200; })) << run.output();
        saveScreenshot(run.window, std::string(GORLAX_SHOT_DIR "/") + c.shot);
        quitFromTheArcadeMenu(run, xdo);
        const std::string out = run.output();
        EXPECT_NE(out.find("The high-score file ./cfg/highscore.dat cannot be read (Permission denied): it is left "
                           "alone, and no score is saved while it cannot be read.\n"),
                  std::string::npos)
            << out;
        EXPECT_EQ(out.find("Creating the highscore"), std::string::npos) << out;
        EXPECT_EQ(snapshot(game + "/cfg"), before);
        chmod(table.c_str(), 0600);
        EXPECT_TRUE(vntest::readFile(table) == original) << "the table changed";
    }
}

struct InPlaceCase {
    const char* what;
    // Only the super-user can give the player a folder or table of its own.
    bool needsTheSuperUser;
    // Lays out the game folder for the player, below the folder the test
    // made (top); the table's file is then top/<table>.
    void (*prepare)(const vntest::TempDir& top);
    const char* table;
    const char* shot;
};

// The key file without player 1's fire key: the game completes it.
std::string incompleteKeyFile()
{
    std::string keys = defaultKeyFile;
    keys.erase(keys.find("PLAYER0-FIRE=305\n"), 17);
    return keys;
}

TEST_F(SharedTable, AWritableTableInAFolderThePlayerMayNotChangeTakesTheScore)
{
    const InPlaceCase cases[] = {
        {"a read-only cfg/ with a writable table and key file", false,
         [](const vntest::TempDir& top) {
             top.write("game/cfg/highscore.dat", championTable());
             top.write("game/cfg/gorlax.cfg", incompleteKeyFile());
             if (geteuid() == 0)
                 handOver(top.file("game"), playerUid(), playerGid());
             chmod(top.file("game/cfg/highscore.dat").c_str(), 0666);
             chmod(top.file("game/cfg/gorlax.cfg").c_str(), 0666);
             chmod(top.file("game/cfg").c_str(), 0555);
         },
         "game/cfg/highscore.dat", "gorlax_inplace_readonly.bmp"},
        {"a link to a writable table in the super-user's folder", true,
         [](const vntest::TempDir& top) {
             top.write("fixed/scores.dat", championTable());
             chmod(top.file("fixed/scores.dat").c_str(), 0666);
             chmod(top.file("fixed").c_str(), 0755);
             std::filesystem::create_symlink(top.file("fixed/scores.dat"), top.file("game/cfg/highscore.dat"));
             top.write("game/cfg/gorlax.cfg", defaultKeyFile);
             handOver(top.file("game"), playerUid(), playerGid());
         },
         "fixed/scores.dat", "gorlax_inplace_link.bmp"},
        // As /tmp is.
        {"the super-user's writable table in a sticky folder", true,
         [](const vntest::TempDir& top) {
             top.write("game/cfg/highscore.dat", championTable());
             top.write("game/cfg/gorlax.cfg", defaultKeyFile);
             chmod(top.file("game/cfg/highscore.dat").c_str(), 0666);
             chmod(top.file("game/cfg").c_str(), 01777);
         },
         "game/cfg/highscore.dat", "gorlax_inplace_sticky.bmp"},
    };
    for (const InPlaceCase& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsTheSuperUser && geteuid() != 0) {
            std::cout << "skipped: " << c.what << ": only the super-user can lay it out" << std::endl;
            continue;
        }
        vntest::TempDir top;
        chmod(top.path().c_str(), 0755);
        copyRunFolder(top.file("game"));
        top.write("game/cfg/gorlaxDifficulty4.cfg", deadlyArcade);
        c.prepare(top);
        ASSERT_FALSE(HasFatalFailure());
        const std::string table = top.file(c.table);
        const std::string keys = top.file("game/cfg/gorlax.cfg");
        const std::string tableBefore = identity(table);
        const std::string keysBefore = identity(keys);
        const std::string folder = std::filesystem::path(table).parent_path().string();
        const std::string besideTheTable = listing(folder);

        GameRun run(top.file("game"), top.file("out.txt"), becomeThePlayer(), {},
                    vntest::copyProgram(GORLAX_BINARY, top.path()));
        if (!run.window)
            FAIL() << "no gorlax window; output:\n" << run.output();
        Xdo xdo(run.window);
        playAScoredRound(run, xdo, {"shift+i", "n", "p"});
        ASSERT_FALSE(HasFatalFailure());
        saveScreenshot(run.window, std::string(GORLAX_SHOT_DIR "/") + c.shot);
        quitFromTheArcadeMenu(run, xdo);
        expectQuietSaves(run);
        chmod(top.file("game/cfg").c_str(), 0755);

        // Rewritten where they are: the same files, owners and modes.
        const std::vector<std::string> names = rowNames(vntest::readFile(table));
        EXPECT_EQ(names[1], "Inp") << vntest::readFile(table);
        EXPECT_EQ(identity(table), tableBefore);
        EXPECT_EQ(listing(folder), besideTheTable);
        EXPECT_EQ(vntest::readFile(keys), defaultKeyFile);
        EXPECT_EQ(identity(keys), keysBefore);
    }
}

struct NoCopyCase {
    const char* what;
    // What follows the table's rows in the file.
    const char* extra;
    // The rows left out, as the save tells them; empty when none is.
    std::string dropped;
    const char* shot;
};

// A folder the player may not change, so that no copy of the table can be
// kept beside it: a line without "=", which every option file's reader
// passes over, is left out and the score saved; a row whose points do not
// read is left out too, and the screen says which.
TEST_F(SharedTable, ATableWithLinesThatDoNotReadInAFolderThePlayerMayNotChangeTakesTheScore)
{
    const NoCopyCase cases[] = {
        {"a line without \"=\"", "junk line\n", "", "gorlax_nocopy_line.bmp"},
        {"a row whose points do not read", "POINTS_10=none\n", "NAME_10=LOW, POINTS_10=none",
         "gorlax_nocopy_row.bmp"},
    };
    for (const NoCopyCase& c : cases) {
        SCOPED_TRACE(c.what);
        vntest::TempDir top;
        chmod(top.path().c_str(), 0755);
        const std::string game = layGameFolder(top, "game");
        top.write("game/cfg/highscore.dat", championTable() + c.extra);
        const std::string table = top.file("game/cfg/highscore.dat");
        if (geteuid() == 0) {
            handOver(game, playerUid(), playerGid());
            ASSERT_FALSE(HasFatalFailure());
        }
        chmod(table.c_str(), 0666);
        chmod(top.file("game/cfg").c_str(), 0555);
        const std::string tableBefore = identity(table);
        const std::string besideTheTable = listing(top.file("game/cfg"));

        GameRun run(game, top.file("out.txt"), becomeThePlayer(), {}, vntest::copyProgram(GORLAX_BINARY, top.path()));
        if (!run.window)
            FAIL() << "no gorlax window; output:\n" << run.output();
        Xdo xdo(run.window);
        playArcadeUntilDeath(run, xdo);
        ASSERT_FALSE(HasFatalFailure());
        nameTheScore(run, xdo, {"shift+n", "o", "c"});
        ASSERT_FALSE(HasFatalFailure());
        if (c.dropped.empty()) {
            EXPECT_EQ(noticePixels(run.window), 0) << run.output();
        } else {
            EXPECT_TRUE(waitFor([&] { return noticePixels(run.window) > 200; })) << run.output();
        }
        saveScreenshot(run.window, std::string(GORLAX_SHOT_DIR "/") + c.shot);
        quitFromTheArcadeMenu(run, xdo);
        chmod(top.file("game/cfg").c_str(), 0755);
        const std::string out = run.output();
        const std::string told = "The high-score file ./cfg/highscore.dat has rows whose points cannot be read and "
                                 "cannot be kept as ./cfg/highscore.dat.damaged: Permission denied: the table is "
                                 "saved without them (" + c.dropped + ").\n";
        EXPECT_EQ(out.find(told) != std::string::npos, !c.dropped.empty()) << out;
        EXPECT_EQ(out.find("the table is not saved"), std::string::npos) << out;
        // Rewritten where it is, the line that does not read left out.
        const std::string saved = vntest::readFile(table);
        const std::vector<std::string> names = rowNames(saved);
        EXPECT_EQ(names[1], "Noc") << saved;
        EXPECT_EQ(saved.find(c.extra), std::string::npos) << saved;
        EXPECT_EQ(identity(table), tableBefore);
        EXPECT_EQ(listing(top.file("game/cfg")), besideTheTable);
    }
}

struct LeftLockCase {
    const char* what;
    uid_t owner;
    gid_t group;
    mode_t mode;
};

// A lock file already there that not every player may write: one the first
// player's game left, killed by an older version before it gave the file
// the table's group, which the second player may not open until its owner
// mends it; one the super-user left, which the players may only read, and a
// lock needs no more. The first player's save, stopped at its rename, holds
// the lock while the second player saves: both scores are kept.
TEST_F(SharedTable, ALockFileThatNotEveryPlayerMayWriteStillMakesTheirSavesTakeTurns)
{
    if (!players::unavailable().empty())
        GTEST_SKIP() << players::unavailable();
    if (!filestate::haveStrace())
        VN_SKIP_MISSING_TOOL("strace");
    const LeftLockCase cases[] = {
        {"the first player's, of its own group", players::first, players::firstGroup, 0660},
        {"the super-user's, which the players may only read", 0, 0, 0644},
    };
    for (const LeftLockCase& c : cases) {
        SCOPED_TRACE(c.what);
        vntest::TempDir top;
        chmod(top.path().c_str(), 0755);
        const std::string program = vntest::copyProgram(GORLAX_BINARY, top.path());
        const CommonTable t = layCommonTable(top);
        ASSERT_FALSE(HasFailure());
        const std::string lock = t.table + ".lock";
        top.write("shared/scores.dat.lock", "");
        ASSERT_EQ(chown(lock.c_str(), c.owner, c.group), 0);
        chmod(lock.c_str(), c.mode);
        bothScoreAtOnce(t.a, t.b, program, stoppedAt("rename", t.a.game + "/strace.txt"), t.a.game + "/strace.txt",
                        "/out.txt");
        ASSERT_FALSE(HasFatalFailure());
        const std::vector<std::string> names = rowNames(vntest::readFile(t.table));
        EXPECT_EQ(names[0], "CHAMP");
        EXPECT_EQ(std::count(names.begin(), names.end(), "Amy"), 1) << vntest::readFile(t.table);
        EXPECT_EQ(std::count(names.begin(), names.end(), "Bob"), 1) << vntest::readFile(t.table);
        // The holders removed the locks as they left.
        EXPECT_EQ(listing(t.shared), "scores.dat\n");
    }
}

struct UnusableLockCase {
    const char* what;
    bool needsTwoPlayers;
    bool tableThere;
    // Puts what stands in the lock file's place; true when it is a link.
    bool (*put)(const std::string& lock);
};

bool danglingLink(const std::string& lock)
{
    EXPECT_EQ(symlink("/nonexistent", lock.c_str()), 0);
    return true;
}

bool folder(const std::string& lock)
{
    EXPECT_EQ(mkdir(lock.c_str(), 0755), 0);
    return false;
}

// Something that can be neither opened nor made as the table's lock file: a
// link to nothing (which any player may put in a shared sticky folder), a
// folder. The game does not wait on it: the table screen says the table
// could not be locked, with the lock file and why, and the game plays on and
// saves its score without the lock; with no table yet it reaches its menu.
TEST_F(SharedTable, ALockThatCannotBeOpenedOrMadeIsToldAndTheGamePlaysOn)
{
    const UnusableLockCase cases[] = {
        {"a link to nothing that the other player put in the shared sticky folder", true, true, danglingLink},
        {"a folder", false, true, folder},
        {"a link to nothing, and no table yet", false, false, danglingLink},
    };
    for (const UnusableLockCase& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsTwoPlayers && players::caseSkipped(c.what))
            continue;
        vntest::TempDir top;
        chmod(top.path().c_str(), 0755);
        const std::string game = layGameFolder(top, "game");
        std::string table = game + "/cfg/highscore.dat";
        if (c.needsTwoPlayers) {
            // As /tmp is, the super-user's table in it writable by all.
            top.write("shared/scores.dat", championTable());
            chmod(top.file("shared").c_str(), 01777);
            chmod(top.file("shared/scores.dat").c_str(), 0666);
            std::filesystem::create_symlink(top.file("shared/scores.dat"), table);
            table = top.file("shared/scores.dat");
        } else if (c.tableThere) {
            top.write("game/cfg/highscore.dat", championTable());
        }
        if (geteuid() == 0) {
            handOver(game, playerUid(), playerGid());
            ASSERT_FALSE(HasFatalFailure());
        }
        const std::string lock = table + ".lock";
        const bool link = c.put(lock);
        if (c.needsTwoPlayers) {
            ASSERT_EQ(lchown(lock.c_str(), players::second, players::secondGroup), 0);
        } else if (geteuid() == 0) {
            ASSERT_EQ(lchown(lock.c_str(), playerUid(), playerGid()), 0);
        }
        const std::string lockBefore = snapshot(std::filesystem::path(lock).parent_path().string());

        GameRun run(game, top.file("out.txt"), becomeThePlayer(), {}, vntest::copyProgram(GORLAX_BINARY, top.path()));
        if (!run.window)
            FAIL() << "no gorlax window; output:\n" << run.output();
        Xdo xdo(run.window);
        // With no table the game tried the lock as it made one: the arcade
        // menu says so before any score.
        playArcadeUntilDeath(run, xdo, !c.tableThere);
        ASSERT_FALSE(HasFatalFailure());
        if (c.tableThere) {
            nameTheScore(run, xdo, {"shift+l", "c", "k"});
        } else {
            // The default rows it made take no score of so short a round.
            xdo.key("Return", 200);
            ASSERT_TRUE(waitFor([&] { return onTableScreen(run.window); })) << run.output();
        }
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_TRUE(waitFor([&] { return noticePixels(run.window) > 200; })) << run.output();
        saveScreenshot(run.window, std::string(GORLAX_SHOT_DIR "/gorlax_unlocked_")
                                       + (link ? "link" : "folder") + (c.tableThere ? "" : "_new") + ".bmp");
        quitFromTheArcadeMenu(run, xdo);
        const std::string out = run.output();
        const std::string shownLock = c.needsTwoPlayers ? lock : "./cfg/highscore.dat.lock";
        const std::string told = "The high-score file ./cfg/highscore.dat cannot be locked (" + shownLock + ": "
            + (link ? "Is a symbolic link" : "Is a directory") + "): it is read and saved without the lock.\n";
        EXPECT_NE(out.find(told), std::string::npos) << out;
        EXPECT_EQ(out.find(told), out.rfind(told)) << "told more than once\n" << out;
        const std::vector<std::string> names = rowNames(vntest::readFile(table));
        EXPECT_EQ(std::count(names.begin(), names.end(), c.tableThere ? "Lck" : "GORLAX"), 1) << vntest::readFile(table);
        // The table was saved beside it; what stands there stays.
        const std::string lockAfter = snapshot(std::filesystem::path(lock).parent_path().string());
        for (const std::string& line : lines(lockBefore)) {
            if (line.rfind(std::filesystem::path(lock).filename().string() + " ", 0) == 0) {
                EXPECT_NE(lockAfter.find(line + "\n"), std::string::npos) << lockAfter;
            }
        }
    }
}

} // namespace
