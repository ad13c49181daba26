#pragma once
// What the menu screens share: the black screen with the title image, a
// column of entries with the marker at the selected one, and the music keys.
#include "gameglobals.h"

#include <SDL/SDL.h>

class BitmapFont;

void blitAt(SDL_Surface* image, SDL_Surface* screen, int x, int y);

// Black, through the display window when there is one.
void clearMenuScreen(SDL_Surface* screen);

// One entry with its left edge at x 230; the selected one in the
// highlighted font with the marker just left of it.
void drawMenuEntry(SDL_Surface* screen, SDL_Surface* menuIcon, const BitmapFont* normal,
                   const BitmapFont* selected, int y, const char* text, bool isSelected);

// Clears the screen, draws the title centred at the top and the entries
// from y 260, `spacing` pixels apart.
void drawMenuEntries(SDL_Surface* screen, SDL_Surface* titleImage, SDL_Surface* menuIcon,
                     const BitmapFont* normal, const BitmapFont* selected, const char* const* entries,
                     int count, int spacing, int choice);

// A player's fighter choice: the ship centred on (x, 340) and, below it,
// the key that changes it.
void drawShipChoice(SDL_Surface* screen, const BitmapFont* hintFont, int x, SDL_Surface* ship,
                    const char* pressText);

// The next key press waiting for a menu; a window close met on the way sets
// GS_QUIT, other events are dropped. False once the queue is empty.
bool pollMenuKey(GameState* gameState, SDLKey& key);

// F5 (full screen) and F7 (music), which every menu screen answers alike;
// false for any other key.
bool handleMenuScreenKey(SDLKey key);

// The menu music comes back unless it already plays.
void applyMenuMusicRule();
// F7 in a menu: music off at once, or the menu music back with a fade-in.
void toggleMenuMusic();
