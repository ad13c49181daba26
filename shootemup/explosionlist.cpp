/*
 * Passes updates and draws on to each explosion held; finished ones stay in the list, undrawn,
 * until expireExplosions() deletes them.
 */
#include "explosionlist.h"

#include "expiredobjects.h"
#include "explosion.h"

ExplosionList::ExplosionList() = default;

ExplosionList::~ExplosionList()
{
    for (Explosion* e : explosions)
        delete e;
}

void ExplosionList::addExplosion(Explosion* explosion)
{
    // A null is dropped here, so the loops elsewhere can call through each pointer unchecked.
    if (explosion)
        explosions.push_back(explosion);
}

void ExplosionList::updateExplosions(int dT)
{
    for (Explosion* e : explosions)
        e->update(dT);
}

void ExplosionList::expireExplosions()
{
    deleteExpiredObjects(explosions);
}

void ExplosionList::drawAirExplosions(SDL_Surface* screen)
{
    for (Explosion* e : explosions)
        e->drawAirExplosion(screen);
}

void ExplosionList::drawGroundExplosions(SDL_Surface* screen)
{
    for (Explosion* e : explosions)
        e->drawGroundExplosion(screen);
}
