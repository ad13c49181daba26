/*
 * Runs the game as a state machine: run() calls the handler for gameState, and a handler hands
 * over by writing a new state and returning. Starting play rebuilds the fighters, enemies, shots
 * and other lists, and the play loop then repeats events, update, drawing and phase tests until
 * the state changes. Those lists hang on pointers declared outside the class and outlive the loop,
 * so the end screens and the score menu can still read them. Simulation steps are milliseconds
 * counted from lastUpdateTick, which moves forward by the length of a pause.
 */
#include "gamecontroller.h"

#include "arcademenu.h"
#include "audiomixer.h"
#include "bannerlist.h"
#include "bitmapfont.h"
#include "difficultymenu.h"
#include "displaywindow.h"
#include "enemys.h"
#include "explosion.h"
#include "explosionlist.h"
#include "gameparameters.h"
#include "imagecache.h"
#include "itemlist.h"
#include "joystickinput.h"
#include "mainmenu.h"
#include "menuscreen.h"
#include "options.h"
#include "quitsignal.h"
#include "racer.h"
#include "racerlist.h"
#include "resourcenames.h"
#include "scrollingbackground.h"
#include "settings.h"
#include "shot.h"
#include "shotlist.h"
#include "smokepufflist.h"
#include "sonicbeam.h"
#include "wreck.h"
#include "wrecklist.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>

namespace {

// The index that follows "BACKG_TILE" in a tile key, written as the decimal
// of a number from 0 up: "7" and "10000", not "07", "+7" or "7 ".
bool tileIndex(const std::string& digits, int& index)
{
    // Ten digits are enough for INT_MAX, and the limit also keeps the sum below far inside a long
    // long. A lone "0" passes, while "00" is refused by the leading-zero test.
    if (digits.empty() || digits.size() > 10 || (digits[0] == '0' && digits.size() > 1))
        return false;
    long long value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    // Ten digits can still exceed an int: "9999999999" gets this far and is refused here, before
    // the cast could change its value.
    if (value > INT_MAX)
        return false;
    index = int(value);
    return true;
}

} // namespace

GameController::GameController()
{
    // The window comes first because the menus below are handed screen(), which needs a display
    // surface to exist.
    displayWindow = new DisplayWindow();
    displayWindow->init();
    gameSettings = new Settings();
    mainMenu = new MainMenu(screen());
    difficultyMenu = new DifficultyMenu(screen());
    arcadeMenu = new ArcadeMenu(screen());

    // These surfaces come from the image cache and the destructor does not free them; the font, in
    // contrast, is created and deleted by this class.
    pausedImage = imageCache.loadSurface(FN_PAUSED);
    youLoseImage = imageCache.loadSurface(FN_YOU_LOSE);
    youWinImage = imageCache.loadSurface(FN_YOU_WIN);
    gameOverImage = imageCache.loadSurface(FN_GAME_OVER);
    nukeEffectImage = imageCache.loadSurface(FN_NUKE_EFFECT);
    sampleAlarm = mixer.loadSample(FN_SOUND_BOSS_ALARM, 60);
    sampleExplosionBoss = 0;
    font = new BitmapFont(FN_FONT_NUMBERS_TIME);
    fontCharWidth = font->getCharWidth();

    // newGame() deletes these lists before it makes new ones, so they must be null until the first
    // game. The end screen also tests some of them for null.
    racers = nullptr;
    enemys = nullptr;
    shots = nullptr;
    explosions = nullptr;
    items = nullptr;
    wrecks = nullptr;
    banners = nullptr;
    smokePuffs = nullptr;
    frameCnt = 0;
    tickCnt = 0;
    gameState = GS_MENU;
    paused = true;
    lastFrameTick = SDL_GetTicks();
    gameTime = 0;
    lastUpdateTick = 0;
    nukeEffectEndTick = 0;
    pauseStartTick = 0;
    scrollingOn = true;
    showAllStats = false;
    musicOn = true;
    onePlayerGame = false;
    arcadeGame = false;
    difficultyLevel = 1;
    bossActive = false;
    midBossActive = false;
    midBossDone = false;
    nukeFlashOn = false;

    // The beams are needed even before a game starts, because newGame() deletes both before
    // replacing them.
    sonicBeams[0] = new SonicBeam();
    sonicBeams[1] = new SonicBeam();
    // loadLevel() clears and fills the tile list of this object, so the background has to exist
    // before the call that follows.
    background = new ScrollingBackground();
    loadLevel(FN_LEVEL_ONE_PLAYER);

    // The picture has to be flipped onto the display before the preloading starts, since nothing
    // else is drawn until that call returns.
    SDL_Surface* loading = imageCache.loadSurface(FN_LOADING);
    blitAt(loading, screen(), (SCREEN_WIDTH - loading->w) / 2, (SCREEN_HEIGHT - loading->h) / 2);
    SDL_Flip(screen());
    preloadAllImages();
}

GameController::~GameController()
{
    delete displayWindow;
    displayWindow = nullptr;
    delete gameSettings;
    gameSettings = nullptr;
    delete mainMenu;
    delete difficultyMenu;
    // Freed without a save: every change of the high scores was saved when
    // it was made, and leaving must not rewrite the file.
    delete arcadeMenu;
    delete racers;
    racers = nullptr;
    delete shots;
    shots = nullptr;
    delete explosions;
    explosions = nullptr;
    delete enemys;
    enemys = nullptr;
    delete items;
    items = nullptr;
    delete wrecks;
    wrecks = nullptr;
    delete font;
    delete sonicBeams[0];
    delete sonicBeams[1];
    delete banners;
    banners = nullptr;
    delete smokePuffs;
    smokePuffs = nullptr;
    delete background;
}

SDL_Surface* GameController::screen() const
{
    return currentScreen();
}

void GameController::run()
{
    while (gameState != GS_QUIT) {
        // Screens that leave on the window's close for another one (the end
        // screen, the final boss's sequence) end the game on a signal.
        if (quitSignalled()) {
            gameState = GS_QUIT;
            break;
        }
        switch (gameState) {
        case GS_INTRO:
            mainMenu->playIntro();
            gameState = GS_MENU;
            break;
        case GS_MENU:
            mainMenu->run(&gameState);
            break;
        case GS_DIFFICULTY_MENU:
            difficultyMenu->run(&gameState, onePlayerGame);
            break;
        case GS_RESERVED:
            break;
        case GS_PLAY:
            // Entering this state starts from scratch: a game left for the menu is not resumed,
            // and its lists are deleted here.
            newGame();
            if (musicOn)
                mixer.playMusic(1, -1, 1000);
            playLoop();
            break;
        case GS_ARCADE_MENU:
            arcadeMenu->run(&gameState, -1);
            break;
        case GS_ARCADE_MENU_NEW_SCORE:
            // The points are read from the racers of the game just ended, which stay alive until
            // the next newGame(). Without racers the menu gets -1, the value the plain arcade menu
            // state passes as well.
            arcadeMenu->run(&gameState, racers ? racers->getPointsArcadeMode() : -1);
            break;
        case GS_GAME_OVER:
            gameOverScreen();
            break;
        case GS_BOSS_DESTROYED:
            bossDestroyedSequence();
            break;
        case GS_QUIT:
            break;
        }
    }
}

void GameController::loadLevel(const std::string& fileName)
{
    delete levelConfig;
    levelConfig = new Options(fileName);
    background->clearTileList();

    int tileCount = 0;
    if (!levelConfig->getInt(LVL_BACKG_TILE_CNT, tileCount)) {
        std::cout << "ERROR: " << fileName << " contains no '" << LVL_BACKG_TILE_CNT << "' keyword!" << std::endl;
        exit(1);
    }
    // The tile keys the file holds, in the order of their index: a count far
    // above the keys there are (a mistyped one) costs nothing.
    std::map<int, std::string> tiles;
    for (const std::string& key : levelConfig->keysStartingWith(LVL_BACKG_TILE)) {
        int index = 0;
        std::string tileName;
        // A key counts if its suffix is a plain index below the tile count and its value can be
        // read. With a count of 3, the suffixes "0" and "2" are kept, while "3" and "02" are
        // passed over without a message.
        if (tileIndex(key.substr(LVL_BACKG_TILE.size()), index) && index < tileCount
            && levelConfig->getString(key, tileName))
            tiles[index] = tileName;
    }
    // The map runs through its keys in numeric order, so tile 2 is added before tile 10, which
    // sorting by text would reverse. Gaps in the numbering are closed up.
    for (const auto& tile : tiles)
        background->addTile(tile.second);
    // A missing length is not an error, unlike a missing tile count or a level without tiles, both
    // of which end the program.
    int length = 640;
    levelConfig->getInt(LVL_BACKG_LENGTH, length);
    // A level without a single tile cannot be drawn: refuse it like a level
    // without its tile count.
    if (!background->generateBackground(length)) {
        std::cout << "ERROR: " << fileName << " contains no '" << LVL_BACKG_TILE << "' keyword!" << std::endl;
        exit(1);
    }
}

namespace {
// A player's fighter as chosen in the menus, with that player's picture.
Racer* newRacer(bool light, int player, Vec2 pos)
{
    const std::string& image = player == 0 ? (light ? FN_LIGHT_FIGHTER_1 : FN_HEAVY_FIGHTER_1)
                                           : (light ? FN_LIGHT_FIGHTER_2 : FN_HEAVY_FIGHTER_2);
    return new Racer(image, player, pos, light ? LIGHT_FIGHTER : HEAVY_FIGHTER);
}
} // namespace

void GameController::newGame()
{
    loadDifficulty(difficultyLevel);

    // In the first game the list pointers are null, and deleting null does nothing. Later these
    // are the lists of the previous game, kept until now for the end screens.
    delete racers;
    delete shots;
    delete explosions;
    delete enemys;
    delete items;
    delete wrecks;
    delete sonicBeams[0];
    delete sonicBeams[1];
    delete banners;
    delete smokePuffs;
    banners = new BannerList();
    smokePuffs = new SmokePuffList();
    racers = new RacerList();
    // The lists not made yet must not be reached through stale pointers
    // while the fighters are built.
    shots = nullptr;
    explosions = nullptr;
    enemys = nullptr;
    items = nullptr;
    wrecks = nullptr;

    if (arcadeGame) {
        loadLevel(FN_LEVEL_ARCADEMODE);
        racers->addRacer(newRacer(arcadeMenu->getPlayer1LightFighter(), 0, Vec2(320, 350)));
    } else if (onePlayerGame) {
        loadLevel(FN_LEVEL_ONE_PLAYER);
        racers->addRacer(newRacer(difficultyMenu->getPlayer1LightFighter(), 0, Vec2(320, 350)));
    } else {
        loadLevel(FN_LEVEL_TWO_PLAYER);
        racers->addRacer(newRacer(difficultyMenu->getPlayer1LightFighter(), 0, Vec2(250, 350)));
        racers->addRacer(newRacer(difficultyMenu->getPlayer2LightFighter(), 1, Vec2(390, 350)));
    }
    racers->getKeyBindings();

    explosions = new ExplosionList();
    enemys = new Enemys();
    shots = new ShotList();
    items = new ItemList();
    wrecks = new WreckList();

    gameTime = 0;
    // A game begins paused; the first key or joystick button pressed starts it through
    // handleEvents().
    paused = true;
    bossActive = false;
    nukeFlashOn = false;
    midBossDone = false;
    midBossActive = false;
    sampleExplosionBoss = mixer.loadSample(FN_SOUND_EXPLOSION_BOSS, 10);
    // One reading serves all three ticks. With pauseStartTick equal to lastUpdateTick, the wait
    // before the first key press is skipped in full: set at 5000 and resumed at 8000,
    // lastUpdateTick becomes 8000. An end tick that is already reached keeps the nuke effect off.
    const Uint32 now = SDL_GetTicks();
    lastUpdateTick = now;
    nukeEffectEndTick = now;
    pauseStartTick = now;
    scrollPosition = 0.0f;
    scrollingOn = true;
    // A nuke still waiting when the last game was left would otherwise go off in the first update
    // of this one.
    nukeIsInPlace = false;

    sonicBeams[0] = new SonicBeam();
    sonicBeams[1] = new SonicBeam();
}

void GameController::playLoop()
{
    const Uint32 start = SDL_GetTicks();
    frameCnt = 0;
    tickCnt = 0;
    std::cout << "frameCnt: " << frameCnt << "  tickCnt: " << tickCnt << "  SDL_GetTicks()=" << start << std::endl;
    while (gameState == GS_PLAY) {
        handleEvents();
        // While paused, neither the simulation nor gameTime advances, but drawing and event
        // handling go on, so the pause picture shows and a key can end the pause. A state set by
        // handleEvents() takes effect after the rest of this pass.
        if (!paused)
            update();
        draw();
        checkGamePhases();
    }
    const Uint32 end = SDL_GetTicks();
    std::cout << "frameCnt: " << frameCnt << "  tickCnt: " << tickCnt << "  SDL_GetTicks()=" << end << std::endl;
    std::cout << "Miliseconds: " << (end - start) << std::endl;
    std::cout << "Frames/sec : " << double(frameCnt) / (double(end - start) / 1000.0) << std::endl;
    std::cout << "ms/Frame   : " << (frameCnt ? float(tickCnt) / float(frameCnt) : 0.0f) << std::endl;
}

void GameController::handleEvents()
{
    if (quitSignalled()) {
        gameState = GS_QUIT;
        return;
    }
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_JOYBUTTONDOWN:
            // The press that ends a pause is not swallowed: it goes on to the conversion below and
            // reaches the racers like any other.
            if (paused)
                togglePause();
            break;
        case SDL_KEYUP:
            handleKeyRelease(event.key.keysym.sym);
            break;
        case SDL_JOYAXISMOTION:
        case SDL_JOYBUTTONUP:
            break;
        case SDL_QUIT:
            gameState = GS_QUIT;
            continue;
        default:
            continue;
        }
        // One event can turn into up to two key changes, so the array has two places and the count
        // returned tells how many are filled.
        KeyChange changes[2];
        const int n = joystick.getKeyChanges(event, changes);
        for (int i = 0; i < n && racers; ++i)
            racers->handleEvent(changes[i].code, changes[i].pressed);
    }
}

void GameController::handleKeyRelease(SDLKey key)
{
    switch (key) {
    case SDLK_F5:
        displayWindow->toggleFullscreen();
        break;
    case SDLK_F6:
        showAllStats = !showAllStats;
        break;
    case SDLK_F7:
        if (musicOn) {
            musicOn = false;
            mixer.fadeOutMusic(0);
        } else {
            musicOn = true;
            mixer.playMusic(bossActive ? 2 : 1, -1, 1000);
        }
        break;
    case SDLK_F10:
        togglePause();
        break;
    case SDLK_ESCAPE:
        gameState = GS_MENU;
        break;
    case SDLK_F1:
        // The dialog must run inside a pause, or the time spent in it would reach the next update
        // as one huge step. The toggle is skipped if the game is already paused, so the one after
        // the dialog resumes play in both cases. The bindings are fetched again in between.
        if (!paused)
            togglePause();
        gameSettings->settingsDialog(screen());
        racers->getKeyBindings();
        togglePause();
        break;
    default:
        break;
    }
}

void GameController::togglePause()
{
    // Resuming shifts lastUpdateTick by the length of the pause, so that time spent paused is
    // never simulated. With a last update at 9980, a pause at 10000 and a resume at 15000, it
    // becomes 14980: the next step still contains the 20 ms before the pause, but not the 5000 ms
    // of the pause itself.
    const Uint32 now = SDL_GetTicks();
    if (paused)
        lastUpdateTick += now - pauseStartTick;
    else
        pauseStartTick = now;
    paused = !paused;
}

void GameController::update()
{
    // The tick is advanced by the measured step and not by a second clock reading, so no
    // millisecond is lost between updates. The unsigned subtraction stays right when the tick
    // counter wraps.
    const Uint32 dT32 = SDL_GetTicks() - lastUpdateTick;
    lastUpdateTick += dT32;
    const int dT = int(dT32);
    // The game clock stands still during the mid boss fight, so a long fight does not bring the
    // final boss nearer or use up the time shown.
    if (!midBossActive)
        gameTime += dT32;
    // The nuke goes off before anything moves, so the shots it deletes cannot hit in this update.
    if (nukeIsInPlace)
        detonateNuke();
    enemys->generateEnemys(dT);
    explosions->updateExplosions(dT);
    smokePuffs->update(dT);
    shots->moveAndCollide(dT);
    wrecks->updateWrecks(dT);
    enemys->updateEnemys(dT);
    if (!arcadeGame)
        items->update(dT);
    items->updateItems(dT);
    racers->moveAndCollide(dT);
    racers->pickUpItems();
    racers->shoot();
    if (!arcadeGame)
        racers->rechargeShield(dT);
    // Removal is a pass of its own after all movement, collisions and shooting, so these steps
    // work on lists from which this block has not yet taken anything.
    enemys->deleteExpiredEnemys();
    shots->expireShots();
    items->expireItems();
    explosions->expireExplosions();
    wrecks->deleteExpiredWrecks();
    racers->deleteDeadRacers();
    smokePuffs->expireSmokePuffs();
    // This follows the removal of shots and dead racers, so that a beam is aimed using the
    // fighters and rockets that remain.
    updateSonicBeams();
    banners->update(dT);
    banners->expireBanners();
    // The position falls as play goes on; a step of 40 ms takes off 0.04 times SCROLL_SPEED. It is
    // kept as a float because such a step can be less than a pixel.
    if (scrollingOn)
        scrollPosition -= float(dT) * SCROLL_SPEED / 1000.0f;
    // Arcade mode passes points for time survived: 0.003 per millisecond, so 0.12 for a step of 40
    // ms and 3 for a full second.
    if (arcadeGame)
        racers->receivePoints(float(dT * 30) / 10000.0f);
}

void GameController::checkGamePhases()
{
    // This test depends on midBossActive, so it must come before endMidBoss() can clear that flag
    // below. Once set, midBossDone keeps a second mid boss from starting, although gameTime stays
    // past the halfway mark.
    if (midBossActive && enemys->minibossDead())
        midBossDone = true;
    // With a GAME_LENGTH of 120000 the mid boss comes at a gameTime of 60000.
    if (!midBossDone && !arcadeGame && !paused && !midBossActive && gameTime >= unsigned(GAME_LENGTH) / 2)
        startMidBoss();
    if (midBossActive && enemys->bossDead())
        endMidBoss();
    // The final boss waits until the mid boss phase is over. bossActive is not cleared before the
    // next game, which makes this a single event although the time condition stays true.
    if (!arcadeGame && !paused && !bossActive && !midBossActive && GAME_LENGTH >= 0
        && gameTime > unsigned(GAME_LENGTH)) {
        enemys->bossTime(1);
        bossActive = true;
        mixer.playSample(sampleAlarm, 0, true);
        if (musicOn)
            mixer.playMusic(2, -1, 0);
    }
    if (bossActive && enemys->bossDead())
        gameState = GS_BOSS_DESTROYED;
    // Tested last on purpose of order: if the boss and the last fighter die in the same frame,
    // this overwrites GS_BOSS_DESTROYED and the game counts as lost.
    if (racers->bothPlayersDead())
        gameState = GS_GAME_OVER;
}

void GameController::startMidBoss()
{
    // Besides the scrolling, midBossActive also stops the clock in update(); endMidBoss() undoes
    // both.
    scrollingOn = false;
    midBossActive = true;
    enemys->bossTime(2);
    mixer.playSample(sampleAlarm, 0, true);
    if (musicOn)
        mixer.playMusic(2, -1, 0);
}

void GameController::endMidBoss()
{
    scrollingOn = true;
    midBossActive = false;
    if (musicOn)
        mixer.playMusic(1, -1, 0);
}

void GameController::detonateNuke()
{
    // The beams point at rockets that are deleted a few lines below, so they are switched off
    // together with them.
    sonicBeams[0]->setActive(false);
    sonicBeams[1]->setActive(false);
    enemys->doNukeDamage();
    shots->deleteAllShots();
    // draw() shows the effect until this tick, and drawNukeEffect() derives its strength from the
    // time left, so the 1000 ms here must match the curve there.
    nukeEffectEndTick = SDL_GetTicks() + 1000;
    nukeIsInPlace = false;
}

void GameController::updateSonicBeams()
{
    const unsigned int nrRacers = racers->getNrRacers();
    for (unsigned int i = 0; i < nrRacers && i < 2; ++i) {
        Racer* racer = racers->getRacer(i);
        if (racer->getShipType() != LIGHT_FIGHTER)
            continue;
        // The result may be null, and a rocket exactly at the activation distance is not caught.
        // Both ends of the beam are set again in each update, so it follows the fighter and the
        // rocket.
        Shot* rocket = shots->getNearestTankRocket(racer->getPos());
        if (rocket && rocket->getPos().distanceTo(racer->getPos()) < float(SONIC_ACTIVATION_DIST)) {
            sonicBeams[i]->setBeam(racer->getPos(), rocket->getPos());
            rocket->setCaughtBySonicBeam(int(i), true);
        } else {
            sonicBeams[i]->setActive(false);
        }
    }
    // A beam whose fighter is gone (or moved to the other place) would stay
    // drawn where it was.
    for (unsigned int i = nrRacers; i < 2; ++i)
        sonicBeams[i]->setActive(false);
}

void GameController::draw()
{
    // Fetched anew for each frame, because F5 may have replaced the surface since the last one.
    // From here on the order of the calls is the order of the layers, back to front.
    SDL_Surface* target = screen();
    drawBackground();
    drawGroundLayers(target);
    smokePuffs->draw(target);
    sonicBeams[0]->draw(target);
    sonicBeams[1]->draw(target);
    drawAirLayers(target);
    if (showAllStats) {
        enemys->drawAllStats(target);
    } else if (bossActive) {
        enemys->drawBossStats(target);
        font->drawString(target, target->w / 2, 5, "BOSS", 2);
    }
    // The effect shakes what is already on the surface, so it comes after the field and before the
    // stats, banners and time, which stay steady and readable.
    if (SDL_GetTicks() < nukeEffectEndTick)
        drawNukeEffect();
    racers->drawStats(target);
    banners->draw(target);
    if (bossActive || midBossActive)
        font->drawString(target, target->w / 2, 5, "BOSS", 2);
    else if (!arcadeGame)
        drawTime();
    else
        drawPoints();
    if (paused)
        drawPaused();
    SDL_Flip(target);
    ++frameCnt;
}

void GameController::drawBackground()
{
    background->draw(screen(), int(scrollPosition + 0.5f));
}

void GameController::drawGroundLayers(SDL_Surface* target)
{
    // Wrecks lie lowest. The shadows come after the ground enemies so that they fall across them.
    wrecks->drawWrecks(target);
    enemys->drawGroundEnemys(target);
    shots->drawShadows(target);
    racers->drawShadows(target);
    enemys->drawShadows(target);
    explosions->drawGroundExplosions(target);
}

void GameController::drawAirLayers(SDL_Surface* target)
{
    // Ground shots go below everything in the air; air shots and air explosions come last and
    // cover the fighters.
    shots->drawGroundShots(target);
    shots->drawGroundAirShots(target);
    items->draw(target);
    enemys->drawAirEnemys(target);
    racers->drawRacers(target);
    shots->drawAirShots(target);
    explosions->drawAirExplosions(target);
}

void GameController::drawTime()
{
    // gameTime is unsigned and may pass the level length: test before
    // subtracting.
    if (GAME_LENGTH < 0 || gameTime >= static_cast<unsigned int>(GAME_LENGTH))
        return;
    // Whole seconds, rounded down: 59999 ms left shows 59, and during the last second nothing is
    // shown.
    const unsigned int remaining = (static_cast<unsigned int>(GAME_LENGTH) - gameTime) / 1000;
    if (remaining == 0)
        return;
    int digits = 1;
    // For 125, the powers 10 and 100 each add a digit, giving 3. The limit of 10 digits ends the
    // loop once the next power no longer fits an unsigned int.
    for (unsigned int power = 10; power <= remaining && digits < 10; power *= 10)
        ++digits;
    const int x = screen()->w / 2 - (fontCharWidth * digits) / 2;
    font->drawInt(screen(), x, 5, int(remaining), digits, 0);
}

void GameController::drawPoints()
{
    const int points = racers->getPointsArcadeMode();
    if (points < 0)
        return;
    int digits = 1;
    // The power is wider than the points because it can reach 10000000000 when they have ten
    // digits, which would overflow an int. A score of 0 still gets one digit.
    for (long long power = 10; power <= points; power *= 10)
        ++digits;
    const int x = screen()->w / 2 - (fontCharWidth * digits) / 2;
    font->drawInt(screen(), x, 10, points, digits, 0);
}

void GameController::drawPaused()
{
    blitAt(pausedImage, screen(), screen()->w / 2 - pausedImage->w / 2, screen()->h / 2 - pausedImage->h / 2);
}

void GameController::drawNukeEffect()
{
    const Uint32 now = SDL_GetTicks();
    // t is the distance from the middle of the effect's last 1000 ms. With 500 ms left it is 0 and
    // alpha peaks at 128; with 250 ms left it is 250 and alpha is 64; at both ends alpha is 0.
    const int t = std::abs(500 - int(nukeEffectEndTick - now));
    const int alpha = int(std::lround((500 - t) * 128.0 / 500.0));
    // More than 1000 ms left, or an end tick already passed, makes alpha negative. The clamp turns
    // that into 0, where the cast to Uint8 alone would wrap it to a strong flash.
    SDL_SetAlpha(nukeEffectImage, SDL_SRCALPHA | SDL_RLEACCEL, Uint8(std::max(0, std::min(255, alpha))));
    // SDL uses just the position of a destination rectangle, so the zero width and height do not
    // shrink the picture.
    SDL_Rect origin;
    origin.x = 0;
    origin.y = 0;
    origin.w = 0;
    origin.h = 0;
    SDL_BlitSurface(nukeEffectImage, nullptr, screen(), &origin);

    // The shake grows and fades with the flash, up to 40 at its middle. It must be at least 1,
    // because it is the divisor of the remainders below.
    int s = int((500 - t) * 40.0 / 500.0 + 0.5);
    if (s < 1)
        s = 1;
    // With s at 40 the shift runs from -20 to 19; with s at 1 it is 0 and the picture stands
    // still.
    const int dx = rand() % s - s / 2;
    const int dy = rand() % s - s / 2;
    SDL_Surface* target = screen();
    // Along one axis: a negative shift cuts the source's start, a positive
    // one moves the destination; both keep size - |shift| pixels.
    auto shift = [](int d, int size, Sint16& srcPos, Sint16& destPos, Uint16& length) {
        // For a size of 640, a shift of -5 copies from 5 to 0 and a shift of 5 copies from 0 to 5,
        // 635 pixels each time.
        srcPos = Sint16(d < 0 ? -d : 0);
        destPos = Sint16(d < 0 ? 0 : d);
        length = Uint16(d < 0 ? size + d : size - d);
    };
    SDL_Rect src, dest;
    shift(dx, target->w, src.x, dest.x, src.w);
    shift(dy, target->h, src.y, dest.y, src.h);
    dest.w = src.w;
    dest.h = src.h;
    SDL_BlitSurface(target, &src, target, &dest);
}

void GameController::limitFrameRate()
{
    Uint32 now = SDL_GetTicks();
    tickCnt += now - lastFrameTick;
    while (lastFrameTick + 40 > now)
        now = SDL_GetTicks();
    lastFrameTick = now;
}

void GameController::gameOverScreen()
{
    // The screen is drawn once and the loop then just polls events, which is why the F5 branch has
    // to draw it again itself.
    drawEndScreen();
    SDL_Flip(screen());
    while (gameState == GS_GAME_OVER)
        handleGameOverEvents();
}

void GameController::handleGameOverEvents()
{
    if (quitSignalled()) {
        gameState = GS_QUIT;
        return;
    }
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        bool leave = event.type == SDL_QUIT;
        if (event.type == SDL_KEYUP) {
            const SDLKey key = event.key.keysym.sym;
            if (key == SDLK_ESCAPE || key == SDLK_RETURN || key == SDLK_SPACE) {
                leave = true;
            } else if (key == SDLK_F5) {
                displayWindow->toggleFullscreen();
                // The new surface starts blank.
                drawEndScreen();
                SDL_Flip(screen());
            }
        }
        // An arcade game leaves by way of the score menu, so that run() can pass on the points.
        if (leave)
            gameState = arcadeGame ? GS_ARCADE_MENU_NEW_SCORE : GS_MENU;
    }
}

void GameController::drawEndScreen()
{
    SDL_Surface* target = screen();
    const int centreX = target->w / 2;
    const int centreY = target->h / 2;
    const int killed = enemys ? enemys->getNrEnemysKilled() : 0;
    const int generated = enemys ? enemys->getNrEnemysGenerated() : 0;
    if (arcadeGame) {
        blitAt(gameOverImage, target, centreX - gameOverImage->w / 2, centreY - gameOverImage->h / 2);
        const int points = racers ? racers->getPointsArcadeMode() : -1;
        font->drawString(target, centreX, centreY + gameOverImage->h / 2 + 50, "SCORE: " + toText(points), 2);
        font->drawString(target, centreX, centreY + gameOverImage->h / 2 + 100,
                         "Kill Rate: " + toText(killed) + "/" + toText(generated), 2);
    } else if (!racers || racers->bothPlayersDead()) {
        blitAt(youLoseImage, target, centreX - youLoseImage->w / 2, centreY - youLoseImage->h / 2);
    } else {
        // In this class, a game ends with a fighter alive through the final boss's sequence, so
        // this is the victory screen.
        blitAt(youWinImage, target, centreX - youWinImage->w / 2, centreY - youWinImage->h / 2);
        font->drawString(target, centreX, centreY + youWinImage->h / 2 + 50,
                         "Kill Rate: " + toText(killed) + ":" + toText(generated), 2);
    }
}

void GameController::bossDestroyedSequence()
{
    const Uint32 start = SDL_GetTicks();
    // The sequence has fixed stages: explosions for 3 seconds, the flash until 4, a quiet field
    // until 8, then the end screen. This end tick puts the peak of the flash at 3.5 seconds.
    nukeEffectEndTick = start + 4000;
    bool fieldCleared = false;
    while (gameState == GS_BOSS_DESTROYED) {
        const Uint32 elapsed = SDL_GetTicks() - start;
        updateBossDestroyed();
        // Each pass of the loop adds one explosion, so their number depends on how fast frames are
        // drawn.
        if (elapsed < 3000) {
            // The operands' order is unspecified in one expression: y draws
            // its number first.
            const float y = float(rand() % 150);
            const float x = float(rand() % 640);
            explosions->addExplosion(new Explosion(FN_EXPLOSION_ENEMY, Vec2(x, y), Vec2(0, 0), 1));
        } else if (elapsed < 4000) {
            // This stage lasts a second and many passes, but the sound, the clearing and the
            // boss's wreck must happen once.
            if (!fieldCleared) {
                fieldCleared = true;
                mixer.playSample(sampleExplosionBoss, 0, true);
                enemys->doNukeDamage();
                enemys->deleteExpiredEnemys();
                shots->deleteAllShots();
                items->deleteAllItems();
                wrecks->expireWrecks();
                wrecks->addWreck(new Wreck(Vec2(320, 70), WRECK_BOSS_1_DESTROYED));
            }
            nukeFlashOn = true;
        } else {
            nukeFlashOn = false;
        }
        if (elapsed > 8000)
            gameState = GS_GAME_OVER;
        drawBossDestroyed();
        handleBossDestroyedEvents();
    }
}

void GameController::updateBossDestroyed()
{
    // Explosions are the one thing that still moves; the other layers are drawn where they stand.
    // Sharing lastUpdateTick with update() lets them carry on from the last play frame without a
    // jump.
    const Uint32 dT = SDL_GetTicks() - lastUpdateTick;
    lastUpdateTick += dT;
    explosions->updateExplosions(int(dT));
    explosions->expireExplosions();
}

void GameController::drawBossDestroyed()
{
    SDL_Surface* target = screen();
    drawBackground();
    drawGroundLayers(target);
    drawAirLayers(target);
    if (nukeFlashOn)
        drawNukeEffect();
    racers->drawStats(target);
    SDL_Flip(target);
}

void GameController::handleBossDestroyedEvents()
{
    if (quitSignalled()) {
        gameState = GS_QUIT;
        return;
    }
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) {
            gameState = GS_MENU;
            continue;
        }
        if (event.type != SDL_KEYUP)
            continue;
        const SDLKey key = event.key.keysym.sym;
        // Leaving early goes straight to the menu and skips the end screen with its kill rate.
        if (key == SDLK_ESCAPE || key == SDLK_RETURN || key == SDLK_SPACE)
            gameState = GS_MENU;
        else if (key == SDLK_F5)
            displayWindow->toggleFullscreen();
    }
}
