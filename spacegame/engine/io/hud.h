/*
 * Declares the tables that a theme fills and the calls that load, draw and erase the HUD from
 * them. init_hud fills the tables through the add_ functions and uninit_hud frees them; between
 * the two, draw_hud and erase_hud read them together with the player's state. All of it is shared
 * global state without locking, so the calls belong on one thread.
 */
#pragma once
// The head-up display of the flight screen and its theme file.
#include "nyxal.h"

#ifdef __cplusplus
extern "C" {
#endif

#define MAX_HUD_FONTS 3
#define MAX_HUD_LABELS 15
#define MAX_HUD_BITMAPS 15
#define HUD_TEXT_SIZE 80

typedef struct hud_font {
    // Longer names are cut to 19 characters and a terminator.
    char name[20];
    TTF_Font* font;
} hud_font;

typedef struct hud_label {
    // Borrowed from the fonts table; null when the handle matched nothing, and the label is then
    // skipped.
    hud_font* font;
    char text[HUD_TEXT_SIZE];
    int x, y;
    Uint8 redraw;
} hud_label;

typedef struct hud_bitmap {
    // Owned by the table and freed when the theme is released.
    SDL_Surface* image;
    int x, y;
    Uint8 redraw;
} hud_bitmap;

typedef struct hud_colour {
    Uint8 r, g, b;
} hud_colour;

typedef struct hud_gauge {
    int name_x, name_y;
    hud_font* font;
    int type;
    int x, y, w, h;
    hud_colour outline;
    hud_colour bar;
    int redraw;
} hud_gauge;

typedef struct hud_message_queue {
    SDL_Surface* shown;
    // The value of current_time after which shown is removed.
    Uint32 ends;
    // Waiting messages, oldest first; an empty text marks a free slot.
    char texts[3][HUD_TEXT_SIZE];
    Uint32 times[3];
} hud_message_queue;

extern hud_font fonts[MAX_HUD_FONTS];
extern int num_fonts;
extern hud_label labels[MAX_HUD_LABELS];
extern int num_labels;
extern hud_bitmap bitmaps[MAX_HUD_BITMAPS];
extern int num_bitmaps;
extern hud_gauge hud_shield, hud_weapon1, hud_weapon2;
extern hud_message_queue hud_messages;
extern SDL_Surface* credits_surface;
extern SDL_Surface* targetting_surface;
extern hud_colour sc_black;

int init_hud(const char* theme);
void uninit_hud(void);
void draw_hud(int full);
void erase_hud(int full);
void hud_message(const char* text, Uint32 duration);
void draw_progress_bar(int x, int y, int w, int h, double fraction, hud_colour outline, hud_colour bar);
void draw_target_info(void);
void erase_target_info(void);
hud_font* get_handle(const char* name);
void add_font(const char* name, const char* file, int size);
void add_label(const char* text, const char* handle, int x, int y, int redraw);
void add_bitmap(const char* file, int x, int y, int redraw);
int hud_get_type(const char* type);
/* The fill of a weapon's bar: 0.01 for an empty slot, full once a second
   has passed since its last shot, refilling linearly during that second. */
double weapon_bar_fraction(weapon_record* weapon, Uint32 last_shot, Uint32 now);

#ifdef __cplusplus
}
#endif
