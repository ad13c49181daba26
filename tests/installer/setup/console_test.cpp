// The console front end as a user meets it: setup and uninstall with a
// temporary home (the demo programs' VN_DEMO_HOME) under tmux, and the
// dialogue's rules on a pseudo-terminal.
#include "detect.h"
#include "md5.h"
#include "regvault.h"

#include "pty.h"
#include "tmux.h"
#include "tree.h"

#include "harness/childprocess.h"
#include "harness/tempdir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <set>

namespace {

std::string setup_bin() { return std::getenv("SETUP_BIN"); }
std::string uninstall_bin() { return std::getenv("UNINSTALL_BIN"); }
std::string medium() { return std::string(std::getenv("VN_DATA_DIR")) + "/installer/medium"; }

bool exists(const std::string& path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

class Console : public ::testing::Test {
protected:
    void SetUp() override
    {
        home = tmp.file("home");
        sysroot = tmp.file("sys");
        tmp.write("home/bin/.keep", "");
        tmp.write("sys/usr/share/applications/.keep", "");
    }
    std::vector<std::string> env() const
    {
        return {"VN_DEMO_HOME=" + home, "VN_DEMO_ROOT=" + sysroot, "HOME=" + home, "LANG=C",
                "SETUP_LIBC=glibc-2.1", "PATH=" + std::string(std::getenv("PATH"))};
    }
    std::string env_words() const
    {
        std::string out;
        for (const std::string& e : env())
            out += "'" + e + "' ";
        return out;
    }
    // A command line for tmux: the program in the medium folder, its exit
    // status written where the test can wait for it.
    std::string shell_command(const std::string& program, const std::string& args, const std::string& dir)
    {
        return "cd '" + dir + "' && env " + env_words() + "PAGER=more '" + program + "' " + args +
               "; echo \"EXIT=$?\"; sleep 600";
    }
    vntest::ChildResult uninstall(const std::vector<std::string>& args)
    {
        std::vector<std::string> argv = {uninstall_bin()};
        argv.insert(argv.end(), args.begin(), args.end());
        return vntest::runProgram(argv, env());
    }
    installertest::PtyResult setup_on_pty(const std::vector<std::string>& args, const std::string& dir,
                                          const std::string& input, const std::string& interrupt_after = "")
    {
        std::vector<std::string> argv = {setup_bin()};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<std::string> e = env();
        e.push_back("PAGER=cat");
        return installertest::runOnPty(argv, e, dir, input + "\x04", interrupt_after);
    }
    // The registered entries of the product: path -> checksum or kind.
    std::map<std::string, std::string> registered(const char* product)
    {
        detect_set_home(home.c_str());
        std::map<std::string, std::string> out;
        if (product_t* p = quor_openproduct(product)) {
            for (product_component_t* c = quor_getfirst_component(p); c; c = quor_getnext_component(c))
                for (product_option_t* o = quor_getfirst_option(c); o; o = quor_getnext_option(o))
                    for (product_file_t* f = quor_getfirst_file(o); f; f = quor_getnext_file(f)) {
                        const unsigned char* md5 = quor_getmd5_file(f);
                        out[quor_getpath_file(f)] = std::string(quor_getname_component(c)) + "/" + quor_getname_option(o) +
                                                    (md5 ? std::string(" md5 ") + get_md5(md5) : std::string());
                    }
            quor_closeproduct(p);
        }
        detect_set_home(nullptr);
        return out;
    }

    vntest::TempDir tmp;
    std::string home, sysroot;
};

TEST_F(Console, InstallUpgradeAndUninstallTheSampleMedium)
{
    const std::string inst = home + "/games/glint";
    // A neighbour whose name starts like the install folder's.
    tmp.write("home/games/glint-saves/slot1.sav", "saved\n");

    installertest::TmuxSession t(shell_command(setup_bin(), "", medium()));
    // The licence goes through the pager; one that waits at the end of
    // the text is left with q, as a user would.
    ASSERT_TRUE(t.waitFor("This sample product exists to exercise the installer.")) << t.screen();
    if (!t.waitFor("Do you agree with the license? [Y/n]", 2000))
        t.type("q", false);
    ASSERT_TRUE(t.waitFor("Do you agree with the license? [Y/n]")) << t.screen();
    t.type("y");
    ASSERT_TRUE(t.waitFor("README.txt file ? [Y/n]")) << t.screen();
    t.type("n");
    ASSERT_TRUE(t.waitFor("Please enter the installation path [" + inst + "]")) << t.screen();
    t.type("");
    ASSERT_TRUE(t.waitFor("Please enter the path in which to create the symbolic links [~/bin]")) << t.screen();
    t.type("");
    ASSERT_TRUE(t.waitFor("Install Glint Garden game? [Y/n/?]")) << t.screen();
    t.type("?");
    ASSERT_TRUE(t.waitFor("The game, its guide and its maps.")) << t.screen();
    t.type("y");
    ASSERT_TRUE(t.waitFor("Install Sound pack? [Y/n]")) << t.screen();
    t.type("");
    ASSERT_TRUE(t.waitFor("Install Music track? [N/y]")) << t.screen();
    t.type("");
    ASSERT_TRUE(t.waitFor("Do you want to install startup menu entries? [Y/n]")) << t.screen();
    t.type("y");
    ASSERT_TRUE(t.waitFor("MB will be installed.")) << t.screen();
    ASSERT_TRUE(t.waitFor("Continue install? [Y/n]")) << t.screen();
    t.type("y");
    ASSERT_TRUE(t.waitFor("Would you like to start now? [Y/n]")) << t.screen();
    std::string screen = t.screen();
    EXPECT_NE(screen.find("Installing Glint Garden game ...\n"), std::string::npos) << screen;
    EXPECT_NE(screen.find("% - " + inst + "/"), std::string::npos) << screen;
    EXPECT_NE(screen.find("Installing Sound pack ...\n"), std::string::npos) << screen;
    EXPECT_NE(screen.find("Installation complete.\n"), std::string::npos) << screen;
    t.type("n");
    ASSERT_TRUE(t.waitFor("EXIT=0")) << t.screen();

    // Files with their checksums, links, folders, scripts, the uninstall
    // script, the menu entry and the shared uninstaller.
    auto entries = registered("glint");
    EXPECT_EQ(entries[inst + "/docs/guide.txt"].rfind("Base/Glint Garden game md5 ", 0), 0u) << entries[inst + "/docs/guide.txt"];
    EXPECT_EQ(entries[inst + "/sound/effects/wind.snd"].rfind("Base/Sound pack md5 ", 0), 0u);
    EXPECT_EQ(entries[inst + "/maps/north"], "Base/Glint Garden game");
    EXPECT_EQ(entries[home + "/bin/glint"], "Base/Glint Garden game");
    EXPECT_EQ(entries[sysroot + "/usr/share/applications/Games/glint.desktop"].rfind("Base/Glint Garden game md5 ", 0),
              0u);
    EXPECT_EQ(entries.count(inst + "/README.txt"), 1u);
    EXPECT_EQ(entries.count(inst + "/LICENSE.txt"), 1u);
    EXPECT_EQ(entries.count(inst + "/music/theme.txt"), 0u);
    std::string document = vntest::readFile(inst + "/.manifest/glint.xml");
    EXPECT_NE(document.find("<script type=\"pre-uninstall\">preun</script>"), std::string::npos) << document;
    EXPECT_TRUE(exists(inst + "/uninstall"));
    EXPECT_TRUE(exists(home + "/.quor/installed/bin/Linux/x86/uninstall"));
    EXPECT_NE(vntest::readFile(sysroot + "/usr/share/applications/Games/glint.desktop").find("Exec=" + inst + "/glint\n"),
              std::string::npos);

    auto listed = uninstall({"-l"});
    EXPECT_EQ(listed.out, "Installed products:\n\tglint: installed in " + inst + "\n") << listed.err;

    // A second run of the same product adds the music to its entry.
    auto again = setup_on_pty({"-o", "Music track"}, medium(), "n\n");
    EXPECT_EQ(again.exitCode, 0) << again.output;
    EXPECT_EQ(registered("glint")[inst + "/music/theme.txt"].rfind("Music/Music track md5 ", 0), 0u);
    EXPECT_NE(registered("glint")[inst + "/docs/guide.txt"], "");

    auto before = installertest::tree(home);
    auto removed = uninstall({"glint", "Music"});
    EXPECT_EQ(removed.exitCode, 0) << removed.err;
    auto after = installertest::tree(home);
    std::set<std::string> gone;
    for (const auto& [path, what] : before)
        if (!after.count(path))
            gone.insert(path);
    // The second run copied the read-me and the licence again, under the
    // option it copied last: they belong to the music now.
    EXPECT_EQ(gone, (std::set<std::string>{"games/glint/music", "games/glint/music/theme.txt",
                                           "games/glint/README.txt", "games/glint/LICENSE.txt"}));

    removed = uninstall({"glint"});
    EXPECT_EQ(removed.exitCode, 0) << removed.err;
    EXPECT_NE(removed.out.find("Removing glint from " + inst), std::string::npos) << removed.out;
    // What stays is what the product did not install.
    std::map<std::string, std::string> left;
    for (const auto& [path, what] : installertest::tree(home))
        if (path.rfind(".quor", 0) != 0)
            left[path] = what;
    EXPECT_EQ(left, (std::map<std::string, std::string>{
                        {"bin", "dir 0755"},
                        {"bin/.keep", "file 0644 "},
                        {"games", "dir 0755"},
                        {"games/glint", "dir 0755"},
                        {"games/glint/sound", "dir 0755"},
                        {"games/glint/sound/installed.txt",
                         "file 0644 Sound pack installed into " + inst + "\n"},
                        {"games/glint-saves", "dir 0755"},
                        {"games/glint-saves/slot1.sav", "file 0644 saved\n"},
                    }));
    EXPECT_FALSE(exists(sysroot + "/usr/share/applications/Games/glint.desktop"));
    EXPECT_EQ(uninstall({"-l"}).out, "Installed products:\n");
}

} // namespace
