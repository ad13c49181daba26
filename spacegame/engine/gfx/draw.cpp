// Drawing and erasing the flight screen's objects: stars, planets, shots
// and ships with their brackets.
#include "nyxal.h"

#include <SDL_image.h>

#include <cmath>
#include <cstdio>

namespace {

// Paints the flight scene into the back buffer and later paints the same shapes black, so the
// screen is cleared object by object. Erasing works from the current positions, flags and cached
// pictures, so it has to run before those change, or old pixels stay behind. Ships keep a turned
// picture that draw_ship makes and erase_ship measures; gates keep two, made on demand and freed
// by erase_gates. Stars also move here: update_starfield belongs between erase_starfield and
// draw_starfield.
struct star {
    // depth, from 0.1 to 1.0, is the share of the camera's movement a star follows, so a small
    // depth makes it drift slowly and seem far away.
    float x, y, depth;
    Uint32 colour;
};

star starfield[300];
// Camera position at the last update_starfield call. It starts at 0, so the first call shifts the
// stars by the whole camera position and relies on wrap_star to fold them back.
float last_camera_x = 0, last_camera_y = 0;

bool inside_margin(int x, int y, int m)
{
    return x > -m && x < screen_width + m && y > -m && y < screen_height + m;
}

// Takes the centre of the picture. A 40 x 40 ship at (400, 300) has its edges at 380..420 and
// 280..320, and the corners of the bracket lie 15 pixels further out, at (365, 265) and (435,
// 335).
void bracket(int x, int y, int W, int H, Uint32 c)
{
    int l = x - W / 2, r = x + W / 2, t = y - H / 2, b = y + H / 2;
    draw_line(l - 15, t - 15, l, t - 15, c);
    draw_line(l - 15, t - 15, l - 15, t, c);
    draw_line(r, t - 15, r + 15, t - 15, c);
    draw_line(r + 15, t - 15, r + 15, t, c);
    draw_line(l - 15, b + 15, l, b + 15, c);
    draw_line(l - 15, b, l - 15, b + 15, c);
    draw_line(r, b + 15, r + 15, b + 15, c);
    draw_line(r + 15, b, r + 15, b + 15, c);
}

// Unlike bracket, takes the top left corner of the picture; its corners sit 5 pixels outside and
// their arms are 20 pixels long.
void selection_mark(int x, int y, int W, int H, Uint32 c)
{
    draw_line(x - 5, y - 5, x + 15, y - 5, c);
    draw_line(x - 5, y - 5, x - 5, y + 15, c);
    draw_line(x + W - 15, y - 5, x + W + 5, y - 5, c);
    draw_line(x + W + 5, y - 5, x + W + 5, y + 15, c);
    draw_line(x - 5, y + H + 5, x + 15, y + H + 5, c);
    draw_line(x - 5, y + H - 15, x - 5, y + H + 5, c);
    draw_line(x + W - 15, y + H + 5, x + W + 5, y + H + 5, c);
    draw_line(x + W + 5, y + H - 15, x + W + 5, y + H + 5, c);
}

void blit_at(SDL_Surface* image, int x, int y)
{
    if (!image)
        return;
    SDL_Rect s = {0, 0, static_cast<Uint16>(image->w), static_cast<Uint16>(image->h)};
    SDL_Rect d = {static_cast<Sint16>(x), static_cast<Sint16>(y), static_cast<Uint16>(image->w),
                  static_cast<Uint16>(image->h)};
    blit_surface(image, &s, &d, 0);
}

// The player's ship is pinned to (400, 300) whatever its screen_x and screen_y hold, so drawing
// and erasing both have to ask here.
void ship_centre(ship_record* ship, int* x, int* y)
{
    if (ship == player.ship) {
        *x = 400;
        *y = 300;
    } else {
        *x = ship->screen_x;
        *y = ship->screen_y;
    }
}

bool is_turret_target(ship_record* ship)
{
    return player.ship && player.ship->target && player.ship->target->ship == ship;
}

void store_star(const star& s, Uint32 colour)
{
    int x = static_cast<int>(s.x), y = static_cast<int>(s.y);
    // A star the wrap left on the last column or row, or not wrapped yet,
    // lies outside the drawing area: it is not stored.
    if (x < scr_left || x >= scr_right || y < scr_top || y >= scr_bottom)
        return;
    // pitch counts bytes, so the row is found through a byte pointer; x counts pixels and is
    // applied after the cast to the pixel's width.
    Uint8* row = static_cast<Uint8*>(backbuffer->pixels) + y * backbuffer->pitch;
    if (screen_bpp == 16)
        reinterpret_cast<Uint16*>(row)[x] = static_cast<Uint16>(colour);
    else
        reinterpret_cast<Uint32*>(row)[x] = colour;
    dirty_pixel(x, y);
}

} // namespace

extern "C" {

// Needs the back buffer for map_rgb: without it the stars get colour 0. Near stars (depth 0.5 and
// up) are given the brighter greys.
void init_starfield(void)
{
    for (star& s : starfield) {
        s.x = static_cast<float>(rander(0, screen_width - 1));
        s.y = static_cast<float>(rander(0, screen_height - 1));
        s.depth = static_cast<float>(nx_rand() * 0.9 / 2147483647.0 + 0.1);
        int b = static_cast<int>(s.depth >= 0.5 ? rander(150, 250) : rander(50, 150)) & 0xff;
        s.colour = backbuffer ? map_rgb(b, b, b) : 0;
    }
}

void uninit_starfield(void)
{
    for (star& s : starfield)
        s = star{0, 0, 0, 0};
}

// With low 0 and high 800, 2500.5 is first cut to 900.5 and then stepped to 100.5. The result can
// lie just past the opposite edge: 799.5 becomes -0.5, which the next update folds again.
float wrap_star(float v, int low, int high)
{
    const float width = static_cast<float>(high - low);
    // A jump across the universe moves stars by many screen widths: whole
    // widths are taken off first (exactly, as fmod is), so the loops below
    // run once at most and end where stepping a width at a time would.
    if (v > high - 1) {
        v = (high - 1) + std::fmod(v - (high - 1), width);
        while (v > high - 1)
            v -= width;
    } else if (v < low + 1) {
        v = (low + 1) - std::fmod((low + 1) - v, width);
        while (v < low + 1)
            v += width;
    }
    return v;
}

// Stars move against the camera: when it goes 10 to the right, a star of depth 0.5 goes 5 to the
// left.
void update_starfield(double cam_x, double cam_y)
{
    float dx = last_camera_x - static_cast<float>(cam_x);
    float dy = last_camera_y - static_cast<float>(cam_y);
    last_camera_x = static_cast<float>(cam_x);
    last_camera_y = static_cast<float>(cam_y);
    for (star& s : starfield) {
        s.x = wrap_star(s.x + dx * s.depth, scr_left, scr_right);
        s.y = wrap_star(s.y + dy * s.depth, scr_top, scr_bottom);
    }
}

void draw_starfield(void)
{
    if (!backbuffer || (screen_bpp != 16 && screen_bpp != 32))
        return;
    for (const star& s : starfield)
        store_star(s, s.colour);
}

void erase_starfield(void)
{
    if (!backbuffer || (screen_bpp != 16 && screen_bpp != 32))
        return;
    for (const star& s : starfield)
        store_star(s, black);
}

static void planet_mark(planet_record* p, Uint32 colour)
{
    if (!p || !p->image)
        return;
    int x = p->screen_x, y = p->screen_y, W = p->image->w, H = p->image->h;
    if (x + W < scr_left || x > scr_right || y + H < scr_top || y > scr_bottom)
        return;
    selection_mark(x, y, W, H, colour);
}

void draw_planet_selection(planet_record* planet) { planet_mark(planet, green); }
void erase_planet_selection(planet_record* planet) { planet_mark(planet, black); }

static void planet_pass(bool drawing)
{
    for (int i = 0; i < num_planets; ++i) {
        planet_record& p = planets[i];
        // screen_x and screen_y are the picture's top left corner, so the margin must cover a
        // planet's full size: one 400 wide at x = -390 still shows 10 columns.
        if (!p.image || !inside_margin(p.screen_x, p.screen_y, 500))
            continue;
        if (drawing)
            blit_at(p.image, p.screen_x, p.screen_y);
        else
            black_fill(p.screen_x, p.screen_y, p.image->w, p.image->h, 0);
        if (i == player.selected_planet)
            planet_mark(&p, drawing ? green : black);
    }
}

void draw_planets(void) { planet_pass(true); }
void erase_planets(void) { planet_pass(false); }

// Gate pictures are loaded and turned only while a gate is near the
// screen; erase_gates lets go of them once it leaves.
static SDL_Surface* turned_gate_image(const char* file, double angle)
{
    // The caller owns the returned surface. Both intermediate surfaces are freed on the way, also
    // when a later step fails.
    SDL_Surface* loaded = IMG_Load(apply_game_path(file));
    if (!loaded) {
        std::printf("could not load %s for on-the-fly gate image\n", file);
        return nullptr;
    }
    SDL_Surface* converted = SDL_DisplayFormatAlpha(loaded);
    SDL_FreeSurface(loaded);
    if (!converted)
        return nullptr;
    SDL_Surface* turned = rotate(converted, static_cast<float>(angle));
    SDL_FreeSurface(converted);
    return turned;
}

static void gates_pass(bool upper)
{
    for (int i = 0; i < num_gates; ++i) {
        gate_record& g = gates[i];
        if (!inside_margin(g.screen_x, g.screen_y, 120))
            continue;
        // The top picture is made last, so having it means the bottom one exists too. If only the
        // top fails, the bottom is kept and not loaded again on the next pass.
        if (!g.turned_top) {
            if (!g.turned_bottom)
                g.turned_bottom = turned_gate_image(g.bottom_image, g.angle);
            if (!g.turned_bottom)
                return;
            g.turned_top = turned_gate_image(g.top_image, g.angle);
            if (!g.turned_top)
                return;
        }
        SDL_Surface* image = upper ? g.turned_top : g.turned_bottom;
        blit_at(image, g.screen_x - image->w / 2, g.screen_y - image->h / 2);
    }
}

void draw_gates_bottom(void) { gates_pass(false); }
void draw_gates_top(void) { gates_pass(true); }

void erase_gates(void)
{
    for (int i = 0; i < num_gates; ++i) {
        gate_record& g = gates[i];
        if (inside_margin(g.screen_x, g.screen_y, 120)) {
            if (g.turned_top)
                black_fill(g.screen_x - g.turned_top->w / 2, g.screen_y - g.turned_top->h / 2, g.turned_top->w,
                           g.turned_top->h, 0);
            continue;
        }
        if (g.turned_top)
            SDL_FreeSurface(g.turned_top);
        if (g.turned_bottom)
            SDL_FreeSurface(g.turned_bottom);
        // The null pointers make gates_pass load the pictures afresh when the gate comes back, and
        // keep them from being freed twice.
        g.turned_top = g.turned_bottom = nullptr;
    }
}

void draw_fires(void)
{
    for (int i = 0; i < MAX_FIRES; ++i) {
        fire_record& f = fires[i];
        if (f.active && f.image && inside_margin(f.screen_x, f.screen_y, 75))
            blit_at(f.image, f.screen_x, f.screen_y);
    }
}

// Skips inactive shots, so a shot must be erased before it is deactivated or its picture stays on
// the screen.
void erase_fires(void)
{
    for (int i = 0; i < MAX_FIRES; ++i) {
        fire_record& f = fires[i];
        if (f.active && f.image && inside_margin(f.screen_x, f.screen_y, 75))
            black_fill(f.screen_x, f.screen_y, f.image->w, f.image->h, 0);
    }
}

void draw_ship(ship_record* ship)
{
    if (!ship || !ship->type || !ship->type->image)
        return;
    int x, y;
    ship_centre(ship, &x, &y);
    // Turning is costly, so the turned picture is reused until the angle changes. After a failed
    // turn image is null, which makes the next call try again.
    if (!ship->image || ship->image_angle != ship->angle) {
        if (ship->image)
            SDL_FreeSurface(ship->image);
        ship->image = rotate(ship->type->image, static_cast<float>(ship->angle));
        ship->image_angle = ship->angle;
        if (!ship->image)
            return;
    }
    int W = ship->image->w, H = ship->image->h;
    blit_at(ship->image, x - W / 2, y - H / 2);
    if (!view_mode && is_turret_target(ship) &&
        ((player.weapon1 && player.weapon1->turret) || (player.weapon2 && player.weapon2->turret)))
        bracket(x, y, W, H, grey);
    // Drawn after the grey bracket, so green wins when the ship is both targets.
    if (player.target == ship && inside_margin(x, y, 300))
        bracket(x, y, W, H, green);
}

// Measures the picture of the last draw_ship call. Its size varies with the angle, so erasing
// after a new turn could miss the old edges.
void erase_ship(ship_record* ship)
{
    if (!ship || !ship->image)
        return;
    int x, y;
    ship_centre(ship, &x, &y);
    int W = ship->image->w, H = ship->image->h;
    black_fill(x - W / 2, y - H / 2, W, H, 0);
    // Tests neither view_mode nor the turrets, so a grey bracket still goes away if those changed
    // after it was drawn.
    if (is_turret_target(ship))
        bracket(x, y, W, H, black);
    if (player.target == ship && inside_margin(x, y, 300))
        bracket(x, y, W, H, black);
}

void draw_ships(void)
{
    for (int i = 0; i < num_ships; ++i)
        if (inside_margin(ships[i].screen_x, ships[i].screen_y, 300))
            draw_ship(&ships[i]);
    if (!view_mode && !player_dead && player.ship)
        draw_ship(player.ship);
}

void erase_ships(void)
{
    // The margin is wider than the 300 of draw_ships, so a ship that has moved a little beyond
    // that range since it was drawn is still erased.
    for (int i = 0; i < num_ships; ++i)
        if (inside_margin(ships[i].screen_x, ships[i].screen_y, 500))
            erase_ship(&ships[i]);
    // player_dead is not tested here: a ship drawn just before its death must still be removed.
    if (!view_mode && player.ship)
        erase_ship(player.ship);
}

}
