// The player's fighter: damage, repair, points, items, the sprite frames,
// its weapons and its status display.
#include "worldfixture.h"

#include "banner.h"
#include "bannerlist.h"
#include "enemys.h"
#include "gameglobals.h"
#include "gameparameters.h"
#include "imagecache.h"
#include "item.h"
#include "itemlist.h"
#include "racer.h"
#include "racerlist.h"
#include "resourcenames.h"
#include "shot.h"
#include "shotlist.h"
#include "explosionlist.h"
#include "settings.h"
#include "wrecklist.h"

#include <cmath>
#include <fstream>
#include <tuple>

namespace {

// Adds only a helper. The lists, the clock and the scripted random numbers come from WorldTest,
// and the table tests renew the lists they touched after each row so that index 0 means the new
// object again.
class FighterTest : public WorldTest {
protected:
    // Copies the pointers in firing order and leaves the shots in the list, so the result has to
    // be read before the list is renewed.
    std::vector<Shot*> takeShots()
    {
        std::vector<Shot*> out;
        for (unsigned int i = 0; i < shots->getNrShots(); ++i)
            out.push_back(shots->getShot(i));
        return out;
    }
};

TEST_F(FighterTest, ShieldTakesWhatItCanAndTheHullTheRest)
{
    // The shield absorbs a hit no larger than its rounded value. After 189.4 it holds 10.6,
    // rounded 11: a hit of 11 is absorbed and leaves -0.4, while a hit of 12 empties it and passes
    // 12 - 10.6 = 1.4 on to the hull. An absorbed hit, even one of 0, starts the glow, and a later
    // hit that breaks through does not end it.
    struct Case {
        const char* name;
        std::vector<float> hits;
        float shield, damage;
        bool glow, dead;
    };
    // A light fighter starts with shield 200 and hull 200.
    const Case cases[] = {
        {"exactly the shield", {200}, 0, 200, true, false},
        {"one more than the shield", {201}, 0, 199, false, false},
        {"rounded shield absorbs its nearest", {189.4f, 11}, -0.4f, 200, true, false},
        {"one past the rounded shield", {189.4f, 12}, 0, 198.6f, true, false},
        {"hull at exactly 0 is alive", {400}, 0, 0, false, false},
        {"anything past the hull kills", {400, 0.5f}, 0, -0.5f, false, true},
        {"nothing at all", {0}, 200, 200, true, false},
    };
    for (const Case& c : cases) {
        Racer* r = addRacer(LIGHT_FIGHTER);
        // The hits land one after another with no game time between them, so a glow from the first
        // is still there after the second.
        for (float h : c.hits)
            r->receiveDamage(h);
        EXPECT_NEAR(r->getShield(), c.shield, 1e-3) << c.name;
        EXPECT_NEAR(r->getDamage(), c.damage, 1e-3) << c.name;
        EXPECT_EQ(r->isShieldGlowing(), c.glow) << c.name;
        EXPECT_EQ(r->isDead(), c.dead) << c.name;
        racers->deleteDeadRacers();
        renew(racers);
    }
}

TEST_F(FighterTest, EnemyShotsDealTheirDamageAndOthersNone)
{
    Racer* r = addRacer(LIGHT_FIGHTER);
    // The normal shot costs 8 points, 200 to 192, and the tank rocket 25, 192 to 167.
    r->doDamage(ENEMY_SHOT_NORMAL);
    EXPECT_FLOAT_EQ(r->getShield(), 192);
    r->doDamage(ENEMY_SHOT_TANK_ROCKET);
    EXPECT_FLOAT_EQ(r->getShield(), 167);
    ::testing::internal::CaptureStdout();
    // A player's own shot type only prints a message and must leave the shield alone.
    r->doDamage(SHOT_NORMAL);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Racer::doDamage: unexpected shotType: 0\n");
    EXPECT_FLOAT_EQ(r->getShield(), 167);
}

TEST_F(FighterTest, RepairFillsTheHullThenTheShieldUpToItsMaximum)
{
    struct Case {
        float hit, repair, shield, damage;
    };
    // A hit of 300 leaves shield 0 and hull 100. A repair of 150 then puts 100 into the hull and
    // the remaining 50 into the shield, and one of 1000 loses what exceeds 200 in each. An intact
    // fighter gains nothing.
    const Case cases[] = {
        {300, 50, 0, 150},    // the hull only
        {300, 150, 50, 200},  // hull full, the rest to the shield
        {300, 1000, 200, 200}, // the shield is capped
        {0, 10, 200, 200},
    };
    for (const Case& c : cases) {
        Racer* r = addRacer(LIGHT_FIGHTER);
        r->receiveDamage(c.hit);
        r->repair(c.repair);
        EXPECT_FLOAT_EQ(r->getShield(), c.shield) << c.hit << " " << c.repair;
        EXPECT_FLOAT_EQ(r->getDamage(), c.damage) << c.hit << " " << c.repair;
        renew(racers);
    }
}

TEST_F(FighterTest, EachShipTypePicksUpWhatItCanUse)
{
    // The state expected after one pick-up by a new, damaged fighter. An item the ship cannot use
    // stays in the world and shows no banner.
    struct Case {
        int item;
        int ship;
        bool consumed;
        int primary;         // -1: not checked
        int owns;            // secondary weapon owned afterwards, -1: none checked
        int activeSecondary; // -1: not checked
        int special;         // special whose ammunition is checked, 0: none
        int ammo;
        int activeSpecial;   // -1: not checked
        float damage;        // hull afterwards, NAN: not checked
    };
    const int L = LIGHT_FIGHTER, H = HEAVY_FIGHTER;
    const float X = NAN;
    // The same item gives each ship its own weapon: the double dumbfire is 101 for the light
    // fighter and 107 for the heavy one. The dumbfire also becomes the active weapon, whereas the
    // kick-ass rocket is only added and the single dumbfire, 100 or 106, stays active. A nuke
    // becomes the active special of the light fighter, but the heavy one stays on its deflector.
    const Case cases[] = {
        {ITEM_PRIMARY_UPGRADE, L, true, 1, -1, -1, 0, 0, -1, X},
        {ITEM_PRIMARY_UPGRADE, H, true, 6, -1, -1, 0, 0, -1, X},
        {ITEM_DUMBFIRE_DOUBLE, L, true, -1, 101, 101, 0, 0, -1, X},
        {ITEM_DUMBFIRE_DOUBLE, H, true, -1, 107, 107, 0, 0, -1, X},
        {ITEM_KICK_ASS_ROCKET, L, true, -1, 102, 100, 0, 0, -1, X},
        {ITEM_KICK_ASS_ROCKET, H, true, -1, 108, 106, 0, 0, -1, X},
        {ITEM_HELLFIRE, L, true, -1, 103, -1, 0, 0, -1, X},
        {ITEM_HELLFIRE, H, false, -1, -1, -1, 0, 0, -1, X},
        {ITEM_MACHINE_GUN, L, true, -1, 104, -1, 0, 0, -1, X},
        {ITEM_MACHINE_GUN, H, false, -1, -1, -1, 0, 0, -1, X},
        // Both have 150 hull points less than their maximum.
        {ITEM_HEALTH, L, true, -1, -1, -1, 0, 0, -1, 150},
        {ITEM_HEALTH, H, true, -1, -1, -1, 0, 0, -1, 500},
        {ITEM_HEATSEEKER, L, true, -1, -1, -1, SPECIAL_HEATSEEKER, 70, SPECIAL_HEATSEEKER, X},
        {ITEM_HEATSEEKER, H, true, -1, -1, -1, SPECIAL_HEATSEEKER, 70, SPECIAL_HEATSEEKER, X},
        {ITEM_NUKE, L, true, -1, -1, -1, SPECIAL_NUKE, 2, SPECIAL_NUKE, X},
        {ITEM_NUKE, H, true, -1, -1, -1, SPECIAL_NUKE, 3, SPECIAL_DEFLECTOR, X},
        {ITEM_DEFLECTOR, L, false, -1, -1, -1, SPECIAL_DEFLECTOR, 0, SPECIAL_NONE, X},
        {ITEM_DEFLECTOR, H, true, -1, -1, -1, SPECIAL_DEFLECTOR, 2, SPECIAL_DEFLECTOR, X},
        {ITEM_LASER, L, false, -1, -1, -1, 0, 0, -1, X},
        {ITEM_LASER, H, true, -1, 109, -1, 0, 0, -1, X},
        {ITEM_ENERGY_BEAM, L, true, -1, 105, -1, 0, 0, -1, X},
        {ITEM_ENERGY_BEAM, H, false, -1, -1, -1, 0, 0, -1, X},
    };
    for (const Case& c : cases) {
        const std::string name = "item " + std::to_string(c.item) + " ship " + std::to_string(c.ship);
        Racer* r = addRacer(c.ship);
        // Empties the shield and takes 150 from the hull, so that a health item has something to
        // repair. The light fighter drops to hull 50, and the item brings it to 150.
        r->receiveDamage(r->getShield() + 150);
        // Placed on the fighter and at rest, so it can be picked up without moving the world.
        items->addItem(new Item(r->getPos(), Vec2(0, 0), c.item));
        r->pickUpItems();
        // A used item is only marked as expired and stays in the list, which is why it can still
        // be read here.
        EXPECT_EQ(items->getItem(0)->isExpired(), c.consumed) << name;
        // An assertion that stops the test, because the mode of banner 0 is read next.
        ASSERT_EQ(banners->getNrBanners(), c.consumed ? 1u : 0u) << name;
        if (c.consumed) {
            EXPECT_EQ(banners->getBanner(0)->getMode(), BANNER_MODE_ITEM_COLLECTED_SINGLE_PLAYER) << name;
        }
        if (c.primary >= 0) {
            EXPECT_EQ(r->getPrimaryShotType(), c.primary) << name;
        }
        if (c.owns >= 0) {
            EXPECT_TRUE(r->ownsSecondary(c.owns)) << name;
        }
        if (!c.consumed)
            for (int t = 101; t < 110; ++t) {
                // A refused item must not hand over any weapon. 106 is left out because the heavy
                // fighter owns it from the start, and the light fighter's 100 lies below the range
                // of the loop.
                EXPECT_FALSE(t != 106 && r->ownsSecondary(t)) << name << " owns " << t;
            }
        if (c.activeSecondary >= 0) {
            EXPECT_EQ(r->getActiveSecondary(), c.activeSecondary) << name;
        }
        if (c.special) {
            EXPECT_EQ(r->getSpecialAmmo(c.special), c.ammo) << name;
        }
        if (c.activeSpecial >= 0) {
            EXPECT_EQ(r->getActiveSpecial(), c.activeSpecial) << name;
        }
        // NAN marks the rows that do not check the hull. It is unequal even to itself, so only
        // isnan can find it.
        if (!std::isnan(c.damage)) {
            EXPECT_FLOAT_EQ(r->getDamage(), c.damage) << name;
        }
        renew(racers);
        renew(items);
        renew(banners);
    }
}

TEST_F(FighterTest, TopPrimaryUpgradeIsConsumedWithoutEffect)
{
    Racer* r = addRacer(LIGHT_FIGHTER);
    // 4 is the light fighter's highest primary weapon. One step further would be 5, which belongs
    // to the heavy fighter.
    r->setPrimaryShotType(4);
    items->addItem(new Item(r->getPos(), Vec2(0, 0), ITEM_PRIMARY_UPGRADE));
    r->pickUpItems();
    EXPECT_TRUE(items->getItem(0)->isExpired());
    EXPECT_EQ(r->getPrimaryShotType(), 4);
    EXPECT_EQ(banners->getNrBanners(), 1u);
}

TEST_F(FighterTest, ArcadePointsDropAtMostOneHealthItemPerCall)
{
    struct Case {
        float start, add;
        unsigned int items;
    };
    // An item drops when a call brings the score to a limit such as 2000 or 5000. From 2000,
    // adding 2999 ends at 4999 and drops nothing, while 3000 reaches 5000. Above 50000 even 100000
    // more points bring no item.
    const Case cases[] = {
        {1990, 3020, 1}, // crosses 2000 and 5000: one item
        {0, 1999, 0},
        {1999, 1, 1},
        {2000, 2999, 0},
        {2000, 3000, 1},
        {49999, 10000, 1},
        {50000, 100000, 0},
    };
    arcadeGame = true;
    for (const Case& c : cases) {
        Racer* r = addRacer(LIGHT_FIGHTER);
        r->receivePoints(c.start);
        // The starting points can drop an item of their own, as 2000 does, so the lists are
        // emptied before the call that is measured.
        renew(items);
        renew(banners);
        r->receivePoints(c.add);
        ASSERT_EQ(items->getNrItems(), c.items) << c.start << " + " << c.add;
        EXPECT_EQ(banners->getNrBanners(), c.items) << c.start << " + " << c.add;
        if (c.items) {
            Item* item = items->getItem(0);
            EXPECT_EQ(item->getType(), ITEM_HEALTH);
            // The item starts in the middle, 30 px above the top edge, and moves down into view.
            EXPECT_FLOAT_EQ(item->getPos().getX(), 320);
            EXPECT_FLOAT_EQ(item->getPos().getY(), -30);
            EXPECT_FLOAT_EQ(item->getVel().getY(), 30);
            EXPECT_EQ(banners->getBanner(0)->getMode(), BANNER_MODE_FLY_FROM_LEFT);
        }
        renew(racers);
    }
    // Outside arcade mode the same kind of score, 10000 points, must not drop anything.
    arcadeGame = false;
    Racer* r = addRacer(LIGHT_FIGHTER);
    r->receivePoints(10000);
    EXPECT_EQ(items->getNrItems(), 0u);
}

TEST_F(FighterTest, HeldDirectionsPickTheFrameAndTheMove)
{
    // Opposite directions cancel each other on their axis, so left and right together show frame 0
    // and stand still. A diagonal moves the full distance on both axes.
    struct Case {
        bool up, down, left, right;
        int frame;
        float dx, dy;
    };
    // 90 px/s for 100 ms.
    const Case cases[] = {
        {false, false, false, false, 0, 0, 0}, {false, false, true, false, 1, -9, 0},
        {false, false, false, true, 2, 9, 0},  {true, false, false, false, 3, 0, -9},
        {false, true, false, false, 4, 0, 9},  {true, false, true, false, 5, -9, -9},
        {true, false, false, true, 6, 9, -9},  {false, true, true, false, 7, -9, 9},
        {false, true, false, true, 8, 9, 9},   {false, false, true, true, 0, 0, 0},
        {true, true, false, false, 0, 0, 0},   {true, true, true, true, 0, 0, 0},
    };
    for (const Case& c : cases) {
        Racer* r = addRacer(LIGHT_FIGHTER, 0, Vec2(300, 300));
        r->handlePlayerEvent(PE_UP, c.up);
        r->handlePlayerEvent(PE_DOWN, c.down);
        r->handlePlayerEvent(PE_LEFT, c.left);
        r->handlePlayerEvent(PE_RIGHT, c.right);
        EXPECT_EQ(r->getFrame(), c.frame) << c.up << c.down << c.left << c.right;
        // The frame already changed with the key event, but the position changes only here: 90
        // px/s over 0.1 s gives 9 px.
        r->move(100);
        EXPECT_NEAR(r->getPos().getX(), 300 + c.dx, 1e-3);
        EXPECT_NEAR(r->getPos().getY(), 300 + c.dy, 1e-3);
        renew(racers);
    }
}

TEST_F(FighterTest, FighterStaysOnTheScreen)
{
    Racer* r = addRacer(LIGHT_FIGHTER, 0, Vec2(30, 30));
    SDL_Surface* image = imageCache.loadSurface(FN_LIGHT_FIGHTER_1);
    r->handlePlayerEvent(PE_LEFT, true);
    r->handlePlayerEvent(PE_UP, true);
    // Ten seconds at 90 px/s would carry the fighter 900 px, far past both edges.
    r->move(10000);
    // The sprite holds the nine frames, 0 to 8, side by side, so an eighteenth of its width is
    // half a frame. The fighter stops where its frame is one pixel inside the edge.
    EXPECT_FLOAT_EQ(r->getPos().getX(), float(image->w / 18 + 1));
    EXPECT_FLOAT_EQ(r->getPos().getY(), float(image->h / 2 + 1));
}

// ---- Weapons ----

TEST_F(FighterTest, EveryVolleyRowFiresItsShots)
{
    // The offset of one shot from the ship's centre and its direction in degrees. The y axis
    // points down, so -90 flies straight up.
    struct Row {
        float dx, dy, angle;
    };
    const float HALF = 9999; // stands for -h/2 of the ship image
    struct Case {
        int ship;
        bool primary;
        int type;
        std::vector<Row> rows;
    };
    const int L = LIGHT_FIGHTER, H = HEAVY_FIGHTER;
    // Rows stand in firing order, since shot i is compared with row i. Light fighter types are 0
    // to 4 and 100 to 105, heavy ones 5 to 9 and 106 to 109. Type 101 fires a single shot per
    // volley, because its barrels take turns.
    const Case cases[] = {
        {L, true, 0, {{0, HALF, -90}}}, // -93 + the scripted draw 3
        {L, true, 1, {{0, HALF, -90}}},
        {L, true, 2, {{-8, -2, -95}, {8, -2, -85}}},
        {L, true, 3, {{-8, -2, -95}, {8, -2, -85}}},
        {L, true, 4, {{-8, -2, -100}, {0, HALF, -90}, {8, -2, -80}}},
        {H, true, 5, {{0, HALF, -90}}},
        {H, true, 6, {{-12, -12, -90}, {12, -12, -90}}},
        {H, true, 7, {{-12, -12, -103}, {0, HALF, -90}, {12, -12, -77}}},
        {H, true, 8, {{-30, -15, -100}, {-12, -12, -90}, {12, -12, -90}, {30, -15, -80}}},
        {H, true, 9, {{-30, -15, -110}, {-12, -12, -100}, {0, HALF, -90}, {12, -12, -80}, {30, -15, -70}}},
        {L, false, 100, {{0, -5, -90}}},
        {L, false, 101, {{-15, -3, -90}}},
        {L, false, 102, {{0, 0, -90}}},
        {L, false, 103, {{-15, -3, -180}, {15, -3, 0}}},
        {L, false, 104, {{-3, HALF, -90}, {3, HALF, -90}}},
        {L, false, 105, {{-1, -10, -90}}},
        {H, false, 106, {{-30, -5, -90}, {30, -5, -90}}},
        {H, false, 107, {{-30, -5, -90}, {30, -5, -90}}},
        {H, false, 108, {{-30, 0, -90}, {30, 0, -90}}},
        {H, false, 109, {{-30, -10, -90}, {30, -10, -90}}},
    };
    for (const Case& c : cases) {
        Racer* r = addRacer(c.ship);
        const float h = float(imageCache.loadSurface(c.ship == L ? FN_LIGHT_FIGHTER_1 : FN_HEAVY_FIGHTER_1)->h);
        if (c.primary)
            r->setPrimaryShotType(c.type);
        else
            r->setActiveSecondary(c.type);
        r->handlePlayerEvent(PE_FIRE_WEAPONS, true);
        // A new fighter has to wait for its first shot as well. 5000 ms is longer than every
        // cooldown in the table of the next test, where the longest is 1500.
        world::now += 5000;
        world::scriptedRand = {3};
        if (c.primary)
            r->shootPrimary();
        else
            r->shootSecondary();
        const std::vector<Shot*> fired = takeShots();
        ASSERT_EQ(fired.size(), c.rows.size()) << "type " << c.type;
        for (size_t i = 0; i < fired.size(); ++i) {
            const Row& row = c.rows[i];
            // Whole-number division as a sprite position needs it: a height of 45 gives -22, not
            // -22.5.
            const float dy = row.dy == HALF ? float(-int(h) / 2) : row.dy;
            EXPECT_EQ(fired[i]->getShotType(), c.type);
            EXPECT_EQ(fired[i]->getOwner(), 0);
            // Without a position of its own the fighter stands at (320, 350).
            EXPECT_NEAR(fired[i]->getPos().getX(), 320 + row.dx, 1e-3) << "type " << c.type << " row " << i;
            EXPECT_NEAR(fired[i]->getPos().getY(), 350 + dy, 1e-3) << "type " << c.type << " row " << i;
            // Angles are compared by their wrapped difference because -180 and 180 are the same
            // direction, which matters for the left shot of type 103.
            EXPECT_NEAR(wrapAngle(fired[i]->getVel().direction() - row.angle), 0, 1e-3)
                << "type " << c.type << " row " << i;
        }
        renew(shots);
        renew(racers);
    }
}

TEST_F(FighterTest, WeaponsWaitStrictlyLongerThanTheirCooldown)
{
    // The cooldown is in milliseconds. For 600, a shot at 600 ms is still refused and one at 601
    // ms is fired.
    struct Case {
        int ship;
        bool primary;
        int type;
        Uint32 cooldown;
    };
    const int L = LIGHT_FIGHTER, H = HEAVY_FIGHTER;
    const Case cases[] = {
        {L, true, 0, 100},    {L, true, 1, 100},    {L, true, 2, 130},    {L, true, 3, 130},
        {L, true, 4, 130},    {H, true, 5, 300},    {H, true, 6, 300},    {H, true, 7, 300},
        {H, true, 8, 350},    {H, true, 9, 400},    {L, false, 100, 600}, {L, false, 101, 300},
        {L, false, 102, 1500}, {L, false, 103, 600}, {L, false, 104, 150}, {L, false, 105, 500},
        {H, false, 106, 600}, {H, false, 107, 300}, {H, false, 108, 1300}, {H, false, 109, 700},
    };
    for (const Case& c : cases) {
        Racer* r = addRacer(c.ship);
        if (c.primary)
            r->setPrimaryShotType(c.type);
        else
            r->setActiveSecondary(c.type);
        r->handlePlayerEvent(PE_FIRE_WEAPONS, true);
        // Tells whether a volley left by comparing the number of shots before and after, so older
        // shots can stay in the list and the number per volley does not matter.
        auto fire = [&]() {
            const unsigned int before = shots->getNrShots();
            if (c.primary)
                r->shootPrimary();
            else
                r->shootSecondary();
            return shots->getNrShots() > before;
        };
        // The wait also counts from the creation of the fighter, not only from its last shot.
        const Uint32 born = world::now;
        world::now = born + c.cooldown;
        EXPECT_FALSE(fire()) << "type " << c.type << " at its cooldown after the start";
        world::now = born + c.cooldown + 1;
        EXPECT_TRUE(fire()) << "type " << c.type;
        // From here the same limit is checked again, this time counted from a real shot.
        const Uint32 fired = world::now;
        world::now = fired + c.cooldown;
        EXPECT_FALSE(fire()) << "type " << c.type;
        world::now = fired + c.cooldown + 1;
        EXPECT_TRUE(fire()) << "type " << c.type;
        r->handlePlayerEvent(PE_FIRE_WEAPONS, false);
        // Ten seconds exceed every cooldown, so only the released key can be what holds the shot
        // back.
        world::now += 10000;
        EXPECT_FALSE(fire()) << "type " << c.type << " without FIRE";
        renew(racers);
        // Each row starts from the same clock. The fighter that remembered the later times has
        // been dropped by then.
        world::now = 10000;
    }
}

TEST_F(FighterTest, KickAssRocketComes750MsEarlyAfterASwitch)
{
    Racer* r = addRacer(LIGHT_FIGHTER);
    r->setOwnsSecondary(102, true);
    r->handlePlayerEvent(PE_FIRE_WEAPONS, true);
    // One millisecond past the dumbfire rocket's cooldown of 600.
    world::now += 601;
    r->shootSecondary(); // a dumbfire rocket
    ASSERT_EQ(shots->getNrShots(), 1u);
    const Uint32 fired = world::now;
    r->handlePlayerEvent(PE_CHOOSE_WEAPON_SECONDARY, true);
    EXPECT_EQ(r->getActiveSecondary(), 100) << "the switch acts on the release";
    r->handlePlayerEvent(PE_CHOOSE_WEAPON_SECONDARY, false);
    ASSERT_EQ(r->getActiveSecondary(), 102);
    // The rocket's own cooldown is 1500, but after a switch 750 of it are waived. The wait that
    // remains is again strict: nothing at 750, a shot at 751.
    world::now = fired + 750;
    r->shootSecondary();
    EXPECT_EQ(shots->getNrShots(), 1u);
    world::now = fired + 751;
    r->shootSecondary();
    EXPECT_EQ(shots->getNrShots(), 2u);
}

TEST_F(FighterTest, SecondarySwitchSkipsTheSingleDumbfireOnceTheDoubleIsOwned)
{
    // walk lists the active weapon after each switch in turn.
    struct Case {
        int ship;
        std::vector<int> owned;
        int start;
        std::vector<int> walk;
    };
    // With only the single dumbfire the switch stays on 100. Once 101 is owned, 100 is passed
    // over, so 101, 103 and 105 form a ring: 103, 105, 101, 103. For the heavy fighter 107 hides
    // 106 in the same way.
    const Case cases[] = {
        {LIGHT_FIGHTER, {}, 100, {100, 100}},
        {LIGHT_FIGHTER, {101}, 100, {101, 101, 101}},
        {LIGHT_FIGHTER, {101, 103, 105}, 101, {103, 105, 101, 103}},
        {HEAVY_FIGHTER, {107, 109}, 106, {107, 109, 107}},
    };
    for (const Case& c : cases) {
        Racer* r = addRacer(c.ship);
        for (int t : c.owned)
            r->setOwnsSecondary(t, true);
        r->setActiveSecondary(c.start);
        for (int expected : c.walk) {
            r->switchToNextSecondary();
            EXPECT_EQ(r->getActiveSecondary(), expected);
        }
        renew(racers);
    }
}

TEST_F(FighterTest, DoubleDumbfireStartsOnTheLeftAndAlternates)
{
    Racer* r = addRacer(LIGHT_FIGHTER);
    r->setOwnsSecondary(101, true);
    r->setActiveSecondary(101);
    r->handlePlayerEvent(PE_FIRE_WEAPONS, true);
    const float expected[] = {-15, 15, -15, 15};
    for (float dx : expected) {
        // One millisecond past the 300 ms cooldown, so each pass fires exactly one shot.
        world::now += 301;
        r->shootSecondary();
        ASSERT_GT(shots->getNrShots(), 0u);
        // The newest shot is the last in the list. Each volley changes sides, 15 px left of the
        // ship's centre and then 15 px right of it.
        EXPECT_FLOAT_EQ(shots->getShot(shots->getNrShots() - 1)->getPos().getX(), 320 + dx);
    }
    EXPECT_EQ(shots->getNrShots(), 4u);
}

TEST_F(FighterTest, MachineGunAimsBeyondTheEnemyFarthestAhead)
{
    // Each barrel picks its own target from its own side, and a barrel without one fires straight
    // up at -90.
    struct Case {
        const char* name;
        std::vector<Vec2> enemies;
        int leftTarget, rightTarget; // index of the enemy aimed at, -1: straight up
    };
    // The fighter is at (320, 350); enemies more than 40 px above the top
    // edge do not count.
    const Case cases[] = {
        {"no enemy", {}, -1, -1},
        {"straight above", {Vec2(320, 200)}, -1, 0},
        {"above the top edge by more than 40", {Vec2(320, -50)}, -1, -1},
        {"at y -39", {Vec2(320, -39)}, -1, 0},
        {"ahead to the left", {Vec2(270, 250)}, 0, -1},
        {"outside both sectors", {Vec2(220, 250), Vec2(420, 300)}, -1, -1},
        {"the farther of two on the right", {Vec2(340, 300), Vec2(330, 100)}, -1, 1},
        {"one on each side", {Vec2(300, 200), Vec2(345, 250)}, 0, 1},
        {"behind", {Vec2(320, 400)}, -1, -1},
    };
    // Targets are measured from the ship's centre, not from the barrels, which sit 3 px to either
    // side.
    const Vec2 from(320, 350);
    for (const Case& c : cases) {
        // The enemies do not move, so the angles can be worked out from the positions in the
        // table.
        for (const Vec2& p : c.enemies)
            enemys->addEnemy(new Enemy(p, Vec2(0, 0), FIGHTER));
        Racer* r = addRacer(LIGHT_FIGHTER);
        r->setActiveSecondary(104);
        r->handlePlayerEvent(PE_FIRE_WEAPONS, true);
        world::now += 5000;
        r->shootSecondary();
        ASSERT_EQ(shots->getNrShots(), 2u) << c.name;
        // The left barrel aims 5 degrees further left than its target. The enemy at (270, 250)
        // lies at about -116.6, so the shot flies at about -121.6. Enemies at 45 degrees or more
        // from straight up, as in the row outside both sectors, are ignored.
        const float left = c.leftTarget < 0 ? -90 : (c.enemies[c.leftTarget] - from).direction() - 5;
        // The right barrel adds the 5 degrees instead. Of the two enemies on the right, the one at
        // (330, 100) is 250 px ahead and the other only 50, so the shot goes to about -87.7 + 5 =
        // -82.7.
        const float right = c.rightTarget < 0 ? -90 : (c.enemies[c.rightTarget] - from).direction() + 5;
        EXPECT_NEAR(shots->getShot(0)->getVel().direction(), left, 1e-3) << c.name;
        EXPECT_NEAR(shots->getShot(1)->getVel().direction(), right, 1e-3) << c.name;
        renew(shots);
        renew(racers);
        renew(enemys);
    }
    // Straight above is exactly -90: the right barrel takes it, 5 beyond.
    enemys->addEnemy(new Enemy(Vec2(320, 200), Vec2(0, 0), FIGHTER));
    Racer* r = addRacer(LIGHT_FIGHTER);
    r->setActiveSecondary(104);
    r->handlePlayerEvent(PE_FIRE_WEAPONS, true);
    world::now += 5000;
    r->shootSecondary();
    // A fixed number, unlike the angles in the loop, which are worked out with the same
    // direction() that the shots are read with.
    EXPECT_NEAR(shots->getShot(1)->getVel().direction(), -85, 1e-3);
}

TEST_F(FighterTest, SpecialSwitchWalksToTheNextOneWithAmmunition)
{
    // Ammunition for the three specials, the one that is active before the switch and the one
    // expected after it.
    struct Case {
        int active;
        int nuke, seeker, deflector;
        int next;
    };
    // The order is nuke, heatseeker, deflector and back to the nuke, and from SPECIAL_NONE the
    // search begins at the nuke. Empty specials are skipped. If only the active one has ammunition
    // it stays active, and if none has any the result is SPECIAL_NONE.
    const Case cases[] = {
        {SPECIAL_NUKE, 1, 1, 1, SPECIAL_HEATSEEKER},
        {SPECIAL_HEATSEEKER, 1, 1, 1, SPECIAL_DEFLECTOR},
        {SPECIAL_DEFLECTOR, 1, 1, 1, SPECIAL_NUKE},
        {SPECIAL_NONE, 1, 1, 1, SPECIAL_NUKE},
        {SPECIAL_NUKE, 1, 0, 0, SPECIAL_NUKE},
        {SPECIAL_DEFLECTOR, 0, 5, 0, SPECIAL_HEATSEEKER},
        {SPECIAL_HEATSEEKER, 0, 0, 0, SPECIAL_NONE},
        {SPECIAL_NONE, 0, 0, 2, SPECIAL_DEFLECTOR},
    };
    for (const Case& c : cases) {
        Racer* r = addRacer(LIGHT_FIGHTER);
        r->setSpecialAmmo(SPECIAL_NUKE, c.nuke);
        r->setSpecialAmmo(SPECIAL_HEATSEEKER, c.seeker);
        // The switch goes by ammunition alone, so the light fighter can be given a deflector here
        // although it cannot pick one up.
        r->setSpecialAmmo(SPECIAL_DEFLECTOR, c.deflector);
        r->setActiveSpecial(c.active);
        // The press alone must not change anything. The switch happens on the release.
        r->handlePlayerEvent(PE_CHOOSE_WEAPON_SPECIALS, true);
        EXPECT_EQ(r->getActiveSpecial(), c.active);
        r->handlePlayerEvent(PE_CHOOSE_WEAPON_SPECIALS, false);
        EXPECT_EQ(r->getActiveSpecial(), c.next) << c.active << ": " << c.nuke << c.seeker << c.deflector;
        renew(racers);
    }
}

TEST_F(FighterTest, HeavyFighterStartsOnItsDeflectorAndASecondPressUsesNothing)
{
    Racer* r = addRacer(HEAVY_FIGHTER);
    ASSERT_EQ(r->getActiveSpecial(), SPECIAL_DEFLECTOR);
    // Two deflectors, so that the first press leaves one that a second press could waste.
    r->setSpecialAmmo(SPECIAL_DEFLECTOR, 2);
    r->handlePlayerEvent(PE_FIRE_SPECIALS, true);
    EXPECT_TRUE(r->isDeflectorActive());
    EXPECT_EQ(r->getSpecialAmmo(SPECIAL_DEFLECTOR), 1);
    r->handlePlayerEvent(PE_FIRE_SPECIALS, false);
    // The deflector is still running, so this press must not take the last one.
    r->handlePlayerEvent(PE_FIRE_SPECIALS, true);
    EXPECT_EQ(r->getSpecialAmmo(SPECIAL_DEFLECTOR), 1);
    r->handlePlayerEvent(PE_FIRE_SPECIALS, false);
    // It runs for the item's duration of game time.
    r->move(ITEM_DEFLECTOR_DURATION);
    // The running time goes down in move, not with the world clock. At exactly the full duration
    // the deflector still works, and one millisecond more ends it.
    EXPECT_TRUE(r->isDeflectorActive());
    r->move(1);
    EXPECT_FALSE(r->isDeflectorActive());

    // With its only deflector the first press runs it and selects the nuke.
    Racer* fresh = addRacer(HEAVY_FIGHTER, 1);
    // A heavy fighter begins with a single deflector. Using it up moves the selection on at once,
    // during the press, unlike the heatseekers, which wait for the release.
    fresh->handlePlayerEvent(PE_FIRE_SPECIALS, true);
    EXPECT_TRUE(fresh->isDeflectorActive());
    EXPECT_EQ(fresh->getActiveSpecial(), SPECIAL_NUKE);
}

TEST_F(FighterTest, HeatseekersAlternateEvery400MsAndTheSwitchWaitsForTheRelease)
{
    Racer* r = addRacer(LIGHT_FIGHTER);
    items->addItem(new Item(r->getPos(), Vec2(0, 0), ITEM_HEATSEEKER));
    r->pickUpItems();
    ASSERT_EQ(r->getActiveSpecial(), SPECIAL_HEATSEEKER);
    // Replaces the ammunition from the item by two rockets, so that a third attempt finds none
    // left.
    r->setSpecialAmmo(SPECIAL_HEATSEEKER, 2);
    r->setSpecialAmmo(SPECIAL_NUKE, 1);
    r->handlePlayerEvent(PE_FIRE_SPECIALS, true);
    // Exactly 400 ms after the fighter was created is still too early. The shot comes at 401.
    world::now += 400;
    r->shootSpecial();
    EXPECT_EQ(shots->getNrShots(), 0u);
    world::now += 1;
    r->shootSpecial();
    world::now += 401;
    r->shootSpecial();
    // The time would allow a third shot, but the ammunition is gone, so the count stays at two.
    world::now += 401;
    r->shootSpecial();
    ASSERT_EQ(shots->getNrShots(), 2u);
    // The first rocket leaves 15 px left of the centre, the second 15 px right of it.
    EXPECT_FLOAT_EQ(shots->getShot(0)->getPos().getX(), 305);
    EXPECT_FLOAT_EQ(shots->getShot(1)->getPos().getX(), 335);
    // Although empty, the heatseeker stays selected while the key is held, so the same key press
    // cannot go on to fire the nuke.
    EXPECT_EQ(r->getActiveSpecial(), SPECIAL_HEATSEEKER);
    r->handlePlayerEvent(PE_FIRE_SPECIALS, false);
    EXPECT_EQ(r->getActiveSpecial(), SPECIAL_NUKE);
}

TEST_F(FighterTest, NukeFliesTowardsTheCentreAfterThreeSeconds)
{
    // Away from the middle of the screen, so that a flight towards the centre differs from one
    // straight up.
    Racer* r = addRacer(LIGHT_FIGHTER, 0, Vec2(100, 400));
    r->setSpecialAmmo(SPECIAL_NUKE, 2);
    r->setActiveSpecial(SPECIAL_NUKE);
    world::now += 3000;
    // The nuke is fired by the press itself, without shootSpecial. At exactly 3000 ms it is still
    // refused.
    r->handlePlayerEvent(PE_FIRE_SPECIALS, true);
    EXPECT_EQ(shots->getNrShots(), 0u);
    // A held key does not fire again, so it is released before the second try at 3001 ms.
    r->handlePlayerEvent(PE_FIRE_SPECIALS, false);
    world::now += 1;
    r->handlePlayerEvent(PE_FIRE_SPECIALS, true);
    ASSERT_EQ(shots->getNrShots(), 1u);
    EXPECT_EQ(shots->getShot(0)->getShotType(), SPECIAL_SHOT_NUKE);
    // From (100, 400) to (320, 240) is 220 px right and 160 px up, about -36 degrees.
    EXPECT_NEAR(shots->getShot(0)->getVel().direction(), (Vec2(320, 240) - Vec2(100, 400)).direction(), 1e-3);
    // One of the two is left, so the refused press used none.
    EXPECT_EQ(r->getSpecialAmmo(SPECIAL_NUKE), 1);
}

// ---- Status display ----

TEST_F(FighterTest, StatusBarShowsHullThenShield)
{
    // The colours are read from the bar image, its left end for the hull and its right end for the
    // shield. They have to differ, or the pixel count below could not tell the two parts apart.
    SDL_Surface* bar = imageCache.loadSurface(FN_HITPOINTS_STAT);
    const Uint32 hullColour = pixelAt(bar, 0, bar->h / 2);
    const Uint32 shieldColour = pixelAt(bar, bar->w - 1, bar->h / 2);
    ASSERT_NE(hullColour, shieldColour);
    const int W = bar->w;
    struct Case {
        float hit;
        int hullWidth, shieldWidth;
    };
    // Light fighter: 200 + 200 points over the bar's width.
    const Case cases[] = {
        {0, int(std::lround(200.0 * W / 400)), int(std::lround(200.0 * W / 400))},
        {100, int(std::lround(200.0 * W / 400)), int(std::lround(100.0 * W / 400))},
        {300, int(std::lround(100.0 * W / 400)), 0},
    };
    for (const Case& c : cases) {
        // Pixels left from the previous row would be counted as well.
        clearScreen();
        Racer* r = addRacer(LIGHT_FIGHTER);
        r->receiveDamage(c.hit);
        r->drawStats(screen);
        // The bar is drawn with its top left corner at (5, 5), so this row runs through its
        // middle.
        const int y = 5 + bar->h / 2;
        int hull = 0, shield = 0;
        // Looks 5 px past the right end too, so that a bar drawn too long is noticed.
        for (int x = 5; x < 5 + W + 5; ++x) {
            const Uint32 p = pixelAt(screen, x, y);
            if (p == hullColour)
                ++hull;
            else if (p == shieldColour)
                ++shield;
        }
        EXPECT_EQ(hull, c.hullWidth) << "hit " << c.hit;
        EXPECT_EQ(shield, c.shieldWidth) << "hit " << c.hit;
        // Together with the count this fixes the hull's place: it starts at the left end and the
        // shield follows it.
        EXPECT_EQ(pixelAt(screen, 5 + c.hullWidth - 1, y), hullColour);
        renew(racers);
    }
}

TEST_F(FighterTest, ZeroMaximumDrawsNoBar)
{
    // With both maxima at 0 the scale of the bar is 0 as well, and drawStats must not divide by
    // it.
    LIGHT_FIGHTER_MAX_SHIELD = 0;
    LIGHT_FIGHTER_MAX_DAMAGE = 0;
    Racer* r = addRacer(LIGHT_FIGHTER);
    clearScreen();
    r->drawStats(screen);
    SDL_Surface* bar = imageCache.loadSurface(FN_HITPOINTS_STAT);
    EXPECT_EQ(litPixels(5, 5, 5 + bar->w, 5 + bar->h - 1), 0);
}

// ---- The fleet ----

TEST_F(FighterTest, RammingAFlyingEnemyCostsItsCollisionDamage)
{
    // A rammed fighter or bomber is destroyed and costs 20 or 40 points of shield. The tank is on
    // the ground, so the ship passes over it unharmed.
    struct Case {
        EnemyType type;
        bool rammed;
        float shield;
    };
    const Case cases[] = {{FIGHTER, true, 180}, {BOMBER, true, 160}, {TANK, false, 200}};
    for (const Case& c : cases) {
        Racer* r = addRacer(LIGHT_FIGHTER);
        // Only 5 px from the fighter on each axis, so the two overlap after 10 ms of movement.
        Enemy* e = new Enemy(Vec2(325, 345), Vec2(0, 10), c.type);
        enemys->addEnemy(e);
        racers->moveAndCollide(10);
        EXPECT_EQ(e->isExpired(), c.rammed) << c.type;
        EXPECT_FLOAT_EQ(r->getShield(), c.shield) << c.type;
        EXPECT_EQ(r->isShieldGlowing(), c.rammed);
        // Ramming earns no points, although the enemy is destroyed.
        EXPECT_EQ(r->getPoints(), 0);
        EXPECT_EQ(explosions->getNrExplosions(), c.rammed ? 1u : 0u);
        // A wreck could only appear when the expired enemy is removed, so the check has to come
        // after this call.
        enemys->deleteExpiredEnemys();
        EXPECT_EQ(wrecks->getNrWrecks(), 0u) << "a rammed enemy leaves no wreck";
        renew(racers);
        renew(enemys);
        renew(explosions);
    }
}

TEST_F(FighterTest, DeadFightersLeaveAndTheLastOnesPointsStay)
{
    // arcadePoints is -1 when the game is not in arcade mode, where there is no single score to
    // report.
    struct Case {
        bool arcade;
        std::vector<bool> dies; // per fighter, player 1 first
        unsigned int left;
        bool allDead;
        int arcadePoints;
    };
    const Case cases[] = {
        {false, {false, true}, 1, false, -1},
        {false, {true, true}, 0, true, -1},
        {true, {false}, 1, false, 70},
        {true, {true}, 0, true, 70},
    };
    for (const Case& c : cases) {
        arcadeGame = c.arcade;
        for (size_t i = 0; i < c.dies.size(); ++i)
            addRacer(LIGHT_FIGHTER, int(i), Vec2(float(250 + 140 * i), 350));
        // The points are given while all fighters live, so the 70 belong to a fighter that is then
        // destroyed.
        racers->receivePoints(70);
        for (size_t i = 0; i < c.dies.size(); ++i)
            if (c.dies[i])
                racers->getRacer(unsigned(i))->receiveDamage(1000);
        // Before the dead are removed, bothPlayersDead may already be true if all of them died,
        // but it must not be true while one of them lives.
        EXPECT_FALSE(racers->bothPlayersDead() && !c.allDead);
        racers->deleteDeadRacers();
        EXPECT_EQ(racers->getNrRacers(), c.left);
        EXPECT_EQ(racers->bothPlayersDead(), c.allDead);
        // In arcade mode the score is still 70 after the last fighter has been deleted, so it can
        // be shown once the game is over.
        EXPECT_EQ(racers->getPointsArcadeMode(), c.arcadePoints);
        // Each removed fighter leaves one explosion, and the survivors none.
        EXPECT_EQ(explosions->getNrExplosions(), unsigned(c.dies.size()) - c.left);
        renew(racers);
        renew(explosions);
    }
    arcadeGame = false;
}

TEST_F(FighterTest, OneKeyBoundForBothPlayersActsOnBoth)
{
    {
        // The file has to be complete before Settings is created. The inner block closes the
        // stream, which writes out what it still holds.
        std::ofstream f("./cfg/gorlax.cfg");
        f << "PLAYER0-FIRE=97\nPLAYER1-UP=97\n";
    }
    gameSettings = new Settings();
    Racer* one = addRacer(LIGHT_FIGHTER, 0, Vec2(250, 350));
    Racer* two = addRacer(LIGHT_FIGHTER, 1, Vec2(390, 350));
    // Copies the bindings from gameSettings to the fighters, so both must exist by now.
    racers->getKeyBindings();
    // A single event is offered to both players. Player 1 has the key as fire and player 2 as up,
    // and neither may keep it from the other.
    racers->handleEvent(97, true);
    EXPECT_EQ(two->getFrame(), 3) << "player 2 climbs";
    EXPECT_EQ(one->getFrame(), 0);
    // Longer than the cooldowns of both starting weapons, 100 ms for the primary and 600 ms for
    // the secondary, so both fire at once.
    world::now += 1000;
    racers->shoot();
    // FIRE fires the primary and the secondary weapon.
    ASSERT_EQ(shots->getNrShots(), 2u) << "player 1 fires";
    EXPECT_EQ(shots->getShot(0)->getOwner(), 0);
    EXPECT_EQ(shots->getShot(1)->getOwner(), 0);
    // The release has to reach both players too, or player 2 would go on climbing.
    racers->handleEvent(97, false);
    EXPECT_EQ(two->getFrame(), 0);
    racers->handleEvent(12345, true); // bound to nothing
    // The pointer is global, so it is cleared to keep later tests from using the deleted settings.
    delete gameSettings;
    gameSettings = nullptr;
}

} // namespace

