/*
 * Shows the choice of difficulty and fighters and turns keys into the next game state. run loops
 * over handleEvents and draw for as long as the state is GS_DIFFICULTY_MENU, so a key handler
 * leaves the menu just by writing another state. The cursor, the number of players and the fighter
 * choices are members that handleEvents or run sets and draw reads.
 */
#include "difficultymenu.h"

#include "audiomixer.h"
#include "bitmapfont.h"
#include "displaywindow.h"
#include "imagecache.h"
#include "menuscreen.h"
#include "resourcenames.h"

// The order carries meaning: the first four positions are stored as the difficulty level and the
// last one leads back, so a change here needs one in handleEvents too.
const char* const difficultyMenuEntries[5] = {
    "Easy Going", "Let's Rock", "Kick Some Ass", "Argh...", "Back to Main Menu",
};

// The surface passed in is not used; draw asks currentScreen for it each time.
DifficultyMenu::DifficultyMenu(SDL_Surface*)
{
    titleImage = imageCache.loadSurface(FN_TITLE_IMAGE);
    menuIcon = imageCache.loadSurface(FN_MENU_ICON);
    fontWhite = new BitmapFont(FN_FONT_PATH_INTRO);
    fontLightBlue = new BitmapFont(FN_FONT_PATH_INTRO_HIGHLIGHTED);
    lightFighterIcon1 = imageCache.loadSurface(FN_LIGHT_FIGHTER_1_ICON);
    lightFighterIcon2 = imageCache.loadSurface(FN_LIGHT_FIGHTER_2_ICON);
    heavyFighterIcon1 = imageCache.loadSurface(FN_HEAVY_FIGHTER_1_ICON);
    heavyFighterIcon2 = imageCache.loadSurface(FN_HEAVY_FIGHTER_2_ICON);
    sampleChoose = mixer.loadSample(FN_SOUND_CHOOSE, 100);
    sampleConfirm = mixer.loadSample(FN_SOUND_CONFIRM, 100);
    choice = 0;
    onePlayer = true;
    player1LightFighter = true;
    player2LightFighter = false;
}

// Only the fonts are made with new here; the images come from imageCache and are not freed.
DifficultyMenu::~DifficultyMenu()
{
    delete fontWhite;
    delete fontLightBlue;
}

void DifficultyMenu::run(GameState* gameState, bool onePlayerMode)
{
    // The cursor returns to the first entry at each visit, while the fighters chosen earlier stay.
    choice = 0;
    onePlayer = onePlayerMode;
    draw();
    while (*gameState == GS_DIFFICULTY_MENU) {
        handleEvents(gameState);
        draw();
        // Keeps the loop from taking the whole processor, at the price of up to about 50 ms before
        // a key is answered.
        SDL_Delay(50);
    }
}

void DifficultyMenu::draw()
{
    SDL_Surface* screen = currentScreen();
    drawMenuEntries(screen, titleImage, menuIcon, fontWhite, fontLightBlue, difficultyMenuEntries, 5, 40, choice);
    fontWhite->drawString(screen, 20, 20, onePlayer ? "1-Player" : "2-Player", 0);

    fontWhite->drawString(screen, 100, 270, "Player 1", 2);
    drawShipChoice(screen, fontLightBlue, 100, player1LightFighter ? lightFighterIcon1 : heavyFighterIcon1,
                   "Press \"1\"");
    if (!onePlayer) {
        fontWhite->drawString(screen, 560, 270, "Player 2", 2);
        drawShipChoice(screen, fontLightBlue, 560, player2LightFighter ? lightFighterIcon2 : heavyFighterIcon2,
                       "Press \"2\"");
    }
    SDL_Flip(screen);
}

void DifficultyMenu::handleEvents(GameState* gameState)
{
    SDLKey key;
    while (pollMenuKey(gameState, key)) {
        switch (key) {
        case SDLK_1:
            player1LightFighter = !player1LightFighter;
            break;
        case SDLK_2:
            player2LightFighter = !player2LightFighter;
            break;
        case SDLK_UP:
            mixer.playSample(sampleChoose, 0);
            // Adding 4 is one step back modulo 5 without going negative: from 0 it gives 4, the
            // last entry, and from 3 it gives 2.
            choice = (choice + 4) % 5;
            break;
        case SDLK_DOWN:
            mixer.playSample(sampleChoose, 0);
            choice = (choice + 1) % 5;
            break;
        case SDLK_RETURN:
            mixer.playSample(sampleConfirm, 0);
            if (choice < 4) {
                // Set before the state changes, so the level is in place once run returns; "Kick
                // Some Ass" gives 2.
                difficultyLevel = choice;
                *gameState = GS_PLAY;
            } else {
                *gameState = GS_MENU;
            }
            break;
        case SDLK_ESCAPE:
            *gameState = GS_MENU;
            break;
        case SDLK_F5:
            SDL_WM_ToggleFullScreen(currentScreen());
            break;
        case SDLK_F7:
            toggleMenuMusic();
            break;
        default:
            break;
        }
    }
}
