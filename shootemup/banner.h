/*
 * Declares the timed picture message and the numbers that choose its picture, movement and bonus.
 * The enum values double as indexes into file and lifetime tables, so their order must match those
 * tables.
 */
#pragma once
#include "geometry.h"

#include <SDL/SDL.h>

enum BannerTypes {
    BANNER_EXCELLENT = 0,
    BANNER_YOU_RULE,
    BANNER_HEIHO,
    BANNER_HEALTH,
    BANNER_ENEMYS_KILLED,
    BANNER_ITEM_HEALTH_COLLECTED,
    BANNER_ITEM_PRIMARY_UPGRADE_COLLECTED,
    BANNER_ITEM_DUMBFIRE_DOUBLE_COLLECTED,
    BANNER_ITEM_KICK_ASS_ROCKET_COLLECTED,
    BANNER_ITEM_HELLFIRE_COLLECTED,
    BANNER_ITEM_MACHINE_GUN_COLLECTED,
    BANNER_ITEM_HEATSEEKER_COLLECTED,
    BANNER_ITEM_NUKE_COLLECTED,
    BANNER_ITEM_DEFLECTOR_COLLECTED,
    BANNER_ITEM_ENERGY_BEAM_COLLECTED,
    BANNER_ITEM_LASER_COLLECTED,
};

// Modes 0 to 4 index BANNER_MODE_LIFETIME; BANNER_MODE_RANDOM lies outside it because the
// constructor replaces it with 0 or 1.
enum BannerModes {
    BANNER_MODE_FLY_FROM_LEFT = 0,
    BANNER_MODE_FROM_TOP = 1,
    BANNER_MODE_ITEM_COLLECTED_SINGLE_PLAYER = 2,
    BANNER_MODE_ITEM_COLLECTED_PLAYER_ONE = 3,
    BANNER_MODE_ITEM_COLLECTED_PLAYER_TWO = 4,
    BANNER_MODE_RANDOM = 1000,
};

// BANNER_BONUS_NONE is no table index and must be tested for before any lookup.
enum BannerBonus {
    BANNER_BONUS_100 = 0,
    BANNER_BONUS_200 = 1,
    BANNER_BONUS_NONE = 1000,
};

// A picture message over the game, with an optional bonus picture.
class Banner {
public:
    Banner(int bannerType, int mode, int bonus);
    ~Banner();

    void update(int dT);
    void draw(SDL_Surface* screen);
    bool isExpired() const;
    bool movingAway() const;

    Vec2 getPos() const { return pos; }
    int getMode() const { return bannerMode; }
    int getTimeLived() const { return timeLived; }

private:
    SDL_Surface* sprite;
    // Null when there is no bonus, so bannerBonus is checked before this is used.
    SDL_Surface* spriteBonus;
    Vec2 pos;
    int timeLived;
    int bannerMode;
    int bannerBonus;
};
