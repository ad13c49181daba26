/*
 * Creates uniquely named temporary files next to a given file and clears away those left by
 * processes that have ended. Both sides depend on the same name pattern, so a change to how names
 * are built must be matched in the parser.
 */
#include "temporaryfile.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What follows ".tmp-" in a temporary file's name: the process's number
// (as written, no leading zero), perhaps a dash and a count. pid: that
// number.
bool temporaryOf(const std::string& rest, pid_t& pid)
{
    if (rest.empty() || rest[0] == '0')
        return false;
    long long number = 0;
    size_t i = 0;
    // Stopping once the number passes INT_MAX keeps the multiplication from overflowing however
    // many digits follow.
    for (; i < rest.size() && isdigit(static_cast<unsigned char>(rest[i])) && number <= INT_MAX; ++i)
        number = number * 10 + (rest[i] - '0');
    if (i == 0 || number <= 0 || number > INT_MAX)
        return false;
    // "4711" and "4711-2" pass; "4711-" and "4711x" do not.
    if (i < rest.size()) {
        if (rest[i] != '-' || i + 1 == rest.size())
            return false;
        for (size_t j = i + 1; j < rest.size(); ++j)
            if (!isdigit(static_cast<unsigned char>(rest[j])))
                return false;
    }
    pid = pid_t(number);
    return true;
}

} // namespace

int createTemporaryBeside(const std::string& file, std::string& temp)
{
    for (int n = 0;; ++n) {
        temp = file + ".tmp-" + std::to_string(getpid()) + (n > 0 ? "-" + std::to_string(n) : "");
        // O_EXCL makes the call fail with EEXIST when the name is taken, so an existing file is
        // never opened; the next count is then tried, up to 100.
        const int fd = open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST || n >= 100)
            return fd;
    }
}

void removeLeftTemporaries(const std::string& file)
{
    const std::string::size_type slash = file.rfind('/');
    // "save" gives ".", "/save" gives "/", and "data/save" gives "data".
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : file.substr(0, slash);
    const std::string prefix = file.substr(slash == std::string::npos ? 0 : slash + 1) + ".tmp-";
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return;
    while (const dirent* entry = readdir(dir)) {
        const std::string found = entry->d_name;
        pid_t pid = 0;
        if (found.compare(0, prefix.size(), prefix) != 0 || !temporaryOf(found.substr(prefix.size()), pid))
            continue;
        // Signal 0 only asks whether the process exists. An error other than ESRCH, such as EPERM
        // for another user's process, keeps the file.
        if (pid == getpid() || kill(pid, 0) == 0 || errno != ESRCH)
            continue;
        const std::string path = folder + "/" + found;
        struct stat st;
        // lstat does not follow symbolic links, so links and directories of a matching name stay.
        if (lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode))
            unlink(path.c_str());
    }
    closedir(dir);
}
