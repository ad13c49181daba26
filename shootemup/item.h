/*
 * Declares the pick-ups that ItemList creates, moves, draws and deletes, along with the type
 * numbers that tell them apart.
 */
#pragma once
#include "geometry.h"

#include <SDL/SDL.h>

class HitBox;

// The numbers matter: ItemList::generateItemNow() picks a type as a plain int and compares it with
// literals such as 7 and 10, so inserting or reordering entries changes which fighter gets which
// item.
enum ItemTypes {
    ITEM_PRIMARY_UPGRADE = 0,
    ITEM_DUMBFIRE_DOUBLE,
    ITEM_KICK_ASS_ROCKET,
    ITEM_HELLFIRE,
    ITEM_MACHINE_GUN,
    ITEM_HEALTH,
    ITEM_HEATSEEKER,
    ITEM_NUKE,
    ITEM_DEFLECTOR,
    ITEM_LASER,
    ITEM_ENERGY_BEAM,
};

// One pick-up drifting down the screen.
class Item {
public:
    Item(const Vec2& position, const Vec2& velocity, int itemType);
    ~Item();
    Item(const Item&) = delete;
    Item& operator=(const Item&) = delete;

    void update(int dT);
    void draw(SDL_Surface* screen);
    void pickedUp();
    void updateBoundingBox();

    HitBox* getBoundingBox() const { return boundingBox; }
    int getType() const { return itemType; }
    bool isExpired() const;
    Vec2 getPos() const { return pos; }
    Vec2 getVel() const { return vel; }

private:
    SDL_Surface* sprite;
    HitBox* boundingBox;
    Vec2 pos;
    Vec2 vel;
    int itemType;
    int timeLived;
};
