// The test command leaves nothing of its own behind: the test programs
// clean up after themselves, and what a program killed on its way leaves
// is taken away by the command, at its end or when it is stopped with
// Ctrl-C. Each case runs the command's own test runner (vn_ctest in
// tools/common.sh) on a few test programs, with a temporary folder of the
// case's own, and compares that folder before and after.
#include "harness/childprocess.h"
#include "harness/tempdir.h"
#include "installer/setup/pty.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string env(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::vector<std::string> split(const std::string& text, char by)
{
    std::vector<std::string> parts;
    std::stringstream s(text);
    for (std::string one; std::getline(s, one, by);)
        parts.push_back(one);
    return parts;
}

// A CTest folder of probe programs: one test a name, "<name>" running
// `vntest_probe <name>`.
void writeTests(const vntest::TempDir& dir, const std::vector<std::string>& names)
{
    std::string file;
    for (const std::string& name : names)
        file += "add_test(" + name + " \"" + env("VN_PROBE") + "\" " + name + " \"" + dir.file("ready") + "\")\n";
    dir.write("tests/CTestTestfile.cmake", file);
}

// The test runner of tools/test.sh in the folder of tests, with TMPDIR the
// case's own folder.
std::vector<std::string> runner(const vntest::TempDir& dir)
{
    return {"env", "-u", "VN_TEST_PROGRAM_HOME", "-u", "VN_TEST_FOLDER_LOG", "bash", "-c",
            "source \"$1/tools/common.sh\"; VN_BUILD_DIR=$2; vn_ctest", "runner",
            env("VN_SOURCE_DIR"), dir.file("tests")};
}

TEST(TestCommand, LeavesNothingInTheTemporaryFolder)
{
    const struct {
        const char* what;
        std::vector<std::string> tests;
        int status;
        bool namesALeftover;
    } cases[] = {
        {"programs that pass", {"pass", "pass"}, 0, false},
        {"a program that fails", {"pass", "fail"}, 8, false},
        {"a program killed before its end", {"leave", "pass"}, 1, true},
        // Its owner opens it again to remove it (only an ordinary user is
        // kept out of it).
        {"a program that closed a folder of its own", {"closed", "pass"}, 0, false},
    };
    for (const auto& c : cases) {
        vntest::TempDir dir;
        writeTests(dir, c.tests);
        dir.write("tmp/.keep", "");
        const vntest::ChildResult r = vntest::runProgram(runner(dir), {"TMPDIR=" + dir.file("tmp")});
        EXPECT_TRUE(r.exited) << c.what;
        EXPECT_EQ(r.exitCode != 0, c.status != 0) << c.what << "\n" << r.out << r.err;
        const bool named = r.err.find("Test programs left these behind (now removed):\n  " + dir.file("tmp/vntest-"))
            != std::string::npos;
        EXPECT_EQ(named, c.namesALeftover) << c.what << "\n" << r.err;
        if (c.namesALeftover) {
            EXPECT_NE(r.err.find("      config-home/probe.conf"), std::string::npos) << r.err;
        }
        EXPECT_EQ(vntest::findListing(dir.file("tmp"), "%P"), std::vector<std::string>({"", ".keep"})) << c.what;
    }
}

TEST(TestCommand, CtrlCDuringAProgramLeavesNothing)
{
    vntest::TempDir dir;
    writeTests(dir, {"pass", "wait", "pass"});
    dir.write("tmp/.keep", "");
    const std::string ready = dir.file("ready");
    installertest::PtyStep ctrlC;
    ctrlC.when = [&] { return vntest::pathExists(ready); };
    ctrlC.action = installertest::PtyStep::CtrlC;
    const installertest::PtyResult r = installertest::runOnPtySteps(
        runner(dir), {"TMPDIR=" + dir.file("tmp")}, dir.path(), "", {ctrlC});
    EXPECT_EQ(r.stepsDone, 1) << r.output;
    EXPECT_TRUE(r.exited && r.exitCode == 130) << r.output;
    EXPECT_EQ(vntest::findListing(dir.file("tmp"), "%P"), std::vector<std::string>({"", ".keep"})) << r.output;
}

// The CTest file of the build folder that defines a test, or an empty
// string.
std::string testFileOf(const std::string& test)
{
    for (const auto& entry : std::filesystem::recursive_directory_iterator(env("VN_BUILD_DIR"))) {
        if (entry.path().filename() == "CTestTestfile.cmake"
            && vntest::readFile(entry.path().string()).find("add_test([=[" + test + "]=]") != std::string::npos)
            return entry.path().string();
    }
    return {};
}

// Test programs of every kind, each with one short test, started by CTest
// as the test command starts them, but as a user without a desktop session
// (no XDG_RUNTIME_DIR), with a temporary folder and a home of their own:
// afterwards both are as they were. CTest reads a copy of the test's file,
// so that the log of the run around this one stays whole.
TEST(TestPrograms, LeaveNothingInTheTemporaryFolderOrTheHome)
{
    const struct {
        const char* area; // nullptr: every build has it
        const char* test;
        const char* filter;
    } programs[] = {
        // KDE's main settings, saved when the QApplication ends.
        {"strategy", "test_editorwidget", "EditorWidgetTest.PlayerChooserFollowsJoinsAndLeaves"},
        // The private X server and session bus.
        {"strategy", "test_editorwidget_gl", "EditorWindowTest.*"},
        // A fuzz replay of a reader that runs in a Qt application.
        {"strategy", "fuzz_replay_model_load", ""},
        // A sound server and its clients.
        {"shootemup", "gorlax_arcade_xvfb_test", "GorlaxArcade.StartsAndPlaysWithTheMachinesAudio*"},
        // tmux.
        {"installer", "dialog_boxes_test", "Boxes.CheckAndRadioListsToggle"},
        // Installed programs started with an environment of their own.
        {nullptr, "install_test", "InstalledPrograms.AudioProcessPlaysTheInstalledSounds"},
    };
    const std::vector<std::string> areas = split(env("VN_AREAS"), ',');
    for (const auto& p : programs) {
        if (p.area && std::find(areas.begin(), areas.end(), p.area) == areas.end())
            continue;
        const std::string file = testFileOf(p.test);
        ASSERT_FALSE(file.empty()) << p.test << " is not among the build's tests";
        vntest::TempDir dir;
        dir.write("ctest/CTestTestfile.cmake", vntest::readFile(file));
        dir.write("tmp/.keep", "");
        dir.write("home/.profile", "");
        const vntest::ChildResult r = vntest::runProgram(
            {"env", "-u", "XDG_RUNTIME_DIR", "-u", "VN_TEST_FOLDER_LOG", "-u", "VN_TEST_PROGRAM_HOME", "TMPDIR=" + dir.file("tmp"),
             "TEST_TMPDIR=" + dir.file("tmp") + "/", "HOME=" + dir.file("home"), std::string("GTEST_FILTER=") + p.filter,
             env("VN_CTEST"), "--test-dir", dir.file("ctest"), "-R", std::string("^") + p.test + "$",
             "--output-on-failure"});
        EXPECT_TRUE(r.exited && r.exitCode == 0) << p.test << "\n" << r.out << r.err;
        EXPECT_NE(r.out.find("tests passed, 0 tests failed out of 1\n"), std::string::npos) << p.test << "\n" << r.out;
        EXPECT_EQ(vntest::findListing(dir.file("tmp"), "%P"), std::vector<std::string>({"", ".keep"})) << p.test;
        EXPECT_EQ(vntest::findListing(dir.file("home"), "%P"), std::vector<std::string>({"", ".profile"})) << p.test;
    }
}

// The build runs the sample-data generators outside any desktop session
// (tools/test.sh on a console or in CI): the playfield generator, a KDE
// program, made runtime-<user> in the temporary folder for good.
TEST(TestCommand, ItsBuildsDataGeneratorsLeaveNothingInTheTemporaryFolder)
{
    const std::string generator = env("VN_PLAYFIELDGEN");
    if (generator.empty())
        GTEST_SKIP() << "the strategy game is not built";
    vntest::TempDir dir;
    ASSERT_EQ(vntest::runProgram({"cp", "-a", env("VN_DATA_DIR") + "/vorna/themes/grounds", dir.file("grounds")}).exitCode, 0);
    std::filesystem::create_directories(dir.file("data/vorna/themes"));
    std::filesystem::rename(dir.file("grounds"), dir.file("data/vorna/themes/grounds"));
    std::filesystem::create_directory(dir.file("tmp"));
    const vntest::ChildResult r = vntest::runProgram(
        {"env", "-u", "XDG_RUNTIME_DIR", "TMPDIR=" + dir.file("tmp"), generator, dir.file("data")});
    EXPECT_TRUE(r.exited && r.exitCode == 0) << r.out << r.err;
    EXPECT_TRUE(vntest::pathExists(dir.file("data/vorna/maps/basic2.vpf"))) << r.out << r.err;
    EXPECT_EQ(vntest::findListing(dir.file("tmp"), "%P"), std::vector<std::string>({""}));
    EXPECT_EQ(r.err.find("XDG_RUNTIME_DIR"), std::string::npos) << r.err;
}

} // namespace
