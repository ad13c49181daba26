#pragma once
// Keyboard input of the flight screen, the key-binding file and
// screenshots.
#include "nyxal.h"

#include <time.h>

#ifdef __cplusplus
extern "C" {
#endif

#define NUM_KEYS 21
#define NUM_POST_DRAW 6

enum key_binding {
    KEY_QUIT, KEY_ROTATE_LEFT, KEY_ROTATE_RIGHT, KEY_THRUST, KEY_BOOSTER, KEY_PRIMARY, KEY_SECONDARY,
    KEY_SCREENSHOT, KEY_SELECT, KEY_PLUS, KEY_MINUS, KEY_TOGGLE_AUDIO, KEY_OPTIONS, KEY_LAND, KEY_STATUS,
    KEY_NAV_MAP, KEY_HAIL, KEY_CYCLE_TARGET, KEY_CLEAR_TARGET, KEY_NEAREST_TARGET, KEY_BOARD
};

enum post_draw_request { DRAW_SCREENSHOT, DRAW_HAIL, DRAW_LAND, DRAW_OPTIONS, DRAW_NAV_MAP, DRAW_BOARD };

extern Sint32 keys[NUM_KEYS];
extern Uint8 key_locks[NUM_KEYS];
extern Uint8 tracked_keys[7];
extern Uint8 post_draw[NUM_POST_DRAW];

/* The file's version: 0.2 in single precision, widened to a double. */
extern const Uint8 input_file_version[8];

/* Seam: the key-state array that get_input polls; tests set it. */
extern Uint8* (*nx_key_state)(int* numkeys);

int get_input(void);
int do_post_draw(void);
int load_input_cfg(void);
int save_keybindings(void);
void set_default_keybindings(void);
void lock_keys(void);
void unlock_keys(void);
void lock_key(const char* name);
void unlock_key(const char* name);
void clear_events(void);
const char* get_key_name(int code);
int get_assigned_key(const char* name);
char* time_stamp(void);
char* format_time_stamp(const struct tm* when);

#ifdef __cplusplus
}
#endif
