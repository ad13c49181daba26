/*
 * Holds the tuning values as plain globals and lets a difficulty file overwrite them. A table
 * built once pairs each file key with the address of its global and the rule its value must meet;
 * loadDifficulty walks that table and writes a value only when the rule holds. A key the file
 * leaves out keeps its present value, which may come from an earlier file rather than from the
 * defaults, so what a load leaves behind depends on the loads before it. Apart from this,
 * getRandValue draws an index from a table of weights, and preloadAllImages hands a fixed list of
 * images to the image cache.
 */
#include "gameparameters.h"

#include "imagecache.h"
#include "options.h"
#include "resourcenames.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <cstdlib>
#include <iostream>

int GAME_LENGTH = 300000;
int ITEM_LIFETIME = 20000;
int ITEM_APPEAR_DELAY = 10000;
int ITEM_APPEAR_RAND_DELAY = 20000;
int ITEM_HEALTH_REPAIR_AMOUNT = 100;
int ITEM_HEATSEEKER_AMMO = 70;
int ITEM_NUKE_AMMO = 2;
int ITEM_DEFLECTOR_AMMO = 1;
int ITEM_DEFLECTOR_ACTIVATION_DIST = 200;
int ITEM_DEFLECTOR_POWER = 100;
int ITEM_DEFLECTOR_DURATION = 15000;
int GENERATE_ENEMY_DELAY = 100;
int GENERATE_ENEMY_RAND_DELAY = 2000;
int LIGHT_FIGHTER_MAX_SHIELD = 200;
int HEAVY_FIGHTER_MAX_SHIELD = 500;
int LIGHT_FIGHTER_MAX_DAMAGE = 200;
int HEAVY_FIGHTER_MAX_DAMAGE = 500;
int LIGHT_FIGHTER_SHIELD_RECHARGE = 80;
int HEAVY_FIGHTER_SHIELD_RECHARGE = 110;
int HEAVY_FIGHTER_DEFLECTOR_ACTIVATION_DIST = 150;
int HEAVY_FIGHTER_DEFLECTOR_POWER = 50;
int SONIC_ACTIVATION_DIST = 200;
int SONIC_POWER = 50;
int GENERATE_FORMATION_DELAY = 5000;
int GENERATE_FORMATION_RAND_DELAY = 20000;

// These are weights, not percentages: drawn with getRandValue they count against their sum, here
// 320, so index 0 comes up for 50 of 320 values. The order is bound to the key table in buildKeys,
// which names each index.
int ITEM_APPEAR_CHANCES[NR_ITEM_TYPES] = {50, 20, 30, 30, 30, 50, 20, 20, 30, 20, 20};
// In this and the next seven tables the column is the enemy type. Index 7 has no key in any of
// them, so no difficulty file changes that column; a new type needs a value in each table and, to
// be tunable, its own keys.
int ENEMY_HITPOINTS[NR_ENEMY_TYPES] = {80, 120, 150, 2000, 1500, 1000, 1000, 3000};
int ENEMY_COLLISION_DAMAGE[NR_ENEMY_TYPES] = {20, 40, 0, 0, 0, 0, 0, 2000};
// The first three fall under RULE_MODULUS, so a file cannot set them to 0. The zeros from index 3
// on have no key and stay as they are.
int ENEMY_DIES_ITEM_APPEAR_CHANCE[NR_ENEMY_TYPES] = {15, 12, 8, 0, 0, 0, 0, 0};
int ENEMY_APPEAR_CHANCES[NR_ENEMY_TYPES] = {40, 40, 10, 0, 0, 0, 0, 0};
int ENEMY_COOLDOWN_PRIMARY[NR_ENEMY_TYPES] = {400, 400, 400, 50, 500, 100, 100, 300};
int ENEMY_COOLDOWN_SECONDARY[NR_ENEMY_TYPES] = {0, 0, 2000, 0, 0, 0, 0, 600};
int ENEMY_RAND_WAIT_PRIMARY[NR_ENEMY_TYPES] = {1500, 1000, 300, 80, 1000, 200, 200, 2000};
int ENEMY_RAND_WAIT_SECONDARY[NR_ENEMY_TYPES] = {0, 0, 10000, 0, 0, 0, 0, 400};
int FORMATION_MAX_NR_ENEMYS[NR_FORMATION_TYPES] = {7, 7, 7, 6};
int FORMATION_SP_CHANCES[NR_FORMATION_SP] = {10, 10, 5, 5, 20, 10, 5, 20, 10, 20, 10};
// Belongs with the table below: index i of both describes one shot pattern, and from 1 up the two
// must add up to at least 1, which loadDifficulty checks after reading a file. Index 0 is NONE,
// has 0 in both and takes no part in that check.
int FORMATION_SP_PRIM_DELAY[NR_FORMATION_SP] = {0, 80, 120, 160, 500, 800, 1100, 150, 250, 150, 250};
int FORMATION_SP_PRIM_RAND_DELAY[NR_FORMATION_SP] = {0, 80, 120, 160, 1000, 1500, 2000, 0, 0, 0, 0};

namespace {
// Endings of the keys for the FORMATION_SP tables. The order must match the index of those tables,
// as a swap would send a file's value to another pattern, and a changed word would no longer match
// the keys in existing files.
const char* const SP_WORDS[NR_FORMATION_SP] = {
    "NONE", "RAND_FAST", "RAND_MEDIUM", "RAND_SLOW", "VOLLEY_FAST", "VOLLEY_MEDIUM",
    "VOLLEY_SLOW", "LEFT_RIGHT_FAST", "LEFT_RIGHT_MEDIUM", "RIGHT_LEFT_FAST", "RIGHT_LEFT_MEDIUM",
};

// Lists the fixed keys first, then makes the 31 shot pattern keys from SP_WORDS: 11 weights, 10
// delays and 10 random delays.
std::vector<ParameterKey> buildKeys()
{
    // Each entry holds the address of a global, so a write through the table changes what the game
    // reads. The rule has to fit the way the value is used: a divisor entered as RULE_ANY would
    // let a 0 through.
    std::vector<ParameterKey> k = {
        {"GAME_LENGTH", &GAME_LENGTH, RULE_ANY},
        {"ITEM_LIFETIME", &ITEM_LIFETIME, RULE_ANY},
        {"ITEM_APPEAR_DELAY", &ITEM_APPEAR_DELAY, RULE_ANY},
        {"ITEM_APPEAR_RAND_DELAY", &ITEM_APPEAR_RAND_DELAY, RULE_MODULUS},
        {"ITEM_HEALTH_REPAIR_AMOUNT", &ITEM_HEALTH_REPAIR_AMOUNT, RULE_ANY},
        {"ITEM_HEATSEEKER_AMMO", &ITEM_HEATSEEKER_AMMO, RULE_ANY},
        {"ITEM_NUKE_AMMO", &ITEM_NUKE_AMMO, RULE_ANY},
        {"ITEM_DEFLECTOR_AMMO", &ITEM_DEFLECTOR_AMMO, RULE_ANY},
        {"ITEM_DEFLECTOR_ACTIVATION_DIST", &ITEM_DEFLECTOR_ACTIVATION_DIST, RULE_ANY},
        {"ITEM_DEFLECTOR_POWER", &ITEM_DEFLECTOR_POWER, RULE_ANY},
        {"ITEM_DEFLECTOR_DURATION", &ITEM_DEFLECTOR_DURATION, RULE_ANY},
        {"GENERATE_ENEMY_DELAY", &GENERATE_ENEMY_DELAY, RULE_ANY},
        {"GENERATE_ENEMY_RAND_DELAY", &GENERATE_ENEMY_RAND_DELAY, RULE_MODULUS_PLUS1},
        {"LIGHT_FIGHTER_MAX_SHIELD", &LIGHT_FIGHTER_MAX_SHIELD, RULE_ANY},
        {"HEAVY_FIGHTER_MAX_SHIELD", &HEAVY_FIGHTER_MAX_SHIELD, RULE_ANY},
        {"LIGHT_FIGHTER_MAX_DAMAGE", &LIGHT_FIGHTER_MAX_DAMAGE, RULE_ANY},
        {"HEAVY_FIGHTER_MAX_DAMAGE", &HEAVY_FIGHTER_MAX_DAMAGE, RULE_ANY},
        {"LIGHT_FIGHTER_SHIELD_RECHARGE", &LIGHT_FIGHTER_SHIELD_RECHARGE, RULE_ANY},
        {"HEAVY_FIGHTER_SHIELD_RECHARGE", &HEAVY_FIGHTER_SHIELD_RECHARGE, RULE_ANY},
        {"HEAVY_FIGHTER_DEFLECTOR_ACTIVATION_DIST", &HEAVY_FIGHTER_DEFLECTOR_ACTIVATION_DIST, RULE_ANY},
        {"HEAVY_FIGHTER_DEFLECTOR_POWER", &HEAVY_FIGHTER_DEFLECTOR_POWER, RULE_ANY},
        {"GENERATE_FORMATION_DELAY", &GENERATE_FORMATION_DELAY, RULE_ANY},
        {"GENERATE_FORMATION_RAND_DELAY", &GENERATE_FORMATION_RAND_DELAY, RULE_MODULUS_PLUS1},

        {"ITEM_APPEAR_CHANCE_PRIMARY_UPGRADE", &ITEM_APPEAR_CHANCES[0], RULE_WEIGHT},
        {"ITEM_APPEAR_CHANCE_DUMBRIFE_DOUBLE", &ITEM_APPEAR_CHANCES[1], RULE_WEIGHT},
        {"ITEM_APPEAR_CHANCE_KICK_ASS_ROCKET", &ITEM_APPEAR_CHANCES[2], RULE_WEIGHT},
        {"ITEM_APPEAR_CHANCE_HELLFIRE", &ITEM_APPEAR_CHANCES[3], RULE_WEIGHT},
        {"ITEM_APPEAR_CHANCE_MACHINE_GUN", &ITEM_APPEAR_CHANCES[4], RULE_WEIGHT},
        {"ITEM_APPEAR_CHANCE_HEALTH", &ITEM_APPEAR_CHANCES[5], RULE_WEIGHT},
        {"ITEM_APPEAR_CHANCE_HEATSEEKER", &ITEM_APPEAR_CHANCES[6], RULE_WEIGHT},
        {"ITEM_APPEAR_CHANCE_NUKE", &ITEM_APPEAR_CHANCES[7], RULE_WEIGHT},
        {"ITEM_APPEAR_CHANCE_DEFLECTOR", &ITEM_APPEAR_CHANCES[8], RULE_WEIGHT},
        {"ITEM_APPEAR_CHANCE_LASER", &ITEM_APPEAR_CHANCES[9], RULE_WEIGHT},
        {"ITEM_APPEAR_CHANCE_ENERGY_BEAM", &ITEM_APPEAR_CHANCES[10], RULE_WEIGHT},

        {"FIGHTER_HITPOINTS", &ENEMY_HITPOINTS[0], RULE_ANY},
        {"BOMBER_HITPOINTS", &ENEMY_HITPOINTS[1], RULE_ANY},
        {"TURRET_HITPOINTS", &ENEMY_HITPOINTS[2], RULE_ANY},
        {"BOSS1_MAIN_GUN_HITPOINTS", &ENEMY_HITPOINTS[3], RULE_ANY},
        {"BOSS1_ROCKET_LAUNCHER_HITPOINTS", &ENEMY_HITPOINTS[4], RULE_ANY},
        {"BOSS1_SHOT_BATTERY_RIGHT_HITPOINTS", &ENEMY_HITPOINTS[5], RULE_ANY},
        {"BOSS1_SHOT_BATTERY_LEFT_HITPOINTS", &ENEMY_HITPOINTS[6], RULE_ANY},
        {"COLLISION_DAMAGE_FIGHTER", &ENEMY_COLLISION_DAMAGE[0], RULE_ANY},
        {"COLLISION_DAMAGE_BOMBER", &ENEMY_COLLISION_DAMAGE[1], RULE_ANY},
        {"ENEMY_DIES_ITEM_APPEAR_CHANCE_FIGHTER", &ENEMY_DIES_ITEM_APPEAR_CHANCE[0], RULE_MODULUS},
        {"ENEMY_DIES_ITEM_APPEAR_CHANCE_BOMBER", &ENEMY_DIES_ITEM_APPEAR_CHANCE[1], RULE_MODULUS},
        {"ENEMY_DIES_ITEM_APPEAR_CHANCE_TURRET", &ENEMY_DIES_ITEM_APPEAR_CHANCE[2], RULE_MODULUS},
        {"ENEMY_APPEAR_CHANCE_FIGHTER", &ENEMY_APPEAR_CHANCES[0], RULE_WEIGHT},
        {"ENEMY_APPEAR_CHANCE_BOMBER", &ENEMY_APPEAR_CHANCES[1], RULE_WEIGHT},
        {"ENEMY_APPEAR_CHANCE_TURRET", &ENEMY_APPEAR_CHANCES[2], RULE_WEIGHT},
        {"ENEMY_COOLDOWN_FIGHTER", &ENEMY_COOLDOWN_PRIMARY[0], RULE_ANY},
        {"ENEMY_COOLDOWN_BOMBER", &ENEMY_COOLDOWN_PRIMARY[1], RULE_ANY},
        {"ENEMY_COOLDOWN_TURRET", &ENEMY_COOLDOWN_PRIMARY[2], RULE_ANY},
        {"ENEMY_COOLDOWN_BOSS1_MAIN_GUN", &ENEMY_COOLDOWN_PRIMARY[3], RULE_ANY},
        {"ENEMY_COOLDOWN_BOSS1_ROCKET_LAUNCHER", &ENEMY_COOLDOWN_PRIMARY[4], RULE_ANY},
        {"ENEMY_COOLDOWN_BOSS1_SHOT_BATTERY_RIGHT", &ENEMY_COOLDOWN_PRIMARY[5], RULE_ANY},
        {"ENEMY_COOLDOWN_BOSS1_SHOT_BATTERY_LEFT", &ENEMY_COOLDOWN_PRIMARY[6], RULE_ANY},
        {"ENEMY_COOLDOWN_SECONDARY_TURRET", &ENEMY_COOLDOWN_SECONDARY[2], RULE_ANY},
        {"ENEMY_RAND_WAIT_FIGHTER", &ENEMY_RAND_WAIT_PRIMARY[0], RULE_MODULUS_PLUS1},
        {"ENEMY_RAND_WAIT_BOMBER", &ENEMY_RAND_WAIT_PRIMARY[1], RULE_MODULUS_PLUS1},
        {"ENEMY_RAND_WAIT_TURRET", &ENEMY_RAND_WAIT_PRIMARY[2], RULE_MODULUS_PLUS1},
        {"ENEMY_RAND_WAIT_BOSS1_MAIN_GUN", &ENEMY_RAND_WAIT_PRIMARY[3], RULE_MODULUS_PLUS1},
        {"ENEMY_RAND_WAIT_BOSS1_ROCKET_LAUNCHER", &ENEMY_RAND_WAIT_PRIMARY[4], RULE_MODULUS_PLUS1},
        {"ENEMY_RAND_WAIT_BOSS1_SHOT_BATTERY_RIGHT", &ENEMY_RAND_WAIT_PRIMARY[5], RULE_MODULUS_PLUS1},
        {"ENEMY_RAND_WAIT_BOSS1_SHOT_BATTERY_LEFT", &ENEMY_RAND_WAIT_PRIMARY[6], RULE_MODULUS_PLUS1},
        {"ENEMY_RAND_WAIT_SECONDARY_TURRET", &ENEMY_RAND_WAIT_SECONDARY[2], RULE_MODULUS_PLUS1},

        {"FORMATION_MAX_NR_ENEMYS_V", &FORMATION_MAX_NR_ENEMYS[0], RULE_FORMATION_SIZE},
        {"FORMATION_MAX_NR_ENEMYS_REVERSE_V", &FORMATION_MAX_NR_ENEMYS[1], RULE_FORMATION_SIZE},
        {"FORMATION_MAX_NR_ENEMYS_BLOCK", &FORMATION_MAX_NR_ENEMYS[2], RULE_FORMATION_SIZE},
        {"FORMATION_MAX_NR_ENEMYS_LINE", &FORMATION_MAX_NR_ENEMYS[3], RULE_FORMATION_SIZE},
    };
    // The table points into these strings: a deque never moves its elements
    // as it grows, so the pointers stay valid.
    static std::deque<std::string> names;
    // The names are static because the returned table keeps only char pointers into them and
    // outlives this call. Here i picks both the word and the slot: 4 gives
    // FORMATION_SP_CHANCE_VOLLEY_FAST, bound to FORMATION_SP_CHANCES[4].
    for (int i = 0; i < NR_FORMATION_SP; ++i) {
        names.push_back(std::string("FORMATION_SP_CHANCE_") + SP_WORDS[i]);
        k.push_back({names.back().c_str(), &FORMATION_SP_CHANCES[i], RULE_WEIGHT});
    }
    // Starts at 1 because NONE can be drawn by weight but has no delay to tune.
    for (int i = 1; i < NR_FORMATION_SP; ++i) {
        names.push_back(std::string("FORMATION_SP_PRIM_DELAY_") + SP_WORDS[i]);
        k.push_back({names.back().c_str(), &FORMATION_SP_PRIM_DELAY[i], RULE_ANY});
    }
    // A random delay of 0 is allowed, as x % (0 + 1) is simply 0: the pattern then keeps a fixed
    // pace, as the last four do by default.
    for (int i = 1; i < NR_FORMATION_SP; ++i) {
        names.push_back(std::string("FORMATION_SP_PRIM_RAND_DELAY_") + SP_WORDS[i]);
        k.push_back({names.back().c_str(), &FORMATION_SP_PRIM_RAND_DELAY[i], RULE_MODULUS_PLUS1});
    }
    return k;
}

// Tests one value by itself. Conditions that tie two values together, such as a delay and its
// random part, are left to loadDifficulty.
bool satisfies(ParameterRule rule, int v)
{
    switch (rule) {
    // A 0 would be a division by zero in x % value.
    case RULE_MODULUS:
        return v >= 1;
    // Here -1 is the value that would make the divisor 0.
    case RULE_MODULUS_PLUS1:
    // A negative weight would make the running sum in getRandValue fall, and 5 with -5 would add
    // up to an empty table.
    case RULE_WEIGHT:
        return v >= 0;
    // loadDifficulty has already raised negative sizes to 0, so from there only a size above the
    // limit fails: 9 passes, 10 does not.
    case RULE_FORMATION_SIZE:
        return v >= 0 && v <= FORMATION_SIZE_LIMIT;
    case RULE_ANY:
        break;
    }
    return true;
}

// Only reports. The caller keeps or puts back the old value, and passes it as kept so that the
// message shows what the game will use.
void rejectValue(const std::string& fileName, const char* key, int value, int kept)
{
    std::cout << "loadDifficulty: " << fileName << ": value " << value << " of " << key
              << " is out of range, keeping " << kept << std::endl;
}

} // namespace

// The table is built at the first call and lives until the program ends, so callers may hold the
// reference. The entries are const, yet the globals they point to can be written through them.
const std::vector<ParameterKey>& difficultyKeys()
{
    static const std::vector<ParameterKey> keys = buildKeys();
    return keys;
}

// The level is not checked against a range here; it goes into the name as given.
std::string difficultyFileName(int level)
{
    return FN_DIFFICULTY_CONFIG + toText(level) + FN_DIFFICULTY_CONFIG_SUFFIX;
}

// Works in two passes: first each key by itself, then the shot pattern delays in pairs, since two
// values that are fine alone can be wrong together. A bad value costs only its own key or pair and
// the rest of the file still counts. The globals change in place, so whatever copied a value
// before the call still has the old one.
void loadDifficulty(int level)
{
    const std::string fileName = difficultyFileName(level);
    Options* op = new Options(fileName);
    int previousDelay[NR_FORMATION_SP], previousRandDelay[NR_FORMATION_SP];
    // Both tables are copied before the first pass writes to them; after it the old pairs could
    // not be recovered.
    std::copy(FORMATION_SP_PRIM_DELAY, FORMATION_SP_PRIM_DELAY + NR_FORMATION_SP, previousDelay);
    std::copy(FORMATION_SP_PRIM_RAND_DELAY, FORMATION_SP_PRIM_RAND_DELAY + NR_FORMATION_SP, previousRandDelay);
    for (const ParameterKey& k : difficultyKeys()) {
        // Works on a copy, so the global stays untouched until the value has passed its rule.
        int value = *k.value;
        if (!op->getInt(k.key, value))
            continue;
        // Beyond its place tables a formation still forms, on its centre;
        // below them it has no members, as it takes a negative size.
        if (k.rule == RULE_FORMATION_SIZE && value < 0)
            value = 0;
        // The game objects take these as divisors and moduli; a bad value
        // from a hand-edited file would crash or hang the game.
        if (!satisfies(k.rule, value)) {
            // The global still holds the old value here. With the defaults, an
            // ITEM_APPEAR_RAND_DELAY of 0 is refused and 20000 stays; a FORMATION_MAX_NR_ENEMYS_V
            // of 12 is refused and 7 stays, while -3 has become 0 above and is accepted.
            rejectValue(fileName, k.key, value, *k.value);
            continue;
        }
        *k.value = value;
    }
    // A shot pattern whose delays add up to 0 would fire forever in one
    // frame: such a pair goes back to what it was before this file.
    for (int i = 1; i < NR_FORMATION_SP; ++i) {
        // Added in 64 bits, as two large delays would overflow an int. A fixed delay may be
        // negative as long as the random part makes up for it: -100 with 150 passes, -100 with 50
        // does not. If a file sets only the delay of LEFT_RIGHT_FAST to 0, its default random part
        // of 0 gives a sum of 0 and the pair returns to 150 and 0.
        if (static_cast<long long>(FORMATION_SP_PRIM_DELAY[i]) + FORMATION_SP_PRIM_RAND_DELAY[i] >= 1)
            continue;
        const std::string key = std::string("FORMATION_SP_PRIM_DELAY_") + SP_WORDS[i];
        rejectValue(fileName, key.c_str(), FORMATION_SP_PRIM_DELAY[i], previousDelay[i]);
        // Both halves go back together, since one old and one new value could again add up to less
        // than 1. The built-in pairs all reach 1, so each load that starts from valid pairs also
        // ends with valid pairs.
        FORMATION_SP_PRIM_DELAY[i] = previousDelay[i];
        FORMATION_SP_PRIM_RAND_DELAY[i] = previousRandDelay[i];
    }
    // The accepted values were copied into the globals as ints, so nothing set above depends on op
    // any longer.
    delete op;
}

// Draws a number below the total and returns the first index whose running sum passes it. Weights
// {40, 40, 10} total 90: 0 to 39 gives index 0, 40 to 79 gives 1 and 80 to 89 gives 2. A weight of
// 0 never moves the sum past the number, so its index is not drawn. At least one weight must be
// above 0, and none may be negative.
int getRandValue(const int* choices, int nrChoices, int sum)
{
    // Summed in 64 bits: the weights come from the difficulty files, and
    // eleven large ones would overflow an int.
    long long total = sum;
    // A sum of 0, the default argument, means that the weights are added up here. A caller that
    // passes a sum vouches for it: with {40, 40, 10} and a sum of 80, index 2 could never come up.
    if (total == 0)
        for (int i = 0; i < nrChoices; ++i)
            total += choices[i];
    // Still 0 means that there are no choices or that all weights are 0. There is no index to
    // return and the modulus below would divide by zero, so the program ends.
    if (total == 0) {
        printf("Error in getRandValue: sum==0!\n");
        fflush(stdout);
        exit(1);
    }
    const long long val = rand() % total;
    long long running = 0;
    for (int i = 0; i < nrChoices; ++i) {
        running += choices[i];
        if (running > val)
            return i;
    }
    // Not reached with weights of 0 or more whose total was added up above. A passed sum that is
    // too large can lead here: {40, 40, 10} with a sum of 100 and a draw of 95.
    printf("Error in getRandValue: val: %lld\n", val);
    fflush(stdout);
    exit(1);
}

// The paths are relative, so the working folder must already be the game's folder, which is what
// enterGameFolder sees to.
void preloadAllImages()
{
    // The flag goes on to loadSurface with the name. It is set for the shadows, the banners, the
    // energy beam and the heavy fighter's deflector.
    struct Entry {
        const char* name;
        bool alpha;
    };
    static const Entry images[] = {
        {"./images/fighter.bmp", false},
        {"./images/fighterShadow.bmp", true},
        {"./images/bomber.bmp", false},
        {"./images/bomberShadow.bmp", true},
        {"./images/tank.bmp", false},
        {"./images/boss1MainGun.bmp", false},
        {"./images/boss1RocketLauncher.bmp", false},
        {"./images/boss1ShotBatteryLeft.bmp", false},
        {"./images/boss1ShotBatteryRight.bmp", false},
        {"./images/wreckFighter.bmp", false},
        {"./images/wreckBomber.bmp", false},
        {"./images/wreckTank.bmp", false},
        {"./images/wreckBoss1.bmp", false},
        {"./images/wreckBossBackground.bmp", false},
        {"./images/boss.bmp", false},
        {"./images/normalShot.bmp", false},
        {"./images/heavyShot.bmp", false},
        {"./images/normalShotHF.bmp", false},
        {"./images/dumbfire.bmp", false},
        {"./images/kickAssRocket.bmp", false},
        {"./images/kickAssRocketShadow.bmp", true},
        {"./images/hellfire.bmp", false},
        {"./images/hellfireShadow.bmp", true},
        {"./images/machineGun.bmp", false},
        {"./images/energyBeam.bmp", true},
        {"./images/laser.bmp", false},
        {"./images/enemyShotNormal.bmp", false},
        {"./images/tankRocket.bmp", false},
        {"./images/tankRocketShadow.bmp", true},
        {"./images/heatseeker.bmp", false},
        {"./images/shotNuke.bmp", false},
        {"./images/shotNukeShadow.bmp", true},
        {"./images/nukeEffect.bmp", false},
        {"./images/sonic.bmp", false},
        {"./images/itemPrimaryUpgrade.bmp", false},
        {"./images/itemDumbfireDouble.bmp", false},
        {"./images/itemKickAssRocket.bmp", false},
        {"./images/itemHellfire.bmp", false},
        {"./images/itemMachineGun.bmp", false},
        {"./images/itemHealth.bmp", false},
        {"./images/itemHeatseeker.bmp", false},
        {"./images/itemNuke.bmp", false},
        {"./images/itemDeflector.bmp", false},
        {"./images/itemEnergyBeam.bmp", false},
        {"./images/itemLaser.bmp", false},
        {"./images/background.bmp", false},
        {"./images/lightFighterShieldDamaged.bmp", false},
        {"./images/heavyFighterShieldDamaged.bmp", false},
        {"./images/heavyFighterDeflector.bmp", true},
        {"./images/font-20red.bmp", false},
        {"./images/font-20blue.bmp", false},
        {"./images/explosion.bmp", false},
        {"./images/explosionEnemy.bmp", false},
        {"./images/bannerExcellent.bmp", true},
        {"./images/bannerYouRule.bmp", true},
        {"./images/bannerHeiho.bmp", true},
        {"./images/bannerHealth.bmp", true},
        {"./images/bannerEnemysKilled.bmp", true},
        {"./images/bannerBonus100.bmp", true},
        {"./images/bannerBonus200.bmp", true},
    };
    // The loop holds on to no surface itself; what is loaded is left to imageCache.
    for (const Entry& e : images)
        imageCache.loadSurface(e.name, e.alpha);
}
