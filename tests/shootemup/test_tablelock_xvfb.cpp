// Two players of one table whose rights in the table's folder differ: one
// may make files there and replaces the table from beside it, the other may
// only write the table and rewrites it in place. Each save is held by strace
// at a call of its write while the other player saves: both take the same
// lock, so both scores are kept. Played in arcade rounds on the private X
// server with real keys, as two ordinary users (or the super-user beside
// one) of the super-user's runs; skipped for others.
#include "filestate.h"
#include "harness/tempdir.h"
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

} // namespace
