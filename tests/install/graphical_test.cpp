// The graphical deliverables started from the installed tree on a private X
// server, with nothing in their environment but DISPLAY and HOME, from a
// folder that holds nothing of theirs: each finds its data and takes its
// first step, driven by real key and mouse events.
#include "installedtree.h"

#include "harness/childprocess.h"
#include "harness/tempdir.h"
#include "harness/testrun.h"
#include "harness/xvfb.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <gtest/gtest.h>
#include <sys/wait.h>

// After gtest: Xlib defines macros such as None and Bool.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace fs = std::filesystem;
using namespace installtest;

namespace {

std::string xdotool(const std::vector<std::string>& args)
{
    std::vector<std::string> argv = {"xdotool"};
    argv.insert(argv.end(), args.begin(), args.end());
    return vntest::runProgram(argv).out;
}

int ignoreXError(Display*, XErrorEvent*) { return 0; }

// The area of a window while it is shown, else 0.
long shownArea(unsigned long window)
{
    XSetErrorHandler(ignoreXError);
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy)
        return 0;
    XWindowAttributes attrs;
    long area = 0;
    if (XGetWindowAttributes(dpy, window, &attrs) && attrs.map_state == IsViewable)
        area = long(attrs.width) * attrs.height;
    XCloseDisplay(dpy);
    return area;
}

// The program's main window, while it runs: the largest shown one of those
// named so or, for programs that say which process they belong to, of its
// top-level windows or those of the programs it started (a program run
// through a tracer); toolkits name hidden helper windows alike; 0 if none.
unsigned long findWindow(const std::string& name, Program& program)
{
    unsigned long window = 0;
    waitFor(
        [&] {
            std::string pids = std::to_string(program.pid) + " ";
            pids += vntest::readFile("/proc/" + std::to_string(program.pid) + "/task/" + std::to_string(program.pid)
                                     + "/children");
            std::string listed = xdotool({"search", "--name", name});
            std::stringstream each(pids);
            for (std::string pid; each >> pid;)
                listed += xdotool({"search", "--maxdepth", "1", "--pid", pid});
            std::stringstream found(listed);
            long largest = 0;
            for (unsigned long w; found >> w;) {
                const long area = shownArea(w);
                if (area > largest) {
                    largest = area;
                    window = w;
                }
            }
            return window != 0 || !program.alive();
        },
        30000);
    return window;
}

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<unsigned long> pixels;
    bool operator==(const Picture& o) const { return width == o.width && height == o.height && pixels == o.pixels; }
    bool operator!=(const Picture& o) const { return !(*this == o); }
    bool plain() const
    {
        if (pixels.empty())
            return true;
        for (unsigned long p : pixels)
            if (p != pixels.front())
                return false;
        return true;
    }
    // Pixels that are clearly green: the space game's menu buttons.
    int green() const
    {
        int n = 0;
        for (unsigned long p : pixels) {
            const int r = int(p >> 16 & 0xFF), g = int(p >> 8 & 0xFF), b = int(p & 0xFF);
            n += g > r + 20 && g > b + 10;
        }
        return n;
    }
    bool anyLit() const
    {
        for (unsigned long p : pixels)
            if (p != 0)
                return true;
        return false;
    }
    // Kept beside the test when a check fails, to be looked at.
    void save(const std::string& file) const
    {
        std::ofstream f(file, std::ios::binary);
        f << "P6\n" << width << " " << height << "\n255\n";
        for (unsigned long p : pixels)
            f << char(p >> 16) << char(p >> 8) << char(p);
    }
};

// A part of a window (all of it when w is 0); empty when it cannot be read.
Picture grab(unsigned long window, int x = 0, int y = 0, int w = 0, int h = 0)
{
    XSetErrorHandler(ignoreXError);
    Picture picture;
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy)
        return picture;
    XWindowAttributes attrs;
    if (XGetWindowAttributes(dpy, window, &attrs)) {
        if (w == 0) {
            w = attrs.width - x;
            h = attrs.height - y;
        }
        if (attrs.width >= x + w && attrs.height >= y + h) {
            if (XImage* img = XGetImage(dpy, window, x, y, unsigned(w), unsigned(h), AllPlanes, ZPixmap)) {
                picture.width = w;
                picture.height = h;
                for (int py = 0; py < h; ++py)
                    for (int px = 0; px < w; ++px)
                        picture.pixels.push_back(XGetPixel(img, px, py) & 0xFFFFFF);
                XDestroyImage(img);
            }
        }
    }
    XCloseDisplay(dpy);
    return picture;
}

// A click as a player makes it: move, hold a moment, release.
void click(unsigned long window, int x, int y)
{
    xdotool({"mousemove", "--window", std::to_string(window), std::to_string(x), std::to_string(y)});
    sleepMs(150);
    xdotool({"mousedown", "1"});
    sleepMs(150);
    xdotool({"mouseup", "1"});
}

void key(unsigned long window, const char* name)
{
    xdotool({"windowfocus", "--sync", std::to_string(window)});
    xdotool({"key", "--clearmodifiers", name});
}

class Graphical : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string missing = vntest::missingDesktopTool();
        if (!missing.empty())
            VN_SKIP_MISSING_TOOL(missing);
        ASSERT_TRUE(installedTree().ok) << installedTree().log;
        // No pointer over a window: what lies under it is shown by some.
        xdotool({"mousemove", "1279", "1023"});
    }
    // An installed program started from a folder that holds nothing of its
    // own, with the user's environment only (and what is added).
    std::unique_ptr<Program> start(const std::vector<std::string>& argv, const std::vector<std::string>& added = {})
    {
        std::vector<std::string> env = userEnvironment(home.path());
        for (const std::string& a : added) {
            const std::string name = a.substr(0, a.find('=') + 1);
            env.erase(std::remove_if(env.begin(), env.end(), [&](const std::string& e) { return e.rfind(name, 0) == 0; }),
                      env.end());
            env.push_back(a);
        }
        return std::make_unique<Program>(argv, env, elsewhere.path(), home.file("out.txt"));
    }
    // Starts gorlax, waits for its main menu and leaves it with Escape, as a
    // player does.
    void playGorlax(const std::string& gorlax)
    {
        const auto installed = start({gorlax});
        const unsigned long window = findWindow("^Gorlax$", *installed);
        ASSERT_NE(window, 0u) << installed->output();
        // The main menu's title at the top (the loading picture sits lower).
        ASSERT_TRUE(waitFor([&] { return grab(window, 80, 40, 480, 100).anyLit(); }, 20000)) << installed->output();
        xdotool({"key", "--window", std::to_string(window), "Escape"});
        EXPECT_TRUE(endsCleanly(*installed)) << installed->output();
        EXPECT_EQ(installed->output().find("ERROR"), std::string::npos) << installed->output();
    }
    // Whether it ends by itself, with status 0.
    static bool endsCleanly(Program& program)
    {
        return program.waitExit(15000) && WIFEXITED(program.status) && WEXITSTATUS(program.status) == 0;
    }

    const InstalledTree& tree = installedTree();
    vntest::TempDir home;
    vntest::TempDir elsewhere;
};

TEST_F(Graphical, VnRenderShowsTheSampleTankAsTheBuildTreeDoes)
{
    if (!built("strategy"))
        GTEST_SKIP() << "the strategy game is not built";
    const std::vector<std::string> args = {"--species", "Human", "--unit", "Tank"};
    const char* title = "Vorna Rendering tester";
    // The program of the build on the build's sample data, which tools/run.sh
    // shows, draws what the installed one must.
    Picture expected;
    {
        vntest::TempDir refHome;
        const std::string data = std::getenv("VN_DATA_DIR");
        std::vector<std::string> env = userEnvironment(refHome.path());
        env.insert(env.end(), {"XDG_DATA_DIRS=" + data, "XDG_CONFIG_DIRS=" + data + "/config"});
        std::vector<std::string> argv = {std::getenv("VNRENDER_BUILT")};
        argv.insert(argv.end(), args.begin(), args.end());
        Program fromBuild(argv, env, refHome.path(), refHome.file("out.txt"));
        const unsigned long window = findWindow(title, fromBuild);
        ASSERT_NE(window, 0u) << fromBuild.output();
        // Settled: not empty, and the same twice.
        ASSERT_TRUE(waitFor(
            [&] {
                const Picture a = grab(window);
                sleepMs(400);
                expected = grab(window);
                return !expected.plain() && a == expected;
            },
            30000))
            << fromBuild.output();
    }

    std::vector<std::string> argv = {tree.bin("vnrender")};
    argv.insert(argv.end(), args.begin(), args.end());
    const auto installed = start(argv);
    const unsigned long window = findWindow(title, *installed);
    ASSERT_NE(window, 0u) << installed->output();
    Picture shown;
    const bool same = waitFor(
        [&] {
            shown = grab(window);
            return shown == expected;
        },
        30000);
    if (!same) {
        expected.save("vnrender-expected.ppm");
        shown.save("vnrender-installed.ppm");
    }
    EXPECT_TRUE(same) << "the installed vnrender does not show the tank as the build tree's does "
                         "(vnrender-expected.ppm, vnrender-installed.ppm)\n"
                      << installed->output();
    key(window, "ctrl+q");
    EXPECT_TRUE(endsCleanly(*installed)) << installed->output();
    EXPECT_EQ(installed->output().find("not found"), std::string::npos) << installed->output();
}

// The .3ds files a program without environment finds below vorna/themes:
// the installed ones and those of the XDG default folders.
int modelsFound(const InstalledTree& tree)
{
    int count = 0;
    for (const std::string& dir :
         {tree.data("vorna/themes"), std::string("/usr/local/share/vorna/themes"), std::string("/usr/share/vorna/themes")}) {
        std::error_code ec;
        for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec))
            count += it->is_regular_file() && it->path().extension() == ".3ds";
    }
    return count;
}

TEST_F(Graphical, Vn3dsDebugListsTheInstalledModels)
{
    if (!built("strategy"))
        GTEST_SKIP() << "the strategy game is not built";
    const auto installed = start({tree.bin("vn3dsdebug")});
    const unsigned long window = findWindow("Debug 3ds files", *installed);
    ASSERT_NE(window, 0u) << installed->output();
    // The model list stands at the top; Down shows the next model until the
    // last.
    auto modelLine = [&] { return grab(window, 0, 0, 0, 50); };
    ASSERT_TRUE(waitFor([&] { return !modelLine().plain(); }, 15000));
    sleepMs(500);
    int listed = 1;
    for (;;) {
        const Picture before = modelLine();
        key(window, "Down");
        if (!waitFor([&] { return modelLine() != before; }, 3000))
            break;
        ++listed;
        ASSERT_LT(listed, 1000);
    }
    EXPECT_EQ(listed, modelsFound(tree));
    EXPECT_GE(listed, 6) << "the sample models";
    key(window, "Escape");
    EXPECT_TRUE(endsCleanly(*installed)) << installed->output();
}

TEST_F(Graphical, GorlaxReachesItsMenuAndKeepsItsFilesInTheUsersFolder)
{
    if (!built("shootemup"))
        GTEST_SKIP() << "the shoot-em-up is not built";
    ASSERT_NO_FATAL_FAILURE(playGorlax(tree.bin("gorlax")));
    const std::string folder = home.file(".local/share/gorlax");
    EXPECT_EQ(fs::read_symlink(folder + "/images").string(), tree.data("gorlax/images"));
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(folder + "/cfg/gorlax.cfg"))) << "the key bindings";
    EXPECT_TRUE(fs::is_empty(elsewhere.path()));
    EXPECT_FALSE(fs::exists(tree.data("gorlax/cfg/gorlax.cfg")));
}

// What a folder holds, as `find` lists it: name, kind, size, time, link.
std::string snapshot(const std::string& folder)
{
    std::string text;
    for (const std::string& line : vntest::findListing(folder, "%P %y %s %T@ %l"))
        text += line + "\n";
    return text;
}

// The links below a folder.
std::vector<std::string> linksBelow(const std::string& folder)
{
    std::vector<std::string> links;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (it->is_symlink())
            links.push_back(it->path().string() + " -> " + fs::read_symlink(it->path()).string());
    return links;
}

// Gives a file of another install other bytes and a time a year back, so
// that an install writing through a link would replace it.
void makeOlderAndDifferent(const std::string& file)
{
    {
        std::fstream older(file, std::ios::in | std::ios::out | std::ios::binary);
        older.seekp(-1, std::ios::end);
        older.put('\x7f');
    }
    fs::last_write_time(file, fs::last_write_time(file) - std::chrono::hours(24 * 365));
}

// A player who played gorlax from one install and then installs the suite
// with the prefix ~/.local, where gorlax's installed data folder is the
// player's game folder: the install puts the files where the links to the
// other install stood (leaving that install as it was, though it holds an
// older picture), gorlax plays there, and installing again works.
TEST_F(Graphical, GorlaxInstalledInThePlayersOwnPrefixAfterPlayingFromAnother)
{
    if (!built("shootemup"))
        GTEST_SKIP() << "the shoot-em-up is not built";
    vntest::TempDir otherStage;
    const InstalledTree other = installBuild(otherStage.path());
    ASSERT_TRUE(other.ok) << other.log;
    ASSERT_NO_FATAL_FAILURE(playGorlax(other.bin("gorlax")));
    const std::string folder = home.file(".local/share/gorlax");
    ASSERT_EQ(fs::read_symlink(folder + "/images").string(), other.data("gorlax/images"));
    const std::string picture = other.data("gorlax/images/loading.bmp");
    makeOlderAndDifferent(picture);
    const std::string otherBefore = snapshot(otherStage.path());
    const std::string keys = vntest::readFile(folder + "/cfg/gorlax.cfg");
    ASSERT_FALSE(keys.empty());

    for (const char* round : {"first install", "second install"}) {
        const InstalledTree own = installBuild("", home.file(".local"));
        ASSERT_TRUE(own.ok) << round << "\n" << own.log;
        ASSERT_EQ(own.data("gorlax"), folder);
        EXPECT_EQ(linksBelow(folder), std::vector<std::string>()) << round;
        EXPECT_EQ(snapshot(otherStage.path()), otherBefore) << round << ": the other install was written to";
        ASSERT_NO_FATAL_FAILURE(playGorlax(own.bin("gorlax"))) << round;
        EXPECT_EQ(linksBelow(folder), std::vector<std::string>()) << round;
        EXPECT_EQ(vntest::readFile(folder + "/cfg/gorlax.cfg"), keys) << round << ": the player's key bindings";
    }
    EXPECT_TRUE(fs::is_empty(elsewhere.path()));
}

// A player who made the game folder in ~/.local/share a link to another
// install's data folder, to play there, and then installs the suite with
// the prefix ~/.local: the install puts a folder of its own in the link's
// place, saying so, and leaves the other install as it was (though it holds
// an older picture that an install through the link would replace).
TEST_F(Graphical, GorlaxInstalledWhereThePlayersGameFolderLinksAnotherInstall)
{
    if (!built("shootemup"))
        GTEST_SKIP() << "the shoot-em-up is not built";
    vntest::TempDir otherStage;
    const InstalledTree other = installBuild(otherStage.path());
    ASSERT_TRUE(other.ok) << other.log;
    const std::string folder = home.file(".local/share/gorlax");
    fs::create_directories(home.file(".local/share"));
    fs::create_symlink(other.data("gorlax"), folder);
    const std::string picture = other.data("gorlax/images/loading.bmp");
    makeOlderAndDifferent(picture);
    const std::string otherBefore = snapshot(otherStage.path());

    const InstalledTree own = installBuild("", home.file(".local"));
    ASSERT_TRUE(own.ok) << own.log;
    ASSERT_EQ(own.data("gorlax"), folder);
    EXPECT_NE(own.log.find("Replacing the link: " + folder + "\n"), std::string::npos) << own.log;
    EXPECT_EQ(snapshot(otherStage.path()), otherBefore) << "the other install was written to";
    EXPECT_TRUE(fs::is_directory(fs::symlink_status(folder))) << "the link is still there";
    EXPECT_EQ(linksBelow(folder), std::vector<std::string>());
    EXPECT_NE(vntest::readFile(folder + "/images/loading.bmp"), vntest::readFile(picture));
    ASSERT_NO_FATAL_FAILURE(playGorlax(own.bin("gorlax")));
    EXPECT_EQ(snapshot(otherStage.path()), otherBefore) << "the game wrote to the other install";
    EXPECT_TRUE(fs::is_empty(elsewhere.path()));
}

// With another install of the suite in the system's data and settings
// folders (where /usr/local/share and /etc/xdg stand on a user's machine), a
// program uses the files installed with it: the other install may be
// another version.
TEST_F(Graphical, VnRenderUsesItsOwnInstallsFilesWithAnotherInstallPresent)
{
    if (!built("strategy"))
        GTEST_SKIP() << "the strategy game is not built";
    const std::string strace = "/usr/bin/strace";
    if (!fs::exists(strace))
        VN_SKIP_MISSING_TOOL("strace");
    vntest::TempDir stage;
    const InstalledTree own = installBuild(stage.path(), "/opt/vorna");
    ASSERT_TRUE(own.ok) << own.log;
    const InstalledTree& other = tree;
    vntest::TempDir traces;
    const std::string trace = traces.file("opened.txt");
    // Every thread's files, but not those of the programs it starts: the
    // D-Bus launcher it may start stays, and the trace would wait for it.
    const auto installed = start({strace, "-f", "-b", "execve", "--seccomp-bpf", "-qq", "-e", "trace=open,openat", "-e",
                                  "status=successful", "-o", trace, own.bin("vnrender"), "--species", "Human", "--unit",
                                  "Tank"},
                                 {"XDG_DATA_DIRS=" + other.data(""), "XDG_CONFIG_DIRS=" + other.config("")});
    const unsigned long window = findWindow("Vorna Rendering tester", *installed);
    ASSERT_NE(window, 0u) << installed->output();
    const char* texture = "vorna/themes/textures/tank_armour.png";
    EXPECT_TRUE(waitFor([&] { return vntest::readFile(trace).find(texture) != std::string::npos; }, 30000));
    key(window, "ctrl+q");
    EXPECT_TRUE(endsCleanly(*installed)) << installed->output();

    const std::string opened = vntest::readFile(trace);
    for (const std::string file : {"vorna/vnrenderui.rc", "vorna/themes/species/human/units/tank/unit.3ds", texture}) {
        EXPECT_NE(opened.find('"' + own.data(file) + '"'), std::string::npos) << file;
        EXPECT_EQ(opened.find('"' + other.data(file) + '"'), std::string::npos) << file;
    }
}

bool mapped(pid_t pid, const std::string& file)
{
    return vntest::readFile("/proc/" + std::to_string(pid) + "/maps").find(file) != std::string::npos;
}

TEST_F(Graphical, SpaceGameHostLoadsTheInstalledPlugins)
{
    if (!built("spacegame"))
        GTEST_SKIP() << "the space game is not built";
    // The host is no deliverable: put beside the plug-ins it is the game
    // program of the installed game directory.
    const std::string host = tree.lib("nyxal/nyxal");
    fs::copy_file(std::getenv("NYXAL_HOST"), host, fs::copy_options::overwrite_existing);
    struct Remove {
        std::string file;
        ~Remove() { fs::remove(file); }
    } removeHost{host};

    // Each plug-in carries the engine's globals, which the host's override
    // by design: a sanitizer build's one-definition check is off for the
    // host, as for the space game's own tests.
    std::vector<std::string> asan;
    for (const std::string& e : userEnvironment(home.path()))
        if (e.rfind("ASAN_OPTIONS=", 0) == 0)
            asan.push_back(e + ":detect_odr_violation=0");
    const auto started = start({host, "--windowed", "--skip"}, asan);
    Program& game = *started;
    std::vector<std::string> plugins;
    for (const char* name : {"scanpod.so", "arcbeam.so", "lowbeam.so"})
        plugins.push_back(fs::canonical(tree.lib(std::string("nyxal/plugins/") + name)).string());
    EXPECT_TRUE(waitFor(
        [&] {
            for (const std::string& p : plugins)
                if (!mapped(game.pid, p))
                    return false;
            return true;
        },
        30000))
        << vntest::readFile("/proc/" + std::to_string(game.pid) + "/maps");
    const unsigned long window = findWindow("^Nyxal", game);
    ASSERT_NE(window, 0u) << game.output();
    // The menu's green buttons stand on the right half; the star field
    // behind them is drawn first.
    ASSERT_TRUE(waitFor([&] { return grab(window, 505, 130, 190, 220).green() > 5000; }, 30000)) << game.output();
    // On a loaded machine the first click may come before the menu polls
    // the mouse; a player would click again.
    for (int tries = 0; tries < 3 && game.alive(); ++tries) {
        sleepMs(500);
        click(window, 600, 337); // "Leave Nyxal"
        game.waitExit(5000);
    }
    EXPECT_TRUE(endsCleanly(game)) << game.output();
    const std::string out = game.output();
    for (const char* missing : {"glimmet.so", "rotskel.so", "quellport.so", "fennix.so"})
        EXPECT_NE(out.find("Could not load plugin. Error: " + tree.lib(std::string("nyxal/plugins/") + missing)),
                  std::string::npos)
            << out;
    for (const char* delivered : {"scanpod.so", "arcbeam.so", "lowbeam.so"})
        EXPECT_EQ(out.find(std::string("plugins/") + delivered + ":"), std::string::npos) << out;
}

} // namespace
