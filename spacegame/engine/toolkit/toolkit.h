/*
 * Lets a screen build its controls as plain C structs and run them in a modal loop. nx_gui_init
 * must come first; a screen then creates a session and controls that carry its pointer, and the
 * controls enter registries shared by all screens. nx_main takes an event, asks the check
 * functions which control of that session was hit and redraws it, until nx_main_quit, Escape or a
 * quit signal sets quit. The destroy functions take controls out of the registries again, and
 * nx_gui_quit disposes of what is left.
 */
#pragma once
// The widget toolkit of the in-game screens: a theme loaded once, nine
// fixed registries of live controls, sessions (one per modal screen),
// windows over saved backgrounds, the modal loop and the controls. It
// draws through the engine's drawing layer and knows nothing of the
// screens that use it.
#include "nyxal.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef void (*gui_callback)(void);
typedef void (*gui_rect_callback)(int x, int y);

typedef struct gui_session {
    // nx_main does not reset it: once quit is set, a further nx_main on the same session leaves
    // its loop at once, so a screen that runs again takes a new session.
    char quit;
    SDL_Event event;
} gui_session;

typedef struct gui_window {
    int x, y, w, h;
    // Drawn once by nx_create_window with an alpha of 200 out of 255, so about a fifth of what
    // lies beneath shows through.
    SDL_Surface* rendered;
    // The pixels under the window at creation or at the last nx_recache_window; hiding blits them
    // back. The window owns both surfaces.
    SDL_Surface* background;
} gui_window;

typedef struct gui_button {
    int x, y, w, h;
    SDL_Surface* rendered;
    gui_callback callback;
    char pressed;
    char visible;
    char* label;
    gui_session* session;
} gui_button;

typedef struct gui_text {
    int x, y;
    int box_w, box_h;
    int needs_update;
    const char* text;
    Uint32 created;
} gui_text;

#define TABLE_ROWS 10
#define TABLE_COLS 10
#define TABLE_LOOKUP_GRID 75

typedef struct gui_table_cell {
    // Null marks the cell as free. Borrowed, like description_image: nx_destroy_table frees
    // neither.
    SDL_Surface* image;
    SDL_Surface* description_image;
    int value;
    char selected;
    int price;
    char name[80];
    // The table's own copy, freed with it, so a pointer from get_table_element_text lives only as
    // long as the table.
    char* text;
} gui_table_cell;

typedef struct gui_table {
    int x, y, w, h;
    int cell_w, cell_h;
    gui_table_cell cells[TABLE_ROWS][TABLE_COLS];
    gui_callback callback;
    gui_session* session;
} gui_table;

#define LISTBOX_ITEMS 80

typedef struct gui_listbox {
    int x, y, w, h;
    char* left[LISTBOX_ITEMS];
    char* right[LISTBOX_ITEMS];
    char selected[LISTBOX_ITEMS];
    int values[LISTBOX_ITEMS];
    gui_callback callback;
    gui_session* session;
} gui_listbox;

typedef struct gui_checkbox {
    int x, y;
    int state;
    // nx_main runs the callbacks of groups, list boxes and tables itself, but for a checkbox it
    // only calls check_checkboxes and redraws.
    gui_callback callback;
    gui_session* session;
} gui_checkbox;

#define RADIO_BUTTONS 8

typedef struct gui_radio_button {
    char* label;
    char on;
    int value;
} gui_radio_button;

typedef struct gui_radio_group {
    gui_radio_button* buttons[RADIO_BUTTONS];
    gui_callback callback;
    int x, y;
    gui_session* session;
} gui_radio_group;

typedef struct gui_rect {
    int x, y, w, h;
    gui_rect_callback callback;
    gui_session* session;
} gui_rect;

typedef struct gui_timer {
    Uint32 interval;
    // Tick count of the last run, 0 at first. With interval 1000 and last 5000, a check at 6000
    // does nothing; one at 6040 runs the callback and stores 6040, so the next run is due after
    // 7040.
    Uint32 last;
    gui_callback callback;
    gui_session* session;
    // The SDL timer that wakes the waiting loop, first after 55 ms and then every 110 ms, whatever
    // interval says.
    SDL_TimerID id;
} gui_timer;

/* ---- registries ---- */

#define MAX_WINS 3
// The limits count controls of all sessions together, so a dialog's buttons share these 25 slots
// with the screen that opened it.
#define MAX_BTNS 25
#define MAX_TXTS 30
#define MAX_TABLES 2
#define MAX_LISTBOXES 3
#define MAX_CHECKBOXES 15
#define MAX_RADIO_GRPS 3
#define MAX_RECTS 1
// While one timer lives, nx_create_timer returns null for a second.
#define MAX_TIMERS 1

extern gui_window* in_wins[MAX_WINS];
extern gui_button* in_btns[MAX_BTNS];
extern gui_text* in_txts[MAX_TXTS];
extern gui_table* in_tables[MAX_TABLES];
extern gui_listbox* in_listboxes[MAX_LISTBOXES];
extern gui_checkbox* in_checkboxes[MAX_CHECKBOXES];
extern gui_radio_group* in_radio_grps[MAX_RADIO_GRPS];
extern gui_rect* in_rects[MAX_RECTS];
extern gui_timer* in_timers[MAX_TIMERS];

int keep_track_of_win(gui_window* w);
int lose_track_of_win(gui_window* w);
int keep_track_of_btn(gui_button* b);
int lose_track_of_btn(gui_button* b);
int keep_track_of_txt(gui_text* t);
int keep_track_of_table(gui_table* t);
int lose_track_of_table(gui_table* t);
int keep_track_of_listbox(gui_listbox* l);
int lose_track_of_listbox(gui_listbox* l);
int keep_track_of_checkbox(gui_checkbox* c);
int lose_track_of_checkbox(gui_checkbox* c);
int keep_track_of_radio_group(gui_radio_group* g);
int lose_track_of_radio_group(gui_radio_group* g);
int keep_track_of_rect(gui_rect* r);
int lose_track_of_rect(gui_rect* r);
int keep_track_of_timer(gui_timer* t);
int lose_track_of_timer(gui_timer* t);

/* ---- theme ---- */

extern SDL_Surface *window_bg, *window_bg2, *window_corner_ul, *window_corner_ur, *window_corner_ll,
    *window_corner_lr, *window_border_hor, *window_border_ver, *listbox_scroll_up, *listbox_scroll_down,
    *checkbox_on, *checkbox_off, *radio_on, *radio_off;
extern TTF_Font* gui_font_small;
extern TTF_Font* gui_font_large;

int nx_gui_init(void);
void nx_gui_quit(void);

/* Draws the theme frame over the whole of target with background as its
   fill. The images are opaque, so the fill equals the background's top-left
   pixel and each border its first row or column stretched; the result is
   pixel for pixel that of blitting every image at every pixel. */
void nx_draw_theme_frame(SDL_Surface* target, SDL_Surface* background);
SDL_Surface* nx_create_frame_surface(int w, int h, SDL_Surface* background);

/* ---- sessions and the modal loop ---- */

/* Seams: the loop's event wait and the mouse state the menu reads; tests
   script them. */
extern int (*nx_wait_event)(SDL_Event* event);
extern Uint8 (*nx_mouse_state)(int* x, int* y);

gui_session* create_session(void);
int destroy_session(gui_session* session);
// Blocks until quit is set. Escape closes on its release, and only if this loop also saw the
// press, so a release left over from the screen before does not close it.
void nx_main(gui_session* session);
// Sets the flag only: the current pass of the loop still updates, flips and checks timers before
// it ends.
gui_session* nx_main_quit(gui_session* session);

/* ---- windows ---- */

gui_window* nx_create_window(int x, int y, int w, int h);
SDL_Surface* nx_render_window(gui_window* window);
void fade_in_window(gui_window* window);
void nx_show_window(gui_window* window);
// Restores the saved background, so overlapping windows are to be hidden in the reverse order of
// showing.
void nx_hide_window(gui_window* window);
// Call it while the window is hidden, or its own pixels become the background.
void nx_recache_window(gui_window* window);
// Leaves the screen as it is; hide the window first to get the pixels back.
int nx_destroy_window(gui_window* window);
/* Runs draw, which paints the flight view (the HUD), and puts the shown
   windows' pixels back over it: what lies under a window changes, the
   window stays on top. */
void nx_keep_windows_on_top(void (*draw)(void));

/* ---- controls ---- */

gui_button* nx_create_button(int x, int y, int w, int h, const char* label, gui_session* session);
SDL_Surface* nx_render_button(gui_button* button);
void nx_show_button(gui_button* button);
void nx_button_set_visible(gui_button* button, char visible);
void associate_button_event(gui_button* button, gui_callback callback);
int nx_destroy_button(gui_button* button);
// nx_main passes fire as 0 on a press and 1 on a release.
gui_button* check_buttons(int x, int y, int fire, gui_session* session);

gui_text* nx_create_text(int x, int y, int box_w, int box_h, const char* text);
int txt_needs_updating(void);
void update_txt(void);

gui_table* nx_create_table(int x, int y, int w, int h, gui_session* session);
int add_element_to_table(gui_table* table, SDL_Surface* image, int value, const char* text, int price,
                         const char* name, SDL_Surface* description_image);
void nx_show_table(gui_table* table);
gui_table* check_tables(int x, int y, gui_session* session);
int get_table_element_clicked_on(gui_table* table, int x, int y);
void table_set_selected(gui_table* table, int value);
int get_selected_element(gui_table* table);
const char* get_table_element_text(gui_table* table, int value);
int get_table_element_price(gui_table* table, int value);
SDL_Surface* get_table_element_desc_surface(gui_table* table, int value);
const char* get_table_element_name(gui_table* table, int value);
void associate_table_event(gui_table* table, gui_callback callback);
int nx_destroy_table(gui_table* table);

gui_listbox* nx_create_listbox(int x, int y, int w, int h, gui_session* session);
int add_item_to_listbox(gui_listbox* listbox, const char* left, const char* right, int value);
int remove_item_from_listbox(gui_listbox* listbox, const char* left, const char* right, int value);
int get_listbox_selected_item(gui_listbox* listbox);
// Comes before the redraw and the callback in nx_main, so both follow the new choice.
void highlight_selected(gui_listbox* listbox, int x, int y);
void nx_show_listbox(gui_listbox* listbox);
gui_listbox* check_listboxes(int x, int y, gui_session* session);
void associate_listbox_event(gui_listbox* listbox, gui_callback callback);
int nx_destroy_listbox(gui_listbox* listbox);

gui_checkbox* nx_create_checkbox(int x, int y, int state, gui_session* session);
void associate_checkbox_event(gui_checkbox* checkbox, gui_callback callback);
int nx_destroy_checkbox(gui_checkbox* checkbox);
void nx_show_checkbox(gui_checkbox* checkbox);
gui_checkbox* check_checkboxes(int x, int y, gui_session* session);

gui_radio_group* nx_create_radio_group(int x, int y, gui_session* session);
int add_radio_btn_to_group(gui_radio_group* group, const char* label, int value);
void associate_radio_grp_event(gui_radio_group* group, gui_callback callback);
void nx_show_radio_grp(gui_radio_group* group);
gui_radio_group* check_radio_groups(int x, int y, gui_session* session);
void set_radio_grp_toggle(gui_radio_group* group, int slot);
int get_radio_group_selected(gui_radio_group* group);
int nx_destroy_radio_group(gui_radio_group* group);

gui_rect* nx_create_rect(int x, int y, int w, int h, gui_session* session);
void associate_rect_event(gui_rect* rect, gui_rect_callback callback);
int nx_destroy_rect(gui_rect* rect);
void check_rects(int x, int y, gui_session* session);

gui_timer* nx_create_timer(Uint32 interval, gui_session* session);
// Runs on SDL's timer thread, so it touches no control and only pushes an event; check_timers then
// runs the callback from the loop.
Uint32 sdl_timer_callback(Uint32 interval, void* param);
void check_timers(gui_session* session);
void associate_timer_event(gui_timer* timer, gui_callback callback);
int nx_destroy_timer(gui_timer* timer);

/* ---- common dialogs ---- */

extern gui_session* commdlg_session;
extern int response;
int error_dlg(const char* message);
int question(const char* message);
int feature_not_implemented(void);

#ifdef __cplusplus
}
#endif
