#include "quitsignal.h"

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
        // A system call the signal interrupts goes on: the game has no call
        // that waits for long.
        action.sa_flags = SA_RESTART;
        sigaction(sig, &action, nullptr);
    }
}

bool quitSignalled()
{
    return signalled != 0;
}
