/*
 * Picks a wreck's picture by type, moves it down with the scrolling ground and draws it centred on
 * its position.
 */
#include "wreck.h"

#include "gameglobals.h"
#include "imagecache.h"
#include "resourcenames.h"
#include "worldsprite.h"

#include <cmath>


Wreck::Wreck(Vec2 position, int newWreckType)
    : pos(position)
    , vel(0, SCROLL_SPEED)
    , wreckType(newWreckType)
{
    switch (wreckType) {
    case WRECK_BOMBER:
        sprite = levelImage(LVL_WRECK_BOMBER);
        break;
    case WRECK_TANK:
        sprite = levelImage(LVL_WRECK_TANK);
        break;
    case WRECK_BOSS_1_BACKGROUND:
        sprite = levelImage(LVL_WRECK_BOSS_BACKGROUND);
        break;
    case WRECK_BOSS_1_DESTROYED:
        sprite = levelImage(LVL_WRECK_BOSS_DESTROYED);
        break;
    case WRECK_BOSS_2_DESTROYED: {
        sprite = imageCache.loadSurface(FN_WRECK_BOSS_2_DESTROYED);
        // Lies on the ground's pixel grid, like the tiles below it.
        const float fraction = scrollPosition - std::trunc(scrollPosition);
        // With scrollPosition 120.25 a y of 200.7 becomes 199.75.
        pos.setY(std::trunc(pos.getY()) - fraction);
        break;
    }
    // Covers WRECK_FIGHTER and the boss 1 types without a case of their own, and leaves no type
    // with an unset sprite.
    default:
        sprite = levelImage(LVL_WRECK_FIGHTER);
        break;
    }
}

Wreck::~Wreck() = default;

void Wreck::update(int dT)
{
    // The velocity is in pixels per second and dT in milliseconds; while scrolling is stopped the
    // wreck stays put.
    if (scrollingOn)
        pos += vel * (float(dT) / 1000.0f);
}

void Wreck::draw(SDL_Surface* screen)
{
    blitWhole(sprite, screen, nearest(pos.getX()) - sprite->w / 2, nearest(pos.getY()) - sprite->h / 2);
}
