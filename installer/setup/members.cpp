#include "members.h"

#include "copy.h"
#include "file.h"
#include "install.h"
#include "intl.h"
#include "kept.h"
#include "log.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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

bool member_path_allowed(const char* dest, const char* name)
{
    std::string rel = member_name(name);
    if (rel.empty())
        return true;
    if (!path_stays_inside(rel) || !no_links_between(dest, rel)) {
        log_warning(_("Refusing to unpack '%s' outside the install folder"), name);
        return false;
    }
    return true;
}

namespace {

// Whether a ".." of the target comes after a link that already stands in
// the destination: such a ".." climbs from where the link really leads, not
// from where its text suggests.
bool climbs_after_link(const std::string& dest, const std::string& rel)
{
    std::string path = dest;
    bool through_link = false;
    for (const std::string& part : path_parts(rel)) {
        if (part == "..") {
            if (through_link)
                return true;
            path.resize(path.rfind('/'));
            continue;
        }
        path += "/" + part;
        struct stat st;
        if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
            through_link = true;
    }
    return false;
}

} // namespace

bool member_link_allowed(const char* dest, const char* name, const char* target)
{
    std::string rel = member_name(name);
    size_t slash = rel.rfind('/');
    std::string where = slash == std::string::npos ? std::string() : rel.substr(0, slash + 1);
    if (target[0] == '/' || !path_stays_inside(where + target) || climbs_after_link(dest, where + target)) {
        log_warning(_("Refusing to unpack the link '%s' pointing outside the install folder"), name);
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

void clear_for_member(const std::string& path) { make_room(path.c_str()); }

void make_symlink_member(install_info* info, const std::string& path, const std::string& target,
                         const std::string& name, const char* archive)
{
    clear_for_member(path);
    if (file_symlink(info, target.c_str(), path.c_str()) < 0)
        member_failed(name, archive);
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
    clear_for_member(path);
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
    if (!rel.empty() && (!path_stays_inside(rel) || !no_links_between(dest, rel))) {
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
    if (S_ISLNK(st.st_mode)) {
        // A second name of a symbolic link: its target, read from the new
        // name's folder, must stay inside as well.
        std::vector<char> text(size_t(st.st_size) + 1, '\0');
        if (readlink(from.c_str(), text.data(), text.size()) != st.st_size) {
            log_warning(_("'%s' is a link to '%s', which is no file of the archive"), name.c_str(), target.c_str());
            member_failed(name, archive);
        }
        if (!member_link_allowed(dest, name.c_str(), text.data()))
            return false;
    }
    if (file_hardlink(info, from.c_str(), to.c_str(), is_mutable) < 0)
        member_failed(name, archive);
    return true;
}

void member_folders::make(install_info* info, const std::string& path, int mode, const std::string& name,
                          const char* archive)
{
    struct stat st;
    bool exists = lstat(path.c_str(), &st) == 0;
    if (exists && !S_ISDIR(st.st_mode)) {
        clear_for_member(path);
        exists = false;
    }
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
    for (auto it = modes_.rbegin(); it != modes_.rend(); ++it)
        file_chmod(info, it->first.c_str(), it->second);
    modes_.clear();
}
