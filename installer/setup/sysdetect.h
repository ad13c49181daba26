#pragma once
// The installer's look at the machine: mounted CD-ROMs, free space, the
// user's locale and the matching rules of the product description.
#include <string>

struct install_info;

struct mounted_elem {
    char* device;
    char* dir;
    mounted_elem* next;
};

#define SETUP_MAX_DRIVES 16

extern const char* current_locale;

mounted_elem* add_mounted_entry(const char* device, const char* dir);
int mounted_filesystems();
int is_fs_mounted(const char* dev);
void unmount_filesystems();
void topmost_valid_path(char* target, const char* src);
// The folder whose write permission decides whether the install path can
// be taken: the nearest existing one, or the parent of a path not there.
void install_path_folder(char* target, const char* install_path);
int detect_diskspace(const char* path);
int detect_and_mount_cdrom(char* path[SETUP_MAX_DRIVES]);
void free_mounted_cdrom(int nb, char** path);
int detect_cdrom(install_info* info);
const char* get_cdrom(install_info* info, const char* id);
void DetectLocale();
int match_locale(const char* str);
int match_arch(install_info* info, const char* wanted);
int match_libc(install_info* info, const char* wanted);
int match_distro(install_info* info, const char* wanted);
int match_versions(const char* str, int distro_maj, int distro_min);

// Test seam: the file system table and the mount table read.
void sysdetect_set_tables(const char* fstab, const char* mtab);
