#pragma once
#include "gameglobals.h"

#include <SDL/SDL.h>

#include <string>

class BitmapFont;
class Options;

// The arcade mode's screen: the ten best scores of ./cfg/highscore.dat, the
// fighter choice, FIGHT and the way back; takes in the points of the arcade
// game just ended and asks for the player's name.
class ArcadeMenu {
public:
    explicit ArcadeMenu(SDL_Surface* screen);
    ~ArcadeMenu();
    ArcadeMenu(const ArcadeMenu&) = delete;
    ArcadeMenu& operator=(const ArcadeMenu&) = delete;

    // points: those of the arcade game just ended, or -1 for none.
    void run(GameState* gameState, int points);
    bool getPlayer1LightFighter() const { return player1LightFighter; }

    int getChoice() const { return choice; }
    void draw();
    void handleEvents(GameState* gameState);
    void insertHighscore(int points);
    // The row text as drawn, "i. NAME: POINTS", missing values filled in as
    // the table is shown.
    std::string rowText(int row) const;

private:
    void enterName(int row);
    // Applies every pending key to the name; true once Return came.
    bool readNameKeys(std::string& name);
    void drawName(const std::string& name);
    void drawRows(SDL_Surface* screen, int highlightedRow);
    // The table with the row being named and the request for the name.
    void drawNameEntry(SDL_Surface* screen);
    // A file that holds no row of a table is renamed out of the way and an
    // empty table takes its place.
    void setAsideDamagedTable();
    void saveTable();

    SDL_Surface* arcadeLogo;
    SDL_Surface* menuIcon;
    SDL_Surface* lightFighterIcon1;
    SDL_Surface* heavyFighterIcon1;
    BitmapFont* fontWhite;
    BitmapFont* fontLightBlue;
    Options* highscore;
    int choice;
    int sampleChoose;
    int sampleAlarm;
    bool player1LightFighter;
    int nameRow;
    // False when a damaged file could not be set aside: it is left as it is
    // and the scores of this run stay in memory.
    bool tableSaved;
};

extern const char* const arcadeMenuEntries[2];
