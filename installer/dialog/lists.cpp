// The check list, the radio list and the menu: one scrolling list in a box
// with OK and Cancel below it.
#include "dialog.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

enum list_kind { KIND_CHECK, KIND_RADIO, KIND_MENU };

struct list_box {
    list_kind kind;
    WINDOW* dialog = nullptr;
    WINDOW* list = nullptr;
    char** items = nullptr;
    int group = 0;
    int item_no = 0;
    int list_width = 0;
    int check_x = 0; // the tag column of a menu
    int item_x = 0;
    int choice = 0;
    int scrollamt = 0;
    int max_choice = 0;
    std::vector<int> status;

    const char* tag(int i) const { return items[i * group]; }
    const char* text(int i) const { return items[i * group + 1]; }
    const char* help(int i) const
    {
        if (!dialog_vars.item_help)
            return nullptr;
        return items[i * group + (kind == KIND_MENU ? 2 : 3)];
    }
};

void print_item(list_box& b, int item, int row, bool selected)
{
    WINDOW* win = b.list;
    int row_width = getmaxx(win);
    wattrset(win, attributes[SLOT_LIST]);
    wmove(win, row, 0);
    for (int i = 0; i < b.list_width; ++i)
        waddch(win, ' ');
    const char* tag = b.tag(item);
    int tag_room;
    if (b.kind == KIND_MENU) {
        wmove(win, row, b.check_x);
        tag_room = b.item_x - b.check_x - 2;
    } else {
        wmove(win, row, b.check_x);
        wattrset(win, attributes[selected ? SLOT_CHECK_SEL : SLOT_CHECK]);
        char mark = b.status[size_t(item)] ? 'X' : ' ';
        wprintw(win, b.kind == KIND_CHECK ? "[%c]" : "(%c)", mark);
        wattrset(win, attributes[SLOT_LIST]);
        waddch(win, ' ');
        tag_room = b.item_x - b.check_x - 6;
    }
    if (tag[0]) {
        // The first character is the item's key.
        int columns;
        int first = dlg_char_size(tag, int(std::strlen(tag)), &columns);
        wattrset(win, attributes[selected ? SLOT_TAG_KEY_SEL : SLOT_TAG_KEY]);
        dlg_put_char(win, tag, first);
        wattrset(win, attributes[selected ? SLOT_TAG_SEL : SLOT_TAG]);
        dlg_put_text(win, tag + first, std::max(tag_room, 0));
    }
    wmove(win, row, b.item_x);
    wattrset(win, attributes[selected ? SLOT_ITEM_SEL : SLOT_ITEM]);
    dlg_put_text(win, b.text(item), std::max(row_width - b.item_x, 0));
    if (selected)
        dlg_item_help(b.help(item));
}

void draw_rows(list_box& b)
{
    for (int i = 0; i < b.max_choice; ++i)
        print_item(b, b.scrollamt + i, i, i == b.choice);
    wnoutrefresh(b.list);
}

int run_list(list_kind kind, const char* title, const char* cprompt, int height, int width, int list_height,
             int item_no, char** items, int* results)
{
    list_box b;
    b.kind = kind;
    b.items = items;
    b.item_no = item_no;
    b.group = kind == KIND_MENU ? (dialog_vars.item_help ? 3 : 2) : (dialog_vars.item_help ? 4 : 3);
    if (kind == KIND_MENU)
        b.choice = dlg_default_item(items, b.group);
    // A default item beyond the list would leave the highlight nowhere.
    if (b.choice >= item_no)
        b.choice = 0;

    char* prompt = strclone(cprompt);
    const char** labels = dlg_ok_labels();
    tab_correct_str(prompt);
    if (kind != KIND_MENU) {
        b.status.resize(size_t(std::max(item_no, 0)));
        for (int i = 0; i < item_no; ++i)
            b.status[size_t(i)] = strcasecmp(items[i * b.group + 2], "on") == 0;
    }

    const int req_height = height, req_width = width, req_list_height = list_height;
    int button = 0;
    int arrow_x = 0, top = 0, bottom = 0;
    // Builds the box for the screen as it is, from the size the caller
    // asked for, with the items, the highlight and the button as they
    // stand. False when the screen has no room for one row of the list.
    auto build = [&](bool first) {
        height = req_height;
        width = req_width;
        list_height = req_list_height;
        if (list_height == 0) {
            int min_width = calc_listw(item_no, items, b.group) + 10;
            auto_size(title, prompt, &height, &width, 4, std::max(26, min_width));
            calc_listh(&height, &list_height, item_no);
        } else {
            auto_size(title, prompt, &height, &width, 4 + list_height, 26);
        }
        print_size(height, width);
        ctl_size(height, width);
        // Never more rows or columns than the screen has.
        height = std::min(height, LINES);
        width = std::min(width, COLS);

        int x, y;
        b.dialog = open_prompt_box(title, prompt, height, width, &y, &x);
        b.list_width = width - 6;
        int box_y = getcury(b.dialog) + 1;
        int box_x = (width - b.list_width) / 2 - 1;
        // The list stays inside its box, above the buttons' separator,
        // whatever size the caller asked for. An empty one is given a
        // blank row where the box was sized for none: its frame may then
        // reach the buttons' rows.
        int room = height - box_y - 5;
        if (item_no == 0) {
            list_height = 1;
            room = height - box_y - 2;
        }
        list_height = std::min(list_height, room);
        if (list_height < 1 || width < 8)
            return false;
        b.max_choice = std::min(list_height, item_no);
        b.list = sub_window(b.dialog, list_height, b.list_width, y + box_y + 1, x + box_x + 1);
        draw_box(b.dialog, box_y, box_x, list_height + 2, b.list_width + 2, attributes[SLOT_LIST_BORDER],
                 attributes[SLOT_LIST]);

        int name_width = 0, text_width = 0;
        for (int i = 0; i < item_no; ++i) {
            name_width = std::max(name_width, dlg_columns(b.tag(i)));
            text_width = std::max(text_width, dlg_columns(b.text(i)));
        }
        int usable = b.list_width - (kind == KIND_MENU ? 2 : 6);
        if (name_width + text_width > usable) {
            int need = int(0.25 * usable);
            if (name_width > need) {
                int want = int(usable * double(name_width) / (name_width + text_width));
                name_width = std::max(want, need);
            }
            text_width = usable - name_width;
        }
        b.check_x = (usable - text_width - name_width) / 2;
        b.item_x = b.check_x + name_width + (kind == KIND_MENU ? 2 : 6);

        // The current item stays in view, on a list that shows as many
        // items as it has rows for.
        int current = b.scrollamt + b.choice;
        if (b.max_choice > 0 && b.choice >= b.max_choice) {
            b.scrollamt = current - b.max_choice + 1;
            b.choice = b.max_choice - 1;
        }
        if (b.max_choice > 0 && b.scrollamt + b.max_choice > item_no) {
            b.scrollamt = std::max(0, item_no - b.max_choice);
            b.choice = current - b.scrollamt;
        }
        draw_rows(b);
        arrow_x = kind == KIND_MENU ? box_x + b.check_x + 1 : box_x + b.check_x + 5;
        top = box_y;
        bottom = box_y + list_height + 1;
        if (!first)
            dlg_draw_arrows(b.dialog, b.scrollamt > 0, b.scrollamt + b.choice < item_no - 1, arrow_x, top, bottom);
        else if (kind == KIND_MENU)
            dlg_draw_arrows(b.dialog, b.scrollamt > 0, b.scrollamt + b.max_choice < item_no, arrow_x, top, bottom);
        else
            dlg_draw_arrows(b.dialog, 0, item_no > 1, arrow_x, top, bottom);
        dlg_draw_buttons(b.dialog, height - 2, 0, labels, button, 0, width);
        wtimeout(b.dialog, 10);
        return true;
    };
    // A sub-window goes before the window it lies in.
    auto take_down = [&](bool repaint) {
        if (b.list)
            delwin(b.list);
        b.list = nullptr;
        if (b.dialog)
            repaint ? del_window(b.dialog) : forget_window(b.dialog);
        b.dialog = nullptr;
    };

    // A screen without room for one row of the list shows what of the box
    // fits until the terminal holds it again; false when Escape left it
    // meanwhile.
    auto fit = [&](bool first) {
        while (!build(first)) {
            if (!dlg_wait_for_room(b.dialog))
                return false;
            take_down(false);
            dialog_clear_resized();
        }
        return true;
    };

    int result = -1;
    bool shown = fit(true);
    while (shown) {
        WINDOW* dialog = b.dialog;
        int key = mouse_wgetch(dialog);
        int current = b.scrollamt + b.choice;

        if (kind != KIND_MENU && key == ' ' && item_no > 0) {
            int cy, cx;
            getyx(dialog, cy, cx);
            if (kind == KIND_CHECK) {
                b.status[size_t(current)] = !b.status[size_t(current)];
                print_item(b, current, b.choice, true);
            } else if (!b.status[size_t(current)]) {
                std::fill(b.status.begin(), b.status.end(), 0);
                b.status[size_t(current)] = 1;
                for (int i = 0; i < b.max_choice; ++i)
                    print_item(b, b.scrollamt + i, i, i == b.choice);
            }
            wnoutrefresh(b.list);
            wmove(dialog, cy, cx);
            wrefresh(dialog);
            continue;
        }

        bool target = false;
        int i = 0;
        if (key > 0 && key < 256 && item_no > 0) {
            int upper = std::toupper(key);
            for (int j = current + 1; j < item_no + current + 1 && !target; ++j) {
                int k = j % item_no;
                if (std::toupper((unsigned char)b.tag(k)[0]) == upper && b.tag(k)[0]) {
                    target = true;
                    i = k - b.scrollamt;
                }
            }
        }
        // A digit reaches only a row that holds an item.
        if (!target && key >= '1' && key <= '9' && key - '1' <= b.max_choice &&
            b.scrollamt + (key - '1') < item_no) {
            target = true;
            i = key - '1';
        }
        if (!target && item_no > 0) {
            switch (key) {
            case KEY_HOME:
                target = true;
                i = -b.scrollamt;
                break;
            case KEY_END:
            case KEY_LL:
                target = true;
                i = item_no - 1 - b.scrollamt;
                break;
            case KEY_PPAGE:
                if (current > 0) {
                    target = true;
                    i = b.choice != 0 ? 0 : -std::min(b.max_choice, b.scrollamt);
                }
                break;
            case KEY_NPAGE:
                target = true;
                i = std::min(b.choice + b.max_choice, item_no - b.scrollamt - 1);
                break;
            case KEY_UP:
            case '-':
                if (current > 0) {
                    target = true;
                    i = b.choice - 1;
                }
                break;
            case KEY_DOWN:
            case '+':
                if (current < item_no - 1) {
                    target = true;
                    i = b.choice + 1;
                }
                break;
            }
        }
        if (target) {
            if (i == b.choice)
                continue;
            int cy, cx;
            getyx(dialog, cy, cx);
            if (i >= 0 && i < b.max_choice) {
                print_item(b, current, b.choice, false);
                b.choice = i;
                print_item(b, b.scrollamt + i, i, true);
                wnoutrefresh(b.list);
                wmove(dialog, cy, cx);
                wrefresh(dialog);
                continue;
            }
            if (i == -1) {
                b.scrollamt -= 1;
            } else if (i == b.max_choice) {
                b.scrollamt += 1;
                b.choice = b.max_choice - 1;
            } else if (i < 0) {
                b.scrollamt += i;
                b.choice = 0;
            } else {
                b.choice = b.max_choice - 1;
                b.scrollamt += i - b.max_choice + 1;
            }
            draw_rows(b);
            wmove(dialog, cy, cx);
            dlg_draw_arrows(dialog, b.scrollamt > 0, b.scrollamt + b.choice < item_no - 1, arrow_x, top, bottom);
            continue;
        }

        if (dlg_is_enter(key)) {
            // An empty menu has no item to answer with.
            if (kind == KIND_MENU)
                result = button == 1 || item_no == 0 ? -2 : current;
            else
                result = button;
            break;
        }
        if (key == DLG_TAB || key == KEY_LEFT || key == KEY_RIGHT || (kind == KIND_MENU && (key == ' ' || key == KEY_BTAB))) {
            if (!dialog_vars.nocancel) {
                button = 1 - button;
                dlg_draw_buttons(dialog, height - 2, 0, labels, button, 0, width);
            }
            continue;
        }
        if (key == DLG_ESC) {
            result = -1;
            break;
        }
        if (kind != KIND_MENU && (key == M_EVENT || key == M_EVENT + 1)) {
            result = key - M_EVENT;
            break;
        }
        // The terminal changed its size: the box is drawn again for it, with
        // the marks, the highlight and the button as they stand.
        if (key == KEY_RESIZE) {
            take_down(false);
            dialog_clear_resized();
            shown = fit(false);
        }
    }

    take_down(true);
    if (kind != KIND_MENU && result == 0)
        for (int k = 0; k < item_no; ++k)
            results[k] = b.status[size_t(k)];
    std::free(prompt);
    return result;
}

} // namespace

int dialog_checklist(const char* title, const char* cprompt, int height, int width, int list_height, int item_no,
                     char** items, int flag, int* results)
{
    return run_list(flag == 1 ? KIND_CHECK : KIND_RADIO, title, cprompt, height, width, list_height, item_no, items,
                    results);
}

int dialog_menu(const char* title, const char* cprompt, int height, int width, int menu_height, int item_no,
                char** items)
{
    return run_list(KIND_MENU, title, cprompt, height, width, menu_height, item_no, items, nullptr);
}
