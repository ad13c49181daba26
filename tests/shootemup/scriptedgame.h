#pragma once
// A test of the game's screens in a private copy of the game folder, with
// the controller built on demand and scripted events (see screenscript.h).
#include "gamecontroller.h"
#include "gameglobals.h"

#include "gorlaxfixture.h"
#include "screenscript.h"

#include <gtest/gtest.h>
#include <string>

class ScriptedGameTest : public ::testing::Test {
protected:
    void SetUp() override { screens::reset(); }
    void TearDown() override
    {
        delete controller;
        controller = nullptr;
        screens::drainQueue();
        screens::reset();
    }

    // Built on demand, so that a test can lay out its files first.
    GameController* start()
    {
        controller = new GameController();
        screens::drainQueue();
        return controller;
    }

    std::string file(const char* name) const { return vntest::readFile(folder.dir().file(name)); }
    void write(const char* name, const std::string& text) { folder.dir().write(name, text); }

    // A new game as the menus would start it: arcade games at difficulty 4.
    void startGame(bool arcade, bool onePlayer = true)
    {
        onePlayerGame = onePlayer;
        arcadeGame = arcade;
        difficultyLevel = arcade ? 4 : 0;
        controller->setGameState(GS_PLAY);
        controller->newGame();
    }

    GameFolder folder;
    GameController* controller = nullptr;
};
