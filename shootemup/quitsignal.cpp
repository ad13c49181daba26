#include "quitsignal.h"

#include <cerrno>
#include <csignal>

namespace {

volatile sig_atomic_t signalled = 0;

// Only the flag: whatever the game was doing when the signal came goes on
// until its loop looks.
void noteQuitSignal(int)
{
    signalled = 1;
}

} // namespace

void catchQuitSignals()
{
    const int signals[] = {SIGINT, SIGTERM};
    for (const int sig : signals) {
        struct sigaction old {};
        if (sigaction(sig, nullptr, &old) != 0 || old.sa_handler == SIG_IGN)
            continue;
        struct sigaction action {};
        action.sa_handler = noteQuitSignal;
        sigemptyset(&action.sa_mask);
        // A system call the signal interrupts goes on; the one call that
        // waits for long is made through untilQuitSignalled.
        action.sa_flags = SA_RESTART;
        sigaction(sig, &action, nullptr);
    }
}

bool quitSignalled()
{
    return signalled != 0;
}

int untilQuitSignalled(int (*call)(int), int fd)
{
    const int signals[] = {SIGINT, SIGTERM};
    struct sigaction old[2] {};
    bool changed[2] = {false, false};
    for (int i = 0; i < 2; ++i) {
        if (sigaction(signals[i], nullptr, &old[i]) != 0 || old[i].sa_handler != noteQuitSignal)
            continue;
        struct sigaction interrupting = old[i];
        interrupting.sa_flags &= ~SA_RESTART;
        changed[i] = sigaction(signals[i], &interrupting, nullptr) == 0;
    }
    int result;
    do {
        if (quitSignalled()) {
            errno = EINTR;
            result = -1;
            break;
        }
        result = call(fd);
    } while (result != 0 && errno == EINTR);
    const int error = errno;
    for (int i = 0; i < 2; ++i)
        if (changed[i])
            sigaction(signals[i], &old[i], nullptr);
    errno = error;
    return result;
}
