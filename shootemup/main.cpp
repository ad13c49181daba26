#include "gamecontroller.h"
#include "gamefolder.h"
#include "quitsignal.h"

#include <SDL/SDL.h>
#include <csignal>
#include <cstdlib>

namespace {

// Past a file-size limit a write then fails with EFBIG, which a save reports
// and survives, instead of the signal ending the game. Ignored before the
// static objects are built: the mixer opens the audio then, and the sound
// server's client sizes a large shared-memory file as it connects (it falls
// back to private memory when that fails).
__attribute__((constructor(101))) void ignoreFileSizeSignal()
{
    signal(SIGXFSZ, SIG_IGN);
}

} // namespace

int main(int, char**)
{
    enterGameFolder();
    // Before SDL's video: its own handlers, which turn these signals into the
    // window's close, then stay out of the way.
    catchQuitSignals();
    SDL_Init(0);
    srand(0);
    GameController gameController;
    gameController.run();
    SDL_Quit();
    return 0;
}
