#include "plugins.h"

#include "intl.h"

#include <cstdlib>
#include <cstring>

namespace {

struct plugin_list {
    SetupPlugin* plugin;
    void* dl;
    plugin_list* next;
};

plugin_list* plugins = nullptr;
SetupPlugin* const static_plugins[] = {&cpio_plugin, &tar_plugin, nullptr};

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
