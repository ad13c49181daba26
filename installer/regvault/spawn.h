#pragma once
// Starting programs with argument lists and waiting for them, and writing
// whole buffers: the one way setup and the product database do either.
#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

struct spawn_options {
    // Look the program up in the search path (otherwise argv[0] is a path).
    bool search_path = false;
    // The child's standard output, when >= 0 (the caller keeps its copy).
    int stdout_fd = -1;
    // Standard output and error of the child go to /dev/null.
    bool quiet = false;
    // The child ignores SIGINT, SIGHUP, SIGTERM and SIGPIPE: a step that
    // must run to its end, whatever the user presses meanwhile and wherever
    // its output went.
    bool ignore_interrupts = false;
    // Environment variables set in the child only.
    std::vector<std::pair<std::string, std::string>> env;
    // Called about every 10 ms while the child runs; returning false ends
    // the child (SIGTERM) and the wait. Without it the wait simply blocks.
    std::function<bool()> poll;
};

struct spawn_result {
    bool forked = false;   // a child process was made (it may still have failed to run the program)
    bool started = false;  // false: no process, or the program could not be executed
    int exec_errno = 0;    // why no process was made, or why the program could not be executed
    bool signaled = false;
    int status = -1;       // the exit status when it exited
};

spawn_result spawn_and_wait(const std::vector<std::string>& argv, const spawn_options& opts);

// Writes all bytes, retrying after interruptions; false on any failure.
bool write_all(int fd, const void* data, size_t size);
// Reads a whole file into out, never through a link that stands in its
// place; false on any failure.
bool read_all(const std::string& path, std::string* out);
// Reads what fd gives to its end, piece by piece into take, retrying after
// interruptions; false (errno set) when a read fails or take refuses a
// piece.
bool read_each(int fd, const std::function<bool(const char* data, size_t size)>& take);
