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

// The shown windows, innermost last: the screens draw their texts onto the
// back buffer over the window they showed last, and those texts must stay
// inside it, or hiding it would leave them on the screen behind.
gui_window* shown[MAX_WINS];
int num_shown = 0;

void frame_texts_in_innermost()
{
    if (num_shown == 0) {
        text_frame = SDL_Rect{0, 0, 0, 0};
        return;
    }
    const gui_window* w = shown[num_shown - 1];
    int bx = window_border_ver ? window_border_ver->w : 0, by = window_border_hor ? window_border_hor->h : 0;
    int x = w->x + bx, y = w->y + by, wd = w->w - 2 * bx, ht = w->h - 2 * by;
    if (wd <= 0 || ht <= 0) {
        x = w->x;
        y = w->y;
        wd = w->w;
        ht = w->h;
    }
    text_frame = SDL_Rect{static_cast<Sint16>(x), static_cast<Sint16>(y), static_cast<Uint16>(wd),
                          static_cast<Uint16>(ht)};
}

void forget_shown(gui_window* window)
{
    for (int i = 0; i < num_shown; ++i) {
        if (shown[i] != window)
            continue;
        for (int j = i + 1; j < num_shown; ++j)
            shown[j - 1] = shown[j];
        --num_shown;
        frame_texts_in_innermost();
        return;
    }
}

void remember_shown(gui_window* window)
{
    forget_shown(window);
    if (num_shown < MAX_WINS)
        shown[num_shown++] = window;
    frame_texts_in_innermost();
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

void nx_keep_windows_on_top(void (*draw)(void))
{
    SDL_Surface* kept[MAX_WINS] = {};
    int n = num_shown;
    for (int i = 0; i < n; ++i)
        kept[i] = copy_from_backbuffer(shown[i]);
    draw();
    // Outer windows first, so the innermost ends up on top as before.
    for (int i = 0; i < n; ++i) {
        if (!kept[i])
            continue;
        blit_image(kept[i], shown[i]->x, shown[i]->y);
        SDL_FreeSurface(kept[i]);
    }
}

void nx_show_window(gui_window* window)
{
    if (!window || !window->rendered)
        return;
    fade_in_window(window);
    blit_image(window->rendered, window->x, window->y);
    remember_shown(window);
}

void nx_hide_window(gui_window* window)
{
    if (!window)
        return;
    forget_shown(window);
    if (!window->background)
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
    forget_shown(window);
    lose_track_of_win(window);
    if (window->rendered)
        SDL_FreeSurface(window->rendered);
    if (window->background)
        SDL_FreeSurface(window->background);
    std::free(window);
    return 0;
}

}
