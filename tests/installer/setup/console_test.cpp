// The console front end as a user meets it: setup and uninstall with a
// temporary home (the demo programs' VN_DEMO_HOME) under tmux, and the
// dialogue's rules on a pseudo-terminal.
#include "console.h"
#include "detect.h"
#include "install.h"
#include "md5.h"
#include "regvault.h"

#include "pty.h"
#include "smallhome.h"
#include "tmux.h"
#include "tree.h"

#include "harness/childprocess.h"
#include "harness/tempdir.h"
#include "harness/testrun.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>

namespace {

// SETUP_BIN, UNINSTALL_BIN and VN_DATA_DIR have to be set before the tests run: a std::string
// cannot be built from the null pointer that getenv returns for an unset variable.
std::string setup_bin() { return std::getenv("SETUP_BIN"); }
std::string uninstall_bin() { return std::getenv("UNINSTALL_BIN"); }
std::string medium() { return std::string(std::getenv("VN_DATA_DIR")) + "/installer/medium"; }

class Console : public ::testing::Test {
protected:
    // Sets the two paths before any test body runs, because env() and the helpers below read them.
    // The .keep files are there for their folders: writing them creates home/bin, where links go,
    // and the applications folder, where menu entries go.
    void SetUp() override
    {
        home = tmp.file("home");
        sysroot = tmp.file("sys");
        tmp.write("home/bin/.keep", "");
        tmp.write("sys/usr/share/applications/.keep", "");
    }
    // Built afresh at each call from the current value of home, so a test that points home
    // elsewhere changes what the programs see from then on. LANG=C keeps the messages in the
    // English that the tests compare with.
    std::vector<std::string> env() const
    {
        return {"SETUP_NO_DIALOG=1", "VN_DEMO_HOME=" + home, "VN_DEMO_ROOT=" + sysroot, "HOME=" + home, "LANG=C",
                "SETUP_LIBC=glibc-2.1", "PATH=" + std::string(std::getenv("PATH"))};
    }
    // Each setting is put in single quotes and followed by a space, ready to stand after `env` on
    // a shell command line. No value may contain a single quote itself, or the quoting ends early.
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
        // PAGER can follow env_words() directly because that text ends in a space. args goes in
        // unquoted, so a caller quotes its own paths. The final sleep keeps the session open after
        // the program has ended, so that the EXIT line and the screen above it can still be read.
        return "cd '" + dir + "' && env " + env_words() + "PAGER=more '" + program + "' " + args +
               "; echo \"EXIT=$?\"; sleep 600";
    }
    // Runs the uninstaller without a terminal and keeps its two output streams apart, so a test
    // can compare the whole of .out and show .err only when something fails.
    vntest::ChildResult uninstall(const std::vector<std::string>& args)
    {
        std::vector<std::string> argv = {uninstall_bin()};
        argv.insert(argv.end(), args.begin(), args.end());
        return vntest::runProgram(argv, env());
    }
    // Runs setup with all its answers typed ahead. The text in interrupt_after, when given, is the
    // output after which the run is interrupted.
    installertest::PtyResult setup_on_pty(const std::vector<std::string>& args, const std::string& dir,
                                          const std::string& input, const std::string& interrupt_after = "")
    {
        std::vector<std::string> argv = {setup_bin()};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<std::string> e = env();
        e.push_back("PAGER=cat");
        // The added byte is Ctrl-D, which a terminal turns into end of input when it comes at the
        // start of a line. A question beyond the given answers therefore meets end of input
        // instead of waiting for ever. For this to work, input has to be empty or end in a
        // newline.
        return installertest::runOnPty(argv, e, dir, input + "\x04", interrupt_after);
    }
    // The registered entries of the product: path -> checksum or kind.
    std::map<std::string, std::string> registered(const char* product)
    {
        // The database is read here in the test process, not through a program, so the library has
        // to be pointed at the temporary home first. A product that cannot be opened gives an
        // empty map, which is how tests check that nothing is recorded.
        detect_set_home(home.c_str());
        std::map<std::string, std::string> out;
        if (product_t* p = quor_openproduct(product)) {
            for (product_component_t* c = quor_getfirst_component(p); c; c = quor_getnext_component(c))
                for (product_option_t* o = quor_getfirst_option(c); o; o = quor_getnext_option(o))
                    for (product_file_t* f = quor_getfirst_file(o); f; f = quor_getnext_file(f)) {
                        // Null for an entry without a checksum. Its value is then just component
                        // and option, as in "Base/Glint Garden game"; with one it goes on with "
                        // md5 " and the checksum.
                        const unsigned char* md5 = quor_getmd5_file(f);
                        out[quor_getpath_file(f)] = std::string(quor_getname_component(c)) + "/" + quor_getname_option(o) +
                                                    (md5 ? std::string(" md5 ") + get_md5(md5) : std::string());
                    }
            quor_closeproduct(p);
        }
        // Takes the override back, so that later library calls in this process do not go on using
        // a home that belongs to this test.
        detect_set_home(nullptr);
        return out;
    }

    // A medium of one option, with the given program as its uninstaller.
    std::string small_medium(const std::string& product, const std::string& uninstaller)
    {
        // The product name becomes part of a folder name and goes unescaped into the XML, so it
        // must be a plain word.
        std::string dir = tmp.file("medium-" + product);
        tmp.write("medium-" + product + "/setup.data/setup.xml",
                  "<install product='" + product + "' desc='" + product +
                      "' version='1' nobinaries='yes'><option install='true'>Main<files>a.txt</files></option>"
                      "</install>");
        tmp.write("medium-" + product + "/a.txt", "a");
        std::string bin = dir + "/setup.data/bin/Linux/x86/uninstall";
        // cp does not create folders, so the path down to the uninstaller has to exist first.
        vntest::runProgram({"mkdir", "-p", dir + "/setup.data/bin/Linux/x86"});
        vntest::runProgram({"cp", uninstaller, bin});
        // The given uninstaller may be a plain text file written by a test, which has no execute
        // permission.
        chmod(bin.c_str(), 0755);
        return dir;
    }
    // The medium's uninstaller is the source and the one under .quor in the home is the copy setup
    // makes, shared by all products there. Tests compare the two byte for byte.
    std::string real_uninstaller() const { return medium() + "/setup.data/bin/Linux/x86/uninstall"; }
    std::string shared_uninstaller() const { return home + "/.quor/installed/bin/Linux/x86/uninstall"; }
    // Runs a product's uninstall script as a user does.
    vntest::ChildResult uninstall_script(const std::string& inst)
    {
        // The script gets the same environment as setup had, so it looks for the product in the
        // temporary home.
        return vntest::runProgram({"sh", inst + "/uninstall"}, env());
    }

    // Owns everything a test writes. home and sysroot are only paths below it, filled in by SetUp.
    vntest::TempDir tmp;
    std::string home, sysroot;
};

// Takes one product through its whole life: a full dialogue, a second run that adds a component,
// removal of that component, then removal of the rest. Each wait is an ASSERT because the next
// answer makes sense only at the question it was meant for; a missed question would shift all
// later answers.
TEST_F(Console, InstallUpgradeAndUninstallTheSampleMedium)
{
    const std::string inst = home + "/games/glint";
    // A neighbour whose name starts like the install folder's.
    tmp.write("home/games/glint-saves/slot1.sav", "saved\n");

    installertest::TmuxSession t(shell_command(setup_bin(), "", medium()));
    // The licence goes through the pager; one that waits at the end of
    // the text is left with q, as a user would.
    ASSERT_TRUE(t.waitFor("This sample product exists to exercise the installer.")) << t.screen();
    // A pager that leaves by itself at the end of the text brings the question within two seconds.
    // If the question is not there by then, the pager is still waiting and gets a q, sent without
    // the usual Enter.
    if (!t.waitFor("Do you agree with the license? [Y/n]", 2000))
        t.type("q", false);
    ASSERT_TRUE(t.waitFor("Do you agree with the license? [Y/n]")) << t.screen();
    t.type("y");
    ASSERT_TRUE(t.waitFor("README.txt file ? [Y/n]")) << t.screen();
    // Declines only to view the read-me. The file is still installed, as the check of its entry
    // below shows.
    t.type("n");
    ASSERT_TRUE(t.waitFor("Please enter the installation path [" + inst + "]")) << t.screen();
    // An empty answer takes the value in brackets, here the install folder that all later paths
    // are built on.
    t.type("");
    ASSERT_TRUE(t.waitFor("Please enter the path in which to create the symbolic links [~/bin]")) << t.screen();
    t.type("");
    ASSERT_TRUE(t.waitFor("Install Glint Garden game? [Y/n/?]")) << t.screen();
    // Asking for help does not answer the question: after the help text the same option still
    // waits for its y.
    t.type("?");
    ASSERT_TRUE(t.waitFor("The game, its guide and its maps.")) << t.screen();
    t.type("y");
    ASSERT_TRUE(t.waitFor("Install Sound pack? [Y/n]")) << t.screen();
    // Empty answers take the capital letter. Sound pack shows [Y/n] and is installed, Music track
    // shows [N/y] and is not; the entries checked below confirm both.
    t.type("");
    ASSERT_TRUE(t.waitFor("Install Music track? [N/y]")) << t.screen();
    t.type("");
    ASSERT_TRUE(t.waitFor("Do you want to install startup menu entries? [Y/n]")) << t.screen();
    t.type("y");
    ASSERT_TRUE(t.waitFor("MB will be installed.")) << t.screen();
    ASSERT_TRUE(t.waitFor("Continue install? [Y/n]")) << t.screen();
    t.type("y");
    ASSERT_TRUE(t.waitFor("Would you like to start now? [Y/n]")) << t.screen();
    // The screen is kept before the last answer is given, while the progress lines are still on
    // view.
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
    // rfind(text, 0) == 0 asks whether the value starts with the text, which leaves the checksum
    // itself open. A path that is not registered yields an empty string through operator[], so it
    // fails the comparison instead of passing unseen.
    EXPECT_EQ(entries[inst + "/docs/guide.txt"].rfind("Base/Glint Garden game md5 ", 0), 0u) << entries[inst + "/docs/guide.txt"];
    EXPECT_EQ(entries[inst + "/sound/effects/wind.snd"].rfind("Base/Sound pack md5 ", 0), 0u);
    // The whole value is compared here and for the link in bin, which proves that such entries
    // carry no checksum.
    EXPECT_EQ(entries[inst + "/maps/north"], "Base/Glint Garden game");
    EXPECT_EQ(entries[home + "/bin/glint"], "Base/Glint Garden game");
    EXPECT_EQ(entries[sysroot + "/usr/share/applications/Games/glint.desktop"].rfind("Base/Glint Garden game md5 ", 0),
              0u);
    // count is used where only presence matters, and it adds no key to the map, unlike operator[].
    EXPECT_EQ(entries.count(inst + "/README.txt"), 1u);
    EXPECT_EQ(entries.count(inst + "/LICENSE.txt"), 1u);
    EXPECT_EQ(entries.count(inst + "/music/theme.txt"), 0u);
    // The product's own record lies inside its install folder; the home holds the way to find it.
    std::string document = vntest::readFile(inst + "/.manifest/glint.xml");
    EXPECT_NE(document.find("<script type=\"pre-uninstall\">preun</script>"), std::string::npos) << document;
    EXPECT_TRUE(vntest::pathExists(inst + "/uninstall"));
    EXPECT_TRUE(vntest::pathExists(home + "/.quor/installed/bin/Linux/x86/uninstall"));
    EXPECT_NE(vntest::readFile(sysroot + "/usr/share/applications/Games/glint.desktop").find("Exec=" + inst + "/glint\n"),
              std::string::npos);

    auto listed = uninstall({"-l"});
    EXPECT_EQ(listed.out, "Installed products:\n\tglint: installed in " + inst + "\n") << listed.err;

    // A second run of the same product adds the music to its entry. It
    // runs from a copy of the medium, so nothing it writes below its current
    // folder can reach the sample medium the other tests share.
    const std::string copy = tmp.file("medium-copy");
    vntest::runProgram({"cp", "-r", medium(), copy});
    auto again = setup_on_pty({"-o", "Music track"}, copy, "n\n");
    EXPECT_EQ(again.exitCode, 0) << again.output;
    // The new file has to appear under the same install folder and in its own component, although
    // this run was given no path. The next check makes sure that the entries of the first run were
    // kept beside it.
    EXPECT_EQ(registered("glint")[inst + "/music/theme.txt"].rfind("Music/Music track md5 ", 0), 0u);
    EXPECT_NE(registered("glint")[inst + "/docs/guide.txt"], "");

    // Comparing the home before and after shows exactly which paths the removal of one component
    // took away, including any it should have left alone.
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

    // A file of the user's own among the product's.
    tmp.write("home/games/glint/sound/mine.snd", "mine\n");
    // With the user's file in it, the sound folder is not empty when the product's own files are
    // gone, so that folder and the install folder above it have to survive.
    removed = uninstall({"glint"});
    EXPECT_EQ(removed.exitCode, 0) << removed.err;
    EXPECT_NE(removed.out.find("Removing glint from " + inst), std::string::npos) << removed.out;
    // What stays is what the product did not install.
    std::map<std::string, std::string> left;
    // The .quor folder and uninstall.log are the tools' own records in the home, not part of what
    // the product left behind.
    for (const auto& [path, what] : installertest::tree(home))
        if (path.rfind(".quor", 0) != 0 && path != "uninstall.log")
            left[path] = what;
    // A folder is described by its mode, a file by its mode and content, so the empty .keep ends
    // in a space. The link in bin and the docs, maps and music folders are gone, while glint-saves
    // shows that sharing the start of a name with the install folder does not make something part
    // of the product.
    EXPECT_EQ(left, (std::map<std::string, std::string>{
                        {"bin", "dir 0755"},
                        {"bin/.keep", "file 0644 "},
                        {"games", "dir 0755"},
                        {"games/glint", "dir 0755"},
                        {"games/glint/sound", "dir 0755"},
                        {"games/glint/sound/mine.snd", "file 0644 mine\n"},
                        {"games/glint-saves", "dir 0755"},
                        {"games/glint-saves/slot1.sav", "file 0644 saved\n"},
                    }));
    EXPECT_FALSE(vntest::pathExists(sysroot + "/usr/share/applications/Games/glint.desktop"));
    EXPECT_EQ(uninstall({"-l"}).out, "Installed products:\n");
}

// One row of the dialogue table: a medium, the answers typed into setup, and what must be true of
// the output, the install folder and the database afterwards.
struct DialogueCase {
    const char* what;
    std::string xml;
    // Added after "-i" and the install folder, which every row gets, so no row has to answer the
    // question for the path.
    std::vector<std::string> args;
    std::string input;  // typed ahead: the terminal echoes it before the questions
    // 0 for a finished installation and also for a refused licence, 3 for an aborted run.
    int exit_code;
    std::vector<std::string> shown;  // in this order
    std::vector<std::string> not_shown;
    std::vector<std::string> installed;  // below the install folder
    std::vector<std::string> absent;
    bool recorded;  // in the product database afterwards
};

TEST_F(Console, DialogueRules)
{
    // Only First is marked for installation, so it is offered as [Y/n] and the other two as [N/y].
    // Empty answers alone would therefore install a.txt and nothing else.
    const std::string three = "<option install='true'>First<files>a.txt</files></option>"
                              "<option>Second<files>b.txt</files></option>"
                              "<option>Third<files>c.txt</files></option>";
    // How answers meet questions: "\n\ny\n" takes First, leaves Second, takes Third and then runs
    // out at "Continue install?", so the run aborts. In the exclusive group "n\ny\ny\n" refuses
    // First and takes Second; Third is not asked, so the last y confirms the install. The meta
    // product has three entries, so 4 is out of range, and each new prompt shows the previous
    // answer in brackets: [2], [4], [abc].
    const DialogueCase cases[] = {
        {"end of input at the licence aborts",
         "<install product='p' desc='P' version='1'><eula>LICENSE.txt</eula>" + three + "</install>",
         {}, "", 3, {"Do you agree with the license?", "Install aborted - cleaning up files"}, {}, {}, {"a.txt"}, false},
        {"end of input at the last question aborts without leftovers",
         "<install product='p' desc='P' version='1'>" + three + "</install>",
         {}, "\n\ny\n", 3,
         {"Install First? [Y/n]", "Install Second? [N/y]", "Install Third? [N/y]", "Continue install? [Y/n]",
          "Install aborted"},
         {}, {}, {"a.txt", "c.txt"}, false},
        {"end of input at the start question answers no and keeps the installation",
         "<install product='p' desc='P' version='1' binarypath='" + home + "/bin'><option install='true'>First"
         "<files>a.txt</files><binary symlink='prog'>prog</binary></option></install>",
         {"-o", "First"}, "", 0, {"Installation complete.", "Would you like to start now? [Y/n]"},
         {"Install aborted", "started"}, {"a.txt", "prog", "uninstall"}, {}, true},
        {"a refused licence ends without installing",
         "<install product='p' desc='P' version='1'><eula>LICENSE.txt</eula>" + three + "</install>",
         {}, "n\n", 0, {"Do you agree with the license?"}, {"Install First?"}, {}, {"a.txt"}, false},
        {"an exclusive group stops at the alternative taken",
         "<install product='p' desc='P' version='1'><exclusive>" + three + "</exclusive></install>",
         {}, "n\ny\ny\n", 0,
         {"Install First? [Y/n]", "Install Second? [N/y]", "Continue install?", "Installation complete."},
         {"Install Third?"}, {"b.txt"}, {"a.txt", "c.txt"}, true},
        {"help, then yes",
         "<install product='p' desc='P' version='1'><option install='true'>First"
         "<help>All about the first.</help><files>a.txt</files></option></install>",
         {}, "?\ny\ny\n", 0, {"Install First? [Y/n/?]", "All about the first.", "Install First? [Y/n/?]"}, {},
         {"a.txt"}, {}, true},
        {"an invalid answer asks again",
         "<install product='p' desc='P' version='1'>" + three + "</install>",
         {}, "maybe\nn\nn\ny\ny\n", 0,
         {"Install First? [Y/n]", "Install First? [Y/n]", "Install Second? [N/y]", "Install Third? [N/y]"}, {},
         {"c.txt"}, {"a.txt", "b.txt"}, true},
        {"a meta product shows its list again after a wrong answer and quits on Q",
         "<install product='m' desc='Meta' version='1' meta='yes'><option>One</option><option install='true'>Two</option>"
         "<option>Three</option></install>",
         {}, "4\nabc\nq\n", 3,
         {"1) One\r\n2) Two\r\n3) Three\r\n", "Please choose the product to install, or Q to quit.  [2] ",
          "Please choose the product to install, or Q to quit.  [4] ",
          "Please choose the product to install, or Q to quit.  [abc] ", "Install aborted"},
         {}, {}, {}, false},
        {"express installation asks nothing more",
         "<install product='p' desc='P' version='1' express='yes' binarypath='" + home + "/bin'>" + three +
             "</install>",
         {}, "y\n", 0, {"Do you want to proceed with Express installation? [Y/n]", "Installation complete."},
         {"Install First?", "Continue install?"}, {"a.txt"}, {"b.txt", "c.txt"}, true},
        {"-o installs without questions, and nouninstall leaves no record",
         "<install product='p' desc='P' version='1' nouninstall='yes'>" + three + "</install>",
         {"-o", "Second"}, "", 0, {"Installation complete."}, {"Install First?"}, {"a.txt", "b.txt"},
         {"c.txt", "uninstall"}, false},
    };
    for (const DialogueCase& c : cases) {
        SCOPED_TRACE(c.what);
        vntest::TempDir medium_dir;
        medium_dir.write("setup.data/setup.xml", c.xml);
        // Each file's content is its own name. All three exist for every row, so an absent file
        // means that it was not chosen, not that the medium lacked it.
        for (const char* f : {"a.txt", "b.txt", "c.txt"})
            medium_dir.write(f, f);
        medium_dir.write("LICENSE.txt", "The licence.\n");
        // The program prints "started", so that word in the output would show that setup had
        // launched it.
        medium_dir.write("bin/Linux/x86/prog", "#!/bin/sh\necho started\n");
        chmod(medium_dir.file("bin/Linux/x86/prog").c_str(), 0755);
        // The row's position in the table names its folder, inst-0, inst-1 and so on. Files that
        // an earlier row leaves behind, as the one without an uninstall record does, cannot affect
        // the checks of a later one.
        std::string inst = tmp.file(std::string("inst-") + std::to_string(&c - cases));
        std::vector<std::string> args = {"-i", inst};
        // Options named with -o are added to those marked for installation: the row with "-o
        // Second" expects a.txt as well as b.txt.
        args.insert(args.end(), c.args.begin(), c.args.end());
        auto r = setup_on_pty(args, medium_dir.path(), c.input);
        EXPECT_EQ(r.exitCode, c.exit_code) << r.output;
        // Each search starts behind the previous match, which enforces the order and lets a text
        // listed twice, such as a repeated question, count only if it was really printed twice.
        // After a miss the position stays, so the remaining texts are still looked for.
        size_t at = 0;
        for (const std::string& text : c.shown) {
            size_t found = r.output.find(text, at);
            EXPECT_NE(found, std::string::npos) << text << "\n" << r.output;
            if (found != std::string::npos)
                at = found + text.size();
        }
        for (const std::string& text : c.not_shown)
            EXPECT_EQ(r.output.find(text), std::string::npos) << text << "\n" << r.output;
        for (const std::string& f : c.installed)
            EXPECT_TRUE(vntest::pathExists(inst + "/" + f)) << f;
        for (const std::string& f : c.absent)
            EXPECT_FALSE(vntest::pathExists(inst + "/" + f)) << f;
        // An open of "p" that fails counts as not recorded. This holds for aborted runs and also
        // for nouninstall, where files are installed but no entry is made.
        EXPECT_EQ(!registered("p").empty(), c.recorded);
        // The next case starts without the product.
        if (c.recorded) {
            EXPECT_EQ(uninstall({"p"}).exitCode, 0);
        }
    }
}

// A component's medium adds to a product that is already installed, so the order matters: the
// extra medium is tried first without its product, then the base is installed, then the extra
// again.
TEST_F(Console, ComponentOfAnInstalledProduct)
{
    vntest::TempDir base, extra;
    base.write("setup.data/setup.xml", "<install product='p' desc='P' version='1'><option install='true'>Main"
                                       "<files>a.txt</files></option></install>");
    base.write("a.txt", "a");
    extra.write("setup.data/setup.xml", "<install product='p' desc='P' version='1.1' component='Extra'>"
                                        "<option install='true'>Levels<files>levels.txt</files></option></install>");
    extra.write("levels.txt", "levels");
    std::string inst = tmp.file("p");

    // Before the product is there, the component cannot be installed.
    auto r = setup_on_pty({}, extra.path(), "");
    // Exit status 1 sets this refusal apart from an aborted installation, which ends with 3.
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_NE(r.output.find("You must install P before running this"), std::string::npos) << r.output;

    r = setup_on_pty({"-i", inst, "-o", "Main"}, base.path(), "");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    // The component goes where the product is, without asking.
    r = setup_on_pty({}, extra.path(), "y\ny\n");
    // The two answers typed are enough because no path has to be given: it comes from the
    // installed product, as the message checked below says.
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("----====== P / Extra installation program ======----"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("Install path set to: " + inst), std::string::npos) << r.output;
    auto entries = registered("p");
    // The base medium names no component, so its files are recorded under "Default"; the extra
    // medium's file is recorded under the name it gives.
    EXPECT_EQ(entries[inst + "/a.txt"].rfind("Default/Main md5 ", 0), 0u);
    EXPECT_EQ(entries[inst + "/levels.txt"].rfind("Extra/Levels md5 ", 0), 0u);

    auto removed = uninstall({"p", "Extra"});
    EXPECT_EQ(removed.exitCode, 0) << removed.err;
    // Removing the component takes its file alone. The product stays until it is removed by name
    // without a component.
    EXPECT_FALSE(vntest::pathExists(inst + "/levels.txt"));
    EXPECT_TRUE(vntest::pathExists(inst + "/a.txt"));
    EXPECT_EQ(uninstall({"p"}).exitCode, 0);
    EXPECT_FALSE(vntest::pathExists(inst + "/a.txt"));
}

TEST_F(Console, WebSiteStepLaunchesTheBrowser)
{
    vntest::TempDir medium_dir;
    medium_dir.write("setup.data/setup.xml",
                     "<install product='w' desc='Web Game' version='1' nobinaries='yes' url='file:///web/index.html' "
                     "website_text='See the garden online.'><option install='true'>Main<files>a.txt</files></option>"
                     "</install>");
    medium_dir.write("a.txt", "a");
    std::string launched = tmp.file("launched.txt");
    tmp.write("browser.sh", "#!/bin/sh\nprintf '%s' \"$1\" > '" + launched + "'\n");
    chmod(tmp.file("browser.sh").c_str(), 0755);
    std::vector<std::string> argv = {setup_bin(), "-i", tmp.file("inst"), "-o", "Main"};
    std::vector<std::string> e = env();
    // The %s marks where the address goes in the browser command. This extra setting is why the
    // test builds its own environment and has to add the Ctrl-D to the input itself.
    e.push_back("QUOR_BROWSER=" + tmp.file("browser.sh") + " %s");
    auto r = installertest::runOnPty(argv, e, medium_dir.path(), "y\n\x04");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    // The terminal turns each newline the program prints into carriage return and newline, hence
    // \r\n in the expected text.
    EXPECT_NE(r.output.find("Thank you for installing Web Game!\r\nSee the garden online.\r\n"), std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("Would you like to launch web browser? [Y/n]"), std::string::npos) << r.output;
    EXPECT_EQ(vntest::readFile(launched), "file:///web/index.html");
    EXPECT_NE(r.output.find("Installation complete."), std::string::npos) << r.output;
    // Opening the product directly needs the same care as in registered(): set the home before,
    // take it back after.
    detect_set_home(home.c_str());
    product_t* p = quor_openproduct("w");
    EXPECT_NE(p, nullptr);
    quor_closeproduct(p);
    detect_set_home(nullptr);
}

// The option's script prints a marker and then sleeps, which holds the run at a known point after
// the files were copied but before the installation is complete.
TEST_F(Console, CtrlCDuringTheCopyRollsBack)
{
    vntest::TempDir medium_dir;
    medium_dir.write("setup.data/setup.xml",
                     "<install product='slow' desc='Slow' version='1' nobinaries='yes'>"
                     "<option install='true'>Main<files>data</files>"
                     "<script>echo READY-TO-INTERRUPT; sleep 30</script></option></install>");
    medium_dir.write("data/one.txt", "one");
    medium_dir.write("data/sub/two.txt", "two");
    std::string inst = tmp.file("slow");
    installertest::TmuxSession t(shell_command(setup_bin(), "-i '" + inst + "'", medium_dir.path()));
    ASSERT_TRUE(t.waitFor("Install Main? [Y/n]")) << t.screen();
    t.type("");
    ASSERT_TRUE(t.waitFor("Continue install? [Y/n]")) << t.screen();
    t.type("y");
    ASSERT_TRUE(t.waitFor("READY-TO-INTERRUPT")) << t.screen();
    // The deepest file must be there before the key is sent. Otherwise its absence afterwards
    // would not show that anything was rolled back.
    EXPECT_TRUE(vntest::pathExists(inst + "/data/sub/two.txt"));
    // Sent as a key, so the terminal delivers the interrupt to its whole foreground group, the
    // sleeping script included, as with a user's Ctrl-C.
    t.key("C-c");
    ASSERT_TRUE(t.waitFor("EXIT=3")) << t.screen();
    EXPECT_NE(t.screen().find("Install aborted - cleaning up files"), std::string::npos) << t.screen();
    EXPECT_FALSE(vntest::pathExists(inst));
    // An empty result says only that the product cannot be opened, so the record's place in the
    // home is checked separately below.
    EXPECT_TRUE(registered("slow").empty());
    EXPECT_FALSE(vntest::pathExists(home + "/.quor/installed/slow.xml"));
}

TEST_F(Console, AbortedReinstallKeepsTheEarlierRecord)
{
    vntest::TempDir medium_dir;
    medium_dir.write("setup.data/setup.xml",
                     "<install product='p' desc='P' version='1' reinstall='yes'>"
                     "<option install='true'>Main<files>a.txt</files></option>"
                     "<option>Slow<files>b.txt</files><script>echo READY-TO-INTERRUPT; sleep 30</script></option>"
                     "</install>");
    medium_dir.write("a.txt", "a");
    medium_dir.write("b.txt", "b");
    std::string inst = tmp.file("p");
    // The Slow option is not marked for installation and not named here, so this first run ends
    // without reaching its sleeping script.
    auto r = setup_on_pty({"-i", inst, "-o", "Main"}, medium_dir.path(), "");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    ASSERT_TRUE(vntest::pathExists(inst + "/uninstall"));

    // The second run finds the recorded product without being given a path and is interrupted
    // inside Slow's script, when b.txt has already been chosen for copying. Rolling back must undo
    // this run alone, not the installation before it.
    r = setup_on_pty({"-o", "Slow"}, medium_dir.path(), "", "READY-TO-INTERRUPT");
    EXPECT_EQ(r.exitCode, 3) << r.output;
    EXPECT_FALSE(vntest::pathExists(inst + "/b.txt"));
    // The product stays recorded, with the script that removes it.
    EXPECT_TRUE(vntest::pathExists(inst + "/uninstall"));
    EXPECT_EQ(registered("p").count(inst + "/b.txt"), 0u);
    EXPECT_EQ(uninstall({"-l"}).out, "Installed products:\n\tp: installed in " + inst + "\n");
}

TEST_F(Console, HomeThatCannotHoldTheProductEndsTheRun)
{
    // Without its link in the home the product would be installed but
    // unknown to the uninstaller: the run fails and leaves nothing behind.
    vntest::TempDir medium_dir;
    medium_dir.write("setup.data/setup.xml",
                     "<install product='p' desc='P' version='1' nobinaries='yes'>"
                     "<option install='true'>Main<files>a.txt</files></option></install>");
    medium_dir.write("a.txt", "a");
    // Changed before setup_on_pty builds its environment, so setup is given this home. The path is
    // only named here and the folder does not exist; the last check shows that setup did not
    // create it either.
    home = tmp.file("no-such-home");
    std::string inst = tmp.file("p");
    auto r = setup_on_pty({"-i", inst, "-o", "Main"}, medium_dir.path(), "");
    EXPECT_EQ(r.exitCode, 3) << r.output;
    // The "/./" belongs to the path as setup prints it, so the expected text has to contain it
    // too.
    const std::string link = home + "/.quor/installed/./p.xml";
    EXPECT_NE(r.output.find("Could not create symlink : " + link), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("Could not link the product information into the home folder: " + link),
              std::string::npos)
        << r.output;
    EXPECT_EQ(r.output.find("Installation complete"), std::string::npos) << r.output;
    EXPECT_FALSE(vntest::pathExists(inst));
    EXPECT_FALSE(vntest::pathExists(home));
}

TEST_F(Console, SignalWhileThePagerOrAQuestionWaitsEndsTheRunAtOnce)
{
    // The pager shows the licence and waits for a key, as a pager at the
    // end of its text does; it notes its process id.
    tmp.write("pager", "#!/bin/sh\necho $$ > '" + tmp.file("pager.pid") + "'\ncat \"$1\"\necho PAGER-WAITS\nread key\n");
    // Files written through tmp are not executable, and setup has to be able to run this one as
    // its pager.
    chmod(tmp.file("pager").c_str(), 0755);
    struct Case {
        const char* what;
        std::string pager;
        const char* waiting;  // shown once setup (or its pager) waits
        int signal;
    } cases[] = {
        {"SIGTERM while the pager runs", tmp.file("pager"), "PAGER-WAITS", SIGTERM},
        {"SIGINT while the pager runs", tmp.file("pager"), "PAGER-WAITS", SIGINT},
        {"SIGHUP while the pager runs", tmp.file("pager"), "PAGER-WAITS", SIGHUP},
        {"SIGTERM at the licence question", "cat", "Do you agree with the license? [Y/n]", SIGTERM},
        {"SIGHUP at the licence question", "cat", "Do you agree with the license? [Y/n]", SIGHUP},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Whether this file exists at the end decides if the check for a surviving pager is made.
        // One left from an earlier row would make the rows with cat look at a process that is not
        // theirs.
        unlink(tmp.file("pager.pid").c_str());
        // In the command below the inner shell gets this path as $0 and the rest as its arguments.
        // It writes its process id and then replaces itself with env, which in turn becomes setup;
        // since exec keeps the process id, the number in the file is setup's own.
        const std::string pidfile = tmp.file("setup.pid");
        // setup's own process id, written by the shell that becomes setup.
        std::string cmd = "cd '" + medium() + "' && sh -c 'echo $$ > \"$0\"; exec \"$@\"' '" + pidfile + "' env " +
                          env_words() + "'PAGER=" + c.pager + "' '" + setup_bin() +
                          "'; echo \"EXIT=$?\"; sleep 600";
        installertest::TmuxSession t(cmd);
        // Once this text is visible the id file has been written, because the shell writes it
        // before setup starts.
        ASSERT_TRUE(t.waitFor(c.waiting)) << t.screen();
        pid_t pid = pid_t(std::atol(vntest::readFile(pidfile).c_str()));
        // A missing or empty file gives 0, and kill with 0 would signal the test's own process
        // group, so the test has to stop here.
        ASSERT_GT(pid, 0);
        // Only setup gets the signal, not its pager. That the pager ends as well is therefore
        // setup's doing, and is checked below.
        kill(pid, c.signal);
        // No key is sent: the run ends by itself, rolled back, as after Ctrl-C.
        ASSERT_TRUE(t.waitFor("EXIT=3")) << t.screen();
        EXPECT_NE(t.screen().find("Install aborted - cleaning up files"), std::string::npos) << t.screen();
        EXPECT_FALSE(vntest::pathExists(home + "/games/glint"));
        if (vntest::pathExists(tmp.file("pager.pid"))) {
            pid_t pager = pid_t(std::atol(vntest::readFile(tmp.file("pager.pid")).c_str()));
            // Signal 0 is not delivered; kill only reports whether the process exists, so a result
            // other than 0 means that it is gone.
            EXPECT_NE(kill(pager, 0), 0) << "the pager still runs";
        }
    }
}

TEST_F(Console, ASignalAtTheStartQuestionLeavesTheInstallationStanding)
{
    // Once "Installation complete." is shown nothing is left to take back:
    // a signal at "Would you like to start now?" ends the run as leaving the
    // question unanswered does (status 0), saying that the installation
    // stays, and the product is installed and recorded.
    using Step = installertest::PtyStep;
    // Ctrl-C is typed at the terminal and needs no signal number, so its row has 0. The other two
    // are sent as signals.
    const struct {
        const char* what;
        Step::Action action;
        int signal;
    } cases[] = {
        {"Ctrl-C", Step::CtrlC, 0},
        {"SIGTERM", Step::Signal, SIGTERM},
        {"SIGHUP", Step::Signal, SIGHUP},
    };
    vntest::TempDir medium_dir;
    medium_dir.write("setup.data/setup.xml",
                     "<install product='p' desc='P' version='1' binarypath='" + home +
                         "/bin'><option install='true'>First<files>a.txt</files><binary symlink='prog'>prog</binary>"
                         "</option></install>");
    medium_dir.write("a.txt", "a");
    medium_dir.write("bin/Linux/x86/prog", "#!/bin/sh\necho started\n");
    chmod(medium_dir.file("bin/Linux/x86/prog").c_str(), 0755);
    const std::string inst = tmp.file("p");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The step acts only when the question has appeared in the output, so the interruption
        // cannot come while files are still being copied.
        Step at_question;
        at_question.afterOutput = "Would you like to start now? [Y/n]";
        at_question.action = c.action;
        at_question.signal = c.signal;
        std::vector<std::string> e = env();
        e.push_back("PAGER=cat");
        // No input is given, not even the Ctrl-D that setup_on_pty adds: end of input typed ahead
        // would answer the question before the interruption reached it.
        auto r = installertest::runOnPtySteps({setup_bin(), "-i", inst, "-o", "First"}, e, medium_dir.path(), "",
                                              {at_question});
        // If the question never came, the step was not carried out and the remaining checks would
        // say nothing about an interruption.
        ASSERT_EQ(r.stepsDone, 1) << r.output;
        EXPECT_EQ(r.exitCode, 0) << r.output;
        EXPECT_NE(r.output.find("Interrupted: the installation is complete and stays as it is."), std::string::npos)
            << r.output;
        EXPECT_EQ(r.output.find("Install aborted"), std::string::npos) << r.output;
        EXPECT_EQ(r.output.find("started"), std::string::npos) << r.output;
        EXPECT_TRUE(vntest::pathExists(inst + "/a.txt"));
        EXPECT_EQ(uninstall({"-l"}).out, "Installed products:\n\tp: installed in " + inst + "\n");
        // All rows install into the same folder, so the product has to be gone before the next
        // one.
        EXPECT_EQ(uninstall({"p"}).exitCode, 0);
    }
}

TEST_F(Console, ARequirementCheckWithoutAProcessFails)
{
    // No process can be made for the requirement's command (strace makes
    // setup's first fork fail as a user at his process limit meets it):
    // the fork is named, the requirement counts as not met, its message is
    // shown and nothing is installed.
    if (vntest::runProgram({"strace", "-V"}).exitCode != 0)
        VN_SKIP_MISSING_TOOL("strace");
    vntest::TempDir medium_dir;
    medium_dir.write("setup.data/setup.xml",
                     "<install product='p' desc='P' version='1' nobinaries='yes'>"
                     "<require command='true'>This product needs a working shell.</require>"
                     "<option install='true'>Main<files>a.txt</files></option></install>");
    medium_dir.write("a.txt", "a");
    const std::string inst = tmp.file("p");
    std::vector<std::string> e = env();
    e.push_back("PAGER=cat");
    // The required command is `true`, which succeeds whenever it can run, so only the fork can
    // make the check fail. strace follows children, sends its trace to /dev/null so that it does
    // not mix with setup's output, and makes the first clone call alone return EAGAIN.
    auto r = installertest::runOnPty({"strace", "-f", "-o", "/dev/null", "-e", "trace=clone", "-e",
                                      "inject=clone:error=EAGAIN:when=1", setup_bin(), "-i", inst, "-o", "Main"},
                                     e, medium_dir.path(), "\x04");
    // The text after "fork: " is the C library's message for EAGAIN, so it depends on LANG=C.
    EXPECT_NE(r.output.find("fork: Resource temporarily unavailable"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("execv"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("Command:"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("This product needs a working shell."), std::string::npos) << r.output;
    EXPECT_EQ(r.exitCode, 3) << r.output;
    EXPECT_EQ(r.output.find("Installation complete"), std::string::npos) << r.output;
    EXPECT_FALSE(vntest::pathExists(inst));
    EXPECT_EQ(uninstall({"-l"}).out, "Installed products:\n");
}

TEST_F(Console, AnUninstallerThatCannotRunIsReplaced)
{
    // An empty file at the shared uninstaller's place (what a cut write once
    // left) or a FIFO there: neither can run, so the medium's uninstaller is
    // copied over it and the product's uninstall script works. When that
    // copy cannot be written (files may grow to 64 KiB only), the product
    // would be left without a working uninstaller: the run fails and leaves
    // everything as it was.
    struct Case {
        const char* what;
        bool fifo;
        // Doubled for ulimit -f, which counts blocks of 512 bytes: 64 KiB becomes 128.
        int limit_kib;  // 0: no limit
    } cases[] = {
        {"an empty file", false, 0},
        {"a FIFO", true, 0},
        {"an empty file, and no room for the copy", false, 64},
        {"a FIFO, and no room for the copy", true, 64},
    };
    // Built once, before the loop, so the medium is part of both listings below and a change to it
    // would show as well.
    const std::string dir = small_medium("p", real_uninstaller());
    const std::string inst = tmp.file("p");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the home's records and the install folder, so every row starts from the broken
        // uninstaller alone and not from what the previous row installed.
        vntest::runProgram({"rm", "-rf", home + "/.quor", inst});
        vntest::runProgram({"mkdir", "-p", home + "/.quor/installed/bin/Linux/x86"});
        if (c.fifo) {
            ASSERT_EQ(0, mkfifo(shared_uninstaller().c_str(), 0755));
        } else {
            tmp.write("home/.quor/installed/bin/Linux/x86/uninstall", "");
            // The empty file gets execute permission, so its mode alone does not give away that it
            // cannot serve as an uninstaller.
            chmod(shared_uninstaller().c_str(), 0755);
        }
        // Records path, type, mode, size and link target of everything below the temporary folder.
        // Times are left out, because a run that is rolled back may still touch folders.
        const auto before = vntest::findListing(tmp.path(), "%P %y %m %s %l");
        // The limit is the shell's, which setup inherits with the signal
        // of a file grown too large ignored: the write fails instead.
        std::vector<std::string> argv = {"sh", "-c", "trap '' XFSZ; ulimit -f " +
                                                         (c.limit_kib ? std::to_string(c.limit_kib * 2) : "unlimited") +
                                                         "; exec \"$@\"",
                                         "sh", setup_bin(), "-i", inst, "-o", "Main"};
        std::vector<std::string> e = env();
        e.push_back("PAGER=cat");
        auto r = installertest::runOnPty(argv, e, dir, "\x04");
        EXPECT_EQ(r.output.find("popen"), std::string::npos) << r.output;
        struct stat st;
        if (c.limit_kib) {
            EXPECT_EQ(r.exitCode, 3) << r.output;
            EXPECT_NE(r.output.find("Couldn't write to " + shared_uninstaller() + "!"), std::string::npos) << r.output;
            EXPECT_EQ(r.output.find("Installation complete."), std::string::npos) << r.output;
            // Equal listings mean that the empty file or FIFO is still in its place, the install
            // folder is gone and no partial copy lies anywhere.
            EXPECT_EQ(vntest::findListing(tmp.path(), "%P %y %m %s %l"), before);
            // Nothing was installed in this row, so the checks of the new uninstaller and its
            // script do not apply.
            continue;
        }
        EXPECT_EQ(r.exitCode, 0) << r.output;
        EXPECT_NE(r.output.find("Installation complete."), std::string::npos) << r.output;
        // lstat looks at the entry itself and not at the target of a link, so the next check
        // passes only if a regular file has taken the place of the FIFO or the empty file.
        ASSERT_EQ(0, lstat(shared_uninstaller().c_str(), &st));
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(st.st_mode & 07777, 0755u);
        // Compared inside EXPECT_TRUE, so a difference does not print two whole binaries into the
        // test's output.
        EXPECT_TRUE(vntest::readFile(shared_uninstaller()) == vntest::readFile(real_uninstaller()));
        auto u = uninstall_script(inst);
        EXPECT_EQ(u.exitCode, 0) << u.out << u.err;
        EXPECT_NE(u.out.find("p has been successfully uninstalled."), std::string::npos) << u.out;
        EXPECT_FALSE(vntest::pathExists(inst));
        EXPECT_EQ(uninstall({"-l"}).out, "Installed products:\n");
    }
}

// A home on a tmpfs of its own size, mounted over the test's home in a
// mount namespace of the test process's own (what `unshare -m` gives), so
// that setup meets a full disk there as a user on a small home would.
// The test's home on a small file system of its own (smallhome.h).
class SmallHome : public Console {
protected:
    void SetUp() override
    {
        // Has to come first: it sets home and creates the folder that the small file system is
        // mounted on.
        Console::SetUp();
        if (geteuid() != 0)
            GTEST_SKIP() << "a home on a tmpfs of its own needs root (unshare -m, mount -t tmpfs); the "
                            "uninstaller's copy on a full disk is covered by regvault_scripts_test as any user";
        // Returns an empty string on success and otherwise the reason, which becomes the skip
        // message.
        const std::string why = installertest::mount_small_home(home, real_uninstaller());
        if (!why.empty())
            GTEST_SKIP() << why;
        // Set only after the mount has succeeded, so that TearDown does not try to unmount after a
        // skip.
        mounted = true;
        // The mount hides the bin folder that the base class made, so it is made again inside the
        // new file system.
        tmp.write("home/bin/.keep", "");
    }
    void TearDown() override
    {
        // MNT_DETACH takes the mount out of the tree even if something still uses it. This happens
        // before tmp is destroyed, as members outlive TearDown.
        if (mounted)
            umount2(home.c_str(), MNT_DETACH);
    }
    // Fills the home until only `bytes` are free.
    void leave_free(long bytes) { installertest::leave_free(home, bytes); }
    // Copies of files kept or written beside their place that stayed.
    std::vector<std::string> leftovers()
    {
        // Collects full paths, so a failed comparison with the empty list names the files that
        // stayed and where they are.
        std::vector<std::string> out;
        for (const std::string& top : {home, tmp.path()})
            for (const auto& [path, what] : installertest::tree(top))
                if (path.find(".setup-") != std::string::npos || path.find("regvault-bin.") != std::string::npos)
                    out.push_back(top + "/" + path);
        return out;
    }

    bool mounted = false;
};

TEST_F(SmallHome, ANearlyFullHomeNeverEndsWithACutUninstaller)
{
    std::string dir = small_medium("p", real_uninstaller());
    std::string inst = tmp.file("p");
    struct Case {
        const char* what;
        // Counts the bytes left free before setup starts, not the size of the file system.
        long free;  // bytes; 0: the whole tmpfs
        bool installs;
    } cases[] = {
        {"room for everything", 0, true},
        {"200 KiB free", 200 * 1024, false},
        {"64 KiB free", 64 * 1024, false},
        {"12 KiB free", 12 * 1024, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the filler of the previous row as well, because leave_free has to start from an
        // otherwise empty home to leave the right amount.
        vntest::runProgram({"rm", "-rf", home + "/.quor", home + "/filler", inst});
        if (c.free) {
            // A fatal failure inside a helper ends only the helper. The macro ends the test too,
            // so no row runs with the wrong amount of free space.
            ASSERT_NO_FATAL_FAILURE(leave_free(c.free));
        }
        auto r = setup_on_pty({"-i", inst, "-o", "Main"}, dir, "");
        // Whether the installation finished is read from its message, and the exit status is then
        // checked to agree with it.
        const bool complete = r.output.find("Installation complete.") != std::string::npos;
        EXPECT_EQ(complete, c.installs) << r.output;
        if (c.installs) {
            EXPECT_EQ(r.exitCode, 0) << r.output;
            EXPECT_TRUE(vntest::readFile(shared_uninstaller()) == vntest::readFile(real_uninstaller()));
            auto u = uninstall_script(inst);
            EXPECT_EQ(u.exitCode, 0) << u.out << u.err;
            EXPECT_FALSE(vntest::pathExists(inst));
        } else {
            // A full disk ends like any other abort, with 3, and the product does not appear in
            // the uninstaller's list.
            EXPECT_EQ(r.exitCode, 3) << r.output;
            // Nothing was installed, and no part of an uninstaller is there.
            EXPECT_FALSE(vntest::pathExists(shared_uninstaller()));
            EXPECT_FALSE(vntest::pathExists(inst));
            EXPECT_EQ(uninstall({"-l"}).out, "Installed products:\n");
        }
        // Holds for both outcomes: a finished run has no more reason to leave temporary copies
        // than a failed one.
        EXPECT_EQ(leftovers(), std::vector<std::string>{});
    }
}

TEST_F(SmallHome, ASecondProductNeverReplacesAWorkingUninstaller)
{
    // The first product brings the uninstaller; the second a newer one
    // (so it is copied over the first) too large for what is left.
    std::string first = tmp.file("first"), second = tmp.file("second");
    auto r = setup_on_pty({"-i", first, "-o", "Main"}, small_medium("first", real_uninstaller()), "");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    // The content of the uninstaller known to work, kept to compare with after each attempt to
    // replace it.
    const std::string working = vntest::readFile(shared_uninstaller());
    ASSERT_EQ(working, vntest::readFile(real_uninstaller()));
    // The script answers --version with 1.6.2 and hands every other call to the real uninstaller.
    // The 400 KiB of # after its exit only make it large: the 300 KiB and 64 KiB left free below
    // are both too little for it.
    tmp.write("newer", "#!/bin/sh\ncase \"$1\" in --version) echo 1.6.2;; *) exec '" + real_uninstaller() +
                           "' \"$@\";; esac\nexit\n" + std::string(400 * 1024, '#') + "\n");
    std::string dir = small_medium("second", tmp.file("newer"));
    for (long free : {300L * 1024, 64L * 1024}) {
        SCOPED_TRACE(std::to_string(free / 1024) + " KiB free");
        // Clears what the previous round added but keeps .quor, where the first product's record
        // and the shared uninstaller are.
        vntest::runProgram({"rm", "-rf", home + "/filler", second});
        ASSERT_NO_FATAL_FAILURE(leave_free(free));
        r = setup_on_pty({"-i", second, "-o", "Main"}, dir, "");
        // Must hold whether or not the second product was installed: a failed copy may not damage
        // what is already in place.
        EXPECT_TRUE(vntest::readFile(shared_uninstaller()) == working) << r.output;
        EXPECT_NE(r.output.find("Couldn't write to " + shared_uninstaller() + "!"), std::string::npos) << r.output;
        // Two endings are accepted. Either the second product is installed and relies on the
        // uninstaller already there, or the run fails and leaves no trace of it; a product without
        // a working uninstaller is not among them.
        if (r.output.find("Installation complete.") != std::string::npos) {
            // The working uninstaller serves the second product as well.
            EXPECT_EQ(r.exitCode, 0) << r.output;
            auto u = uninstall_script(second);
            EXPECT_EQ(u.exitCode, 0) << u.out << u.err;
            EXPECT_FALSE(vntest::pathExists(second));
        } else {
            EXPECT_EQ(r.exitCode, 3) << r.output;
            EXPECT_FALSE(vntest::pathExists(second));
        }
        EXPECT_EQ(leftovers(), std::vector<std::string>{});
    }
    // Gives the home its space back before the last removal, so that this check is about the
    // uninstaller and not about the full disk.
    vntest::runProgram({"rm", "-f", home + "/filler"});
    auto u = uninstall_script(first);
    EXPECT_EQ(u.exitCode, 0) << u.out << u.err;
    EXPECT_FALSE(vntest::pathExists(first));
}

// Checks the progress output byte for byte, because it depends on the calls before: a heading when
// the option changes, and carriage returns that let one line overwrite the last.
TEST(ConsoleParts, ProgressLine)
{
    struct Call {
        const char* path;
        size_t progress, size;
        const char* current;
    };
    // The first call gives the heading and "  50%", the second " 100%" on the same line. The
    // change to Sound first ends that line with a newline and then prints a new heading. The last
    // call has size 0, so it shows its text without a percentage, and there is no division by zero
    // to fear in the expected line.
    const Call calls[] = {
        {"/i/a", 50, 100, "Game"}, {"/i/a", 100, 100, "Game"}, {"/i/b", 100, 100, "Game"},
        {"/i/c", 10, 100, "Sound"}, {"Running script", 0, 0, "Sound"},
    };
    // Running in a child captures the standard output and keeps whatever console_update remembers
    // between calls out of the other tests.
    auto r = vntest::runInChild([&] {
        for (const Call& c : calls)
            console_update(nullptr, c.path, c.progress, c.size, c.current);
    });
    // A second file at 100 % prints nothing, not even its line end.
    EXPECT_EQ(r.out, "Installing Game ...\n  50% - /i/a\r 100% - /i/a\r\nInstalling Sound ...\n  10% - /i/c\r"
                     " Running script\r\n");
}

TEST(ConsoleParts, PagerChoice)
{
    struct {
        const char* value;  // null: unset
        std::string pager;
    } cases[] = {
        {nullptr, "more"},
        {"cat", "cat"},
    };
    // The two lengths lie on either side of the limit: 4094 characters are taken as they are, and
    // one more makes the choice fall back to "more".
    std::string long_ok(4094, 'p'), too_long(4095, 'p');
    for (const auto& c : cases) {
        // Each value gets its own child process, so the changed PAGER and the replaced standard
        // input end with it.
        auto r = vntest::runInChild([&] {
            c.value ? setenv("PAGER", c.value, 1) : unsetenv("PAGER");
            Install_UI ui;
            int fd = posix_openpt(O_RDWR);
            // Standard input becomes a pseudo-terminal before console_okay is called, so the
            // result does not depend on how the test run itself was started. The pager is asked
            // for only after that call.
            dup2(fd, 0);
            console_okay(&ui, nullptr, nullptr);
            std::printf("%s", console_pager());
        });
        EXPECT_EQ(r.out, c.pager);
    }
    for (const std::string& value : {long_ok, too_long}) {
        auto r = vntest::runInChild([&] {
            setenv("PAGER", value.c_str(), 1);
            Install_UI ui;
            int fd = posix_openpt(O_RDWR);
            dup2(fd, 0);
            console_okay(&ui, nullptr, nullptr);
            std::printf("%s", console_pager());
        });
        // The fallback replaces the whole value; a name that is too long is not cut to fit.
        EXPECT_EQ(r.out, value.size() <= 4094 ? value : "more");
    }
}

} // namespace
