// The outfit plug-in loader.
#include "plugin.h"
#include "elfcheck.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <string>

extern "C" {

plugin_slot* plugins[MAX_PLUGINS] = {};
int num_plugins = 0;

const char* const plugin_files[NUM_PLUGIN_FILES] = {
    "plugins/glimmet.so", "plugins/lowbeam.so", "plugins/rotskel.so", "plugins/quellport.so",
    "plugins/fennix.so",  "plugins/arcbeam.so", "plugins/scanpod.so",
};

int init_plugins(void)
{
    for (const char* file : plugin_files)
        load_plugin(apply_game_path(file));
    return 0;
}

int load_plugin(const char* path)
{
    if (num_plugins >= MAX_PLUGINS)
        return -1;
    const std::string fault = plugin_file_fault(path);
    if (!fault.empty()) {
        std::printf("Could not load plugin. Error: %s: %s\n", path, fault.c_str());
        return -1;
    }
    plugin_slot* slot = static_cast<plugin_slot*>(std::calloc(1, sizeof(plugin_slot)));
    if (!slot)
        return -1;
    int index = num_plugins;
    plugins[index] = slot;
    // Local scope: a plug-in's own engine copy must not serve the next
    // plug-in's lookups; every plug-in binds to the program's symbols.
    slot->handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (!slot->handle) {
        std::printf("Could not load plugin. Error: %s\n", dlerror());
        std::free(slot);
        plugins[index] = nullptr;
        return -1;
    }
    dlerror();
    void* entry = dlsym(slot->handle, "get_plugin_pointer");
    if (const char* error = dlerror()) {
        std::printf("%s\n", error);
        dlclose(slot->handle);
        std::free(slot);
        plugins[index] = nullptr;
        return -1;
    }
    if (!entry) {
        std::printf("%s: get_plugin_pointer is null\n", path);
        dlclose(slot->handle);
        std::free(slot);
        plugins[index] = nullptr;
        return -1;
    }
    plugin_record* (*get)(void) = reinterpret_cast<plugin_record* (*)(void)>(entry);
    slot->record = get();
    ++num_plugins;
    if (slot->record && slot->record->init)
        slot->record->init();
    return index;
}

void uninit_plugins(void)
{
    for (int i = 0; i < num_plugins; ++i) {
        plugin_slot* slot = plugins[i];
        if (!slot)
            continue;
        if (slot->record && slot->record->deinit)
            slot->record->deinit();
        if (dlclose(slot->handle) != 0)
            std::printf("Error closing shared object file. Error: %s\n", dlerror());
        std::free(slot);
        plugins[i] = nullptr;
    }
    num_plugins = 0;
}

void reset_plugins(void)
{
    for (int i = 0; i < num_plugins; ++i)
        if (plugins[i]->record && plugins[i]->record->reset)
            plugins[i]->record->reset();
}

// Only plug-ins with the draw flag take part in the frame; the others may
// leave these entries null.
static void frame_pass(void (*plugin_record::*pass)(void))
{
    for (int i = 0; i < num_plugins; ++i) {
        plugin_record* r = plugins[i]->record;
        if (r && r->draw_flag && r->*pass)
            (r->*pass)();
    }
}

void plugins_erase(void) { frame_pass(&plugin_record::erase); }
void plugins_update(void) { frame_pass(&plugin_record::update); }
void plugins_draw(void) { frame_pass(&plugin_record::draw); }

static plugin_record* find_plugin(const char* name)
{
    for (int i = 0; i < num_plugins; ++i) {
        plugin_record* r = plugins[i]->record;
        if (r && r->name && name && std::strcmp(r->name, name) == 0)
            return r;
    }
    return nullptr;
}

commodity_info* plugin_find_upgrade_commodity(const char* name)
{
    plugin_record* r = find_plugin(name);
    return r && r->info ? r->info() : nullptr;
}

int plugin_do_equip(const char* name)
{
    plugin_record* r = find_plugin(name);
    return r && r->equip ? r->equip() : 0;
}

}
