#include "tmux.h"

#include "harness/childprocess.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace installertest {

namespace {
std::atomic<int> sessions{0};
}

TmuxSession::TmuxSession(const std::string& command, int columns, int rows)
    : mSocket("vntest-" + std::to_string(getpid()) + "-" + std::to_string(sessions++))
{
    vntest::runProgram({"tmux", "-L", mSocket, "-f", "/dev/null", "new-session", "-d", "-s", "t", "-x",
                        std::to_string(columns), "-y", std::to_string(rows), command},
                       // The C locale, whatever the tests run in: a command that wants
                       // another sets it itself.
                       {"TERM=screen", "LANG=C", "LC_ALL=C"});
    vntest::runProgram({"tmux", "-L", mSocket, "set-option", "-g", "history-limit", "5000"});
}

TmuxSession::~TmuxSession() { vntest::runProgram({"tmux", "-L", mSocket, "kill-server"}); }

void TmuxSession::type(const std::string& text, bool enter)
{
    if (!text.empty())
        vntest::runProgram({"tmux", "-L", mSocket, "send-keys", "-t", "t", "-l", text});
    if (enter)
        key("Enter");
}

void TmuxSession::key(const std::string& name)
{
    vntest::runProgram({"tmux", "-L", mSocket, "send-keys", "-t", "t", name});
}

std::string TmuxSession::screen() const
{
    return vntest::runProgram({"tmux", "-L", mSocket, "capture-pane", "-p", "-J", "-S", "-5000", "-t", "t"}).out;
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
    return split_rows(vntest::runProgram({"tmux", "-L", mSocket, "capture-pane", "-p", "-t", "t"}).out);
}

std::vector<std::string> TmuxSession::attributeRows() const
{
    return split_rows(vntest::runProgram({"tmux", "-L", mSocket, "capture-pane", "-p", "-e", "-t", "t"}).out);
}

void TmuxSession::click(int column, int row)
{
    // Press and release in one write, so that they count as one click.
    auto cell = [](int v) { return std::string(1, char(32 + v + 1)); };
    std::string press = "\033[M" + std::string(1, char(32)) + cell(column) + cell(row);
    std::string release = "\033[M" + std::string(1, char(35)) + cell(column) + cell(row);
    vntest::runProgram({"tmux", "-L", mSocket, "send-keys", "-t", "t", "-l", press + release});
}

void TmuxSession::resize(int columns, int rows)
{
    vntest::runProgram({"tmux", "-L", mSocket, "resize-window", "-t", "t", "-x", std::to_string(columns), "-y",
                        std::to_string(rows)});
}

void TmuxSession::record(const std::string& file)
{
    vntest::runProgram({"tmux", "-L", mSocket, "pipe-pane", "-t", "t", "-o", "cat >> '" + file + "'"});
}

} // namespace installertest
