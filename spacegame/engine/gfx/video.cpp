// The drawing layer: one video mode, a software back buffer of the same
// format, and a grid of dirty tiles that decides what flip copies.
#include "nyxal.h"
#include "hud.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" {

// SDL owns this surface, so nothing here frees it; backbuffer belongs to this layer and
// cleanup_video frees it. Drawing goes to backbuffer, and flip alone copies it here.
SDL_Surface* screen = nullptr;
SDL_Surface* backbuffer = nullptr;
Uint8 screen_bpp = 0;
// The right and bottom edges are exclusive in bounds_okay and plot_line_point: with scr_right at
// 799, the last column plotted is 798.
int scr_left = 0, scr_right = 799, scr_top = 0, scr_bottom = 599;
// Stored column by column with one spare row and column. The marking functions and flip stay below
// TILE_COLS and TILE_ROWS.
Uint8 dirty_tiles[(TILE_COLS + 1) * (TILE_ROWS + 1)];
Uint8 hud_draw_first_time = 1;
Uint32 black, white, grey, blue, dark_grey, green, dark_green, light_blue, yellow, red, orange;

void debug_message(const char*) {}

// Does no range check of its own; callers must keep c and r inside the grid first.
static inline Uint8& tile(int c, int r) { return dirty_tiles[c * (TILE_ROWS + 1) + r]; }

void initialize_tiles(void)
{
    std::memset(dirty_tiles, 0, sizeof dirty_tiles);
}

// Returns 0 on success and -1 on failure. init_colors, map_rgb and every drawing call depend on
// the backbuffer made here, so this has to succeed before them.
int setup_video(int width, int height, int bpp, Uint8 full)
{
    debug_message("Initalizing SDL ... ");
    if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_VIDEO) < 0) {
        debug_message("failed.\n");
        return -1;
    }
    // Registered as soon as SDL_Init succeeds, so that SDL is also shut down at exit when a later
    // step fails.
    std::atexit(SDL_Quit);
    debug_message("done.\n");
    debug_message("Initalizing video ... \n");
    Uint32 flags = full ? SDL_FULLSCREEN : 0;
    screen = SDL_SetVideoMode(width, height, bpp, flags);
    if (!screen) {
        debug_message("    Could not set video mode: ");
        debug_message(SDL_GetError());
        return -1;
    }
    // Asked after the mode is set, so vfmt describes the display as it now runs. If its depth
    // differs from bpp, the mode is set again at the display's depth: asking for 16 on a 32-bit
    // display leads to a second call with 32.
    const SDL_VideoInfo* info = SDL_GetVideoInfo();
    int display_bpp = info && info->vfmt ? info->vfmt->BitsPerPixel : screen->format->BitsPerPixel;
    if (display_bpp != bpp) {
        screen = SDL_SetVideoMode(width, height, display_bpp, flags);
        if (!screen)
            return -1;
        if (screen->format->BitsPerPixel != display_bpp) {
            std::printf("Could not establish correct bpp\n");
            return -1;
        }
    }
    screen_bpp = static_cast<Uint8>(display_bpp);
    debug_message("Creating backbuffer ... ");
    // Taking depth and masks from the screen lets flip copy pixels without conversion, and makes
    // one mapped colour value valid on both surfaces.
    SDL_PixelFormat* f = screen->format;
    backbuffer = SDL_CreateRGBSurface(0, width, height, f->BitsPerPixel, f->Rmask, f->Gmask, f->Bmask, f->Amask);
    if (!backbuffer) {
        debug_message("\n    Could not create backbuffer.\n");
        return -1;
    }
    debug_message("Initalizing dirty tiles ... ");
    initialize_tiles();
    return 0;
}

// Returns a surface the caller must free, or null before setup_video has made the back buffer. It
// shares the back buffer's format, so the mapped colours can be stored in it directly.
SDL_Surface* create_backbuffer_surface(int w, int h)
{
    if (!backbuffer)
        return nullptr;
    SDL_PixelFormat* f = backbuffer->format;
    return SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, f->BitsPerPixel, f->Rmask, f->Gmask, f->Bmask, f->Amask);
}

void cleanup_video(void)
{
    if (backbuffer)
        SDL_FreeSurface(backbuffer);
    // Clearing the pointer makes a second call do nothing and lets create_backbuffer_surface see
    // that the buffer is gone.
    backbuffer = nullptr;
}

void set_dimensions(int top, int bottom, int left, int right)
{
    // The drawing area bounds every unclipped pixel store (stars,
    // particles, tile marks), so it must lie inside the 800 x 600 buffers.
    if (left < 0) left = 0;
    if (top < 0) top = 0;
    if (right > 800) right = 800;
    if (bottom > 600) bottom = 600;
    // Tested after clamping, so an area wholly off the buffer is caught too: left 820 and right
    // 900 become 820 and 800, which is empty. The previous area then stays in force.
    if (left >= right || top >= bottom) {
        std::printf("Ignoring empty drawing area %d,%d - %d,%d\n", left, top, right, bottom);
        return;
    }
    scr_top = top;
    scr_bottom = bottom;
    scr_left = left;
    scr_right = right;
}

// Needs the back buffer, whose format decides the value. Components are masked, not clamped, so
// 256 turns into 0 and not 255.
Uint32 map_rgb(int r, int g, int b)
{
    return SDL_MapRGB(backbuffer->format, r & 0xff, g & 0xff, b & 0xff);
}

// Must run after setup_video, and again if the back buffer is ever made with another format, since
// the stored values fit only the format they were mapped for.
void init_colors(void)
{
    black = map_rgb(0, 0, 0);
    white = map_rgb(255, 255, 255);
    grey = map_rgb(130, 130, 130);
    blue = map_rgb(0, 0, 255);
    dark_grey = map_rgb(77, 77, 77);
    green = map_rgb(0, 255, 0);
    dark_green = map_rgb(0, 150, 0);
    light_blue = map_rgb(0, 119, 220);
    yellow = map_rgb(255, 255, 0);
    red = map_rgb(255, 0, 0);
    orange = map_rgb(255, 180, 0);
}

// Marks each tile the rectangle touches; flip copies nothing that was not marked. An empty
// rectangle marks nothing, and parts outside the grid are skipped.
void dirty_rectangle(int x, int y, int w, int h)
{
    if (w <= 0 || h <= 0)
        return;
    // x + w - 1 is the last covered pixel, so a rectangle that ends on a tile edge leaves the next
    // tile alone. Were TILE_W 10, x 0 and w 10 would give c1 = 9 / 10 = 0.
    int c0 = x / TILE_W, c1 = (x + w - 1) / TILE_W;
    int r0 = y / TILE_H, r1 = (y + h - 1) / TILE_H;
    for (int c = c0; c <= c1 && c < TILE_COLS; ++c)
        for (int r = r0; r <= r1 && r < TILE_ROWS; ++r)
            if (c >= 0 && r >= 0)
                tile(c, r) = 1;
}

void dirty_pixel(int x, int y)
{
    // The signs are tested before dividing because integer division rounds toward zero: a slightly
    // negative x would otherwise land in column 0.
    if (x >= 0 && y >= 0 && x / TILE_W < TILE_COLS && y / TILE_H < TILE_ROWS)
        tile(x / TILE_W, y / TILE_H) = 1;
}

// Clips against fixed buffer limits and not the drawing area, so it can paint outside scr_left to
// scr_right. The rectangle is passed by value, so the caller's copy is left as it was.
int fill_rect(SDL_Rect rect, Uint32 colour)
{
    if (rect.w == 0 || rect.h == 0)
        return 0;
    if (rect.x < 0) rect.x = 0;
    if (rect.y < 0) rect.y = 0;
    if (rect.x > 799) rect.x = 799;
    if (rect.y > 599) rect.y = 599;
    if (rect.x + rect.w > 799) rect.w = 799 - rect.x;
    if (rect.y + rect.h > 599) rect.h = 599 - rect.y;
    SDL_FillRect(backbuffer, &rect, colour);
    dirty_rectangle(rect.x, rect.y, rect.w, rect.h);
    return 0;
}

// Draws a filled rectangle, not an outline, with fill_rect's limits.
void draw_rect(int x, int y, int w, int h, Uint32 colour)
{
    SDL_Rect r;
    r.x = static_cast<Sint16>(x);
    r.y = static_cast<Sint16>(y);
    r.w = static_cast<Uint16>(w);
    r.h = static_cast<Uint16>(h);
    fill_rect(r, colour);
}

// With no_clip at 0 the fill is cut to the drawing area; otherwise only SDL's own clipping to the
// back buffer applies.
void black_fill(int x, int y, int w, int h, Uint8 no_clip)
{
    if (!no_clip) {
        if (x + w < scr_left || y + h < scr_top)
            return;
        // The width shrinks by the overhang before x moves, since the overhang is measured from
        // the old x. With scr_left 100, x 90 and w 30 become x 100 and w 20.
        if (x < scr_left) {
            w -= scr_left - x;
            x = scr_left;
        }
        if (y < scr_top) {
            h -= scr_top - y;
            y = scr_top;
        }
        if (x > scr_right || y > scr_bottom)
            return;
        if (x + w > scr_right)
            w = scr_right - x;
        if (y + h > scr_bottom)
            h = scr_bottom - y;
    }
    // A rectangle that merely touches an edge passes the early returns and arrives here with zero
    // width or height.
    if (w < 1 || h < 1)
        return;
    // Even unclipped fills must stay inside the back buffer.
    SDL_Rect r;
    r.x = static_cast<Sint16>(x);
    r.y = static_cast<Sint16>(y);
    r.w = static_cast<Uint16>(w);
    r.h = static_cast<Uint16>(h);
    SDL_FillRect(backbuffer, &r, black);
    // SDL_FillRect writes the clipped rectangle back into r, so the tiles marked are those really
    // filled.
    dirty_rectangle(r.x, r.y, r.w, r.h);
}

// Both rectangles are in and out parameters: after a return of 0 they hold the clipped values, so
// a caller that reuses them must set them again. After -1 they are unchanged and nothing was
// drawn.
int blit_surface(SDL_Surface* src, SDL_Rect* srcrect, SDL_Rect* dstrect, Uint8 no_clip)
{
    if (!src || !srcrect || !dstrect)
        return -1;
    // Work in int so that the edge arithmetic cannot wrap the 16-bit fields.
    int sx = srcrect->x, sy = srcrect->y, sw = srcrect->w, sh = srcrect->h;
    int dx = dstrect->x, dy = dstrect->y, dw = dstrect->w, dh = dstrect->h;
    if (!no_clip) {
        if (dx + dw < scr_left || dy + dh < scr_top)
            return -1;
        // Cutting the left side must also advance the source, or the picture would slide instead
        // of being cut. With scr_left 0, dx -10 and widths of 32, the blit starts at source column
        // 10 and is 22 wide.
        if (dx < scr_left) {
            int d = scr_left - dx;
            sx += d; sw -= d; dw -= d; dx = scr_left;
        }
        if (dy < scr_top) {
            int d = scr_top - dy;
            sy += d; sh -= d; dh -= d; dy = scr_top;
        }
        if (dx > scr_right || dy > scr_bottom)
            return -1;
        if (dx + dw > scr_right) {
            dw = scr_right - dx;
            // Source and destination sizes are kept equal because SDL_BlitSurface does not scale;
            // it takes the size from the source rectangle.
            sw = dw;
        }
        if (dy + dh > scr_bottom) {
            dh = scr_bottom - dy;
            sh = dh;
        }
    }
    if (dh <= 0 || dw <= 0 || sw <= 0 || sh <= 0)
        return -1;
    srcrect->x = static_cast<Sint16>(sx); srcrect->y = static_cast<Sint16>(sy);
    srcrect->w = static_cast<Uint16>(sw); srcrect->h = static_cast<Uint16>(sh);
    dstrect->x = static_cast<Sint16>(dx); dstrect->y = static_cast<Sint16>(dy);
    dstrect->w = static_cast<Uint16>(dw); dstrect->h = static_cast<Uint16>(dh);
    SDL_BlitSurface(src, srcrect, backbuffer, dstrect);
    // SDL_BlitSurface stores the final clipped rectangle in dstrect, so even an unclipped blit
    // that hangs over the buffer's edge marks only what was copied.
    dirty_rectangle(dstrect->x, dstrect->y, dstrect->w, dstrect->h);
    return 0;
}

void blit_image(SDL_Surface* src, int x, int y)
{
    if (!src)
        return;
    SDL_Rect s = {0, 0, static_cast<Uint16>(src->w), static_cast<Uint16>(src->h)};
    SDL_Rect d = {static_cast<Sint16>(x), static_cast<Sint16>(y), static_cast<Uint16>(src->w), static_cast<Uint16>(src->h)};
    // Passes no_clip as 1, so the image may cover parts outside the drawing area. The rectangles
    // are locals, so the changes blit_surface makes to them are lost.
    blit_surface(src, &s, &d, 1);
}

// Checks no bounds and marks no tile. Callers must test the position and mark it themselves, as
// circle_points does through bounds_okay.
void putpixel(SDL_Surface* surface, int x, int y, Uint32 pixel)
{
    int bpp = surface->format->BytesPerPixel;
    // pitch is the length of a row in bytes and may include padding, so it cannot be replaced by
    // width times bpp.
    Uint8* p = static_cast<Uint8*>(surface->pixels) + y * surface->pitch + x * bpp;
    switch (bpp) {
    case 1: *p = static_cast<Uint8>(pixel); break;
    case 2: *reinterpret_cast<Uint16*>(p) = static_cast<Uint16>(pixel); break;
    case 3:
        // Three-byte pixels are stored low byte first: 0x112233 becomes 33, 22, 11. getpixel puts
        // them together in the same order.
        p[0] = pixel & 0xff;
        p[1] = (pixel >> 8) & 0xff;
        p[2] = (pixel >> 16) & 0xff;
        break;
    case 4: *reinterpret_cast<Uint32*>(p) = pixel; break;
    }
}

Uint32 getpixel(SDL_Surface* surface, int x, int y)
{
    int bpp = surface->format->BytesPerPixel;
    Uint8* p = static_cast<Uint8*>(surface->pixels) + y * surface->pitch + x * bpp;
    switch (bpp) {
    case 1: return *p;
    case 2: return *reinterpret_cast<Uint16*>(p);
    case 3: return p[0] | (p[1] << 8) | (p[2] << 16);
    case 4: return *reinterpret_cast<Uint32*>(p);
    }
    return 0;
}

// More than a test: a point inside the area also gets its tile marked, so call it just before
// writing the pixel.
int bounds_okay(int x, int y)
{
    if (x >= scr_left && x < scr_right && y >= scr_top && y < scr_bottom) {
        dirty_pixel(x, y);
        return 1;
    }
    return 0;
}

static void plot_line_point(int x, int y, Uint32 colour)
{
    if (x >= scr_left && x < scr_right && y >= scr_top && y < scr_bottom && x >= 0) {
        putpixel(backbuffer, x, y, colour);
        dirty_pixel(x, y);
    }
}

void draw_line(int x1, int y1, int x2, int y2, Uint32 colour)
{
    if (x1 > x2) { int t = x1; x1 = x2; x2 = t; }
    if (y1 > y2) { int t = y1; y1 = y2; y2 = t; }
    int dx = x2 - x1, dy = y2 - y1;
    // n is the longer side and the number of passes. Each pass adds dx and dy to the error sums,
    // and an axis moves one pixel when its sum exceeds n. With dx 4 and dy 2, y moves on every
    // second pass.
    int n = dx > dy ? dx : dy;
    int x = x1, y = y1;
    plot_line_point(x, y, colour);
    int ex = 0, ey = 0;
    for (int i = 0; i < n; ++i) {
        ex += dx;
        ey += dy;
        bool stepped = false;
        if (ex > n) { ex -= n; ++x; stepped = true; }
        if (ey > n) { ey -= n; ++y; stepped = true; }
        // A pass in which neither axis moved would only plot the same pixel again.
        if (stepped)
            plot_line_point(x, y, colour);
    }
    plot_line_point(x, y, colour);
}

// Mirrors one point of an eighth of the circle into all eight. When x is 0 or equals y some of
// them coincide, which merely stores the same colour twice.
static void circle_points(int cx, int cy, int x, int y, Uint32 colour)
{
    const int px[8] = {cx + x, cx - x, cx + x, cx - x, cx + y, cx - y, cx + y, cx - y};
    const int py[8] = {cy + y, cy + y, cy - y, cy - y, cy + x, cy + x, cy - x, cy - x};
    for (int i = 0; i < 8; ++i)
        if (bounds_okay(px[i], py[i]))
            putpixel(backbuffer, px[i], py[i], colour);
}

// Distance from the centre to the nearest and the farthest pixel of the
// drawing area.
static void area_distances(int cx, int cy, double* nearest, double* farthest)
{
    // The far edges are exclusive, hence the minus one. A centre within the area's span on an axis
    // adds 0 to the nearest distance, while the farthest pixel is always a corner.
    double l = scr_left, r = scr_right - 1, t = scr_top, b = scr_bottom - 1;
    double nx = cx < l ? l - cx : cx > r ? cx - r : 0;
    double ny = cy < t ? t - cy : cy > b ? cy - b : 0;
    double fx = std::max(std::fabs(cx - l), std::fabs(cx - r));
    double fy = std::max(std::fabs(cy - t), std::fabs(cy - b));
    *nearest = std::sqrt(nx * nx + ny * ny);
    *farthest = std::sqrt(fx * fx + fy * fy);
}

void draw_circle(int cx, int cy, int r, Uint32 colour)
{
    // Every point of the circle lies within a pixel of radius r: one that
    // passes the whole drawing area by, or surrounds it, plots nothing. The
    // radius comes from types.nsf, and a huge one must not stall a frame.
    double nearest, farthest;
    area_distances(cx, cy, &nearest, &farthest);
    // The margin of 2 leaves room for the rounding of plotted points, so a circle that just grazes
    // the area is still drawn.
    if (r < nearest - 2 || r > farthest + 2)
        return;
    int x = 0, y = r;
    // The sign of d decides whether y drops along with x; 64 bits keep doubling r from
    // overflowing. For r 3, d starts at -3 and the points are (0,3), (1,3) and, after y drops,
    // (2,2).
    long long d = 3 - 2LL * r;
    while (x < y) {
        circle_points(cx, cy, x, y, colour);
        if (d < 0)
            d += 4LL * x + 6;
        else {
            d += 4LL * (x - y) + 10;
            --y;
        }
        ++x;
    }
    // Adds the diagonal point when the walk ends exactly on it. A radius of 0 skips the loop and
    // plots the centre here.
    if (x == y)
        circle_points(cx, cy, x, y, colour);
}

void flip(void)
{
    for (int r = 0; r < TILE_ROWS; ++r) {
        for (int c = 0; c < TILE_COLS; ++c) {
            if (!tile(c, r))
                continue;
            int w = 0;
            // Runs are measured only along the first row and first column, so the block copied may
            // contain clean tiles. That costs some copying but shows nothing wrong, because the
            // back buffer holds the whole picture.
            while (c + w < TILE_COLS && tile(c + w, r))
                ++w;
            int h = 0;
            while (r + h < TILE_ROWS && tile(c, r + h))
                ++h;
            // The block is a square with the shorter run as its side, unless that run is 1, when
            // the whole strip goes at once. Runs of 3 across and 2 down copy 2 by 2 tiles; the
            // scan meets the third tile afterwards.
            int bw, bh;
            if (w == h) {
                bw = bh = w;
            } else if (h < w) {
                if (h == 1) { bw = w; bh = 1; }
                else { bw = bh = h; }
            } else {
                if (w == 1) { bw = 1; bh = h; }
                else { bw = bh = w; }
            }
            SDL_Rect rect = {static_cast<Sint16>(c * TILE_W), static_cast<Sint16>(r * TILE_H),
                             static_cast<Uint16>(bw * TILE_W), static_cast<Uint16>(bh * TILE_H)};
            SDL_Rect dst = rect;
            SDL_BlitSurface(backbuffer, &rect, screen, &dst);
            // Clearing the whole block keeps later rows of the scan from copying it again.
            for (int i = 0; i < bw; ++i)
                for (int j = 0; j < bh; ++j)
                    tile(c + i, r + j) = 0;
        }
    }
    // Four zeros mean the entire screen, and the call is made even when no tile was dirty.
    SDL_UpdateRect(screen, 0, 0, 0, 0);
}

void init_video_new_game(void)
{
    // Makes the next draw_frame call draw_hud with 1 once; draw_frame then resets the flag.
    hud_draw_first_time = 1;
}

void erase_frame(void)
{
    erase_starfield();
    erase_planets();
    erase_particles();
    erase_chunks();
    erase_fires();
    erase_flares();
    erase_gates();
    erase_ships();
    erase_hud(0);
    plugins_erase();
}

// Order is depth: what is drawn later covers what came before. Gates are split so that their
// bottom lies under the ships and their top over them, and plugins draw above the HUD. No flip
// call is made here, so the caller has to make it.
void draw_frame(void)
{
    draw_starfield();
    draw_planets();
    draw_gates_bottom();
    draw_particles();
    draw_chunks();
    draw_fires();
    draw_flares();
    draw_ships();
    draw_gates_top();
    if (hud_draw_first_time) {
        draw_hud(1);
        hud_draw_first_time = 0;
    } else {
        draw_hud(0);
    }
    plugins_draw();
}

}
