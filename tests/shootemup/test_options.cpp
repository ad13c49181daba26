#include "options.h"

#include "harness/childprocess.h"
#include "harness/tempdir.h"

#include <csignal>
#include <filesystem>
#include <unistd.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

using vntest::readFile;
using vntest::TempDir;

namespace {

struct ReadCase {
    const char* what;
    const char* contents;
    const char* key;
    bool found;
    const char* value;
};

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
    std::string value = "untouched";
    EXPECT_EQ(op.getString(c.key, value), c.found) << c.what;
    EXPECT_EQ(value, c.found ? std::string(c.value) : std::string("untouched")) << c.what;
    EXPECT_EQ(op.exist(c.key), c.found);
}

INSTANTIATE_TEST_SUITE_P(Cases, OptionsRead, ::testing::ValuesIn(readCases));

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
    EXPECT_EQ(u, static_cast<unsigned int>(-7));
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
        if (chdir(dir.path().c_str()) != 0)
            _exit(9);
        Options op("");
        std::string v;
        _exit(op.getString("K", v) && v == "v" ? 0 : 3);
    });
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "Options: no filename given!\n");
}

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

TEST(Options, UnwritableFolderKeepsTheOldFile)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    TempDir dir;
    dir.write("ro/f.cfg", "A=1\n");
    Options op(dir.file("ro/f.cfg"));
    op.setInt(2, "A");
    chmod(dir.file("ro").c_str(), 0555);
    auto r = vntest::runInChild([&] { _exit(op.saveFile("") + 10); });
    chmod(dir.file("ro").c_str(), 0755);
    EXPECT_EQ(r.exitCode, 10 - 1);
    EXPECT_EQ(r.out, "Options::saveFile(): error while opening file " + dir.file("ro/f.cfg") + "\n");
    EXPECT_EQ(readFile(dir.file("ro/f.cfg")), "A=1\n");
}

TEST(Options, FailedWriteKeepsTheOldFile)
{
    // A file-size limit makes the write fail half way, as a full disk would.
    TempDir dir;
    dir.write("f.cfg", "OLD=1\n");
    auto r = vntest::runInChild([&] {
        Options op(dir.file("f.cfg"));
        op.setString(std::string(100000, 'x'), "BIG");
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        _exit(op.saveFile("") + 10);
    });
    EXPECT_EQ(r.exitCode, 10 - 2);
    EXPECT_EQ(r.out, "Options::saveFile(): error while closing file " + dir.file("f.cfg") + "\n");
    EXPECT_EQ(readFile(dir.file("f.cfg")), "OLD=1\n");
    EXPECT_FALSE(std::filesystem::exists(dir.file("f.cfg.tmp")));
}

} // namespace
