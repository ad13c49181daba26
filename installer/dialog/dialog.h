#pragma once
// The installer's full-screen dialog boxes on curses: one dialog runs at a
// time, state lives in globals, and a widget returns only when the user has
// answered.
#include <curses.h>

#include <cstdio>

struct DIALOG_VARS {
    FILE* output;
    bool beep_after_signal;
    bool beep_signal;
    bool begin_set;
    bool cant_kill;
    bool cr_wrap;
    bool dlg_clear_screen;
    bool item_help;
    bool nocancel;
    bool print_siz;
    bool separate_output;
    bool size_err;
    bool tab_correct;
    const char* backtitle;
    const char* default_item;
    const char* title;
    char input_result[2049];
    int aspect_ratio;
    int begin_x;
    int begin_y;
    int sleep_secs;
    int tab_len;
    int wrap_width;
};

struct DIALOG_CALLBACK {
    DIALOG_CALLBACK* next;
    FILE* input;
    WINDOW* win;
    bool keep_bg;
    bool bg_task;
    bool (*handle_getc)(DIALOG_CALLBACK* p, int ch, int* result);
};

struct DIALOG_WINDOWS {
    DIALOG_WINDOWS* next;
    WINDOW* normal;
    WINDOW* shadow;
};

struct DIALOG_STATE {
    DIALOG_CALLBACK* getc_callbacks;
    DIALOG_CALLBACK* getc_redirect;
    DIALOG_WINDOWS* all_windows;
};

extern DIALOG_VARS dialog_vars;
extern DIALOG_STATE dialog_state;
extern int screen_initialized;
extern bool use_colors;
extern bool use_shadow;
extern FILE* pipe_fp;

// The drawing roles: each indexes `attributes` and `color_table`.
enum dialog_slot {
    SLOT_SCREEN,
    SLOT_SHADOW,
    SLOT_BODY,
    SLOT_TITLE,
    SLOT_BORDER,
    SLOT_BUTTON_SEL,
    SLOT_BUTTON,
    SLOT_BUTTON_KEY_SEL,
    SLOT_BUTTON_KEY,
    SLOT_BUTTON_LABEL_SEL,
    SLOT_BUTTON_LABEL,
    SLOT_INPUT,
    SLOT_INPUT_BORDER,
    SLOT_SEARCH,
    SLOT_SEARCH_TITLE,
    SLOT_SEARCH_BORDER,
    SLOT_POSITION,
    SLOT_LIST,
    SLOT_LIST_BORDER,
    SLOT_ITEM,
    SLOT_ITEM_SEL,
    SLOT_TAG,
    SLOT_TAG_SEL,
    SLOT_TAG_KEY,
    SLOT_TAG_KEY_SEL,
    SLOT_CHECK,
    SLOT_CHECK_SEL,
    SLOT_UP_ARROW,
    SLOT_DOWN_ARROW,
    SLOT_ITEM_HELP,
    SLOT_COUNT
};
extern chtype attributes[SLOT_COUNT];
extern int color_table[SLOT_COUNT][3];

// A click inside a mouse region arrives as this plus the region's code.
constexpr int M_EVENT = 512;

// Screen.
int init_dialog();
void end_dialog();
// Ends the dialog screen and leaves the terminal cleared.
void end_dialog_cleared();
void color_setup();
void dialog_clear();
// The screen after the terminal changed its size, for a box to be drawn
// on again: cleared, with the back title.
void dialog_clear_resized();
void put_backtitle();
void attr_clear(WINDOW* win, int height, int width, chtype attr);

// Windows.
WINDOW* new_window(int height, int width, int y, int x);
WINDOW* sub_window(WINDOW* parent, int height, int width, int y, int x);
void del_window(WINDOW* win);
// Deletes a window that stays drawn on the screen: nothing beneath it is
// drawn again.
void forget_window(WINDOW* win);
void dlg_set_focus(WINDOW* parent, WINDOW* win);

// Drawing.
void draw_box(WINDOW* win, int y, int x, int height, int width, chtype boxchar, chtype borderchar);
void draw_shadow(WINDOW* win, int y, int x, int height, int width);
void draw_title(WINDOW* win, const char* title);
void draw_bottom_box(WINDOW* win);
// A centred box with its frame, button bar, title and wrapped prompt;
// where it stands goes to y and x.
WINDOW* open_prompt_box(const char* title, const char* prompt, int height, int width, int* y, int* x);

// Text layout and sizing.
void print_autowrap(WINDOW* win, const char* prompt, int height, int width);
// The lines print_autowrap gives the prompt in a box this wide.
int dlg_prompt_lines(const char* prompt, int width);
void auto_size(const char* title, const char* prompt, int* height, int* width, int boxlines, int mincols);
void auto_sizefile(const char* title, const char* file, int* height, int* width, int boxlines, int mincols);
void calc_listh(int* height, int* list_height, int item_no);
int calc_listw(int item_no, char** items, int group);
int box_x_ordinate(int width);
int box_y_ordinate(int height);
void ctl_size(int height, int width);
void print_size(int height, int width);

// Text in the user's locale. The bytes of the character at s (at most len
// bytes; 1 for a byte that begins none) and the columns it takes (1 for a
// control character or such a byte, shown as a blank or "?").
int dlg_char_size(const char* s, int len, int* columns);
// The columns a text takes.
int dlg_columns(const char* s);
int dlg_columns_n(const char* s, int len);
// Writes one character measured by dlg_char_size.
void dlg_put_char(WINDOW* win, const char* s, int bytes);
// Writes the whole characters of s that fit in columns; the columns used.
int dlg_put_text(WINDOW* win, const char* s, int columns);

// Strings, items and errors.
char* strclone(const char* cprompt);
void tab_correct_str(char* prompt);
void dlg_trim_string(char* s);
int dlg_default_item(char** items, int llen);
void dlg_item_help(const char* txt);
[[noreturn]] void exiterr(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void beeping();

// Keys, background readers and mouse regions.
int dlg_getc(WINDOW* win);
int mouse_wgetch(WINDOW* win);
void dlg_add_callback(DIALOG_CALLBACK* p);
void dlg_remove_callback(DIALOG_CALLBACK* p);
bool dlg_getc_callbacks(int ch, int* fkey);
void killall_bg(int* retval);
void mouse_setbase(int x, int y);
void mouse_mkregion(int y, int x, int height, int width, int code);
struct mseRegion {
    int x, y, X, Y;
    int code;
    mseRegion* next;
};
mseRegion* mouse_region(int y, int x);
void mouse_free_regions();
// Forgets the regions that lie inside the window's screen area.
void mouse_free_window_regions(WINDOW* win);
// Called while a widget waits for a key (lets the caller notice signals).
extern void (*dlg_wait_hook)();
// The screen has become too small for a box, which win shows as far as it
// fits: waits until the terminal changes its size again (true), when the
// box is drawn anew. Nothing of the box can be used meanwhile, so keys mean
// nothing to it; Escape, or an input that ended, still leaves it (false).
bool dlg_wait_for_room(WINDOW* win);

// Scroll markers and buttons.
void dlg_draw_arrows(WINDOW* dialog, int top_arrow, int bottom_arrow, int x, int top, int bottom);
const char** dlg_exit_label();
const char** dlg_ok_label();
const char** dlg_ok_labels();
const char** dlg_yes_labels();
int dlg_button_count(const char** labels);
void dlg_button_sizes(const char** labels, int vertical, int* longest, int* length);
bool dlg_button_x_step(const char** labels, int limit, int* gap, int* margin, int* step);
void dlg_button_layout(const char** labels, int* limit);
void dlg_draw_buttons(WINDOW* win, int y, int x, const char** labels, int selected, int vertical, int limit);
int dlg_char_to_button(int ch, const char** labels);

// The widgets.
int dialog_checklist(const char* title, const char* cprompt, int height, int width, int list_height, int item_no,
                     char** items, int flag, int* results);
int dialog_menu(const char* title, const char* cprompt, int height, int width, int menu_height, int item_no,
                char** items);
int dialog_textbox(const char* title, const char* file, int height, int width);
int dialog_inputbox(const char* title, const char* cprompt, int height, int width, const char* init, int password);
bool dlg_edit_string(char* string, int* offset, int key, bool force);
void dlg_show_string(WINDOW* win, const char* string, int offset, chtype attr, int y_base, int x_base, int x_last,
                     bool hidden, bool force);
int dialog_msgbox(const char* title, const char* cprompt, int height, int width, int pauseopt);
int dialog_yesno(const char* title, const char* cprompt, int height, int width, int dft_no);
void dialog_gauge_begin(int height, int width, int percent);
void dialog_gauge_update(const char* title, const char* prompt, int percent);
void dialog_gauge_end();
// True while a gauge window is open.
bool dialog_gauge_open();
// Whether the terminal's size changed since the open gauge was drawn: it
// is then drawn anew for the new size by the next update. Nothing reads
// keys while the gauge shows, so the terminal itself is asked.
bool dialog_gauge_resized();
int dialog_gauge(const char* title, const char* prompt, int height, int width, int percent);

// Key codes the widgets compare with.
constexpr int DLG_ESC = 27;
constexpr int DLG_TAB = 9;
inline bool dlg_is_enter(int key) { return key == '\n' || key == '\r' || key == KEY_ENTER; }
