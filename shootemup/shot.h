#pragma once
#include "geometry.h"

#include <SDL/SDL.h>

class EnemyGrid;

enum ShotType {
    SHOT_NORMAL = 0,
    SHOT_NORMAL_HEAVY = 1,
    SHOT_DOUBLE = 2,
    SHOT_DOUBLE_HEAVY = 3,
    SHOT_TRIPLE = 4,
    SHOT_HF_NORMAL = 5,
    SHOT_HF_DOUBLE = 6,
    SHOT_HF_TRIPLE = 7,
    SHOT_HF_QUADRUPLE = 8,
    SHOT_HF_QUINTUPLE = 9,
    SHOT_DUMBFIRE = 100,
    SHOT_DUMBFIRE_DOUBLE = 101,
    SHOT_KICK_ASS_ROCKET = 102,
    SHOT_HELLFIRE = 103,
    SHOT_MACHINE_GUN = 104,
    SHOT_ENERGY_BEAM = 105,
    SHOT_HF_DUMBFIRE = 106,
    SHOT_HF_DUMBFIRE_DOUBLE = 107,
    SHOT_HF_KICK_ASS_ROCKET = 108,
    SHOT_HF_LASER = 109,
    ENEMY_SHOT_NORMAL = 1000,
    ENEMY_SHOT_TANK_ROCKET = 1001,
    SPECIAL_SHOT_HEATSEEKER = 10000,
    SPECIAL_SHOT_NUKE = 10001,
};

// The owner of every enemy shot.
const int ENEMY_SHOT_OWNER = 666;

// One projectile in play, a player's or an enemy's.
class Shot {
public:
    Shot(int shotType, int playerNr, Vec2 position, float angle);
    ~Shot();

    // A grid made from the enemies as they stand spares the test of every
    // enemy; without one (or with one of another list) all are tested.
    void moveAndCollide(int dT, const EnemyGrid* grid = nullptr);
    void explode();
    void generateSmoke(int dT);
    void drawShadow(SDL_Surface* screen);
    void drawGroundShot(SDL_Surface* screen);
    void drawGroundAirShot(SDL_Surface* screen);
    void drawAirShot(SDL_Surface* screen);

    bool isExpired() const { return timeToLive <= 0; }
    int getShotType() const { return shotType; }
    Vec2 getPos() const { return pos; }
    Vec2 getVel() const { return vel; }
    int getOwner() const { return fromWhichPlayer; }
    bool isCaughtBySonicBeam(int place) const { return caughtBySonicBeam[place]; }
    void setCaughtBySonicBeam(int place, bool caught) { caughtBySonicBeam[place] = caught; }
    bool hitsGround() const { return hitGroundTarget; }
    // Direction frame of the 8-frame sheets: 0 left, 2 up, 4 right, 6 down.
    int getDirectionFrame() const;

private:
    void moveAndCollidePlayerShot(int dT, const EnemyGrid* grid);
    void moveAndCollideEnemyShot(int dT);
    void movePlayerShot(int dT);
    void moveEnemyShot(int dT);
    bool collidePlayerShot(Vec2 posOld, const EnemyGrid* grid);
    bool collideEnemyShot(Vec2 posOld);
    void keepInPlayArea();
    void drawCentred(SDL_Surface* image, SDL_Surface* screen, int dx = 0, int dy = 0);
    void drawDirectionFrame(SDL_Surface* sheet, SDL_Surface* screen, int dx = 0, int dy = 0);

    int timeToLive;
    Vec2 pos;
    Vec2 vel;
    int fromWhichPlayer;
    int shotType;
    SDL_Surface* sprite;
    SDL_Surface* spriteShadow;
    bool hitGroundTarget;
    bool generatesSmoke;
    int timeToNextSmokePuff;
    bool caughtBySonicBeam[2];
};
