/*
 * Exercises Options, a store of key=value lines: how lines are read, how numbers are converted,
 * and above all what a save leaves on the disk when it works, fails or has to rewrite a file in
 * place. Wrapped system calls record into diskcalls or fail on request, and tests clear the
 * records just before the save they look at. Tests that change limits, users, mounts or those
 * switches do so in a child process, so the parent stays as it was. The child answers by its exit
 * code: a save's result is mostly passed as result + 10, which turns -1 and -2 into 9 and 8, apart
 * from the codes in the nineties for a setup or check that failed.
 */
#include "options.h"

#include "filestate.h"
#include "harness/childprocess.h"
#include "harness/tempdir.h"
#include "players.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <iostream>
#include <sched.h>
#include <unistd.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

using vntest::readFile;
using vntest::TempDir;

// fsync and rename are wrapped at link time: the save's calls are written
// down in order, and fsync can be made to fail as a failing disk does. So
// are ftruncate and fallocate: what a file holds as it is cut (and as it is
// put on the disk) is kept, and room aside can be refused as a file system
// without it refuses it.
namespace diskcalls {
// Holds "fsync name size" and "rename from to" entries with base names, so that expected lists do
// not depend on the temporary folder. It grows over the whole process, so a test clears it before
// the save it checks.
std::vector<std::string> log;
// Set in a child and never reset, since it ends with that process.
bool failFsync = false;
// Snapshots taken before the wrapped call runs: each shows the state that the step before it left
// behind.
std::vector<std::string> contents;
bool noRoomAside = false;
} // namespace diskcalls

namespace {
std::string baseName(const std::string& path)
{
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, so a bare name comes back whole.
    return path.substr(path.rfind('/') + 1);
}

// What the open file holds.
std::string contentsOf(int fd)
{
    std::string text;
    char buffer[4096];
    ssize_t n;
    // pread carries its own offset and leaves the file position alone, so looking at the file does
    // not disturb the save that is writing it. A descriptor that cannot be read gives an empty
    // text.
    for (off_t at = 0; (n = pread(fd, buffer, sizeof buffer, at)) > 0; at += n)
        text.append(buffer, size_t(n));
    return text;
}
} // namespace

// The __real_ and __wrap_ names are fixed by the linker's wrap option: calls to fsync arrive in
// the second, and the first reaches the C library.
extern "C" int __real_fsync(int fd);
extern "C" int __wrap_fsync(int fd)
{
    diskcalls::contents.push_back(contentsOf(fd));
    char path[PATH_MAX] = {};
    // A descriptor does not know its name, but its link below /proc/self/fd does. readlink adds no
    // end mark, so one byte of the zeroed buffer is kept back for it.
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    if (readlink(link.c_str(), path, sizeof path - 1) < 0)
        path[0] = 0;
    struct stat st {};
    fstat(fd, &st);
    // The size shows how much was written before the flush. The entry is made before the failure
    // switch is looked at, so a refused flush is on record too.
    diskcalls::log.push_back("fsync " + baseName(path) + " " + std::to_string(st.st_size));
    if (diskcalls::failFsync) {
        errno = EIO;
        return -1;
    }
    return __real_fsync(fd);
}

extern "C" int __real_ftruncate(int fd, off_t length);
extern "C" int __wrap_ftruncate(int fd, off_t length)
{
    // At this point the file still has its old length, with the new text already at its start when
    // it is rewritten in place.
    diskcalls::contents.push_back(contentsOf(fd));
    return __real_ftruncate(fd, length);
}

extern "C" ssize_t __real_pwrite(int fd, const void* data, size_t size, off_t offset);
extern "C" ssize_t __wrap_pwrite(int fd, const void* data, size_t size, off_t offset)
{
    diskcalls::contents.push_back(contentsOf(fd));
    return __real_pwrite(fd, data, size, offset);
}

extern "C" int __real_fallocate(int fd, int mode, off_t offset, off_t length);
extern "C" int __wrap_fallocate(int fd, int mode, off_t offset, off_t length)
{
    // EOPNOTSUPP is how a file system without this call answers, which sends the save to its other
    // way of taking room.
    if (diskcalls::noRoomAside) {
        errno = EOPNOTSUPP;
        return -1;
    }
    return __real_fallocate(fd, mode, offset, length);
}

extern "C" int __real_rename(const char* from, const char* to);
extern "C" int __wrap_rename(const char* from, const char* to)
{
    // Recorded before the call, so a rename that fails is in the log as well.
    diskcalls::log.push_back("rename " + baseName(from) + " " + baseName(to));
    return __real_rename(from, to);
}

namespace {

using filestate::identity;
using filestate::listing;

// When found is false, value is not looked at: the test then expects the caller's variable
// unchanged.
struct ReadCase {
    const char* what;
    const char* contents;
    const char* key;
    bool found;
    const char* value;
};

// The rule behind the cases: the first equals sign splits the line and nothing is trimmed, so
// blanks and a carriage return belong to the key or value they stand in. A hash makes a comment
// only as the first byte, and a later entry replaces an earlier one of the same key.
const ReadCase readCases[] = {
    {"hash in the first byte", "#A=1\n", "#A", false, ""},
    {"hash later is plain text", "A#=1\n", "A#", true, "1"},
    {"two equals signs", "A=b=c\n", "A", true, "b=c"},
    {"empty value", "A=\n", "A", true, ""},
    {"empty key", "=5\n", "", true, "5"},
    {"leading blank stays in the key", " A=1\n", " A", true, "1"},
    {"leading blank: plain key missing", " A=1\n", "A", false, ""},
    {"blank before the equals sign", "A =1\n", "A", false, ""},
    {"blank after the equals sign", "A= 1\n", "A", true, " 1"},
    {"carriage return stays", "A=7\r\n", "A", true, "7\r"},
    {"last duplicate wins", "A=1\nA=2\n", "A", true, "2"},
    {"last line without newline", "A=1\nB=2", "B", true, "2"},
    {"line without equals sign", "A\n\nB=1\n", "A", false, ""},
};

class OptionsRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(OptionsRead, ReadsTheEntryAsWritten)
{
    const ReadCase& c = GetParam();
    TempDir dir;
    dir.write("f.cfg", c.contents);
    Options op(dir.file("f.cfg"));
    // A lookup that finds nothing must leave this text alone, as callers put their default there
    // beforehand.
    std::string value = "untouched";
    EXPECT_EQ(op.getString(c.key, value), c.found) << c.what;
    EXPECT_EQ(value, c.found ? std::string(c.value) : std::string("untouched")) << c.what;
    EXPECT_EQ(op.exist(c.key), c.found);
}

INSTANTIATE_TEST_SUITE_P(Cases, OptionsRead, ::testing::ValuesIn(readCases));

// The leading number counts and the rest is ignored, so "12abc" gives 12. A value with no number
// is still found and gives 0; only a missing key returns false and keeps the variable.
TEST(Options, GetIntConvertsLikeAtoi)
{
    TempDir dir;
    dir.write("f.cfg", "A=12abc\nB=abc\nC= 42\nD=-7\nE=9\r\n");
    Options op(dir.file("f.cfg"));
    struct {
        const char* key;
        int expected;
    } cases[] = {{"A", 12}, {"B", 0}, {"C", 42}, {"D", -7}, {"E", 9}};
    for (const auto& c : cases) {
        int v = 1234;
        EXPECT_TRUE(op.getInt(c.key, v)) << c.key;
        EXPECT_EQ(v, c.expected) << c.key;
    }
    int v = 1234;
    EXPECT_FALSE(op.getInt("missing", v));
    EXPECT_EQ(v, 1234);
    unsigned int u = 5;
    EXPECT_TRUE(op.getUInt("D", u));
    // The sign is accepted and wraps round: -7 becomes 4294967289.
    EXPECT_EQ(u, static_cast<unsigned int>(-7));
}

// For a value within the range both lookups give clamped. Past it, getInt keeps the default and
// getClampedInt gives the nearer end of the int range.
struct RangeCase {
    const char* value;
    bool inRange;
    int clamped; // the value a clamped lookup gives
};

TEST(Options, NumbersPastTheIntRangeAreRefusedOrClampedWithOneMessage)
{
    // The values step past int, then past 64 bits: 9223372036854775808 is one more than a signed
    // 64-bit number holds, so a conversion through such a number must notice its own overflow too.
    const RangeCase cases[] = {
        {"2147483647", true, INT_MAX},
        {"-2147483648", true, INT_MIN},
        {" +12x", true, 12},
        {"abc", true, 0},
        {"2147483648", false, INT_MAX},
        {"-2147483649", false, INT_MIN},
        {"99999999999", false, INT_MAX},
        {"99999999999abc", false, INT_MAX},
        {"9223372036854775808", false, INT_MAX},
        {"99999999999999999999", false, INT_MAX},
        {"-99999999999999999999999999", false, INT_MIN},
    };
    TempDir dir;
    std::string contents;
    for (size_t i = 0; i < std::size(cases); ++i)
        contents += "K" + std::to_string(i) + "=" + cases[i].value + "\n";
    dir.write("f.cfg", contents);
    for (bool clamped : {false, true}) {
        SCOPED_TRACE(clamped ? "getClampedInt" : "getInt");
        // A fresh child for each lookup gives a fresh Options and an output of its own, so the
        // messages of one kind do not mix with the other's.
        auto r = vntest::runInChild([&] {
            Options op(dir.file("f.cfg"));
            // The count becomes the exit code. Eleven values asked twice and one missing key make
            // at most 23, well within the 255 an exit code can carry.
            int failures = 0;
            for (size_t i = 0; i < std::size(cases); ++i) {
                const bool found = clamped || cases[i].inRange;
                // Asked twice, as the screens ask at every frame.
                for (int pass = 0; pass < 2; ++pass) {
                    int v = 1234;
                    const std::string key = "K" + std::to_string(i);
                    if ((clamped ? op.getClampedInt(key, v) : op.getInt(key, v)) != found
                        || v != (found ? cases[i].clamped : 1234))
                        ++failures;
                }
            }
            // A missing key is no range error: even the clamped lookup returns false, keeps the
            // variable and prints nothing.
            int v = 1234;
            if ((clamped ? op.getClampedInt("missing", v) : op.getInt("missing", v)) || v != 1234)
                ++failures;
            _exit(failures);
        });
        EXPECT_EQ(r.exitCode, 0);
        const std::string prefix = "Options: " + dir.file("f.cfg") + ": value ";
        std::string expected;
        // One line for each value out of range although it was asked for twice, in the order of
        // the first lookups.
        for (size_t i = 0; i < std::size(cases); ++i)
            if (!cases[i].inRange)
                expected += prefix + cases[i].value + " of K" + std::to_string(i) + " is out of range, "
                    + (clamped ? std::to_string(cases[i].clamped) + " is used" : "the default is kept") + "\n";
        EXPECT_EQ(r.out, expected);
    }
}

// A value that fits 64 bits is cut to its low 32: 99999999999 - 23 * 4294967296 = 1215752191. Past
// 64 bits it is refused and the default stays. The message shows at most 40 characters of a long
// value, then three dots.
TEST(Options, UnsignedLookupsKeepTheLow32BitsUpTo64)
{
    TempDir dir;
    dir.write("f.cfg", "A=99999999999\nB=-1\nC=99999999999999999999\nD=" + std::string(100, '7') + "\n");
    auto r = vntest::runInChild([&] {
        Options op(dir.file("f.cfg"));
        unsigned int a = 0, b = 0, c = 5, d = 5;
        const bool ok = op.getUInt("A", a) && a == 1215752191u && op.getUInt("B", b) && b == 4294967295u
            && !op.getUInt("C", c) && c == 5 && !op.getUInt("D", d) && d == 5;
        _exit(ok ? 0 : 3);
    });
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "Options: " + dir.file("f.cfg") + ": value 99999999999999999999 of C is out of range, the default is kept\n"
                     "Options: " + dir.file("f.cfg") + ": value " + std::string(40, '7') + "... of D is out of range, the default is kept\n");
}

TEST(Options, MissingFileGivesAnEmptyMapAndAMessage)
{
    TempDir dir;
    auto r = vntest::runInChild([&] {
        Options op(dir.file("nothing.cfg"));
        _exit(op.exist("A") ? 3 : 0);
    });
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "Options: Error while opening " + dir.file("nothing.cfg") + "\n");
}

TEST(Options, EmptyNameReadsConfig)
{
    TempDir dir;
    dir.write("config", "K=v\n");
    auto r = vntest::runInChild([&] {
        // The fallback name is relative, so the child moves into the folder; the parent's working
        // directory is left as it was.
        if (chdir(dir.path().c_str()) != 0)
            _exit(9);
        Options op("");
        std::string v;
        _exit(op.getString("K", v) && v == "v" ? 0 : 3);
    });
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "Options: no filename given!\n");
}

// Byte order puts digits before capitals and capitals before small letters, so Beta and beta are
// two keys and lie apart. The comment and the line without an equals sign are not kept by a save.
// An empty name means the file the object already has.
TEST(Options, SaveWritesEveryEntrySortedByBytes)
{
    TempDir dir;
    dir.write("f.cfg", "# comment\nzeta=1\nignored line\nAlpha=2\n");
    Options op(dir.file("f.cfg"));
    // The value comes first, the key second.
    EXPECT_TRUE(op.setString("x", "beta"));
    EXPECT_TRUE(op.setInt(-15, "Beta"));
    EXPECT_TRUE(op.setUInt(4000000000u, "9lives"));
    std::string s;
    EXPECT_TRUE(op.getString("Beta", s));
    EXPECT_EQ(s, "-15");
    EXPECT_EQ(op.saveFile(""), 0);
    EXPECT_EQ(readFile(dir.file("f.cfg")), "9lives=4000000000\nAlpha=2\nBeta=-15\nbeta=x\nzeta=1\n");
}

// The second save gives no name and must go to b.cfg, so a.cfg keeps its old contents.
TEST(Options, SaveUnderANewNameMakesItTheFileName)
{
    TempDir dir;
    dir.write("a.cfg", "A=1\n");
    Options op(dir.file("a.cfg"));
    EXPECT_EQ(op.saveFile(dir.file("b.cfg")), 0);
    op.setInt(2, "A");
    EXPECT_EQ(op.saveFile(""), 0);
    EXPECT_EQ(readFile(dir.file("a.cfg")), "A=1\n");
    EXPECT_EQ(readFile(dir.file("b.cfg")), "A=2\n");
    EXPECT_EQ(op.getFileName(), dir.file("b.cfg"));
}

// The name of a save's temporary file in a process: beside the file, with
// the process's number.
std::string tempName(const std::string& file, pid_t pid)
{
    // Number 123 and f.cfg give f.cfg.tmp-123. A save adds -1, -2 and so on when that name is
    // taken.
    return file + ".tmp-" + std::to_string(pid);
}

// The player who saves: the user running the tests, or "nobody" when that
// is the super-user, for whom modes do not count. The files the test makes
// for the player are handed to it.
void handToThePlayer(const std::string& path)
{
    if (geteuid() == 0 && chown(path.c_str(), players::first, players::firstGroup) != 0)
        ADD_FAILURE() << "cannot hand " << path << " to nobody";
}

// An ordinary user already is the player and nothing changes. For the super-user this gives up its
// rights, so the tests call it in a child and the parent can still open folders and look at files
// afterwards.
bool becomeThePlayer()
{
    return geteuid() != 0 || players::become(players::first, players::firstGroup, false);
}

// cfg/f.cfg, the player's, in the player's folder cfg, which no longer
// takes new files.
void playersFileInAFixedFolder(const TempDir& dir, mode_t fileMode)
{
    // The folder is closed last: an ordinary user could not make the file in it once its mode is
    // 0555.
    dir.write("cfg/f.cfg", "A=1\n");
    chmod(dir.file("cfg/f.cfg").c_str(), fileMode);
    handToThePlayer(dir.file("cfg"));
    handToThePlayer(dir.file("cfg/f.cfg"));
    chmod(dir.file("cfg").c_str(), 0555);
}

struct InPlaceCase {
    const char* what;
    // Only the super-user can make another user's file for the player.
    bool needsAnotherUser;
    // Makes cfg/f.cfg, the name saved, below the folder.
    void (*prepare)(const TempDir& dir);
    // The file the name stands for, below the folder.
    const char* file;
    bool sizeLimit;
    // 0 for a save that worked, -1 when no file could be opened for writing, -2 when a later step
    // failed. The printed message says "opening" or "closing" accordingly.
    int result;
    const char* reason; // of a failure
};

TEST(Options, AFileInAFolderThatCannotTakeANewOneIsRewrittenInPlace)
{
    const InPlaceCase cases[] = {
        {"a folder the player may not change", false,
         [](const TempDir& dir) { playersFileInAFixedFolder(dir, 0666); },
         "cfg/f.cfg", false, 0, nullptr},
        // The super-user's folder and file where it runs the tests, the
        // player's own read-only folder otherwise.
        {"a link to a writable file in a folder of another user", false,
         [](const TempDir& dir) {
             dir.write("fixed/table.dat", "A=1\n");
             chmod(dir.file("fixed/table.dat").c_str(), 0666);
             chmod(dir.file("fixed").c_str(), geteuid() == 0 ? 0755 : 0555);
             std::filesystem::create_directory(dir.file("cfg"));
             // A relative target counts from the folder of the link, here cfg, so it leads to
             // fixed/table.dat beside it.
             std::filesystem::create_symlink("../fixed/table.dat", dir.file("cfg/f.cfg"));
             handToThePlayer(dir.file("cfg"));
         },
         "fixed/table.dat", false, 0, nullptr},
        // As /tmp is: the player may make a file there but not rename it over
        // another user's.
        {"another user's writable file in a sticky folder", true,
         [](const TempDir& dir) {
             dir.write("cfg/f.cfg", "A=1\n");
             chmod(dir.file("cfg/f.cfg").c_str(), 0666);
             // The leading 1 is the sticky bit: anyone may add files, but replacing one takes its
             // owner or the folder's.
             chmod(dir.file("cfg").c_str(), 01777);
         },
         "cfg/f.cfg", false, 0, nullptr},
        {"a read-only file in a folder the player may not change", false,
         [](const TempDir& dir) { playersFileInAFixedFolder(dir, 0444); },
         "cfg/f.cfg", false, -1, "Permission denied"},
        // The room for the new contents is refused before the old ones are
        // touched, as on a full disk.
        {"a file-size limit while rewritten in place", false,
         [](const TempDir& dir) { playersFileInAFixedFolder(dir, 0666); },
         "cfg/f.cfg", true, -2, "File too large"},
    };
    for (const InPlaceCase& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsAnotherUser && players::caseSkipped(c.what))
            continue;
        TempDir dir;
        // The player may be another user than the one who made the folder and has to be able to
        // pass through it.
        chmod(dir.path().c_str(), 0755);
        c.prepare(dir);
        const std::string file = dir.file(c.file);
        // Taken after prepare has set owners and modes and before the child saves, so any
        // difference later on comes from the save.
        const std::string before = identity(file);
        const std::string folder = std::filesystem::path(file).parent_path().string();
        const std::string others = listing(folder);
        const std::string big(100000, 'x');
        auto r = vntest::runInChild([&] {
            if (!becomeThePlayer())
                _exit(98);
            if (c.sizeLimit) {
                // The default action of this signal ends the process. Ignored, it lets the write
                // fail with "File too large", which the save can report. 100000 bytes are far
                // beyond the limit of 4096.
                signal(SIGXFSZ, SIG_IGN);
                rlimit limit{4096, 4096};
                setrlimit(RLIMIT_FSIZE, &limit);
            }
            Options op(dir.file("cfg/f.cfg"));
            op.setInt(2, "A");
            op.setString(big, "BIG");
            const int result = op.saveFile("");
            // getSaveFailure names the file as the caller gave it, while the printed message names
            // the file that links lead to.
            const std::string failure = c.result == 0 ? "" : dir.file("cfg/f.cfg") + ": " + c.reason;
            _exit(op.getSaveFailure() == failure ? result + 10 : 99);
        });
        // Gives the folder back its write permission, without which an ordinary user could not
        // remove what is in it.
        chmod(dir.file("cfg").c_str(), 0755);
        EXPECT_EQ(r.exitCode, 10 + c.result) << r.out;
        if (c.result == 0) {
            EXPECT_EQ(r.out, "");
            // Compared inside EXPECT_TRUE, so a mismatch does not print both texts of 100000
            // characters.
            EXPECT_TRUE(readFile(file) == "A=2\nBIG=" + big + "\n");
        } else {
            EXPECT_EQ(r.out, std::string("Options::saveFile(): error while ") + (c.result == -1 ? "opening" : "closing")
                                 + " file " + file + ": " + c.reason + "\n");
            EXPECT_EQ(readFile(file), "A=1\n");
        }
        // The same file, its owners and mode kept; nothing made beside it.
        EXPECT_EQ(identity(file), before);
        EXPECT_EQ(listing(folder), others);
    }
}

struct InPlaceStepsCase {
    const char* what;
    const char* old;
    bool noRoomAside;
    size_t steps; // the calls that change the file, each seen before it runs
};

// Each step of a rewrite in place that changes the file leaves one that
// reads as the old contents or the new: seen before each write, as the file
// is cut to its new length and as it is put on the disk.
TEST(Options, AFileRewrittenInPlaceReadsAsTheOldOrTheNewOneAtEachStep)
{
    // Three steps are the write of the text, the cut to its length and the flush. Where room
    // cannot be set aside, one more write comes first to take it, which makes four.
    const InPlaceStepsCase cases[] = {
        {"the new contents shorter", "A=1\nLONG=abcdefghijklmnopqrstuvwxyz\n", false, 3},
        {"the new contents longer", "A=1\n", false, 3},
        // The room taken by a write of blank lines before the text's.
        {"the new contents longer, on a file system that keeps no room aside", "A=1\n", true, 4},
        {"the old last line without its line feed", "A=1\nLONG=abcdefghijklmnopqrstuvwxyz", false, 3},
    };
    for (const InPlaceStepsCase& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        chmod(dir.path().c_str(), 0755);
        playersFileInAFixedFolder(dir, 0666);
        chmod(dir.file("cfg").c_str(), 0755);
        // The helper left A=1 in the file. The folder is opened for a moment to put the case's own
        // old contents there, then closed again so that the save has to work in place.
        dir.write("cfg/f.cfg", c.old);
        chmod(dir.file("cfg").c_str(), 0555);
        const std::string file = dir.file("cfg/f.cfg");
        // The old text decides the change: a lone A=1 gets a 60-letter entry and grows, the others
        // lose LONG and shrink.
        const bool longer = std::string(c.old) == "A=1\n";
        const std::string fresh = longer ? "A=2\nB=" + std::string(60, 'b') + "\n" : "A=2\n";
        auto r = vntest::runInChild([&] {
            if (!becomeThePlayer())
                _exit(98);
            Options op(file);
            op.setInt(2, "A");
            if (longer)
                op.setString(std::string(60, 'b'), "B");
            else
                op.remove("LONG");
            diskcalls::noRoomAside = c.noRoomAside;
            // Drops what was recorded before the save, so the snapshots are those of its own
            // steps.
            diskcalls::contents.clear();
            const int result = op.saveFile("");
            // size() + 1 sends the zero byte at the end of each string too, which the parent uses
            // to split the output. A zero byte left inside the file would add a piece and fail the
            // count of steps.
            for (const std::string& seen : diskcalls::contents)
                fwrite(seen.c_str(), 1, seen.size() + 1, stdout);
            // _exit does not write out what stdio still holds, so without this the snapshots could
            // be lost.
            fflush(stdout);
            _exit(result == 0 ? 0 : 97);
        });
        chmod(dir.file("cfg").c_str(), 0755);
        EXPECT_EQ(r.exitCode, 0) << r.out;
        EXPECT_EQ(readFile(file), fresh);
        // The writes, the cut and the flush, each seen once.
        std::vector<std::string> seen;
        for (std::string::size_type at = 0, end; (end = r.out.find('\0', at)) != std::string::npos; at = end + 1)
            seen.push_back(r.out.substr(at, end - at));
        EXPECT_EQ(seen.size(), c.steps);
        for (const std::string& s : seen)
            EXPECT_TRUE(filestate::readsAs(s, c.old) || filestate::readsAs(s, fresh)) << s;
    }
}

// A full disk of its own: a small file system in a mount namespace of the
// child's, which only the super-user may make (the size-limit cases stand
// for it otherwise).
TEST(Options, AFullDiskKeepsTheOldFileWhetherReplacedOrRewrittenInPlace)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "a full disk needs a file system of its own, which only the super-user may mount";
    for (const bool folderFixed : {false, true}) {
        SCOPED_TRACE(folderFixed ? "rewritten in place" : "replaced");
        TempDir dir;
        chmod(dir.path().c_str(), 0755);
        std::filesystem::create_directory(dir.file("disk"));
        const std::string file = dir.file("disk/cfg/f.cfg");
        auto r = vntest::runInChild([&] {
            // The child gets its own view of the mounts. Making the whole tree private first keeps
            // the new mount from spreading back to the parent's view, and it goes away with the
            // child.
            if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
                || mount("tmpfs", dir.file("disk").c_str(), "tmpfs", 0, "size=256k,mode=0755") != 0)
                _exit(97);
            dir.write("disk/cfg/f.cfg", "OLD=1\n");
            chmod(file.c_str(), 0666);
            // The disk filled but for a few blocks.
            const int fd = open(dir.file("disk/filler").c_str(), O_WRONLY | O_CREAT, 0644);
            const std::string block(4096, 'f');
            // Whole blocks are written until one no longer fits.
            while (write(fd, block.data(), block.size()) == ssize_t(block.size())) {
            }
            close(fd);
            // Gives 8192 bytes back, two blocks: enough to start a new file, far too little for
            // the 100000 bytes saved below.
            std::filesystem::resize_file(dir.file("disk/filler"), std::filesystem::file_size(dir.file("disk/filler")) - 8192);
            handToThePlayer(dir.file("disk/cfg"));
            handToThePlayer(file);
            chmod(dir.file("disk/cfg").c_str(), folderFixed ? 0555 : 0755);
            if (!becomeThePlayer())
                _exit(98);
            Options op(file);
            op.setString(std::string(100000, 'x'), "BIG");
            // The number goes to the error output because the standard output is compared as a
            // whole. The parent needs it to build the name of the temporary file.
            fprintf(stderr, "%d", int(getpid()));
            const int result = op.saveFile("");
            // Checked in the child, as the parent does not see this mount. The listing also shows
            // that no temporary file stayed behind.
            if (readFile(file) != "OLD=1\n" || listing(dir.file("disk/cfg")) != "f.cfg\n")
                _exit(96);
            _exit(op.getSaveFailure() == file + ": No space left on device" ? result + 10 : 99);
        });
        EXPECT_EQ(r.exitCode, 10 - 2) << r.out;
        // In place the file itself runs out of room; otherwise it is the temporary file beside it,
        // and the old one was never opened for writing.
        const std::string failed = folderFixed ? file : file + ".tmp-" + r.err;
        EXPECT_EQ(r.out, "Options::saveFile(): error while closing file " + failed + ": No space left on device\n");
    }
}

// As root: the players share a group; the file is theirs (660, the second
// player's, the shared group) in a folder of the group's.
struct SharedFileCase {
    const char* what;
    mode_t mode;
    bool saverInTheGroup;
    bool saverIsTheSuperUser;
    bool replaced; // by a new file, else rewritten in place
    // A new file belongs to the player who saved it, while a file rewritten in place keeps its
    // owner. The super-user can hand a new file back to the old owner.
    uid_t ownerAfter;
};

TEST(Options, ASharedFileKeepsItsGroupAndModeOrIsRewrittenInPlace)
{
    if (!players::unavailable().empty())
        GTEST_SKIP() << players::unavailable();
    const SharedFileCase cases[] = {
        {"a player of the group replaces it", 0660, true, false, true, players::first},
        {"a player outside the group, who may not give it the group, rewrites it in place", 0666, false, false, false,
         players::second},
        {"the super-user keeps its owner too", 0640, false, true, true, players::second},
    };
    for (const SharedFileCase& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        chmod(dir.path().c_str(), 0755);
        dir.write("cfg/f.cfg", "A=1\n");
        const std::string file = dir.file("cfg/f.cfg");
        ASSERT_EQ(chown(dir.file("cfg").c_str(), 0, players::shared), 0);
        // Members of the shared group may make files in the folder; others can only read it, which
        // leaves them the way of writing into the file itself.
        chmod(dir.file("cfg").c_str(), 0775);
        ASSERT_EQ(chown(file.c_str(), players::second, players::shared), 0);
        chmod(file.c_str(), c.mode);
        // Another player's leftover would not count: the folder shows all.
        struct stat before {};
        stat(file.c_str(), &before);
        auto r = vntest::runInChild([&] {
            if (!c.saverIsTheSuperUser && !players::become(players::first, players::firstGroup, c.saverInTheGroup))
                _exit(98);
            Options op(file);
            op.setInt(2, "A");
            _exit(op.saveFile("") + 10);
        });
        EXPECT_EQ(r.exitCode, 10) << r.out;
        EXPECT_EQ(readFile(file), "A=2\n");
        struct stat after {};
        stat(file.c_str(), &after);
        // The new file is made while the old one still exists, so it must have another inode
        // number. The same number means that the file was rewritten in place.
        EXPECT_EQ(after.st_ino != before.st_ino, c.replaced);
        EXPECT_EQ(after.st_uid, c.ownerAfter);
        EXPECT_EQ(after.st_gid, players::shared);
        // The mask takes in the set-id and sticky bits besides the nine permission bits.
        EXPECT_EQ(after.st_mode & 07777, c.mode);
        EXPECT_EQ(listing(dir.file("cfg")), "f.cfg\n");
    }
}

TEST(Options, ASaveRemovesTheTemporaryFilesThatSavesOfEndedProcessesLeft)
{
    TempDir dir;
    dir.write("f.cfg", "A=1\n");
    // Gives a process number that belongs to nobody. The wait below is needed, since an ended
    // child keeps its number until its parent has waited for it. _exit keeps the copy from running
    // on into the rest of the tests.
    const pid_t ended = fork();
    if (ended == 0)
        _exit(0);
    waitpid(ended, nullptr, 0);
    // This child sleeps until it is killed after the save, so its number is in use the whole time.
    const pid_t running = fork();
    if (running == 0) {
        pause();
        _exit(0);
    }
    const std::string e = std::to_string(ended);
    // Both forms a save can leave: the plain number, and the number with a counter for a name that
    // was taken.
    const std::vector<std::string> removed = {"f.cfg.tmp-" + e, "f.cfg.tmp-" + e + "-2"};
    // A running process's (a save under way), this one's, names that are
    // not a save's of this file, and what is no plain file.
    const std::vector<std::string> kept = {"f.cfg.tmp-" + std::to_string(running),
                                           "f.cfg.tmp-" + std::to_string(getpid()),
                                           "f.cfg.tmp-" + e + ".old",
                                           "f.cfg.tmp-" + e + "-",
                                           "f.cfg.tmp-x" + e,
                                           "g.cfg.tmp-" + e,
                                           "f.cfg.tmp-0" + e,
                                           "f.cfg.tmp-0"};
    for (const std::string& name : removed)
        dir.write(name, "left\n");
    for (const std::string& name : kept)
        dir.write(name, "kept\n");
    // The name fits an ended process's save, but it is a folder, and the save must leave it there.
    std::filesystem::create_directory(dir.file("f.cfg.tmp-" + e + "-3"));
    Options op(dir.file("f.cfg"));
    op.setInt(2, "A");
    EXPECT_EQ(op.saveFile(""), 0);
    kill(running, SIGKILL);
    waitpid(running, nullptr, 0);
    for (const std::string& name : removed)
        EXPECT_FALSE(vntest::pathExists(dir.file(name))) << name;
    for (const std::string& name : kept)
        EXPECT_EQ(readFile(dir.file(name)), "kept\n") << name;
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("f.cfg.tmp-" + e + "-3")));
    EXPECT_EQ(readFile(dir.file("f.cfg")), "A=2\n");
}

struct FailedSaveCase {
    const char* what;
    // Runs in the child after the file has been read, so the save has the old entry in memory and
    // fails on the disk alone.
    void (*breakTheDisk)(const TempDir& dir);
    int result;
    // The file that failed, below the folder: the temporary file when it
    // ends in ".tmp-", which the process's number completes.
    const char* failedFile;
    const char* reason;
};

TEST(Options, AFailedSaveKeepsTheOldFileAndTellsWhichFileFailedAndWhy)
{
    const FailedSaveCase cases[] = {
        // The file is a link into a folder that is gone.
        {"the temporary file impossible",
         [](const TempDir& dir) {
             // The old contents move to kept.cfg, where the end of the test looks for them, and
             // f.cfg becomes a link to a place that does not exist.
             std::filesystem::rename(dir.file("f.cfg"), dir.file("kept.cfg"));
             std::filesystem::create_symlink("gone/f.cfg", dir.file("f.cfg"));
         },
         -1, "gone/f.cfg.tmp-", "No such file or directory"},
        // A file-size limit makes the write fail half way, as a full disk would.
        {"write past the size limit",
         [](const TempDir&) {
             signal(SIGXFSZ, SIG_IGN);
             rlimit limit{4096, 4096};
             setrlimit(RLIMIT_FSIZE, &limit);
         },
         -2, "f.cfg.tmp-", "File too large"},
        {"failing flush", [](const TempDir&) { diskcalls::failFsync = true; }, -2, "f.cfg.tmp-",
         "Input/output error"},
        // The new file is whole but cannot take the name.
        {"the name taken by a folder",
         [](const TempDir& dir) {
             std::filesystem::remove(dir.file("f.cfg"));
             // The folder has something in it, and a plain file cannot be renamed over a folder.
             // So the message names f.cfg and not the temporary file, which was written without
             // trouble.
             std::filesystem::create_directories(dir.file("f.cfg/inside"));
         },
         -2, "f.cfg", "Is a directory"},
    };
    for (const FailedSaveCase& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        dir.write("f.cfg", "OLD=1\n");
        auto r = vntest::runInChild([&] {
            Options op(dir.file("f.cfg"));
            op.setString(std::string(100000, 'x'), "BIG");
            c.breakTheDisk(dir);
            fprintf(stderr, "%d", int(getpid()));
            const int result = op.saveFile("");
            // The failure kept in the object begins with f.cfg in each case, also where the
            // printed message names the temporary file.
            _exit(op.getSaveFailure() == dir.file("f.cfg") + ": " + c.reason ? result + 10 : 99);
        });
        EXPECT_EQ(r.exitCode, 10 + c.result);
        std::string failed = dir.file(c.failedFile);
        // A name ending in ".tmp-" is completed with the number the child sent, so "f.cfg.tmp-"
        // becomes "f.cfg.tmp-123" for process 123.
        if (failed.size() > 5 && failed.compare(failed.size() - 5, 5, ".tmp-") == 0)
            failed += r.err;
        EXPECT_EQ(r.out, std::string("Options::saveFile(): error while ") + (c.result == -1 ? "opening" : "closing")
                             + " file " + failed + ": " + c.reason + "\n");
        for (const char* name : {"f.cfg", "kept.cfg"})
            if (std::filesystem::is_regular_file(dir.file(name))) {
                EXPECT_EQ(readFile(dir.file(name)), "OLD=1\n");
            }
        // Nothing of the save is left.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path()))
            EXPECT_EQ(entry.path().string().find(".tmp"), std::string::npos) << entry.path();
    }
}

TEST(Options, ASaveThatWorksClearsTheLastFailure)
{
    TempDir dir;
    dir.write("f.cfg", "A=1\n");
    Options op(dir.file("f.cfg"));
    std::filesystem::remove(dir.file("f.cfg"));
    // The file was read while it was plain; now a folder has its name, so the rename at the end of
    // the save fails with -2.
    std::filesystem::create_directories(dir.file("f.cfg/inside"));
    testing::internal::CaptureStdout();
    EXPECT_EQ(op.saveFile(""), -2);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(op.getSaveFailure(), dir.file("f.cfg") + ": Is a directory");
    std::filesystem::remove_all(dir.file("f.cfg"));
    EXPECT_EQ(op.saveFile(""), 0);
    // An empty text stands for no failure, so a caller asking after a good save is not shown the
    // old reason.
    EXPECT_EQ(op.getSaveFailure(), "");
}

TEST(Options, TheTemporaryNameIsTheProcesssOwnAndFreeOnes)
{
    // A name left by an earlier process of the same number is passed over,
    // and stays.
    TempDir dir;
    const std::string taken = tempName(dir.file("f.cfg"), getpid());
    dir.write("f.cfg.tmp-" + std::to_string(getpid()), "left over\n");
    // With the plain name and -1 both taken, even by a folder, the save has to go on to -2.
    std::filesystem::create_directory(taken + "-1");
    Options op(dir.file("f.cfg"));
    op.setString("new", "A");
    diskcalls::log.clear();
    EXPECT_EQ(op.saveFile(""), 0);
    const std::string second = "f.cfg.tmp-" + std::to_string(getpid()) + "-2";
    // The 6 bytes are "A=new" and its line feed. The list is compared whole, so a further flush or
    // rename would fail here.
    EXPECT_EQ(diskcalls::log, (std::vector<std::string>{"fsync " + second + " 6", "rename " + second + " f.cfg"}));
    EXPECT_EQ(readFile(dir.file("f.cfg")), "A=new\n");
    EXPECT_EQ(readFile(taken), "left over\n");
    EXPECT_TRUE(std::filesystem::is_directory(taken + "-1"));
}

TEST(Options, ASavedFileKeepsItsPermissions)
{
    TempDir dir;
    dir.write("f.cfg", "A=1\n");
    // 0664 lets the group write, which a common umask of 022 would take from a newly made file, so
    // the save has to set the mode itself.
    for (mode_t mode : {0640, 0664, 0600}) {
        chmod(dir.file("f.cfg").c_str(), mode);
        Options op(dir.file("f.cfg"));
        op.setInt(int(mode), "A");
        EXPECT_EQ(op.saveFile(""), 0);
        struct stat st {};
        stat(dir.file("f.cfg").c_str(), &st);
        EXPECT_EQ(st.st_mode & 0777, mode);
    }
}

struct LinkCase {
    const char* what;
    // The links, each "name -> target", made in order below the folder.
    std::vector<std::pair<const char*, std::string>> links;
    // The file they name, below the folder; it exists when "OLD=1".
    const char* file;
    // False for the dangling link: there is nothing to read then, and the save makes the file
    // where the link points.
    bool fileThere;
};

TEST(Options, ASaveThroughASymbolicLinkReplacesTheFileItNamesAndKeepsTheLink)
{
    // Made before the cases because the absolute link needs the folder's path. The cases share it,
    // so the loop removes the last one's folders and links first.
    TempDir dir;
    const LinkCase cases[] = {
        {"a link into another folder", {{"cfg/f.cfg", "../shared/table.dat"}}, "shared/table.dat", true},
        {"an absolute link", {{"cfg/f.cfg", dir.file("shared/table.dat")}}, "shared/table.dat", true},
        {"a link to a link", {{"cfg/f.cfg", "g.cfg"}, {"cfg/g.cfg", "../shared/table.dat"}}, "shared/table.dat", true},
        {"a dangling link", {{"cfg/f.cfg", "../shared/new.dat"}}, "shared/new.dat", false},
        {"a link through a linked folder", {{"cfg/f.cfg", "../linked/table.dat"}, {"linked", "shared"}},
         "shared/table.dat", true},
    };
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(dir.file("cfg"));
        std::filesystem::remove_all(dir.file("shared"));
        std::filesystem::remove(dir.file("linked"));
        std::filesystem::create_directories(dir.file("cfg"));
        std::filesystem::create_directories(dir.file("shared"));
        if (c.fileThere)
            dir.write(c.file, "OLD=1\n");
        for (const auto& link : c.links)
            std::filesystem::create_symlink(link.second, dir.file(link.first));
        // Started before Options is made, whose constructor prints the message about a file it
        // cannot open.
        testing::internal::CaptureStdout();
        Options op(dir.file("cfg/f.cfg"));
        op.setString("new", "A");
        diskcalls::log.clear();
        EXPECT_EQ(op.saveFile(""), 0);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.fileThere ? "" : "Options: Error while opening " + dir.file("cfg/f.cfg") + "\n");
        for (const auto& link : c.links) {
            EXPECT_TRUE(std::filesystem::is_symlink(dir.file(link.first))) << link.first;
            EXPECT_EQ(std::filesystem::read_symlink(dir.file(link.first)).string(), link.second);
        }
        EXPECT_EQ(readFile(dir.file(c.file)), c.fileThere ? "A=new\nOLD=1\n" : "A=new\n");
        // Written beside the file the links name.
        const std::string name = std::filesystem::path(c.file).filename().string();
        const std::string temp = name + ".tmp-" + std::to_string(getpid());
        // Flushes are left out here. One rename is expected, onto the name of the real file and
        // not that of the link.
        std::vector<std::string> renames;
        for (const std::string& call : diskcalls::log)
            if (call.rfind("rename ", 0) == 0)
                renames.push_back(call);
        EXPECT_EQ(renames, (std::vector<std::string>{"rename " + temp + " " + name}));
        std::vector<std::string> shared;
        for (const auto& entry : std::filesystem::directory_iterator(dir.file("shared")))
            shared.push_back(entry.path().filename().string());
        // The real file's folder holds nothing else, so the temporary file is gone from it.
        EXPECT_EQ(shared, std::vector<std::string>{name});
    }
}

TEST(Options, LinksInACircleAreNotSavedThrough)
{
    TempDir dir;
    std::filesystem::create_symlink("g.cfg", dir.file("f.cfg"));
    std::filesystem::create_symlink("f.cfg", dir.file("g.cfg"));
    auto r = vntest::runInChild([&] {
        Options op(dir.file("f.cfg"));
        op.setString("new", "A");
        const int result = op.saveFile("");
        _exit(op.getSaveFailure() == dir.file("f.cfg") + ": Too many levels of symbolic links" ? result + 10 : 99);
    });
    // -1, as the links give no file beside which a temporary one could be opened.
    EXPECT_EQ(r.exitCode, 10 - 1);
    // Searched for and not compared whole, because reading the circle prints a message of its own
    // before the save does.
    EXPECT_NE(r.out.find("Options::saveFile(): error while opening file " + dir.file("f.cfg")
                         + ": Too many levels of symbolic links\n"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(std::filesystem::read_symlink(dir.file("f.cfg")), "g.cfg");
    EXPECT_EQ(std::filesystem::read_symlink(dir.file("g.cfg")), "f.cfg");
    // Just the two links are left in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 2);
}

struct UnreadCase {
    const char* what;
    const char* contents;
    int unread;
};

TEST(Options, LinesThatAreNoEntryCommentOrBlankAreCounted)
{
    // A line counts as unread when it has no equals sign, is not blank and does not start with a
    // hash. "=x" is an entry with an empty key, and a lone carriage return is blank.
    const UnreadCase cases[] = {
        {"entries, comments and blank lines", "A=1\n# note\n\n  \t\n\r\nB=\n=x\n", 0},
        {"a line without an equals sign", "A=1\nPOINTS_1 1666\nB=2\n", 1},
        {"a last line without one and without a newline", "A=1\njunk", 1},
        {"binary junk", "\x01\x02\xff\n\x80\n", 2},
    };
    for (const UnreadCase& c : cases) {
        TempDir dir;
        dir.write("f.cfg", c.contents);
        EXPECT_EQ(Options(dir.file("f.cfg")).getUnreadLines(), c.unread) << c.what;
    }
    testing::internal::CaptureStdout();
    // A file that cannot be opened has no unread lines either, so 0 alone does not tell that a
    // file was read.
    EXPECT_EQ(Options("/nonexistent/f.cfg").getUnreadLines(), 0);
    testing::internal::GetCapturedStdout();
}

TEST(Options, SaveIsOnTheDiskBeforeItTakesTheName)
{
    TempDir dir;
    dir.write("f.cfg", "OLD=1\n");
    Options op(dir.file("f.cfg"));
    op.setString("new", "A");
    diskcalls::log.clear();
    EXPECT_EQ(op.saveFile(""), 0);
    const std::string temp = "f.cfg.tmp-" + std::to_string(getpid());
    // The 12 bytes are both lines, "A=new" and "OLD=1" with their line feeds, so the whole text
    // was there at the flush. Flushing before the rename means the name never stands for contents
    // that are not yet on the disk.
    const std::vector<std::string> expected = {"fsync " + temp + " 12", "rename " + temp + " f.cfg"};
    EXPECT_EQ(diskcalls::log, expected);
    EXPECT_EQ(readFile(dir.file("f.cfg")), "A=new\nOLD=1\n");
}

} // namespace
