#pragma once
#include <SDL/SDL.h>

#include <vector>

class Banner;

// A queue of banners: the next one comes in as the current one leaves.
class BannerList {
public:
    BannerList();
    ~BannerList();
    BannerList(const BannerList&) = delete;
    BannerList& operator=(const BannerList&) = delete;

    void addBanner(int bannerType, int mode, int bonus);
    void update(int dT);
    void expireBanners();
    void draw(SDL_Surface* screen);
    void deleteAllBanners();

    unsigned int getNrBanners() const { return unsigned(bannerVector.size()); }
    Banner* getBanner(unsigned int i) const { return bannerVector[i]; }

private:
    std::vector<Banner*> bannerVector;
};
