/*
 * Declares the list that holds the racers by pointer, passes input and frame steps on to them, and
 * answers questions about the players as a whole.
 */
#pragma once
#include "settings.h"

#include <SDL/SDL.h>

#include <vector>

class Racer;

// The fighters in play, player 1 first; the one way into them for the rest
// of the game.
class RacerList {
public:
    RacerList();
    ~RacerList();
    // Copying is barred because two lists holding the same pointers would both delete them.
    RacerList(const RacerList&) = delete;
    RacerList& operator=(const RacerList&) = delete;

    void addRacer(Racer* racer);
    unsigned int getNrRacers() const { return unsigned(racerVector.size()); }
    // There is no range check: i must be below getNrRacers().
    Racer* getRacer(unsigned int i) const { return racerVector[i]; }
    void getKeyBindings();

    void handleEvent(int keyCode, bool pressed);
    void handlePlayerEvent(PlayerEvent pEvent, int playerNr, bool keyDown);

    void moveAndCollide(int dT);
    void pickUpItems();
    void shoot();
    void rechargeShield(int dT);
    void deleteDeadRacers();
    void receivePoints(float amount);

    void drawShadows(SDL_Surface* screen);
    void drawRacers(SDL_Surface* screen);
    void drawStats(SDL_Surface* screen);

    bool bothPlayersDead() const;
    int getPointsArcadeMode() const;
    bool isShipTypeActive(int shipType) const;
    void clear() { racerVector.clear(); }

private:
    void rammingTest();

    std::vector<Racer*> racerVector;
    // Score of the racer last removed in arcade mode; 0 until then.
    int lastRacerPoints;
    PlayerKeys player1Keys;
    PlayerKeys player2Keys;
};
