#include "worldsprite.h"

#include "gameglobals.h"
#include "imagecache.h"
#include "options.h"

#include <algorithm>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

SDL_Surface* levelImage(const std::string& key, bool alpha)
{
    std::string fileName = key;
    if (levelConfig)
        levelConfig->getString(key, fileName);
    return imageCache.loadSurface(fileName, alpha);
}

namespace {

#ifdef __SSE2__
__m128i load16(const Uint8* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
void store16(Uint8* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
__m128i load8(const Uint8* p) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)); }
void store8(Uint8* p, __m128i v) { _mm_storel_epi64(reinterpret_cast<__m128i*>(p), v); }
#endif

// Puts a run of n bytes of an image onto the screen, each screen byte
// becoming op(image byte, screen byte). Runs are short (a sprite's row
// between keyed pixels): whole vectors cover them, the last one ending at
// the run's end and overlapping the one before; it is worked out before
// anything is stored, so every byte comes from the screen as it was.
template <class Op>
void putRun(const Uint8* s, Uint8* d, int n, const Op& op)
{
#ifdef __SSE2__
    if (n >= 16) {
        const __m128i last = op.vector(load16(s + n - 16), load16(d + n - 16));
        for (int k = 0; k < n - 16; k += 16)
            store16(d + k, op.vector(load16(s + k), load16(d + k)));
        store16(d + n - 16, last);
        return;
    }
    if (n >= 8) {
        const __m128i last = op.vector(load8(s + n - 8), load8(d + n - 8));
        store8(d, op.vector(load8(s), load8(d)));
        store8(d + n - 8, last);
        return;
    }
#endif
    for (int k = 0; k < n; ++k)
        d[k] = op.byte(s[k], d[k]);
}

// The image's bytes as they are (an opaque sprite).
struct Copy {
    Uint8 byte(Uint8 s, Uint8) const { return s; }
#ifdef __SSE2__
    __m128i vector(__m128i s, __m128i) const { return s; }
#endif
};

// SDL's blend, d + (((s - d) * alpha + 255) >> 8) with the shift rounding
// down, written without negatives so that it fits 16 bits.
struct Blend {
    explicit Blend(int alpha)
        : a(Uint16(alpha))
    {
    }
    Uint8 byte(Uint8 s, Uint8 d) const { return Uint8(Uint16(s * a + d * (256 - a) + 255) >> 8); }
#ifdef __SSE2__
    __m128i vector(__m128i s, __m128i d) const
    {
        const __m128i zero = _mm_setzero_si128(), va = _mm_set1_epi16(short(a)),
                      rest = _mm_set1_epi16(short(256 - a)), round = _mm_set1_epi16(255);
        auto half = [&](__m128i s16, __m128i d16) {
            return _mm_srli_epi16(
                _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(s16, va), _mm_mullo_epi16(d16, rest)), round), 8);
        };
        return _mm_packus_epi16(half(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero)),
                                half(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero)));
    }
#endif
    Uint16 a;
};

// The game's shadows, alpha 128: (128 (s + d) + 255) >> 8 is the mean of s
// and d rounded up, one instruction for a vector of bytes.
struct Mean {
    Uint8 byte(Uint8 s, Uint8 d) const { return Uint8((s + d + 1) >> 1); }
#ifdef __SSE2__
    __m128i vector(__m128i s, __m128i d) const { return _mm_avg_epu8(s, d); }
#endif
};

// Whether our own loop draws this colour-keyed image: three bytes a pixel in
// the display's layout, both surfaces plain memory (an image SDL has blitted
// is run-length coded and has no pixels to read). Everything else keeps
// SDL's blit and its rounding.
bool drawnByRuns(const SDL_Surface* image, const SDL_Surface* screen, int sx, int sy)
{
    const SDL_PixelFormat* from = image->format;
    const SDL_PixelFormat* to = screen->format;
    return SDL_BYTEORDER == SDL_LIL_ENDIAN && from->BytesPerPixel == 3 && to->BytesPerPixel == 3
        && from->Rmask == to->Rmask && from->Gmask == to->Gmask && from->Bmask == to->Bmask && from->Amask == 0
        && to->Amask == 0 && (image->flags & SDL_SRCCOLORKEY) && !SDL_MUSTLOCK(image) && !SDL_MUSTLOCK(screen)
        && sx >= 0 && sy >= 0 && sx < 32768 && sy < 32768 && image != screen;
}

// SDL's blit of the rectangle (sx, sy, sw, sh) of a colour-keyed image at
// (x, y) as our own loop: the unkeyed runs of each row, clipped as SDL
// clips, go to `put(source, destination, bytes)`.
template <class Put>
void blitRuns(SDL_Surface* image, int sx, int sy, int sw, int sh, SDL_Surface* screen, int x, int y, Put&& put)
{
    SDL_Rect src;
    SDL_Rect dest;
    frameRects(sx, sy, sw, sh, x, y, &src, &dest);
    // Clipped from the same 16-bit rectangles: first to the image, then to
    // the screen's clip rectangle.
    int dx = dest.x, dy = dest.y, w = std::min(int(src.w), image->w - sx), h = std::min(int(src.h), image->h - sy);
    const SDL_Rect& clip = screen->clip_rect;
    if (clip.x > dx) {
        w -= clip.x - dx;
        sx += clip.x - dx;
        dx = clip.x;
    }
    if (dx + w > clip.x + clip.w)
        w = clip.x + clip.w - dx;
    if (clip.y > dy) {
        h -= clip.y - dy;
        sy += clip.y - dy;
        dy = clip.y;
    }
    if (dy + h > clip.y + clip.h)
        h = clip.y + clip.h - dy;
    if (w <= 0 || h <= 0)
        return;
    // The cache's images come with their runs; any other surface (or one
    // whose key changed) has the clipped part searched now.
    const UnkeyedRuns* runs = imageCache.unkeyedRuns(image);
    UnkeyedRuns searched;
    if (!runs || runs->key != image->format->colorkey) {
        searched = findUnkeyedRuns(image, sx, sy, w, h);
        runs = &searched;
    }
    const int rowOffset = runs == &searched ? sy : 0;
    const int right = sx + w;
    for (int row = 0; row < h; ++row) {
        const Uint8* s = static_cast<const Uint8*>(image->pixels) + (sy + row) * image->pitch;
        Uint8* d = static_cast<Uint8*>(screen->pixels) + (dy + row) * screen->pitch + dx * 3;
        const int last = runs->rowFirst[size_t(sy + row - rowOffset) + 1];
        for (int r = runs->rowFirst[size_t(sy + row - rowOffset)]; r < last; ++r) {
            const int begin = std::max(runs->bounds[2 * size_t(r)], sx);
            const int end = std::min(runs->bounds[2 * size_t(r) + 1], right);
            if (end <= begin) {
                if (begin >= right)
                    break;
                continue;
            }
            put(s + 3 * begin, d + 3 * (begin - sx), 3 * (end - begin));
        }
    }
}

void sdlBlit(SDL_Surface* image, int sx, int sy, int sw, int sh, SDL_Surface* screen, int x, int y)
{
    SDL_Rect src;
    SDL_Rect dest;
    frameRects(sx, sy, sw, sh, x, y, &src, &dest);
    SDL_BlitSurface(image, &src, screen, &dest);
}

} // namespace

void blitBlended(SDL_Surface* image, int sx, int sy, int sw, int sh, SDL_Surface* screen, int x, int y)
{
    const int alpha = image->format->alpha;
    if (!drawnByRuns(image, screen, sx, sy) || alpha <= 0 || alpha >= 255) {
        sdlBlit(image, sx, sy, sw, sh, screen, x, y);
        return;
    }
    if (alpha == 128) {
        blitRuns(image, sx, sy, sw, sh, screen, x, y,
                 [](const Uint8* s, Uint8* d, int bytes) { putRun(s, d, bytes, Mean()); });
        return;
    }
    const Blend blend(alpha);
    blitRuns(image, sx, sy, sw, sh, screen, x, y,
             [&blend](const Uint8* s, Uint8* d, int bytes) { putRun(s, d, bytes, blend); });
}

void blitKeyed(SDL_Surface* image, int sx, int sy, int sw, int sh, SDL_Surface* screen, int x, int y)
{
    if (!drawnByRuns(image, screen, sx, sy) || (image->flags & SDL_SRCALPHA)) {
        sdlBlit(image, sx, sy, sw, sh, screen, x, y);
        return;
    }
    blitRuns(image, sx, sy, sw, sh, screen, x, y,
             [](const Uint8* s, Uint8* d, int bytes) { putRun(s, d, bytes, Copy()); });
}
