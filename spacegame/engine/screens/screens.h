/*
 * Declares, with C linkage, the functions and shared state through which the screens and the rest
 * of the game reach each other. The options, navigation map and shipyard screens follow one
 * pattern: the entry function creates a session and its widgets, hands control to the toolkit's
 * loop, and tears them down once a handler quits the session. Handlers find their session, widgets
 * and lists through globals, not arguments, so a screen is not meant to be opened a second time
 * while it is still running.
 */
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
// Blocks until the menu is left; 0 means the player chose to quit the game, 1 that play goes on.
int options(int in_game);
int config_controls(void);
void draw_labels(void);
void handle_rect(int x, int y);
// Returns an SDL key symbol, or 0 if none was pressed.
int get_new_key(void);
int save_game_menu(void);

/* ---- landing and planet services ---- */

struct gui_session;
// Just pointers to the toolkit's types appear in this header, so forward declarations are enough.
struct gui_table;
struct gui_button;
struct gui_window;
struct gui_listbox;

// Names the planet whose stock shipyard_dialog loads, so it has to be filled in before that call.
extern char parsed_planet[NAME_SIZE];
extern struct gui_session* land_session;
void toggle_land(void);
void land_on(planet_record* planet);
const char* set_planet(const char* name);
int has_trade(const char* name);
int has_upgrade(const char* name);
int has_shipyard(const char* name);
int has_missions(const char* name);
void draw_planet_description(const char* name);

/* ---- upgrade shop ---- */

extern struct gui_session* upgrade_session;
extern struct gui_table* upgrade_tbl;
extern struct gui_session* dlg_session;
void upgrade_ship_dialog(void);
void parse_planet_commodities(struct gui_table* table);
void handle_upgrade_table(void);
void save_drawing_area(void);
void reset_drawing_area(void);
void draw_item_description(struct gui_table* table, int value);
void buy_btn_handle(void);
int which_slot(void);

/* ---- ship status ---- */

extern struct gui_session* status_session;
void ship_status(void);
void draw_status_screen(void);
planet_record* get_nearest_planet(double x, double y);

/* ---- shipyard ---- */

#define MAX_SHIPYARD_SHIPS 15
// Points into the types table and owns nothing. The index of an entry is also its row value in
// sy_table.
extern ship_type_record* shipyard_ships[MAX_SHIPYARD_SHIPS];
extern int sy_num_ships;
extern struct gui_session* sy_session;
extern struct gui_table* sy_table;
extern struct gui_button* sy_buy;
void shipyard_dialog(void);
void sy_leave_handle(void);
void init_shipyard(void);
void parse_shipyard(const char* planet_name);
void add_ship_to_shipyard(const char* type_name);
void add_ships_to_table(void);
void handle_sy_table(void);
void erase_desc_info_area(void);
void draw_desc_info_area(int index);
void get_drawing_area(void);
void sy_buy_handle(void);
// A higher str means a slower turn. The text is a literal and must not be freed.
const char* rotational_ability(int str);

/* ---- navigation map ---- */

#define MAX_NAV_BLIPS 75
// A planet's place on the map in screen pixels. An x of 0 marks the end of the list, and planet
// points into the planets table.
typedef struct nav_blip {
    int x, y;
    planet_record* planet;
    char selected;
} nav_blip;
extern int zoom_factor;
extern double nav_dist;
extern nav_blip nav_blips[MAX_NAV_BLIPS];
extern struct gui_session* nav_session;
void nav_map(void);
void generate_blips(int zoom);
void draw_nav_map(void);
void draw_grid(int zoom, Uint32 colour);
int temp_invert(int zoom);
// Returns the index of the selected blip, or -1 if there is none.
int draw_blips(void);
void zoom_in_btn_handle(void);
void zoom_out_btn_handle(void);
void btn_done_handle(void);
void nav_rect_handle(int x, int y);
void set_nav_selected(int index);

/* ---- hailing, gates and boarding ---- */

#define MAX_HAIL_ITEMS 25
typedef struct hail_item {
    gate_record* gate;
    ship_record* ship;
} hail_item;
extern hail_item hail_items[MAX_HAIL_ITEMS];
extern struct gui_session* hail_session;
extern struct gui_listbox* hail_listbox;
extern struct gui_session* gate_session;
extern gate_record* selected_gate;
void hail(void);
void setup_hail_listbox(void);
void clear_hail_items(void);
void hail_hail_btn_handle(void);
void hail_nm_btn_handle(void);
int hail_gate(gate_record* gate);
void jump_btn_handle(void);
void nm_btn_handle(void);
void hail_ship(ship_record* ship);

extern struct gui_window* board_win;
extern struct gui_button *take_cash, *steal_ship, *abandon_btn;
extern struct gui_session* board_session;
void board_ship(void);

#ifdef __cplusplus
}
#endif
