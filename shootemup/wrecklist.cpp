/*
 * Owns the wrecks and forwards updates and drawing to them, later ones being drawn over earlier
 * ones.
 */
#include "wrecklist.h"

#include "expiredobjects.h"
#include "wreck.h"

WreckList::WreckList() = default;

WreckList::~WreckList()
{
    for (Wreck* w : wreckVector)
        delete w;
}

void WreckList::addWreck(Wreck* wreck)
{
    if (wreck)
        wreckVector.push_back(wreck);
}

void WreckList::updateWrecks(int dT)
{
    for (Wreck* w : wreckVector)
        w->update(dT);
}

void WreckList::drawWrecks(SDL_Surface* screen)
{
    for (Wreck* w : wreckVector)
        w->draw(screen);
}

// Only marks the wrecks; they stay in the list until deleteExpiredWrecks runs.
void WreckList::expireWrecks()
{
    for (Wreck* w : wreckVector)
        w->expire();
}

void WreckList::deleteExpiredWrecks()
{
    deleteExpiredObjects(wreckVector);
}
