#include "displaywindow.h"

#include "gameglobals.h"
#include "resourcenames.h"

#include <cstdio>
#include <cstdlib>

namespace {
[[noreturn]] void failVideoMode()
{
    printf("Couldn't set %dx%d, %dbit video mode: %s\n", SCREEN_WIDTH, SCREEN_HEIGHT, BIT_DEPTH, SDL_GetError());
    fflush(stdout);
    exit(2);
}
} // namespace

DisplayWindow::DisplayWindow()
    : screen(nullptr)
    , fullscreen(false)
{
}

DisplayWindow::~DisplayWindow()
{
}

SDL_Surface* DisplayWindow::init()
{
    fullscreen = false;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) < 0) {
        printf("Couldn't initialize SDL video subsystem: %s\n", SDL_GetError());
        fflush(stdout);
        exit(1);
    }
    screen = SDL_SetVideoMode(SCREEN_WIDTH, SCREEN_HEIGHT, BIT_DEPTH, SDL_DOUBLEBUF);
    if (!screen)
        failVideoMode();
    SDL_WM_SetCaption("Gorlax", "Gorlax");
    // The icon is a nicety: a missing or broken file leaves the default one.
    if (SDL_Surface* icon = SDL_LoadBMP_RW(SDL_RWFromFile(FN_WINDOW_ICON.c_str(), "rb"), 1)) {
        SDL_WM_SetIcon(icon, nullptr);
        SDL_FreeSurface(icon);
    }
    SDL_ShowCursor(SDL_DISABLE);
    return screen;
}

void DisplayWindow::clearScreen()
{
    SDL_Surface* s = getScreen();
    if (s)
        SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0, 0, 0));
}

void DisplayWindow::toggleFullscreen()
{
    const Uint32 wanted = fullscreen ? SDL_DOUBLEBUF : (SDL_DOUBLEBUF | SDL_FULLSCREEN);
    SDL_Surface* s = SDL_SetVideoMode(SCREEN_WIDTH, SCREEN_HEIGHT, BIT_DEPTH, wanted);
    if (s) {
        screen = s;
        fullscreen = !fullscreen;
        return;
    }
    // The old surface may be gone after a failed switch: go back to the mode
    // we had so that there is always a screen to draw on.
    printf("DisplayWindow::toggleFullscreen: mode switch failed: %s\n", SDL_GetError());
    const Uint32 previous = fullscreen ? (SDL_DOUBLEBUF | SDL_FULLSCREEN) : SDL_DOUBLEBUF;
    s = SDL_SetVideoMode(SCREEN_WIDTH, SCREEN_HEIGHT, BIT_DEPTH, previous);
    if (!s)
        failVideoMode();
    screen = s;
}

SDL_Surface* currentScreen()
{
    if (displayWindow && displayWindow->getScreen())
        return displayWindow->getScreen();
    return SDL_GetVideoSurface();
}
