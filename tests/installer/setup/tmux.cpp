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

TmuxSession::TmuxSession(const std::string& command)
    : mSocket("vntest-" + std::to_string(getpid()) + "-" + std::to_string(sessions++))
{
    vntest::runProgram({"tmux", "-L", mSocket, "-f", "/dev/null", "new-session", "-d", "-s", "t", "-x", "100",
                        "-y", "40", command},
                       {"TERM=screen", "LANG=C"});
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

} // namespace installertest
