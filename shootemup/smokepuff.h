/*
 * Declares a self-timed puff that its holder updates, draws and removes once isExpired() is true.
 */
#pragma once
#include "geometry.h"

#include <SDL/SDL.h>

// One puff of a rocket's trail: kind 0 small, 1 medium.
class SmokePuff {
public:
    SmokePuff(const Vec2& position, const Vec2& velocity, int whichType);
    ~SmokePuff();

    void update(int dT);
    bool isExpired() const { return expired; }
    void draw(SDL_Surface* screen);

    Vec2 getPos() const { return pos; }
    int getType() const { return smokePuffType; }
    int getCurrentFrame() const { return currentFrame; }

private:
    SDL_Surface* sprite;
    int nrFrames;
    int currentFrame;
    // Milliseconds per frame, rounded down.
    int frameTime;
    int timeLived;
    // The value of timeLived that must be exceeded before the next frame shows.
    int nextFrameAt;
    bool expired;
    Vec2 pos;
    Vec2 vel;
    int smokePuffType;
};
