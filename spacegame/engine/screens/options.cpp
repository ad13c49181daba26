// The options menu, the key configuration screen and the save menu.
#include "screens.h"

#include "input.h"
#include "toolkit.h"

extern "C" {

// options resets it to 1 on opening and quit_btn_handle sets it to 0; the caller of options gets
// it as the return value.
int continue_playing = 1;

}

namespace {

// The key configuration runs inside a button handler of the options menu, so both sessions are
// open at once and each quit handler needs its own pointer.
gui_session* options_session = nullptr;
gui_session* controls_session = nullptr;
gui_session* save_session = nullptr;

// One line of the key screen: two labels, each with the index of its action in keys.
struct key_row {
    const char* left;
    int left_binding;
    const char* right;
    int right_binding;
};

// The order sets the place on screen: draw_labels and handle_rect both turn a row number into an
// entry here, and both count on eight rows.
const key_row kRows[8] = {
    {"Rotate Left", KEY_ROTATE_LEFT, "Target", KEY_CYCLE_TARGET},
    {"Rotate Right", KEY_ROTATE_RIGHT, "Near Target", KEY_NEAREST_TARGET},
    {"Thruster", KEY_THRUST, "Select", KEY_SELECT},
    {"Primary Fire", KEY_PRIMARY, "Quit", KEY_QUIT},
    {"Secondary Fire", KEY_SECONDARY, "Land", KEY_LAND},
    {"Booster", KEY_BOOSTER, "Board", KEY_BOARD},
    {"Nav Map", KEY_NAV_MAP, "Toggle Audio", KEY_TOGGLE_AUDIO},
    {"Hail", KEY_HAIL, "Screenshot", KEY_SCREENSHOT},
};

void handle_back_btn() { nx_main_quit(options_session); }

void quit_btn_handle()
{
    continue_playing = 0;
    nx_main_quit(options_session);
}

void not_implemented() { feature_not_implemented(); }

// Drops the result of config_controls, since a button handler returns nothing.
void run_config_controls() { config_controls(); }

void handle_done_btn() { nx_main_quit(controls_session); }

void save_okay_btn_handle() { nx_main_quit(save_session); }

// Text drawn straight into the back buffer marks its own tiles.
void screen_text(int x, int y, const char* text, int centred)
{
    // Centred text is taken to have its middle at (x, y): 100 pixels wide at (400, 275), it marks
    // from (350, 265). A width of 0 or less marks nothing.
    int w = draw_text(gui_font, x, y, text, nullptr, centred, -1, -1);
    if (w > 0)
        dirty_rectangle(centred ? x - w / 2 : x, centred ? y - 10 : y, w, 20);
}

} // namespace

extern "C" {

int options(int in_game)
{
    continue_playing = 1;
    options_session = create_session();
    gui_window* window = nx_create_window(275, 125, 250, 300);
    // buttons[5] stays null outside a game, and both loops below pass that null on to the toolkit.
    gui_button* buttons[6] = {};
    buttons[0] = nx_create_button(330, 140, 145, 22, "Configure Controls", options_session);
    associate_button_event(buttons[0], run_config_controls);
    buttons[1] = nx_create_button(330, 180, 145, 22, "Audio Options", options_session);
    associate_button_event(buttons[1], not_implemented);
    buttons[2] = nx_create_button(330, 220, 145, 22, "Detail Settings", options_session);
    associate_button_event(buttons[2], not_implemented);
    buttons[3] = nx_create_button(330, 260, 145, 22, "Save Game", options_session);
    associate_button_event(buttons[3], not_implemented);
    // Alone, this button covers x 315 to 480; in a game it shares the same span with Quit Game,
    // which starts at 405.
    buttons[4] = nx_create_button(315, 390, in_game ? 75 : 165, 22, "Leave Menu", options_session);
    associate_button_event(buttons[4], handle_back_btn);
    if (in_game) {
        buttons[5] = nx_create_button(405, 390, 75, 22, "Quit Game", options_session);
        associate_button_event(buttons[5], quit_btn_handle);
    }
    nx_show_window(window);
    for (gui_button* b : buttons)
        nx_show_button(b);
    // The handlers run inside this call. Leave Menu and Quit Game end it through nx_main_quit, and
    // the widgets are destroyed only afterwards.
    nx_main(options_session);
    SDL_ShowCursor(SDL_DISABLE);
    nx_hide_window(window);
    nx_destroy_window(window);
    for (gui_button* b : buttons)
        nx_destroy_button(b);
    destroy_session(options_session);
    options_session = nullptr;
    return continue_playing;
}

void draw_labels(void)
{
    for (int i = 0; i < 8; ++i) {
        // Rows are 16 pixels apart, one more than the box height, and the last starts at 317.
        // handle_rect divides by the same numbers, so the two must change together.
        int y = 205 + 16 * i;
        const key_row& r = kRows[i];
        const struct {
            const char* label;
            int label_x, box_x, binding;
        } sides[2] = {{r.left, 258, 350, r.left_binding}, {r.right, 420, 515, r.right_binding}};
        for (const auto& s : sides) {
            screen_text(s.label_x, y, s.label, 0);
            draw_rect(s.box_x, y, 60, 15, black);
            // The name stays inside its box, which the next redraw blacks
            // out: nothing of a replaced key's name may outlive it. The
            // normal font's lines are taller than the 15-pixel box and
            // would lose their descenders ("Up" read "Uo"); the small
            // font's fit it whole.
            const char* name = get_key_name(keys[s.binding]);
            SDL_Rect box = {static_cast<Sint16>(s.box_x), static_cast<Sint16>(y), 60, 15};
            if (name)
                draw_text_in_box(gui_font_small, s.box_x + 2, y, name, box);
        }
    }
    draw_line(300, 340, 530, 340, map_rgb(0, 150, 0));
}

// Reads events itself rather than through nx_main and takes the key on its release. The result is
// 0 if nx_wait_event ends the wait first.
int get_new_key(void)
{
    gui_session* session = create_session();
    gui_window* window = nx_create_window(327, 262, 145, 75);
    nx_show_window(window);
    screen_text(335, 275, "Press the new key", 1);
    flip();
    int key = 0;
    SDL_Event e;
    while (nx_wait_event(&e)) {
        if (e.type == SDL_KEYUP) {
            key = e.key.keysym.sym;
            break;
        }
    }
    nx_hide_window(window);
    nx_destroy_window(window);
    destroy_session(session);
    return key;
}

void handle_rect(int x, int y)
{
    if (y < 205 || y > 332)
        return;
    // With y at 240, 35 / 16 gives 2 and so row 3; x at 360 then picks the Thruster binding. The
    // last accepted y, 332, still gives row 8.
    int row = (y - 205) / 16 + 1;
    if (row < 1 || row > 8)
        return;
    int binding;
    // The x ranges are those of the key boxes in draw_labels; a click between the columns does
    // nothing.
    if (x >= 350 && x <= 410)
        binding = kRows[row - 1].left_binding;
    else if (x >= 515 && x <= 575)
        binding = kRows[row - 1].right_binding;
    else
        return;
    // A wait that ends without a key keeps the binding.
    int key = get_new_key();
    if (key > 0)
        keys[binding] = key;
    draw_labels();
    flip();
}

int config_controls(void)
{
    controls_session = create_session();
    gui_window* window = nx_create_window(250, 200, 335, 200);
    gui_button* done = nx_create_button(350, 355, 101, 25, "Done", controls_session);
    associate_button_event(done, handle_done_btn);
    // One area spans both columns of boxes and the gap between them; handle_rect works out which
    // box was hit.
    gui_rect* boxes = nx_create_rect(350, 205, 225, 127, controls_session);
    associate_rect_event(boxes, handle_rect);
    nx_show_window(window);
    nx_show_button(done);
    draw_labels();
    nx_main(controls_session);
    nx_hide_window(window);
    nx_destroy_window(window);
    nx_destroy_button(done);
    nx_destroy_rect(boxes);
    destroy_session(controls_session);
    controls_session = nullptr;
    // handle_rect has already written the new keys into the keys table, so closing the screen just
    // has to store them.
    return save_keybindings();
}

int save_game_menu(void)
{
    save_session = create_session();
    gui_window* window = nx_create_window(250, 250, 300, 100);
    gui_button* okay = nx_create_button(357, 320, 85, 22, "Okay", save_session);
    associate_button_event(okay, save_okay_btn_handle);
    nx_show_window(window);
    nx_show_button(okay);
    // Drawn after the window, which would otherwise cover it.
    screen_text(330, 280, "Feature not implemented", 0);
    nx_main(save_session);
    SDL_ShowCursor(SDL_ENABLE);
    nx_hide_window(window);
    nx_destroy_window(window);
    nx_destroy_button(okay);
    destroy_session(save_session);
    save_session = nullptr;
    return 0;
}

}
