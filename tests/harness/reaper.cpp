// Runs the test command's test runner so that nothing it started outlives
// it:  vntest_reaper <program> [arguments...]
// The program runs as a child of this one, which takes in every process
// below it whose parent ends before it does (a child subreaper): a server
// that leaves for a session of its own (a terminal multiplexer, a message
// bus), what a test program stopped by Ctrl-C or killed outright started.
// Once the program has ended, however it ended, what still runs of those is
// ended in turn: SIGTERM first, so that servers take their sockets and
// locks away, SIGKILL after five seconds. A process left running by a run
// that ended by itself is named and fails it (status 1 where the program
// passed). Ends with the program's status, or by the signal that stopped it
// or this one.
#include <dirent.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

volatile sig_atomic_t gSignal = 0;
pid_t gProgram = 0;

// A Ctrl-C or a hang-up reaches the program's whole group already; one
// sent to this process alone is passed on, so that the program stops too.
void onSignal(int signal)
{
    gSignal = signal;
    if (gProgram > 0)
        kill(gProgram, signal);
}

// The processes whose parent is this one.
std::vector<pid_t> children()
{
    std::vector<pid_t> found;
    const std::string me = std::to_string(getpid());
    DIR* proc = opendir("/proc");
    if (!proc)
        return found;
    while (dirent* entry = readdir(proc)) {
        const std::string name = entry->d_name;
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::ifstream stat("/proc/" + name + "/stat");
        std::string line;
        std::getline(stat, line);
        // pid (comm) state ppid ...: the name may hold spaces and brackets.
        const size_t end = line.rfind(')');
        if (end == std::string::npos)
            continue;
        std::istringstream fields(line.substr(end + 1));
        std::string state, parent;
        fields >> state >> parent;
        if (parent == me && state != "Z")
            found.push_back(pid_t(std::stol(name)));
    }
    closedir(proc);
    return found;
}

std::string commandLine(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    while (!text.empty() && text.back() == '\0')
        text.pop_back();
    for (char& c : text)
        if (c == '\0')
            c = ' ';
    return text;
}

void reapEnded()
{
    while (waitpid(-1, nullptr, WNOHANG) > 0) {
    }
}

// Ends every process below this one; those found first are named, when
// asked, on standard error. Whether there were any.
bool endTheRest(bool name)
{
    using Clock = std::chrono::steady_clock;
    std::map<pid_t, Clock::time_point> asked;
    bool any = false;
    for (;;) {
        reapEnded();
        const std::vector<pid_t> left = children();
        if (left.empty())
            return any;
        for (const pid_t pid : left) {
            const auto it = asked.find(pid);
            if (it == asked.end()) {
                if (name) {
                    if (!any)
                        std::fprintf(stderr, "Test programs left these running (now ended):\n");
                    std::fprintf(stderr, "  %d %s\n", int(pid), commandLine(pid).c_str());
                }
                any = true;
                asked[pid] = Clock::now();
                kill(pid, SIGTERM);
                // A stopped process takes the signal once it goes on.
                kill(pid, SIGCONT);
            } else if (Clock::now() - it->second > std::chrono::seconds(5)) {
                kill(pid, SIGKILL);
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: vntest_reaper <program> [arguments...]\n");
        return 2;
    }
    if (prctl(PR_SET_CHILD_SUBREAPER, 1) != 0) {
        std::perror("vntest_reaper: prctl");
        return 2;
    }
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
        sigaction(signal, &action, nullptr);
    const pid_t program = fork();
    if (program < 0) {
        std::perror("vntest_reaper: fork");
        return 2;
    }
    if (program == 0) {
        struct sigaction standard {};
        standard.sa_handler = SIG_DFL;
        for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
            sigaction(signal, &standard, nullptr);
        execvp(argv[1], argv + 1);
        std::fprintf(stderr, "vntest_reaper: %s: %s\n", argv[1], std::strerror(errno));
        _exit(127);
    }
    gProgram = program;
    int status = 0;
    for (;;) {
        int got = 0;
        const pid_t ended = waitpid(-1, &got, 0);
        if (ended == program) {
            status = got;
            break;
        }
        if (ended < 0 && errno != EINTR)
            break;
    }
    gProgram = 0;
    const bool stopped = gSignal != 0 || WIFSIGNALED(status);
    const bool left = endTheRest(!stopped);
    int signal = gSignal;
    if (signal == 0 && WIFSIGNALED(status))
        signal = WTERMSIG(status);
    if (signal != 0) {
        struct sigaction standard {};
        standard.sa_handler = SIG_DFL;
        sigaction(signal, &standard, nullptr);
        kill(getpid(), signal);
        return 128 + signal;
    }
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 1;
    return code == 0 && left ? 1 : code;
}
