/*
 * Declares the owner of the running explosions: what addExplosion() takes must come from new, and
 * copying is barred because two lists would delete the same objects.
 */
#pragma once
#include <SDL/SDL.h>

#include <vector>

class Explosion;

class ExplosionList {
public:
    ExplosionList();
    ~ExplosionList();
    ExplosionList(const ExplosionList&) = delete;
    ExplosionList& operator=(const ExplosionList&) = delete;

    void addExplosion(Explosion* explosion);
    void updateExplosions(int dT);
    void expireExplosions();
    void drawAirExplosions(SDL_Surface* screen);
    void drawGroundExplosions(SDL_Surface* screen);

    unsigned int getNrExplosions() const { return unsigned(explosions.size()); }
    /* i must be below getNrExplosions(); expireExplosions() shifts the indexes. */
    Explosion* getExplosion(unsigned int i) const { return explosions[i]; }

private:
    std::vector<Explosion*> explosions;
};
