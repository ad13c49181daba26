// SIGINT and SIGTERM (Ctrl-C in the terminal, a logout, a service stop) end
// the game as leaving it from its menu does. The handler only notes the
// signal: every screen's loop looks at the note as it waits, closes as
// Escape would close it, and the screens below it do the same, down to the
// game loop, which ends the game, and the menu, which leaves.
#include "nyxal.h"

#include <csignal>

extern "C" {

volatile sig_atomic_t quit_signal = 0;

}

namespace {

void note_quit_signal(int sig)
{
    quit_signal = sig;
}

} // namespace

extern "C" {

void catch_quit_signals(void)
{
    const int signals[] = {SIGINT, SIGTERM};
    for (const int sig : signals) {
        struct sigaction old {};
        // A signal the program was started with ignored (in the background
        // of a shell without job control) stays ignored.
        if (sigaction(sig, nullptr, &old) != 0 || old.sa_handler == SIG_IGN)
            continue;
        struct sigaction action {};
        action.sa_handler = note_quit_signal;
        sigemptyset(&action.sa_mask);
        // The game makes no call that waits for long: one the signal
        // interrupts goes on, and the loop looks at the note after it.
        action.sa_flags = SA_RESTART;
        sigaction(sig, &action, nullptr);
    }
}

int quit_signalled(void)
{
    return quit_signal != 0;
}

}
