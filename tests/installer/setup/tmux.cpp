#include "tmux.h"

#include "harness/childprocess.h"
#include "harness/tempdir.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <chrono>
#include <functional>
#include <thread>

namespace installertest {

namespace {
std::atomic<int> sessions{0};

// The servers' sockets live in a folder of the test program's: tmux would
// otherwise make /tmp/tmux-<uid>, which stays after the test (never
// destroyed: the harness takes it away when the program ends).
std::string socketFolder()
{
    static const vntest::TempDir* folder = new vntest::TempDir();
    return folder->path();
}
}

// The session's server is a child of the test program that ends with it:
// the kernel sends it SIGTERM when the program ends, however it ends, and
// the server's end hangs up its terminals. (A server of tmux's own making
// runs detached, in a session of its own, and outlived a test program
// stopped by Ctrl-C, with what ran in it.) It starts with the environment
// its sessions' commands get: the C locale, whatever the tests run in; a
// command that wants another sets it itself.
TmuxSession::TmuxSession(const std::string& command, int columns, int rows)
    : mSocket(socketFolder() + "/" + std::to_string(sessions++))
{
    const pid_t program = getpid();
    const pid_t server = fork();
    if (server == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != program)
            _exit(1);
        const int devnull = open("/dev/null", O_RDWR);
        for (int fd = 0; fd < 3; ++fd)
            dup2(devnull, fd);
        closefrom(3);
        setenv("TERM", "screen", 1);
        setenv("LANG", "C", 1);
        setenv("LC_ALL", "C", 1);
        execlp("tmux", "tmux", "-D", "-S", mSocket.c_str(), "-f", "/dev/null", static_cast<char*>(nullptr));
        _exit(127);
    }
    mServer = server;
    // Once the server listens; no command here starts another (-N).
    struct stat st;
    for (int i = 0; i < 200 && stat(mSocket.c_str(), &st) != 0 && waitpid(mServer, nullptr, WNOHANG) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    for (int i = 0; i < 20; ++i) {
        const vntest::ChildResult r
            = vntest::runProgram({"tmux", "-N", "-S", mSocket, "new-session", "-d", "-s", "t", "-x",
                                  std::to_string(columns), "-y", std::to_string(rows), command});
        if (r.exited && r.exitCode == 0)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    vntest::runProgram({"tmux", "-N", "-S", mSocket, "set-option", "-g", "history-limit", "5000"});
}

TmuxSession::~TmuxSession()
{
    vntest::runProgram({"tmux", "-N", "-S", mSocket, "kill-server"});
    if (mServer > 0) {
        kill(mServer, SIGTERM);
        waitpid(mServer, nullptr, 0);
    }
}

void TmuxSession::type(const std::string& text, bool enter)
{
    if (!text.empty())
        vntest::runProgram({"tmux", "-S", mSocket, "send-keys", "-t", "t", "-l", text});
    if (enter)
        key("Enter");
}

void TmuxSession::key(const std::string& name)
{
    vntest::runProgram({"tmux", "-S", mSocket, "send-keys", "-t", "t", name});
}

void TmuxSession::press(const std::vector<std::string>& keys)
{
    for (const std::string& k : keys) {
        if (k.size() == 1)
            type(k, false);
        else
            key(k);
    }
}

std::string TmuxSession::screen() const
{
    return vntest::runProgram({"tmux", "-S", mSocket, "capture-pane", "-p", "-J", "-S", "-5000", "-t", "t"}).out;
}

bool TmuxSession::waitFor(const std::string& text, int timeout_ms) const
{
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (std::chrono::steady_clock::now() < end) {
        if (screen().find(text) != std::string::npos)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

namespace {
std::vector<std::string> split_rows(const std::string& text)
{
    std::vector<std::string> out;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return out;
}
} // namespace

std::vector<std::string> TmuxSession::rows() const
{
    return split_rows(vntest::runProgram({"tmux", "-S", mSocket, "capture-pane", "-p", "-t", "t"}).out);
}

std::vector<std::string> TmuxSession::attributeRows() const
{
    return split_rows(vntest::runProgram({"tmux", "-S", mSocket, "capture-pane", "-p", "-e", "-t", "t"}).out);
}

std::pair<int, int> TmuxSession::where(const std::string& text) const
{
    std::vector<std::string> all = rows();
    for (size_t i = 0; i < all.size(); ++i) {
        size_t at = all[i].find(text);
        if (at != std::string::npos)
            return {int(i), int(at)};
    }
    return {-1, -1};
}

std::pair<int, int> TmuxSession::cursor() const
{
    std::string out =
        vntest::runProgram({"tmux", "-S", mSocket, "display-message", "-p", "-t", "t", "#{cursor_y} #{cursor_x}"}).out;
    int row = -1, column = -1;
    if (std::sscanf(out.c_str(), "%d %d", &row, &column) != 2)
        return {-1, -1};
    return {row, column};
}

namespace {
bool wait_until(const std::function<bool()>& done, int timeout_ms)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (std::chrono::steady_clock::now() < end) {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}
} // namespace

bool TmuxSession::waitSettled(int quiet_ms, int timeout_ms) const
{
    std::vector<std::string> last = rows();
    auto since = std::chrono::steady_clock::now();
    return wait_until(
        [&] {
            std::vector<std::string> now = rows();
            auto t = std::chrono::steady_clock::now();
            if (now != last) {
                last = now;
                since = t;
            }
            return t - since >= std::chrono::milliseconds(quiet_ms);
        },
        timeout_ms);
}

bool TmuxSession::waitAt(const std::string& text, std::pair<int, int> to, int timeout_ms) const
{
    return wait_until([&] { return where(text) == to; }, timeout_ms);
}

void TmuxSession::click(int column, int row)
{
    // Press and release in one write, so that they count as one click.
    auto cell = [](int v) { return std::string(1, char(32 + v + 1)); };
    std::string press = "\033[M" + std::string(1, char(32)) + cell(column) + cell(row);
    std::string release = "\033[M" + std::string(1, char(35)) + cell(column) + cell(row);
    vntest::runProgram({"tmux", "-S", mSocket, "send-keys", "-t", "t", "-l", press + release});
}

void TmuxSession::resize(int columns, int rows)
{
    vntest::runProgram({"tmux", "-S", mSocket, "resize-window", "-t", "t", "-x", std::to_string(columns), "-y",
                        std::to_string(rows)});
}

void TmuxSession::clearHistory() { vntest::runProgram({"tmux", "-S", mSocket, "clear-history", "-t", "t"}); }

void TmuxSession::record(const std::string& file)
{
    vntest::runProgram({"tmux", "-S", mSocket, "pipe-pane", "-t", "t", "-o", "cat >> '" + file + "'"});
}

} // namespace installertest
