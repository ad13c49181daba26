#include "kept.h"

#include "intl.h"
#include "log.h"
#include "runs.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

struct kept_path {
    std::string path;  // where it stood
    std::string aside; // where it waits
    // A copy of the bytes of the file at path, which is written in place,
    // and the file's mode.
    bool copy = false;
    mode_t mode = 0;
};

std::vector<kept_path> kept;
std::set<std::string> made, in_place;
// The user's links written through, and their targets.
std::map<std::string, std::string> written_through;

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

} // namespace

bool move_out_of_the_way(const char* raw)
{
    struct stat st;
    if (lstat(raw, &st) < 0 || S_ISDIR(st.st_mode))
        return true;
    std::string path = run_absolute_path(raw);
    if (made.count(path)) {
        if (run_in_folder_of(path, [&] { return unlink(path.c_str()); }) != 0 && errno != ENOENT)
            return false;
        return true;
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string aside = run_aside_name(path);
        if (lstat(aside.c_str(), &st) == 0)
            continue;
        if (!run_note_kept(path, aside))
            return false;
        if (run_in_folder_of(path, [&] { return rename_to_free_name(path, aside) ? 0 : -1; }) == 0) {
            kept.push_back({path, aside});
            return true;
        }
        if (errno != EEXIST)
            break;
    }
    return false;
}

bool make_room(const char* raw)
{
    if (move_out_of_the_way(raw))
        return true;
    int error = errno;
    log_warning(_("Couldn't move '%s' aside: %s"), raw, std::strerror(error));
    errno = error;
    return false;
}

bool keep_copy_to_write_in_place(const char* raw)
{
    const std::string path = run_absolute_path(raw);
    if (in_place.count(path))
        return true;
    struct stat st;
    std::string copy;
    if (lstat(path.c_str(), &st) != 0 || !run_keep_copy(path, &copy)) {
        int error = errno;
        log_warning(_("Couldn't keep a copy of '%s': %s"), raw, std::strerror(error));
        errno = error;
        return false;
    }
    kept.push_back({path, copy, true, st.st_mode});
    in_place.insert(path);
    return true;
}

bool written_in_place(const char* path) { return in_place.count(run_absolute_path(path)) != 0; }

bool about_to_make(const char* path)
{
    struct stat st;
    if (lstat(path, &st) == 0)
        return true;
    return run_note_made(path);
}

void note_made(const char* path)
{
    std::string full = run_absolute_path(path);
    made.insert(full);
}

bool made_by_this_run(const char* path) { return made.count(run_absolute_path(path)) != 0; }

void note_written_through(const char* link, const char* target)
{
    const std::string at = run_absolute_path(link);
    made.erase(at);
    note_made(target);
    written_through[at] = run_absolute_path(target);
}

std::string made_file_for(const char* path)
{
    auto it = written_through.find(run_absolute_path(path));
    return it == written_through.end() ? std::string(path) : it->second;
}

void put_back_kept()
{
    for (auto it = kept.rbegin(); it != kept.rend(); ++it) {
        if (it->copy) {
            if (!run_put_back_copy(it->path, it->aside, it->mode))
                log_warning(_("Unable to restore '%s': it is kept as '%s'"), it->path.c_str(), it->aside.c_str());
            continue;
        }
        // Put back even when the note cannot be written: what the user had
        // comes first.
        run_note_restored(it->path);
        if (run_in_folder_of(it->path, [&] { return rename(it->aside.c_str(), it->path.c_str()); }) != 0)
            log_warning(_("Unable to restore '%s': it is kept as '%s'"), it->path.c_str(), it->aside.c_str());
    }
    kept.clear();
    in_place.clear();
}

void drop_kept()
{
    for (const kept_path& k : kept)
        if (run_in_folder_of(k.aside, [&] { return unlink(k.aside.c_str()); }) != 0 && errno != ENOENT)
            log_warning(_("Unable to remove '%s'"), k.aside.c_str());
    kept.clear();
    in_place.clear();
}

void forget_kept()
{
    kept.clear();
    made.clear();
    in_place.clear();
    written_through.clear();
}
