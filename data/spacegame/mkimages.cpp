// Draws the sample data's pictures and sounds: ship hulls pointing right
// (heading 0), shots, shaded planets on the pure blue that planet pictures
// use as their transparent colour, the toolkit theme and the HUD theme
// file, the menu's backgrounds and buttons, two logos, and short wave files
// for effects, engines and weapons.
// Usage: nyxal_mkimages <game directory> [font file]
#include <SDL.h>
#include <SDL_ttf.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// Makes an opaque 24-bit surface with red in the lowest byte. The caller owns it; in main it ends
// in save or save_png, which both free it.
SDL_Surface* canvas(int w, int h, Uint8 r, Uint8 g, Uint8 b)
{
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 24, 0xff, 0xff00, 0xff0000, 0);
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, r, g, b));
    return s;
}

void dot(SDL_Surface* s, int x, int y, Uint8 r, Uint8 g, Uint8 b)
{
    // Drawing outside the surface is allowed and does nothing. The test also comes before the
    // casts below, which could fold a large coordinate back into the picture.
    if (x < 0 || y < 0 || x >= s->w || y >= s->h)
        return;
    SDL_Rect px = {static_cast<Sint16>(x), static_cast<Sint16>(y), 1, 1};
    // The colour is mapped through the surface's own format, so this works for surfaces with or
    // without alpha; on one with alpha the pixel becomes opaque.
    SDL_FillRect(s, &px, SDL_MapRGB(s->format, r, g, b));
}

// Frees the surface whether or not writing worked, so the caller must not touch it again. A
// failure is reported and returned, and main goes on with the next picture.
bool save(SDL_Surface* s, const std::string& path)
{
    bool ok = SDL_SaveBMP(s, path.c_str()) == 0;
    if (!ok)
        std::fprintf(stderr, "Could not write %s: %s\n", path.c_str(), SDL_GetError());
    SDL_FreeSurface(s);
    return ok;
}

bool write_bytes(const std::string& path, const std::vector<unsigned char>& out)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    // A file that could not be opened makes ok false before fwrite is reached. A short write
    // counts as a failure too.
    bool ok = f && std::fwrite(out.data(), 1, out.size(), f) == out.size();
    if (f)
        ok = std::fclose(f) == 0 && ok;
    if (!ok)
        std::fprintf(stderr, "Could not write %s\n", path.c_str());
    return ok;
}

void put32be(std::vector<unsigned char>& out, uint32_t v)
{
    // Highest byte first, as PNG wants its numbers: 800 becomes 00 00 03 20.
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<unsigned char>(v >> shift));
}

void png_chunk(std::vector<unsigned char>& out, const char* type, const std::vector<unsigned char>& data)
{
    put32be(out, static_cast<uint32_t>(data.size()));
    // Taken after the length has been written, because the checksum covers the type and the data
    // but not the length. An index is kept and not a pointer, since the inserts below may move the
    // buffer.
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    uLong crc = crc32(0L, out.data() + start, static_cast<uInt>(out.size() - start));
    put32be(out, static_cast<uint32_t>(crc));
}

// Writes s as an 8-bit RGB PNG, or RGBA when with_alpha, taking alpha
// from the surface's own alpha channel (opaque when it has none).
bool save_png(SDL_Surface* s, const std::string& path, bool with_alpha = false)
{
    int channels = with_alpha ? 4 : 3;
    std::vector<unsigned char> raw;
    // Each row takes one extra byte for its filter type. A 14 x 14 picture with alpha needs 14 *
    // (1 + 56) = 798 bytes.
    raw.reserve(static_cast<size_t>(s->h) * (1 + s->w * channels));
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y) {
        // Filter type 0: the row's bytes follow unchanged. A PNG reader expects this byte before
        // each row.
        raw.push_back(0);
        for (int x = 0; x < s->w; ++x) {
            Uint8* p = static_cast<Uint8*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
            Uint32 v = 0;
            // Puts the pixel together from its bytes, lowest first, so the same loop serves 3-byte
            // and 4-byte surfaces. This matches how a little-endian machine lays out a pixel.
            for (int b = 0; b < s->format->BytesPerPixel; ++b)
                v |= static_cast<Uint32>(p[b]) << (8 * b);
            Uint8 r, g, bl, a;
            SDL_GetRGBA(v, s->format, &r, &g, &bl, &a);
            raw.push_back(r);
            raw.push_back(g);
            raw.push_back(bl);
            if (with_alpha)
                raw.push_back(s->format->Amask ? a : 255);
        }
    }
    SDL_UnlockSurface(s);
    // The buffer is made for the worst case first. compress2 then replaces packed_size by the real
    // length, and the resize below cuts off the rest, which must not get into the IDAT chunk.
    uLongf packed_size = compressBound(static_cast<uLong>(raw.size()));
    std::vector<unsigned char> packed(packed_size);
    compress2(packed.data(), &packed_size, raw.data(), static_cast<uLong>(raw.size()), 9);
    packed.resize(packed_size);
    std::vector<unsigned char> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<unsigned char> header;
    put32be(header, static_cast<uint32_t>(s->w));
    put32be(header, static_cast<uint32_t>(s->h));
    // Eight bits per channel, then the colour type: 6 for RGB with alpha, 2 for RGB. It must agree
    // with the number of channels written per pixel above. The three zeros choose the standard
    // compression, the standard filtering and no interlacing.
    header.push_back(8);
    header.push_back(with_alpha ? 6 : 2);
    header.push_back(0);
    header.push_back(0);
    header.push_back(0);
    png_chunk(out, "IHDR", header);
    png_chunk(out, "IDAT", packed);
    // The closing chunk has no data; its checksum covers the four type letters alone.
    png_chunk(out, "IEND", {});
    // Ends the surface's life as save does, so both can be handed a freshly drawn picture
    // directly.
    SDL_FreeSurface(s);
    return write_bytes(path, out);
}

void put16le(std::vector<unsigned char>& out, unsigned v)
{
    // Low byte first, the order wave files use and the reverse of put32be. Bits above the
    // sixteenth are dropped.
    out.push_back(v & 0xff);
    out.push_back((v >> 8) & 0xff);
}

void put32le(std::vector<unsigned char>& out, uint32_t v)
{
    put16le(out, v & 0xffff);
    put16le(out, v >> 16);
}

// A mono 16-bit PCM wave at 22050 Hz: a tone sliding from f0 to f1 with a
// little noise, fading out over its length.
bool save_wav(const std::string& path, double seconds, double f0, double f1, double noise, bool fade)
{
    const int rate = 22050;
    int n = static_cast<int>(seconds * rate);
    std::vector<unsigned char> out;
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // The header is 44 bytes long and this field leaves out the first 8 of them, hence 36 plus two
    // bytes per sample.
    put32le(out, 36 + 2 * n);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32le(out, 16);
    put16le(out, 1);
    put16le(out, 1);
    put32le(out, rate);
    put32le(out, rate * 2);
    put16le(out, 2);
    put16le(out, 16);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    put32le(out, 2 * n);
    // A fixed start value, so each run writes the same noise.
    unsigned seed = 1234567;
    double phase = 0;
    for (int i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / n;
        // Adds up the phase step by step, which keeps the wave unbroken while the frequency
        // slides.
        phase += 2 * M_PI * (f0 + (f1 - f0) * t) / rate;
        seed = seed * 1103515245u + 12345u;
        double white = ((seed >> 16) & 0x7fff) / 16384.0 - 1.0;
        // The two weights add up to 1, so v stays within -1 and 1 for a noise share between 0 and
        // 1.
        double v = (1 - noise) * std::sin(phase) + noise * white;
        // Without fade the sound keeps its level to the end. The engine sounds use that, as a
        // fading one would swell and sink with each repetition.
        double envelope = fade ? 1.0 - t : 1.0;
        // The peak of 9000 stays well inside 16 bits. The way through int16_t and the mask yields
        // the two's complement pattern of negative samples: -1 becomes 0xffff.
        put16le(out, static_cast<unsigned>(static_cast<int16_t>(v * envelope * 9000)) & 0xffff);
    }
    return write_bytes(path, out);
}

// One entry feeds three pictures: ship draws the sprite, wireframe its outline and crew_portrait a
// pilot in the same colours. The size is in pixels. The file name must end in a dot and three
// letters, because main cuts off four characters to form the PNG names.
struct hull {
    const char* file;
    int w, h;
    Uint8 r, g, b;
};

// An arrow-head hull with a darker engine block at the back and a light
// cockpit; the nose points along +x.
SDL_Surface* ship(const hull& k)
{
    SDL_Surface* s = canvas(k.w, k.h, 0, 0, 0);
    double half = k.h / 2.0;
    for (int y = 0; y < k.h; ++y) {
        for (int x = 0; x < k.w; ++x) {
            double dy = std::fabs(y + 0.5 - half);
            // Half the hull's height at this column, shrinking evenly from the stern to the nose.
            // For a hull of 34 x 26 it is 13 at x = 0 and 6.5 at x = 17. In the last column it is
            // 0.38, less than the 0.5 of the nearest row, so that column stays black.
            double reach = half * (1.0 - static_cast<double>(x) / k.w);
            if (dy > reach)
                continue;
            // Between 0.6 at the edge and just under 1 on the centre line, so a channel cannot
            // exceed the hull's own colour.
            double shade = 0.6 + 0.4 * (1.0 - dy / half);
            dot(s, x, y, k.r * shade, k.g * shade, k.b * shade);
        }
    }
    // The engine block and the cockpit are painted over the finished body, so they have to come
    // after it. The block takes the middle third of the height and the last sixth of the length;
    // its colour is at most 255 / 3 + 10 = 95 per channel.
    for (int y = k.h / 3; y < k.h - k.h / 3; ++y)
        for (int x = 0; x < k.w / 6; ++x)
            dot(s, x, y, k.r / 3 + 10, k.g / 3 + 10, k.b / 3 + 10);
    for (int y = k.h / 2 - 2; y < k.h / 2 + 2; ++y)
        for (int x = k.w / 2; x < k.w / 2 + k.w / 6; ++x)
            dot(s, x, y, 230, 240, 255);
    return s;
}

SDL_Surface* shot(int w, int h, Uint8 r, Uint8 g, Uint8 b)
{
    SDL_Surface* s = canvas(w, h, r, g, b);
    for (int y = 0; y < h; ++y)
        dot(s, w - 1, y, 255, 255, 255);
    return s;
}

SDL_Surface* planet(int size, Uint8 r, Uint8 g, Uint8 b, double bands)
{
    SDL_Surface* s = canvas(size, size, 0, 0, 255);
    // The radius is one pixel short of the edge, so the disc does not touch the border: a 96-pixel
    // picture gets a radius of 47.
    double c = size / 2.0, rad = size / 2.0 - 1;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            double dx = (x + 0.5 - c) / rad, dy = (y + 0.5 - c) / rad;
            double d2 = dx * dx + dy * dy;
            // Leaves the corners in the background colour and also keeps the square root below
            // from seeing a negative number.
            if (d2 > 1.0)
                continue;
            // dx, dy and dz together form the direction in which the sphere's surface faces at
            // this pixel.
            double dz = std::sqrt(1.0 - d2);
            // Light comes from the upper left and from the front. The centre of the disc gets 0.7;
            // parts turned away would go negative and are held at 0.
            double light = std::fmax(0.0, -0.5 * dx - 0.5 * dy + 0.7 * dz);
            // Stripes that darken the colour by up to 30 percent. dy runs from -1 to 1, so bands
            // is the number of full waves from top to bottom. The inner sine bends them so that
            // they don't look ruled.
            double band = 0.85 + 0.15 * std::sin(dy * bands * 3.14159 + 0.7 * std::sin(dx * 5.0));
            double k = (0.25 + 0.75 * light) * band;
            // Pure blue is the transparent colour of planet pictures.
            Uint8 rr = static_cast<Uint8>(std::fmin(255.0, r * k) + 1);
            dot(s, x, y, rr, static_cast<Uint8>(std::fmin(255.0, g * k)), static_cast<Uint8>(std::fmin(254.0, b * k)));
        }
    }
    return s;
}

SDL_Surface* rgba(int w, int h, Uint8 r, Uint8 g, Uint8 b, Uint8 a)
{
    // A 32-bit surface whose fill includes the alpha, so 0, 0, 0, 0 starts out fully transparent.
    // It has to be saved with with_alpha set, or the transparency is lost.
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 32, 0xff, 0xff00, 0xff0000, 0xff000000);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, r, g, b, a));
    return s;
}

void dot_a(SDL_Surface* s, int x, int y, Uint8 r, Uint8 g, Uint8 b, Uint8 a)
{
    if (x < 0 || y < 0 || x >= s->w || y >= s->h)
        return;
    SDL_Rect px = {static_cast<Sint16>(x), static_cast<Sint16>(y), 1, 1};
    // Replaces the pixel, alpha included; nothing is blended with what was there before.
    SDL_FillRect(s, &px, SDL_MapRGBA(s->format, r, g, b, a));
}

void box(SDL_Surface* s, int x, int y, int w, int h, Uint8 r, Uint8 g, Uint8 b)
{
    SDL_Rect rect = {static_cast<Sint16>(x), static_cast<Sint16>(y), static_cast<Uint16>(w), static_cast<Uint16>(h)};
    SDL_FillRect(s, &rect, SDL_MapRGB(s->format, r, g, b));
}

// Text centred on (cx, cy); nothing without a font.
void text(SDL_Surface* s, TTF_Font* font, const char* words, int cx, int cy, Uint8 r, Uint8 g, Uint8 b)
{
    // Callers pass the font on unchecked: without one the picture simply lacks its words. A text
    // that fails to render is skipped in the same way and does not count as an error.
    if (!font)
        return;
    SDL_Color c = {r, g, b, 0};
    SDL_Surface* t = TTF_RenderUTF8_Blended(font, words, c);
    if (!t)
        return;
    // The rendered text decides its own size, so the corner is derived from it. SDL_BlitSurface
    // ignores the width and height of the target rectangle.
    SDL_Rect d = {static_cast<Sint16>(cx - t->w / 2), static_cast<Sint16>(cy - t->h / 2), 0, 0};
    SDL_BlitSurface(t, nullptr, s, &d);
    SDL_FreeSurface(t);
}

// The toolkit's window look: a dark blue-green fill, bevelled borders whose
// rows (or columns) differ, and rounded corners keyed on pure blue.
SDL_Surface* window_fill(Uint8 r, Uint8 g, Uint8 b)
{
    SDL_Surface* s = canvas(16, 16, r, g, b);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            if ((x + y) % 5 == 0)
                dot(s, x, y, r + 12, g + 12, b + 12);
    // Pixel (0, 0) lies on one of those lines; it is set back so that the tile's first pixel holds
    // the plain colour.
    dot(s, 0, 0, r, g, b);
    return s;
}

// From the light outer line to the dark one, each as red, green and blue. border picks the line by
// its index across the frame.
const Uint8 kBevel[3][3] = {{90, 200, 120}, {40, 140, 70}, {10, 60, 30}};

SDL_Surface* border(bool horizontal)
{
    SDL_Surface* s = horizontal ? canvas(4, 3, 0, 0, 0) : canvas(3, 4, 0, 0, 0);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j) {
            // The first column (or row) is the one that shows; the others
            // differ so a wrong one would be seen.
            Uint8 shift = static_cast<Uint8>(j * 20);
            if (horizontal)
                dot(s, j, i, kBevel[i][0], kBevel[i][1] - shift, kBevel[i][2]);
            else
                dot(s, i, j, kBevel[i][0], kBevel[i][1] - shift, kBevel[i][2]);
        }
    return s;
}

SDL_Surface* corner(int which)
{
    const int n = 8;
    SDL_Surface* s = canvas(n, n, 0, 0, 255);
    // which counts top left, top right, bottom left, bottom right, the order of the file names in
    // main.
    bool right = which == 1 || which == 3, bottom = which >= 2;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // Distances are measured from the corner that faces the window, so one formula draws
            // all four. For the top left corner, pixel (7, 7) is 0.7 away and becomes fill, while
            // pixel (0, 0) is 10.6 away and stays blue.
            double dx = (right ? x : n - 1 - x) + 0.5, dy = (bottom ? y : n - 1 - y) + 0.5;
            double d = std::sqrt(dx * dx + dy * dy);
            // The rim lies between 5 and 8 and is thus as thick as the three lines of border. The
            // inner colour is the one main gives window/background.png, so the two must change
            // together.
            if (d < n - 3)
                dot(s, x, y, 20, 40, 48);
            else if (d < n)
                dot(s, x, y, 90, 200, 120);
        }
    return s;
}

SDL_Surface* arrow(bool up)
{
    SDL_Surface* s = canvas(12, 12, 10, 40, 20);
    for (int y = 2; y < 10; ++y) {
        // Widens by one pixel on each side every second row, away from the tip. The row spans 2 *
        // half + 2 pixels, an even number, so the arrow is centred in 12 columns: 5 to 6 at the
        // tip, 2 to 9 at the base.
        int half = up ? (y - 2) / 2 : (9 - y) / 2;
        for (int x = 6 - half - 1; x <= 6 + half; ++x)
            dot(s, x, y, 120, 230, 140);
    }
    return s;
}

SDL_Surface* checkbox(bool on)
{
    SDL_Surface* s = canvas(14, 14, 90, 200, 120);
    box(s, 2, 2, 10, 10, 10, 30, 20);
    if (on)
        for (int i = 3; i < 11; ++i) {
            dot(s, i, i, 200, 255, 200);
            dot(s, 13 - i, i, 200, 255, 200);
        }
    return s;
}

SDL_Surface* radio(bool on)
{
    SDL_Surface* s = rgba(14, 14, 0, 0, 0, 0);
    for (int y = 0; y < 14; ++y)
        for (int x = 0; x < 14; ++x) {
            // The middle of 14 pixels lies between the two central ones, hence 6.5.
            double dx = x - 6.5, dy = y - 6.5, d = std::sqrt(dx * dx + dy * dy);
            // The tests go from the inside out, so their order matters. When off, the first one
            // fails and the centre falls through to the dark field. Beyond 7 the pixel keeps alpha
            // 0, which makes the button round.
            if (d < 3.5 && on)
                dot_a(s, x, y, 200, 255, 200, 255);
            else if (d < 5.5)
                dot_a(s, x, y, 10, 30, 20, 230);
            else if (d < 7)
                dot_a(s, x, y, 90, 200, 120, 255);
        }
    return s;
}

// A menu background: a dark sky in one hue with stars and a large planet.
SDL_Surface* menu_background(int number)
{
    const Uint8 hues[4][3] = {{20, 30, 70}, {50, 20, 60}, {10, 50, 50}, {60, 40, 20}};
    // number must be 1 to 4; it is also the file name main gives the picture.
    const Uint8* h = hues[number - 1];
    SDL_Surface* s = canvas(800, 600, 0, 0, 0);
    for (int y = 0; y < 600; ++y) {
        // Black at the top, nearly the full hue at the bottom. In the first hue, row 300 gets half
        // of (20, 30, 70), which is (10, 15, 35).
        double k = y / 600.0;
        box(s, 0, y, 800, 1, static_cast<Uint8>(h[0] * k), static_cast<Uint8>(h[1] * k), static_cast<Uint8>(h[2] * k));
    }
    unsigned seed = 4242u + number;
    for (int i = 0; i < 400; ++i) {
        seed = seed * 1103515245u + 12345u;
        int x = (seed >> 8) % 800;
        seed = seed * 1103515245u + 12345u;
        int y = (seed >> 8) % 600;
        // The remainder is at most 135, so the brightness lies between 120 and 255 and does not
        // overflow the byte.
        Uint8 v = static_cast<Uint8>(120 + (seed >> 4) % 136);
        dot(s, x, y, v, v, v);
    }
    // Drawn after the stars, which it has to cover. It moves right by 40 pixels from one
    // background to the next.
    double cx = 180 + 40 * number, cy = 260, rad = 140;
    for (int y = static_cast<int>(cy - rad); y < cy + rad; ++y)
        for (int x = static_cast<int>(cx - rad); x < cx + rad; ++x) {
            double dx = (x - cx) / rad, dy = (y - cy) / rad, d2 = dx * dx + dy * dy;
            if (d2 > 1)
                continue;
            double light = std::fmax(0.0, -0.6 * dx - 0.4 * dy + 0.7 * std::sqrt(1 - d2));
            // The floor of 0.15 keeps the dark side faintly visible against the sky.
            double k = 0.15 + 0.85 * light;
            dot(s, x, y, static_cast<Uint8>(std::fmin(255.0, (h[0] + 100) * k)),
                static_cast<Uint8>(std::fmin(255.0, (h[1] + 100) * k)),
                static_cast<Uint8>(std::fmin(255.0, (h[2] + 100) * k)));
        }
    return s;
}

// A menu button: a translucent panel with its label; the lit version is
// opaque and brighter, drawn over it with a changing alpha.
SDL_Surface* menu_button(TTF_Font* font, const char* label, bool lit)
{
    // The lit version has no alpha channel and the other does, so main must save the two
    // differently.
    SDL_Surface* s = lit ? canvas(200, 40, 40, 150, 80) : rgba(200, 40, 10, 50, 25, 170);
    if (lit) {
        box(s, 2, 2, 196, 36, 70, 200, 110);
    } else {
        SDL_Rect inner = {2, 2, 196, 36};
        // Filled directly because box maps its colour without alpha and would turn the panel
        // opaque.
        SDL_FillRect(s, &inner, SDL_MapRGBA(s->format, 20, 80, 40, 190));
    }
    // Placed at the middle of the 200 x 40 panel in both versions, so the label does not jump when
    // the lit one is drawn over the other.
    text(s, font, label, 100, 20, 230, 255, 235);
    return s;
}

SDL_Surface* logo(TTF_Font* big, TTF_Font* small, const char* name, const char* line, Uint8 r, Uint8 g, Uint8 b)
{
    SDL_Surface* s = canvas(360, 140, 0, 0, 0);
    for (int i = 0; i < 6; ++i)
        box(s, 20 + 55 * i, 20, 40, 6, r, g, b);
    text(s, big, name, 180, 70, r, g, b);
    text(s, small, line, 180, 112, 200, 200, 200);
    return s;
}

// A planet's surface seen from the landing pad: a sky fading to the
// horizon, hills in the planet's colours and a row of lit buildings.
SDL_Surface* surface_view(Uint8 r, Uint8 g, Uint8 b, unsigned seed)
{
    SDL_Surface* s = canvas(370, 270, 0, 0, 0);
    for (int y = 0; y < 270; ++y) {
        // The sky brightens down to row 150 and then keeps its value, since the hills can start
        // lower than that.
        double k = y < 150 ? y / 150.0 : 1.0;
        box(s, 0, y, 370, 1, static_cast<Uint8>(20 + r * 0.4 * k), static_cast<Uint8>(20 + g * 0.4 * k),
            static_cast<Uint8>(40 + b * 0.4 * k));
    }
    for (int x = 0; x < 370; ++x) {
        // Two waves of different length give the ridge, between about rows 113 and 187. The seed
        // shifts both, so each planet has its own outline.
        int top = 150 + static_cast<int>(25 * std::sin(x / 37.0 + seed) + 12 * std::sin(x / 11.0 + 2 * seed));
        for (int y = top; y < 270; ++y) {
            // Ridges above the usual horizon come out brighter than the
            // colour itself: they saturate instead of wrapping to black.
            double k = 0.5 + 0.5 * (270 - y) / 120.0;
            dot(s, x, y, static_cast<Uint8>(std::min(255.0, r * k)), static_cast<Uint8>(std::min(255.0, g * k)),
                static_cast<Uint8>(std::min(255.0, b * k)));
        }
    }
    for (int i = 0; i < 9; ++i) {
        // The height varies from 30 to 69 with the seed and the building's number: seed 1 gives
        // the first one 30 + 7 = 37. The buildings stand on row 250, in front of the hills, so
        // they are drawn after them.
        int x = 20 + i * 38, h = 30 + static_cast<int>((seed * 7 + i * 13) % 40);
        box(s, x, 250 - h, 24, h, 60, 60, 70);
        // A window row every 8 pixels, starting 4 below the roof. The limit of 246 leaves room for
        // the window's 3 pixels above the ground.
        for (int wy = 250 - h + 4; wy < 246; wy += 8)
            box(s, x + 6, wy, 4, 3, 250, 220, 120);
    }
    return s;
}

// A wireframe of a hull: the outline of the arrow head and its engine
// block, in green lines on black (black is transparent there). It is drawn
// as large as the shipyard's details allow: at most 240 x 160 between the
// type's name and the "Engine" column.
SDL_Surface* wireframe(const hull& k)
{
    // A whole-number scale keeps the proportions. A hull of 34 x 26 gets min(7, 6) = 6 and becomes
    // 204 x 156. A hull larger than the limits would give 0, an empty picture, and is drawn at its
    // own size instead.
    const int scale = std::max(1, std::min(240 / k.w, 160 / k.h));
    int w = k.w * scale, h = k.h * scale;
    SDL_Surface* s = canvas(w, h, 0, 0, 0);
    double half = h / 2.0;
    for (int x = 0; x < w; ++x) {
        double reach = half * (1.0 - static_cast<double>(x) / w);
        // bottom is the last row inside the outline, so at x = 0 the lines lie on rows 0 and h -
        // 1. Close to the nose both fall on the same row.
        int top = static_cast<int>(half - reach), bottom = static_cast<int>(half + reach) - 1;
        dot(s, x, top, 60, 230, 90);
        dot(s, x, bottom, 60, 230, 90);
        // A dotted rib every 20 columns, in a darker green.
        if (x % 20 == 0)
            for (int y = top; y <= bottom; y += 3)
                dot(s, x, y, 30, 120, 50);
    }
    box(s, 0, 0, 1, h, 60, 230, 90);
    // Marks the front of the engine block at the same fractions ship uses, a sixth of the length
    // and the middle third of the height, so the drawing matches the sprite.
    for (int y = h / 3; y < h - h / 3; ++y) {
        dot(s, w / 6, y, 60, 230, 90);
    }
    return s;
}

// A crew member on the hail screen: head and shoulders in the hull's
// colours before a console, on black, which the screen shows as
// transparent. The lower right stays black: the "Close channel" button
// sits there, 90 pixels from the right edge and 28 from the bottom.
SDL_Surface* crew_portrait(const hull& k)
{
    const int w = 200, h = 150;
    SDL_Surface* s = canvas(w, h, 0, 0, 0);
    // Console lights behind the pilot.
    for (int i = 0; i < 6; ++i)
        box(s, 12 + 16 * i, 18 + (i % 3) * 9, 10, 4, i % 2 ? 240 : 90, i % 2 ? 200 : 220, 90);
    const double cx = 62, head_y = 62, head_r = 24;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w - 92; ++x) {
            double dx = x - cx, dy = y - head_y;
            double d = std::sqrt(dx * dx + dy * dy);
            if (d < head_r) {
                // A helmet in the hull's colour with a lit visor.
                bool visor = dy > -8 && dy < 6 && std::fabs(dx) < head_r - 6;
                double shade = 0.55 + 0.45 * (1.0 - d / head_r);
                if (visor)
                    dot(s, x, y, 150, 220, 255);
                else
                    dot(s, x, y, k.r * shade, k.g * shade, k.b * shade);
                continue;
            }
            // Shoulders: a widening block below the head.
            double top = head_y + head_r + 4;
            // Starts 4 pixels below the helmet with a half width of 24 and widens by 0.9 per row.
            // Further down it is wider than the area drawn, so the picture's left edge and the
            // column limit cut it off.
            if (y >= top && std::fabs(dx) < 24 + (y - top) * 0.9 && y < h - 2) {
                double shade = 0.35 + 0.3 * (1.0 - std::fabs(dx) / 70.0);
                dot(s, x, y, k.r * shade, k.g * shade, k.b * shade);
            }
        }
    return s;
}

// Shop pictures: a 70-pixel tile and a larger picture with alpha.
SDL_Surface* outfit_tile(Uint8 r, Uint8 g, Uint8 b, bool beam)
{
    SDL_Surface* s = canvas(70, 70, 15, 25, 30);
    box(s, 0, 0, 70, 1, 90, 200, 120);
    box(s, 0, 69, 70, 1, 90, 200, 120);
    // A beam weapon shows a grey barrel with a coloured ray leaving it to the right; other outfits
    // show a ring with an upright bar through its middle.
    if (beam) {
        box(s, 10, 30, 30, 10, 120, 120, 130);
        box(s, 40, 33, 22, 4, r, g, b);
    } else {
        for (int y = 0; y < 70; ++y)
            for (int x = 0; x < 70; ++x) {
                double d = std::hypot(x - 35.0, y - 35.0);
                if (d < 22 && d > 17)
                    dot(s, x, y, r, g, b);
            }
        box(s, 34, 14, 2, 42, r, g, b);
    }
    return s;
}

SDL_Surface* outfit_picture(Uint8 r, Uint8 g, Uint8 b, bool beam)
{
    SDL_Surface* s = rgba(150, 110, 0, 0, 0, 0);
    for (int y = 0; y < 110; ++y)
        for (int x = 0; x < 150; ++x) {
            double glow = 0;
            if (beam)
                glow = std::fmax(0.0, 1.0 - std::fabs(y - 55.0) / 8.0) * (x > 50 ? 1.0 : 0.0);
            else
                glow = std::fmax(0.0, 1.0 - std::fabs(std::hypot(x - 75.0, y - 55.0) - 40) / 6.0);
            // Tested before the glow, so the barrel is opaque where the two overlap.
            if (beam && x >= 10 && x < 55 && y >= 40 && y < 70)
                dot_a(s, x, y, 130, 130, 140, 255);
            else if (glow > 0)
                dot_a(s, x, y, r, g, b, static_cast<Uint8>(255 * glow));
        }
    return s;
}

// A gate seen from above: a ring of struts; the lower picture holds its
// far half, the upper one its near half, so ships pass between them.
SDL_Surface* gate_half(bool upper)
{
    SDL_Surface* s = rgba(90, 90, 0, 0, 0, 0);
    for (int y = 0; y < 90; ++y)
        for (int x = 0; x < 90; ++x) {
            double d = std::hypot(x - 44.5, y - 44.5);
            if (d > 44 || d < 34)
                continue;
            // Each column belongs to exactly one of the two pictures, so laid over each other they
            // complete the ring without doubling a pixel.
            if ((x >= 45) != upper)
                continue;
            // Divides the circle into 16 sectors and lights every second one. The angle gives -8
            // to 8; adding 16 makes it positive, as the cast cuts towards zero and would otherwise
            // merge the two sectors next to 0.
            bool strut = (static_cast<int>(std::atan2(y - 44.5, x - 44.5) * 8 / 3.14159 + 16) % 2) == 0;
            if (upper)
                dot_a(s, x, y, strut ? 220 : 160, strut ? 200 : 150, strut ? 90 : 60, 255);
            else
                dot_a(s, x, y, strut ? 110 : 80, strut ? 100 : 75, strut ? 60 : 40, 255);
        }
    return s;
}

SDL_Surface* gate_view()
{
    SDL_Surface* s = canvas(275, 200, 0, 0, 0);
    unsigned seed = 99;
    for (int i = 0; i < 120; ++i) {
        seed = seed * 1103515245u + 12345u;
        int x = (seed >> 8) % 275;
        seed = seed * 1103515245u + 12345u;
        dot(s, x, (seed >> 8) % 200, 200, 200, 200);
    }
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 275; ++x) {
            // Dividing the horizontal distance stretches the ring: its outer edge reaches 75 rows
            // but 120 columns from the middle, so it spans columns 17 to 257 of 275.
            double dx = (x - 137.0) / 1.6, d = std::hypot(dx, y - 100.0);
            if (d > 60 && d < 75)
                dot(s, x, y, 180, 170, 90);
            else if (d <= 60)
                dot(s, x, y, 40, 60, static_cast<Uint8>(120 + 80 * (1 - d / 60)));
        }
    return s;
}


// The positions belong to the panel main draws: it is 200 x 70 and starts at (590, 520), so it
// ends at (790, 590). The bars end at column 780 and the lowest at row 576. Moving or resizing the
// panel means shifting these entries as well. main writes the text out unchanged.
const char kHudTheme[] =
    "# The kestrel HUD: fonts first, then what uses them. Stars and ships\n"
    "# fly under the panel, so it, its label and the weapon names are drawn\n"
    "# again every frame (redraw = 1).\n"
    "font = {\n"
    "\tname = hud\n"
    "\tfont = data/themes/kestrel/bluehigh.ttf\n"
    "\tsize = 13\n"
    "}\n"
    "\n"
    "bitmap = {\n"
    "\tfile = data/themes/kestrel/hud/panel.png\n"
    "\tx = 590\n"
    "\ty = 520\n"
    "\tredraw = 1\n"
    "}\n"
    "\n"
    "label = {\n"
    "\ttext = Shield\n"
    "\thandle = hud\n"
    "\tx = 600\n"
    "\ty = 526\n"
    "\tredraw = 1\n"
    "}\n"
    "\n"
    "shield = {\n"
    "\tname_x = -1\n"
    "\tname_y = -1\n"
    "\thandle = hud\n"
    "\ttype = bar\n"
    "\tx = 660\n"
    "\ty = 528\n"
    "\tw = 120\n"
    "\th = 10\n"
    "\toutline rgb = 000, 150, 000\n"
    "\tbar rgb = 000, 119, 220\n"
    "\tredraw = 1\n"
    "}\n"
    "\n"
    "weapon1 = {\n"
    "\tname_x = 600\n"
    "\tname_y = 545\n"
    "\thandle = hud\n"
    "\ttype = bar\n"
    "\tx = 700\n"
    "\ty = 548\n"
    "\tw = 80\n"
    "\th = 8\n"
    "\toutline rgb = 000, 150, 000\n"
    "\tbar rgb = 255, 180, 000\n"
    "\tredraw = 1\n"
    "}\n"
    "\n"
    "weapon2 = {\n"
    "\tname_x = 600\n"
    "\tname_y = 565\n"
    "\thandle = hud\n"
    "\ttype = bar\n"
    "\tx = 700\n"
    "\ty = 568\n"
    "\tw = 80\n"
    "\th = 8\n"
    "\toutline rgb = 000, 150, 000\n"
    "\tbar rgb = 255, 080, 080\n"
    "\tredraw = 1\n"
    "}\n";

bool write_text(const std::string& path, const char* content)
{
    FILE* f = std::fopen(path.c_str(), "w");
    // fputs reports failure by a negative value. As in write_bytes, the file is closed even after
    // a failed write, and closing can still turn the result into a failure.
    bool ok = f && std::fputs(content, f) >= 0;
    if (f)
        ok = std::fclose(f) == 0 && ok;
    if (!ok)
        std::fprintf(stderr, "Could not write %s\n", path.c_str());
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: %s <game directory> [font file]\n", argv[0]);
        return 2;
    }
    std::string root = argv[1];
    // Parents stand before their children, since mkdir makes one level at a time; the game
    // directory itself is not in the list and has to exist. Results are ignored so that existing
    // folders do no harm. A folder that could not be made shows up when a file in it fails.
    for (const char* d : {"/data", "/data/images", "/data/images/ships", "/data/images/weapons",
                          "/data/images/planets", "/data/images/menu", "/data/images/misc", "/data/themes",
                          "/data/themes/kestrel", "/data/themes/kestrel/window", "/data/themes/kestrel/listbox",
                          "/data/themes/kestrel/checkbox", "/data/themes/kestrel/radio", "/data/themes/kestrel/hud", "/data/images/surfaces", "/data/images/wireframes", "/data/images/crew",
                          "/data/images/commodity", "/data/images/commodity/weapons", "/data/images/gates",
                          "/audio", "/audio/effects", "/audio/engines", "/audio/weapons"})
        mkdir((root + d).c_str(), 0755);
    std::string ships = root + "/data/images/ships/", weapons = root + "/data/images/weapons/",
                planets = root + "/data/images/planets/";
    const hull hulls[] = {
        {"wren.bmp", 34, 26, 120, 170, 235},    {"patrolboat.bmp", 30, 22, 90, 210, 110},
        {"gatepatrol.bmp", 40, 30, 160, 160, 175}, {"hauler.bmp", 70, 46, 225, 200, 80},
        {"scout.bmp", 26, 18, 235, 130, 60},
    };
    bool ok = true;
    for (const hull& k : hulls)
        ok &= save(ship(k), ships + k.file);
    ok &= save(shot(8, 2, 255, 70, 70), weapons + "pulse.bmp");
    ok &= save(shot(10, 4, 250, 210, 90), weapons + "dart.bmp");
    ok &= save(shot(4, 4, 120, 255, 200), weapons + "flak.bmp");
    ok &= save(shot(12, 2, 200, 90, 255), weapons + "arcbeam.bmp");
    ok &= save(shot(12, 2, 90, 200, 255), weapons + "lowbeam.bmp");
    ok &= save(planet(96, 215, 150, 90, 5.0), planets + "ochre.bmp");
    ok &= save(planet(128, 90, 180, 200, 3.0), planets + "tidewater.bmp");
    ok &= save(planet(72, 170, 170, 160, 8.0), planets + "cinder.bmp");
    ok &= save(planet(128, 230, 150, 80, 4.0), planets + "haven.bmp");

    // The toolkit theme and the HUD theme file.
    std::string theme = root + "/data/themes/kestrel/";
    ok &= save_png(window_fill(20, 40, 48), theme + "window/background.png");
    ok &= save_png(window_fill(30, 90, 60), theme + "window/background2.png");
    // Listed in the order of corner's argument.
    const char* corners[4] = {"corner_top_left.png", "corner_top_right.png", "corner_bottom_left.png",
                              "corner_bottom_right.png"};
    for (int i = 0; i < 4; ++i)
        ok &= save_png(corner(i), theme + "window/" + corners[i]);
    ok &= save_png(border(true), theme + "window/border_horizontal.png");
    ok &= save_png(border(false), theme + "window/border_vertical.png");
    ok &= save_png(arrow(true), theme + "listbox/scroll_up.png");
    ok &= save_png(arrow(false), theme + "listbox/scroll_down.png");
    ok &= save_png(checkbox(true), theme + "checkbox/checkbox_on.png");
    ok &= save_png(checkbox(false), theme + "checkbox/checkbox_off.png");
    ok &= save_png(radio(true), theme + "radio/radio_on.png", true);
    ok &= save_png(radio(false), theme + "radio/radio_off.png", true);
    // Size and place belong together with kHudTheme, whose coordinates assume 200 x 70.
    SDL_Surface* panel = canvas(200, 70, 10, 40, 20);
    box(panel, 0, 0, 200, 1, 90, 200, 120);
    box(panel, 0, 0, 1, 70, 90, 200, 120);
    ok &= save_png(panel, theme + "hud/panel.png");
    ok &= write_text(root + "/data/themes/kestrel.ntf", kHudTheme);

    // The menu's backgrounds, buttons and logos need the font for their
    // words; without one they are drawn without them.
    TTF_Font* font = nullptr;
    TTF_Font* big = nullptr;
    // SDL_ttf is started only when a font is named. If that or opening the file fails, the
    // pointers stay null and text draws nothing; the exit status is not affected.
    if (argc == 3 && TTF_Init() == 0) {
        font = TTF_OpenFont(argv[2], 18);
        big = TTF_OpenFont(argv[2], 40);
    }
    std::string menu = root + "/data/images/menu/";
    for (int n = 1; n <= 4; ++n)
        ok &= save_png(menu_background(n), menu + std::to_string(n) + ".png");
    const char* buttons[5][2] = {{"new_game", "New Game"}, {"load_game", "Load Game"}, {"tutorial", "Tutorial"},
                                 {"configure", "Configure"}, {"leave_nyxal", "Leave Nyxal"}};
    for (auto& b : buttons) {
        ok &= save_png(menu_button(font, b[1], false), menu + b[0] + ".png", true);
        // The suffix _h marks the lit version. It is saved without alpha because its surface has
        // none.
        ok &= save_png(menu_button(font, b[1], true), menu + b[0] + "_h.png");
    }
    std::string misc = root + "/data/images/misc/";
    ok &= save_png(logo(big, font, "ORVANE", "presents", 240, 160, 60), misc + "orvane.png");
    ok &= save_png(logo(big, font, "TAMBERLY", "a space trading game", 90, 200, 240), misc + "tamberly.png");
    SDL_Surface* building = canvas(640, 480, 40, 40, 40);
    // Stripes of 20 pixels with gaps of the same width along the top edge.
    for (int x = 0; x < 640; x += 40)
        box(building, x, 0, 20, 30, 230, 190, 0);
    text(building, big, "Under construction", 320, 240, 230, 230, 230);
    ok &= save_png(building, misc + "construction.png");
    ok &= save_png(gate_view(), misc + "jump_gate.png");

    // Landing surfaces, wireframes, the outfits' shop pictures and gates.
    std::string surfaces = root + "/data/images/surfaces/";
    ok &= save_png(surface_view(230, 150, 80, 1), surfaces + "haven.png");
    ok &= save_png(surface_view(200, 130, 90, 2), surfaces + "ochre.png");
    ok &= save_png(surface_view(80, 160, 190, 3), surfaces + "tidewater.png");
    ok &= save_png(surface_view(160, 160, 150, 4), surfaces + "cinder.png");
    std::string wires = root + "/data/images/wireframes/";
    std::string crew = root + "/data/images/crew/";
    for (const hull& k : hulls) {
        std::string name = k.file;
        // Swaps the extension by length: "wren.bmp" loses four characters and becomes "wren.png".
        name = name.substr(0, name.size() - 4) + ".png";
        ok &= save_png(wireframe(k), wires + name);
        ok &= save_png(crew_portrait(k), crew + name);
    }
    std::string outfits = root + "/data/images/commodity/weapons/";
    ok &= save_png(outfit_tile(120, 230, 255, false), outfits + "scanpod.png");
    ok &= save_png(outfit_picture(120, 230, 255, false), outfits + "scanpod_d.png", true);
    ok &= save_png(outfit_tile(200, 90, 255, true), outfits + "arcbeam.png");
    ok &= save_png(outfit_picture(200, 90, 255, true), outfits + "arcbeam_d.png", true);
    ok &= save_png(outfit_tile(90, 200, 255, true), outfits + "dimray_laser.png");
    ok &= save_png(outfit_picture(90, 200, 255, true), outfits + "dimray_laser_d.png", true);
    std::string gate_dir = root + "/data/images/gates/";
    ok &= save_png(gate_half(false), gate_dir + "gate_bottom.png", true);
    ok &= save_png(gate_half(true), gate_dir + "gate_top.png", true);
    // Closed after the last picture with words; each is tested by itself because one can be open
    // without the other.
    if (font)
        TTF_CloseFont(font);
    if (big)
        TTF_CloseFont(big);

    // Sounds: interface effects, engine hums (looped) and weapon shots.
    std::string audio = root + "/audio/";
    ok &= save_wav(audio + "effects/weapon1.wav", 0.25, 900, 300, 0.2, true);
    ok &= save_wav(audio + "effects/select1.wav", 0.12, 660, 880, 0.0, true);
    ok &= save_wav(audio + "effects/select2.wav", 0.12, 880, 660, 0.0, true);
    // Both frequencies are equal, so the pitch does not jump when the sound starts over, and fade
    // is off to hold its level.
    ok &= save_wav(audio + "engines/cinder.wav", 0.5, 70, 70, 0.5, false);
    ok &= save_wav(audio + "engines/mule.wav", 0.5, 50, 50, 0.6, false);
    ok &= save_wav(audio + "engines/skiff.wav", 0.5, 95, 95, 0.4, false);
    ok &= save_wav(audio + "weapons/pulse.wav", 0.2, 1200, 400, 0.1, true);
    ok &= save_wav(audio + "weapons/dart.wav", 0.4, 300, 150, 0.5, true);
    ok &= save_wav(audio + "weapons/flak.wav", 0.15, 500, 200, 0.7, true);
    ok &= save_wav(audio + "weapons/arcbeam.wav", 0.3, 1500, 1100, 0.05, true);
    ok &= save_wav(audio + "weapons/lowbeam.wav", 0.3, 700, 500, 0.05, true);
    return ok ? 0 : 1;
}
