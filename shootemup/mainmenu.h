/*
 * Declares the main menu, which reports the player's choice by writing to the GameState passed in.
 * It owns its fonts and info screen, so copying is disabled.
 */
#pragma once
#include "gameglobals.h"

#include <SDL/SDL.h>

class BitmapFont;
class InfoScreen;

// The first screen and the hub the other screens return to.
class MainMenu {
public:
    explicit MainMenu(SDL_Surface* screen);
    ~MainMenu();
    MainMenu(const MainMenu&) = delete;
    MainMenu& operator=(const MainMenu&) = delete;

    void run(GameState* gameState);
    void playIntro();

    int getChoice() const { return choice; }
    InfoScreen* getInfoScreen() const { return infoScreen; }
    void draw();
    void handleEvents(GameState* gameState);

private:
    // Blends one image into the other and blocks until done; false when a key press cut it short.
    // It leaves the alpha of both surfaces changed.
    bool crossFade(SDL_Surface* target, SDL_Surface* from, SDL_Rect* fromRect, SDL_Surface* to,
                   SDL_Rect* toRect, int speed);

    SDL_Surface* titleImage;
    SDL_Surface* menuIcon;
    BitmapFont* fontWhite;
    BitmapFont* fontLightBlue;
    InfoScreen* infoScreen;
    int choice;
    // Handles returned by the mixer's loadSample(), passed back to playSample().
    int sampleChoose;
    int sampleConfirm;
};

extern const char* const mainMenuEntries[6];
