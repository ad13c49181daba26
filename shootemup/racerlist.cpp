/*
 * Owns the racers and fans each step of a game frame out to them: key events, movement, shooting,
 * shield recharge and drawing. A key code is looked up in two per-player maps, which
 * getKeyBindings must fill first, and reaches the racers through their player number. Ramming
 * damage is dealt during movement, but a dead racer stays in the list until deleteDeadRacers
 * removes it. The enemy and explosion lists and the arcade flag are globals shared with the rest
 * of the game.
 */
#include "racerlist.h"

#include "enemys.h"
#include "explosion.h"
#include "explosionlist.h"
#include "gameglobals.h"
#include "gameparameters.h"
#include "racer.h"
#include "resourcenames.h"

RacerList::RacerList()
    : lastRacerPoints(0)
{
}

RacerList::~RacerList()
{
    // The list owns its racers: whatever is still in it here is freed.
    for (Racer* r : racerVector)
        delete r;
}

void RacerList::addRacer(Racer* racer)
{
    // A null racer is dropped, so the loops below can use each pointer unchecked.
    if (racer)
        racerVector.push_back(racer);
}

// Copies both key maps, so a later change in the settings has no effect here until this is called
// again.
void RacerList::getKeyBindings()
{
    player1Keys = gameSettings->getPlayerKeys(0);
    player2Keys = gameSettings->getPlayerKeys(1);
}

void RacerList::handleEvent(int keyCode, bool pressed)
{
    auto it = player1Keys.find(keyCode);
    if (it != player1Keys.end() && it->second != PE_UNKNOWN)
        handlePlayerEvent(it->second, 0, pressed);
    // Both maps are searched, so a key bound for both players acts for both.
    it = player2Keys.find(keyCode);
    if (it != player2Keys.end() && it->second != PE_UNKNOWN)
        handlePlayerEvent(it->second, 1, pressed);
}

void RacerList::handlePlayerEvent(PlayerEvent pEvent, int playerNr, bool keyDown)
{
    for (Racer* r : racerVector)
        if (r->getPlayerNr() == playerNr)
            r->handlePlayerEvent(pEvent, keyDown);
}

void RacerList::moveAndCollide(int dT)
{
    for (Racer* r : racerVector) {
        r->move(dT);
        rammingTest();
    }
}

void RacerList::rammingTest()
{
    for (Racer* r : racerVector) {
        for (unsigned int j = 0; j < enemys->getNrEnemys(); ++j) {
            Enemy* e = enemys->getEnemy(j);
            // The expired check lets an enemy ram only once, even though this test runs again
            // after each racer's move. Ground enemies are flown over.
            if (e->isExpired() || !ENEMY_FLYING[e->getType()])
                continue;
            if (!r->collidesWithAsCircle(e->getBoundingCircle()))
                continue;
            explosions->addExplosion(new Explosion(FN_EXPLOSION_ENEMY, e->getPos(), e->getVel(), EXPLOSION_NORMAL_AIR));
            e->expire();
            r->receiveDamage(float(ENEMY_COLLISION_DAMAGE[e->getType()]));
        }
    }
}

void RacerList::pickUpItems()
{
    for (Racer* r : racerVector)
        r->pickUpItems();
}

void RacerList::shoot()
{
    for (Racer* r : racerVector) {
        r->shootPrimary();
        r->shootSecondary();
        r->shootSpecial();
    }
}

void RacerList::rechargeShield(int dT)
{
    for (Racer* r : racerVector)
        r->rechargeShield(dT);
}

void RacerList::deleteDeadRacers()
{
    // The index moves on only past a living racer, because erase shifts the next one into the
    // current slot.
    unsigned int i = 0;
    while (i < racerVector.size()) {
        Racer* r = racerVector[i];
        if (!r->isDead()) {
            ++i;
            continue;
        }
        explosions->addExplosion(new Explosion(FN_EXPLOSION_ENEMY, r->getPos(), r->getVel(), EXPLOSION_NORMAL_AIR));
        // Saved before the delete, since getPointsArcadeMode still needs the score once the list
        // is empty.
        if (arcadeGame)
            lastRacerPoints = r->getPoints();
        delete r;
        racerVector.erase(racerVector.begin() + i);
    }
}

void RacerList::receivePoints(float amount)
{
    for (Racer* r : racerVector)
        r->receivePoints(amount);
}

void RacerList::drawShadows(SDL_Surface* screen)
{
    for (Racer* r : racerVector)
        r->drawShadow(screen);
}

void RacerList::drawRacers(SDL_Surface* screen)
{
    for (Racer* r : racerVector)
        r->drawRacer(screen);
}

void RacerList::drawStats(SDL_Surface* screen)
{
    for (Racer* r : racerVector)
        r->drawStats(screen);
}

// Also true for an empty list, as after deleteDeadRacers has removed the last racer.
bool RacerList::bothPlayersDead() const
{
    for (Racer* r : racerVector)
        if (!r->isDead())
            return false;
    return true;
}

// Gives -1 outside arcade mode, the first racer's points while one is listed, and after that the
// saved score.
int RacerList::getPointsArcadeMode() const
{
    if (!arcadeGame)
        return -1;
    if (racerVector.empty())
        return lastRacerPoints;
    return racerVector[0]->getPoints();
}

bool RacerList::isShipTypeActive(int shipType) const
{
    for (Racer* r : racerVector)
        if (r->getShipType() == shipType)
            return true;
    return false;
}
