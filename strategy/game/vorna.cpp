#include "vorna.h"

#include "player.h"
#include "unit.h"
#include "vornacanvas.h"

#include <KRandomSequence>

Vorna* Vorna::mVorna = nullptr;

Vorna::Vorna(QObject* parent) : KGame(42, parent)
{
    mVorna = this;
    // Every client draws the same numbers in the same order.
    random()->setSeed(1);
}

Vorna::~Vorna()
{
    if (mCanvas)
        mCanvas->deleteItems();
    delete mCanvas;
    mCanvas = nullptr;
    qDeleteAll(mPlayers);
    mPlayers.clear();
    if (mVorna == this)
        mVorna = nullptr;
}

void Vorna::createCanvas()
{
    if (mCanvas)
        return;
    mCanvas = new VornaCanvas(this);
    connect(this, &Vorna::signalAdvance, mCanvas, &VornaCanvas::slotAdvance);
}

void Vorna::addPlayer(Player* player)
{
    if (!player || mPlayers.contains(player))
        return;
    player->setId(quint32(mPlayers.count() + 1));
    mPlayers.append(player);
}

Player* Vorna::findPlayer(unsigned int id) const
{
    for (Player* p : mPlayers) {
        if (p->id() == id)
            return p;
    }
    return nullptr;
}

Unit* Vorna::findUnit(unsigned long id, Player* player) const
{
    const QList<Player*> players = player ? QList<Player*>{player} : mPlayers;
    for (Player* p : players) {
        for (Unit* u : *p->allUnits()) {
            if (u->id() == id)
                return u;
        }
    }
    return nullptr;
}

void Vorna::killPlayer(Player* player)
{
    // destroyUnit re-enters here once the last unit is gone; the outer call
    // finishes the work.
    if (!player || mKilling.contains(player))
        return;
    mKilling.append(player);
    const QList<Unit*> units = *player->allUnits();
    for (Unit* u : units) {
        if (mCanvas)
            mCanvas->destroyUnit(u);
        player->unitDestroyed(u);
    }
    player->setMinerals(0);
    player->setOil(0);
    mKilling.removeAll(player);
    Q_EMIT signalPlayerKilled(player);
}

void Vorna::advance()
{
    const bool flag = mAdvanceFlag;
    mAdvanceFlag = !mAdvanceFlag;
    const unsigned int count = mAdvanceCount;
    mAdvanceCount = (mAdvanceCount + 1) % 20;
    Q_EMIT signalAdvance(count, flag);
}
