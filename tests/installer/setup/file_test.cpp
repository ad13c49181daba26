#include "file.h"

#include "setup_fixture.h"

#include "harness/childprocess.h"

#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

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

TEST_F(FileLayer, WritingReplacesALinkInsteadOfFollowingIt)
{
    mkdir(install.c_str(), 0755);
    tmp.write("outside.txt", "keep me");
    symlink(tmp.file("outside.txt").c_str(), (install + "/link").c_str());
    stream* s = file_open(info, (install + "/link").c_str(), "w");
    ASSERT_NE(s, nullptr);
    file_write(info, "new", 3, s);
    file_close(info, s);
    EXPECT_EQ(vntest::readFile(tmp.file("outside.txt")), "keep me");
    EXPECT_EQ(vntest::readFile(install + "/link"), "new");
    EXPECT_FALSE(file_issymlink(info, (install + "/link").c_str()));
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
