// Texts revealed character by character, redrawn by the modal loop.
#include "toolkit.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

Uint32 last_text_update = 0;
bool text_updated_once = false;

} // namespace

extern "C" {

gui_text* nx_create_text(int x, int y, int box_w, int box_h, const char* text)
{
    gui_text* t = static_cast<gui_text*>(std::calloc(1, sizeof(gui_text)));
    if (!t)
        return nullptr;
    t->x = x;
    t->y = y;
    t->box_w = box_w;
    t->box_h = box_h;
    t->text = text;
    t->created = get_ticks();
    if (keep_track_of_txt(t) != 0) {
        std::free(t);
        return nullptr;
    }
    return t;
}

int txt_needs_updating(void)
{
    Uint32 now = get_ticks();
    if (!text_updated_once || now - last_text_update > 35) {
        text_updated_once = true;
        last_text_update = now;
        return 1;
    }
    return 0;
}

void update_txt(void)
{
    Uint32 now = get_ticks();
    for (gui_text* t : in_txts) {
        if (!t || !t->text)
            continue;
        size_t length = std::strlen(t->text);
        // One more character every 45 ms until the whole text shows.
        size_t shown = (now - t->created) / 45;
        if (shown > length)
            shown = length;
        std::string part(t->text, shown);
        if (part.empty())
            continue;
        // Drawn straight into the back buffer: the loop's flip copies only
        // what is marked.
        int w = draw_text(gui_font, t->x, t->y, part.c_str(), nullptr, 0, t->box_w, t->box_h);
        if (w > 0 && t->box_w == -1 && t->box_h == -1)
            dirty_rectangle(t->x, t->y, w, TTF_FontHeight(gui_font));
    }
}

}
