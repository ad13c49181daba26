/*
 * Runs the main menu and plays the intro. run() redraws and polls keys about every 50 ms until
 * something changes the game state; handleEvents() turns the chosen entry into the next state and
 * sets the global flags onePlayerGame and arcadeGame for the game to come. playIntro() is a
 * separate sequence that chains crossFade() calls over images of its own.
 */
#include "mainmenu.h"

#include "audiomixer.h"
#include "bitmapfont.h"
#include "displaywindow.h"
#include "imagecache.h"
#include "infoscreen.h"
#include "menuscreen.h"
#include "resourcenames.h"
#include "settings.h"

// The position of an entry is its meaning: handleEvents() switches on the index, and the count 6
// is repeated in draw() and in the wrap-around of the arrow keys.
const char* const mainMenuEntries[6] = {
    "1-Player Action", "2-Player Fight", "Arcade", "Configure Keys", "Infoscreen", "Quit and Die",
};

MainMenu::MainMenu(SDL_Surface* screen)
{
    titleImage = imageCache.loadSurface(FN_TITLE_IMAGE);
    menuIcon = imageCache.loadSurface(FN_MENU_ICON);
    fontWhite = new BitmapFont(FN_FONT_PATH_INTRO);
    fontLightBlue = new BitmapFont(FN_FONT_PATH_INTRO_HIGHLIGHTED);
    choice = 0;
    sampleChoose = mixer.loadSample(FN_SOUND_CHOOSE, 100);
    sampleConfirm = mixer.loadSample(FN_SOUND_CONFIRM, 100);
    infoScreen = new InfoScreen(screen);
}

MainMenu::~MainMenu()
{
    // The title image and icon are not freed here because they came from imageCache; the fonts and
    // the info screen were made with new in the constructor.
    delete fontWhite;
    delete fontLightBlue;
    delete infoScreen;
}

void MainMenu::run(GameState* gameState)
{
    applyMenuMusicRule();
    draw();
    while (*gameState == GS_MENU) {
        handleEvents(gameState);
        draw();
        SDL_Delay(50);
    }
}

void MainMenu::draw()
{
    // Looked up each frame: a full-screen switch may have replaced it.
    SDL_Surface* screen = currentScreen();
    drawMenuEntries(screen, titleImage, menuIcon, fontWhite, fontLightBlue, mainMenuEntries, 6, 35, choice);
    SDL_Flip(screen);
}

void MainMenu::handleEvents(GameState* gameState)
{
    SDLKey key;
    while (pollMenuKey(gameState, key)) {
        switch (key) {
        case SDLK_UP:
            mixer.playSample(sampleChoose, 0);
            // Adding 5 modulo 6 steps back by one without going negative: 0 becomes 5, and 3
            // becomes 2.
            choice = (choice + 5) % 6;
            break;
        case SDLK_DOWN:
            mixer.playSample(sampleChoose, 0);
            choice = (choice + 1) % 6;
            break;
        case SDLK_RETURN:
            mixer.playSample(sampleConfirm, 0);
            switch (choice) {
            case 0:
                // Each game entry sets both flags, so no value is left over from an earlier
                // choice.
                onePlayerGame = true;
                arcadeGame = false;
                *gameState = GS_DIFFICULTY_MENU;
                break;
            case 1:
                onePlayerGame = false;
                arcadeGame = false;
                *gameState = GS_DIFFICULTY_MENU;
                break;
            case 2:
                onePlayerGame = true;
                arcadeGame = true;
                *gameState = GS_ARCADE_MENU;
                break;
            case 3:
                if (gameSettings)
                    gameSettings->settingsDialog(currentScreen());
                // Paints the menu again over whatever the dialog left on the screen.
                draw();
                break;
            case 4:
                infoScreen->run();
                break;
            case 5:
                *gameState = GS_QUIT;
                break;
            }
            break;
        case SDLK_ESCAPE:
            *gameState = GS_QUIT;
            break;
        default:
            handleMenuScreenKey(key);
            break;
        }
    }
}

void MainMenu::playIntro()
{
    applyMenuMusicRule();
    // The title image followed by ten intro frames. They are loaded here rather than taken from
    // imageCache because crossFade() changes their alpha and the end of this method frees them.
    SDL_Surface* images[11];
    images[0] = SDL_LoadBMP_RW(SDL_RWFromFile(FN_TITLE_IMAGE.c_str(), "rb"), 1);
    for (int i = 0; i < 10; ++i)
        images[i + 1] = SDL_LoadBMP_RW(SDL_RWFromFile(FN_INTRO_FRAMES[i].c_str(), "rb"), 1);
    SDL_Surface* screen = currentScreen();
    if (images[0]) {
        SDL_BlitSurface(images[0], nullptr, screen, nullptr);
        SDL_Flip(screen);
    }
    SDL_Delay(3000);
    // A frame that cannot be loaded ends the intro where it stands.
    for (int i = 0; i < 10; ++i) {
        if (!images[i] || !images[i + 1])
            break;
        // Fades each image into the next, so ten fades cover eleven images. False means a key was
        // pressed, which skips the rest of the intro.
        if (!crossFade(currentScreen(), images[i], nullptr, images[i + 1], nullptr, 50))
            break;
    }
    for (SDL_Surface* s : images)
        if (s)
            SDL_FreeSurface(s);
}

bool MainMenu::crossFade(SDL_Surface* target, SDL_Surface* from, SDL_Rect* fromRect, SDL_Surface* to,
                         SDL_Rect* toRect, int speed)
{
    int a = 0;
    const Uint32 start = SDL_GetTicks();
    // Inside the loop a is at most 254, so both casts to Uint8 keep their value.
    while (a < 255) {
        SDL_SetAlpha(from, SDL_SRCALPHA, Uint8(255 - a));
        SDL_SetAlpha(to, SDL_SRCALPHA, Uint8(a));
        // SDL writes the clipped rectangle back into the destination it is given, so copies are
        // passed to leave the caller's rectangles alone. A null rectangle means the top left
        // corner.
        SDL_Rect fr = fromRect ? *fromRect : SDL_Rect{0, 0, 0, 0};
        SDL_Rect tr = toRect ? *toRect : SDL_Rect{0, 0, 0, 0};
        SDL_BlitSurface(from, nullptr, target, &fr);
        SDL_BlitSurface(to, nullptr, target, &tr);
        SDL_Flip(target);
        // speed is alpha steps per second, measured by the clock: at 50 a fade takes about 255 /
        // 50 = 5.1 seconds, and a slow machine shows fewer steps rather than a longer fade.
        a = int(speed * (SDL_GetTicks() - start) / 1000);
        SDL_Event event;
        while (SDL_PollEvent(&event))
            if (event.type == SDL_KEYDOWN)
                return false;
    }
    return true;
}
