/*
 * Forks children with their standard streams on pipes, collects what they write and how they end,
 * and reads process and lock state from /proc. runInChild and runProgram share one path: openPipes
 * before the fork, wireChild in the child, finish in the parent, which drains the pipes before it
 * reaps the child. runWithMemoryLimit builds on runInChild and findListing on runProgram.
 * callsAfter works on trace text alone.
 */
#include "harness/childprocess.h"

#include "harness/sanitizer.h"
#include "harness/tempdir.h"

#include <dirent.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <poll.h>
#include <pthread.h>
#include <set>
#include <sstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vntest {
namespace {

// In each pair, index 0 is the read end and index 1 the write end, as pipe() fills them.
struct Pipes {
    int out[2] = {-1, -1};
    int err[2] = {-1, -1};
    int in[2] = {-1, -1};
};

// Serves the streams from one poll loop, since reading one to its end first could block for good
// while the child waits on another, full pipe. It takes over the three descriptors and closes
// them.
void drain(ChildResult& r, int outFd, int errFd, int inFd, const std::string& input)
{
    size_t written = 0;
    // Closing at once gives a child that reads its standard input an end of file instead of an
    // endless wait.
    if (inFd >= 0 && input.empty()) {
        close(inFd);
        inFd = -1;
    }
    // Only the outputs keep the loop going: once both have ended, input not yet written is
    // dropped.
    while (outFd >= 0 || errFd >= 0) {
        pollfd fds[3];
        int n = 0;
        int outIdx = -1, errIdx = -1, inIdx = -1;
        if (outFd >= 0) { fds[n] = {outFd, POLLIN, 0}; outIdx = n++; }
        if (errFd >= 0) { fds[n] = {errFd, POLLIN, 0}; errIdx = n++; }
        if (inFd >= 0) { fds[n] = {inFd, POLLOUT, 0}; inIdx = n++; }
        if (poll(fds, n, -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        char buf[4096];
        auto readInto = [&](int& fd, int idx, std::string& dst) {
            // POLLHUP counts as readable because a pipe whose writers are gone may report nothing
            // else; without it the end would never be read and the loop would spin.
            if (idx < 0 || !(fds[idx].revents & (POLLIN | POLLHUP | POLLERR)))
                return;
            ssize_t got = read(fd, buf, sizeof buf);
            if (got > 0) {
                dst.append(buf, size_t(got));
            } else if (got == 0 || errno != EINTR) {
                // Through the reference this sets the caller's descriptor to -1, which keeps it
                // out of the next poll.
                close(fd);
                fd = -1;
            }
        };
        readInto(outFd, outIdx, r.out);
        readInto(errFd, errIdx, r.err);
        if (inIdx >= 0 && (fds[inIdx].revents & (POLLOUT | POLLERR | POLLHUP))) {
            ssize_t put = write(inFd, input.data() + written, input.size() - written);
            if (put > 0)
                written += size_t(put);
            if (put < 0 || written == input.size()) {
                close(inFd);
                inFd = -1;
            }
        }
    }
    if (inFd >= 0)
        close(inFd);
}

ChildResult finish(pid_t pid, Pipes& p, const std::string& input)
{
    ChildResult r;
    // The parent's copies of the child's ends must go first: a pipe reports its end only when
    // every write end is closed.
    close(p.out[1]);
    close(p.err[1]);
    close(p.in[0]);
    // Draining comes before waitpid, as a child blocked on a full pipe would never exit.
    drain(r, p.out[0], p.err[0], p.in[1], input);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status)) {
        r.exited = true;
        r.exitCode = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        r.signaled = true;
        r.signal = WTERMSIG(status);
    }
    return r;
}

bool openPipes(Pipes& p)
{
    return pipe(p.out) == 0 && pipe(p.err) == 0 && pipe(p.in) == 0;
}

void wireChild(Pipes& p)
{
    dup2(p.in[0], 0);
    dup2(p.out[1], 1);
    dup2(p.err[1], 2);
    // After dup2 the originals are surplus, and a write end of its own input left open would keep
    // the child from ever seeing the end of that input.
    for (int fd : {p.out[0], p.out[1], p.err[0], p.err[1], p.in[0], p.in[1]})
        close(fd);
}

} // namespace

ChildResult runInChild(const std::function<void()>& fn)
{
    Pipes p;
    if (!openPipes(p))
        return {};
    // Text still buffered at the fork would be copied into the child and turn up in its captured
    // output.
    fflush(stdout);
    fflush(stderr);
    pid_t pid = fork();
    if (pid == 0) {
        wireChild(p);
        // An abort in the child is an expected outcome; keep it from dumping core.
        signal(SIGABRT, SIG_DFL);
        fn();
        // _exit flushes no stdio buffers and runs no exit handlers inherited from the parent, so
        // the flush is done by hand.
        fflush(stdout);
        fflush(stderr);
        _exit(0);
    }
    return finish(pid, p, std::string());
}

namespace {

#ifdef VN_SANITIZED_ALLOCATOR
size_t allocationLimit = 0;

// Formats into a stack buffer and uses write, since an allocation here would call the hook again.
// A size equal to the limit passes.
void refuseLargeAllocation(const volatile void*, size_t size)
{
    if (size <= allocationLimit)
        return;
    char line[96];
    const int n = snprintf(line, sizeof line, "allocation of %zu bytes above the limit of %zu\n", size, allocationLimit);
    if (write(2, line, size_t(n)) < 0) {
    }
    _exit(allocationRefused);
}

void ignoreFree(const volatile void*) {}
#else
// The process's data size now (heap and private mappings), from /proc.
size_t dataSize()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmData:") {
            size_t kb = 0;
            status >> kb;
            return kb * 1024;
        }
        // Skips the rest of the line, so the next word read is a key again. A line "VmData: 2048
        // kB" gives 2097152 bytes.
        status.ignore(1 << 16, '\n');
    }
    return 0;
}
#endif

} // namespace

ChildResult runWithMemoryLimit(size_t bytes, const std::function<void()>& fn)
{
    return runInChild([&] {
#ifdef VN_SANITIZED_ALLOCATOR
        // The sanitizers' shadow memory fills any data limit: their
        // allocator's hook looks at each allocation instead.
        allocationLimit = bytes;
        __sanitizer_install_malloc_and_free_hooks(refuseLargeAllocation, ignoreFree);
#else
        // Measured in the child just before fn: with 50 MB in use and 16 MB allowed, the limit is
        // 66 MB.
        const rlimit limit{rlim_t(dataSize() + bytes), rlim_t(dataSize() + bytes)};
        if (setrlimit(RLIMIT_DATA, &limit) != 0)
            _exit(allocationRefused + 1);
#endif
        fn();
    });
}

bool runOnStack(size_t stackBytes, const std::function<void()>& fn)
{
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0)
        return false;
    pthread_t thread;
    // A stack size below the system's minimum fails here, and no thread is started. Passing fn by
    // address is enough because the join below outlasts its use.
    const bool made = pthread_attr_setstacksize(&attributes, stackBytes) == 0 &&
                      pthread_create(&thread, &attributes, [](void* f) -> void* {
                          (*static_cast<const std::function<void()>*>(f))();
                          return nullptr;
                      }, const_cast<std::function<void()>*>(&fn)) == 0;
    pthread_attr_destroy(&attributes);
    return made && pthread_join(thread, nullptr) == 0;
}

ChildResult runProgram(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                       const std::string& input, const std::string& workDir)
{
    Pipes p;
    if (argv.empty() || !openPipes(p))
        return {};
    pid_t pid = fork();
    if (pid == 0) {
        wireChild(p);
        // The change of folder precedes execvp, so a relative program path containing a slash is
        // resolved from workDir.
        if (!workDir.empty() && chdir(workDir.c_str()) != 0)
            _exit(127);
        // putenv keeps the pointer it is given, hence the copy. An entry replaces an inherited one
        // of the same name.
        for (const auto& kv : env)
            putenv(strdup(kv.c_str()));
        std::vector<char*> args;
        for (const auto& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        fprintf(stderr, "exec %s: %s\n", args[0], strerror(errno));
        _exit(127);
    }
    return finish(pid, p, input);
}

std::vector<std::string> findListing(const std::string& folder, const std::string& format)
{
    std::vector<std::string> lines;
    std::istringstream in(runProgram({"find", folder, "-printf", format + "\n"}).out);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    // find lists entries in directory order, which may differ between equal trees.
    std::sort(lines.begin(), lines.end());
    return lines;
}

std::vector<TracedCall> callsAfter(const std::string& trace, const std::string& mark)
{
    static const std::set<std::string> memory = {"brk", "mmap", "munmap", "mremap", "madvise", "mprotect"};
    std::vector<TracedCall> calls;
    std::map<std::string, int> made;
    std::istringstream in(trace);
    bool after = false;
    for (std::string line; std::getline(in, line);) {
        const std::string::size_type paren = line.find('(');
        // Skips exit, signal and resumed-call lines, which start no new call.
        if (line.rfind("+++", 0) == 0 || line.rfind("---", 0) == 0 || line.rfind("<...", 0) == 0 ||
            paren == std::string::npos)
            continue;
        const std::string name = line.substr(0, paren);
        // Counts before any filtering, so nth covers calls before the mark too: if the mark is the
        // second write, the next one is {"write", 3}.
        const int nth = ++made[name];
        if (!after) {
            after = line.rfind(mark, 0) == 0;
            continue;
        }
        if (name == "exit_group")
            break;
        if (memory.count(name) == 0)
            calls.push_back({name, nth});
    }
    return calls;
}

bool waitsForALock(pid_t pid)
{
    std::ifstream locks("/proc/locks");
    std::string line;
    while (std::getline(locks, line)) {
        std::istringstream fields(line);
        std::string number, arrow, kind, advisory, mode, who;
        fields >> number >> arrow >> kind >> advisory >> mode >> who;
        // A waiter's line has "->" as its second field, which puts the process id sixth; a
        // holder's line lacks the arrow.
        if (arrow == "->" && who == std::to_string(pid))
            return true;
    }
    return false;
}

std::vector<std::string> environmentOf(const std::string& pid)
{
    std::ifstream in("/proc/" + pid + "/environ", std::ios::binary);
    std::vector<std::string> entries;
    for (std::string entry; std::getline(in, entry, '\0');)
        entries.push_back(entry);
    return entries;
}

std::vector<std::string> processesNaming(const std::string& text)
{
    std::vector<std::string> found;
    const std::string me = std::to_string(getpid());
    DIR* proc = opendir("/proc");
    if (!proc)
        return found;
    while (dirent* entry = readdir(proc)) {
        const std::string pid = entry->d_name;
        // Entries of /proc that are not all digits are not processes.
        if (pid.find_first_not_of("0123456789") != std::string::npos || pid == me)
            continue;
        std::string named = readFile("/proc/" + pid + "/cmdline");
        // The newline keeps a text without one from matching across two entries.
        for (const std::string& e : environmentOf(pid))
            named += "\n" + e;
        if (named.find(text) != std::string::npos)
            found.push_back(pid + ": " + readFile("/proc/" + pid + "/comm"));
    }
    closedir(proc);
    return found;
}

} // namespace vntest
