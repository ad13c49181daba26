// Short-lived effects of the flight screen: shield flares, particles and
// the wreck chunks of destroyed ships.
#include "nyxal.h"

#include <cstring>

namespace {

// Runs three fixed pools of effects: flares that follow a ship, particles, and chunks cut from a
// ship's picture. A new effect takes the first free slot and is dropped without notice when there
// is none. create_blast starts the chunks, and update_chunks moves them and feeds the particle
// pool through new_explosion. Erasing repeats the last drawing in black from the current state, so
// it has to come before the updates.
struct flare_record {
    Uint32 last_step;
    Uint8 active;
    Uint8 fading;
    int level;
    // Borrowed, not owned: the rings read its position and type while the flare is active, so the
    // ship must stay valid that long.
    ship_record* ship;
};

// Owns both surfaces. turned is made anew from the untouched image for each angle, so the losses
// of repeated turning don't add up.
struct chunk_record {
    double x, y;
    int screen_x, screen_y;
    Uint32 end;
    SDL_Surface* image;
    SDL_Surface* turned;
    double angle;
    double vx, vy;
    int spin;
    Uint8 active;
};

flare_record flares[MAX_FLARES];
chunk_record chunks[MAX_CHUNKS];

bool in_area(int x, int y)
{
    return x >= scr_left && x < scr_right && y >= scr_top && y < scr_bottom;
}

// The chunk's position is its centre, because the turned picture changes size with the angle.
// turned is null after a failed rotation, and the chunk is then invisible but still moves.
void chunk_rect_fill(const chunk_record& c, bool drawing)
{
    if (!c.turned)
        return;
    int x = c.screen_x - c.turned->w / 2, y = c.screen_y - c.turned->h / 2;
    if (drawing) {
        SDL_Rect s = {0, 0, static_cast<Uint16>(c.turned->w), static_cast<Uint16>(c.turned->h)};
        SDL_Rect d = {static_cast<Sint16>(x), static_cast<Sint16>(y), s.w, s.h};
        blit_surface(c.turned, &s, &d, 0);
    } else {
        black_fill(x, y, c.turned->w, c.turned->h, 0);
    }
}

} // namespace

extern "C" {

particle_record particles[MAX_PARTICLES];

void init_flares(void)
{
    for (flare_record& f : flares)
        f = flare_record{0, 0, 0, 0, nullptr};
}

void uninit_flares(void) { init_flares(); }

void new_flare(ship_record* ship)
{
    // flare_state allows one flare per ship. It is set only once a slot is found, so with a full
    // pool a later call can try again.
    if (!ship || ship->flare_state)
        return;
    for (flare_record& f : flares) {
        if (f.active)
            continue;
        f.ship = ship;
        f.level = 0;
        f.fading = 0;
        f.active = 1;
        ship->flare_state = 1;
        return;
    }
}

void update_flares(void)
{
    Uint32 now = get_ticks();
    for (flare_record& f : flares) {
        // Steps are at least 6 ms apart, and one call makes at most one step per flare, however
        // much time has passed.
        if (!f.active || now <= f.last_step + 5)
            continue;
        if (!f.fading) {
            // The level climbs from 0 to 8, the step that finds 7 turning it around, then falls
            // back to 0; one more step ends the flare, 17 in all.
            if (f.level++ == 7)
                f.fading = 1;
        } else if (f.level-- == 0) {
            // Lets new_flare accept this ship again.
            if (f.ship)
                f.ship->flare_state = 0;
            f.active = 0;
            f.ship = nullptr;
        }
        f.last_step = now;
    }
}

static void flare_rings(const flare_record& f, bool drawing)
{
    if (!f.ship || !f.ship->type)
        return;
    int x = f.ship == player.ship ? 400 : f.ship->screen_x;
    int y = f.ship == player.ship ? 300 : f.ship->screen_y;
    int r = f.ship->type->radius;
    // Erasing skips the range test below, so rings drawn near its limit are removed even if the
    // ship has since crossed it.
    if (!drawing) {
        for (int k = 0; k < 4; ++k)
            draw_circle(x, y, r + k, black);
        return;
    }
    if (!(x > -500 && x < screen_width + 500 && y > -500 && y < screen_height + 500))
        return;
    // Level 8 gives the full 255. The rings darken inwards: at level 4 their blues are 127, 95, 63
    // and 31 from the outermost to the innermost.
    double b = f.level * 31.875;
    draw_circle(x, y, r + 3, map_rgb(0, 0, static_cast<int>(b) % 256));
    draw_circle(x, y, r + 2, map_rgb(0, 0, static_cast<int>(b * 0.75) % 256));
    draw_circle(x, y, r + 1, map_rgb(0, 0, static_cast<int>(b * 0.5) % 256));
    draw_circle(x, y, r, map_rgb(0, 0, static_cast<int>(b * 0.25) % 256));
}

void draw_flares(void)
{
    for (const flare_record& f : flares)
        if (f.active)
            flare_rings(f, true);
}

void erase_flares(void)
{
    for (const flare_record& f : flares)
        if (f.active)
            flare_rings(f, false);
}

void init_particles(void)
{
    std::memset(particles, 0, sizeof particles);
}

void uninit_particles(void) { init_particles(); }

void new_particle(double x, double y, int life, int angle)
{
    // A slot with no life left counts as free, so such a particle would never be seen as taken.
    if (life <= 0)
        return;
    for (particle_record& p : particles) {
        if (p.life > 0)
            continue;
        p.x = x;
        p.y = y;
        p.screen_x = p.screen_y = 0;
        p.life = p.total_life = life;
        p.speed = nx_rand() * 0.9 / 2147483647.0 + 0.1;
        p.angle = angle;
        return;
    }
}

// Throws particles out opposite to angle: 270 gives 90, and with the default spread they leave
// between 45 and 135. Near 0 or 360 the results can pass the ends of the circle, and they are
// stored unfolded.
void chunk_blast(double x, double y, int count, int life, int angle, int spread)
{
    if (spread == -1)
        spread = 45;
    int d = angle + 180 > 360 ? angle - 180 : angle + 180;
    for (int i = 0; i < count && i < MAX_PARTICLES; ++i)
        new_particle(x, y, life, static_cast<int>(rander(d - spread, d + spread)));
}

// Splits the particles over both half circles so that they don't all leave on one side. An odd one
// goes to the second half: of 5, 2 get 0..179 and 3 get 180..359.
void new_explosion(double x, double y, int count, int life)
{
    if (count > MAX_PARTICLES)
        count = MAX_PARTICLES;
    for (int i = 0; i < count / 2; ++i)
        new_particle(x, y, life, nx_rand() % 180);
    for (int i = count / 2; i < count; ++i)
        new_particle(x, y, life, nx_rand() % 180 + 180);
}

void draw_particles(void)
{
    for (const particle_record& p : particles)
        if (p.life > 0 && in_area(p.screen_x, p.screen_y)) {
            putpixel(backbuffer, p.screen_x, p.screen_y, p.colour);
            dirty_pixel(p.screen_x, p.screen_y);
        }
}

void erase_particles(void)
{
    for (const particle_record& p : particles)
        if (p.life > 0 && in_area(p.screen_x, p.screen_y)) {
            putpixel(backbuffer, p.screen_x, p.screen_y, black);
            dirty_pixel(p.screen_x, p.screen_y);
        }
}

// Clears without freeing, so it is for a pool that holds no surfaces; uninit_chunks is the one
// that releases them.
void init_chunks(void)
{
    for (chunk_record& c : chunks)
        std::memset(&c, 0, sizeof c);
}

void uninit_chunks(void)
{
    for (chunk_record& c : chunks) {
        if (c.image)
            SDL_FreeSurface(c.image);
        if (c.turned)
            SDL_FreeSurface(c.turned);
        std::memset(&c, 0, sizeof c);
    }
}

// The picture stays the caller's. Its quarters round down, so a 41 x 31 picture gives four of 20 x
// 15 and loses its last column and row.
void create_blast(SDL_Surface* picture, double x, double y)
{
    if (!picture || picture->w < 2 || picture->h < 2)
        return;
    int qw = picture->w / 2, qh = picture->h / 2;
    const int sign_x[4] = {-1, 1, -1, 1}, sign_y[4] = {-1, -1, 1, 1};
    for (int q = 0; q < 4; ++q) {
        SDL_PixelFormat* f = picture->format;
        SDL_Surface* quarter = SDL_CreateRGBSurface(SDL_SWSURFACE, qw, qh, f->BitsPerPixel, f->Rmask, f->Gmask,
                                                    f->Bmask, f->Amask);
        if (!quarter)
            continue;
        if (f->palette && quarter->format->palette)
            SDL_SetColors(quarter, f->palette->colors, 0, f->palette->ncolors);
        // Copied pixel for pixel, so the picture's transparency key does
        // not punch holes into the quarter.
        SDL_LockSurface(picture);
        for (int yy = 0; yy < qh; ++yy)
            for (int xx = 0; xx < qw; ++xx)
                putpixel(quarter, xx, yy, getpixel(picture, (q % 2) * qw + xx, (q / 2) * qh + yy));
        SDL_UnlockSurface(picture);
        chunk_record* c = nullptr;
        for (chunk_record& k : chunks)
            if (!k.active) {
                c = &k;
                break;
            }
        // No slot took the quarter over, so it is freed here.
        if (!c) {
            SDL_FreeSurface(quarter);
            continue;
        }
        c->x = x;
        c->y = y;
        c->end = get_ticks() + 5000;
        c->image = quarter;
        c->angle = nx_rand() % 360;
        c->spin = nx_rand() % 5 + 1;
        c->turned = rotate(quarter, static_cast<float>(c->angle));
        // Each quarter moves off towards its own corner, by 2 to 4 units per update on each axis.
        c->vx = sign_x[q] * (nx_rand() % 3 + 2);
        c->vy = sign_y[q] * (nx_rand() % 3 + 2);
        c->screen_x = get_screen_coords(x, y, 1);
        c->screen_y = get_screen_coords(x, y, 0);
        c->active = 1;
    }
}

// Movement and spin go by calls, but the lifetime goes by the clock: a chunk ends at the first
// update more than 5000 ms after its creation.
void update_chunks(void)
{
    Uint32 now = get_ticks();
    for (chunk_record& c : chunks) {
        if (!c.active)
            continue;
        c.x += c.vx;
        c.y += c.vy;
        c.screen_x = get_screen_coords(c.x, c.y, 1);
        c.screen_y = get_screen_coords(c.x, c.y, 0);
        // Keeps the angle whole and below 360: 358 with a spin of 5 becomes 3.
        c.angle = static_cast<int>(c.angle + c.spin) % 360;
        if (c.turned)
            SDL_FreeSurface(c.turned);
        c.turned = rotate(c.image, static_cast<float>(c.angle));
        new_explosion(c.x, c.y, 2, 350);
        if (now > c.end) {
            SDL_FreeSurface(c.image);
            if (c.turned)
                SDL_FreeSurface(c.turned);
            c.image = c.turned = nullptr;
            new_explosion(c.x, c.y, 5, 350);
            c.active = 0;
        }
    }
}

void draw_chunks(void)
{
    for (const chunk_record& c : chunks)
        if (c.active)
            chunk_rect_fill(c, true);
}

void erase_chunks(void)
{
    for (const chunk_record& c : chunks)
        if (c.active)
            chunk_rect_fill(c, false);
}

}
