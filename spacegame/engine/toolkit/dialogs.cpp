// The three common dialogs: a message, a yes/no question and the notice
// for what is not built yet.
#include "toolkit.h"

extern "C" {

// Builds the common dialogs on run_dialog, which makes the window and buttons, blocks in nx_main
// and tears them down. Button callbacks end the loop through commdlg_session; the yes and no
// callbacks first store their answer in response, which question returns.
gui_session* commdlg_session = nullptr;
int response = 0;

}

namespace {

void okay_btn_handle() { nx_main_quit(commdlg_session); }

void yes_btn_handle()
{
    response = 1;
    nx_main_quit(commdlg_session);
}

void no_btn_handle()
{
    response = 0;
    nx_main_quit(commdlg_session);
}

struct dialog_button {
    const char* label;
    int x, y;
    gui_callback callback;
};

// Blocks until a button quits the session. count may be at most 2, the size of made; button and
// text positions are screen coordinates, not relative to the window, so they must move along with
// y.
void run_dialog(int y, const dialog_button* buttons, int count, const char* text, bool centred, int tx, int ty)
{
    commdlg_session = create_session();
    gui_window* window = nx_create_window(250, y, 300, 100);
    gui_button* made[2] = {nullptr, nullptr};
    for (int i = 0; i < count; ++i) {
        made[i] = nx_create_button(buttons[i].x, buttons[i].y, 85, 22, buttons[i].label, commdlg_session);
        associate_button_event(made[i], buttons[i].callback);
    }
    nx_show_window(window);
    for (int i = 0; i < count; ++i)
        nx_show_button(made[i]);
    if (text && *text)
        draw_text(gui_font, tx, ty, text, nullptr, centred ? 1 : 0, -1, -1);
    nx_main(commdlg_session);
    SDL_ShowCursor(SDL_ENABLE);
    nx_hide_window(window);
    nx_destroy_window(window);
    for (int i = 0; i < count; ++i)
        nx_destroy_button(made[i]);
    destroy_session(commdlg_session);
    commdlg_session = nullptr;
}

} // namespace

extern "C" {

int error_dlg(const char* message)
{
    const dialog_button okay[] = {{"Okay", 357, 335, okay_btn_handle}};
    run_dialog(265, okay, 1, message, true, 400, 295);
    return 0;
}

int question(const char* message)
{
    // Preset to no, so a loop that ends without either button does not return an older answer.
    response = 0;
    const dialog_button yes_no[] = {{"Yes", 305, 335, yes_btn_handle}, {"No", 405, 335, no_btn_handle}};
    run_dialog(265, yes_no, 2, message, true, 400, 295);
    return response;
}

int feature_not_implemented(void)
{
    const dialog_button okay[] = {{"Okay", 357, 320, okay_btn_handle}};
    run_dialog(250, okay, 1, "Feature not implemented", false, 330, 280);
    return 0;
}

}
