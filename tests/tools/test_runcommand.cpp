// The run command as users meet it: after the README's own install into
// ~/.local the programs still start on the build's sample data, and each
// user's installer demo gets a folder of that user's own.
#include "harness/childprocess.h"
#include "harness/tempdir.h"
#include "harness/testrun.h"
#include "harness/xvfb.h"
#include "installer/setup/pty.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string env(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string runCommand() { return env("VN_SOURCE_DIR") + "/tools/run.sh"; }

// A `cmake` in the folder that stands for a build that is up to date:
// tools/run.sh then starts what this build has without building it again,
// which would relink what the tests beside this one are running. The
// folder, for the front of PATH.
std::string upToDateBuildCommand(const vntest::TempDir& dir, const std::string& folder)
{
    dir.write(folder + "/cmake", "#!/bin/sh\nexit 0\n");
    chmod(dir.file(folder + "/cmake").c_str(), 0755);
    return dir.file(folder);
}

// What tools/run.sh needs to find the build this test belongs to and start
// its programs as they are (a stub cmake in the test's folder).
std::vector<std::string> buildEnvironment(const vntest::TempDir& dir)
{
    return {"VN_BUILD_DIR=" + env("VN_BUILD_DIR"), "VN_BUILD_TYPE=" + env("VN_BUILD_TYPE"), "VN_JOBS=1",
            "PATH=" + upToDateBuildCommand(dir, "stub") + ":" + env("PATH")};
}

// Why tools/run.sh cannot start the program of the build (its path below
// the build folder, and what it is called) for the test, or nothing.
std::string whyTheRunCommandCannotStart(const std::string& program, const std::string& what)
{
    if (!vntest::pathExists(env("VN_BUILD_DIR") + "/" + program))
        return what + " is not built";
    return "";
}

// "<theme>: <n> textures" for every ground theme of the build's data.
std::vector<std::string> buildThemes()
{
    std::vector<std::string> lines;
    for (const auto& theme : fs::directory_iterator(env("VN_BUILD_DIR") + "/data/vorna/themes/grounds")) {
        std::smatch m;
        const std::string index = vntest::readFile(theme.path().string() + "/index.ground");
        if (std::regex_search(index, m, std::regex("\nTextures=([0-9]+)")))
            lines.push_back(theme.path().filename().string() + ": " + m[1].str() + " textures");
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

TEST(RunCommand, StartsOnTheSampleDataWhateverTheUserInstalled)
{
    const std::string why = whyTheRunCommandCannotStart("strategy/map/vnmaptool", "the strategy game");
    if (!why.empty())
        GTEST_SKIP() << why;
    const std::vector<std::string> expected = buildThemes();
    ASSERT_GE(expected.size(), 2u);

    // The README's install, into the home of a user of the test's own; a
    // theme changed there.
    vntest::TempDir dir;
    const std::string home = dir.file("home");
    const vntest::ChildResult install
        = vntest::runProgram({env("VN_CMAKE"), "--install", env("VN_BUILD_DIR"), "--prefix", home + "/.local"});
    ASSERT_TRUE(install.exited && install.exitCode == 0) << install.out << install.err;
    const std::string frost = home + "/.local/share/vorna/themes/grounds/frost/index.ground";
    const std::string text = vntest::readFile(frost);
    ASSERT_NE(text.find("\nTextures=2\n"), std::string::npos) << text;
    dir.write("home/.local/share/vorna/themes/grounds/frost/index.ground",
              std::regex_replace(text, std::regex("\nTextures=2\n"), "\nTextures=1\n"));

    const struct {
        const char* what;
        std::vector<std::string> env;
    } cases[] = {
        {"the user's data folder, ~/.local/share", {}},
        {"the install named among the system folders", {"XDG_DATA_DIRS=" + home + "/.local/share:/usr/share"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> e = buildEnvironment(dir);
        e.push_back("HOME=" + home);
        e.insert(e.end(), c.env.begin(), c.env.end());
        const vntest::ChildResult r = vntest::runProgram({runCommand(), "vnmaptool", "themes"}, e);
        EXPECT_TRUE(r.exited && r.exitCode == 0) << c.what << "\n" << r.out << r.err;
        std::vector<std::string> themes;
        std::stringstream out(r.out);
        for (std::string line; std::getline(out, line);)
            if (std::regex_match(line, std::regex("[a-z]+: [0-9]+ textures")))
                themes.push_back(line);
        std::sort(themes.begin(), themes.end());
        EXPECT_EQ(themes, expected) << c.what << "\n" << r.out << r.err;
        EXPECT_EQ((r.out + r.err).find(home), std::string::npos) << c.what << "\n" << r.out << r.err;
    }
}

TEST(RunCommand, GivesTheProgramsARuntimeFolderOutsideASession)
{
    // Started outside a desktop session (a console without a login manager,
    // a container), the programs would warn that XDG_RUNTIME_DIR is not set;
    // the run command gives them a folder of the user's own instead, and
    // leaves the session's own alone.
    const std::string why = whyTheRunCommandCannotStart("strategy/render/vnrender", "the rendering tester");
    if (!why.empty())
        GTEST_SKIP() << why;
    vntest::TempDir dir;
    const std::string user = [] {
        const std::string out = vntest::runProgram({"id", "-un"}).out;
        return out.substr(0, out.find('\n'));
    }();
    const std::string made = dir.file("vn-runtime-" + user);
    const struct {
        const char* what;
        std::vector<std::string> unset;
        bool folder_made;
    } cases[] = {
        {"outside a session", {"-u", "XDG_RUNTIME_DIR"}, true},
        {"the next run", {"-u", "XDG_RUNTIME_DIR"}, true},
        {"inside a session", {}, false},
    };
    for (const auto& c : cases) {
        if (!c.folder_made)
            fs::remove_all(made);
        std::vector<std::string> argv = {"env"};
        argv.insert(argv.end(), c.unset.begin(), c.unset.end());
        argv.insert(argv.end(), {runCommand(), "vnrender", "--version"});
        std::vector<std::string> e = buildEnvironment(dir);
        e.push_back("TMPDIR=" + dir.path());
        const vntest::ChildResult r = vntest::runProgram(argv, e);
        EXPECT_TRUE(r.exited && r.exitCode == 0) << c.what << "\n" << r.out << r.err;
        EXPECT_NE(r.out.find("vnrender "), std::string::npos) << c.what << "\n" << r.out;
        EXPECT_EQ((r.out + r.err).find("XDG_RUNTIME_DIR"), std::string::npos) << c.what << "\n" << r.out << r.err;
        struct stat st {};
        EXPECT_EQ(lstat(made.c_str(), &st) == 0, c.folder_made) << c.what;
        if (c.folder_made) {
            EXPECT_TRUE(S_ISDIR(st.st_mode)) << c.what;
            EXPECT_EQ(st.st_mode & 07777, 0700u) << c.what << ": the folder is the user's alone";
        }
    }
}

// Whether the program the run command started with this runtime folder
// shows a window on its virtual display: from then on it is connected and
// drawing.
bool showsAWindow(const std::string& runtime)
{
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string pid = entry.path().filename().string();
        if (pid.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const std::vector<std::string> environment = vntest::environmentOf(pid);
        if (std::find(environment.begin(), environment.end(), "XDG_RUNTIME_DIR=" + runtime) == environment.end())
            continue;
        std::vector<std::string> display;
        for (const std::string& e : environment)
            if (e.rfind("DISPLAY=", 0) == 0 || e.rfind("XAUTHORITY=", 0) == 0)
                display.push_back(e);
        if (display.size() < 2)
            continue;
        const vntest::ChildResult r = vntest::runProgram({"xdotool", "search", "--onlyvisible", "."}, display);
        return r.exited && r.exitCode == 0 && !r.out.empty();
    }
    return false;
}

TEST(RunCommand, ACtrlCOnTheVirtualDisplayEndsTheProgramBeforeItsServer)
{
    // Without DISPLAY the graphical programs run on a virtual X server. The
    // terminal's Ctrl-C reached that server too, which went at once: the
    // program, still ending, lost its display and filled the terminal with
    // X I/O errors, and the server's folder and key stayed in TMPDIR. Each
    // run here ends by the user's signal with nothing of it left.
    const std::string why = whyTheRunCommandCannotStart("strategy/render/vnrender", "the rendering tester");
    if (!why.empty())
        GTEST_SKIP() << why;
    for (const char* tool : {"xvfb-run", "xdotool"})
        if (vntest::runProgram({"sh", "-c", std::string("command -v ") + tool}).exitCode != 0)
            GTEST_SKIP() << "missing tool: " << tool;
    using installertest::PtyStep;
    const struct {
        const char* program;
        bool on_its_window; // the signal comes once the window shows, else at once
        PtyStep::Action action;
        int status;
        std::vector<std::string> env = {}; // the program's own settings
    } cases[] = {
        {"vnrender", true, PtyStep::CtrlC, 130},
        {"gorlax", true, PtyStep::CtrlC, 0}, // the game ends as from its menu
        // So does the space game. Its demo would end it after 5 s; the
        // address sanitizer runs it as the space game's own tests do (each
        // outfit file carries the engine, which the one-definition check
        // takes for an error).
        {"nyxal", true, PtyStep::CtrlC, 0,
         {"NYXAL_DEMO_SECONDS=90", "ASAN_OPTIONS=detect_leaks=0:detect_odr_violation=0"}},
        {"vn3dsdebug", true, PtyStep::Signal, 143},
        {"vn3dsdebug", false, PtyStep::CtrlC, 130}, // before the program has started
    };
    for (const auto& c : cases) {
        const std::string what = std::string(c.program) + (c.on_its_window ? " on its window" : " at its start")
                                 + (c.action == PtyStep::CtrlC ? ", Ctrl-C" : ", SIGTERM to the run command");
        vntest::TempDir dir;
        const std::string runtime = dir.file("runtime");
        ASSERT_EQ(mkdir(runtime.c_str(), 0700), 0);
        fs::create_directory(dir.file("tmp"));
        std::vector<std::string> e = buildEnvironment(dir);
        e.insert(e.end(), {"XDG_RUNTIME_DIR=" + runtime, "TMPDIR=" + dir.file("tmp"), "SDL_AUDIODRIVER=dummy"});
        e.insert(e.end(), c.env.begin(), c.env.end());
        PtyStep step;
        step.action = c.action;
        step.signal = SIGTERM;
        if (c.on_its_window) {
            auto last = std::chrono::steady_clock::now();
            step.when = [&runtime, last]() mutable {
                if (std::chrono::steady_clock::now() - last < std::chrono::milliseconds(200))
                    return false;
                last = std::chrono::steady_clock::now();
                return showsAWindow(runtime);
            };
        } else {
            // Once the server starts, before the program does.
            step.when = [&dir] {
                for (const std::string& p : vntest::processesNaming(dir.path()))
                    if (p.find(": Xvfb") != std::string::npos)
                        return true;
                return false;
            };
        }
        const installertest::PtyResult r = installertest::runOnPtySteps(
            {"env", "-u", "DISPLAY", "-u", "XAUTHORITY", "-u", "QT_QPA_PLATFORM", "-u", "SDL_VIDEODRIVER", runCommand(),
             c.program},
            e, dir.path(), "", {step});
        EXPECT_EQ(r.stepsDone, 1) << what << "\n" << r.output;
        EXPECT_TRUE(r.exited && r.exitCode == c.status) << what << ": " << r.exitCode << "\n" << r.output;
        for (const char* said : {"XIO", "X11 connection broke", "WARNING"})
            EXPECT_EQ(r.output.find(said), std::string::npos) << what << "\n" << r.output;
        // The server ends once the program has: give it a moment.
        std::vector<std::string> left = vntest::processesNaming(dir.path());
        for (int i = 0; i < 100 && !left.empty(); ++i) {
            usleep(100 * 1000);
            left = vntest::processesNaming(dir.path());
        }
        EXPECT_EQ(left, std::vector<std::string>()) << what;
        // What a failed case left runs in a session of its own: nothing else
        // would ever end it.
        for (const std::string& process : left)
            kill(pid_t(std::stol(process)), SIGKILL);
        EXPECT_EQ(vntest::findListing(dir.file("tmp"), "%P"), std::vector<std::string>({""})) << what;
        for (const std::string& entry : vntest::findListing(runtime, "%P"))
            EXPECT_EQ(entry.rfind("vn-display-program-", 0), std::string::npos) << what << ": " << entry;
    }
}

// Without DISPLAY the graphical programs run on a virtual X server. SDL 1.2
// opens the display once to see that it is there and closes it before the
// program's own connection; a server that resets when its last client
// leaves refused that connection now and then, and one that took it had
// started afresh (what the first client left on it gone). Each program
// stands here for one that does the same, at its place in a build folder
// of the test's own: it marks the root window through a first connection
// and reads the mark back through a second.
TEST(RunCommand, TheVirtualDisplayTakesAProbeConnectionBeforeTheProgramsOwn)
{
    for (const char* tool : {"xvfb-run", "xprop"})
        if (vntest::runProgram({"sh", "-c", std::string("command -v ") + tool}).exitCode != 0)
            GTEST_SKIP() << "missing tool: " << tool;
    const struct {
        const char* program;
        const char* path; // below the build folder
        std::vector<std::string> args;
    } cases[] = {
        {"gorlax", "shootemup/gorlax", {}},
        {"nyxal", "data/spacegame/nyxal", {}},
        {"vnrender", "strategy/render/vnrender", {}},
        {"vn3dsdebug", "strategy/modeldebug/vn3dsdebug", {}},
        // Files of its own: the sample's picture would go to the output folder.
        {"vnmodelshot", "strategy/models/vnmodelshot", {"model.3ds", "model.png"}},
    };
    for (const auto& c : cases) {
        vntest::TempDir dir;
        dir.write(std::string("build/") + c.path, std::string("#!/bin/sh\n"
                                                              "xprop -root -f VN_PROBE 8s -set VN_PROBE ")
                                                      + c.program + " || exit 3\nexec xprop -root VN_PROBE\n");
        chmod(dir.file(std::string("build/") + c.path).c_str(), 0755);
        fs::create_directories(dir.file("build/data/gorlax"));
        fs::create_directory(dir.file("tmp"));
        const std::string runtime = dir.file("runtime");
        ASSERT_EQ(mkdir(runtime.c_str(), 0700), 0);
        std::vector<std::string> argv = {"env", "-u", "DISPLAY", "-u", "XAUTHORITY", runCommand(), c.program};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        const vntest::ChildResult r = vntest::runProgram(argv,
            {"VN_BUILD_DIR=" + dir.file("build"), "VN_JOBS=1", "PATH=" + upToDateBuildCommand(dir, "stub") + ":" + env("PATH"),
             "XDG_RUNTIME_DIR=" + runtime, "TMPDIR=" + dir.file("tmp")});
        EXPECT_TRUE(r.exited && r.exitCode == 0) << c.program << "\n" << r.out << r.err;
        EXPECT_NE(r.out.find(std::string("VN_PROBE(STRING) = \"") + c.program + "\"\n"), std::string::npos)
            << c.program << "\n" << r.out << r.err;
        EXPECT_EQ(vntest::findListing(dir.file("tmp"), "%P"), std::vector<std::string>({""})) << c.program;
    }
}

// A visible window of the program on the display, or an empty string.
std::string windowOf(const std::string& program)
{
    const std::string out = vntest::runProgram({"xdotool", "search", "--onlyvisible", "--class", program}).out;
    return out.substr(0, out.find('\n'));
}

// On a display but outside a desktop session (no session bus), the
// strategy game's programs ask for the session bus, which the bus library
// then started itself (dbus-launch --autolaunch and a bus that ran on after
// the program had quit, noted in the user's home below ~/.dbus). Each
// program quits here as a user ends it: after it nothing of the run goes
// on, and nothing but the program's settings was written in the home.
TEST(RunCommand, OnADisplayOutsideASessionNothingOfTheRunOutlivesTheProgram)
{
    const std::string why = whyTheRunCommandCannotStart("strategy/render/vnrender", "the rendering tester");
    if (!why.empty())
        GTEST_SKIP() << why;
    const std::string missing = vntest::missingDesktopTool();
    if (!missing.empty())
        VN_SKIP_MISSING_TOOL(missing);
    const struct {
        const char* program;
        bool fromItsMenu; // File > Quit, else SIGTERM (no window manager closes its window)
    } cases[] = {
        {"vnrender", true},
        {"vn3dsdebug", false},
    };
    for (const auto& c : cases) {
        vntest::TempDir dir;
        dir.write("home/.config/.keep", "");
        fs::create_directory(dir.file("tmp"));
        const std::vector<std::string> home = vntest::findListing(dir.file("home"), "%P %y");
        std::vector<std::string> e = buildEnvironment(dir);
        e.insert(e.end(), {"HOME=" + dir.file("home"), "TMPDIR=" + dir.file("tmp")});
        const pid_t run = fork();
        if (run == 0) {
            const int out = open(dir.file("output").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(out, 1);
            dup2(out, 2);
            for (const std::string& entry : e)
                putenv(strdup(entry.c_str()));
            unsetenv("DBUS_SESSION_BUS_ADDRESS");
            unsetenv("XDG_RUNTIME_DIR");
            unsetenv("QT_QPA_PLATFORM");
            execl(runCommand().c_str(), runCommand().c_str(), c.program, static_cast<char*>(nullptr));
            _exit(127);
        }
        ASSERT_GT(run, 0);
        std::string window;
        for (int i = 0; i < 300 && window.empty(); ++i) {
            usleep(200 * 1000);
            window = windowOf(c.program);
        }
        EXPECT_FALSE(window.empty()) << c.program << ": no window\n" << vntest::readFile(dir.file("output"));
        int status = 0;
        pid_t ended = 0;
        if (window.empty() || !c.fromItsMenu) {
            kill(run, SIGTERM);
        } else {
            // The window stands at the screen's corner: no window manager places it.
            for (int i = 0; i < 20 && (ended = waitpid(run, &status, WNOHANG)) == 0; ++i) {
                vntest::runProgram({"xdotool", "mousemove", "20", "10", "click", "1"});
                usleep(400 * 1000);
                vntest::runProgram({"xdotool", "key", "Down", "Return"});
                usleep(1000 * 1000);
            }
        }
        if (ended == 0)
            ended = waitpid(run, &status, 0);
        ASSERT_EQ(ended, run);
        EXPECT_TRUE(c.fromItsMenu ? WIFEXITED(status) && WEXITSTATUS(status) == 0 : WIFSIGNALED(status))
            << c.program << ": " << status << "\n" << vntest::readFile(dir.file("output"));
        std::vector<std::string> left = vntest::processesNaming(dir.path());
        for (int i = 0; i < 100 && !left.empty(); ++i) {
            usleep(100 * 1000);
            left = vntest::processesNaming(dir.path());
        }
        EXPECT_EQ(left, std::vector<std::string>()) << c.program;
        for (const std::string& process : left)
            kill(pid_t(std::stol(process)), SIGKILL);
        // The home holds what it held, and at most the program's own settings.
        std::vector<std::string> after = vntest::findListing(dir.file("home"), "%P %y");
        after.erase(std::remove(after.begin(), after.end(), std::string(".config/") + c.program + "rc f"), after.end());
        EXPECT_EQ(after, home) << c.program;
        for (const std::string& entry : vntest::findListing(dir.file("tmp"), "%y %P"))
            EXPECT_NE(entry[0], 's') << c.program << ": a socket left: " << entry;
    }
}

// The run command with the build taken as done: a copy of tools/ with
// what the programs need from the build where a build puts it, readable by
// every user, and a `cmake` that stands for a build that is up to date
// (another user may not write the build folder, and a second build has
// nothing to add here).
class TreeCopy : public ::testing::Test {
protected:
    // Copies tools/ and each path given below the build folder: a program
    // of the build, or data/... from the build's data folder.
    void makeTree(const std::vector<std::string>& built)
    {
        tree = dir.file("tree");
        for (const char* folder : {"build", "stub", "tmp"})
            fs::create_directories(tree + "/" + folder);
        copy(env("VN_SOURCE_DIR") + "/tools", tree + "/tools");
        for (const std::string& path : built) {
            fs::create_directories(fs::path(tree + "/build/" + path).parent_path());
            copy(path.rfind("data/", 0) == 0 ? env("VN_DATA_DIR") + path.substr(4) : env("VN_BUILD_DIR") + "/" + path,
                 tree + "/build/" + path);
        }
        upToDateBuildCommand(dir, "tree/stub");
        ASSERT_EQ(vntest::runProgram({"chmod", "-R", "a+rX", tree}).exitCode, 0);
        chmod(dir.path().c_str(), 0755);
    }
    void copy(const std::string& from, const std::string& to)
    {
        const vntest::ChildResult r = vntest::runProgram({"cp", "-a", from, to});
        ASSERT_EQ(r.exitCode, 0) << r.err;
    }
    // The copy's run command with TMPDIR the copy's own folder.
    vntest::ChildResult run(const std::vector<std::string>& args)
    {
        // The copy finds its build from where it lies, not the test's.
        std::vector<std::string> argv = {"env", "-u", "VN_BUILD_DIR", "-u", "VN_BUILD_TYPE", tree + "/tools/run.sh"};
        argv.insert(argv.end(), args.begin(), args.end());
        return vntest::runProgram(argv, {"PATH=" + tree + "/stub:" + env("PATH"), "TMPDIR=" + tree + "/tmp"});
    }
    static std::string userName()
    {
        const std::string out = vntest::runProgram({"id", "-un"}).out;
        return out.substr(0, out.find('\n'));
    }
    // Why the administrator and "nobody" cannot run the copy one after the
    // other in a /tmp of the test's own here, or nothing.
    static std::string whyNoSecondUser()
    {
        if (geteuid() != 0)
            return "a second user and a /tmp of the test's own need the administrator (setpriv, unshare -m)";
        const vntest::ChildResult probe = vntest::runProgram({"unshare", "-m", "true"});
        if (!probe.exited || probe.exitCode != 0)
            return "no mount namespace of its own here: " + probe.err;
        return "";
    }
    // The start of a script for `unshare -m sh -c`, with the tree in TREE:
    // /tmp is a tmpfs of the run's own (in its mount namespace), where the
    // copy of the tree is brought back in through a folder opened before,
    // as /tmp/tree; TMPDIR is unset and the copy's run command comes first.
    static std::string inATmpOfItsOwn()
    {
        return "exec 3<\"$TREE\"\n"
               "mount --make-rprivate / && mount -t tmpfs -o mode=1777 tmpfs /tmp && mkdir /tmp/tree &&\n"
               "    mount --bind /proc/self/fd/3 /tmp/tree || exit 1\n"
               "exec 3<&-\n"
               "export PATH=/tmp/tree/stub:$PATH PAGER=cat\n"
               "unset TMPDIR VN_BUILD_DIR VN_BUILD_TYPE\n"
               "cd /\n";
    }

    vntest::TempDir dir;
    std::string tree;
};

// The run command's demo: the demo programs and the sample medium.
class DemoFolders : public TreeCopy {
protected:
    void SetUp() override
    {
        if (!vntest::pathExists(env("VN_BUILD_DIR") + "/installer/demo/setup_demo"))
            GTEST_SKIP() << "the installer is not built";
        makeTree({"installer/demo/setup_demo", "installer/demo/uninstall_demo", "data/installer/medium"});
    }
    // The answers of a user who installs the sample product into its
    // default folder on the console front end (`setup -n`), the game and
    // its Sound pack.
    static std::vector<installertest::PtyStep> installSteps()
    {
        const struct {
            std::string prompt;
            std::string answer;
        } answers[] = {
            {"Do you agree with the license? [Y/n]", "y\n"},
            {"README.txt file ? [Y/n]", "n\n"},
            {"Please enter the installation path [", "\n"},
            {"symbolic links [~/bin]", "\n"},
            {"Install Glint Garden game? [Y/n/?]", "y\n"},
            {"Install Sound pack? [Y/n]", "\n"},
            {"Install Music track? [N/y]", "\n"},
            {"Do you want to install startup menu entries? [Y/n]", "n\n"},
            {"Continue install? [Y/n]", "y\n"},
            {"Would you like to start now? [Y/n]", "n\n"},
        };
        std::vector<installertest::PtyStep> steps;
        for (const auto& a : answers) {
            installertest::PtyStep step;
            step.afterOutput = a.prompt;
            step.action = installertest::PtyStep::Type;
            step.text = a.answer;
            steps.push_back(step);
        }
        return steps;
    }
};

TEST_F(DemoFolders, TheDefaultFolderIsTheUsersOwn)
{
    const std::string demo = tree + "/tmp/vn-installer-demo-" + userName();
    const struct {
        const char* what;
        std::string link; // where the demo name links to, made by the user; empty for none
        std::string home;
    } cases[] = {
        {"a first run", "", demo + "/home"},
        {"the next run", "", demo + "/home"},
        {"a link the user made", tree + "/elsewhere", tree + "/elsewhere/home"},
    };
    for (const auto& c : cases) {
        if (!c.link.empty()) {
            fs::remove_all(demo);
            fs::create_directories(c.link);
            fs::create_directory_symlink(c.link, demo);
        }
        const vntest::ChildResult r = run({"uninstall"});
        EXPECT_TRUE(r.exited && r.exitCode == 0) << c.what << "\n" << r.out << r.err;
        EXPECT_NE(r.out.find("Demo home: " + demo + "/home\n"), std::string::npos) << c.what << "\n" << r.out;
        EXPECT_NE(r.out.find("Installed products:"), std::string::npos) << c.what << "\n" << r.out;
        EXPECT_TRUE(fs::is_directory(c.home + "/bin")) << c.what;
        struct stat st {};
        ASSERT_EQ(lstat(demo.c_str(), &st), 0);
        if (c.link.empty()) {
            EXPECT_EQ(st.st_mode & 07777, 0700u) << c.what << ": the folder is the user's alone";
        }
    }
}

TEST_F(DemoFolders, AFolderOfAnotherUserIsRefused)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "a folder of another user needs the administrator to make it (chown)";
    const std::string demo = tree + "/tmp/vn-installer-demo-" + userName();
    const struct {
        const char* what;
        bool link;
    } cases[] = {
        {"a folder another user made", false},
        {"a link another user made to a folder of theirs", true},
    };
    for (const auto& c : cases) {
        fs::remove_all(demo);
        const std::string theirs = c.link ? tree + "/theirs" : demo;
        fs::remove_all(theirs);
        fs::create_directories(theirs + "/home/bin");
        if (c.link)
            fs::create_directory_symlink(theirs, demo);
        ASSERT_EQ(vntest::runProgram({"chown", "-hR", "65534:65534", theirs, demo}).exitCode, 0);
        const std::vector<std::string> before = vntest::findListing(theirs, "%P %u %m");
        const vntest::ChildResult r = run({"uninstall"});
        EXPECT_TRUE(r.exited && r.exitCode == 1) << c.what << "\n" << r.out << r.err;
        EXPECT_NE(r.err.find("The demo folder " + demo + " is not a folder of yours (another user made it); set "
                             "VN_DEMO_DIR to a folder of your own.\n"),
                  std::string::npos)
            << c.what << "\n" << r.err;
        EXPECT_EQ(r.out.find("Installed products:"), std::string::npos) << c.what << "\n" << r.out;
        EXPECT_EQ(vntest::findListing(theirs, "%P %u %m"), before) << c.what;
    }
}

// The administrator and "nobody" run `tools/run.sh setup -n` one after the
// other with TMPDIR unset, in a /tmp of the test's own: each installs the
// sample product into a demo home of their own.
TEST_F(DemoFolders, TwoUsersOneAfterTheOtherEachInstallIntoTheirOwnHome)
{
    const std::string why = whyNoSecondUser();
    if (!why.empty())
        GTEST_SKIP() << why;
    const std::string script = inATmpOfItsOwn() +
        "/tmp/tree/tools/run.sh setup -n; echo \"FIRST=$?\"\n"
        "setpriv --reuid=65534 --regid=65534 --clear-groups env HOME=/nonexistent /tmp/tree/tools/run.sh setup -n\n"
        "echo \"SECOND=$?\"\n"
        "find /tmp -path /tmp/tree -prune -o -path '*/home/games/glint/*' -prune -o -printf '%p %u\\n' |\n"
        "    sort > /tmp/tree/listing\n";
    std::vector<installertest::PtyStep> steps = installSteps();
    const std::vector<installertest::PtyStep> second = installSteps();
    steps.insert(steps.end(), second.begin(), second.end());
    const installertest::PtyResult r
        = installertest::runOnPtySteps({"unshare", "-m", "sh", "-c", script}, {"TREE=" + tree}, dir.path(), "", steps);
    EXPECT_EQ(r.stepsDone, int(steps.size())) << r.output;
    EXPECT_NE(r.output.find("FIRST=0"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("SECOND=0"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("Permission denied"), std::string::npos) << r.output;
    for (const char* user : {"root", "nobody"}) {
        const std::string home = std::string("/tmp/vn-installer-demo-") + user + "/home";
        EXPECT_NE(r.output.find("Demo home: " + home + " "), std::string::npos) << user << "\n" << r.output;
        EXPECT_NE(r.output.find("Please enter the installation path [" + home + "/games/glint]"), std::string::npos)
            << user << "\n" << r.output;
    }
    const std::string listing = vntest::readFile(tree + "/listing");
    for (const char* user : {"root", "nobody"}) {
        const std::string demo = std::string("/tmp/vn-installer-demo-") + user;
        for (const std::string& made : {demo, demo + "/home/.quor", demo + "/home/games/glint"})
            EXPECT_NE(listing.find(made + " " + user + "\n"), std::string::npos) << made << "\n" << listing;
    }
}

// The README's demo: `tools/run.sh setup`, then `tools/run.sh uninstall
// glint`, which removes the product whole. The sample's Sound pack script
// wrote a file that the product does not record, which stayed, and with it
// the install folder, after "Directory not empty" and "Could not remove
// install directory".
TEST_F(DemoFolders, TheReadmesUninstallRemovesTheSampleProductWhole)
{
    const std::string home = tree + "/tmp/vn-installer-demo-" + userName() + "/home";
    const installertest::PtyResult installed = installertest::runOnPtySteps(
        {"env", "-u", "VN_BUILD_DIR", "-u", "VN_BUILD_TYPE", tree + "/tools/run.sh", "setup", "-n"},
        {"PATH=" + tree + "/stub:" + env("PATH"), "TMPDIR=" + tree + "/tmp", "PAGER=cat"}, dir.path(), "",
        installSteps());
    ASSERT_TRUE(installed.exited && installed.exitCode == 0) << installed.output;
    ASSERT_TRUE(fs::is_directory(home + "/games/glint/sound")) << installed.output;
    const vntest::ChildResult r = run({"uninstall", "glint"});
    EXPECT_TRUE(r.exited && r.exitCode == 0) << r.out << r.err;
    EXPECT_NE(r.out.find("Glint Garden has been successfully uninstalled.\n"), std::string::npos) << r.out << r.err;
    for (const char* said : {"Directory not empty", "Could not remove install directory"})
        EXPECT_EQ((r.out + r.err).find(said), std::string::npos) << said << "\n" << r.out << r.err;
    EXPECT_FALSE(vntest::pathExists(home + "/games/glint")) << vntest::runProgram({"find", home + "/games"}).out;
}

// The README's examples of the developer tools, run by the administrator
// and then by "nobody" with TMPDIR unset, in a /tmp of the test's own: each
// writes into an output folder of that user's own where a fixed name in
// the /tmp that all users share was the first one's, which the second
// could not write.
TEST_F(TreeCopy, TheDeveloperToolsExamplesWorkForTwoUsersOneAfterTheOther)
{
    const std::string why = whyNoSecondUser();
    if (!why.empty())
        GTEST_SKIP() << why;
    if (!vntest::pathExists(env("VN_BUILD_DIR") + "/strategy/models/vnmodelshot"))
        GTEST_SKIP() << "the strategy game is not built";
    // The test's own display, with GLX, for both users.
    if (vntest::ensureXvfb().empty())
        VN_SKIP_MISSING_TOOL("Xvfb (no X server could be started)");
    makeTree({"strategy/models/vnmodelshot", "strategy/map/vnmaptool", "data/vorna"});
    if (HasFatalFailure())
        return;
    const std::string examples = "/tmp/tree/tools/run.sh vnmodelshot; echo \"SHOT=$?\"\n"
                                 "/tmp/tree/tools/run.sh vnmaptool create 64 64 earth; echo \"MAP=$?\"\n";
    const std::string script = inATmpOfItsOwn() + "unset XDG_RUNTIME_DIR QT_QPA_PLATFORM\n" + "echo root:\n" + examples
                               + "setpriv --reuid=65534 --regid=65534 --clear-groups env HOME=/nonexistent sh -c '"
                               + "echo nobody:\n" + examples + "'\n"
                               + "find /tmp -path /tmp/tree -prune -o -path /tmp/.X11-unix -prune -o -printf '%p %u %m\\n' | sort\n";
    const vntest::ChildResult r = vntest::runProgram({"unshare", "-m", "sh", "-c", script}, {"TREE=" + tree});
    EXPECT_TRUE(r.exited && r.exitCode == 0) << r.out << r.err;
    for (const char* user : {"root", "nobody"}) {
        const std::string output = std::string("/tmp/vn-output-") + user;
        // What the user's examples said, up to their last status.
        const size_t from = r.out.find(std::string(user) + ":\n");
        ASSERT_NE(from, std::string::npos) << r.out << r.err;
        const std::string said = r.out.substr(from, r.out.find("MAP=", from) + 6 - from);
        EXPECT_NE(said.find("SHOT=0\n"), std::string::npos) << user << "\n" << r.out << r.err;
        EXPECT_NE(said.find("MAP=0\n"), std::string::npos) << user << "\n" << r.out << r.err;
        EXPECT_NE(said.find(output + "/tank.png: frame 0"), std::string::npos) << user << "\n" << r.out << r.err;
        EXPECT_NE(said.find("written to " + output + "/map-64x64-earth and read back"), std::string::npos)
            << user << "\n" << r.out << r.err;
        for (const std::string& made : {output + " " + user + " 700", output + "/tank.png " + user + " ",
                                        output + "/map-64x64-earth/map.xml " + user + " "})
            EXPECT_NE(r.out.find(made), std::string::npos) << made << "\n" << r.out;
    }
}

} // namespace
