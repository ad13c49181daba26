#include "pty.h"

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace installertest {

PtyResult runOnPty(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                   const std::string& workDir, const std::string& input, const std::string& interrupt_after)
{
    PtyResult result;
    int master = -1;
    pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
    if (pid < 0)
        return result;
    if (pid == 0) {
        if (!workDir.empty() && chdir(workDir.c_str()) != 0)
            _exit(126);
        for (const std::string& e : env)
            putenv(strdup(e.c_str()));
        std::vector<char*> args;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    if (!input.empty()) {
        ssize_t ignored = write(master, input.data(), input.size());
        (void)ignored;
    }
    bool interrupted = false;
    char buf[4096];
    for (;;) {
        struct pollfd p = {master, POLLIN, 0};
        int rc = poll(&p, 1, 30000);
        if (rc <= 0)
            break;
        ssize_t n = read(master, buf, sizeof buf);
        if (n <= 0)
            break;
        result.output.append(buf, size_t(n));
        if (!interrupted && !interrupt_after.empty() && result.output.find(interrupt_after) != std::string::npos) {
            kill(pid, SIGINT);
            interrupted = true;
        }
    }
    close(master);
    int status = 0;
    waitpid(pid, &status, 0);
    result.exited = WIFEXITED(status);
    result.exitCode = result.exited ? WEXITSTATUS(status) : -1;
    result.signaled = WIFSIGNALED(status);
    result.signal = result.signaled ? WTERMSIG(status) : 0;
    return result;
}

} // namespace installertest
