#pragma once
// Process-wide state that the menus set and the game reads. The game
// controller owns what these pointers point to.

class DisplayWindow;
class Settings;
class Options;
class RacerList;
class Enemys;
class ShotList;
class ExplosionList;
class ItemList;
class WreckList;
class BannerList;
class SmokePuffList;

enum GameState {
    GS_QUIT = 0,
    GS_INTRO = 1,
    GS_MENU = 2,
    GS_DIFFICULTY_MENU = 3,
    GS_RESERVED = 4,
    GS_ARCADE_MENU = 5,
    GS_ARCADE_MENU_NEW_SCORE = 6,
    GS_PLAY = 7,
    GS_GAME_OVER = 8,
    GS_BOSS_DESTROYED = 9,
};

extern bool musicOn;
extern bool onePlayerGame;
extern bool arcadeGame;
extern int difficultyLevel;
extern DisplayWindow* displayWindow;
extern Settings* gameSettings;

// The level file of the game in play; read by enemies and wrecks as they
// appear.
extern Options* levelConfig;
extern bool scrollingOn;
extern bool nukeIsInPlace;
extern float scrollPosition;

// The object lists of the game in play: null until the first new game,
// replaced by each new game.
extern RacerList* racers;
extern Enemys* enemys;
extern ShotList* shots;
extern ExplosionList* explosions;
extern ItemList* items;
extern WreckList* wrecks;
extern BannerList* banners;
extern SmokePuffList* smokePuffs;
