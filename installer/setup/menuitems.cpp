/*
 * Writes menu entries for the installed programs in the format of one desktop. install_menuitems
 * gets an ordered list of folders from candidates, walks components, options and programs, and
 * uses the first writable folder for each program that has an icon and a symlink name. Values are
 * quoted for the target format, put into a template by format and handed to write_entry, which
 * makes room, writes the file and records it under the option. If anything was written, the
 * desktop's refresh program is run where one is listed.
 */
#include "menuitems.h"

#include "file.h"
#include "install.h"
#include "intl.h"
#include "kept.h"
#include "log.h"
#include "md5.h"
#include "network.h"
#include "registration.h"
#include "script.h"
#include "shellquote.h"
#include "spawn.h"
#include "xmlnode.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Put in front of the system folders by sys; with "/tmp/r", "/etc/dt" becomes "/tmp/r/etc/dt".
// Paths that start with "~/" or come from the environment do not get it.
std::string system_root;

std::string sys(const std::string& path) { return system_root + path; }

// A variable that is set is used as it stands with the suffix added; only the fallback is put
// below system_root.
std::string env_or(const char* name, const char* suffix, const char* fallback)
{
    const char* value = std::getenv(name);
    return value ? std::string(value) + suffix : sys(fallback);
}

// The first line a shell command prints (at most 8189 characters). The
// output goes to a temporary file, so a chatty command never blocks on a
// full pipe.
std::string first_output_line(const std::string& command)
{
    FILE* out = tmpfile();
    if (!out)
        return std::string();
    spawn_options opts;
    opts.stdout_fd = fileno(out);
    spawn_and_wait({"/bin/sh", "-c", command}, opts);
    // The command's output moved the file offset they share to the end, so reading has to start
    // over from the beginning.
    std::rewind(out);
    std::string line;
    int c;
    // Characters past the limit are read and dropped until the line ends.
    while ((c = std::fgetc(out)) != EOF && c != '\n')
        if (line.size() < 8189)
            line.push_back(char(c));
    std::fclose(out);
    return line;
}

// The order matters: the caller stops at the first folder it can write to, so the system's folders
// are tried before those in the user's home. A desktop without a case gets an empty list, and so
// no entries.
std::vector<std::string> candidates(desktop_type desktop)
{
    switch (desktop) {
    case DESKTOP_MENUDEBIAN:
        return {sys("/usr/lib/menu/"), "~/.menu/"};
    case DESKTOP_REDHAT:
        return {sys("/etc/X11/applnk/"), sys("/usr/share/gnome/apps/")};
    case DESKTOP_GNOME: {
        std::vector<std::string> list = {sys("/usr/share/applications/")};
        std::string prefix = first_output_line(
            "if which gnome-config 2>/dev/null > /dev/null || type -p gnome-config 2>/dev/null > /dev/null; then "
            "gnome-config --prefix 2>/dev/null; fi");
        // Keeps the first word of the answer. Without a blank, end is npos and substr returns the
        // whole line.
        size_t end = prefix.find_first_of(" \t");
        prefix = prefix.substr(0, end);
        if (!prefix.empty())
            list.push_back(sys(prefix + "/share/gnome/apps/"));
        for (const char* c : {"/opt/gnome/share/gnome/apps/", "/usr/share/gnome/apps/", "/usr/local/share/gnome/apps/"})
            list.push_back(sys(c));
        list.push_back("~/.gnome2/vfolders/applications/");
        list.push_back("~/.gnome/apps/");
        return list;
    }
    case DESKTOP_KDE: {
        std::vector<std::string> list = {env_or("KDE2DIR", "/share/applnk/", "/opt/kde2/share/applnk/"),
                                         env_or("KDEDIR", "/share/applnk/", "/opt/kde/share/applnk/")};
        for (const char* c : {"/opt/kde2/share/applnk/", "/opt/kde3/share/applnk/", "/usr/X11R6/share/applnk/",
                              "/usr/share/applnk/"})
            list.push_back(sys(c));
        // KDEHOME takes the place of the four usual folders in the home; they are not tried as
        // well.
        if (const char* kdehome = std::getenv("KDEHOME"))
            list.push_back(std::string(kdehome) + "/share/applnk/");
        else
            for (const char* c : {"~/.kde/share/applnk-redhat/", "~/.kde2/share/applnk/", "~/.kde3/share/applnk/",
                                  "~/.kde/share/applnk/"})
                list.push_back(c);
        return list;
    }
    case DESKTOP_CDE:
        return {sys("/etc/dt/appconfig/types/C/"), "~/.dt/types/"};
    case DESKTOP_IRIX:
        return {sys("/usr/lib/X11/app-chests/"), sys("/usr/local/X11/app-chests/"), "~/.auxchestrc/"};
    default:
        return {};
    }
}

std::string format(const char* fmt, std::initializer_list<std::string> values)
{
    // The formats hold only %s and literal text: fill them in order.
    std::string out;
    // Inserted values are not scanned again, so a title that contains "%s" stays literal and does
    // not use up the next value.
    auto it = values.begin();
    for (const char* p = fmt; *p; ++p) {
        if (p[0] == '%' && p[1] == 's' && it != values.end()) {
            out += *it++;
            ++p;
        } else {
            out += *p;
        }
    }
    return out;
}

// Writes one entry file and records it under the option; false when it
// cannot be created.
bool write_entry(install_info* info, option_elem* opt, const std::string& path, const std::string& text,
                 bool append = false)
{
    file_create_hierarchy(info, path.c_str());
    // The order is needed: an existing file is moved aside first, then the new one is noted in the
    // journal, and only then is it created. If either step fails, nothing is opened, so a rollback
    // never meets a file it was not told of.
    if (!append && (!make_room(path.c_str()) || !about_to_make(path.c_str())))
        return false;
    FILE* f = std::fopen(path.c_str(), append ? "a" : "w");
    if (!f)
        return false;
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // fclose stands first in the condition so that the file is closed after a short write too. Its
    // own result counts because buffered bytes may fail to reach the disk only then.
    ok = std::fclose(f) == 0 && ok;
    if (!append) {
        // Recorded after a failed write as well, since the file exists by now.
        file_elem* elem = add_file_entry(info, opt, path.c_str(), nullptr, 0);
        if (elem) {
            MD5_CONTEXT ctx;
            md5_init(&ctx);
            // The sum is taken from the text in memory, not read back from the disk, so it
            // describes the intended contents.
            md5_write(&ctx, text.data(), text.size());
            md5_final(&ctx);
            std::memcpy(elem->md5sum, ctx.buf, 16);
        }
    }
    return ok;
}

// Entry files are line-based: a value never spans lines.
std::string one_line(std::string value)
{
    for (char& c : value)
        if (c == '\n' || c == '\r')
            c = ' ';
    return value;
}

// A value between the double quotes of a Debian menu or tool chest file.
std::string quoted_value(const std::string& value)
{
    // A title such as The "Best" becomes The \"Best\", so the value cannot end the surrounding
    // quotes early.
    std::string out;
    for (char c : one_line(value)) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out;
}

// A program path that the desktop runs through a shell: plain paths stay
// as they are, others become one quoted word so that "$", "`" or ";" in an
// install path run nothing.
std::string shell_word(const std::string& path)
{
    // The cast is needed because isalnum is undefined for negative values, which bytes of UTF-8
    // names can be. One character outside the set, such as the space in "/opt/my game/run", gets
    // the whole path quoted.
    for (char c : path)
        if (!std::isalnum((unsigned char)c) && !std::strchr("/._-+,:@%=", c))
            return shell_sq_quote(one_line(path));
    return path;
}

// The same for the Exec key of a desktop entry, whose quoting is its own:
// a double-quoted argument with "`$\ escaped, every backslash doubled again
// by the string syntax of the file.
std::string exec_word(const std::string& path)
{
    bool plain = true;
    for (char c : path)
        if (!std::isalnum((unsigned char)c) && !std::strchr("/._-+,:@", c))
            plain = false;
    if (plain)
        return path;
    // Two layers are applied in turn. For /opt/a$b the first gives "/opt/a\$b" and the second
    // "/opt/a\\$b", quotes included; a backslash in the path ends up as four.
    std::string arg = "\"";
    for (char c : one_line(path)) {
        if (std::strchr("\"`$\\", c))
            arg += '\\';
        arg += c;
    }
    arg += '"';
    std::string out;
    for (char c : arg) {
        if (c == '\\')
            out += '\\';
        out += c;
    }
    return out;
}

// A string value of a desktop entry file: one line, backslashes escaped.
std::string desktop_string(const std::string& value)
{
    // Readers of the file undo backslash escapes, so a name holding a backslash followed by "n"
    // would otherwise turn into a line break.
    std::string out;
    for (char c : one_line(value)) {
        if (c == '\\')
            out += '\\';
        out += c;
    }
    return out;
}

std::string base_name(const std::string& path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

void menuitems_set_root(const char* root) { system_root = root ? root : ""; }

// The result is not the number of entries. It becomes 1 for the Debian, CDE and IRIX menus once a
// program has found a usable folder, stays 0 for GNOME and KDE, and depends on the distribution's
// version for Red Hat.
int install_menuitems(install_info* info, desktop_type desktop)
{
    if (desktop < DESKTOP_MENUDEBIAN || desktop >= MAX_DESKTOPS)
        return 0;
    int result = 0;
    int written = 0;
    // When this folder exists, GNOME entries go straight into the candidate folder, without a
    // subfolder for the section.
    const bool vfolder = desktop == DESKTOP_GNOME && dir_exists(sys("/etc/gnome-vfs-2.0").c_str());
    const std::vector<std::string> dirs = candidates(desktop);
    const char* shortname = info->name ? info->name : "";
    const char* fullname = info->desc ? info->desc : "";
    const char* desktop_cmd = xml_prop(xmlDocGetRootElement(info->config), "desktop");
    // The product's desktop command runs once for the call and gives every
    // entry its command line. The install path stays one word; the
    // attribute is the product's own command.
    const std::string desktop_line =
        desktop_cmd ? first_output_line(std::string(desktop_cmd) + " " + shell_sq_quote(info->install_path))
                    : std::string();
    // The walk points current_option at each option in turn; the caller's value is put back after
    // it.
    option_elem* saved = current_option;

    // Has to come before the walk, which skips folders that do not exist: this gives a user who
    // cannot write to the system's folders a place in the home.
    if (vfolder) {
        char home[SETUP_PATH_MAX];
        expand_home(info, "~/.gnome2/vfolders/applications", home);
        std::string path = home;
        // Makes each level in turn, parents first: "/home/u/.gnome2" tries "/home", then
        // "/home/u", then the whole. Starting at 1 skips the empty name before the first slash,
        // and levels that already exist just make mkdir fail harmlessly.
        for (size_t i = 1; i <= path.size(); ++i)
            if (i == path.size() || path[i] == '/')
                mkdir(path.substr(0, i).c_str(), 0755);
    }

    for (component_elem* comp = info->components_list; comp; comp = comp->next) {
        for (option_elem* opt = comp->options_list; opt; opt = opt->next) {
            // write_entry is handed the option, but file_create_hierarchy and file_symlink are
            // not, so the global has to name the one being worked on.
            current_option = opt;
            for (bin_elem* b = opt->bin_list; b; b = b->next) {
                // Both are required: the icon is shown in the entry, and the symlink name forms
                // the entry's file name.
                if (!b->icon || !b->symlink)
                    continue;
                for (const std::string& candidate : dirs) {
                    char expanded[SETUP_PATH_MAX];
                    expand_home(info, candidate.c_str(), expanded);
                    std::string dir = expanded;
                    // Fails for a missing folder as well as for one that may not be written, and
                    // the next candidate is then tried.
                    if (access(dir.c_str(), W_OK) != 0)
                        continue;
                    // The test does not depend on the candidate: without an executable
                    // update-menus, no Debian entry is written at all.
                    if (desktop == DESKTOP_MENUDEBIAN && access(sys("/usr/bin/update-menus").c_str(), X_OK) != 0)
                        continue;
                    std::string command = desktop_line;
                    const bool own_command = !command.empty();
                    // True when the product has no desktop command or when that command printed
                    // nothing; the program's own path is used then.
                    if (command.empty()) {
                        // With an install path of "/opt/game", a recorded "bin/run" gives
                        // "/opt/game/bin/run", while "/usr/bin/run" is kept. A program without a
                        // file record falls back to its symlink name.
                        const char* recorded = b->file ? b->file->path : b->symlink;
                        // A program installed outside the install folder is
                        // recorded with its absolute path.
                        command = recorded[0] == '/' ? std::string(recorded)
                                                     : std::string(info->install_path) + "/" + recorded;
                        if (command.size() > 8189)
                            command.resize(8189);
                    }
                    std::string icon = std::string(info->install_path) + "/" + b->icon;
                    if (icon.size() > 4094)
                        icon.resize(4094);
                    std::string title = one_line(b->name ? b->name : shortname);
                    std::string comment = one_line(b->desc ? b->desc : "");
                    std::string section = one_line(b->menu ? b->menu : "Games");
                    std::string link = b->symlink;
                    // Unlike title, this stays empty for a program without a name. Only the CDE
                    // labels use it.
                    std::string name_attr = one_line(b->name ? b->name : "");
                    icon = one_line(icon);
                    // The product's own desktop command is shell text already.
                    std::string run = own_command ? command : shell_word(command);

                    switch (desktop) {
                    case DESKTOP_MENUDEBIAN: {
                        std::string path = dir + link;
                        // The backslash at each line end joins the lines into one menu record. run
                        // may already be quoted for the shell; quoted_value adds the menu file's
                        // own escaping around that, so both layers come off in the right order.
                        std::string text = format("?package(local.%s):\\\n needs=\"X11\" \\\n section=\"%s\" \\\n "
                                                  "title=\"%s\" \\\n longtitle=\"%s\" \\\n command=\"%s\" \\\n "
                                                  "icon=\"%s\"\n",
                                                  {quoted_value(shortname), quoted_value(section), quoted_value(title),
                                                   quoted_value(comment), quoted_value(run), quoted_value(icon)});
                        if (write_entry(info, opt, path, text))
                            ++written;
                        else
                            log_warning(_("Unable to create desktop file '%s'"), path.c_str());
                        result = 1;
                        break;
                    }
                    case DESKTOP_REDHAT:
                    case DESKTOP_GNOME:
                    case DESKTOP_KDE: {
                        bool kde = desktop == DESKTOP_KDE;
                        // For the section "Games" and the link "foo", KDE gets "Games/foo.kdelnk"
                        // below the folder and GNOME "Games/foo.desktop", or just "foo.desktop"
                        // with vfolder.
                        std::string path = dir + (vfolder ? std::string() : section + "/") + link +
                                           (kde ? ".kdelnk" : ".desktop");
                        std::string text = kde ? "# KDE Config File\n" : "";
                        text += format("[%sDesktop Entry]\nName=%s\nComment=%s\nExec=%s\nIcon=%s\nTerminal=0\n"
                                       "Type=Application\nCategories=Application;X-Redhat-Base;\n",
                                       {kde ? "KDE " : "", desktop_string(title), desktop_string(comment),
                                        own_command ? command : exec_word(command), desktop_string(icon)});
                        if (write_entry(info, opt, path, text)) {
                            ++written;
                            // From Red Hat 8 on, the entry is also linked into the section's
                            // folder below applnk-redhat, under the same file name.
                            if (desktop == DESKTOP_REDHAT && info->distro == DISTRO_REDHAT && info->distro_maj > 7)
                                file_symlink(info, path.c_str(),
                                             sys("/usr/share/applnk-redhat/" + section + "/" + base_name(path)).c_str());
                        } else {
                            log_warning(_("Unable to create desktop file '%s'"), path.c_str());
                        }
                        if (desktop == DESKTOP_REDHAT) {
                            if (!(info->distro == DISTRO_REDHAT && info->distro_maj <= 6 && info->distro_min <= 1))
                                result = 1;
                        } else {
                            result = 0;
                        }
                        break;
                    }
                    case DESKTOP_CDE: {
                        // The product's control and its subpanel are needed once, before the first
                        // program's control that names the subpanel as its container. If the first
                        // program fails, written is still 0 and the next one writes the panel
                        // again, replacing the file this run made.
                        if (written == 0) {
                            std::string panel = dir + shortname + ".fp";
                            std::string text =
                                format("CONTROL %s\n{\n  TYPE icon\n  CONTAINER_NAME   Top\n  CONTAINER_TYPE   BOX\n"
                                       "  ICON             OWgenapp.m.pm\n  POSITION_HINTS   first\n"
                                       "  LABEL            \"%s\"\n  PUSH_ACTION      %s\n}\n\n",
                                       {one_line(shortname), quoted_value(fullname), one_line(shortname)});
                            text += format("SUBPANEL %s_Panel\n{\n  CONTAINER_NAME %s\n  TITLE          %s\n}\n\n",
                                           {one_line(shortname), one_line(shortname), one_line(fullname)});
                            write_entry(info, opt, panel, text);
                        }
                        std::string action = dir + link + ".dt";
                        std::string text = format("ACTION %s\n{\n     LABEL         %s\n     TYPE          COMMAND\n"
                                                  "     EXEC_STRING   %s\n     ICON          %s\n"
                                                  "     WINDOW_TYPE   NO_STDIO\n     DESCRIPTION   %s\n}\n\n",
                                                  {link, name_attr, run, icon, comment});
                        // The .dt file defines an action named after the link, and this .fp file
                        // adds the control that starts it by that name.
                        std::string fp = dir + link + ".fp";
                        std::string fptext =
                            format("CONTROL %s\n{\n  TYPE icon\n  CONTAINER_NAME\t%s_Panel\n  CONTAINER_TYPE\tSUBPANEL\n"
                                   "  ICON\t\t\t\t%s\n  PUSH_ACTION\t\t%s\n  DROP_ACTION\t\t%s\n  LABEL\t\t\t%s\n}\n\n",
                                   {link, one_line(shortname), icon, link, link, name_attr});
                        bool ok = true;
                        // The control is attempted only once its action exists, and the program
                        // counts as written only when both files succeed.
                        if (!write_entry(info, opt, action, text)) {
                            log_warning(_("Unable to create CDE desktop file '%s'"), action.c_str());
                            ok = false;
                        } else if (!write_entry(info, opt, fp, fptext)) {
                            log_warning(_("Unable to create CDE desktop file '%s'"), fp.c_str());
                            ok = false;
                        }
                        if (ok)
                            ++written;
                        result = 1;
                        break;
                    }
                    case DESKTOP_IRIX: {
                        char number[16];
                        // The count so far keeps the names apart and in order: the first file is
                        // "00foo.chest", the next "01bar.chest".
                        std::snprintf(number, sizeof number, "%02d", written);
                        std::string path = dir + number + link + ".chest";
                        std::string text;
                        // Only the first file adds the product's submenu to the ToolChest; the
                        // block that every file carries then fills that menu under the same name.
                        if (written == 0)
                            text = format("Menu ToolChest\n{\n  no-label  f.separator\n  \"%s\"    f.menu %s\n}\n\n",
                                          {quoted_value(section), one_line(shortname)});
                        text += format("Menu %s\n{\n  no-label  f.separator\n  \"%s\"    f.checkexec \"%s\"\n}\n",
                                       {one_line(shortname), quoted_value(title), quoted_value(run)});
                        if (write_entry(info, opt, path, text))
                            ++written;
                        else
                            log_warning(_("Unable to create ToolChest menu file '%s'"), path.c_str());
                        result = 1;
                        break;
                    }
                    default:
                        break;
                    }
                    break;  // the program is done with the first writable candidate
                }
            }
        }
    }
    current_option = saved;

    if (written > 0) {
        // GNOME, Red Hat and IRIX have no row here, so nothing is run for them.
        static const struct {
            desktop_type kind;
            const char* program;
            const char* arg;
        } refresh[] = {{DESKTOP_MENUDEBIAN, "update-menus", nullptr},
                       {DESKTOP_KDE, "kbuildsycoca", nullptr},
                       {DESKTOP_CDE, "dtaction", "ReloadActions"}};
        for (const auto& r : refresh) {
            if (r.kind != desktop)
                continue;
            // Set as soon as the desktop has a row, whether or not the program below is found or
            // succeeds.
            install_updatemenus_script = 1;
            // The program is run only if quor_valid_program accepts it. A failed run is reported
            // for Debian alone, and it does not change the result.
            if (quor_valid_program(r.program) && run_command(info, r.program, r.arg, 1) < 0 &&
                desktop == DESKTOP_MENUDEBIAN)
                std::fprintf(stderr, _("Unable to run %s\n"), r.program);
        }
    }
    return result;
}
