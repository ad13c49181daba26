/*
 * Runs a program from an argument list, with no shell between, and waits for it; also moves whole
 * buffers through descriptors despite short transfers and interruptions. Parent and child share a
 * close-on-exec pipe: an error number read from it means that the exec failed, its end without
 * data that the program took over. Reading a whole file is built on the piecewise reader.
 */
#include "spawn.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>

bool write_all(int fd, const void* data, size_t size)
{
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = write(fd, p, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        // write may take only part of the data, so the next round goes on behind what was
        // accepted.
        p += n;
        size -= size_t(n);
    }
    return true;
}

bool read_each(int fd, const std::function<bool(const char* data, size_t size)>& take)
{
    char buf[65536];
    for (;;) {
        ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n == 0;
        if (!take(buf, size_t(n)))
            return false;
    }
}

bool read_all(const std::string& path, std::string* out)
{
    int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    // Cleared only once the file is open: a failed open leaves the old contents, a failed read the
    // part read so far.
    out->clear();
    const bool ok = read_each(fd, [&](const char* data, size_t size) {
        out->append(data, size);
        return true;
    });
    close(fd);
    return ok;
}

spawn_result spawn_and_wait(const std::vector<std::string>& argv, const spawn_options& opts)
{
    spawn_result result;
    if (argv.empty())
        return result;
    std::vector<char*> args;
    // The pointers borrow the strings of argv, which stay alive until the exec.
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    // The child reports a failed exec through a pipe that closes on success.
    int report[2];
    if (pipe2(report, O_CLOEXEC) < 0) {
        result.exec_errno = errno;
        return result;
    }
    // Text still buffered here would otherwise appear after the child's own output.
    std::fflush(stdout);
    std::fflush(stderr);
    pid_t pid = fork();
    if (pid < 0) {
        result.exec_errno = errno;
        close(report[0]);
        close(report[1]);
        return result;
    }
    if (pid == 0) {
        // The child takes the default dispositions back, so that it can be
        // interrupted like any program started from a terminal, unless it
        // must not be: then neither a key nor an output that went away
        // (a closed pipe) stops it.
        for (int sig : {SIGINT, SIGHUP, SIGTERM, SIGPIPE})
            signal(sig, opts.ignore_interrupts ? SIG_IGN : SIG_DFL);
        if (opts.quiet) {
            int devnull = open("/dev/null", O_WRONLY);
            if (devnull >= 0) {
                dup2(devnull, 1);
                dup2(devnull, 2);
            }
        } else if (opts.stdout_fd >= 0) {
            dup2(opts.stdout_fd, 1);
        }
        for (const auto& [name, value] : opts.env)
            setenv(name.c_str(), value.c_str(), 1);
        if (opts.search_path)
            execvp(args[0], args.data());
        else
            execv(args[0], args.data());
        int err = errno;
        ssize_t ignored = write(report[1], &err, sizeof err);
        (void)ignored;
        // _exit leaves out the exit handlers and buffered output that the child inherited from the
        // parent.
        _exit(127);
    }
    result.forked = true;
    // While the parent holds a write end, the read below would never see the end of the pipe.
    close(report[1]);
    int err = 0;
    ssize_t n;
    do
        n = read(report[0], &err, sizeof err);
    while (n < 0 && errno == EINTR);
    close(report[0]);

    int status = 0;
    for (;;) {
        pid_t done = waitpid(pid, &status, opts.poll ? WNOHANG : 0);
        if (done == pid)
            break;
        if (done < 0 && errno != EINTR) {
            // The wait status of a program that exited with 1, used when the child cannot be
            // waited for.
            status = 1 << 8;
            break;
        }
        if (done == 0) {
            if (!opts.poll()) {
                kill(pid, SIGTERM);
                // The child is still collected after SIGTERM, so that no zombie stays and status
                // tells how it ended.
                while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
                }
                break;
            }
            usleep(10000);
        }
    }
    // A whole number arrived, so the exec failed and the exit status 127 is only the child's own.
    if (n == sizeof err) {
        result.exec_errno = err;
        return result;
    }
    result.started = true;
    result.signaled = WIFSIGNALED(status);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}
