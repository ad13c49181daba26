#include "imagecache.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

ImageCache imageCache(255, 0, 255);

void fatalMissingFile(const std::string& fileName)
{
    printf("ERROR: file %s does not exist!\n", fileName.c_str());
    fflush(stdout);
    exit(1);
}

ImageCache::ImageCache(Uint8 red, Uint8 green, Uint8 blue)
    : keyRed(red)
    , keyGreen(green)
    , keyBlue(blue)
{
}

ImageCache::~ImageCache()
{
    for (auto& entry : surfaces)
        SDL_FreeSurface(entry.second);
}

SDL_Surface* ImageCache::loadSurface(const std::string& fileName, bool alpha)
{
    auto it = surfaces.find(fileName);
    if (it != surfaces.end())
        return it->second;

    std::ifstream probe(fileName.c_str());
    if (!probe.good())
        fatalMissingFile(fileName);
    probe.close();

    SDL_Surface* surface = SDL_LoadBMP_RW(SDL_RWFromFile(fileName.c_str(), "rb"), 1);
    ++readCount;
    // A file that exists but is no loadable BMP is as useless as a missing
    // one; drawing with a null surface would crash later.
    if (!surface)
        fatalMissingFile(fileName);
    // Keyed runs are skipped whole (run-length acceleration), and the image
    // is kept in the display's format: a blit then copies rows instead of
    // converting pixels, every frame. Without a video mode yet there is no
    // display format; the image stays as read.
    SDL_SetColorKey(surface, SDL_SRCCOLORKEY | SDL_RLEACCEL, SDL_MapRGB(surface->format, keyRed, keyGreen, keyBlue));
    // Half-transparent images are not run-length coded: that blitter rounds
    // the blend differently, and every pixel must stay as it was.
    if (alpha)
        SDL_SetAlpha(surface, SDL_SRCALPHA, 128);
    if (SDL_GetVideoSurface()) {
        if (SDL_Surface* display = SDL_DisplayFormat(surface)) {
            SDL_FreeSurface(surface);
            surface = display;
        }
    }
    if ((surface->flags & SDL_SRCCOLORKEY) && surface->format->BytesPerPixel == 3 && !SDL_MUSTLOCK(surface))
        runs[surface] = findUnkeyedRuns(surface, 0, 0, surface->w, surface->h);
    surfaces[fileName] = surface;
    return surface;
}

SDL_Surface* ImageCache::getCachedSurface(const std::string& fileName)
{
    auto it = surfaces.find(fileName);
    return it == surfaces.end() ? nullptr : it->second;
}

const UnkeyedRuns* ImageCache::unkeyedRuns(const SDL_Surface* surface) const
{
    auto it = runs.find(surface);
    return it == runs.end() ? nullptr : &it->second;
}

UnkeyedRuns findUnkeyedRuns(const SDL_Surface* image, int x, int y, int w, int h)
{
    UnkeyedRuns found;
    found.key = image->format->colorkey;
    found.rowFirst.reserve(size_t(h) + 1);
    auto keyed = [&found](const Uint8* p) {
        return (Uint32(p[0]) | Uint32(p[1]) << 8 | Uint32(p[2]) << 16) == found.key;
    };
    for (int row = y; row < y + h; ++row) {
        found.rowFirst.push_back(int(found.bounds.size() / 2));
        const Uint8* p = static_cast<const Uint8*>(image->pixels) + row * image->pitch;
        int col = x;
        while (col < x + w) {
            while (col < x + w && keyed(p + 3 * col))
                ++col;
            const int begin = col;
            while (col < x + w && !keyed(p + 3 * col))
                ++col;
            if (col > begin) {
                found.bounds.push_back(begin);
                found.bounds.push_back(col);
            }
        }
    }
    found.rowFirst.push_back(int(found.bounds.size() / 2));
    return found;
}

SoundCache::SoundCache()
{
}

SoundCache::~SoundCache()
{
    for (auto& entry : sounds)
        if (entry.second)
            Mix_FreeChunk(entry.second);
}

Mix_Chunk* SoundCache::getSound(const std::string& fileName)
{
    auto it = sounds.find(fileName);
    if (it != sounds.end())
        return it->second;
    Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromFile(fileName.c_str(), "rb"), 1);
    sounds[fileName] = chunk;
    return chunk;
}

Mix_Chunk* SoundCache::getCachedSound(const std::string& fileName)
{
    auto it = sounds.find(fileName);
    return it == sounds.end() ? nullptr : it->second;
}
