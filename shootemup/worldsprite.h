#pragma once
// Placement helpers shared by the world objects: positions are floats, the
// screen is addressed in whole pixels.
#include <SDL/SDL.h>

#include <cmath>
#include <string>

// The integer nearest to v, halves away from zero.
inline int nearest(float v)
{
    return int(std::lround(v));
}

// The rectangles SDL's blit takes for the rectangle (sx, sy, sw, sh) of a
// sheet drawn with its top-left corner at (x, y), in its 16-bit fields.
inline void frameRects(int sx, int sy, int sw, int sh, int x, int y, SDL_Rect* src, SDL_Rect* dest)
{
    src->x = Sint16(sx);
    src->y = Sint16(sy);
    src->w = Uint16(sw < 0 ? 0 : sw);
    src->h = Uint16(sh < 0 ? 0 : sh);
    dest->x = Sint16(x);
    dest->y = Sint16(y);
    dest->w = 0;
    dest->h = 0;
}

// SDL's blit of the rectangle (sx, sy, sw, sh) of a colour-keyed,
// half-transparent image (a shadow) with its top-left corner at (x, y): the
// same pixels, without SDL's per-pixel unpacking of every format.
void blitBlended(SDL_Surface* image, int sx, int sy, int sw, int sh, SDL_Surface* screen, int x, int y);

// SDL's blit of the rectangle (sx, sy, sw, sh) of an opaque colour-keyed
// image (a sprite) at (x, y): its unkeyed runs copied.
void blitKeyed(SDL_Surface* image, int sx, int sy, int sw, int sh, SDL_Surface* screen, int x, int y);

// Colour-keyed images go through our own loops: half-transparent ones
// (shadows) blended, opaque ones (sprites) copied.
inline bool isBlended(const SDL_Surface* image)
{
    return (image->flags & (SDL_SRCALPHA | SDL_SRCCOLORKEY)) == (SDL_SRCALPHA | SDL_SRCCOLORKEY);
}

inline bool isKeyed(const SDL_Surface* image)
{
    return (image->flags & (SDL_SRCALPHA | SDL_SRCCOLORKEY)) == SDL_SRCCOLORKEY;
}

// Blits the rectangle (sx, sy, sw, sh) of a sheet with its top-left corner
// at (x, y).
inline void blitFrame(SDL_Surface* sheet, int sx, int sy, int sw, int sh, SDL_Surface* screen, int x, int y)
{
    if (isBlended(sheet)) {
        blitBlended(sheet, sx, sy, sw, sh, screen, x, y);
        return;
    }
    if (isKeyed(sheet)) {
        blitKeyed(sheet, sx, sy, sw, sh, screen, x, y);
        return;
    }
    SDL_Rect src;
    SDL_Rect dest;
    frameRects(sx, sy, sw, sh, x, y, &src, &dest);
    SDL_BlitSurface(sheet, &src, screen, &dest);
}

// Blits a whole image with its top-left corner at (x, y).
inline void blitWhole(SDL_Surface* image, SDL_Surface* screen, int x, int y)
{
    if (isBlended(image)) {
        blitBlended(image, 0, 0, image->w, image->h, screen, x, y);
        return;
    }
    if (isKeyed(image)) {
        blitKeyed(image, 0, 0, image->w, image->h, screen, x, y);
        return;
    }
    SDL_Rect dest;
    dest.x = Sint16(x);
    dest.y = Sint16(y);
    dest.w = 0;
    dest.h = 0;
    SDL_BlitSurface(image, nullptr, screen, &dest);
}

// Frames of a strip of square frames; an image taller than wide is one
// frame rather than none.
inline int stripFrameCount(const SDL_Surface* strip)
{
    const int n = strip->h > 0 ? strip->w / strip->h : 1;
    return n < 1 ? 1 : n;
}

// The image that a key of the current level file names. Without the key its
// text is taken as the file name, which the image cache then reports as
// missing.
SDL_Surface* levelImage(const std::string& key, bool alpha = false);
