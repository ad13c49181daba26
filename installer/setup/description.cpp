/*
 * Reads the product description, an XML document, and builds the install record that setup works
 * from. create_install parses the document, checks the product name, detects the system, opens an
 * earlier installation of that name and settles the paths. The getters look up attributes or child
 * elements of the root element in info->config afresh on each call, so they need the document
 * loaded and still present. Some text results sit in static buffers that the next call overwrites.
 */
#include "description.h"

#include "install.h"
#include "intl.h"
#include "log.h"
#include "network.h"
#include "options.h"
#include "sysdetect.h"
#include "xmlnode.h"

#include <libxml/parser.h>
#include <strings.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Null when there is no record or no document yet; the loops over the root's children test for
// this before they start.
xmlNodePtr root_of(install_info* info)
{
    return info && info->config ? xmlDocGetRootElement(info->config) : nullptr;
}

// The fallback stands in for a missing attribute and for a missing document alike. Getters that
// pass nullptr as fallback hand that null on, so their callers have to test the result.
const char* root_prop(install_info* info, const char* name, const char* fallback)
{
    const char* value = xml_prop(root_of(info), name);
    return value ? value : fallback;
}

// Case is ignored, so "YES" matches "yes"; a missing attribute counts as no match.
bool root_prop_is(install_info* info, const char* name, const char* wanted)
{
    const char* value = xml_prop(root_of(info), name);
    return value && strcasecmp(value, wanted) == 0;
}

// Searches depth first and stops at the first hit, so a binary element nested inside options at
// any depth is found. Only element nodes are descended into; text and comments are passed over.
bool any_binary(xmlNodePtr node)
{
    for (xmlNodePtr child = node->children; child; child = child->next) {
        if (xml_is(child, "binary") || (child->type == XML_ELEMENT_NODE && any_binary(child)))
            return true;
    }
    return false;
}

// The licence or read-me named by an element's older attribute or its
// matching child elements, when the file is readable on the medium.
const char* named_file(install_info* info, xmlNodePtr node, const char* element,
                       const char* duplicate)
{
    // One buffer serves licences and read-mes, for the root and for other nodes. A caller that
    // needs two results at once has to copy the first before asking for the second.
    static char result[8192];
    if (!node)
        return nullptr;
    // 0 means nothing is named yet, 1 that the name came from the attribute, 2 that it came from a
    // child element.
    int found = 0;
    std::string candidate;
    if (const char* attr = xml_prop(node, element)) {
        candidate = attr;
        found = 1;
        if (std::strcmp(element, "eula") == 0)
            log_warning("%s", _("The 'eula' attribute is deprecated, please use the 'eula' element from now on."));
        else
            log_warning("%s", _("The 'readme' attribute is deprecated, please use the 'readme' element from now on."));
    }
    for (xmlNodePtr child = node->children; child; child = child->next) {
        // Elements for another language are passed over before the duplicate warning, so
        // translations beside each other don't trigger it.
        if (!xml_is(child, element) || !match_locale(xml_prop(child, "lang")))
            continue;
        if (found == 1)
            log_warning("%s", duplicate);
        std::string text = xml_text(info->config, child);
        // An element without text leaves the earlier candidate in place. Among several matching
        // elements with text the last one wins, and each of them overrides the attribute.
        if (!text.empty()) {
            candidate = first_line(text.c_str());
            found = 2;
        }
    }
    if (!found)
        return nullptr;
    // The name is taken relative to setup_path: with "/mnt/cd" and "doc/eula.txt" the result is
    // "/mnt/cd/doc/eula.txt".
    std::string path = std::string(info->setup_path) + "/" + candidate;
    // A file that is named but can't be read gives the same null as no name at all.
    if (access(path.c_str(), R_OK) != 0)
        return nullptr;
    std::snprintf(result, sizeof result, "%s", path.c_str());
    return result;
}

} // namespace

xmlDocPtr load_description(const char* path)
{
    // XML_PARSE_NONET keeps the parser from fetching anything over the network. The other two
    // flags silence libxml's own messages, so a malformed file shows only as a null result. The
    // caller owns the document and releases it with xmlFreeDoc.
    return xmlReadFile(path, nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
}

const char* GetProductName(install_info* info) { return root_prop(info, "product", ""); }
const char* GetProductDesc(install_info* info) { return root_prop(info, "desc", ""); }
const char* GetProductVersion(install_info* info) { return root_prop(info, "version", nullptr); }
const char* GetProductComponent(install_info* info) { return root_prop(info, "component", nullptr); }
const char* GetProductUninstall(install_info* info) { return root_prop(info, "uninstall", "uninstall"); }
const char* GetProductSplash(install_info* info) { return root_prop(info, "splash", "splash.xpm"); }
const char* GetProductDefaultBinaryPath(install_info* info) { return root_prop(info, "binarypath", nullptr); }
const char* GetDefaultPath(install_info* info) { return root_prop(info, "path", "/usr/local/games"); }
const char* GetProductCDROMFile(install_info* info) { return root_prop(info, "cdromfile", nullptr); }
const char* GetWebsiteText(install_info* info) { return root_prop(info, "website_text", nullptr); }
const char* GetProductURL(install_info* info) { return root_prop(info, "url", nullptr); }
const char* GetAutoLaunchURL(install_info* info) { return root_prop(info, "auto_url", "false"); }
const char* GetProductUpdateURL(install_info* info)
{
    return root_prop(info, "update_url", SETUP_DEFAULT_UPDATE_URL);
}
const char* GetPreInstall(install_info* info) { return root_prop(info, "preinstall", nullptr); }
const char* GetPostInstall(install_info* info) { return root_prop(info, "postinstall", nullptr); }
const char* GetPreUnInstall(install_info* info) { return root_prop(info, "preuninstall", nullptr); }
const char* GetPostUnInstall(install_info* info) { return root_prop(info, "postuninstall", nullptr); }
const char* GetDesktopInstall(install_info* info) { return root_prop(info, "desktop", nullptr); }
const char* GetRuntimeArgs(install_info* info) { return root_prop(info, "args", ""); }
// Gives access to any root attribute by name, for options that have no getter of their own.
const char* GetInstallOption(install_info* info, const char* name) { return root_prop(info, name, nullptr); }

int GetProductCDROMRequired(install_info* info) { return root_prop_is(info, "cdrom", "required"); }
int GetProductIsMeta(install_info* info) { return root_prop_is(info, "meta", "yes"); }
int GetProductInstallOnce(install_info* info) { return root_prop_is(info, "once", "yes"); }
int GetProductRequireRoot(install_info* info) { return root_prop_is(info, "superuser", "yes"); }
int GetProductAllowsExpress(install_info* info) { return root_prop_is(info, "express", "yes"); }

// True also when there is no document. The nobinaries attribute counts by being present, whatever
// its value; without it the whole tree is searched.
int GetProductHasNoBinaries(install_info* info)
{
    xmlNodePtr root = root_of(info);
    return !root || xml_prop(root, "nobinaries") || !any_binary(root);
}

// Looks for "yes" anywhere in the value, and unlike root_prop_is it minds the case.
int GetProductHasPromptBinaries(install_info* info)
{
    const char* value = xml_prop(root_of(info), "promptbinaries");
    return value && std::strstr(value, "yes");
}

// Only the first letter is tested, in lower case: "true", "yes" and "y" all count, "Yes" and "1"
// don't.
int GetProductReinstall(install_info* info)
{
    const char* value = xml_prop(root_of(info), "reinstall");
    return value && (value[0] == 't' || value[0] == 'y');
}

int GetProductNumComponents(install_info* info)
{
    int count = 0;
    // Counts direct children of the root only. The sum relies on xml_is giving exactly 1 for a
    // match.
    if (xmlNodePtr root = root_of(info))
        for (xmlNodePtr node = root->children; node; node = node->next)
            count += xml_is(node, "component");
    return count;
}

// More than a query: each cdrom element is handed to add_cdrom_entry, and the result is the number
// of entries it accepted.
int GetProductCDROMDescriptions(install_info* info)
{
    int count = 0;
    xmlNodePtr root = root_of(info);
    if (!root)
        return 0;
    for (xmlNodePtr node = root->children; node; node = node->next) {
        if (!xml_is(node, "cdrom"))
            continue;
        std::string text = xml_text(info->config, node);
        // The string made by first_line lives until the end of this condition, so its pointer is
        // good only during the call.
        if (add_cdrom_entry(info, xml_prop(node, "id"), xml_prop(node, "name"),
                            first_line(text.c_str()).c_str()))
            ++count;
    }
    return count;
}

const char* GetProductEULA(install_info* info) { return GetProductEULANode(info, root_of(info)); }

const char* GetProductEULANode(install_info* info, xmlNodePtr node)
{
    return named_file(info, node, "eula", _("Duplicate matching EULA entries in XML file!"));
}

const char* GetProductREADME(install_info* info)
{
    return named_file(info, root_of(info), "readme", _("Duplicate matching README entries in XML file!"));
}

// The first remove_msg that fits the locale wins, cut to 8191 bytes. The text stays valid until
// the next call that finds a message.
const char* GetProductMessage(install_info* info)
{
    static std::string message;
    xmlNodePtr root = root_of(info);
    if (!root)
        return nullptr;
    for (xmlNodePtr node = root->children; node; node = node->next) {
        if (xml_is(node, "remove_msg") && match_locale(xml_prop(node, "lang"))) {
            message = all_lines(xml_text(info->config, node).c_str());
            if (message.size() > 8191)
                message.resize(8191);
            return message.c_str();
        }
    }
    return nullptr;
}

char* GetLocalURL(install_info* info)
{
    const char* local = xml_prop(root_of(info), "localurl");
    if (!local)
        return nullptr;
    char cwd[4096];
    if (!getcwd(cwd, sizeof cwd))
        cwd[0] = '\0';
    std::string url = std::string("file://") + cwd + "/" + local;
    if (url.size() > 4094)
        url.resize(4094);
    return strdup(url.c_str());
}

// Returns null when the record can't be made, the description can't be parsed or has no root, or
// the product name is refused. The order matters: the name comes first because the product lookup
// and the default path are built from it, and an existing installation is applied after the
// default path so that it wins.
install_info* create_install(const char* configfile, const char* install_path,
                             const char* binary_path, const char* product_prefix)
{
    install_info* info = new_install_record();
    if (!info) {
        std::fprintf(stderr, "%s", _("Out of memory\n"));
        return nullptr;
    }
    info->config = load_description(configfile);
    if (!info->config || !xmlDocGetRootElement(info->config)) {
        if (info->config)
            xmlFreeDoc(info->config);
        delete_install(info);
        return nullptr;
    }
    info->name = GetProductName(info);
    // The name names the product's files in the database: one that cannot
    // is refused now, before anything is run or written.
    if (!quor_valid_productname(info->name)) {
        // A description without the product attribute ends up here too, since GetProductName then
        // gives an empty string.
        if (info->name[0])
            std::fprintf(stderr, _("The product name '%s' cannot be used: it must be a file name without '/'.\n"),
                         info->name);
        else
            std::fprintf(stderr, "%s", _("The product has no name: the description's 'product' attribute is empty.\n"));
        xmlFreeDoc(info->config);
        info->config = nullptr;
        delete_install(info);
        return nullptr;
    }
    info->desc = GetProductDesc(info);
    info->version = GetProductVersion(info);
    info->update_url = GetProductUpdateURL(info);
    info->arch = detect_arch();
    info->libc = detect_libc();
    info->distro = detect_distro(&info->distro_maj, &info->distro_min);
    log_quiet(_("Detected distribution: %s %d.%d"), distribution_name[info->distro],
              info->distro_maj, info->distro_min);

    // Null here means no installation of this name was opened; the block further down depends on
    // that.
    info->product = quor_openproduct(info->name);
    // named_file resolves licence and read-me names against this folder. A failure is reported,
    // but setup carries on.
    if (!getcwd(info->setup_path, sizeof info->setup_path))
        perror("create_install: getcwd");
    info->args = GetRuntimeArgs(info);

    std::string path = std::string(GetDefaultPath(info)) + "/" + info->name;
    // As the front ends take a typed path: "~" is the home, and a relative
    // path is below the folder setup was started in.
    set_installpath(info, disable_install_path && install_path ? install_path : path.c_str());
    // The default for the links folder; a path from the command line replaces it when
    // disable_binary_path is set, otherwise the description's binarypath does if there is one.
    std::snprintf(info->symlinks_path, sizeof info->symlinks_path, "/usr/local/bin");
    info->play_binary[0] = '\0';
    if (disable_binary_path && binary_path)
        std::snprintf(info->symlinks_path, sizeof info->symlinks_path, "%s", binary_path);
    else if (const char* bin = GetProductDefaultBinaryPath(info))
        std::snprintf(info->symlinks_path, sizeof info->symlinks_path, "%s", bin);
    std::snprintf(info->prefix, sizeof info->prefix, "%s", product_prefix ? product_prefix : "");

    // An installed product keeps its place: its recorded root replaces the path chosen above, and
    // the flag is set to mark the path as fixed.
    if (info->product) {
        std::snprintf(info->install_path, sizeof info->install_path, "%s",
                      quor_getinfo_product(info->product)->root);
        disable_install_path = 1;
        if (const char* comp = GetProductComponent(info)) {
            // info->component is set here only when the component is new to the installed product.
            if (!quor_find_component(info->product, comp))
                info->component = quor_create_component(info->product, comp,
                                                         info->version ? info->version : "");
        }
    }
    if (const char* url = GetProductURL(info))
        info->lookup = open_lookup(info, url);
    mark_cmd_options(info, xmlDocGetRootElement(info->config), 0);
    return info;
}
