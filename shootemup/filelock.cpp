#include "filelock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// An existing lock file. A lock needs a descriptor, not the right to write:
// one that may only be read locks as well, so a lock file another player
// made, whose mode refuses this one writing, still serves.
int openExisting(const std::string& name)
{
    const int fd = open(name.c_str(), O_RDWR | O_CLOEXEC);
    if (fd >= 0 || (errno != EACCES && errno != EROFS))
        return fd;
    return open(name.c_str(), O_RDONLY | O_CLOEXEC);
}

// A new lock file, read and write for each class of users that may write the
// guarded file, with its group: made with this player's umask alone, the
// others who save the same file could not open it.
int createLockFile(const std::string& name, const std::string& guarded)
{
    struct stat like;
    const bool shared = !guarded.empty() && stat(guarded.c_str(), &like) == 0;
    mode_t mode = 0666;
    mode_t mask = 0;
    if (shared) {
        mode = 0600 | ((like.st_mode & S_IWGRP) ? 0060 : 0) | ((like.st_mode & S_IWOTH) ? 0006 : 0);
        // Born with its mode: set afterwards, another player could find it
        // without it in between.
        mask = umask(0);
    }
    const int fd = open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    const int error = errno;
    if (shared)
        umask(mask);
    struct stat made;
    if (fd >= 0 && shared && fstat(fd, &made) == 0 && made.st_gid != like.st_gid) {
        // Where this player may give it that group; else the mode serves
        // those it can.
        if (fchown(fd, static_cast<uid_t>(-1), like.st_gid) != 0) {
        }
    }
    errno = error;
    return fd;
}

// Locks an open file, waiting for it; false with errno set when it cannot.
bool lockExclusively(int fd)
{
    int result;
    while ((result = flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
    }
    return result == 0;
}

// Whether the name still stands for the open file. A lock on a file that no
// longer has its name locks nothing.
bool stillNamed(int fd, const std::string& name)
{
    struct stat held, named;
    return fstat(fd, &held) == 0 && stat(name.c_str(), &named) == 0 && held.st_dev == named.st_dev
        && held.st_ino == named.st_ino;
}

} // namespace

FileLock::FileLock(const std::string& lockFile, const std::string& guarded)
    : name(lockFile)
{
    // A lock file another player has just made may lack for a moment the
    // group that lets this one open it: a refusal is tried again a few times.
    int refusals = 0;
    for (;;) {
        fd = openExisting(name);
        if (fd < 0 && errno == ENOENT) {
            fd = createLockFile(name, guarded);
            if (fd < 0 && errno == EEXIST)
                continue;
            // A folder where no player may make files (only the super-user
            // could) holds no lock file: its players lock the guarded file
            // itself, which they rewrite in place there.
            if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS) && !guarded.empty()) {
                const int error = errno;
                if (lockGuarded(guarded))
                    return;
                if (fd == -2)
                    continue;
                errno = error;
            }
        } else if (fd < 0 && errno == EACCES && ++refusals < 25) {
            usleep(2000);
            continue;
        }
        if (fd < 0) {
            fd = -1;
            why = name + ": " + strerror(errno);
            return;
        }
        if (!lockExclusively(fd)) {
            why = name + ": " + strerror(errno);
            close(fd);
            fd = -1;
            return;
        }
        // The holder before removes the file as it leaves: a lock on a file
        // that no longer has the name locks nothing, and is taken again.
        struct stat named;
        if (stillNamed(fd, name) || (stat(name.c_str(), &named) != 0 && errno != ENOENT))
            return;
        close(fd);
    }
}

bool FileLock::lockGuarded(const std::string& guarded)
{
    fd = open(guarded.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    if (!lockExclusively(fd)) {
        close(fd);
        fd = -1;
        return false;
    }
    // Replaced meanwhile (by the super-user's save), or a lock file made
    // after all: taken again from the start.
    if (!stillNamed(fd, guarded) || access(name.c_str(), F_OK) == 0) {
        close(fd);
        fd = -2;
        return false;
    }
    lockingGuarded = true;
    return true;
}

FileLock::~FileLock()
{
    if (fd < 0)
        return;
    // Removed while still held: whoever waits on it then finds it gone. A
    // folder where this player may not remove it keeps it, and the next
    // holder takes it as it is.
    if (!lockingGuarded)
        unlink(name.c_str());
    close(fd);
}
