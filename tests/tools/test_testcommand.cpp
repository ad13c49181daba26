// The test command leaves nothing of its own behind: the test programs
// clean up after themselves, and what a program killed on its way leaves
// is taken away by the command, at its end or when it is stopped with
// Ctrl-C. Each case runs the command's own test runner (vn_ctest in
// tools/common.sh) on a few test programs, with a temporary folder of the
// case's own, and compares that folder before and after.
#include "harness/childprocess.h"
#include "harness/tempdir.h"
#include "installer/setup/pty.h"
#include "installer/setup/tmux.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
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

// A build folder's tests for the test command: the build's reaper where a
// build puts it, and a CTest file.
void writeTestFile(const vntest::TempDir& dir, const std::string& folder, const std::string& file)
{
    dir.write(folder + "/CTestTestfile.cmake", file);
    std::filesystem::create_directories(dir.file(folder + "/tests/harness"));
    std::filesystem::create_symlink(env("VN_REAPER"), dir.file(folder + "/tests/harness/vntest_reaper"));
}

// A CTest folder of probe programs: one test a name, "<name>" running
// `vntest_probe <name>`.
void writeTests(const vntest::TempDir& dir, const std::vector<std::string>& names)
{
    std::string file;
    for (const std::string& name : names)
        file += "add_test(" + name + " \"" + env("VN_PROBE") + "\" " + name + " \"" + dir.file("ready") + "\")\n";
    writeTestFile(dir, "tests", file);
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

TEST(TestCommand, TakesABuildFolderGivenRelativeToWhereItStarts)
{
    vntest::TempDir dir;
    writeTests(dir, {"pass"});
    dir.write("tmp/.keep", "");
    const vntest::ChildResult r = vntest::runProgram(
        {"env", "-u", "VN_TEST_PROGRAM_HOME", "-u", "VN_TEST_FOLDER_LOG", "VN_BUILD_DIR=tests", "bash", "-c",
         "cd \"$2\" && source \"$1/tools/common.sh\" && vn_ctest", "runner", env("VN_SOURCE_DIR"), dir.path()},
        {"TMPDIR=" + dir.file("tmp")});
    EXPECT_TRUE(r.exited && r.exitCode == 0) << r.exitCode << "\n" << r.out << r.err;
    EXPECT_NE(r.out.find("100% tests passed"), std::string::npos) << r.out << r.err;
    EXPECT_EQ(vntest::findListing(dir.file("tmp"), "%P"), std::vector<std::string>({"", ".keep"}));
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

// What the test programs start and leave running (a server in a session of
// its own) goes with the run: named where the run ended by itself, which
// then fails; ended at a Ctrl-C too.
TEST(TestCommand, EndsWhatTheTestsLeftRunning)
{
    const struct {
        const char* what;
        std::vector<std::string> tests;
        bool ctrlC; // once the last test waits
        bool named;
    } cases[] = {
        {"a program that passes and leaves a process running", {"detach", "pass"}, false, true},
        {"Ctrl-C after a program left one", {"detach", "wait"}, true, false},
    };
    for (const auto& c : cases) {
        vntest::TempDir dir;
        writeTests(dir, c.tests);
        dir.write("tmp/.keep", "");
        const std::string ready = dir.file("ready");
        installertest::PtyStep ctrlC;
        ctrlC.when = [&] { return vntest::pathExists(ready); };
        ctrlC.action = installertest::PtyStep::CtrlC;
        std::vector<installertest::PtyStep> steps;
        if (c.ctrlC)
            steps.push_back(ctrlC);
        const installertest::PtyResult r
            = installertest::runOnPtySteps(runner(dir), {"TMPDIR=" + dir.file("tmp")}, dir.path(), "", steps);
        EXPECT_EQ(r.stepsDone, int(steps.size())) << c.what << "\n" << r.output;
        EXPECT_TRUE(r.exited && r.exitCode == (c.ctrlC ? 130 : 1)) << c.what << ": " << r.exitCode << "\n" << r.output;
        const bool named = r.output.find("Test programs left these running (now ended):\r\n  ") != std::string::npos;
        EXPECT_EQ(named, c.named) << c.what << "\n" << r.output;
        // Ended before the command is: nothing of the run goes on.
        const std::vector<std::string> left = vntest::processesNaming(dir.path());
        EXPECT_EQ(left, std::vector<std::string>()) << c.what;
        // What a failed case left runs in a session of its own: nothing
        // else would ever end it.
        for (const std::string& process : left)
            kill(pid_t(std::stol(process)), SIGKILL);
        EXPECT_EQ(vntest::findListing(dir.file("tmp"), "%P"), std::vector<std::string>({"", ".keep"})) << c.what;
    }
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

// The lines of the build's CTest files that define a test and give it its
// settings, or an empty string.
std::string testLinesOf(const std::string& test)
{
    const std::string file = testFileOf(test);
    if (file.empty())
        return {};
    std::string lines;
    std::stringstream in(vntest::readFile(file));
    for (std::string line; std::getline(in, line);)
        if (line.rfind("add_test([=[" + test + "]=]", 0) == 0 || line.rfind("set_tests_properties([=[" + test + "]=]", 0) == 0)
            lines += line + "\n";
    return lines;
}

// `tools/test.sh` as a user starts it in a terminal, with TMPDIR unset, in
// a /tmp of its own (a tmpfs in a mount namespace of the run's, as a
// machine's /tmp holds the folder of the X servers' sockets), stopped with
// Ctrl-C at a moment of the run: in the build, among the tests in terminals
// (tmux servers, which left for sessions of their own and ran on for good
// with what ran in them), among the tests on X servers or while a test's
// output is captured (into a file in /tmp, which stayed). Afterwards
// nothing of the run goes on, and /tmp and the home are as they were. The
// run's build is a folder of the test's own, whose `cmake` stands for a
// build up to date (or one that builds until it is stopped) and whose CTest
// file holds a test program of the real build.
TEST(TestCommand, CtrlCAtAnyMomentLeavesNothingOfTheRun)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "a /tmp of the run's own needs the administrator (unshare -m)";
    const vntest::ChildResult probe = vntest::runProgram({"unshare", "-m", "true"});
    if (!probe.exited || probe.exitCode != 0)
        GTEST_SKIP() << "no mount namespace of its own here: " << probe.err;
    for (const char* setting : {"VN_SOURCE_DIR", "VN_BUILD_DIR"})
        if (env(setting).rfind("/tmp/", 0) == 0)
            GTEST_SKIP() << "the build lies in /tmp, which the run gets one of its own in place of";
    const struct {
        const char* what;
        bool building;                  // the build goes on until it is stopped
        std::vector<const char*> tests; // the first that the build has, else the probe:
        const char* probe;              // what vntest_probe does, the ready file its moment
        const char* running;            // the process of the run the Ctrl-C waits for
    } cases[] = {
        {"during the build", true, {"dialog_boxes_test"}, nullptr, nullptr},
        {"during the terminal tests", false, {"dialog_more_boxes_test"}, nullptr, "dialogtest"},
        {"during the X tests", false, {"test_rendermain", "gorlax_arcade_xvfb_test"}, nullptr, "Xvfb"},
        // The test framework's capture goes to /tmp, whatever TMPDIR says.
        {"while a test captures its output", false, {}, "capture", nullptr},
    };
    for (const auto& c : cases) {
        std::string lines;
        for (const char* test : c.tests)
            if (lines.empty())
                lines = testLinesOf(test);
        if (c.probe)
            lines = std::string("add_test(probe \"") + env("VN_PROBE") + "\" " + c.probe + " /tmp/run/ready)\n";
        if (lines.empty()) {
            std::printf("%s: none of its test programs is built here\n", c.what);
            continue;
        }
        vntest::TempDir dir;
        writeTestFile(dir, "build", lines);
        dir.write("stub/cmake", std::string("#!/bin/sh\n")
                                    + (c.building ? "[ \"$1\" = --build ] && { : > /tmp/run/ready; exec sleep 600; }\n" : "")
                                    + "exit 0\n");
        chmod(dir.file("stub/cmake").c_str(), 0755);
        dir.write("home/.profile", "");
        const std::vector<std::string> home = vntest::findListing(dir.file("home"), "%P %y %m");
        dir.write("run.sh",
                  "exec 3<\"$RUN\"\n"
                  "mount --make-rprivate / && mount -t tmpfs -o mode=1777 tmpfs /tmp && mkdir -m 1777 /tmp/.X11-unix &&\n"
                  "    mkdir /tmp/run && mount --bind /proc/self/fd/3 /tmp/run || exit 1\n"
                  "exec 3<&-\n"
                  "find /tmp -path /tmp/run -prune -o -printf '%p %u %m %y\\n' | sort > /tmp/run/before\n"
                  // The Ctrl-C is the run's; this shell lists /tmp afterwards.
                  "trap : INT\n"
                  "env PATH=/tmp/run/stub:$PATH VN_BUILD_DIR=/tmp/run/build HOME=/tmp/run/home VN_JOBS=2 \"$TOOLS/test.sh\"\n"
                  "echo $? > /tmp/run/status.new\n"
                  "find /tmp -path /tmp/run -prune -o -printf '%p %u %m %y\\n' | sort > /tmp/run/after\n"
                  "mv /tmp/run/status.new /tmp/run/status\n");
        // What a process of the run carries wherever it runs.
        const std::string mark = "VN_RUN_MARK=" + dir.path();
        installertest::TmuxSession t("exec env -u TMPDIR -u TEST_TMPDIR -u XDG_RUNTIME_DIR -u VN_TEST_PROGRAM_HOME -u "
                                     "VN_TEST_FOLDER_LOG -u DISPLAY -u DBUS_SESSION_BUS_ADDRESS -u GTEST_FILTER "
                                     + mark + " RUN=" + dir.path() + " TOOLS=" + env("VN_SOURCE_DIR") + "/tools unshare -m sh "
                                     + dir.file("run.sh"));
        auto runs = [&] {
            for (const std::string& p : vntest::processesNaming(mark))
                if (p.find(std::string(": ") + c.running + "\n") != std::string::npos)
                    return true;
            return false;
        };
        bool ready = false;
        for (int i = 0; i < 1200 && !ready; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            ready = c.running ? runs() : vntest::pathExists(dir.file("ready"));
        }
        EXPECT_TRUE(ready) << c.what << ": the moment never came\n" << t.screen();
        t.key("C-c");
        for (int i = 0; i < 1200 && !vntest::pathExists(dir.file("status")); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_EQ(vntest::readFile(dir.file("status")), "130\n") << c.what << "\n" << t.screen();
        const std::vector<std::string> left = vntest::processesNaming(mark);
        EXPECT_EQ(left, std::vector<std::string>()) << c.what << "\n" << t.screen();
        for (const std::string& process : left)
            kill(pid_t(std::stol(process)), SIGKILL);
        EXPECT_EQ(vntest::readFile(dir.file("after")), vntest::readFile(dir.file("before"))) << c.what;
        EXPECT_NE(vntest::readFile(dir.file("before")), "") << c.what;
        EXPECT_EQ(vntest::findListing(dir.file("home"), "%P %y %m"), home) << c.what;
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
