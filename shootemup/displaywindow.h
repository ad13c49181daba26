#pragma once
#include <SDL/SDL.h>

// The one 640x480x24 window. A mode switch may free the old surface, so
// everyone draws on getScreen() of the moment rather than on a pointer kept
// from earlier.
class DisplayWindow {
public:
    DisplayWindow();
    ~DisplayWindow();

    SDL_Surface* init();
    void clearScreen();
    void toggleFullscreen();

    SDL_Surface* getScreen() const { return screen; }
    bool isFullscreen() const { return fullscreen; }

private:
    SDL_Surface* screen;
    bool fullscreen;
};

// The surface currently shown: the display window's, or SDL's own when no
// window object exists (tests that open a mode by hand).
SDL_Surface* currentScreen();
