/*
 * Declares an explosion as a small state machine: update() drives currentFrame from 0 to nrFrames,
 * at which point isExpired() turns true and nothing more is drawn.
 */
#pragma once
#include "geometry.h"

#include <SDL/SDL.h>

#include <string>

enum ExplosionType {
    EXPLOSION_NORMAL_AIR = 0,
    EXPLOSION_NORMAL_GROUND = 1,
};

// An animation strip played once, with its sound, drifting slowly.
class Explosion {
public:
    Explosion(const std::string& fn, const Vec2& position, const Vec2& velocity, int explosionType);
    ~Explosion();

    void update(int dT);
    bool isExpired() const { return expired; }
    void drawAirExplosion(SDL_Surface* screen);
    void drawGroundExplosion(SDL_Surface* screen);

    Vec2 getPos() const { return pos; }
    int getType() const { return explosionType; }
    int getCurrentFrame() const { return currentFrame; }
    int getNrFrames() const { return nrFrames; }

private:
    void drawFrame(SDL_Surface* screen);

    SDL_Surface* sprite;
    int nrFrames;
    int currentFrame;
    int frameTime;
    int timeLived;
    // Measured on the clock of timeLived, not a countdown: with a frameTime of 50 it runs 50, 100,
    // 150.
    int nextFrameAt;
    bool expired;
    int sampleExplosion;
    Vec2 pos;
    Vec2 vel;
    int explosionType;
};
