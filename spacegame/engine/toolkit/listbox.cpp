// List boxes: up to 80 rows of a left and a right text, one selectable.
#include "toolkit.h"

#include <cstdlib>
#include <cstring>

namespace {

// Stores rows of two texts and a value in fixed slots, and draws and selects them. A slot is in
// use while its left text is not null; removal can leave gaps, which drawing and selection both
// skip, so a screen row is a count of used slots and not a slot index. This helper matches texts
// for removal and treats null as equal to nothing.
bool same(const char* a, const char* b)
{
    return a && b && std::strcmp(a, b) == 0;
}

} // namespace

extern "C" {

gui_listbox* nx_create_listbox(int x, int y, int w, int h, gui_session* session)
{
    gui_listbox* l = static_cast<gui_listbox*>(std::calloc(1, sizeof(gui_listbox)));
    if (!l)
        return nullptr;
    l->x = x;
    l->y = y;
    l->w = w;
    l->h = h;
    l->session = session;
    for (int& v : l->values)
        v = -1;
    if (keep_track_of_listbox(l) != 0) {
        std::free(l);
        return nullptr;
    }
    return l;
}

int add_item_to_listbox(gui_listbox* listbox, const char* left, const char* right, int value)
{
    if (!listbox)
        return -1;
    // Takes the first free slot, so after a removal a new item can appear between older ones. A
    // full box returns -1.
    for (int i = 0; i < LISTBOX_ITEMS; ++i) {
        if (listbox->left[i])
            continue;
        // A null text is stored as an empty copy, since a null left pointer would mark the slot as
        // free.
        listbox->left[i] = strdup(left ? left : "");
        listbox->right[i] = strdup(right ? right : "");
        listbox->values[i] = value;
        return 0;
    }
    return -1;
}

// Removes only the first row whose two texts and value all match.
int remove_item_from_listbox(gui_listbox* listbox, const char* left, const char* right, int value)
{
    if (!listbox)
        return -1;
    for (int i = 0; i < LISTBOX_ITEMS; ++i) {
        if (!listbox->left[i] || !same(listbox->left[i], left) || !same(listbox->right[i], right) ||
            listbox->values[i] != value)
            continue;
        std::free(listbox->left[i]);
        std::free(listbox->right[i]);
        // Clearing the pointers frees the slot and keeps nx_destroy_listbox from freeing the texts
        // twice.
        listbox->left[i] = listbox->right[i] = nullptr;
        listbox->selected[i] = 0;
        return 0;
    }
    return -1;
}

// Returns the value given when the row was added, not its position; -1 when nothing is selected.
int get_listbox_selected_item(gui_listbox* listbox)
{
    if (!listbox)
        return -1;
    for (int i = 0; i < LISTBOX_ITEMS; ++i)
        if (listbox->left[i] && listbox->selected[i])
            return listbox->values[i];
    return -1;
}

void highlight_selected(gui_listbox* listbox, int x, int y)
{
    if (!listbox)
        return;
    int px = x - listbox->x + 4, py = y - listbox->y + 4;
    // Clicks in the scroll column leave the selection alone: in a box 200 wide, from 182 pixels
    // in.
    if (px >= listbox->w - 14)
        return;
    // Rows are 16 pixels high. A click 30 pixels below the top gives py 34, then 41 / 16 - 1, row
    // 1. The top few pixels give -1, which matches no row and so clears the selection.
    int row = (py + 7) / 16 - 1;
    std::memset(listbox->selected, 0, sizeof listbox->selected);
    int k = 0;
    for (int i = 0; i < LISTBOX_ITEMS; ++i) {
        if (!listbox->left[i])
            continue;
        // Counts used slots only: with slots 0 and 2 filled, row 1 is slot 2.
        if (k++ == row) {
            listbox->selected[i] = 1;
            return;
        }
    }
}

void nx_show_listbox(gui_listbox* listbox)
{
    if (!listbox)
        return;
    SDL_Surface* s = nx_create_frame_surface(listbox->w, listbox->h, window_bg);
    if (!s)
        return;
    int bw = window_border_ver ? window_border_ver->w : 0;
    int bh = window_border_hor ? window_border_hor->h : 0;
    int hw = window_border_hor ? window_border_hor->w : 0;
    // The height is held at 0 for a very low box, as a negative one would wrap to a huge unsigned
    // value.
    SDL_Rect line = {static_cast<Sint16>(listbox->w - bw - 13), static_cast<Sint16>(bh), 1,
                     static_cast<Uint16>(listbox->h - 2 * bh > 0 ? listbox->h - 2 * bh : 0)};
    SDL_FillRect(s, &line, SDL_MapRGB(s->format, 0, 133, 8));
    if (listbox_scroll_up) {
        SDL_Rect d = {static_cast<Sint16>(listbox->w - bw - listbox_scroll_up->w), static_cast<Sint16>(bh), 0, 0};
        SDL_BlitSurface(listbox_scroll_up, nullptr, s, &d);
    }
    if (listbox_scroll_down) {
        SDL_Rect d = {static_cast<Sint16>(listbox->w - bw - listbox_scroll_down->w),
                      static_cast<Sint16>(listbox->h - bh - listbox_scroll_down->h), 0, 0};
        SDL_BlitSurface(listbox_scroll_down, nullptr, s, &d);
    }
    int up_w = listbox_scroll_up ? listbox_scroll_up->w : 0;
    int k = 0;
    for (int i = 0; i < LISTBOX_ITEMS; ++i) {
        if (!listbox->left[i])
            continue;
        if (listbox->selected[i]) {
            // Filled before the texts are drawn, so that they stay readable on top of the bar.
            SDL_Rect bar = {4, static_cast<Sint16>(16 * k + 4), static_cast<Uint16>(listbox->w - 20), 16};
            SDL_FillRect(s, &bar, SDL_MapRGB(s->format, 2, 81, 3));
        }
        draw_text(gui_font, 4, 16 * k + 4, listbox->left[i], s, 0, -1, -1);
        int rw = get_rendered_width(gui_font, listbox->right[i]);
        // Right-aligned by measured width: with a box of 200, a border picture 4 wide, an arrow of
        // 12 and a text of 30, it starts at 149.
        draw_text(gui_font, listbox->w - hw - up_w - (rw + 5), 16 * k + 4, listbox->right[i], s, 0, -1, -1);
        ++k;
    }
    blit_image(s, listbox->x, listbox->y);
    SDL_FreeSurface(s);
}

// Only finds the box; moving the selection and running the callback are left to the caller.
gui_listbox* check_listboxes(int x, int y, gui_session* session)
{
    for (gui_listbox* l : in_listboxes)
        if (l && l->session == session && x >= l->x && x <= l->x + l->w && y >= l->y && y <= l->y + l->h)
            return l;
    return nullptr;
}

void associate_listbox_event(gui_listbox* listbox, gui_callback callback)
{
    if (listbox)
        listbox->callback = callback;
}

int nx_destroy_listbox(gui_listbox* listbox)
{
    if (!listbox)
        return -1;
    lose_track_of_listbox(listbox);
    for (int i = 0; i < LISTBOX_ITEMS; ++i) {
        // Free slots hold null, which free accepts.
        std::free(listbox->left[i]);
        std::free(listbox->right[i]);
    }
    std::free(listbox);
    return 0;
}

}
