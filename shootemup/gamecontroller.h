#pragma once
#include "gameglobals.h"

#include <SDL/SDL.h>

#include <string>

class ArcadeMenu;
class BitmapFont;
class DifficultyMenu;
class MainMenu;
class ScrollingBackground;
class SonicBeam;

// The top-level object: opens the display, builds the menus and runs the
// state loop, with the play loop as one of its states.
class GameController {
public:
    GameController();
    ~GameController();
    GameController(const GameController&) = delete;
    GameController& operator=(const GameController&) = delete;

    void run();

    void newGame();
    void loadLevel(const std::string& fileName);

    // The play loop and its pieces.
    void playLoop();
    void handleEvents();
    void update();
    void draw();
    void togglePause();
    void detonateNuke();
    void updateSonicBeams();
    void startMidBoss();
    void endMidBoss();
    void drawBackground();
    void drawTime();
    void drawPoints();
    void drawPaused();
    void drawNukeEffect();
    void limitFrameRate();

    // The end-of-game screen and the sequence after the final boss.
    void gameOverScreen();
    void handleGameOverEvents();
    void drawEndScreen();
    void bossDestroyedSequence();
    void handleBossDestroyedEvents();
    void drawBossDestroyed();
    void updateBossDestroyed();

    GameState getGameState() const { return gameState; }
    void setGameState(GameState s) { gameState = s; }
    bool isPaused() const { return paused; }
    bool isShowingAllStats() const { return showAllStats; }
    unsigned int getGameTime() const { return gameTime; }
    unsigned int getFrameCount() const { return frameCnt; }
    ScrollingBackground* getBackground() const { return background; }
    SonicBeam* getSonicBeam(int i) const { return sonicBeams[i]; }
    bool isBossActive() const { return bossActive; }
    bool isMidBossActive() const { return midBossActive; }
    bool isMidBossDone() const { return midBossDone; }
    Uint32 getNukeEffectEndTick() const { return nukeEffectEndTick; }
    // The tests after each frame of the play loop: boss phases and the end
    // of the game.
    void checkGamePhases();
    MainMenu* getMainMenu() const { return mainMenu; }
    DifficultyMenu* getDifficultyMenu() const { return difficultyMenu; }
    ArcadeMenu* getArcadeMenu() const { return arcadeMenu; }
    bool isNukeFlashOn() const { return nukeFlashOn; }

private:
    // The surface shown at this moment; a full-screen switch replaces it.
    SDL_Surface* screen() const;
    void handleKeyRelease(SDLKey key);
    // The play field's layers below and above the smoke puffs and sonic
    // beams; the boss-destroyed sequence draws them without those.
    void drawGroundLayers(SDL_Surface* target);
    void drawAirLayers(SDL_Surface* target);

    SDL_Surface* pausedImage;
    SDL_Surface* youLoseImage;
    SDL_Surface* youWinImage;
    SDL_Surface* gameOverImage;
    SDL_Surface* nukeEffectImage;
    BitmapFont* font;
    int fontCharWidth;
    unsigned int frameCnt;
    unsigned int tickCnt;
    Uint32 lastFrameTick;
    unsigned int gameTime;
    Uint32 pauseStartTick;
    Uint32 lastUpdateTick;
    Uint32 nukeEffectEndTick;
    bool paused;
    bool showAllStats;
    ScrollingBackground* background;
    GameState gameState;
    MainMenu* mainMenu;
    DifficultyMenu* difficultyMenu;
    ArcadeMenu* arcadeMenu;
    bool bossActive;
    bool midBossActive;
    bool midBossDone;
    bool nukeFlashOn;
    int sampleExplosionBoss;
    int sampleAlarm;
    SonicBeam* sonicBeams[2];
};
