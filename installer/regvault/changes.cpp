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

// What stood at a path: nothing, a file (copied aside: the database may
// rewrite it in place), something that is moved aside whole (a link, a
// FIFO, a device: so it keeps its owner and what it is), or a folder,
// which stays as it is.
enum class was { absent, file, moved, kept };

struct noted_path {
    std::string path;
    was before = was::kept;
    // Where what stood there waits, on the disk for a later run should
    // this one not finish.
    std::string aside;
    std::string content;  // a file's bytes or a link's target
    mode_t mode = 0;
    uid_t uid = uid_t(-1);
    gid_t gid = gid_t(-1);
    bool link = false;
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

std::string folder_of(const std::string& path) { return path.substr(0, path.rfind('/') + 1); }

// A new file beside path holding the bytes, with the owner, group and mode
// given (as far as this user may give them): its name, or empty. Noted as
// made, so that a run stopped meanwhile leaves none behind.
std::string write_beside(const noted_path& n)
{
    std::string temp;
    int fd = run_create_unique(folder_of(n.path) + ".setup-copy.", 0600, &temp);
    if (fd < 0)
        return std::string();
    bool ok = write_all(fd, n.content.data(), n.content.size());
    // The owner first: giving one takes the set-id bits away.
    if (fchown(fd, n.uid, n.gid) != 0 && fchown(fd, uid_t(-1), n.gid) != 0)
        errno = 0;
    ok = fchmod(fd, n.mode) == 0 && ok;
    ok = fsync(fd) == 0 && ok;
    ok = close(fd) == 0 && ok;
    if (ok)
        return temp;
    int error = errno;
    unlink(temp.c_str());
    errno = error;
    return std::string();
}

// A copy of the file beside it, under its kept name: written whole under a
// name of its own first, so that the kept name never holds less.
bool keep_copy(noted_path* n)
{
    std::string temp = write_beside(*n);
    if (temp.empty())
        return false;
    std::string aside = run_aside_name(n->path);
    if (run_note_kept(n->path, aside) && rename(temp.c_str(), aside.c_str()) == 0) {
        n->aside = aside;
        return true;
    }
    int error = errno;
    unlink(temp.c_str());
    errno = error;
    return false;
}

// What is no file is moved aside itself, as the file layer keeps it.
bool move_aside(noted_path* n)
{
    std::string aside = run_aside_name(n->path);
    if (!run_note_kept(n->path, aside) || rename(n->path.c_str(), aside.c_str()) != 0)
        return false;
    n->aside = aside;
    return true;
}

// Gives the path its former bytes, owner and mode through a new file
// renamed over it, so that a failure on the way never leaves it cut short.
bool put_back_file(const noted_path& n)
{
    struct stat st;
    std::string current;
    if (lstat(n.path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 07777) == n.mode &&
        read_all(n.path, &current) && current == n.content)
        return true;
    std::string temp = write_beside(n);
    if (temp.empty())
        return false;
    if (rename(temp.c_str(), n.path.c_str()) != 0) {
        unlink(temp.c_str());
        return false;
    }
    return true;
}

// A link whose place was taken is made again, as its owner's where that
// can be given.
bool put_back_link(const noted_path& n)
{
    std::string current;
    if (!read_link(n.path, &current) || current != n.content) {
        if (unlink(n.path.c_str()) < 0 && errno != ENOENT)
            return false;
        if (symlink(n.content.c_str(), n.path.c_str()) != 0)
            return false;
    }
    struct stat st;
    if (lstat(n.path.c_str(), &st) == 0 && (st.st_uid != n.uid || st.st_gid != n.gid))
        lchown(n.path.c_str(), n.uid, n.gid);
    return true;
}

// What was kept goes back to its place; a file's bytes and a link's target
// kept in memory do when that cannot be.
bool put_back(const noted_path& n)
{
    if (!n.aside.empty() && rename(n.aside.c_str(), n.path.c_str()) == 0)
        return true;
    if (n.before == was::file)
        return put_back_file(n);
    return n.link && put_back_link(n);
}

bool take_away(const std::string& path)
{
    struct stat st;
    if (lstat(path.c_str(), &st) < 0)
        return errno == ENOENT;
    return (S_ISDIR(st.st_mode) ? rmdir(path.c_str()) : unlink(path.c_str())) == 0;
}

bool still_there(const std::string& path)
{
    struct stat st;
    return !path.empty() && lstat(path.c_str(), &st) == 0;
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

bool note_making_folder(const std::string& path)
{
    std::string full;
    if (!first_note(path, &full))
        return true;
    if (!run_note_made(full)) {
        noted.erase(full);
        return false;
    }
    noted_path n;
    n.path = full;
    n.before = was::absent;
    journal.push_back(std::move(n));
    return true;
}

bool note_change(const std::string& path)
{
    std::string full;
    if (!first_note(path, &full))
        return true;
    noted_path n;
    n.path = full;
    struct stat st;
    bool ok = true;
    if (lstat(full.c_str(), &st) < 0) {
        n.before = was::absent;
        ok = errno == ENOENT && run_note_made(full);
    } else if (S_ISDIR(st.st_mode)) {
        // A folder where a file is to go makes the change itself fail.
        n.before = was::kept;
    } else {
        n.mode = st.st_mode & 07777;
        n.uid = st.st_uid;
        n.gid = st.st_gid;
        if (S_ISREG(st.st_mode)) {
            n.before = was::file;
            ok = read_all(full, &n.content) && keep_copy(&n);
        } else {
            n.before = was::moved;
            n.link = S_ISLNK(st.st_mode) && read_link(full, &n.content);
            ok = move_aside(&n);
        }
    }
    if (!ok) {
        // Not kept, so not to be changed: a later call may try again.
        int error = errno;
        noted.erase(full);
        errno = error;
        return false;
    }
    journal.push_back(std::move(n));
    return true;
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
        case was::moved: ok = put_back(*it); break;
        case was::kept: break;
        }
        if (ok)
            continue;
        // What could not go back stays where it waits, named.
        quor_change_failure failure{it->path, it->before != was::absent, std::string()};
        if (still_there(it->aside))
            failure.kept_as = it->aside;
        it->aside.clear();
        failures.push_back(failure);
    }
    quor_keep_changes();
    return failures;
}
