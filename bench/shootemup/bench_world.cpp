// Cost of the playing world: one frame's update and draw with 200 enemies
// (formations among them) and 500 shots with their collision tests, beside
// a frame of the background alone; and a formation's re-forming for 4
// members up to one more than a difficulty file may ask for, beside a bare
// permutation loop over the same distances. All figures come from the same
// run.
//   bench_gorlax_world [frames]
// The world and background frames take turns at going first and their
// medians count; the world frame must hold the enemies and shots it was
// given and draw more than the background.
#include "bannerlist.h"
#include "benchutil.h"
#include "enemys.h"
#include "explosionlist.h"
#include "formation.h"
#include "gameglobals.h"
#include "gameparameters.h"
#include "imagecache.h"
#include "itemlist.h"
#include "options.h"
#include "racer.h"
#include "racerlist.h"
#include "resourcenames.h"
#include "scrollingbackground.h"
#include "shot.h"
#include "shotlist.h"
#include "smokepufflist.h"
#include "wrecklist.h"

#include <SDL/SDL.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <vector>

namespace {

void deleteWorld()
{
    delete racers;
    delete shots;
    delete explosions;
    delete enemys;
    delete items;
    delete wrecks;
    delete banners;
    delete smokePuffs;
}

// The lists of a new game, filled: 20 formations of 5 and 100 single
// enemies, 250 player shots flying up and 250 enemy shots flying down.
void buildWorld()
{
    banners = new BannerList();
    smokePuffs = new SmokePuffList();
    racers = new RacerList();
    racers->addRacer(new Racer(FN_LIGHT_FIGHTER_1, 0, Vec2(320, 350), LIGHT_FIGHTER));
    explosions = new ExplosionList();
    enemys = new Enemys();
    shots = new ShotList();
    items = new ItemList();
    wrecks = new WreckList();
    for (int f = 0; f < 20; ++f)
        enemys->addFormation(new Formation(FormationType(f % 4), Vec2(float(80 + (f % 5) * 120), float(40 + (f / 5) * 60)),
                                           Vec2(0, 40), 5, f % 4, FORMATION_CHANGE_ON_KILL,
                                           FormationShotPattern(f % 11)));
    for (int e = 0; e < 100; ++e)
        enemys->addEnemy(new Enemy(Vec2(float(rand() % 600 + 20), float(rand() % 300)), Vec2(0, 30),
                                   EnemyType(e % 3)));
    for (int s = 0; s < 250; ++s) {
        const int types[] = {SHOT_NORMAL, SHOT_DUMBFIRE, SHOT_MACHINE_GUN, SHOT_HF_LASER, SPECIAL_SHOT_HEATSEEKER};
        shots->addShot(new Shot(types[s % 5], 0, Vec2(float(rand() % 640), float(300 + rand() % 170)), -90));
        shots->addShot(new Shot(s % 2 ? ENEMY_SHOT_NORMAL : ENEMY_SHOT_TANK_ROCKET, ENEMY_SHOT_OWNER,
                                Vec2(float(rand() % 640), float(rand() % 200)), 90));
    }
}

// The update steps and draw layers of a frame of play, in the game's order.
void worldFrame(SDL_Surface* screen, ScrollingBackground& background, int dT)
{
    enemys->generateEnemys(dT);
    explosions->updateExplosions(dT);
    smokePuffs->update(dT);
    shots->moveAndCollide(dT);
    wrecks->updateWrecks(dT);
    enemys->updateEnemys(dT);
    items->update(dT);
    items->updateItems(dT);
    racers->moveAndCollide(dT);
    racers->pickUpItems();
    racers->shoot();
    racers->rechargeShield(dT);
    enemys->deleteExpiredEnemys();
    shots->expireShots();
    items->expireItems();
    explosions->expireExplosions();
    wrecks->deleteExpiredWrecks();
    racers->deleteDeadRacers();
    smokePuffs->expireSmokePuffs();
    banners->update(dT);
    banners->expireBanners();

    background.draw(screen, 0);
    wrecks->drawWrecks(screen);
    enemys->drawGroundEnemys(screen);
    shots->drawShadows(screen);
    racers->drawShadows(screen);
    enemys->drawShadows(screen);
    explosions->drawGroundExplosions(screen);
    smokePuffs->draw(screen);
    shots->drawGroundShots(screen);
    shots->drawGroundAirShots(screen);
    items->draw(screen);
    enemys->drawAirEnemys(screen);
    racers->drawRacers(screen);
    shots->drawAirShots(screen);
    explosions->drawAirExplosions(screen);
    racers->drawStats(screen);
    banners->draw(screen);
    SDL_Flip(screen);
}

// A bare lexicographic walk over every assignment, with the same largest-
// move cost as the formation's.
float bareReform(const std::vector<Vec2>& from, const std::vector<Vec2>& to)
{
    const int n = int(from.size());
    std::vector<int> perm(n);
    for (int i = 0; i < n; ++i)
        perm[i] = i;
    float best = 1000000;
    do {
        float cost = 0;
        for (int i = 0; i < n; ++i)
            cost = std::max(cost, (to[perm[i]] - from[i]).length());
        best = std::min(best, cost);
    } while (std::next_permutation(perm.begin(), perm.end()));
    return best;
}

} // namespace

int main(int argc, char** argv)
{
    const int frames = argc > 1 ? atoi(argv[1]) : 100;
    if (frames < 1) {
        fprintf(stderr, "usage: bench_gorlax_world [frames]\n");
        return 2;
    }
    if (!getenv("SDL_VIDEODRIVER") && !getenv("DISPLAY"))
        setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "nosuch", 0);
    if (chdir(GORLAX_RUN_DIR) != 0) {
        fprintf(stderr, "cannot enter %s: build the gorlax_data target first\n", GORLAX_RUN_DIR);
        return 1;
    }
    if (SDL_Init(SDL_INIT_VIDEO) < 0) {
        fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Surface* screen = SDL_SetVideoMode(640, 480, 24, SDL_DOUBLEBUF);
    if (!screen) {
        fprintf(stderr, "SDL_SetVideoMode: %s\n", SDL_GetError());
        return 1;
    }
    srand(0);
    levelConfig = new Options(FN_LEVEL_ONE_PLAYER);
    ScrollingBackground background;
    background.addTile("./images/tileGrass.bmp");
    background.addTile("./images/tileMoss.bmp");
    background.generateBackground(6400);
    preloadAllImages();
    // Fighters that stay in play for the whole frame; a frame of 20 ms.
    ITEM_APPEAR_RAND_DELAY = 1000000;
    ITEM_APPEAR_DELAY = 1000000;

    // A fresh world each frame, built untimed; the background drawn where
    // the world frame draws it.
    int worldEnemies = 0, worldShots = 0;
    std::vector<Uint8> worldPixels, backgroundPixels;
    auto pixels = [&] {
        SDL_LockSurface(screen);
        const Uint8* p = static_cast<const Uint8*>(screen->pixels);
        std::vector<Uint8> out(p, p + size_t(screen->pitch) * size_t(screen->h));
        SDL_UnlockSurface(screen);
        return out;
    };
    auto world = [&] {
        buildWorld();
        worldEnemies = int(enemys->getNrEnemys());
        worldShots = int(shots->getNrShots());
        const double t = bench::seconds_of([&] { worldFrame(screen, background, 20); });
        worldPixels = pixels();
        deleteWorld();
        return t;
    };
    auto backgroundAlone = [&] {
        const double t = bench::seconds_of([&] {
            background.draw(screen, 0);
            SDL_Flip(screen);
        });
        backgroundPixels = pixels();
        return t;
    };
    const bench::Medians m = bench::compare(world, backgroundAlone, frames);
    bench::check_equal("enemies in the world", worldEnemies, 200);
    bench::check_equal("shots in the world", worldShots, 500);
    bench::check(worldPixels != backgroundPixels, "the world frame drew nothing over the background");
    const double worldMs = m.ours * 1e3;
    const double backgroundMs = m.reference * 1e3;

    char driver[32] = "?";
    SDL_VideoDriverName(driver, sizeof driver);
    printf("gorlax world benchmark (%s driver, %d frames)\n", driver, frames);
    printf("  update + draw, %d enemies, %d shots: %8.3f ms/frame\n", worldEnemies, worldShots, worldMs);
    printf("  background alone:                    %8.3f ms/frame\n", backgroundMs);
    bench::ratio("world_frame_vs_background", m.ratio(), "<=", 10);

    // Re-forming: every assignment of n members to n places, up to the
    // largest formation a difficulty file may ask for and one above it.
    racers = nullptr;
    for (int n = 4; n <= FORMATION_SIZE_LIMIT + 1; ++n) {
        enemys = new Enemys();
        shots = new ShotList();
        FORMATION_MAX_NR_ENEMYS[FORMATION_V] = n;
        Formation formation(FORMATION_V, Vec2(300, 200), Vec2(0, 0), n, 0, 0, FORMATION_SP_NONE);
        std::vector<Vec2> from, to;
        for (int i = 0; i < n; ++i) {
            Enemy* e = formation.getMember(i);
            // Off their places, so the costs differ.
            e->setNewRelTargetPos(Vec2(float(i * 7 % 11), float(i * 5 % 13)));
            e->move(1000);
            from.push_back(e->getPos());
            to.push_back(Vec2(300, 200) + Vec2(float(i * 40 - 100), float(i % 2 * 30)));
        }
        const int repeats = n < 7 ? 400 : n == 7 ? 20 : n == 8 ? 4 : 1;
        volatile float sink = 0;
        const bench::Medians r = bench::compare(
            [&] {
                // Above the place tables each re-form says so, as the game
                // does: not what is measured.
                bench::quietly([&] {
                    for (int k = 0; k < repeats; ++k)
                        formation.changeFormation();
                });
            },
            [&] {
                for (int k = 0; k < repeats; ++k)
                    sink = sink + bareReform(from, to);
            });
        printf("  re-forming %d members: %9.2f us, bare permutation loop %9.2f us\n", n, r.ours * 1e6 / repeats,
               r.reference * 1e6 / repeats);
        bench::ratio("change_formation_" + std::to_string(n) + "_vs_bare", r.ratio(), "<=", 3);
        // The largest formation a difficulty file may ask for pauses the
        // game at each re-form: no longer than a player takes for a hitch.
        if (n == FORMATION_SIZE_LIMIT)
            bench::budget("change_formation_largest_ms", r.ours * 1e3 / repeats, "<=", 100);
        delete enemys;
        delete shots;
        enemys = nullptr;
        shots = nullptr;
    }
    delete levelConfig;
    SDL_Quit();
    return bench::status();
}
