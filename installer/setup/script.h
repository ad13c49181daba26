#pragma once
// Running the product's shell code and other programs, and the stack of
// saved working directories.

struct install_info;

// Runs shell code (or a script file on the medium) with the SETUP_*
// variables exported: its exit status, -1 when no script file could be made.
int run_script(install_info* info, const char* script, int arg);
// Starts a program found on the search path with at most one argument and
// waits for it: its exit status, 1 when it died of a signal, -1 when no
// process could be started.
int run_command(install_info* info, const char* cmd, const char* arg, int warn);
void push_curdir(const char* path);
void pop_curdir();
// Number of saved directories.
int curdir_depth();

