#pragma once
#include <functional>
#include <string>

// An exclusive lock through a lock file, held for the object's life: the
// programs that lock the same file take turns. The file is made when the
// lock is taken and removed when it is left, so none stays behind.
class FileLock {
public:
    // Called about every 50 ms while another holds a lock this one waits
    // for (the program answers meanwhile: it repaints, takes its events);
    // its argument is the file whose lock is held.
    using WhileWaiting = std::function<void(const std::string& held)>;

    // How long a lock another holds is waited for: then it is given up, so
    // that no program that may read the file (and so lock it) can hold up
    // another's save for longer.
    static constexpr int waitLimitSeconds = 5;

    // Takes the lock, waiting for it. guarded: the file the lock stands for.
    // A lock file made anew may be read and written by whoever may write that
    // file, and has its group, from the moment it has its name; without one
    // it is made as any new file is. Every player who may write the guarded
    // file locks that file itself as well, also those who may make no lock
    // file in its folder (who lock only it), so that all who save it take
    // turns. A lock file that cannot be opened or made, or is none (a folder,
    // a pipe, a symbolic link, which is never followed), is not waited for:
    // the lock then fails, and it stays as it is. So does a lock still held
    // by another after waitLimitSeconds.
    explicit FileLock(const std::string& lockFile, const std::string& guarded = std::string(),
                      const WhileWaiting& whileWaiting = WhileWaiting());
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Empty when the lock is held; else the lock file (or the guarded file)
    // and why it could not be taken.
    const std::string& failure() const { return why; }

private:
    // Opens a file and waits for its lock: its descriptor, locked; -1 when
    // it cannot be opened (errno set) or locked (why set), -2 when it was
    // replaced while this one waited, to be taken again.
    int openLocked(const std::string& guarded);
    // Locks the guarded file in the lock file's place; false when it cannot
    // (fd -2: to be tried again from the start).
    bool lockGuarded(const std::string& guarded);
    // Locks the guarded file beside the lock file held; true when it is
    // locked or not there to lock.
    bool lockGuardedToo(const std::string& guarded);
    // Waits for the lock of an open file until the deadline; false with the
    // reason in why.
    bool lockExclusively(int file, const std::string& fileName);
    // Lets go of what is held: the lock file is removed while still held.
    void leave();

    std::string name;
    int fd = -1;
    // The guarded file, locked beside the lock file.
    int guardedFd = -1;
    bool lockingGuarded = false;
    long long deadline = 0;
    WhileWaiting whileWaiting;
    std::string why;
};
