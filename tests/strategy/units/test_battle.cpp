// A headless battle: two players' groups fire at each other's first living
// unit whenever a weapon is loaded, on a small map, until one side is gone.
// The unit's own target search is not used: the test gives the orders, so
// the shots, damage, destruction, wrecks and cleanup are what is checked.
#include "weaponfixture.h"

#include "vornacanvas.h"
#include "vornacollisions.h"
#include "vornashotexplosion.h"
#include "vornastatistics.h"

#include <KRandomSequence>
#include <QSet>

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

} // namespace
