/*
 * Keeps the state of an interrupted run: a check that finds a caught signal takes the abort path,
 * which calls the registered handler, if there is one, and exits with status 3.
 */
#include "install_ui.h"

#include <csignal>
#include <cstdlib>
#include <initializer_list>

Install_UI UI = {};
const char* setup_argv0 = "setup";
volatile sig_atomic_t caught_signal = 0;

namespace {
void (*abort_handler)() = nullptr;
bool aborting = false;
} // namespace

void set_abort_handler(void (*handler)()) { abort_handler = handler; }

void abort_install()
{
    if (abort_handler)
        abort_handler();
    std::exit(3);
}

void check_abort_signal()
{
    if (caught_signal)
        abort_install();
}

void begin_abort()
{
    aborting = true;
    struct sigaction sa {};
    sa.sa_handler = SIG_IGN;
    sigemptyset(&sa.sa_mask);
    // A closed pipe or a terminal gone only costs the rollback its output.
    for (int sig : {SIGINT, SIGHUP, SIGTERM, SIGPIPE})
        sigaction(sig, &sa, nullptr);
    // Cleared only once the signals are ignored, so that a later check does not enter the abort
    // path again.
    caught_signal = 0;
}

bool abort_begun() { return aborting; }
