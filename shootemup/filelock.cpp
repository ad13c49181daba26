#include "filelock.h"

#include "quitsignal.h"
#include "temporaryfile.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A lock file is never followed through a link: one that another player
// put in a shared folder could lead this player's game to files of its own
// elsewhere. Nor does opening it wait (a pipe in its place).
const int lockOpenFlags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;

// An existing lock file. A lock needs a descriptor, not the right to write:
// one that may only be read locks as well, so a lock file another player
// made, whose mode refuses this one writing, still serves.
int openExisting(const std::string& name)
{
    const int fd = open(name.c_str(), O_RDWR | lockOpenFlags);
    if (fd >= 0 || (errno != EACCES && errno != EROFS))
        return fd;
    return open(name.c_str(), O_RDONLY | lockOpenFlags);
}

// What the players who may write the guarded file need of its lock file.
struct LockRights {
    bool known = false;
    mode_t mode = 0;
    gid_t group = 0;
};

LockRights rightsFor(const std::string& guarded)
{
    LockRights rights;
    struct stat like;
    if (guarded.empty() || stat(guarded.c_str(), &like) != 0)
        return rights;
    rights.known = true;
    rights.mode = 0600 | ((like.st_mode & S_IWGRP) ? 0060 : 0) | ((like.st_mode & S_IWOTH) ? 0006 : 0);
    rights.group = like.st_gid;
    return rights;
}

// Gives a lock file of this player's the guarded file's group and the rights
// of those who may write it: a new one just these, one already there these
// besides its own. Where this player may not give it that group, everyone
// may read it, which is all that a lock needs. So a lock file that an older
// game left without them, or one made while the guarded file was not shared
// yet, is mended by its owner. A file with another name besides is not a
// lock file of this game's: a player who linked a file of this player's in
// the lock's place would have its rights widened.
void shareLockFile(int fd, const LockRights& rights, bool made)
{
    struct stat st;
    if (!rights.known || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid() || st.st_nlink != 1)
        return;
    const bool grouped = st.st_gid == rights.group || fchown(fd, static_cast<uid_t>(-1), rights.group) == 0;
    const mode_t mode = (made ? 0 : st.st_mode & 0777) | rights.mode | (grouped || rights.mode == 0600 ? 0 : 0044);
    if (mode != (st.st_mode & 0777) && fchmod(fd, mode) != 0) {
    }
}

// A new lock file with its group and mode: made whole under a name of its
// own, then linked into place, so that no other player ever finds it, nor
// does a kill ever leave it, without them. -1 with errno EEXIST when
// another's took the place first.
int createLockFile(const std::string& name, const LockRights& rights)
{
    std::string temp;
    const int fd = createTemporaryBeside(name, temp);
    if (fd < 0)
        return -1;
    // Without a guarded file it is made as any new file is.
    shareLockFile(fd, rights, true);
    if (link(temp.c_str(), name.c_str()) == 0) {
        unlink(temp.c_str());
        return fd;
    }
    const int error = errno;
    unlink(temp.c_str());
    close(fd);
    if (error != EPERM && error != EOPNOTSUPP) {
        errno = error;
        return -1;
    }
    // A file system without hard links keeps no owners either: the file is
    // made in its place.
    const int made = open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | lockOpenFlags, 0666);
    if (made >= 0)
        shareLockFile(made, rights, true);
    return made;
}

long long nowMs()
{
    struct timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// The timer's signal only ends the wait it interrupts.
void endTheWait(int)
{
}

// Waits in the open file's lock queue for about 50 ms at most (where those
// who look at a lock's waiters see it): a timer's signal to this thread
// alone ends the wait. 0 when the lock was taken or the time is up; -1 with
// errno set when the lock cannot be taken, EINTR when a quit signal came.
int waitAWhile(int fd)
{
    struct sigaction interrupting {}, old {};
    interrupting.sa_handler = endTheWait;
    sigemptyset(&interrupting.sa_mask);
    sigaction(SIGALRM, &interrupting, &old);
    sigset_t alarmOnly, oldMask;
    sigemptyset(&alarmOnly);
    sigaddset(&alarmOnly, SIGALRM);
    pthread_sigmask(SIG_UNBLOCK, &alarmOnly, &oldMask);
    struct sigevent toThisThread {};
    toThisThread.sigev_notify = SIGEV_THREAD_ID;
    toThisThread.sigev_signo = SIGALRM;
    toThisThread._sigev_un._tid = gettid();
    timer_t timer {};
    const bool timed = timer_create(CLOCK_MONOTONIC, &toThisThread, &timer) == 0;
    int result;
    if (timed) {
        // Again every 50 ms: a signal that came before the wait began would
        // leave it to wait for the lock alone.
        const struct itimerspec every50ms = {{0, 50000000}, {0, 50000000}};
        timer_settime(timer, 0, &every50ms, nullptr);
        result = flock(fd, LOCK_EX);
    } else {
        usleep(50000);
        result = flock(fd, LOCK_EX | LOCK_NB);
    }
    const int error = errno;
    // A signal of the timer's still on its way is taken by this thread
    // before the old handling comes back.
    if (timed)
        timer_delete(timer);
    pthread_sigmask(SIG_SETMASK, &oldMask, nullptr);
    sigaction(SIGALRM, &old, nullptr);
    if (result == 0 || (error == EINTR && !quitSignalled()) || (!timed && error == EWOULDBLOCK))
        return 0;
    errno = error;
    return -1;
}

// Whether the name still stands for the open file, itself and not through a
// link. A lock on a file that no longer has its name locks nothing.
bool stillNamed(int fd, const std::string& name, bool followLinks)
{
    struct stat held, named;
    const int found = followLinks ? stat(name.c_str(), &named) : lstat(name.c_str(), &named);
    return fstat(fd, &held) == 0 && found == 0 && held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

bool isLink(const std::string& name)
{
    struct stat st;
    return lstat(name.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

} // namespace

FileLock::FileLock(const std::string& lockFile, const std::string& guarded, const WhileWaiting& meanwhile)
    : name(lockFile), deadline(nowMs() + waitLimitSeconds * 1000LL), whileWaiting(meanwhile)
{
    const LockRights rights = rightsFor(guarded);
    // Another player's lock file made between this one's look and its own
    // link is opened on the next round; one that keeps coming and going
    // that often is given up on.
    for (int races = 0; races < 1000;) {
        fd = openExisting(name);
        struct stat opened;
        if (fd >= 0 && fstat(fd, &opened) == 0 && !S_ISREG(opened.st_mode)) {
            // A pipe or a device in its place is the player's, not a lock
            // file to take and remove.
            close(fd);
            fd = -1;
            why = name + ": Is not a plain file";
            return;
        }
        if (fd >= 0) {
            shareLockFile(fd, rights, false);
        } else if (errno == ENOENT) {
            fd = createLockFile(name, rights);
            if (fd < 0 && errno == EEXIST) {
                ++races;
                continue;
            }
            // A folder where the player may make no files holds no lock file
            // of this player's: the guarded file itself is locked, which the
            // player rewrites in place there.
            if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS) && !guarded.empty()) {
                const int error = errno;
                if (lockGuarded(guarded))
                    return;
                if (fd == -2) {
                    ++races;
                    continue;
                }
                if (!why.empty())
                    return;
                errno = error;
            }
        }
        if (fd < 0) {
            fd = -1;
            why = name + ": " + (errno == ELOOP && isLink(name) ? "Is a symbolic link" : strerror(errno));
            return;
        }
        // A lock file made here and taken by another first is that one's to
        // remove as it leaves.
        if (!lockExclusively(fd, name)) {
            close(fd);
            fd = -1;
            return;
        }
        // The holder before removes the file as it leaves: a lock on a file
        // that no longer has the name locks nothing, and is taken again.
        struct stat named;
        if (stillNamed(fd, name, false) || (lstat(name.c_str(), &named) != 0 && errno != ENOENT)) {
            removeLeftTemporaries(name);
            if (!lockGuardedToo(guarded))
                leave();
            return;
        }
        close(fd);
        fd = -1;
    }
    why = name + ": " + strerror(EEXIST);
}

bool FileLock::lockExclusively(int file, const std::string& fileName)
{
    for (;;) {
        // Taken at once where no one holds it, a quit signal or not: one
        // that came while the lock file was being made then ends the game
        // through the lock's holder, which removes it.
        if (flock(file, LOCK_EX | LOCK_NB) == 0)
            return true;
        if (errno != EWOULDBLOCK && errno != EINTR)
            break;
        if (quitSignalled()) {
            errno = EINTR;
            break;
        }
        if (nowMs() >= deadline) {
            why = fileName + ": Still held by another after " + std::to_string(waitLimitSeconds) + " seconds";
            return false;
        }
        if (whileWaiting)
            whileWaiting(fileName);
        if (untilQuitSignalled(waitAWhile, file) != 0)
            break;
    }
    why = fileName + ": " + strerror(errno);
    return false;
}

int FileLock::openLocked(const std::string& guarded)
{
    const int file = open(guarded.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (file < 0)
        return -1;
    if (!lockExclusively(file, guarded)) {
        close(file);
        return -1;
    }
    // Replaced meanwhile by another player's save from beside it.
    if (!stillNamed(file, guarded, true)) {
        close(file);
        return -2;
    }
    return file;
}

bool FileLock::lockGuarded(const std::string& guarded)
{
    fd = openLocked(guarded);
    if (fd < 0)
        return false;
    // A lock file made after all: taken again from the start.
    struct stat st;
    if (lstat(name.c_str(), &st) == 0) {
        close(fd);
        fd = -2;
        return false;
    }
    lockingGuarded = true;
    return true;
}

bool FileLock::lockGuardedToo(const std::string& guarded)
{
    // Those who may write it but make no file beside it take its own lock
    // alone: so does every other player, whatever else it may do in the
    // folder. A file that is not there, or that the player may not read,
    // has nothing that another's save could write over.
    if (guarded.empty())
        return true;
    for (int races = 0; races < 1000; ++races) {
        guardedFd = openLocked(guarded);
        if (guardedFd >= 0)
            return true;
        if (guardedFd == -1)
            return why.empty();
    }
    guardedFd = -1;
    why = guarded + ": " + strerror(EEXIST);
    return false;
}

void FileLock::leave()
{
    if (fd < 0)
        return;
    // Removed while still held: whoever waits on it then finds it gone. A
    // folder where this player may not remove it keeps it, and the next
    // holder takes it as it is.
    if (!lockingGuarded)
        unlink(name.c_str());
    if (guardedFd >= 0)
        close(guardedFd);
    close(fd);
    fd = -1;
    guardedFd = -1;
}

FileLock::~FileLock()
{
    leave();
}
