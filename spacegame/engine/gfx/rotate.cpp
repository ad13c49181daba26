// Sprite rotation and the whole-degree trig tables.
#include "nyxal.h"

#include <algorithm>
#include <cmath>
#include <cstring>

extern "C" {

// Provides whole-degree sine and cosine lookups and turns pictures by free angles. The lookups
// read tables that init_trig must have filled, while rotate computes its own values and doesn't
// need them. It goes through the new picture row by row, follows the left and right edges of the
// turned rectangle, and steps through the source in 16.16 fixed point. The result is a new surface
// that the caller must free.
double fire_cos[361], fire_sin[361], fire_neg_sin[361];

void init_trig(void)
{
    for (int d = 0; d <= 360; ++d) {
        double rad = d * 3.1415 / 180.0;
        fire_cos[d] = std::cos(rad);
        fire_neg_sin[d] = -std::sin(rad);
        fire_sin[d] = std::sin(rad);
    }
}

// Headings come from sums and random spreads (up to -90..450), so every
// lookup folds its angle into the table first.
int normalize_angle(int degrees)
{
    // 360 has its own table entry and stays as it is. Other angles fold with the remainder, which
    // keeps its sign in C++: 450 gives 90, and -90 needs the added 360 to give 270.
    if (degrees >= 0 && degrees <= 360)
        return degrees;
    int a = degrees % 360;
    return a < 0 ? a + 360 : a;
}

double get_cos(int degrees) { return fire_cos[normalize_angle(degrees)]; }
double get_sin(int degrees) { return fire_sin[normalize_angle(degrees)]; }
double get_neg_sin(int degrees) { return fire_neg_sin[normalize_angle(degrees)]; }

// Gives one coordinate per call, so a full turn takes two calls, both with the original x and y.
// Turning (10, 0) by 90 gives about 0 for x and 10 for y.
double rotate_point(double x, double y, int degrees, Uint8 want_x)
{
    double rad = degrees * 3.14159 / 180.0;
    if (want_x)
        return x * std::cos(rad) - y * std::sin(rad);
    return x * std::sin(rad) + y * std::cos(rad);
}

// Takes off one turn at most, so it expects 0..360: 270 gives 90, and 180 gives 360 rather than 0.
double get_opposite_angle(double degrees)
{
    double a = degrees + 180;
    if (a > 360)
        a -= 360;
    return a;
}

}

namespace {

typedef long long fixed;
// In 16.16 this is 16777216 pixels, far beyond a picture yet small enough that sums of clamped
// values fit in 64 bits.
const fixed kFixedLimit = 1LL << 40;

// 16.16 value of v, halves away from zero; the reciprocals of the corner
// angles are infinite at right angles, where they are never stepped, so
// they are only kept finite here.
fixed to_fixed(double v)
{
    double f = v * 65536.0;
    // Written as a negated test so that a NaN, for which comparisons are false, is caught here as
    // well as infinity.
    if (!(f < static_cast<double>(kFixedLimit)))
        return kFixedLimit;
    if (!(f > -static_cast<double>(kFixedLimit)))
        return -kFixedLimit;
    return static_cast<fixed>(std::llround(f));
}

// Adds the highest fraction bit to the whole part, so halves go up: 2.5 gives 3 and -0.5 gives 0.
inline fixed nearest(fixed v) { return (v >> 16) + ((v >> 15) & 1); }

} // namespace

extern "C" SDL_Surface* rotate(SDL_Surface* source, float degrees)
{
    if (!source || source->w <= 0 || source->h <= 0)
        return nullptr;
    const float pi = static_cast<float>(M_PI);
    float tr = degrees * pi / 180.0f;
    float c = std::cos(tr), s = std::sin(tr);
    // Splits the angle into a quarter turn q and a rest phi: 120 degrees gives q = 1 and 30
    // degrees. For angles outside one turn phi is off by whole turns, which its sine, cosine and
    // tangent don't notice.
    int q = s >= 0 ? (c >= 0 ? 0 : 1) : (c < 0 ? 2 : 3);
    float phi = tr - q * pi / 2.0f;
    const int w = source->w, h = source->h;
    int A = (q == 0 || q == 2) ? w : h;
    int B = (q == 0 || q == 2) ? h : w;
    float cp = std::cos(phi), sp = std::sin(phi);
    // Extents of the turned sides. For 40 x 20 at 30 degrees they are 33, 19, 16 and 9, so the
    // result is 43 x 36. o is also the column of the top corner, and r and t are the rows of the
    // left and right corners.
    int o = static_cast<int>((A - 1) * cp);
    int r = static_cast<int>((A - 1) * sp);
    int t = static_cast<int>((B - 1) * cp);
    int u = static_cast<int>((B - 1) * sp);
    int width = o + u + 1, height = r + t + 1;
    if (width < 1) width = 1;
    if (height < 1) height = 1;

    SDL_PixelFormat* f = source->format;
    SDL_Surface* dest = SDL_CreateRGBSurface(SDL_SWSURFACE, width, height, f->BitsPerPixel, f->Rmask, f->Gmask,
                                             f->Bmask, f->Amask);
    if (!dest)
        return nullptr;
    if (f->palette && dest->format->palette)
        SDL_SetColors(dest, f->palette->colors, 0, f->palette->ncolors);
    // Black marks the uncovered corners as transparent, and so black pixels of the source become
    // transparent too.
    Uint32 key = SDL_MapRGB(dest->format, 0, 0, 0);
    SDL_FillRect(dest, nullptr, key);
    SDL_SetColorKey(dest, SDL_SRCCOLORKEY | SDL_RLEACCEL, key);

    // One column to the right in the result moves (D, G) in the source, so positive angles turn
    // the picture counter-clockwise.
    const fixed D = to_fixed(c), G = to_fixed(s);
    const fixed Jn = -to_fixed(1.0 / s);
    const fixed M = to_fixed(1.0 / c);
    const fixed O = to_fixed(1.0 / std::tan(phi));
    const fixed Q = to_fixed(std::tan(phi));
    const fixed Xmax = static_cast<fixed>(w - 1) << 16, Ymax = static_cast<fixed>(h - 1) << 16;

    // Both edges start at the top corner and spread apart. e is the place along the source side
    // that the left edge is following.
    fixed L = static_cast<fixed>(o) << 16, R = L;
    fixed e = q == 0 ? Xmax : q == 1 ? Ymax : 0;
    bool left_passed = false, right_passed = false;

    SDL_LockSurface(source);
    SDL_LockSurface(dest);
    const int bpp = f->BytesPerPixel;
    const Uint8* src_pixels = static_cast<const Uint8*>(source->pixels);
    Uint8* dst_pixels = static_cast<Uint8*>(dest->pixels);

    for (int i = 0; i < height; ++i) {
        // From the left corner on, the edge follows the next source side. At 0 degrees r is 0, so
        // this happens before the infinite steps could be used.
        if (i == r) {
            left_passed = true;
            L = 0;
            e = (q == 0 || q == 3) ? 0 : q == 1 ? Xmax : Ymax;
        }
        if (i == t) {
            right_passed = true;
            R = static_cast<fixed>(width - 1) << 16;
        }
        fixed sx, sy;
        switch (q) {
        case 0: sx = left_passed ? 0 : e; sy = left_passed ? e : 0; break;
        case 1: sx = left_passed ? e : Xmax; sy = left_passed ? 0 : e; break;
        case 2: sx = left_passed ? Xmax : e; sy = left_passed ? e : Ymax; break;
        default: sx = left_passed ? e : 0; sy = left_passed ? Ymax : e; break;
        }

        fixed n = nearest(R - L) + 1;
        // The span is cut in advance to what the source can still supply,
        // so the pixel loop needs no bounds test.
        if (D < 0) n = std::min(n, sx / -D + 1);
        else if (D > 0) n = std::min(n, (Xmax - sx) / D + 1);
        if (G < 0) n = std::min(n, sy / -G + 1);
        else if (G > 0) n = std::min(n, (Ymax - sy) / G + 1);
        fixed col = nearest(L);
        // Columns left of the result are skipped by moving the source point on by as many steps
        // and shortening the span.
        if (col < 0) {
            sx += -col * D;
            sy += -col * G;
            n += col;
            col = 0;
        }
        if (col + n > width)
            n = width - col;
        if (n > 0) {
            // The source path is a straight line, so testing its two ends covers the pixels
            // between them; a row that fails is left transparent.
            fixed fx0 = nearest(sx), fy0 = nearest(sy);
            fixed fx1 = nearest(sx + (n - 1) * D), fy1 = nearest(sy + (n - 1) * G);
            if (fx0 < 0 || fy0 < 0 || fx1 < 0 || fy1 < 0 || fx0 >= w || fx1 >= w || fy0 >= h || fy1 >= h)
                n = 0;
        }
        Uint8* out = dst_pixels + i * dest->pitch + col * bpp;
        for (fixed k = 0; k < n; ++k) {
            const Uint8* in = src_pixels + nearest(sy) * source->pitch + nearest(sx) * bpp;
            switch (bpp) {
            case 1: *out = *in; break;
            case 2: *reinterpret_cast<Uint16*>(out) = *reinterpret_cast<const Uint16*>(in); break;
            case 4: *reinterpret_cast<Uint32*>(out) = *reinterpret_cast<const Uint32*>(in); break;
            default: std::memcpy(out, in, bpp); break;
            }
            out += bpp;
            sx += D;
            sy += G;
        }

        if (q == 0 || q == 2) {
            if (!left_passed) { L -= O; e += Jn; }
            else { L += Q; e += M; }
        } else {
            if (!left_passed) { L -= O; e += M; }
            else { L += Q; e += Jn; }
        }
        if (!right_passed) R += Q;
        else R -= O;
        // Keeps the clamped, near-infinite slopes from adding up row after row until they
        // overflow.
        if (L > kFixedLimit) L = kFixedLimit; else if (L < -kFixedLimit) L = -kFixedLimit;
        if (R > kFixedLimit) R = kFixedLimit; else if (R < -kFixedLimit) R = -kFixedLimit;
        if (e > kFixedLimit) e = kFixedLimit; else if (e < -kFixedLimit) e = -kFixedLimit;
    }
    SDL_UnlockSurface(dest);
    SDL_UnlockSurface(source);
    return dest;
}
