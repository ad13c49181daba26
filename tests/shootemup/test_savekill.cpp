// A score's save killed at each of its calls in turn (strace stops the
// saving game with SIGKILL as it makes the call): whatever it leaves, the
// table reads whole, as the old one or the new, and the next save by either
// player of the table works and leaves nothing behind once the killed
// player saves again. Tables rewritten in place (a folder the players may
// not change, the super-user's table in a sticky folder), longer and shorter
// than the old one, and a table of the players' group replaced from beside
// it, with the lock file the first save makes. The super-user's runs play as
// two ordinary users; the others play the cases one user can lay out.
#include "filestate.h"
#include "harness/childprocess.h"
#include "harness/tempdir.h"
#include "harness/testrun.h"
#include "players.h"
#include "runfolder.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// One player of the table, with a game folder of its own.
struct Player {
    uid_t uid;
    gid_t gid;
    bool inSharedGroup;
    std::string game;
};

// Saves a score as the player, perhaps under strace (its arguments first).
vntest::ChildResult saveScore(const std::string& program, const Player& p, int points, const std::string& name,
                              const std::vector<std::string>& wrapper = {})
{
    return vntest::runInChild([&] {
        if (geteuid() == 0 && (p.uid != 0 || p.gid != 0) && !players::become(p.uid, p.gid, p.inSharedGroup))
            _exit(122);
        if (chdir(p.game.c_str()) != 0)
            _exit(120);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        // No audio thread, whose calls strace would count apart.
        setenv("SDL_AUDIODRIVER", "nosuch", 1);
        std::vector<std::string> args = wrapper;
        args.push_back(program);
        args.push_back(std::to_string(points));
        args.push_back(name);
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(121);
    });
}

// A table as the game writes it, rows from the first.
std::string tableOf(const std::vector<std::pair<std::string, int>>& rows)
{
    std::map<std::string, std::string> keys;
    for (size_t i = 0; i < rows.size(); ++i) {
        keys["NAME_" + std::to_string(i + 1)] = rows[i].first;
        keys["POINTS_" + std::to_string(i + 1)] = std::to_string(rows[i].second);
    }
    std::string text;
    for (const auto& k : keys)
        text += k.first + "=" + k.second + "\n";
    return text;
}

// Nine rows above a last one of the name given.
std::string tableEndingWith(const std::string& lastName)
{
    std::vector<std::pair<std::string, int>> rows;
    for (int i = 0; i < 9; ++i)
        rows.push_back({std::string("ROW") + char('A' + i), 9000 - 1000 * i});
    rows.push_back({lastName, 100});
    return tableOf(rows);
}

struct Layout {
    // The file the players' tables stand for, and its owner and mode.
    std::string table;
    uid_t owner;
    gid_t group;
    mode_t mode;
    std::vector<Player> players;
};

struct KillCase {
    const char* what;
    bool needsTwoPlayers;
    // Lays the table and the players' game folders out below top.
    Layout (*lay)(const vntest::TempDir& top);
    // The old table, and the score that the killed save enters.
    std::string old;
    std::string name;
};

// A game folder for the player whose table is a link to the shared file.
Player linkedPlayer(const vntest::TempDir& top, const char* folder, uid_t uid, gid_t gid, const std::string& table)
{
    const std::string game = top.file(folder);
    copyRunFolder(game);
    fs::create_symlink(table, game + "/cfg/highscore.dat");
    vntest::runProgram({"chown", "-R", "-h", std::to_string(uid) + ":" + std::to_string(gid), game});
    return Player{uid, gid, true, game};
}

// The two players' game folders, "a" and "b", their tables links to the
// shared file.
std::vector<Player> bothLinkedTo(const vntest::TempDir& top, const std::string& table)
{
    return {linkedPlayer(top, "a", players::first, players::firstGroup, table),
            linkedPlayer(top, "b", players::second, players::secondGroup, table)};
}

Layout readOnlyFolder(const vntest::TempDir& top)
{
    if (geteuid() != 0) {
        // The player's own folder, which the player no longer lets change.
        const std::string game = top.file("a");
        copyRunFolder(game);
        const std::string table = game + "/cfg/highscore.dat";
        top.write("a/cfg/highscore.dat", "");
        chmod(table.c_str(), 0666);
        chmod((game + "/cfg").c_str(), 0555);
        return Layout{table, geteuid(), getegid(), 0666, {Player{geteuid(), getegid(), false, game}}};
    }
    // The super-user's folder and writable table, linked by two players.
    top.write("fixed/scores.dat", "");
    const std::string table = top.file("fixed/scores.dat");
    chmod(top.file("fixed").c_str(), 0555);
    return Layout{table, 0, 0, 0666, bothLinkedTo(top, table)};
}

// As /tmp is: the players may make files there, but not replace the
// super-user's table or remove each other's files.
Layout stickyFolder(const vntest::TempDir& top)
{
    top.write("shared/scores.dat", "");
    const std::string table = top.file("shared/scores.dat");
    chmod(top.file("shared").c_str(), 01777);
    return Layout{table, 0, 0, 0666, bothLinkedTo(top, table)};
}

// The players' group's folder (775, no set-group-id bit) holding the first
// player's table of the group (660): saves replace it from beside it, under
// a lock file the first save makes with the group.
Layout groupFolder(const vntest::TempDir& top)
{
    top.write("shared/scores.dat", "");
    const std::string table = top.file("shared/scores.dat");
    chown(top.file("shared").c_str(), 0, players::shared);
    chmod(top.file("shared").c_str(), 0775);
    return Layout{table, players::first, players::shared, 0660, bothLinkedTo(top, table)};
}

// The table's folder as it was laid out, the old table in it.
void restore(const Layout& layout, const std::string& old, const std::string& listing)
{
    const fs::path folder = fs::path(layout.table).parent_path();
    struct stat st {};
    stat(folder.c_str(), &st);
    chmod(folder.c_str(), 0755);
    for (const auto& entry : fs::directory_iterator(folder))
        if (listing.find(entry.path().filename().string() + "\n") == std::string::npos)
            fs::remove_all(entry.path());
    fs::remove(layout.table);
    std::ofstream(layout.table) << old;
    chown(layout.table.c_str(), layout.owner, layout.group);
    chmod(layout.table.c_str(), layout.mode);
    chmod(folder.c_str(), st.st_mode & 07777);
}

// Nothing that the save says besides its own lines: no lock that could not
// be taken, no table that cannot be read or is damaged, no failed write.
void expectQuiet(const vntest::ChildResult& r)
{
    EXPECT_TRUE(r.exited && r.exitCode == 0) << r.exitCode << " " << r.signal << "\n" << r.out << r.err;
    for (const char* said : {"locked", "cannot", "damaged", "error"})
        EXPECT_EQ(r.out.find(said), std::string::npos) << r.out;
}

TEST(SaveKills, EveryStateAKilledSaveLeavesReadsWholeAndTheNextSavesWork)
{
    if (!filestate::haveStrace())
        VN_SKIP_MISSING_TOOL("strace");
    const KillCase cases[] = {
        {"a folder the players may not change, the new table shorter", false, readOnlyFolder,
         tableEndingWith("ABCDEFGHIJKLMNOP"), "a"},
        {"a folder the players may not change, the new table longer", false, readOnlyFolder, tableEndingWith("Z"),
         "abcdefghijklmnop"},
        {"the super-user's table in a sticky folder, the new table shorter", true, stickyFolder,
         tableEndingWith("ABCDEFGHIJKLMNOP"), "a"},
        {"the super-user's table in a sticky folder, the new table longer", true, stickyFolder, tableEndingWith("Z"),
         "abcdefghijklmnop"},
        {"the players' group's table replaced from beside it", true, groupFolder, tableEndingWith("Z"), "ab"},
    };
    for (const KillCase& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsTwoPlayers && players::caseSkipped(c.what))
            continue;
        vntest::TempDir top;
        chmod(top.path().c_str(), 0755);
        const std::string program = vntest::copyProgram(GORLAX_SAVESCORE, top.path());
        const Layout layout = c.lay(top);
        const std::string folder = fs::path(layout.table).parent_path().string();
        restore(layout, c.old, filestate::listing(folder));
        const std::string listing = filestate::listing(folder);
        const Player& killed = layout.players[0];
        const std::string trace = killed.game + "/trace.txt";

        // A whole save, traced: its calls and the table it writes.
        auto whole = saveScore(program, killed, 5000, c.name, {"strace", "-o", trace});
        expectQuiet(whole);
        const std::string fresh = vntest::readFile(layout.table);
        ASSERT_NE(fresh.find("=" + c.name + "\n"), std::string::npos) << fresh;
        EXPECT_EQ(fresh.size() < c.old.size(), c.name.size() == 1) << fresh;
        const std::vector<vntest::TracedCall> calls =
            vntest::callsAfter(vntest::readFile(trace), "write(2, \"saving\\n\"");
        ASSERT_GT(calls.size(), 20u) << vntest::readFile(trace);

        // A case's sweep stops at its first kill that fails.
        const auto failures = [] {
            return ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
        };
        const int failedBefore = failures();
        for (size_t i = 0; i < calls.size() && failures() == failedBefore; ++i) {
            const std::string& call = calls[i].name;
            const int nth = calls[i].nth;
            SCOPED_TRACE("killed at " + call + " " + std::to_string(nth));
            restore(layout, c.old, listing);
            const std::string killTrace = killed.game + "/kill.txt";
            saveScore(program, killed, 5000, c.name,
                      {"strace", "-o", killTrace, "-e", "trace=" + call, "-e",
                       "inject=" + call + ":signal=SIGKILL:when=" + std::to_string(nth)});
            EXPECT_NE(vntest::readFile(killTrace).find("killed by SIGKILL"), std::string::npos);
            const std::string left = vntest::readFile(layout.table);
            EXPECT_TRUE(filestate::readsAs(left, c.old) || filestate::readsAs(left, fresh)) << left;

            // The next save, by the other player and by the killed one in
            // turn; then the killed player's own, once the other's is made.
            const Player& next = layout.players[i % layout.players.size()];
            auto r = saveScore(program, next, 100000, "bob");
            expectQuiet(r);
            std::string now = vntest::readFile(layout.table);
            EXPECT_NE(now.find("NAME_1=bob\n"), std::string::npos) << now;
            EXPECT_EQ(now.find("\n\n"), std::string::npos) << now;
            if (&next != &killed) {
                r = saveScore(program, killed, 6000, "ann");
                expectQuiet(r);
                now = vntest::readFile(layout.table);
                EXPECT_NE(now.find("=ann\n"), std::string::npos) << now;
            }
            // What the killed save made is gone.
            EXPECT_EQ(filestate::listing(folder), listing);
        }
        chmod(folder.c_str(), 0755);
    }
}

} // namespace
