/*
 * Draws and handles what the menu screens have in common. Drawing goes from drawMenuEntries()
 * through drawMenuEntry() to blitAt(), onto a surface the caller then has to flip. For input, a
 * screen takes keys from pollMenuKey() and hands those it doesn't use to handleMenuScreenKey().
 * The music functions share the global musicOn and treat track 0 as the menu music.
 */
#include "menuscreen.h"

#include "audiomixer.h"
#include "bitmapfont.h"
#include "displaywindow.h"
#include "gameglobals.h"
#include "quitsignal.h"

void blitAt(SDL_Surface* image, SDL_Surface* screen, int x, int y)
{
    SDL_Rect dest;
    dest.x = Sint16(x);
    dest.y = Sint16(y);
    // SDL reads only x and y of a destination rectangle; the size comes from the image.
    dest.w = 0;
    dest.h = 0;
    SDL_BlitSurface(image, nullptr, screen, &dest);
}

void clearMenuScreen(SDL_Surface* screen)
{
    if (displayWindow)
        displayWindow->clearScreen();
    else
        SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 0, 0, 0));
}

void drawMenuEntry(SDL_Surface* screen, SDL_Surface* menuIcon, const BitmapFont* normal,
                   const BitmapFont* selected, int y, const char* text, bool isSelected)
{
    if (isSelected) {
        // Subtracting the width puts the icon's right edge at x 222, 8 pixels left of the text,
        // whatever its size.
        blitAt(menuIcon, screen, 222 - menuIcon->w, y - 2);
        selected->drawString(screen, 230, y, text, 0);
    } else {
        normal->drawString(screen, 230, y, text, 0);
    }
}

void drawMenuEntries(SDL_Surface* screen, SDL_Surface* titleImage, SDL_Surface* menuIcon,
                     const BitmapFont* normal, const BitmapFont* selected, const char* const* entries,
                     int count, int spacing, int choice)
{
    clearMenuScreen(screen);
    blitAt(titleImage, screen, screen->w / 2 - titleImage->w / 2, 0);
    // With a spacing of 35, the sixth entry lands at y 260 + 35 * 5 = 435. A choice outside
    // 0..count-1 highlights nothing.
    for (int i = 0; i < count; ++i)
        drawMenuEntry(screen, menuIcon, normal, selected, 260 + spacing * i, entries[i], i == choice);
}

void drawShipChoice(SDL_Surface* screen, const BitmapFont* hintFont, int x, SDL_Surface* ship,
                    const char* pressText)
{
    // Half the ship's size is taken off so that ships of different sizes share one centre.
    blitAt(ship, screen, x - ship->w / 2, 340 - ship->h / 2);
    hintFont->drawString(screen, x, 400, pressText, 2);
    hintFont->drawString(screen, x, 430, "To Change", 2);
}

bool pollMenuKey(GameState* gameState, SDLKey& key)
{
    // Checked before the event queue, so a quit signal ends the menu even when no event is
    // waiting.
    if (quitSignalled()) {
        *gameState = GS_QUIT;
        return false;
    }
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) {
            *gameState = GS_QUIT;
        } else if (event.type == SDL_KEYDOWN) {
            key = event.key.keysym.sym;
            return true;
        }
    }
    return false;
}

bool handleMenuScreenKey(SDLKey key)
{
    if (key == SDLK_F5) {
        // Switching may replace the screen surface, so callers should fetch currentScreen() again
        // afterwards.
        if (displayWindow)
            displayWindow->toggleFullscreen();
        return true;
    }
    if (key == SDLK_F7) {
        toggleMenuMusic();
        return true;
    }
    return false;
}

void applyMenuMusicRule()
{
    // Restarts only when another track is current, so moving between menus doesn't interrupt the
    // music; with music off it does nothing.
    if (musicOn && mixer.getCurrentMusic() != 0)
        mixer.playMusic(0, -1, 1000);
}

void toggleMenuMusic()
{
    // The flag outlasts the menu music itself: applyMenuMusicRule() reads it later and stays
    // silent while it is false.
    if (musicOn) {
        musicOn = false;
        mixer.fadeOutMusic(0);
    } else {
        musicOn = true;
        mixer.playMusic(0, -1, 1000);
    }
}
