#include "gamecontroller.h"
#include "gamefolder.h"

#include <SDL/SDL.h>
#include <cstdlib>

int main(int, char**)
{
    enterGameFolder();
    SDL_Init(0);
    srand(0);
    GameController gameController;
    gameController.run();
    SDL_Quit();
    return 0;
}
