#include "kept.h"

#include "intl.h"
#include "log.h"
#include "relpath.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

struct kept_path {
    std::string path;  // where it stood
    std::string aside; // where it waits
};

std::vector<kept_path> kept;
std::set<std::string> made;
unsigned long serial = 0;

// One spelling per path: absolute, without "." parts and doubled "/".
std::string absolute(const char* path)
{
    std::string full = path;
    if (path[0] != '/') {
        char cwd[PATH_MAX];
        if (!getcwd(cwd, sizeof cwd))
            return full;
        full = std::string(cwd) + "/" + path;
    }
    std::string out;
    for (const std::string& part : path_parts(full))
        out += "/" + part;
    return out.empty() ? "/" : out;
}

// Renames without replacing what may stand at the new name.
bool rename_to_free_name(const std::string& from, const std::string& to)
{
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system that cannot promise it: the name is checked first.
    struct stat st;
    if (lstat(to.c_str(), &st) == 0) {
        errno = EEXIST;
        return false;
    }
    return rename(from.c_str(), to.c_str()) == 0;
}

// A hidden name beside the path, which still tells what it holds should the
// process be killed before it could put it back.
std::string aside_name(const std::string& path)
{
    size_t slash = path.rfind('/');
    std::string dir = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    return dir + "." + base.substr(0, 160) + ".setup-kept." + std::to_string(getpid()) + "." + std::to_string(++serial);
}

} // namespace

bool make_room(const char* raw)
{
    struct stat st;
    if (lstat(raw, &st) < 0 || S_ISDIR(st.st_mode))
        return true;
    std::string path = absolute(raw);
    if (made.count(path)) {
        if (unlink(path.c_str()) == 0 || errno == ENOENT)
            return true;
    } else {
        for (int attempt = 0; attempt < 100; ++attempt) {
            std::string aside = aside_name(path);
            if (rename_to_free_name(path, aside)) {
                kept.push_back({path, aside});
                return true;
            }
            if (errno != EEXIST)
                break;
        }
    }
    int error = errno;
    log_warning(_("Couldn't move '%s' aside: %s"), raw, std::strerror(error));
    errno = error;
    return false;
}

void note_made(const char* path) { made.insert(absolute(path)); }

bool made_by_this_run(const char* path) { return made.count(absolute(path)) != 0; }

void put_back_kept()
{
    for (auto it = kept.rbegin(); it != kept.rend(); ++it) {
        if (rename(it->aside.c_str(), it->path.c_str()) != 0)
            log_warning(_("Unable to restore '%s'"), it->path.c_str());
    }
    kept.clear();
}

void drop_kept()
{
    for (const kept_path& k : kept)
        if (unlink(k.aside.c_str()) != 0 && errno != ENOENT)
            log_warning(_("Unable to remove '%s'"), k.aside.c_str());
    kept.clear();
}

void forget_kept()
{
    kept.clear();
    made.clear();
}
