// Radio groups: up to eight labelled buttons of which one is on.
#include "toolkit.h"

#include <cstdlib>
#include <cstring>

extern "C" {

// Manages groups of radio buttons stacked downwards from the group's position. check_radio_groups
// finds the button under a click and switches it on through set_radio_grp_toggle, which turns the
// others off; it returns the group without running the callback. Groups are registered in
// in_radio_grps and own their buttons and label copies.
gui_radio_group* nx_create_radio_group(int x, int y, gui_session* session)
{
    gui_radio_group* g = static_cast<gui_radio_group*>(std::calloc(1, sizeof(gui_radio_group)));
    if (!g)
        return nullptr;
    g->x = x;
    g->y = y;
    g->session = session;
    if (keep_track_of_radio_group(g) != 0) {
        std::free(g);
        return nullptr;
    }
    return g;
}

int add_radio_btn_to_group(gui_radio_group* group, const char* label, int value)
{
    if (!group)
        return -1;
    for (int i = 0; i < RADIO_BUTTONS; ++i) {
        if (group->buttons[i])
            continue;
        // calloc leaves the button off, so a new group has no selection until one is set.
        gui_radio_button* b = static_cast<gui_radio_button*>(std::calloc(1, sizeof(gui_radio_button)));
        if (!b)
            return -1;
        b->label = strdup(label ? label : "");
        b->value = value;
        group->buttons[i] = b;
        return 0;
    }
    return -1;
}

void associate_radio_grp_event(gui_radio_group* group, gui_callback callback)
{
    // The first callback stays; later calls change nothing.
    if (group && !group->callback)
        group->callback = callback;
}

void nx_show_radio_grp(gui_radio_group* group)
{
    // The height of radio_on sets the spacing, so nothing can be laid out without it.
    if (!group || !radio_on)
        return;
    TTF_Font* font = create_font_handle(apply_game_path("data/themes/kestrel/bluehigh.ttf"), 16);
    int k = 0;
    for (gui_radio_button* b : group->buttons) {
        if (!b)
            continue;
        // With a picture 16 high and the group at y 100, buttons lie at 100, 132 and 164.
        // check_radio_groups repeats this sum, so change both together.
        int y = group->y + k * (radio_on->h + 16);
        blit_image(b->on ? radio_on : radio_off, group->x, y);
        draw_text(font, group->x + radio_on->w + 6, y - 4, b->label, nullptr, 0, -1, -1);
        ++k;
    }
    free_font_handle(font);
}

gui_radio_group* check_radio_groups(int x, int y, gui_session* session)
{
    if (!radio_on)
        return nullptr;
    for (gui_radio_group* g : in_radio_grps) {
        if (!g || g->session != session)
            continue;
        int k = 0;
        for (int slot = 0; slot < RADIO_BUTTONS; ++slot) {
            if (!g->buttons[slot])
                continue;
            int bx = g->x, by = g->y + k * (radio_on->h + 16);
            ++k;
            // Only the picture answers clicks, not the label.
            if (x >= bx && x <= bx + radio_on->w && y >= by && y <= by + radio_on->h) {
                set_radio_grp_toggle(g, slot);
                return g;
            }
        }
    }
    return nullptr;
}

// Keeps at most one button on. A slot that matches no button, such as -1, turns them all off.
void set_radio_grp_toggle(gui_radio_group* group, int slot)
{
    if (!group)
        return;
    for (int i = 0; i < RADIO_BUTTONS; ++i)
        if (group->buttons[i])
            group->buttons[i]->on = i == slot;
}

// Returns the slot index, not the value passed to add_radio_btn_to_group.
int get_radio_group_selected(gui_radio_group* group)
{
    if (!group)
        return -1;
    for (int i = 0; i < RADIO_BUTTONS; ++i)
        if (group->buttons[i] && group->buttons[i]->on)
            return i;
    return -1;
}

int nx_destroy_radio_group(gui_radio_group* group)
{
    if (!group)
        return -1;
    lose_track_of_radio_group(group);
    for (gui_radio_button* b : group->buttons) {
        if (!b)
            continue;
        std::free(b->label);
        std::free(b);
    }
    std::free(group);
    return 0;
}

}
