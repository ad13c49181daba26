/*
 * Declares the owner of the pick-ups, which holds them as raw pointers and deletes them itself;
 * copying is disabled because two lists would delete the same items.
 */
#pragma once
#include "geometry.h"

#include <SDL/SDL.h>

#include <vector>

class Item;

// The items in play, with the timer that makes new ones outside arcade
// games.
class ItemList {
public:
    ItemList();
    ~ItemList();
    ItemList(const ItemList&) = delete;
    ItemList& operator=(const ItemList&) = delete;

    void addItem(Item* item);
    void update(int dT);
    void generateItemNow(Vec2 pos, Vec2 vel);
    void updateItems(int dT);
    void expireItems();
    void deleteAllItems();
    void draw(SDL_Surface* screen);
    unsigned int getNrItems() const { return unsigned(itemVector.size()); }
    // There is no range check: i must be below getNrItems(). The list keeps ownership, so don't
    // delete the result or hold it across expireItems().
    Item* getItem(unsigned int i) const { return itemVector[i]; }
    int getTimeNextItemAppear() const { return timeNextItemAppear; }

private:
    std::vector<Item*> itemVector;
    int timeNextItemAppear;
};
