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
        }
        if (fd < 0) {
            const int error = errno;
            if (error == EACCES && ++refusals < 25) {
                usleep(2000);
                continue;
            }
            why = name + ": " + strerror(error);
            return;
        }
        int result;
        while ((result = flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
        }
        if (result != 0) {
            why = name + ": " + strerror(errno);
            close(fd);
            fd = -1;
            return;
        }
        // The holder before removes the file as it leaves: a lock on a file
        // that no longer has the name locks nothing, and is taken again.
        struct stat held, named;
        if (fstat(fd, &held) != 0 || stat(name.c_str(), &named) != 0) {
            if (errno != ENOENT)
                return;
        } else if (held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
            return;
        }
        close(fd);
    }
}

FileLock::~FileLock()
{
    if (fd < 0)
        return;
    // Removed while still held: whoever waits on it then finds it gone. A
    // folder where this player may not remove it keeps it, and the next
    // holder takes it as it is.
    unlink(name.c_str());
    close(fd);
}
