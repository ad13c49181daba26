// Saves one score into the high-score table of the game folder it runs in,
// as the arcade menu does once a round has ended and the name is typed: for
// the tests that kill a save at each of its calls. Arguments: the points
// and the name (letters and blanks). Writes "saving" on standard error as
// the save begins, and on standard output why the score was not saved, if
// it was not; ends 0 when it was.
#include "arcademenu.h"
#include "sdlevents.h"

#include <SDL/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

using sdlevents::pushKey;

int main(int argc, char** argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: %s points name\n", argv[0]);
        return 2;
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0 || !SDL_SetVideoMode(640, 480, 24, SDL_SWSURFACE)) {
        fprintf(stderr, "no video: %s\n", SDL_GetError());
        return 2;
    }
    int status = 0;
    {
        ArcadeMenu menu(SDL_GetVideoSurface());
        for (const char* c = argv[2]; *c; ++c)
            pushKey(*c == ' ' ? SDLK_SPACE : SDLKey(SDLK_a + (*c | 0x20) - 'a'));
        pushKey(SDLK_RETURN);
        // The mark the tests count the save's calls from.
        if (write(2, "saving\n", 7) != 7)
            return 2;
        menu.insertHighscore(atoi(argv[1]));
        if (!menu.getScoreNotSaved().empty()) {
            printf("%s\n", menu.getScoreNotSaved().c_str());
            status = 1;
        }
    }
    SDL_Quit();
    return status;
}
