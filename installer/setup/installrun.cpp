// The install run: scripts around it, the copy, menu entries, read-me and
// licence, the uninstall registration; the rollback of an unfinished
// installation; the two end-of-installation actions.
#include "installrun.h"

#include "copy.h"
#include "description.h"
#include "file.h"
#include "install.h"
#include "intl.h"
#include "kept.h"
#include "log.h"
#include "menuitems.h"
#include "network.h"
#include "registration.h"
#include "runs.h"
#include "script.h"
#include "shellquote.h"
#include "xmlnode.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Whether the install folder was there before the install run: the
// rollback takes away a folder that the run made, once it is empty.
bool install_path_existed = true;
// Whether the install run began: from then on anything it made, written
// bytes or only folders, is taken back by the rollback.
bool install_started = false;

int run_install_script(install_info* info, const char* script)
{
    if (!script)
        return 0;
    return run_script(info, script, -1);
}

// "sh <file>" of a description attribute; the file name stays one word.
void run_sh_of(install_info* info, const std::string& file)
{
    std::string command = "sh " + shell_sq_quote(file);
    run_script(info, command.c_str(), 0);
}

// A medium file named by the description, as a path that still leads to
// it from inside the install folder. The run may stop in any folder of the
// medium: the path is taken from where setup started.
std::string medium_file(install_info* info, const char* file)
{
    if (!file || file[0] == '/')
        return file ? file : "";
    if (info->setup_path[0])
        return std::string(info->setup_path) + "/" + file;
    char cwd[4096];
    return getcwd(cwd, sizeof cwd) ? std::string(cwd) + "/" + file : std::string(file);
}

void run_scripts(install_info* info, script_elem* list)
{
    for (script_elem* s = list; s; s = s->next)
        run_script(info, s->script, 0);
}

// Whether a recorded folder lies above the install folder: made on the
// way to it, it can only go after the install folder itself.
bool above_install_path(install_info* info, const char* dir)
{
    size_t len = std::strlen(dir);
    return dir[0] == '/' && std::strncmp(info->install_path, dir, len) == 0 &&
           (info->install_path[len] == '/' || (len == 1 && info->install_path[1]));
}

// A folder this run made may have been given a mode that keeps its owner
// out (an archive's 0500 folder): it is opened up before what it holds
// is removed.
void open_up(const char* dir)
{
    struct stat st;
    if (lstat(dir, &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & S_IRWXU) != S_IRWXU)
        chmod(dir, (st.st_mode & 07777) | S_IRWXU);
}

void remove_or_warn(const char* path, bool directory)
{
    int rc = run_in_folder_of(path, [&] { return directory ? rmdir(path) : unlink(path); });
    if (rc < 0)
        log_warning(_("Unable to remove '%s'"), path);
}

// The option that the read-me and the licence are recorded under: the one
// copied last, or the newest one of the install record.
option_elem* option_copied_last(install_info* info)
{
    if (current_option)
        return current_option;
    for (component_elem* comp = info->components_list; comp; comp = comp->next)
        if (comp->options_list)
            return comp->options_list;
    return nullptr;
}

} // namespace

int install_preinstall(install_info* info) { return run_install_script(info, GetPreInstall(info)); }

int install_postinstall(install_info* info) { return run_install_script(info, GetPostInstall(info)); }

install_state install(install_info* info, UIUpdate update)
{
    xmlNodePtr root = xmlDocGetRootElement(info->config);
    current_component = nullptr;
    install_path_existed = dir_exists(info->install_path);
    install_started = true;
    if (GetProductNumComponents(info) == 0)
        current_component = add_component_entry(info, "Default", info->version ? info->version : "", 1);
    info->install_size = size_tree(info, root->children);
    copy_tree(info, root->children, info->install_path, update);

    if (info->options.install_menuitems) {
        for (int kind = DESKTOP_MENUDEBIAN; kind < MAX_DESKTOPS; ++kind)
            if (install_menuitems(info, desktop_type(kind)))
                break;
    }

    if (!GetProductIsMeta(info)) {
        // Both queries answer in one buffer: take copies before the next call.
        const char* readme = GetProductREADME(info);
        std::string readme_path = readme ? readme : "";
        const char* eula = GetProductEULA(info);
        std::string eula_path = eula ? eula : "";
        option_elem* saved = current_option;
        current_option = option_copied_last(info);
        for (const std::string& path : {readme_path, eula_path})
            if (!path.empty())
                copy_path(info, path.c_str(), info->install_path, nullptr, 1, nullptr, update);
        current_option = saved;
    }

    if (!xml_prop(root, "nouninstall"))
        generate_uninstall(info);
    // An interrupt during the registration still finds everything to take
    // back; from here on nothing is.
    check_abort_signal();
    info->install_complete = 1;
    // Should the process end from here on, the next run only removes what
    // this one kept aside and the post-install script's file: the
    // installation stands.
    run_journal_complete();
    keep_registration();
    drop_kept();
    return GetProductURL(info) ? SETUP_WEBSITE : SETUP_COMPLETE;
}

void uninstall(install_info* info)
{
    if (!install_started && info->installed_bytes == 0) {
        run_journal_end();
        return;
    }
    std::string pre = medium_file(info, GetPreUnInstall(info));
    std::string post = medium_file(info, GetPostUnInstall(info));
    if (!pre.empty())
        run_sh_of(info, pre);
    // The registration came last, so it goes first: what it wrote (the
    // document, its folders and link, the uninstall script, the shared
    // uninstaller) is taken away and what it replaced comes back before the
    // copied files go, one of which may have stood at the same path.
    if (uninstall_generated)
        forget_registration(info);
    bool pushed = dir_exists(info->install_path);
    if (pushed)
        push_curdir(info->install_path);
    std::vector<std::string> above;
    for (component_elem* comp = info->components_list; comp; comp = comp->next)
        for (option_elem* opt = comp->options_list; opt; opt = opt->next)
            for (dir_elem* d = opt->dir_list; d; d = d->next)
                open_up(d->path);
    for (component_elem* comp = info->components_list; comp; comp = comp->next) {
        for (option_elem* opt = comp->options_list; opt; opt = opt->next) {
            run_scripts(info, opt->pre_script_list);
            // A file written through a link the user made goes, and the
            // link stays; one written in place gets its bytes back below.
            for (file_elem* f = opt->file_list; f; f = f->next) {
                const std::string made = made_file_for(f->path);
                if (!written_in_place(made.c_str()))
                    remove_or_warn(made.c_str(), false);
            }
            for (dir_elem* d = opt->dir_list; d; d = d->next) {
                if (above_install_path(info, d->path))
                    above.push_back(d->path);
                else
                    remove_or_warn(d->path, true);
            }
            run_scripts(info, opt->post_script_list);
            for (rpm_elem* r = opt->rpm_list; r; r = r->next)
                log_warning(_("The '%s' RPM was installed or upgraded (version %s, release %d)"), r->name,
                            r->version, r->release);
        }
    }
    if (!post.empty())
        run_sh_of(info, post);
    if (pushed)
        pop_curdir();
    if (!install_path_existed)
        rmdir(info->install_path);
    // The folders made on the way to the install folder, deepest first.
    std::sort(above.begin(), above.end(),
              [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
    for (const std::string& dir : above)
        remove_or_warn(dir.c_str(), true);
    // What the run replaced or removed takes its place again.
    put_back_kept();
    run_journal_end();
}

int launch_browser(install_info* info, int (*launcher)(const char* url))
{
    if (!info->lookup)
        return -1;
    const char* product_url = GetProductURL(info);
    char* local = nullptr;
    const char* url = nullptr;
    if (product_url && poll_lookup(info->lookup))
        url = product_url;
    else
        url = local = GetLocalURL(info);
    if (!url)
        return -1;
    int rc = launcher(url);
    if (rc < 0)
        log_warning(_("Please visit %s"), url);
    std::free(local);
    return rc;
}

install_state launch_game(install_info* info)
{
    if (info->installed_symlink && info->symlinks_path[0] && info->play_binary[0]) {
        // The link path is ours and stays one word; the arguments are the
        // product's own shell text.
        std::string command = shell_sq_quote(info->play_binary) + " " + (info->args ? info->args : "");
        run_script(info, command.c_str(), 0);
    }
    return SETUP_EXIT;
}
