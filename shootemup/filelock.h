#pragma once
#include <string>

// An exclusive lock through a lock file, held for the object's life: the
// programs that lock the same file take turns. The file is made when the
// lock is taken and removed when it is left, so none stays behind.
class FileLock {
public:
    // Waits for the lock. guarded: the file the lock stands for. A lock file
    // made anew may be read and written by whoever may write that file, and
    // has its group, from the moment it has its name, so that every player
    // who saves it takes the same lock; without one it is made as any new
    // file is. Where the folder takes no lock file, the guarded file itself
    // is locked. A lock file that cannot be opened or made, or is none (a
    // folder, a pipe, a symbolic link, which is never followed), is not
    // waited for: the lock then fails, and it stays as it is.
    explicit FileLock(const std::string& lockFile, const std::string& guarded = std::string());
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Empty when the lock is held; else the lock file and why it could not
    // be taken.
    const std::string& failure() const { return why; }

private:
    // Locks the guarded file in the lock file's place; false when it cannot
    // (fd -2: to be tried again from the start).
    bool lockGuarded(const std::string& guarded);

    std::string name;
    int fd = -1;
    bool lockingGuarded = false;
    std::string why;
};
