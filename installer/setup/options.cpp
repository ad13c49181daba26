#include "options.h"

#include "install.h"
#include "intl.h"
#include "log.h"
#include "sysdetect.h"
#include "xmlnode.h"

#include <cstring>

int element_matches_platform(install_info* info, xmlNodePtr node)
{
    return match_arch(info, xml_prop(node, "arch")) && match_libc(info, xml_prop(node, "libc")) &&
           match_distro(info, xml_prop(node, "distro"));
}

int element_matches(install_info* info, xmlNodePtr node)
{
    return match_locale(xml_prop(node, "lang")) && element_matches_platform(info, node);
}

namespace {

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
                const char* install = xml_prop(node, "install");
                const char* tag = xml_prop(node, "tag");
                if (install && std::strcmp(install, "true") == 0 && tag &&
                    element_matches(info, node)) {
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

} // namespace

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
