// The pager box: one block of the file in memory, moved through the file as
// the user pages, scrolls and searches.
#include "dialog.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

constexpr long BUF_SIZE = 10240;
constexpr long HALF_BUF = BUF_SIZE / 2;
constexpr int MAX_LEN = 2048;

struct MY_OBJ {
    DIALOG_CALLBACK obj;
    WINDOW* text;
    const char** buttons;
    int hscroll;
    char line[MAX_LEN + 1];
    int fd;
    long file_size;
    long fd_bytes_read;
    long bytes_read;
    long buffer_len;
    bool begin_reached;
    bool buffer_first;
    bool end_reached;
    int page_length;
    long in_buf;
    char* buf;
};

void* xalloc(size_t size)
{
    void* p = std::malloc(size);
    if (!p)
        exiterr("Can not allocate %ld bytes", long(size));
    return p;
}

long lseek_obj(MY_OBJ* obj, long offset, int mode)
{
    off_t pos = lseek(obj->fd, offset, mode);
    if (pos < 0) {
        if (mode == SEEK_CUR)
            exiterr("Cannot get file position");
        if (mode == SEEK_END)
            exiterr("Cannot seek to end of file");
        exiterr("Cannot set file position to %ld", offset);
    }
    return long(pos);
}

long ftell_obj(MY_OBJ* obj) { return lseek_obj(obj, 0, SEEK_CUR); }

long read_raw(MY_OBJ* obj, char* into, long size, const char* failure)
{
    long got = 0;
    while (got < size) {
        ssize_t n = read(obj->fd, into + got, size_t(size - got));
        if (n < 0)
            exiterr("%s", failure);
        if (n == 0)
            break;
        got += n;
    }
    return got;
}

// The tab width in use: the option's, or 8.
int shown_tab_len() { return dialog_vars.tab_len > 0 ? dialog_vars.tab_len : 8; }

// The text as the box shows it: a tab goes to the next stop; a character
// that would pass the right edge starts a new line first (cr_wrap); a zero
// byte shows as a blank. Widths are counted in columns, whatever the bytes
// of a character. The shown bytes go to out when it is given; the walk
// stops at the end of raw or, when stop is not negative, once the shown
// length has reached stop. Returns the shown length; raw_used gets the raw
// bytes walked.
long expand_shown(const char* raw, long len, char* out, long stop, long* raw_used)
{
    const int tab_len = shown_tab_len();
    // Where a line is broken: the first row of a line holds one column
    // more than the box's wrap width, each row it continues on two more.
    const long first_edge = dialog_vars.wrap_width + 1, next_edge = dialog_vars.wrap_width + 2;
    long edge = first_edge;
    long shown = 0, col = 0, j = 0;
    auto put = [&](char c) {
        if (out)
            out[shown] = c;
        ++shown;
    };
    while (j < len && (stop < 0 || shown < stop)) {
        char ch = raw[j];
        if (dialog_vars.tab_correct && ch == '\t') {
            long n = tab_len - col % tab_len;
            for (long k = 0; k < n; ++k)
                put(' ');
            col += n;
            ++j;
            continue;
        }
        if (ch == '\n') {
            put('\n');
            col = 0;
            edge = first_edge;
            ++j;
            continue;
        }
        int columns;
        int n = ch == '\0' ? 1 : dlg_char_size(raw + j, int(std::min(len - j, 16L)), &columns);
        if (ch == '\0')
            columns = 1;
        if (dialog_vars.cr_wrap && col > 0 && col + columns > edge) {
            put('\n');
            col = 0;
            edge = next_edge;
        }
        for (int k = 0; k < n; ++k)
            put(raw[j + k] == '\0' ? ' ' : raw[j + k]);
        col += columns;
        j += n;
    }
    if (raw_used)
        *raw_used = j;
    return shown;
}

void read_high(MY_OBJ* obj, long size_read)
{
    char* buftab = static_cast<char*>(xalloc(size_t(size_read) + 1));
    obj->fd_bytes_read = read_raw(obj, buftab, size_read, "Error reading file");
    buftab[obj->fd_bytes_read] = '\0';
    if (dialog_vars.tab_correct && dialog_vars.cr_wrap)
        exiterr("can't have tab_correct and cr_wrap at the same time in textbox read_high");

    long length = expand_shown(buftab, obj->fd_bytes_read, nullptr, -1, nullptr);
    obj->bytes_read = length;
    // An empty first block still needs a buffer to hold its end.
    if (obj->bytes_read > obj->buffer_len || !obj->buf) {
        if (obj->buffer_first)
            obj->buffer_first = false;
        else
            std::free(obj->buf);
        obj->buffer_len = std::max(obj->bytes_read, size_read);
        obj->buf = static_cast<char*>(xalloc(size_t(obj->buffer_len) + 1));
    }
    expand_shown(buftab, obj->fd_bytes_read, obj->buf, -1, nullptr);
    obj->buf[length] = '\0';
    std::free(buftab);
}

// Maps between raw and shown positions of the current block: shown text
// differs from the file where tabs are expanded or long lines broken. With
// pos 0, val raw bytes give their shown length; otherwise val is a shown
// position and the raw bytes up to it are the result.
long tabize(MY_OBJ* obj, long val, int pos)
{
    if (!dialog_vars.tab_correct && !dialog_vars.cr_wrap)
        return val;
    long fpos = ftell_obj(obj);
    lseek_obj(obj, fpos - obj->fd_bytes_read, SEEK_SET);
    char* buftab = static_cast<char*>(xalloc(size_t(val) + 1));
    long got = read_raw(obj, buftab, val, "Error reading file in tabize().");
    long raw_used = 0;
    long count = expand_shown(buftab, got, nullptr, pos ? val : -1, &raw_used);
    std::free(buftab);
    lseek_obj(obj, fpos, SEEK_SET);
    if (pos)
        return count >= val ? raw_used : count;
    return count;
}

char* get_line(MY_OBJ* obj)
{
    int i = 0;
    obj->end_reached = false;
    while (obj->buf[obj->in_buf] != '\n') {
        if (obj->buf[obj->in_buf] == '\0') {
            // A file that shrank while shown ends where its data ends.
            if (ftell_obj(obj) < obj->file_size) {
                read_high(obj, BUF_SIZE);
                obj->in_buf = 0;
                if (obj->fd_bytes_read > 0)
                    continue;
            }
            obj->end_reached = true;
            break;
        }
        if (i < MAX_LEN)
            obj->line[i++] = obj->buf[obj->in_buf];
        obj->in_buf++;
    }
    obj->line[i] = '\0';
    if (!obj->end_reached)
        obj->in_buf++;
    return obj->line;
}

bool match_string(MY_OBJ* obj, const char* string) { return std::strstr(get_line(obj), string) != nullptr; }

// Loads the block before the current one; false at the file's start.
bool load_previous(MY_OBJ* obj)
{
    long p = ftell_obj(obj);
    if (p <= obj->fd_bytes_read) {
        obj->begin_reached = true;
        obj->in_buf = 0;
        return false;
    }
    long k;
    if (p < HALF_BUF + obj->fd_bytes_read) {
        k = p - obj->fd_bytes_read;
        lseek_obj(obj, 0, SEEK_SET);
    } else {
        k = HALF_BUF;
        lseek_obj(obj, -(HALF_BUF + obj->fd_bytes_read), SEEK_CUR);
    }
    read_high(obj, BUF_SIZE);
    obj->in_buf = tabize(obj, k, 0);
    return true;
}

void back_lines(MY_OBJ* obj, long n)
{
    obj->begin_reached = false;
    if (!obj->end_reached) {
        if (obj->in_buf == 0 && !load_previous(obj))
            return;
        obj->in_buf--;
        if (obj->buf[obj->in_buf] != '\n')
            exiterr("Internal error in back_lines().");
    }
    for (long i = 0; i < n; ++i) {
        do {
            if (obj->in_buf == 0 && !load_previous(obj))
                return;
            obj->in_buf--;
        } while (obj->buf[obj->in_buf] != '\n');
    }
    obj->in_buf++;
}

void print_line(MY_OBJ* obj, int row, int width)
{
    char* line = get_line(obj);
    int len = int(std::strlen(line));
    // The columns scrolled off to the left.
    for (int skipped = 0; len > 0 && skipped < obj->hscroll;) {
        int columns;
        int n = dlg_char_size(line, len, &columns);
        skipped += columns;
        line += n;
        len -= n;
    }
    WINDOW* win = obj->text;
    wmove(win, row, 0);
    waddch(win, ' ');
    // Characters are placed one by one so that no control character can
    // move the cursor off its row.
    dlg_put_text(win, line, width - 2);
    int cy, cx;
    getyx(win, cy, cx);
    if (cy == row)
        for (int x = cx; x < width; ++x)
            mvwaddch(win, row, x, ' ');
}

void print_page(MY_OBJ* obj, int height, int width)
{
    obj->page_length = 0;
    bool passed_end = false;
    for (int i = 0; i < height; ++i) {
        print_line(obj, i, width);
        if (!passed_end)
            obj->page_length++;
        if (obj->end_reached)
            passed_end = true;
    }
    wnoutrefresh(obj->text);
}

void print_position(MY_OBJ* obj, WINDOW* win, int height, int width)
{
    long percent;
    if (obj->file_size == 0) {
        percent = 100;
    } else {
        long start = ftell_obj(obj) - obj->fd_bytes_read;
        percent = (start + tabize(obj, obj->in_buf, 1)) * 100 / obj->file_size;
        percent = std::min(percent, 100L);
    }
    wattrset(win, attributes[SLOT_POSITION]);
    wmove(win, height - 3, width - 9);
    wprintw(win, "(%3ld%%)", percent);
}

int get_search_term(WINDOW* dialog, char* input, int height, int width)
{
    const int box_height = 3, box_width = 30;
    int y = (height - box_height) / 2;
    int x = (width - box_width) / 2;
    if (use_shadow)
        draw_shadow(dialog, y, x, box_height, box_width);
    draw_box(dialog, y, x, box_height, box_width, attributes[SLOT_BODY], attributes[SLOT_SEARCH_BORDER]);
    wattrset(dialog, attributes[SLOT_SEARCH_TITLE]);
    mvwaddstr(dialog, y, x + 11, " Search ");
    input[0] = '\0';
    int offset = 0;
    bool first = true;
    int key = 0;
    for (;;) {
        if (!first)
            key = dlg_getc(dialog);
        if (key == DLG_ESC)
            return -1;
        // The box beneath is drawn again for the new size; the search is
        // left as Escape leaves it.
        if (key == KEY_RESIZE)
            return -2;
        if (!first && dlg_is_enter(key)) {
            if (input[0])
                return 0;
            continue;
        }
        if (dlg_edit_string(input, &offset, key, first))
            dlg_show_string(dialog, input, offset, attributes[SLOT_SEARCH], y + 1, x + 1, box_width - 2, false,
                            first);
        first = false;
    }
}

} // namespace

int dialog_textbox(const char* title, const char* file, int height, int width)
{
    const int req_height = height, req_width = width;
    // The box's size for the screen as it is, from the size the caller
    // asked for; false when it has no room for a line of text.
    auto size_box = [&] {
        height = req_height;
        width = req_width;
        auto_sizefile(title, file, &height, &width, 2, 12);
        print_size(height, width);
        ctl_size(height, width);
        height = std::min(height, LINES);
        width = std::min(width, COLS);
        return height >= 5 && width >= 12;
    };
    // A screen without room for a line of text shows what of the box fits
    // (its frame and title) until the terminal holds it; false when Escape
    // left it meanwhile.
    auto fit = [&] {
        while (!size_box()) {
            int y, x;
            WINDOW* partial = open_prompt_box(title, "", height, width, &y, &x);
            if (!dlg_wait_for_room(partial)) {
                del_window(partial);
                return false;
            }
            forget_window(partial);
            dialog_clear_resized();
        }
        return true;
    };
    if (!fit())
        return -1;

    static char search_term[MAX_LEN + 1];
    search_term[0] = '\0';
    MY_OBJ obj_storage;
    std::memset(&obj_storage, 0, sizeof obj_storage);
    MY_OBJ* obj = &obj_storage;
    obj->begin_reached = true;
    obj->buffer_first = true;
    obj->end_reached = false;
    obj->buttons = dlg_exit_label();

    obj->fd = open(file, O_RDONLY | O_CLOEXEC);
    if (obj->fd < 0)
        exiterr("Can't open input file %s", file);
    obj->file_size = lseek_obj(obj, 0, SEEK_END);
    lseek_obj(obj, 0, SEEK_SET);

    dialog_vars.wrap_width = width - 6;
    read_high(obj, BUF_SIZE);

    WINDOW* dialog = nullptr;
    int cur_y = 0, cur_x = 0;
    auto open_box = [&] {
        int x = std::max(box_x_ordinate(width), 0);
        int y = std::max(box_y_ordinate(height), 0);
        dialog = new_window(height, width, y, x);
        mouse_setbase(x, y);
        obj->text = sub_window(dialog, height - 4, width - 2, y + 1, x + 1);
        draw_box(dialog, 0, 0, height, width, attributes[SLOT_BODY], attributes[SLOT_BORDER]);
        draw_bottom_box(dialog);
        draw_title(dialog, title);
        dlg_draw_buttons(dialog, height - 2, 0, obj->buttons, 0, 0, width);
        wnoutrefresh(dialog);
        getyx(dialog, cur_y, cur_x);
        attr_clear(obj->text, height - 4, width - 2, attributes[SLOT_BODY]);
        wtimeout(dialog, 10);
    };
    // The terminal changed its size: the box is drawn again for it from
    // the same line of the file, its lines broken at the new width; false
    // when Escape left it while the screen had no room for it.
    auto resized = [&] {
        back_lines(obj, obj->page_length);
        long block_start = ftell_obj(obj) - obj->fd_bytes_read;
        long top = block_start + tabize(obj, obj->in_buf, 1);
        delwin(obj->text);
        obj->text = nullptr;
        forget_window(dialog);
        dialog = nullptr;
        dialog_clear_resized();
        if (!fit())
            return false;
        dialog_vars.wrap_width = width - 6;
        lseek_obj(obj, block_start, SEEK_SET);
        read_high(obj, BUF_SIZE);
        obj->in_buf = std::min(tabize(obj, top - block_start, 0), obj->bytes_read);
        while (obj->in_buf > 0 && obj->buf[obj->in_buf - 1] != '\n')
            obj->in_buf--;
        obj->begin_reached = block_start == 0 && obj->in_buf == 0;
        obj->end_reached = false;
        open_box();
        return true;
    };
    open_box();

    bool moved = true;
    int next = 0;
    int result = 0;
    // The box was left with Escape while the screen was too small for it,
    // after a resize during a search.
    bool gone = false;
    while (!gone) {
        if (moved) {
            if (next < 0) {
                scrollok(obj->text, TRUE);
                wscrl(obj->text, 1);
                scrollok(obj->text, FALSE);
                print_line(obj, height - 5, width - 2);
                wnoutrefresh(obj->text);
            } else if (next > 0) {
                scrollok(obj->text, TRUE);
                wscrl(obj->text, -1);
                scrollok(obj->text, FALSE);
                obj->page_length = 0;
                bool passed_end = false;
                for (int i = 0; i < height - 4; ++i) {
                    if (i == 0)
                        print_line(obj, 0, width - 2);
                    else
                        get_line(obj);
                    if (!passed_end)
                        obj->page_length++;
                    if (obj->end_reached)
                        passed_end = true;
                }
                wnoutrefresh(obj->text);
            } else {
                print_page(obj, height - 4, width - 2);
            }
            print_position(obj, dialog, height, width);
            wmove(dialog, cur_y, cur_x);
            wrefresh(dialog);
        }
        moved = false;
        next = 0;
        int key = mouse_wgetch(dialog);
        if (dlg_char_to_button(key, obj->buttons) == 0)
            key = '\n';

        if (dlg_is_enter(key)) {
            result = 0;
            break;
        }
        if (key == DLG_ESC) {
            result = -1;
            break;
        }
        if (key == KEY_RESIZE) {
            if (!resized()) {
                result = -1;
                break;
            }
            moved = true;
            continue;
        }
        switch (key) {
        case 'g':
        case KEY_HOME:
            if (!obj->begin_reached) {
                obj->begin_reached = true;
                if (ftell_obj(obj) > obj->fd_bytes_read) {
                    lseek_obj(obj, 0, SEEK_SET);
                    read_high(obj, BUF_SIZE);
                }
                obj->in_buf = 0;
                moved = true;
            }
            break;
        case 'G':
        case KEY_END:
        case KEY_LL:
            obj->end_reached = true;
            if (ftell_obj(obj) < obj->file_size) {
                lseek_obj(obj, -BUF_SIZE, SEEK_END);
                read_high(obj, BUF_SIZE);
            }
            obj->in_buf = obj->bytes_read;
            back_lines(obj, height - 4);
            moved = true;
            break;
        case 'K':
        case 'k':
        case KEY_UP:
            if (!obj->begin_reached) {
                back_lines(obj, obj->page_length + 1);
                next = 1;
                moved = true;
            }
            break;
        case 'B':
        case 'b':
        case KEY_PPAGE:
            if (!obj->begin_reached) {
                back_lines(obj, obj->page_length + height - 4);
                moved = true;
            }
            break;
        case 'J':
        case 'j':
        case KEY_DOWN:
            if (!obj->end_reached) {
                obj->begin_reached = false;
                next = -1;
                moved = true;
            }
            break;
        case ' ':
        case KEY_NPAGE:
            if (!obj->end_reached) {
                obj->begin_reached = false;
                moved = true;
            }
            break;
        case '0':
        case 'H':
        case 'h':
        case KEY_LEFT:
            if (obj->hscroll > 0) {
                obj->hscroll = key == '0' ? 0 : obj->hscroll - 1;
                back_lines(obj, obj->page_length);
                moved = true;
            }
            break;
        case 'L':
        case 'l':
        case KEY_RIGHT:
            if (obj->hscroll < MAX_LEN) {
                obj->hscroll++;
                back_lines(obj, obj->page_length);
                moved = true;
            }
            break;
        case '/':
        case 'n':
        case '?':
        case 'N': {
            bool forward = key == '/' || key == 'n';
            if ((forward && obj->end_reached) || (!forward && obj->begin_reached)) {
                beep();
                break;
            }
            if (key == 'n' || key == 'N') {
                if (!search_term[0]) {
                    beep();
                    break;
                }
            } else if (int got = get_search_term(obj->text, search_term, height - 4, width - 2); got < 0) {
                wattrset(obj->text, attributes[SLOT_BODY]);
                if (got == -2 && !resized()) {
                    result = -1;
                    gone = true;
                    break;
                }
                if (got == -1)
                    back_lines(obj, obj->page_length);
                moved = true;
                break;
            }
            long tempinx = obj->in_buf;
            bool temp = obj->begin_reached, temp1 = obj->end_reached;
            long fpos = ftell_obj(obj) - obj->fd_bytes_read;
            bool found = false;
            if (forward) {
                back_lines(obj, obj->page_length - 1);
                while (!(found = match_string(obj, search_term)) && !obj->end_reached) {
                }
            } else {
                back_lines(obj, obj->page_length + 1);
                found = match_string(obj, search_term);
                while (!found && !obj->begin_reached) {
                    back_lines(obj, 2);
                    found = match_string(obj, search_term);
                }
            }
            if (!found) {
                beep();
                lseek_obj(obj, fpos, SEEK_SET);
                read_high(obj, BUF_SIZE);
                obj->in_buf = tempinx;
                obj->begin_reached = temp;
                obj->end_reached = temp1;
                back_lines(obj, obj->page_length);
            } else {
                back_lines(obj, 1);
            }
            wattrset(obj->text, attributes[SLOT_BODY]);
            moved = true;
            break;
        }
        default:
            break;
        }
    }

    if (obj->text)
        delwin(obj->text);
    if (dialog)
        del_window(dialog);
    std::free(obj->buf);
    close(obj->fd);
    return result;
}
