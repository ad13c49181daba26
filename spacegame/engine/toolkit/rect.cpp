// Invisible clickable rectangles that hand the click's point to their
// callback.
#include "toolkit.h"

#include <cstdlib>

extern "C" {

// Keeps undrawn click areas registered in in_rects; check_rects passes a click to the first one of
// the session that contains it, and stops there even without a callback.
gui_rect* nx_create_rect(int x, int y, int w, int h, gui_session* session)
{
    gui_rect* r = static_cast<gui_rect*>(std::calloc(1, sizeof(gui_rect)));
    if (!r)
        return nullptr;
    r->x = x;
    r->y = y;
    r->w = w;
    r->h = h;
    r->session = session;
    if (keep_track_of_rect(r) != 0) {
        std::free(r);
        return nullptr;
    }
    return r;
}

void associate_rect_event(gui_rect* rect, gui_rect_callback callback)
{
    if (rect)
        rect->callback = callback;
}

int nx_destroy_rect(gui_rect* rect)
{
    if (!rect)
        return -1;
    lose_track_of_rect(rect);
    std::free(rect);
    return 0;
}

void check_rects(int x, int y, gui_session* session)
{
    for (gui_rect* r : in_rects) {
        // Right and bottom edges are excluded: x 10 with width 20 covers 10 to 29, so adjoining
        // rectangles share no pixel.
        if (!r || r->session != session || x < r->x || x >= r->x + r->w || y < r->y || y >= r->y + r->h)
            continue;
        if (r->callback)
            r->callback(x, y);
        return;
    }
}

}
