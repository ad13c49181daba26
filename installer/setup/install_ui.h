#pragma once
// The front-end table, the install states and the one abort path.
#include <csignal>
#include <cstddef>

struct install_info;

enum install_state {
    SETUP_ABORT = -1,
    SETUP_INIT = 0,
    SETUP_CLASS = 1,
    SETUP_LICENSE = 2,
    SETUP_README = 3,
    SETUP_OPTIONS = 4,
    SETUP_INSTALL = 5,
    SETUP_WEBSITE = 6,
    SETUP_COMPLETE = 7,
    SETUP_PLAY = 8,
    SETUP_EXIT = 9
};

enum yesno_answer {
    RESPONSE_INVALID = -1,
    RESPONSE_NO = 0,
    RESPONSE_YES = 1,
    RESPONSE_HELP = 2,
    RESPONSE_OK = 3
};

struct Install_UI {
    install_state (*init)(install_info* info, int argc, char** argv, int noninteractive);
    install_state (*pick_class)(install_info* info);
    install_state (*license)(install_info* info);
    install_state (*readme)(install_info* info);
    install_state (*setup)(install_info* info);
    int (*update)(install_info* info, const char* path, size_t progress, size_t size,
                  const char* current);
    void (*abort)(install_info* info);
    void (*idle)(install_info* info);
    yesno_answer (*prompt)(const char* text, yesno_answer suggest);
    install_state (*website)(install_info* info);
    install_state (*complete)(install_info* info);
    void (*exit)(install_info* info);
    void (*shutdown)(install_info* info);
    int is_gui;
};

// The table filled by the accepting front end.
extern Install_UI UI;

// Ends the installation through the abort path; does not return. Until the
// program installs its own path, the process simply exits with status 3.
[[noreturn]] void abort_install();
void set_abort_handler(void (*handler)());

// A caught SIGINT, SIGHUP, SIGTERM or SIGPIPE (the output went away: the
// reader of a pipe ended) is only recorded by its handler; the waiting
// loops call check_abort_signal, which runs the abort path in ordinary
// context.
extern volatile sig_atomic_t caught_signal;
void check_abort_signal();

// Called as the abort path begins: from then on it runs to its end, so
// SIGINT, SIGHUP, SIGTERM and SIGPIPE are ignored, by the scripts the
// rollback runs as well, and a signal caught before is forgotten.
void begin_abort();
// Whether the abort path has begun.
bool abort_begun();

// The program's own argv[0], for re-running it on another description.
extern const char* setup_argv0;
