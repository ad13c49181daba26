// The dialog text box on a large file, on a pseudo-terminal of 80x25 with
// the front end's settings: open it, jump to the end and search backwards
// for a line near the end; and open it and search forwards for the same
// line from the first page. Each beside `grep -c` of that line over the
// same file (in the page cache) in the same run: both sides are a process
// of their own, take turns at going first, and the medians count. The box
// must show the line and grep must count it once.
// Arguments: [file MiB] [runs]
#include "benchutil.h"

#include "dialog.h"

#include <fcntl.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <fstream>

namespace {

// Lines of about 60 bytes; the line with the needle lies 500 lines before
// the end.
void make_file(const std::string& path, size_t mib)
{
    std::ofstream out(path, std::ios::binary);
    size_t total = mib * 1048576;
    size_t lines = total / 60;
    char line[128];
    for (size_t i = 0; i < lines; ++i) {
        int n = std::snprintf(line, sizeof line, "%09zu the quick sample text of the benchmark file%s\n", i,
                              i == lines - 500 ? " NEEDLE" : "  .....");
        out.write(line, n);
    }
}

// Shows the text box on a pseudo-terminal and types keys into it; seconds
// until the box has ended. Fails the benchmark unless the box ended well
// and its screen showed the line searched for.
double time_textbox(const std::string& file, const std::string& keys)
{
    winsize ws{};
    ws.ws_row = 25;
    ws.ws_col = 80;
    int master = -1;
    std::fflush(stdout);
    auto start = std::chrono::steady_clock::now();
    pid_t pid = forkpty(&master, nullptr, nullptr, &ws);
    if (pid == 0) {
        setenv("TERM", "screen", 1);
        if (!init_dialog())
            _exit(2);
        dialog_vars.cr_wrap = true;
        int r = dialog_textbox("Text", file.c_str(), -1, -1);
        end_dialog();
        _exit(r == 0 ? 0 : 1);
    }
    if (pid < 0) {
        std::perror("forkpty");
        std::exit(1);
    }
    if (write(master, keys.data(), keys.size()) != ssize_t(keys.size()))
        std::perror("write");
    char buf[65536];
    std::string screen;
    ssize_t n;
    while ((n = read(master, buf, sizeof buf)) > 0)
        screen.append(buf, size_t(n));
    int status = 0;
    waitpid(pid, &status, 0);
    double t = bench::seconds_since(start);
    close(master);
    bench::check(WIFEXITED(status) && WEXITSTATUS(status) == 0, "the text box did not end as expected");
    bench::check(screen.find("NEEDLE") != std::string::npos, "the text box never showed the line searched for");
    return t;
}

} // namespace

int main(int argc, char** argv)
{
    size_t mib = argc > 1 ? size_t(std::atol(argv[1])) : 100;
    int runs = argc > 2 ? std::atoi(argv[2]) : 5;
    if (mib == 0 || runs <= 0) {
        std::fprintf(stderr, "usage: %s [file MiB] [runs]\n", argv[0]);
        return 2;
    }
    std::string dir = bench::scratch_dir("vn-bench-textbox");
    std::string file = dir + "/big.txt";
    make_file(file, mib);
    const std::string to_end = "G?NEEDLE\re";
    const std::string forward = "/NEEDLE\re";
    std::string count;
    auto grep = [&] { bench::run_checked({"grep", "-c", "NEEDLE", file}, &count); };
    auto end = [&] { return time_textbox(file, to_end); };
    auto search = [&] { return time_textbox(file, forward); };
    const std::vector<double> t = bench::rotate({bench::timed(end), bench::timed(search), bench::timed(grep)}, runs);
    bench::check_equal("lines grep counts", count, std::string("1\n"));
    std::printf("text box on %zu MiB: end + backward search %.3f s, forward search from the start %.3f s; "
                "grep -c %.3f s (medians of %d, order rotated)\n",
                mib, t[0], t[1], t[2], runs);
    bench::ratio("textbox_end_search", t[0] / t[2], "<=", 1.0);
    bench::ratio("textbox_forward_search", t[1] / t[2], "<=", 30.0);
    bench::remove_tree(dir);
    return bench::status();
}
