/*
 * Draws a beam as sprites spaced stepLength apart between two points, shifting them at each draw
 * so that the beam seems to move. Nothing is drawn until setBeam has activated it.
 */
#include "sonicbeam.h"

#include "imagecache.h"
#include "resourcenames.h"
#include "worldsprite.h"

SonicBeam::SonicBeam()
    : active(false)
    , startPos(0, 0)
    , endPos(0, 0)
    , stepLength(6.0f)
    , animOffset(0)
{
    sprite = imageCache.loadSurface(FN_SONIC_EFFECT, true);
}

SonicBeam::~SonicBeam() = default;

void SonicBeam::setBeam(Vec2 start, Vec2 end)
{
    startPos = start;
    endPos = end;
    active = true;
}

void SonicBeam::draw(SDL_Surface* screen)
{
    if (!active)
        return;
    const unsigned int k = unsigned(int(stepLength + 0.5f));
    // With a step of 6 the offset goes 0, 3, 6, 3, 6 over successive draws.
    animOffset = ((animOffset + 2) % k) + 1;
    Vec2 d = endPos - startPos;
    float remaining = d.length() - stepLength;
    Vec2 p = startPos + d.scaleTo(float(animOffset));
    d.scaleTo(stepLength);
    // A beam 30 long places 4 sprites, at 9, 15, 21 and 27 for offset 3; one shorter than 11
    // places none.
    while (remaining >= 5) {
        p += d;
        remaining -= stepLength;
        blitWhole(sprite, screen, int(p.getX()) - sprite->w / 2, int(p.getY()) - sprite->h / 2);
    }
}

void SonicBeam::drawBeam(SDL_Surface* screen, Vec2 start, Vec2 end)
{
    setBeam(start, end);
    draw(screen);
}
