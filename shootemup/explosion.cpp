/*
 * Plays one explosion: the constructor loads the strip and starts the sound, update() moves the
 * clock and the frame on, and the draw calls show the current frame. Each draw call tests
 * explosionType, so a caller can make both calls on every explosion and get it drawn in one layer.
 */
#include "explosion.h"

#include "audiomixer.h"
#include "gameglobals.h"
#include "imagecache.h"
#include "resourcenames.h"
#include "worldsprite.h"

Explosion::Explosion(const std::string& fn, const Vec2& position, const Vec2& velocity, int newExplosionType)
    : pos(position)
    , vel(velocity)
    , explosionType(newExplosionType)
{
    sprite = imageCache.loadSurface(fn);
    nrFrames = stripFrameCount(sprite);
    currentFrame = 0;
    frameTime = EXPLOSION_ANIMATION_TIME / nrFrames;
    timeLived = 0;
    nextFrameAt = frameTime;
    expired = false;
    sampleExplosion = mixer.loadSample(FN_SOUND_EXPLOSION, 10);
    mixer.playSample(sampleExplosion, 0);
}

Explosion::~Explosion() = default;

void Explosion::update(int dT)
{
    if (scrollingOn)
        pos += vel * (float(dT) / 1000.0f);
    timeLived += dT;
    // One step per call at most: a long dT is caught up over the following updates, as nextFrameAt
    // moves by a single frameTime.
    if (timeLived > nextFrameAt) {
        nextFrameAt += frameTime;
        currentFrame += 1;
        if (currentFrame == nrFrames)
            expired = true;
    }
}

void Explosion::drawFrame(SDL_Surface* screen)
{
    const int fw = sprite->w / nrFrames;
    // Shifted by half a frame each way, so pos is the centre of the picture.
    blitFrame(sprite, currentFrame * sprite->w / nrFrames, 0, fw, sprite->h, screen,
              nearest(pos.getX()) - sprite->w / (2 * nrFrames), nearest(pos.getY()) - sprite->h / 2);
}

void Explosion::drawAirExplosion(SDL_Surface* screen)
{
    if (explosionType == EXPLOSION_NORMAL_AIR && !expired)
        drawFrame(screen);
}

void Explosion::drawGroundExplosion(SDL_Surface* screen)
{
    if (explosionType == EXPLOSION_NORMAL_GROUND && !expired)
        drawFrame(screen);
}
