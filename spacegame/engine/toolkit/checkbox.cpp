// Check boxes: two pictures and a state that a click moves on.
#include "toolkit.h"

#include <cstdlib>

extern "C" {

// Keeps check boxes registered in in_checkboxes, where check_checkboxes finds the one under a
// click, moves its state on and then runs its callback. The box owns no pictures: all boxes draw
// the shared checkbox_on and checkbox_off.
gui_checkbox* nx_create_checkbox(int x, int y, int state, gui_session* session)
{
    gui_checkbox* c = static_cast<gui_checkbox*>(std::calloc(1, sizeof(gui_checkbox)));
    if (!c)
        return nullptr;
    c->x = x;
    c->y = y;
    c->state = state;
    c->session = session;
    if (keep_track_of_checkbox(c) != 0) {
        std::free(c);
        return nullptr;
    }
    return c;
}

void associate_checkbox_event(gui_checkbox* checkbox, gui_callback callback)
{
    if (checkbox)
        checkbox->callback = callback;
}

int nx_destroy_checkbox(gui_checkbox* checkbox)
{
    if (!checkbox)
        return -1;
    lose_track_of_checkbox(checkbox);
    std::free(checkbox);
    return 0;
}

void nx_show_checkbox(gui_checkbox* checkbox)
{
    if (!checkbox)
        return;
    blit_image(checkbox->state ? checkbox_on : checkbox_off, checkbox->x, checkbox->y);
}

gui_checkbox* check_checkboxes(int x, int y, gui_session* session)
{
    // The size of the checked picture serves for both states.
    int w = checkbox_on ? checkbox_on->w : 0, h = checkbox_on ? checkbox_on->h : 0;
    for (gui_checkbox* c : in_checkboxes) {
        if (!c || c->session != session || x < c->x || x > c->x + w || y < c->y || y > c->y + h)
            continue;
        // 0 becomes 1, and 1 becomes 2 and wraps to 0. This happens before the callback, which
        // therefore sees the new state.
        c->state += 1;
        if (c->state > 1)
            c->state = 0;
        if (c->callback)
            c->callback();
        return c;
    }
    return nullptr;
}

}
