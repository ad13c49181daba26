// Landing on a planet, the landing screen and the planet-service scans of
// the planets file. The scans reread the file every time: it is small and
// landing is rare.
#include "screens.h"
#include "audio.h"
#include "nsf.h"
#include "toolkit.h"

#include <SDL_image.h>

#include <cstdio>
#include <cstring>
#include <string>

extern "C" {

char parsed_planet[NAME_SIZE] = "";
gui_session* land_session = nullptr;

}

namespace {

const char kPlanetsFile[] = "data/planets.nsf";
const char kFontFile[] = "data/themes/kestrel/bluehigh.ttf";

void okay_btn_handle() { nx_main_quit(land_session); }

// Whether the named planet's record holds a line beginning with block.
int has_block(const char* name, const char* block)
{
    nsf_line_source lines(apply_game_path(kPlanetsFile));
    if (!lines.is_open()) {
        std::printf("Could not parse data/planets.nsf.\n");
        return 0;
    }
    bool found = false;
    while (const char* line = lines.next()) {
        if (nsf_starts(line, "\tname = ") && nsf_rest(line, 8) == name)
            found = true;
        if (!found)
            continue;
        if (nsf_starts(line, block))
            return 1;
        if (line[0] == '}')
            return 0;
    }
    return 0;
}

} // namespace

extern "C" {

const char* set_planet(const char* name)
{
    nsf_copy(parsed_planet, sizeof parsed_planet, name);
    return parsed_planet;
}

int has_trade(const char* name) { return has_block(name, "\ttrade = {"); }
int has_upgrade(const char* name) { return has_block(name, "\tupgrade = {"); }
int has_shipyard(const char* name) { return has_block(name, "\tshipyard = {"); }
int has_missions(const char* name) { return has_block(name, "\tmissions = {"); }

void draw_planet_description(const char* name)
{
    nsf_line_source lines(apply_game_path(kPlanetsFile), nsf_line_source::max_width);
    if (!lines.is_open()) {
        std::printf("Could not parse data/planets.nsf.\n");
        return;
    }
    TTF_Font* font = TTF_OpenFont(apply_game_path(kFontFile), 16);
    if (!font) {
        std::printf("Could not create font handle while drawing planet descriptions.\n");
        return;
    }
    bool found = false;
    while (const char* line = lines.next()) {
        if (nsf_starts(line, "\tname = ") && nsf_rest(line, 8) == name)
            found = true;
        if (!found)
            continue;
        if (nsf_starts(line, "\tdesc = "))
            draw_wrapped_text(font, nsf_rest(line, 8).c_str(), 145, 375, 365, 0);
        if (line[0] == '}')
            break;
    }
    TTF_CloseFont(font);
}

void land_on(planet_record* planet)
{
    if (!planet)
        return;
    set_planet(planet->name);
    int trade = has_trade(planet->name);
    int upgrade = has_upgrade(planet->name);
    int shipyard = has_shipyard(planet->name);
    land_session = create_session();
    gui_window* window = nx_create_window(130, 50, 575, 475);
    std::string leave_label = std::string("Leave ") + planet->name;
    struct made_button {
        bool wanted;
        int x, y, w;
        const char* label;
        gui_callback callback;
        gui_button* button;
    } buttons[] = {
        {true, 327, 495, 180, leave_label.c_str(), okay_btn_handle, nullptr},
        {player.engine && player.engine->jump, 528, 145, 160, "Refuel", nullptr, nullptr},
        {trade != 0, 528, 175, 160, "Trade", nullptr, nullptr},
        {upgrade != 0, 528, 205, 160, "Upgrades", upgrade_ship_dialog, nullptr},
        {shipyard != 0, 528, 235, 160, "Shipyard", shipyard_dialog, nullptr},
    };
    for (made_button& b : buttons) {
        if (!b.wanted)
            continue;
        b.button = nx_create_button(b.x, b.y, b.w, 22, b.label, land_session);
        if (b.callback)
            associate_button_event(b.button, b.callback);
    }
    nx_show_window(window);
    for (made_button& b : buttons)
        if (b.button)
            nx_show_button(b.button);
    SDL_Surface* surface = nullptr;
    if (SDL_Surface* loaded = IMG_Load(apply_game_path(planet->surface))) {
        surface = SDL_DisplayFormat(loaded);
        SDL_FreeSurface(loaded);
    }
    if (!surface) {
        std::fprintf(stderr, "Could not load %s\n", planet->surface);
    } else {
        SDL_Rect src = {0, 0, static_cast<Uint16>(surface->w), static_cast<Uint16>(surface->h)};
        SDL_Rect dst = {140, 90, static_cast<Uint16>(surface->w), static_cast<Uint16>(surface->h)};
        blit_surface(surface, &src, &dst, 1);
        if (TTF_Font* font = TTF_OpenFont(apply_game_path(kFontFile), 28)) {
            draw_text(font, 145, 60, planet->name, nullptr, 0, -1, -1);
            TTF_CloseFont(font);
        }
        draw_planet_description(planet->name);
        dirty_rectangle(130, 50, 575, 475);
        nx_main(land_session);
    }
    SDL_ShowCursor(SDL_DISABLE);
    nx_hide_window(window);
    nx_destroy_window(window);
    for (made_button& b : buttons)
        if (b.button)
            nx_destroy_button(b.button);
    destroy_session(land_session);
    land_session = nullptr;
    if (surface)
        SDL_FreeSurface(surface);
}

void toggle_land(void)
{
    if (!player.ship)
        return;
    double sx = player.ship->x, sy = player.ship->y;
    int sel = player.selected_planet;
    if (sel >= 0 && sel < num_planets) {
        planet_record* p = &planets[sel];
        int w = p->image ? p->image->w : 0, h = p->image ? p->image->h : 0;
        if (p->x < sx && sx < p->x + w && p->y < sy && sy < p->y + h) {
            stop_audio();
            land_on(p);
            resume_audio();
            erase_planet_selection(p);
            player.selected_planet = -1;
            return;
        }
    }
    play_sound(0);
    if (sel >= 0 && sel < num_planets) {
        erase_planet_selection(&planets[sel]);
        player.selected_planet = -1;
        return;
    }
    int best = -1;
    long best_distance = 0;
    for (int i = 0; i < num_planets; ++i) {
        planet_record& p = planets[i];
        int w = p.image ? p.image->w : 0, h = p.image ? p.image->h : 0;
        long d = static_cast<long>(get_distance_sqrd(sx, sy, p.x + w / 2, p.y + h / 2));
        if (d > 174999)
            continue;
        if (best < 0 || d < best_distance) {
            best = i;
            best_distance = d;
        }
    }
    if (best >= 0)
        player.selected_planet = best;
}

}
