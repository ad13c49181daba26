/*
 * Answers the installer's questions about the machine by reading the mount tables, the
 * environment, statvfs and uname. get_cdrom drives the disc side: it calls detect_cdrom, which
 * tries environment variables and then the mount points from detect_and_mount_cdrom, and it
 * prompts and retries until the wanted disc has a mount point. Mounts made along the way go on one
 * file-wide list, which unmount_filesystems empties. The match_ functions test product description
 * values against the host; match_locale depends on DetectLocale having run first, since both share
 * current_locale.
 */
#include "sysdetect.h"

#include "file.h"
#include "install.h"
#include "install_ui.h"
#include "intl.h"
#include "log.h"
#include "script.h"

#include <mntent.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Points into the environment after DetectLocale, so it is not to be freed. Null means that none
// of the variables consulted is set.
const char* current_locale = nullptr;

namespace {

// Newest mount first, so unmounting runs in the reverse order of mounting. The list owns its
// entries and both strings in each.
mounted_elem* mounted_list = nullptr;
std::string fstab_path = "/etc/fstab";
std::string mtab_path = "/etc/mtab";

bool starts_with(const char* text, const char* prefix)
{
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

bool exists(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// The value of a "key=" mount option, up to the next comma.
bool mount_option(const char* options, const char* key, std::string* value)
{
    // With options "fs=iso9660,dev=/dev/cdrom" and key "dev=", the value becomes "/dev/cdrom".
    // When the key is absent the caller's value stays as it was, which lets callers preload a
    // default.
    const char* p = std::strstr(options, key);
    if (!p)
        return false;
    p += std::strlen(key);
    const char* end = std::strchr(p, ',');
    value->assign(p, end ? size_t(end - p) : std::strlen(p));
    return true;
}

// Cuts a path back to its nearest existing form; never below "/".
std::string nearest_existing(const std::string& src)
{
    std::string target = src;
    size_t scan_from = target.size();
    while (!exists(target)) {
        size_t slash = target.rfind('/', scan_from == 0 ? 0 : scan_from - 1);
        if (slash == std::string::npos || slash == 0) {
            target = "/";
            break;
        }
        target.resize(slash);
        scan_from = slash;
    }
    return target;
}

} // namespace

// A null argument puts the default path back for that table.
void sysdetect_set_tables(const char* fstab, const char* mtab)
{
    fstab_path = fstab ? fstab : "/etc/fstab";
    mtab_path = mtab ? mtab : "/etc/mtab";
}

mounted_elem* add_mounted_entry(const char* device, const char* dir)
{
    // The zeroed entry lets the failure branch free both strings even if one was never allocated.
    // The entry is linked in only once it is complete, so a failure leaves the list unchanged.
    auto* entry = static_cast<mounted_elem*>(std::calloc(1, sizeof(mounted_elem)));
    if (!entry)
        return nullptr;
    entry->device = strdup(device);
    entry->dir = strdup(dir);
    if (!entry->device || !entry->dir) {
        std::free(entry->device);
        std::free(entry->dir);
        std::free(entry);
        return nullptr;
    }
    entry->next = mounted_list;
    mounted_list = entry;
    return entry;
}

int mounted_filesystems() { return mounted_list != nullptr; }

// Compares the device name as the mount table spells it. A table that can't be opened counts as
// not mounted.
int is_fs_mounted(const char* dev)
{
    FILE* f = setmntent(mtab_path.c_str(), "r");
    if (!f)
        return 0;
    int found = 0;
    while (struct mntent* m = getmntent(f))
        if (std::strcmp(m->mnt_fsname, dev) == 0) {
            found = 1;
            break;
        }
    endmntent(f);
    return found;
}

void unmount_filesystems()
{
    while (mounted_list) {
        mounted_elem* entry = mounted_list;
        // Unlinked before umount runs, so the loop ends even if the command fails. A failed
        // unmount is only logged; the entry is dropped and not tried again.
        mounted_list = entry->next;
        log_normal(_("Unmounting device %s"), entry->device);
        if (run_command(nullptr, "/bin/umount", entry->dir, 1) != 0)
            log_warning(_("Failed to unmount device %s mounted on %s"), entry->device, entry->dir);
        std::free(entry->device);
        std::free(entry->dir);
        std::free(entry);
    }
}

// The target buffer must hold SETUP_PATH_MAX bytes; a longer result is cut. A relative path is
// copied without looking at the disk.
void topmost_valid_path(char* target, const char* src)
{
    std::string result = src[0] == '/' ? nearest_existing(src) : std::string(src);
    std::snprintf(target, SETUP_PATH_MAX, "%s", result.c_str());
}

void install_path_folder(char* target, const char* install_path)
{
    topmost_valid_path(target, install_path);
    if (!file_exists(target) && std::strcmp(target, "/") != 0) {
        // A relative "games/foo" that isn't there becomes "games". If the only slash is the first
        // character it is kept, so the result is "/" and not an empty string.
        if (char* slash = std::strrchr(target, '/'))
            slash[slash == target ? 1 : 0] = '\0';
    }
}

// Works on the nearest existing folder because the install path may not have been created yet.
// Zero is returned for a null or relative path and for a failed statvfs, as well as for less than
// one whole megabyte.
int detect_diskspace(const char* path)
{
    if (!path || path[0] != '/')
        return 0;
    std::string dir = nearest_existing(path);
    struct statvfs st;
    if (statvfs(dir.c_str(), &st) < 0) {
        perror("statfs");
        return 0;
    }
    unsigned long long bytes = (unsigned long long)st.f_bsize * st.f_bavail;
    unsigned long long mb = bytes / 1048576ull;
    // Very large file systems are capped at INT_MAX instead of wrapping to a negative number.
    return mb > INT_MAX ? INT_MAX : int(mb);
}

// Fills path with strdup'ed mount points and returns how many there are, at most SETUP_MAX_DRIVES.
// The caller releases them with free_mounted_cdrom.
int detect_and_mount_cdrom(char* path[SETUP_MAX_DRIVES])
{
    if (FILE* fstab = setmntent(fstab_path.c_str(), "r")) {
        while (struct mntent* m = getmntent(fstab)) {
            bool cdrom_type = std::strcmp(m->mnt_type, "iso9660") == 0 ||
                              std::strcmp(m->mnt_type, "auto") == 0;
            if (!cdrom_type || starts_with(m->mnt_fsname, "/dev/fd"))
                continue;
            if (is_fs_mounted(m->mnt_fsname))
                continue;
            std::string device = m->mnt_fsname;
            std::string dir = m->mnt_dir;
            if (run_command(nullptr, "/bin/mount", device.c_str(), 0) == 0) {
                // Recorded only after mount returns 0, so that unmount_filesystems leaves mounts
                // made by others alone.
                add_mounted_entry(device.c_str(), dir.c_str());
                log_normal(_("Mounted device %s"), device.c_str());
            }
        }
        endmntent(fstab);
    }
    FILE* mtab = setmntent(mtab_path.c_str(), "r");
    if (!mtab)
        return 0;
    int count = 0;
    while (count < SETUP_MAX_DRIVES) {
        struct mntent* m = getmntent(mtab);
        if (!m)
            break;
        if (starts_with(m->mnt_fsname, "/dev/fd"))
            continue;
        std::string device = std::string(m->mnt_fsname).substr(0, 1023);
        std::string type = std::string(m->mnt_type).substr(0, 31);
        // A supermount entry carries the real type and device in its options. Without "fs=" the
        // type remains "supermount" and the entry fails the type test below.
        if (type == "supermount") {
            mount_option(m->mnt_opts, "fs=", &type);
            mount_option(m->mnt_opts, "dev=", &device);
        }
        char resolved[PATH_MAX];
        // realpath fails for a device node that doesn't exist, so such an entry is passed over.
        if (!starts_with(device.c_str(), "/dev") || !realpath(device.c_str(), resolved))
            continue;
        // The floppy test is repeated because a supermount entry may have replaced the device
        // since the first one.
        if (type == "iso9660" || (type == "auto" && !starts_with(device.c_str(), "/dev/fd")))
            path[count++] = strdup(m->mnt_dir);
    }
    endmntent(mtab);
    return count;
}

void free_mounted_cdrom(int nb, char** path)
{
    for (int i = 0; i < nb; ++i) {
        std::free(path[i]);
        path[i] = nullptr;
    }
}

int detect_cdrom(install_info* info)
{
    // Results of an earlier search are cleared first, as get_cdrom calls this again after the user
    // changes discs.
    for (cdrom_elem* cd = info->cdroms_list; cd; cd = cd->next)
        set_cdrom_mounted(cd, nullptr);
    int found = 0;
    for (cdrom_elem* cd = info->cdroms_list; cd; cd = cd->next) {
        // SETUP_CDROM applies to every disc and hides the per-disc variables. Otherwise an id of
        // "disc2" is looked up as SETUP_CDROM_DISC2.
        const char* dir = std::getenv("SETUP_CDROM");
        if (!dir) {
            std::string var = "SETUP_CDROM_";
            for (const char* p = cd->id; *p; ++p)
                var += char(std::toupper((unsigned char)*p));
            if (var.size() > 255)
                var.resize(255);
            dir = std::getenv(var.c_str());
        }
        if (!dir)
            continue;
        if (exists(std::string(dir) + "/" + cd->file)) {
            set_cdrom_mounted(cd, dir);
            ++found;
        }
    }
    // One hit through the environment is enough to skip the drive scan, even if other discs are
    // still without a mount point.
    if (found)
        return found;
    char* points[SETUP_MAX_DRIVES] = {};
    int nb = detect_and_mount_cdrom(points);
    int given = 0;
    for (int i = 0; i < nb; ++i) {
        for (cdrom_elem* cd = info->cdroms_list; cd; cd = cd->next) {
            if (exists(std::string(points[i]) + "/" + cd->file)) {
                set_cdrom_mounted(cd, points[i]);
                ++given;
                // A mount point is given to the first disc in the list whose file it holds.
                break;
            }
        }
    }
    free_mounted_cdrom(nb, points);
    return given;
}

const char* get_cdrom(install_info* info, const char* id)
{
    for (;;) {
        detect_cdrom(info);
        const char* desc = info->desc ? info->desc : "";
        for (cdrom_elem* cd = info->cdroms_list; cd; cd = cd->next) {
            if (std::strcmp(cd->id, id) != 0)
                continue;
            desc = cd->name;
            if (cd->mounted)
                return cd->mounted;
        }
        // The wording must be chosen before unmount_filesystems empties the list that
        // mounted_filesystems looks at. Unmounting then frees the drive so the user can change the
        // disc.
        const char* format = mounted_filesystems()
                                 ? _("\nPlease insert the %s CDROM.\nChoose Yes to retry, No to cancel")
                                 : _("\nPlease mount the %s CDROM.\nChoose Yes to retry, No to cancel");
        unmount_filesystems();
        char message[1024];
        std::snprintf(message, sizeof message, format, desc);
        // Without a prompt function the answer is No, so an unattended run aborts instead of
        // looping.
        yesno_answer answer = UI.prompt ? UI.prompt(message, RESPONSE_NO) : RESPONSE_NO;
        if (answer == RESPONSE_NO || caught_signal)
            abort_install();
    }
}

void DetectLocale()
{
    current_locale = nullptr;
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (const char* value = std::getenv(var)) {
            current_locale = value;
            break;
        }
    }
    log_debug(_("Detected locale is %s"), current_locale ? current_locale : "(none)");
}

// A prefix match: "de" accepts "de_DE.UTF-8". With no locale, "C" or "POSIX", only "none" matches;
// a null string matches everywhere.
int match_locale(const char* str)
{
    if (!str)
        return 1;
    if (current_locale && std::strcmp(current_locale, "C") != 0 &&
        std::strcmp(current_locale, "POSIX") != 0)
        return starts_with(current_locale, str);
    return std::strcmp(str, "none") == 0;
}

int match_arch(install_info* info, const char* wanted)
{
    if (!wanted || std::strcmp(wanted, "any") == 0)
        return 1;
    const char* arch = info->arch ? info->arch : "";
    const char* p = wanted;
    for (;;) {
        const char* end = std::strchr(p, ' ');
        size_t len = end ? size_t(end - p) : std::strlen(p);
        // Comparing lengths as well keeps "x86" from matching "x86_64". For "x86 ppc" on ppc, the
        // first word fails and the second matches.
        if (len == std::strlen(arch) && std::strncmp(p, arch, len) == 0)
            return 1;
        if (!end)
            return 0;
        p = end + 1;
    }
}

int match_libc(install_info* info, const char* wanted)
{
    if (!wanted || std::strcmp(wanted, "any") == 0)
        return 1;
    return info->libc && std::strcmp(wanted, info->libc) == 0;
}

int match_versions(const char* str, int distro_maj, int distro_min)
{
    int maj = 0, min = 0;
    char policy[20] = "up";
    // Fields that sscanf doesn't reach keep their defaults, so "2.4" means 2.4 with policy "up":
    // 2.6 and 3.0 pass, 2.2 doesn't. "2.4-major" takes any 2.x. The width 19 leaves room for the
    // terminator.
    std::sscanf(str, "%d.%d-%19s", &maj, &min, policy);
    if (std::strcmp(policy, "up") == 0)
        return !(distro_maj < maj || (distro_maj == maj && distro_min < min));
    if (std::strcmp(policy, "major") == 0)
        return distro_maj == maj;
    if (std::strcmp(policy, "exact") == 0)
        return distro_maj == maj && distro_min == min;
    log_fatal(_("Invalid matching policy: %s"), policy);
}

int match_distro(install_info* info, const char* wanted)
{
    if (!wanted || std::strcmp(wanted, "any") == 0)
        return 1;
    // Returns before info->distro is used as an index into distribution_symbol.
    if (info->distro == DISTRO_NONE)
        return 0;
    std::string name = wanted;
    const char* rule = nullptr;
    // Only the first dash splits, so "name-7.2-major" leaves the rule "7.2-major" for
    // match_versions. The rule points into wanted, so shortening name doesn't affect it.
    size_t dash = name.find('-');
    if (dash != std::string::npos) {
        rule = wanted + dash + 1;
        name.resize(dash);
    }
    // "linux" is compared with the running kernel and not the distribution: release "5.15.0" gives
    // 5 and 15. If uname fails, the version stays 0.0.
    if (name == "linux") {
        if (!rule)
            return 1;
        struct utsname u;
        int maj = 0, min = 0;
        if (uname(&u) == 0)
            std::sscanf(u.release, "%d.%d", &maj, &min);
        return match_versions(rule, maj, min);
    }
    if (name != distribution_symbol[info->distro])
        return 0;
    return rule ? match_versions(rule, info->distro_maj, info->distro_min) : 1;
}
