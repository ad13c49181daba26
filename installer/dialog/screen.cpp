// The base of the dialog library: the screen, colours, dialog windows with
// their shadows, frames, word-wrapped text and box sizing.
#include "dialog.h"

#include <fcntl.h>
#include <term.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <string>

DIALOG_VARS dialog_vars;
DIALOG_STATE dialog_state;
int screen_initialized = 0;
bool use_colors = true;
bool use_shadow = true;
FILE* pipe_fp = nullptr;

namespace {
FILE* my_output = nullptr;
}

chtype attributes[SLOT_COUNT] = {
    A_NORMAL,    A_NORMAL,    A_REVERSE,   A_REVERSE,   A_REVERSE,   A_BOLD,    A_DIM,     A_UNDERLINE,
    A_UNDERLINE, A_NORMAL,    A_NORMAL,    A_REVERSE,   A_REVERSE,   A_REVERSE, A_REVERSE, A_REVERSE,
    A_REVERSE,   A_REVERSE,   A_REVERSE,   A_REVERSE,   A_NORMAL,    A_REVERSE, A_REVERSE, A_NORMAL,
    A_BOLD,      A_REVERSE,   A_REVERSE,   A_REVERSE,   A_REVERSE,   A_NORMAL,
};

int color_table[SLOT_COUNT][3] = {
    {COLOR_CYAN, COLOR_BLUE, 1},    {COLOR_BLACK, COLOR_BLACK, 1}, {COLOR_BLACK, COLOR_WHITE, 0},
    {COLOR_BLUE, COLOR_WHITE, 1},   {COLOR_WHITE, COLOR_WHITE, 1}, {COLOR_WHITE, COLOR_BLUE, 1},
    {COLOR_BLACK, COLOR_WHITE, 0},  {COLOR_WHITE, COLOR_BLUE, 1},  {COLOR_RED, COLOR_WHITE, 0},
    {COLOR_YELLOW, COLOR_BLUE, 1},  {COLOR_BLACK, COLOR_WHITE, 1}, {COLOR_BLACK, COLOR_WHITE, 0},
    {COLOR_BLACK, COLOR_WHITE, 0},  {COLOR_BLACK, COLOR_WHITE, 0}, {COLOR_BLUE, COLOR_WHITE, 1},
    {COLOR_WHITE, COLOR_WHITE, 1},  {COLOR_BLUE, COLOR_WHITE, 1},  {COLOR_BLACK, COLOR_WHITE, 0},
    {COLOR_WHITE, COLOR_WHITE, 1},  {COLOR_BLACK, COLOR_WHITE, 0}, {COLOR_WHITE, COLOR_BLUE, 1},
    {COLOR_BLUE, COLOR_WHITE, 1},   {COLOR_YELLOW, COLOR_BLUE, 1}, {COLOR_RED, COLOR_WHITE, 0},
    {COLOR_RED, COLOR_BLUE, 1},     {COLOR_BLACK, COLOR_WHITE, 0}, {COLOR_WHITE, COLOR_BLUE, 1},
    {COLOR_GREEN, COLOR_WHITE, 1},  {COLOR_GREEN, COLOR_WHITE, 1}, {COLOR_WHITE, COLOR_BLACK, 0},
};

namespace {

int my_putc(int ch) { return std::fputc(ch, my_output ? my_output : stdout); }

int open_terminal(std::string* result, int mode)
{
    const char* device = nullptr;
    if (isatty(fileno(stderr)) && (device = ttyname(fileno(stderr))) != nullptr) {
    } else if (isatty(fileno(stdout)) && (device = ttyname(fileno(stdout))) != nullptr) {
    } else if (isatty(fileno(stdin)) && (device = ttyname(fileno(stdin))) != nullptr) {
    } else {
        device = "/dev/tty";
    }
    *result = device;
    return open(result->c_str(), mode | O_CLOEXEC);
}

int usable_height() { return use_shadow ? LINES - 1 : LINES; }
int usable_width() { return use_shadow ? COLS - 2 : COLS; }

} // namespace

int init_dialog()
{
    std::string device;
    pipe_fp = stdin;
    if (!isatty(fileno(stdin))) {
        int fd1 = open_terminal(&device, O_RDONLY);
        if (fd1 >= 0) {
            int fd2 = dup(fileno(stdin));
            if (fd2 >= 0) {
                FILE* piped = fdopen(fd2, "r");
                if (piped && freopen(device.c_str(), "r", stdin)) {
                    pipe_fp = piped;
                    if (fileno(stdin) != 0)
                        dup2(fileno(stdin), 0);
                } else if (piped) {
                    std::fclose(piped);
                } else {
                    close(fd2);
                }
            }
            close(fd1);
        }
    }

    int fd = open_terminal(&device, O_WRONLY);
    if (fd >= 0 && (my_output = fdopen(fd, "w")) != nullptr) {
        if (!newterm(nullptr, my_output, stdin))
            return 0;
    } else {
        if (fd >= 0)
            close(fd);
        if (!initscr())
            return 0;
    }

    // Where the terminal has an alternate page, stay on the normal one so
    // that the boxes remain visible after the program ends.
    if (key_mouse && enter_ca_mode && exit_ca_mode && std::strstr(enter_ca_mode, "\033[?") &&
        std::strstr(exit_ca_mode, "\033[?")) {
        // curses keeps its own output buffer, which holds the switch to
        // the alternate page: it goes out first.
        refresh();
        tputs(exit_ca_mode, 1, my_putc);
        if (clear_screen)
            tputs(clear_screen, 1, my_putc);
        std::fflush(my_output ? my_output : stdout);
    }

    keypad(stdscr, TRUE);
    cbreak();
    noecho();
    mousemask(BUTTON1_CLICKED, nullptr);
    screen_initialized = 1;
    if (use_colors || use_shadow)
        color_setup();
    dialog_vars.item_help = true;
    dialog_clear();
    return 1;
}

void end_dialog()
{
    if (!screen_initialized)
        return;
    screen_initialized = 0;
    mousemask(0, nullptr);
    const int last_line = LINES - 1;
    endwin();
    // Leaving curses puts the cursor back where the program started, over
    // the boxes that stay in view: what the terminal shows next goes below
    // them.
    if (cursor_address && last_line > 0) {
        tputs(tgoto(cursor_address, 0, last_line), 1, my_putc);
        std::fflush(my_output ? my_output : stdout);
    }
    std::fflush(stdout);
}

void end_dialog_cleared()
{
    if (!screen_initialized)
        return;
    end_dialog();
    // The terminal is back in its own mode and colours: cleared now it is
    // blank, with the cursor at the top, for the program that writes next.
    if (clear_screen) {
        tputs(clear_screen, 1, my_putc);
        std::fflush(my_output ? my_output : stdout);
    }
}

void color_setup()
{
    if (!has_colors())
        return;
    start_color();
    for (int i = 0; i < SLOT_COUNT; ++i) {
        init_pair(short(i + 1), short(color_table[i][0]), short(color_table[i][1]));
        attributes[i] = COLOR_PAIR(i + 1) | (color_table[i][2] ? A_BOLD : 0);
    }
}

void attr_clear(WINDOW* win, int height, int width, chtype attr)
{
    wattrset(win, attr);
    for (int i = 0; i < height; ++i) {
        wmove(win, i, 0);
        for (int j = 0; j < width; ++j)
            waddch(win, ' ');
    }
    touchwin(win);
}

void dialog_clear() { attr_clear(stdscr, LINES, COLS, attributes[SLOT_SCREEN]); }

void dialog_clear_resized()
{
    // A terminal that shrank keeps what it could of the old picture, often
    // moved up: nothing on it is known any more, so all is sent again.
    clearok(curscr, TRUE);
    dialog_clear();
    put_backtitle();
}

void put_backtitle()
{
    if (dialog_vars.backtitle) {
        wattrset(stdscr, attributes[SLOT_SCREEN]);
        wmove(stdscr, 0, 1);
        int used = dlg_put_text(stdscr, dialog_vars.backtitle, COLS - 1);
        for (int i = 0; i < COLS - used; ++i)
            waddch(stdscr, ' ');
        wmove(stdscr, 1, 1);
        for (int i = 0; i < COLS - 2; ++i)
            waddch(stdscr, ACS_HLINE);
    }
    wnoutrefresh(stdscr);
}

WINDOW* new_window(int height, int width, int y, int x)
{
    auto* p = static_cast<DIALOG_WINDOWS*>(std::calloc(1, sizeof(DIALOG_WINDOWS)));
    if (!p)
        exiterr("Out of memory in new_window().");
    if (use_shadow) {
        if (WINDOW* shadow = newwin(height, width, y + 1, x + 2)) {
            if (has_colors()) {
                wattrset(shadow, attributes[SLOT_SHADOW]);
                for (int i = 0; i < height; ++i) {
                    wmove(shadow, i, 0);
                    for (int j = 0; j < width; ++j)
                        waddch(shadow, ' ');
                }
            }
            wnoutrefresh(shadow);
            p->shadow = shadow;
        }
    }
    WINDOW* win = newwin(height, width, y, x);
    if (!win) {
        if (p->shadow)
            delwin(p->shadow);
        std::free(p);
        exiterr("Can't make new window at (%d,%d), size (%d,%d).\n", y, x, height, width);
    }
    p->normal = win;
    p->next = dialog_state.all_windows;
    dialog_state.all_windows = p;
    keypad(win, TRUE);
    return win;
}

WINDOW* sub_window(WINDOW* parent, int height, int width, int y, int x)
{
    WINDOW* win = subwin(parent, height, width, y, x);
    if (!win)
        exiterr("Can't make sub-window at (%d,%d), size (%d,%d).\n", y, x, height, width);
    keypad(win, TRUE);
    return win;
}

namespace {

// Takes the window out of the list of open windows and deletes it; the
// others are drawn again where redraw is set.
void remove_window(WINDOW* win, bool redraw)
{
    if (redraw && dialog_state.getc_callbacks) {
        touchwin(stdscr);
        wnoutrefresh(stdscr);
    }
    DIALOG_WINDOWS* prev = nullptr;
    for (DIALOG_WINDOWS* p = dialog_state.all_windows; p;) {
        DIALOG_WINDOWS* next = p->next;
        if (p->normal == win) {
            // A click on the spot where a closed box had a button must not
            // answer the next box.
            mouse_free_window_regions(win);
            if (p->shadow)
                delwin(p->shadow);
            delwin(p->normal);
            if (prev)
                prev->next = next;
            else
                dialog_state.all_windows = next;
            std::free(p);
        } else {
            if (redraw && p->shadow) {
                touchwin(p->shadow);
                wnoutrefresh(p->shadow);
            }
            if (redraw) {
                touchwin(p->normal);
                wnoutrefresh(p->normal);
            }
            prev = p;
        }
        p = next;
    }
    if (redraw)
        doupdate();
}

} // namespace

void del_window(WINDOW* win) { remove_window(win, true); }

void forget_window(WINDOW* win) { remove_window(win, false); }

void dlg_set_focus(WINDOW* parent, WINDOW* win)
{
    if (!win)
        return;
    int py, px, wy, wx;
    getbegyx(parent, py, px);
    getbegyx(win, wy, wx);
    wmove(parent, wy - py + getcury(win), wx - px + getcurx(win));
    wnoutrefresh(win);
    doupdate();
}

void draw_box(WINDOW* win, int y, int x, int height, int width, chtype boxchar, chtype borderchar)
{
    attr_t save = getattrs(win);
    wattrset(win, 0);
    for (int i = 0; i < height; ++i) {
        wmove(win, y + i, x);
        for (int j = 0; j < width; ++j) {
            chtype c;
            if (i == 0 && j == 0)
                c = borderchar | ACS_ULCORNER;
            else if (i == height - 1 && j == 0)
                c = borderchar | ACS_LLCORNER;
            else if (i == 0 && j == width - 1)
                c = boxchar | ACS_URCORNER;
            else if (i == height - 1 && j == width - 1)
                c = boxchar | ACS_LRCORNER;
            else if (i == 0)
                c = borderchar | ACS_HLINE;
            else if (i == height - 1)
                c = boxchar | ACS_HLINE;
            else if (j == 0)
                c = borderchar | ACS_VLINE;
            else if (j == width - 1)
                c = boxchar | ACS_VLINE;
            else
                c = boxchar | ' ';
            waddch(win, c);
        }
    }
    wattrset(win, save);
}

void draw_shadow(WINDOW* win, int y, int x, int height, int width)
{
    if (!has_colors())
        return;
    wattrset(win, attributes[SLOT_SHADOW]);
    wmove(win, y + height, x + 2);
    for (int i = 0; i < width; ++i)
        waddch(win, winch(win) & A_CHARTEXT);
    for (int i = y + 1; i < y + height + 1; ++i) {
        wmove(win, i, x + width);
        waddch(win, winch(win) & A_CHARTEXT);
        waddch(win, winch(win) & A_CHARTEXT);
    }
    wnoutrefresh(win);
}

namespace {
int centered(int width, const char* string)
{
    int result = (width - dlg_columns(string)) / 2 - 1;
    return result < 0 ? 0 : result;
}
} // namespace

void draw_title(WINDOW* win, const char* title)
{
    if (!title)
        return;
    wattrset(win, attributes[SLOT_TITLE]);
    wmove(win, 0, centered(getmaxx(win), title));
    wprintw(win, " %s ", title);
}

void draw_bottom_box(WINDOW* win)
{
    int h = getmaxy(win), w = getmaxx(win);
    wattrset(win, attributes[SLOT_BORDER]);
    wmove(win, h - 3, 0);
    waddch(win, ACS_LTEE);
    for (int i = 0; i < w - 2; ++i)
        waddch(win, ACS_HLINE);
    wattrset(win, attributes[SLOT_BODY]);
    waddch(win, ACS_RTEE);
    wmove(win, h - 2, 1);
    for (int i = 0; i < w - 2; ++i)
        waddch(win, ' ');
}

namespace {

// Writes one line of prompt (cut at a blank where it can be, at the right
// margin rm where a word is longer than the line) and returns where the
// next line begins; x is the column after the line. Widths are counted in
// columns, whatever the bytes of a character.
const char* print_line(WINDOW* win, const char* prompt, int rm, int* x)
{
    const int len = int(std::strlen(prompt));
    int cells;
    const char* p = prompt + dlg_char_size(prompt, len, &cells);
    int cur_x = 1 + cells;
    const char* wrap_ptr = prompt;
    const char* previous = prompt;
    bool full = false;
    *x = 1;
    while (*p && *p != '\n') {
        int n = dlg_char_size(p, len - int(p - prompt), &cells);
        if (cur_x + cells > rm) {
            full = true;
            break;
        }
        if (*p == ' ' && *previous != ' ') {
            wrap_ptr = p;
            *x = cur_x;
        }
        previous = p;
        p += n;
        cur_x += cells;
    }
    if (*p == '\n' || *p == ' ' || *p == '\0') {
        const char* end = p;
        while (end > wrap_ptr && end[-1] == ' ')
            --end;
        *x += dlg_columns_n(wrap_ptr, int(end - wrap_ptr));
        wrap_ptr = end;
    } else if (*x == 1 && full) {
        wrap_ptr = p;
        *x = rm;
    }
    if (win)
        for (const char* c = prompt; c < wrap_ptr;) {
            int n = dlg_char_size(c, int(wrap_ptr - c), &cells);
            if (*c != '\n')
                dlg_put_char(win, c, n);
            c += n;
        }
    if (*x == 1)
        *x = rm;
    while (*wrap_ptr == ' ')
        ++wrap_ptr;
    if (*wrap_ptr == '\n')
        ++wrap_ptr;
    return wrap_ptr;
}

void justify_text(WINDOW* win, const char* prompt, int limit_y, int limit_x, int* high, int* wide)
{
    int x = 2, y = 1, max_x = 2;
    int rm = limit_x, bottom = limit_y;
    if (win) {
        rm -= 4;
        bottom -= 2;
    }
    if (!prompt)
        prompt = "";
    while (y <= bottom && *prompt) {
        x = 2;
        if (*prompt == '\n') {
            while (*prompt == '\n' && y < bottom) {
                if (prompt[1] != '\0') {
                    ++y;
                    if (win)
                        wmove(win, y, x);
                }
                ++prompt;
            }
        } else if (win) {
            wmove(win, y, x);
        }
        if (*prompt) {
            prompt = print_line(win, prompt, rm, &x);
            if (*prompt) {
                ++y;
                if (win)
                    wmove(win, y, 2);
            }
        }
        max_x = std::max(max_x, x);
    }
    if (high)
        *high = y;
    if (wide)
        *wide = max_x;
}

void auto_size_preformatted(const char* prompt, int* height, int* width)
{
    int high = 0, wide = 0;
    int max_y = use_shadow ? LINES - 2 : LINES - 1;
    int max_x = use_shadow ? COLS - 4 : COLS - 2;
    int car_x = max_x;
    justify_text(nullptr, prompt, max_y, max_x, &high, &wide);
    int aspect = dialog_vars.aspect_ratio;
    double ratio = high ? double(wide / high) : 0;
    if (high && wide / high > aspect) {
        double factor = aspect ? double(wide / high) / aspect : 1.0;
        car_x = int(wide / factor + 4);
        justify_text(nullptr, prompt, max_y, car_x, &high, &wide);
        ratio = high ? double(wide) / high : 0;
    }
    while (ratio < aspect && car_x < max_x) {
        car_x += 4;
        justify_text(nullptr, prompt, max_y, car_x, &high, &wide);
        ratio = high ? wide / high : 0;
    }
    *height = high;
    *width = wide;
}

void real_auto_size(const char* title, const char* prompt, int* height, int* width, int boxlines, int mincols)
{
    int x = dialog_vars.begin_set ? dialog_vars.begin_x : 2;
    int y = dialog_vars.begin_set ? dialog_vars.begin_y : 1;
    int title_length = dlg_columns(title);
    int req_high = *height, req_wide = *width;
    if (!prompt) {
        if (req_high == 0)
            req_high = -1;
        if (req_wide == 0)
            req_wide = -1;
    }
    int high = req_high > 0 ? req_high : (use_shadow ? LINES - y - 1 : LINES - y);
    if (req_wide <= 0) {
        if (prompt && !std::strchr(prompt, '\n')) {
            int wide = int(std::sqrt(double(dlg_columns(prompt)) * dialog_vars.aspect_ratio));
            wide = std::max(wide, std::max(title_length, mincols));
            justify_text(nullptr, prompt, high, wide, height, width);
        } else if (prompt) {
            auto_size_preformatted(prompt, height, width);
        } else {
            justify_text(nullptr, nullptr, high, use_shadow ? COLS - x - 2 : COLS - x, height, width);
        }
    }
    if (*width < title_length) {
        justify_text(nullptr, prompt, high, title_length, height, width);
        *width = title_length;
    }
    if (*width < mincols && req_wide == 0)
        *width = mincols;
    if (prompt) {
        *width += 4;
        *height += boxlines + 2;
    }
    if (req_high > 0)
        *height = req_high;
    if (req_wide > 0)
        *width = req_wide;
}

} // namespace

WINDOW* open_prompt_box(const char* title, const char* prompt, int height, int width, int* y, int* x)
{
    *x = std::max(box_x_ordinate(width), 0);
    *y = std::max(box_y_ordinate(height), 0);
    WINDOW* dialog = new_window(height, width, *y, *x);
    mouse_setbase(*x, *y);
    draw_box(dialog, 0, 0, height, width, attributes[SLOT_BODY], attributes[SLOT_BORDER]);
    draw_bottom_box(dialog);
    draw_title(dialog, title);
    wattrset(dialog, attributes[SLOT_BODY]);
    print_autowrap(dialog, prompt, height, width);
    return dialog;
}

void print_autowrap(WINDOW* win, const char* prompt, int height, int width)
{
    justify_text(win, prompt, height, width, nullptr, nullptr);
}

int dlg_prompt_lines(const char* prompt, int width)
{
    int high = 0;
    justify_text(nullptr, prompt, 1 << 20, width - 4, &high, nullptr);
    return high;
}

void auto_size(const char* title, const char* prompt, int* height, int* width, int boxlines, int mincols)
{
    real_auto_size(title, prompt, height, width, boxlines, mincols);
    if (*width > usable_width()) {
        *height += 1;
        *width = usable_width();
    }
    if (*height > usable_height())
        *height = usable_height();
}

void auto_sizefile(const char* title, const char* file, int* height, int* width, int boxlines, int mincols)
{
    FILE* fd = std::fopen(file, "rb");
    if (!fd)
        exiterr("auto_sizefile: Cannot open input file %s", file);
    if (*height == -1 || *width == -1) {
        *height = usable_height() - (dialog_vars.begin_set ? dialog_vars.begin_y : 0);
        *width = usable_width() - (dialog_vars.begin_set ? dialog_vars.begin_x : 0);
    }
    if (*height != 0 && *width != 0) {
        std::fclose(fd);
        return;
    }
    int longest = 0, count = 0, line_count = 0, ch;
    // The bytes of a character that is not done yet.
    std::string pending;
    auto end_character = [&] {
        count += dlg_columns_n(pending.data(), int(pending.size()));
        pending.clear();
    };
    while ((ch = std::getc(fd)) != EOF) {
        if (ch >= 0x80) {
            // The first byte of a character, or one more of it.
            if (!pending.empty() && (ch & 0xc0) != 0x80)
                end_character();
            pending += char(ch);
            continue;
        }
        end_character();
        if (ch == '\n') {
            longest = std::max(longest, count);
            count = 0;
            ++line_count;
        } else if (ch == '\t' && dialog_vars.tab_correct && dialog_vars.tab_len > 0) {
            count = (count / dialog_vars.tab_len + 1) * dialog_vars.tab_len;
        } else {
            ++count;
        }
    }
    end_character();
    longest = std::max(longest, count);
    ++line_count;
    std::fclose(fd);
    *height = std::min(usable_height(), line_count + 2 + boxlines);
    *width = std::min(usable_width(), std::max(mincols, longest + 4));
}

void calc_listh(int* height, int* list_height, int item_no)
{
    int rows = usable_height() - (dialog_vars.begin_set ? dialog_vars.begin_y : 0) - *height;
    if (rows > 0)
        *list_height = rows > item_no ? item_no : rows;
    *height += *list_height;
}

int calc_listw(int item_no, char** items, int group)
{
    int n = 0, i = 0;
    for (int k = 0; k < item_no; ++k) {
        n = std::max(n, dlg_columns(items[k * group]));
        i = std::max(i, dlg_columns(items[k * group + 1]));
    }
    return n + i;
}

int box_x_ordinate(int width)
{
    if (dialog_vars.begin_set)
        return dialog_vars.begin_x;
    return (use_shadow ? COLS - width - 2 : COLS - width) / 2;
}

int box_y_ordinate(int height)
{
    if (dialog_vars.begin_set)
        return dialog_vars.begin_y;
    return (use_shadow ? LINES - height - 1 : LINES - height) / 2;
}

void ctl_size(int height, int width)
{
    if (!dialog_vars.size_err)
        return;
    if (width > COLS || height > LINES)
        exiterr("Window too big. (Height, width) = (%d, %d). Max allowed (%d, %d).", height, width, LINES, COLS);
    if (use_shadow && (width > usable_width() || height > usable_height()))
        exiterr("Window+Shadow too big. (Height, width) = (%d, %d). Max allowed (%d, %d).", height, width,
                usable_height(), usable_width());
}

void print_size(int height, int width)
{
    if (dialog_vars.print_siz && dialog_vars.output)
        std::fprintf(dialog_vars.output, "Size: %d, %d\n", height, width);
}

char* strclone(const char* cprompt)
{
    size_t n = cprompt ? std::strlen(cprompt) : 0;
    char* s = static_cast<char*>(std::malloc(n + 1));
    if (!s)
        exiterr("Out of memory in strclone().");
    if (n)
        std::memcpy(s, cprompt, n);
    s[n] = '\0';
    return s;
}

void tab_correct_str(char* prompt)
{
    if (!dialog_vars.tab_correct)
        return;
    for (char* p = prompt; *p; ++p)
        if (*p == '\t')
            *p = ' ';
}

namespace {
bool trim_blank(const char* base, const char* dst)
{
    int count = 0;
    while (dst-- != base) {
        if (*dst == '\n')
            return true;
        if (*dst != ' ')
            return count < 2;
        ++count;
    }
    return true;
}
} // namespace

void dlg_trim_string(char* s)
{
    char* base = s;
    char* dst = s;
    bool has_escaped = std::strstr(s, "\\n") != nullptr;
    while (*s) {
        char ch = *s == '\t' ? ' ' : *s;
        if (has_escaped) {
            if (ch == '\\' && s[1] == 'n') {
                *dst++ = '\n';
                s += 2;
                const char* t = s;
                while (*t == ' ' || *t == '\t')
                    ++t;
                if (*t == '\n')
                    s = const_cast<char*>(t) + 1;
                continue;
            }
            if (ch == '\n') {
                if (dialog_vars.cr_wrap)
                    *dst++ = '\n';
                else if (trim_blank(base, dst))
                    *dst++ = ' ';
                ++s;
                continue;
            }
            *dst++ = ch;
            ++s;
        } else {
            if (ch == ' ') {
                if (trim_blank(base, dst))
                    *dst++ = ' ';
            } else {
                *dst++ = ch;
            }
            ++s;
        }
    }
    *dst = '\0';
}

int dlg_default_item(char** items, int llen)
{
    if (!dialog_vars.default_item)
        return 0;
    for (int i = 0; items[i * llen]; ++i)
        if (std::strcmp(dialog_vars.default_item, items[i * llen]) == 0)
            return i;
    return 0;
}

void dlg_item_help(const char* txt)
{
    if (!dialog_vars.item_help || !txt)
        return;
    wattrset(stdscr, attributes[SLOT_ITEM_HELP]);
    wmove(stdscr, LINES - 1, 0);
    wclrtoeol(stdscr);
    waddch(stdscr, ' ');
    dlg_put_text(stdscr, txt, COLS - 2);
    wnoutrefresh(stdscr);
}

void exiterr(const char* fmt, ...)
{
    end_dialog();
    std::fputc('\n', stderr);
    va_list ap;
    va_start(ap, fmt);
    std::vfprintf(stderr, fmt, ap);
    va_end(ap);
    std::fputc('\n', stderr);
    int retval = -1;
    killall_bg(&retval);
    std::fflush(stderr);
    std::fflush(stdout);
    std::exit(-1);
}

void beeping()
{
    if (dialog_vars.beep_signal) {
        beep();
        dialog_vars.beep_signal = false;
    }
}
