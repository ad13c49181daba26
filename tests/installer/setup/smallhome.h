#pragma once
// A home on a tmpfs of its own size, mounted over a test's home in a mount
// namespace of the test process's own (what `unshare -m` gives), so that
// setup and uninstall meet a full disk there as a user on a small home would.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

namespace installertest {

// The test process in a mount namespace of its own, once: empty when it is;
// else why it cannot be here (it needs the administrator).
inline std::string own_mounts()
{
    if (geteuid() != 0)
        return "mounts of a test's own need root (unshare -m)";
    static const bool private_mounts =
        unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    if (!private_mounts)
        return std::string("no mount namespace of its own here: ") + std::strerror(errno);
    return std::string();
}

// Mounts it over home, with room for a few copies of the uninstaller given,
// whatever the build made of it. Empty when done; else why it cannot be had
// here (it needs the administrator).
inline std::string mount_small_home(const std::string& home, const std::string& uninstaller)
{
    if (geteuid() != 0)
        return "a home on a tmpfs of its own needs root (unshare -m, mount -t tmpfs)";
    if (std::string why = own_mounts(); !why.empty())
        return why;
    struct stat st;
    if (stat(uninstaller.c_str(), &st) != 0)
        return "no uninstaller at " + uninstaller;
    const long kib = std::max<long>(2048, 4 * long(st.st_size) / 1024);
    const std::string options = "size=" + std::to_string(kib) + "k,mode=0755";
    if (mount("tmpfs", home.c_str(), "tmpfs", 0, options.c_str()) != 0)
        return std::string("no tmpfs for the home: ") + std::strerror(errno);
    return std::string();
}

// Fills the home (its file "filler") until only `bytes` are free.
inline void leave_free(const std::string& home, long bytes)
{
    struct statvfs fs;
    ASSERT_EQ(statvfs(home.c_str(), &fs), 0);
    long avail = long(fs.f_bavail * fs.f_frsize);
    ASSERT_GE(avail, bytes);
    int fd = open((home + "/filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    std::string block(4096, 'f');
    for (long left = avail - bytes; left > 0; left -= long(block.size()))
        ASSERT_EQ(write(fd, block.data(), size_t(std::min<long>(left, long(block.size())))),
                  ssize_t(std::min<long>(left, long(block.size()))));
    close(fd);
}

} // namespace installertest
