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
