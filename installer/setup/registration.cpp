#include "registration.h"

#include "description.h"
#include "file.h"
#include "install.h"
#include "intl.h"
#include "kept.h"
#include "log.h"
#include "md5.h"
#include "options.h"
#include "runs.h"
#include "script.h"
#include "shellquote.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

int uninstall_generated = 0;
int install_updatemenus_script = 0;

namespace {

const char update_menus_script[] =
    "if which update-menus 2> /dev/null > /dev/null || type -p update-menus 2> /dev/null >/dev/null; then "
    "update-menus 2> /dev/null; fi\n"
    "if which kbuildsycoca 2> /dev/null > /dev/null || type -p kbuildsycoca 2> /dev/null >/dev/null; then "
    "kbuildsycoca 2>/dev/null; fi\n"
    "if which dtaction 2> /dev/null > /dev/null || type -p dtaction 2> /dev/null > /dev/null; then "
    "dtaction ReloadActions 2>/dev/null; fi\n";

// A temporary script file; fatal when none can be made.
std::string make_temp_script(FILE** out)
{
    std::string name;
    int fd = run_create_unique("/tmp/setup", 0600, &name);
    if (fd < 0)
        log_fatal("%s", _("Could not create temporary script"));
    *out = fdopen(fd, "w");
    if (!*out)
        close(fd);
    return name;
}

// Closes a temporary script; false when its bytes did not all reach the disk.
bool finish_temp_script(FILE* f) { return std::fclose(f) == 0; }

void register_option_script(install_info* info, product_option_t* opt, product_component_t* comp,
                            script_elem* list, bool post)
{
    if (!list)
        return;
    FILE* f = nullptr;
    std::string path = make_temp_script(&f);
    const char* fn = post ? "post" : "pre";
    if (f) {
        output_script_header(f, info, comp);
        std::fprintf(f, "%s()\n{\n", fn);
        for (script_elem* s = list; s; s = s->next)
            std::fprintf(f, "%s\n", s->script);
        std::fprintf(f, "}\n%s 0\n", fn);
    }
    if (!f || !finish_temp_script(f)) {
        unlink(path.c_str());
        if (post)
            log_fatal(_("Could not write post-uninstall script in %s"), path.c_str());
        log_fatal(_("Could not write temporary pre-uninstall script in %s"), path.c_str());
    }
    std::string name = std::string(opt->name.c_str()) + (post ? "-postun" : "-preun");
    quor_registerscript_fromfile(opt, post ? QUOR_SCRIPT_POSTUNINSTALL : QUOR_SCRIPT_PREUNINSTALL, name.c_str(),
                                 path.c_str());
    unlink(path.c_str());
}

void register_product_script(install_info* info, product_component_t* comp, const char* file, bool post)
{
    if (!file)
        return;
    FILE* f = nullptr;
    std::string path = make_temp_script(&f);
    if (f) {
        output_script_header(f, info, comp);
        if (FILE* in = std::fopen(file, "r")) {
            char buf[4095];
            size_t n;
            while ((n = std::fread(buf, 1, sizeof buf, in)) > 0)
                std::fwrite(buf, 1, n, f);
            std::fclose(in);
        }
        bool ok = finish_temp_script(f);
        chmod(path.c_str(), 0755);
        if (ok)
            quor_registerscript_fromfile_component(comp, post ? QUOR_SCRIPT_POSTUNINSTALL : QUOR_SCRIPT_PREUNINSTALL,
                                                   post ? "postun" : "preun", path.c_str());
    }
    unlink(path.c_str());
}

bool all_zero_start(const unsigned char* md5) { return !md5[0] && !md5[1] && !md5[2] && !md5[3]; }

// Whether the product's link in the home leads to its document: without
// it neither the uninstaller nor a later installation finds the product
// by its name.
bool linked_from_home(product_t* product)
{
    std::string link = quor_product_link(product->info.name);
    char target[4096];
    ssize_t n = readlink(link.c_str(), target, sizeof target);
    return n > 0 && size_t(n) < sizeof target && std::string(target, size_t(n)) == product->info.registry_path;
}

// Whether the record holds files or folders below the install folder
// (recorded without it, as relative paths).
bool has_files_below_root(install_info* info)
{
    for (component_elem* ce = info->components_list; ce; ce = ce->next)
        for (option_elem* oe = ce->options_list; oe; oe = oe->next) {
            for (file_elem* f = oe->file_list; f; f = f->next)
                if (f->path[0] != '/')
                    return true;
            for (dir_elem* d = oe->dir_list; d; d = d->next)
                if (d->path[0] != '/')
                    return true;
        }
    return false;
}

// The files below the install folder are recorded through it: without it
// there is nothing of them to record. A folder the product's own script
// emptied or made anew is the product's folder still; what is no longer
// in it is passed over one by one.
bool install_folder_gone(install_info* info)
{
    struct stat st;
    return (stat(info->install_path, &st) != 0 || !S_ISDIR(st.st_mode)) && has_files_below_root(info);
}

} // namespace

void output_script_header(FILE* f, install_info* info, product_component_t* comp)
{
    auto q = [](const char* value) { return shell_dq_escape(value ? value : ""); };
    const char* cdrom = info->cdroms_list && info->cdroms_list->mounted ? info->cdroms_list->mounted : "";
    const char* distro = info->distro != DISTRO_NONE ? distribution_symbol[info->distro] : "";
    std::fprintf(f,
                 "SETUP_PRODUCTNAME=\"%s\"\nSETUP_PRODUCTVER=\"%s\"\nSETUP_COMPONENTNAME=\"%s\"\n"
                 "SETUP_COMPONENTVER=\"%s\"\nSETUP_INSTALLPATH=\"%s\"\nSETUP_SYMLINKSPATH=\"%s\"\n"
                 "SETUP_CDROMPATH=\"%s\"\nSETUP_DISTRO=\"%s\"\nSETUP_OPTIONTAGS=\"%s\"\n"
                 "export SETUP_PRODUCTNAME SETUP_PRODUCTVER SETUP_COMPONENTNAME SETUP_COMPONENTVER\n"
                 "export SETUP_INSTALLPATH SETUP_SYMLINKSPATH SETUP_CDROMPATH SETUP_DISTRO SETUP_OPTIONTAGS\n",
                 q(info->name).c_str(), q(info->version).c_str(),
                 q(comp ? quor_getname_component(comp) : "").c_str(),
                 q(comp ? quor_getversion_component(comp) : "").c_str(), q(info->install_path).c_str(),
                 q(info->symlinks_path).c_str(), q(cdrom).c_str(), q(distro).c_str(),
                 q(get_optiontags_string(info)).c_str());
}

void generate_uninstall(install_info* info)
{
    if (install_folder_gone(info))
        log_fatal(_("Could not register %s: it is no longer on the disk"), info->install_path);
    product_t* product = nullptr;
    const bool single = info->component != nullptr;
    bool product_created = false;
    // Everything the database writes from here on is taken back if the
    // installation fails.
    quor_note_changes();
    if (single) {
        product = info->product;
    } else {
        product = info->product ? info->product : quor_openproduct(info->name);
        if (!product) {
            product = quor_create_product(info->name, info->install_path, info->desc, info->update_url);
            product_created = product != nullptr;
        }
        if (product && info->prefix[0])
            quor_setprefix_product(product, info->prefix);
        info->product = product;
    }
    uninstall_generated = 1;
    if (!product)
        log_fatal("%s", _("Could not create install log"));
    if (product_created && !linked_from_home(product))
        log_fatal(_("Could not link the product information into the home folder: %s"),
                  quor_product_link(product->info.name).c_str());

    product_component_t* last = nullptr;
    for (component_elem* ce = info->components_list; ce; ce = ce->next) {
        if (!ce->options_list)
            continue;
        product_component_t* comp = info->component;
        if (!single) {
            comp = quor_find_component(product, ce->name);
            if (!comp)
                comp = quor_create_component(product, ce->name, ce->version);
            if (comp && ce->is_default)
                quor_setdefault_component(comp);
        }
        if (!comp)
            continue;
        last = comp;
        push_curdir(info->install_path);
        for (option_elem* oe = ce->options_list; oe; oe = oe->next) {
            product_option_t* opt = quor_find_option(comp, oe->name);
            if (!opt)
                opt = quor_create_option(comp, oe->name, oe->tag);
            if (!opt)
                continue;
            for (file_elem* f = oe->file_list; f; f = f->next) {
                const char* md5 = f->symlink || all_zero_start(f->md5sum) ? nullptr : get_md5(f->md5sum);
                // A file something took away since it was written (mostly
                // the product's own script) is passed over: the rest is
                // recorded.
                if (product_file_t* pf = quor_register_file(opt, f->path, md5))
                    quor_setmutable_file(pf, f->is_mutable);
            }
            for (bin_elem* b = oe->bin_list; b; b = b->next) {
                if (!b->file)
                    continue;
                if (!quor_register_file(opt, b->file->path, get_md5(b->file->md5sum)))
                    log_warning(_("Could not register binary: %s"), b->file->path);
            }
            for (dir_elem* d = oe->dir_list; d; d = d->next)
                quor_register_file(opt, d->path, nullptr);
            for (rpm_elem* r = oe->rpm_list; r; r = r->next)
                quor_register_rpm(opt, r->name, r->version, r->release, r->autoremove);
            register_option_script(info, opt, comp, oe->pre_script_list, false);
            register_option_script(info, opt, comp, oe->post_script_list, true);
        }
        pop_curdir();
    }
    if (install_updatemenus_script && last)
        quor_registerscript_component(last, QUOR_SCRIPT_POSTUNINSTALL, "update-menus", update_menus_script);
    product_component_t* def = quor_getdefault_component(product);
    if (const char* message = GetProductMessage(info))
        if (def)
            quor_setmessage_component(def, message);
    register_product_script(info, def, GetPreUnInstall(info), false);
    register_product_script(info, def, GetPostUnInstall(info), true);

    std::string bins = std::string("setup.data/bin/") + detect_os() + "/" + detect_arch() + "/uninstall";
    // A product whose uninstall script finds no working uninstaller could
    // not be removed again: the installation fails.
    if (quor_upgrade_uninstall(product, bins.c_str(), "setup.data/locale") < 0)
        log_fatal(_("Could not install the uninstall program: %s"), std::strerror(errno));

    std::string document = product->info.registry_path;
    info->product = nullptr;
    if (single)
        info->component = nullptr;
    if (quor_closeproduct(product) < 0)
        log_fatal(_("Could not save the product information: %s"), document.c_str());
}

void keep_registration() { quor_keep_changes(); }

void forget_registration(install_info* info)
{
    // An unfinished registration still holds the product: it is released
    // without a save, so that its document stays as it was.
    if (product_t* product = info->product) {
        info->product = nullptr;
        info->component = nullptr;
        product->changed = 0;
        quor_closeproduct(product);
    }
    for (const quor_change_failure& failure : quor_undo_changes()) {
        if (!failure.kept_as.empty())
            log_warning(_("Unable to restore '%s': it is kept as '%s'"), failure.path.c_str(), failure.kept_as.c_str());
        else if (failure.existed)
            log_warning(_("Unable to restore '%s'"), failure.path.c_str());
        else
            log_warning(_("Unable to remove '%s'"), failure.path.c_str());
    }
}
