#pragma once
#include <SDL/SDL.h>
#include <SDL/SDL_mixer.h>

#include <map>
#include <string>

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

    // Number of files actually read, for tests of the once-only rule.
    int filesRead() const { return readCount; }

private:
    std::map<std::string, SDL_Surface*> surfaces;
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
