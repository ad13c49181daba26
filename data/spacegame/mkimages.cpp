// Draws the sample data's pictures: ship hulls pointing right (heading 0),
// shots, and shaded planets on the pure blue that planet pictures use as
// their transparent colour. Usage: nyxal_mkimages <game directory>
#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <sys/stat.h>

namespace {

SDL_Surface* canvas(int w, int h, Uint8 r, Uint8 g, Uint8 b)
{
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 24, 0xff, 0xff00, 0xff0000, 0);
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, r, g, b));
    return s;
}

void dot(SDL_Surface* s, int x, int y, Uint8 r, Uint8 g, Uint8 b)
{
    if (x < 0 || y < 0 || x >= s->w || y >= s->h)
        return;
    SDL_Rect px = {static_cast<Sint16>(x), static_cast<Sint16>(y), 1, 1};
    SDL_FillRect(s, &px, SDL_MapRGB(s->format, r, g, b));
}

bool save(SDL_Surface* s, const std::string& path)
{
    bool ok = SDL_SaveBMP(s, path.c_str()) == 0;
    if (!ok)
        std::fprintf(stderr, "Could not write %s: %s\n", path.c_str(), SDL_GetError());
    SDL_FreeSurface(s);
    return ok;
}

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
            double reach = half * (1.0 - static_cast<double>(x) / k.w);
            if (dy > reach)
                continue;
            double shade = 0.6 + 0.4 * (1.0 - dy / half);
            dot(s, x, y, k.r * shade, k.g * shade, k.b * shade);
        }
    }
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
    double c = size / 2.0, rad = size / 2.0 - 1;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            double dx = (x + 0.5 - c) / rad, dy = (y + 0.5 - c) / rad;
            double d2 = dx * dx + dy * dy;
            if (d2 > 1.0)
                continue;
            double dz = std::sqrt(1.0 - d2);
            double light = std::fmax(0.0, -0.5 * dx - 0.5 * dy + 0.7 * dz);
            double band = 0.85 + 0.15 * std::sin(dy * bands * 3.14159 + 0.7 * std::sin(dx * 5.0));
            double k = (0.25 + 0.75 * light) * band;
            // Pure blue is the transparent colour of planet pictures.
            Uint8 rr = static_cast<Uint8>(std::fmin(255.0, r * k) + 1);
            dot(s, x, y, rr, static_cast<Uint8>(std::fmin(255.0, g * k)), static_cast<Uint8>(std::fmin(254.0, b * k)));
        }
    }
    return s;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <game directory>\n", argv[0]);
        return 2;
    }
    std::string root = argv[1];
    for (const char* d : {"/data", "/data/images", "/data/images/ships", "/data/images/weapons",
                          "/data/images/planets"})
        mkdir((root + d).c_str(), 0755);
    std::string ships = root + "/data/images/ships/", weapons = root + "/data/images/weapons/",
                planets = root + "/data/images/planets/";
    const hull hulls[] = {
        {"wren.bmp", 34, 26, 120, 170, 235},    {"patrolboat.bmp", 30, 22, 90, 210, 110},
        {"gatepatrol.bmp", 40, 30, 160, 160, 175}, {"hauler.bmp", 48, 34, 225, 200, 80},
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
    return ok ? 0 : 1;
}
