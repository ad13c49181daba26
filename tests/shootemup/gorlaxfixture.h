#pragma once
// Runs a test inside a private copy of the generated game folder, since the
// game reads and writes ./images, ./sound and ./cfg of its working folder.
#include "harness/tempdir.h"
#include "runfolder.h"

#include <SDL/SDL.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

// ./cfg/gorlax.cfg as the default bindings write it.
inline const char* const defaultKeyFile = "PLAYER0-CHOOSE-SPECIALS=46\n"
                                          "PLAYER0-CHOOSE-WEAPON=303\n"
                                          "PLAYER0-DOWN=274\n"
                                          "PLAYER0-FIRE=305\n"
                                          "PLAYER0-FIRE-SPECIAL=313\n"
                                          "PLAYER0-LEFT=276\n"
                                          "PLAYER0-RIGHT=275\n"
                                          "PLAYER0-UP=273\n"
                                          "PLAYER1-CHOOSE-SPECIALS=121\n"
                                          "PLAYER1-CHOOSE-WEAPON=304\n"
                                          "PLAYER1-DOWN=100\n"
                                          "PLAYER1-FIRE=306\n"
                                          "PLAYER1-FIRE-SPECIAL=308\n"
                                          "PLAYER1-LEFT=115\n"
                                          "PLAYER1-RIGHT=102\n"
                                          "PLAYER1-UP=101\n";

// An empty list of the same kind in place of the one given, as between the
// cases of a table.
template <typename List>
void renew(List*& list)
{
    delete list;
    list = new List();
}

class GameFolder {
public:
    GameFolder()
    {
        copyRunFolder(root.path());
        char buf[4096];
        if (getcwd(buf, sizeof buf))
            previous = buf;
        if (chdir(root.path().c_str()) != 0)
            ADD_FAILURE() << "cannot enter " << root.path();
    }
    ~GameFolder()
    {
        if (!previous.empty() && chdir(previous.c_str()) != 0)
            ADD_FAILURE() << "cannot go back to " << previous;
    }
    const vntest::TempDir& dir() const { return root; }

private:
    vntest::TempDir root;
    std::string previous;
};

// Reads one pixel of a 24- or 32-bit surface as 0xRRGGBB.
inline Uint32 pixelAt(SDL_Surface* s, int x, int y)
{
    SDL_LockSurface(s);
    const Uint8* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
    Uint32 raw = 0;
    if (s->format->BytesPerPixel == 3)
        raw = Uint32(p[0]) | Uint32(p[1]) << 8 | Uint32(p[2]) << 16;
    else
        raw = *reinterpret_cast<const Uint32*>(p);
    SDL_UnlockSurface(s);
    Uint8 r, g, b;
    SDL_GetRGB(raw, s->format, &r, &g, &b);
    return Uint32(r) << 16 | Uint32(g) << 8 | b;
}

// A 640x480 software surface in the display's format.
inline SDL_Surface* makeScreenSurface()
{
    return SDL_CreateRGBSurface(SDL_SWSURFACE, 640, 480, 24, 0xFF0000, 0x00FF00, 0x0000FF, 0);
}
