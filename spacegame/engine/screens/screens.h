#pragma once
// The game's screens: the main menu, the options menu with the key
// configuration, and the flight screen's dialogs that the input opens.
#include "nyxal.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- main menu ---- */

extern SDL_Surface *background, *bak, *bak_text;
extern SDL_Surface *new_game, *load_game, *tutorial, *configure, *leave_nyxal;
extern SDL_Surface *new_game_h, *load_game_h, *tutorial_h, *configure_h, *leave_nyxal_h;
extern Uint8 alphas[5];
extern Uint8 menu_update;
extern int mouse_x, mouse_y;
extern int which;
extern Uint32 last_credit_time;

void menu(void);
void display_logo(const char* path);
void fade_in(SDL_Surface* picture, unsigned int ms);
void load_background(void);
void draw_background(void);
void load_menu_text(void);
void unload_menu_text(void);
void draw_menu_text(void);
int menu_get_input(void);
int mouse_over(SDL_Surface* picture, int x, int y);
void menu_update_frame(void);
void adjust_alpha(int button);
void set_initial_alpha(void);
void menu_draw_frame(void);
void menu_update_messages(void);
void menu_warning(void);

/* ---- options, key configuration, save menu ---- */

extern int continue_playing;
int options(int in_game);
int config_controls(void);
void draw_labels(void);
void handle_rect(int x, int y);
int get_new_key(void);
int save_game_menu(void);

/* ---- flight-screen dialogs (the space screens) ---- */

void hail(void);
void toggle_land(void);
void nav_map(void);
void board_ship(void);
void ship_status(void);

#ifdef __cplusplus
}
#endif
