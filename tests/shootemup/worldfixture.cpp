/*
 * Builds a fresh game world in the global list pointers before each test and takes it down
 * afterwards, while the test steers the clock and the random draws. SetUp saves the difficulty
 * parameters and resets the flags before it creates the options and the lists; TearDown deletes
 * them, nulls the pointers and writes the parameters back. In between, a test can add ships with
 * addRacer and count what is lit on the screen surface with litPixels.
 */
#include "worldfixture.h"

#include "bannerlist.h"
#include "enemys.h"
#include "explosionlist.h"
#include "gameglobals.h"
#include "gameparameters.h"
#include "itemlist.h"
#include "options.h"
#include "racer.h"
#include "racerlist.h"
#include "resourcenames.h"
#include "shotlist.h"
#include "smokepufflist.h"
#include "wrecklist.h"

namespace world {
Uint32 now = 10000;
std::deque<int> scriptedRand;
} // namespace world

extern "C" Uint32 __wrap_SDL_GetTicks()
{
    return world::now;
}

extern "C" int __real_rand();
// With {3, 7} scripted, the first draw gives 3, the second 7, and the third comes from the real
// generator.
extern "C" int __wrap_rand()
{
    if (world::scriptedRand.empty())
        return __real_rand();
    const int v = world::scriptedRand.front();
    world::scriptedRand.pop_front();
    return v;
}

void WorldTest::SetUp()
{
    world::now = 10000;
    world::scriptedRand.clear();
    for (const ParameterKey& k : difficultyKeys())
        savedParameters.push_back(*k.value);
    arcadeGame = false;
    onePlayerGame = true;
    scrollingOn = true;
    scrollPosition = 0;
    nukeIsInPlace = false;
    levelConfig = new Options(FN_LEVEL_ONE_PLAYER);
    banners = new BannerList();
    smokePuffs = new SmokePuffList();
    racers = new RacerList();
    explosions = new ExplosionList();
    enemys = new Enemys();
    shots = new ShotList();
    items = new ItemList();
    wrecks = new WreckList();
    screen = makeScreenSurface();
}

void WorldTest::TearDown()
{
    delete racers;
    racers = nullptr;
    delete shots;
    shots = nullptr;
    delete explosions;
    explosions = nullptr;
    delete enemys;
    enemys = nullptr;
    delete items;
    items = nullptr;
    delete wrecks;
    wrecks = nullptr;
    delete banners;
    banners = nullptr;
    delete smokePuffs;
    smokePuffs = nullptr;
    delete levelConfig;
    levelConfig = nullptr;
    SDL_FreeSurface(screen);
    size_t i = 0;
    // The index matches values to keys by position alone, so difficultyKeys() must list them in
    // the same order as in SetUp.
    for (const ParameterKey& k : difficultyKeys())
        *k.value = savedParameters[i++];
    world::scriptedRand.clear();
}

Racer* WorldTest::addRacer(int shipType, int player, Vec2 pos)
{
    std::string image;
    if (shipType == LIGHT_FIGHTER)
        image = player == 0 ? FN_LIGHT_FIGHTER_1 : FN_LIGHT_FIGHTER_2;
    else
        image = player == 0 ? FN_HEAVY_FIGHTER_1 : FN_HEAVY_FIGHTER_2;
    Racer* r = new Racer(image, player, pos, shipType);
    racers->addRacer(r);
    return r;
}

void WorldTest::writeImage(const std::string& path, int w, int h, Uint8 r, Uint8 g, Uint8 b)
{
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 24, 0xFF0000, 0x00FF00, 0x0000FF, 0);
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, r, g, b));
    SDL_SaveBMP(s, path.c_str());
    SDL_FreeSurface(s);
}

// Both corners count: (0, 0, 1, 1) looks at four pixels, and a rectangle with x1 below x0 gives 0.
int WorldTest::litPixels(int x0, int y0, int x1, int y1) const
{
    int n = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (pixelAt(screen, x, y) != 0)
                ++n;
    return n;
}

void WorldTest::clearScreen()
{
    SDL_FillRect(screen, nullptr, 0);
}
