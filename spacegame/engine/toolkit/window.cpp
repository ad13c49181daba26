// Windows: a themed look drawn once, shown blended over the back buffer,
// and the pixels it covered kept to restore them when it is hidden.
#include "toolkit.h"

#include <cstdlib>

namespace {

SDL_Surface* copy_from_backbuffer(const gui_window* w)
{
    SDL_Surface* s = create_backbuffer_surface(w->w, w->h);
    if (!s)
        return nullptr;
    SDL_Rect src = {static_cast<Sint16>(w->x), static_cast<Sint16>(w->y), static_cast<Uint16>(w->w),
                    static_cast<Uint16>(w->h)};
    SDL_Rect dst = {0, 0, 0, 0};
    // A window reaching past the screen's edge keeps black where nothing
    // was under it.
    if (src.x < 0) {
        dst.x = static_cast<Sint16>(-src.x);
        src.x = 0;
    }
    if (src.y < 0) {
        dst.y = static_cast<Sint16>(-src.y);
        src.y = 0;
    }
    SDL_BlitSurface(backbuffer, &src, s, &dst);
    return s;
}

} // namespace

extern "C" {

gui_window* nx_create_window(int x, int y, int w, int h)
{
    if (!backbuffer || w <= 0 || h <= 0)
        return nullptr;
    gui_window* win = static_cast<gui_window*>(std::calloc(1, sizeof(gui_window)));
    if (!win)
        return nullptr;
    win->x = x;
    win->y = y;
    win->w = w;
    win->h = h;
    if (keep_track_of_win(win) != 0) {
        std::free(win);
        return nullptr;
    }
    win->rendered = nx_render_window(win);
    win->background = copy_from_backbuffer(win);
    return win;
}

SDL_Surface* nx_render_window(gui_window* window)
{
    if (!window)
        return nullptr;
    SDL_Surface* s = nx_create_frame_surface(window->w, window->h, window_bg);
    if (s)
        SDL_SetAlpha(s, SDL_SRCALPHA, 200);
    return s;
}

void fade_in_window(gui_window*) {}

void nx_show_window(gui_window* window)
{
    if (!window || !window->rendered)
        return;
    fade_in_window(window);
    blit_image(window->rendered, window->x, window->y);
}

void nx_hide_window(gui_window* window)
{
    if (!window || !window->background)
        return;
    SDL_Rect s = {0, 0, static_cast<Uint16>(window->w), static_cast<Uint16>(window->h)};
    SDL_Rect d = {static_cast<Sint16>(window->x), static_cast<Sint16>(window->y), static_cast<Uint16>(window->w),
                  static_cast<Uint16>(window->h)};
    blit_surface(window->background, &s, &d, 0);
}

void nx_recache_window(gui_window* window)
{
    if (!window)
        return;
    if (window->background)
        SDL_FreeSurface(window->background);
    window->background = copy_from_backbuffer(window);
}

int nx_destroy_window(gui_window* window)
{
    if (!window)
        return -1;
    lose_track_of_win(window);
    if (window->rendered)
        SDL_FreeSurface(window->rendered);
    if (window->background)
        SDL_FreeSurface(window->background);
    std::free(window);
    return 0;
}

}
