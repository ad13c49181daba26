#pragma once
// The world objects on the dummy drivers, inside a private copy of the game
// folder, with the eight object lists built and deleted as a new game does.
// The clock (SDL_GetTicks) and the random draws (rand) are wrapped at link
// time: tests set the time and may script the next draws.
#include "gorlaxfixture.h"

#include "geometry.h"

#include <deque>
#include <gtest/gtest.h>
#include <vector>

class Racer;

namespace world {
extern Uint32 now;
// Draws handed out before the real generator is asked again.
extern std::deque<int> scriptedRand;
} // namespace world

class WorldTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    Racer* addRacer(int shipType, int player = 0, Vec2 pos = Vec2(320, 350));
    // Writes a plain BMP of one colour into the game folder.
    static void writeImage(const std::string& path, int w, int h, Uint8 r, Uint8 g, Uint8 b);
    // Non-black pixels in a rectangle of the screen.
    int litPixels(int x0, int y0, int x1, int y1) const;
    void clearScreen();

    GameFolder folder;
    SDL_Surface* screen = nullptr;

private:
    std::vector<int> savedParameters;
};
