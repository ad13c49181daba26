/*
 * Draws text and numbers from a sheet holding 94 glyph cells side by side. The constructor cuts
 * the sheet into one surface per cell where the pixel format allows it; drawString and drawInt
 * then map each character to a cell with cellOf and hand it to blitCell, which uses the copies or
 * falls back to the sheet. Both drawing methods also record their layout while a placement log is
 * set.
 */
#include "bitmapfont.h"

#include "imagecache.h"

#include <cstring>

namespace {

// Shared by all fonts and not owned here: the list must outlive its use or be replaced by null
// first.
std::vector<PlacedText>* placementLog = nullptr;

// The position in this string is the cell number on the sheet: the blank is 0, 'A' 1, 'a' 30, '0'
// 60 and the backslash 93. Letters with umlauts are single Latin-1 bytes, so a UTF-8 one would
// come out as two blanks.
std::string buildGlyphOrder()
{
    std::string s = " ";
    for (char c = 'A'; c <= 'Z'; ++c)
        s += c;
    s += "\xDC\xC4\xD6";
    for (char c = 'a'; c <= 'z'; ++c)
        s += c;
    s += "\xFC\xE4\xF6\xDF";
    for (char c = '0'; c <= '9'; ++c)
        s += c;
    s += "!\"\xA7$%&/()=?*+'#,.-;:_@\xB0\\";
    return s;
}

} // namespace

const std::string& BitmapFont::glyphOrder()
{
    static const std::string order = buildGlyphOrder();
    return order;
}

int BitmapFont::cellOf(char c)
{
    const std::string::size_type pos = glyphOrder().find(c);
    return pos == std::string::npos ? 0 : int(pos);
}

void BitmapFont::setPlacementLog(std::vector<PlacedText>* log)
{
    placementLog = log;
}

BitmapFont::BitmapFont(const std::string& name)
    : fileName(name)
{
    sprite = imageCache.loadSurface(fileName);
    charWidth = sprite->w / 94;
    charHeight = sprite->h;
    makeGlyphs();
}

BitmapFont::~BitmapFont()
{
    for (SDL_Surface* glyph : glyphs)
        SDL_FreeSurface(glyph);
}

void BitmapFont::makeGlyphs()
{
    const SDL_PixelFormat* f = sprite->format;
    // A copy keeps every pixel only for a plain colour-keyed sheet of true
    // colour; anything else is drawn from the sheet as it is.
    if (charWidth < 1 || charHeight < 1 || f->BitsPerPixel < 15 || f->palette
        || (sprite->flags & (SDL_SRCCOLORKEY | SDL_SRCALPHA)) != SDL_SRCCOLORKEY)
        return;
    // The sheet's rows as they are, keyed pixels included: locking brings
    // them back from the run-length code.
    if (SDL_LockSurface(sprite) != 0)
        return;
    const int bytes = charWidth * f->BytesPerPixel;
    for (int cell = 0; cell < 94; ++cell) {
        SDL_Surface* glyph = SDL_CreateRGBSurface(SDL_SWSURFACE, charWidth, charHeight, f->BitsPerPixel, f->Rmask,
                                                  f->Gmask, f->Bmask, f->Amask);
        // One failure drops all copies made so far, so that glyphs holds either nothing or all 94
        // cells and blitCell can index it by cell.
        if (!glyph || !sprite->pixels) {
            if (glyph)
                SDL_FreeSurface(glyph);
            for (SDL_Surface* g : glyphs)
                SDL_FreeSurface(g);
            glyphs.clear();
            SDL_UnlockSurface(sprite);
            return;
        }
        for (int row = 0; row < charHeight; ++row)
            memcpy(static_cast<Uint8*>(glyph->pixels) + row * glyph->pitch,
                   static_cast<const Uint8*>(sprite->pixels) + row * sprite->pitch + cell * bytes, size_t(bytes));
        // The key is set after the pixels are copied in, as a run-length coded surface may not be
        // written to without locking it.
        SDL_SetColorKey(glyph, SDL_SRCCOLORKEY | SDL_RLEACCEL, f->colorkey);
        glyphs.push_back(glyph);
    }
    SDL_UnlockSurface(sprite);
    glyphWidth = charWidth;
}

void BitmapFont::blitCell(SDL_Surface* screen, int cell, int x, int y) const
{
    SDL_Rect dest;
    dest.x = Sint16(x);
    dest.y = Sint16(y);
    dest.w = 0;
    dest.h = 0;
    // The copies fit only the width they were cut at. After setCharWidth changes it, cells are cut
    // from the sheet at multiples of the new width.
    if (!glyphs.empty() && glyphWidth == charWidth) {
        SDL_BlitSurface(glyphs[size_t(cell)], nullptr, screen, &dest);
        return;
    }
    SDL_Rect src;
    src.x = Sint16(cell * charWidth);
    src.y = 0;
    src.w = Uint16(charWidth);
    src.h = Uint16(charHeight);
    SDL_BlitSurface(sprite, &src, screen, &dest);
}

// At a width of 15 a blank moves the pen by 10, or by 15 with flag 8.
int BitmapFont::advanceOf(char c, int flags) const
{
    if (c == ' ' && !(flags & 8))
        return (2 * charWidth) / 3;
    return charWidth;
}

void BitmapFont::drawString(SDL_Surface* screen, int x, int y, const std::string& text, int flags) const
{
    int offset = 0;
    // The text is measured first with the same advances used for drawing: "A B" at width 15 takes
    // 15 + 10 + 15 = 40, so it starts 20 left of x when centred and 40 left when it ends at x.
    if (flags & (2 | 4)) {
        int total = 0;
        for (char c : text)
            total += advanceOf(c, flags);
        offset = (flags & 2) ? -(total / 2) : -total;
    }
    if (placementLog) {
        PlacedText placed{this, text, x + offset, y, 0, charHeight, {}};
        int pen = x + offset;
        for (char c : text) {
            placed.glyphs.emplace_back(cellOf(c), pen);
            placed.width = pen + charWidth - placed.left;
            pen += advanceOf(c, flags);
        }
        placementLog->push_back(placed);
    }
    for (char c : text) {
        // SDL keeps positions in 16 bits: a glyph far off the surface would
        // wrap around onto it.
        if (x + offset >= screen->w)
            break;
        if (x + offset + charWidth <= 0) {
            x += advanceOf(c, flags);
            continue;
        }
        blitCell(screen, cellOf(c), x + offset, y);
        x += advanceOf(c, flags);
    }
}

void BitmapFont::drawInt(SDL_Surface* screen, int x, int y, int value, int digits, int flags) const
{
    int count = 1;
    // Wider than int so that ten times the power cannot overflow near the largest value; 0 still
    // counts as one digit.
    long long power = 1;
    while (10 * power <= value) {
        ++count;
        power *= 10;
    }
    // A number longer than its field widens the field instead of losing digits.
    const int cells = digits > count ? digits : count;
    int offset = 0;
    if (flags & 2)
        offset = -((cells * charWidth) / 2);
    if (flags & 4)
        offset = -(cells * charWidth);
    int used = 0;
    // Negative values have no glyph of their own; draw their magnitude.
    long long rest = value < 0 ? -static_cast<long long>(value) : value;
    PlacedText* placed = nullptr;
    if (placementLog) {
        placementLog->push_back(PlacedText{this, std::to_string(value), x + offset, y, cells * charWidth, charHeight, {}});
        // The pointer stays valid because nothing else is added to the log before the loop ends.
        placed = &placementLog->back();
    }
    // Digits are taken from the right: 42 in a field of 5 puts 2 in cell 4 and 4 in cell 3, and
    // cells 2 to 0 stay empty unless flag 1 fills them with zeros.
    for (int cell = cells - 1; cell >= 0; --cell) {
        if (used < count || (flags & 1)) {
            const int glyph = cellOf(char('0' + rest % 10));
            if (placed)
                placed->glyphs.emplace_back(glyph, x + offset + cell * charWidth);
            blitCell(screen, glyph, x + offset + cell * charWidth, y);
        }
        ++used;
        rest /= 10;
    }
}
