/*
 * Declares a single hostile unit and the container that owns and drives such units. Enemys calls
 * update() on its units in each frame, which moves them and counts down their weapons, while
 * collision code asks the collidesWith functions and reports hits through doDamage(). Expired
 * units remain in the container until deleteExpiredEnemys(), so indices hold between two such
 * calls as long as units are merely added.
 */
#pragma once
#include "geometry.h"
#include "hitbox.h"

#include <SDL/SDL.h>

#include <vector>

class Formation;

// The values index the ENEMY_ tables, and their order carries meaning: up to TANK are ordinary
// units, from BOSS_1_MAIN_GUN to BOSS_2 are boss parts. A new type has to respect both ranges.
enum EnemyType {
    FIGHTER = 0,
    BOMBER = 1,
    TANK = 2,
    BOSS_1_MAIN_GUN = 3,
    BOSS_1_ROCKET_LAUNCHER = 4,
    BOSS_1_SHOT_BATTERY_RIGHT = 5,
    BOSS_1_SHOT_BATTERY_LEFT = 6,
    BOSS_2 = 7,
};

// One hostile object in play.
class Enemy {
public:
    Enemy(Vec2 pos, Vec2 vel, EnemyType whichEnemyType, bool isInFormation = false, bool fireByFormation = false);
    ~Enemy();
    Enemy(const Enemy&) = delete;
    Enemy& operator=(const Enemy&) = delete;

    void update(int dT);
    void move(int dT);
    void firePrimary();
    void fireSecondary();
    void doDamage(int shotType, int fromWhichPlayer);
    bool isExpired() const;
    bool isDead() const { return hitpoints <= 0; }
    // Also makes isDead() true, so the removal counts as a kill, but it skips the points,
    // explosion and wreck of doDamage().
    void expire() { hitpoints = -1; }

    // Takes the shot's old and new position, so that the way covered in a frame is tested and not
    // just its end.
    bool collidesWith(const Vec2& shotPosOld, const Vec2& shotPosNew)
    {
        return boundingBox->collidesWithPath(shotPosOld, shotPosNew);
    }
    bool collidesWith(HitBox* box) { return boundingBox->collidesWithBox(*box); }
    bool collidesWith(const Circle& circle) { return boundingBox->collidesWithCircle(circle); }
    bool collidesWithAsCircle(const Circle& circle);
    bool collidesWithAsCircle(HitBox* box);
    Circle getBoundingCircle() const;
    // The box still belongs to the enemy and is freed with it.
    HitBox* getBoundingBox() const { return boundingBox; }

    void drawGroundEnemy(SDL_Surface* screen);
    void drawAirEnemy(SDL_Surface* screen);
    void drawShadow(SDL_Surface* screen);
    void drawStats(SDL_Surface* screen);

    Vec2 getPos() const { return pos; }
    Vec2 getVel() const { return vel; }
    EnemyType getType() const { return enemyType; }
    void setNewRelTargetPos(Vec2 relTargetPos);
    Vec2 getRelTargetPos() const { return relTargetPos; }
    float getHitpoints() const { return hitpoints; }
    void setHitpoints(float hp) { hitpoints = hp; }
    bool isFiredByFormation() const { return fireByFormation; }

private:
    void shootPrimary(int dT);
    void shootSecondary(int dT);
    void updateBoundingBox();
    // Direction to a fighter drawn at random; false without fighters.
    bool aimAtRandomRacer(float& angle) const;

    // The destructor leaves both sprites alone; they come from shared image loading. spriteShadow
    // is null for types without a shadow.
    SDL_Surface* spriteEnemy;
    SDL_Surface* spriteShadow;
    HitBox* boundingBox;
    Vec2 pos;
    Vec2 vel;
    // Shift still to be worked off by move(); (0, 0) means none.
    Vec2 relTargetPos;
    // Milliseconds until the next shot; firing happens when the value drops below zero.
    int nextShotPrimary;
    int nextShotSecondary;
    int sampleShotPrimary;
    int sampleShotSecondary;
    float hitpoints;
    EnemyType enemyType;
    bool inFormation;
    bool fireByFormation;
    // Set on arrival at boss2Target, so that the next move() picks a new one.
    bool boss2NeedsTarget;
    Vec2 boss2Target;
};

// Every enemy and formation of a game, with the generation timers and the
// bosses.
class Enemys {
public:
    Enemys();
    ~Enemys();
    Enemys(const Enemys&) = delete;
    Enemys& operator=(const Enemys&) = delete;

    void addEnemy(Enemy* newEnemy);
    void addFormation(Formation* formation);
    void generateEnemys(int dT);
    void bossTime(int bossNr);
    bool minibossDead() const;
    bool bossDead();
    void updateEnemys(int dT);
    void doNukeDamage();
    void deleteExpiredEnemys();

    void drawGroundEnemys(SDL_Surface* screen);
    void drawAirEnemys(SDL_Surface* screen);
    void drawShadows(SDL_Surface* screen);
    void drawBossStats(SDL_Surface* screen);
    void drawAllStats(SDL_Surface* screen);

    unsigned int getNrEnemys() const { return unsigned(enemys.size()); }
    // The index is not checked and must be below getNrEnemys().
    Enemy* getEnemy(unsigned int i) const { return enemys[i]; }
    unsigned int getNrFormations() const { return unsigned(formations.size()); }
    int getNrEnemysGenerated() const { return nrEnemysGenerated; }
    int getNrEnemysKilled() const { return nrEnemysKilled; }
    int getTimeToNextEnemy() const { return timeToNextEnemy; }
    int getTimeToNextFormation() const { return timeToNextFormation; }
    int getBossActive() const { return bossActive; }

private:
    Enemy* placeSingleEnemy(int enemyType);

    // Owning pointers: an element is deleted before it is erased, and the rest in the destructor.
    std::vector<Enemy*> enemys;
    std::vector<Formation*> formations;
    int timeToNextEnemy;
    int timeToNextFormation;
    // Number of the current boss, or 0 for none; bossDead() resets it.
    int bossActive;
    int nrEnemysGenerated;
    int nrEnemysKilled;
};
