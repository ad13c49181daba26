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

// One call of a program that strace traced, as its inject option names it:
// strace -e inject=<name>:signal=SIGKILL:when=<nth> kills the program as it
// makes this call (before the call is made).
struct TracedCall {
    std::string name;
    int nth; // among the calls of its name since the program started
};

// The calls of a program traced by strace (-o, without -f) after the one
// whose trace line begins with `mark` (a line the program writes where its
// part under test starts: "write(2, \"saving\\n\"" say), up to its exit: a
// kill at each leaves, in turn, every state that part can leave. The
// allocator's calls, which may come more or fewer from one run to the
// next, are left out.
std::vector<TracedCall> callsAfter(const std::string& trace, const std::string& mark);

// Whether a process waits for a file lock (flock, fcntl), as /proc/locks
// lists the waiters.
bool waitsForALock(pid_t pid);

// The environment entries of a process, "K=V" each; none once it is gone.
std::vector<std::string> environmentOf(const std::string& pid);

// The processes (but this one) whose command line or environment holds the
// text, "<pid>: <name>" each: given a folder of a test's, what a run given
// that folder started and that still goes.
std::vector<std::string> processesNaming(const std::string& text);

} // namespace vntest
