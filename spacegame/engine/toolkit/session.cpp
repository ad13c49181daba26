// Sessions and the modal loop that runs one screen until it is closed.
#include "toolkit.h"

#include <cstdlib>
#include <cstring>

namespace {

Uint8 read_mouse_state(int* x, int* y) { return SDL_GetMouseState(x, y); }

// SDL's own blocking wait, which also fails once a quit signal came: the
// signal wakes no one, so the wait looks between its polls.
int wait_event(SDL_Event* event)
{
    for (;;) {
        if (quit_signalled())
            return 0;
        SDL_PumpEvents();
        switch (SDL_PeepEvents(event, 1, SDL_GETEVENT, SDL_ALLEVENTS)) {
        case -1: return 0;
        case 1: return 1;
        default: SDL_Delay(10); break;
        }
    }
}

void redraw_button(gui_button* b, bool* redraw)
{
    if (b && b->visible) {
        nx_show_button(b);
        *redraw = true;
    }
}

// The first button a mouse event of this run hit is remembered for good;
// once another button or none is hit, the remembered one is drawn
// unpressed again.
void remembered_step(gui_button** remembered, bool* have_remembered, gui_button* hit, bool* redraw)
{
    if (!*have_remembered) {
        *remembered = hit;
        *have_remembered = true;
        return;
    }
    if (*remembered != hit && *remembered) {
        // The remembered button may have been destroyed by a callback.
        for (gui_button* b : in_btns) {
            if (b == *remembered) {
                b->pressed = 0;
                redraw_button(b, redraw);
                break;
            }
        }
    }
}

} // namespace

extern "C" {

int (*nx_wait_event)(SDL_Event* event) = &wait_event;
Uint8 (*nx_mouse_state)(int* x, int* y) = &read_mouse_state;

gui_session* create_session(void)
{
    gui_session* s = static_cast<gui_session*>(std::calloc(1, sizeof(gui_session)));
    return s;
}

int destroy_session(gui_session* session)
{
    std::free(session);
    return 0;
}

gui_session* nx_main_quit(gui_session* session)
{
    if (session)
        session->quit = 1;
    return session;
}

void nx_main(gui_session* session)
{
    if (!session)
        return;
    SDL_ShowCursor(SDL_ENABLE);
    nx_delay(35);
    std::memset(&session->event, 0, sizeof session->event);
    while (SDL_PollEvent(&session->event)) {
    }
    SDL_PushEvent(&session->event);

    // What the screen drew before its loop goes to the display on the
    // first pass: waiting for the text timer left a dialog opened within
    // 35 ms of the last redraw invisible until the next event.
    bool redraw = true;
    bool escape_down = false;
    gui_button* remembered = nullptr;
    bool have_remembered = false;
    while (!session->quit) {
        // A quit signal closes the screen as Escape does, with the result
        // it had preset; the screens it was opened from close in turn.
        if (quit_signalled()) {
            session->quit = 1;
            break;
        }
        if (nx_wait_event(&session->event)) {
            SDL_Event& e = session->event;
            switch (e.type) {
            case SDL_KEYDOWN:
                escape_down = e.key.keysym.sym == SDLK_ESCAPE;
                break;
            case SDL_KEYUP:
                if (e.key.keysym.sym == SDLK_ESCAPE && escape_down)
                    session->quit = 1;
                break;
            case SDL_MOUSEBUTTONDOWN: {
                int x = e.button.x, y = e.button.y;
                check_rects(x, y, session);
                if (gui_radio_group* g = check_radio_groups(x, y, session)) {
                    nx_show_radio_grp(g);
                    if (g->callback)
                        g->callback();
                    redraw = true;
                }
                if (gui_checkbox* c = check_checkboxes(x, y, session)) {
                    nx_show_checkbox(c);
                    redraw = true;
                }
                if (gui_listbox* l = check_listboxes(x, y, session)) {
                    highlight_selected(l, x, y);
                    nx_show_listbox(l);
                    if (l->callback)
                        l->callback();
                    redraw = true;
                }
                if (gui_table* t = check_tables(x, y, session)) {
                    table_set_selected(t, get_table_element_clicked_on(t, x, y));
                    nx_show_table(t);
                    if (t->callback)
                        t->callback();
                    redraw = true;
                }
                gui_button* hit = check_buttons(x, y, 0, session);
                remembered_step(&remembered, &have_remembered, hit, &redraw);
                if (hit && !hit->pressed) {
                    hit->pressed = 1;
                    redraw_button(hit, &redraw);
                }
                break;
            }
            case SDL_MOUSEBUTTONUP: {
                gui_button* hit = check_buttons(e.button.x, e.button.y, 1, session);
                remembered_step(&remembered, &have_remembered, hit, &redraw);
                if (hit && hit->pressed) {
                    hit->pressed = 0;
                    redraw_button(hit, &redraw);
                }
                break;
            }
            default:
                break;
            }
        }
        if (txt_needs_updating()) {
            update_txt();
            redraw = true;
        }
        if (redraw) {
            redraw = false;
            flip();
        }
        check_timers(session);
    }
    pause_loop(0);
}

}
