#pragma once
#include <SDL/SDL.h>

#include <string>
#include <vector>

// A grid of randomly chosen tiles, built from the bottom of the level and
// drawn at the scroll step so that the ground moves down the screen.
class ScrollingBackground {
public:
    ScrollingBackground();

    void clearTileList();
    void addTile(const std::string& tileName);
    // Returns false, generating nothing, when no tile is named.
    bool generateBackground(int length);
    void draw(SDL_Surface* screen, int step);
    void drawStep(SDL_Surface* screen);

    int getMinTileWidth() const { return minTileWidth; }
    int getMinTileHeight() const { return minTileHeight; }
    int getTilesPerLine() const { return tilesPerLine; }
    int getTilesPerColumn() const { return tilesPerColumn; }
    const std::vector<SDL_Surface*>& getTileGrid() const { return tileGrid; }
    const std::vector<std::string>& getTileNames() const { return tileNames; }

private:
    int minTileWidth;
    int minTileHeight;
    int tilesPerLine;
    int tilesPerColumn;
    int step;
    std::vector<std::string> tileNames;
    std::vector<SDL_Surface*> tileGrid;
};
