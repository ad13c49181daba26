#include "vnreplacefile.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace vnreplace {
namespace {

Outcome failed(Step step, int error)
{
    Outcome o;
    o.ok = false;
    o.step = step;
    o.error = error != 0 ? error : EIO;
    return o;
}

// What a folder the caller may not change, or a sticky folder holding
// another user's file, answers.
bool refused(int error)
{
    return error == EACCES || error == EPERM;
}

// What a file system without room for one more file answers.
bool noRoom(int error)
{
    return error == ENOSPC || error == EDQUOT;
}

// 0, or why not all the bytes reached the file at the offset.
int writeAll(int fd, const char* data, size_t size, off_t offset)
{
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pwrite(fd, data + done, size - done, offset + off_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? errno : EIO;
        done += size_t(n);
    }
    return 0;
}

// The file's contents, read through fd; false when it cannot be read.
bool readAll(int fd, std::string& text)
{
    text.clear();
    char buffer[65536];
    off_t offset = 0;
    for (;;) {
        const ssize_t n = ::pread(fd, buffer, sizeof buffer, offset);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        text.append(buffer, size_t(n));
        offset += n;
    }
}

// A name the replacement gives its temporary file, after the prefix: the
// process's number as written (no leading zero), perhaps "-" and a count.
bool processOf(const std::string& rest, pid_t& pid)
{
    if (rest.empty() || rest[0] < '1' || rest[0] > '9')
        return false;
    long long number = 0;
    size_t i = 0;
    for (; i < rest.size() && rest[i] >= '0' && rest[i] <= '9' && number <= INT_MAX; ++i)
        number = number * 10 + (rest[i] - '0');
    if (number > INT_MAX)
        return false;
    if (i < rest.size()) {
        if (rest[i] != '-' || i + 1 == rest.size())
            return false;
        for (size_t j = i + 1; j < rest.size(); ++j)
            if (rest[j] < '0' || rest[j] > '9')
                return false;
    }
    pid = pid_t(number);
    return true;
}

// Removes the temporary files that replacements of target killed before
// their rename left: those of processes that no longer run. A running
// process's may be a replacement under way, and stays.
void removeLeftTemporaries(const std::string& target)
{
    const std::string::size_type slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
    const std::string prefix = temporaryPrefix(target).substr(slash == std::string::npos ? 0 : slash + 1);
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        pid_t pid = 0;
        if (name.compare(0, prefix.size(), prefix) != 0 || !processOf(name.substr(prefix.size()), pid))
            continue;
        if (pid == ::getpid() || ::kill(pid, 0) == 0 || errno != ESRCH)
            continue;
        const std::string path = folder + "/" + name;
        struct stat st {};
        if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode))
            ::unlink(path.c_str());
    }
    ::closedir(dir);
}

// Whether a file may reach `end` bytes under the process's file-size limit:
// a write past it would end the process (SIGXFSZ) or stop halfway.
bool withinSizeLimit(off_t end)
{
    struct rlimit limit {};
    return ::getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY || rlim_t(end) <= limit.rlim_cur;
}

// Makes room for the file to grow from oldSize to the size of whole, the
// bytes that are to be written over it, without changing what it reads as:
// the room is kept past the end, or, on a file system that keeps none there,
// taken by what the reader passes over after the old contents. That takes at
// least the padding's least, so whole is padded further where its end would
// fall short of the room taken.
int reserveRoom(int fd, off_t oldSize, std::string& whole, const Padding& padding)
{
    int result;
    while ((result = ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, off_t(whole.size()))) != 0 && errno == EINTR) {
    }
    if (result == 0)
        return 0;
    if (errno != EOPNOTSUPP && errno != ENOSYS)
        return errno;
    if (off_t(whole.size()) - oldSize < off_t(padding.least))
        whole += padding.bytes(padding.least);
    if (!withinSizeLimit(off_t(whole.size())))
        return EFBIG;
    const int error = writeAll(fd, padding.bytes(whole.size() - size_t(oldSize)).data(), whole.size() - size_t(oldSize),
                               oldSize);
    if (error != 0 && ::ftruncate(fd, oldSize) != 0) {
    }
    return error;
}

// Rewrites the file where it stands, through fd (open for writing, and
// for reading where the caller may). The room for the new contents is taken
// before the old ones are touched, so that no room leaves them as they were;
// contents shorter than the old ones are padded to the old length (with at
// least the padding's least) and written with it in one call, then cut. So
// the file holds the old contents, or the new ones with or without what the
// reader passes over, at every moment. A write that fails all the same puts
// the old contents back as far as it can. The rewrite counts only where the
// name still leads to the file when it is done: a replacement from beside
// that took the name meanwhile left the contents in a file no name leads to.
Outcome rewriteInPlace(int fd, const std::string& target, const std::string& bytes, const Padding& padding)
{
    std::string old;
    const bool readable = readAll(fd, old);
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return failed(Step::Write, errno);
    const off_t oldSize = st.st_size;
    std::string whole = bytes;
    if (off_t(bytes.size()) < oldSize)
        whole += padding.bytes(std::max(size_t(oldSize) - bytes.size(), padding.least));
    // An old file longer than the file-size limit cannot be covered to its
    // end: such a save is refused as one too long is.
    if (!withinSizeLimit(off_t(whole.size())))
        return failed(Step::Write, EFBIG);
    if (off_t(whole.size()) > oldSize) {
        const int error = reserveRoom(fd, oldSize, whole, padding);
        if (error != 0)
            return failed(Step::Write, error);
    }
    int error = writeAll(fd, whole.data(), whole.size(), 0);
    if (error == 0 && whole.size() != bytes.size() && ::ftruncate(fd, off_t(bytes.size())) != 0)
        error = errno;
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    if (error != 0) {
        if (readable && writeAll(fd, old.data(), old.size(), 0) == 0 && ::ftruncate(fd, oldSize) == 0)
            ::fsync(fd);
        return failed(Step::Write, error);
    }
    struct stat named {};
    if (::stat(target.c_str(), &named) != 0 || named.st_dev != st.st_dev || named.st_ino != st.st_ino)
        return failed(Step::Taken, ESTALE);
    Outcome o;
    o.inPlace = true;
    return o;
}

// A file's extended attributes (its access list among them) by name, read
// through fd; false when they cannot be told. A file system that keeps none
// has none.
bool attributesOf(int fd, std::map<std::string, std::string>& attributes)
{
    attributes.clear();
    std::vector<char> names;
    for (;;) {
        const ssize_t size = ::flistxattr(fd, nullptr, 0);
        if (size < 0)
            return errno == ENOTSUP || errno == ENOSYS;
        names.resize(size_t(size) + 1);
        const ssize_t got = ::flistxattr(fd, names.data(), names.size());
        if (got >= 0) {
            names.resize(size_t(got));
            break;
        }
        if (errno != ERANGE)
            return false;
    }
    for (size_t at = 0; at < names.size();) {
        const std::string name(names.data() + at);
        at += name.size() + 1;
        if (name.empty())
            continue;
        std::string value;
        for (;;) {
            const ssize_t size = ::fgetxattr(fd, name.c_str(), nullptr, 0);
            if (size < 0)
                return false;
            value.resize(size_t(size) + 1);
            const ssize_t got = ::fgetxattr(fd, name.c_str(), value.data(), value.size());
            if (got >= 0) {
                value.resize(size_t(got));
                break;
            }
            if (errno != ERANGE)
                return false;
        }
        attributes[name] = value;
    }
    return true;
}

// Gives the file made beside (tempFd) the extended attributes of the old one
// (oldFd): its own, such as an access list the folder's default gave it, go,
// the old one's are set; then its mode. True only where it then has exactly
// the old one's attributes and mode.
bool takeAttributes(int tempFd, int oldFd, mode_t mode)
{
    std::map<std::string, std::string> wanted;
    std::map<std::string, std::string> has;
    if (!attributesOf(oldFd, wanted) || !attributesOf(tempFd, has))
        return false;
    for (const auto& a : has)
        if (wanted.count(a.first) == 0 && ::fremovexattr(tempFd, a.first.c_str()) != 0)
            return false;
    for (const auto& a : wanted) {
        const auto there = has.find(a.first);
        if ((there == has.end() || there->second != a.second) &&
            ::fsetxattr(tempFd, a.first.c_str(), a.second.data(), a.second.size(), 0) != 0)
            return false;
    }
    // After the access list, which the mode's group bits follow as its mask.
    struct stat made {};
    if (::fchmod(tempFd, mode) != 0 || ::fstat(tempFd, &made) != 0 || (made.st_mode & 07777) != mode)
        return false;
    return attributesOf(tempFd, has) && has == wanted;
}

} // namespace

std::string temporaryPrefix(const std::string& target)
{
    return target + ".tmp-";
}

Outcome replaceContents(const std::string& target, const std::string& bytes, const Padding& padding)
{
    struct stat old {};
    const bool exists = ::stat(target.c_str(), &old) == 0;
    const bool isFile = exists && S_ISREG(old.st_mode);
    // Whatever the folder allows, a file the caller may not write keeps its
    // contents. The descriptor serves a rewrite in place.
    int fd = -1;
    if (isFile) {
        fd = ::open(target.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY);
        if (fd < 0 && errno == EACCES)
            fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
        if (fd < 0)
            return failed(Step::Open, errno);
    }
    // Contents the file-size limit would stop halfway, whichever way they
    // go, are refused before any file is made or changed.
    if (!withinSizeLimit(off_t(bytes.size()))) {
        if (fd >= 0)
            ::close(fd);
        return failed(Step::Write, EFBIG);
    }
    removeLeftTemporaries(target);
    const auto inPlace = [&] {
        const Outcome o = rewriteInPlace(fd, target, bytes, padding);
        ::close(fd);
        return o;
    };
    // Its other names would keep the old contents.
    if (isFile && old.st_nlink > 1)
        return inPlace();

    std::string temp;
    int tempFd = -1;
    for (int n = 0; tempFd < 0; ++n) {
        temp = temporaryPrefix(target) + std::to_string(::getpid());
        if (n > 0) {
            temp += '-';
            temp += std::to_string(n);
        }
        tempFd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
        if (tempFd >= 0)
            break;
        const int error = errno;
        if (error == EEXIST && n < 100)
            continue;
        // Only a folder that refuses a new file for want of rights sends the
        // contents into the file itself; no room for one is a failed save,
        // which leaves the old file whole.
        if (refused(error) && isFile)
            return inPlace();
        if (fd >= 0)
            ::close(fd);
        return failed(noRoom(error) ? Step::Write : Step::Open, error);
    }
    const auto dropTemp = [&] {
        ::close(tempFd);
        ::unlink(temp.c_str());
    };
    if (isFile) {
        // The new file must be the old one's to its users: the same owner
        // and group (which only the super-user can give another user's
        // file), the same access list and other extended attributes, the
        // same mode.
        struct stat made {};
        bool same = ::fstat(tempFd, &made) == 0;
        if (same && made.st_uid != old.st_uid)
            same = ::fchown(tempFd, old.st_uid, old.st_gid) == 0;
        else if (same && made.st_gid != old.st_gid)
            same = ::fchown(tempFd, uid_t(-1), old.st_gid) == 0;
        same = same && takeAttributes(tempFd, fd, old.st_mode & 07777);
        if (!same) {
            dropTemp();
            return inPlace();
        }
    }
    int error = writeAll(tempFd, bytes.data(), bytes.size(), 0);
    if (error == 0 && ::fsync(tempFd) != 0)
        error = errno;
    if (error != 0) {
        dropTemp();
        if (fd >= 0)
            ::close(fd);
        return failed(Step::Write, error);
    }
    if (::close(tempFd) != 0) {
        error = errno;
        ::unlink(temp.c_str());
        if (fd >= 0)
            ::close(fd);
        return failed(Step::Write, error);
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        error = errno;
        ::unlink(temp.c_str());
        if (refused(error) && isFile)
            return inPlace();
        if (fd >= 0)
            ::close(fd);
        return failed(Step::Replace, error);
    }
    if (fd >= 0)
        ::close(fd);
    return Outcome();
}

} // namespace vnreplace
