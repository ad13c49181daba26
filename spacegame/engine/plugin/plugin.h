#pragma once
// Outfit plug-ins: the record every plug-in exports, its shop entry, and
// the loader that opens the fixed list of files and drives them.
#include "nyxal.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct commodity_info {
    SDL_Surface* image;
    SDL_Surface* description_image;
    int price;
    char* description;
} commodity_info;

typedef struct plugin_record {
    int (*init)(void);
    commodity_info* (*info)(void);
    int (*equip)(void);
    int (*unequip)(void);
    void (*deinit)(void);
    void (*erase)(void);
    void (*update)(void);
    void (*draw)(void);
    void (*reset)(void);
    const char* name;
    Uint8 draw_flag;
} plugin_record;

typedef struct plugin_slot {
    plugin_record* record;
    void* handle;
} plugin_slot;

#define MAX_PLUGINS 50
#define NUM_PLUGIN_FILES 7

extern plugin_slot* plugins[MAX_PLUGINS];
extern int num_plugins;
extern const char* const plugin_files[NUM_PLUGIN_FILES];

int init_plugins(void);
int load_plugin(const char* path);
void uninit_plugins(void);
void reset_plugins(void);
void plugins_erase(void);
void plugins_update(void);
void plugins_draw(void);
commodity_info* plugin_find_upgrade_commodity(const char* name);
int plugin_do_equip(const char* name);

/* What each plug-in file exports. */
plugin_record* get_plugin_pointer(void);

#ifdef __cplusplus
}
#endif
