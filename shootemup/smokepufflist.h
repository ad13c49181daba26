/*
 * Declares the owning container of smoke puffs, which deletes whatever it still holds when
 * destroyed.
 */
#pragma once
#include "geometry.h"

#include <SDL/SDL.h>

#include <vector>

class SmokePuff;

class SmokePuffList {
public:
    SmokePuffList();
    ~SmokePuffList();
    /* Two lists sharing the same pointers would delete each puff twice. */
    SmokePuffList(const SmokePuffList&) = delete;
    SmokePuffList& operator=(const SmokePuffList&) = delete;

    void addSmokePuff(Vec2 pos, Vec2 vel, int whichType);
    void addSmokePuffObject(SmokePuff* puff);
    void update(int dT);
    void expireSmokePuffs();
    void draw(SDL_Surface* screen);

    unsigned int getNrSmokePuffs() const { return unsigned(smokePuffs.size()); }
    /* No range check: i must be below getNrSmokePuffs(). */
    SmokePuff* getSmokePuff(unsigned int i) const { return smokePuffs[i]; }

private:
    std::vector<SmokePuff*> smokePuffs;
};
