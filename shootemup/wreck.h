/*
 * Declares the ground wreck and its types; expiry is not a flag but follows from the vertical
 * position.
 */
#pragma once
#include "geometry.h"

#include <SDL/SDL.h>

enum WreckType {
    WRECK_FIGHTER = 0,
    WRECK_BOMBER = 1,
    WRECK_TANK = 2,
    WRECK_BOSS_1_MAIN_GUN = 3,
    WRECK_BOSS_1_ROCKET_LAUNCHER = 4,
    WRECK_BOSS_1_BATTERY_RIGHT = 5,
    WRECK_BOSS_1_BATTERY_LEFT = 6,
    WRECK_BOSS_1_BACKGROUND = 7,
    WRECK_BOSS_1_DESTROYED = 8,
    WRECK_BOSS_2_DESTROYED = 9,
};

// A picture lying on the ground, scrolling with it.
class Wreck {
public:
    Wreck(Vec2 position, int wreckType);
    ~Wreck();

    void update(int dT);
    void draw(SDL_Surface* screen);
    bool isExpired() const { return pos.getY() > 480; }
    // Moves the wreck past the limit of 480 that isExpired() tests, so the next removal pass can
    // take it.
    void expire() { pos.setY(980); }
    Vec2 getPos() const { return pos; }
    int getType() const { return wreckType; }

private:
    // Obtained through the image cache and not freed by the wreck.
    SDL_Surface* sprite;
    Vec2 pos;
    Vec2 vel;
    int wreckType;
};
