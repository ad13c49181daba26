#pragma once
#include <string>

// An exclusive lock through a lock file, held for the object's life: the
// programs that lock the same file take turns. The file is made when the
// lock is taken and removed when it is left, so none stays behind.
class FileLock {
public:
    // Waits for the lock.
    explicit FileLock(const std::string& lockFile);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Empty when the lock is held; else the lock file and why it could not
    // be taken.
    const std::string& failure() const { return why; }

private:
    std::string name;
    int fd = -1;
    std::string why;
};
