// The ship status screen, drawn over a saved copy of the flight view.
#include "screens.h"
#include "toolkit.h"

#include <SDL_image.h>

#include <cstdio>

extern "C" {

// Runs the ship status screen as a modal loop. ship_status copies the back buffer, has
// draw_status_screen paint over it and blocks in nx_main until the Okay button quits the session.
// The copied pixels then go back and are marked dirty. status_session is file-level because button
// callbacks take no arguments; it is null again once ship_status returns.
gui_session* status_session = nullptr;

}

namespace {

const char kFontFile[] = "data/themes/kestrel/bluehigh.ttf";

void okay_btn_handle() { nx_main_quit(status_session); }

// The caller owns the copy and frees it. When no surface can be made the result is null, and
// ship_status then skips the restore.
SDL_Surface* copy_of_backbuffer()
{
    SDL_Surface* copy = create_backbuffer_surface(backbuffer->w, backbuffer->h);
    if (copy)
        SDL_BlitSurface(backbuffer, nullptr, copy, nullptr);
    return copy;
}

// Null text is skipped, so an empty equipment slot leaves only its label on the screen.
void text_at(TTF_Font* font, int x, int y, const char* text)
{
    if (text)
        draw_text(font, x, y, text, nullptr, 0, -1, -1);
}

TTF_Font* open_font(int size)
{
    TTF_Font* font = TTF_OpenFont(apply_game_path(kFontFile), size);
    if (!font)
        std::printf("Could not load 'data/themes/kestrel/bluehigh.ttf'\n");
    return font;
}

} // namespace

extern "C" {

// Linear search on squared distances, which order planets as real distances would. The strict
// comparison lets the earlier planet win a tie: squared distances 9, 4, 4 give index 1. Null when
// there are no planets.
planet_record* get_nearest_planet(double x, double y)
{
    if (num_planets <= 0)
        return nullptr;
    planet_record* best = &planets[0];
    double best_distance = get_distance_sqrd(x, y, planets[0].x, planets[0].y);
    for (int i = 0; i < num_planets; ++i) {
        double d = get_distance_sqrd(x, y, planets[i].x, planets[i].y);
        if (d < best_distance) {
            best = &planets[i];
            best_distance = d;
        }
    }
    return best;
}

// A missing ship, picture or font ends the drawing early and leaves what is painted so far;
// ship_status still shows its button and runs the loop.
void draw_status_screen(void)
{
    black_fill(0, 0, 800, 600, 1);
    dirty_rectangle(0, 0, 800, 600);
    ship_record* ship = player.ship;
    if (!ship || !ship->type)
        return;
    const char* wireframe = ship->type->wireframe ? ship->type->wireframe : "";
    SDL_Surface* picture = nullptr;
    if (SDL_Surface* loaded = IMG_Load(apply_game_path(wireframe))) {
        // The conversion returns a new surface, so the loaded one is freed whether or not it
        // succeeded.
        picture = SDL_DisplayFormatAlpha(loaded);
        SDL_FreeSurface(loaded);
    }
    if (!picture) {
        std::printf("Could not load %s\n", wireframe);
        return;
    }
    SDL_Rect src = {0, 0, static_cast<Uint16>(picture->w), static_cast<Uint16>(picture->h)};
    SDL_Rect dst = {10, 35, static_cast<Uint16>(picture->w), static_cast<Uint16>(picture->h)};
    blit_surface(picture, &src, &dst, 0);
    // Kept because the name is placed at the picture's middle after the picture is freed: 300 wide
    // gives x 160.
    int picture_w = picture->w;
    SDL_FreeSurface(picture);

    TTF_Font* font = open_font(24);
    if (!font)
        return;
    text_at(font, picture_w / 2 + 10, 5, ship->type->name);
    // Each font is closed before the next is opened, so a failed open can return without leaking
    // one.
    TTF_CloseFont(font);
    if (!(font = open_font(18)))
        return;
    text_at(font, 550, 12, "Statistics");
    text_at(font, 533, 100, "Nearest System");
    TTF_CloseFont(font);
    if (!(font = open_font(14)))
        return;
    text_at(font, 465, 30, "Engine Type:");
    text_at(font, 465, 44, "Shield Type:");
    text_at(font, 465, 58, "Weapon 1 Type:");
    text_at(font, 465, 72, "Weapon 2 Type:");
    int w = get_rendered_width(font, "Weapon 2 Type:");
    text_at(font, w + 470, 30, player.engine ? player.engine->name : nullptr);
    text_at(font, w + 470, 44, player.shield ? player.shield->name : nullptr);
    text_at(font, w + 470, 58, player.weapon1 ? player.weapon1->name : nullptr);
    text_at(font, w + 470, 72, player.weapon2 ? player.weapon2->name : nullptr);
    if (planet_record* p = get_nearest_planet(ship->x, ship->y)) {
        int pw = p->image ? p->image->w : 0, ph = p->image ? p->image->h : 0;
        if (p->image) {
            SDL_Rect ps = {0, 0, static_cast<Uint16>(pw), static_cast<Uint16>(ph)};
            SDL_Rect pd = {static_cast<Sint16>(425 - pw / 2), static_cast<Sint16>(205 - ph / 2),
                           static_cast<Uint16>(pw), static_cast<Uint16>(ph)};
            blit_surface(p->image, &ps, &pd, 1);
        }
        // Five pixels right of the picture and ten below its top, as it is centred on 425, 205: a
        // 100 by 80 picture gives 480, 175.
        int lx = pw / 2 + 430, ly = 215 - ph / 2;
        text_at(font, lx, ly, "System Name:");
        int v = get_rendered_width(font, "System Name:");
        text_at(font, lx, ly + 14, "Alliance:");
        text_at(font, lx, ly + 28, "Legal Status:");
        text_at(font, lx + v + 5, ly, p->name);
        text_at(font, lx + v + 5, ly + 14, p->alliance);
        text_at(font, lx + v + 5, ly + 28, "Clean");
    }
    text_at(font, 5, 585, "Total Play Time: Unknown");
    TTF_CloseFont(font);
}

void ship_status(void)
{
    if (!backbuffer)
        return;
    status_session = create_session();
    gui_button* okay = nx_create_button(700, 570, 85, 22, "Okay", status_session);
    associate_button_event(okay, okay_btn_handle);
    // Must come before draw_status_screen, which blackens the area.
    SDL_Surface* saved = copy_of_backbuffer();
    draw_status_screen();
    nx_show_button(okay);
    nx_main(status_session);
    SDL_ShowCursor(SDL_ENABLE);
    nx_destroy_button(okay);
    destroy_session(status_session);
    status_session = nullptr;
    if (saved) {
        SDL_BlitSurface(saved, nullptr, backbuffer, nullptr);
        // The blit changes only the back buffer; the flip copies just what is marked.
        dirty_rectangle(0, 0, backbuffer->w, backbuffer->h);
        SDL_FreeSurface(saved);
    }
    SDL_ShowCursor(SDL_DISABLE);
}

}
