#include "filelock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

FileLock::FileLock(const std::string& lockFile)
    : name(lockFile)
{
    for (;;) {
        fd = open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd < 0) {
            why = name + ": " + strerror(errno);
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
    // Removed while still held: whoever waits on it then finds it gone.
    unlink(name.c_str());
    close(fd);
}
