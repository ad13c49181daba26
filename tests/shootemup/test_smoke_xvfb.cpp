// Starts gorlax on a private X server and plays it with real key events:
// main menu, one-player game on the easiest level, scrolling, two
// full-screen switches, back to the menu and out.
#include "harness/tempdir.h"
#include "harness/xvfb.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// After gtest: Xlib defines macros such as None and Bool.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

std::string runCapture(const std::string& command)
{
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[256];
        while (fgets(buf, sizeof buf, p))
            out += buf;
        pclose(p);
    }
    return out;
}

bool alive(pid_t pid, int& status)
{
    return waitpid(pid, &status, WNOHANG) == 0;
}

std::vector<unsigned long> grab(Window window)
{
    std::vector<unsigned long> pixels;
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy)
        return pixels;
    XWindowAttributes attrs;
    if (XGetWindowAttributes(dpy, window, &attrs) && attrs.width >= 640 && attrs.height >= 480) {
        // Below the top line, which shows the remaining time.
        if (XImage* img = XGetImage(dpy, window, 0, 60, 640, 420, AllPlanes, ZPixmap)) {
            for (int y = 0; y < 420; y += 2)
                for (int x = 0; x < 640; x += 2)
                    pixels.push_back(XGetPixel(img, x, y));
            XDestroyImage(img);
        }
    }
    XCloseDisplay(dpy);
    return pixels;
}

class Xdo {
public:
    explicit Xdo(unsigned long w) : window(std::to_string(w)) {}
    void key(const char* name, int settleMs = 400)
    {
        runCapture("xdotool key --window " + window + " " + name + " 2>&1");
        usleep(useconds_t(settleMs) * 1000);
    }

private:
    std::string window;
};

TEST(GorlaxSmoke, MenuToScrollingGameAndOut)
{
    if (runCapture("command -v xdotool").empty())
        GTEST_SKIP() << "xdotool is not installed";
    if (vntest::ensureXvfb().empty())
        GTEST_SKIP() << "no X server could be started";

    vntest::TempDir dir;
    std::filesystem::copy(GORLAX_RUN_DIR, dir.path(), std::filesystem::copy_options::recursive);
    std::filesystem::remove(dir.file("cfg/gorlax.cfg"));
    const std::string outFile = dir.file("stdout.txt");

    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir.path().c_str()) != 0)
            _exit(120);
        int fd = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(fd, 1);
        dup2(fd, 2);
        unsetenv("SDL_VIDEODRIVER");
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        execl(GORLAX_BINARY, "gorlax", static_cast<char*>(nullptr));
        _exit(121);
    }
    ASSERT_GT(pid, 0);

    unsigned long window = 0;
    int status = 0;
    for (int i = 0; i < 200 && !window && alive(pid, status); ++i) {
        const std::string found = runCapture("xdotool search --name '^Gorlax$' 2>/dev/null");
        if (!found.empty())
            window = std::stoul(found);
        else
            usleep(100 * 1000);
    }
    if (!window) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        FAIL() << "no gorlax window; output:\n" << vntest::readFile(outFile);
    }
    // Loading picture and image preload, then the main menu.
    usleep(1500 * 1000);
    Xdo xdo(window);
    xdo.key("Return");      // 1-Player Action
    xdo.key("Return", 800); // Easy Going: the game starts paused
    xdo.key("space", 600);  // any key resumes

    const auto first = grab(window);
    usleep(1600 * 1000);
    const auto second = grab(window);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first.size(), second.size());
    EXPECT_NE(first, second) << "the background did not scroll";

    xdo.key("F5", 800);
    xdo.key("F5", 800);
    EXPECT_TRUE(alive(pid, status)) << vntest::readFile(outFile);
    xdo.key("Escape", 800); // back to the main menu
    xdo.key("Escape", 400); // quit

    bool ended = false;
    for (int i = 0; i < 100 && !ended; ++i) {
        if (waitpid(pid, &status, WNOHANG) == pid)
            ended = true;
        else
            usleep(100 * 1000);
    }
    if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    const std::string out = vntest::readFile(outFile);
    ASSERT_TRUE(ended) << "gorlax did not quit; output:\n" << out;
    ASSERT_TRUE(WIFEXITED(status)) << "signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0) << "\n" << out;
    EXPECT_EQ(WEXITSTATUS(status), 0) << out;
    EXPECT_NE(out.find("frameCnt: "), std::string::npos) << out;
    EXPECT_NE(out.find("Frames/sec : "), std::string::npos) << out;
    EXPECT_TRUE(std::filesystem::exists(dir.file("cfg/gorlax.cfg")));
}

} // namespace
