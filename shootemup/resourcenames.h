#pragma once
// File names, level-file keys and constants shared by the whole game. Every
// path is relative to the working directory, which holds ./images, ./sound
// and ./cfg.
#include <string>

// Banners, indexed by BannerTypes.
extern const std::string BANNER_FILES[16];
// Bonus banners, indexed by BannerBonus.
extern const std::string BANNER_BONUS_FILES[2];
extern const std::string SMOKE_PUFF_FILES[2];

extern const std::string FN_SOUND_SHOT_PRIMARY;
extern const std::string FN_SOUND_SHOT_SECONDARY;
extern const std::string FN_SOUND_EXPLOSION;
extern const std::string FN_SOUND_EXPLOSION_BOSS;
extern const std::string FN_SOUND_BOSS_ALARM;
extern const std::string FN_SOUND_ARCADE_ALARM;
extern const std::string FN_SOUND_CHOOSE;
extern const std::string FN_SOUND_CONFIRM;
extern const std::string FN_SOUND_ARCADE_CHOOSE;

extern const std::string FN_ENEMY_FIGHTER;
extern const std::string FN_ENEMY_FIGHTER_SHADOW;
extern const std::string FN_ENEMY_BOMBER;
extern const std::string FN_ENEMY_BOMBER_SHADOW;
extern const std::string FN_ENEMY_TANK;
extern const std::string FN_ENEMY_BOSS_1_MAIN_GUN;
extern const std::string FN_ENEMY_BOSS_1_ROCKET_LAUNCHER;
extern const std::string FN_ENEMY_BOSS_1_SHOT_BATTERY_LEFT;
extern const std::string FN_ENEMY_BOSS_1_SHOT_BATTERY_RIGHT;
extern const std::string FN_ENEMY_BOSS_2;
extern const std::string FN_ENEMY_BOSS_2_SHADOW;
extern const std::string FN_WRECK_FIGHTER;
extern const std::string FN_WRECK_BOMBER;
extern const std::string FN_WRECK_TANK;
extern const std::string FN_WRECK_BOSS_1;
extern const std::string FN_WRECK_BOSS_1_BACKGROUND;
extern const std::string FN_WRECK_BOSS_1_DESTROYED;
extern const std::string FN_WRECK_BOSS_2_DESTROYED;

// Shot images in shot-type order, then the nuke effect and the sonic beam.
extern const std::string FN_SHOT_IMAGES[29];
extern const std::string FN_NUKE_EFFECT;
extern const std::string FN_SONIC_EFFECT;

// Item images in item-type order.
extern const std::string FN_ITEM_IMAGES[11];

extern const std::string FN_TITLE_IMAGE;
extern const std::string FN_WINDOW_ICON;
extern const std::string FN_BACKGROUND;
extern const std::string FN_PAUSED;
extern const std::string FN_YOU_LOSE;
extern const std::string FN_YOU_WIN;
extern const std::string FN_GAME_OVER;
extern const std::string FN_ARCADE_LOGO;
extern const std::string FN_LIGHT_FIGHTER_1;
extern const std::string FN_LIGHT_FIGHTER_2;
extern const std::string FN_LIGHT_FIGHTER_SHADOW;
extern const std::string FN_LIGHT_FIGHTER_SHIELD_DAMAGED;
extern const std::string FN_LIGHT_FIGHTER_1_ICON;
extern const std::string FN_LIGHT_FIGHTER_2_ICON;
extern const std::string FN_LIGHT_FIGHTER_1_SMALL;
extern const std::string FN_LIGHT_FIGHTER_2_SMALL;
extern const std::string FN_HEAVY_FIGHTER_1;
extern const std::string FN_HEAVY_FIGHTER_2;
extern const std::string FN_HEAVY_FIGHTER_SHADOW;
extern const std::string FN_HEAVY_FIGHTER_SHIELD_DAMAGED;
extern const std::string FN_HEAVY_FIGHTER_DEFLECTOR;
extern const std::string FN_HEAVY_FIGHTER_1_ICON;
extern const std::string FN_HEAVY_FIGHTER_2_ICON;
extern const std::string FN_HEAVY_FIGHTER_1_SMALL;
extern const std::string FN_HEAVY_FIGHTER_2_SMALL;
extern const std::string FN_ICONS_SPECIALS;
extern const std::string FN_ICONS_SECONDARY_WEAPONS;
extern const std::string FN_HITPOINTS_STAT;
extern const std::string FN_MENU_ICON;

extern const std::string FN_IMAGE_DIR;
extern const std::string FN_IMAGE_SUFFIX;

extern const std::string FN_FONT_PATH_INTRO;
extern const std::string FN_FONT_PATH_INTRO_HIGHLIGHTED;
extern const std::string FN_FONT_NUMBERS_TIME;
extern const std::string FN_FONT_NUMBERS_LEFT;
extern const std::string FN_FONT_NUMBERS_RIGHT;
extern const std::string FN_FONT_SETTINGS;
extern const std::string FN_FONT_SETTINGS_HIGHLIGHTED;
extern const std::string FN_FONT_SETTINGS_SMALL;
extern const std::string FN_FONT_SETTINGS_SMALL_BLUE;
extern const std::string FN_FONT_SETTINGS_SMALL_HIGHLIGHTED;
// A notice that something went wrong, and the line below it that says what.
extern const std::string FN_FONT_NOTICE;
extern const std::string FN_FONT_NOTICE_SMALL;

extern const std::string FN_SETTINGS_BLUE;
extern const std::string FN_SETTINGS_WHITE;
extern const std::string FN_EXPLOSION_NORMAL;
extern const std::string FN_EXPLOSION_ENEMY;
extern const std::string FN_LOADING;

extern const std::string FN_SETTINGS;
extern const std::string FN_DIFFICULTY_CONFIG;
extern const std::string FN_DIFFICULTY_CONFIG_SUFFIX;
extern const std::string FN_HIGHSCORE;

// Music files by music number: 0 menus, 1 play, 2 boss fights.
extern const std::string musicFiles[3];

extern const std::string FN_LEVEL_ONE_PLAYER;
extern const std::string FN_LEVEL_TWO_PLAYER;
extern const std::string FN_LEVEL_ARCADEMODE;

// Intro frames in the order shown (frame 5 before frame 4).
extern const std::string FN_INTRO_FRAMES[10];

extern const std::string LVL_BACKG_TILE_CNT;
extern const std::string LVL_BACKG_TILE;
extern const std::string LVL_BACKG_LENGTH;
extern const std::string LVL_ENEMY_FIGHTER;
extern const std::string LVL_ENEMY_BOMBER;
extern const std::string LVL_ENEMY_TANK;
extern const std::string LVL_ENEMY_BOSS_BACKGROUND;
extern const std::string LVL_ENEMY_BOSS_DESTROYED;
extern const std::string LVL_WRECK_FIGHTER;
extern const std::string LVL_WRECK_BOMBER;
extern const std::string LVL_WRECK_TANK;
extern const std::string LVL_WRECK_BOSS_BACKGROUND;
extern const std::string LVL_WRECK_BOSS_DESTROYED;
extern const std::string LVL_ENEMY_BOSS_1_SHOT_BATTERY_RIGHT;
extern const std::string LVL_ENEMY_BOSS_1_SHOT_BATTERY_LEFT;
extern const std::string LVL_ENEMY_BOSS_1_ROCKET_LAUNCHER;
extern const std::string LVL_ENEMY_BOSS_1_MAIN_GUN;
extern const std::string LVL_ENEMY_FIGHTER_SHADOW;
extern const std::string LVL_ENEMY_BOMBER_SHADOW;

const int SCREEN_WIDTH = 640;
const int SCREEN_HEIGHT = 480;
const int BIT_DEPTH = 24;
// Pixels per second; ground objects move down with the background.
const float SCROLL_SPEED = 20.0f;

// Tuning tables of the world objects.
// Lifetime in ms of a banner, by BannerModes 0..4.
const int BANNER_MODE_LIFETIME[5] = {5000, 5000, 2000, 2000, 2000};
// Whole animation in ms of a smoke puff, by its kind (0 small, 1 medium).
const int SMOKE_PUFF_LIFETIME[2] = {500, 1000};
// By EnemyType: fighter, bomber, tank, the four boss-1 parts, boss 2.
const bool ENEMY_FLYING[8] = {true, true, false, false, false, false, false, true};
const int ENEMY_SHADOW_OFFSET[8] = {10, 15, 0, 0, 0, 0, 0, 10};
const int ENEMY_POINTS_FOR_DEST[8] = {10, 20, 20, 0, 0, 0, 0, 0};
const int ENEMY_WRECK_TYPE[8] = {0, 1, 2, 3, 4, 5, 6, 9};
// Hit points a shot of this type takes from an enemy; -1 for the enemy
// shots, which have no entry.
int enemyDamageOfShot(int shotType);
// Arcade points at which a health item drops, visited in this order.
const float ARCADE_HEALTH_ITEM_POINTS[7] = {2000, 5000, 10000, 15000, 25000, 35000, 50000};
// Whole animation of an explosion and the shield glow, in ms.
const int EXPLOSION_ANIMATION_TIME = 1500;
const int SHIELD_GLOW_TIME = 200;

std::string toText(int value);
std::string toText(unsigned int value);
std::string toText(char value);

// Matches a string read backwards against the front of a character array.
// Kept for completeness; the game itself does not call it.
bool compareFromEnd(const char* array, int n, const std::string& text);
