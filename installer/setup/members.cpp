#include "members.h"

#include "copy.h"
#include "file.h"
#include "install.h"
#include "intl.h"
#include "kept.h"
#include "linkchain.h"
#include "log.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <set>
#include <vector>

std::string member_name(const std::string& raw)
{
    std::string out;
    for (const std::string& part : path_parts(raw))
        out += (out.empty() ? "" : "/") + part;
    // A leading "/" stays, so that such a name is refused as absolute.
    if (!raw.empty() && raw[0] == '/')
        out.insert(0, "/");
    return out;
}

namespace {

// Where the symbolic links that archives made stand, by the real path of
// their folder: a member's name may reach one through other links.
std::set<std::string>& archive_links()
{
    static std::set<std::string> paths;
    return paths;
}

std::string parent_of(const std::string& path)
{
    size_t slash = path.rfind('/');
    return slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
}

bool below(const std::string& path, const std::string& folder)
{
    return path == folder || (path.compare(0, folder.size(), folder) == 0 &&
                              (folder == "/" || (path.size() > folder.size() && path[folder.size()] == '/')));
}

// Whether the link at path (named below dest) is the product's own: made
// by an archive or another step of this run, or recorded as the
// product's link by an earlier installation.
bool products_link(install_info* info, const std::string& real_path, const std::string& named)
{
    if (archive_links().count(real_path) || made_by_this_run(named.c_str()))
        return true;
    if (!info || !info->product)
        return false;
    product_file_t* entry = quor_findpath(plain_path(named.c_str()).c_str(), info->product);
    return entry && quor_gettype_file(entry) == QUOR_FILE_SYMLINK;
}

// Follows rel below dest as the system will when the member is written
// (through its last part too when whole): each link of the product's on
// the way must lead to a place inside dest, or inside a folder a link the
// user made leads to; such a link of the user's is followed wherever it
// goes, as the user put that part of the product elsewhere. Only a link
// whose whole chain is the running user's is followed: at one that leads
// through a link another account made (one planted in a shared folder
// would make this run write wherever it leads), the file layer keeps the
// link aside and makes the product's folder or file in its place, so
// nothing below it stands yet: made tells that rel is to be made. What an
// existing name (a hard link's) reaches that way is refused.
bool stays_inside(install_info* info, const std::string& dest, const std::string& rel, bool whole, bool made)
{
    const link_chain top = judge_links(dest, true);
    if (!top.users)
        return made;
    if (!top.exists)
        return true;  // nothing of the product's stands there yet, so no link either
    std::vector<std::string> allowed = {top.resolved};
    auto inside = [&](const std::string& path) {
        for (const std::string& folder : allowed)
            if (below(path, folder))
                return true;
        return false;
    };
    std::vector<std::string> parts = path_parts(rel);
    if (!whole && !parts.empty())
        parts.pop_back();
    std::string at = top.resolved, named = dest;
    for (const std::string& part : parts) {
        if (part == "..") {
            at = parent_of(at);
            named = parent_of(named);
            if (!inside(at))
                return false;
            continue;
        }
        const std::string next = at + (at == "/" ? "" : "/") + part;
        named += "/" + part;
        struct stat st;
        if (lstat(next.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            at = next;
            continue;
        }
        const link_chain chain = judge_links(next, true);
        if (!chain.users)
            return made;
        if (products_link(info, next, named)) {
            if (!inside(chain.resolved))
                return false;
        } else {
            allowed.push_back(chain.resolved);
        }
        at = chain.resolved;
    }
    return true;
}

bool name_allowed(install_info* info, const char* dest, const std::string& rel, bool whole, bool made = true)
{
    return path_stays_inside(rel) && stays_inside(info, dest, rel, whole, made);
}

// The name an archive's link is known by: its folder's real path and its
// own name; empty when the folder cannot be resolved.
std::string link_key(const std::string& path)
{
    char real[PATH_MAX];
    const size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (!realpath(slash == std::string::npos ? "." : parent_of(path).c_str(), real))
        return std::string();
    return std::string(real) + (real[1] ? "/" : "") + name;
}

void note_archive_link(const std::string& path)
{
    const std::string key = link_key(path);
    if (!key.empty())
        archive_links().insert(key);
}

} // namespace

bool is_users_link(install_info* info, const std::string& path, const struct stat* known)
{
    struct stat st;
    if (known)
        st = *known;
    else if (lstat(path.c_str(), &st) != 0)
        return false;
    if (!S_ISLNK(st.st_mode) || !link_is_users(st))
        return false;
    const std::string key = link_key(path);
    return !products_link(info, key.empty() ? path : key, path);
}

bool member_path_allowed(install_info* info, const char* dest, const char* name, bool folder)
{
    std::string rel = member_name(name);
    if (rel.empty())
        return true;
    if (!name_allowed(info, dest, rel, folder)) {
        log_warning(_("Refusing to unpack '%s' outside the install folder"), name);
        return false;
    }
    return true;
}

bool skip_bytes(install_info* info, unsigned long long count, stream* input)
{
    char buf[8192];
    while (count > 0) {
        int want = int(count < sizeof buf ? count : sizeof buf);
        int got = file_read(info, buf, want, input);
        if (got <= 0)
            return false;
        count -= unsigned(got);
    }
    return true;
}

void member_failed(const std::string& name, const char* archive)
{
    log_fatal(_("Unable to unpack '%s' from %s"), name.c_str(), archive);
}

void make_symlink_member(install_info* info, const std::string& path, const std::string& target,
                         const std::string& name, const char* archive)
{
    make_room(path.c_str());
    if (file_symlink(info, target.c_str(), path.c_str()) < 0)
        member_failed(name, archive);
    note_archive_link(path);
}

namespace {

// The device and FIFO members that this user may not make: left out with a
// warning, as are the hard links to them.
std::set<std::string>& left_out()
{
    static std::set<std::string> paths;
    return paths;
}

} // namespace

void make_special_member(install_info* info, const std::string& path, mode_t mode, dev_t dev,
                         const std::string& name, const char* archive)
{
    make_room(path.c_str());
    int rc = S_ISFIFO(mode) ? file_mkfifo(info, path.c_str(), int(mode & 07777))
                            : file_mknod(info, path.c_str(), int(mode), dev);
    if (rc < 0 && errno == EPERM) {
        // Only the system's administrator makes devices: the product works
        // without them or says so itself.
        log_warning(_("'%s' of %s is left out: this user may not make it"), name.c_str(), archive);
        left_out().insert(path);
    } else if (rc < 0) {
        member_failed(name, archive);
    }
}

bool make_hardlink_member(install_info* info, const char* dest, const std::string& name, const std::string& target,
                          bool is_mutable, const char* archive)
{
    std::string rel = member_name(target);
    std::string from = std::string(dest) + "/" + rel, to = std::string(dest) + "/" + name;
    if (!rel.empty() && !name_allowed(info, dest, rel, false, false)) {
        log_warning(_("Refusing to unpack the link '%s' pointing outside the install folder"), name.c_str());
        return false;
    }
    if (left_out().count(from)) {
        log_warning(_("'%s' of %s is left out: this user may not make it"), name.c_str(), archive);
        return false;
    }
    struct stat st;
    if (rel.empty() || lstat(from.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) {
        log_warning(_("'%s' is a link to '%s', which is no file of the archive"), name.c_str(), target.c_str());
        member_failed(name, archive);
    }
    if (from == to)
        return true;
    if (file_hardlink(info, from.c_str(), to.c_str(), is_mutable) < 0)
        member_failed(name, archive);
    // A second name of a symbolic link is a link the archive made too.
    if (S_ISLNK(st.st_mode))
        note_archive_link(to);
    return true;
}

void member_folders::make(install_info* info, const std::string& path, int mode, const std::string& name,
                          const char* archive)
{
    // A link to a folder stands for that folder and stays a link: the
    // user's, or the product's where it leads inside (the name was
    // checked), when every link of its chain is the running user's. Any
    // other, as anything else there, is kept aside for the folder.
    struct stat st;
    bool exists = false, foreign = false;
    if (lstat(path.c_str(), &st) == 0 && !(exists = stands_for_folder(path.c_str(), st, &foreign)))
        make_room(path.c_str());
    if (!exists) {
        if (dir_create_hierarchy(info, path.c_str(), (mode & 07777) | S_IRWXU) < 0)
            member_failed(name, archive);
        modes_.emplace_back(path, mode & 07777);
    } else if (has_dir_entry(info, current_option, path.c_str())) {
        // Made by this installation, as the parent of an earlier member.
        modes_.emplace_back(path, mode & 07777);
    }
}

void member_folders::finish(install_info* info)
{
    // A folder gets the mode that making it with the archive's mode would
    // have given: less the file-creation mask, and with the set-group-ID bit
    // that a folder made in a folder of a group's gets from its parent, so
    // that what comes into it later takes that group too.
    const mode_t mask = umask(0);
    umask(mask);
    for (auto it = modes_.rbegin(); it != modes_.rend(); ++it) {
        mode_t mode = mode_t(it->second) & ~mask;
        struct stat st;
        if (lstat(it->first.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
            mode |= st.st_mode & S_ISGID;
        file_chmod(info, it->first.c_str(), int(mode));
    }
    modes_.clear();
}
