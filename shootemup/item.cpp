/*
 * Moves a pick-up, keeps its hit box centred on it and counts its age in milliseconds. Being
 * picked up sets the age to ITEM_LIFETIME, so isExpired() reports collected and timed-out items
 * alike.
 */
#include "item.h"

#include "gameparameters.h"
#include "hitbox.h"
#include "imagecache.h"
#include "resourcenames.h"
#include "worldsprite.h"

#include <iostream>

Item::Item(const Vec2& position, const Vec2& velocity, int newItemType)
    : pos(position)
    , vel(velocity)
    , itemType(newItemType)
    , timeLived(0)
{
    // An unknown type gets the primary upgrade's image but keeps its number in itemType.
    if (itemType >= 0 && itemType < NR_ITEM_TYPES) {
        sprite = imageCache.loadSurface(FN_ITEM_IMAGES[itemType]);
    } else {
        std::cout << "Item(): unexpected itemType: " << itemType << std::endl;
        sprite = imageCache.loadSurface(FN_ITEM_IMAGES[ITEM_PRIMARY_UPGRADE]);
    }
    boundingBox = new HitBox(nearest(pos.getX() - sprite->w / 2.0f), nearest(pos.getY() - sprite->h / 2.0f), sprite->w,
                             sprite->h);
}

Item::~Item()
{
    delete boundingBox;
}

void Item::update(int dT)
{
    // Velocity is per second and dT in milliseconds: 50 over 20 ms moves 1 pixel.
    pos += vel * (float(dT) / 1000.0f);
    updateBoundingBox();
    timeLived += dT;
}

void Item::updateBoundingBox()
{
    boundingBox->setTop(nearest(pos.getY() - 0.5f * float(sprite->h)));
    boundingBox->setLeft(nearest(pos.getX() - 0.5f * float(sprite->w)));
}

void Item::draw(SDL_Surface* screen)
{
    blitWhole(sprite, screen, nearest(pos.getX()) - sprite->w / 2, nearest(pos.getY()) - sprite->h / 2);
}

void Item::pickedUp()
{
    timeLived = ITEM_LIFETIME;
}

bool Item::isExpired() const
{
    return timeLived >= ITEM_LIFETIME;
}
