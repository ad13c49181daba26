#include "install_ui.h"

#include <cstdlib>

Install_UI UI = {};
const char* setup_argv0 = "setup";
volatile sig_atomic_t caught_signal = 0;

namespace {
void (*abort_handler)() = nullptr;
}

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
