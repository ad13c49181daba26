/*
 * Starts a program as the child of a new pseudo-terminal, then plays the user from the master side
 * until the output ends. One loop both takes the steps, in order, and gathers the output, and the
 * steps' texts are searched for in that gathered output. Once the loop is over the child is
 * reaped, and its wait status fills the result.
 */
#include "pty.h"

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

namespace installertest {

PtyResult runOnPty(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                   const std::string& workDir, const std::string& input, const std::string& interrupt_after)
{
    std::vector<PtyStep> steps;
    if (!interrupt_after.empty()) {
        PtyStep step;
        step.afterOutput = interrupt_after;
        step.action = PtyStep::Signal;
        step.signal = SIGINT;
        steps.push_back(step);
    }
    return runOnPtySteps(argv, env, workDir, input, steps);
}

PtyResult runOnPtySteps(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                        const std::string& workDir, const std::string& input, const std::vector<PtyStep>& steps,
                        int* started)
{
    PtyResult result;
    int master = -1;
    pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
    if (pid < 0)
        return result;
    if (pid == 0) {
        // From here to _exit is the child: 126 tells of a folder it could not enter, 127 of a
        // program that could not be run.
        if (!workDir.empty() && chdir(workDir.c_str()) != 0)
            _exit(126);
        // putenv keeps the pointer it is given, so each string needs a copy that lasts until the
        // exec.
        for (const std::string& e : env)
            putenv(strdup(e.c_str()));
        std::vector<char*> args;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    result.pid = pid;
    // Set before the loop, so that a step's condition can already read it.
    if (started)
        *started = pid;
    auto type = [&](const std::string& text) {
        ssize_t ignored = write(master, text.data(), text.size());
        (void)ignored;
    };
    if (!input.empty())
        type(input);
    size_t next = 0, searched_from = 0;
    auto quiet_since = std::chrono::steady_clock::now();
    char buf[4096];
    while (master >= 0) {
        // A step whose time has come.
        if (next < steps.size()) {
            const PtyStep& step = steps[next];
            size_t found = std::string::npos;
            // An empty afterOutput without a condition is found at once, so such a step is due
            // immediately.
            bool due = step.when ? step.when()
                                 : (found = result.output.find(step.afterOutput, searched_from)) != std::string::npos;
            if (due) {
                // The next search begins behind this match: a text of 7 characters found at 20
                // moves it to 27. After a condition, only output still to come counts.
                searched_from = found == std::string::npos ? result.output.size() : found + step.afterOutput.size();
                ++next;
                result.stepsDone = int(next);
                switch (step.action) {
                case PtyStep::CtrlC: type("\x03"); break;
                case PtyStep::Signal: kill(pid, step.signal); break;
                case PtyStep::Type: type(step.text); break;
                case PtyStep::HangUp:
                    close(master);
                    // Ends the loop, so steps after a hang-up are not taken, and keeps the master
                    // from being closed twice.
                    master = -1;
                    continue;
                }
            }
        }
        struct pollfd p = {master, POLLIN, 0};
        // The short timeout lets conditions be checked while the program is silent.
        int rc = poll(&p, 1, 5);
        if (rc < 0 && errno == EINTR)
            continue;
        if (rc < 0)
            break;
        if (rc == 0) {
            // Nothing for 30 s: the program waits for what never comes.
            if (std::chrono::steady_clock::now() - quiet_since > std::chrono::seconds(30))
                break;
            continue;
        }
        ssize_t n = read(master, buf, sizeof buf);
        // On Linux the read fails with EIO once no process holds the terminal's other side: the
        // usual end.
        if (n <= 0)
            break;
        result.output.append(buf, size_t(n));
        quiet_since = std::chrono::steady_clock::now();
    }
    // After a timeout the program may still run; closing the master hangs up its terminal before
    // the wait.
    if (master >= 0)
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
