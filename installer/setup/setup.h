#pragma once
// The setup program: command line, front-end choice, install states and
// the one abort path.
#include "copy.h"
#include "install_ui.h"

struct install_info;

extern install_info* info;
extern int force_console;
extern int express_setup;

int setup_main(int argc, char** argv);
void print_usage(const char* argv0);
[[noreturn]] void exit_setup(int ret);
[[noreturn]] void signal_abort(int sig);

// The front-end probes, in order of preference.
typedef int (*ui_probe)(Install_UI* table, int* argc, char*** argv);
extern ui_probe GUI_okay[];
