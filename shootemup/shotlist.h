/*
 * Declares the owning list of shots; pointers handed out by its getters stay the list's and dangle
 * once the shot is deleted.
 */
#pragma once
#include "geometry.h"

#include <SDL/SDL.h>

#include <vector>

class Shot;

// Every shot in play, in the order they were fired.
class ShotList {
public:
    ShotList();
    ~ShotList();
    // A copy would hold the same pointers and delete every shot twice.
    ShotList(const ShotList&) = delete;
    ShotList& operator=(const ShotList&) = delete;

    void addShot(Shot* shot);
    void moveAndCollide(int dT);
    void expireShots();
    void deleteAllShots();
    void drawShadows(SDL_Surface* screen);
    void drawGroundShots(SDL_Surface* screen);
    void drawGroundAirShots(SDL_Surface* screen);
    void drawAirShots(SDL_Surface* screen);
    Shot* getNearestTankRocket(const Vec2& position);
    bool hasTankRocket() const;

    unsigned int getNrShots() const { return unsigned(shots.size()); }
    // Unchecked: i must be below getNrShots().
    Shot* getShot(unsigned int i) const { return shots[i]; }

private:
    std::vector<Shot*> shots;
};
