// Headless battles. In the first, two players' groups of the weapon species
// fire at each other's first living unit whenever a weapon is loaded, on a
// small map, until one side is gone: the test gives the orders, so the
// shots, damage, destruction, wrecks and cleanup are what is checked. In the
// second, tanks and bombers of the sample species are ordered to attack and
// otherwise find their targets themselves, as in a game.
#include "weaponfixture.h"

#include "facility.h"
#include "vornashotfragment.h"

#include "vornacanvas.h"
#include "vornacollisions.h"
#include "vornashotexplosion.h"
#include "vornastatistics.h"

#include <KRandomSequence>
#include <QCoreApplication>
#include <QSet>
#include <cmath>

namespace {

class Battle : public WeaponFixture
{
protected:
    struct Result {
        QString dump;
        int calls = 0;
        int missilesInFlight = 0;
    };

    Unit* firstEnemy(Player* me) const
    {
        for (Player* p : mGame->players()) {
            if (p == me)
                continue;
            for (Unit* u : *p->allUnits()) {
                if (u->health() > 0)
                    return u;
            }
        }
        return nullptr;
    }

    QString dump() const
    {
        QStringList lines;
        for (VornaItem* item : *mCanvas->allItems()) {
            QString line = QStringLiteral("%1 %2 %3 %4 %5")
                               .arg(item->id())
                               .arg(item->rtti())
                               .arg(double(item->x()), 0, 'f', 3)
                               .arg(double(item->y()), 0, 'f', 3)
                               .arg(double(item->z()), 0, 'f', 3);
            if (item->rtti() > 199)
                line += QStringLiteral(" health %1").arg(static_cast<Unit*>(item)->health());
            lines.append(line);
        }
        lines.sort();
        return lines.join('\n');
    }

    Result fight()
    {
        remake(24, 24);
        mGame->random()->setSeed(7);
        // Player 0: four gunners, the first also launching missiles.
        // Player 1: two gunners, two armoured tanks and three carts that
        // blow up as wrecks.
        QList<Unit*> all;
        for (int i = 0; i < 4; i++)
            all.append(unitAt(0, 5, 4 * 48, (4 + 2 * i) * 48));
        for (int i = 0; i < 2; i++)
            all.append(unitAt(1, 5, 10 * 48, (5 + 2 * i) * 48));
        for (int i = 0; i < 2; i++)
            all.append(unitAt(1, 2, 11 * 48, (5 + 2 * i) * 48));
        for (int i = 0; i < 3; i++)
            all.append(unitAt(1, 4, 12 * 48, (4 + 3 * i) * 48));
        QHash<Unit*, QList<VornaWeapon*>> weapons;
        for (Unit* u : all)
            weapons.insert(u, arm(u));

        QHash<Unit*, int> removals;
        QObject::connect(mCanvas, &VornaCanvas::signalUnitRemoved, [&](Unit* u) { removals[u]++; });
        QList<VornaShotExplosion*> wreckBlasts;
        QObject::connect(mCanvas, &VornaCanvas::signalItemAdded, [&](VornaItem* item) {
            if (item->rtti() == 150 && static_cast<VornaShot*>(item)->type() == VornaShot::ShotExplosion)
                wreckBlasts.append(static_cast<VornaShotExplosion*>(item));
        });

        Result result;
        QSet<VornaItem*> spent;   // inactive shots waiting for the cleanup
        while (!player(1)->allUnits()->isEmpty() && result.calls < 2000) {
            const unsigned int count = mGame->advanceCount();
            for (Player* p : mGame->players()) {
                const QList<Unit*> units = *p->allUnits();
                for (Unit* u : units) {
                    const QList<VornaWeapon*> w = weapons.value(u);
                    for (VornaWeapon* weapon : w)
                        weapon->advance(count);
                    Unit* enemy = firstEnemy(p);
                    if (!enemy || w.isEmpty())
                        continue;
                    if (w[0]->reloaded())
                        w[0]->shoot(enemy);
                    if (u == all.first() && count % 10 == 0)
                        w[1]->shoot(enemy);
                }
            }
            mGame->advance();
            result.calls++;
            for (VornaItem* item : *mCanvas->allItems()) {
                if (item->rtti() != 150)
                    continue;
                auto* shot = static_cast<VornaShot*>(item);
                if (!shot->isActive())
                    spent.insert(shot);
                else if (shot->type() == VornaShot::ShotMissile)
                    result.missilesInFlight++;
            }
            if (count == 19) {
                for (VornaItem* item : *mCanvas->allItems())
                    EXPECT_FALSE(spent.contains(item)) << "a spent shot outlived the cleanup";
                spent.clear();
            }
            if (result.calls % 5 == 0) {
                VnItemList* onCells = mCanvas->collisions()->collisionsAtCells(QRect(0, 0, 24, 24), nullptr, false);
                for (VornaItem* item : *onCells)
                    EXPECT_GT(item->rtti(), 199);
            }
        }
        EXPECT_TRUE(player(1)->allUnits()->isEmpty());
        EXPECT_TRUE(player(1)->isOutOfGame());
        EXPECT_FALSE(player(0)->allUnits()->isEmpty());
        // Every unit of the loser was removed once; each cart left one
        // delayed blast.
        for (int i = 4; i < all.count(); i++)
            EXPECT_EQ(removals.value(all[i]), 1) << i;
        EXPECT_EQ(wreckBlasts.count(), 3);
        for (VornaShotExplosion* blast : wreckBlasts)
            EXPECT_LE(blast->delay(), 10);
        // Kills go to the shooter; a cart's blast is its own owner's.
        EXPECT_GE(player(0)->statistics()->destroyedMobileUnits(), 2u);
        EXPECT_GE(player(0)->statistics()->destroyedMobileUnits() + player(1)->statistics()->destroyedMobileUnits(),
                  ulong(removals.count()));
        // The wrecks go at the tenth cleanup pass; every spent shot goes too.
        for (int i = 0; i < 220; i++)
            mGame->advance();
        EXPECT_TRUE(mCanvas->destroyedUnits().isEmpty());
        for (VornaItem* item : *mCanvas->allItems())
            EXPECT_GT(item->rtti(), 199);
        EXPECT_EQ(mCanvas->particleSystemsCount(), 0u);
        result.dump = dump();
        return result;
    }
};

TEST_F(Battle, OneSideIsGoneAndTheFieldIsClean)
{
    const Result first = fight();
    EXPECT_GT(first.calls, 10);
    EXPECT_GT(first.missilesInFlight, 0);
    const Result second = fight();
    EXPECT_EQ(first.calls, second.calls);
    EXPECT_EQ(first.dump, second.dump);
}

// The sample species of the data folder, loaded as a game does without a
// GL context: its models keep no geometry, but units get their weapons and
// the canvas finds the "fragment" object for debris.
class SampleBattle : public WorldFixture
{
protected:
    enum SampleType : unsigned long { Factory = 1, Tank = 2, Bomber = 3 };

    void SetUp() override { makeSampleWorld(); }

    void makeSampleWorld()
    {
        if (mGame)
            TearDown();
        const QString dir = sampleSpeciesDir();
        ASSERT_FALSE(dir.isEmpty());
        makeGameOnMap(16, 16);
        for (int i = 0; i < 2; i++) {
            auto* p = new Player();
            auto* theme = new SpeciesTheme(dir, i == 0 ? QColor(Qt::red) : QColor(Qt::blue));
            theme->loadObjects();
            theme->readUnitConfigs(false);
            for (unsigned long type : {Factory, Tank, Bomber})
                theme->loadUnitModel(theme->unitProperties(type));
            p->setSpeciesTheme(theme);
            p->initMap(mMap.get());
            p->setId(quint32(1025 + i));
            mGame->systemAddPlayer(p);
        }
    }

    void TearDown() override
    {
        QCoreApplication::processEvents();
        WorldFixture::TearDown();
        mCanvas = nullptr;
    }

    Unit* at(int owner, unsigned long type, int cellX, int cellY)
    {
        Unit* u = unitAt(owner, type, cellX * 48.0f, cellY * 48.0f);
        if (u && type == Factory)
            static_cast<Facility*>(u)->setConstructionStep(static_cast<Facility*>(u)->constructionSteps());
        return u;
    }

    struct Result {
        QString dump;
        int calls = 0;
    };

    QString dump() const
    {
        QStringList lines;
        for (VornaItem* item : *mCanvas->allItems()) {
            QString line = QStringLiteral("%1 %2 %3 %4 %5 %6")
                               .arg(item->id())
                               .arg(item->rtti())
                               .arg(double(item->x()), 0, 'f', 3)
                               .arg(double(item->y()), 0, 'f', 3)
                               .arg(double(item->z()), 0, 'f', 3)
                               .arg(double(item->rotation()), 0, 'f', 3);
            if (item->rtti() > 199) {
                auto* u = static_cast<Unit*>(item);
                line += QStringLiteral(" health %1 shields %2 work %3").arg(u->health()).arg(u->shields()).arg(u->work());
            }
            lines.append(line);
        }
        lines.sort();
        return lines.join('\n');
    }

    Result fight()
    {
        makeSampleWorld();
        mGame->random()->setSeed(11);
        // Player 0 attacks from the west: three tanks, two bombers. Player
        // 1 waits in the east with two tanks, a bomber and its factory.
        QList<Unit*> west = {at(0, Tank, 2, 5), at(0, Tank, 2, 7), at(0, Tank, 2, 9), at(0, Bomber, 1, 6),
                             at(0, Bomber, 1, 8)};
        QList<Unit*> east = {at(1, Tank, 8, 6), at(1, Tank, 8, 8), at(1, Bomber, 9, 7), at(1, Factory, 7, 10)};
        for (int p = 0; p < 2; p++)
            for (int x = 0; x < 16; x++)
                for (int y = 0; y < 16; y++)
                    player(p)->unfog(x, y);
        const QList<Unit*> orders = {east[0], east[1], east[3], east[2], east[2]};
        for (int i = 0; i < west.count(); i++) {
            west[i]->setTarget(orders[i]);
            west[i]->setWork(UnitBase::WorkAttack);
        }

        // Weapons fire when their reload counter jumps up; each weapon of
        // the sample species reloads for at least ten calls.
        QHash<VornaWeapon*, int> counters;
        QHash<VornaWeapon*, int> ownerOf;
        for (Unit* u : west + east) {
            for (VornaWeapon* w : u->weapons()) {
                counters.insert(w, w->reloadCounter());
                ownerOf.insert(w, west.contains(u) ? 0 : 1);
            }
        }
        quint32 fired[2] = {0, 0};

        QHash<Unit*, int> removals;
        QHash<Unit*, int> wreckPasses;    // count-19 passes seen since death
        QHash<Unit*, int> wreckGoneAt;    // the pass that deleted the wreck
        QList<VornaShotExplosion*> blasts;
        QHash<VornaShotExplosion*, int> blastCalls;
        QHash<VornaShotExplosion*, int> blastWentOffAt;
        int fragments = 0;
        QObject watcher;   // the connections end with this call
        QObject::connect(mCanvas, &VornaCanvas::signalUnitRemoved, &watcher, [&](Unit* u) {
            removals[u]++;
            wreckPasses.insert(u, 0);
            // It may have fired in the call that killed it.
            for (VornaWeapon* w : u->weapons()) {
                if (counters.contains(w) && w->reloadCounter() > counters.value(w))
                    fired[ownerOf.value(w)]++;
                counters.remove(w);
            }
        });
        QObject::connect(mCanvas, &VornaCanvas::signalItemAdded, &watcher, [&](VornaItem* item) {
            if (item->rtti() != 150)
                return;
            auto* shot = static_cast<VornaShot*>(item);
            if (shot->type() == VornaShot::ShotExplosion) {
                blasts.append(static_cast<VornaShotExplosion*>(item));
                // The call that made it is not one of its steps.
                blastCalls.insert(static_cast<VornaShotExplosion*>(item), -1);
            } else if (shot->type() == VornaShot::ShotFragment) {
                fragments++;
            }
        });
        bool counting19 = false;
        QObject::connect(mCanvas, &VornaCanvas::signalRemovedItem, &watcher, [&](VornaItem* item) {
            // Only pointers may be compared here: the item is half gone.
            for (auto it = wreckPasses.begin(); it != wreckPasses.end(); ++it) {
                if (static_cast<VornaItem*>(it.key()) == item && !wreckGoneAt.contains(it.key()))
                    wreckGoneAt.insert(it.key(), counting19 ? it.value() + 1 : -1);
            }
            for (auto it = blastCalls.begin(); it != blastCalls.end();) {
                if (static_cast<VornaItem*>(it.key()) == item)
                    it = blastCalls.erase(it);
                else
                    ++it;
            }
        });

        Result result;
        QSet<VornaItem*> spent;   // inactive shots waiting for the cleanup
        while (!player(1)->allUnits()->isEmpty() && result.calls < 3000) {
            const unsigned int count = mGame->advanceCount();
            // Health and shields of the living before the call.
            QHash<Unit*, QPair<unsigned long, unsigned long>> before;
            for (Player* p : mGame->players()) {
                for (Unit* u : *p->allUnits())
                    before.insert(u, qMakePair(u->health(), u->shields()));
            }
            counting19 = count == 19;
            mGame->advance();
            counting19 = false;
            result.calls++;
            // Damage takes the shields first and nothing heals in a battle:
            // health falls only once the shields are gone (they reload one
            // point at a time).
            for (auto it = before.begin(); it != before.end(); ++it) {
                Unit* u = it.key();   // a wreck stays for ten cleanup passes
                EXPECT_LE(u->health(), it.value().first) << u->id();
                EXPECT_LE(u->shields(), u->unitProperties()->shields()) << u->id();
                if (u->health() < it.value().first)
                    EXPECT_LE(u->shields(), 1u) << u->id() << " lost health behind its shields";
            }
            for (auto it = counters.begin(); it != counters.end(); ++it) {
                if (it.key()->reloadCounter() > it.value())
                    fired[ownerOf.value(it.key())]++;
                it.value() = it.key()->reloadCounter();
            }
            for (auto it = blastCalls.begin(); it != blastCalls.end(); ++it) {
                it.value()++;
                if (!it.key()->isActive() && !blastWentOffAt.contains(it.key()))
                    blastWentOffAt.insert(it.key(), it.value());
            }
            if (count == 19) {
                for (auto it = wreckPasses.begin(); it != wreckPasses.end(); ++it)
                    it.value()++;
                for (VornaItem* item : *mCanvas->allItems())
                    EXPECT_FALSE(spent.contains(item)) << "a spent shot outlived the cleanup";
                spent.clear();
            }
            for (VornaItem* item : *mCanvas->allItems()) {
                EXPECT_TRUE(item->rtti() == 150 || item->rtti() > 199) << item->rtti();
                if (item->rtti() == 150 && !static_cast<VornaShot*>(item)->isActive())
                    spent.insert(item);
            }
            // Shots stay out of the cells and of every unit query.
            VnItemList* onCells = mCanvas->collisions()->collisionsAtCells(QRect(0, 0, 16, 16), nullptr, false);
            for (VornaItem* item : *onCells)
                EXPECT_GT(item->rtti(), 199);
            for (VornaItem* item : *mCanvas->collisions()->collisionsInRect(QRect(0, 0, 16 * 48, 16 * 48), nullptr, true))
                EXPECT_GT(item->rtti(), 199);
            QCoreApplication::processEvents();
        }
        EXPECT_TRUE(player(1)->allUnits()->isEmpty()) << dump().toStdString();
        EXPECT_TRUE(player(1)->isOutOfGame());
        EXPECT_FALSE(player(0)->isOutOfGame());

        // Both sides fired, each shot counted once.
        for (int p = 0; p < 2; p++) {
            EXPECT_GT(fired[p], 0u) << p;
            EXPECT_EQ(player(p)->statistics()->shots(), fired[p]) << p;
        }
        // Every loser's unit was removed once; each kill and loss counted
        // once.
        for (Unit* u : east)
            EXPECT_EQ(removals.value(u), 1);
        unsigned int kills = 0;
        for (int p = 0; p < 2; p++) {
            const VornaStatistics* s = player(p)->statistics();
            kills += s->destroyedMobileUnits() + s->destroyedFacilities() + s->destroyedOwnMobileUnits() +
                     s->destroyedOwnFacilities();
            int lost = 0;
            for (auto it = removals.begin(); it != removals.end(); ++it)
                lost += (p == 0 ? west : east).contains(it.key()) ? 1 : 0;
            EXPECT_EQ(int(s->lostMobileUnits() + s->lostFacilities()), lost) << p;
        }
        EXPECT_EQ(int(kills), removals.count());
        EXPECT_GE(player(0)->statistics()->destroyedFacilities(), 1u);
        // The factory is the one type that blows up as a wreck: one blast,
        // going off in its tenth step, and three fragments.
        EXPECT_EQ(blasts.count(), 1);
        for (VornaShotExplosion* blast : blasts)
            EXPECT_EQ(blastWentOffAt.value(blast), 10);
        EXPECT_EQ(fragments, 3);

        // The wrecks go at the tenth cleanup pass after their death; every
        // spent shot goes too.
        for (int i = 0; i < 220; i++) {
            counting19 = mGame->advanceCount() == 19;
            mGame->advance();
            if (counting19) {
                for (auto it = wreckPasses.begin(); it != wreckPasses.end(); ++it)
                    it.value()++;
            }
            counting19 = false;
            QCoreApplication::processEvents();
        }
        EXPECT_TRUE(mCanvas->destroyedUnits().isEmpty());
        EXPECT_EQ(wreckGoneAt.count(), removals.count());
        for (auto it = wreckGoneAt.begin(); it != wreckGoneAt.end(); ++it)
            EXPECT_EQ(it.value(), 10);
        for (VornaItem* item : *mCanvas->allItems())
            EXPECT_GT(item->rtti(), 199);
        EXPECT_EQ(mCanvas->particleSystemsCount(), 0u);
        result.dump = dump();
        return result;
    }
};

TEST_F(SampleBattle, OrderedAndSearchingUnitsFightUntilOneSideIsGone)
{
    const Result first = fight();
    EXPECT_GT(first.calls, 20);
    const Result second = fight();
    EXPECT_EQ(first.calls, second.calls);
    EXPECT_EQ(first.dump, second.dump);
}

// The debris of a destroyed factory: each fragment takes its four draws from
// the game's random sequence in turn.
TEST_F(SampleBattle, FragmentsDrawTheirThrowsInTurn)
{
    Unit* factory = at(1, Factory, 6, 6);
    mGame->random()->setSeed(5);
    KRandomSequence reference(5);
    QList<VornaShotFragment*> fragments;
    QObject::connect(mCanvas, &VornaCanvas::signalItemAdded, [&](VornaItem* item) {
        if (item->rtti() == 150 && static_cast<VornaShot*>(item)->type() == VornaShot::ShotFragment)
            fragments.append(static_cast<VornaShotFragment*>(item));
    });
    mCanvas->destroyUnit(factory);
    ASSERT_EQ(fragments.count(), 3);
    const float centreX = factory->x() + float(factory->width() / 2);
    for (VornaShotFragment* f : fragments) {
        const double a = reference.getDouble() - 0.5;
        const double b = reference.getDouble() - 0.5;
        const double l = std::sqrt(a * a + b * b);
        const double s = reference.getDouble() * 5 + 3;
        const double up = reference.getDouble() * 0.07 + 0.03;
        EXPECT_NEAR(f->velocity().x(), a / l * s, 1e-4);
        EXPECT_NEAR(f->velocity().y(), b / l * s, 1e-4);
        EXPECT_NEAR(f->velocity().z(), up, 1e-6);
        EXPECT_NE(f->model(), nullptr);
        EXPECT_FLOAT_EQ(f->x(), centreX);
        EXPECT_TRUE(f->isActive());
    }
    // They fly, land and explode with the factory type's fragment damage.
    for (int i = 0; i < 200; i++)
        mGame->advance();
    for (VornaItem* item : *mCanvas->allItems())
        EXPECT_GT(item->rtti(), 199);
}

} // namespace
