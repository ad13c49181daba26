// Keys, mouse regions, background readers, scroll markers and push buttons
// of the dialog library.
#include "dialog.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <sys/select.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>

void (*dlg_wait_hook)() = nullptr;

namespace {

mseRegion* regionList = nullptr;
int basex = 0;
int basey = 0;

// The terminal is gone or a piped input is used up: no key will ever come.
bool input_ended()
{
    pollfd p{};
    p.fd = fileno(stdin);
    p.events = POLLIN;
    if (poll(&p, 1, 0) <= 0)
        return false;
    if (p.revents & (POLLHUP | POLLERR | POLLNVAL))
        return true;
    // Readable, yet the read that just came back found nothing.
    int pending = 0;
    return (p.revents & POLLIN) && (ioctl(p.fd, FIONREAD, &pending) != 0 || pending == 0);
}

bool dlg_getc_ready(DIALOG_CALLBACK* p)
{
    if (!p->input)
        return false;
    int fd = fileno(p->input);
    fd_set set;
    FD_ZERO(&set);
    FD_SET(fd, &set);
    timeval tv{0, 10000};
    return select(fd + 1, &set, nullptr, nullptr, &tv) == 1 && FD_ISSET(fd, &set);
}

void dlg_raise_window(WINDOW* win)
{
    touchwin(win);
    wmove(win, getcury(win), getcurx(win));
    wnoutrefresh(win);
    doupdate();
}

void finish_bg(int)
{
    end_dialog();
    _exit(-1);
}

mseRegion* find_region_by_code(int code)
{
    for (mseRegion* r = regionList; r; r = r->next)
        if (r->code == code)
            return r;
    return nullptr;
}

void center_label(char* buffer, int longest, const char* label)
{
    int len = int(std::strlen(label));
    int left = 0;
    if (len < longest) {
        left = (longest - len) / 2;
        std::memset(buffer, ' ', size_t(left));
    }
    int field = longest - left;
    std::snprintf(buffer + left, size_t(std::max(field, len) + 1), "%-*s", field, label);
}

void print_button(WINDOW* win, const char* label, int y, int x, bool selected)
{
    chtype key_attr = attributes[selected ? SLOT_BUTTON_KEY_SEL : SLOT_BUTTON_KEY];
    chtype label_attr = attributes[selected ? SLOT_BUTTON_LABEL_SEL : SLOT_BUTTON_LABEL];
    wmove(win, y, x);
    wattrset(win, attributes[selected ? SLOT_BUTTON_SEL : SLOT_BUTTON]);
    waddch(win, '<');
    int leading = 0;
    while (label[leading] == ' ')
        ++leading;
    wattrset(win, label_attr);
    for (int i = 0; i < leading; ++i)
        waddch(win, ' ');
    bool keyed = false;
    for (const char* p = label + leading; *p; ++p) {
        if (!keyed && std::isupper((unsigned char)*p)) {
            wattrset(win, key_attr);
            waddch(win, (unsigned char)*p);
            wattrset(win, label_attr);
            keyed = true;
        } else {
            waddch(win, (unsigned char)*p);
        }
    }
    waddch(win, '>');
    wmove(win, y, x + leading + 1);
}

} // namespace

int dlg_getc(WINDOW* win)
{
    WINDOW* current = win;
    if (dialog_state.getc_callbacks)
        wtimeout(win, 10);
    for (;;) {
        int ch = wgetch(current);
        if (ch == 12) {
            touchwin(current);
            wrefresh(curscr);
            continue;
        }
        if (ch == ERR) {
            // An ended input counts as Escape, so every box ends as Cancel
            // instead of waiting forever.
            if (input_ended())
                return DLG_ESC;
            if (dlg_wait_hook)
                dlg_wait_hook();
            int fkey = 0;
            if (!dlg_getc_callbacks(ERR, &fkey))
                return -1;
            dlg_raise_window(current);
            continue;
        }
        if (ch == DLG_TAB && dialog_state.getc_callbacks) {
            DIALOG_CALLBACK* p = dialog_state.getc_redirect;
            p = p ? p->next : dialog_state.getc_callbacks;
            dialog_state.getc_redirect = p;
            current = p && p->win ? p->win : win;
            dlg_raise_window(current);
            continue;
        }
        if (DIALOG_CALLBACK* p = dialog_state.getc_redirect) {
            int fkey = 0;
            if (!p->handle_getc(p, ch, &fkey)) {
                dlg_remove_callback(p);
                dialog_state.getc_redirect = nullptr;
                current = win;
            }
            continue;
        }
        return ch;
    }
}

int mouse_wgetch(WINDOW* win)
{
    for (;;) {
        int key = dlg_getc(win);
        if (key == -1)
            continue;
        if (key == KEY_MOUSE) {
            MEVENT event;
            if (getmouse(&event) == OK) {
                if (mseRegion* r = mouse_region(event.y, event.x))
                    return M_EVENT + r->code;
            }
            beep();
            continue;
        }
        return key;
    }
}

bool dlg_wait_for_room(WINDOW* win)
{
    // Polled, as every box is, so that the caller's hook keeps running.
    wtimeout(win, 10);
    for (;;) {
        int key = mouse_wgetch(win);
        if (key == KEY_RESIZE)
            return true;
        if (key == DLG_ESC)
            return false;
    }
}

void dlg_add_callback(DIALOG_CALLBACK* p)
{
    p->next = dialog_state.getc_callbacks;
    dialog_state.getc_callbacks = p;
    if (p->win)
        wtimeout(p->win, 10);
}

void dlg_remove_callback(DIALOG_CALLBACK* p)
{
    if (p->input)
        std::fclose(p->input);
    if (p->win)
        del_window(p->win);
    for (DIALOG_CALLBACK** q = &dialog_state.getc_callbacks; *q; q = &(*q)->next) {
        if (*q == p) {
            *q = p->next;
            break;
        }
    }
    if (dialog_state.getc_redirect == p)
        dialog_state.getc_redirect = nullptr;
    std::free(p);
}

bool dlg_getc_callbacks(int ch, int* fkey)
{
    DIALOG_CALLBACK* p = dialog_state.getc_callbacks;
    if (!p)
        return false;
    while (p) {
        DIALOG_CALLBACK* next = p->next;
        if (dlg_getc_ready(p) && !p->handle_getc(p, ch, fkey))
            dlg_remove_callback(p);
        p = next;
    }
    return true;
}

void killall_bg(int* retval)
{
    if (!dialog_state.getc_callbacks)
        return;
    for (bool removed = true; removed;) {
        removed = false;
        for (DIALOG_CALLBACK* p = dialog_state.getc_callbacks; p; p = p->next) {
            if (!p->keep_bg) {
                dlg_remove_callback(p);
                removed = true;
                break;
            }
        }
    }
    if (!dialog_state.getc_callbacks)
        return;
    refresh();
    std::fflush(stdout);
    std::fflush(stderr);
    pid_t pid = fork();
    if (pid != 0)
        _exit(pid > 0 ? 0 : -1);
    pid = fork();
    if (pid > 0) {
        std::fprintf(stderr, "%d\n", int(pid));
        std::fflush(stderr);
        int status = 0;
        while (waitpid(pid, &status, 0) < 0) {
        }
        _exit(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    }
    if (pid < 0)
        _exit(-1);
    if (!dialog_vars.cant_kill)
        std::signal(SIGHUP, finish_bg);
    std::signal(SIGINT, finish_bg);
    std::signal(SIGQUIT, finish_bg);
    while (dialog_state.getc_callbacks) {
        dlg_getc_callbacks(ERR, retval);
        napms(1000);
    }
}

void mouse_setbase(int x, int y)
{
    basex = x;
    basey = y;
}

void mouse_mkregion(int y, int x, int height, int width, int code)
{
    // A code names one place at a time: the latest box's button wins.
    mseRegion* r = find_region_by_code(code);
    if (!r) {
        r = static_cast<mseRegion*>(std::calloc(1, sizeof(mseRegion)));
        if (!r)
            return;
        r->next = regionList;
        regionList = r;
    }
    r->code = code;
    r->x = basex + x;
    r->X = basex + x + width;
    r->y = basey + y;
    r->Y = basey + y + height;
}

mseRegion* mouse_region(int y, int x)
{
    for (mseRegion* r = regionList; r; r = r->next)
        if (r->y <= y && y < r->Y && r->x <= x && x < r->X)
            return r;
    return nullptr;
}

void mouse_free_regions()
{
    while (regionList) {
        mseRegion* next = regionList->next;
        std::free(regionList);
        regionList = next;
    }
}

void mouse_free_window_regions(WINDOW* win)
{
    int top, left, rows, cols;
    getbegyx(win, top, left);
    getmaxyx(win, rows, cols);
    for (mseRegion** q = &regionList; *q;) {
        mseRegion* r = *q;
        if (r->y >= top && r->Y <= top + rows && r->x >= left && r->X <= left + cols) {
            *q = r->next;
            std::free(r);
        } else {
            q = &r->next;
        }
    }
}

void dlg_draw_arrows(WINDOW* dialog, int top_arrow, int bottom_arrow, int x, int top, int bottom)
{
    int cur_y, cur_x;
    getyx(dialog, cur_y, cur_x);
    wmove(dialog, top, x);
    if (top_arrow) {
        wattrset(dialog, attributes[SLOT_UP_ARROW]);
        waddch(dialog, ACS_UARROW);
        waddstr(dialog, "(+)");
    } else {
        wattrset(dialog, attributes[SLOT_LIST]);
        for (int i = 0; i < 4; ++i)
            waddch(dialog, ACS_HLINE);
    }
    wmove(dialog, bottom, x);
    if (bottom_arrow) {
        wattrset(dialog, attributes[SLOT_DOWN_ARROW]);
        waddch(dialog, ACS_DARROW);
        waddstr(dialog, "(+)");
    } else {
        wattrset(dialog, attributes[SLOT_LIST_BORDER]);
        for (int i = 0; i < 4; ++i)
            waddch(dialog, ACS_HLINE);
    }
    wmove(dialog, cur_y, cur_x);
    wrefresh(dialog);
}

namespace {
const char* exit_labels[2];
const char* ok_label[2];
const char* ok_labels[3];
const char* yes_labels[3];
} // namespace

const char** dlg_exit_label()
{
    exit_labels[0] = "EXIT";
    exit_labels[1] = nullptr;
    return exit_labels;
}

const char** dlg_ok_label()
{
    ok_label[0] = "OK";
    ok_label[1] = nullptr;
    return ok_label;
}

const char** dlg_ok_labels()
{
    ok_labels[0] = "OK";
    ok_labels[1] = dialog_vars.nocancel ? nullptr : "Cancel";
    ok_labels[2] = nullptr;
    return ok_labels;
}

const char** dlg_yes_labels()
{
    yes_labels[0] = "Yes";
    yes_labels[1] = "No";
    yes_labels[2] = nullptr;
    return yes_labels;
}

int dlg_button_count(const char** labels)
{
    int n = 0;
    while (labels[n])
        ++n;
    return n;
}

void dlg_button_sizes(const char** labels, int vertical, int* longest, int* length)
{
    *length = 0;
    *longest = 0;
    for (int n = 0; labels[n]; ++n) {
        if (vertical) {
            *length += 1;
            *longest = 1;
        } else {
            int len = int(std::strlen(labels[n]));
            *longest = std::max(*longest, len);
            *length += len;
        }
    }
    if (*longest < 6 && *longest % 2 == 0)
        *longest = 6;
    else if (*longest < 5)
        *longest = 5;
    if (!vertical)
        *length = dlg_button_count(labels) * *longest;
}

bool dlg_button_x_step(const char** labels, int limit, int* gap, int* margin, int* step)
{
    int count = dlg_button_count(labels);
    int longest, length;
    if (count == 0)
        return false;
    dlg_button_sizes(labels, 0, &longest, &length);
    int used = length + count * 2;
    int unused = limit - used;
    if ((*gap = unused / (count + 3)) > 0) {
        *margin = 2 * *gap;
    } else {
        *gap = unused / (count + 1);
        if (*gap <= 0)
            *gap = 1;
        *margin = *gap;
    }
    *step = *gap + (used + count - 1) / count;
    return *gap > 0 && unused >= 0;
}

void dlg_button_layout(const char** labels, int* limit)
{
    int width = 1, gap, margin, step;
    while (!dlg_button_x_step(labels, width, &gap, &margin, &step))
        ++width;
    width += 4;
    if (width > COLS)
        width = COLS;
    if (width > *limit)
        *limit = width;
}

void dlg_draw_buttons(WINDOW* win, int y, int x, const char** labels, int selected, int vertical, int limit)
{
    mouse_setbase(getbegx(win), getbegy(win));
    int final_y, final_x;
    getyx(win, final_y, final_x);
    int longest, length, gap, margin, step;
    dlg_button_sizes(labels, vertical, &longest, &length);
    if (vertical) {
        y += 1;
        step = 1;
    } else {
        dlg_button_x_step(labels, limit, &gap, &margin, &step);
        x += margin;
    }
    std::string buffer;
    for (int n = 0; labels[n]; ++n) {
        buffer.assign(size_t(std::max(longest, int(std::strlen(labels[n])))) + 1, '\0');
        center_label(&buffer[0], longest, labels[n]);
        int width = int(std::strlen(buffer.c_str()));
        mouse_mkregion(y, x, 1, width, n);
        print_button(win, buffer.c_str(), y, x, selected == n || (n == 0 && selected < 0));
        if (selected == n)
            getyx(win, final_y, final_x);
        if (vertical) {
            if ((y += step) > limit)
                break;
        } else {
            if ((x += step) > limit)
                break;
        }
    }
    wmove(win, final_y, final_x);
    wrefresh(win);
}

int dlg_char_to_button(int ch, const char** labels)
{
    if (ch <= 0 || ch > 255 || !labels)
        return -1;
    for (int i = 0; labels[i]; ++i) {
        const char* p = labels[i];
        while (*p && !std::isupper((unsigned char)*p))
            ++p;
        if (!*p)
            continue;
        if (*p == ch || (std::isalpha(ch) && std::toupper(ch) == *p))
            return i;
    }
    return -1;
}
