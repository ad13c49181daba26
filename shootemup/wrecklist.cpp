#include "wrecklist.h"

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

void WreckList::expireWrecks()
{
    for (Wreck* w : wreckVector)
        w->expire();
}

void WreckList::deleteExpiredWrecks()
{
    unsigned int i = 0;
    while (i < wreckVector.size()) {
        if (wreckVector[i]->isExpired()) {
            delete wreckVector[i];
            wreckVector.erase(wreckVector.begin() + i);
        } else {
            ++i;
        }
    }
}
