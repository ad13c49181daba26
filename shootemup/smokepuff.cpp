/*
 * Plays a strip of frames once while the puff drifts, then marks it expired. update advances the
 * position and the clock, and draw shows the current frame centred on the position.
 */
#include "smokepuff.h"

#include "imagecache.h"
#include "resourcenames.h"
#include "worldsprite.h"

SmokePuff::SmokePuff(const Vec2& position, const Vec2& velocity, int whichType)
    : pos(position)
    , vel(velocity)
    , smokePuffType(whichType == 1 ? 1 : 0)
{
    sprite = imageCache.loadSurface(SMOKE_PUFF_FILES[smokePuffType], true);
    nrFrames = stripFrameCount(sprite);
    currentFrame = 0;
    frameTime = SMOKE_PUFF_LIFETIME[smokePuffType] / nrFrames;
    timeLived = 0;
    nextFrameAt = frameTime;
    expired = false;
}

SmokePuff::~SmokePuff() = default;

void SmokePuff::update(int dT)
{
    pos += vel * (float(dT) / 1000.0f);
    timeLived += dT;
    // At most one frame per call: a long dT is caught up over the following calls.
    if (timeLived > nextFrameAt) {
        nextFrameAt += frameTime;
        currentFrame += 1;
        if (currentFrame == nrFrames)
            expired = true;
    }
}

void SmokePuff::draw(SDL_Surface* screen)
{
    if (expired)
        return;
    const int fw = sprite->w / nrFrames;
    // Multiplied before dividing: in a strip 101 wide with 3 frames, frame 2 starts at 67, not 66.
    blitFrame(sprite, currentFrame * sprite->w / nrFrames, 0, fw, sprite->h, screen,
              nearest(pos.getX()) - sprite->w / (2 * nrFrames), nearest(pos.getY()) - sprite->h / 2);
}
