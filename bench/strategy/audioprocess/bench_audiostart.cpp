// Start and end of the audio process on empty input (what the game pays each
// time it starts one, and what a headless program should cost: loading its
// libraries, opening the sound device, reading to the end, closing), beside
// a minimal Qt Core program built in the same tree that starts, reads its
// empty input and ends. Both run as programs, with standard input from
// /dev/null and SDL's dummy sound driver; they take turns at going first
// over the rounds and the medians count. Both must end with status 0 and
// write nothing to standard output.
#include "benchutil.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

const int kRuns = 10; // starts per round and side

// Runs the program on empty input; its exit status and what it wrote to
// standard output (standard error is thrown away).
struct Run {
    int status = -1;
    std::string out;
    bool operator==(const Run& o) const { return status == o.status && out == o.out; }
};

std::ostream& operator<<(std::ostream& s, const Run& r)
{
    return s << "status " << r.status << ", " << r.out.size() << " bytes of output";
}

Run runOnEmptyInput(const char* program)
{
    Run run;
    int fds[2];
    if (pipe(fds) != 0)
        return run;
    const pid_t pid = fork();
    if (pid == 0) {
        const int devnull = open("/dev/null", O_RDWR);
        dup2(devnull, 0);
        dup2(devnull, 2);
        dup2(fds[1], 1);
        close(devnull);
        close(fds[0]);
        close(fds[1]);
        bench::exec_args({program});
    }
    close(fds[1]);
    char buf[4096];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0)
        run.out.append(buf, size_t(n));
    close(fds[0]);
    int status = 0;
    if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status))
        run.status = WEXITSTATUS(status);
    return run;
}

} // namespace

int main()
{
    // Sound goes nowhere: the device opens alike on every machine.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Run ours, reference;
    auto audio = [&] {
        for (int i = 0; i < kRuns; i++)
            ours = runOnEmptyInput(VN_AUDIOPROCESS);
    };
    auto minimal = [&] {
        for (int i = 0; i < kRuns; i++)
            reference = runOnEmptyInput(VN_QTCOREMINIMAL);
    };
    const bench::Medians m = bench::compare(audio, minimal, 7, 1);
    bench::check_equal("audio process on empty input", ours, reference);
    bench::check_equal("exit status", ours.status, 0);
    std::printf("audio process start and end %.2f ms, minimal Qt Core program %.2f ms\n", m.ours / kRuns * 1e3,
                m.reference / kRuns * 1e3);
    bench::ratio("audioprocess_start", m.ratio(), "<=", 2);
    return bench::status();
}
