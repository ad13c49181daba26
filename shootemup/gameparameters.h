#pragma once
// Integer tuning values of the game with their built-in defaults; each new
// game reads the difficulty file of its level over them.
#include <string>
#include <vector>

extern int GAME_LENGTH;
extern int ITEM_LIFETIME;
extern int ITEM_APPEAR_DELAY;
extern int ITEM_APPEAR_RAND_DELAY;
extern int ITEM_HEALTH_REPAIR_AMOUNT;
extern int ITEM_HEATSEEKER_AMMO;
extern int ITEM_NUKE_AMMO;
extern int ITEM_DEFLECTOR_AMMO;
extern int ITEM_DEFLECTOR_ACTIVATION_DIST;
extern int ITEM_DEFLECTOR_POWER;
extern int ITEM_DEFLECTOR_DURATION;
extern int GENERATE_ENEMY_DELAY;
extern int GENERATE_ENEMY_RAND_DELAY;
extern int LIGHT_FIGHTER_MAX_SHIELD;
extern int HEAVY_FIGHTER_MAX_SHIELD;
extern int LIGHT_FIGHTER_MAX_DAMAGE;
extern int HEAVY_FIGHTER_MAX_DAMAGE;
extern int LIGHT_FIGHTER_SHIELD_RECHARGE;
extern int HEAVY_FIGHTER_SHIELD_RECHARGE;
extern int HEAVY_FIGHTER_DEFLECTOR_ACTIVATION_DIST;
extern int HEAVY_FIGHTER_DEFLECTOR_POWER;
// No key: the light fighter's sonic beam reach and push.
extern int SONIC_ACTIVATION_DIST;
extern int SONIC_POWER;
extern int GENERATE_FORMATION_DELAY;
extern int GENERATE_FORMATION_RAND_DELAY;

const int NR_ITEM_TYPES = 11;
const int NR_ENEMY_TYPES = 8;
const int NR_FORMATION_TYPES = 4;
const int NR_FORMATION_SP = 11;

extern int ITEM_APPEAR_CHANCES[NR_ITEM_TYPES];
extern int ENEMY_HITPOINTS[NR_ENEMY_TYPES];
extern int ENEMY_COLLISION_DAMAGE[NR_ENEMY_TYPES];
extern int ENEMY_DIES_ITEM_APPEAR_CHANCE[NR_ENEMY_TYPES];
extern int ENEMY_APPEAR_CHANCES[NR_ENEMY_TYPES];
extern int ENEMY_COOLDOWN_PRIMARY[NR_ENEMY_TYPES];
extern int ENEMY_COOLDOWN_SECONDARY[NR_ENEMY_TYPES];
extern int ENEMY_RAND_WAIT_PRIMARY[NR_ENEMY_TYPES];
extern int ENEMY_RAND_WAIT_SECONDARY[NR_ENEMY_TYPES];
extern int FORMATION_MAX_NR_ENEMYS[NR_FORMATION_TYPES];
extern int FORMATION_SP_CHANCES[NR_FORMATION_SP];
extern int FORMATION_SP_PRIM_DELAY[NR_FORMATION_SP];
extern int FORMATION_SP_PRIM_RAND_DELAY[NR_FORMATION_SP];

// What a value must satisfy so that the game objects can divide by it.
enum ParameterRule {
    RULE_ANY,
    RULE_MODULUS,       // used as "x % value": at least 1
    RULE_MODULUS_PLUS1, // used as "x % (value + 1)": at least 0
    RULE_WEIGHT,        // a chance-table weight: at least 0
    RULE_FORMATION_SIZE, // 0..FORMATION_SIZE_LIMIT; a negative size is 0
};

// The largest formation a difficulty file may ask for. A formation tries
// every assignment of its members to their places whenever it re-forms, n!
// of them: 9 members re-form in about 10 to 60 ms, a pause of a few frames;
// 10 members hold the game 0.1 to 0.5 s at every re-form
// (bench_gorlax_world measures them).
const int FORMATION_SIZE_LIMIT = 9;

struct ParameterKey {
    const char* key;
    int* value;
    ParameterRule rule;
};

// The 100 keys of a difficulty file, in declaration order.
const std::vector<ParameterKey>& difficultyKeys();

std::string difficultyFileName(int level);
void loadDifficulty(int level);
int getRandValue(const int* choices, int nrChoices, int sum = 0);
void preloadAllImages();
