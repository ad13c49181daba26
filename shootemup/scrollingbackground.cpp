/*
 * Builds a random grid of ground tiles and draws the part of it that belongs to a scroll step.
 * Tiles are named with addTile, then generateBackground loads them and fills the grid row by row,
 * and draw reads it from the bottom of the screen upwards. The smallest tile width and height set
 * the cell size for all of them, so larger tiles are cropped. The grid borrows surfaces from the
 * image cache and never frees them.
 */
#include "scrollingbackground.h"

#include "imagecache.h"
#include "resourcenames.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>

namespace {
// Upper limit of 4194304 grid cells, which also keeps the count within an int.
const long long MAX_GRID_TILES = 1 << 22;
}

ScrollingBackground::ScrollingBackground()
    : minTileWidth(9999999)
    , minTileHeight(9999999)
    , tilesPerLine(0)
    , tilesPerColumn(0)
    , step(0)
{
}

// The old grid stays, but with zero tiles per line draw has no columns to paint.
void ScrollingBackground::clearTileList()
{
    tileNames.clear();
    tilesPerLine = 0;
    tilesPerColumn = 0;
}

void ScrollingBackground::addTile(const std::string& tileName)
{
    tileNames.push_back(tileName);
}

bool ScrollingBackground::generateBackground(int length)
{
    tileGrid.clear();
    minTileWidth = 9999999;
    minTileHeight = 9999999;
    if (tileNames.empty())
        return false;

    std::vector<SDL_Surface*> candidates;
    for (auto it = tileNames.rbegin(); it != tileNames.rend(); ++it) {
        SDL_Surface* tile = imageCache.loadSurface(*it);
        candidates.push_back(tile);
        if (tile->w < minTileWidth)
            minTileWidth = tile->w;
        if (tile->h < minTileHeight)
            minTileHeight = tile->h;
    }
    // An empty image would give no grid at all; one pixel keeps the
    // arithmetic below defined.
    if (minTileWidth < 1)
        minTileWidth = 1;
    if (minTileHeight < 1)
        minTileHeight = 1;
    // Rounds up so that the right edge is covered: a width of 100 gives 6 + 1 = 7 columns.
    tilesPerLine = SCREEN_WIDTH / minTileWidth + (SCREEN_WIDTH % minTileWidth ? 1 : 0);
    tilesPerColumn = SCREEN_HEIGHT / minTileHeight + (SCREEN_HEIGHT % minTileHeight ? 1 : 0);
    // A level file is edited by hand: a negative or absurd length must not
    // overflow the count or exhaust memory. The grid repeats when used up,
    // so a capped grid still covers any length.
    if (length < 1)
        length = 1;
    long long rows = length / minTileHeight + (length % minTileHeight ? 1 : 0);
    const long long maxRows = MAX_GRID_TILES / tilesPerLine;
    if (rows > maxRows) {
        std::cout << "ScrollingBackground: background length " << length << " is too long, using "
                  << maxRows * minTileHeight << std::endl;
        rows = maxRows;
    }
    const int count = int(tilesPerLine * rows);
    tileGrid.reserve(count);
    // A tile named twice is twice as likely to be picked.
    for (int i = 0; i < count; ++i)
        tileGrid.push_back(candidates[rand() % int(candidates.size())]);
    return true;
}

void ScrollingBackground::draw(SDL_Surface* screen, int drawStep)
{
    if (tileGrid.empty() || !screen)
        return;
    // Widened before negating, because the lowest int has no positive counterpart.
    const long long a = drawStep < 0 ? -static_cast<long long>(drawStep) : drawStep;
    const long long startRow = a / minTileHeight;
    const int offset = int(a % minTileHeight);
    const long long gridSize = static_cast<long long>(tileGrid.size());
    // One row more than fits, since a scrolled bottom row shows only in part.
    for (int i = 0; i <= tilesPerColumn; ++i) {
        for (int j = 0; j < tilesPerLine; ++j) {
            // The modulo starts the grid again from its first row when it is used up.
            const long long index = ((startRow + i) * tilesPerLine + j) % gridSize;
            SDL_Surface* tile = tileGrid[size_t(index)];
            SDL_Rect src;
            src.x = 0;
            src.y = 0;
            src.w = Uint16(std::min(SCREEN_WIDTH - minTileWidth * j, minTileWidth));
            src.h = Uint16(i == 0 ? minTileHeight - offset : minTileHeight);
            SDL_Rect dest;
            dest.x = Sint16(minTileWidth * j);
            // With height 64 and offset 10 the bottom row starts at y = 426 and shows 54 lines,
            // ending exactly at 480.
            dest.y = Sint16(offset - (i + 1) * minTileHeight + SCREEN_HEIGHT);
            dest.w = 0;
            dest.h = 0;
            SDL_BlitSurface(tile, &src, screen, &dest);
        }
    }
}

void ScrollingBackground::drawStep(SDL_Surface* screen)
{
    // Zero until a background has been generated; the check avoids a modulo by zero.
    const int period = tilesPerColumn * minTileHeight;
    if (period > 0)
        step = (step + 1) % period;
    draw(screen, step);
}
