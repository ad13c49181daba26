// Frame cost of the key configuration screen, the arcade menu and info page
// 0 (whose eight items are made anew every frame) beside the main menu's
// frame, and a save of the high-score table beside a plain write of the
// same bytes that puts them on the disk and renames them into place as the
// save does, all in the same run, in a private copy of the game folder.
//   bench_gorlax_screens [frames]
#include "arcademenu.h"
#include "benchutil.h"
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

std::string fileBytes(const std::string& name)
{
    std::string s;
    if (FILE* f = fopen(name.c_str(), "rb")) {
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, f)) > 0)
            s.append(buf, n);
        fclose(f);
    }
    return s;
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

        // The screens take turns frame by frame at going first, so that
        // each runs on an equally warm machine; the median frame of each
        // counts.
        const std::vector<double> screens = bench::rotate(
            {[&] { return bench::seconds_of([&] { mainMenu->draw(); }); },
             [&] { return bench::seconds_of([&] { gameSettings->drawDialog(SDL_GetVideoSurface(), false); }); },
             [&] { return bench::seconds_of([&] { arcade->draw(); }); },
             [&] { return bench::seconds_of([&] { info->draw(); }); }},
            frames);
        mainMenuMs = screens[0] * 1e3;
        keyScreenMs = screens[1] * 1e3;
        arcadeMs = screens[2] * 1e3;
        infoMs = screens[3] * 1e3;

        Options table(FN_HIGHSCORE);
        const std::string bytes = fileBytes(FN_HIGHSCORE);
        // The same safe replacement as the game's save: written beside the
        // target, put on the disk, then renamed over it.
        auto plainSave = [&] {
            FILE* f = fopen("./cfg/plain.dat.tmp", "wb");
            bool written = f != nullptr;
            if (f) {
                written = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
                written = fflush(f) == 0 && written;
                written = fsync(fileno(f)) == 0 && written;
                written = fclose(f) == 0 && written;
            }
            bench::check(written && rename("./cfg/plain.dat.tmp", "./cfg/plain.dat") == 0,
                         "the plain write of the high-score bytes failed");
        };
        // One save a turn: how long a flush to the disk takes drifts with
        // whatever else the machine writes, so the sides alternate save by
        // save and meet the same disk.
        const bench::Medians save =
            bench::compare([&] { table.saveFile(FN_HIGHSCORE); }, plainSave, 2 * frames + 1);
        bench::check(fileBytes(FN_HIGHSCORE) == fileBytes("./cfg/plain.dat"),
                     "the saved high-score table differs from the bytes it was read from");
        saveMs = save.ours * 1e3;
        plainMs = save.reference * 1e3;
    }
    SDL_Quit();
    std::filesystem::remove_all(folder, error);

    printf("gorlax screens benchmark (%d frames)\n", frames);
    printf("  main menu frame:        %8.3f ms\n", mainMenuMs);
    printf("  key screen frame:       %8.3f ms  (/main menu %.2f)\n", keyScreenMs, keyScreenMs / mainMenuMs);
    printf("  arcade menu frame:      %8.3f ms  (/main menu %.2f)\n", arcadeMs, arcadeMs / mainMenuMs);
    printf("  info page 0 frame:      %8.3f ms  (/main menu %.2f)\n", infoMs, infoMs / mainMenuMs);
    printf("  high-score save:        %8.3f ms\n", saveMs);
    printf("  plain write, same bytes, fsync and rename:%8.3f ms  (save/plain %.2f)\n", plainMs, saveMs / plainMs);
    bench::ratio("key_screen_frame_vs_main_menu", keyScreenMs / mainMenuMs, "<=", 2);
    bench::ratio("arcade_menu_frame_vs_main_menu", arcadeMs / mainMenuMs, "<=", 2);
    bench::ratio("info_page0_frame_vs_main_menu", infoMs / mainMenuMs, "<=", 2);
    // Both sides wait for the disk, which costs far more than formatting the
    // table: the save may add little to it.
    bench::ratio("highscore_save_vs_plain_write", saveMs / plainMs, "<=", 1.5);
    return bench::status();
}
