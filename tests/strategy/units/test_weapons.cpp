// Weapons of a unit and the shots they fire: reload counters and their ids,
// aiming, mines and bombs, the weapon of a kind no weapon fires, bullets,
// missile flight, the map-border check, explosions, mines, bombs, fragments
// and every shot's part of the canvas document.
#include "weaponfixture.h"

#include "vornacanvas.h"
#include "vornacollisions.h"
#include "vornaitempropertyhandler.h"
#include "vornaparticlesystem.h"
#include "vornashotbomb.h"
#include "vornashotbullet.h"
#include "vornashotexplosion.h"
#include "vornashotfragment.h"
#include "vornashotmine.h"
#include "vornashotmissile.h"

#include "harness/debugcapture.h"

#include <KRandomSequence>
#include <QDomDocument>
#include <cmath>

namespace {

using Weapons = WeaponFixture;

// Each weapon of a unit gets its own counter id, 100 apart from 256 on: the third weapon has 256 +
// 2 * 100 = 456.
TEST_F(Weapons, ReloadCountersLiveOnTheWeaponHandlerApartFromTheUnitsIds)
{
    Unit* gunner = unitAt(0, 5, 96, 96);
    ASSERT_NE(gunner, nullptr);
    const QList<VornaWeapon*> weapons = arm(gunner);
    ASSERT_EQ(weapons.count(), 3);
    EXPECT_EQ(weapons[0]->reloadCounterId(), 256);
    EXPECT_EQ(weapons[1]->reloadCounterId(), 356);
    EXPECT_EQ(weapons[2]->reloadCounterId(), 456);
    // The unit's own health has id 256 on another handler.
    EXPECT_NE(static_cast<KGamePropertyHandler*>(gunner->dataHandler()), gunner->weaponDataHandler());
    EXPECT_EQ(weapons[0]->pluginType(), UnitPlugin::Weapon);
    EXPECT_TRUE(weapons[0]->reloaded());
}

// Reload=3 of the gunner's first weapon is the number of advance calls it waits: the shot sets the
// counter to 3, the calls take it to 2, 1 and 0, and a fourth call must leave it at 0 and not run
// below.
TEST_F(Weapons, AFiredWeaponIsReadyAfterExactlyItsReloadCalls)
{
    Unit* gunner = unitAt(0, 5, 96, 96);
    Unit* victim = unitAt(1, 5, 300, 96);
    VornaWeapon* gun = arm(gunner).at(0);
    gun->shoot(victim);
    EXPECT_EQ(gun->reloadCounter(), 3);
    gun->advance(0);
    gun->advance(0);
    EXPECT_FALSE(gun->reloaded());
    gun->advance(0);
    EXPECT_TRUE(gun->reloaded());
    gun->advance(0);
    EXPECT_EQ(gun->reloadCounter(), 0);
}

// The bullet has no flight: shoot() places it at the aim point, applies the damage and leaves it
// inactive, all before returning. Damage=30 takes the victim from 100 to 70.
TEST_F(Weapons, ABulletHitsItsAimPointAtOnceAndDamagesOnce)
{
    Unit* gunner = unitAt(0, 5, 96, 96);
    Unit* victim = unitAt(1, 5, 100, 300);   // 48 wide at x = 100
    VornaWeapon* gun = arm(gunner).at(0);
    ASSERT_TRUE(gun->canShootAt(victim));
    gun->shoot(victim);
    ASSERT_EQ(shots().count(), 1);
    auto* bullet = static_cast<VornaShotBullet*>(shots().at(0));
    EXPECT_EQ(bullet->rtti(), 150);
    EXPECT_EQ(bullet->type(), VornaShot::ShotBullet);
    EXPECT_FALSE(bullet->isActive());
    EXPECT_FALSE(bullet->isVisible());
    // The centre (124, 324) plus the type's hit point (0, 0, 0.5).
    EXPECT_EQ(bullet->x(), 124.0f);
    EXPECT_EQ(bullet->y(), 324.0f);
    EXPECT_EQ(bullet->z(), 0.5f);
    EXPECT_EQ(victim->health(), 70u);
    // Shots are never in the cells.
    EXPECT_TRUE(mCanvas->collisions()->collisionsAtCells(QRect(2, 6, 1, 1), nullptr, false)->contains(victim));
    EXPECT_FALSE(mCanvas->collisions()->collisionsAtCells(QRect(2, 6, 1, 1), nullptr, false)->contains(bullet));
    // An inactive shot stays in the canvas's item list until this cleanup. Removing it must not
    // apply the damage again, hence the second look at the health.
    mCanvas->deleteUnusedShots();
    EXPECT_TRUE(shots().isEmpty());
    EXPECT_EQ(victim->health(), 70u);
}

TEST_F(Weapons, ABulletWithoutWeaponTypeNeverExplodesAndGoesAtCleanup)
{
    DebugCapture capture;
    auto* bullet = new VornaShotBullet(player(0), mCanvas, nullptr, VnVector3(100, 100, 0));
    EXPECT_FALSE(bullet->isActive());
    // The target x of 100 is not taken over: without weapon properties the constructor stops
    // before it places the bullet.
    EXPECT_EQ(bullet->x(), 0.0f);
    EXPECT_EQ(capture.linesWith(QStringLiteral("NULL weapon properties!")).count(), 1);
    mCanvas->deleteUnusedShots();
    EXPECT_TRUE(shots().isEmpty());
}

// Weapon 3 of the gunner has Type=2, a kind that shoot() has no shot for. It logs the type and
// creates nothing, yet the counter still goes to Reload=4, so the weapon is not tried again at
// once.
TEST_F(Weapons, AWeaponOfTheExplosionKindFiresNothingButReloads)
{
    Unit* gunner = unitAt(0, 5, 96, 96);
    VornaWeapon* odd = arm(gunner).at(2);
    DebugCapture capture;
    odd->shoot(VnVector3(300, 300, 0));
    EXPECT_EQ(capture.linesWith(QStringLiteral("Invalid shotType: 2")).count(), 1);
    EXPECT_TRUE(shots().isEmpty());
    EXPECT_EQ(odd->reloadCounter(), 4);
}

TEST_F(Weapons, MinesAndBombsComeOnlyFromTheirOwnReadyWeapons)
{
    Unit* layer = unitAt(0, 6, 96, 96);
    const QList<VornaWeapon*> w = arm(layer);
    VornaWeapon* mines = w.at(0);
    VornaWeapon* bombs = w.at(1);
    // Each weapon refuses the other's call, and a refused call leaves no shot behind. These come
    // first, while both weapons are still loaded, so that only the kind of weapon can be the
    // reason.
    EXPECT_FALSE(bombs->layMine());
    EXPECT_FALSE(mines->dropBomb());
    EXPECT_TRUE(shots().isEmpty());
    ASSERT_TRUE(mines->layMine());
    ASSERT_EQ(shots().count(), 1);
    VornaShot* mine = shots().at(0);
    EXPECT_EQ(mine->type(), VornaShot::ShotMine);
    // The mine lies centred under its layer: the layer's centre is 96 + 24 = 120, and 12 less
    // gives the mine's corner at 108.
    EXPECT_EQ(mine->x(), 96.0f + 24 - 12);
    EXPECT_EQ(mine->y(), 96.0f + 24 - 12);
    EXPECT_TRUE(mine->isVisible());
    // Reloading: nothing more.
    EXPECT_FALSE(mines->layMine());
    EXPECT_EQ(shots().count(), 1);
    // Lifted as a flyer would be: a land unit's own move keeps it on the
    // ground.
    layer->VornaItem::moveBy(0, 0, 2);
    ASSERT_TRUE(bombs->dropBomb());
    ASSERT_EQ(shots().count(), 2);
    EXPECT_EQ(shots().at(1)->type(), VornaShot::ShotBomb);
    // The bomb starts at the height of the unit that drops it, here the 2 it was lifted by.
    EXPECT_EQ(shots().at(1)->z(), 2.0f);
}

TEST_F(Weapons, AMissileFliesItsArcAndLandsOnTarget)
{
    const VornaWeaponProperties* launcher = weaponType(5, 2);
    auto* missile = new VornaShotMissile(player(0), mCanvas, launcher, VnVector3(0, 0, 0), VnVector3(480, 0, 0));
    ASSERT_TRUE(missile->isActive());
    EXPECT_FALSE(missile->isVisible());
    EXPECT_EQ(missile->totalDist(), 480.0f);
    EXPECT_FLOAT_EQ(missile->maxHeight(), 2.5f);
    EXPECT_EQ(missile->direction().x(), 1.0f);
    EXPECT_EQ(missile->direction().y(), 0.0f);
    EXPECT_EQ(missile->speed(), 0.0f);
    QList<float> speeds;
    bool sawTop = false;
    // The limit of 200 steps only keeps a missile that never lands from hanging the test; the
    // flight itself needs about 108.
    while (missile->isActive() && speeds.count() < 200) {
        step(missile);
        speeds.append(missile->speed());
        // Half way is met exactly: the 25 accelerating steps cover 0.2 * (1 + ... + 25) = 65, and
        // 35 steps of 5 add 175, which makes 240. The flag makes sure that the arc's top was
        // really checked.
        if (std::fabs(missile->passedDist() - 240.0f) < 0.01f) {
            EXPECT_NEAR(missile->arcHeight(), 2.5f, 1e-3);
            sawTop = true;
        }
    }
    EXPECT_TRUE(sawTop);
    ASSERT_GE(speeds.count(), 30);
    for (int i = 0; i < 25; i++)
        EXPECT_NEAR(speeds[i], 0.2f * (i + 1), 1e-4) << i;
    // Index 25 is the 26th step. The 25th already reached 25 * 0.2 = 5, so the speed must now stay
    // there.
    EXPECT_EQ(speeds[25], 5.0f);
    EXPECT_EQ(speeds.last(), 5.0f);
    // It went off in the step whose remaining way was at most one step.
    EXPECT_FALSE(missile->isActive());
    EXPECT_EQ(missile->x(), 480.0f);
    EXPECT_EQ(missile->y(), 0.0f);
    EXPECT_EQ(missile->z(), 0.0f);
    // Velocity must be gone after the hit, as step() moves a shot by whatever velocity
    // advanceFunction() leaves and would carry the missile off its target.
    EXPECT_EQ(missile->xVelocity(), 0.0f);
    EXPECT_EQ(missile->zVelocity(), 0.0f);
    EXPECT_GE(missile->passedDist() + 5.0f, 475.0f);
}

// The canvas is 32 * 48 = 1536 wide. A start slightly below 0 is still accepted, -1 is not; at the
// far side 1535 is the last whole position and 1536 is already outside. A refused missile logs one
// line and stays inactive.
TEST_F(Weapons, AMissileLaunchPointMustLieOnTheCanvas)
{
    const VornaWeaponProperties* launcher = weaponType(5, 2);
    const float w = 32 * 48;
    struct Case {
        float x;
        bool active;
    } cases[] = {{-0.5f, true}, {-1.0f, false}, {w - 1, true}, {w, false}};
    for (const Case& c : cases) {
        DebugCapture capture;
        auto* m = new VornaShotMissile(player(0), mCanvas, launcher, VnVector3(c.x, 10, 0), VnVector3(400, 400, 0));
        EXPECT_EQ(m->isActive(), c.active) << c.x;
        EXPECT_EQ(capture.linesWith(QStringLiteral("invalid start position")).count(), c.active ? 0 : 1) << c.x;
    }
}

// Launch point and target differ in height only, so the horizontal distance is 0 and a direction
// got by dividing by it would not be finite. The missile goes off inside its constructor instead,
// on the ground, and Damage=20 leaves the victim 80.
TEST_F(Weapons, AMissileStraightAboveItsTargetHitsAtOnce)
{
    Unit* victim = unitAt(1, 5, 200, 200);
    auto* m = new VornaShotMissile(player(0), mCanvas, weaponType(5, 2), VnVector3(224, 224, 2),
                                   VnVector3(224, 224, 0));
    EXPECT_FALSE(m->isActive());
    EXPECT_EQ(m->z(), 0.0f);
    EXPECT_TRUE(std::isfinite(m->direction().x()));
    EXPECT_EQ(victim->health(), 80u);
}

TEST_F(Weapons, TheBorderCheckZeroesTheLeavingComponent)
{
    const float w = 32 * 48;
    struct Case {
        float x;
        bool error;
    } cases[] = {{w - 5, false}, {w, true}};
    for (const Case& c : cases) {
        // An explosion serves as a plain shot here; its delay of 100 keeps it from going off in
        // the single advance.
        auto* s = new VornaShotExplosion(player(0), mCanvas, VnVector3(c.x, 100, 0), 0, 0, 0, 100);
        s->setVelocity(10, 3, 0.5f);
        DebugCapture capture;
        // The step helper is not used, so the shot does not move and the velocities can be read as
        // the check left them. From 1531 a step of 10 would cross the edge at 1536, so x is zeroed
        // quietly; at 1536 the shot is outside even without moving, which is logged.
        s->advanceFunction(0);
        EXPECT_EQ(s->xVelocity(), 0.0f);
        EXPECT_EQ(s->yVelocity(), 3.0f);
        EXPECT_EQ(s->zVelocity(), 0.5f);
        const QStringList lines = capture.linesWith(QStringLiteral("Internal error! xPos is still invalid: "));
        EXPECT_EQ(lines.count(), c.error ? 1 : 0);
        if (c.error) {
            EXPECT_TRUE(lines.at(0).endsWith(QStringLiteral("1536")));
        }
        delete s;
    }
}

// A delay of 10 goes off in the tenth step and a delay of 0 in the first, not in the constructor.
// The damage of 40 comes with that last step only.
TEST_F(Weapons, AnExplosionWaitsItsDelay)
{
    for (int delay : {10, 0}) {
        Unit* victim = unitAt(1, 5, 500, 500);
        auto* e = new VornaShotExplosion(player(0), mCanvas, VnVector3(524, 524, 0), 40, 1.0f, 1.0f, delay);
        int steps = 0;
        while (e->isActive() && steps < 50) {
            step(e);
            steps++;
            if (e->isActive()) {
                EXPECT_EQ(victim->health(), 100u);
            }
        }
        EXPECT_EQ(steps, delay == 10 ? 10 : 1);
        EXPECT_EQ(victim->health(), 60u);
        // Both go before the next round, which puts a new victim with full health on the same
        // spot.
        delete e;
        delete victim;
    }
}

// The mine passes through three states: touched by its own layer it waits, with nothing on it it
// arms, and once armed the next unit on it sets it off. Without the first state it would blow up
// under the unit that laid it.
TEST_F(Weapons, AMineArmsWhenFreeAndBlowsOnTheNextContact)
{
    Unit* layer = unitAt(0, 6, 96, 96);
    VornaWeapon* mines = arm(layer).at(0);
    ASSERT_TRUE(mines->layMine());
    auto* mine = static_cast<VornaShotMine*>(shots().at(0));
    step(mine);
    EXPECT_FALSE(mine->isActivated());
    EXPECT_TRUE(mine->isActive());
    // This takes the layer from x = 96 to 296, clear of the mine at 108. The step after it may
    // only arm the mine, not blow it.
    layer->moveBy(200, 0, 0);
    step(mine);
    EXPECT_TRUE(mine->isActivated());
    EXPECT_TRUE(mine->isActive());
    // A unit 48 wide at (100, 100) covers the mine's corner at (108, 108).
    Unit* victim = unitAt(1, 5, 100, 100);
    step(mine);
    EXPECT_FALSE(mine->isActive());
    EXPECT_LT(victim->health(), 100u);
}

// Speed=1 is the limit of the fall and AccelerationSpeed=0.2 its growth per step. A start height
// of 5 leaves room for six full drops, which sum to 4, before the ground can cut one short.
TEST_F(Weapons, ABombFallsFasterUntilItsSpeedAndBlowsOnTheGround)
{
    auto* bomb = new VornaShotBomb(player(0), mCanvas, weaponType(6, 2), VnVector3(500, 500, 5));
    QList<float> drops;
    float z = bomb->z();
    while (bomb->isActive() && drops.count() < 20) {
        step(bomb);
        drops.append(z - bomb->z());
        z = bomb->z();
    }
    const float expected[] = {0.2f, 0.4f, 0.6f, 0.8f, 1.0f, 1.0f};
    for (int i = 0; i < 6; i++)
        EXPECT_NEAR(drops.at(i), expected[i], 1e-5) << i;
    EXPECT_FALSE(bomb->isActive());

    // A bomb dropped at ground level has no way to fall. It must go off in its first step and stay
    // at 0 rather than sink below the ground.
    auto* low = new VornaShotBomb(player(0), mCanvas, weaponType(6, 2), VnVector3(600, 600, 0));
    step(low);
    EXPECT_FALSE(low->isActive());
    EXPECT_EQ(low->z(), 0.0f);
}

TEST_F(Weapons, AFragmentDrawsItsThrowInOrder)
{
    const UnitProperties* tank = player(0)->speciesTheme()->unitProperties(2);
    // The reference sequence gets the same seed, so it gives the draws the constructor will see.
    // Nothing may draw from the game's sequence between the seeding and the construction, or all
    // values shift.
    mGame->random()->setSeed(42);
    KRandomSequence reference(42);
    auto* f = new VornaShotFragment(player(0), mCanvas, nullptr, VnVector3(500, 500, 0), tank);
    // The order of the draws is part of the contract: x direction, y direction, horizontal speed
    // from 3 to 8, upward speed from 0.03 to 0.1. The direction is scaled to length 1 first, so
    // the speed does not depend on the first two draws.
    const double a = reference.getDouble() - 0.5;
    const double b = reference.getDouble() - 0.5;
    const double l = std::sqrt(a * a + b * b);
    const double s = reference.getDouble() * 5 + 3;
    const double up = reference.getDouble() * 0.07 + 0.03;
    EXPECT_NEAR(f->velocity().x(), a / l * s, 1e-4);
    EXPECT_NEAR(f->velocity().y(), b / l * s, 1e-4);
    EXPECT_NEAR(f->velocity().z(), up, 1e-6);
    // Placed at height 0, the fragment starts at 0.2, just above the ground.
    EXPECT_FLOAT_EQ(f->z(), 0.2f);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->fullDamageRange(), f->damageRange() * 0.25f);
}

TEST_F(Weapons, AFragmentWithoutHorizontalSpeedRisesAndFallsOnTheSpot)
{
    // Draws of 0.5 and 0.5 leave no horizontal direction; a loaded fragment
    // flies the same way.
    auto* f = static_cast<VornaShotFragment*>(mCanvas->createShot(player(0), VornaShot::ShotFragment, 0, 0));
    if (!f)
        f = new VornaShotFragment(player(0), mCanvas, nullptr);
    QDomDocument doc;
    QDomElement e = doc.createElement(QStringLiteral("Item"));
    // Saving first fills the element with each attribute the load asks for; the lines below then
    // replace only the values that matter here.
    ASSERT_TRUE(f->saveAsXML(e));
    e.setAttribute(QStringLiteral("x"), 500);
    e.setAttribute(QStringLiteral("y"), 500);
    e.setAttribute(QStringLiteral("z"), 0.2);
    e.setAttribute(QStringLiteral("Velocityx"), 0);
    e.setAttribute(QStringLiteral("Velocityy"), 0);
    e.setAttribute(QStringLiteral("Velocityz"), 0.05);
    e.setAttribute(QStringLiteral("UnitProperties"), 2);
    ASSERT_TRUE(f->loadFromXML(e));
    float top = 0;
    int steps = 0;
    while (f->isActive() && steps < 100) {
        step(f);
        top = std::max(top, f->z());
        steps++;
        // These also catch a direction computed as 0 / 0, since a position that is not a number
        // equals nothing.
        EXPECT_EQ(f->x(), 500.0f);
        EXPECT_EQ(f->y(), 500.0f);
    }
    EXPECT_FALSE(f->isActive());
    // Starting from 0.2, a top above 0.3 shows that the fragment rose before it fell, and did not
    // go off where it started.
    EXPECT_GT(top, 0.3f);
    EXPECT_GT(steps, 10);
}

// The canvas deletes finished particle systems while the shots that hold them are still flying.
// Each shot has to drop them from its own list, or its next advance would work on deleted objects.
TEST_F(Weapons, FlyingShotsLetGoOfSystemsTheCanvasDeletes)
{
    auto* missile = new VornaShotMissile(player(0), mCanvas, weaponType(5, 2), VnVector3(10, 10, 0),
                                         VnVector3(1400, 10, 0));
    auto* fragment = new VornaShotFragment(player(0), mCanvas, nullptr, VnVector3(500, 500, 3),
                                           player(0)->speciesTheme()->unitProperties(2));
    // Systems without a type hold no particle: each finishes when its
    // short life has run out, while the shots still fly.
    auto finite = [] {
        auto* s = new VornaParticleSystem(10, 20.0f, false, nullptr, nullptr);
        s->setLife(0.1f);
        return s;
    };
    missile->setParticleSystems({finite()});
    fragment->setParticleSystems({finite()});
    EXPECT_EQ(mCanvas->particleSystemsCount(), 2u);
    // Ten advances outlast the systems' life of 0.1, while the missile has covered only about 0.2
    // * 55 = 11 of its 1390.
    for (unsigned int count = 0; count < 10; count++)
        mCanvas->slotAdvance(count, count % 2 == 0);
    EXPECT_EQ(mCanvas->particleSystemsCount(), 0u);
    EXPECT_TRUE(missile->particleSystems()->isEmpty());
    EXPECT_TRUE(fragment->particleSystems()->isEmpty());
    EXPECT_TRUE(missile->isActive());
    const float x = missile->x();
    // One more advance runs the missile with its list empty and shows that it flies on.
    mCanvas->slotAdvance(10, true);
    EXPECT_GT(missile->x(), x);
}

// One change to a saved shot element and what loading the result must give. The removal comes
// before the additions, so a case can swap an attribute for its older name.
struct XmlCase {
    const char* name;
    const char* attributes;   // added to a saved element, replacing same names
    const char* remove;       // attribute taken away first, or ""
    bool loads;
    // Part of the log line that must appear exactly once when the load fails; not looked at when
    // it succeeds.
    const char* message;
};

class ShotXml : public WeaponFixture
{
protected:
    // The two numbers are unit type and weapon id in the test species: 5 and 2 for the missile, 6
    // and 1 for the mine, and 6 and 2, the bomb, for whatever else is asked for.
    VornaShot* newShot(int type)
    {
        return mCanvas->createShot(player(0), type, type == VornaShot::ShotMissile ? 5 : 6,
                                   type == VornaShot::ShotMissile ? 2 : (type == VornaShot::ShotMine ? 1 : 2));
    }

    // Saves the original once, then loads a changed copy of that element into a new shot for each
    // case. A failed ASSERT leaves only this function, so the calling test goes on.
    void check(int type, VornaShot* original, const XmlCase* cases, int count)
    {
        QDomDocument doc;
        QDomElement saved = doc.createElement(QStringLiteral("Item"));
        ASSERT_TRUE(original->saveAsXML(saved));
        EXPECT_EQ(saved.attribute(QStringLiteral("Rtti")), QStringLiteral("150"));
        EXPECT_EQ(saved.attribute(QStringLiteral("Type")).toInt(), type);
        for (int i = 0; i < count; i++) {
            const XmlCase& c = cases[i];
            // A QDomElement is a handle to a shared node. Without the clone, the changes of one
            // case would stay in the element for the next.
            QDomElement e = saved.cloneNode(true).toElement();
            if (*c.remove)
                e.removeAttribute(QLatin1String(c.remove));
            // Cases separate their changes by spaces, and each is cut at its first equals sign:
            // "xVelo=0.5" sets xVelo to 0.5.
            const QStringList pairs = QString::fromLatin1(c.attributes).split(' ', Qt::SkipEmptyParts);
            for (const QString& p : pairs)
                e.setAttribute(p.section('=', 0, 0), p.section('=', 1));
            VornaShot* copy = type == VornaShot::ShotFragment ? new VornaShotFragment(player(0), mCanvas, nullptr)
                              : type == VornaShot::ShotExplosion ? new VornaShotExplosion(player(0), mCanvas)
                                                                 : newShot(type);
            ASSERT_NE(copy, nullptr);
            DebugCapture capture;
            EXPECT_EQ(copy->loadFromXML(e), c.loads) << c.name;
            if (!c.loads) {
                EXPECT_EQ(capture.linesWith(QLatin1String(c.message)).count(), 1) << c.name;
            }
            if (c.loads) {
                EXPECT_TRUE(copy->isActive()) << c.name;
                QDomElement again = doc.createElement(QStringLiteral("Item"));
                ASSERT_TRUE(copy->saveAsXML(again));
                // Only the unchanged case is compared value by value. An attribute that a kind of
                // shot does not write is empty on both sides, so one list of names serves them
                // all.
                if (!*c.attributes && !*c.remove) {
                    for (const char* a : {"x", "y", "z", "xVelocity", "Targetx", "TotalDist", "PassedDist", "mZ",
                                          "MaxHeight", "Speed", "Activated", "Delay", "Damage", "Velocityx",
                                          "UnitProperties"})
                        EXPECT_EQ(again.attribute(QLatin1String(a)), saved.attribute(QLatin1String(a)))
                            << c.name << ' ' << a;
                }
            }
            // Deleting the copy takes it off the canvas again, which keeps the positions in
            // shots() valid for callers that check a second shot afterwards.
            delete copy;
        }
    }
};

TEST_F(ShotXml, Missile)
{
    auto* m = new VornaShotMissile(player(0), mCanvas, weaponType(5, 2), VnVector3(10, 10, 0), VnVector3(400, 300, 0));
    // Seven steps put the missile in mid-flight, so that speed and passed distance are not 0 when
    // saved and a lost value shows.
    for (int i = 0; i < 7; i++)
        step(m);
    // The older name xVelo is accepted in place of xVelocity; with neither present, the message
    // names the current one. Qt parses "inf" and "nan" as numbers, so the load has to refuse them
    // by a check of its own, as it does a distance of 0.
    const XmlCase cases[] = {
        {"round trip", "", "", true, ""},
        {"old direction names", "xVelo=0.5", "xVelocity", true, ""},
        {"no direction", "", "xVelocity", false, "Invalid value for xVelocity tag"},
        {"bad target", "Targety=abc", "", false, "Invalid value for Targety tag"},
        {"no distance", "TotalDist=0", "", false, "Invalid value for TotalDist tag"},
        {"endless speed", "Speed=inf", "", false, "Invalid value for Speed tag"},
        {"position not a number", "z=nan", "", false, "Invalid value for z tag"},
    };
    check(VornaShot::ShotMissile, m, cases, int(std::size(cases)));
}

TEST_F(ShotXml, MineAndBomb)
{
    Unit* layer = unitAt(0, 6, 96, 96);
    const QList<VornaWeapon*> w = arm(layer);
    ASSERT_TRUE(w.at(0)->layMine());
    layer->moveBy(0, 0, 3);
    ASSERT_TRUE(w.at(1)->dropBomb());
    // The flag has to be present and spelled as expected: "True" is an error and is not read as
    // either state.
    const XmlCase mineCases[] = {
        {"round trip", "", "", true, ""},
        {"capital True", "Activated=True", "", false, "Invalid value for Activated tag"},
        {"no flag", "", "Activated", false, "Invalid value for Activated tag"},
    };
    check(VornaShot::ShotMine, shots().at(0), mineCases, int(std::size(mineCases)));
    const XmlCase bombCases[] = {
        {"round trip", "", "", true, ""},
        {"flag", "Activated=yes", "", false, "Invalid value for Activated tag"},
        {"speed", "Speed=x", "", false, "Invalid value for Speed tag"},
    };
    check(VornaShot::ShotBomb, shots().at(1), bombCases, int(std::size(bombCases)));
}

TEST_F(ShotXml, ExplosionAndFragment)
{
    auto* e = new VornaShotExplosion(player(0), mCanvas, VnVector3(200, 200, 0), 50, 1.5f, 0.5f, 7);
    // Damage has to be a whole number, so 1.5 is refused and not rounded. A missing Delay is an
    // error too, not a delay of 0.
    const XmlCase explosionCases[] = {
        {"round trip", "", "", true, ""},
        {"damage", "Damage=1.5", "", false, "Invalid value for Damage tag"},
        {"delay", "", "Delay", false, "Invalid value for Delay tag"},
    };
    check(VornaShot::ShotExplosion, e, explosionCases, int(std::size(explosionCases)));
    auto* f = new VornaShotFragment(player(0), mCanvas, nullptr, VnVector3(300, 300, 0),
                                    player(0)->speciesTheme()->unitProperties(2));
    // Veloy is the older name of Velocityy. The unit type is looked up by its id while loading, so
    // an id the species does not have fails the load.
    const XmlCase fragmentCases[] = {
        {"round trip", "", "", true, ""},
        {"old velocity names", "Veloy=1", "Velocityy", true, ""},
        {"no velocity", "", "Velocityz", false, "Invalid value for Velocityz tag"},
        {"unknown type", "UnitProperties=99", "", false, "NULL properties for 99"},
    };
    check(VornaShot::ShotFragment, f, fragmentCases, int(std::size(fragmentCases)));
}

// A bullet is finished when it is fired and has nothing to carry over. Saving succeeds without
// writing an attribute, and loading that empty element succeeds too but must not bring the bullet
// back to life.
TEST_F(ShotXml, ABulletSavesNothingAndStaysInactive)
{
    Unit* gunner = unitAt(0, 5, 96, 96);
    arm(gunner).at(0)->shoot(VnVector3(300, 300, 0));
    VornaShot* b = shots().at(0);
    QDomDocument doc;
    QDomElement e = doc.createElement(QStringLiteral("Item"));
    EXPECT_TRUE(b->saveAsXML(e));
    EXPECT_TRUE(e.attributes().isEmpty());
    VornaShot* copy = mCanvas->createShot(player(0), VornaShot::ShotBullet, 5, 1);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->loadFromXML(e));
    EXPECT_FALSE(copy->isActive());
}

} // namespace
