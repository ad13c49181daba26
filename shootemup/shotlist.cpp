/*
 * Owns the shots in play and passes movement, collision and drawing on to each in list order.
 * Drawing is split into passes so that a caller can put other things between the layers. Shots
 * enter through addShot and are deleted by expireShots, deleteAllShots or the destructor.
 */
#include "shotlist.h"

#include "enemygrid.h"
#include "expiredobjects.h"
#include "gameglobals.h"
#include "shot.h"

ShotList::ShotList() = default;

ShotList::~ShotList()
{
    deleteAllShots();
}

void ShotList::addShot(Shot* shot)
{
    if (shot)
        shots.push_back(shot);
}

void ShotList::moveAndCollide(int dT)
{
    // The enemies stand still while the shots move: one grid serves them all.
    if (!enemys) {
        for (Shot* s : shots)
            s->moveAndCollide(dT);
        return;
    }
    // Built once per call and only read by the shots. Nothing a shot does here may add to or
    // remove from the list, as that would invalidate the running loop.
    const EnemyGrid grid(*enemys);
    for (Shot* s : shots)
        s->moveAndCollide(dT, &grid);
}

void ShotList::expireShots()
{
    deleteExpiredObjects(shots);
}

void ShotList::deleteAllShots()
{
    for (Shot* s : shots)
        delete s;
    // Without this the destructor would delete the same shots again.
    shots.clear();
}

void ShotList::drawShadows(SDL_Surface* screen)
{
    for (Shot* s : shots)
        s->drawShadow(screen);
}

void ShotList::drawGroundShots(SDL_Surface* screen)
{
    for (Shot* s : shots)
        s->drawGroundShot(screen);
}

void ShotList::drawGroundAirShots(SDL_Surface* screen)
{
    for (Shot* s : shots)
        s->drawGroundAirShot(screen);
}

void ShotList::drawAirShots(SDL_Surface* screen)
{
    for (Shot* s : shots)
        s->drawAirShot(screen);
}

Shot* ShotList::getNearestTankRocket(const Vec2& position)
{
    Shot* nearestRocket = nullptr;
    float best = 99999;
    for (Shot* s : shots) {
        if (s->getShotType() != ENEMY_SHOT_TANK_ROCKET)
            continue;
        const float d = s->getPos().distanceTo(position);
        // Strictly less, so of two equally near rockets the one earlier in the list wins.
        if (d < best) {
            best = d;
            nearestRocket = s;
        }
    }
    return nearestRocket;
}

bool ShotList::hasTankRocket() const
{
    for (Shot* s : shots)
        if (s->getShotType() == ENEMY_SHOT_TANK_ROCKET)
            return true;
    return false;
}
