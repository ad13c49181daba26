// Armed units of the weapon species fighting on their own: when the idle
// search looks out, the turn it makes before firing, a second ready weapon
// that picks a new target once the first has killed, and a shot order for a
// weapon that is still reloading.
#include "weaponfixture.h"

#include "player.h"
#include "vornacanvas.h"
#include "vornashotexplosion.h"
#include "vornashotmissile.h"
#include "vornastatistics.h"

#include "harness/debugcapture.h"

#include <QCoreApplication>

namespace {

class TargetSearch : public WeaponFixture
{
protected:
    void SetUp() override { fresh(); }

    // A new world.
    void fresh()
    {
        remake(32, 32);
        // Gunners turn 45 degrees per call; everything is in sight.
        for (int p = 0; p < 2; p++) {
            player(p)->speciesTheme()->nonConstUnitProperties(Gunner)->setRotationSpeed(45);
            for (int x = 0; x < 32; x++)
                for (int y = 0; y < 32; y++)
                    player(p)->unfog(x, y);
        }
    }

    void TearDown() override
    {
        QCoreApplication::processEvents();
        WeaponFixture::TearDown();
    }

    static constexpr unsigned long Gunner = 5;

    // Facing rotation 0, towards the enemies the tests place straight above.
    Unit* gunner(int owner, int cellX, int cellY)
    {
        Unit* u = unitAt(owner, Gunner, cellX * 48.0f, cellY * 48.0f);
        u->setRotation(0.0f);
        return u;
    }

    quint32 shotsOf(int p) const { return player(p)->statistics()->shots(); }
};

TEST_F(TargetSearch, AnIdleUnitLooksOutAtCountTenOrWithATargetAlsoAtZero)
{
    // The gunner's missile weapon never reloads, so every look-out fires.
    for (bool withTarget : {false, true}) {
        fresh();
        Unit* g = gunner(0, 10, 10);
        Unit* enemy = gunner(1, 10, 7);
        if (withTarget)
            g->setTarget(enemy);
        QList<unsigned int> firedAt;
        for (unsigned int count = 0; count < 20; count++) {
            const quint32 before = shotsOf(0);
            g->advanceIdle(count);
            if (shotsOf(0) != before)
                firedAt.append(count);
        }
        EXPECT_EQ(firedAt, withTarget ? QList<unsigned int>({0, 10}) : QList<unsigned int>({10})) << withTarget;
        EXPECT_EQ(g->target(), enemy);
    }
}

TEST_F(TargetSearch, AMobileUnitTurnsFirstWhenMoreThanFiveDegreesOff)
{
    // The enemy lies straight ahead of rotation 0.
    struct Case {
        float rotation;
        bool fires;         // in the same call
        float rotationAfter;
        int work;           // advance work after the call
    } cases[] = {
        {0.0f, true, 0.0f, UnitBase::WorkIdle},
        {5.0f, true, 5.0f, UnitBase::WorkIdle},       // within 5 degrees: no turn
        {-5.0f, true, -5.0f, UnitBase::WorkIdle},
        {5.5f, true, 0.0f, UnitBase::WorkIdle},       // turned at once
        {45.0f, true, 0.0f, UnitBase::WorkIdle},      // exactly the rotation speed
        {46.0f, false, 46.0f, UnitBase::WorkTurn},    // a turn of its own first
        {270.0f, false, 270.0f, UnitBase::WorkTurn},
    };
    for (const Case& c : cases) {
        fresh();
        Unit* g = gunner(0, 10, 10);
        Unit* enemy = gunner(1, 10, 7);
        g->setRotation(c.rotation);
        const quint32 before = shotsOf(0);
        EXPECT_TRUE(g->attackEnemyUnitsInRange()) << c.rotation;
        EXPECT_EQ(shotsOf(0) != before, c.fires) << c.rotation;
        EXPECT_FLOAT_EQ(g->rotation(), c.rotationAfter) << c.rotation;
        EXPECT_EQ(g->advanceWork(), c.work) << c.rotation;
        EXPECT_EQ(g->target(), enemy) << c.rotation;
        if (c.work != UnitBase::WorkTurn)
            continue;
        EXPECT_EQ(g->wantedRotation(), 0);
        // The turn runs in the unit's own calls; the next look-out fires.
        for (unsigned int count = 0; count < 20 && g->advanceWork() == UnitBase::WorkTurn; count++)
            g->advanceTurn(count);
        EXPECT_EQ(g->advanceWork(), UnitBase::WorkIdle) << c.rotation;
        EXPECT_FLOAT_EQ(g->rotation(), 0.0f) << c.rotation;
        EXPECT_EQ(shotsOf(0), before) << c.rotation;
        g->advanceIdle(10);
        EXPECT_GT(shotsOf(0), before) << c.rotation;
    }
}

TEST_F(TargetSearch, ASecondReadyWeaponTakesANewTargetWhenTheFirstKilled)
{
    Unit* g = gunner(0, 10, 10);
    // Both straight ahead: the near one dies of one bullet, the far one is
    // beyond the bullet's range but within the missile's.
    Unit* weak = gunner(1, 10, 8);
    weak->setHealth(30);
    Unit* far = gunner(1, 10, 3);
    g->setTarget(weak);
    ASSERT_TRUE(g->attackEnemyUnitsInRange());
    EXPECT_EQ(weak->health(), 0u);
    EXPECT_EQ(g->target(), far);
    EXPECT_FALSE(arm(g).at(0)->reloaded());
    QList<VornaShotMissile*> missiles;
    for (VornaShot* s : shots()) {
        if (s->type() == VornaShot::ShotMissile)
            missiles.append(static_cast<VornaShotMissile*>(s));
    }
    ASSERT_EQ(missiles.count(), 1);
    EXPECT_FLOAT_EQ(missiles[0]->target().y(), far->y() + float(far->height() / 2));
    EXPECT_EQ(shotsOf(0), 2u);
}

TEST_F(TargetSearch, AShotOrderForAWeaponNotReadyOrNotFitDoesNothing)
{
    Unit* g = gunner(0, 10, 10);
    Unit* enemy = gunner(1, 10, 8);
    Unit* flyer = unitAt(1, 3, 11 * 48.0f, 8 * 48.0f);
    Unit* wreck = gunner(1, 12, 8);
    wreck->setHealth(0);
    VornaWeapon* gun = arm(g).at(0);
    struct Case {
        const char* name;
        Unit* target;
        bool reloading;
        const char* message;   // the one line written, or none
    } cases[] = {
        {"reloading", enemy, true, nullptr},
        {"flying target of a land gun", flyer, false, nullptr},
        {"destroyed target", wreck, false, " is already destroyed"},
    };
    for (const Case& c : cases) {
        if (c.reloading)
            gun->shoot(enemy);
        const int counter = gun->reloadCounter();
        const int shotItems = shots().count();
        const quint32 fired = shotsOf(0);
        const unsigned long health = enemy->health();
        DebugCapture capture;
        g->shootAt(gun, c.target);
        const QStringList lines = capture.lines();
        if (c.message) {
            ASSERT_EQ(lines.count(), 1) << c.name;
            EXPECT_TRUE(lines[0].contains(QString::number(c.target->id()) + QLatin1String(c.message))) << c.name;
        } else {
            EXPECT_TRUE(lines.isEmpty()) << c.name << ": " << lines.join('\n').toStdString();
        }
        EXPECT_EQ(gun->reloadCounter(), counter) << c.name;
        EXPECT_EQ(shots().count(), shotItems) << c.name;
        EXPECT_EQ(shotsOf(0), fired) << c.name;
        EXPECT_EQ(enemy->health(), health) << c.name;
        while (!gun->reloaded())
            gun->advance(0);
    }
}

TEST_F(TargetSearch, AUnitDestroyedWhileAttackingStaysAWreck)
{
    // A delayed blast destroys the attacker inside an advance call, at
    // every count of the cycle in turn: the attack it had been given does
    // not run on, and the wreck neither fires nor wakes up.
    for (int delay = 1; delay <= 20; delay++) {
        fresh();
        Unit* g = gunner(0, 10, 10);
        Unit* enemy = gunner(1, 10, 8);
        gunner(1, 20, 20);   // the enemy stays in the game
        g->setTarget(enemy);
        g->setWork(UnitBase::WorkAttack);
        auto* blast = new VornaShotExplosion(player(1), mCanvas);
        blast->activate(VnVector3(g->x() + 24, g->y() + 24, 0), 100000, 0.5f, 0.5f, delay);
        quint32 firedWhenDestroyed = 0;
        QObject watcher;
        QObject::connect(mCanvas, &VornaCanvas::signalUnitRemoved, &watcher, [&](Unit* u) {
            if (u == g)
                firedWhenDestroyed = shotsOf(0);
        });
        for (int i = 0; i < 60; i++) {
            mGame->advance();
            QCoreApplication::processEvents();
        }
        ASSERT_EQ(g->health(), 0u) << delay;
        EXPECT_EQ(g->work(), UnitBase::WorkDestroyed) << delay;
        EXPECT_EQ(shotsOf(0), firedWhenDestroyed) << delay;
    }
}

} // namespace
