// Shots, effects, enemies, formations, wrecks, items and banners.
#include "worldfixture.h"

#include "banner.h"
#include "bannerlist.h"
#include "enemys.h"
#include "explosion.h"
#include "explosionlist.h"
#include "formation.h"
#include "hitbox.h"
#include "gameglobals.h"
#include "gameparameters.h"
#include "imagecache.h"
#include "item.h"
#include "itemlist.h"
#include "options.h"
#include "racer.h"
#include "racerlist.h"
#include "resourcenames.h"
#include "shot.h"
#include "shotlist.h"
#include "smokepuff.h"
#include "smokepufflist.h"
#include "sonicbeam.h"
#include "wreck.h"
#include "wrecklist.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <random>
#include <set>
#include <sstream>
#include <string>

namespace {

// A strip holds square frames side by side, each as wide as the image is high, so 200 x 20 gives
// 10. The division drops a remainder, and an image taller than wide gives 0; a caller that divides
// by the result must pass a strip at least as wide as high.
int stripFrameCountOf(const std::string& file)
{
    SDL_Surface* s = imageCache.loadSurface(file, true);
    return s->w / s->h;
}

// ---- Shots ----

TEST_F(WorldTest, HeatseekerTurnsAtMost80DegreesPerSecond)
{
    // At 80 degrees per second a 20 ms step may turn by 1.6 degrees. An error of 100 is cut to
    // that limit, -90 becoming -88.4 or -91.6; an error of 1 lies below it, so the shot must end
    // exactly on the bearing and not swing past it.
    struct Case {
        float error; // bearing of the target from the heading, degrees
        bool fullTurn;
    };
    const Case cases[] = {{100, false}, {-100, false}, {1, true}, {-1, true}};
    for (const Case& c : cases) {
        Shot* s = new Shot(SPECIAL_SHOT_HEATSEEKER, 0, Vec2(320, 400), -90);
        shots->addShot(s);
        // 201 ms is the youngest age at which steering is allowed, so the next step already turns.
        // The enemy may only be added after this step, or the shot could have left its heading of
        // -90 before the measured one.
        s->moveAndCollide(201); // no enemy: straight on
        const Vec2 at = s->getPos();
        // The target is placed from where the shot will be after 20 ms.
        const Vec2 next = at + s->getVel() * 0.02f;
        enemys->addEnemy(new Enemy(next + Vec2::fromPolar(200, -90 + c.error), Vec2(0, 0), FIGHTER));
        s->moveAndCollide(20);
        // The bearing is taken from where the shot is after the step, the same point the target
        // was placed around, so for the small errors it is -89 or -91 and the heading can be
        // compared with it to a thousandth of a degree.
        const float bearing = (enemys->getEnemy(0)->getPos() - s->getPos()).direction();
        if (c.fullTurn) {
            EXPECT_NEAR(s->getVel().direction(), bearing, 1e-3) << c.error;
        }
        else
            EXPECT_NEAR(s->getVel().direction(), -90 + (c.error > 0 ? 1.6f : -1.6f), 1e-3) << c.error;
        // Turning must change the direction only: the speed stays 130 px/s whether or not the turn
        // was cut.
        EXPECT_NEAR(s->getVel().length(), 130, 1e-2);
        // Both lists start afresh for the next case. The bearing is read from enemy 0, which would
        // otherwise still be the target of the case before.
        renew(shots);
        renew(enemys);
    }
}

// The age that counts is the one before the step. A shot aged 200 is 220 after the 20 ms step and
// still has not turned; one aged 201 turns in it.
TEST_F(WorldTest, HeatseekerFliesStraightDuringItsFirst201Ms)
{
    struct Case {
        int age;
        bool steers;
    };
    const Case cases[] = {{0, false}, {200, false}, {201, true}};
    for (const Case& c : cases) {
        // The enemy stands up and to the right, about 70 degrees off the shot's heading of -90, so
        // any steering shows as a change of direction.
        enemys->addEnemy(new Enemy(Vec2(600, 300), Vec2(0, 0), FIGHTER));
        Shot* s = new Shot(SPECIAL_SHOT_HEATSEEKER, 0, Vec2(320, 400), -90);
        shots->addShot(s);
        if (c.age)
            s->moveAndCollide(c.age);
        // Steering happened before, when already allowed, only from 201 on.
        if (c.age < 201) {
            EXPECT_FLOAT_EQ(s->getVel().direction(), -90);
        }
        s->moveAndCollide(20);
        // A permitted turn of 20 ms is up to 1.6 degrees, far above the tolerance of 0.001, so the
        // comparison separates turning from rounding.
        EXPECT_EQ(std::fabs(s->getVel().direction() + 90) > 1e-3f, c.steers) << c.age;
        renew(shots);
        renew(enemys);
    }
    // With no enemy it never turns.
    Shot* s = new Shot(SPECIAL_SHOT_HEATSEEKER, 0, Vec2(320, 400), -60);
    // Twenty steps of 100 ms take the shot far past the age of 201 ms, so only the empty enemy
    // list can be what keeps it straight. It covers 260 px on the way, which leaves it inside the
    // play area.
    shots->addShot(s);
    for (int i = 0; i < 20; ++i)
        s->moveAndCollide(100);
    EXPECT_NEAR(s->getVel().direction(), -60, 1e-3);
}

// The rocket first flies at its launch angle with 55 px/s, then switches to 110 px/s straight up;
// y grows downwards, hence -110. As with the heatseeker, the age before the step decides: from 100
// the second step ends at 110 and still does not climb.
TEST_F(WorldTest, HellfireClimbsStraightUpAfter101Ms)
{
    struct Case {
        int age;
        bool climbs;
    };
    const Case cases[] = {{100, false}, {101, true}, {500, true}};
    for (const Case& c : cases) {
        Shot* s = new Shot(SHOT_HELLFIRE, 0, Vec2(320, 300), -180);
        shots->addShot(s);
        s->moveAndCollide(c.age);
        // A second, short step is needed because the velocity is judged by the age reached so far.
        // Reading it after the first step alone would not tell an age of 100 from one of 101.
        s->moveAndCollide(10);
        if (c.climbs) {
            EXPECT_FLOAT_EQ(s->getVel().getX(), 0) << c.age;
            EXPECT_FLOAT_EQ(s->getVel().getY(), -110) << c.age;
        } else {
            // The launch angle was given as -180 and reads back as 180, the same direction.
            EXPECT_NEAR(s->getVel().direction(), 180, 1e-3) << c.age;
            EXPECT_NEAR(s->getVel().length(), 55, 1e-3) << c.age;
        }
        renew(shots);
    }
}

// The flag is set when the distance left to the centre at y 240 is no more than the step just
// flown. From 421 the nuke gets to 331 with 91 px left against a step of 90, so not yet; from 420
// it has exactly 90 left, and that counts.
TEST_F(WorldTest, NukeSetsItsFlagWithinOneStepOfTheCentre)
{
    struct Case {
        Vec2 start;
        float angle;
        int dT;
        bool inPlace;
    };
    // 180 px/s: 90 px in 500 ms.
    const Case cases[] = {
        {Vec2(320, 421), -90, 500, false}, // 91 left afterwards
        {Vec2(320, 420), -90, 500, true},  // exactly one step left
        {Vec2(320, 410), -90, 500, true},
        {Vec2(320, 330), -90, 500, true},  // exactly on the centre
        {Vec2(320, 330), 90, 500, false},  // away from it
    };
    for (const Case& c : cases) {
        // The flag is a global that stays set once a nuke arrives. It is cleared before each case
        // so that a value left by the previous one cannot pass for this one's result.
        nukeIsInPlace = false;
        Shot* s = new Shot(SPECIAL_SHOT_NUKE, 0, c.start, c.angle);
        shots->addShot(s);
        s->moveAndCollide(c.dT);
        EXPECT_EQ(nukeIsInPlace, c.inPlace) << c.start.getY() << " " << c.angle;
        renew(shots);
    }
    nukeIsInPlace = false;
}

// The play area reaches 50 px beyond the 640 x 480 screen on each side: x from -50 to 690, y from
// -50 to 530. A shot exactly on the bound lives on, one a hundredth of a pixel past it expires,
// and the rule is the same for both sides' shots.
TEST_F(WorldTest, PlayAreaBoundIsInclusive)
{
    struct Case {
        Vec2 pos;
        bool expired;
    };
    const Case cases[] = {
        {Vec2(-50, -50), false}, {Vec2(690, 530), false}, {Vec2(-50.01f, 0), true},
        {Vec2(0, 530.01f), true}, {Vec2(690.01f, 100), true}, {Vec2(320, 240), false},
    };
    for (const Case& c : cases) {
        Shot* player = new Shot(SHOT_NORMAL, 0, c.pos, -90);
        Shot* enemy = new Shot(ENEMY_SHOT_NORMAL, ENEMY_SHOT_OWNER, c.pos, 90);
        shots->addShot(player);
        shots->addShot(enemy);
        // A step of 0 ms leaves the shots where they were put, so the position in the table is
        // exactly the one tested.
        shots->moveAndCollide(0);
        EXPECT_EQ(player->isExpired(), c.expired) << c.pos;
        EXPECT_EQ(enemy->isExpired(), c.expired) << c.pos;
        // Moving only marks the shots as expired; they leave the list here. That is why both
        // pointers can still be asked above, and must not be used after this call. Leaving the
        // area makes no explosion.
        shots->expireShots();
        EXPECT_EQ(shots->getNrShots(), c.expired ? 0u : 2u);
        EXPECT_EQ(explosions->getNrExplosions(), 0u);
        renew(shots);
    }
}

// The heavy fighter pushes with 50 by itself at less than 150 px, and the item adds 100 at less
// than 200 px. At 100 px both work and give 150, at 180 px only the item's 100 is left, and at
// exactly 150 or 200 px the matching part is already gone.
TEST_F(WorldTest, DeflectorsPushEnemyShotsAway)
{
    struct Case {
        int ship;
        bool deflectorItem;
        float distance;
        float push; // px/s gained in 1000 ms
    };
    const Case cases[] = {
        {LIGHT_FIGHTER, false, 100, 0},
        {HEAVY_FIGHTER, false, 100, 50},
        {HEAVY_FIGHTER, false, 149, 50},
        {HEAVY_FIGHTER, false, 150, 0},
        {HEAVY_FIGHTER, true, 100, 150},
        {HEAVY_FIGHTER, true, 180, 100},
        {HEAVY_FIGHTER, true, 200, 0},
    };
    for (const Case& c : cases) {
        Racer* r = addRacer(c.ship, 0, Vec2(200, 300));
        if (c.deflectorItem)
            r->handlePlayerEvent(PE_FIRE_SPECIALS, true);
        // The query tells of the item only: a heavy fighter without it answers false and yet
        // pushes. The check also makes sure that the fire event really switched the item on before
        // its push is measured.
        ASSERT_EQ(r->isDeflectorActive(), c.deflectorItem);
        // Right of the fighter, flying upwards: the push comes along +x.
        Shot* s = new Shot(ENEMY_SHOT_NORMAL, ENEMY_SHOT_OWNER, Vec2(200 + c.distance, 300), -90);
        shots->addShot(s);
        s->moveAndCollide(100);
        // The step lasts 100 ms, a tenth of the second the table is written for, so a push of 50
        // must show as 5 px/s. The shot starts with no speed along x, so all of it comes from the
        // deflector.
        EXPECT_NEAR(s->getVel().getX(), c.push / 10, 1e-3) << c.ship << " " << c.distance;
        renew(shots);
        renew(racers);
    }
}

TEST_F(WorldTest, SonicPushMovesACaughtRocketOnceAndForgetsAGonePlace)
{
    Racer* r = addRacer(LIGHT_FIGHTER, 0, Vec2(200, 300));
    (void)r;
    Shot* rocket = new Shot(ENEMY_SHOT_TANK_ROCKET, ENEMY_SHOT_OWNER, Vec2(300, 300), -90);
    shots->addShot(rocket);
    // The rocket is marked as caught by two places, of which only place 0 has a fighter. One step
    // must turn the first mark into a push away from that fighter, here along +x, and drop the
    // second without needing a fighter there. Both marks are gone afterwards, so the push is not
    // repeated in the next step.
    rocket->setCaughtBySonicBeam(0, true);
    rocket->setCaughtBySonicBeam(1, true); // no fighter at place 1
    rocket->moveAndCollide(1000);
    EXPECT_NEAR(rocket->getVel().getX(), 50, 1e-3);
    EXPECT_FALSE(rocket->isCaughtBySonicBeam(0));
    EXPECT_FALSE(rocket->isCaughtBySonicBeam(1));
}

// The points tested lie at y 400, 321, 242, 164 and 85, so the fighter at 200 falls between two of
// them. The energy beam must catch it all the same, but not the tank, and an ordinary shot over
// the same way must miss.
TEST_F(WorldTest, EnergyBeamHitsWhatItSweptPastWhereThePathTestMisses)
{
    struct Case {
        int shotType;
        EnemyType enemy;
        bool hit;
    };
    // From y 400 to y 85 in one frame: the path's five points lie 79 px
    // apart and miss a fighter at y 200.
    const Case cases[] = {
        {SHOT_ENERGY_BEAM, FIGHTER, true},
        {SHOT_ENERGY_BEAM, TANK, false},
        {SHOT_NORMAL, FIGHTER, false},
    };
    for (const Case& c : cases) {
        Enemy* e = new Enemy(Vec2(320, 200), Vec2(0, 0), c.enemy);
        enemys->addEnemy(e);
        const float before = e->getHitpoints();
        Shot* s = new Shot(c.shotType, 0, Vec2(320, 400), -90);
        shots->addShot(s);
        // Each kind gets the time that takes it over the same 315 px: 3000 ms at 105 px/s for the
        // beam, 2100 ms at 150 px/s for the normal shot. With equal times the two paths could not
        // be compared.
        const int dT = c.shotType == SHOT_ENERGY_BEAM ? 3000 : 2100;
        s->moveAndCollide(dT);
        EXPECT_EQ(e->getHitpoints() < before, c.hit) << c.shotType << " on " << c.enemy;
        EXPECT_EQ(s->isExpired(), c.hit);
        if (c.hit) {
            // A hit found by the sweep costs its 80 points once and uses up the shot. It counts as
            // a hit in the air, so the shot must not claim to have struck the ground.
            EXPECT_FLOAT_EQ(e->getHitpoints(), before - 80);
            EXPECT_FALSE(s->hitsGround());
        }
        renew(shots);
        renew(enemys);
    }
}

// A frame's shots look for their enemies only near their ways; each must
// still hit the enemy, do the damage and leave as a walk over every enemy
// of the list has it do. Crowded worlds with every kind of shot, many of
// them at an edge of a box, enemies far outside the field too.
TEST_F(WorldTest, ShotListHitsWhatAWalkOverEveryEnemyHits)
{
    const int playerShots[] = {SHOT_NORMAL,          SHOT_DOUBLE_HEAVY,       SHOT_HF_QUINTUPLE,   SHOT_DUMBFIRE,
                               SHOT_DUMBFIRE_DOUBLE, SHOT_KICK_ASS_ROCKET,    SHOT_HELLFIRE,       SHOT_MACHINE_GUN,
                               SHOT_ENERGY_BEAM,     SHOT_HF_DUMBFIRE_DOUBLE, SHOT_HF_KICK_ASS_ROCKET, SHOT_HF_LASER,
                               SPECIAL_SHOT_HEATSEEKER};
    // Sixty worlds over six entries give each entry ten worlds, and 20 ms, listed twice, gets
    // twenty. The 0 ms step tests shots that already lie on an enemy, the 3000 ms step long ways
    // across much of the field.
    const int steps[] = {0, 1, 20, 20, 100, 3000};
    addRacer(LIGHT_FIGHTER, 0, Vec2(320, 420));
    int hits = 0;
    for (unsigned int world = 0; world < 60; ++world) {
        std::string outcome[2];
        // Way 0 moves the shots through the list with its narrowed search, way 1 moves each shot
        // by itself. The two run on equal worlds and their results are compared as text.
        for (int way = 0; way < 2; ++way) {
            renew(enemys);
            renew(shots);
            renew(explosions);
            renew(wrecks);
            renew(items);
            // Both generators start from the world's number on each way, one for the layout drawn
            // here and one for whatever calls rand() during the hits. Without that the two ways
            // would meet different worlds or different draws, and a difference would say nothing
            // about the search.
            srand(world);
            std::mt19937 draw(world);
            auto within = [&draw](float low, float high) {
                return std::uniform_real_distribution<float>(low, high)(draw);
            };
            for (int e = 0; e < 120; ++e) {
                // Every tenth enemy, 12 of the 120, may lie up to a few thousand pixels away from
                // the field, so the search must also cope with boxes outside any area it expects.
                // The others crowd the field and its rim.
                const bool far = e % 10 == 9;
                const Vec2 at = far ? Vec2(within(-2000, 3000), within(-2000, 3000))
                                    : Vec2(within(-80, 720), within(-80, 560));
                enemys->addEnemy(new Enemy(at, Vec2(0, 0), EnemyType(draw() % 8)));
            }
            for (int k = 0; k < 200; ++k) {
                Vec2 at(within(-60, 700), within(-60, 540));
                if (k % 2) {
                    // On or about a box's edge or corner.
                    const HitBox* box = enemys->getEnemy(draw() % enemys->getNrEnemys())->getBoundingBox();
                    // Each coordinate takes one side of the box and is then moved by up to 17 px
                    // either way. Half of the player's shots thus start just inside, on or just
                    // outside a box, where a search that is slightly too narrow would lose a hit.
                    const float xs[] = {float(box->getLeft()), float(box->getRight())};
                    const float ys[] = {float(box->getTop()), float(box->getBottom())};
                    at = Vec2(xs[draw() % 2] + within(-17, 17), ys[draw() % 2] + within(-17, 17));
                }
                shots->addShot(new Shot(playerShots[draw() % std::size(playerShots)], 0, at, within(-180, 180)));
                // Every fourth place also gets an enemy shot, 50 beside the 200 of the player, so
                // the list has to handle both kinds mixed in one frame.
                if (k % 4 == 0)
                    shots->addShot(new Shot(ENEMY_SHOT_NORMAL, ENEMY_SHOT_OWNER, at, within(-180, 180)));
            }
            const int dT = steps[world % std::size(steps)];
            if (way == 0) {
                shots->moveAndCollide(dT);
            } else {
                // Expired shots stay in the list until expireShots() is called, which neither way
                // does. The indices therefore name the same shots in both results.
                for (unsigned int i = 0; i < shots->getNrShots(); ++i)
                    shots->getShot(i)->moveAndCollide(dT);
            }
            std::ostringstream out;
            // Nine significant digits tell any two different floats apart, so equal text means
            // equal values. The default of six would hide small differences in damage or position.
            out.precision(9);
            for (unsigned int i = 0; i < enemys->getNrEnemys(); ++i)
                out << "enemy " << i << " hp " << enemys->getEnemy(i)->getHitpoints() << "\n";
            for (unsigned int i = 0; i < shots->getNrShots(); ++i) {
                const Shot* shot = shots->getShot(i);
                out << "shot " << i << " at " << shot->getPos().x << " " << shot->getPos().y << (shot->isExpired() ? " gone" : "")
                    << (shot->hitsGround() ? " ground" : "") << "\n";
            }
            out << explosions->getNrExplosions() << " explosions, " << wrecks->getNrWrecks() << " wrecks, "
                << items->getNrItems() << " items\n";
            outcome[way] = out.str();
            // The explosions are counted on one way only, since the other must give the same
            // number.
            if (way == 0)
                hits += int(explosions->getNrExplosions());
        }
        EXPECT_EQ(outcome[0], outcome[1]) << "world " << world;
    }
    // Two worlds in which nothing was hit would also agree. More than 1000 explosions over 60
    // worlds, about 17 in each, show that the comparison had something to compare.
    EXPECT_GT(hits, 1000) << "the worlds must be crowded enough to test the hits";
}

TEST_F(WorldTest, NearestTankRocketTakesTheFirstOfEquals)
{
    // With no rocket in the list the search returns null, so a caller has to check the result or
    // ask hasTankRocket() first.
    EXPECT_EQ(shots->getNearestTankRocket(Vec2(0, 0)), nullptr);
    EXPECT_FALSE(shots->hasTankRocket());
    // The ordinary shot is the nearest of all, 1 px from the point asked for, and has to be passed
    // over because of its type.
    Shot* normal = new Shot(ENEMY_SHOT_NORMAL, ENEMY_SHOT_OWNER, Vec2(101, 100), 90);
    Shot* a = new Shot(ENEMY_SHOT_TANK_ROCKET, ENEMY_SHOT_OWNER, Vec2(110, 100), 90);
    Shot* b = new Shot(ENEMY_SHOT_TANK_ROCKET, ENEMY_SHOT_OWNER, Vec2(90, 100), 90);
    Shot* c = new Shot(ENEMY_SHOT_TANK_ROCKET, ENEMY_SHOT_OWNER, Vec2(100, 105), 90);
    shots->addShot(normal);
    shots->addShot(a);
    shots->addShot(b);
    EXPECT_TRUE(shots->hasTankRocket());
    // Rockets a and b are both 10 px away, and the one added first wins; a search that replaced
    // its find on equal distance would return b. Rocket c, at 5 px, then beats both although it
    // was added last.
    EXPECT_EQ(shots->getNearestTankRocket(Vec2(100, 100)), a);
    shots->addShot(c);
    EXPECT_EQ(shots->getNearestTankRocket(Vec2(100, 100)), c);
}

TEST_F(WorldTest, ShotsExplodeOnTheirTargetsAndSmokeOnTheWay)
{
    Racer* r = addRacer(LIGHT_FIGHTER, 0, Vec2(320, 300));
    Shot* enemyShot = new Shot(ENEMY_SHOT_NORMAL, ENEMY_SHOT_OWNER, Vec2(320, 250), 90);
    shots->addShot(enemyShot);
    shots->moveAndCollide(500);
    EXPECT_TRUE(enemyShot->isExpired());
    EXPECT_FLOAT_EQ(r->getShield(), 192);
    // This is an assertion because the next line reads explosion 0, which must exist.
    ASSERT_EQ(explosions->getNrExplosions(), 1u);
    EXPECT_EQ(explosions->getExplosion(0)->getType(), EXPLOSION_NORMAL_AIR);

    // A kick-ass rocket hits the tank under a fighter and makes a ground
    // explosion; a dumbfire rocket leaves small smoke every 100 ms.
    enemys->addEnemy(new Enemy(Vec2(100, 100), Vec2(0, 0), FIGHTER));
    // Fighter and tank share one place, so the rocket meets both boxes. It must pass the fighter,
    // whose hit points stay full, and take 151 from the tank.
    enemys->addEnemy(new Enemy(Vec2(100, 100), Vec2(0, 0), TANK));
    Shot* rocket = new Shot(SHOT_KICK_ASS_ROCKET, 0, Vec2(100, 120), -90);
    shots->addShot(rocket);
    rocket->moveAndCollide(10);
    EXPECT_TRUE(rocket->isExpired());
    EXPECT_TRUE(rocket->hitsGround());
    EXPECT_FLOAT_EQ(enemys->getEnemy(0)->getHitpoints(), float(ENEMY_HITPOINTS[FIGHTER]));
    EXPECT_FLOAT_EQ(enemys->getEnemy(1)->getHitpoints(), float(ENEMY_HITPOINTS[TANK] - 151));
    // The explosion of the first part of the test is still in the list, so the new one is looked
    // up at the end and not at index 0.
    EXPECT_EQ(explosions->getExplosion(explosions->getNrExplosions() - 1)->getType(), EXPLOSION_NORMAL_GROUND);

    Shot* dumbfire = new Shot(SHOT_DUMBFIRE, 0, Vec2(500, 400), -90);
    shots->addShot(dumbfire);
    // The puff's time has to be exceeded, not just reached: 100 ms gives none, the 101st gives the
    // first. The step of 1000 ms after it covers ten such times and still adds a single puff.
    dumbfire->moveAndCollide(100);
    EXPECT_EQ(smokePuffs->getNrSmokePuffs(), 0u) << "100 ms is not yet past the puff's time";
    dumbfire->moveAndCollide(1);
    ASSERT_EQ(smokePuffs->getNrSmokePuffs(), 1u);
    EXPECT_EQ(smokePuffs->getSmokePuff(0)->getType(), 0);
    dumbfire->moveAndCollide(1000);
    EXPECT_EQ(smokePuffs->getNrSmokePuffs(), 2u) << "one puff per frame at most";
}

// ---- Explosions, smoke, sonic beam ----

TEST_F(WorldTest, ExplosionAdvancesOneFramePerUpdateAtMost)
{
    // The number of frames comes from the image, so it is read from a probe and the expected
    // counts are worked out from it. Another picture then needs no change here.
    Explosion probe(FN_EXPLOSION_NORMAL, Vec2(0, 0), Vec2(0, 0), 0);
    const int n = probe.getNrFrames();
    ASSERT_GT(n, 1);
    const int frameTime = 1500 / n;
    struct Case {
        int dT;
        int updates;
    };
    // A frame ends only when its time is exceeded. With 15 frames of 100 ms, steps of 20 ms need
    // 75 updates to reach the end and one more to pass it. Steps of exactly one frame time lose
    // the first update in the same way, which gives n + 1. Steps of 2000 ms outlast the whole
    // explosion but still advance one frame each, hence n.
    const Case cases[] = {{20, n * frameTime / 20 + 1}, {2000, n}, {frameTime, n + 1}};
    for (const Case& c : cases) {
        Explosion e(FN_EXPLOSION_NORMAL, Vec2(0, 0), Vec2(0, 0), 0);
        int updates = 0;
        // The limit of 10000 only ends the loop if an explosion never expires; the count then
        // fails the comparison below.
        while (!e.isExpired() && updates < 10000) {
            e.update(c.dT);
            ++updates;
        }
        EXPECT_EQ(updates, c.updates) << "dT " << c.dT;
    }
}

TEST_F(WorldTest, ExplosionsDriftOnlyWhileTheGroundScrolls)
{
    // At 50 px/s a step of 100 ms is 5 px. The explosion lies on the scene and takes that step
    // only with the scrolling on, so its first update must leave y at 100 and its second bring it
    // to 105.
    Explosion e(FN_EXPLOSION_ENEMY, Vec2(100, 100), Vec2(0, 50), 1);
    scrollingOn = false;
    e.update(100);
    EXPECT_FLOAT_EQ(e.getPos().getY(), 100);
    scrollingOn = true;
    e.update(100);
    EXPECT_FLOAT_EQ(e.getPos().getY(), 105);
    // A smoke puff always moves.
    SmokePuff p(Vec2(100, 100), Vec2(0, 50), 1);
    scrollingOn = false;
    p.update(100);
    EXPECT_FLOAT_EQ(p.getPos().getY(), 105);
}

TEST_F(WorldTest, SmokePuffPlaysItsStripOverItsLifetime)
{
    struct Case {
        int kind;
        int lifetime;
    };
    const Case cases[] = {{0, 500}, {1, 1000}};
    for (const Case& c : cases) {
        SmokePuff p(Vec2(100, 100), Vec2(0, 0), c.kind);
        const int frames = stripFrameCountOf(SMOKE_PUFF_FILES[c.kind]);
        // Whole milliseconds per frame: the rest of the division is lost, so the strip lasts
        // frames * frameTime, which may be a little less than the lifetime in the table.
        const int frameTime = c.lifetime / frames;
        int t = 0;
        while (!p.isExpired() && t < 5000) {
            p.update(10);
            t += 10;
            // The frame changes in the update in which the age first passes
            // each frame's end.
            EXPECT_EQ(p.getCurrentFrame(), std::min(frames, (t - 1) / frameTime)) << c.kind << " at " << t;
        }
        // The puff goes in the first 10 ms step beyond the end of the strip, for 10 frames of 50
        // ms at 510. The equality needs a strip time that is a multiple of the 10 ms step, so a
        // new image has to keep to that.
        EXPECT_EQ(t, frames * frameTime + 10) << c.kind;
    }
}

TEST_F(WorldTest, StripTallerThanWideIsOneFrame)
{
    // For 10 x 30 the plain division of width by height gives 0 frames. The explosion has to count
    // it as one frame, or there would be nothing to show and no frame time to work out.
    writeImage("./images/tallStrip.bmp", 10, 30, 255, 255, 0);
    Explosion e("./images/tallStrip.bmp", Vec2(100, 100), Vec2(0, 0), 0);
    EXPECT_EQ(e.getNrFrames(), 1);
    clearScreen();
    e.drawAirExplosion(screen);
    // The whole picture must appear, centred on (100, 100): it covers 10 x 30 px inside the
    // counted window, so all 300 pixels are found there.
    EXPECT_EQ(litPixels(90, 80, 110, 120), 10 * 30);
    int updates = 0;
    while (!e.isExpired() && updates < 100) {
        e.update(100);
        ++updates;
    }
    // Fifteen updates of 100 ms reach 1500 ms exactly, which is not yet past the end; the
    // sixteenth is.
    EXPECT_EQ(updates, 16) << "expires in the first update past 1500 ms";
}

TEST_F(WorldTest, SonicBeamDrawsASpriteEverySixPixels)
{
    SDL_Surface* sprite = imageCache.loadSurface(FN_SONIC_EFFECT, true);
    // Columns of the sprite that hold any drawn pixel.
    std::set<int> spriteColumns;
    // Magenta is the colour that is not drawn. Only columns with some other colour can show on the
    // screen, so the expected picture is built from these and not from the full width of the
    // sprite.
    for (int x = 0; x < sprite->w; ++x)
        for (int y = 0; y < sprite->h; ++y)
            if (pixelAt(sprite, x, y) != 0xFF00FF)
                spriteColumns.insert(x);
    struct Case {
        float length;
        int sprites;
    };
    // The sprites sit at 9, 15 and 21 px from the start, and each appears once the beam is at
    // least 2 px longer than its place: 11 shows the first, 17 the second, 23 the third. The
    // lengths 10 and 16.9 lie just below such a step.
    const Case cases[] = {{10, 0}, {11, 1}, {16.9f, 1}, {17, 2}, {23, 3}};
    for (const Case& c : cases) {
        SonicBeam beam;
        clearScreen();
        beam.draw(screen);
        EXPECT_EQ(beam.getAnimOffset(), 0u) << "an inactive beam does not crawl";
        beam.setBeam(Vec2(100, 100), Vec2(100 + c.length, 100));
        beam.draw(screen);
        // Drawing is what moves the beam's pattern on, and the offset is already 3 when the
        // sprites are placed. The positions expected below therefore start from 3.
        EXPECT_EQ(beam.getAnimOffset(), 3u);
        // Sprites sit 3 + 6k px from the start, centred there.
        std::set<int> expected;
        for (int k = 1; k <= c.sprites; ++k)
            for (int col : spriteColumns)
                expected.insert(100 + 3 + 6 * k - sprite->w / 2 + col);
        std::set<int> drawn;
        for (int x = 80; x < 160; ++x)
            for (int y = 90; y < 110; ++y)
                if (pixelAt(screen, x, y) != 0)
                    drawn.insert(x);
        EXPECT_EQ(drawn, expected) << "length " << c.length;
    }
    SonicBeam beam;
    beam.setBeam(Vec2(0, 0), Vec2(100, 0));
    // The offset takes two values in turn, 3 and 6, with 6 being one full sprite distance. The
    // pattern thus repeats every two draws and never runs away from the beam's start.
    const unsigned int offsets[] = {3, 6, 3, 6};
    for (unsigned int o : offsets) {
        beam.draw(screen);
        EXPECT_EQ(beam.getAnimOffset(), o);
    }
}

// ---- Enemies ----

TEST_F(WorldTest, EnemyHitPointBarIsRedThenGreen)
{
    // The bar is as wide as the enemy's image. With an image of 100 px and a maximum of 1000, each
    // pixel stands for 10 hit points, so the table can be read off directly.
    writeImage("./images/probe100.bmp", 100, 20, 0, 0, 255);
    levelConfig->setString("./images/probe100.bmp", LVL_ENEMY_FIGHTER);
    ENEMY_HITPOINTS[FIGHTER] = 1000;
    struct Case {
        float hp;
        int red, green;
    };
    // The red half fills first and the green one shows what lies above half. 750 is 75 px, 50 red
    // and 25 green; 400 is 40 red. 501 would be a tenth of a pixel of green, which is cut off.
    const Case cases[] = {{1000, 50, 50}, {400, 40, 0}, {750, 50, 25}, {500, 50, 0}, {501, 50, 0}, {0, 0, 0}};
    for (const Case& c : cases) {
        Enemy e(Vec2(200, 200), Vec2(0, 0), FIGHTER);
        e.setHitpoints(c.hp);
        clearScreen();
        e.drawStats(screen);
        int red = 0, green = 0;
        // The image is 20 px high and centred at y 200, so its top is at 190. The bar takes the
        // three rows 186 to 188 above it, which is why the counts are multiplied by 3.
        for (int y = 200 - 10 - 4; y < 200 - 10 - 1; ++y)
            for (int x = 100; x < 300; ++x) {
                const Uint32 p = pixelAt(screen, x, y);
                red += p == 0xFF0000;
                green += p == 0x00FF00;
            }
        EXPECT_EQ(red, c.red * 3) << c.hp;
        EXPECT_EQ(green, c.green * 3) << c.hp;
        // Every lit pixel of the screen must belong to the bar, so nothing may be drawn beside the
        // rows counted above.
        EXPECT_EQ(litPixels(0, 0, 639, 479), (c.red + c.green) * 3) << c.hp;
    }
    // No maximum, no bar.
    ENEMY_HITPOINTS[FIGHTER] = 0;
    // With a maximum of 0 there is no share of hit points to work out, so the drawing has to stop
    // before it divides.
    Enemy e(Vec2(200, 200), Vec2(0, 0), FIGHTER);
    clearScreen();
    e.drawStats(screen);
    EXPECT_EQ(litPixels(0, 0, 639, 479), 0);
}

TEST_F(WorldTest, KilledEnemyPaysItsShooterOnce)
{
    Racer* r = addRacer(LIGHT_FIGHTER);
    Enemy* e = new Enemy(Vec2(100, 100), Vec2(0, 10), FIGHTER);
    enemys->addEnemy(e);
    ENEMY_DIES_ITEM_APPEAR_CHANCE[FIGHTER] = 1; // always an item
    // Fifteen normal shots leave the fighter alive and the sixteenth kills it, so the reward is
    // tested on the very hit that crosses zero.
    for (int i = 0; i < 15; ++i)
        e->doDamage(SHOT_NORMAL, 0);
    EXPECT_FALSE(e->isExpired());
    e->doDamage(SHOT_NORMAL, 0);
    EXPECT_TRUE(e->isDead());
    EXPECT_EQ(r->getPoints(), 10);
    EXPECT_EQ(explosions->getNrExplosions(), 1u);
    ASSERT_EQ(wrecks->getNrWrecks(), 1u);
    EXPECT_EQ(wrecks->getWreck(0)->getType(), WRECK_FIGHTER);
    EXPECT_EQ(items->getNrItems(), 1u);
    // The dead enemy stays in the list until it is deleted, so another shot of the same frame can
    // still hit it. That hit must not pay, explode or leave a wreck a second time.
    e->doDamage(SHOT_NORMAL, 0);
    EXPECT_EQ(r->getPoints(), 10);
    EXPECT_EQ(explosions->getNrExplosions(), 1u);
    EXPECT_EQ(wrecks->getNrWrecks(), 1u);
    // A nuke kill pays nobody; a boss part leaves ten ground explosions.
    Enemy* other = new Enemy(Vec2(300, 100), Vec2(0, 0), BOMBER);
    enemys->addEnemy(other);
    // The shooter -1 stands for no fighter, so the kill must not look one up, and the points of
    // place 0 stay at 10.
    other->doDamage(SPECIAL_SHOT_NUKE, -1);
    EXPECT_TRUE(other->isDead());
    EXPECT_EQ(r->getPoints(), 10);
    Enemy* part = new Enemy(Vec2(300, 100), Vec2(0, 0), BOSS_1_MAIN_GUN);
    enemys->addEnemy(part);
    part->setHitpoints(1);
    // Earlier kills have left explosions in the list, so the ten new ones are counted from here
    // and the first of them is found at this index. The boss part pays nothing either, although
    // fighter 0 shot it.
    const unsigned int before = explosions->getNrExplosions();
    part->doDamage(SHOT_NORMAL, 0);
    EXPECT_EQ(explosions->getNrExplosions(), before + 10);
    EXPECT_EQ(explosions->getExplosion(before)->getType(), EXPLOSION_NORMAL_GROUND);
    EXPECT_EQ(r->getPoints(), 10);
    ::testing::internal::CaptureStdout();
    // An enemy's own shot type is no valid cause of damage. It is reported with its number, even
    // on an enemy that is already dead.
    other->doDamage(ENEMY_SHOT_NORMAL, 0);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Enemy::doDamage: unexpected shotType: 1000\n");
}

TEST_F(WorldTest, NoAimedShotWithoutFighters)
{
    struct Case {
        EnemyType type;
        bool secondary;
        unsigned int shotsWithFighter;
    };
    // The table gives the number of shots with a fighter in play. The primary shots of the fighter
    // and the tank need no target and come in both runs; the other entries aim and must give 0 in
    // the run without one.
    const Case cases[] = {
        {TANK, true, 1}, {BOSS_2, false, 1}, {BOSS_2, true, 2}, {BOSS_1_ROCKET_LAUNCHER, false, 1},
        {FIGHTER, false, 1}, {TANK, false, 1},
    };
    for (const Case& c : cases) {
        for (int withFighter = 0; withFighter < 2; ++withFighter) {
            if (withFighter)
                addRacer(LIGHT_FIGHTER);
            Enemy e(Vec2(320, 100), Vec2(0, 0), c.type);
            if (c.secondary)
                e.fireSecondary();
            else
                e.firePrimary();
            // Only the fighter's and the tank's primary shots are unaimed. A new case with another
            // unaimed weapon must be added to this condition, or its run without a fighter will
            // expect 0.
            const bool aimed = c.type != FIGHTER && !(c.type == TANK && !c.secondary);
            const unsigned int expected = withFighter || !aimed ? c.shotsWithFighter : 0;
            EXPECT_EQ(shots->getNrShots(), expected) << c.type << " " << c.secondary << " " << withFighter;
            renew(shots);
            renew(racers);
        }
    }
}

TEST_F(WorldTest, EnemiesMoveByTheirTypesRules)
{
    // While the ground stands still a flying enemy loses its 20 px/s.
    Enemy fighter(Vec2(100, 100), Vec2(0, 60), FIGHTER);
    scrollingOn = false;
    fighter.move(1000);
    EXPECT_FLOAT_EQ(fighter.getPos().getX(), 80);
    EXPECT_FLOAT_EQ(fighter.getPos().getY(), 140);
    // A tank stands still then.
    Enemy tank(Vec2(100, 100), Vec2(0, 20), TANK);
    tank.move(1000);
    EXPECT_FLOAT_EQ(tank.getPos().getY(), 100);
    scrollingOn = true;
    // A formation member slides 40 px/s to its place, without overshooting.
    Enemy member(Vec2(100, 100), Vec2(0, 0), FIGHTER, true);
    // The place is 50 px away, the hypotenuse of 30 and 40. One second covers 40 px of it, four
    // fifths, so (24, 32). The next 250 ms cover the remaining 10 px, and the second after that
    // must not carry the member further.
    member.setNewRelTargetPos(Vec2(30, 40));
    member.move(1000);
    EXPECT_NEAR(member.getPos().getX(), 124, 1e-3);
    EXPECT_NEAR(member.getPos().getY(), 132, 1e-3);
    member.move(250);
    EXPECT_NEAR(member.getPos().getX(), 130, 1e-3);
    EXPECT_NEAR(member.getPos().getY(), 140, 1e-3);
    member.move(1000);
    EXPECT_NEAR(member.getPos().getX(), 130, 1e-3);
    // The first boss's parts stop the ground at y 110.
    Enemy part(Vec2(300, 100), Vec2(0, 20), BOSS_1_MAIN_GUN);
    // At 20 px/s the part would reach 120; it is held at 110 and the same call switches the global
    // scrolling off.
    part.move(1000);
    EXPECT_FLOAT_EQ(part.getPos().getY(), 110);
    EXPECT_FALSE(scrollingOn);
    part.move(1000);
    EXPECT_FLOAT_EQ(part.getPos().getY(), 110);
    // The boss part has switched the scrolling off as a side effect, so it is switched on again
    // before the next enemy moves.
    scrollingOn = true;
    // Boss 2 glides a fiftieth of the way per frame, whatever the frame time.
    Enemy boss(Vec2(320, -100), Vec2(0, 20), BOSS_2);
    // The goal is y 100. From -100 the first frame covers 200 / 50 = 4 px, the next 196 / 50 =
    // 3.92 px. Steps of 1 ms and 5000 ms follow the same rule, so the glide depends on the number
    // of frames alone.
    boss.move(1);
    EXPECT_FLOAT_EQ(boss.getPos().getY(), -100 + 200.0f / 50);
    boss.move(5000);
    EXPECT_FLOAT_EQ(boss.getPos().getY(), -96 + 196.0f / 50);
    // Far below the screen an enemy is expired, not dead.
    Enemy gone(Vec2(100, 981), Vec2(0, 0), FIGHTER);
    EXPECT_TRUE(gone.isExpired());
    EXPECT_FALSE(gone.isDead());
}

// The common ground of the list tests: single enemies come after a fixed 100 ms and formations so
// late that none appears. With the random delays at 0 the timers can be compared exactly.
class EnemyListTest : public WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        GENERATE_FORMATION_DELAY = 1000000;
        GENERATE_FORMATION_RAND_DELAY = 0;
        GENERATE_ENEMY_DELAY = 100;
        GENERATE_ENEMY_RAND_DELAY = 0;
        // The list is made anew after the delays are set, so that its first timer already follows
        // them. The tests count on that: their first generateEnemys(101) is just past the 100 ms
        // and has to act.
        renew(enemys);
    }
    // Gives the whole weight to one of the three types, so the draw of the type has a single
    // outcome. The tests still script one value for that draw, the 0 at the front.
    void onlyType(int type)
    {
        for (int i = 0; i < 3; ++i)
            ENEMY_APPEAR_CHANCES[i] = i == type ? 1 : 0;
    }
};

TEST_F(EnemyListTest, FightersKeepClearOfFormationsNearTheTop)
{
    struct Case {
        Vec2 formation;
        std::vector<int> xDraws; // rand() % 600 + 20
        float placedAt;          // -1: nothing placed
    };
    // A draw d gives x = d + 20, so 280 lands on the formation's own 300, 429 on 449 and 430 on
    // 450. The formation blocks places less than 150 px to either side as long as its centre is
    // above y 150.
    const Case cases[] = {
        {Vec2(300, -100), {280}, -1},              // x 300, then nine more like it
        {Vec2(300, -100), {280, 429, 430}, 450},   // 149 px away blocks, 150 does not
        {Vec2(300, -100), {130}, 150},
        {Vec2(300, 150), {280}, 300},              // the centre is low enough
        {Vec2(300, 149), {280, 280, 280, 280, 280, 280, 280, 280, 280, 280}, -1},
    };
    onlyType(FIGHTER);
    for (const Case& c : cases) {
        Formation* f = new Formation(FORMATION_V, c.formation, Vec2(0, 40), 1, 0, 0, FORMATION_SP_NONE);
        enemys->addFormation(f);
        const unsigned int before = enemys->getNrEnemys();
        // The script follows the order of the draws: the type, then one x for each try, the two
        // speeds and the next delay. A change of that order in the generator shifts the values and
        // has to be followed here.
        world::scriptedRand = {0};
        for (int x : c.xDraws)
            world::scriptedRand.push_back(x);
        // A case that places nothing uses up all ten tries. The script is filled with x 300 to
        // ten, so that no try falls on a value meant for the speeds.
        if (c.xDraws.size() < 10 && c.placedAt < 0)
            for (size_t i = c.xDraws.size(); i < 10; ++i)
                world::scriptedRand.push_back(280);
        world::scriptedRand.push_back(2); // x speed 0
        world::scriptedRand.push_back(0); // y speed 30
        world::scriptedRand.push_back(0); // the next delay
        enemys->generateEnemys(101);
        if (c.placedAt < 0) {
            EXPECT_EQ(enemys->getNrEnemys(), before) << c.formation;
        } else {
            ASSERT_EQ(enemys->getNrEnemys(), before + 1) << c.formation;
            Enemy* e = enemys->getEnemy(before);
            EXPECT_FLOAT_EQ(e->getPos().getX(), c.placedAt);
            EXPECT_FLOAT_EQ(e->getPos().getY(), -20);
            EXPECT_FLOAT_EQ(e->getVel().getY(), 30);
        }
        EXPECT_EQ(enemys->getTimeToNextEnemy(), 100) << "the timer is reset either way";
        // When nothing is placed the speeds are not drawn and their values are left over. They are
        // dropped here so that the next case starts with its own script.
        world::scriptedRand.clear();
        renew(enemys);
    }
}

TEST_F(EnemyListTest, TanksKeepClearOfTanksAndTankWrecksAtTheTopEdge)
{
    SDL_Surface* tank = imageCache.loadSurface("./images/tank.bmp");
    const int tw = tank->w, hw = tw / 2, hh = tank->h / 2;
    struct Case {
        const char* name;
        bool blockingTank, blockingWreck;
        Vec2 blocker;
        std::vector<int> xs; // wanted x values
        float placedAt;
    };
    // Only a tank or tank wreck whose box overlaps the new one's counts. At hh + 1 the blocker's
    // top edge lies just below the new tank's bottom, and at tw + 1 the two are one pixel apart
    // sideways; both leave the first x usable. In the overlapping cases the second x is taken.
    const Case cases[] = {
        {"free", false, false, Vec2(0, 0), {200}, 200},
        {"a tank overlaps", true, false, Vec2(220, -10), {200, 400}, 400},
        {"a tank below the edge", true, false, Vec2(200, float(hh + 1)), {200}, 200},
        {"a tank wreck overlaps", false, true, Vec2(180, 0), {200, 500}, 500},
        {"a tank just apart", true, false, Vec2(float(200 + tw + 1), 0), {200}, 200},
    };
    onlyType(TANK);
    // The position has a fraction so that the alignment shows: the tank must start a quarter pixel
    // lower than half its height above the edge. With a whole number a tank placed without regard
    // to the ground would pass too.
    scrollPosition = -12.25f;
    for (const Case& c : cases) {
        if (c.blockingTank)
            enemys->addEnemy(new Enemy(c.blocker, Vec2(0, 20), TANK));
        if (c.blockingWreck)
            wrecks->addWreck(new Wreck(c.blocker, WRECK_TANK));
        const unsigned int before = enemys->getNrEnemys();
        world::scriptedRand = {0};
        // The draw gives the tank's left edge and the centre is half a width further right, so the
        // wanted centre is put in less hw.
        for (int x : c.xs)
            world::scriptedRand.push_back(x - hw);
        world::scriptedRand.push_back(0);
        world::scriptedRand.push_back(0);
        world::scriptedRand.push_back(0);
        enemys->generateEnemys(101);
        ASSERT_EQ(enemys->getNrEnemys(), before + 1) << c.name;
        Enemy* e = enemys->getEnemy(before);
        EXPECT_EQ(e->getType(), TANK);
        EXPECT_FLOAT_EQ(e->getPos().getX(), c.placedAt) << c.name;
        // On the ground's pixel grid: the scroll position's fraction.
        EXPECT_FLOAT_EQ(e->getPos().getY(), float(-hh) + 0.25f) << c.name;
        world::scriptedRand.clear();
        renew(enemys);
        renew(wrecks);
    }
}

TEST_F(EnemyListTest, TankImageAsWideAsTheScreenIsNotPlaced)
{
    writeImage("./images/wideTank.bmp", 640, 20, 90, 90, 90);
    levelConfig->setString("./images/wideTank.bmp", LVL_ENEMY_TANK);
    onlyType(TANK);
    ::testing::internal::CaptureStdout();
    // An image as wide as the screen leaves no range of places to draw from. The list has to give
    // up before drawing and name the image in a single line.
    enemys->generateEnemys(101);
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(enemys->getNrEnemys(), 0u);
    EXPECT_NE(out.find("./images/wideTank.bmp"), std::string::npos) << out;
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1);
    // The timer starts again even though nothing was placed, so the message can return only once
    // per delay and not in every frame.
    EXPECT_EQ(enemys->getTimeToNextEnemy(), 100);
}

TEST_F(EnemyListTest, TimersStandStillWhileABossIsInPlay)
{
    onlyType(FIGHTER);
    EXPECT_TRUE(enemys->minibossDead());
    enemys->bossTime(2);
    EXPECT_FALSE(enemys->minibossDead());
    const int enemyTimer = enemys->getTimeToNextEnemy();
    const int formationTimer = enemys->getTimeToNextFormation();
    // 5000 ms would let many 100 ms delays run out. With the boss in play the timers keep their
    // values and the boss stays the only enemy.
    enemys->generateEnemys(5000);
    EXPECT_EQ(enemys->getTimeToNextEnemy(), enemyTimer);
    EXPECT_EQ(enemys->getTimeToNextFormation(), formationTimer);
    EXPECT_EQ(enemys->getNrEnemys(), 1u);
    enemys->getEnemy(0)->setHitpoints(0);
    enemys->deleteExpiredEnemys();
    EXPECT_TRUE(enemys->bossDead());
    EXPECT_EQ(enemys->getBossActive(), 0);
    // With the boss deleted the old timer goes on from where it stood, so 101 ms are enough for a
    // fighter. The one enemy counted is that new one.
    enemys->generateEnemys(101);
    EXPECT_EQ(enemys->getNrEnemys(), 1u);
}

TEST_F(EnemyListTest, FirstBossIsDeadOnlyWhenItsLastPartIsGone)
{
    enemys->bossTime(1);
    ASSERT_EQ(enemys->getNrEnemys(), 5u);
    EXPECT_EQ(enemys->getNrEnemysGenerated(), 5);
    ASSERT_EQ(wrecks->getNrWrecks(), 1u);
    EXPECT_EQ(wrecks->getWreck(0)->getType(), WRECK_BOSS_1_BACKGROUND);
    const EnemyType order[] = {BOSS_1_MAIN_GUN, BOSS_1_SHOT_BATTERY_LEFT, BOSS_1_SHOT_BATTERY_RIGHT,
                               BOSS_1_ROCKET_LAUNCHER, BOSS_1_ROCKET_LAUNCHER};
    for (unsigned int i = 0; i < 5; ++i) {
        EXPECT_EQ(enemys->getEnemy(i)->getType(), order[i]);
    }
    // The first part is removed on each round, so index 0 is the next one each time. The boss
    // counts as active until the list has deleted the fifth; a part that is merely dead is not
    // enough.
    for (int left = 5; left > 0; --left) {
        EXPECT_FALSE(enemys->bossDead()) << left << " parts left";
        EXPECT_EQ(enemys->getBossActive(), 1);
        enemys->getEnemy(0)->doDamage(SPECIAL_SHOT_NUKE, -1);
        // The nuke's damage alone need not finish a part, so its hit points are set below zero as
        // well. The part then counts as killed, which the total of 5 below relies on.
        enemys->getEnemy(0)->setHitpoints(-1);
        enemys->deleteExpiredEnemys();
    }
    EXPECT_TRUE(enemys->bossDead());
    EXPECT_EQ(enemys->getBossActive(), 0);
    EXPECT_EQ(enemys->getNrEnemysKilled(), 5);
}

TEST_F(EnemyListTest, ArcadeKillsBringBannersAndBonuses)
{
    arcadeGame = true;
    Racer* r = addRacer(LIGHT_FIGHTER);
    struct Case {
        int killed, leftScreen;
        unsigned int banners;
        int points;
    };
    // Only kills count towards the bonus. 49 killed and 5 gone off the screen are 54 enemies fewer
    // but bring nothing; 50 kills bring one banner and 200 points. With 100 in one call both marks
    // are passed, giving two banners and 400.
    const Case cases[] = {{49, 5, 0, 0}, {50, 0, 1, 200}, {100, 3, 2, 400}};
    for (const Case& c : cases) {
        renew(enemys);
        renew(banners);
        // Taking the fighter's own points away brings the score to 0, so each case can expect its
        // points alone.
        r->receivePoints(-r->getPoints());
        for (int i = 0; i < c.killed; ++i)
            enemys->addEnemy(new Enemy(Vec2(100, 100), Vec2(0, 0), FIGHTER));
        for (int i = 0; i < c.leftScreen; ++i)
            enemys->addEnemy(new Enemy(Vec2(100, 990), Vec2(0, 0), FIGHTER));
        // The enemies to be killed were added first, so they have the indices 0 to killed - 1.
        // Those behind them keep their hit points and expire only by their place below the screen.
        for (int i = 0; i < c.killed; ++i)
            enemys->getEnemy(unsigned(i))->setHitpoints(0);
        enemys->deleteExpiredEnemys();
        EXPECT_EQ(enemys->getNrEnemys(), 0u);
        EXPECT_EQ(enemys->getNrEnemysKilled(), c.killed);
        EXPECT_EQ(banners->getNrBanners(), c.banners) << c.killed;
        EXPECT_EQ(r->getPoints(), c.points) << c.killed;
    }
    // A formation shot down brings praise and 100 points; one that flew off
    // the screen brings nothing.
    struct FormationCase {
        float y;
        int points;
    };
    // The members are shot in all three cases, so only the formation's height decides: up to 879
    // it was shot down, from 880 on it counts as having left.
    const FormationCase formations[] = {{300, 100}, {879, 100}, {880, 0}};
    for (const FormationCase& c : formations) {
        renew(enemys);
        renew(banners);
        r->receivePoints(-r->getPoints());
        Formation* f = new Formation(FORMATION_LINE, Vec2(300, c.y), Vec2(0, 40), 3, 0, 0, FORMATION_SP_NONE);
        enemys->addFormation(f);
        for (unsigned int i = 0; i < enemys->getNrEnemys(); ++i)
            enemys->getEnemy(i)->setHitpoints(0);
        enemys->deleteExpiredEnemys();
        EXPECT_EQ(enemys->getNrFormations(), 0u) << "gone in the same call";
        EXPECT_EQ(r->getPoints(), c.points) << c.y;
        EXPECT_EQ(banners->getNrBanners(), c.points ? 1u : 0u) << c.y;
    }
}

// ---- Formations ----

TEST_F(WorldTest, VOfSevenStartsAtItsPlaces)
{
    // The formation stands on the stack but adds its members to the global enemy list. The seven
    // places are 50 px apart both ways: member 0 is at 300 - 150 and -100 + 75, member 3 at the
    // tip, 75 px above the centre.
    Formation f(FORMATION_V, Vec2(300, -100), Vec2(0, 40), 7, 0, 0, FORMATION_SP_NONE);
    const Vec2 expected[] = {Vec2(150, -25), Vec2(200, -75), Vec2(250, -125), Vec2(300, -175),
                             Vec2(350, -125), Vec2(400, -75), Vec2(450, -25)};
    ASSERT_EQ(f.getNrInvolved(), 7);
    ASSERT_EQ(enemys->getNrEnemys(), 7u);
    for (int i = 0; i < 7; ++i) {
        EXPECT_FLOAT_EQ(f.getMember(i)->getPos().getX(), expected[i].getX()) << i;
        EXPECT_FLOAT_EQ(f.getMember(i)->getPos().getY(), expected[i].getY()) << i;
        EXPECT_EQ(f.getMember(i)->getType(), FIGHTER);
        EXPECT_FLOAT_EQ(f.getMember(i)->getVel().getY(), 40);
    }
    // The enemy sets: bombers, and fighters and bombers alternating.
    Formation bombers(FORMATION_BLOCK, Vec2(300, -100), Vec2(0, 40), 3, 2, 0, FORMATION_SP_NONE);
    // A formation with a shot pattern of its own marks its members as fired by it, so that they do
    // not also shoot on their own timers.
    Formation mixed(FORMATION_LINE, Vec2(300, -100), Vec2(0, 40), 4, 3, 0, FORMATION_SP_VOLLEY_FAST);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(bombers.getMember(i)->getType(), BOMBER);
    }
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(mixed.getMember(i)->getType(), i % 2 ? BOMBER : FIGHTER);
        EXPECT_TRUE(mixed.getMember(i)->isFiredByFormation());
    }
    // Reverse V: the V mirrored.
    Formation reverse(FORMATION_REVERSE_V, Vec2(0, 0), Vec2(0, 0), 3, 0, 0, FORMATION_SP_NONE);
    EXPECT_FLOAT_EQ(reverse.getMember(0)->getPos().getY(), -25);
    EXPECT_FLOAT_EQ(reverse.getMember(1)->getPos().getY(), 25);
}

// Every assignment of members to places, by brute force: the smallest
// largest move, and the first assignment reaching it when the orderings are
// tried from the one after the identity on, the identity last.
std::vector<int> bestAssignment(const std::vector<Vec2>& from, const std::vector<Vec2>& to)
{
    // Entry i of the result is the place for member i. The work grows with the factorial of the
    // members: seven give 5040 orderings, which is still quick, but a few more would not be.
    const int n = int(from.size());
    std::vector<std::vector<int>> orderings;
    std::vector<int> current;
    std::vector<bool> used(n, false);
    // Lexicographic order by construction: smaller digits first.
    std::function<void()> build = [&]() {
        if (int(current.size()) == n) {
            orderings.push_back(current);
            return;
        }
        for (int v = 0; v < n; ++v) {
            if (used[v])
                continue;
            used[v] = true;
            current.push_back(v);
            build();
            current.pop_back();
            used[v] = false;
        }
    };
    build();
    // The identity is the first in lexicographic order and moves to the end here. For three
    // members the order of trial becomes 021, 102, 120, 201, 210, 012. It matters only when
    // several orderings are equally good.
    std::rotate(orderings.begin(), orderings.begin() + 1, orderings.end());
    double best = 1e9;
    std::vector<int> chosen;
    for (const std::vector<int>& o : orderings) {
        double worst = 0;
        for (int i = 0; i < n; ++i)
            worst = std::max(worst, double(std::hypot(to[o[i]].getX() - from[i].getX(), to[o[i]].getY() - from[i].getY())));
        // The strict comparison keeps the first of equal orderings, so the tie goes to the one
        // tried earliest.
        if (worst < best) {
            best = worst;
            chosen = o;
        }
    }
    return chosen;
}

TEST_F(WorldTest, FormationReformsWithTheSmallestLargestMove)
{
    struct Case {
        FormationType type;
        int members;
        int lost;
        std::vector<Vec2> places; // of the smaller formation, from the centre
        Vec2 shift;               // members moved off their places first
    };
    const Case cases[] = {
        {FORMATION_LINE, 6, 0, {{-120, 0}, {-60, 0}, {0, 0}, {60, 0}, {120, 0}}, Vec2(0, 0)},
        {FORMATION_LINE, 6, 3, {{-120, 0}, {-60, 0}, {0, 0}, {60, 0}, {120, 0}}, Vec2(0, 0)},
        {FORMATION_V, 5, 2, {{-80, 25}, {-30, -25}, {30, -25}, {80, 25}}, Vec2(0, 0)},
        {FORMATION_BLOCK, 7, 6, {{-60, -30}, {-60, 30}, {0, -30}, {0, 30}, {60, -30}, {60, 30}}, Vec2(37, -11)},
    };
    for (const Case& c : cases) {
        Formation f(c.type, Vec2(300, 200), Vec2(0, 0), c.members, 0, 0, FORMATION_SP_NONE);
        enemys->addFormation(nullptr);
        for (unsigned int i = 0; i < enemys->getNrEnemys(); ++i) {
            Enemy* e = enemys->getEnemy(i);
            e->setNewRelTargetPos(c.shift);
            // Members slide at 40 px/s, so the time is the distance divided by 40. The shift (37,
            // -11) is 38.6 px long and needs 965 ms. A zero shift gives 0 ms and leaves the
            // members in place.
            e->move(int(c.shift.length() / 40 * 1000 + 0.5f));
        }
        Enemy* victim = f.getMember(c.lost);
        // The order matters: the formation is told of the loss while the enemy still exists, and
        // only then does the list delete it. The other way round the formation would hold a
        // pointer to a deleted member.
        victim->setHitpoints(0);
        // The list tells every formation; this one is not owned by the list.
        f.enemyKilled(victim);
        enemys->deleteExpiredEnemys();
        // An update of 0 ms makes the formation take its new shape without moving or firing on, so
        // the positions read below are those the assignment started from.
        f.update(0);
        ASSERT_EQ(f.getNrInvolved(), c.members - 1);
        std::vector<Vec2> from, to;
        for (int i = 0; i < f.getNrInvolved(); ++i)
            from.push_back(f.getMember(i)->getPos());
        for (const Vec2& p : c.places)
            to.push_back(Vec2(300, 200) + p);
        const std::vector<int> oracle = bestAssignment(from, to);
        for (int i = 0; i < f.getNrInvolved(); ++i) {
            // The target is kept relative to where the member is now, so its position has to be
            // added before it can be compared with a place on the screen.
            const Vec2 target = from[i] + f.getMember(i)->getRelTargetPos();
            EXPECT_NEAR(target.getX(), to[oracle[i]].getX(), 1e-3) << c.type << " member " << i;
            EXPECT_NEAR(target.getY(), to[oracle[i]].getY(), 1e-3) << c.type << " member " << i;
        }
        renew(enemys);
    }
}

// A difficulty file asks for formations larger than the place tables: the
// members sit on the centre, and each placing says so, until the formation
// is small enough for its table again.
TEST_F(WorldTest, AFormationLargerThanItsPlaceTableFormsOnItsCentre)
{
    folder.dir().write("cfg/gorlaxDifficulty1.cfg", "FORMATION_MAX_NR_ENEMYS_V=9\n");
    // The capture starts before the difficulty is loaded and the text is compared as a whole
    // below, so loading the file must not print anything either.
    testing::internal::CaptureStdout();
    loadDifficulty(1);
    Formation f(FORMATION_V, Vec2(300, -100), Vec2(0, 0), 9, 0, 0, FORMATION_SP_NONE);
    enemys->addFormation(nullptr);
    EXPECT_EQ(f.getNrInvolved(), 9);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(f.getMember(i)->getPos().getX(), 300) << i;
        EXPECT_EQ(f.getMember(i)->getPos().getY(), -100) << i;
    }
    // The size goes from 9 to 8 and then to 7. Eight is still too many and gives the second
    // message; seven fits the table, so the last update says nothing and hands out real places.
    for (int lost = 1; lost <= 2; ++lost) {
        Enemy* victim = f.getMember(0);
        victim->setHitpoints(0);
        f.enemyKilled(victim);
        enemys->deleteExpiredEnemys();
        f.update(0);
    }
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "fillTargetPosFormationV: too many enemys involved: 9\n"
                   "fillTargetPosFormationV: too many enemys involved: 8\n");
    // Seven left: the V of seven, each member to its place.
    ASSERT_EQ(f.getNrInvolved(), 7);
    const std::vector<Vec2> places = {{-150, 75}, {-100, 25}, {-50, -25}, {0, -75}, {50, -25}, {100, 25}, {150, 75}};
    std::vector<Vec2> from, to;
    for (int i = 0; i < 7; ++i)
        from.push_back(f.getMember(i)->getPos());
    for (const Vec2& p : places)
        to.push_back(Vec2(300, -100) + p);
    // All seven members start from the same point, so every assignment has the same largest move,
    // about 168 px to an outer place. The rule for ties alone decides, and it picks the ordering
    // with the last two members swapped.
    const std::vector<int> oracle = bestAssignment(from, to);
    for (int i = 0; i < 7; ++i) {
        const Vec2 target = from[i] + f.getMember(i)->getRelTargetPos();
        EXPECT_NEAR(target.getX(), to[oracle[i]].getX(), 1e-3) << i;
        EXPECT_NEAR(target.getY(), to[oracle[i]].getY(), 1e-3) << i;
    }
}

TEST_F(WorldTest, ChooseNewTypeKeepsToTypesThatFit)
{
    Formation block(FORMATION_BLOCK, Vec2(300, 100), Vec2(0, 0), 7, 0, 0, FORMATION_SP_NONE);
    world::scriptedRand = {2, 2, 0};
    block.chooseNewFormationType(); // line (max 6) does not fit, then the V
    EXPECT_EQ(block.getType(), FORMATION_V);
    // The search gives up after ten types that do not fit and keeps the present one, so a size
    // that suits no other type cannot hold it forever.
    world::scriptedRand = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    block.chooseNewFormationType(); // ten draws of the line: stays
    EXPECT_EQ(block.getType(), FORMATION_V);
}

TEST_F(WorldTest, FormationShotPatternsFireInTheirOrder)
{
    struct Case {
        FormationShotPattern pattern;
        std::vector<int> order;
    };
    const Case cases[] = {
        {FORMATION_SP_LEFT_RIGHT_FAST, {1, 2, 0, 1, 2}},
        {FORMATION_SP_LEFT_RIGHT_MEDIUM, {1, 2, 0}},
        {FORMATION_SP_RIGHT_LEFT_FAST, {2, 1, 0, 2, 1}},
        {FORMATION_SP_RIGHT_LEFT_MEDIUM, {2, 1, 0}},
    };
    // The pause grows with the maximum size divided by the members left. Setting the maximum to
    // the three members makes that 1, so one plain delay per step is exactly one shot.
    FORMATION_MAX_NR_ENEMYS[FORMATION_LINE] = 3; // no stretching of the pauses
    for (const Case& c : cases) {
        Formation f(FORMATION_LINE, Vec2(300, 200), Vec2(0, 0), 3, 0, 0, c.pattern);
        const int delay = FORMATION_SP_PRIM_DELAY[c.pattern];
        std::vector<int> fired;
        f.update(101);
        for (size_t k = 1; k < c.order.size(); ++k)
            f.update(delay);
        // A shot starts at the x of the member that fired it. The members stand still at three
        // different x values and nothing moves the shots, so an exact comparison finds the
        // shooter.
        for (unsigned int i = 0; i < shots->getNrShots(); ++i)
            for (int m = 0; m < 3; ++m)
                if (shots->getShot(i)->getPos().getX() == f.getMember(m)->getPos().getX())
                    fired.push_back(m);
        EXPECT_EQ(fired, c.order) << c.pattern;
        renew(shots);
    }
}

TEST_F(WorldTest, LostMembersStretchTheVolleyPause)
{
    struct Case {
        int lost;
        int nextFire;
    };
    // Volley fast: 500 + rand() % 1001, the draw scripted to 0; 7 of 7, then
    // 4 of 7 (7/4 times as long).
    const Case cases[] = {{0, 499}, {3, 874}, {6, 3499}};
    for (const Case& c : cases) {
        Formation f(FORMATION_V, Vec2(300, 200), Vec2(0, 0), 7, 0, 0, FORMATION_SP_VOLLEY_FAST);
        // Member 0 is reported again and again because the others move up when it goes. The
        // survivors alone fire, hence 7 less the lost ones below.
        for (int i = 0; i < c.lost; ++i)
            f.enemyKilled(f.getMember(0));
        world::scriptedRand = {0};
        f.update(101);
        EXPECT_EQ(f.getNextFirePrim(), c.nextFire) << c.lost;
        EXPECT_EQ(shots->getNrShots(), unsigned(7 - c.lost));
        renew(shots);
    }
}

TEST_F(WorldTest, FormationWithoutMembersNeverFires)
{
    FORMATION_MAX_NR_ENEMYS[FORMATION_V] = 0;
    // The maximum of 0 overrides the five members asked for, so the formation is empty and expired
    // from the start. Its update must end before it works out a pause from the number of members
    // left.
    Formation f(FORMATION_V, Vec2(300, 200), Vec2(0, 40), 5, 0, 0, FORMATION_SP_VOLLEY_FAST);
    EXPECT_EQ(f.getNrInvolved(), 0);
    EXPECT_TRUE(f.isExpired());
    f.update(5000);
    EXPECT_EQ(shots->getNrShots(), 0u);
    EXPECT_EQ(enemys->getNrEnemys(), 0u);
}

// ---- Wrecks, items, banners ----

TEST_F(WorldTest, WrecksScrollAndLeavePastTheBottom)
{
    wrecks->addWreck(nullptr);
    EXPECT_EQ(wrecks->getNrWrecks(), 0u);
    wrecks->addWreck(new Wreck(Vec2(100, 100), WRECK_FIGHTER));
    scrollingOn = false;
    wrecks->updateWrecks(5000);
    EXPECT_FLOAT_EQ(wrecks->getWreck(0)->getPos().getY(), 100);
    scrollingOn = true;
    // At the ground's 20 px/s 19 s are 380 px, which brings the wreck from 100 to exactly 480. It
    // is still kept there; the next millisecond takes it past the edge and it is deleted.
    wrecks->updateWrecks(19000);
    wrecks->deleteExpiredWrecks();
    ASSERT_EQ(wrecks->getNrWrecks(), 1u);
    EXPECT_FLOAT_EQ(wrecks->getWreck(0)->getPos().getY(), 480);
    wrecks->updateWrecks(1);
    wrecks->deleteExpiredWrecks();
    EXPECT_EQ(wrecks->getNrWrecks(), 0u);
    // Expiring every wreck, then the destroyed boss.
    wrecks->addWreck(new Wreck(Vec2(100, 100), WRECK_TANK));
    wrecks->addWreck(new Wreck(Vec2(200, 100), WRECK_BOSS_1_MAIN_GUN));
    // Only the wrecks present at this moment are marked. The destroyed boss has to be added
    // afterwards, or it would go with the rest.
    wrecks->expireWrecks();
    wrecks->addWreck(new Wreck(Vec2(320, 70), WRECK_BOSS_1_DESTROYED));
    wrecks->deleteExpiredWrecks();
    ASSERT_EQ(wrecks->getNrWrecks(), 1u);
    EXPECT_EQ(wrecks->getWreck(0)->getType(), WRECK_BOSS_1_DESTROYED);
}

TEST_F(WorldTest, ItemsComeOnlyOfTypesAFighterInPlayCanUse)
{
    struct Case {
        std::vector<int> ships;
        std::vector<int> draws; // item types the weighted draw gives
        int made;               // -1: none
    };
    // Types 8 and 9 are refused for a light fighter, and 3, 4 and 10 for a heavy one. One fighter
    // that can use the type is enough, so 8 passes when both are in play. After ten refused draws,
    // or with no fighter at all, no item is made.
    const Case cases[] = {
        {{LIGHT_FIGHTER}, {8, 9, 8, 9, 8, 9, 8, 9, 8, 9}, -1},
        {{LIGHT_FIGHTER}, {8, 9, 10}, 10},
        {{HEAVY_FIGHTER}, {3, 4, 10, 9}, 9},
        {{LIGHT_FIGHTER, HEAVY_FIGHTER}, {8}, 8},
        {{}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, -1},
    };
    for (const Case& c : cases) {
        for (size_t i = 0; i < c.ships.size(); ++i)
            addRacer(c.ships[i], int(i));
        // Weights 1 each: rand() % 11 is the type.
        for (int& w : ITEM_APPEAR_CHANCES)
            w = 1;
        world::scriptedRand.assign(c.draws.begin(), c.draws.end());
        items->generateItemNow(Vec2(200, 200), Vec2(0, 10));
        if (c.made < 0) {
            EXPECT_EQ(items->getNrItems(), 0u);
        } else {
            ASSERT_EQ(items->getNrItems(), 1u);
            EXPECT_EQ(items->getItem(0)->getType(), c.made);
        }
        renew(items);
        renew(racers);
    }
}

TEST_F(WorldTest, ItemsAreClampedAndDriftDownNearTheTop)
{
    addRacer(LIGHT_FIGHTER);
    struct Case {
        Vec2 pos, vel;
        Vec2 expectedPos, expectedVel;
    };
    // The centre is kept between x 10 and 630 so that the item stays on the screen. One that would
    // rest near the top, at y 50, gets 5 px/s downwards; at y 100 it may stand still.
    const Case cases[] = {
        {Vec2(5, 200), Vec2(0, 10), Vec2(10, 200), Vec2(0, 10)},
        {Vec2(700, 200), Vec2(0, 10), Vec2(630, 200), Vec2(0, 10)},
        {Vec2(300, 50), Vec2(0, 0), Vec2(300, 50), Vec2(0, 5)},
        {Vec2(300, 100), Vec2(0, 0), Vec2(300, 100), Vec2(0, 0)},
    };
    for (const Case& c : cases) {
        world::scriptedRand = {0};
        items->generateItemNow(c.pos, c.vel);
        ASSERT_EQ(items->getNrItems(), 1u);
        Item* item = items->getItem(0);
        EXPECT_FLOAT_EQ(item->getPos().getX(), c.expectedPos.getX());
        EXPECT_FLOAT_EQ(item->getPos().getY(), c.expectedPos.getY());
        EXPECT_FLOAT_EQ(item->getVel().getY(), c.expectedVel.getY());
        renew(items);
    }
}

TEST_F(WorldTest, ItemExpiresAtExactlyItsLifetime)
{
    items->addItem(new Item(Vec2(300, 100), Vec2(0, 20), ITEM_NUKE));
    // One millisecond short of the lifetime the item must survive, and reaching it is enough to
    // expire. Explosions and banners differ: their time has to be exceeded.
    items->updateItems(ITEM_LIFETIME - 1);
    items->expireItems();
    ASSERT_EQ(items->getNrItems(), 1u);
    items->updateItems(1);
    EXPECT_TRUE(items->getItem(0)->isExpired());
    items->expireItems();
    EXPECT_EQ(items->getNrItems(), 0u);
    // The timer's items come from above the screen, 150..489 wide.
    ITEM_APPEAR_DELAY = 100;
    ITEM_APPEAR_RAND_DELAY = 1;
    addRacer(LIGHT_FIGHTER);
    // A list of its own is made after the delays are set, so that its first timer follows them.
    // The random delay of 1 adds nothing, as a remainder by 1 is 0.
    ItemList timed;
    // The draw of 339 is the largest for x, giving 150 + 339 = 489, the right end of the range. A
    // fighter has to be in play, or no type would be accepted.
    world::scriptedRand = {0, 5, 15, 339, 0};
    timed.update(101);
    ASSERT_EQ(timed.getNrItems(), 1u);
    EXPECT_FLOAT_EQ(timed.getItem(0)->getPos().getX(), 489);
    EXPECT_FLOAT_EQ(timed.getItem(0)->getPos().getY(), -20);
    EXPECT_FLOAT_EQ(timed.getItem(0)->getVel().getX(), 5);
    EXPECT_FLOAT_EQ(timed.getItem(0)->getVel().getY(), 25);
    EXPECT_EQ(timed.getTimeNextItemAppear(), 100);
}

TEST_F(WorldTest, BannersQueueUp)
{
    // Three corner banners: 2000 ms each, one after the other.
    for (int i = 0; i < 3; ++i)
        banners->addBanner(BANNER_ITEM_NUKE_COLLECTED, BANNER_MODE_ITEM_COLLECTED_SINGLE_PLAYER, BANNER_BONUS_NONE);
    struct Step {
        int until;
        unsigned int left;
    };
    // A corner banner goes in the first update past 2000 ms, so with steps of 100 ms each takes
    // 2100. The next one starts to age only after that: the ends fall at 2100, 4200 and 6300, and
    // the step before each still shows the banner.
    const Step steps[] = {{2000, 3}, {2100, 2}, {4100, 2}, {4200, 1}, {6200, 1}, {6300, 0}};
    int t = 0;
    for (const Step& s : steps) {
        while (t < s.until) {
            banners->update(100);
            banners->expireBanners();
            t += 100;
        }
        EXPECT_EQ(banners->getNrBanners(), s.left) << "at " << t;
    }
    // A flying banner lets the next one in once it is older than 2999 ms.
    banners->addBanner(BANNER_HEALTH, BANNER_MODE_FLY_FROM_LEFT, BANNER_BONUS_NONE);
    banners->addBanner(BANNER_HEALTH, BANNER_MODE_FROM_TOP, BANNER_BONUS_NONE);
    Banner* first = banners->getBanner(0);
    Banner* second = banners->getBanner(1);
    for (int i = 0; i < 29; ++i)
        banners->update(100);
    EXPECT_EQ(first->getTimeLived(), 2900);
    EXPECT_EQ(second->getTimeLived(), 0);
    // The thirtieth update brings the first banner to 3000 ms, above 2999, and the second already
    // ages in that same call.
    banners->update(100);
    EXPECT_EQ(second->getTimeLived(), 100);
    for (int i = 0; i < 20; ++i) {
        banners->update(100);
        banners->expireBanners();
    }
    EXPECT_EQ(first->getTimeLived(), 5000);
    EXPECT_EQ(banners->getNrBanners(), 2u);
    // At 5000 ms the first banner is still there and this update takes it to 5100. The second has
    // then lived 100 + 2000 + 100 = 2200 ms and moves up to index 0.
    banners->update(100);
    banners->expireBanners();
    ASSERT_EQ(banners->getNrBanners(), 1u);
    EXPECT_EQ(banners->getBanner(0), second);
    EXPECT_EQ(second->getTimeLived(), 2200);
}

TEST_F(WorldTest, FlyingBannerReachesTheCentreAtOneSecond)
{
    SDL_Surface* image = imageCache.loadSurface(BANNER_FILES[BANNER_EXCELLENT], true);
    const int w = image->w, h = image->h;
    Banner b(BANNER_EXCELLENT, BANNER_MODE_FLY_FROM_LEFT, BANNER_BONUS_100);
    EXPECT_FLOAT_EQ(b.getPos().getX(), -1000);
    b.update(500);
    // The banner flies in during the first second from just left of the screen. For a width of 200
    // it starts at -200, is at 210 - 200 = 10 after half a second and at 220 after a whole one,
    // which is the centre, (640 - 200) / 2.
    EXPECT_FLOAT_EQ(b.getPos().getX(), 0.5f * float((w + 640) / 2) - float(w));
    EXPECT_FLOAT_EQ(b.getPos().getY(), float(200 - h / 2));
    b.update(500);
    EXPECT_FLOAT_EQ(b.getPos().getX(), float((640 - w) / 2));
    b.update(3000);
    // At 4000 ms the banner is on its way out to the right, half of the flying distance past the
    // centre: 210 + 220 = 430 for a width of 200. It has waited in the centre in between.
    EXPECT_FLOAT_EQ(b.getPos().getX(), 0.5f * float((w + 640) / 2) + float((640 - w) / 2));
    EXPECT_FALSE(b.isExpired());
    b.update(1001);
    EXPECT_TRUE(b.isExpired());
    // Random mode: one of the flying modes, with its 5000 ms.
    world::scriptedRand = {7};
    Banner r(BANNER_HEIHO, BANNER_MODE_RANDOM, BANNER_BONUS_NONE);
    EXPECT_EQ(r.getMode(), BANNER_MODE_FROM_TOP);
    // Exactly 5000 ms is not past the lifetime of a flying banner, so the mode picked at random
    // must have brought that time with it and not the 2000 ms of the corner banners.
    r.update(5000);
    EXPECT_FALSE(r.isExpired());
}

} // namespace
