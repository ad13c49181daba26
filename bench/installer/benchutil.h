#pragma once
// Timing and scratch folders for the installer benchmarks.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace bench {

inline double seconds_since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// In a forked child: becomes the program (no shell); 127 if it cannot.
[[noreturn]] inline void exec_args(const std::vector<std::string>& args)
{
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
}

// Waits for the child; a failed run is said, the figure still counts.
inline void wait_checked(pid_t pid, const std::string& name)
{
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        std::fprintf(stderr, "warning: %s failed\n", name.c_str());
}

// Runs both sides of a round, taking turns at going first so that neither
// always meets a warm or a cold cache.
template <typename Ours, typename Ref>
void in_turn(int round, Ours ours, Ref ref)
{
    if (round % 2 == 0) {
        ours();
        ref();
    } else {
        ref();
        ours();
    }
}

// Runs a program (no shell) with its output thrown away; seconds taken.
inline double time_program(const std::vector<std::string>& args, const char* workdir = nullptr)
{
    std::fflush(stdout);
    std::fflush(stderr);
    auto start = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        if (workdir && chdir(workdir) != 0)
            _exit(127);
        freopen("/dev/null", "w", stdout);
        exec_args(args);
    }
    wait_checked(pid, args[0]);
    return seconds_since(start);
}

// Runs a program (no shell) and keeps the start of its standard output;
// seconds taken, reading the output included.
inline double time_program_output(const std::vector<std::string>& args, std::string* out)
{
    std::fflush(stdout);
    std::fflush(stderr);
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    auto start = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], 1);
        close(fds[0]);
        close(fds[1]);
        exec_args(args);
    }
    close(fds[1]);
    out->clear();
    char buf[4096];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0)
        out->append(buf, size_t(n));
    close(fds[0]);
    wait_checked(pid, args[0]);
    return seconds_since(start);
}

inline std::string scratch_dir(const char* tag)
{
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp ? tmp : "/tmp") + "/" + tag + "-XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) {
        std::perror("mkdtemp");
        std::exit(1);
    }
    return buf.data();
}

inline void remove_tree(const std::string& dir) { time_program({"rm", "-rf", dir}); }

inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n == 0 ? 0.0 : (n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]));
}

// The last line of every figure: what anyone reads to see whether the goal
// is met.
inline void print_ratio(const char* name, double value, const char* op, double goal)
{
    std::printf("ratio %s %.2f goal %s %.2f\n", name, value, op, goal);
    std::fflush(stdout);
}

} // namespace bench
