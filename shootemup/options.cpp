#include "options.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iostream>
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
    std::ifstream in(fileName.c_str());
    if (!in) {
        std::cout << "Options: Error while opening " << fileName << std::endl;
        return;
    }
    std::string line;
    while (std::getline(in, line)) {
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
    // Written beside the target under a name of this process's own, put on
    // the disk and only then renamed over it: a full disk, a crash or a
    // power cut leaves the old file or the new one, never an empty or
    // half-written one, and another program saving the same file at the
    // same time writes a file of its own. (Until the folder reaches the disk
    // too, a crash may still bring back the old file, which is as whole as
    // the new.)
    std::string temp;
    int fd = -1;
    for (int n = 0; fd < 0; ++n) {
        temp = target + ".tmp-" + std::to_string(getpid()) + (n > 0 ? "-" + std::to_string(n) : "");
        fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && (errno != EEXIST || n >= 100))
            return failed("opening", temp, errno, -1);
    }
    // Readable by whom the old file was: a table shared by the players of a
    // machine stays shared.
    struct stat old;
    if (stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode))
        fchmod(fd, old.st_mode & 0777);
    FILE* out = fdopen(fd, "w");
    if (!out) {
        const int error = errno;
        close(fd);
        unlink(temp.c_str());
        return failed("opening", temp, error, -1);
    }
    // The first failure's reason: later calls on a failed stream may set
    // errno to something else.
    int error = 0;
    const auto check = [&error](bool ok) {
        if (!ok && error == 0)
            error = errno != 0 ? errno : EIO;
    };
    errno = 0;
    for (const auto& entry : entries) {
        if (error != 0)
            break;
        check(fwrite(entry.first.data(), 1, entry.first.size(), out) == entry.first.size()
              && fputc('=', out) != EOF && fwrite(entry.second.data(), 1, entry.second.size(), out) == entry.second.size()
              && fputc('\n', out) != EOF);
    }
    check(fflush(out) == 0);
    check(fsync(fileno(out)) == 0);
    check(fclose(out) == 0);
    std::string failedFile = temp;
    if (error == 0 && rename(temp.c_str(), target.c_str()) != 0) {
        error = errno;
        failedFile = target;
    }
    if (error != 0) {
        unlink(temp.c_str());
        return failed("closing", failedFile, error, -2);
    }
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
