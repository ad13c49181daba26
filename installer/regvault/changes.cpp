// Noting what the database writes on the disk, so that an installation
// that fails after its registration began can leave the disk as it found
// it: folders it made go, files and links it replaced come back.
#include "internal.h"

#include "runs.h"
#include "spawn.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace {

enum class was { absent, file, link, kept };

struct noted_path {
    std::string path;
    was before = was::kept;
    // Where what stood there waits (a copy of a file, a link like it), on
    // the disk for a later run should this one not finish.
    std::string aside;
    std::string content;  // a file's bytes or a link's target
    mode_t mode = 0;
};

bool noting = false;
std::vector<noted_path> journal;
std::set<std::string> noted;

bool read_link(const std::string& path, std::string* out)
{
    char target[PATH_MAX];
    ssize_t n = readlink(path.c_str(), target, sizeof target);
    if (n < 0 || size_t(n) >= sizeof target)
        return false;
    out->assign(target, size_t(n));
    return true;
}

// A copy of the file beside it, under its kept name: written whole under a
// name of its own first, so that the kept name never holds less.
bool keep_copy(noted_path* n)
{
    std::string folder = n->path.substr(0, n->path.rfind('/') + 1);
    std::string temp;
    int fd = run_create_unique(folder + ".setup-copy.", 0600, &temp);
    if (fd < 0)
        return false;
    bool ok = write_all(fd, n->content.data(), n->content.size());
    ok = fchmod(fd, n->mode) == 0 && ok;
    ok = fsync(fd) == 0 && ok;
    ok = close(fd) == 0 && ok;
    std::string aside = run_aside_name(n->path);
    if (ok && run_note_kept(n->path, aside) && rename(temp.c_str(), aside.c_str()) == 0) {
        n->aside = aside;
        return true;
    }
    unlink(temp.c_str());
    return false;
}

bool keep_link(noted_path* n)
{
    std::string aside = run_aside_name(n->path);
    if (!run_note_kept(n->path, aside) || symlink(n->content.c_str(), aside.c_str()) != 0)
        return false;
    n->aside = aside;
    return true;
}

// Gives the path its former bytes and mode through a new file renamed over
// it, so that a failure on the way never leaves it cut short.
bool put_back_file(const noted_path& n)
{
    struct stat st;
    std::string current;
    if (lstat(n.path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 07777) == n.mode &&
        read_all(n.path, &current) && current == n.content)
        return true;
    std::string tmp = n.path + ".XXXXXX";
    std::vector<char> name(tmp.begin(), tmp.end());
    name.push_back('\0');
    int fd = mkstemp(name.data());
    if (fd < 0)
        return false;
    bool ok = write_all(fd, n.content.data(), n.content.size());
    ok = fchmod(fd, n.mode) == 0 && ok;
    ok = close(fd) == 0 && ok;
    if (!ok || rename(name.data(), n.path.c_str()) != 0) {
        unlink(name.data());
        return false;
    }
    return true;
}

bool put_back_link(const noted_path& n)
{
    std::string current;
    if (read_link(n.path, &current) && current == n.content)
        return true;
    if (unlink(n.path.c_str()) < 0 && errno != ENOENT)
        return false;
    return symlink(n.content.c_str(), n.path.c_str()) == 0;
}

// The kept copy goes back to its place; the bytes kept in memory do when
// it is gone.
bool put_back(const noted_path& n)
{
    if (!n.aside.empty() && rename(n.aside.c_str(), n.path.c_str()) == 0)
        return true;
    return n.before == was::file ? put_back_file(n) : put_back_link(n);
}

bool take_away(const std::string& path)
{
    struct stat st;
    if (lstat(path.c_str(), &st) < 0)
        return errno == ENOENT;
    return (S_ISDIR(st.st_mode) ? rmdir(path.c_str()) : unlink(path.c_str())) == 0;
}

} // namespace

namespace regvault {

namespace {

// The path made absolute, and whether it is noted for the first time: the
// first state is the one to go back to.
bool first_note(const std::string& path, std::string* full)
{
    if (!noting || path.empty())
        return false;
    *full = path;
    if (path[0] != '/') {
        char cwd[PATH_MAX];
        if (!getcwd(cwd, sizeof cwd))
            return false;
        *full = std::string(cwd) + "/" + path;
    }
    return noted.insert(*full).second;
}

} // namespace

void note_making_folder(const std::string& path)
{
    std::string full;
    if (!first_note(path, &full))
        return;
    run_note_made(full);
    journal.push_back({full, was::absent, std::string(), std::string(), 0});
}

void note_change(const std::string& path)
{
    std::string full;
    if (!first_note(path, &full))
        return;
    noted_path n;
    n.path = full;
    struct stat st;
    if (lstat(full.c_str(), &st) < 0) {
        n.before = errno == ENOENT ? was::absent : was::kept;
        if (n.before == was::absent)
            run_note_made(full);
    } else if (S_ISREG(st.st_mode)) {
        n.mode = st.st_mode & 07777;
        n.before = read_all(full, &n.content) ? was::file : was::kept;
        if (n.before == was::file)
            keep_copy(&n);
    } else if (S_ISLNK(st.st_mode)) {
        n.before = read_link(full, &n.content) ? was::link : was::kept;
        if (n.before == was::link)
            keep_link(&n);
    }
    journal.push_back(std::move(n));
}

} // namespace regvault

void quor_note_changes()
{
    quor_keep_changes();
    noting = true;
}

void quor_keep_changes()
{
    noting = false;
    for (const noted_path& n : journal)
        if (!n.aside.empty())
            unlink(n.aside.c_str());
    journal.clear();
    noted.clear();
}

std::vector<quor_change_failure> quor_undo_changes()
{
    std::vector<quor_change_failure> failures;
    // Newest first: what a folder holds goes before the folder.
    for (auto it = journal.rbegin(); it != journal.rend(); ++it) {
        bool ok = true;
        switch (it->before) {
        case was::absent: ok = take_away(it->path); break;
        case was::file:
        case was::link: ok = put_back(*it); break;
        case was::kept: break;
        }
        if (!ok)
            failures.push_back({it->path, it->before != was::absent});
    }
    quor_keep_changes();
    return failures;
}
