#include "plugins.h"

#include "file.h"
#include "intl.h"
#include "log.h"

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

struct plugin_list {
    SetupPlugin* plugin;
    void* dl;
    plugin_list* next;
};

plugin_list* plugins = nullptr;
SetupPlugin* const static_plugins[] = {&cpio_plugin, &tar_plugin, nullptr};

std::string normalise_member(const char* name)
{
    std::string rel = name;
    while (rel.rfind("./", 0) == 0)
        rel.erase(0, 2);
    return rel;
}

} // namespace

int InitPlugins()
{
    for (int i = 0; static_plugins[i]; ++i)
        RegisterPlugin(static_plugins[i], nullptr);
    return 1;
}

int RegisterPlugin(SetupPlugin* plugin, void* dl)
{
    auto* node = static_cast<plugin_list*>(std::malloc(sizeof(plugin_list)));
    if (!node)
        return 0;
    node->plugin = plugin;
    node->dl = dl;
    node->next = plugins;
    plugins = node;
    return plugin->InitPlugin ? plugin->InitPlugin() : 1;
}

int FreePlugins()
{
    int total = 0;
    while (plugins) {
        plugin_list* next = plugins->next;
        if (plugins->plugin->FreePlugin)
            total += plugins->plugin->FreePlugin();
        std::free(plugins);
        plugins = next;
    }
    return total;
}

SetupPlugin* FindPluginForFile(const char* path)
{
    const char* base = std::strrchr(path, '/');
    base = base ? base + 1 : path;
    if (!std::strchr(base, '.'))
        return nullptr;
    size_t len = std::strlen(path);
    for (plugin_list* node = plugins; node; node = node->next) {
        for (unsigned i = 0; i < node->plugin->num_extensions; ++i) {
            const char* ext = node->plugin->extensions[i];
            size_t elen = std::strlen(ext);
            if (elen <= len && std::strcmp(path + len - elen, ext) == 0)
                return node->plugin;
        }
    }
    return nullptr;
}

void DumpPlugins(FILE* out)
{
    std::fprintf(out, "%s", _("Registered plugins :\n\n"));
    for (plugin_list* node = plugins; node; node = node->next) {
        SetupPlugin* p = node->plugin;
        std::fprintf(out, _("\tDescription: %s\n\tVersion: %s\n\tAuthor: %s\n"), p->description, p->version,
                     p->author);
        if (!node->dl)
            std::fprintf(out, "%s", _("\tPlugin is statically linked.\n"));
        std::fprintf(out, _("\tRecognizes %d extensions: "), int(p->num_extensions));
        for (unsigned i = 0; i < p->num_extensions; ++i)
            std::fprintf(out, "%s ", p->extensions[i]);
        std::fprintf(out, "\n\n");
    }
}

bool member_path_allowed(const char* dest, const char* name)
{
    std::string rel = normalise_member(name);
    if (rel.empty() || rel == "." || rel == "./")
        return true;
    if (!path_stays_inside(rel) || !no_links_between(dest, rel)) {
        log_warning(_("Refusing to unpack '%s' outside the install folder"), name);
        return false;
    }
    return true;
}

namespace {

// Whether a ".." of the target comes after a link that already stands in
// the destination: such a ".." climbs from where the link really leads, not
// from where its text suggests.
bool climbs_after_link(const std::string& dest, const std::string& rel)
{
    std::string path = dest;
    bool through_link = false;
    size_t start = 0;
    while (start <= rel.size()) {
        size_t end = rel.find('/', start);
        std::string part = rel.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (part == "..") {
            if (through_link)
                return true;
            path.resize(path.rfind('/'));
        } else if (!part.empty() && part != ".") {
            path += "/" + part;
            struct stat st;
            if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
                through_link = true;
        }
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return false;
}

} // namespace

bool member_link_allowed(const char* dest, const char* name, const char* target)
{
    std::string rel = normalise_member(name);
    size_t slash = rel.rfind('/');
    std::string where = slash == std::string::npos ? std::string() : rel.substr(0, slash + 1);
    if (target[0] == '/' || !path_stays_inside(where + target) || climbs_after_link(dest, where + target)) {
        log_warning(_("Refusing to unpack the link '%s' pointing outside the install folder"), name);
        return false;
    }
    return true;
}

bool skip_bytes(install_info* info, unsigned long long count, stream* input)
{
    char buf[8192];
    while (count > 0) {
        int want = int(count < sizeof buf ? count : sizeof buf);
        int got = file_read(info, buf, want, input);
        if (got <= 0)
            return false;
        count -= unsigned(got);
    }
    return true;
}
