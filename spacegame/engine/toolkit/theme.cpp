// The toolkit's registries, its theme (fourteen images, three fonts) and
// the frame that windows, buttons and list boxes share.
#include "toolkit.h"

#include <SDL_image.h>

#include <cstdio>
#include <cstring>

extern "C" {

// A null slot is free, and destroying a control can leave a hole between others, so loops over
// these arrays test each slot.
gui_window* in_wins[MAX_WINS];
gui_button* in_btns[MAX_BTNS];
gui_text* in_txts[MAX_TXTS];
gui_table* in_tables[MAX_TABLES];
gui_listbox* in_listboxes[MAX_LISTBOXES];
gui_checkbox* in_checkboxes[MAX_CHECKBOXES];
gui_radio_group* in_radio_grps[MAX_RADIO_GRPS];
gui_rect* in_rects[MAX_RECTS];
gui_timer* in_timers[MAX_TIMERS];

SDL_Surface *window_bg, *window_bg2, *window_corner_ul, *window_corner_ur, *window_corner_ll, *window_corner_lr,
    *window_border_hor, *window_border_ver, *listbox_scroll_up, *listbox_scroll_down, *checkbox_on, *checkbox_off,
    *radio_on, *radio_off;
TTF_Font* gui_font_small = nullptr;
TTF_Font* gui_font_large = nullptr;

}

namespace {

// Takes the first free slot, so a new control may land in the hole of a destroyed one and slot
// order is not creation order. Returns -1 when all N are taken; the size comes from the array's
// type, so no caller passes it.
template <typename T, int N>
int keep(T* (&registry)[N], T* item)
{
    for (int i = 0; i < N; ++i) {
        if (!registry[i]) {
            registry[i] = item;
            return 0;
        }
    }
    return -1;
}

template <typename T, int N>
int lose(T* (&registry)[N], T* item)
{
    // Null would match the first free slot and be reported as a removal.
    if (!item)
        return -1;
    for (int i = 0; i < N; ++i) {
        if (registry[i] == item) {
            registry[i] = nullptr;
            return 0;
        }
    }
    return -1;
}

template <typename T, int N>
void clear(T* (&registry)[N])
{
    for (int i = 0; i < N; ++i)
        registry[i] = nullptr;
}

// KEYED makes pure blue transparent, WITH_ALPHA keeps the file's per-pixel alpha, and PLAIN just
// takes the display's pixel format.
enum image_kind { PLAIN, KEYED, WITH_ALPHA };

// Holds the address of the global, so that loading and freeing can each be one loop over the
// table; a new theme image needs a row here to get either.
struct theme_image {
    SDL_Surface** global;
    const char* file;
    image_kind kind;
};

const theme_image kThemeImages[] = {
    {&window_bg, "data/themes/kestrel/window/background.png", PLAIN},
    {&window_bg2, "data/themes/kestrel/window/background2.png", PLAIN},
    {&window_corner_ul, "data/themes/kestrel/window/corner_top_left.png", KEYED},
    {&window_corner_ur, "data/themes/kestrel/window/corner_top_right.png", KEYED},
    {&window_corner_ll, "data/themes/kestrel/window/corner_bottom_left.png", KEYED},
    {&window_corner_lr, "data/themes/kestrel/window/corner_bottom_right.png", KEYED},
    {&window_border_hor, "data/themes/kestrel/window/border_horizontal.png", PLAIN},
    {&window_border_ver, "data/themes/kestrel/window/border_vertical.png", PLAIN},
    {&listbox_scroll_up, "data/themes/kestrel/listbox/scroll_up.png", PLAIN},
    {&listbox_scroll_down, "data/themes/kestrel/listbox/scroll_down.png", PLAIN},
    {&checkbox_on, "data/themes/kestrel/checkbox/checkbox_on.png", PLAIN},
    {&checkbox_off, "data/themes/kestrel/checkbox/checkbox_off.png", PLAIN},
    {&radio_on, "data/themes/kestrel/radio/radio_on.png", WITH_ALPHA},
    {&radio_off, "data/themes/kestrel/radio/radio_off.png", WITH_ALPHA},
};

SDL_Surface* load_theme_image(const theme_image& t)
{
    SDL_Surface* raw = IMG_Load(apply_game_path(t.file));
    if (!raw)
        return nullptr;
    // The key goes on before the conversion, which carries it into the display copy; blue is
    // mapped in raw's own format because the key is a pixel value of that surface.
    if (t.kind == KEYED)
        SDL_SetColorKey(raw, SDL_SRCCOLORKEY | SDL_RLEACCEL, SDL_MapRGB(raw->format, 0, 0, 255));
    // Both conversions need the video mode to be set already. They return a new surface, so raw is
    // freed in either case and a failed conversion reaches the caller as null, like a failed load.
    SDL_Surface* converted = t.kind == WITH_ALPHA ? SDL_DisplayFormatAlpha(raw) : SDL_DisplayFormat(raw);
    SDL_FreeSurface(raw);
    return converted;
}

// The pixel of src at (x, y) as target's pixel value, as a blit would
// write it for opaque images.
Uint32 pixel_in(SDL_Surface* src, int x, int y, SDL_Surface* target)
{
    if (SDL_MUSTLOCK(src))
        SDL_LockSurface(src);
    Uint32 p = getpixel(src, x, y);
    if (SDL_MUSTLOCK(src))
        SDL_UnlockSurface(src);
    const SDL_PixelFormat* a = src->format;
    const SDL_PixelFormat* b = target->format;
    // With equal depth and masks the value can be used as it is; otherwise it goes through its
    // colour: red 0x00FF0000 in 8-8-8 becomes 0xF800 in 5-6-5.
    if (a->BitsPerPixel == b->BitsPerPixel && a->Rmask == b->Rmask && a->Gmask == b->Gmask &&
        a->Bmask == b->Bmask)
        return p;
    Uint8 r, g, bl;
    SDL_GetRGB(p, src->format, &r, &g, &bl);
    return SDL_MapRGB(target->format, r, g, bl);
}

void fill(SDL_Surface* target, int x, int y, int w, int h, Uint32 colour)
{
    // The cast to Uint16 would turn a width of -1 into 65535.
    if (w <= 0 || h <= 0)
        return;
    SDL_Rect r = {static_cast<Sint16>(x), static_cast<Sint16>(y), static_cast<Uint16>(w), static_cast<Uint16>(h)};
    SDL_FillRect(target, &r, colour);
}

void blit_at(SDL_Surface* image, SDL_Surface* target, int x, int y)
{
    if (!image)
        return;
    SDL_Rect d = {static_cast<Sint16>(x), static_cast<Sint16>(y), 0, 0};
    SDL_BlitSurface(image, nullptr, target, &d);
}

void draw_corners(SDL_Surface* target)
{
    int w = target->w, h = target->h;
    blit_at(window_corner_ul, target, 0, 0);
    // The width is read to find the position, before blit_at could turn away a null image. A
    // corner 16 wide on a target 200 wide goes to x = 184.
    if (window_corner_ur)
        blit_at(window_corner_ur, target, w - window_corner_ur->w, 0);
    if (window_corner_ll)
        blit_at(window_corner_ll, target, 0, h - window_corner_ll->h);
    if (window_corner_lr)
        blit_at(window_corner_lr, target, w - window_corner_lr->w, h - window_corner_lr->h);
}

} // namespace

extern "C" {

// These wrappers give the templates C names, one set per registry. A creator that gets -1 from
// keep has to drop its control, as nx_create_table does.
int keep_track_of_win(gui_window* w) { return keep(in_wins, w); }
int lose_track_of_win(gui_window* w) { return lose(in_wins, w); }
int keep_track_of_btn(gui_button* b) { return keep(in_btns, b); }
int lose_track_of_btn(gui_button* b) { return lose(in_btns, b); }
int keep_track_of_txt(gui_text* t) { return keep(in_txts, t); }
int keep_track_of_table(gui_table* t) { return keep(in_tables, t); }
int lose_track_of_table(gui_table* t) { return lose(in_tables, t); }
int keep_track_of_listbox(gui_listbox* l) { return keep(in_listboxes, l); }
int lose_track_of_listbox(gui_listbox* l) { return lose(in_listboxes, l); }
int keep_track_of_checkbox(gui_checkbox* c) { return keep(in_checkboxes, c); }
int lose_track_of_checkbox(gui_checkbox* c) { return lose(in_checkboxes, c); }
int keep_track_of_radio_group(gui_radio_group* g) { return keep(in_radio_grps, g); }
int lose_track_of_radio_group(gui_radio_group* g) { return lose(in_radio_grps, g); }
int keep_track_of_rect(gui_rect* r) { return keep(in_rects, r); }
int lose_track_of_rect(gui_rect* r) { return lose(in_rects, r); }
int keep_track_of_timer(gui_timer* t) { return keep(in_timers, t); }
int lose_track_of_timer(gui_timer* t) { return lose(in_timers, t); }

// Must come before any control is created, since clearing the registries drops whatever they hold
// without destroying it. To run it again, call nx_gui_quit first, or the images loaded earlier are
// lost.
int nx_gui_init(void)
{
    clear(in_wins);
    clear(in_btns);
    clear(in_txts);
    clear(in_tables);
    clear(in_listboxes);
    clear(in_checkboxes);
    clear(in_radio_grps);
    clear(in_rects);
    clear(in_timers);
    for (const theme_image& t : kThemeImages) {
        *t.global = load_theme_image(t);
        if (!*t.global) {
            // Every screen draws with every image: there is no sensible
            // way on without one.
            std::printf("couldnt load a file\n");
            fatal_exit(nullptr);
        }
    }
    gui_font = create_font_handle(apply_game_path("data/themes/kestrel/bluehigh.ttf"), 15);
    gui_font_small = create_font_handle(apply_game_path("data/themes/kestrel/bluehigh.ttf"), 12);
    gui_font_large = create_font_handle(apply_game_path("data/themes/kestrel/bluehigh.ttf"), 26);
    return 0;
}

void nx_gui_quit(void)
{
    // nx_destroy_window clears the window's slot while the loop stands on it; the loop goes by
    // position, so nothing is skipped.
    for (gui_window*& w : in_wins)
        if (w)
            nx_destroy_window(w);
    for (gui_button*& b : in_btns)
        if (b)
            nx_destroy_button(b);
    clear(in_txts);
    for (gui_table*& t : in_tables)
        if (t)
            nx_destroy_table(t);
    for (gui_listbox*& l : in_listboxes)
        if (l)
            nx_destroy_listbox(l);
    for (gui_checkbox*& c : in_checkboxes)
        if (c)
            nx_destroy_checkbox(c);
    for (gui_radio_group*& g : in_radio_grps)
        if (g)
            nx_destroy_radio_group(g);
    for (gui_rect*& r : in_rects)
        if (r)
            nx_destroy_rect(r);
    for (gui_timer*& t : in_timers)
        if (t)
            nx_destroy_timer(t);
    // Images go after the controls, and the pointers are nulled so that a second call frees
    // nothing twice and later frame drawing passes over them.
    for (const theme_image& t : kThemeImages) {
        if (*t.global)
            SDL_FreeSurface(*t.global);
        *t.global = nullptr;
    }
    free_font_handle(gui_font);
    free_font_handle(gui_font_small);
    free_font_handle(gui_font_large);
    gui_font = gui_font_small = gui_font_large = nullptr;
}

// Later layers cover earlier ones: fill, horizontal borders, vertical borders, corners. Where the
// borders cross, the vertical one shows unless a corner covers it, so the order decides the look.
void nx_draw_theme_frame(SDL_Surface* target, SDL_Surface* background)
{
    if (!target)
        return;
    int w = target->w, h = target->h;
    // Each pixel ends up with the image blitted at that very pixel last:
    // the background's top-left pixel, the borders' first column (top and
    // bottom) or first row (sides).
    if (background)
        fill(target, 0, 0, w, h, pixel_in(background, 0, 0, target));
    if (SDL_Surface* hor = window_border_hor) {
        for (int j = 0; j < hor->h && j < h; ++j)
            fill(target, 0, j, w, 1, pixel_in(hor, 0, j, target));
        // Counted from the bottom edge: h 100 and a border 4 high fill rows 96 to 99. On a target
        // only 2 high, j = 0 and 1 fall above it and are skipped, while 2 and 3 land on rows 0 and
        // 1.
        for (int j = 0; j < hor->h; ++j)
            if (h - hor->h + j >= 0 && h - hor->h + j < h)
                fill(target, 0, h - hor->h + j, w, 1, pixel_in(hor, 0, j, target));
    }
    if (SDL_Surface* ver = window_border_ver) {
        for (int i = 0; i < ver->w && i < w; ++i)
            fill(target, i, 0, 1, h, pixel_in(ver, i, 0, target));
        for (int i = 0; i < ver->w; ++i)
            if (w - ver->w + i >= 0 && w - ver->w + i < w)
                fill(target, w - ver->w + i, 0, 1, h, pixel_in(ver, i, 0, target));
    }
    draw_corners(target);
}

// The caller owns the surface and frees it, as nx_destroy_window does with a window's rendered
// look. Null means no back buffer yet, an empty size or a failed allocation.
SDL_Surface* nx_create_frame_surface(int w, int h, SDL_Surface* background)
{
    if (!backbuffer || w <= 0 || h <= 0)
        return nullptr;
    SDL_Surface* s = create_backbuffer_surface(w, h);
    if (s)
        nx_draw_theme_frame(s, background);
    return s;
}

}
