#pragma once
#include <SDL/SDL.h>

class BitmapFont;
class Item;
class ItemList;

// The reference screen opened from the main menu: the fighters, every
// pick-up with its description, the credits and the way back.
class InfoScreen {
public:
    explicit InfoScreen(SDL_Surface* screen);
    ~InfoScreen();
    InfoScreen(const InfoScreen&) = delete;
    InfoScreen& operator=(const InfoScreen&) = delete;

    void run();

    int getChoice() const { return choice; }
    void draw();
    void handleEvents();

private:
    void drawCentered(int x, int y, SDL_Surface* image);
    void drawPage(SDL_Surface* screen);
    void addInfoItem(int x, int y, int itemType);

    SDL_Surface* menuIcon;
    SDL_Surface* lightFighterIcon1;
    SDL_Surface* lightFighterIcon2;
    SDL_Surface* heavyFighterIcon1;
    SDL_Surface* heavyFighterIcon2;
    BitmapFont* fontWhite;
    BitmapFont* fontLightBlue;
    Item* lastItem;
    int choice;
    bool quit;
    int sampleChoose;
    int sampleConfirm;
};

// The items whose images the page shown holds; owned here, replaced at every
// page drawn.
extern ItemList* infoItems;
extern const char* const infoScreenEntries[15];
