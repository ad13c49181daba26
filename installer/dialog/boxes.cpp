// The small boxes: input box and its line editor, message box, yes/no box
// and the progress gauge.
#include "dialog.h"

#include <sys/ioctl.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

namespace {

// Draws the input, message, yes/no and progress boxes on curses windows, sized from the caller's
// request and cut to the screen. The boxes that wait for an answer build a window, draw the
// buttons and loop on mouse_wgetch until a key or click decides; on KEY_RESIZE they build again
// from the size first asked for. Typed keys go through dlg_edit_string, which changes the text and
// cursor, and then dlg_show_string, which draws them. The gauge reads no keys and keeps its window
// and sizes in file-level variables, so its calls go begin, updates, end, for one gauge at a time.
constexpr int MAX_INPUT = 2048;

// Focus steps of the input box, indexed by focus + 1 (field, OK, Cancel).
const int forward_focus[3] = {0, 1, -1};
// The values are -1 for the field, 0 for OK and 1 for Cancel. Going back from the field reads
// index 0 and gives 1, Cancel; going back from OK reads index 1 and gives -1, the field.
const int backward_focus[3] = {1, -1, 0};

// Null while no gauge is open; resize checks, updates and the end call then do nothing.
WINDOW* gauge_win = nullptr;
// The size the window got after fitting to the screen. The bar is laid out from this, not from the
// size asked for.
int g_width = 0;
int g_height = 0;
// The size the gauge was asked for, and the screen it was drawn on.
int g_req_width = 0;
int g_req_height = 0;
int g_lines = 0;
int g_cols = 0;

// The box's size never exceeds the screen, whatever the caller asked for.
void fit_screen(int* height, int* width)
{
    *height = std::max(1, std::min(*height, LINES));
    *width = std::max(1, std::min(*width, COLS));
}

} // namespace

namespace {

// Where the character before offset begins.
int previous_char(const char* string, int offset)
{
    int at = 0, len = int(std::strlen(string));
    // Walks from the front, because a character's length is measured from its first byte. With
    // "aé" in UTF-8 (3 bytes) and offset 3, it steps over the a, sees that the 2 bytes at 1 reach
    // 3, and returns 1. Offset 0 gives 0.
    while (at < offset) {
        int columns;
        int n = dlg_char_size(string + at, len - at, &columns);
        if (at + n >= offset)
            break;
        at += n;
    }
    return at;
}

// The offset must be where a character begins, and before the terminating zero; the callers check
// this first.
int char_bytes(const char* string, int offset)
{
    int columns;
    return dlg_char_size(string + offset, int(std::strlen(string + offset)), &columns);
}

} // namespace

// Applies one key to the text in place. True means the key was used up and the field should be
// drawn again, even if nothing changed, such as Left at the start; false leaves the key to the
// caller, for buttons and focus. The buffer must hold MAX_INPUT + 1 bytes.
bool dlg_edit_string(char* string, int* offset, int key, bool force)
{
    int len = int(std::strlen(string));
    if (*offset > len)
        *offset = len;
    // The cursor moves, and keys delete, by whole characters, however many
    // bytes each takes.
    switch (key) {
    // No key yet: the input box passes 0 with force set on its first turn, to get the field drawn
    // before it waits for input.
    case 0:
        return force;
    case KEY_LEFT:
        if (*offset > 0)
            *offset = previous_char(string, *offset);
        return true;
    case KEY_RIGHT:
        if (*offset < len)
            *offset += char_bytes(string, *offset);
        return true;
    case 8:
    case KEY_BACKSPACE:
        if (*offset > 0) {
            int at = previous_char(string, *offset);
            // The count takes in the terminating zero. Backspace in "abcd" at offset 2 moves 4 - 2
            // + 1 = 3 bytes, "cd" and the zero, down to 1 and leaves "acd".
            std::memmove(string + at, string + *offset, size_t(len - *offset + 1));
            *offset = at;
        }
        return true;
    case 127:
    case KEY_DC:
        if (len > 0) {
            // At the end there is nothing under the cursor, so the last character goes instead:
            // "abc" at offset 3 becomes "ab" with the cursor at 2.
            if (*offset >= len)
                *offset = previous_char(string, len);
            int n = char_bytes(string, *offset);
            std::memmove(string + *offset, string + *offset + n, size_t(len - *offset - n + 1));
        }
        return true;
    case 21:
        string[0] = '\0';
        *offset = 0;
        return true;
    default:
        break;
    }
    // The range test comes first because isprint is defined just for unsigned char values and EOF,
    // while curses key codes lie above 255. Bytes from 128 up are let through without isprint, so
    // a multibyte character comes in one byte per call.
    if (key > 0 && key <= 255 && (std::isprint(key) || key >= 128)) {
        // A full text refuses the byte with a flash, yet the key still counts as used, so it
        // cannot trigger a button.
        if (len < MAX_INPUT) {
            std::memmove(string + *offset + 1, string + *offset, size_t(len - *offset + 1));
            string[*offset] = char(key);
            ++*offset;
        } else {
            flash();
        }
        return true;
    }
    return false;
}

// Draws the field x_last columns wide, scrolled so that the cursor stays visible, and leaves the
// terminal cursor at offset. Hidden text is not drawn at all: the cursor just goes to the field's
// start, and that only when forced.
void dlg_show_string(WINDOW* win, const char* string, int offset, chtype attr, int y_base, int x_base, int x_last,
                     bool hidden, bool force)
{
    if (hidden) {
        if (force) {
            wmove(win, y_base, x_base);
            wrefresh(win);
        }
        return;
    }
    // The text shown begins where the cursor still fits in the field.
    int first = 0;
    // One column stays free for the cursor. With 25 single-column characters, the cursor after
    // them and a field of 20, first stops at 6, since 25 - 6 = 19, and the cursor lands in the
    // last column.
    while (first < offset && dlg_columns_n(string + first, offset - first) > x_last - 1)
        first += char_bytes(string, first);
    wattrset(win, attr);
    wmove(win, y_base, x_base);
    int used = dlg_put_text(win, string + first, x_last);
    // Blanks wipe what a longer or differently scrolled text left behind.
    for (int i = used; i < x_last; ++i)
        waddch(win, ' ');
    wmove(win, y_base, x_base + dlg_columns_n(string + first, offset - first));
    wrefresh(win);
}

// Returns 0 for OK and -1 for Cancel, Escape or a screen that never got room. The text is left in
// dialog_vars.input_result in either case, so the caller must look at the result first.
int dialog_inputbox(const char* title, const char* cprompt, int height, int width, const char* init, int password)
{
    int button = -1;
    int offset = 0;
    bool show_buttons = true;
    bool first = true;
    // A private copy, since the tab correction works on the string in place.
    char* prompt = strclone(cprompt);
    const char** labels = dlg_ok_labels();
    tab_correct_str(prompt);

    const int req_height = height, req_width = width;
    WINDOW* dialog = nullptr;
    int box_width = 0, r = 0, c = 0;
    // Builds the box for the screen as it is, from the size the caller
    // asked for. False when the screen has no room for the field above the
    // buttons.
    auto build = [&] {
        // The sizing calls below overwrite height and width, so each build starts again from the
        // request; a box squeezed by a small screen can grow back.
        height = req_height;
        width = req_width;
        int min_width = 26;
        if (init) {
            int room = (use_shadow ? COLS - 2 : COLS) - (dialog_vars.begin_set ? dialog_vars.begin_x : 0);
            // The 7 is the 6 columns the field is narrower than the box, plus one for the cursor:
            // a 40-column text asks for 47, giving a field of 41. The minimum of 26 also gives way
            // to the room on the screen.
            min_width = std::min(std::max(dlg_columns(init) + 7, 26), room);
        }
        auto_size(title, prompt, &height, &width, 5, min_width);
        print_size(height, width);
        ctl_size(height, width);
        fit_screen(&height, &width);

        int x, y;
        dialog = open_prompt_box(title, prompt, height, width, &y, &x);
        box_width = width - 6;
        // The row where open_prompt_box left the cursor; the field's frame starts one row below it
        // and its text row is r + 2.
        r = getcury(dialog);
        c = (width - box_width) / 2;
        // The text row must lie above the buttons' separator.
        if (box_width < 1 || r + 2 >= height - 3)
            return false;
        // A click here comes back as M_EVENT + 'i' and returns the focus to the field.
        mouse_mkregion(r + 1, c - 1, 3, box_width + 2, 'i');
        draw_box(dialog, r + 1, c - 1, 3, box_width + 2, attributes[SLOT_BORDER], attributes[SLOT_BODY]);
        wtimeout(dialog, 10);
        return true;
    };

    // Filled once, outside build, so that a resize keeps what was typed. A longer init is cut to
    // MAX_INPUT bytes.
    char* input = dialog_vars.input_result;
    if (init)
        std::snprintf(input, MAX_INPUT + 1, "%s", init);
    else
        input[0] = '\0';

    // A screen without room for the field shows what of the box fits until
    // the terminal holds it again; false when Escape left it meanwhile.
    auto fit = [&] {
        while (!build()) {
            if (!dlg_wait_for_room(dialog))
                return false;
            // The old window is dropped before the screen is cleared and the next build makes a
            // new one.
            forget_window(dialog);
            dialog = nullptr;
            dialog_clear_resized();
        }
        return true;
    };

    int key = 0;
    // Stays -1 when the loop ends because fit gave up.
    int result = -1;
    // After a resize the cursor goes back where typing goes once the
    // buttons are drawn.
    bool place_cursor = false;
    bool shown = fit();
    while (shown) {
        if (show_buttons) {
            show_buttons = false;
            wmove(dialog, r + 2, c);
            dlg_draw_buttons(dialog, height - 2, 0, labels, button, 0, width);
            if (place_cursor && button == -1)
                dlg_show_string(dialog, input, offset, attributes[SLOT_INPUT], r + 2, c, box_width, password != 0,
                                true);
            place_cursor = false;
        }
        // The first turn reads nothing: key is still 0, which makes dlg_edit_string ask for the
        // first drawing.
        if (!first)
            key = mouse_wgetch(dialog);
        // With the focus on the field, editing gets the key first. Letters are therefore text
        // rather than button shortcuts, and Left and Right move the cursor, while Tab, Up and Down
        // still change the focus.
        if (button == -1) {
            if (dlg_edit_string(input, &offset, key, first)) {
                dlg_show_string(dialog, input, offset, attributes[SLOT_INPUT], r + 2, c, box_width, password != 0,
                                first);
                first = false;
                continue;
            }
            if (first) {
                first = false;
                continue;
            }
        }
        int code = dlg_char_to_button(key, labels);
        if (code >= 0) {
            // Button 1 is Cancel and gives -1; a different button gives 0.
            result = code == 1 ? -1 : 0;
            break;
        }
        if (key == M_EVENT + 'i') {
            button = -1;
            show_buttons = true;
            dlg_show_string(dialog, input, offset, attributes[SLOT_INPUT], r + 2, c, box_width, password != 0, true);
            continue;
        }
        const int* steps = nullptr;
        if (key == DLG_TAB || key == KEY_DOWN || key == KEY_RIGHT)
            steps = forward_focus;
        else if (key == KEY_UP || key == KEY_LEFT || key == KEY_BTAB)
            steps = backward_focus;
        if (steps) {
            show_buttons = true;
            button = steps[button + 1];
            // Without a Cancel button the same table is stepped once more: forward from OK goes 1,
            // then -1; backward from the field goes 1, then 0.
            if (dialog_vars.nocancel && button == 1)
                button = steps[button + 1];
            if (button == -1)
                dlg_show_string(dialog, input, offset, attributes[SLOT_INPUT], r + 2, c, box_width, password != 0,
                                true);
            continue;
        }
        if (key == ' ' || dlg_is_enter(key)) {
            result = button == 1 ? -1 : 0;
            break;
        }
        if (key == DLG_ESC) {
            result = -1;
            break;
        }
        // The terminal changed its size: the box is drawn again for it with
        // the text, the cursor and the focus as they are.
        if (key == KEY_RESIZE) {
            forget_window(dialog);
            dialog = nullptr;
            dialog_clear_resized();
            shown = fit();
            if (shown) {
                dlg_show_string(dialog, input, offset, attributes[SLOT_INPUT], r + 2, c, box_width, password != 0,
                                true);
                show_buttons = true;
                place_cursor = true;
            }
        }
    }
    del_window(dialog);
    std::free(prompt);
    return result;
}

namespace {

// The shared body of the message and yes/no boxes: (re)builds the box in
// `dialog`, creating it the first time.
WINDOW* build_box(WINDOW* dialog, const char* title, char* prompt, int* height, int* width, int boxlines,
                  int mincols, bool separator)
{
    tab_correct_str(prompt);
    auto_size(title, prompt, height, width, boxlines, mincols);
    print_size(*height, *width);
    ctl_size(*height, *width);
    // Must come before the position is worked out, which depends on the final size.
    fit_screen(height, width);
    int x = std::max(box_x_ordinate(*width), 0);
    int y = std::max(box_y_ordinate(*height), 0);
    if (dialog) {
        wresize(dialog, *height, *width);
        mvwin(dialog, y, x);
        refresh();
    } else {
        dialog = new_window(*height, *width, y, x);
    }
    mouse_setbase(x, y);
    draw_box(dialog, 0, 0, *height, *width, attributes[SLOT_BODY], attributes[SLOT_BORDER]);
    draw_title(dialog, title);
    wattrset(dialog, attributes[SLOT_BODY]);
    print_autowrap(dialog, prompt, *height, *width);
    if (separator)
        draw_bottom_box(dialog);
    return dialog;
}

} // namespace

// Returns -1 for Escape and 0 otherwise. With pauseopt 0 it draws the box, reads no key and
// returns 0 at once.
int dialog_msgbox(const char* title, const char* cprompt, int height, int width, int pauseopt)
{
    char* prompt = strclone(cprompt);
    const char** labels = dlg_ok_label();
    int req_high = height, req_wide = width;
    WINDOW* dialog = nullptr;
    int key = 0;
    for (;;) {
        if (pauseopt)
            dialog = build_box(dialog, title, prompt, &height, &width, 2, 12, true);
        else
            dialog = build_box(dialog, title, prompt, &height, &width, 0, 0, false);
        if (!pauseopt) {
            wrefresh(dialog);
            break;
        }
        mouse_mkregion(height - 2, width / 2 - 4, 1, 6, '\n');
        dlg_draw_buttons(dialog, height - 2, 0, labels, 0, 0, width);
        wrefresh(dialog);
        wtimeout(dialog, 10);
        bool restart = false;
        for (;;) {
            key = mouse_wgetch(dialog);
            if (key == DLG_ESC || key == ' ' || dlg_is_enter(key))
                break;
            if (key == KEY_RESIZE) {
                dialog_clear_resized();
                // build_box stored the fitted size here; the request goes back in before the outer
                // loop builds again.
                height = req_high;
                width = req_wide;
                restart = true;
                break;
            }
        }
        if (!restart)
            break;
    }
    // A box that does not wait stays on the screen, also over boxes that
    // are still open beneath it (the abort message over a question).
    if (pauseopt)
        del_window(dialog);
    else
        forget_window(dialog);
    std::free(prompt);
    return key == DLG_ESC ? -1 : 0;
}

// Returns the button's index, 0 for yes and 1 for no, or -1 for Escape. The chosen button survives
// a resize.
int dialog_yesno(const char* title, const char* cprompt, int height, int width, int dft_no)
{
    int button = dft_no ? 1 : 0;
    char* prompt = strclone(cprompt);
    const char** labels = dlg_yes_labels();
    int req_high = height, req_wide = width;
    WINDOW* dialog = build_box(nullptr, title, prompt, &height, &width, 2, 25, true);
    dlg_draw_buttons(dialog, height - 2, 0, labels, button, 0, width);
    wtimeout(dialog, 10);
    int result;
    for (;;) {
        int key = mouse_wgetch(dialog);
        int code = dlg_char_to_button(key, labels);
        if (code >= 0) {
            result = code;
            break;
        }
        if (key == DLG_TAB || key == KEY_DOWN || key == KEY_UP || key == KEY_LEFT || key == KEY_RIGHT ||
            key == KEY_BTAB) {
            // With two buttons a step either way is the same: 1 - 0 = 1 and 1 - 1 = 0.
            button = 1 - button;
            dlg_draw_buttons(dialog, height - 2, 0, labels, button, 0, width);
            continue;
        }
        // Region codes 0 and 1 arrive as 512 and 513; taking M_EVENT off gives the button's index.
        if (key == M_EVENT || key == M_EVENT + 1) {
            result = key - M_EVENT;
            break;
        }
        if (key == ' ' || dlg_is_enter(key)) {
            result = button;
            break;
        }
        if (key == DLG_ESC) {
            result = -1;
            break;
        }
        if (key == KEY_RESIZE) {
            dialog_clear_resized();
            height = req_high;
            width = req_wide;
            dialog = build_box(dialog, title, prompt, &height, &width, 2, 25, true);
            dlg_draw_buttons(dialog, height - 2, 0, labels, button, 0, width);
        }
    }
    del_window(dialog);
    std::free(prompt);
    return result;
}

namespace {

// Centres the window, so 70 columns on a screen of 80 start at 5. The request is left untouched
// and the screen size is noted for the resize check.
void open_gauge_window()
{
    int height = g_req_height, width = g_req_width;
    fit_screen(&height, &width);
    int x = std::max((COLS - width) / 2, 0);
    int y = std::max((LINES - height) / 2, 0);
    g_height = height;
    g_width = width;
    g_lines = LINES;
    g_cols = COLS;
    gauge_win = new_window(height, width, y, x);
}

} // namespace

// Makes the window but draws nothing in it; the first dialog_gauge_update does that.
void dialog_gauge_begin(int height, int width, int percent)
{
    (void)percent;
    g_req_height = height;
    g_req_width = width;
    open_gauge_window();
}

bool dialog_gauge_resized()
{
    if (!gauge_win)
        return false;
    winsize ws{};
    // Zero sizes are ignored. resizeterm brings LINES and COLS up to date; if the ioctl fails, as
    // when standard input is a pipe, the comparison below rests on their present values.
    if (ioctl(fileno(stdin), TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0 &&
        (ws.ws_row != LINES || ws.ws_col != COLS))
        resizeterm(ws.ws_row, ws.ws_col);
    return LINES != g_lines || COLS != g_cols;
}

void dialog_gauge_update(const char* title, const char* prompt, int percent)
{
    // Nothing to draw into: the caller opens the gauge first.
    if (!gauge_win)
        return;
    if (dialog_gauge_resized()) {
        // Drawn anew for the new screen, at the size it was asked for as
        // far as the screen holds it.
        forget_window(gauge_win);
        dialog_clear_resized();
        open_gauge_window();
    }
    WINDOW* dialog = gauge_win;
    // Read after the resize branch, which may have changed them.
    int h = g_height, w = g_width;
    werase(dialog);
    draw_box(dialog, 0, 0, h, w, attributes[SLOT_BODY], attributes[SLOT_BORDER]);
    draw_title(dialog, title);
    wattrset(dialog, attributes[SLOT_BODY]);
    print_autowrap(dialog, prompt, h, w - 2);
    // The bar's frame takes rows h - 4 to h - 2, and the bar itself is w - 8 cells on row h - 3.
    draw_box(dialog, h - 4, 3, 3, w - 6, attributes[SLOT_BODY], attributes[SLOT_BORDER]);
    wattrset(dialog, attributes[SLOT_TITLE]);
    wmove(dialog, h - 3, 4);
    for (int i = 0; i < w - 8; ++i)
        waddch(dialog, ' ');
    wmove(dialog, h - 3, w / 2 - 2);
    wprintw(dialog, "%3d%%", percent);
    // In a box 70 wide, 50 percent fills 50 * 62 / 100 = 31 cells. The outer max comes last so
    // that a box narrower than 8 gives 0. The number printed above is not limited.
    int filled = std::max(0, std::min(percent * (w - 8) / 100, w - 8));
    wattrset(dialog, A_REVERSE);
    wmove(dialog, h - 3, 4);
    for (int i = 0; i < filled; ++i)
        waddch(dialog, winch(dialog));
    // Until here each filled cell was read with winch and written back in reverse, which keeps the
    // percent digits readable inside the bar.
    wrefresh(dialog);
}

void dialog_gauge_end()
{
    if (!gauge_win)
        return;
    del_window(gauge_win);
    gauge_win = nullptr;
}

bool dialog_gauge_open() { return gauge_win != nullptr; }

namespace {

// Needs a buffer of 1024 bytes. A longer line comes in pieces over several calls; null means the
// end of the input or a read error.
char* read_data(char* buffer, FILE* fp)
{
    if (std::feof(fp))
        return nullptr;
    if (!std::fgets(buffer, 1024, fp))
        return nullptr;
    dlg_trim_string(buffer);
    return buffer;
}

// Accepts a number of 0 or more that ends the text or is followed by white space, and caps it at
// 100: "45" gives 45, "150" gives 100. "45%", "-3" and text without a number fail and leave
// percent as it was.
bool decode_percent(const char* buffer, int* percent)
{
    char* end = nullptr;
    long value = std::strtol(buffer, &end, 10);
    if (end == buffer || value < 0 || (*end && !std::isspace((unsigned char)*end)))
        return false;
    *percent = int(std::min(value, 100L));
    return true;
}

} // namespace

// Redraws after each message until the input ends. A plain line sets the percentage, and one that
// is no number changes nothing. A block between two XXX lines replaces the text: XXX, 30, Copying,
// XXX shows "Copying" at 30 percent.
int dialog_gauge(const char* title, const char* prompt, int height, int width, int percent)
{
    char buf[1024];
    char text[1024];
    dialog_gauge_begin(height, width, percent);
    const char* shown = prompt;
    for (;;) {
        dialog_gauge_update(title, shown, percent);
        if (!read_data(buf, pipe_fp))
            break;
        if (std::strncmp(buf, "XXX", 3) == 0) {
            if (!read_data(buf, pipe_fp))
                break;
            text[0] = '\0';
            shown = text;
            // A first line that is no number becomes the start of the text, and the percentage
            // stays.
            if (!decode_percent(buf, &percent))
                std::snprintf(text, sizeof text, "%s", buf);
            while (read_data(buf, pipe_fp) && std::strncmp(buf, "XXX", 3) != 0) {
                // Keeps the sum and its terminating zero within text. A line that would not fit is
                // skipped whole, though a shorter one after it may still be added.
                if (std::strlen(text) + std::strlen(buf) <= 1022)
                    std::strcat(text, buf);
            }
        } else {
            decode_percent(buf, &percent);
        }
    }
    dialog_gauge_end();
    return 0;
}
