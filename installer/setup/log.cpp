/*
 * Turns printf-style messages into bounded, printable text, shows those that reach the log's
 * verbosity and keeps every one that can be allocated in a linked list. The level functions format
 * once and pass the result to print_log with the global log, which log_init makes and log_exit
 * frees. While no log exists, nothing is shown or kept. The fatal functions finish by calling
 * abort_install.
 */
#include "log.h"

#include "install_ui.h"
#include "intl.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

install_log* global_log = nullptr;
void (*line_output)(log_level level, const char* text) = nullptr;
constexpr size_t message_size = 8192;

int vprint_log(install_log* log, log_level level, const char* fmt, va_list ap)
{
    char buf[message_size];
    std::vsnprintf(buf, sizeof buf, fmt, ap);
    if (!log)
        return 0;
    // Cleaned before both uses, so the text on the screen and the text kept for write_log are the
    // same.
    make_printable(buf);
    // With a verbosity of LOG_NORMAL (2), a warning (3) is shown and a quiet message (1) is not,
    // but both are stored below.
    if (level >= log->verbosity) {
        if (line_output) {
            line_output(level, buf);
        } else {
            std::fputs(buf, stdout);
            std::fflush(stdout);
        }
    }
    auto* entry = static_cast<log_entry*>(std::malloc(sizeof(log_entry)));
    char* text = entry ? strdup(buf) : nullptr;
    // Covers both allocations: entry is null or holds no text yet, so freeing it alone is enough.
    // The message may have been shown already.
    if (!text) {
        std::free(entry);
        return -1;
    }
    entry->text = text;
    entry->next = nullptr;
    if (log->tail)
        log->tail->next = entry;
    else
        log->entry = entry;
    // Keeping the tail lets the next message be appended without walking the list.
    log->tail = entry;
    return 0;
}

void log_level_message(log_level level, const char* fmt, va_list ap)
{
    char buf[message_size];
    std::vsnprintf(buf, sizeof buf, fmt, ap);
    print_log(global_log, level, "%s\n", buf);
}

} // namespace

void log_set_output(void (*output)(log_level level, const char* text)) { line_output = output; }

void make_printable(char* text)
{
    // Read as unsigned, since bytes from 0x80 up could be negative as plain char and would then
    // pass for control characters.
    for (unsigned char* p = reinterpret_cast<unsigned char*>(text); *p; ++p) {
        if ((*p < 0x20 && *p != '\n' && *p != '\t') || *p == 0x7f) {
            *p = '?';
        } else if (*p == 0xc2 && p[1] >= 0x80 && p[1] <= 0x9f) {
            // A control character of the upper half, written in UTF-8.
            p[0] = '?';
            p[1] = '?';
            ++p;
        }
    }
}

std::string printable(const char* text)
{
    std::string out = text ? text : "";
    make_printable(out.data());
    return out;
}

install_log* create_log(log_level verbosity)
{
    // The zeroed memory gives an empty list, with entry and tail both null.
    auto* log = static_cast<install_log*>(std::calloc(1, sizeof(install_log)));
    if (log)
        log->verbosity = verbosity;
    return log;
}

int print_log(install_log* log, log_level level, const char* fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    int result = vprint_log(log, level, fmt, ap);
    va_end(ap);
    return result;
}

int write_log(install_log* log, const char* path)
{
    if (!log)
        return 0;
    FILE* f = std::fopen(path, "w");
    if (!f)
        return -1;
    for (log_entry* e = log->entry; e; e = e->next)
        std::fputs(e->text, f);
    return std::fclose(f) == 0 ? 0 : -1;
}

void destroy_log(install_log* log)
{
    if (!log)
        return;
    for (log_entry* e = log->entry; e;) {
        // Read before the entry is freed, as it cannot be read afterwards.
        log_entry* next = e->next;
        std::free(e->text);
        std::free(e);
        e = next;
    }
    std::free(log);
}

void log_init(int verbosity)
{
    // A repeated log_init drops the messages kept so far.
    destroy_log(global_log);
    global_log = create_log(log_level(verbosity));
    if (!global_log)
        std::fprintf(stderr, "%s", _("Out of memory\n"));
}

void log_exit()
{
    destroy_log(global_log);
    global_log = nullptr;
}

install_log* log_current() { return global_log; }

#define LOG_FUNCTION(name, level)                                                                  \
    void name(const char* fmt, ...)                                                                \
    {                                                                                              \
        va_list ap;                                                                                \
        va_start(ap, fmt);                                                                         \
        log_level_message(level, fmt, ap);                                                         \
        va_end(ap);                                                                                \
    }

LOG_FUNCTION(log_debug, LOG_DEBUG)
LOG_FUNCTION(log_quiet, LOG_QUIET)
LOG_FUNCTION(log_normal, LOG_NORMAL)
LOG_FUNCTION(log_warning, LOG_WARNING)
#undef LOG_FUNCTION

void log_fatal(const char* fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    log_level_message(LOG_FATAL, fmt, ap);
    va_end(ap);
    abort_install();
}

void ui_fatal_error(const char* fmt, ...)
{
    char buf[message_size];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    // The text goes straight to the front end, or to the standard error without one, and is not
    // added to the log.
    if (UI.prompt)
        UI.prompt(buf, RESPONSE_OK);
    else
        std::fputs(buf, stderr);
    abort_install();
}
