#pragma once
#include "geometry.h"

#include <SDL/SDL.h>

// The light fighter's beam: a chain of small sprites from the fighter to
// the rocket it holds, crawling 3 px a frame.
class SonicBeam {
public:
    SonicBeam();
    ~SonicBeam();

    void setBeam(Vec2 startPos, Vec2 endPos);
    void setActive(bool value) { active = value; }
    bool isActive() const { return active; }
    void draw(SDL_Surface* screen);
    void drawBeam(SDL_Surface* screen, Vec2 startPos, Vec2 endPos);
    unsigned int getAnimOffset() const { return animOffset; }

private:
    SDL_Surface* sprite;
    bool active;
    Vec2 startPos;
    Vec2 endPos;
    float stepLength;
    unsigned int animOffset;
};
