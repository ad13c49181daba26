// The game controller, the play loop and the menus on SDL's dummy drivers,
// with the clock under the test's control (SDL_GetTicks is wrapped at link
// time).
#include "difficultymenu.h"
#include "displaywindow.h"
#include "gamecontroller.h"
#include "gameparameters.h"
#include "mainmenu.h"
#include "scrollingbackground.h"
#include "enemys.h"
#include "explosionlist.h"
#include "itemlist.h"
#include "smokepufflist.h"
#include "gameglobals.h"
#include "racer.h"
#include "racerlist.h"
#include "resourcenames.h"
#include "shot.h"
#include "shotlist.h"
#include "sonicbeam.h"
#include "wrecklist.h"

#include "gorlaxfixture.h"
#include "harness/childprocess.h"
#include "sdlevents.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <fstream>
#include <set>
#include <vector>

namespace {
// Drives a real GameController through synthetic key events and a hand-moved clock, then checks
// its state, globals and drawn pixels. A test queues keys, advances fakeNow and calls
// handleEvents, update and draw itself, so each elapsed time is exact. ControllerTest gives every
// test a fresh controller in its own game folder, and TimelineTest adds whole passes of the loop
// with enemies, bosses and shots in play. The mode flags, GAME_LENGTH and the damage table are
// globals that outlive a test, so tests set them before use or put them back.
Uint32 fakeNow = 1000;
}

// The linker sends calls of SDL_GetTicks to the symbol with this exact name, so the function needs
// C linkage and stands outside the unnamed namespaces.
extern "C" Uint32 __wrap_SDL_GetTicks()
{
    return fakeNow;
}

namespace {

using sdlevents::pushKey;

// Queues the press before the release, and nothing acts until the next handleEvents, which then
// sees both. In a paused game the press already resumes, so the release reaches a running game.
void tap(SDLKey sym)
{
    pushKey(sym, true);
    pushKey(sym, false);
}

class ControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The clock goes back to 1000 before the controller is built, so that no tick it reads
        // while starting comes from an earlier test.
        fakeNow = 1000;
        controller = new GameController();
        SDL_Event e;
        // Events left from an earlier test or from opening the window would otherwise count as the
        // first keys; one stray press is enough to end the initial pause.
        while (SDL_PollEvent(&e)) {
        }
    }
    void TearDown() override { delete controller; }

    // Starts a one-player game at difficulty 0 with the clock where it stands. The mode globals
    // are set before newGame because it picks the level by them. The game is paused afterwards, so
    // a test must push a key before update can move anything.
    void startGame()
    {
        onePlayerGame = true;
        arcadeGame = false;
        difficultyLevel = 0;
        controller->setGameState(GS_PLAY);
        controller->newGame();
    }

    // Exists before SetUp builds the controller, which uses files in it, and goes away only after
    // TearDown has deleted the controller.
    GameFolder folder;
    GameController* controller = nullptr;
};

TEST_F(ControllerTest, StartsInTheMenuAndWritesTheKeyFile)
{
    EXPECT_EQ(controller->getGameState(), GS_MENU);
    EXPECT_TRUE(std::filesystem::exists(folder.dir().file("cfg/gorlax.cfg")));
    SDL_Surface* s = currentScreen();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->w, 640);
    EXPECT_EQ(s->h, 480);
    EXPECT_EQ(s->format->BitsPerPixel, 24);
    EXPECT_EQ(controller->getBackground()->getTilesPerLine(), 10);
}

TEST_F(ControllerTest, GameStartsPausedAndAnyKeyResumes)
{
    startGame();
    EXPECT_TRUE(controller->isPaused());
    // Time passes and events are handled, but without a key the pause holds. These 500 ms must not
    // count later.
    fakeNow = 1500;
    controller->handleEvents();
    EXPECT_TRUE(controller->isPaused());
    pushKey(SDLK_a, true);
    controller->handleEvents();
    EXPECT_FALSE(controller->isPaused());
    fakeNow = 1600;
    controller->update();
    // The key came at 1500 and the update at 1600, so 100 ms count. At 20 pixels a second the
    // scroll is 20 * 0.1 = 2, and it runs negative.
    EXPECT_EQ(controller->getGameTime(), 100u);
    EXPECT_FLOAT_EQ(scrollPosition, -2.0f);
}

TEST_F(ControllerTest, PausedTimeNeverReachesTheTimeStep)
{
    startGame();
    pushKey(SDLK_SPACE, true);
    controller->handleEvents();
    fakeNow += 100;
    controller->update();
    // A release alone pauses. A press in front of it would make no difference here, since the game
    // is already running.
    pushKey(SDLK_F10, false);
    controller->handleEvents();
    EXPECT_TRUE(controller->isPaused());
    fakeNow += 5000;
    pushKey(SDLK_RCTRL, true);
    controller->handleEvents();
    EXPECT_FALSE(controller->isPaused());
    fakeNow += 20;
    controller->update();
    // 100 ms before the pause and 20 ms after it make 120; the 5000 ms between are dropped. The
    // scroll agrees: 20 * 0.12 = 2.4.
    EXPECT_EQ(controller->getGameTime(), 120u);
    EXPECT_FLOAT_EQ(scrollPosition, -2.4f);
}

// The two halves of one F10 stroke work against each other in a paused game: the press resumes
// like any other key, and the release pauses again.
TEST_F(ControllerTest, F10ResumesOnPressAndPausesOnRelease)
{
    startGame();
    pushKey(SDLK_F10, true);
    controller->handleEvents();
    EXPECT_FALSE(controller->isPaused());
    pushKey(SDLK_F10, false);
    controller->handleEvents();
    EXPECT_TRUE(controller->isPaused());
}

TEST_F(ControllerTest, ReleasedKeysOfThePlayLoop)
{
    startGame();
    // The press of this first tap also ends the initial pause; the toggles themselves come with
    // the releases.
    tap(SDLK_F6);
    controller->handleEvents();
    EXPECT_TRUE(controller->isShowingAllStats());
    EXPECT_EQ(controller->getGameState(), GS_PLAY);
    tap(SDLK_F7);
    controller->handleEvents();
    EXPECT_FALSE(musicOn);
    tap(SDLK_F7);
    controller->handleEvents();
    EXPECT_TRUE(musicOn);
    tap(SDLK_ESCAPE);
    controller->handleEvents();
    EXPECT_EQ(controller->getGameState(), GS_MENU);
    // Escape has left the play state, so it is set again by hand, without a new game, to let the
    // quit event reach the play loop's handling.
    controller->setGameState(GS_PLAY);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    controller->handleEvents();
    EXPECT_EQ(controller->getGameState(), GS_QUIT);
}

TEST_F(ControllerTest, FullScreenSwitchKeepsAScreenToDrawOn)
{
    startGame();
    // Two switches go to full screen and back, which is why the window must not be full screen
    // after the loop. The surface is fetched anew after each switch, because a pointer from before
    // it may no longer be the screen.
    for (int i = 0; i < 2; ++i) {
        tap(SDLK_F5);
        controller->handleEvents();
        SDL_Surface* s = currentScreen();
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s, displayWindow->getScreen());
        EXPECT_EQ(s->w, 640);
        controller->draw();
    }
    EXPECT_FALSE(displayWindow->isFullscreen());
}

TEST_F(ControllerTest, BackgroundScrollsWithTheGame)
{
    startGame();
    pushKey(SDLK_SPACE, true);
    controller->handleEvents();
    controller->draw();
    SDL_Surface* s = currentScreen();
    std::vector<Uint32> before;
    // Samples one column at every seventh row, 43 pixels from y 100 to 394, before and after the
    // scroll. One second moves the background by 20 pixels, so the two columns must differ
    // somewhere.
    for (int y = 100; y < 400; y += 7)
        before.push_back(pixelAt(s, 37, y));
    fakeNow += 1000;
    controller->update();
    EXPECT_FLOAT_EQ(scrollPosition, -20.0f);
    controller->draw();
    std::vector<Uint32> after;
    for (int y = 100; y < 400; y += 7)
        after.push_back(pixelAt(s, 37, y));
    EXPECT_NE(before, after);
}

// Tells whether any pixel of the rectangle has exactly the red of the time's digits. x1 and y1 are
// excluded, so neighbouring areas can share a border.
bool redIn(SDL_Surface* s, int x0, int y0, int x1, int y1)
{
    // The time is drawn with the red font sheet.
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (pixelAt(s, x, y) == 0xDC2828u)
                return true;
    return false;
}

TEST_F(ControllerTest, TimeDisplayCountsDownAndVanishesAtTheEnd)
{
    startGame();
    // Set after startGame, since newGame loads the level's own length over it. 12500 ms with no
    // game time gone shows as 12, the half second being cut off.
    GAME_LENGTH = 12500;
    pushKey(SDLK_SPACE, true);
    controller->handleEvents();
    controller->draw();
    SDL_Surface* s = currentScreen();
    // The fighter's status display fills the top-left corner (x below 200)
    // and player 2's the top-right one: the top line is looked for between.
    // 12 seconds: two digits centred on x 320.
    EXPECT_TRUE(redIn(s, 300, 5, 340, 25));
    EXPECT_FALSE(redIn(s, 200, 0, 299, 40));
    EXPECT_FALSE(redIn(s, 341, 0, 440, 40));
    // 12500 - 3000 leaves 9500 ms, shown as a single 9. One digit is narrower, so the area left of
    // it now reaches up to x 309 and must be free of red.
    fakeNow += 3000;
    controller->update();
    controller->draw();
    EXPECT_TRUE(redIn(s, 310, 5, 330, 25));
    EXPECT_FALSE(redIn(s, 200, 0, 309, 40));
    fakeNow += 9000;
    controller->update();
    controller->draw();
    // Half a second left shows no number, and neither does an ended level.
    EXPECT_FALSE(redIn(s, 200, 0, 440, 40));
    // Game time is now 13000, past the length of 12500, so the remaining time is negative and must
    // not be drawn either.
    fakeNow += 1000;
    controller->update();
    controller->draw();
    EXPECT_FALSE(redIn(s, 200, 0, 440, 40));
}

TEST_F(ControllerTest, PlayLoopPrintsItsFrameStatistics)
{
    startGame();
    // Queued before playLoop is entered, because the loop runs inside this one call and nothing
    // could be pushed later. The press ends the pause and the release goes to the menu, so exactly
    // one frame is made.
    tap(SDLK_ESCAPE);
    ::testing::internal::CaptureStdout();
    controller->playLoop();
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(controller->getGameState(), GS_MENU);
    EXPECT_EQ(controller->getFrameCount(), 1u);
    EXPECT_NE(out.find("frameCnt: 0  tickCnt: 0  SDL_GetTicks()=1000\n"), std::string::npos) << out;
    EXPECT_NE(out.find("frameCnt: 1  tickCnt: 0  SDL_GetTicks()=1000\n"), std::string::npos) << out;
    // The clock stands at 1000 throughout, so the loop measures 0 ms, and 0 ms over one frame
    // gives 0 ms a frame.
    EXPECT_NE(out.find("Miliseconds: 0\n"), std::string::npos) << out;
    EXPECT_NE(out.find("ms/Frame   : 0\n"), std::string::npos) << out;
}

TEST_F(ControllerTest, NewGameLoadsTheLevelOfItsMode)
{
    // A value no level would use: finding 300000 afterwards shows that newGame loaded the length
    // and did not keep what was there.
    GAME_LENGTH = 1;
    startGame();
    EXPECT_EQ(GAME_LENGTH, 300000);
    arcadeGame = true;
    controller->newGame();
    EXPECT_EQ(controller->getBackground()->getTileGrid().size(), 10u * 200u);
}

TEST_F(ControllerTest, LevelWithoutItsKeywordEndsWithAFailure)
{
    folder.dir().write("cfg/bad.cfg", "BACKG_LENGTH=640\n");
    folder.dir().write("cfg/none.cfg", "BACKG_TILES=2\nBACKG_TILE5=./images/tileRock.bmp\n");
    folder.dir().write("cfg/zero.cfg", "BACKG_TILES=0\nBACKG_TILE0=./images/tileRock.bmp\n");
    // A file that does not exist reports the same missing count as one without the keyword. With a
    // count of 2 the key of index 5 lies outside, and with a count of 0 even index 0 does, so both
    // of those files hold no usable tile.
    struct {
        const char* file;
        const char* message;
    } cases[] = {
        {"./cfg/bad.cfg", "ERROR: ./cfg/bad.cfg contains no 'BACKG_TILES' keyword!\n"},
        {"./cfg/missing.cfg", "ERROR: ./cfg/missing.cfg contains no 'BACKG_TILES' keyword!\n"},
        {"./cfg/none.cfg", "ERROR: ./cfg/none.cfg contains no 'BACKG_TILE' keyword!\n"},
        {"./cfg/zero.cfg", "ERROR: ./cfg/zero.cfg contains no 'BACKG_TILE' keyword!\n"},
    };
    for (const auto& c : cases) {
        // loadLevel ends the process with exit code 1 on these files, so each runs in a child,
        // whose output and code come back here.
        auto r = vntest::runInChild([&] { controller->loadLevel(c.file); });
        EXPECT_EQ(r.exitCode, 1) << c.file;
        EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
    }
}

TEST_F(ControllerTest, LevelSkipsMissingTileKeys)
{
    folder.dir().write("cfg/gap.cfg",
                       "BACKG_TILES=3\nBACKG_TILE0=./images/tileRock.bmp\nBACKG_TILE2=./images/tileSand.bmp\n");
    controller->loadLevel("./cfg/gap.cfg");
    const auto& grid = controller->getBackground()->getTileGrid();
    EXPECT_EQ(grid.size(), 10u * 10u);
    // The grid repeats the tile surfaces over its 100 cells; the set leaves each surface once.
    // Index 1 is absent from the file, so two of the three counted tiles remain.
    std::set<SDL_Surface*> used(grid.begin(), grid.end());
    EXPECT_EQ(used.size(), 2u);
}

// One level text and the tile names that must come out of it, in order.
struct TileKeysCase {
    const char* what;
    std::string level;
    std::vector<std::string> tiles;
};

// Writes a level with every index from 0 to count - 1 present, taking the four images in turn:
// index 5 gets images[1], the sand tile.
std::string manyTiles(int count)
{
    static const char* const images[4] = {"./images/tileRock.bmp", "./images/tileSand.bmp", "./images/tileGrass.bmp",
                                          "./images/tileMoss.bmp"};
    std::string level = "BACKG_TILES=" + std::to_string(count) + "\n";
    for (int i = 0; i < count; ++i)
        level += "BACKG_TILE" + std::to_string(i) + "=" + images[i % 4] + "\n";
    return level;
}

// Only the tile keys the file holds are looked up, so that any count gives
// its tiles at once, in the order of their index.
TEST_F(ControllerTest, LevelTakesTheTileKeysItHoldsBelowItsCount)
{
    // The expected names are worked out apart from manyTiles. The last index, 10000, is a multiple
    // of 4 and so is rock again.
    std::vector<std::string> all;
    for (int i = 0; i < 10001; ++i)
        all.push_back(i % 4 == 0 ? "./images/tileRock.bmp" : i % 4 == 1 ? "./images/tileSand.bmp"
                                  : i % 4 == 2 ? "./images/tileGrass.bmp" : "./images/tileMoss.bmp");
    // With the largest count, a loop over all indices would take over two billion lookups. Its
    // keys are written in descending order, and as text "10" sorts before "9", so only ordering by
    // number gives rock, sand, moss. In the last case only index 2 is below the count of 3 and
    // written as a plain decimal; 99999999999 does not even fit an int.
    const TileKeysCase cases[] = {
        {"10,001 tiles", manyTiles(10001), all},
        {"a count of 10,001 with only the last tile key", "BACKG_TILES=10001\nBACKG_TILE10000=./images/tileSand.bmp\n",
         {"./images/tileSand.bmp"}},
        {"the largest count with three tile keys",
         "BACKG_TILES=2147483647\nBACKG_TILE2147483646=./images/tileMoss.bmp\nBACKG_TILE10=./images/tileSand.bmp\n"
         "BACKG_TILE9=./images/tileRock.bmp\n",
         {"./images/tileRock.bmp", "./images/tileSand.bmp", "./images/tileMoss.bmp"}},
        {"keys at and past the count, and indices not written as the decimal of one",
         "BACKG_TILES=3\nBACKG_TILE3=./images/tileMoss.bmp\nBACKG_TILE01=./images/tileMoss.bmp\n"
         "BACKG_TILE+1=./images/tileMoss.bmp\nBACKG_TILE1 =./images/tileMoss.bmp\nBACKG_TILE-0=./images/tileMoss.bmp\n"
         "BACKG_TILE99999999999=./images/tileMoss.bmp\nBACKG_TILE2=./images/tileGrass.bmp\n",
         {"./images/tileGrass.bmp"}},
    };
    for (const TileKeysCase& c : cases) {
        SCOPED_TRACE(c.what);
        folder.dir().write("cfg/tiles.cfg", c.level);
        controller->loadLevel("./cfg/tiles.cfg");
        EXPECT_EQ(controller->getBackground()->getTileNames(), c.tiles);
        EXPECT_EQ(controller->getBackground()->getTileGrid().size(), 10u * 10u);
    }
}

TEST_F(ControllerTest, MainMenuMovesWithWrapAndActs)
{
    MainMenu* menu = controller->getMainMenu();
    // handleEvents reports the next state through this pointer, so the controller's own state
    // stays untouched and the test can reset it between keys.
    GameState state = GS_MENU;
    // Up from entry 0 wraps to 5, the last entry, and down from there returns to 0.
    pushKey(SDLK_UP, true);
    menu->handleEvents(&state);
    EXPECT_EQ(menu->getChoice(), 5);
    pushKey(SDLK_DOWN, true);
    menu->handleEvents(&state);
    EXPECT_EQ(menu->getChoice(), 0);
    // Both keys of one batch act.
    pushKey(SDLK_DOWN, true);
    pushKey(SDLK_RETURN, true);
    // The menu goes on reading the batch after Return has chosen entry 1, so this key still moves
    // the choice to 2, where the next Return starts from.
    pushKey(SDLK_DOWN, true);
    menu->handleEvents(&state);
    EXPECT_EQ(state, GS_DIFFICULTY_MENU);
    EXPECT_FALSE(onePlayerGame);
    EXPECT_FALSE(arcadeGame);
    EXPECT_EQ(menu->getChoice(), 2);
    state = GS_MENU;
    pushKey(SDLK_RETURN, true);
    menu->handleEvents(&state);
    EXPECT_EQ(state, GS_ARCADE_MENU);
    EXPECT_TRUE(onePlayerGame);
    EXPECT_TRUE(arcadeGame);
    state = GS_MENU;
    pushKey(SDLK_ESCAPE, true);
    menu->handleEvents(&state);
    EXPECT_EQ(state, GS_QUIT);
    menu->draw();
}

TEST_F(ControllerTest, DifficultyMenuSetsLevelAndShips)
{
    DifficultyMenu* menu = controller->getDifficultyMenu();
    EXPECT_TRUE(menu->getPlayer1LightFighter());
    EXPECT_FALSE(menu->getPlayer2LightFighter());
    GameState state = GS_DIFFICULTY_MENU;
    // Set to 1 so that leaving by entry 4 can be told apart from choosing a level: the level must
    // still be 1 afterwards, while entry 3 makes it 3.
    difficultyLevel = 1;
    pushKey(SDLK_1, true);
    pushKey(SDLK_2, true);
    pushKey(SDLK_UP, true);
    menu->handleEvents(&state);
    EXPECT_FALSE(menu->getPlayer1LightFighter());
    EXPECT_TRUE(menu->getPlayer2LightFighter());
    EXPECT_EQ(menu->getChoice(), 4);
    pushKey(SDLK_RETURN, true);
    menu->handleEvents(&state);
    EXPECT_EQ(state, GS_MENU);
    EXPECT_EQ(difficultyLevel, 1);
    state = GS_DIFFICULTY_MENU;
    pushKey(SDLK_UP, true);
    pushKey(SDLK_RETURN, true);
    menu->handleEvents(&state);
    EXPECT_EQ(state, GS_PLAY);
    EXPECT_EQ(difficultyLevel, 3);
    state = GS_DIFFICULTY_MENU;
    pushKey(SDLK_ESCAPE, true);
    menu->handleEvents(&state);
    EXPECT_EQ(state, GS_MENU);
    menu->draw();
}

// ---- The play loop with the world in it ----

class TimelineTest : public ControllerTest {
protected:
    // Keeps a copy of the global damage table, which startTimedGame fills with zeros. Without the
    // copy put back in TearDown, later tests in the same process would play without collision
    // damage.
    void SetUp() override
    {
        ControllerTest::SetUp();
        std::copy(ENEMY_COLLISION_DAMAGE, ENEMY_COLLISION_DAMAGE + NR_ENEMY_TYPES, savedCollision);
    }
    void TearDown() override
    {
        std::copy(savedCollision, savedCollision + NR_ENEMY_TYPES, ENEMY_COLLISION_DAMAGE);
        ControllerTest::TearDown();
    }
    // One pass of the play loop, dt ms after the last.
    void frame(Uint32 dt)
    {
        fakeNow += dt;
        controller->handleEvents();
        // A paused pass still draws and checks the phases but does not update. The phases are
        // checked last, so a boss that falls in this pass ends its fight only after the time step
        // was taken.
        if (!controller->isPaused())
            controller->update();
        controller->draw();
        controller->checkGamePhases();
    }
    // The fighters must outlive the bosses here.
    void keepAlive()
    {
        for (unsigned int i = 0; i < racers->getNrRacers(); ++i)
            racers->getRacer(i)->repair(100000);
    }
    // Counts over an inclusive range of the type enumeration, each match adding 1, so the parts of
    // one boss must stay next to each other there.
    unsigned int countOfTypes(int first, int last)
    {
        unsigned int n = 0;
        for (unsigned int i = 0; i < enemys->getNrEnemys(); ++i)
            n += enemys->getEnemy(i)->getType() >= first && enemys->getEnemy(i)->getType() <= last;
        return n;
    }
    // Only takes the hitpoints away; the enemies stay in the list until a later pass removes them,
    // so the indices hold during the loop. A second call before the next frame would find the same
    // enemies again.
    void killTypes(int first, int last, unsigned int atMost = 100)
    {
        for (unsigned int i = 0; i < enemys->getNrEnemys() && atMost > 0; ++i)
            if (enemys->getEnemy(i)->getType() >= first && enemys->getEnemy(i)->getType() <= last) {
                enemys->getEnemy(i)->setHitpoints(0);
                --atMost;
            }
    }
    // Leaves only the bosses, so that nothing else is drawn near the top
    // line.
    void clearField()
    {
        // Relies on the ordinary enemies standing before BOSS_1_MAIN_GUN in the type enumeration.
        for (unsigned int i = 0; i < enemys->getNrEnemys(); ++i)
            if (enemys->getEnemy(i)->getType() < BOSS_1_MAIN_GUN)
                enemys->getEnemy(i)->setHitpoints(0);
        enemys->deleteExpiredEnemys();
        shots->deleteAllShots();
        // Renewed after the enemies are deleted, so that anything their removal adds to these
        // lists goes too.
        renew(explosions);
        renew(smokePuffs);
        renew(items);
    }
    // Left of a two-digit time only the four letters of "BOSS" reach.
    bool bossLineShown()
    {
        const int cw = 20;
        // With letters 20 wide, "BOSS" centred on 320 covers 280 to 360 and two digits only 300 to
        // 340. The strip from 282 to 298 therefore falls on the first letter alone.
        return redIn(currentScreen(), 320 - 2 * cw + 2, 5, 320 - cw - 2, 25);
    }
    // Starts a running game of 20 s at game time 0, without collision damage. The table is zeroed
    // on both sides of startGame, so the values hold whatever newGame does to it, and the length
    // is set after it for the same reason.
    void startTimedGame()
    {
        for (int& d : ENEMY_COLLISION_DAMAGE)
            d = 0;
        startGame();
        GAME_LENGTH = 20000;
        for (int& d : ENEMY_COLLISION_DAMAGE)
            d = 0;
        // Half a second passes while paused and must not count. The frame after the key then has a
        // step of 0, so the level starts at exactly 0.
        frame(500);
        ASSERT_TRUE(controller->isPaused());
        ASSERT_EQ(controller->getGameTime(), 0u);
        pushKey(SDLK_SPACE, true);
        frame(0);
        ASSERT_FALSE(controller->isPaused());
    }
    // Plays until the final boss is in, boss 2 beaten on the way.
    void reachFinalBoss()
    {
        startTimedGame();
        // The limit of 200 passes, 50 s of clock, keeps a boss that never comes from hanging the
        // test; half time needs 40.
        for (int i = 0; i < 200 && !controller->isMidBossActive(); ++i) {
            keepAlive();
            frame(250);
        }
        ASSERT_TRUE(controller->isMidBossActive());
        killTypes(BOSS_2, BOSS_2);
        frame(20);
        ASSERT_TRUE(controller->isMidBossDone());
        for (int i = 0; i < 200 && !controller->isBossActive(); ++i) {
            keepAlive();
            frame(250);
        }
        ASSERT_TRUE(controller->isBossActive());
    }

    int savedCollision[NR_ENEMY_TYPES];
};

TEST_F(TimelineTest, BossesComeAtHalfTimeAndAtTheEnd)
{
    startTimedGame();
    clearField();
    frame(0);
    EXPECT_FALSE(bossLineShown());
    EXPECT_TRUE(redIn(currentScreen(), 300, 5, 340, 25)) << "the remaining time";
    float scrollBefore = scrollPosition;
    int frames = 0;
    while (!controller->isMidBossActive() && frames < 200) {
        keepAlive();
        frame(250);
        ++frames;
        EXPECT_LT(scrollPosition, scrollBefore);
        scrollBefore = scrollPosition;
    }
    // 10 s of level time: 40 frames of 250 ms.
    EXPECT_EQ(frames, 40);
    ASSERT_TRUE(controller->isMidBossActive());
    EXPECT_EQ(controller->getGameTime(), 10000u);
    EXPECT_FALSE(scrollingOn);
    EXPECT_EQ(countOfTypes(BOSS_2, BOSS_2), 1u);
    clearField();
    frame(0);
    EXPECT_TRUE(bossLineShown());
    const float frozenScroll = scrollPosition;
    // Five seconds on the clock during the fight: neither the game time nor the scroll may move.
    for (int i = 0; i < 20; ++i) {
        keepAlive();
        frame(250);
    }
    EXPECT_EQ(controller->getGameTime(), 10000u);
    EXPECT_FLOAT_EQ(scrollPosition, frozenScroll);
    EXPECT_EQ(controller->getGameState(), GS_PLAY);

    killTypes(BOSS_2, BOSS_2);
    frame(20);
    EXPECT_TRUE(controller->isMidBossDone());
    EXPECT_FALSE(controller->isMidBossActive());
    EXPECT_TRUE(scrollingOn);
    frame(20);
    EXPECT_LT(scrollPosition, frozenScroll);
    EXPECT_EQ(controller->getGameTime(), 10020u) << "the pass that ends the fight still stands still";

    // Game time goes on from 10020 in steps of 250 and first passes 20000 at 20020, after 40
    // passes. The bounds below allow one step beyond the end.
    while (!controller->isBossActive() && controller->getGameTime() < 30000) {
        keepAlive();
        EXPECT_FALSE(controller->isMidBossActive()) << "boss 2 comes once";
        frame(250);
    }
    EXPECT_GT(controller->getGameTime(), 20000u);
    EXPECT_LE(controller->getGameTime(), 20250u);
    EXPECT_EQ(countOfTypes(BOSS_1_MAIN_GUN, BOSS_1_SHOT_BATTERY_LEFT), 5u);
    // The final boss has five parts. Each pass removes one, and the game must go on until the
    // fifth is gone.
    for (int part = 0; part < 4; ++part) {
        killTypes(BOSS_1_MAIN_GUN, BOSS_1_SHOT_BATTERY_LEFT, 1);
        keepAlive();
        frame(20);
        EXPECT_EQ(controller->getGameState(), GS_PLAY) << part;
    }
    killTypes(BOSS_1_MAIN_GUN, BOSS_1_SHOT_BATTERY_LEFT, 1);
    frame(20);
    EXPECT_EQ(controller->getGameState(), GS_BOSS_DESTROYED);
}

TEST_F(TimelineTest, LostGameWinsOverTheDestroyedBossInTheSamePass)
{
    struct Case {
        bool fighterDies;
        GameState state;
    };
    const Case cases[] = {{false, GS_BOSS_DESTROYED}, {true, GS_GAME_OVER}};
    for (const Case& c : cases) {
        reachFinalBoss();
        killTypes(BOSS_1_MAIN_GUN, BOSS_1_SHOT_BATTERY_LEFT);
        // Both deaths fall before the same pass, so the check of the phases finds the boss and the
        // last fighter gone together and must report the loss.
        if (c.fighterDies)
            racers->getRacer(0)->receiveDamage(1e6f);
        frame(20);
        EXPECT_EQ(controller->getGameState(), c.state);
    }
}

TEST_F(TimelineTest, ArcadeGamesEarnThreePointsASecondAndHaveNoBosses)
{
    struct Case {
        int frames;
        Uint32 dt;
        int points;
    };
    // 10 passes of 100 ms are 1 s, worth 3 points; 20 of 500 ms are 10 s, worth 30. A short pass
    // earns just 0.3, so the fractions must be carried over and not cut off at each pass.
    const Case cases[] = {{10, 100, 3}, {20, 500, 30}};
    for (const Case& c : cases) {
        onePlayerGame = true;
        arcadeGame = true;
        difficultyLevel = 0;
        controller->setGameState(GS_PLAY);
        controller->newGame();
        // Far shorter than the play that follows in the second case, so a boss tied to the level's
        // length would have come.
        GAME_LENGTH = 1000;
        EXPECT_EQ(racers->getPointsArcadeMode(), 0);
        pushKey(SDLK_SPACE, true);
        frame(0);
        for (int i = 0; i < c.frames; ++i) {
            keepAlive();
            frame(c.dt);
        }
        EXPECT_EQ(racers->getPointsArcadeMode(), c.points);
        EXPECT_FALSE(controller->isBossActive());
        EXPECT_FALSE(controller->isMidBossActive());
    }
    arcadeGame = false;
}

TEST_F(TimelineTest, BeamOfAGoneFighterIsSwitchedOff)
{
    struct Case {
        unsigned int dying;
    };
    const Case cases[] = {{1}, {0}};
    for (const Case& c : cases) {
        onePlayerGame = false;
        startTimedGame();
        // Two light fighters.
        renew(racers);
        racers->addRacer(new Racer(FN_LIGHT_FIGHTER_1, 0, Vec2(250, 350), LIGHT_FIGHTER));
        racers->addRacer(new Racer(FN_LIGHT_FIGHTER_2, 1, Vec2(390, 350), LIGHT_FIGHTER));
        racers->getKeyBindings();
        // A rocket midway between the fighters, 70 to the side and 50 above each, gives both beams
        // a target.
        shots->addShot(new Shot(ENEMY_SHOT_TANK_ROCKET, ENEMY_SHOT_OWNER, Vec2(320, 300), 0));
        frame(20);
        ASSERT_TRUE(controller->getSonicBeam(0)->isActive());
        ASSERT_TRUE(controller->getSonicBeam(1)->isActive());
        racers->getRacer(c.dying)->receiveDamage(1e6f);
        frame(20);
        ASSERT_EQ(racers->getNrRacers(), 1u);
        // Beams go by the place in the racer list, not by the player. Whichever fighter dies, the
        // survivor is at index 0, so beam 0 stays on and beam 1 must go off.
        EXPECT_TRUE(controller->getSonicBeam(0)->isActive()) << c.dying;
        EXPECT_FALSE(controller->getSonicBeam(1)->isActive()) << c.dying;
        EXPECT_EQ(controller->getGameState(), GS_PLAY);
        racers->getRacer(0)->receiveDamage(1e6f);
        frame(20);
        EXPECT_FALSE(controller->getSonicBeam(0)->isActive());
        EXPECT_EQ(controller->getGameState(), GS_GAME_OVER);
    }
    onePlayerGame = true;
}

TEST_F(TimelineTest, NukeInPlaceClearsTheShotsAndFlashes)
{
    startTimedGame();
    shots->addShot(new Shot(SHOT_NORMAL, 0, Vec2(100, 100), -90));
    shots->addShot(new Shot(ENEMY_SHOT_NORMAL, ENEMY_SHOT_OWNER, Vec2(200, 100), 90));
    enemys->addEnemy(new Enemy(Vec2(500, 100), Vec2(0, 0), BOMBER));
    nukeIsInPlace = true;
    frame(20);
    EXPECT_FALSE(nukeIsInPlace);
    // frame moves the clock before it updates, so fakeNow is still the tick at which the nuke went
    // off, and its effect lasts 1000 ms from there.
    EXPECT_EQ(controller->getNukeEffectEndTick(), fakeNow + 1000);
    EXPECT_FLOAT_EQ(enemys->getNrEnemys() ? 0.0f : 1.0f, 1.0f) << "the bomber (120 points) is gone";
    // Both shots fly straight: neither may be left at its x, the enemy's
    // no more than the player's.
    for (unsigned int i = 0; i < shots->getNrShots(); ++i) {
        EXPECT_NE(shots->getShot(i)->getPos().getX(), 100.0f);
        EXPECT_NE(shots->getShot(i)->getPos().getX(), 200.0f);
    }
}

TEST_F(TimelineTest, KillsPayTenPointsEachUntilTheFragileFighterDies)
{
    // Frequent weak fighters that fire often, and a fighter that one hit
    // destroys.
    {
        // The inner block closes the stream, and so writes the file out, before startGame. The
        // controller already exists, so newGame is what brings these values into play.
        std::ofstream f("./cfg/gorlaxDifficulty0.cfg");
        f << "GENERATE_ENEMY_DELAY=100\nGENERATE_ENEMY_RAND_DELAY=200\nGENERATE_FORMATION_DELAY=1000000\n"
             "ENEMY_APPEAR_CHANCE_FIGHTER=1\nENEMY_APPEAR_CHANCE_BOMBER=0\nENEMY_APPEAR_CHANCE_TURRET=0\n"
             "FIGHTER_HITPOINTS=1\nENEMY_COOLDOWN_FIGHTER=300\nENEMY_RAND_WAIT_FIGHTER=300\n"
             "LIGHT_FIGHTER_MAX_SHIELD=1\nLIGHT_FIGHTER_MAX_DAMAGE=1\n";
    }
    startGame();
    // No release is pushed, so the key stays down for the whole loop.
    pushKey(SDLK_RCTRL, true); // FIRE: resumes the game and fires
    int lastPoints = 0;
    unsigned int wrecksSeen = 0;
    // At most 3000 passes of 20 ms, a minute of play; the fighter's death normally ends it sooner.
    for (int i = 0; i < 3000 && controller->getGameState() == GS_PLAY; ++i) {
        frame(20);
        // Checked before getRacer(0), since the pass just played may have removed the only
        // fighter. lastPoints and wrecksSeen keep the values of the pass before.
        if (racers->getNrRacers() == 0)
            break;
        const int points = racers->getRacer(0)->getPoints();
        // Only shot fighters leave wrecks, and each pays 10 points.
        EXPECT_EQ(points, int(10 * wrecks->getNrWrecks())) << "frame " << i;
        EXPECT_EQ((points - lastPoints) % 10, 0);
        lastPoints = points;
        wrecksSeen = wrecks->getNrWrecks();
    }
    EXPECT_GE(lastPoints, 10);
    EXPECT_GE(wrecksSeen, 1u);
    EXPECT_EQ(racers->getNrRacers(), 0u) << "the fighter died";
    EXPECT_EQ(controller->getGameState(), GS_GAME_OVER);
}

} // namespace

