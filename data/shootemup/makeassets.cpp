// Writes every image, font sheet, sound, level and difficulty file the game
// reads into one folder, so the game can run from there. Everything is drawn
// here from simple shapes and an own dot-matrix letter table.
//   makeassets <folder>
#include "bitmapfont.h"
#include "gameparameters.h"

#include <SDL/SDL.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// Set once by main from the command line before anything is written. save, writeWav and text put
// it in front of each path, so a writer called earlier would aim at the root of the file system.
std::string outDir;

// One byte per channel, in the same order in which putPixel stores them in memory.
struct Rgb {
    Uint8 r, g, b;
};

// The fill newSurface uses when no colour is given. Whatever a drawing leaves untouched, such as
// the corners around an ellipse or the space between letters, is written to the file in this
// colour.
const Rgb MAGENTA{255, 0, 255};

// 5x7 dot-matrix letters, one row per value (bit 4 = left column).
const std::map<char, std::vector<int>>& glyphTable()
{
    // Built at the first call and kept for the rest of the run, so the reference stays valid and
    // iterators from separate calls belong to the same map. Each entry needs exactly seven rows,
    // because drawGlyph indexes them without looking at the size. Keys are single bytes, those
    // above 0x7F included, so a text in a multi-byte encoding would be looked up byte by byte.
    static const std::map<char, std::vector<int>> table = {
        {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}}, {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
        {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}}, {'D', {0x1E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1E}},
        {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}}, {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}},
        {'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}}, {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
        {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}}, {'J', {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C}},
        {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}}, {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
        {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}}, {'N', {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11}},
        {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
        {'Q', {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D}}, {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
        {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}}, {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
        {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
        {'W', {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}}, {'X', {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}},
        {'Y', {0x11, 0x11, 0x0A, 0x04, 0x04, 0x04, 0x04}}, {'Z', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}},
        {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}}, {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
        {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}}, {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
        {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}}, {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
        {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}}, {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
        {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}}, {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
        {'!', {0x04, 0x04, 0x04, 0x04, 0x04, 0x00, 0x04}}, {'"', {0x0A, 0x0A, 0x0A, 0x00, 0x00, 0x00, 0x00}},
        {'\xA7', {0x0E, 0x10, 0x0E, 0x11, 0x0E, 0x01, 0x0E}}, {'$', {0x04, 0x0F, 0x14, 0x0E, 0x05, 0x1E, 0x04}},
        {'%', {0x18, 0x19, 0x02, 0x04, 0x08, 0x13, 0x03}}, {'&', {0x0C, 0x12, 0x14, 0x08, 0x15, 0x12, 0x0D}},
        {'/', {0x00, 0x01, 0x02, 0x04, 0x08, 0x10, 0x00}}, {'(', {0x02, 0x04, 0x08, 0x08, 0x08, 0x04, 0x02}},
        {')', {0x08, 0x04, 0x02, 0x02, 0x02, 0x04, 0x08}}, {'=', {0x00, 0x00, 0x1F, 0x00, 0x1F, 0x00, 0x00}},
        {'?', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x00, 0x04}}, {'*', {0x00, 0x04, 0x15, 0x0E, 0x15, 0x04, 0x00}},
        {'+', {0x00, 0x04, 0x04, 0x1F, 0x04, 0x04, 0x00}}, {'\'', {0x04, 0x04, 0x08, 0x00, 0x00, 0x00, 0x00}},
        {'#', {0x0A, 0x0A, 0x1F, 0x0A, 0x1F, 0x0A, 0x0A}}, {',', {0x00, 0x00, 0x00, 0x00, 0x0C, 0x04, 0x08}},
        {'.', {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C}}, {'-', {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00}},
        {';', {0x00, 0x0C, 0x0C, 0x00, 0x0C, 0x04, 0x08}}, {':', {0x00, 0x0C, 0x0C, 0x00, 0x0C, 0x0C, 0x00}},
        {'_', {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x1F}}, {'@', {0x0E, 0x11, 0x17, 0x15, 0x17, 0x10, 0x0E}},
        {'\xB0', {0x0C, 0x12, 0x12, 0x0C, 0x00, 0x00, 0x00}}, {'\\', {0x00, 0x10, 0x08, 0x04, 0x02, 0x01, 0x00}},
        {'\xDC', {0x0A, 0x00, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'\xC4', {0x0A, 0x00, 0x0E, 0x11, 0x1F, 0x11, 0x11}},
        {'\xD6', {0x0A, 0x00, 0x0E, 0x11, 0x11, 0x11, 0x0E}}, {'\xDF', {0x0C, 0x12, 0x12, 0x1C, 0x12, 0x12, 0x1C}},
    };
    return table;
}

// The caller owns the result and hands it to save, which frees it. A picture with a solid ground
// passes its own fill, as box and tile do.
SDL_Surface* newSurface(int w, int h, Rgb fill = MAGENTA)
{
    // The masks put red in the lowest byte of a 24-bit pixel, which on a little-endian machine is
    // the first byte in memory. putPixel writes its bytes in that order, so the masks and putPixel
    // have to change together. The last mask is zero: there is no alpha channel.
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 24, 0x0000FF, 0x00FF00, 0xFF0000, 0);
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, fill.r, fill.g, fill.b));
    return s;
}

void putPixel(SDL_Surface* s, int x, int y, Rgb c)
{
    // Shapes may run past the surface and are cut off here. fillArrow depends on this: the widest
    // row of a 40-pixel arrow covers columns 0 to 40, and column 40 is dropped. Text wider than
    // its picture loses its ends the same way.
    if (x < 0 || y < 0 || x >= s->w || y >= s->h)
        return;
    // Rows are found through pitch and not through w * 3, since SDL pads rows to a multiple of
    // four bytes: a 10-pixel row holds 30 bytes but takes 32.
    Uint8* p = static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 3;
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
}

void fillRect(SDL_Surface* s, int x, int y, int w, int h, Rgb c)
{
    // The size goes into unsigned 16-bit fields, so w and h must not be negative: a negative width
    // would turn into a very large one. SDL_FillRect clips the rectangle to the surface, so an
    // overhang needs no check here.
    SDL_Rect r{Sint16(x), Sint16(y), Uint16(w), Uint16(h)};
    SDL_FillRect(s, &r, SDL_MapRGB(s->format, c.r, c.g, c.b));
}

void fillEllipse(SDL_Surface* s, int x, int y, int w, int h, Rgb c)
{
    // Centre and radii are kept as fractions so that even and odd sizes both come out symmetric in
    // the box.
    const double cx = x + w / 2.0, cy = y + h / 2.0, rx = w / 2.0, ry = h / 2.0;
    for (int py = y; py < y + h; ++py)
        for (int px = x; px < x + w; ++px) {
            // Tests the middle of the pixel, scaled so that the ellipse becomes a unit circle. In
            // a 6 x 6 box pixel (0, 0) gives dx = dy = -0.83 and a sum of 1.39, so it stays
            // background; pixel (1, 0) gives 0.25 + 0.69 = 0.94 and is painted. An empty box skips
            // the loops, so the zero radius is not divided by.
            const double dx = (px + 0.5 - cx) / rx, dy = (py + 0.5 - cy) / ry;
            if (dx * dx + dy * dy <= 1.0)
                putPixel(s, px, py, c);
        }
}

// A triangle pointing up (or down) inside the box.
void fillArrow(SDL_Surface* s, int x, int y, int w, int h, Rgb c, bool up)
{
    for (int row = 0; row < h; ++row) {
        // r counts rows from the tip. For a downward arrow it runs backwards, which puts the tip
        // in the last row.
        const int r = up ? row : h - 1 - row;
        // The half width grows linearly with the distance from the tip. With w = 40 and h = 36 the
        // tip row gives 40 / 72 = 0, a single pixel, and the last gives 40 * 36 / 72 = 20. The
        // product is formed before the division so that integer rounding does not flatten the
        // slope.
        const int half = (w * (r + 1)) / (2 * h);
        for (int px = x + w / 2 - half; px <= x + w / 2 + half; ++px)
            putPixel(s, px, y + row, c);
    }
}

// One capital, digit or sign of a picture in the box (x, y, w, h), sampled
// from the 5x7 matrix.
void drawGlyph(SDL_Surface* s, char ch, int x, int y, int w, int h, Rgb c)
{
    // A character without an entry draws nothing. The blank relies on this, as drawText still
    // moves on and leaves a gap. Lower-case letters have no entry here either, so texts for
    // pictures must be written in capitals.
    auto it = glyphTable().find(ch);
    if (it == glyphTable().end())
        return;
    const std::vector<int>& rows = it->second;
    for (int py = 0; py < h; ++py)
        for (int px = 0; px < w; ++px) {
            // Maps a pixel back to its matrix cell. At 10 x 14 each cell becomes a clean 2 x 2
            // block; at 7 x 10 the seven columns read cells 0, 0, 1, 2, 2, 3, 4, so strokes vary
            // in width. Since py < h and px < w, the results stay within 0 to 6 and 0 to 4.
            const int gr = py * 7 / h, gc = px * 5 / w;
            // 0x10 is the leftmost column; shifting right by gc walks to 0x01, the rightmost.
            if (rows[size_t(gr)] & (0x10 >> gc))
                putPixel(s, x + px, y + py, c);
        }
}

// Text centred in the surface, glyphs of the given size.
void drawText(SDL_Surface* s, const std::string& text, int glyphW, int glyphH, Rgb c, int cy = -1)
{
    // The gap between letters is a third of a letter's width. The last letter has no gap after it,
    // so total takes one off again; otherwise the text would sit slightly left of the middle.
    const int advance = glyphW + glyphW / 3;
    const int total = int(text.size()) * advance - glyphW / 3;
    // "PAUSED" at width 28 advances by 37 and measures 6 * 37 - 9 = 213, so in a 240-pixel picture
    // it starts at 13. The signed arithmetic lets a text that is too wide start at a negative x
    // and lose both ends evenly.
    int x = (s->w - total) / 2;
    // A negative cy, the default, centres the text vertically; any other value is the row of the
    // letters' middle, which lets several lines share one surface.
    const int y = cy < 0 ? (s->h - glyphH) / 2 : cy - glyphH / 2;
    for (char ch : text) {
        drawGlyph(s, ch, x, y, glyphW, glyphH, c);
        x += advance;
    }
}

// Counts saved images for main's closing message. Sounds and configuration files are not included.
int written = 0;

// Takes ownership of the surface: it is freed here and must not be used afterwards. The name is
// relative to the output folder, and its subfolder must exist already. The first failure ends the
// whole program with status 1, so callers have no result to check.
void save(SDL_Surface* s, const std::string& name)
{
    const std::string path = outDir + "/" + name;
    if (SDL_SaveBMP(s, path.c_str()) != 0) {
        fprintf(stderr, "makeassets: cannot write %s: %s\n", path.c_str(), SDL_GetError());
        exit(1);
    }
    SDL_FreeSurface(s);
    ++written;
}

// A body with a nose: the generic sprite for ships and enemies.
void craft(SDL_Surface* s, int x, int y, int w, int h, Rgb body, Rgb accent, bool up)
{
    fillArrow(s, x, y, w, h, body, up);
    // The accent fills the middle third of the box in both directions and is drawn second so that
    // it lies on the body. Shadow pictures pass the same colour twice and come out as a plain
    // silhouette.
    fillEllipse(s, x + w / 3, y + h / 3, w / 3, h / 3, accent);
}

// Points down unless up is set.
void image(const std::string& name, int w, int h, Rgb body, Rgb accent, bool up = false)
{
    SDL_Surface* s = newSurface(w, h);
    craft(s, 0, 0, w, h, body, accent, up);
    save(s, "images/" + name);
}

void ball(const std::string& name, int w, int h, Rgb c)
{
    SDL_Surface* s = newSurface(w, h);
    fillEllipse(s, 0, 0, w, h, c);
    save(s, "images/" + name);
}

// The surface is created already filled, so there is nothing to draw and no background colour is
// left over.
void box(const std::string& name, int w, int h, Rgb c)
{
    save(newSurface(w, h, c), "images/" + name);
}

void textImage(const std::string& name, int w, int h, const std::string& text, Rgb c, int glyph = 0)
{
    SDL_Surface* s = newSurface(w, h);
    // Without a given size, the letter width is the smaller of two limits. The first keeps the
    // height, 7/5 of the width, within about 7/8 of the picture. The second makes room for the
    // letters and their gaps. "PAUSED" in 240 x 60 gets min(37, 720 / 25 = 28) = 28. The + 1 also
    // keeps the divisor above zero for an empty text.
    const int gw = glyph ? glyph : std::min(h * 5 / 8, (w * 3) / (int(text.size()) * 4 + 1));
    drawText(s, text, gw, gw * 7 / 5, c);
    save(s, "images/" + name);
}

// frames side by side, each a square of the given size
void strip(const std::string& name, int frames, int size, Rgb from, Rgb to)
{
    SDL_Surface* s = newSurface(frames * size, size);
    for (int f = 0; f < frames; ++f) {
        // Runs from 0 in the first frame to 1 in the last, so both end colours are met exactly. A
        // single frame would divide by zero and takes the first colour instead.
        const double t = frames > 1 ? double(f) / (frames - 1) : 0;
        Rgb c{Uint8(from.r + (to.r - from.r) * t), Uint8(from.g + (to.g - from.g) * t),
              Uint8(from.b + (to.b - from.b) * t)};
        // The disc grows from frame to frame and fills the square in the last one. Five frames of
        // size 8 get diameters 2, 4, 5, 6 and 8. Starting at f + 2 keeps the first frame from
        // being too small to see.
        const int d = size * (f + 2) / (frames + 1);
        fillEllipse(s, f * size + (size - d) / 2, (size - d) / 2, d, d, c);
    }
    save(s, "images/" + name);
}

// 24-pixel icons side by side, each a disc with one or two letters.
void iconStrip(const std::string& name, const std::vector<std::string>& letters, Rgb disc, Rgb ink)
{
    SDL_Surface* s = newSurface(int(letters.size()) * 24, 24);
    for (size_t i = 0; i < letters.size(); ++i) {
        const int x = int(i) * 24;
        fillEllipse(s, x, 0, 24, 24, disc);
        // Entries must hold one or two letters: an empty one would be read past its end, and
        // letters after the second are ignored. One letter is drawn 10 x 14; two are drawn 7 x 10
        // at offsets 4 and 13, so that both fit on the 24-pixel disc.
        if (letters[i].size() == 1) {
            drawGlyph(s, letters[i][0], x + 7, 5, 10, 14, ink);
        } else {
            drawGlyph(s, letters[i][0], x + 4, 7, 7, 10, ink);
            drawGlyph(s, letters[i][1], x + 13, 7, 7, 10, ink);
        }
    }
    save(s, "images/" + name);
}

// nine frames of a fighter banking from left to right
void ship(const std::string& name, int size, Rgb body, Rgb accent)
{
    SDL_Surface* s = newSurface(9 * size, size);
    for (int f = 0; f < 9; ++f) {
        // Narrows the hull on both sides by its distance from the level middle frame. At size 40
        // the outer frames lose 10 pixels on each side and are 20 wide, while frame 4 keeps the
        // full 40. Frames at equal distance from the middle get the same width.
        const int squeeze = std::abs(f - 4) * size / 16;
        craft(s, f * size + squeeze, 0, size - 2 * squeeze, size, body, accent, true);
    }
    save(s, "images/" + name);
}

// Lower-case letters of the font sheets on a 5x9 matrix: rows 2 to 6 are the
// x-height, 0 and 1 the ascenders, 7 and 8 the descenders.
const std::map<char, std::vector<int>>& lowerCaseTable()
{
    // Each letter needs nine rows, the same count to which sheetRows pads the capitals. Like the
    // capitals' table it is built once, at the first call.
    static const std::map<char, std::vector<int>> table = {
        {'a', {0x00, 0x00, 0x0E, 0x01, 0x0F, 0x11, 0x0F, 0x00, 0x00}},
        {'b', {0x10, 0x10, 0x16, 0x19, 0x11, 0x11, 0x1E, 0x00, 0x00}},
        {'c', {0x00, 0x00, 0x0E, 0x10, 0x10, 0x11, 0x0E, 0x00, 0x00}},
        {'d', {0x01, 0x01, 0x0D, 0x13, 0x11, 0x11, 0x0F, 0x00, 0x00}},
        {'e', {0x00, 0x00, 0x0E, 0x11, 0x1F, 0x10, 0x0E, 0x00, 0x00}},
        {'f', {0x06, 0x09, 0x08, 0x1C, 0x08, 0x08, 0x08, 0x00, 0x00}},
        {'g', {0x00, 0x00, 0x0F, 0x11, 0x11, 0x11, 0x0F, 0x01, 0x0E}},
        {'h', {0x10, 0x10, 0x16, 0x19, 0x11, 0x11, 0x11, 0x00, 0x00}},
        {'i', {0x04, 0x00, 0x0C, 0x04, 0x04, 0x04, 0x0E, 0x00, 0x00}},
        {'j', {0x02, 0x00, 0x06, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C}},
        {'k', {0x10, 0x10, 0x12, 0x14, 0x18, 0x14, 0x12, 0x00, 0x00}},
        {'l', {0x0C, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E, 0x00, 0x00}},
        {'m', {0x00, 0x00, 0x1A, 0x15, 0x15, 0x11, 0x11, 0x00, 0x00}},
        {'n', {0x00, 0x00, 0x16, 0x19, 0x11, 0x11, 0x11, 0x00, 0x00}},
        {'o', {0x00, 0x00, 0x0E, 0x11, 0x11, 0x11, 0x0E, 0x00, 0x00}},
        {'p', {0x00, 0x00, 0x1E, 0x11, 0x11, 0x11, 0x1E, 0x10, 0x10}},
        {'q', {0x00, 0x00, 0x0F, 0x11, 0x11, 0x11, 0x0F, 0x01, 0x01}},
        {'r', {0x00, 0x00, 0x16, 0x19, 0x10, 0x10, 0x10, 0x00, 0x00}},
        {'s', {0x00, 0x00, 0x0F, 0x10, 0x0E, 0x01, 0x1E, 0x00, 0x00}},
        {'t', {0x00, 0x08, 0x1C, 0x08, 0x08, 0x09, 0x06, 0x00, 0x00}},
        {'u', {0x00, 0x00, 0x11, 0x11, 0x11, 0x13, 0x0D, 0x00, 0x00}},
        {'v', {0x00, 0x00, 0x11, 0x11, 0x11, 0x0A, 0x04, 0x00, 0x00}},
        {'w', {0x00, 0x00, 0x11, 0x11, 0x15, 0x15, 0x0A, 0x00, 0x00}},
        {'x', {0x00, 0x00, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x00, 0x00}},
        {'y', {0x00, 0x00, 0x11, 0x11, 0x11, 0x11, 0x0F, 0x01, 0x0E}},
        {'z', {0x00, 0x00, 0x1F, 0x02, 0x04, 0x08, 0x1F, 0x00, 0x00}},
        {'\xFC', {0x0A, 0x00, 0x11, 0x11, 0x11, 0x13, 0x0D, 0x00, 0x00}},
        {'\xE4', {0x0A, 0x00, 0x0E, 0x01, 0x0F, 0x11, 0x0F, 0x00, 0x00}},
        {'\xF6', {0x0A, 0x00, 0x0E, 0x11, 0x11, 0x11, 0x0E, 0x00, 0x00}},
    };
    return table;
}

// A font sheet's letter on its 5x9 matrix: a lower-case letter from its own
// table, anything else from the capitals' 5x7 rows. False when the
// character has no letter (the blank).
bool sheetRows(char c, std::vector<int>& rows)
{
    // Asked first, because these letters carry descender rows that the seven-row table has no
    // place for.
    auto lower = lowerCaseTable().find(c);
    if (lower != lowerCaseTable().end()) {
        rows = lower->second;
        return true;
    }
    auto it = glyphTable().find(c);
    if (it == glyphTable().end())
        return false;
    rows = it->second;
    // Capitals fill rows 0 to 6 and get two blank rows below, so they share the baseline of the
    // lower-case letters in row 6. rows is a copy, so the table itself keeps its seven rows.
    rows.resize(9, 0);
    return true;
}

// A sheet of 94 cells of cellW x cellH pixels in the font's glyph order. The
// screens lay their texts out for the cell width (a glyph's advance is the
// sheet width / 94), so the cells are no wider than the texts allow. Each
// matrix column is columnWidth pixels wide, matrix row r rowHeights[r] high;
// the letter sits one pixel in from the cell's top-left corner.
void fontSheet(const std::string& name, int cellW, int cellH, int columnWidth, const std::vector<int>& rowHeights,
               Rgb c)
{
    SDL_Surface* s = newSurface(94 * cellW, cellH);
    // The index in this string is also the cell's index in the sheet. It must hold at least 94
    // characters, and the sheet has to be made again when the order changes, or texts would show
    // wrong letters.
    const std::string& order = BitmapFont::glyphOrder();
    for (int i = 0; i < 94; ++i) {
        std::vector<int> rows;
        // A character without a letter leaves its cell in the background colour but still uses up
        // a cell, so those after it keep their places.
        if (!sheetRows(order[size_t(i)], rows))
            continue;
        int y = 1;
        for (size_t r = 0; r < rows.size(); ++r) {
            for (int col = 0; col < 5; ++col)
                if (rows[r] & (0x10 >> col))
                    fillRect(s, i * cellW + 1 + col * columnWidth, y, columnWidth, rowHeights[r], c);
            // Rows differ in height, so the position is summed up and not multiplied out. Blank
            // rows count too. rowHeights therefore needs nine entries, one for each matrix row.
            y += rowHeights[r];
        }
    }
    save(s, "images/" + name);
}

// The menus' font: 12 x 20 cells, letters drawn at twice the matrix.
void largeFont(const std::string& name, Rgb c)
{
    fontSheet(name, 12, 20, 2, {2, 2, 2, 2, 2, 2, 2, 2, 2}, c);
}

// The key screen's font: 8 x 14 cells; the capitals are ten pixels high, so
// a key name stays inside its 14-pixel field.
void smallFont(const std::string& name, Rgb c)
{
    // Some rows are doubled and others are not, which stretches the letter without making its
    // strokes wider. The nine heights add up to 12, so with the one-pixel margin on top a letter
    // ends at 13 of the 14 pixels.
    fontSheet(name, 8, 14, 1, {1, 2, 1, 2, 1, 2, 1, 1, 1}, c);
}

// a ground tile with its own texture, so that scrolling shows
void tile(const std::string& name, Rgb base, Rgb mark, unsigned seed)
{
    SDL_Surface* s = newSurface(64, 64, base);
    unsigned state = seed;
    for (int i = 0; i < 220; ++i) {
        // A linear congruential generator whose unsigned overflow is intended. Its start is the
        // seed argument, so a tile comes out the same at each run.
        state = state * 1103515245u + 12345u;
        // The lowest bits of such a generator repeat after very few steps, so they are shifted
        // away before the remainder is taken.
        const int x = (state >> 8) % 64;
        state = state * 1103515245u + 12345u;
        const int y = (state >> 8) % 64;
        putPixel(s, x, y, mark);
    }
    for (int i = 0; i < 64; ++i)
        putPixel(s, i, (i * 3 + int(seed)) % 64, mark);
    // The remainders keep the patch inside the tile: at most 39 + 20 = 59 columns and 39 + 14 = 53
    // rows of 64. Seed 11 places it at (11, 37).
    fillEllipse(s, int(seed % 40), int((seed * 7) % 40), 20, 14, mark);
    save(s, "images/" + name);
}

// 22050 Hz, mono, 16-bit PCM behind the plain 44-byte header.
void writeWav(const std::string& name, const std::vector<int16_t>& data)
{
    const uint32_t rate = 22050;
    std::ofstream out(outDir + "/sound/" + name, std::ios::binary);
    // Both helpers write the number as it lies in memory. The format wants the low byte first, so
    // this holds on little-endian machines; the samples below are written the same way.
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    const uint32_t bytes = uint32_t(data.size() * 2);
    out.write("RIFF", 4);
    // The size field counts what follows it: the 44-byte header without its first 8 bytes, plus
    // the samples.
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    // Bytes per second, then below it bytes per sample frame and bits per sample. The three depend
    // on each other and on the single channel, so a change to stereo or 8 bits touches all of
    // them.
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(bytes);
    out.write(reinterpret_cast<const char*>(data.data()), bytes);
    // A stream that could not be opened stays in its failed state through all the writes, so this
    // one test covers opening as well.
    if (!out) {
        fprintf(stderr, "makeassets: cannot write sound/%s\n", name.c_str());
        exit(1);
    }
}

void wav(const std::string& name, double seconds, double f0, double f1, bool noise, double volume)
{
    const int rate = 22050;
    const int n = int(seconds * rate);
    // The length in samples is cut to a whole number: 0.08 seconds give 1764.
    std::vector<int16_t> data(static_cast<size_t>(n));
    unsigned state = 1;
    double phase = 0;
    for (int i = 0; i < n; ++i) {
        const double t = double(i) / n;
        const double f = f0 + (f1 - f0) * t;
        // The phase is summed up sample by sample because the frequency changes on the way.
        // Computing it anew from f and the time would make the pitch slide too far. From 1400 to
        // 700 Hz the tone passes 1050 Hz at half time.
        phase += 2 * M_PI * f / rate;
        double v = std::sin(phase);
        if (noise) {
            state = state * 1103515245u + 12345u;
            // Noise replaces the tone completely, so f0 and f1 have no effect then and main passes
            // zeros. The 15 random bits are mapped to -1 to 1.
            v = ((state >> 16) & 0x7FFF) / 16383.5 - 1.0;
        }
        // Rises over the first fiftieth of the sound and falls over the last eighth, so it starts
        // and ends near silence and does not click.
        const double envelope = std::min(1.0, (1.0 - t) * 8) * std::min(1.0, t * 50);
        // With volume at most 1 the product fits 16 bits; at 0.3 the peak is about 9830.
        data[size_t(i)] = int16_t(v * envelope * volume * 32767);
    }
    writeWav(name, data);
}

// A short tune of tones, for the menu and play music.
void tune(const std::string& name, const std::vector<double>& notes, double noteLength)
{
    const int rate = 22050;
    const int perNote = int(noteLength * rate);
    std::vector<int16_t> data;
    for (double f : notes)
        for (int i = 0; i < perNote; ++i) {
            const double t = double(i) / perNote;
            // Each note rises over its first twentieth and then sinks to about 0.3 of its level,
            // which separates repeated notes from each other. The sine starts at zero in each note
            // as well, since i starts again.
            const double envelope = std::min(1.0, t * 20) * (1.0 - t * 0.7);
            data.push_back(int16_t(std::sin(2 * M_PI * f * i / rate) * envelope * 0.25 * 32767));
        }
    writeWav(name, data);
}

void text(const std::string& name, const std::string& contents)
{
    // Binary mode keeps line ends as a single newline on any platform.
    std::ofstream out(outDir + "/" + name, std::ios::binary);
    out << contents;
    if (!out) {
        fprintf(stderr, "makeassets: cannot write %s\n", name.c_str());
        exit(1);
    }
}

std::string level(const std::vector<std::string>& tiles, int length)
{
    std::string s = "# level: background tiles and the images of enemies and wrecks\n";
    // The number of tiles comes first and the tiles are numbered from 0: two tiles give
    // BACKG_TILES=2, BACKG_TILE0 and BACKG_TILE1.
    s += "BACKG_TILES=" + std::to_string(tiles.size()) + "\n";
    for (size_t i = 0; i < tiles.size(); ++i)
        s += "BACKG_TILE" + std::to_string(i) + "=./images/" + tiles[i] + "\n";
    s += "BACKG_LENGTH=" + std::to_string(length) + "\n";
    // These names must match the files main saves; renaming a picture there means changing it here
    // too. The paths start at the current folder, so they resolve when the game runs in the output
    // folder.
    s += "ENEMY_FIGHTER=./images/fighter.bmp\n"
         "ENEMY_FIGHTER_SHADOW=./images/fighterShadow.bmp\n"
         "ENEMY_BOMBER=./images/bomber.bmp\n"
         "ENEMY_BOMBER_SHADOW=./images/bomberShadow.bmp\n"
         "ENEMY_TANK=./images/tank.bmp\n"
         "ENEMY_BOSS_1_MAIN_GUN=./images/boss1MainGun.bmp\n"
         "ENEMY_BOSS_1_ROCKET_LAUNCHER=./images/boss1RocketLauncher.bmp\n"
         "ENEMY_BOSS_1_SHOT_BATTERY_RIGHT=./images/boss1ShotBatteryRight.bmp\n"
         "ENEMY_BOSS_1_SHOT_BATTERY_LEFT=./images/boss1ShotBatteryLeft.bmp\n"
         "WRECK_FIGHTER=./images/wreckFighter.bmp\n"
         "WRECK_BOMBER=./images/wreckBomber.bmp\n"
         "WRECK_TANK=./images/wreckTank.bmp\n"
         "WRECK_BOSS_BACKGROUND=./images/wreckBossBackground.bmp\n"
         "WRECK_BOSS_DESTROYED=./images/wreckBoss1.bmp\n";
    return s;
}

// Every key of the difficulty table, hit points and fire rates scaled.
std::string difficulty(int level)
{
    // Indexed by level, which must lie in 0 to 4. Levels 1 and 4 keep the values as they are.
    static const double hitScale[5] = {0.6, 1.0, 1.4, 1.8, 1.0};
    std::string s = "# difficulty " + std::to_string(level) + "\n";
    for (const ParameterKey& k : difficultyKeys()) {
        // A copy, so the value behind the pointer is left alone and the next level starts from the
        // same numbers.
        int v = *k.value;
        const std::string key = k.key;
        // Scales the keys whose names contain one of these two words and copies the others
        // unchanged. The result is cut to a whole number: 7 at level 0 gives 4.2 and is written as
        // 4.
        if (key.find("HITPOINTS") != std::string::npos || key.find("COLLISION_DAMAGE") != std::string::npos)
            v = int(v * hitScale[level]);
        s += key + "=" + std::to_string(v) + "\n";
    }
    return s;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: makeassets <folder>\n");
        return 2;
    }
    outDir = argv[1];
    // The empty entry stands for the output folder itself and must come first, because mkdir makes
    // one level at a time. The results are ignored so that a second run into existing folders
    // works; a folder that could not be made shows up when the first file in it fails.
    for (const char* sub : {"", "/images", "/sound", "/cfg"})
        mkdir((outDir + sub).c_str(), 0755);

    const Rgb white{255, 255, 255}, red{220, 40, 40}, blue{50, 90, 230}, lightBlue{120, 190, 255};
    const Rgb yellow{250, 220, 40}, orange{250, 140, 20}, green{40, 190, 70}, grey{130, 130, 140};
    const Rgb dark{40, 40, 50}, shadow{20, 20, 20}, teal{30, 170, 170}, purple{150, 60, 200};

    const char* banners[16] = {"EXCELLENT", "YOU RULE", "HEIHO", "HEALTH", "ENEMIES KILLED",
                               "HEALTH", "PRIMARY UP", "DOUBLE DUMBFIRE", "KICK ASS ROCKET", "HELLFIRE",
                               "MACHINE GUN", "HEATSEEKER", "NUKE", "DEFLECTOR", "ENERGY BEAM", "LASER"};
    // Paired with banners by position, so the two lists must keep the same order and length.
    const char* bannerFiles[16] = {"bannerExcellent", "bannerYouRule", "bannerHeiho", "bannerHealth",
                                   "bannerEnemysKilled", "bannerItemHealthCollected",
                                   "bannerItemPrimaryUpgradeCollected", "bannerItemDumbfireDoubleCollected",
                                   "bannerItemKickAssRocketCollected", "bannerItemHellfireCollected",
                                   "bannerItemMachineGunCollected", "bannerItemHeatseekerCollected",
                                   "bannerItemNukeCollected", "bannerItemDeflectorCollected",
                                   "bannerItemEnergyBeamCollected", "bannerItemLaserCollected"};
    for (int i = 0; i < 16; ++i)
        textImage(std::string(bannerFiles[i]) + ".bmp", 360, 40, banners[i], yellow);
    textImage("bannerBonus100.bmp", 200, 40, "BONUS 100", orange);
    textImage("bannerBonus200.bmp", 200, 40, "BONUS 200", orange);
    strip("smokePuffSmall.bmp", 5, 8, grey, dark);
    strip("smokePuffMedium.bmp", 5, 12, grey, dark);

    image("fighter.bmp", 40, 36, red, yellow);
    image("fighterShadow.bmp", 40, 36, shadow, shadow);
    image("bomber.bmp", 60, 50, purple, orange);
    image("bomberShadow.bmp", 60, 50, shadow, shadow);
    ball("tank.bmp", 48, 48, grey);
    image("boss1MainGun.bmp", 60, 60, red, white);
    image("boss1RocketLauncher.bmp", 60, 60, orange, white);
    image("boss1ShotBatteryLeft.bmp", 50, 50, purple, white);
    image("boss1ShotBatteryRight.bmp", 50, 50, purple, white);
    image("boss2.bmp", 120, 100, teal, red);
    image("boss2Shadow.bmp", 120, 100, shadow, shadow);
    ball("wreckFighter.bmp", 40, 36, dark);
    ball("wreckBomber.bmp", 60, 50, dark);
    ball("wreckTank.bmp", 48, 48, dark);
    box("wreckBoss1.bmp", 400, 160, dark);
    box("wreckBossBackground.bmp", 400, 160, grey);
    box("boss.bmp", 400, 160, grey);
    ball("wreckBoss2.bmp", 120, 100, dark);

    box("normalShot.bmp", 4, 8, yellow);
    box("heavyShot.bmp", 6, 10, orange);
    box("normalShotHF.bmp", 4, 8, white);
    strip("dumbfire.bmp", 8, 8, orange, red);
    image("kickAssRocket.bmp", 10, 20, white, red, true);
    image("kickAssRocketShadow.bmp", 10, 20, shadow, shadow, true);
    image("hellfire.bmp", 8, 16, orange, yellow, true);
    image("hellfireShadow.bmp", 8, 16, shadow, shadow, true);
    box("machineGun.bmp", 4, 8, white);
    ball("energyBeam.bmp", 12, 12, lightBlue);
    box("laser.bmp", 4, 16, green);
    ball("enemyShotNormal.bmp", 6, 6, red);
    strip("tankRocket.bmp", 8, 10, red, orange);
    strip("tankRocketShadow.bmp", 8, 10, shadow, shadow);
    strip("heatseeker.bmp", 8, 8, lightBlue, white);
    ball("shotNuke.bmp", 16, 16, yellow);
    ball("shotNukeShadow.bmp", 16, 16, shadow);
    box("nukeEffect.bmp", 640, 480, white);
    ball("sonic.bmp", 8, 8, lightBlue);

    const char* items[11] = {"itemPrimaryUpgrade", "itemDumbfireDouble", "itemKickAssRocket", "itemHellfire",
                             "itemMachineGun", "itemHealth", "itemHeatseeker", "itemNuke",
                             "itemDeflector", "itemEnergyBeam", "itemLaser"};
    // Paired with items by position. The letters return on the status display's icon strips
    // further down, which need the same change if one is altered here.
    const char itemLetters[11] = {'P', 'D', 'K', 'H', 'M', '+', 'S', 'N', 'F', 'E', 'L'};
    for (int i = 0; i < 11; ++i) {
        SDL_Surface* s = newSurface(24, 24);
        fillEllipse(s, 0, 0, 24, 24, green);
        drawGlyph(s, itemLetters[i], 7, 5, 10, 14, white);
        save(s, std::string("images/") + items[i] + ".bmp");
    }

    {
        // The key screen draws the title behind its player labels, which
        // start at y 131, and the difficulty menu writes "1-Player" left of
        // it: the title stays above and right of both.
        SDL_Surface* s = newSurface(360, 112);
        // The two lines are placed by their middles: the title covers rows 7 to 76, the line below
        // it rows 89 to 102, and both fit the height of 112.
        drawText(s, "GORLAX", 40, 70, orange, 42);
        drawText(s, "A VERTICAL SHOOTER", 10, 14, lightBlue, 96);
        save(s, "images/gorlaxintro.bmp");
    }
    {
        SDL_Surface* s = newSurface(32, 32, dark);
        drawGlyph(s, 'G', 6, 3, 20, 26, orange);
        save(s, "images/gorlaxicon.bmp");
    }
    box("background.bmp", 640, 480, dark);
    textImage("paused.bmp", 240, 60, "PAUSED", white);
    textImage("youLose.bmp", 320, 70, "YOU LOSE", red);
    textImage("youWin.bmp", 320, 70, "YOU WIN", yellow);
    textImage("gameOver.bmp", 320, 70, "GAME OVER", red);
    textImage("arcadeLogo.bmp", 300, 55, "ARCADE", orange);
    ship("lightFighter1.bmp", 40, lightBlue, white);
    ship("lightFighter2.bmp", 40, green, white);
    image("lightFighterShadow.bmp", 40, 40, shadow, shadow, true);
    strip("lightFighterShieldDamaged.bmp", 10, 50, lightBlue, blue);
    image("lightFighter1Icon.bmp", 48, 48, lightBlue, white, true);
    image("lightFighter2Icon.bmp", 48, 48, green, white, true);
    image("lightFighter1Small.bmp", 20, 20, lightBlue, white, true);
    image("lightFighter2Small.bmp", 20, 20, green, white, true);
    ship("heavyFighter1.bmp", 50, blue, yellow);
    ship("heavyFighter2.bmp", 50, teal, yellow);
    image("heavyFighterShadow.bmp", 50, 50, shadow, shadow, true);
    strip("heavyFighterShieldDamaged.bmp", 10, 60, lightBlue, blue);
    ball("heavyFighterDeflector.bmp", 100, 100, lightBlue);
    image("heavyFighter1Icon.bmp", 56, 56, blue, yellow, true);
    image("heavyFighter2Icon.bmp", 56, 56, teal, yellow, true);
    image("heavyFighter1Small.bmp", 24, 24, blue, yellow, true);
    image("heavyFighter2Small.bmp", 24, 24, teal, yellow, true);
    // The status display's weapon icons: the letters of the items that
    // bring the weapons, on a disc.
    iconStrip("iconsSpecials.bmp", {"N", "S", "F"}, red, white);
    // A cell is told apart by its position, as some letters occur twice. Inserting an entry moves
    // all the cells after it.
    iconStrip("iconsSecondaryWeapons.bmp", {"D", "DD", "K", "H", "M", "E", "D", "DD", "K", "L"}, orange, dark);
    {
        // The hull and shield bar at the top of the play field: hull colour
        // on the left half, shield colour on the right, each with a lighter
        // top edge.
        SDL_Surface* s = newSurface(160, 14);
        fillRect(s, 0, 0, 80, 14, red);
        // Drawn after the full rectangle of its half, which would otherwise cover the lighter
        // edge.
        fillRect(s, 0, 0, 80, 3, Rgb{250, 120, 120});
        fillRect(s, 80, 0, 80, 14, lightBlue);
        fillRect(s, 80, 0, 80, 3, Rgb{200, 235, 255});
        save(s, "images/hpStat.bmp");
    }
    image("menuIcon.bmp", 24, 24, orange, yellow);

    largeFont("font-20white.bmp", white);
    largeFont("font-20lightblue.bmp", lightBlue);
    largeFont("font-20red.bmp", red);
    largeFont("font-20blue.bmp", blue);
    smallFont("font-14white.bmp", white);
    smallFont("font-14lightblue.bmp", lightBlue);
    smallFont("font-14red.bmp", red);

    box("bluePlain.bmp", 160, 16, blue);
    box("whitePlain.bmp", 110, 16, white);
    strip("explosion.bmp", 8, 48, yellow, red);
    strip("explosionEnemy.bmp", 8, 48, orange, dark);
    textImage("loading.bmp", 300, 60, "LOADING", white);

    // The last number is the seed; different seeds scatter the marks and place the line and patch
    // differently, so neighbouring kinds of ground do not share a pattern.
    tile("tileGrass.bmp", Rgb{30, 90, 40}, Rgb{60, 130, 60}, 11);
    tile("tileMoss.bmp", Rgb{40, 80, 35}, Rgb{90, 110, 40}, 29);
    tile("tileSand.bmp", Rgb{150, 120, 70}, Rgb{120, 95, 55}, 17);
    tile("tileRock.bmp", Rgb{90, 90, 100}, Rgb{60, 60, 70}, 23);

    wav("shotPrimary.wav", 0.08, 1400, 700, false, 0.3);
    wav("shotSecondary.wav", 0.15, 500, 200, false, 0.3);
    wav("explosion.wav", 0.4, 0, 0, true, 0.4);
    wav("explosionBoss.wav", 1.2, 0, 0, true, 0.6);
    wav("alarm.wav", 0.8, 600, 900, false, 0.4);
    wav("choose.wav", 0.05, 900, 900, false, 0.3);
    wav("confirm.wav", 0.12, 700, 1100, false, 0.3);
    tune("intro.wav", {262, 330, 392, 523, 392, 330, 294, 349}, 0.25);
    tune("playon.wav", {196, 196, 262, 233, 196, 175, 196, 147}, 0.2);

    text("cfg/level1.cfg", level({"tileGrass.bmp", "tileMoss.bmp"}, 6400));
    text("cfg/level2.cfg", level({"tileSand.bmp", "tileRock.bmp"}, 6400));
    text("cfg/levelArcade.cfg", level({"tileGrass.bmp", "tileSand.bmp", "tileRock.bmp"}, 12800));
    for (int i = 0; i < 5; ++i)
        text("cfg/gorlaxDifficulty" + std::to_string(i) + ".cfg", difficulty(i));

    printf("makeassets: %d images written to %s\n", written, outDir.c_str());
    return 0;
}
