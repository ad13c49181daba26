#pragma once
// What every benchmark shares: both sides of a figure warmed alike and then
// measured in rounds that take turns at going first, medians, a check that
// both sides gave the same result, and the lines tools/bench.sh reads:
//   ratio <name> <value> goal <op> <value>    ours over a reference measured
//                                              in the same run, same work
//   budget <name> <value> goal <op> <value>   ours against a fixed limit (a
//                                              frame period), never a ratio
//   scaling <name> <value> size <value>       the larger case's time over the
//                                              smaller's, beside the ratio of
//                                              their sizes
// A benchmark whose two sides disagree says so on standard error and ends
// with a non-zero status (bench::status()), whatever its figures.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

inline double seconds_since(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Seconds taken by one call of f; a side that times only part of its work
// itself (setting up is not measured) returns those seconds instead.
template <class F>
double seconds_of(F&& f)
{
    if constexpr (std::is_same_v<std::invoke_result_t<F&>, double>) {
        return f();
    } else {
        const auto start = Clock::now();
        f();
        return seconds_since(start);
    }
}

inline double median(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

// ---- results that must agree ------------------------------------------

inline int& failures()
{
    static int count = 0;
    return count;
}

// False, with the reason on standard error, when ok is false; the
// benchmark's status is then a failure.
inline bool check(bool ok, const char* format, ...) __attribute__((format(printf, 2, 3)));
inline bool check(bool ok, const char* format, ...)
{
    if (ok)
        return true;
    std::fflush(stdout);
    std::fputs("error: ", stderr);
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
    std::fputc('\n', stderr);
    ++failures();
    return false;
}

// Both sides' results, which must be equal; what differs is printed.
template <class A, class B>
bool check_equal(const char* what, const A& ours, const B& reference)
{
    if (ours == reference)
        return true;
    std::ostringstream text;
    text << what << ": ours " << ours << ", reference " << reference;
    return check(false, "%s", text.str().c_str());
}

// What main returns: non-zero once any check failed.
inline int status() { return failures() ? 1 : 0; }

// ---- the measured rounds ----------------------------------------------

struct Medians {
    double ours = 0.0;      // seconds per round
    double reference = 0.0; // seconds per round
    double ratio() const { return reference > 0.0 ? ours / reference : 0.0; }
};

// Runs every side `warm` times untimed, then `rounds` timed rounds in which
// the sides take turns at going first (round r starts with side r mod n, so
// none always meets a cache the other warmed or left cold). Returns each
// side's median seconds per call.
inline std::vector<double> rotate(const std::vector<std::function<double()>>& sides, int rounds, int warm = 1)
{
    const size_t n = sides.size();
    for (int w = 0; w < warm; ++w)
        for (size_t k = 0; k < n; ++k)
            sides[(size_t(w) + k) % n]();
    std::vector<std::vector<double>> times(n);
    for (int r = 0; r < rounds; ++r)
        for (size_t k = 0; k < n; ++k) {
            const size_t side = (size_t(r) + k) % n;
            times[side].push_back(sides[side]());
        }
    std::vector<double> out;
    for (const auto& t : times)
        out.push_back(median(t));
    return out;
}

template <class F>
std::function<double()> timed(F& f)
{
    return [&f] { return seconds_of(f); };
}

// Ours and the reference, as rotate() measures them.
template <class Ours, class Ref>
Medians compare(Ours&& ours, Ref&& reference, int rounds = 5, int warm = 1)
{
    const std::vector<double> m = rotate({timed(ours), timed(reference)}, rounds, warm);
    return {m[0], m[1]};
}

// ---- the lines ----------------------------------------------------------

inline void line(const char* kind, const std::string& name, double value, const char* op, double goal)
{
    std::printf("%s %s %.4g goal %s %g\n", kind, name.c_str(), value, op, goal);
    std::fflush(stdout);
}

inline void ratio(const std::string& name, double value, const char* op, double goal)
{
    line("ratio", name, value, op, goal);
}

inline void budget(const std::string& name, double value, const char* op, double goal)
{
    line("budget", name, value, op, goal);
}

// The time of the larger case over the smaller's, beside their size ratio:
// equal figures mean linear growth.
inline void scaling(const std::string& name, double smallTime, double largeTime, double smallSize, double largeSize)
{
    std::printf("scaling %s %.4g size %g\n", name.c_str(), smallTime > 0.0 ? largeTime / smallTime : 0.0,
                smallSize > 0.0 ? largeSize / smallSize : 0.0);
    std::fflush(stdout);
}

// ---- processes and scratch folders --------------------------------------

// Runs fn with standard output (and standard error when asked) sent to
// /dev/null: messages a real terminal would show are not what is measured.
template <class F>
void quietly(F&& fn, bool errorsToo = false)
{
    std::fflush(stdout);
    std::fflush(stderr);
    const int savedOut = dup(1);
    const int savedErr = errorsToo ? dup(2) : -1;
    const int devnull = open("/dev/null", O_WRONLY);
    dup2(devnull, 1);
    if (errorsToo)
        dup2(devnull, 2);
    close(devnull);
    fn();
    std::fflush(stdout);
    std::fflush(stderr);
    dup2(savedOut, 1);
    close(savedOut);
    if (errorsToo) {
        dup2(savedErr, 2);
        close(savedErr);
    }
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

// Runs a program (no shell), its standard output kept in *out when given
// and thrown away otherwise; true when it ran and exited with 0.
inline bool run_program(const std::vector<std::string>& args, std::string* out = nullptr,
                        const char* workdir = nullptr)
{
    std::fflush(stdout);
    std::fflush(stderr);
    int fds[2] = {-1, -1};
    if (out && pipe(fds) != 0)
        return false;
    const pid_t pid = fork();
    if (pid == 0) {
        if (workdir && chdir(workdir) != 0)
            _exit(127);
        if (out) {
            dup2(fds[1], 1);
            close(fds[0]);
            close(fds[1]);
        } else {
            const int devnull = open("/dev/null", O_WRONLY);
            dup2(devnull, 1);
            close(devnull);
        }
        exec_args(args);
    }
    if (out) {
        close(fds[1]);
        out->clear();
        char buf[4096];
        ssize_t n;
        while ((n = read(fds[0], buf, sizeof buf)) > 0)
            out->append(buf, size_t(n));
        close(fds[0]);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid)
        return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Like run_program, but a failed run fails the benchmark.
inline void run_checked(const std::vector<std::string>& args, std::string* out = nullptr,
                        const char* workdir = nullptr)
{
    check(run_program(args, out, workdir), "%s failed", args[0].c_str());
}

inline std::string scratch_dir(const char* tag)
{
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + tag + "-XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) {
        std::perror("mkdtemp");
        std::exit(1);
    }
    return buf.data();
}

inline void remove_tree(const std::string& dir) { run_program({"rm", "-rf", dir}); }

} // namespace bench
