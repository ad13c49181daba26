#include "file.h"
#include "kept.h"

#include "setup_fixture.h"

#include "harness/childprocess.h"

#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

using FileLayer = InstallFixture;

std::string read_all(install_info* info, stream* s)
{
    std::string out;
    char buf[7];
    int n;
    while ((n = file_read(info, buf, sizeof buf, s)) > 0)
        out.append(buf, size_t(n));
    return out;
}

TEST_F(FileLayer, GzipIsReadUnpackedWithTheTrailerSize)
{
    std::string path = tmp.file("data.gz");
    gzFile gz = gzopen(path.c_str(), "wb");
    std::string text = "the quick brown fox\n";
    for (int i = 0; i < 100; ++i)
        gzwrite(gz, text.data(), unsigned(text.size()));
    gzclose(gz);
    stream* s = file_open(info, path.c_str(), "r");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->size, text.size() * 100);
    EXPECT_EQ(read_all(info, s).size(), text.size() * 100);
    EXPECT_TRUE(file_eof(info, s));
    EXPECT_EQ(s->elem, nullptr);
    EXPECT_EQ(0, file_close(info, s));
    EXPECT_EQ(file_size(info, path.c_str()), text.size() * 100);
}

TEST_F(FileLayer, GzipOverFourGigabytesIsCountedNotTakenFromTheTrailer)
{
    // 68 members of 64 MiB of zeros: 4.25 GiB unpacked, packed larger than
    // a trailer can vouch for. The trailer says 64 MiB (the last member),
    // and would wrap even for one member.
    std::string member_path = tmp.file("member.gz");
    gzFile gz = gzopen(member_path.c_str(), "wb1");
    std::string zeros(1 << 20, '\0');
    for (int i = 0; i < 64; ++i)
        gzwrite(gz, zeros.data(), unsigned(zeros.size()));
    gzclose(gz);
    std::string member = vntest::readFile(member_path), packed;
    for (int i = 0; i < 68; ++i)
        packed += member;
    ASSERT_GT(packed.size(), (uint64_t(1) << 32) / 1032);
    tmp.write("huge.gz", packed);
    const uint64_t whole = 68ull << 26;
    EXPECT_EQ(file_size(info, tmp.file("huge.gz").c_str()), whole);
    // Counted once; a read stream then knows the size too.
    stream* s = file_open(info, tmp.file("huge.gz").c_str(), "r");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->size, whole);
    file_close(info, s);
    // A small file's trailer is trusted.
    EXPECT_EQ(file_size(info, member_path.c_str()), 64ull << 20);
}

TEST_F(FileLayer, GzipOfSeveralMembersCountsThemAll)
{
    // The trailer holds the size of the last member only; joined members
    // are counted whole however small the file. Files made by gzip itself,
    // and by zlib without compression, whose stored bytes hold a member
    // header by chance.
    struct {
        const char* what;
        std::string make;  // shell text writing $OUT
        uint64_t size;
    } cases[] = {
        {"one member", "head -c 1048576 /dev/zero | gzip -c > \"$OUT\"", 1048576},
        {"two members", "head -c 1048576 /dev/zero | gzip -c > \"$OUT\"; printf tail | gzip -c >> \"$OUT\"",
         1048580},
        {"three members, the last empty",
         "printf one | gzip -c > \"$OUT\"; head -c 3000000 /dev/zero | gzip -9 -c >> \"$OUT\"; "
         "printf '' | gzip -c >> \"$OUT\"",
         3000003},
    };
    for (const auto& c : cases) {
        std::string path = tmp.file(std::string(c.what) + ".gz");
        ASSERT_EQ(vntest::runProgram({"sh", "-c", c.make}, {"OUT=" + path}).exitCode, 0) << c.what;
        EXPECT_EQ(file_size(info, path.c_str()), c.size) << c.what;
        // A read stream opened after the estimate knows the size too.
        stream* s = file_open(info, path.c_str(), "r");
        ASSERT_NE(s, nullptr) << c.what;
        EXPECT_EQ(s->size, c.size) << c.what;
        static char buf[65536];
        uint64_t got = 0;
        for (int n; (n = file_read(info, buf, sizeof buf, s)) > 0;)
            got += uint64_t(n);
        EXPECT_EQ(got, c.size) << c.what;
        file_close(info, s);
    }
    std::string stored = tmp.file("stored.gz");
    gzFile gz = gzopen(stored.c_str(), "wb0");
    static const char bytes[] = "look: \x1f\x8b\x08\x00 is no header here\n";
    const std::string text(bytes, sizeof bytes - 1);
    gzwrite(gz, text.data(), unsigned(text.size()));
    gzclose(gz);
    EXPECT_NE(vntest::readFile(stored).find(std::string("\x1f\x8b\x08\x00", 4), 1), std::string::npos);
    EXPECT_EQ(file_size(info, stored.c_str()), text.size());
}

TEST_F(FileLayer, ArchivesMayBeBzip2)
{
    std::string text;
    for (int i = 0; i < 5000; ++i)
        text += std::to_string(i) + " bottles\n";
    tmp.write("data.txt", text);
    auto r = vntest::runProgram({"bzip2", "-k", tmp.file("data.txt")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::string one = vntest::readFile(tmp.file("data.txt.bz2"));
    // Two streams in a row, as parallel compressors write them.
    tmp.write("two.bz2", one + one);
    struct {
        const char* file;
        std::string expected;
        bool damaged;
    } cases[] = {{"data.txt.bz2", text, false}, {"two.bz2", text + text, false}};
    for (const auto& c : cases) {
        stream* s = file_open(info, tmp.file(c.file).c_str(), "ra");
        ASSERT_NE(s, nullptr) << c.file;
        EXPECT_EQ(read_all(info, s), c.expected) << c.file;
        EXPECT_TRUE(file_eof(info, s));
        EXPECT_FALSE(file_read_error(s)) << c.file;
        file_close(info, s);
        EXPECT_EQ(file_unpacked_size(info, tmp.file(c.file).c_str()), c.expected.size());
    }
    // Cut off: an error, not an end.
    tmp.write("cut.bz2", one.substr(0, one.size() / 2));
    stream* s = file_open(info, tmp.file("cut.bz2").c_str(), "ra");
    ASSERT_NE(s, nullptr);
    EXPECT_LT(read_all(info, s).size(), text.size());
    EXPECT_TRUE(file_read_error(s));
    file_close(info, s);
    // A plain read stream and the plain size leave bzip2 data as it is.
    s = file_open(info, tmp.file("data.txt.bz2").c_str(), "r");
    EXPECT_EQ(read_all(info, s), one);
    file_close(info, s);
    EXPECT_EQ(file_size(info, tmp.file("data.txt.bz2").c_str()), one.size());

    // Forms that cannot be unpacked are refused, with a message.
    tmp.write("old.tar.Z", std::string("\x1f\x9d\x90" "data", 7));
    auto refused = vntest::runInChild([&] {
        log_init(LOG_WARNING);
        _exit(file_open(info, tmp.file("old.tar.Z").c_str(), "ra") ? 1 : 0);
    });
    EXPECT_EQ(refused.exitCode, 0);
    EXPECT_EQ(refused.out, tmp.file("old.tar.Z") + " is compressed in a form that cannot be unpacked\n");
}

TEST_F(FileLayer, HolesCountInTheDigestAndTheSize)
{
    mkdir(install.c_str(), 0755);
    std::string path = install + "/sparse.bin";
    stream* s = file_open(info, path.c_str(), "w");
    ASSERT_NE(s, nullptr);
    file_write(info, "ab", 2, s);
    EXPECT_EQ(0, file_write_hole(info, 1 << 20, s));
    file_write(info, "cd", 2, s);
    EXPECT_EQ(0, file_write_hole(info, 10, s));
    EXPECT_EQ(0, file_close(info, s));
    std::string expected = "ab" + std::string(1 << 20, '\0') + "cd" + std::string(10, '\0');
    EXPECT_EQ(vntest::readFile(path), expected);
    MD5_CONTEXT md5;
    md5_init(&md5);
    md5_write(&md5, expected.data(), expected.size());
    md5_final(&md5);
    EXPECT_EQ(0, std::memcmp(opt->file_list->md5sum, md5.buf, 16));
}

TEST_F(FileLayer, HardLinksAreRegisteredWithTheirDigest)
{
    mkdir(install.c_str(), 0755);
    tmp.write("install/first.txt", "same bytes\n");
    tmp.write("install/sub/second.txt", "old\n");
    EXPECT_EQ(0, file_hardlink(info, (install + "/first.txt").c_str(), (install + "/sub/second.txt").c_str(), 0));
    EXPECT_EQ(vntest::readFile(install + "/sub/second.txt"), "same bytes\n");
    struct stat a, b;
    ASSERT_EQ(0, stat((install + "/first.txt").c_str(), &a));
    ASSERT_EQ(0, stat((install + "/sub/second.txt").c_str(), &b));
    EXPECT_EQ(a.st_ino, b.st_ino);
    EXPECT_EQ(files(), (std::vector<std::string>{"sub/second.txt"}));
    EXPECT_STREQ(get_md5(opt->file_list->md5sum), "58a3171530fed699ee9804d8778d4625");
    errno = 0;
    auto r = vntest::runInChild([&] {
        log_init(LOG_WARNING);
        int rc = file_hardlink(info, (install + "/missing").c_str(), (install + "/third").c_str(), 0);
        _exit(rc == -1 && errno == ENOENT ? 0 : 1);
    });
    EXPECT_EQ(r.exitCode, 0) << r.out;
}

TEST_F(FileLayer, TinyFilesAreReadWhole)
{
    for (std::string contents : {std::string(), std::string("x"), std::string("\x1f", 1)}) {
        tmp.write("tiny", contents);
        stream* s = file_open(info, tmp.file("tiny").c_str(), "rb");
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->size, contents.size());
        EXPECT_EQ(read_all(info, s), contents);
        file_close(info, s);
    }
    EXPECT_EQ(file_open(info, tmp.file("absent").c_str(), "r"), nullptr);
}

TEST_F(FileLayer, WritingRegistersFileParentsAndDigest)
{
    mkdir(install.c_str(), 0755);
    std::string path = install + "/a/b/file.txt";
    stream* s = file_open(info, path.c_str(), "w");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(file_write(info, "hello ", 6, s), 6);
    EXPECT_EQ(file_write(info, "world", 5, s), 5);
    EXPECT_EQ(s->size, 11u);
    EXPECT_EQ(file_read(info, nullptr, 3, s), 0);
    EXPECT_EQ(0, file_close(info, s));
    EXPECT_EQ(vntest::readFile(path), "hello world");
    EXPECT_EQ(files(), (std::vector<std::string>{"a/b/file.txt"}));
    EXPECT_EQ(dirs(), (std::vector<std::string>{"a/b", "a"}));
    EXPECT_STREQ(get_md5(opt->file_list->md5sum), "5eb63bbbe01eeed093cb22bb8f5acdc3");
    EXPECT_FALSE(opt->file_list->is_mutable);

    stream* m = file_open(info, (install + "/a/mutable.cfg").c_str(), "wm");
    ASSERT_NE(m, nullptr);
    file_close(info, m);
    EXPECT_TRUE(opt->file_list->is_mutable);
    // Folders that existed already are not registered again.
    EXPECT_EQ(dirs().size(), 2u);
}

TEST_F(FileLayer, WritingGoesThroughALinkOnlyWhenTheUserMadeItToAFile)
{
    // A link the user made to a file is written through, as opening the
    // path for writing does, and stays; the file behind it is kept aside
    // until the installation succeeds and comes back when it fails. A link
    // this run made, or one to anything but a file (a FIFO would wait for a
    // reader), or to nothing, is replaced by the new file instead.
    struct Case {
        const char* label;
        const char* behind;  // "file", "fifo" or "none"
        bool made_by_run;
        bool through;
        bool another_account = false;  // the link belongs to another user
    } cases[] = {
        {"the user's link to a file", "file", false, true},
        {"a link this run made to a file", "file", true, false},
        {"the user's link to a FIFO", "fifo", false, false},
        {"the user's link to nothing", "none", false, false},
        // Planted in a shared folder, it would make the run write wherever
        // it leads.
        {"another account's link to a file", "file", false, false, true},
    };
    mkdir(install.c_str(), 0755);
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        if (c.another_account && geteuid() != 0) {
            ++n;
            continue;  // a link of another account's needs the administrator (lchown)
        }
        const std::string target = tmp.file("outside-" + std::to_string(++n));
        const std::string link = install + "/link-" + std::to_string(n);
        if (std::string(c.behind) == "file") {
            tmp.write("outside-" + std::to_string(n), "keep me");
        } else if (std::string(c.behind) == "fifo") {
            ASSERT_EQ(0, mkfifo(target.c_str(), 0644));
        }
        if (c.made_by_run) {
            ASSERT_EQ(0, file_symlink(info, target.c_str(), link.c_str()));
        } else {
            ASSERT_EQ(0, symlink(target.c_str(), link.c_str()));
        }
        if (c.another_account) {
            ASSERT_EQ(0, lchown(link.c_str(), 65534, 65534));
        }
        auto r = vntest::runInChild([&] {
            stream* s = file_open(info, link.c_str(), "w");
            if (!s)
                _exit(1);
            file_write(info, "new", 3, s);
            file_close(info, s);
            std::printf("%s|%s|", vntest::readFile(link).c_str(), made_file_for(link.c_str()).c_str());
            struct stat st;
            std::printf("%s|", lstat(link.c_str(), &st) == 0 && S_ISLNK(st.st_mode) ? "link" : "file");
            // The rollback's side: what the run made goes, what it kept
            // aside comes back.
            unlink(made_file_for(link.c_str()).c_str());
            put_back_kept();
            std::printf("%s", std::string(c.behind) == "file" ? vntest::readFile(target).c_str() : "");
        });
        EXPECT_EQ(r.exitCode, 0) << r.err;
        const std::string kept = std::string(c.behind) == "file" ? "keep me" : "";
        EXPECT_EQ(r.out, "new|" + (c.through ? target + "|link|" : link + "|file|") + kept);
        // The user's link is there again; the run's own is gone with it.
        EXPECT_EQ(file_issymlink(info, link.c_str()), !c.made_by_run);
    }
}

TEST_F(FileLayer, SymlinksReplaceLinksButNotFiles)
{
    mkdir(install.c_str(), 0755);
    std::string link = install + "/bin/run";
    EXPECT_EQ(0, file_symlink(info, "target1", link.c_str()));
    EXPECT_EQ(0, file_symlink(info, "target2", link.c_str()));
    char buf[64] = {};
    ASSERT_GT(readlink(link.c_str(), buf, sizeof buf - 1), 0);
    EXPECT_STREQ(buf, "target2");
    EXPECT_STREQ(opt->file_list->symlink, "target2");
    tmp.write("install/plain", "x");
    auto r = vntest::runInChild([&] {
        log_init(LOG_WARNING);
        _exit(file_symlink(info, "t", (install + "/plain").c_str()) == -1 ? 0 : 1);
    });
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.out.find("Can't create " + install + "/plain: File exists"), std::string::npos) << r.out;
}

TEST_F(FileLayer, ALinkThatCannotBeRemovedIsSaid)
{
    // The link stands so deep that no name beside it is left to keep it
    // under: it cannot go, which is said, and the new link is not made.
    std::string dir = install;
    while (dir.size() < 4085)
        dir += "/" + std::string(std::min<size_t>(200, 4085 - dir.size() - 1), 'd');
    ASSERT_EQ(dir.size(), 4085u);
    for (size_t slash = install.size(); slash != std::string::npos; slash = dir.find('/', slash + 1))
        mkdir(dir.substr(0, slash).c_str(), 0755);
    ASSERT_EQ(0, mkdir(dir.c_str(), 0755));
    const std::string link = dir + "/run";
    ASSERT_EQ(0, symlink("old", link.c_str()));
    auto r = vntest::runInChild([&] {
        log_init(LOG_WARNING);
        _exit(file_symlink(info, "new", link.c_str()) == -1 ? 0 : 1);
    });
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "Can't remove existing symlink " + link + ": File name too long\nCan't create " + link +
                         ": File exists\n");
    char target[8] = {};
    EXPECT_EQ(readlink(link.c_str(), target, sizeof target - 1), 3);
    EXPECT_STREQ(target, "old");
}

TEST_F(FileLayer, MkdirOfExistingFolderRegistersNothing)
{
    mkdir(install.c_str(), 0755);
    EXPECT_EQ(0, file_mkdir(info, install.c_str(), 0755));
    EXPECT_EQ(0, dir_create_hierarchy(info, (install + "/x/y").c_str(), 0700));
    EXPECT_EQ(dirs(), (std::vector<std::string>{"x/y", "x"}));
    struct stat st;
    ASSERT_EQ(0, stat((install + "/x/y").c_str(), &st));
    EXPECT_EQ(0700u, st.st_mode & 0777);
    tmp.write("install/file", "x");
    EXPECT_EQ(-1, file_mkdir(info, (install + "/file").c_str(), 0755));
    EXPECT_EQ(0, file_mkfifo(info, (install + "/fifo").c_str(), 0600));
    EXPECT_STREQ(opt->file_list->symlink, "FIFO");
    EXPECT_EQ(-1, file_mkfifo(info, (install + "/fifo").c_str(), 0600));
}

TEST_F(FileLayer, SizesSkipHiddenEntries)
{
    tmp.write("tree/a.txt", "0123456789");
    tmp.write("tree/.hidden", "01234");
    tmp.write("tree/sub/b.txt", "012");
    symlink("a.txt", tmp.file("tree/link").c_str());
    EXPECT_EQ(file_size(info, tmp.file("tree").c_str()), 10u + 3u + 5u);
    EXPECT_EQ(file_size(info, tmp.file("nothing").c_str()), uint64_t(-1));
}

TEST_F(FileLayer, AccessibleFolders)
{
    struct Case {
        std::string path;
        int expected;
    } cases[] = {
        {tmp.file("deeper/levels/missing"), 1},
        {tmp.path(), 1},
        {"/nonexistent-top/x", 0},
        {"relative-missing/a/b", 0},
        {"plainname", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dir_is_accessible(c.path.c_str()), c.expected) << c.path;
}

TEST_F(FileLayer, SkipAndWrongDirection)
{
    tmp.write("data", std::string(20000, 'a') + std::string("\0\0\0z", 4) + "tail");
    stream* s = file_open(info, tmp.file("data").c_str(), "r");
    file_skip(info, 20000, s);
    file_skip_zeroes(info, s);
    char c = 0;
    EXPECT_EQ(file_read(info, &c, 1, s), 1);
    EXPECT_EQ(c, 'z');
    EXPECT_EQ(file_write(info, "x", 1, s), 0);
    file_close(info, s);
}

} // namespace
