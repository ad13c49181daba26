/*
 * Defines the file paths and level-file keys the game looks up by name or by index, plus a few
 * small helpers for text and shot damage. The header has to be included here: a const at namespace
 * scope is private to its source file unless an extern declaration comes first. The strings are
 * built during static initialisation, so static objects in other source files must not read them
 * in their constructors. In the arrays the position is the meaning, so entries cannot be reordered
 * or removed on their own.
 */
#include "resourcenames.h"

#include <algorithm>

// Item banners start at index 5, but not in the order of FN_ITEM_IMAGES: health comes first here
// and is number 5 there, and laser and energy beam are swapped. An item number therefore cannot be
// turned into a banner index by adding a constant; item 0 has banner 6, while item 5 has banner 5.
const std::string BANNER_FILES[16] = {
    "./images/bannerExcellent.bmp",
    "./images/bannerYouRule.bmp",
    "./images/bannerHeiho.bmp",
    "./images/bannerHealth.bmp",
    "./images/bannerEnemysKilled.bmp",
    "./images/bannerItemHealthCollected.bmp",
    "./images/bannerItemPrimaryUpgradeCollected.bmp",
    "./images/bannerItemDumbfireDoubleCollected.bmp",
    "./images/bannerItemKickAssRocketCollected.bmp",
    "./images/bannerItemHellfireCollected.bmp",
    "./images/bannerItemMachineGunCollected.bmp",
    "./images/bannerItemHeatseekerCollected.bmp",
    "./images/bannerItemNukeCollected.bmp",
    "./images/bannerItemDeflectorCollected.bmp",
    "./images/bannerItemEnergyBeamCollected.bmp",
    "./images/bannerItemLaserCollected.bmp",
};
const std::string BANNER_BONUS_FILES[2] = {"./images/bannerBonus100.bmp", "./images/bannerBonus200.bmp"};
// Same index as SMOKE_PUFF_LIFETIME: the small puff runs 500 ms, the medium one 1000 ms.
const std::string SMOKE_PUFF_FILES[2] = {"./images/smokePuffSmall.bmp", "./images/smokePuffMedium.bmp"};

const std::string FN_SOUND_SHOT_PRIMARY = "./sound/shotPrimary.wav";
const std::string FN_SOUND_SHOT_SECONDARY = "./sound/shotSecondary.wav";
const std::string FN_SOUND_EXPLOSION = "./sound/explosion.wav";
const std::string FN_SOUND_EXPLOSION_BOSS = "./sound/explosionBoss.wav";
// Both alarms name the same file, as do the two choose sounds below. Separate constants let one be
// changed without the other.
const std::string FN_SOUND_BOSS_ALARM = "./sound/alarm.wav";
const std::string FN_SOUND_ARCADE_ALARM = "./sound/alarm.wav";
const std::string FN_SOUND_CHOOSE = "./sound/choose.wav";
const std::string FN_SOUND_CONFIRM = "./sound/confirm.wav";
const std::string FN_SOUND_ARCADE_CHOOSE = "./sound/choose.wav";

const std::string FN_ENEMY_FIGHTER = "./images/fighter.bmp";
const std::string FN_ENEMY_FIGHTER_SHADOW = "./images/fighterShadow.bmp";
const std::string FN_ENEMY_BOMBER = "./images/bomber.bmp";
const std::string FN_ENEMY_BOMBER_SHADOW = "./images/bomberShadow.bmp";
const std::string FN_ENEMY_TANK = "./images/tank.bmp";
// Boss 1 is made of four parts with an image each and, like the tank, has no shadow image. This
// agrees with ENEMY_FLYING and ENEMY_SHADOW_OFFSET, which are false and 0 for these types.
const std::string FN_ENEMY_BOSS_1_MAIN_GUN = "./images/boss1MainGun.bmp";
const std::string FN_ENEMY_BOSS_1_ROCKET_LAUNCHER = "./images/boss1RocketLauncher.bmp";
const std::string FN_ENEMY_BOSS_1_SHOT_BATTERY_LEFT = "./images/boss1ShotBatteryLeft.bmp";
const std::string FN_ENEMY_BOSS_1_SHOT_BATTERY_RIGHT = "./images/boss1ShotBatteryRight.bmp";
// Boss 2 is a single flying enemy, so it has one image and a shadow.
const std::string FN_ENEMY_BOSS_2 = "./images/boss2.bmp";
const std::string FN_ENEMY_BOSS_2_SHADOW = "./images/boss2Shadow.bmp";
const std::string FN_WRECK_FIGHTER = "./images/wreckFighter.bmp";
const std::string FN_WRECK_BOMBER = "./images/wreckBomber.bmp";
const std::string FN_WRECK_TANK = "./images/wreckTank.bmp";
const std::string FN_WRECK_BOSS_1 = "./images/wreckBoss1.bmp";
const std::string FN_WRECK_BOSS_1_BACKGROUND = "./images/wreckBossBackground.bmp";
const std::string FN_WRECK_BOSS_1_DESTROYED = "./images/boss.bmp";
const std::string FN_WRECK_BOSS_2_DESTROYED = "./images/wreckBoss2.bmp";

// Several shots share a picture, yet each keeps its own slot; merging repeats would shift the
// entries after them. A shadow also takes a slot, right after its rocket: 12 is the rocket and 13
// its shadow. From there on, the index runs ahead of a plain count of shot kinds. The size is
// fixed at 29, so with an entry too few the last string would silently be empty, while one too
// many fails to compile.
const std::string FN_SHOT_IMAGES[29] = {
    "./images/normalShot.bmp",
    "./images/heavyShot.bmp",
    "./images/normalShot.bmp",
    "./images/heavyShot.bmp",
    "./images/heavyShot.bmp",
    "./images/normalShotHF.bmp",
    "./images/normalShotHF.bmp",
    "./images/normalShotHF.bmp",
    "./images/normalShotHF.bmp",
    "./images/normalShotHF.bmp",
    "./images/dumbfire.bmp",
    "./images/dumbfire.bmp",
    "./images/kickAssRocket.bmp",
    "./images/kickAssRocketShadow.bmp",
    "./images/hellfire.bmp",
    "./images/hellfireShadow.bmp",
    "./images/machineGun.bmp",
    "./images/energyBeam.bmp",
    "./images/dumbfire.bmp",
    "./images/dumbfire.bmp",
    "./images/kickAssRocket.bmp",
    "./images/kickAssRocketShadow.bmp",
    "./images/laser.bmp",
    "./images/enemyShotNormal.bmp",
    "./images/tankRocket.bmp",
    "./images/tankRocketShadow.bmp",
    "./images/heatseeker.bmp",
    "./images/shotNuke.bmp",
    "./images/shotNukeShadow.bmp",
};
const std::string FN_NUKE_EFFECT = "./images/nukeEffect.bmp";
const std::string FN_SONIC_EFFECT = "./images/sonic.bmp";

// The order differs from the item banners in BANNER_FILES, so the two arrays need separate
// indices.
const std::string FN_ITEM_IMAGES[11] = {
    "./images/itemPrimaryUpgrade.bmp",
    "./images/itemDumbfireDouble.bmp",
    "./images/itemKickAssRocket.bmp",
    "./images/itemHellfire.bmp",
    "./images/itemMachineGun.bmp",
    "./images/itemHealth.bmp",
    "./images/itemHeatseeker.bmp",
    "./images/itemNuke.bmp",
    "./images/itemDeflector.bmp",
    "./images/itemLaser.bmp",
    "./images/itemEnergyBeam.bmp",
};

const std::string FN_TITLE_IMAGE = "./images/gorlaxintro.bmp";
const std::string FN_WINDOW_ICON = "./images/gorlaxicon.bmp";
const std::string FN_BACKGROUND = "./images/background.bmp";
const std::string FN_PAUSED = "./images/paused.bmp";
const std::string FN_YOU_LOSE = "./images/youLose.bmp";
const std::string FN_YOU_WIN = "./images/youWin.bmp";
const std::string FN_GAME_OVER = "./images/gameOver.bmp";
const std::string FN_ARCADE_LOGO = "./images/arcadeLogo.bmp";
const std::string FN_LIGHT_FIGHTER_1 = "./images/lightFighter1.bmp";
const std::string FN_LIGHT_FIGHTER_2 = "./images/lightFighter2.bmp";
// One shadow and one damaged-shield image serve both light fighters; only the ship, icon and small
// images come per player number. The heavy fighters below follow the same pattern.
const std::string FN_LIGHT_FIGHTER_SHADOW = "./images/lightFighterShadow.bmp";
const std::string FN_LIGHT_FIGHTER_SHIELD_DAMAGED = "./images/lightFighterShieldDamaged.bmp";
const std::string FN_LIGHT_FIGHTER_1_ICON = "./images/lightFighter1Icon.bmp";
const std::string FN_LIGHT_FIGHTER_2_ICON = "./images/lightFighter2Icon.bmp";
const std::string FN_LIGHT_FIGHTER_1_SMALL = "./images/lightFighter1Small.bmp";
const std::string FN_LIGHT_FIGHTER_2_SMALL = "./images/lightFighter2Small.bmp";
const std::string FN_HEAVY_FIGHTER_1 = "./images/heavyFighter1.bmp";
const std::string FN_HEAVY_FIGHTER_2 = "./images/heavyFighter2.bmp";
const std::string FN_HEAVY_FIGHTER_SHADOW = "./images/heavyFighterShadow.bmp";
const std::string FN_HEAVY_FIGHTER_SHIELD_DAMAGED = "./images/heavyFighterShieldDamaged.bmp";
const std::string FN_HEAVY_FIGHTER_DEFLECTOR = "./images/heavyFighterDeflector.bmp";
const std::string FN_HEAVY_FIGHTER_1_ICON = "./images/heavyFighter1Icon.bmp";
const std::string FN_HEAVY_FIGHTER_2_ICON = "./images/heavyFighter2Icon.bmp";
const std::string FN_HEAVY_FIGHTER_1_SMALL = "./images/heavyFighter1Small.bmp";
const std::string FN_HEAVY_FIGHTER_2_SMALL = "./images/heavyFighter2Small.bmp";
const std::string FN_ICONS_SPECIALS = "./images/iconsSpecials.bmp";
const std::string FN_ICONS_SECONDARY_WEAPONS = "./images/iconsSecondaryWeapons.bmp";
const std::string FN_HITPOINTS_STAT = "./images/hpStat.bmp";
const std::string FN_MENU_ICON = "./images/menuIcon.bmp";

// Directory and suffix for paths put together from a bare name: "tank" between the two gives
// "./images/tank.bmp", the same path as FN_ENEMY_TANK. The closing slash is part of the directory
// and must stay.
const std::string FN_IMAGE_DIR = "./images/";
const std::string FN_IMAGE_SUFFIX = ".bmp";

const std::string FN_FONT_PATH_INTRO = "./images/font-20white.bmp";
const std::string FN_FONT_PATH_INTRO_HIGHLIGHTED = "./images/font-20lightblue.bmp";
const std::string FN_FONT_NUMBERS_TIME = "./images/font-20red.bmp";
// Left numbers are red and right numbers blue. The red font is also the one for the time and for
// notices, so a new picture in that file changes all of them.
const std::string FN_FONT_NUMBERS_LEFT = "./images/font-20red.bmp";
const std::string FN_FONT_NUMBERS_RIGHT = "./images/font-20blue.bmp";
const std::string FN_FONT_SETTINGS = "./images/font-20white.bmp";
const std::string FN_FONT_SETTINGS_HIGHLIGHTED = "./images/font-20lightblue.bmp";
const std::string FN_FONT_SETTINGS_SMALL = "./images/font-14white.bmp";
const std::string FN_FONT_SETTINGS_SMALL_BLUE = "./images/font-14lightblue.bmp";
const std::string FN_FONT_SETTINGS_SMALL_HIGHLIGHTED = "./images/font-14red.bmp";
const std::string FN_FONT_NOTICE = "./images/font-20red.bmp";
const std::string FN_FONT_NOTICE_SMALL = "./images/font-14red.bmp";

const std::string FN_SETTINGS_BLUE = "./images/bluePlain.bmp";
const std::string FN_SETTINGS_WHITE = "./images/whitePlain.bmp";
const std::string FN_EXPLOSION_NORMAL = "./images/explosion.bmp";
const std::string FN_EXPLOSION_ENEMY = "./images/explosionEnemy.bmp";
const std::string FN_LOADING = "./images/loading.bmp";

const std::string FN_SETTINGS = "./cfg/gorlax.cfg";
// Not a complete path: the extension is in the next constant, so that text can be placed between
// the two.
const std::string FN_DIFFICULTY_CONFIG = "./cfg/gorlaxDifficulty";
const std::string FN_DIFFICULTY_CONFIG_SUFFIX = ".cfg";
const std::string FN_HIGHSCORE = "./cfg/highscore.dat";

// Entries 0 and 2 name the same file, so tracks have to be told apart by number and not by path.
const std::string musicFiles[3] = {"./sound/intro.wav", "./sound/playon.wav", "./sound/intro.wav"};

const std::string FN_LEVEL_ONE_PLAYER = "./cfg/level1.cfg";
const std::string FN_LEVEL_TWO_PLAYER = "./cfg/level2.cfg";
const std::string FN_LEVEL_ARCADEMODE = "./cfg/levelArcade.cfg";

// Index 4 holds picture 5 and index 5 holds picture 4, so a path cannot be built from the index.
const std::string FN_INTRO_FRAMES[10] = {
    "./intro/Kravex0.bmp", "./intro/Kravex1.bmp", "./intro/Kravex2.bmp", "./intro/Kravex3.bmp",
    "./intro/Kravex5.bmp", "./intro/Kravex4.bmp", "./intro/Kravex6.bmp", "./intro/Kravex7.bmp",
    "./intro/Kravex8.bmp", "./intro/Kravex9.bmp",
};

// Keys as spelled in the level file, without the LVL_ prefix. Some begin with another key:
// BACKG_TILES starts with BACKG_TILE, and ENEMY_FIGHTER_SHADOW with ENEMY_FIGHTER. A key must be
// compared whole, since a prefix test would mix them up.
const std::string LVL_BACKG_TILE_CNT = "BACKG_TILES";
const std::string LVL_BACKG_TILE = "BACKG_TILE";
const std::string LVL_BACKG_LENGTH = "BACKG_LENGTH";
const std::string LVL_ENEMY_FIGHTER = "ENEMY_FIGHTER";
const std::string LVL_ENEMY_BOMBER = "ENEMY_BOMBER";
const std::string LVL_ENEMY_TANK = "ENEMY_TANK";
const std::string LVL_ENEMY_BOSS_BACKGROUND = "ENEMY_BOSS_BACKGROUND";
const std::string LVL_ENEMY_BOSS_DESTROYED = "ENEMY_BOSS_DESTROYED";
const std::string LVL_WRECK_FIGHTER = "WRECK_FIGHTER";
const std::string LVL_WRECK_BOMBER = "WRECK_BOMBER";
const std::string LVL_WRECK_TANK = "WRECK_TANK";
const std::string LVL_WRECK_BOSS_BACKGROUND = "WRECK_BOSS_BACKGROUND";
const std::string LVL_WRECK_BOSS_DESTROYED = "WRECK_BOSS_DESTROYED";
const std::string LVL_ENEMY_BOSS_1_SHOT_BATTERY_RIGHT = "ENEMY_BOSS_1_SHOT_BATTERY_RIGHT";
const std::string LVL_ENEMY_BOSS_1_SHOT_BATTERY_LEFT = "ENEMY_BOSS_1_SHOT_BATTERY_LEFT";
const std::string LVL_ENEMY_BOSS_1_ROCKET_LAUNCHER = "ENEMY_BOSS_1_ROCKET_LAUNCHER";
const std::string LVL_ENEMY_BOSS_1_MAIN_GUN = "ENEMY_BOSS_1_MAIN_GUN";
const std::string LVL_ENEMY_FIGHTER_SHADOW = "ENEMY_FIGHTER_SHADOW";
const std::string LVL_ENEMY_BOMBER_SHADOW = "ENEMY_BOMBER_SHADOW";

// Overloads exist for int, unsigned int and char only. A short is promoted to int, but a long or a
// double is ambiguous and needs a cast.
std::string toText(int value)
{
    return std::to_string(value);
}

std::string toText(unsigned int value)
{
    return std::to_string(value);
}

// Gives the character itself: 'A' becomes "A". std::to_string would promote it to int and give
// "65".
std::string toText(char value)
{
    return std::string(1, value);
}

bool compareFromEnd(const char* array, int n, const std::string& text)
{
    // Without this, an empty text or array would give k = -1 and an index before the start of the
    // array.
    if (text.empty() || n <= 0)
        return false;
    const int len = int(text.size());
    // Number of leading pairs compared for equality. It is held below both lengths, so array[k] is
    // still inside the array; a text of 5 against n = 3 gives k = 2.
    const int k = std::min(len - 1, n - 1);
    for (int i = 0; i < k; ++i) {
        if (array[i] != text[len - 1 - i])
            return false;
    }
    for (int i = len - 1 - k; i >= 1; --i) {
        if (text[i] != array[k])
            return false;
    }
    // Compared as unsigned bytes, so characters above 127 order the same whether char is signed or
    // not.
    return static_cast<unsigned char>(text[0]) <= static_cast<unsigned char>(array[k]);
}

// Shot types come in separate number ranges, each with its own table or value: 0 to 9, 100 to 109,
// and the two single types 10000 and 10001. Type 102 reads secondary[2] and gives 151. Types 10
// and 110 lie just outside the ranges and give -1. A caller has to test for -1 before subtracting,
// as it would otherwise add a hit point.
int enemyDamageOfShot(int shotType)
{
    static const int primary[10] = {5, 8, 5, 8, 7, 20, 20, 20, 20, 20};
    static const int secondary[10] = {40, 30, 151, 50, 8, 80, 40, 40, 151, 70};
    if (shotType >= 0 && shotType < 10)
        return primary[shotType];
    // The base of 100 is taken off to get an index from 0 to 9; both bounds are needed to keep it
    // inside the table.
    if (shotType >= 100 && shotType < 110)
        return secondary[shotType - 100];
    if (shotType == 10000)
        return 20;
    if (shotType == 10001)
        return 250;
    return -1;
}
