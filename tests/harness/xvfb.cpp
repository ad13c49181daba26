#include "harness/xvfb.h"

#include "harness/childprocess.h"
#include "harness/tempdir.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vntest {
namespace {

pid_t gServer = 0;
pid_t gBus = 0;

void stopServer()
{
    for (pid_t* pid : {&gBus, &gServer}) {
        if (*pid > 0) {
            kill(*pid, SIGTERM);
            waitpid(*pid, nullptr, 0);
            *pid = 0;
        }
    }
}

// The first line a server writes to a pipe when it is ready (its display
// number, its address); empty when it wrote none within 20 s.
std::string readLineAndClose(int fd)
{
    std::string line;
    pollfd p{fd, POLLIN, 0};
    while (poll(&p, 1, 20000) > 0) {
        char c;
        if (read(fd, &c, 1) != 1 || c == '\n')
            break;
        line += c;
    }
    close(fd);
    return line;
}

// A desktop has a session bus beside its display. Without one, the first
// program on the display that asks for it has the bus library start one and
// note it in the user's home (~/.dbus): the tests' programs get a private
// bus instead, which ends with the test process.
void startSessionBus()
{
    if (getenv("DBUS_SESSION_BUS_ADDRESS"))
        return;
    // The session configuration listens in /tmp, where the socket would
    // outlive the test: it goes into a folder of the test program's, which
    // ends with it (never destroyed: removeTempDirsAgain takes it away).
    static const TempDir* folder = new TempDir();
    const std::string listen = "--address=unix:dir=" + folder->path();
    int fds[2];
    if (pipe(fds) != 0)
        return;
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        std::string fd = "--print-address=" + std::to_string(fds[1]);
        int devnull = open("/dev/null", O_RDWR);
        if (devnull >= 0) {
            dup2(devnull, 0);
            dup2(devnull, 1);
            dup2(devnull, 2);
        }
        execlp("dbus-daemon", "dbus-daemon", "--session", "--nofork", "--nopidfile", fd.c_str(), listen.c_str(),
               static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        return;
    }
    gBus = pid;
    const std::string address = readLineAndClose(fds[0]);
    if (address.empty()) {
        kill(gBus, SIGTERM);
        waitpid(gBus, nullptr, 0);
        gBus = 0;
        return;
    }
    setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
}

} // namespace

std::string ensureXvfb()
{
    static std::string display;
    if (!display.empty())
        return display;

    int fds[2];
    if (pipe(fds) != 0)
        return {};
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        // The server writes the display number it chose to this descriptor,
        // which avoids racing other test processes for a free number.
        std::string fd = std::to_string(fds[1]);
        int devnull = open("/dev/null", O_WRONLY);
        if (devnull >= 0) {
            dup2(devnull, 1);
            dup2(devnull, 2);
        }
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24",
               "+extension", "GLX", "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        return {};
    }
    gServer = pid;
    atexit(stopServer);

    const std::string number = readLineAndClose(fds[0]);
    if (number.empty()) {
        stopServer();
        return {};
    }
    display = ":" + number;
    setenv("DISPLAY", display.c_str(), 1);
    startSessionBus();
    return display;
}

std::string missingDesktopTool()
{
    if (ensureXvfb().empty())
        return "Xvfb (no X server could be started)";
    const ChildResult probe = runProgram({"xdotool", "version"});
    if (!probe.exited || probe.exitCode != 0)
        return "xdotool";
    return {};
}

} // namespace vntest
