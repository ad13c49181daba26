#include "harness/xvfb.h"

#include "harness/childprocess.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vntest {
namespace {

pid_t gServer = 0;

void stopServer()
{
    if (gServer > 0) {
        kill(gServer, SIGTERM);
        waitpid(gServer, nullptr, 0);
        gServer = 0;
    }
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

    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    while (poll(&p, 1, 20000) > 0) {
        char c;
        if (read(fds[0], &c, 1) != 1 || c == '\n')
            break;
        number += c;
    }
    close(fds[0]);
    if (number.empty()) {
        stopServer();
        return {};
    }
    display = ":" + number;
    setenv("DISPLAY", display.c_str(), 1);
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
