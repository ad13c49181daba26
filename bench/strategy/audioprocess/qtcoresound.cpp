// The second reference of bench_audiostart: a Qt Core program that, as the
// audio process must, opens the sound device through the sound mixer
// library before it reads its empty standard input, and closes it at the
// end. What the sound library costs to load and open is the floor no audio
// process on this platform can go below.
#include <QCoreApplication>

#include <SDL.h>
#include <SDL_mixer.h>

#include <unistd.h>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    bool open = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 && Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) == 0;
    if (open)
        Mix_Init(MIX_INIT_OGG);
    char buf[256];
    while (read(STDIN_FILENO, buf, sizeof buf) > 0) {
    }
    if (open) {
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    return 0;
}
