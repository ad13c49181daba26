// The setup program's command line, exit codes and install states, run as
// a separate program: without a terminal, and on a pseudo-terminal.
#include "pty.h"
#include "tree.h"

#include "harness/childprocess.h"
#include "harness/tempdir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

// SETUP_BIN and VN_DATA_DIR must be set before the tests start, because a std::string cannot be
// built from the null pointer getenv returns for an unset variable.
std::string setup_bin() { return std::getenv("SETUP_BIN"); }
std::string medium() { return std::string(std::getenv("VN_DATA_DIR")) + "/installer/medium"; }

const char usage[] =
    "Usage: %s [options]\n\nOptions can be one or more of the following:\n"
    "   -b path  Set the binary path to <path>\n   -h       Display this help message\n"
    "   -i path  Set the install path to <path>\n"
    "   -c cwd   Use an alternate current directory for the install\n"
    "   -f file  Use an alternative XML file (default setup.data/setup.xml)\n"
    "   -n       Force the text-only user interface\n"
    "   -o opt   Enable the option named \"opt\" from the XML file. Also enables non\n"
    "            interactive operation. Can be used multiple times.\n"
    "   -p pref  Specify a path prefix in the installation media.\n"
    "   -v n     Set verbosity level to n. Available values :\n"
    "            0: Debug  1: Quiet  2: Normal 3: Warnings 4: Fatal\n"
    "   -V       Print the version of the setup program and exit\n";

// The program prints the path it was started with, so argv0 must be exactly the string used to run
// it.
std::string usage_for(const std::string& argv0)
{
    std::string text = usage;
    return text.replace(text.find("%s"), 2, argv0);
}

// One run of the program and what it must give. An out of "*" leaves standard output unchecked,
// for runs whose debug text is not fixed.
struct CommandCase {
    std::vector<std::string> args;
    int exit_code;
    std::string out;       // exact, "" for none; "USAGE" for the usage text
    std::string err_part;  // contained in standard error
};

TEST(SetupCommandLine, Table)
{
    vntest::TempDir dir;
    dir.write("broken.xml", "<install product=\"x\"><option>");
    // Exit code 0 means the information was printed, 1 a wrong command line, 2 that there is no
    // terminal to ask questions on, and 3 a failure to get at the medium or its description. A bad
    // verbosity is only a warning: "-v 7" goes on with the normal level and ends with 2, just as
    // the run without arguments does.
    const CommandCase cases[] = {
        {{"-V"}, 0, "Quor Setup version 1.6.1, built on Jan 22 2003\n", ""},
        {{"-h"}, 0, "USAGE", ""},
        {{"-q"}, 1, "USAGE", "invalid option"},
        {{"-f"}, 1, "USAGE", "requires an argument"},
        {{"-c", "/nonexistent-medium"}, 3, "", "/nonexistent-medium: No such file or directory\n"},
        {{"-f", dir.file("broken.xml")}, 3, "", "Couldn't load '" + dir.file("broken.xml") + "'\n"},
        {{"-f", dir.file("missing.xml")}, 3, "", "Couldn't load"},
        {{}, 2, "", "Standard input is not a terminal!\n"},
        {{"-v", "7"}, 2, "", "Out of range value, setting verbosity level to normal.\n"},
        {{"-v", "-1"}, 2, "", "Out of range value"},
        {{"-v", "0"}, 2, "*", "Registered plugins :\n\n\tDescription: Unix TAR Archives Plugin\n"},
    };
    for (const CommandCase& c : cases) {
        std::vector<std::string> argv = {setup_bin()};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        // Started inside the sample medium, so that rows without -f or -c find the default
        // setup.data/setup.xml and get as far as the terminal check. Home and root point into the
        // temporary folder, away from the real ones.
        auto r = vntest::runProgram(argv, {"SETUP_NO_DIALOG=1", "VN_DEMO_HOME=" + dir.file("home"),
                                           "VN_DEMO_ROOT=" + dir.file("root")}, "", medium());
        std::string label = c.args.empty() ? "(none)" : c.args[0];
        EXPECT_TRUE(r.exited) << label;
        EXPECT_EQ(r.exitCode, c.exit_code) << label << ": " << r.err;
        if (c.out == "USAGE") {
            EXPECT_EQ(r.out, usage_for(setup_bin())) << label;
        } else if (c.out != "*") {
            EXPECT_EQ(r.out, c.out) << label;
        }
        // An empty err_part is found at position 0, so such a row accepts whatever standard error
        // holds.
        EXPECT_NE(r.err.find(c.err_part), std::string::npos) << label << ": " << r.err;
    }
}

// Runs the setup program on a pseudo-terminal, which gets it past the terminal check that ends the
// runs in the table above. Each test has its own temporary folder for home, root and targets, so
// no installation sees the records of another test.
class SetupRun : public ::testing::Test {
protected:
    // The user's home exists: the installation records the product there.
    void SetUp() override { mkdir(tmp.file("home").c_str(), 0755); }
    // Input that runs out ends with the terminal's end-of-input key, so an
    // unexpected question ends the run instead of waiting.
    installertest::PtyResult run(std::vector<std::string> args, const std::string& workdir,
                                 const std::string& interrupt_after = std::string(), const std::string& input = "")
    {
        // Callers pass only the options; the program path has to come first as argv[0].
        args.insert(args.begin(), setup_bin());
        return installertest::runOnPty(args,
                                       {"SETUP_NO_DIALOG=1", "HOME=" + tmp.file("home"), "VN_DEMO_HOME=" + tmp.file("home"),
                                        "VN_DEMO_ROOT=" + tmp.file("root"), "SETUP_LIBC=glibc-2.1"},
                                       workdir, input + "\x04", interrupt_after);
    }
    vntest::TempDir tmp;
};

TEST_F(SetupRun, NonInteractiveLinksGoToTheHomeOfTheDescriptionsTildePath)
{
    // The sample description's link path is "~/bin"; with -o no question
    // is asked and the links still land in the home, not below the medium.
    std::string copy = tmp.file("medium");
    // Works on a copy, since the test looks for a stray folder in the medium and must not touch
    // the shared one. The target must not exist yet: cp would otherwise put the medium in a folder
    // below it.
    vntest::runProgram({"cp", "-r", medium(), copy});
    // A build folder used by older test runs may hold such a stray folder.
    vntest::runProgram({"rm", "-rf", copy + "/~"});
    std::string inst = tmp.file("games/glint");
    mkdir(tmp.file("home").c_str(), 0755);
    mkdir(tmp.file("home/bin").c_str(), 0755);
    // There is no -b here, so the link path has to come from the description.
    auto r = run({"-i", inst, "-o", "Glint Garden game"}, copy, "", "n\n");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    // readlink writes no terminating zero. The zeroed buffer and the size less one make sure that
    // one is left for the std::string built below.
    char target[4096] = {};
    ASSERT_GT(readlink(tmp.file("home/bin/glint").c_str(), target, sizeof target - 1), 0) << r.output;
    EXPECT_EQ(std::string(target), inst + "/glint");
    EXPECT_FALSE(vntest::pathExists(copy + "/~"));
}

TEST_F(SetupRun, NonInteractiveInstallOfTheSampleMedium)
{
    std::string inst = tmp.file("games/glint"), bin = tmp.file("bin");
    mkdir(bin.c_str(), 0755);
    auto r = run({"-i", inst, "-b", bin, "-o", "Glint Garden game", "-o", "Sound pack"}, medium(), "", "n\n");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("Glint Garden installation program"), std::string::npos);
    for (const char* rel : {"docs/guide.txt", "docs/keys.txt", "notes.txt.gz", "maps/north/first.map",
                            "maps/south/third.map", "glint", "sound/chime.snd", "sound/effects/wind.snd",
                            "README.txt", "LICENSE.txt"})
        EXPECT_TRUE(vntest::pathExists(inst + "/" + rel)) << rel;
    // The Sound pack's script ran: it opens that effect to every player.
    EXPECT_EQ(installertest::tree(inst + "/sound")["effects/wind.snd"].substr(0, 10), "file 0644 ");
    // The content is compared as plain text although the name keeps its .gz ending.
    EXPECT_EQ(vntest::readFile(inst + "/notes.txt.gz"),
              "Release notes for Glint Garden 1.2: the garden can now be 12 by 12.\n");
    char target[4096] = {};
    ASSERT_GT(readlink((bin + "/glint").c_str(), target, sizeof target - 1), 0);
    EXPECT_EQ(std::string(target), inst + "/glint");
    struct stat st;
    ASSERT_EQ(0, stat((inst + "/glint").c_str(), &st));
    // The mask drops the file type but keeps the set-id and sticky bits, so 0755 also shows that
    // none of those is set.
    EXPECT_EQ(0755u, st.st_mode & 07777);
}

TEST_F(SetupRun, UninstallScriptWorksAsInstalled)
{
    // Run later from the install folder, in a shell of the user's own: no
    // demo environment, another HOME.
    std::string inst = tmp.file("games/glint");
    mkdir(tmp.file("home").c_str(), 0755);
    auto r = run({"-i", inst, "-b", "", "-o", "Glint Garden game"}, medium());
    // The checks at the end look for missing files and would pass without any installation, so the
    // test stops here unless there is something to uninstall.
    ASSERT_EQ(r.exitCode, 0) << r.output;
    ASSERT_TRUE(vntest::pathExists(inst + "/glint"));
    mkdir(tmp.file("elsewhere").c_str(), 0755);
    // The folder is passed as $0 instead of being pasted into the command, so its characters need
    // no quoting, and the script runs only if cd succeeds.
    auto u = vntest::runProgram({"env", "-u", "VN_DEMO_HOME", "-u", "VN_DEMO_ROOT", "HOME=" + tmp.file("elsewhere"),
                                 "sh", "-c", "cd \"$0\" && ./uninstall", inst});
    EXPECT_EQ(u.exitCode, 0) << u.out << u.err;
    EXPECT_FALSE(vntest::pathExists(inst + "/glint")) << u.out << u.err;
    // The record lies in the home used for the installation, while HOME now names another folder.
    // The script therefore has to find it without relying on HOME.
    EXPECT_FALSE(vntest::pathExists(tmp.file("home/.quor/installed/glint.xml")));
}

TEST_F(SetupRun, UnknownOptionOnlyWarns)
{
    std::string inst = tmp.file("inst");
    // The second option does exist, so the run still has something to install after the warning.
    auto r = run({"-i", inst, "-b", "", "-o", "No such option", "-o", "Sound pack"}, medium());
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("Could not enable option: No such option"), std::string::npos) << r.output;
}

TEST_F(SetupRun, StartChecksRefuseWithAFailureStatus)
{
    // The component attribute makes this an addition to a product that must be installed already,
    // and the fresh home has no record of one.
    tmp.write("comp/setup.data/setup.xml",
              "<install product=\"vq-missing-product\" desc=\"Missing Product\" component=\"Extra\">"
              "<option install=\"true\">x<files>a</files></option></install>");
    auto r = run({"-i", tmp.file("inst")}, tmp.file("comp"));
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_NE(r.output.find("You must install Missing Product before running this"), std::string::npos) << r.output;

    // A command that ends with a status other than 0 fails the requirement, and the element's text
    // is the message shown. This refusal exits with 3, the missing product above with 1.
    tmp.write("req/setup.data/setup.xml",
              "<install product=\"vq-req\" desc=\"Req\"><require command=\"exit 1\">Needs a thing.</require>"
              "<option install=\"true\">x<files>a</files></option></install>");
    r = run({"-i", tmp.file("inst2")}, tmp.file("req"));
    EXPECT_EQ(r.exitCode, 3) << r.output;
    EXPECT_NE(r.output.find("Needs a thing."), std::string::npos) << r.output;
}

TEST_F(SetupRun, ProductNameThatCannotNameAFileIsRefusedBeforeAnythingIsWritten)
{
    // The name becomes a file name, as in .quor/installed/glint.xml. A slash would lead into
    // another folder, ".." names the parent folder, and 252 characters plus the 4 of ".xml" make
    // 256, one more than the usual limit of 255.
    for (const std::string& name : {std::string("games/evil"), std::string(".."), std::string(252, 'n'), std::string()}) {
        // Each pass overwrites the same description and uses the same target and home, so the
        // checks below also depend on the earlier passes having left nothing behind.
        tmp.write("bad/setup.data/setup.xml", "<install product=\"" + name + "\" desc=\"Bad\">"
                                              "<option install=\"true\">Main<files>data.txt</files></option></install>");
        tmp.write("bad/data.txt", "data\n");
        std::string inst = tmp.file("inst");
        auto r = run({"-i", inst, "-b", "", "-o", "Main"}, tmp.file("bad"));
        EXPECT_EQ(r.exitCode, 3) << name << ": " << r.output;
        const std::string message = name.empty() ? "The product has no name: the description's 'product' attribute is empty."
                                                 : "The product name '" + name + "' cannot be used";
        EXPECT_NE(r.output.find(message), std::string::npos) << r.output;
        EXPECT_FALSE(vntest::pathExists(inst)) << name;
        EXPECT_FALSE(vntest::pathExists(tmp.file("home/.quor"))) << name;
    }
}

TEST_F(SetupRun, ChecksumMismatchRollsBack)
{
    // The first file has no checksum and can be installed before the second one fails, which gives
    // the rollback something to remove.
    tmp.write("bad/setup.data/setup.xml",
              "<install product=\"vq-bad\" desc=\"Bad\">"
              "<option install=\"true\">Main<files>first.txt</files>"
              "<files md5sum=\"00000000000000000000000000000000\">second.txt</files></option></install>");
    tmp.write("bad/first.txt", "one\n");
    tmp.write("bad/second.txt", "two\n");
    std::string inst = tmp.file("inst");
    auto r = run({"-i", inst, "-b", "", "-o", "Main"}, tmp.file("bad"));
    EXPECT_EQ(r.exitCode, 3) << r.output;
    EXPECT_NE(r.output.find("File 'second.txt' has an invalid checksum! Aborting."), std::string::npos) << r.output;
    EXPECT_FALSE(vntest::pathExists(inst + "/first.txt"));
    // The target folder did not exist before the run, so removing the files alone is not enough.
    EXPECT_FALSE(vntest::pathExists(inst));
}

TEST_F(SetupRun, RollbackTakesAwayTheFoldersMadeOnTheWay)
{
    // Nothing but folders and an empty file is written before the failure,
    // deep below folders that did not exist either.
    tmp.write("bad/setup.data/setup.xml",
              "<install product=\"vq-deep\" desc=\"Deep\">"
              "<option install=\"true\">Main<files>empty</files>"
              "<files md5sum=\"00000000000000000000000000000000\">nothing.txt</files></option></install>");
    tmp.write("bad/nothing.txt", "");
    mkdir(tmp.file("bad/empty").c_str(), 0755);
    mkdir(tmp.file("world").c_str(), 0755);
    // This folder and file exist before the run and must survive it: the rollback may remove new,
    // deeper and inst, but has to stop at kept.
    tmp.write("world/kept/old.txt", "old\n");
    auto before = installertest::tree(tmp.file("world"));
    auto r = run({"-i", tmp.file("world/kept/new/deeper/inst"), "-b", "", "-o", "Main"}, tmp.file("bad"));
    EXPECT_EQ(r.exitCode, 3) << r.output;
    EXPECT_NE(r.output.find("has an invalid checksum"), std::string::npos) << r.output;
    // A failed removal would show up as this message even if the tree looked right afterwards.
    EXPECT_EQ(r.output.find("Unable to remove"), std::string::npos) << r.output;
    // Comparing whole trees catches leftovers as well as losses. The entries include permissions,
    // so a changed mode on an old file would fail too.
    EXPECT_EQ(installertest::tree(tmp.file("world")), before);
}

TEST_F(SetupRun, InterruptRollsBackAndExitsThree)
{
    // The script prints the marker that run waits for and then sleeps, which holds the
    // installation open while the interrupt arrives. Without the sleep the program could finish
    // first and there would be nothing to roll back.
    tmp.write("slow/setup.data/setup.xml",
              "<install product=\"vq-slow\" desc=\"Slow\">"
              "<option install=\"true\">Main<files>data</files>"
              "<script>echo READY-TO-INTERRUPT; sleep 20</script></option></install>");
    tmp.write("slow/data/one.txt", "one\n");
    tmp.write("slow/data/two.txt", "two\n");
    std::string inst = tmp.file("inst");
    auto r = run({"-i", inst, "-b", "", "-o", "Main"}, tmp.file("slow"), "READY-TO-INTERRUPT");
    // A regular exit with 3, the same status as a failed installation, shows that the program
    // handled the interrupt itself instead of being killed by it before it could clean up.
    EXPECT_EQ(r.exitCode, 3) << r.output;
    EXPECT_FALSE(vntest::pathExists(inst + "/data/one.txt"));
    EXPECT_FALSE(vntest::pathExists(inst));
}

} // namespace
