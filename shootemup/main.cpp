#include "gamecontroller.h"
#include "gamefolder.h"

#include <SDL/SDL.h>
#include <csignal>
#include <cstdlib>

int main(int, char**)
{
    // Past a file-size limit a write then fails with EFBIG, which a save
    // reports and survives, instead of the signal ending the game.
    signal(SIGXFSZ, SIG_IGN);
    enterGameFolder();
    SDL_Init(0);
    srand(0);
    GameController gameController;
    gameController.run();
    SDL_Quit();
    return 0;
}
