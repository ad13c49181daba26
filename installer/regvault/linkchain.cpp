#include "linkchain.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <vector>

namespace {

// The texts still to be followed: the path, then each link's text read on
// the way, the newest on top; each is taken part by part from pos.
struct pending {
    std::string text;
    size_t pos;
};

// The next part of the way, or false when nothing is left.
bool next_part(std::vector<pending>* todo, std::string* part)
{
    while (!todo->empty()) {
        pending& top = todo->back();
        const std::string& t = top.text;
        while (top.pos < t.size() && t[top.pos] == '/')
            ++top.pos;
        if (top.pos >= t.size()) {
            todo->pop_back();
            continue;
        }
        size_t end = t.find('/', top.pos);
        if (end == std::string::npos)
            end = t.size();
        part->assign(t, top.pos, end - top.pos);
        top.pos = end;
        return true;
    }
    return false;
}

bool nothing_left(std::vector<pending>& todo)
{
    for (pending& p : todo)
        if (p.text.find_first_not_of('/', p.pos) != std::string::npos)
            return false;
    return true;
}

void climb(std::string* at)
{
    size_t slash = at->rfind('/');
    at->resize(slash == std::string::npos ? 0 : slash);
}

} // namespace

bool link_is_users(const struct stat& st) { return st.st_uid == geteuid() || st.st_uid == 0; }

link_chain judge_links(const std::string& path, bool follow_last)
{
    link_chain out;
    std::vector<pending> todo;
    todo.reserve(2);
    todo.push_back({path, 0});
    // The real path reached so far; empty for the root folder.
    std::string at;
    if (path.empty() || path[0] != '/') {
        char cwd[PATH_MAX];
        if (getcwd(cwd, sizeof cwd) && cwd[1])
            at = cwd;
    }
    std::string part;
    bool standing = true;
    while (next_part(&todo, &part)) {
        if (part == ".")
            continue;
        if (part == "..") {
            if (standing)
                climb(&at);
            else
                climb(&out.resolved);
            continue;
        }
        if (!standing) {
            out.resolved += "/" + part;
            continue;
        }
        const size_t before = at.size();
        at += "/";
        at += part;
        struct stat st;
        if (lstat(at.c_str(), &st) != 0) {
            // Nothing stands there: the rest of the way is as named.
            standing = false;
            out.resolved = at;
            continue;
        }
        if (!S_ISLNK(st.st_mode) || (!follow_last && nothing_left(todo))) {
            out.st = st;
            continue;
        }
        if (!link_is_users(st)) {
            out.users = false;
            out.foreign = at;
            out.resolved = at;
            out.exists = true;
            out.st = st;
            return out;
        }
        char text[PATH_MAX];
        ssize_t n = ++out.links > 40 ? -1 : readlink(at.c_str(), text, sizeof text);
        if (n <= 0 || n >= ssize_t(sizeof text)) {
            standing = false;
            out.resolved = at;
            continue;
        }
        at.resize(text[0] == '/' ? 0 : before);
        todo.push_back({std::string(text, size_t(n)), 0});
    }
    if (standing) {
        out.resolved = at.empty() ? "/" : at;
        out.exists = true;
        if (at.empty() && lstat("/", &out.st) != 0)
            out.exists = false;
    } else if (out.resolved.empty()) {
        out.resolved = "/";
    }
    return out;
}

int open_folder_without_links(const std::string& path)
{
#ifdef SYS_openat2
    // A system without the call (or a filter that refuses it) says so once.
    static bool refused = false;
    if (refused)
        return -1;
    struct open_how how {};
    how.flags = O_PATH | O_DIRECTORY | O_CLOEXEC;
    how.resolve = RESOLVE_NO_SYMLINKS;
    const int fd = int(syscall(SYS_openat2, AT_FDCWD, path.c_str(), &how, sizeof how));
    if (fd < 0)
        refused = errno == ENOSYS || errno == EPERM;
    return fd;
#else
    return -1;
#endif
}

bool folder_without_links(const std::string& path)
{
    const int fd = open_folder_without_links(path);
    if (fd < 0)
        return false;
    close(fd);
    return true;
}
