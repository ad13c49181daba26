#pragma once
// The installer's log: messages printed by level and kept in memory.
#include <string>

enum log_level { LOG_DEBUG = 0, LOG_QUIET = 1, LOG_NORMAL = 2, LOG_WARNING = 3, LOG_FATAL = 4 };

struct log_entry {
    char* text;
    log_entry* next;
};

struct install_log {
    log_level verbosity;
    log_entry* entry;
    log_entry* tail;
};

void log_init(int verbosity);
void log_exit();
// The global log, or null before log_init.
install_log* log_current();

void log_debug(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void log_quiet(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void log_normal(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void log_warning(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void log_fatal(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void ui_fatal_error(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Where printed log lines go instead of the standard output (null: back to
// it), so that a full-screen front end can show them itself.
void log_set_output(void (*output)(log_level level, const char* text));

// Names from archives and the medium reach the terminal: every control
// character (but line ends and tabs) is shown as "?", so that none of them
// moves the cursor or changes the terminal's state.
void make_printable(char* text);
std::string printable(const char* text);

install_log* create_log(log_level verbosity);
int print_log(install_log* log, log_level level, const char* fmt, ...)
    __attribute__((format(printf, 3, 4)));
int write_log(install_log* log, const char* path);
void destroy_log(install_log* log);
