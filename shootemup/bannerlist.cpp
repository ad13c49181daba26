/*
 * Owns its banners and runs them in order of arrival: the front one alone until it moves away,
 * then the second beside it.
 */
#include "bannerlist.h"

#include "banner.h"
#include "expiredobjects.h"

BannerList::BannerList() = default;

BannerList::~BannerList()
{
    deleteAllBanners();
}

void BannerList::addBanner(int bannerType, int mode, int bonus)
{
    bannerVector.push_back(new Banner(bannerType, mode, bonus));
}

void BannerList::update(int dT)
{
    if (bannerVector.empty())
        return;
    bannerVector[0]->update(dT);
    // Until then the second banner's clock stands at 0, so its entry begins with the front one's
    // exit; a third is not touched yet.
    if (bannerVector.size() >= 2 && bannerVector[0]->movingAway())
        bannerVector[1]->update(dT);
}

void BannerList::draw(SDL_Surface* screen)
{
    if (bannerVector.empty())
        return;
    bannerVector[0]->draw(screen);
    if (bannerVector.size() >= 2 && bannerVector[0]->movingAway())
        bannerVector[1]->draw(screen);
}

void BannerList::expireBanners()
{
    deleteExpiredObjects(bannerVector);
}

void BannerList::deleteAllBanners()
{
    for (Banner* b : bannerVector)
        delete b;
    bannerVector.clear();
}
