// The lock that games in one folder share while they read and save their
// high-score table: processes take turns, and no lock file stays behind.
#include "filelock.h"
#include "quitsignal.h"

#include "harness/childprocess.h"
#include "harness/tempdir.h"
#include "filestate.h"
#include "lockholder.h"
#include "players.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <memory>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

template <typename Pred>
bool waitFor(Pred pred)
{
    for (int waited = 0; waited < 20000; waited += 10) {
        if (pred())
            return true;
        usleep(10 * 1000);
    }
    return pred();
}

TEST(FileLock, ASecondProcessWaitsUntilTheFirstLeavesAndNoFileStays)
{
    vntest::TempDir dir;
    const std::string name = dir.file("table.lock");
    // Forked before the first lock is taken: a child would share it.
    int go[2], done[2];
    ASSERT_EQ(pipe(go), 0);
    ASSERT_EQ(pipe(done), 0);
    const pid_t child = fork();
    if (child == 0) {
        char c;
        if (read(go[0], &c, 1) != 1)
            _exit(4);
        {
            FileLock second(name);
            const char got = second.failure().empty() ? 'y' : 'n';
            if (write(done[1], &got, 1) != 1)
                _exit(2);
        }
        _exit(std::filesystem::exists(name) ? 3 : 0);
    }
    close(go[0]);
    close(done[1]);
    auto lock = std::make_unique<FileLock>(name);
    ASSERT_EQ(lock->failure(), "");
    EXPECT_TRUE(std::filesystem::exists(name));
    ASSERT_EQ(write(go[1], "g", 1), 1);
    EXPECT_TRUE(waitFor([&] { return vntest::waitsForALock(child); })) << "the second process did not wait";
    lock.reset();
    char got = 0;
    EXPECT_EQ(read(done[0], &got, 1), 1);
    EXPECT_EQ(got, 'y');
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
    close(go[1]);
    close(done[0]);
}

TEST(FileLock, ManyProcessesHoldItOneAtATime)
{
    // Each holder makes a file that only one may have at a time: a second
    // holder would find it there.
    vntest::TempDir dir;
    const std::string name = dir.file("table.lock");
    const std::string holder = dir.file("holder");
    std::vector<pid_t> children;
    for (int c = 0; c < 4; ++c) {
        const pid_t child = fork();
        if (child == 0) {
            for (int round = 0; round < 200; ++round) {
                FileLock lock(name);
                if (!lock.failure().empty())
                    _exit(2);
                const int fd = open(holder.c_str(), O_CREAT | O_EXCL | O_WRONLY, 0644);
                if (fd < 0)
                    _exit(1);
                close(fd);
                unlink(holder.c_str());
            }
            _exit(0);
        }
        children.push_back(child);
    }
    for (pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), 0) << "1: two held the lock at once";
    }
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

struct LockModeCase {
    mode_t guarded;
    mode_t lock;
};

// Made under a umask that would take every right from the others: the
// lock file's mode comes from the file it stands for.
TEST(FileLock, ANewLockFileMayBeTakenByWhoeverMayWriteTheFileItStandsFor)
{
    const LockModeCase cases[] = {{0660, 0660}, {0666, 0666}, {0644, 0600}, {0620, 0660}, {0600, 0600}};
    for (const LockModeCase& c : cases) {
        SCOPED_TRACE(c.guarded);
        vntest::TempDir dir;
        dir.write("table.dat", "T=1\n");
        chmod(dir.file("table.dat").c_str(), c.guarded);
        auto r = vntest::runInChild([&] {
            umask(077);
            int result = 0;
            {
                const FileLock lock(dir.file("table.dat.lock"), dir.file("table.dat"));
                struct stat st {};
                if (!lock.failure().empty() || stat(dir.file("table.dat.lock").c_str(), &st) != 0)
                    result = 2;
                else if ((st.st_mode & 07777) != c.lock)
                    result = 3;
            }
            _exit(result);
        });
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_FALSE(vntest::pathExists(dir.file("table.dat.lock")));
    }
}

// Two players, each in a process of its own that first runs its become:
// the first takes the lock of lockFile (guarding guarded) and holds it until
// the second waits for it; both then end, each having held it.
void takeTurnsOnTheLock(const std::string& lockFile, const std::string& guarded, const std::function<void()>& become,
                        const std::function<void()>& becomeSecond)
{
    int go[2], done[2];
    ASSERT_EQ(pipe(go), 0);
    ASSERT_EQ(pipe(done), 0);
    const pid_t first = fork();
    if (first == 0) {
        become();
        {
            const FileLock lock(lockFile, guarded);
            const char got = lock.failure().empty() ? 'y' : 'n';
            if (write(done[1], &got, 1) != 1)
                _exit(2);
            char c;
            if (read(go[0], &c, 1) != 1)
                _exit(4);
        }
        _exit(0);
    }
    char got = 0;
    EXPECT_EQ(read(done[0], &got, 1), 1);
    EXPECT_EQ(got, 'y') << "the first could not take the lock";
    const pid_t second = fork();
    if (second == 0) {
        becomeSecond();
        bool taken = false;
        {
            const FileLock lock(lockFile, guarded);
            taken = lock.failure().empty();
        }
        _exit(taken ? 0 : 3);
    }
    EXPECT_TRUE(waitFor([&] { return vntest::waitsForALock(second); })) << "the second did not wait";
    EXPECT_EQ(write(go[1], "g", 1), 1);
    for (pid_t child : {first, second}) {
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    for (int fd : {go[0], go[1], done[0], done[1]})
        close(fd);
}

void takeTurnsOnTheLock(const std::string& lockFile, const std::string& guarded, const std::function<void()>& become)
{
    takeTurnsOnTheLock(lockFile, guarded, become, become);
}

// A lock file the player may only read, as another player's killed game
// leaves one: the lock is taken through a descriptor that reads, and still
// keeps out a second holder.
TEST(FileLock, ALockFileThePlayerMayNotWriteIsTakenAllTheSame)
{
    vntest::TempDir dir;
    chmod(dir.path().c_str(), 0777);
    const std::string name = dir.file("table.lock");
    dir.write("table.lock", "");
    // The super-user's tests hand it to the second player and play as the
    // first; modes count for the others alone.
    const bool twoPlayers = players::unavailable().empty();
    if (twoPlayers) {
        ASSERT_EQ(chown(name.c_str(), players::second, players::secondGroup), 0);
    }
    chmod(name.c_str(), twoPlayers ? 0644 : 0444);
    const auto play = [twoPlayers] {
        if (twoPlayers && !players::become(players::first, players::firstGroup, false))
            _exit(9);
    };
    takeTurnsOnTheLock(name, std::string(), play);
    // The folder lets the players remove it as they leave.
    EXPECT_FALSE(vntest::pathExists(name));
}

// A folder that takes no new file: no lock file can be made there, and the
// players lock the table itself, one at a time.
TEST(FileLock, InAFolderThatTakesNoLockFileTheFileItselfIsLocked)
{
    vntest::TempDir dir;
    chmod(dir.path().c_str(), 0755);
    dir.write("fixed/table.dat", "T=1\n");
    const std::string table = dir.file("fixed/table.dat");
    const std::string name = table + ".lock";
    chmod(table.c_str(), 0666);
    // The super-user's folder, which the tests play in as nobody; the
    // player's own read-only folder otherwise.
    const bool root = geteuid() == 0;
    chmod(dir.file("fixed").c_str(), root ? 0755 : 0555);
    const auto play = [root] {
        if (root && !players::become(players::first, players::firstGroup, false))
            _exit(9);
    };
    takeTurnsOnTheLock(name, table, play);
    chmod(dir.file("fixed").c_str(), 0755);
    EXPECT_FALSE(vntest::pathExists(name));
    EXPECT_EQ(vntest::readFile(table), "T=1\n");
}

// The players' group's folder (775) holding table.dat ("T=1") of the
// owner given and of the group (660).
void layGroupTable(const vntest::TempDir& dir, uid_t owner)
{
    chmod(dir.path().c_str(), 0755);
    ASSERT_EQ(chown(dir.path().c_str(), 0, players::shared), 0);
    chmod(dir.path().c_str(), 0775);
    dir.write("table.dat", "T=1\n");
    ASSERT_EQ(chown(dir.file("table.dat").c_str(), owner, players::shared), 0);
    chmod(dir.file("table.dat").c_str(), 0660);
}

// As root: a table of the players' group, a player of the group who makes
// the lock; the group's other player opens it as the first left it.
TEST(FileLock, ANewLockFileHasTheGroupOfTheFileItStandsFor)
{
    if (!players::unavailable().empty())
        GTEST_SKIP() << players::unavailable();
    vntest::TempDir dir;
    layGroupTable(dir, players::second);
    ASSERT_FALSE(HasFatalFailure());
    const std::string name = dir.file("table.dat.lock");
    auto r = vntest::runInChild([&] {
        if (!players::become(players::first, players::firstGroup, true))
            _exit(9);
        const FileLock lock(name, dir.file("table.dat"));
        struct stat st {};
        if (!lock.failure().empty() || stat(name.c_str(), &st) != 0)
            _exit(2);
        // Left behind as a killed game leaves it.
        _exit(st.st_gid == players::shared && (st.st_mode & 0777) == 0660 ? 0 : 3);
    });
    EXPECT_EQ(r.exitCode, 0);
    auto other = vntest::runInChild([&] {
        if (!players::become(players::second, players::secondGroup, true))
            _exit(9);
        const int fd = open(name.c_str(), O_RDWR);
        _exit(fd >= 0 ? 0 : 4);
    });
    EXPECT_EQ(other.exitCode, 0) << "the other player of the group cannot open the lock file read-write";
}

TEST(FileLock, AFolderThatCannotHoldTheLockFileIsTold)
{
    vntest::TempDir dir;
    const FileLock lock(dir.file("gone/table.lock"));
    EXPECT_EQ(lock.failure(), dir.file("gone/table.lock") + ": No such file or directory");
}

} // namespace

namespace {

struct UnusableLockCase {
    const char* what;
    // Puts something that is no lock file in the lock file's place.
    void (*put)(const vntest::TempDir& dir, const std::string& name);
    const char* reason;
};

// Tried at once and given up on, with the reason: nothing is followed,
// taken over or removed, and a game waiting on such a lock would hang.
TEST(FileLock, WhatCannotBeOpenedOrMadeAsALockFileIsToldAtOnceAndStays)
{
    const UnusableLockCase cases[] = {
        {"a link to a file that is not there",
         [](const vntest::TempDir& dir, const std::string& name) { symlink(dir.file("nothing").c_str(), name.c_str()); },
         "Is a symbolic link"},
        {"a link to a file of the player's",
         [](const vntest::TempDir& dir, const std::string& name) {
             dir.write("mine", "my own\n");
             chmod(dir.file("mine").c_str(), 0600);
             symlink("mine", name.c_str());
         },
         "Is a symbolic link"},
        {"a folder", [](const vntest::TempDir&, const std::string& name) { mkdir(name.c_str(), 0755); },
         "Is a directory"},
        {"a pipe the player may only read",
         [](const vntest::TempDir&, const std::string& name) { mkfifo(name.c_str(), 0444); }, "Is not a plain file"},
    };
    for (const UnusableLockCase& c : cases) {
        SCOPED_TRACE(c.what);
        vntest::TempDir dir;
        dir.write("table.dat", "T=1\n");
        chmod(dir.file("table.dat").c_str(), 0666);
        const std::string name = dir.file("table.dat.lock");
        c.put(dir, name);
        const std::vector<std::string> before = vntest::findListing(dir.path(), "%P %y %s %m %l");
        auto r = vntest::runInChild([&] {
            alarm(20);
            const FileLock lock(name, dir.file("table.dat"));
            printf("%s", lock.failure().c_str());
        });
        EXPECT_TRUE(r.exited) << "the lock did not give up";
        EXPECT_EQ(r.out, name + ": " + c.reason);
        EXPECT_EQ(vntest::findListing(dir.path(), "%P %y %s %m %l"), before);
    }
}

// A player linked a private file of this player's in the lock's place (a
// hard link, which no symbolic-link check sees): the lock still works, and
// the file keeps its rights instead of taking the table's.
TEST(FileLock, AFileOfThePlayersLinkedAsTheLockKeepsItsRights)
{
    vntest::TempDir dir;
    dir.write("table.dat", "T=1\n");
    chmod(dir.file("table.dat").c_str(), 0666);
    dir.write("private", "mine\n");
    chmod(dir.file("private").c_str(), 0600);
    const std::string name = dir.file("table.dat.lock");
    ASSERT_EQ(link(dir.file("private").c_str(), name.c_str()), 0);
    auto r = vntest::runInChild([&] {
        alarm(20);
        const FileLock lock(name, dir.file("table.dat"));
        printf("[%s]", lock.failure().c_str());
    });
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.out, "[]");
    struct stat st {};
    ASSERT_EQ(stat(dir.file("private").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(vntest::readFile(dir.file("private")), "mine\n");
}

// What a game killed between making its lock file and giving it the table's
// group left behind: the lock file of the owner's own group, which the other
// player may not open. The owner's next lock mends it, and then the other
// player waits for it.
TEST(FileLock, ALockFileAKilledOlderGameLeftWithoutTheGroupIsMendedByItsOwner)
{
    if (!players::unavailable().empty())
        GTEST_SKIP() << players::unavailable();
    vntest::TempDir dir;
    layGroupTable(dir, players::first);
    ASSERT_FALSE(HasFatalFailure());
    const std::string table = dir.file("table.dat");
    const std::string name = table + ".lock";
    dir.write("table.dat.lock", "");
    ASSERT_EQ(chown(name.c_str(), players::first, players::firstGroup), 0);
    chmod(name.c_str(), 0660);
    takeTurnsOnTheLock(
        name, table,
        [] {
            if (!players::become(players::first, players::firstGroup, true))
                _exit(9);
        },
        [] {
            if (!players::become(players::second, players::secondGroup, true))
                _exit(9);
        });
    EXPECT_EQ(filestate::listing(dir.path()), "table.dat\n");
}

// A lock file's temporary name that a game killed before its link left: the
// next lock taken removes it, as it removes no running game's.
TEST(FileLock, TheTemporaryLockFilesOfEndedGamesGoWithTheNextLock)
{
    vntest::TempDir dir;
    const pid_t ended = fork();
    if (ended == 0)
        _exit(0);
    waitpid(ended, nullptr, 0);
    const std::string name = dir.file("table.lock");
    dir.write("table.lock.tmp-" + std::to_string(ended), "");
    dir.write("table.lock.tmp-" + std::to_string(getppid()), "");
    {
        const FileLock lock(name);
        EXPECT_EQ(lock.failure(), "");
    }
    EXPECT_EQ(filestate::listing(dir.path()), "table.lock.tmp-" + std::to_string(getppid()) + "\n");
}

} // namespace

namespace {

struct HeldByAReaderCase {
    const char* what;
    // Whose lock the reader holds: the lock file's or the table's (shared).
    bool tableHeld;
    // The folder takes no lock file of the player's (all but the
    // super-user's).
    bool readOnlyFolder;
};

// Anyone who may read the lock file, or the table, may lock it: such a lock
// held for long is waited for a few seconds, the program answering all the
// while, and then given up with the reason. Nothing of the lock stays.
TEST(FileLock, ALockAReaderHoldsIsWaitedForAFewSecondsThenGivenUp)
{
    const HeldByAReaderCase cases[] = {
        {"the lock file, in a folder that takes it", false, false},
        {"the table, in a folder that takes a lock file beside it", true, false},
        {"the table, in a folder that takes no lock file", true, true},
    };
    for (const HeldByAReaderCase& c : cases) {
        SCOPED_TRACE(c.what);
        vntest::TempDir dir;
        dir.write("fixed/table.dat", "T=1\n");
        const std::string table = dir.file("fixed/table.dat");
        const std::string name = table + ".lock";
        chmod(table.c_str(), 0666);
        const std::string held = c.tableHeld ? table : name;
        // As a game leaves it, killed: with the rights of those who may
        // write the table.
        if (!c.tableHeld) {
            dir.write("fixed/table.dat.lock", "");
            chmod(name.c_str(), 0666);
        }
        LockHolder holder(held, c.tableHeld);
        ASSERT_TRUE(holder.holding);
        const std::vector<std::string> before = vntest::findListing(dir.path(), "%P %y %s %m %l");
        if (c.readOnlyFolder)
            chmod(dir.file("fixed").c_str(), 0555);
        auto r = vntest::runInChild([&] {
            alarm(30);
            int answers = 0;
            std::string waitedFor;
            const FileLock lock(name, table, [&](const std::string& file) {
                ++answers;
                waitedFor = file;
            });
            printf("%s|%s|%d", lock.failure().c_str(), waitedFor.c_str(), answers > 10 ? 1 : 0);
        });
        chmod(dir.file("fixed").c_str(), 0755);
        EXPECT_TRUE(r.exited) << "the lock was not given up";
        EXPECT_EQ(r.out, held + ": Still held by another after 5 seconds|" + held + "|1");
        EXPECT_EQ(vntest::findListing(dir.path(), "%P %y %s %m %l"), before);
        EXPECT_EQ(vntest::readFile(table), "T=1\n");
    }
}

struct MakerAndWriterCase {
    const char* what;
    // Who takes the lock first: the player who may make files beside the
    // table, or the one who may only write the table.
    bool makerFirst;
};

// A folder 755 of the first player's, the table the first player's and the
// players' group's (664): the second player may write the table and make
// nothing beside it. Whoever takes the lock first, the other waits for it.
TEST(FileLock, APlayerWhoMayMakeFilesBesideTheTableAndOneWhoMayOnlyWriteItTakeTurns)
{
    if (!players::unavailable().empty())
        GTEST_SKIP() << players::unavailable();
    const MakerAndWriterCase cases[] = {{"the maker first", true}, {"the writer first", false}};
    for (const MakerAndWriterCase& c : cases) {
        SCOPED_TRACE(c.what);
        vntest::TempDir dir;
        chmod(dir.path().c_str(), 0755);
        dir.write("shared/table.dat", "T=1\n");
        const std::string table = dir.file("shared/table.dat");
        ASSERT_EQ(chown(dir.file("shared").c_str(), players::first, players::shared), 0);
        chmod(dir.file("shared").c_str(), 0755);
        ASSERT_EQ(chown(table.c_str(), players::first, players::shared), 0);
        chmod(table.c_str(), 0664);
        const auto maker = [] {
            if (!players::become(players::first, players::firstGroup, true))
                _exit(9);
        };
        const auto writer = [] {
            if (!players::become(players::second, players::secondGroup, true))
                _exit(9);
        };
        takeTurnsOnTheLock(table + ".lock", table, c.makerFirst ? maker : writer, c.makerFirst ? writer : maker);
        EXPECT_EQ(filestate::listing(dir.file("shared")), "table.dat\n");
    }
}

struct SignalledCase {
    const char* what;
    // Another holds the lock file already.
    bool heldByAnother;
};

// A quit signal that came while the lock file was being made (here: before
// the lock was asked for): the lock is taken at once where no one holds
// it, and its file goes with it; where another holds it, the lock is given
// up at once and the other's file stays.
TEST(FileLock, AQuitSignalAsTheLockIsMadeLeavesNoLockFileOfItsOwn)
{
    const SignalledCase cases[] = {{"no one else holds it", false}, {"another holds it", true}};
    for (const SignalledCase& c : cases) {
        SCOPED_TRACE(c.what);
        vntest::TempDir dir;
        dir.write("table.dat", "T=1\n");
        const std::string table = dir.file("table.dat");
        const std::string name = table + ".lock";
        std::unique_ptr<LockHolder> holder;
        if (c.heldByAnother) {
            holder = std::make_unique<LockHolder>(name, false);
            ASSERT_TRUE(holder->holding);
        }
        const std::vector<std::string> before = vntest::findListing(dir.path(), "%P %y %s %m %l");
        auto r = vntest::runInChild([&] {
            alarm(30);
            catchQuitSignals();
            raise(SIGTERM);
            const FileLock lock(name, table);
            printf("[%s]", lock.failure().c_str());
        });
        EXPECT_TRUE(r.exited);
        EXPECT_EQ(r.out, c.heldByAnother ? "[" + name + ": Interrupted system call]" : "[]");
        EXPECT_EQ(vntest::findListing(dir.path(), "%P %y %s %m %l"), before);
    }
}

} // namespace
