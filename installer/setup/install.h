#pragma once
// The install record: everything one installation reads and writes.
#include "detect.h"
#include "regvault.h"

#include <libxml/tree.h>

#include <cstddef>
#include <string>

#define SETUP_PATH_MAX 4095

struct URLLookup;

struct cdrom_elem {
    char* id;
    char* name;
    char* file;
    char* mounted;
    cdrom_elem* next;
};

struct file_elem {
    char* path;
    unsigned char md5sum[16];
    char* symlink;
    int is_mutable;
    file_elem* next;
};

struct dir_elem {
    char* path;
    dir_elem* next;
};

struct bin_elem {
    file_elem* file;
    const char* symlink;
    const char* desc;
    const char* menu;
    const char* name;
    const char* icon;
    bin_elem* next;
};

struct script_elem {
    char* script;
    script_elem* next;
};

struct rpm_elem {
    char* name;
    char* version;
    int release;
    int autoremove;
    rpm_elem* next;
};

struct option_elem {
    char* name;
    char* tag;
    file_elem* file_list;
    dir_elem* dir_list;
    bin_elem* bin_list;
    script_elem* pre_script_list;
    script_elem* post_script_list;
    rpm_elem* rpm_list;
    option_elem* next;
};

struct component_elem {
    char* name;
    char* version;
    int is_default;
    option_elem* options_list;
    component_elem* next;
};

struct install_info {
    const char* name;
    const char* desc;
    const char* version;
    const char* update_url;
    char install_path[SETUP_PATH_MAX];
    char symlinks_path[SETUP_PATH_MAX];
    const char* installed_symlink;
    char play_binary[SETUP_PATH_MAX];
    char setup_path[SETUP_PATH_MAX];
    char prefix[SETUP_PATH_MAX];
    xmlDocPtr config;
    const char* arch;
    const char* libc;
    distribution distro;
    int distro_maj, distro_min;
    struct {
        unsigned install_menuitems : 1;
    } options;
    cdrom_elem* cdroms_list;
    unsigned long long installed_bytes;
    unsigned long long install_size;
    int install_complete;
    component_elem* components_list;
    product_t* product;
    product_component_t* component;
    const char* args;
    URLLookup* lookup;
    void* uidata;
};

// The option the copy engine is installing; the file layer registers what
// it creates there.
extern option_elem* current_option;

// Fixed paths chosen on the command line (-i, -b).
extern int disable_install_path;
extern int disable_binary_path;

install_info* new_install_record();
void delete_install(install_info* info);
void delete_cdrom_install(install_info* info);

cdrom_elem* add_cdrom_entry(install_info* info, const char* id, const char* name,
                            const char* file);
void set_cdrom_mounted(cdrom_elem* cd, const char* path);
component_elem* add_component_entry(install_info* info, const char* name, const char* version,
                                    int def);
option_elem* add_option_entry(component_elem* comp, const char* name, const char* tag);
file_elem* add_file_entry(install_info* info, option_elem* opt, const char* path,
                          const char* symlink, int is_mutable);
// Gives every file entry recorded at path this digest: the file's bytes
// changed after it was recorded (written through another name).
void set_file_digest(install_info* info, const char* path, const unsigned char* md5);
void add_dir_entry(install_info* info, option_elem* opt, const char* path);
// Whether the option's entries hold the folder: this run made it.
int has_dir_entry(install_info* info, option_elem* opt, const char* path);
bin_elem* add_bin_entry(install_info* info, option_elem* opt, file_elem* file, const char* symlink,
                        const char* desc, const char* menu, const char* name, const char* icon,
                        const char* play);
void add_rpm_entry(install_info* info, option_elem* opt, const char* name, const char* version,
                   int release, int autoremove);
void add_script_entry(install_info* info, option_elem* opt, const char* script, int post);

const char* remove_root(install_info* info, const char* path);
// An absolute path without "." and ".." parts (a relative one as it is).
std::string plain_path(const char* path);
void expand_home(install_info* info, const char* path, char* buffer);
// Sets the install path ("~" is a home), made absolute from the folder
// setup was started in.
void set_installpath(install_info* info, const char* path);
void set_symlinkspath(install_info* info, const char* path);
