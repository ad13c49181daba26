/*
 * Gives the shared state its single definition and start values; as these are all constants, they
 * are in place before the constructor of any global object runs.
 */
#include "gameglobals.h"

bool musicOn = true;
bool onePlayerGame = false;
bool arcadeGame = false;
int difficultyLevel = 1;
DisplayWindow* displayWindow = nullptr;
Settings* gameSettings = nullptr;

Options* levelConfig = nullptr;
bool scrollingOn = true;
bool nukeIsInPlace = false;
float scrollPosition = 0.0f;

RacerList* racers = nullptr;
Enemys* enemys = nullptr;
ShotList* shots = nullptr;
ExplosionList* explosions = nullptr;
ItemList* items = nullptr;
WreckList* wrecks = nullptr;
BannerList* banners = nullptr;
SmokePuffList* smokePuffs = nullptr;
