// Frame cost of the key configuration screen, the arcade menu and info page
// 0 (whose eight items are made anew every frame) beside the main menu's
// frame, and a save of the high-score table beside a plain write of the
// same bytes, all in the same run, in a private copy of the game folder.
//   bench_gorlax_screens [frames]
#include "arcademenu.h"
#include "gamecontroller.h"
#include "gameglobals.h"
#include "infoscreen.h"
#include "mainmenu.h"
#include "options.h"
#include "resourcenames.h"
#include "settings.h"

#include <SDL/SDL.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Time of one round, on average over the rounds; a round run beforehand
// warms up.
template <typename Fn>
double msPer(int rounds, Fn round)
{
    round();
    const auto start = Clock::now();
    for (int i = 0; i < rounds; ++i)
        round();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count() / rounds;
}

} // namespace

int main(int argc, char** argv)
{
    const int frames = argc > 1 ? atoi(argv[1]) : 200;
    if (frames < 1) {
        fprintf(stderr, "usage: bench_gorlax_screens [frames]\n");
        return 2;
    }
    if (!getenv("SDL_VIDEODRIVER") && !getenv("DISPLAY"))
        setenv("SDL_VIDEODRIVER", "dummy", 1);
    if (!getenv("SDL_AUDIODRIVER"))
        setenv("SDL_AUDIODRIVER", "dummy", 1);

    // The game writes its key and score files: work on a copy.
    char tmpl[] = "/tmp/gorlax-bench-XXXXXX";
    if (!mkdtemp(tmpl)) {
        perror("mkdtemp");
        return 1;
    }
    const std::string folder = tmpl;
    std::error_code error;
    std::filesystem::copy(GORLAX_RUN_DIR, folder, std::filesystem::copy_options::recursive, error);
    if (error || chdir(folder.c_str()) != 0) {
        fprintf(stderr, "cannot copy %s: build the gorlax_data target first\n", GORLAX_RUN_DIR);
        return 1;
    }

    double mainMenuMs = 0, keyScreenMs = 0, arcadeMs = 0, infoMs = 0, saveMs = 0, plainMs = 0;
    {
        SDL_Init(0);
        GameController controller;
        MainMenu* mainMenu = controller.getMainMenu();
        InfoScreen* info = mainMenu->getInfoScreen();
        ArcadeMenu* arcade = controller.getArcadeMenu();

        // The screens take turns frame by frame, so that each runs on an
        // equally warm machine; the median frame of each counts.
        std::vector<double> mainMenuTimes, keyScreenTimes, arcadeTimes, infoTimes;
        for (int i = 0; i <= frames; ++i) {
            const double mainMenuFrame = msPer(1, [&] { mainMenu->draw(); });
            const double keyScreenFrame = msPer(1, [&] { gameSettings->drawDialog(SDL_GetVideoSurface(), false); });
            const double arcadeFrame = msPer(1, [&] { arcade->draw(); });
            const double infoFrame = msPer(1, [&] { info->draw(); });
            if (i == 0) // warm-up
                continue;
            mainMenuTimes.push_back(mainMenuFrame);
            keyScreenTimes.push_back(keyScreenFrame);
            arcadeTimes.push_back(arcadeFrame);
            infoTimes.push_back(infoFrame);
        }
        mainMenuMs = median(mainMenuTimes);
        keyScreenMs = median(keyScreenTimes);
        arcadeMs = median(arcadeTimes);
        infoMs = median(infoTimes);

        Options table(FN_HIGHSCORE);
        const std::string bytes = [] {
            std::string s;
            if (FILE* f = fopen(FN_HIGHSCORE.c_str(), "rb")) {
                char buf[4096];
                size_t n;
                while ((n = fread(buf, 1, sizeof buf, f)) > 0)
                    s.append(buf, n);
                fclose(f);
            }
            return s;
        }();
        const int saves = frames * 2;
        saveMs = msPer(saves, [&] { table.saveFile(FN_HIGHSCORE); });
        plainMs = msPer(saves, [&] {
            if (FILE* f = fopen("./cfg/plain.dat", "wb")) {
                fwrite(bytes.data(), 1, bytes.size(), f);
                fclose(f);
            }
        });
    }
    SDL_Quit();
    std::filesystem::remove_all(folder, error);

    printf("gorlax screens benchmark (%d frames)\n", frames);
    printf("  main menu frame:        %8.3f ms\n", mainMenuMs);
    printf("  key screen frame:       %8.3f ms  (/main menu %.2f)\n", keyScreenMs, keyScreenMs / mainMenuMs);
    printf("  arcade menu frame:      %8.3f ms  (/main menu %.2f)\n", arcadeMs, arcadeMs / mainMenuMs);
    printf("  info page 0 frame:      %8.3f ms  (/main menu %.2f)\n", infoMs, infoMs / mainMenuMs);
    printf("  high-score save:        %8.3f ms\n", saveMs);
    printf("  plain write, same bytes:%8.3f ms  (save/plain %.2f)\n", plainMs, saveMs / plainMs);
    printf("ratio key_screen_frame_vs_main_menu %.2f goal <= 2\n", keyScreenMs / mainMenuMs);
    printf("ratio arcade_menu_frame_vs_main_menu %.2f goal <= 2\n", arcadeMs / mainMenuMs);
    printf("ratio info_page0_frame_vs_main_menu %.2f goal <= 2\n", infoMs / mainMenuMs);
    printf("ratio highscore_save_vs_plain_write %.2f goal <= 4\n", saveMs / plainMs);
    return 0;
}
