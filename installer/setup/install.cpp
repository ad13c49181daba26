// The install record and its lists of installed entries.
#include "install.h"

#include "install_ui.h"
#include "intl.h"
#include "kept.h"
#include "log.h"
#include "network.h"

#include <pwd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

option_elem* current_option = nullptr;
int disable_install_path = 0;
int disable_binary_path = 0;

namespace {

char* dup_or_fatal(const char* text)
{
    if (!text)
        return nullptr;
    char* copy = strdup(text);
    if (!copy)
        log_fatal("%s", _("Out of memory"));
    return copy;
}

template <typename T> T* alloc_or_fatal()
{
    T* p = static_cast<T*>(std::calloc(1, sizeof(T)));
    if (!p)
        log_fatal("%s", _("Out of memory"));
    return p;
}

void free_scripts(script_elem* s)
{
    while (s) {
        script_elem* next = s->next;
        std::free(s->script);
        std::free(s);
        s = next;
    }
}

void free_option(option_elem* opt)
{
    std::free(opt->name);
    std::free(opt->tag);
    for (file_elem* f = opt->file_list; f;) {
        file_elem* next = f->next;
        std::free(f->path);
        std::free(f->symlink);
        std::free(f);
        f = next;
    }
    for (dir_elem* d = opt->dir_list; d;) {
        dir_elem* next = d->next;
        std::free(d->path);
        std::free(d);
        d = next;
    }
    for (bin_elem* b = opt->bin_list; b;) {
        bin_elem* next = b->next;
        std::free(b);
        b = next;
    }
    free_scripts(opt->pre_script_list);
    free_scripts(opt->post_script_list);
    for (rpm_elem* r = opt->rpm_list; r;) {
        rpm_elem* next = r->next;
        std::free(r->name);
        std::free(r->version);
        std::free(r);
        r = next;
    }
    std::free(opt);
}

void choose_play_binary(install_info* info, const char* symlink)
{
    info->installed_symlink = symlink;
    std::string path = std::string(info->symlinks_path) + "/" + symlink;
    std::snprintf(info->play_binary, sizeof info->play_binary, "%s", path.c_str());
}

} // namespace

// An absolute path without "." and ".." parts, so that what the record
// keeps (and the database later) names the place plainly: a path that a
// description leads out of the install folder with ".." is recorded as the
// absolute path it reaches.
std::string plain_path(const char* path)
{
    if (path[0] != '/')
        return path;
    std::vector<std::string> parts;
    size_t start = 1;
    std::string text = path;
    while (start <= text.size()) {
        size_t end = text.find('/', start);
        if (end == std::string::npos)
            end = text.size();
        std::string part = text.substr(start, end - start);
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string out;
    for (const std::string& p : parts)
        out += "/" + p;
    return out.empty() ? "/" : out;
}

install_info* new_install_record()
{
    // What an earlier installation of this process kept aside is none of
    // this one's.
    forget_kept();
    return static_cast<install_info*>(std::calloc(1, sizeof(install_info)));
}

void delete_cdrom_install(install_info* info)
{
    for (cdrom_elem* cd = info->cdroms_list; cd;) {
        cdrom_elem* next = cd->next;
        std::free(cd->id);
        std::free(cd->name);
        std::free(cd->file);
        std::free(cd->mounted);
        std::free(cd);
        cd = next;
    }
    info->cdroms_list = nullptr;
}

void delete_install(install_info* info)
{
    if (!info)
        return;
    for (component_elem* comp = info->components_list; comp;) {
        component_elem* next = comp->next;
        for (option_elem* opt = comp->options_list; opt;) {
            option_elem* onext = opt->next;
            free_option(opt);
            opt = onext;
        }
        std::free(comp->name);
        std::free(comp->version);
        std::free(comp);
        comp = next;
    }
    delete_cdrom_install(info);
    close_lookup(info->lookup);
    info->lookup = nullptr;
    if (current_option)
        current_option = nullptr;
    std::free(info);
}

cdrom_elem* add_cdrom_entry(install_info* info, const char* id, const char* name, const char* file)
{
    auto* cd = static_cast<cdrom_elem*>(std::calloc(1, sizeof(cdrom_elem)));
    if (!cd)
        return nullptr;
    cd->id = strdup(id ? id : "");
    cd->name = strdup(name ? name : "");
    cd->file = strdup(file ? file : "");
    if (!cd->id || !cd->name || !cd->file) {
        std::free(cd->id);
        std::free(cd->name);
        std::free(cd->file);
        std::free(cd);
        return nullptr;
    }
    cd->next = info->cdroms_list;
    info->cdroms_list = cd;
    return cd;
}

void set_cdrom_mounted(cdrom_elem* cd, const char* path)
{
    if (!cd)
        return;
    std::free(cd->mounted);
    cd->mounted = path ? strdup(path) : nullptr;
}

component_elem* add_component_entry(install_info* info, const char* name, const char* version,
                                    int def)
{
    auto* comp = static_cast<component_elem*>(std::calloc(1, sizeof(component_elem)));
    if (!comp)
        return nullptr;
    comp->name = strdup(name ? name : "");
    comp->version = strdup(version ? version : "");
    if (!comp->name || !comp->version) {
        std::free(comp->name);
        std::free(comp->version);
        std::free(comp);
        return nullptr;
    }
    comp->is_default = def;
    comp->next = info->components_list;
    info->components_list = comp;
    return comp;
}

option_elem* add_option_entry(component_elem* comp, const char* name, const char* tag)
{
    if (!comp) {
        std::fprintf(stderr, "%s\n",
                     _("Could not find default component. Make sure to define components for all "
                       "entries."));
        abort_install();
    }
    auto* opt = alloc_or_fatal<option_elem>();
    opt->name = dup_or_fatal(name ? name : "");
    opt->tag = dup_or_fatal(tag);
    opt->next = comp->options_list;
    comp->options_list = opt;
    return opt;
}

file_elem* add_file_entry(install_info* info, option_elem* opt, const char* path,
                          const char* symlink, int is_mutable)
{
    note_made(path);
    if (!opt)
        return nullptr;
    auto* f = alloc_or_fatal<file_elem>();
    std::string plain = plain_path(path);
    f->path = dup_or_fatal(remove_root(info, plain.c_str()));
    f->symlink = dup_or_fatal(symlink);
    f->is_mutable = is_mutable;
    f->next = opt->file_list;
    opt->file_list = f;
    return f;
}

void set_file_digest(install_info* info, const char* path, const unsigned char* md5)
{
    std::string plain = plain_path(path);
    const char* recorded = remove_root(info, plain.c_str());
    for (component_elem* comp = info->components_list; comp; comp = comp->next)
        for (option_elem* opt = comp->options_list; opt; opt = opt->next)
            for (file_elem* f = opt->file_list; f; f = f->next)
                if (!f->symlink && std::strcmp(f->path, recorded) == 0)
                    std::memcpy(f->md5sum, md5, 16);
}

void add_dir_entry(install_info* info, option_elem* opt, const char* path)
{
    std::string plain = plain_path(path);
    if (!opt || std::strcmp(path, info->install_path) == 0 || plain == plain_path(info->install_path))
        return;
    auto* d = alloc_or_fatal<dir_elem>();
    d->path = dup_or_fatal(remove_root(info, plain.c_str()));
    d->next = opt->dir_list;
    opt->dir_list = d;
}

int has_dir_entry(install_info* info, option_elem* opt, const char* path)
{
    if (!opt)
        return 0;
    std::string plain = plain_path(path);
    const char* recorded = remove_root(info, plain.c_str());
    for (dir_elem* d = opt->dir_list; d; d = d->next)
        if (std::strcmp(d->path, recorded) == 0)
            return 1;
    return 0;
}

bin_elem* add_bin_entry(install_info* info, option_elem* opt, file_elem* file, const char* symlink,
                        const char* desc, const char* menu, const char* name, const char* icon,
                        const char* play)
{
    auto* b = alloc_or_fatal<bin_elem>();
    b->file = file;
    b->symlink = symlink;
    b->desc = desc ? desc : "";
    b->menu = menu;
    b->name = name;
    b->icon = icon;
    b->next = opt->bin_list;
    opt->bin_list = b;

    if (!play) {
        if (symlink && !info->installed_symlink)
            choose_play_binary(info, symlink);
    } else if (std::strcmp(play, "no") == 0) {
    } else if (std::strcmp(play, "yes") == 0 || std::strcmp(play, "gui") == 0) {
        if (!symlink)
            log_fatal("%s", _("You must use a 'symlink' attribute with 'play'"));
        if (info->installed_symlink)
            log_fatal("%s", _("There can be only one binary with a 'play' attribute"));
        info->installed_symlink = symlink;
        if (std::strcmp(play, "yes") == 0 || UI.is_gui)
            choose_play_binary(info, symlink);
    } else {
        log_fatal("%s", _("The only valid values for the 'play' attribute are yes, gui and no"));
    }
    return b;
}

void add_rpm_entry(install_info* info, option_elem* opt, const char* name, const char* version,
                   int release, int autoremove)
{
    char* n = strdup(name ? name : "");
    char* v = strdup(version ? version : "");
    auto* r = static_cast<rpm_elem*>(std::calloc(1, sizeof(rpm_elem)));
    if (!n || !v || !r) {
        std::free(n);
        std::free(v);
        std::free(r);
        return;
    }
    r->name = n;
    r->version = v;
    r->release = release;
    r->autoremove = autoremove;
    r->next = opt->rpm_list;
    opt->rpm_list = r;
}

void add_script_entry(install_info* info, option_elem* opt, const char* script, int post)
{
    auto* s = alloc_or_fatal<script_elem>();
    s->script = dup_or_fatal(script ? script : "");
    script_elem** list = post ? &opt->post_script_list : &opt->pre_script_list;
    s->next = *list;
    *list = s;
}

const char* remove_root(install_info* info, const char* path)
{
    const char* root = info->install_path;
    size_t len = std::strlen(root);
    if (std::strcmp(path, root) == 0)
        return path;
    // Only a whole leading folder counts: /opt/gamedata is not below /opt/game.
    if (len && std::strncmp(path, root, len) == 0) {
        if (root[len - 1] == '/')
            return path + len;
        if (path[len] == '/')
            return path + len + 1;
    }
    return path;
}

void expand_home(install_info* info, const char* path, char* buffer)
{
    std::string out;
    const char* rest = path;
    if (path[0] == '~') {
        const char* slash = std::strchr(path, '/');
        if (path[1] == '\0' || path[1] == '/') {
            const char* home = detect_home();
            if (home && *home)
                out = home;
            else
                log_warning("%s", _("Couldn't find your home directory"));
            rest = path + 1;
        } else {
            std::string user(path + 1, slash ? size_t(slash - path - 1) : std::strlen(path + 1));
            if (user.size() > 4095)
                user.resize(4095);
            struct passwd* pw = getpwnam(user.c_str());
            if (pw && pw->pw_dir)
                out = pw->pw_dir;
            else
                log_warning(_("Couldn't find home directory for %s"), user.c_str());
            rest = slash ? slash : path + std::strlen(path);
        }
    }
    out += rest;
    std::snprintf(buffer, SETUP_PATH_MAX, "%s", out.c_str());
}

void set_installpath(install_info* info, const char* path)
{
    expand_home(info, path, info->install_path);
    // A relative path names a place below the folder setup was started in,
    // whatever folder the run works in later on (and the database keeps
    // only absolute roots).
    if (!info->install_path[0] || info->install_path[0] == '/' || !info->setup_path[0])
        return;
    std::string full = plain_path((std::string(info->setup_path) + "/" + info->install_path).c_str());
    std::snprintf(info->install_path, sizeof info->install_path, "%s", full.c_str());
}

void set_symlinkspath(install_info* info, const char* path)
{
    expand_home(info, path, info->symlinks_path);
}
