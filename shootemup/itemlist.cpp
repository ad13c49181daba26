/*
 * Owns the pick-ups in play, creates new ones on a countdown and passes movement, drawing and
 * removal on to them. update() runs the countdown and moves nothing; updateItems() moves the items
 * and expireItems() removes the finished ones, so a caller has to run each of them. Items enter
 * through addItem(), after which the list deletes them.
 */
#include "itemlist.h"

#include "expiredobjects.h"
#include "gameglobals.h"
#include "gameparameters.h"
#include "item.h"
#include "racer.h"
#include "racerlist.h"

#include <cstdlib>

ItemList::ItemList()
{
    timeNextItemAppear = rand() % ITEM_APPEAR_RAND_DELAY + ITEM_APPEAR_DELAY;
}

ItemList::~ItemList()
{
    for (Item* i : itemVector)
        delete i;
}

void ItemList::addItem(Item* item)
{
    if (item)
        itemVector.push_back(item);
}

void ItemList::update(int dT)
{
    timeNextItemAppear -= dT;
    if (timeNextItemAppear >= 0)
        return;
    // The time by which the countdown overshot zero is dropped, and one call makes at most one
    // item, however large dT is.
    timeNextItemAppear = rand() % ITEM_APPEAR_RAND_DELAY + ITEM_APPEAR_DELAY;
    // Each rand() has its own statement because C++ leaves the evaluation order of arguments open;
    // this way a given seed yields the same items.
    const int r1 = rand();
    const int r2 = rand();
    const Vec2 vel(float(r2 % 20 - 10), float(r1 % 20 + 20));
    const int r3 = rand();
    // x falls in 150..489 and y starts above the top edge, so the item drifts into view.
    const Vec2 pos(float(r3 % 340 + 150), -20);
    generateItemNow(pos, vel);
}

void ItemList::generateItemNow(Vec2 pos, Vec2 vel)
{
    if (pos.getX() < 10)
        pos.setX(10);
    if (pos.getX() > 630)
        pos.setX(630);
    // Near the top, an item that rises or hardly falls is given a downward speed of 5.
    if (pos.getY() < 100 && vel.getY() < 5)
        vel.setY(5);
    const bool light = racers && racers->isShipTypeActive(LIGHT_FIGHTER);
    const bool heavy = racers && racers->isShipTypeActive(HEAVY_FIGHTER);
    // Draws again, up to ten times, until an active fighter can use the type. With only the heavy
    // fighter active, type 3 is rejected and type 5 accepted; with neither active nothing is made.
    for (int tries = 0; tries < 10; ++tries) {
        const int type = getRandValue(ITEM_APPEAR_CHANCES, NR_ITEM_TYPES, 0);
        const bool lightUses = (type >= 0 && type <= 7) || type == 10;
        const bool heavyUses = type == 0 || type == 1 || type == 2 || (type >= 5 && type <= 9);
        if ((light && heavy) || (light && lightUses) || (heavy && heavyUses)) {
            addItem(new Item(pos, vel, type));
            return;
        }
    }
}

void ItemList::updateItems(int dT)
{
    for (Item* i : itemVector)
        i->update(dT);
}

void ItemList::expireItems()
{
    deleteExpiredObjects(itemVector);
}

void ItemList::deleteAllItems()
{
    // This relies on pickedUp() leaving an item expired, so that expireItems() then removes it.
    for (Item* i : itemVector)
        i->pickedUp();
    expireItems();
}

void ItemList::draw(SDL_Surface* screen)
{
    for (Item* i : itemVector)
        i->draw(screen);
}
