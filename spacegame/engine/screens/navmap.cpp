// The navigation map: the planets around the ship over a faint copy of
// the flight view; a click picks the ship's destination planet.
#include "screens.h"
#include "toolkit.h"

#include <cmath>
#include <cstring>

extern "C" {

// Runs from 1, the widest view, to 10, the closest; set_zoom clamps it. It outlives the map, so
// reopening shows the last zoom used.
int zoom_factor = 10;
// Square of the map's range in world units, so planets are tested without a square root:
// 20,000,000 at zoom 10 and 200,000,000 at zoom 1.
double nav_dist = 0;
nav_blip nav_blips[MAX_NAV_BLIPS];
gui_session* nav_session = nullptr;

}

namespace {

// Copy of the flight view taken when the map opens: the backdrop of every redraw, and what is put
// back on closing. Null if the surface could not be created, and the map is then drawn on plain
// black.
SDL_Surface* display = nullptr;
Uint32 grid_colour = 0;
bool grid_colour_set = false;
gui_button *zoom_in_btn = nullptr, *zoom_out_btn = nullptr, *btn_done = nullptr;

void show_buttons()
{
    nx_show_button(zoom_in_btn);
    nx_show_button(zoom_out_btn);
    nx_show_button(btn_done);
}

void set_zoom(int zoom)
{
    // Zoom and range change together, since generate_blips reads nav_dist while draw_grid is given
    // zoom_factor. A request for 0 becomes 1, so the division never meets zero.
    zoom_factor = zoom < 1 ? 1 : zoom > 10 ? 10 : zoom;
    nav_dist = 200000000.0 / zoom_factor;
}

} // namespace

extern "C" {

// Turns a zoom into a grid density: 10 gives 1 and 1 gives 10. Values out of range give 5, so
// draw_grid's divisor stays above zero.
int temp_invert(int zoom) { return zoom >= 1 && zoom <= 10 ? 11 - zoom : 5; }

void generate_blips(int)
{
    // Unused entries need an x of 0, because draw_blips and nav_rect_handle stop at the first such
    // entry. The selection marks are wiped as well.
    std::memset(nav_blips, 0, sizeof nav_blips);
    if (!player.ship)
        return;
    double sx = player.ship->x, sy = player.ship->y, side = std::sqrt(nav_dist);
    int n = 0;
    for (int i = 0; i < num_planets && n < MAX_NAV_BLIPS; ++i) {
        planet_record& p = planets[i];
        if (get_distance_sqrd(sx, sy, p.x, p.y) >= nav_dist)
            continue;
        // The ship sits at (400, 300) and side spans the screen. At zoom 8 side is 5000, so a
        // planet 1000 units further in both x and y lands at (560, 420).
        nav_blips[n].x = static_cast<int>(400 - (sx - p.x) * 800 / side);
        nav_blips[n].y = static_cast<int>(300 - (sy - p.y) * 600 / side);
        nav_blips[n].planet = &p;
        ++n;
    }
}

void draw_grid(int zoom, Uint32 colour)
{
    int a = temp_invert(zoom);
    // Cells are 200 by 150 pixels at zoom 10 and 20 by 15 at zoom 1. Both steps are above zero,
    // which the loops need to end.
    int s = 800 / (4 * a), t = 600 / (4 * a);
    for (int x = s; x < 800; x += s)
        draw_line(x, 0, x, 599, colour);
    for (int y = t; y < 600; y += t)
        draw_line(0, y, 799, y, colour);
}

int draw_blips(void)
{
    int selected = -1;
    for (int i = 0; i < MAX_NAV_BLIPS && nav_blips[i].x != 0; ++i) {
        nav_blip& b = nav_blips[i];
        Uint32 colour = light_blue;
        if (b.selected) {
            colour = white;
            selected = i;
        }
        // A planet in range can lie nearly a full side from the centre while half of one fits on
        // screen. The limits leave a pixel for the arms of the plus.
        if (b.x < 1 || b.x > 798 || b.y < 1 || b.y > 598)
            continue;
        const int plus[5][2] = {{0, 0}, {-1, 0}, {1, 0}, {0, -1}, {0, 1}};
        for (auto& d : plus) {
            putpixel(backbuffer, b.x + d[0], b.y + d[1], colour);
            dirty_pixel(b.x + d[0], b.y + d[1]);
        }
        if (b.planet)
            draw_text(gui_font, b.x, b.y + 10, b.planet->name, nullptr, 1, -1, -1);
    }
    if (selected >= 0) {
        int x = nav_blips[selected].x, y = nav_blips[selected].y;
        for (int sx = -1; sx <= 1; sx += 2)
            for (int sy = -1; sy <= 1; sy += 2) {
                draw_line(x + 3 * sx, y + 3 * sy, x + sx, y + 3 * sy, grey);
                draw_line(x + 3 * sx, y + 3 * sy, x + 3 * sx, y + sy, grey);
            }
    }
    return selected;
}

void draw_nav_map(void)
{
    if (!grid_colour_set) {
        grid_colour = map_rgb(30, 30, 30);
        grid_colour_set = true;
    }
    // The backdrop is translucent, so without the black fill the previous frame would show
    // through. The buttons are redrawn because the fill covers them too.
    black_fill(0, 0, 800, 600, 1);
    if (display)
        SDL_BlitSurface(display, nullptr, backbuffer, nullptr);
    dirty_rectangle(0, 0, 800, 600);
    draw_grid(zoom_factor, grid_colour);
    draw_blips();
    show_buttons();
    flip();
}

void set_nav_selected(int index)
{
    for (int i = 0; i < MAX_NAV_BLIPS; ++i)
        nav_blips[i].selected = i == index;
}

void nav_rect_handle(int x, int y)
{
    for (int i = 0; i < MAX_NAV_BLIPS && nav_blips[i].x != 0; ++i) {
        nav_blip& b = nav_blips[i];
        // Accepts clicks up to 3 pixels from the centre on either axis; where blips overlap, the
        // lowest index wins.
        if (b.x - 4 < x && x < b.x + 4 && b.y - 4 < y && y < b.y + 4) {
            set_nav_selected(i);
            if (player.ship)
                player.ship->dest_planet = b.planet;
            draw_nav_map();
            return;
        }
    }
}

void zoom_in_btn_handle(void)
{
    // Range first, then positions, then drawing: each step uses what the one before it wrote.
    set_zoom(zoom_factor + 1);
    generate_blips(zoom_factor);
    draw_nav_map();
}

void zoom_out_btn_handle(void)
{
    set_zoom(zoom_factor - 1);
    generate_blips(zoom_factor);
    draw_nav_map();
}

void btn_done_handle(void) { nx_main_quit(nav_session); }

void nav_map(void)
{
    if (!backbuffer)
        return;
    // nav_dist starts at 0 and has to be derived before generate_blips runs.
    set_zoom(zoom_factor);
    display = SDL_CreateRGBSurface(SDL_SWSURFACE, backbuffer->w, backbuffer->h, backbuffer->format->BitsPerPixel,
                                   backbuffer->format->Rmask, backbuffer->format->Gmask, backbuffer->format->Bmask,
                                   backbuffer->format->Amask);
    if (display) {
        SDL_BlitSurface(backbuffer, nullptr, display, nullptr);
        SDL_SetAlpha(display, SDL_SRCALPHA, 55);
    }
    nav_session = create_session();
    gui_rect* rect = nx_create_rect(0, 0, 800, 600, nav_session);
    associate_rect_event(rect, nav_rect_handle);
    zoom_in_btn = nx_create_button(700, 565, 85, 22, "Zoom In", nav_session);
    zoom_out_btn = nx_create_button(600, 565, 85, 22, "Zoom Out", nav_session);
    btn_done = nx_create_button(785, 5, 12, 12, "X", nav_session);
    associate_button_event(zoom_in_btn, zoom_in_btn_handle);
    associate_button_event(zoom_out_btn, zoom_out_btn_handle);
    associate_button_event(btn_done, btn_done_handle);
    generate_blips(zoom_factor);
    draw_nav_map();
    show_buttons();
    nx_main(nav_session);
    SDL_ShowCursor(SDL_DISABLE);
    if (display) {
        // Alpha is switched off again so that the flight view returns at full strength.
        SDL_SetAlpha(display, 0, 255);
        SDL_BlitSurface(display, nullptr, backbuffer, nullptr);
        dirty_rectangle(0, 0, 800, 600);
    }
    nx_destroy_button(zoom_in_btn);
    nx_destroy_button(zoom_out_btn);
    nx_destroy_button(btn_done);
    zoom_in_btn = zoom_out_btn = btn_done = nullptr;
    nx_destroy_rect(rect);
    destroy_session(nav_session);
    nav_session = nullptr;
    if (display)
        SDL_FreeSurface(display);
    display = nullptr;
}

}
