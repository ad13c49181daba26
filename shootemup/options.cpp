#include "options.h"

#include "temporaryfile.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// The number atoi and atoll read from the start of a value: white space,
// a sign, the digits up to the first other character; 0 without digits.
// False when the digits pass the 64-bit range, where those functions have
// no defined result; the value is then the end of the range on its side.
bool leadingNumber(const std::string& text, long long& value)
{
    size_t i = 0;
    while (i < text.size() && isspace(static_cast<unsigned char>(text[i])))
        ++i;
    const bool negative = i < text.size() && text[i] == '-';
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        ++i;
    // Summed as a negative number, which reaches one further than a
    // positive one.
    long long sum = 0;
    for (; i < text.size() && isdigit(static_cast<unsigned char>(text[i])); ++i) {
        const int digit = text[i] - '0';
        if (sum < (LLONG_MIN + digit) / 10) {
            value = negative ? LLONG_MIN : LLONG_MAX;
            return false;
        }
        sum = sum * 10 - digit;
    }
    if (!negative && sum == LLONG_MIN) {
        value = LLONG_MAX;
        return false;
    }
    value = negative ? sum : -sum;
    return true;
}

// The rest of a file just opened (the whole of it) into text: 0, or why it
// could not all be read.
int readAll(int fd, std::string& text)
{
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0)
            text.append(buffer, size_t(n));
        else if (n == 0)
            return 0;
        else if (errno != EINTR)
            return errno;
    }
}

} // namespace

bool fileBehindLinks(const std::string& name, std::string& file)
{
    std::string path = name;
    for (int hops = 0; hops <= 40; ++hops) {
        struct stat st;
        if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            file = path;
            return true;
        }
        std::vector<char> text(size_t(st.st_size > 0 ? st.st_size : PATH_MAX) + 1);
        const ssize_t length = readlink(path.c_str(), text.data(), text.size());
        if (length < 0)
            return false;
        std::string target(text.data(), size_t(length));
        if (target.empty()) {
            errno = ENOENT;
            return false;
        }
        // A relative link leads on from the folder it stands in.
        const std::string::size_type slash = path.rfind('/');
        if (target[0] != '/' && slash != std::string::npos)
            target = path.substr(0, slash + 1) + target;
        path = target;
    }
    errno = ELOOP;
    return false;
}

Options::Options(const std::string& name)
{
    if (name.empty()) {
        std::cout << "Options: no filename given!" << std::endl;
        fileName = "config";
    } else {
        fileName = name;
    }
    read();
}

void Options::reload()
{
    entries.clear();
    unreadLines = 0;
    read();
}

void Options::read()
{
    // Read whole with the system's calls, whose failure says why: a file
    // that is there but cannot be read is not a missing one.
    readError = 0;
    std::string text;
    const int fd = open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
    int error = fd < 0 ? errno : 0;
    if (fd >= 0) {
        error = readAll(fd, text);
        close(fd);
    }
    if (error != 0) {
        readError = error;
        std::cout << "Options: Error while opening " << fileName << std::endl;
        return;
    }
    std::string::size_type start = 0;
    while (start < text.size()) {
        std::string::size_type end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        if (line.empty() || line[0] == '#')
            continue;
        const std::string::size_type pos = line.find('=');
        if (pos == std::string::npos) {
            if (line.find_first_not_of(" \t\r") != std::string::npos)
                ++unreadLines;
            continue;
        }
        entries[line.substr(0, pos)] = line.substr(pos + 1);
    }
}

Options::~Options()
{
}

namespace {

// How one way of saving went.
struct SaveStep {
    int result = 0;        // as saveFile returns it
    const char* step = ""; // "opening" or "closing", as the message says it
    std::string file;      // the file that failed
    int error = 0;
    // The file cannot be replaced from beside it: it is to be rewritten
    // where it is.
    bool inPlace = false;
};

SaveStep failedStep(int result, const char* step, const std::string& file, int error)
{
    SaveStep s;
    s.result = result;
    s.step = step;
    s.file = file;
    s.error = error;
    return s;
}

SaveStep inPlaceStep()
{
    SaveStep s;
    s.inPlace = true;
    return s;
}

// What a folder the player may not change, or a sticky one holding another
// user's file, answers.
bool refused(int error)
{
    return error == EACCES || error == EPERM;
}

// 0, or why the bytes could not all be written at the offset.
int writeAll(int fd, const std::string& text, off_t offset)
{
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = pwrite(fd, text.data() + done, text.size() - done, offset + off_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 && errno != 0 ? errno : EIO;
        done += size_t(n);
    }
    return 0;
}

// Writes the new contents beside the target under a name of this process's
// own, puts them on the disk and only then renames them over it: a full
// disk, a crash or a power cut leaves the old file or the new one, never an
// empty or half-written one, and another program saving the same file at
// the same time writes a file of its own. (Until the folder reaches the disk
// too, a crash may still bring back the old file, which is as whole as the
// new.) old: the target as it is, when it is a file; only a file that is
// there can be rewritten in place.
SaveStep replaceFromBeside(const std::string& target, const std::string& text, const struct stat* old)
{
    std::string temp;
    const int fd = createTemporaryBeside(target, temp);
    if (fd < 0)
        return refused(errno) && old ? inPlaceStep() : failedStep(-1, "opening", temp, errno);
    if (old) {
        // Owned and readable as the old file was, where this player may give
        // it that owner and group: a table shared by the players of a machine
        // stays shared. A file that cannot have the old one's group would
        // shut out the players it lets in; it is rewritten in place instead.
        struct stat made;
        if (fstat(fd, &made) == 0 && (made.st_uid != old->st_uid || made.st_gid != old->st_gid)
            && fchown(fd, old->st_uid, old->st_gid) != 0 && made.st_gid != old->st_gid
            && fchown(fd, static_cast<uid_t>(-1), old->st_gid) != 0) {
            close(fd);
            unlink(temp.c_str());
            return inPlaceStep();
        }
        fchmod(fd, old->st_mode & 0777);
    }
    int error = writeAll(fd, text, 0);
    if (error == 0 && fsync(fd) != 0)
        error = errno;
    if (close(fd) != 0 && error == 0)
        error = errno;
    if (error != 0) {
        unlink(temp.c_str());
        return failedStep(-2, "closing", temp, error);
    }
    if (rename(temp.c_str(), target.c_str()) != 0) {
        error = errno;
        unlink(temp.c_str());
        return refused(error) && old ? inPlaceStep() : failedStep(-2, "closing", target, error);
    }
    return SaveStep();
}

// Room for the file to grow to size bytes, taken before a byte of it
// changes and without changing what it reads as: a full disk or a size
// limit then refuses the save while the old contents stand whole.
int reserveRoom(int fd, off_t oldSize, off_t size)
{
    if (size <= oldSize)
        return 0;
    // Room kept past the end is not checked against the file-size limit;
    // the write into it would be, and would stop halfway.
    struct rlimit limit;
    if (getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && rlim_t(size) > limit.rlim_cur)
        return EFBIG;
    int result;
    while ((result = fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, size)) != 0 && errno == EINTR) {
    }
    if (result == 0)
        return 0;
    if (errno != EOPNOTSUPP && errno != ENOSYS)
        return errno;
    // A file system that keeps no room aside: blank lines take it, which
    // the reader passes over.
    return writeAll(fd, std::string(size_t(size - oldSize), '\n'), oldSize);
}

// Puts the text over the open file's contents, size bytes, and cuts the
// file to the text. A shorter text is padded to the old length with line
// feeds, which the reader passes over, and written in one call with the
// rest: at any moment the file reads as the old contents or as the new.
int overwriteWhole(int fd, const std::string& text, off_t size)
{
    std::string padded = text;
    if (off_t(padded.size()) < size)
        padded.append(size_t(size - off_t(padded.size())), '\n');
    int error = writeAll(fd, padded, 0);
    if (error == 0 && ftruncate(fd, off_t(text.size())) != 0)
        error = errno;
    return error;
}

// The open file's size; fallback when it cannot be told.
off_t sizeOf(int fd, off_t fallback)
{
    struct stat st;
    return fstat(fd, &st) == 0 ? st.st_size : fallback;
}

// Rewrites the target where it is, as a file is saved where no other file
// may be made beside it or take its name. Killed at any moment, the file on
// the disk reads as the old contents or the new ones; a write that fails
// puts the old contents back as far as it can.
SaveStep rewriteInPlace(const std::string& target, const std::string& text)
{
    const int fd = open(target.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return failedStep(-1, "opening", target, errno);
    std::string oldText;
    int error = readAll(fd, oldText);
    const off_t oldSize = off_t(oldText.size());
    if (error == 0)
        error = reserveRoom(fd, oldSize, off_t(text.size()));
    if (error != 0) {
        // Only blank lines can have been added.
        if (sizeOf(fd, oldSize) != oldSize && ftruncate(fd, oldSize) != 0) {
        }
        close(fd);
        return failedStep(-2, "closing", target, error);
    }
    error = overwriteWhole(fd, text, sizeOf(fd, oldSize));
    if (error == 0 && fsync(fd) != 0)
        error = errno;
    if (error != 0 && overwriteWhole(fd, oldText, sizeOf(fd, oldSize)) == 0)
        fsync(fd);
    if (close(fd) != 0 && error == 0)
        error = errno;
    return error != 0 ? failedStep(-2, "closing", target, error) : SaveStep();
}

} // namespace

int Options::saveFile(const std::string& name)
{
    if (!name.empty())
        fileName = name;
    const auto failed = [this](const char* step, const std::string& file, int error, int result) {
        saveFailure = fileName + ": " + strerror(error);
        std::cout << "Options::saveFile(): error while " << step << " file " << file << ": " << strerror(error)
                  << std::endl;
        return result;
    };
    // A name that is a link stays one: the file it names takes the new
    // contents, as a write through the link would give them to it.
    std::string target;
    if (!fileBehindLinks(fileName, target))
        return failed("opening", fileName, errno, -1);
    removeLeftTemporaries(target);
    std::string text;
    for (const auto& entry : entries)
        text += entry.first + "=" + entry.second + "\n";
    struct stat old;
    const bool isFile = stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    SaveStep saved = replaceFromBeside(target, text, isFile ? &old : nullptr);
    if (saved.inPlace)
        saved = rewriteInPlace(target, text);
    if (saved.result != 0)
        return failed(saved.step, saved.file, saved.error, saved.result);
    saveFailure.clear();
    return 0;
}

bool Options::exist(const std::string& key) const
{
    return entries.count(key) > 0;
}

bool Options::getString(const std::string& key, std::string& value) const
{
    auto it = entries.find(key);
    if (it == entries.end())
        return false;
    value = it->second;
    return true;
}

bool Options::getInt(const std::string& key, int& value) const
{
    auto it = entries.find(key);
    if (it == entries.end())
        return false;
    long long number = 0;
    if (!leadingNumber(it->second, number) || number < INT_MIN || number > INT_MAX) {
        reportOutOfRange(key, it->second);
        return false;
    }
    value = int(number);
    return true;
}

bool Options::getClampedInt(const std::string& key, int& value) const
{
    auto it = entries.find(key);
    if (it == entries.end())
        return false;
    long long number = 0;
    const bool inRange = leadingNumber(it->second, number) && number >= INT_MIN && number <= INT_MAX;
    value = number < INT_MIN ? INT_MIN : number > INT_MAX ? INT_MAX : int(number);
    if (!inRange)
        reportOutOfRange(key, it->second, std::to_string(value) + " is used");
    return true;
}

bool Options::getUInt(const std::string& key, unsigned int& value) const
{
    auto it = entries.find(key);
    if (it == entries.end())
        return false;
    long long number = 0;
    if (!leadingNumber(it->second, number)) {
        reportOutOfRange(key, it->second);
        return false;
    }
    value = static_cast<unsigned int>(number);
    return true;
}

void Options::reportOutOfRange(const std::string& key, const std::string& text, const std::string& instead) const
{
    // Once per key: the screens look their values up at every frame.
    if (!reportedKeys.insert(key).second)
        return;
    const std::string shown = text.size() > 40 ? text.substr(0, 40) + "..." : text;
    std::cout << "Options: " << fileName << ": value " << shown << " of " << key << " is out of range, " << instead
              << std::endl;
}

bool Options::remove(const std::string& key)
{
    return entries.erase(key) > 0;
}

std::vector<std::string> Options::keysStartingWith(const std::string& prefix) const
{
    std::vector<std::string> keys;
    for (auto it = entries.lower_bound(prefix); it != entries.end() && it->first.compare(0, prefix.size(), prefix) == 0;
         ++it)
        keys.push_back(it->first);
    return keys;
}

bool Options::setString(const std::string& value, const std::string& key)
{
    entries[key] = value;
    return true;
}

bool Options::setInt(int value, const std::string& key)
{
    entries[key] = std::to_string(value);
    return true;
}

bool Options::setUInt(unsigned int value, const std::string& key)
{
    entries[key] = std::to_string(value);
    return true;
}

void Options::print() const
{
    for (const auto& entry : entries)
        std::cout << entry.first << "=" << entry.second << std::endl;
}
