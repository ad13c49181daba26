#include "options.h"

#include "description.h"
#include "file.h"
#include "install.h"
#include "install_ui.h"
#include "intl.h"
#include "log.h"
#include "script.h"
#include "sysdetect.h"
#include "xmlnode.h"

#include <strings.h>
#include <sys/stat.h>

#include <cstring>
#include <string>

namespace {

const xmlChar* X(const char* s) { return reinterpret_cast<const xmlChar*>(s); }

bool is_true(xmlNodePtr node)
{
    const char* install = xml_prop(node, "install");
    return install && std::strcmp(install, "true") == 0;
}

// The option's own name: the first non-empty line of its text.
std::string plain_name(install_info* info, xmlNodePtr node)
{
    return first_line(xml_text(info->config, node).c_str());
}

int enable_option_recurse(install_info* info, xmlNodePtr parent, const char* name)
{
    int count = 0;
    for (xmlNodePtr node = parent->children; node; node = node->next) {
        if (xml_is(node, "option")) {
            if (plain_name(info, node) == name) {
                mark_option(info, node, "true", 1);
                ++count;
            }
        } else if (xml_is(node, "exclusive") || xml_is(node, "component")) {
            count += enable_option_recurse(info, node, name);
        }
    }
    return count;
}

struct TagCollector {
    char buf[2048];
    size_t used = 0;
    size_t left = 2047;

    void append(const char* text)
    {
        size_t n = std::min(std::strlen(text), left);
        std::memcpy(buf + used, text, n);
        used += n;
        left -= n;
        buf[used] = '\0';
    }

    void walk(install_info* info, xmlNodePtr parent)
    {
        for (xmlNodePtr node = parent->children; node && left > 0; node = node->next) {
            if (xml_is(node, "option")) {
                const char* tag = xml_prop(node, "tag");
                if (is_true(node) && tag && element_matches(info, node)) {
                    append(tag);
                    append(" ");
                }
            } else if (xml_is(node, "exclusive")) {
                walk(info, node);
            } else if (xml_is(node, "component") && element_matches_platform(info, node)) {
                walk(info, node);
            }
        }
    }
};

// Test 7 of the readiness check: 1 when the chosen options may write
// where their paths point.
int check_deviant_paths(install_info* info, xmlNodePtr parent, int* decided)
{
    for (xmlNodePtr node = parent->children; node && !*decided; node = node->next) {
        if (node->type != XML_ELEMENT_NODE || !is_true(node))
            continue;
        for (xmlNodePtr child = node->children; child; child = child->next) {
            const char* path = xml_prop(child, "path");
            if (child->type != XML_ELEMENT_NODE || !path)
                continue;
            std::string expanded = first_line(path);
            char top[SETUP_PATH_MAX];
            topmost_valid_path(top, expanded.c_str());
            if (top[0] != '/') {
                std::string below = std::string(info->install_path) + "/" + top;
                *decided = 1;
                return dir_is_accessible(below.c_str());
            }
            if (!dir_is_accessible(top))
                return 0;
        }
        if (!check_deviant_paths(info, node, decided))
            return 0;
        if (*decided)
            return 1;
    }
    return 1;
}

} // namespace

int element_matches_platform(install_info* info, xmlNodePtr node)
{
    return match_arch(info, xml_prop(node, "arch")) && match_libc(info, xml_prop(node, "libc")) &&
           match_distro(info, xml_prop(node, "distro"));
}

int element_matches(install_info* info, xmlNodePtr node)
{
    return match_locale(xml_prop(node, "lang")) && element_matches_platform(info, node);
}

void mark_option(install_info* info, xmlNodePtr node, const char* value, int recurse)
{
    if (!xml_is(node, "option"))
        return;
    xmlSetProp(node, X("install"), X(value));
    if (!recurse)
        return;
    for (xmlNodePtr child = node->children; child; child = child->next)
        if (xml_is(child, "option"))
            mark_option(info, child, value, 1);
}

int enable_option(install_info* info, const char* name)
{
    xmlNodePtr root = xmlDocGetRootElement(info->config);
    return root ? enable_option_recurse(info, root, name) : 0;
}

void mark_cmd_options(install_info* info, xmlNodePtr parent, int exclusive)
{
    int decided = 1;
    for (xmlNodePtr node = parent->children; node; node = node->next) {
        if (xml_is(node, "option")) {
            const char* install = xml_prop(node, "install");
            if (install && std::strcmp(install, "command") == 0) {
                const char* command = xml_prop(node, "command");
                if (!command)
                    log_fatal("%s", _("Missing 'command' attribute for an option"));
                std::string cmd = command;
                decided = run_script(info, cmd.c_str(), 0);
                mark_option(info, node, decided == 0 ? "true" : "false", 0);
            } else if (install && std::strcmp(install, "true") == 0) {
                decided = 0;
            }
            mark_cmd_options(info, node, 0);
            if (exclusive && decided == 0)
                return;
        } else if (xml_is(node, "component")) {
            mark_cmd_options(info, node, 0);
        } else if (xml_is(node, "exclusive")) {
            mark_cmd_options(info, node, 1);
        }
    }
}

int CheckRequirements(install_info* info)
{
    xmlNodePtr root = xmlDocGetRootElement(info->config);
    for (xmlNodePtr node = root ? root->children : nullptr; node; node = node->next) {
        if (!xml_is(node, "require") || !element_matches(info, node))
            continue;
        const char* command = xml_prop(node, "command");
        if (!command)
            log_fatal("%s", _("XML: 'require' tag doesn't have a mandatory 'command' attribute"));
        std::string cmd = command;
        if (run_script(info, cmd.c_str(), 0) != 0) {
            std::string message = all_lines(xml_text(info->config, node).c_str());
            if (!message.empty() && UI.prompt)
                UI.prompt(message.c_str(), RESPONSE_OK);
            return 0;
        }
    }
    return 1;
}

const char* get_option_name(install_info* info, xmlNodePtr node, char* name, int len)
{
    static char own[8192];
    if (!name) {
        name = own;
        len = sizeof own;
    }
    name[0] = '\0';
    if (!xml_has_text(info->config, node)) {
        log_warning("%s", _("XML: option listed without description"));
        return name;
    }
    std::snprintf(name, size_t(len), "%s", plain_name(info, node).c_str());
    for (xmlNodePtr child = node->children; child; child = child->next) {
        if (!xml_is(child, "lang"))
            continue;
        const char* lang = xml_prop(child, "lang");
        if (!lang)
            log_fatal("%s", _("XML: 'lang' tag does not have a mandatory 'lang' attribute"));
        if (!match_locale(lang))
            continue;
        std::string text = xml_text(info->config, child);
        if (text.empty()) {
            log_warning(_("XML: option listed without translated description for locale '%s'"), lang);
            continue;
        }
        std::snprintf(name, size_t(len), "%s", first_line(text.c_str()).c_str());
        break;
    }
    return name;
}

const char* get_option_help(install_info* info, xmlNodePtr node)
{
    static std::string help;
    help.clear();
    if (const char* attr = xml_prop(node, "help")) {
        log_warning("%s", _("The 'help' attribute is deprecated, please use the 'help' element from now on."));
        help = attr;
    }
    for (xmlNodePtr child = node->children; child; child = child->next) {
        if (xml_is(child, "help") && match_locale(xml_prop(child, "lang")) &&
            xml_has_text(info->config, child)) {
            help = first_line(xml_text(info->config, child).c_str(), 8192);
            break;
        }
    }
    return help.empty() ? nullptr : help.c_str();
}

const char* get_option_warn(install_info* info, xmlNodePtr node)
{
    static std::string warn;
    for (xmlNodePtr child = node->children; child; child = child->next) {
        if (xml_is(child, "warn") && match_locale(xml_prop(child, "lang")) &&
            xml_has_text(info->config, child)) {
            warn = all_lines(xml_text(info->config, child).c_str());
            if (warn.size() > 8191)
                warn.resize(8191);
            return warn.empty() ? nullptr : warn.c_str();
        }
    }
    return nullptr;
}

int get_option_displayed(install_info* info, xmlNodePtr node)
{
    const char* show = node ? xml_prop(node, "show") : nullptr;
    if (!show)
        return 1;
    if (strcasecmp(show, "false") == 0)
        return 0;
    std::string cmd = show;
    return run_script(info, cmd.c_str(), 0) == 0;
}

const char* get_optiontags_string(install_info* info)
{
    static TagCollector tags;
    tags = TagCollector();
    tags.buf[0] = '\0';
    xmlNodePtr root = info && info->config ? xmlDocGetRootElement(info->config) : nullptr;
    if (root)
        tags.walk(info, root);
    if (tags.left > 0) {
        if (tags.used > 0 && tags.buf[tags.used - 1] == ' ')
            tags.buf[--tags.used] = '\0';
    } else {
        log_warning("%s", _("Options tag string maxed out!"));
    }
    return tags.buf;
}

const char* IsReadyToInstall(install_info* info)
{
    if (!info->install_path[0])
        return _("No destination directory selected");
    if (info->install_size == 0) {
        if (GetProductIsMeta(info))
            return nullptr;
        return _("Please select at least one option");
    }
    if ((unsigned long long)detect_diskspace(info->install_path) < (info->install_size >> 20) + 1)
        return _("Not enough free space for the selected options");
    char top[SETUP_PATH_MAX];
    topmost_valid_path(top, info->install_path);
    if (!dir_exists(top))
        return _("Install path is not a directory");
    if (!dir_is_accessible(top))
        return _("No write permissions on the install directory");
    if (std::strcmp(info->symlinks_path, info->install_path) == 0)
        return _("Binary path and install path must be different");
    int decided = 0;
    if (!check_deviant_paths(info, xmlDocGetRootElement(info->config), &decided))
        return _("No write permissions to install a selected package");
    if (info->symlinks_path[0] && !dir_is_accessible(info->symlinks_path))
        return _("No write permissions on the binary directory");
    return nullptr;
}
