#pragma once
// What the menu screens share: the black screen with the title image, a
// column of entries with the marker at the selected one, and the music keys.
#include <SDL/SDL.h>

class BitmapFont;

void blitAt(SDL_Surface* image, SDL_Surface* screen, int x, int y);

// Clears the screen, draws the title centred at the top and the entries
// from y 260, `spacing` pixels apart.
void drawMenuEntries(SDL_Surface* screen, SDL_Surface* titleImage, SDL_Surface* menuIcon,
                     const BitmapFont* normal, const BitmapFont* selected, const char* const* entries,
                     int count, int spacing, int choice);

// The menu music comes back unless it already plays.
void applyMenuMusicRule();
// F7 in a menu: music off at once, or the menu music back with a fade-in.
void toggleMenuMusic();
