/*
 * Moves and draws one picture message by the milliseconds it has lived. The constructor settles
 * the mode and a start position, update adds the elapsed time and derives the position from the
 * total, and draw and isExpired read the same clock. The two flying modes share one timetable:
 * entering until 1000, resting until 3000, then leaving.
 */
#include "banner.h"

#include "imagecache.h"
#include "resourcenames.h"
#include "worldsprite.h"

#include <cstdlib>

Banner::Banner(int bannerType, int mode, int bonus)
{
    sprite = imageCache.loadSurface(BANNER_FILES[bannerType], true);
    bannerMode = mode;
    if (bannerMode == BANNER_MODE_RANDOM) {
        // The remainder of r by 2 picks one of the two flying modes: 7 gives 1, from the top, and
        // 8 gives 0, from the left.
        const int r = rand();
        bannerMode = r - 2 * (r / 2);
    }
    bannerBonus = bonus;
    spriteBonus = nullptr;
    if (bannerBonus != BANNER_BONUS_NONE)
        spriteBonus = imageCache.loadSurface(BANNER_BONUS_FILES[bannerBonus], true);
    // Keeps a flying banner off the screen until its first update; the item modes get their fixed
    // corner place below, which update leaves alone.
    pos = Vec2(-1000, -1000);
    if (mode == BANNER_MODE_ITEM_COLLECTED_SINGLE_PLAYER || mode == BANNER_MODE_ITEM_COLLECTED_PLAYER_ONE)
        pos = Vec2(10, float(460 - sprite->h));
    else if (mode == BANNER_MODE_ITEM_COLLECTED_PLAYER_TWO)
        pos = Vec2(float(630 - sprite->w), float(460 - sprite->h));
    timeLived = 0;
}

Banner::~Banner() = default;

void Banner::update(int dT)
{
    timeLived += dT;
    const int w = sprite->w;
    const int h = sprite->h;
    const float t = float(timeLived);
    switch (bannerMode) {
    case BANNER_MODE_FLY_FROM_LEFT:
        pos.setY(float(200 - h / 2));
        if (timeLived < 1000)
            pos.setX(t / 1000.0f * float((w + 640) / 2) - float(w));
        else if (timeLived < 3000)
            pos.setX(float((640 - w) / 2));
        else
            pos.setX((t - 3000) / 2000.0f * float((w + 640) / 2) + float((640 - w) / 2));
        break;
    case BANNER_MODE_FROM_TOP:
        pos.setX(float((640 - w) / 2));
        if (timeLived < 1000)
            pos.setY(t / 1000.0f * float(h / 2 + 200) - float(h));
        else if (timeLived < 3000)
            pos.setY(float(200 - h / 2));
        else
            pos.setY((t - 3000) / 2000.0f * float(h / 2 + 200) + float(200 - h / 2));
        break;
    default:
        break;
    }
}

void Banner::draw(SDL_Surface* screen)
{
    blitWhole(sprite, screen, nearest(pos.getX()), nearest(pos.getY()));
    if (bannerBonus != BANNER_BONUS_NONE && 1000 < timeLived && timeLived < 3000)
        blitWhole(spriteBonus, screen, 320 - spriteBonus->w / 2, 250);
}

bool Banner::isExpired() const
{
    // A mode outside the lifetime table counts as 0 and expires with the first update that adds
    // time.
    const int lifetime = bannerMode >= 0 && bannerMode < 5 ? BANNER_MODE_LIFETIME[bannerMode] : 0;
    return lifetime < timeLived;
}

bool Banner::movingAway() const
{
    return timeLived > 2999;
}
