/*
 * Declares the owning list of wrecks, which deletes those it still holds when destroyed.
 */
#pragma once
#include <SDL/SDL.h>

#include <vector>

class Wreck;

class WreckList {
public:
    WreckList();
    ~WreckList();
    /* Copies would share pointers and delete them twice. */
    WreckList(const WreckList&) = delete;
    WreckList& operator=(const WreckList&) = delete;

    void addWreck(Wreck* wreck);
    void updateWrecks(int dT);
    void drawWrecks(SDL_Surface* screen);
    void expireWrecks();
    void deleteExpiredWrecks();
    unsigned int getNrWrecks() const { return unsigned(wreckVector.size()); }
    /* i must be below getNrWrecks(). */
    Wreck* getWreck(unsigned int i) const { return wreckVector[i]; }

private:
    std::vector<Wreck*> wreckVector;
};
