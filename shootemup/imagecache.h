#pragma once
#include <SDL/SDL.h>
#include <SDL/SDL_mixer.h>

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

// The pixels of a three-byte colour-keyed image that are not its key, row by
// row, as runs of columns [begin, end): a blit walks them instead of testing
// every pixel against the key in every frame.
struct UnkeyedRuns {
    Uint32 key = 0;             // the colour key they were found with
    std::vector<int> rowFirst;  // h + 1 entries; row r holds runs rowFirst[r] .. rowFirst[r + 1] - 1
    std::vector<int> bounds;    // begin and end of each run
};

// The runs within the rectangle (x, y, w, h) of the image, which must lie
// inside it; columns stay the image's.
UnkeyedRuns findUnkeyedRuns(const SDL_Surface* image, int x, int y, int w, int h);

// Every image is read from disk once and shared; the cache owns the surfaces
// for the whole run, so callers never free them.
class ImageCache {
public:
    ImageCache(Uint8 red, Uint8 green, Uint8 blue);
    ~ImageCache();
    ImageCache(const ImageCache&) = delete;
    ImageCache& operator=(const ImageCache&) = delete;

    // Ends the program (status 1) when the file is missing or not a BMP. The
    // first load of a name decides whether the surface is half transparent.
    SDL_Surface* loadSurface(const std::string& fileName, bool alpha = false);
    SDL_Surface* getCachedSurface(const std::string& fileName);
    // The runs of a colour-keyed three-byte image of the cache, found when it
    // was read (its pixels never change); null for any other surface.
    const UnkeyedRuns* unkeyedRuns(const SDL_Surface* surface) const;

    // Number of files actually read, for tests of the once-only rule.
    int filesRead() const { return readCount; }

private:
    std::map<std::string, SDL_Surface*> surfaces;
    std::unordered_map<const SDL_Surface*, UnkeyedRuns> runs;
    Uint8 keyRed, keyGreen, keyBlue;
    int readCount = 0;
};

extern ImageCache imageCache;

// WAV chunks by name. Nothing in the game creates one: sounds go through the
// audio mixer.
class SoundCache {
public:
    SoundCache();
    ~SoundCache();
    SoundCache(const SoundCache&) = delete;
    SoundCache& operator=(const SoundCache&) = delete;

    Mix_Chunk* getSound(const std::string& fileName);
    Mix_Chunk* getCachedSound(const std::string& fileName);

private:
    std::map<std::string, Mix_Chunk*> sounds;
};

// Prints the missing-file line and ends the program with status 1; shared by
// the image cache and the audio mixer.
[[noreturn]] void fatalMissingFile(const std::string& fileName);
