// Archives made by real tools, installed by the real setup program on a
// pseudo-terminal: GNU tar in each of its formats, bsdtar, GNU cpio, plain
// and compressed, from one small tree with the entries that tell archive
// formats apart. Every entry must arrive as the archive holds it (compared
// with the archive's own listing and with what bsdtar unpacks from it),
// and every failure must end the run with a message and leave the disk as
// it was.
#include "detect.h"
#include "md5.h"
#include "regvault.h"

#include "pty.h"
#include "smallhome.h"
#include "tree.h"

#include "harness/childprocess.h"
#include "harness/tempdir.h"
#include "shootemup/players.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

std::string setup_bin() { return std::getenv("SETUP_BIN"); }

const std::string long_name(120, 'n');
const std::string deep_dir = "deep/" + std::string(60, 'd') + "/" + std::string(60, 'e');
const std::string deep_file = deep_dir + "/" + std::string(40, 'f') + ".txt";  // 171 characters

// The tree every archive is made from.
void make_tree(const vntest::TempDir& dir, const std::string& root)
{
    auto write = [&](const std::string& rel, const std::string& text, mode_t mode) {
        dir.write(root + "/" + rel, text);
        chmod(dir.file(root + "/" + rel).c_str(), mode);
    };
    write("file.txt", "hello\n", 0644);
    write("run.sh", "#!/bin/sh\necho run\n", 0755);
    write("priv/key.txt", "secret\n", 0600);
    chmod(dir.file(root + "/priv").c_str(), 0700);
    write(long_name + ".txt", "long\n", 0644);
    write(deep_file, "deeper\n", 0644);
    write("with space.txt", "spaced\n", 0644);
    write("\xc3\xbcn\xc3\xaf-\xe5\x90\x8d.txt", "utf-8\n", 0644);
    mkdir(dir.file(root + "/empty").c_str(), 0755);
    link(dir.file(root + "/file.txt").c_str(), dir.file(root + "/hard.txt").c_str());
    symlink("file.txt", dir.file(root + "/link-to-file").c_str());
    symlink((long_name + ".txt").c_str(), dir.file(root + "/longlink").c_str());
    // A second name of the symbolic link itself.
    link(dir.file(root + "/link-to-file").c_str(), dir.file(root + "/hard-to-link").c_str());
}

// The link count of every entry but the folders: which names share a file.
std::map<std::string, nlink_t> link_counts(const std::string& root)
{
    std::map<std::string, nlink_t> out;
    for (const auto& [path, what] : installertest::tree(root)) {
        struct stat st;
        if (what.rfind("dir ", 0) != 0 && lstat((root + "/" + path).c_str(), &st) == 0)
            out[path] = st.st_nlink;
    }
    return out;
}

// Gives the hard link member named name in a tar archive data of its own
// (a header's size and, unless data is empty, the data blocks after it),
// as archivers that store the data with every name write it.
void give_link_data(const std::string& archive, const std::string& name, const std::string& data, size_t size)
{
    std::string bytes = vntest::readFile(archive);
    size_t at = 0;
    while (at + 512 <= bytes.size()) {
        char* h = &bytes[at];
        unsigned long long member_size = std::strtoull(std::string(h + 124, 12).c_str(), nullptr, 8);
        if (h[156] == '1' && std::string(h, strnlen(h, 100)) == name) {
            std::snprintf(h + 124, 12, "%011llo", (unsigned long long)size);
            std::memset(h + 148, ' ', 8);
            unsigned sum = 0;
            for (int i = 0; i < 512; ++i)
                sum += (unsigned char)h[i];
            std::snprintf(h + 148, 8, "%06o", sum);
            std::string padded = data + std::string((512 - data.size() % 512) % 512, '\0');
            if (!data.empty())
                bytes.insert(at + 512, padded);
            FILE* f = std::fopen(archive.c_str(), "wb");
            ASSERT_NE(f, nullptr);
            std::fwrite(bytes.data(), 1, bytes.size(), f);
            std::fclose(f);
            return;
        }
        at += 512 + (h[156] == '1' ? 0 : (member_size + 511) / 512 * 512);
    }
    FAIL() << "no link " << name << " in " << archive;
}

// Cuts an archive just before the header of its member number n (from 1),
// found by the header's magic.
void cut_before_member(const std::string& archive, const std::string& magic, int n)
{
    std::string bytes = vntest::readFile(archive);
    size_t at = 0;
    for (int i = 0; i < n && at != std::string::npos; ++i)
        at = bytes.find(magic, i == 0 ? 0 : at + 1);
    ASSERT_NE(at, std::string::npos) << archive;
    ASSERT_EQ(0, truncate(archive.c_str(), off_t(at)));
}

// A file with 30 stretches of data among holes, 3 MiB in all.
void make_sparse_tree(const vntest::TempDir& dir, const std::string& root)
{
    dir.write(root + "/plain.txt", "plain\n");
    std::string path = dir.file(root + "/holes.bin");
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    for (int i = 0; i < 30; ++i) {
        std::fseek(f, long(i) * 100000 + 7, SEEK_SET);
        std::fprintf(f, "stretch %d", i);
    }
    std::fclose(f);
    truncate(path.c_str(), 3 << 20);
}

struct Installed {
    installertest::PtyResult run;
    std::string inst;
};

class Archives : public ::testing::Test {
protected:
    // A medium holding one archive, made by a shell command in the tree's
    // folder ($OUT is the archive's path); the tool's own complaints (a name
    // too long for an old format) only leave entries out. after: more of
    // the option, after the archive.
    std::string medium_with(const std::string& name, const std::string& command, const std::string& tree,
                            const std::string& after = "")
    {
        std::string medium = tmp.file("medium-" + name);
        tmp.write("medium-" + name + "/setup.data/setup.xml",
                  "<install product=\"arch\" desc=\"Archive test\" version=\"1\">"
                  "<option install=\"true\">Main<files>" + name + "</files>" + after + "</option></install>");
        vntest::runProgram({"sh", "-c", command}, {"OUT=" + medium + "/" + name}, "", tmp.file(tree));
        return medium;
    }
    // setup on a pseudo-terminal, options from the command line, input
    // ending at once; the product goes below the world folder, whose upper
    // folders do not exist yet.
    // With user_mask, setup is started with that file-creation mask.
    Installed install(const std::string& medium, const std::string& where, bool as_user = false,
                      const char* user_mask = nullptr)
    {
        Installed out;
        out.inst = install_folder(where);
        out.run = installertest::runOnPty(setup_command(out.inst, as_user, user_mask), setup_env(), medium, "\x04");
        return out;
    }
    std::string install_folder(const std::string& where) const { return world + "/" + where + "/games/arch"; }
    // The command line of such a run; options: "-o Main" unless told.
    std::vector<std::string> setup_command(const std::string& inst, bool as_user, const char* user_mask = nullptr,
                                           bool options = true)
    {
        std::vector<std::string> argv = {as_user ? users_setup() : setup_bin(), "-i", inst, "-b", ""};
        if (options)
            argv.insert(argv.end(), {"-o", "Main"});
        if (user_mask)
            argv.insert(argv.begin(), {"sh", "-c", std::string("umask ") + user_mask + " && exec \"$@\"", "sh"});
        argv.insert(argv.begin(), as_user ? ordinary_user().begin() : argv.begin(),
                    as_user ? ordinary_user().end() : argv.begin());
        return argv;
    }
    std::vector<std::string> setup_env() const
    {
        return {"SETUP_NO_DIALOG=1", "VN_DEMO_HOME=" + home, "VN_DEMO_ROOT=" + world + "/sys",
                "HOME=" + home, "LANG=C.UTF-8", "SETUP_LIBC=glibc-2.1"};
    }
    // What the install folder holds, without the product's database files.
    static std::map<std::string, std::string> installed(const std::string& inst)
    {
        auto got = installertest::tree(inst);
        for (auto it = got.begin(); it != got.end();)
            it = it->first == "uninstall" || it->first.rfind(".manifest", 0) == 0 ? got.erase(it) : std::next(it);
        return got;
    }
    // The archive unpacked by bsdtar, with its modes, and the link counts
    // of what it made.
    std::map<std::string, std::string> reference(const std::string& archive,
                                                 std::map<std::string, nlink_t>* links = nullptr)
    {
        vntest::TempDir ref;
        auto r = vntest::runProgram({"sh", "-c", "umask 022 && bsdtar -xpf \"$0\"", archive}, {}, "", ref.path());
        EXPECT_EQ(r.exitCode, 0) << archive << ": " << r.err;
        if (links)
            *links = link_counts(ref.path());
        return installertest::tree(ref.path());
    }
    static std::map<std::string, nlink_t> installed_links(const std::string& inst)
    {
        auto got = link_counts(inst);
        for (auto it = got.begin(); it != got.end();)
            it = it->first == "uninstall" || it->first.rfind(".manifest", 0) == 0 ? got.erase(it) : std::next(it);
        return got;
    }
    // The names the archive lists, as paths below the destination.
    static std::set<std::string> listing(const std::string& archive)
    {
        auto r = vntest::runProgram({"bsdtar", "-tf", archive});
        std::set<std::string> names;
        size_t start = 0;
        while (start < r.out.size()) {
            size_t end = r.out.find('\n', start);
            std::string name = r.out.substr(start, end - start);
            while (name.rfind("./", 0) == 0)
                name.erase(0, 2);
            while (!name.empty() && name.back() == '/')
                name.pop_back();
            if (!name.empty() && name != ".")
                names.insert(name);
            start = end + 1;
        }
        return names;
    }
    // The paths the product database holds for the product, below its root.
    std::set<std::string> registered(const std::string& inst)
    {
        std::set<std::string> out;
        detect_set_home(home.c_str());
        if (product_t* p = quor_openproduct("arch")) {
            for (product_component_t* c = quor_getfirst_component(p); c; c = quor_getnext_component(c))
                for (product_option_t* o = quor_getfirst_option(c); o; o = quor_getnext_option(o))
                    for (product_file_t* f = quor_getfirst_file(o); f; f = quor_getnext_file(f)) {
                        std::string path = quor_getpath_file(f);
                        if (path.rfind(inst + "/", 0) == 0)
                            out.insert(path.substr(inst.size() + 1));
                    }
            quor_closeproduct(p);
        }
        detect_set_home(nullptr);
        return out;
    }
    void forget_product()
    {
        vntest::runProgram({"rm", "-rf", home + "/.quor"});
        mkdir(home.c_str(), 0755);
    }

    // The command that runs a program as an ordinary user: the test's own
    // user, or nobody when the tests run as the administrator (who may make
    // devices), which is then given the world and the medium.
    const std::vector<std::string>& ordinary_user()
    {
        static const std::vector<std::string> none, nobody = {"setpriv", "--reuid=65534", "--regid=65534",
                                                             "--clear-groups"};
        if (geteuid() != 0)
            return none;
        chmod(tmp.path().c_str(), 0755);
        if (give_world)
            vntest::runProgram({"chown", "-R", "65534:65534", world});
        return nobody;
    }
    // setup as the ordinary user can start it: for nobody a copy in the
    // test's own folder, wherever the build lies (a folder only its owner
    // may enter, such as /root, keeps nobody out).
    std::string users_setup()
    {
        if (geteuid() != 0)
            return setup_bin();
        std::string copy = tmp.file("programs/setup");
        if (!vntest::pathExists(copy)) {
            tmp.write("programs/setup", vntest::readFile(setup_bin()));
            chmod(tmp.file("programs").c_str(), 0755);
            chmod(copy.c_str(), 0755);
        }
        return copy;
    }
    // Folders an archive made closed to their owner (0555) are opened
    // again, so that the test's folders can go.
    static void open_for_removal(const std::string& root) { vntest::runProgram({"chmod", "-R", "u+rwx", root}); }

    void SetUp() override
    {
        // The trees the archives are made of get the same modes whatever
        // mask the tests were started with.
        saved_mask = umask(022);
        world = tmp.file("world");
        home = world + "/home";
        mkdir(world.c_str(), 0755);
        mkdir(home.c_str(), 0755);
    }
    void TearDown() override { umask(saved_mask); }

    vntest::TempDir tmp;
    std::string world, home;
    mode_t saved_mask = 022;
    // Whether a run as the ordinary user hands it the world first (the
    // owners of links planted for a test must stay).
    bool give_world = true;
};

struct FormatCase {
    const char* label;
    const char* archive;
    const char* command;
};

TEST_F(Archives, EveryFormatOfTheRealToolsInstallsCompletely)
{
    make_tree(tmp, "tree");
    const FormatCase cases[] = {
        {"GNU tar, gnu", "gnu.tar", "tar --format=gnu -cf \"$OUT\" ."},
        {"GNU tar, oldgnu", "oldgnu.tar", "tar --format=oldgnu -cf \"$OUT\" ."},
        {"GNU tar, posix", "posix.tar", "tar --format=posix -cf \"$OUT\" ."},
        {"GNU tar, ustar", "ustar.tar", "tar --format=ustar -cf \"$OUT\" ."},
        {"GNU tar, v7", "v7.tar", "tar --format=v7 -cf \"$OUT\" ."},
        {"bsdtar, v7", "bsdv7.tar", "bsdtar --format v7 -cf \"$OUT\" ."},
        {"GNU tar, gnu, gzip", "gnu.tar.gz", "tar --format=gnu -czf \"$OUT\" ."},
        {"GNU tar, posix, bzip2", "posix.tar.bz2", "tar --format=posix -cjf \"$OUT\" ."},
        {"bsdtar", "bsd.tar", "bsdtar -cf \"$OUT\" ."},
        {"bsdtar, ustar", "bsdustar.tar", "bsdtar --format ustar -cf \"$OUT\" ."},
        {"bsdtar, bzip2", "bsd.tar.bz2", "bsdtar -cjf \"$OUT\" ."},
        {"GNU cpio, newc", "newc.cpio", "find . -mindepth 1 | sort | cpio --quiet -o -H newc > \"$OUT\""},
        {"GNU cpio, crc", "crc.cpio", "find . -mindepth 1 | sort | cpio --quiet -o -H crc > \"$OUT\""},
        {"GNU cpio, odc", "odc.cpio", "find . -mindepth 1 | sort | cpio --quiet -o -H odc > \"$OUT\""},
        {"GNU cpio, newc, gzip", "newc.cpio.gz",
         "find . -mindepth 1 | sort | cpio --quiet -o -H newc | gzip > \"$OUT\""},
        {"GNU cpio, newc, bzip2", "newc.cpio.bz2",
         "find . -mindepth 1 | sort | cpio --quiet -o -H newc | bzip2 > \"$OUT\""},
        {"bsdtar, newc", "bsdnewc.cpio", "bsdtar --format newc -cf \"$OUT\" ."},
        {"bsdtar, odc", "bsdodc.cpio", "bsdtar --format odc -cf \"$OUT\" ."},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.label);
        std::string medium = medium_with(c.archive, c.command, "tree");
        std::string archive = medium + "/" + c.archive;
        Installed r = install(medium, c.archive);
        EXPECT_EQ(r.run.exitCode, 0) << r.run.output;
        EXPECT_NE(r.run.output.find("Installation complete."), std::string::npos) << r.run.output;
        for (const char* complaint : {"Tar:", "Refusing", "Unable", "Couldn't write", "damaged", "unknown"})
            EXPECT_EQ(r.run.output.find(complaint), std::string::npos) << complaint << "\n" << r.run.output;

        // Type, mode, size, content and link target of every entry, and
        // the names that share a file.
        auto got = installed(r.inst);
        std::map<std::string, nlink_t> links;
        EXPECT_EQ(got, reference(archive, &links));
        EXPECT_EQ(installed_links(r.inst), links);
        // Every name of the listing arrived, and the formats that can hold
        // the long names hold them.
        for (const std::string& name : listing(archive))
            EXPECT_EQ(got.count(name), 1u) << name;
        std::string format = c.archive;
        if (format.rfind("ustar", 0) != 0 && format.rfind("v7", 0) != 0 && format.rfind("bsdustar", 0) != 0 &&
            format.rfind("bsdv7", 0) != 0) {
            EXPECT_EQ(got[long_name + ".txt"], "file 0644 long\n");
            EXPECT_EQ(got[deep_file], "file 0644 deeper\n");
            EXPECT_EQ(got["longlink"], "link " + long_name + ".txt");
        }
        EXPECT_EQ(got["hard.txt"], "file 0644 hello\n");
        EXPECT_EQ(got["hard-to-link"], "link file.txt");
        EXPECT_EQ(got["priv"], "dir 0700");
        EXPECT_EQ(got["empty"], "dir 0755");
        // Every file and link is recorded for the uninstaller.
        auto recorded = registered(r.inst);
        for (const auto& [path, what] : got) {
            EXPECT_EQ(recorded.count(path), 1u) << path;
        }
        forget_product();
    }
}

TEST_F(Archives, FoldersGetTheArchivesModeLessTheFileCreationMask)
{
    // setup works with the mask 022, whatever the user's: a folder gets the
    // archive's mode less it, as making the folder with that mode gives; a
    // file gets the archive's mode as it stands. A folder closed to writing
    // (0555) still takes its members first.
    tmp.write("modes/maps/north.map", "north\n");
    tmp.write("modes/open/x.txt", "x\n");
    tmp.write("modes/group/y.txt", "y\n");
    tmp.write("modes/own/z.txt", "z\n");
    tmp.write("modes/ro/r.txt", "r\n");
    tmp.write("modes/run.sh", "#!/bin/sh\n");
    const std::pair<const char*, mode_t> modes[] = {{"maps", 0775}, {"open", 0777}, {"group", 0750},
                                                    {"own", 0700}, {"ro", 0555}, {"run.sh", 0775}};
    for (const auto& [name, mode] : modes)
        chmod(tmp.file(std::string("modes/") + name).c_str(), mode);
    const std::map<std::string, std::string> expected = {
        {"maps", "dir 0755"}, {"maps/north.map", "file 0644 north\n"}, {"open", "dir 0755"},
        {"open/x.txt", "file 0644 x\n"}, {"group", "dir 0750"}, {"group/y.txt", "file 0644 y\n"},
        {"own", "dir 0700"}, {"own/z.txt", "file 0644 z\n"}, {"ro", "dir 0555"},
        {"ro/r.txt", "file 0644 r\n"}, {"run.sh", "file 0775 #!/bin/sh\n"},
    };
    struct Case {
        const char* label;
        const char* archive;
        const char* command;
        const char* user_mask;  // the mask setup is started with
    } cases[] = {
        {"GNU tar", "modes.tar", "tar -cf \"$OUT\" maps open group own ro run.sh", "022"},
        {"GNU tar, started with the mask 077", "modes077.tar", "tar -cf \"$OUT\" maps open group own ro run.sh",
         "077"},
        {"GNU tar, started with the mask 002", "modes002.tar.gz", "tar -czf \"$OUT\" maps open group own ro run.sh",
         "002"},
        {"bsdtar, pax", "modes-bsd.tar", "bsdtar --format pax -cf \"$OUT\" maps open group own ro run.sh", "022"},
        {"GNU cpio, newc", "modes.cpio",
         "find maps open group own ro run.sh | sort | cpio --quiet -o -H newc > \"$OUT\"", "022"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Installed r = install(medium_with(c.archive, c.command, "modes"), c.archive, false, c.user_mask);
        EXPECT_EQ(r.run.exitCode, 0) << r.run.output;
        EXPECT_EQ(installed(r.inst), expected) << r.run.output;
        forget_product();
    }
    open_for_removal(tmp.path());
}

TEST_F(Archives, SparseMembersInstallAtFullSize)
{
    make_sparse_tree(tmp, "sparse");
    const FormatCase cases[] = {
        {"gnu", "gnu.tar", "tar --sparse --hole-detection=raw --format=gnu -cf \"$OUT\" ."},
        {"oldgnu", "oldgnu.tar", "tar --sparse --hole-detection=raw --format=oldgnu -cf \"$OUT\" ."},
        {"pax 0.0", "pax00.tar", "tar --sparse --sparse-version=0.0 --hole-detection=raw --format=posix -cf \"$OUT\" ."},
        {"pax 0.1", "pax01.tar", "tar --sparse --sparse-version=0.1 --hole-detection=raw --format=posix -cf \"$OUT\" ."},
        {"pax 1.0", "pax10.tar.gz",
         "tar --sparse --sparse-version=1.0 --hole-detection=raw --format=posix -czf \"$OUT\" ."},
    };
    std::string expected = vntest::readFile(tmp.file("sparse/holes.bin"));
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.label);
        std::string medium = medium_with(c.archive, c.command, "sparse");
        // The archive holds the member as sparse, not 3 MiB of zeros.
        struct stat st;
        ASSERT_EQ(0, stat((medium + "/" + c.archive).c_str(), &st));
        EXPECT_LT(st.st_size, 200000);
        Installed r = install(medium, c.archive);
        EXPECT_EQ(r.run.exitCode, 0) << r.run.output;
        auto got = installed(r.inst);
        EXPECT_EQ(got.size(), 2u);
        EXPECT_EQ(got["plain.txt"], "file 0644 plain\n");
        EXPECT_TRUE(got["holes.bin"] == "file 0644 " + expected) << "holes.bin differs";
        // Its recorded digest is that of the whole file.
        char sum[33];
        ASSERT_EQ(0, md5_compute(tmp.file("sparse/holes.bin").c_str(), sum, 0));
        detect_set_home(home.c_str());
        product_t* p = quor_openproduct("arch");
        ASSERT_NE(p, nullptr);
        product_file_t* f = quor_findpath((r.inst + "/holes.bin").c_str(), p);
        ASSERT_NE(f, nullptr);
        EXPECT_STREQ(get_md5(quor_getmd5_file(f)), sum);
        quor_closeproduct(p);
        detect_set_home(nullptr);
        forget_product();
    }
}

struct MemberCase {
    const char* label;
    const char* archive;
    std::string command;  // run in the folder "unusual"
    // Done to the archive the tool made (as an archiver that writes it so
    // would have made it).
    std::function<void(const std::string& archive)> edit;
    bool installs;        // else the run fails and leaves the disk as it was
    std::string message;  // shown by the run
    bool as_user;         // run by an ordinary user, who may not make devices
    // What the install folder holds, when it is not what bsdtar unpacks.
    std::map<std::string, std::string> expected = {};
    bool reinstall = false;  // installed once before, by the same user
    // Done to the archive after the first installation.
    std::function<void(const std::string& archive)> before_again = nullptr;
    // The command whose unpacking of the archive ("$0") is the reference,
    // when it is not bsdtar's, and whether GNU tar unpacks the same.
    const char* reference = "bsdtar -xpf \"$0\"";
    bool gnu_tar_agrees = false;
};

TEST_F(Archives, UnusualMembersOfRealArchives)
{
    tmp.write("unusual/first.txt", "first\n");
    link(tmp.file("unusual/first.txt").c_str(), tmp.file("unusual/second.txt").c_str());
    tmp.write("unusual/later.txt", "after the link\n");
    tmp.write("unusual/" + long_name + ".txt", "long\n");
    for (int i = 0; i < 17; ++i)
        tmp.write("unusual/many/file" + std::to_string(100 + i) + ".txt", "file " + std::to_string(i) + "\n");
    // Devices, a FIFO and a very long link target: described for bsdtar,
    // which makes them without the administrator's rights.
    tmp.write("unusual/devices.mtree", "#mtree\n"
                                      "./first.txt type=file mode=0644 contents=first.txt\n"
                                      "./dev type=dir mode=0755\n"
                                      "./dev/null type=char mode=0666 device=native,1,3\n"
                                      "./dev/disk type=block mode=0660 device=native,8,0\n"
                                      "./dev/null2 type=char mode=0666 device=native,1,3\n"
                                      "./pipe type=fifo mode=0644\n"
                                      "./later.txt type=file mode=0644 contents=later.txt\n");
    tmp.write("unusual/longlink.mtree", "#mtree\n./first.txt type=file mode=0644 contents=first.txt\n"
                                       "./far type=link mode=0777 link=" + std::string(8200, 'x') + "\n");
    // A folder closed to writing, as archives of read-only data have it,
    // and a lone empty folder.
    tmp.write("unusual/ro/x.txt", "read-only data\n");
    chmod(tmp.file("unusual/ro").c_str(), 0555);
    mkdir(tmp.file("unusual/lonely").c_str(), 0755);
    // A tar archive, made by bsdtar, as the data of a link: data, not members.
    // A link leading out of the tree, and one inside it that a later
    // member goes through.
    symlink("/usr/share/doc", tmp.file("unusual/sysdoc").c_str());
    tmp.write("unusual/lib64/extra.so", "the archive's first library\n");
    symlink("lib64", tmp.file("unusual/lib").c_str());
    tmp.write("inside/lib/extra.so", "the library, through the link\n");
    tmp.write("inner/evil.txt", "not a member of the outer archive\n");
    vntest::runProgram({"bsdtar", "-cf", tmp.file("unusual/inner.tar"), "evil.txt"}, {}, "", tmp.file("inner"));
    const std::string inner = vntest::readFile(tmp.file("unusual/inner.tar"));
    ASSERT_FALSE(inner.empty());
    const std::string data = "first\n";
    const MemberCase cases[] = {
        {"GNU cpio, newc, cut before a header", "cut.cpio",
         "find many -type f | sort | cpio --quiet -o -H newc > \"$OUT\"",
         [](const std::string& a) { cut_before_member(a, "070701", 16); }, false, "Unexpected end of archive", false},
        {"GNU cpio, newc, cut before a hard link's data", "cutlink.cpio",
         "printf 'first.txt\\nlater.txt\\nsecond.txt\\n' | cpio --quiet -o -H newc > \"$OUT\"",
         [](const std::string& a) { cut_before_member(a, "070701", 3); }, false, "Unexpected end of archive", false},
        {"bsdtar, odc, cut before a header", "cut-odc.cpio", "bsdtar --format odc -cf \"$OUT\" many",
         [](const std::string& a) { cut_before_member(a, "070707", 10); }, false, "Unexpected end of archive", false},
        {"pax, a link with its data under a pax header", "pax-link.tar",
         "tar --format=posix --pax-option=comment:=x -cf \"$OUT\" first.txt second.txt later.txt",
         [&](const std::string& a) { give_link_data(a, "second.txt", data, data.size()); }, true, "", false},
        {"pax, a link with its data under its ustar header only", "pax-ustar-link.tar",
         "tar --format=posix -cf \"$OUT\" " + long_name + ".txt first.txt second.txt later.txt",
         [&](const std::string& a) { give_link_data(a, "second.txt", data, data.size()); }, true, "", false},
        {"ustar, a link with its data", "ustar-link.tar",
         "tar --format=ustar -cf \"$OUT\" first.txt second.txt later.txt",
         [&](const std::string& a) { give_link_data(a, "second.txt", data, data.size()); }, true, "", false},
        {"GNU, a link with a size and no data", "gnu-link.tar",
         "tar --format=gnu -cf \"$OUT\" first.txt second.txt later.txt",
         [&](const std::string& a) { give_link_data(a, "second.txt", "", data.size()); }, true, "", false},
        {"bsdtar, devices as an ordinary user", "devices.tar", "bsdtar -cf \"$OUT\" @devices.mtree", nullptr,
         true, "'dev/null' of ", true},
        {"bsdtar, newc, devices as an ordinary user", "devices.cpio",
         "bsdtar --format newc -cf \"$OUT\" @devices.mtree", nullptr, true, "'dev/disk' of ", true},
        {"bsdtar, newc, a link target of 8200 bytes", "longlink.cpio",
         "bsdtar --format newc -cf \"$OUT\" @longlink.mtree", nullptr, false,
         "The target of the link 'far' is too long", false},
        {"an ordinary user installs a read-only (0555) folder again", "ro.tar", "tar -cf \"$OUT\" ro later.txt",
         nullptr, true, "", true, {}, true},
        {"an ordinary user installs a read-only (0555) folder again from a damaged archive", "ro-cut.tar",
         "tar -cf \"$OUT\" ro later.txt", nullptr, false, "Unexpected end of archive", true, {}, true,
         [](const std::string& a) { cut_before_member(a, "ustar", 3); }},
        {"bsdtar, v7, a lone empty folder", "lonely.tar", "bsdtar --format v7 -cf \"$OUT\" lonely", nullptr, true, "",
         false},
        {"bsdtar, pax, a link whose data is a tar archive", "pax-tar-link.tar",
         "bsdtar --format pax -cf \"$OUT\" first.txt second.txt later.txt",
         [&](const std::string& a) { give_link_data(a, "second.txt", inner, inner.size()); }, true, "", false},
        // Without a pax header a valid header after the link says it has
        // no data, so the archive inside is members, as for bsdtar; zero
        // blocks are passed over to the members after them, as GNU tar
        // does when told to (bsdtar stops at the inner archive's end).
        {"bsdtar, a link in a POSIX header whose data is a tar archive", "posix-tar-link.tar",
         "bsdtar -cf \"$OUT\" first.txt second.txt later.txt",
         [&](const std::string& a) { give_link_data(a, "second.txt", inner, inner.size()); }, true, "", false, {},
         false, nullptr, "tar --ignore-zeros -xpf \"$0\""},
        // An old writer's stale size, which the headers after it belie.
        {"ustar, a link with a stale size and no data", "ustar-stale.tar",
         "tar --format=ustar -cf \"$OUT\" first.txt second.txt later.txt",
         [&](const std::string& a) { give_link_data(a, "second.txt", "", data.size()); }, true, "", false, {}, false,
         nullptr, "bsdtar -xpf \"$0\"", true},
        {"ustar, the last member a link with a stale size", "ustar-stale-last.tar",
         "tar --format=ustar -cf \"$OUT\" first.txt second.txt",
         [&](const std::string& a) { give_link_data(a, "second.txt", "", 4096); }, true, "", false, {}, false,
         nullptr, "bsdtar -xpf \"$0\"", true},
        {"ustar, gzip, a link with a stale size and no data", "ustar-stale.tar.gz",
         "tar --format=ustar -cf stale.tar first.txt second.txt later.txt",
         [&](const std::string& a) {
             std::string plain = tmp.file("unusual/stale.tar");
             give_link_data(plain, "second.txt", "", data.size());
             vntest::runProgram({"sh", "-c", "gzip -c \"$0\" > \"$1\"", plain, a});
         },
         true, "", false, {}, false, nullptr, "bsdtar -xpf \"$0\"", true},
        // Links are made whatever their target, and a member through a
        // link the archive made that stays inside is written through it
        // (bsdtar refuses any member through a link unless given -P).
        {"GNU tar, a link with an absolute target", "sysdoc.tar", "tar -cf \"$OUT\" sysdoc first.txt", nullptr,
         true, "", false, {}, false, nullptr, "bsdtar -xpf \"$0\"", true},
        {"GNU tar, a member through a link inside", "inside-link.tar",
         "tar -cf \"$OUT\" lib64 lib && tar -rf \"$OUT\" -C ../inside lib/extra.so", nullptr, true, "", false, {},
         false, nullptr, "tar -xpf \"$0\"", false},
        {"GNU tar, v7, a link with a size and no data", "v7-link.tar",
         "tar --format=v7 -cf \"$OUT\" first.txt second.txt later.txt",
         [&](const std::string& a) { give_link_data(a, "second.txt", "", data.size()); }, true, "", false},
    };
    for (const MemberCase& c : cases) {
        SCOPED_TRACE(c.label);
        std::string medium = medium_with(c.archive, c.command, "unusual");
        std::string archive = medium + "/" + c.archive;
        if (c.edit)
            c.edit(archive);
        if (c.reinstall) {
            Installed first = install(medium, std::string("kept/") + c.archive, c.as_user);
            EXPECT_EQ(first.run.exitCode, 0) << first.run.output;
            if (c.before_again)
                c.before_again(archive);
        }
        auto before = installertest::tree(world);
        Installed r = install(medium, std::string("kept/") + c.archive, c.as_user);
        if (!c.message.empty()) {
            EXPECT_NE(r.run.output.find(c.message), std::string::npos) << r.run.output;
        }
        if (!c.installs) {
            EXPECT_EQ(r.run.exitCode, 3) << r.run.output;
            EXPECT_EQ(r.run.output.find("Unable to remove"), std::string::npos) << r.run.output;
            EXPECT_EQ(installertest::tree(world), before);
            forget_product();
            continue;
        }
        EXPECT_EQ(r.run.exitCode, 0) << r.run.output;
        EXPECT_NE(r.run.output.find("Installation complete."), std::string::npos) << r.run.output;
        if (c.message.empty()) {
            EXPECT_EQ(r.run.output.find("Refusing"), std::string::npos) << r.run.output;
        }
        if (!c.expected.empty()) {
            EXPECT_EQ(installed(r.inst), c.expected);
        } else {
            // What bsdtar (or the reference tool) unpacks from the
            // archive, as the same user.
            vntest::TempDir ref;
            std::vector<std::string> argv = {"sh", "-c", std::string("umask 022 && ") + c.reference, archive};
            if (c.as_user) {
                chmod(ref.path().c_str(), 0777);
                argv.insert(argv.begin(), ordinary_user().begin(), ordinary_user().end());
            }
            vntest::runProgram(argv, {}, "", ref.path());
            EXPECT_EQ(installed(r.inst), installertest::tree(ref.path())) << r.run.output;
            EXPECT_EQ(installed_links(r.inst), link_counts(ref.path()));
            if (c.gnu_tar_agrees) {
                vntest::TempDir gnu;
                vntest::runProgram({"sh", "-c", "umask 022 && tar -xpf \"$0\"", archive}, {}, "", gnu.path());
                EXPECT_EQ(installertest::tree(gnu.path()), installertest::tree(ref.path()));
            }
            open_for_removal(ref.path());
        }
        if (listing(archive).count("later.txt")) {
            EXPECT_TRUE(vntest::pathExists(r.inst + "/later.txt"));
        }
        forget_product();
    }
    open_for_removal(tmp.path());
}

TEST_F(Archives, AReinstallGoesThroughAFolderLinkTheUserMade)
{
    // The user moved the product's "data" folder to another disk and left
    // a link in its place: a reinstall puts the files behind the link and
    // the link stays, as GNU tar keeps such links when told to.
    tmp.write("linked/data/x.txt", "x, as the archive has it\n");
    tmp.write("linked/data/deeper/y.txt", "y\n");
    tmp.write("linked/top.txt", "top\n");
    std::string medium = medium_with("linked.tar.gz", "tar -czf \"$OUT\" data top.txt", "linked");
    Installed first = install(medium, "kept");
    ASSERT_EQ(first.run.exitCode, 0) << first.run.output;
    const std::string bigdisk = world + "/bigdisk/data";
    auto move_to_bigdisk = [&](const std::string& root) {
        vntest::runProgram({"mkdir", "-p", world + "/bigdisk"});
        vntest::runProgram({"mv", root + "/data", bigdisk});
        ASSERT_EQ(0, symlink(bigdisk.c_str(), (root + "/data").c_str()));
        tmp.write(bigdisk.substr(tmp.path().size() + 1) + "/x.txt", "changed by the user\n");
        tmp.write(bigdisk.substr(tmp.path().size() + 1) + "/mine.txt", "the user's own\n");
    };
    move_to_bigdisk(first.inst);
    Installed again = install(medium, "kept");
    EXPECT_EQ(again.run.exitCode, 0) << again.run.output;
    EXPECT_NE(again.run.output.find("Installation complete."), std::string::npos) << again.run.output;
    EXPECT_EQ(again.run.output.find("Refusing"), std::string::npos) << again.run.output;
    const auto got = installed(again.inst), behind = installertest::tree(bigdisk);

    // GNU tar over the same layout.
    vntest::runProgram({"rm", "-rf", bigdisk});
    vntest::TempDir ref;
    ASSERT_EQ(0, mkdir(ref.file("data").c_str(), 0755));
    move_to_bigdisk(ref.path());
    vntest::runProgram({"sh", "-c", "umask 022 && tar --keep-directory-symlink -xpf \"$0\"", medium + "/linked.tar.gz"},
                       {}, "", ref.path());
    EXPECT_EQ(got, installertest::tree(ref.path()));
    EXPECT_EQ(got.at("data"), "link " + bigdisk);
    EXPECT_EQ(behind, installertest::tree(bigdisk));
    EXPECT_EQ(behind.at("x.txt"), "file 0644 x, as the archive has it\n");
    EXPECT_EQ(behind.at("mine.txt"), "file 0644 the user's own\n");
    EXPECT_EQ(behind.at("deeper/y.txt"), "file 0644 y\n");
}

TEST_F(Archives, AReinstallWritesThroughAFileLinkTheUserMade)
{
    // The user keeps the product's key file as a file of his own and left a
    // link in its place: a reinstall writes the archive's member through the
    // link into that file, and the link stays.
    tmp.write("userlink/keys.txt", "keys, as the archive has them\n");
    tmp.write("userlink/notes/readme.txt", "read me\n");
    const FormatCase cases[] = {
        {"GNU tar, gzip", "userlink.tar.gz", "tar -czf \"$OUT\" keys.txt notes"},
        {"bsdtar, pax", "userlink-bsd.tar", "bsdtar --format pax -cf \"$OUT\" keys.txt notes"},
        {"GNU cpio, newc", "userlink.cpio", "find keys.txt notes | sort | cpio --quiet -o -H newc > \"$OUT\""},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string medium = medium_with(c.archive, c.command, "userlink");
        Installed first = install(medium, c.archive);
        ASSERT_EQ(first.run.exitCode, 0) << first.run.output;
        const std::string mine = world + "/mine/" + c.archive + ".keys";
        tmp.write(mine.substr(tmp.path().size() + 1), "the user's keys\n");
        const std::string link = first.inst + "/keys.txt";
        ASSERT_EQ(0, unlink(link.c_str()));
        ASSERT_EQ(0, symlink(mine.c_str(), link.c_str()));
        Installed again = install(medium, c.archive);
        EXPECT_EQ(again.run.exitCode, 0) << again.run.output;
        EXPECT_EQ(again.run.output.find("Refusing"), std::string::npos) << again.run.output;
        const auto got = installed(again.inst);
        EXPECT_EQ(got.at("keys.txt"), "link " + mine);
        EXPECT_EQ(got.at("notes/readme.txt"), "file 0644 read me\n");
        EXPECT_EQ(vntest::readFile(mine), "keys, as the archive has them\n");
        EXPECT_EQ(installertest::kept_names(installertest::tree(world)), std::vector<std::string>());
        forget_product();
    }
}

TEST_F(Archives, LinksAnotherAccountPlantedAreNeverFollowed)
{
    // In an install folder shared with a group, another member replaced the
    // product's key file and its data folder with links to places of the
    // administrator's own: the administrator's reinstall neither writes
    // through them nor puts members behind them, but keeps them aside and
    // makes the product's own file and folder in their place, whole.
    if (geteuid() != 0)
        GTEST_SKIP() << "links of another account's need the administrator (lchown)";
    tmp.write("planted/keys.txt", "keys, as the archive has them\n");
    tmp.write("planted/data/x.txt", "x\n");
    const std::string medium = medium_with("planted.tar.gz", "tar -czf \"$OUT\" keys.txt data", "planted");
    Installed first = install(medium, "planted");
    ASSERT_EQ(first.run.exitCode, 0) << first.run.output;
    tmp.write(world.substr(tmp.path().size() + 1) + "/private/secret.txt", "the administrator's\n");
    tmp.write(world.substr(tmp.path().size() + 1) + "/private/folder/kept.txt", "kept\n");
    const std::string secret = world + "/private/secret.txt", folder = world + "/private/folder";
    ASSERT_EQ(0, unlink((first.inst + "/keys.txt").c_str()));
    ASSERT_EQ(0, symlink(secret.c_str(), (first.inst + "/keys.txt").c_str()));
    vntest::runProgram({"rm", "-rf", first.inst + "/data"});
    ASSERT_EQ(0, symlink(folder.c_str(), (first.inst + "/data").c_str()));
    for (const char* name : {"/keys.txt", "/data"})
        ASSERT_EQ(0, lchown((first.inst + name).c_str(), 65534, 65534));
    const auto before = installertest::tree(world + "/private");

    // A hard link naming a file the archive does not hold, behind the
    // planted folder link, is refused: no name of the product's is made for
    // the administrator's file.
    tmp.write("hardlinked/data/kept.txt", "kept\n");
    ASSERT_EQ(0, link(tmp.file("hardlinked/data/kept.txt").c_str(), tmp.file("hardlinked/alias.txt").c_str()));
    const std::string aliased = medium_with(
        "hardlinked.tar", "tar -cf \"$OUT\" data/kept.txt alias.txt && tar --delete -f \"$OUT\" data/kept.txt",
        "hardlinked");
    Installed alias = install(aliased, "planted");
    EXPECT_NE(alias.run.output.find("Refusing to unpack the link 'alias.txt' pointing outside the install folder"),
              std::string::npos)
        << alias.run.output;
    EXPECT_FALSE(vntest::pathExists(first.inst + "/alias.txt"));
    struct stat kept;
    ASSERT_EQ(0, stat((folder + "/kept.txt").c_str(), &kept));
    EXPECT_EQ(kept.st_nlink, 1u);
    EXPECT_EQ(installertest::tree(world + "/private"), before);

    Installed again = install(medium, "planted");
    EXPECT_EQ(again.run.exitCode, 0) << again.run.output;
    EXPECT_NE(again.run.output.find("Installation complete."), std::string::npos) << again.run.output;
    EXPECT_EQ(again.run.output.find("Refusing"), std::string::npos) << again.run.output;
    EXPECT_EQ(installertest::tree(world + "/private"), before);
    const auto got = installed(again.inst);
    EXPECT_EQ(got.at("keys.txt"), "file 0644 keys, as the archive has them\n");
    EXPECT_EQ(got.at("data"), "dir 0755");
    EXPECT_EQ(got.at("data/x.txt"), "file 0644 x\n");
    EXPECT_EQ(installertest::kept_names(installertest::tree(world)), std::vector<std::string>());
    forget_product();
}

struct ChainCase {
    const char* label;
    // Where the chain begins: "file" at docs/keys.txt, "folder" at maps,
    // "deeper" at maps/north, "way" at docs, a folder that a cpio archive
    // of files alone names only on the way to docs/keys.txt.
    const char* kind;
    bool as_user;        // run by an ordinary user instead of the administrator
    const char* makers;  // who made each link, from the product's path on: 'r'
                         // the running user, 'a' the administrator, 'o' another
                         // account; the last leads to a file or folder of the
                         // running user's outside the install folder
};

TEST_F(Archives, ALinkChainIsFollowedOnlyWhereEveryLinkIsTheRunningUsers)
{
    // The product's path leads, through one or two links, to a file or
    // folder of the running user's: a second link in a sticky shared folder,
    // as a group's members or the users of one machine share one. Where
    // every link is the running user's own or the administrator's, the
    // reinstall writes through the chain or puts the members behind it; a
    // link another account made anywhere on it (it would have the run write
    // wherever that account chose) is followed no further: the link at the
    // product's path is kept aside, and the product's own file or folder
    // made in its place, put back by a failed run.
    tmp.write("chain/docs/keys.txt", "keys, as the archive has them\n");
    tmp.write("chain/maps/north/first.map", "first map\n");
    const std::string bad = "<files md5sum=\"00000000000000000000000000000000\">bad.txt</files>";
    const std::string tar = "tar -czf \"$OUT\" docs maps && echo bad > \"$(dirname \"$OUT\")/bad.txt\"";
    const std::string cpio = "find docs -type f | cpio --quiet -o -H newc > \"$OUT\" && "
                             "echo bad > \"$(dirname \"$OUT\")/bad.txt\"";
    const std::string good_tar = medium_with("chain.tar.gz", tar, "chain"),
                      failing_tar = medium_with("chain-bad.tar.gz", tar, "chain", bad),
                      good_cpio = medium_with("chain.cpio", cpio, "chain"),
                      failing_cpio = medium_with("chain-bad.cpio", cpio, "chain", bad);
    const ChainCase cases[] = {
        {"the administrator's own chain to a file", "file", false, "rr"},
        {"a member's link at the end of the administrator's", "file", false, "ro"},
        {"a member's link at the product's path, to the administrator's", "file", false, "or"},
        {"the user's own chain to a file", "file", true, "rr"},
        {"the administrator's link in the user's install", "file", true, "a"},
        {"the user's link to another user's in a shared folder", "file", true, "ro"},
        {"the administrator's link to another user's", "file", true, "ao"},
        {"the administrator's own chain to a folder", "folder", false, "rr"},
        {"a member's folder link at the end of the administrator's", "folder", false, "ro"},
        {"a member's folder link at the product's path", "folder", false, "o"},
        {"the administrator's folder link to the user's, in the user's install", "folder", true, "ar"},
        {"the user's folder link to another user's", "folder", true, "ro"},
        {"a member's link at a folder deeper down", "deeper", false, "o"},
        {"the user's own link at a folder deeper down", "deeper", true, "r"},
        {"a member's folder link on the way to a file", "way", false, "o"},
        {"the user's folder link to another user's, on the way to a file", "way", true, "ro"},
        {"the user's own folder link on the way to a file", "way", true, "r"},
    };
    const bool root = geteuid() == 0;
    int n = 0;
    for (const ChainCase& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string makers = c.makers;
        const bool others = makers.find_first_not_of('r') != std::string::npos;
        if ((c.as_user || others) && !root) {
            std::printf("skipped: %s: links of other accounts, and a second user, need the administrator\n", c.label);
            continue;
        }
        if (c.as_user && others && players::caseSkipped(c.label))
            continue;
        const std::string kind = c.kind, where = "chain-" + std::to_string(++n);
        const uid_t runner = c.as_user ? players::first : geteuid();
        const uid_t other = c.as_user ? players::second : players::first;
        const bool cpio_case = kind == "way";
        const std::string good = cpio_case ? good_cpio : good_tar, failing = cpio_case ? failing_cpio : failing_tar;
        give_world = true;
        Installed first = install(good, where, c.as_user);
        ASSERT_EQ(first.run.exitCode, 0) << first.run.output;
        give_world = false;

        // The running user's file or folder the chain ends at, and the
        // shared folder of the chain's second link.
        const std::string priv = tmp.file("private-" + std::to_string(n)), shared = world + "/shared-" + where;
        const bool to_file = kind == "file";
        const std::string end = priv + (to_file ? "/keys.txt" : "/folder");
        if (to_file) {
            tmp.write("private-" + std::to_string(n) + "/keys.txt", "the running user's own keys\n");
            chmod(end.c_str(), 0600);
        } else {
            tmp.write("private-" + std::to_string(n) + "/folder/mine.txt", "the running user's own\n");
        }
        ASSERT_EQ(0, mkdir(shared.c_str(), 0755));
        chmod(shared.c_str(), 01777);
        if (c.as_user)
            vntest::runProgram({"chown", "-R", "65534:65534", priv});
        const std::string rel = kind == "file" ? "docs/keys.txt" : kind == "folder" ? "maps"
                              : kind == "deeper"                  ? "maps/north"
                                                                  : "docs";
        const std::string at = first.inst + "/" + rel;
        vntest::runProgram({"rm", "-rf", at});
        std::vector<std::string> links;
        for (size_t i = 0; i < makers.size(); ++i)
            links.push_back(i == 0 ? at : shared + "/link" + std::to_string(i));
        for (size_t i = 0; i < links.size(); ++i) {
            const std::string& to = i + 1 < links.size() ? links[i + 1] : end;
            ASSERT_EQ(0, symlink(to.c_str(), links[i].c_str())) << links[i];
            const uid_t owner = makers[i] == 'r' ? runner : makers[i] == 'a' ? 0 : other;
            if (root) {
                ASSERT_EQ(0, lchown(links[i].c_str(), owner, owner));
            }
        }
        auto owners = [&] {
            std::string out;
            for (const std::string& link : links) {
                struct stat st;
                out += lstat(link.c_str(), &st) == 0 && S_ISLNK(st.st_mode) ? std::to_string(st.st_uid) + " " : "- ";
            }
            return out;
        };
        const auto world_before = installertest::tree(world), private_before = installertest::tree(priv);
        const std::string owners_before = owners();
        const auto shared_before = installertest::tree(shared);

        Installed failed = install(failing, where, c.as_user);
        EXPECT_EQ(failed.run.exitCode, 3) << failed.run.output;
        EXPECT_EQ(installertest::tree(world), world_before);
        EXPECT_EQ(installertest::tree(priv), private_before);
        EXPECT_EQ(owners(), owners_before);

        Installed again = install(good, where, c.as_user);
        EXPECT_EQ(again.run.exitCode, 0) << again.run.output;
        EXPECT_NE(again.run.output.find("Installation complete."), std::string::npos) << again.run.output;
        EXPECT_EQ(again.run.output.find("Refusing"), std::string::npos) << again.run.output;
        const bool followed = makers.find('o') == std::string::npos;
        const auto got = installed(again.inst);
        const auto behind = installertest::tree(priv);
        EXPECT_EQ(installertest::tree(shared), shared_before);
        EXPECT_EQ(owners().substr(owners().find(' ') + 1), owners_before.substr(owners_before.find(' ') + 1));
        if (followed) {
            // The chain stays, and leads the product's files where the
            // user put that part of it.
            EXPECT_EQ(got.at(rel), "link " + (links.size() > 1 ? links[1] : end));
            if (kind == "file") {
                EXPECT_EQ(behind.at("keys.txt"), "file 0644 keys, as the archive has them\n");
            } else {
                const std::string inside = kind == "folder" ? "folder/north/first.map"
                                         : kind == "deeper" ? "folder/first.map"
                                                            : "folder/keys.txt";
                const std::string member = kind == "way" ? "keys, as the archive has them\n" : "first map\n";
                EXPECT_EQ(behind.at(inside), "file 0644 " + member);
                EXPECT_EQ(behind.at("folder/mine.txt"), "file 0644 the running user's own\n");
            }
        } else {
            // Nothing behind the chain changed; the product is whole in
            // its own folder.
            EXPECT_EQ(behind, private_before);
            EXPECT_EQ(got.at(rel), kind == "file" ? "file 0644 keys, as the archive has them\n" : "dir 0755");
            if (kind == "way") {
                EXPECT_EQ(got.at("docs/keys.txt"), "file 0644 keys, as the archive has them\n");
            } else if (kind != "file") {
                EXPECT_EQ(got.at("maps/north/first.map"), "file 0644 first map\n");
            }
        }
        EXPECT_EQ(installertest::kept_names(installertest::tree(world)), std::vector<std::string>());
        forget_product();
    }
    give_world = true;
}

TEST_F(Archives, FoldersInAGroupsFolderKeepItsSetGroupIdBitAndGroup)
{
    // An install folder shared with a group (2775): each folder made below
    // it gets the set-group-ID bit and the group from its parent, as mkdir
    // gives them, and keeps the bit under the archive's own mode, so that
    // every file is the group's, those a reinstall makes too.
    const gid_t group = geteuid() == 0 ? players::shared : getegid();
    tmp.write("grouped/maps/north/first.map", "first\n");
    tmp.write("grouped/sound/effects/ding.txt", "ding\n");
    tmp.write("grouped/docs/guide.txt", "guide\n");
    const std::string medium = medium_with("grouped.tar.gz", "tar -czf \"$OUT\" maps sound docs", "grouped");
    const std::string shared = world + "/group";
    ASSERT_EQ(0, mkdir(shared.c_str(), 0775));
    ASSERT_EQ(0, chown(shared.c_str(), uid_t(-1), group));
    ASSERT_EQ(0, chmod(shared.c_str(), 02775));
    for (const char* pass : {"the first installation", "a reinstall"}) {
        SCOPED_TRACE(pass);
        Installed r = install(medium, "group");
        ASSERT_EQ(r.run.exitCode, 0) << r.run.output;
        const auto got = installed(r.inst);
        EXPECT_EQ(got.at("maps"), "dir 2755");
        EXPECT_EQ(got.at("maps/north"), "dir 2755");
        EXPECT_EQ(got.at("sound/effects"), "dir 2755");
        EXPECT_EQ(got.at("docs"), "dir 2755");
        for (const auto& [path, what] : installertest::tree(shared)) {
            struct stat st;
            ASSERT_EQ(0, lstat((shared + "/" + path).c_str(), &st)) << path;
            EXPECT_EQ(st.st_gid, group) << path;
            if (S_ISDIR(st.st_mode)) {
                EXPECT_NE(st.st_mode & S_ISGID, 0u) << path;
            }
        }
    }
    forget_product();
}

TEST_F(Archives, TheUsersLinkedFileInAFolderSetupCannotWriteIsWrittenInPlace)
{
    // The user's link docs/keys.txt leads to the user's own file in a folder
    // of the administrator's that the user may not change: the file cannot
    // be moved aside, so the reinstall writes it in place, as opening it for
    // writing does, a copy of its bytes and mode kept in the run's own
    // folder. A failed run gives them back, and so does the run after a
    // killed one; a complete one leaves no copy. Where the home has no room
    // for the copy, the file is not touched and the run ends with the
    // reason.
    if (geteuid() != 0)
        GTEST_SKIP() << "a folder of another account's holding the user's file needs the administrator";
    tmp.write("inplace/docs/keys.txt", "keys, as the archive has them\n");
    const std::string command = "tar -czf \"$OUT\" docs && echo bad > \"$(dirname \"$OUT\")/bad.txt\"";
    const std::string good = medium_with("inplace.tar.gz", command, "inplace"),
                      failing = medium_with("inplace-bad.tar.gz", command, "inplace",
                                            "<files md5sum=\"00000000000000000000000000000000\">bad.txt</files>"),
                      slow = medium_with("inplace-slow.tar.gz", command, "inplace",
                                         "<script>echo SCRIPT-RUNNING; sleep 5</script>");
    const std::string admins = tmp.file("admins"), mine = admins + "/keys.txt";
    int n = 0;
    for (const char* ending : {"completes", "fails", "is killed", "finds no room for the copy"}) {
        SCOPED_TRACE(std::string("the reinstall ") + ending);
        const std::string where = std::string("inplace-") + std::to_string(++n);
        const bool full = std::string(ending) == "finds no room for the copy";
        // The small home goes with the case, however it ends.
        struct small_home {
            std::string at;
            ~small_home()
            {
                if (!at.empty())
                    umount2(at.c_str(), MNT_DETACH);
            }
        } mounted;
        if (full) {
            const std::string why = installertest::mount_small_home(home, setup_bin());
            if (!why.empty()) {
                std::printf("skipped: %s: %s\n", ending, why.c_str());
                continue;
            }
            mounted.at = home;
        }
        give_world = true;
        Installed first = install(good, where, true);
        ASSERT_EQ(first.run.exitCode, 0) << first.run.output;
        give_world = false;
        tmp.write("admins/keys.txt", "the user's own keys\n");
        ASSERT_EQ(0, chown(mine.c_str(), 65534, 65534));
        ASSERT_EQ(0, chmod(mine.c_str(), 0640));
        ASSERT_EQ(0, chmod(admins.c_str(), 0755));
        const std::string link = first.inst + "/docs/keys.txt";
        ASSERT_EQ(0, unlink(link.c_str()));
        ASSERT_EQ(0, symlink(mine.c_str(), link.c_str()));
        ASSERT_EQ(0, lchown(link.c_str(), 65534, 65534));
        if (full) {
            // The user's file is larger than what is left of the home.
            tmp.write("admins/keys.txt", std::string(1 << 20, 'k'));
            installertest::leave_free(home, 64 << 10);
        }
        const auto world_before = installertest::tree(world), admins_before = installertest::tree(admins);

        if (full) {
            Installed again = install(good, where, true);
            EXPECT_EQ(again.run.exitCode, 3) << again.run.output;
            EXPECT_NE(again.run.output.find("Couldn't keep a copy of '" + mine + "': No space left on device"),
                      std::string::npos)
                << again.run.output;
            EXPECT_EQ(installertest::tree(admins), admins_before);
            EXPECT_EQ(installertest::tree(world), world_before);
        } else if (std::string(ending) == "completes") {
            Installed again = install(good, where, true);
            EXPECT_EQ(again.run.exitCode, 0) << again.run.output;
            EXPECT_NE(again.run.output.find("Installation complete."), std::string::npos) << again.run.output;
            EXPECT_EQ(installed(again.inst).at("docs/keys.txt"), "link " + mine);
            EXPECT_EQ(installertest::tree(admins).at("keys.txt"), "file 0644 keys, as the archive has them\n");
            struct stat st;
            ASSERT_EQ(0, stat(mine.c_str(), &st));
            EXPECT_EQ(st.st_uid, 65534u);
            // No copy is left in the run's folder.
            EXPECT_FALSE(vntest::pathExists(home + "/.quor/runs"));
        } else if (std::string(ending) == "fails") {
            Installed again = install(failing, where, true);
            EXPECT_EQ(again.run.exitCode, 3) << again.run.output;
            EXPECT_EQ(again.run.output.find("Unable to"), std::string::npos) << again.run.output;
            EXPECT_EQ(installertest::tree(world), world_before);
            EXPECT_EQ(installertest::tree(admins), admins_before);
        } else {
            installertest::PtyStep kill;
            kill.afterOutput = "SCRIPT-RUNNING";
            kill.action = installertest::PtyStep::Signal;
            kill.signal = SIGKILL;
            auto killed = installertest::runOnPtySteps(setup_command(first.inst, true), setup_env(), slow, "", {kill});
            ASSERT_EQ(killed.stepsDone, 1) << killed.output;
            ASSERT_TRUE(killed.signaled && killed.signal == SIGKILL) << killed.output;
            EXPECT_EQ(vntest::readFile(mine), "keys, as the archive has them\n");
            // The next run gives the bytes back as it starts, and then ends
            // at its first question, its input being at its end.
            auto next = installertest::runOnPty(setup_command(first.inst, true, nullptr, false), setup_env(), good,
                                                "\x04");
            EXPECT_NE(next.output.find("Finished the rollback of an earlier run of setup for arch (process " +
                                       std::to_string(killed.pid) + ")"),
                      std::string::npos)
                << next.output;
            EXPECT_EQ(installertest::tree(admins), admins_before);
            EXPECT_EQ(installertest::without_database_home(installertest::tree(world)),
                      installertest::without_database_home(world_before));
        }
        forget_product();
    }
    give_world = true;
}

TEST_F(Archives, TheArchivesOwnLinksOutOfTheFolderAreNeverWrittenThrough)
{
    // An archive's link that leads out of the install folder is made, but
    // no member goes through it: one below it is refused with a warning, and
    // one in its place replaces the link.
    const std::string outside = world + "/outside";
    tmp.write("world/outside/target.txt", "outside, untouched\n");
    mkdir(tmp.file("escape").c_str(), 0755);
    symlink(outside.c_str(), tmp.file("escape/out").c_str());
    symlink((outside + "/target.txt").c_str(), tmp.file("escape/keys.txt").c_str());
    tmp.write("escape-more/out/planted.txt", "planted\n");
    tmp.write("escape-more/keys.txt", "the archive's keys\n");
    const FormatCase cases[] = {
        {"GNU tar", "escape.tar",
         "tar -cf \"$OUT\" out keys.txt && tar -rf \"$OUT\" -C ../escape-more out/planted.txt keys.txt"},
        {"bsdtar, appended", "escape-bsd.tar",
         "bsdtar -cf \"$OUT\" out keys.txt && bsdtar -rf \"$OUT\" -C ../escape-more out/planted.txt keys.txt"},
    };
    const auto outside_before = installertest::tree(outside);
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.label);
        Installed r = install(medium_with(c.archive, c.command, "escape"), c.archive);
        EXPECT_EQ(r.run.exitCode, 0) << r.run.output;
        EXPECT_NE(r.run.output.find("Refusing to unpack 'out/planted.txt' outside the install folder"),
                  std::string::npos)
            << r.run.output;
        const auto got = installed(r.inst);
        EXPECT_EQ(got.at("out"), "link " + outside);
        EXPECT_EQ(got.at("keys.txt"), "file 0644 the archive's keys\n");
        EXPECT_EQ(installertest::tree(outside), outside_before);
        forget_product();
    }
}

struct FailureCase {
    const char* label;
    const char* archive;
    const char* command;  // run in the folder "bad"
    std::string message;
};

TEST_F(Archives, FailuresEndTheRunAndLeaveTheDiskAsBefore)
{
    // A file that must not go: the install folder's parent holds it.
    tmp.write("world/kept/old.txt", "from before\n");
    tmp.write("bad/clash", "a file\n");
    tmp.write("bad-dir/clash/inner.txt", "a file where a file stands\n");
    tmp.write("bad/one.txt", "one\n");
    tmp.write("bad/first.txt", "first\n");
    link(tmp.file("bad/first.txt").c_str(), tmp.file("bad/second.txt").c_str());
    std::string notes;
    for (int i = 0; i < 40; ++i)
        notes += "Line " + std::to_string(i) + " of plain text, not an archive.\n";
    tmp.write("bad/notes.txt", notes);
    const FailureCase cases[] = {
        {"a member that cannot be written (tar)", "clash.tar",
         "tar -cf \"$OUT\" one.txt clash -C ../bad-dir clash/inner.txt",
         "Unable to unpack 'clash/inner.txt' from clash.tar"},
        {"a member that cannot be written (cpio)", "clash.cpio",
         "(echo one.txt; echo clash) | cpio --quiet -o -H newc > \"$OUT\" && cd ../bad-dir && "
         "echo clash/inner.txt | cpio --quiet -o -A -H newc -O \"$OUT\"",
         "Unable to unpack 'clash/inner.txt' from clash.cpio"},
        {"a hard link whose file the archive lost", "lost.tar",
         "tar -cf \"$OUT\" one.txt first.txt second.txt && tar --delete -f \"$OUT\" first.txt",
         "'second.txt' is a link to 'first.txt', which is no file of the archive"},
        {"compress data", "old.tar.Z", "bsdtar -cZf \"$OUT\" one.txt",
         "old.tar.Z is compressed in a form that cannot be unpacked"},
        {"not an archive", "notes.tar", "cp notes.txt \"$OUT\"", "The archive notes.tar is damaged"},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.label);
        auto before = installertest::tree(world);
        std::string medium = medium_with(c.archive, c.command, "bad");
        Installed r = install(medium, "kept/new");
        EXPECT_EQ(r.run.exitCode, 3) << r.run.output;
        EXPECT_NE(r.run.output.find(c.message), std::string::npos) << r.run.output;
        EXPECT_NE(r.run.output.find("Install aborted - cleaning up files"), std::string::npos) << r.run.output;
        EXPECT_EQ(r.run.output.find("Unable to remove"), std::string::npos) << r.run.output;
        EXPECT_EQ(installertest::tree(world), before);
    }
}

} // namespace
