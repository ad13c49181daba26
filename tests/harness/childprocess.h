#pragma once
// Runs a piece of code or a program in a child process and captures what it
// writes, so tests can check exact output lines, exit codes and aborts.
#include <cstddef>
#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace vntest {

struct ChildResult {
    bool exited = false;     // ended through exit()/return
    int exitCode = -1;       // valid when exited
    bool signaled = false;   // ended by a signal
    int signal = 0;          // valid when signaled
    std::string out;         // everything written to standard output
    std::string err;         // everything written to standard error
};

// Forks; the child runs fn and then _exit(0) unless fn ends it itself.
ChildResult runInChild(const std::function<void()>& fn);

// As runInChild, but the child may take no more than `bytes` of memory
// beyond what it has when fn starts (a data-size limit: an allocation past
// it fails, which ends the child with a signal), or, under the sanitizers,
// whose shadow memory fills any such limit, no single allocation larger than
// `bytes` (their allocator reports each one: the child ends with the exit
// code allocationRefused and a line naming its size). For readers that must
// not trust a size an input claims.
constexpr int allocationRefused = 86;
ChildResult runWithMemoryLimit(size_t bytes, const std::function<void()>& fn);

// Runs fn on a thread of its own whose stack holds stackBytes and waits for
// it to end; false when no such thread can be made. For code that must stay
// within the stack its thread has: run it in a child (runInChild), so that
// an overflow ends the child, not the test.
bool runOnStack(size_t stackBytes, const std::function<void()>& fn);

// Runs a program with arguments (no shell). env entries "K=V" are added to
// the inherited environment; input is written to its standard input.
ChildResult runProgram(const std::vector<std::string>& argv,
                       const std::vector<std::string>& env = {},
                       const std::string& input = std::string(),
                       const std::string& workDir = std::string());

// What a folder holds, as find lists it: the folder itself (its %P is
// empty) and every entry below it, a line each in the -printf format given
// ("%P %y %m %l", say), sorted; for comparing a tree before and after.
std::vector<std::string> findListing(const std::string& folder, const std::string& format);

// Whether a process waits for a file lock (flock, fcntl), as /proc/locks
// lists the waiters.
bool waitsForALock(pid_t pid);

} // namespace vntest
