/*
 * Declares a menu that is tied to a screen surface when constructed; run() takes the game state
 * and a one-player flag, and the getters report the choice and each player's light fighter
 * setting.
 */
#pragma once
#include "gameglobals.h"

#include <SDL/SDL.h>

class BitmapFont;

// Difficulty level and ship choice before a campaign game.
class DifficultyMenu {
public:
    explicit DifficultyMenu(SDL_Surface* screen);
    ~DifficultyMenu();
    // Copying is ruled out because the object holds raw surface and font pointers, which a copy
    // would share.
    DifficultyMenu(const DifficultyMenu&) = delete;
    DifficultyMenu& operator=(const DifficultyMenu&) = delete;

    void run(GameState* gameState, bool onePlayerMode);
    bool getPlayer1LightFighter() const { return player1LightFighter; }
    bool getPlayer2LightFighter() const { return player2LightFighter; }

    int getChoice() const { return choice; }
    void draw();
    void handleEvents(GameState* gameState);

private:
    SDL_Surface* titleImage;
    SDL_Surface* menuIcon;
    SDL_Surface* lightFighterIcon1;
    SDL_Surface* lightFighterIcon2;
    SDL_Surface* heavyFighterIcon1;
    SDL_Surface* heavyFighterIcon2;
    BitmapFont* fontWhite;
    BitmapFont* fontLightBlue;
    int choice;
    bool onePlayer;
    bool player1LightFighter;
    bool player2LightFighter;
    int sampleConfirm;
    int sampleChoose;
};

extern const char* const difficultyMenuEntries[5];
