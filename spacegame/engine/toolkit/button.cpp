// Push buttons: a themed face with a centred label, pressed while the
// mouse button is held on them, firing on release.
#include "toolkit.h"

#include <cstdlib>
#include <cstring>

namespace {

// Creates, draws and hit-tests push buttons. nx_create_button renders the unpressed face once and
// registers the button in in_btns, which check_buttons searches; a pressed face is rendered anew
// at each showing. The hit area includes both edges, so a button at x 700 with width 85 answers
// from 700 to 785.
bool contains(const gui_button* b, int x, int y)
{
    return x >= b->x && x <= b->x + b->w && y >= b->y && y <= b->y + b->h;
}

} // namespace

extern "C" {

gui_button* nx_create_button(int x, int y, int w, int h, const char* label, gui_session* session)
{
    gui_button* b = static_cast<gui_button*>(std::calloc(1, sizeof(gui_button)));
    if (!b)
        return nullptr;
    b->x = x;
    b->y = y;
    b->w = w;
    b->h = h;
    b->visible = 1;
    b->label = strdup(label ? label : "");
    b->session = session;
    // Needs the size and label set above; calloc left pressed at 0, so this is the unpressed face.
    b->rendered = nx_render_button(b);
    // An untracked button could never be clicked, so a failure here undoes the whole creation.
    if (keep_track_of_btn(b) != 0) {
        if (b->rendered)
            SDL_FreeSurface(b->rendered);
        std::free(b->label);
        std::free(b);
        return nullptr;
    }
    return b;
}

// The caller owns the returned surface.
SDL_Surface* nx_render_button(gui_button* button)
{
    if (!button)
        return nullptr;
    SDL_Surface* s = nx_create_frame_surface(button->w, button->h, button->pressed ? window_bg2 : window_bg);
    if (s && button->label && *button->label)
        draw_text(gui_font, button->w / 2, button->h / 2, button->label, s, 1, -1, -1);
    return s;
}

void nx_show_button(gui_button* button)
{
    if (!button)
        return;
    if (button->pressed) {
        SDL_Surface* fresh = nx_render_button(button);
        blit_image(fresh, button->x, button->y);
        if (fresh)
            SDL_FreeSurface(fresh);
    } else {
        blit_image(button->rendered, button->x, button->y);
    }
}

void nx_button_set_visible(gui_button* button, char visible)
{
    if (button)
        button->visible = visible;
}

void associate_button_event(gui_button* button, gui_callback callback)
{
    if (button)
        button->callback = callback;
}

int nx_destroy_button(gui_button* button)
{
    if (!button)
        return -1;
    lose_track_of_btn(button);
    if (button->rendered)
        SDL_FreeSurface(button->rendered);
    std::free(button->label);
    std::free(button);
    return 0;
}

// The first visible match in slot order wins. With fire 0 it only looks up the button and runs no
// callback.
gui_button* check_buttons(int x, int y, int fire, gui_session* session)
{
    for (int i = 0; i < MAX_BTNS; ++i) {
        gui_button* b = in_btns[i];
        if (!b || b->session != session || !b->visible || !contains(b, x, y))
            continue;
        if (fire && b->callback)
            b->callback();
        // Reads the slot again instead of using b, which the callback may have destroyed.
        return in_btns[i];
    }
    return nullptr;
}

}
