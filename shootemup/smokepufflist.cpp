/*
 * Owns the smoke puffs and forwards updates and drawing to them in the order they were added.
 */
#include "smokepufflist.h"

#include "expiredobjects.h"
#include "smokepuff.h"

SmokePuffList::SmokePuffList() = default;

SmokePuffList::~SmokePuffList()
{
    for (SmokePuff* p : smokePuffs)
        delete p;
}

void SmokePuffList::addSmokePuff(Vec2 pos, Vec2 vel, int whichType)
{
    addSmokePuffObject(new SmokePuff(pos, vel, whichType));
}

// Takes ownership of a puff made with new; a null one is ignored.
void SmokePuffList::addSmokePuffObject(SmokePuff* puff)
{
    if (puff)
        smokePuffs.push_back(puff);
}

void SmokePuffList::update(int dT)
{
    for (SmokePuff* p : smokePuffs)
        p->update(dT);
}

void SmokePuffList::expireSmokePuffs()
{
    // Pointers obtained from getSmokePuff may dangle after this.
    deleteExpiredObjects(smokePuffs);
}

void SmokePuffList::draw(SDL_Surface* screen)
{
    for (SmokePuff* p : smokePuffs)
        p->draw(screen);
}
