#include "worldsprite.h"

#include "gameglobals.h"
#include "imagecache.h"
#include "options.h"

#include <algorithm>

SDL_Surface* levelImage(const std::string& key, bool alpha)
{
    std::string fileName = key;
    if (levelConfig)
        levelConfig->getString(key, fileName);
    return imageCache.loadSurface(fileName, alpha);
}

void blitBlended(SDL_Surface* image, int sx, int sy, int sw, int sh, SDL_Surface* screen, int x, int y)
{
    const SDL_PixelFormat* from = image->format;
    const SDL_PixelFormat* to = screen->format;
    const int alpha = from->alpha;
    // Only the game's own case, three bytes a pixel in the display's layout:
    // everything else keeps SDL's blit and its rounding.
    const bool ownCase = SDL_BYTEORDER == SDL_LIL_ENDIAN && from->BytesPerPixel == 3 && to->BytesPerPixel == 3
        && from->Rmask == to->Rmask && from->Gmask == to->Gmask && from->Bmask == to->Bmask && from->Amask == 0
        && to->Amask == 0 && alpha > 0 && alpha < 255 && (image->flags & SDL_SRCCOLORKEY)
        && !(image->flags & SDL_RLEACCEL) && !SDL_MUSTLOCK(image) && !SDL_MUSTLOCK(screen) && sx >= 0 && sy >= 0
        && sx < 32768 && sy < 32768;
    SDL_Rect src;
    SDL_Rect dest;
    frameRects(sx, sy, sw, sh, x, y, &src, &dest);
    if (!ownCase) {
        SDL_BlitSurface(image, &src, screen, &dest);
        return;
    }
    // Clipped as SDL clips, from the same 16-bit rectangles: first to the
    // image, then to the screen's clip rectangle.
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
    const Uint32 key = from->colorkey;
    // SDL's blend, d + (((s - d) * alpha + 255) >> 8) with the shift rounding
    // down, written without negatives so that it fits 16 bits and a run of
    // bytes blends in vector registers.
    const Uint16 a = Uint16(alpha), rest = Uint16(256 - alpha);
    for (int row = 0; row < h; ++row) {
        const Uint8* s = static_cast<const Uint8*>(image->pixels) + (sy + row) * image->pitch + sx * 3;
        Uint8* d = static_cast<Uint8*>(screen->pixels) + (dy + row) * screen->pitch + dx * 3;
        int col = 0;
        while (col < w) {
            // Keyed pixels stay as they are; the others come in runs.
            while (col < w && (Uint32(s[3 * col]) | Uint32(s[3 * col + 1]) << 8 | Uint32(s[3 * col + 2]) << 16) == key)
                ++col;
            const int start = col;
            while (col < w && (Uint32(s[3 * col]) | Uint32(s[3 * col + 1]) << 8 | Uint32(s[3 * col + 2]) << 16) != key)
                ++col;
            const Uint8* rs = s + 3 * start;
            Uint8* rd = d + 3 * start;
            const int bytes = 3 * (col - start);
            for (int k = 0; k < bytes; ++k)
                rd[k] = Uint8(Uint16(rs[k] * a + rd[k] * rest + 255) >> 8);
        }
    }
}
