#pragma once
// What the tests that play gorlax on a private X server share: running a
// command, starting the game and finding its window, grabbing window
// pixels, waiting on the screen and sending keys with xdotool.
#include "harness/tempdir.h"
#include "harness/testrun.h"
#include "harness/xvfb.h"
#include "runfolder.h"

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// After gtest: Xlib defines macros such as None and Bool.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace xvfbgame {

inline std::string runCapture(const std::string& command)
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

// While the game switches to full screen and back its window may be
// unmapped for a moment; a failed grab is simply retried by waitFor.
inline int ignoreXError(Display*, XErrorEvent*)
{
    return 0;
}

inline std::vector<unsigned long> grab(Window window, int x, int y, int w, int h)
{
    XSetErrorHandler(ignoreXError);
    std::vector<unsigned long> pixels;
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy)
        return pixels;
    XWindowAttributes attrs;
    if (XGetWindowAttributes(dpy, window, &attrs) && attrs.width >= x + w && attrs.height >= y + h) {
        if (XImage* img = XGetImage(dpy, window, x, y, unsigned(w), unsigned(h), AllPlanes, ZPixmap)) {
            for (int py = 0; py < h; ++py)
                for (int px = 0; px < w; ++px)
                    pixels.push_back(XGetPixel(img, px, py) & 0xFFFFFF);
            XDestroyImage(img);
        }
    }
    XCloseDisplay(dpy);
    return pixels;
}

inline bool anyLit(const std::vector<unsigned long>& pixels)
{
    for (unsigned long p : pixels)
        if (p != 0)
            return true;
    return false;
}

// Polls the screen instead of sleeping a fixed time, so a slow machine
// only makes the test slower.
template <typename Pred>
bool waitFor(Pred pred, int timeoutMs = 10000)
{
    for (int waited = 0; waited < timeoutMs; waited += 50) {
        if (pred())
            return true;
        usleep(50 * 1000);
    }
    return pred();
}

// One run of the game in a folder, stdout and stderr into a file.
// inChild runs in the game's process just before the game starts, with the
// output already open: to lower its limits or change its user. A wrapper
// (strace and its options) runs the game as its child. program: the game's
// binary, the build's own unless another user needs a copy of it.
class GameRun {
public:
    GameRun(const std::string& folder, const std::string& outFile, const std::function<void()>& inChild = {},
            const std::vector<std::string>& wrapper = {}, const std::string& program = GORLAX_BINARY)
        : out(outFile)
    {
        pid = fork();
        if (pid == 0) {
            if (chdir(folder.c_str()) != 0)
                _exit(120);
            int fd = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(fd, 1);
            dup2(fd, 2);
            unsetenv("SDL_VIDEODRIVER");
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            if (inChild)
                inChild();
            std::vector<char*> argv;
            for (const std::string& w : wrapper)
                argv.push_back(const_cast<char*>(w.c_str()));
            argv.push_back(const_cast<char*>(program.c_str()));
            argv.push_back(nullptr);
            execvp(argv[0], argv.data());
            _exit(121);
        }
        gamePid = pid;
        // The window names the process that made it: with another game on
        // the display, this one's is found.
        for (int i = 0; i < 200 && !window && alive(); ++i) {
            if (!wrapper.empty() && gamePid == pid)
                gamePid = childOf(pid);
            const std::string found =
                runCapture("xdotool search --all --pid " + std::to_string(gamePid) + " --name '^Gorlax$' 2>/dev/null");
            if (!found.empty())
                window = std::stoul(found);
            else
                usleep(100 * 1000);
        }
    }
    ~GameRun()
    {
        if (alive()) {
            // A game the wrapper stopped would stay behind it, stopped.
            if (gamePid != pid)
                kill(gamePid, SIGKILL);
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
        }
    }
    // Waits for the end of the process; true when it ended by itself.
    bool ended()
    {
        for (int i = 0; i < 100; ++i) {
            if (!alive())
                return true;
            usleep(100 * 1000);
        }
        return false;
    }
    std::string output() const { return vntest::readFile(out); }
    // Reaps the game once it has ended; status then holds how it ended.
    bool alive()
    {
        if (pid <= 0 || reaped)
            return false;
        if (waitpid(pid, &status, WNOHANG) == 0)
            return true;
        reaped = true;
        return false;
    }

    pid_t pid = -1;
    // The game's process: pid, or the wrapper's child.
    pid_t gamePid = -1;
    unsigned long window = 0;
    int status = 0;

private:
    // The first child of a process; the process itself while it has none.
    static pid_t childOf(pid_t parent)
    {
        const std::string list = vntest::readFile("/proc/" + std::to_string(parent) + "/task/"
                                                  + std::to_string(parent) + "/children");
        return list.empty() ? parent : pid_t(std::stol(list));
    }

    std::string out;
    bool reaped = false;
};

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
// A test that plays the game on the private X server in its own copy of the
// game folder, without a key file; skipped where xdotool or the server is
// missing.
class XvfbGameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string missing = vntest::missingDesktopTool();
        if (!missing.empty())
            VN_SKIP_MISSING_TOOL(missing);
        copyRunFolder(dir.path());
    }

    vntest::TempDir dir;
};
} // namespace xvfbgame
