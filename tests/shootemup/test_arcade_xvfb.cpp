// Plays an arcade game of gorlax on a private X server with real key
// events: the fighter dies, the game-over screen is photographed, a name is
// typed into the high scores; a second start leaves the table alone and
// opens and closes the key and info screens from the main menu. A score
// that cannot be saved (read-only cfg/ and table, a file-size limit) is told
// on the table screen while the game plays on; the info screen shows each
// item's own icon. The tables shared by several players are played in
// test_sharedtable_xvfb.cpp.
#include "gorlaxfixture.h"
#include "harness/childprocess.h"
#include "harness/soundserver.h"
#include "harness/tempdir.h"
#include "harness/xvfb.h"
#include "arcaderound.h"
#include "filestate.h"
#include "lockholder.h"
#include "xvfbgame.h"

#include <algorithm>
#include <climits>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <SDL/SDL.h>
#include <cstring>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

using namespace xvfbgame;

using GorlaxArcade = XvfbGameTest;

TEST_F(GorlaxArcade, DeathGameOverNamedScoreThenTheTableStaysAndTheScreensOpen)
{
    dir.write("cfg/gorlaxDifficulty4.cfg", deadlyArcade);
    const std::string seeded = championTable();
    dir.write("cfg/highscore.dat", seeded);
    const std::string table = dir.file("cfg/highscore.dat");

    {
        GameRun game(dir.path(), dir.file("stdout1.txt"));
        if (!game.window)
            FAIL() << "no gorlax window; output:\n" << game.output();
        const unsigned long w = game.window;
        Xdo xdo(w);
        playArcadeUntilDeath(game, xdo);
        ASSERT_FALSE(HasFatalFailure());
        // The game-over picture in the middle, the score and kill rate below.
        EXPECT_TRUE(waitFor([&] { return lit(w, 160, 205, 320, 70) && lit(w, 100, 325, 440, 20); }));
        EXPECT_TRUE(lit(w, 100, 375, 440, 20)) << "no kill rate";
        saveScreenshot(w, GORLAX_SHOT_DIR "/gorlax_gameover.bmp");

        // Full screen and back: the end screen is drawn again on the new,
        // blank surface.
        xdo.key("F5", 300);
        xdo.key("F5", 300);
        EXPECT_TRUE(waitFor([&] { return lit(w, 160, 205, 320, 70) && !lit(w, 170, 0, 300, 55); }))
            << "the end screen is not on the new surface";
        EXPECT_TRUE(game.alive()) << game.output();

        xdo.key("Return", 200); // to the name entry: the arcade logo at the top
        ASSERT_TRUE(waitFor([&] { return lit(w, 170, 0, 300, 55); })) << game.output();
        xdo.key("F5", 300);
        xdo.key("F5", 300);
        ASSERT_TRUE(waitFor([&] { return lit(w, 170, 0, 300, 55); })) << "no name entry after F5";
        xdo.key("shift+a", 50);
        xdo.key("c", 50);
        xdo.key("e", 50);
        xdo.key("Return", 200);
        EXPECT_TRUE(waitFor([&] { return lit(w, 50, 270, 80, 20); })) << "no arcade menu after the name";
        EXPECT_EQ(noticePixels(w), 0) << "a saved score is told as lost";
        xdo.key("F5", 300);
        xdo.key("F5", 300);
        EXPECT_TRUE(waitFor([&] { return lit(w, 50, 270, 80, 20); })) << "no arcade menu after F5";
        xdo.key("Escape", 200); // main menu
        EXPECT_TRUE(waitFor([&] { return !lit(w, 50, 270, 80, 20); }));
        xdo.key("Escape", 100); // quit
        ASSERT_TRUE(game.ended()) << game.output();
        ASSERT_TRUE(WIFEXITED(game.status)) << game.output();
        EXPECT_EQ(WEXITSTATUS(game.status), 0) << game.output();
    }

    const std::vector<std::string> rows = lines(vntest::readFile(table));
    ASSERT_EQ(rows.size(), 20u) << vntest::readFile(table);
    std::vector<std::string> keys;
    for (const std::string& row : rows)
        keys.push_back(row.substr(0, row.find('=')));
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
    EXPECT_EQ(rows[0], "NAME_1=CHAMP");
    EXPECT_EQ(rows[2], "NAME_2=Ace");
    EXPECT_EQ(rows[3], "NAME_3=LOW");
    EXPECT_EQ(rows[12], "POINTS_2=" + std::to_string(atoi(rows[12].c_str() + 9)));
    EXPECT_GE(atoi(rows[12].c_str() + 9), 0);
    EXPECT_FALSE(std::filesystem::exists(table + ".tmp"));
    const std::string afterGame = vntest::readFile(table);

    {
        GameRun game(dir.path(), dir.file("stdout2.txt"));
        if (!game.window)
            FAIL() << "no gorlax window; output:\n" << game.output();
        const unsigned long w = game.window;
        Xdo xdo(w);
        ASSERT_TRUE(waitFor([&] { return lit(w, 80, 40, 480, 100); })) << game.output();
        xdo.key("Down", 50);
        xdo.key("Down", 50);
        xdo.key("Return", 100); // Arcade: the table, row 1 at (230, 60)
        ASSERT_TRUE(waitFor([&] { return lit(w, 50, 270, 80, 20) && lit(w, 230, 60, 200, 20); }));
        xdo.key("Escape", 200);
        ASSERT_TRUE(waitFor([&] { return !lit(w, 50, 270, 80, 20); }));
        xdo.key("Down", 50);
        xdo.key("Return", 100); // Configure Keys: its help lines at the bottom
        EXPECT_TRUE(waitFor([&] { return lit(w, 5, 462, 100, 12); })) << "no key screen";
        xdo.key("F5", 300);
        xdo.key("F5", 300);
        EXPECT_TRUE(waitFor([&] { return lit(w, 5, 462, 100, 12); })) << "no key screen after F5";
        xdo.key("Escape", 200);
        EXPECT_TRUE(waitFor([&] { return !lit(w, 5, 462, 100, 12); })) << "the key screen stayed";
        xdo.key("Down", 50);
        xdo.key("Return", 100); // Infoscreen: the green divider at x 250
        const auto infoDividerShown = [&] {
            const auto p = grab(w, 250, 470, 1, 1);
            return !p.empty() && p[0] == 0x00FF00;
        };
        EXPECT_TRUE(waitFor(infoDividerShown)) << "no info screen";
        xdo.key("F5", 300);
        xdo.key("F5", 300);
        EXPECT_TRUE(waitFor(infoDividerShown)) << "no info screen after F5";
        xdo.key("Escape", 200);
        EXPECT_TRUE(waitFor([&] { return !lit(w, 250, 470, 1, 1); })) << "the info screen stayed";
        xdo.key("Escape", 100); // quit
        ASSERT_TRUE(game.ended()) << game.output();
        ASSERT_TRUE(WIFEXITED(game.status)) << game.output();
        EXPECT_EQ(WEXITSTATUS(game.status), 0) << game.output();
        EXPECT_EQ(game.output().find("Creating the highscore..."), std::string::npos);
    }
    EXPECT_EQ(vntest::readFile(table), afterGame);
}

// The machine's own audio: the default driver finds the desktop's sound
// server, whose client sizes a 64 MiB shared-memory file as the audio opens,
// before main. Under a file-size limit below that (ulimit -f 1000) the game
// starts all the same, plays through the server and saves its score.
TEST_F(GorlaxArcade, StartsAndPlaysWithTheMachinesAudioUnderAFileSizeLimit)
{
    vntest::SoundServer sound;
    if (sound.missingTool())
        VN_SKIP_MISSING_TOOL(sound.failure());
    ASSERT_EQ(sound.failure(), "");
    dir.write("cfg/gorlaxDifficulty4.cfg", deadlyArcade);
    dir.write("cfg/highscore.dat", championTable());

    GameRun game(dir.path(), dir.file("out.txt"), [&sound] {
        unsetenv("SDL_AUDIODRIVER");
        sound.enterClientEnvironment();
        const rlimit limit{1000 * 1024, 1000 * 1024};
        setrlimit(RLIMIT_FSIZE, &limit);
    });
    if (!game.window) {
        game.ended();
        FAIL() << "no gorlax window; "
               << (WIFSIGNALED(game.status) ? "signal " + std::to_string(WTERMSIG(game.status)) : "no signal")
               << "; output:\n" << game.output();
    }
    // The game's stream, in the format the mixer opens.
    EXPECT_TRUE(waitFor([&] { return sound.streams().find("s16le 1ch 22050Hz") != std::string::npos; }))
        << "no stream of the game on the sound server: " << sound.streams() << game.output();
    Xdo xdo(game.window);
    playAScoredRound(game, xdo, {"shift+s", "n", "d"});
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(game.alive());
    quitFromTheArcadeMenu(game, xdo);
    EXPECT_NE(vntest::readFile(dir.file("cfg/highscore.dat")).find("NAME_2=Snd\n"), std::string::npos)
        << vntest::readFile(dir.file("cfg/highscore.dat"));
}

// A table whose fifth row lost its points to a broken line: four rows of
// 1000, FIVE, four of 500 and one of 0. A score below 500 goes below every
// row of 500, and FIVE gets no points it never had.
TEST_F(GorlaxArcade, ARowWhosePointsCannotBeReadIsNeverWrittenWithPoints)
{
    dir.write("cfg/gorlaxDifficulty4.cfg", deadlyArcade);
    const char* names[10] = {"ONE", "TWO", "THREE", "FOUR", "FIVE", "SIX", "SEVEN", "EIGHT", "NINE", "TEN"};
    const int points[10] = {1000, 1000, 1000, 1000, 900, 500, 500, 500, 500, 0};
    std::string original;
    for (int i = 0; i < 10; ++i) {
        const std::string row = std::to_string(i + 1);
        original += "NAME_" + row + "=" + names[i] + "\n";
        original += "POINTS_" + row + (i == 4 ? " " : "=") + std::to_string(points[i]) + "\n";
    }
    dir.write("cfg/highscore.dat", original);
    {
        GameRun game(dir.path(), dir.file("out.txt"));
        if (!game.window)
            FAIL() << "no gorlax window; output:\n" << game.output();
        Xdo xdo(game.window);
        playAScoredRound(game, xdo, {"shift+n", "e", "o"});
        ASSERT_FALSE(HasFatalFailure());
        saveScreenshot(game.window, GORLAX_SHOT_DIR "/gorlax_unread_points.bmp");
        quitFromTheArcadeMenu(game, xdo);
    }
    const std::string saved = vntest::readFile(dir.file("cfg/highscore.dat"));
    std::map<std::string, std::string> table = tableEntries(saved);
    ASSERT_EQ(table.size(), 20u) << saved;
    EXPECT_EQ(saved.find("FIVE"), std::string::npos) << saved;
    const int score = atoi(table["POINTS_9"].c_str());
    ASSERT_LT(score, 500) << "the test needs a score below 500:\n" << saved;
    const std::vector<std::pair<std::string, int>> expected = {
        {"ONE", 1000}, {"TWO", 1000}, {"THREE", 1000}, {"FOUR", 1000}, {"SIX", 500},
        {"SEVEN", 500}, {"EIGHT", 500}, {"NINE", 500}, {"Neo", score}, {"TEN", 0},
    };
    for (int i = 0; i < 10; ++i) {
        const std::string row = std::to_string(i + 1);
        EXPECT_EQ(table["NAME_" + row], expected[i].first) << saved;
        EXPECT_EQ(table["POINTS_" + row], std::to_string(expected[i].second)) << saved;
    }
    EXPECT_TRUE(vntest::readFile(dir.file("cfg/highscore.dat.damaged")) == original);
}

// Two players' games in one folder, side by side on one display. The first
// to save is stopped between writing its new table and renaming it over the
// old one (strace stops it as its fsync returns); the second saves while it
// is stopped. Both scores end in the table, which stays whole.
TEST_F(GorlaxArcade, TwoGamesInOneFolderBothKeepTheirScores)
{
    if (runCapture("strace -V 2>&1").find("strace") == std::string::npos)
        VN_SKIP_MISSING_TOOL("strace");
    dir.write("cfg/gorlaxDifficulty4.cfg", deadlyArcade);
    dir.write("cfg/highscore.dat", championTable());
    // The key file is there: the first game's first fsync is its table's.
    dir.write("cfg/gorlax.cfg", defaultKeyFile);
    const std::string trace = dir.file("strace.txt");
    GameRun first(dir.path(), dir.file("out1.txt"), {},
                  {"strace", "-f", "-o", trace, "-e", "trace=fsync", "-e",
                   "inject=fsync:signal=SIGSTOP:when=1"});
    if (!first.window)
        FAIL() << "no window of the first game; output:\n" << first.output() << vntest::readFile(trace);
    GameRun second(dir.path(), dir.file("out2.txt"));
    if (!second.window)
        FAIL() << "no window of the second game; output:\n" << second.output();
    Xdo xdoFirst(first.window), xdoSecond(second.window);
    // The first stops in the middle of its save; the second saves, or waits
    // for the first.
    twoScoresTheFirstStoppedInItsSave(first, xdoFirst, second, xdoSecond, trace);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(waitFor([&] { return vntest::waitsForALock(second.gamePid) || onTableScreen(second.window); }))
        << second.output();
    kill(first.gamePid, SIGCONT);
    EXPECT_TRUE(waitFor([&] { return onTableScreen(first.window); })) << first.output();
    EXPECT_TRUE(waitFor([&] { return onTableScreen(second.window); })) << second.output();
    EXPECT_EQ(noticePixels(first.window), 0) << first.output();
    EXPECT_EQ(noticePixels(second.window), 0) << second.output();
    saveScreenshot(second.window, GORLAX_SHOT_DIR "/gorlax_two_games.bmp");
    quitFromTheArcadeMenu(first, xdoFirst);
    quitFromTheArcadeMenu(second, xdoSecond);

    const std::string saved = vntest::readFile(dir.file("cfg/highscore.dat"));
    std::map<std::string, std::string> table = tableEntries(saved);
    EXPECT_EQ(table.size(), 20u) << saved;
    std::vector<std::string> named;
    for (int row = 1; row <= 10; ++row)
        named.push_back(table["NAME_" + std::to_string(row)]);
    EXPECT_EQ(std::count(named.begin(), named.end(), "Amy"), 1) << saved;
    EXPECT_EQ(std::count(named.begin(), named.end(), "Bob"), 1) << saved;
    EXPECT_EQ(named[0], "CHAMP") << saved;
    // Nothing of the saves is left beside the table.
    for (const auto& entry : std::filesystem::directory_iterator(dir.file("cfg"))) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name.find(".tmp") == std::string::npos && name.find(".lock") == std::string::npos) << name;
    }
}

// A player who keeps the table as a link to a shared file, and the key file
// as a link to a file not made yet: the links stay links, and the files
// they name take what the game writes.
TEST_F(GorlaxArcade, LinkedTableAndKeyFileStayLinksAndTheirFilesTakeTheWrites)
{
    dir.write("cfg/gorlaxDifficulty4.cfg", deadlyArcade);
    vntest::TempDir shared;
    shared.write("scores.dat", championTable());
    std::filesystem::create_symlink(shared.file("scores.dat"), dir.file("cfg/highscore.dat"));
    std::filesystem::create_directory(dir.file("keys"));
    std::filesystem::create_symlink("../keys/gorlax.cfg", dir.file("cfg/gorlax.cfg"));
    {
        GameRun game(dir.path(), dir.file("out.txt"));
        if (!game.window)
            FAIL() << "no gorlax window; output:\n" << game.output();
        Xdo xdo(game.window);
        playAScoredRound(game, xdo, {"shift+l", "n", "k"});
        ASSERT_FALSE(HasFatalFailure());
        quitFromTheArcadeMenu(game, xdo);
    }
    EXPECT_EQ(std::filesystem::read_symlink(dir.file("cfg/highscore.dat")).string(), shared.file("scores.dat"));
    EXPECT_EQ(std::filesystem::read_symlink(dir.file("cfg/gorlax.cfg")).string(), "../keys/gorlax.cfg");
    const std::string table = vntest::readFile(shared.file("scores.dat"));
    EXPECT_NE(table.find("NAME_2=Lnk\n"), std::string::npos) << table;
    EXPECT_EQ(tableEntries(table).size(), 20u);
    EXPECT_NE(vntest::readFile(dir.file("keys/gorlax.cfg")).find("PLAYER0-FIRE=305\n"), std::string::npos);
    std::vector<std::string> sharedFiles, keyFiles;
    for (const auto& entry : std::filesystem::directory_iterator(shared.path()))
        sharedFiles.push_back(entry.path().filename().string());
    for (const auto& entry : std::filesystem::directory_iterator(dir.file("keys")))
        keyFiles.push_back(entry.path().filename().string());
    EXPECT_EQ(sharedFiles, std::vector<std::string>{"scores.dat"});
    EXPECT_EQ(keyFiles, std::vector<std::string>{"gorlax.cfg"});
}

struct UnsavedCase {
    const char* what;
    const char* shot;
    // Breaks the disk for the game, in the test (given the game's folder)
    // and in the game's process.
    void (*prepare)(const std::string& game);
    void (*inChild)();
    // The message; when it names the temporary file, around the game's
    // process number in its name.
    const char* message;
    const char* messageEnd;
};

const uid_t nobody = 65534;

TEST_F(GorlaxArcade, ASaveThatFailsIsToldOnTheTableAndTheGamePlaysOn)
{
    const UnsavedCase cases[] = {
        // Modes count for a plain user only: the super-user hands the
        // folder to "nobody" and plays as it.
        // Neither a new table beside it nor the table itself may be
        // written: the save fails on the table.
        {"read-only cfg/ and table", "gorlax_notsaved_readonly.bmp",
         [](const std::string& game) {
             if (geteuid() == 0) {
                 ASSERT_EQ(system(("chown -R 65534:65534 '" + game + "'").c_str()), 0);
             }
             chmod((game + "/cfg/highscore.dat").c_str(), 0444);
             chmod((game + "/cfg").c_str(), 0555);
         },
         [] {
             if (geteuid() == 0 && (setgid(nobody) != 0 || setuid(nobody) != 0))
                 _exit(122);
         },
         "Options::saveFile(): error while opening file ./cfg/highscore.dat: Permission denied\n", nullptr},
        // The table is past the limit (an unknown key is kept with it), the
        // game's output and key file are not.
        {"a file-size limit", "gorlax_notsaved_ulimit.bmp", [](const std::string&) {},
         [] {
             rlimit limit{16384, 16384};
             setrlimit(RLIMIT_FSIZE, &limit);
         },
         "Options::saveFile(): error while closing file ./cfg/highscore.dat.tmp-", ": File too large\n"},
    };
    for (const UnsavedCase& c : cases) {
        SCOPED_TRACE(c.what);
        vntest::TempDir folder;
        chmod(folder.path().c_str(), 0755);
        copyRunFolder(folder.file("game"));
        const std::string game = folder.file("game");
        folder.write("game/cfg/gorlaxDifficulty4.cfg", deadlyArcade);
        const std::string seeded = championTable() + "ZZ_KEPT=" + std::string(65536, 'z') + "\n";
        folder.write("game/cfg/highscore.dat", seeded);
        const std::string table = folder.file("game/cfg/highscore.dat");
        // A snapshot of the folder: names, sizes and modes.
        const auto snapshot = [&] {
            return runCapture("cd '" + game + "/cfg' && find . ! -name gorlax.cfg -printf '%p %s %m\\n' | sort");
        };
        c.prepare(game);
        const std::string before = snapshot();

        // "nobody" runs a copy of the game: the build may lie where only
        // its owner may enter.
        GameRun run(game, folder.file("out.txt"), c.inChild, {}, vntest::copyProgram(GORLAX_BINARY, folder.path()));
        if (!run.window)
            FAIL() << "no gorlax window; output:\n" << run.output();
        const unsigned long w = run.window;
        Xdo xdo(w);
        playArcadeUntilDeath(run, xdo);
        ASSERT_FALSE(HasFatalFailure());
        xdo.key("Return", 200); // to the name entry
        ASSERT_TRUE(waitFor([&] { return lit(w, 170, 0, 300, 55); })) << run.output();
        xdo.key("shift+a", 50);
        xdo.key("c", 50);
        xdo.key("e", 50);
        xdo.key("Return", 200);

        // The table screen, with the new row and the notice under it.
        EXPECT_TRUE(waitFor([&] { return lit(w, 50, 270, 80, 20) && noticePixels(w) > 200; }))
            << "no notice on the table screen:\n" << run.output();
        saveScreenshot(w, std::string(GORLAX_SHOT_DIR "/") + c.shot);
        EXPECT_TRUE(run.alive()) << run.output();
        const std::string message = c.messageEnd ? c.message + std::to_string(run.gamePid) + c.messageEnd : c.message;
        EXPECT_NE(run.output().find(message), std::string::npos) << run.output();
        EXPECT_TRUE(vntest::readFile(table) == seeded) << "the old table changed";
        EXPECT_EQ(snapshot(), before);

        // Still told after the main menu: the score is still not on the disk.
        xdo.key("Escape", 200);
        EXPECT_TRUE(waitFor([&] { return !lit(w, 50, 270, 80, 20); }));
        xdo.key("Return", 100); // Arcade is still chosen
        EXPECT_TRUE(waitFor([&] { return lit(w, 50, 270, 80, 20) && noticePixels(w) > 200; })) << run.output();
        xdo.key("Escape", 200);
        EXPECT_TRUE(waitFor([&] { return !lit(w, 50, 270, 80, 20); }));
        xdo.key("Escape", 100); // quit
        ASSERT_TRUE(run.ended()) << run.output();
        ASSERT_TRUE(WIFEXITED(run.status)) << "signal " << WTERMSIG(run.status) << "\n" << run.output();
        EXPECT_EQ(WEXITSTATUS(run.status), 0) << run.output();
        EXPECT_TRUE(vntest::readFile(table) == seeded) << "the old table changed";
        EXPECT_EQ(snapshot(), before);
        chmod((game + "/cfg").c_str(), 0755);
    }
}

// An image file's ink (all but the colour key) as 0xRRGGBB, key pixels as
// -1, row by row.
std::vector<long> imageInk(const std::string& file, int& w, int& h)
{
    std::vector<long> ink;
    SDL_Surface* s = SDL_LoadBMP(file.c_str());
    if (!s)
        return ink;
    w = s->w;
    h = s->h;
    SDL_LockSurface(s);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Uint8* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
            Uint32 raw = 0;
            memcpy(&raw, p, s->format->BytesPerPixel);
            Uint8 r, g, b;
            SDL_GetRGB(raw, s->format, &r, &g, &b);
            const long rgb = long(r) << 16 | long(g) << 8 | b;
            ink.push_back(rgb == 0xFF00FF ? -1 : rgb);
        }
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
    return ink;
}

// Whether the window shows the image's ink with its centre at (x, y).
bool showsImage(unsigned long window, const std::string& file, int x, int y)
{
    int w = 0, h = 0;
    const std::vector<long> ink = imageInk(file, w, h);
    const std::vector<unsigned long> shown = grab(window, x - w / 2, y - h / 2, w, h);
    if (ink.empty() || shown.size() != ink.size())
        return false;
    for (size_t i = 0; i < ink.size(); ++i)
        if (ink[i] >= 0 && shown[i] != (unsigned long)ink[i])
            return false;
    return true;
}

struct IconCase {
    const char* page;
    int downs; // from the entry before
    const char* image;
    int x, y; // the icon's centre
};

TEST_F(GorlaxArcade, TheEnergyBeamAndTheHeavyLaserShowTheirOwnIcons)
{
    const IconCase cases[] = {
        {"Light Fighter's list, Energy Beam", 0, "itemEnergyBeam", 270, 240 + 30 * 7},
        {"Heavy Fighter's list, Heavy Laser", 1, "itemLaser", 270, 240 + 30 * 5},
        {"Energy Beam", 9, "itemEnergyBeam", 270, 50},
        {"Heavy Laser", 1, "itemLaser", 270, 50},
    };
    GameRun game(dir.path(), dir.file("stdout.txt"));
    if (!game.window)
        FAIL() << "no gorlax window; output:\n" << game.output();
    const unsigned long w = game.window;
    Xdo xdo(w);
    ASSERT_TRUE(waitFor([&] { return lit(w, 80, 40, 480, 100); })) << game.output();
    for (int i = 0; i < 4; ++i)
        xdo.key("Down", 50);
    xdo.key("Return", 100); // Infoscreen: the green divider at x 250
    ASSERT_TRUE(waitFor([&] {
        const auto p = grab(w, 250, 470, 1, 1);
        return !p.empty() && p[0] == 0x00FF00;
    })) << "no info screen";
    for (const IconCase& c : cases) {
        for (int i = 0; i < c.downs; ++i)
            xdo.key("Down", 50);
        EXPECT_TRUE(waitFor([&] { return showsImage(w, dir.file(std::string("images/") + c.image + ".bmp"), c.x, c.y); }))
            << c.page << " does not show " << c.image;
        saveScreenshot(w, std::string(GORLAX_SHOT_DIR "/gorlax_info_") + c.image + "_" + std::to_string(c.y) + ".bmp");
    }
    xdo.key("Escape", 200);
    xdo.key("Escape", 100);
    ASSERT_TRUE(game.ended()) << game.output();
    EXPECT_TRUE(WIFEXITED(game.status) && WEXITSTATUS(game.status) == 0) << game.output();
}

} // namespace

namespace {

using namespace xvfbgame;

struct SignalCase {
    const char* what;
    int signal;
    // From the main menu to the screen the signal finds the game on.
    void (*reach)(GameRun& game, Xdo& xdo);
};

void toTheKeyScreen(GameRun& game, Xdo& xdo)
{
    ASSERT_TRUE(waitFor([&] { return lit(game.window, 80, 40, 480, 100); })) << game.output();
    xdo.key("Down", 50);
    xdo.key("Down", 50);
    xdo.key("Down", 50);
    xdo.key("Return", 100); // Configure Keys: its help lines at the bottom
    ASSERT_TRUE(waitFor([&] { return lit(game.window, 5, 462, 100, 12); })) << "no key screen\n" << game.output();
}

// Return on player 1's UP: the screen waits for the key to bind.
void toAKeyCapture(GameRun& game, Xdo& xdo)
{
    toTheKeyScreen(game, xdo);
    if (::testing::Test::HasFatalFailure())
        return;
    xdo.key("Down", 100);
    xdo.key("Return", 300);
}

void toTheInfoScreen(GameRun& game, Xdo& xdo)
{
    ASSERT_TRUE(waitFor([&] { return lit(game.window, 80, 40, 480, 100); })) << game.output();
    for (int i = 0; i < 4; ++i)
        xdo.key("Down", 50);
    xdo.key("Return", 100);
    ASSERT_TRUE(waitFor([&] {
        const auto p = grab(game.window, 250, 470, 1, 1);
        return !p.empty() && p[0] == 0x00FF00;
    })) << "no info screen\n" << game.output();
}

// From the main menu into play: the arcade menu, FIGHT and a key to end the
// pause.
void intoPlay(GameRun& game, Xdo& xdo)
{
    toTheArcadeMenu(game, xdo);
    if (::testing::Test::HasFatalFailure())
        return;
    fight(game, xdo);
}

// F1 in play opens the key screen over the game.
void toTheKeyScreenFromPlay(GameRun& game, Xdo& xdo)
{
    intoPlay(game, xdo);
    if (::testing::Test::HasFatalFailure())
        return;
    xdo.key("F1", 300);
    ASSERT_TRUE(waitFor([&] { return lit(game.window, 5, 462, 100, 12) && !lit(game.window, 0, 440, 10, 20); }))
        << "no key screen\n" << game.output();
}

void toTheGameOverScreen(GameRun& game, Xdo& xdo)
{
    playArcadeUntilDeath(game, xdo);
}

// A round until the fighter dies, Return to the name entry and two letters
// of a name.
void toTheNameEntry(GameRun& game, Xdo& xdo)
{
    playArcadeUntilDeath(game, xdo);
    if (::testing::Test::HasFatalFailure())
        return;
    const unsigned long w = game.window;
    xdo.key("Return", 200);
    ASSERT_TRUE(waitFor([&] { return onTheNameEntry(w); })) << "no name entry\n" << game.output();
    xdo.key("shift+s", 50);
    xdo.key("i", 200);
}

// Another game holds the table's lock (util-linux's flock stands for it)
// as Return ends the name entry: the game waits for the lock to save the
// score.
std::unique_ptr<LockHolder> otherGame;
std::string heldLock;

void waitingForAnotherGamesLock(GameRun& game, Xdo& xdo)
{
    toTheNameEntry(game, xdo);
    if (::testing::Test::HasFatalFailure())
        return;
    char folder[PATH_MAX] = {};
    ASSERT_GT(readlink(("/proc/" + std::to_string(game.gamePid) + "/cwd").c_str(), folder, sizeof folder - 1), 0);
    heldLock = std::string(folder) + "/cfg/highscore.dat.lock";
    otherGame = std::make_unique<LockHolder>(heldLock, false);
    ASSERT_TRUE(otherGame->holding) << "the other game took no lock";
    xdo.key("Return", 200);
    ASSERT_TRUE(waitFor([&] { return vntest::waitsForALock(game.gamePid); }))
        << "the game did not wait for the lock\n" << game.output();
}

// The window's close does nothing on the key screen and at the name entry;
// a signal, from a logout or a service stop, ends the game there as on any
// other screen, a score being named lost with it.
TEST_F(GorlaxArcade, ASignalEndsTheGameOnEveryScreen)
{
    const SignalCase cases[] = {
        {"the key screen, SIGTERM", SIGTERM, toTheKeyScreen},
        {"the key screen waiting for a key to bind, SIGINT", SIGINT, toAKeyCapture},
        {"the info screen, SIGTERM", SIGTERM, toTheInfoScreen},
        {"play, SIGINT", SIGINT, intoPlay},
        {"the key screen opened in play, SIGTERM", SIGTERM, toTheKeyScreenFromPlay},
        {"the game-over screen, SIGTERM", SIGTERM, toTheGameOverScreen},
        {"the name entry, SIGTERM", SIGTERM, toTheNameEntry},
        {"the name entry, SIGINT", SIGINT, toTheNameEntry},
        {"waiting for another game's lock to save the score, SIGTERM", SIGTERM, waitingForAnotherGamesLock},
    };
    dir.write("cfg/gorlaxDifficulty4.cfg", deadlyArcade);
    dir.write("cfg/gorlax.cfg", defaultKeyFile);
    const std::string seeded = championTable();
    dir.write("cfg/highscore.dat", seeded);
    for (const SignalCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string before = filestate::snapshot(dir.file("cfg"));
        GameRun game(dir.path(), dir.file("stdout.txt"));
        if (!game.window)
            FAIL() << "no gorlax window; output:\n" << game.output();
        Xdo xdo(game.window);
        c.reach(game, xdo);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(game.alive()) << game.output();
        kill(game.gamePid, c.signal);
        const bool ended = game.ended();
        if (otherGame) {
            // The other game ends, and its lock file goes with it.
            otherGame.reset();
            unlink(heldLock.c_str());
        }
        ASSERT_TRUE(ended) << "still running after the signal\n" << game.output();
        ASSERT_TRUE(WIFEXITED(game.status)) << "signal " << WTERMSIG(game.status) << "\n" << game.output();
        EXPECT_EQ(WEXITSTATUS(game.status), 0) << game.output();
        // Nothing saved, nothing left: the table and the key file as they were.
        EXPECT_EQ(filestate::snapshot(dir.file("cfg")), before);
        EXPECT_TRUE(vntest::readFile(dir.file("cfg/highscore.dat")) == seeded);
    }
}

// A signal that comes while the table's lock file is made, between its own
// temporary name and its place (strace delivers SIGTERM as the link is
// made): the game ends as on any screen, the score lost, and no lock file
// of its own stays.
TEST_F(GorlaxArcade, ASignalAsTheTablesLockIsMadeLeavesNoLockFile)
{
    if (!filestate::haveStrace())
        VN_SKIP_MISSING_TOOL("strace");
    dir.write("cfg/gorlaxDifficulty4.cfg", deadlyArcade);
    dir.write("cfg/gorlax.cfg", defaultKeyFile);
    const std::string seeded = championTable();
    dir.write("cfg/highscore.dat", seeded);
    const std::string before = filestate::snapshot(dir.file("cfg"));
    const std::string trace = dir.file("strace.txt");
    GameRun game(dir.path(), dir.file("stdout.txt"), {},
                 {"strace", "-f", "-o", trace, "-e", "trace=link,linkat", "-e",
                  "inject=link,linkat:signal=SIGTERM:when=1"});
    if (!game.window)
        FAIL() << "no gorlax window; output:\n" << game.output() << vntest::readFile(trace);
    Xdo xdo(game.window);
    playArcadeUntilDeath(game, xdo);
    ASSERT_FALSE(HasFatalFailure());
    nameTheScore(game, xdo, {"shift+s", "i", "g"}, false);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(game.ended()) << "still running after the signal\n" << game.output();
    const std::string traced = vntest::readFile(trace);
    EXPECT_NE(traced.find("highscore.dat.lock"), std::string::npos) << traced;
    EXPECT_NE(traced.find("SIGTERM"), std::string::npos) << traced;
    ASSERT_TRUE(WIFEXITED(game.status)) << game.output();
    EXPECT_EQ(WEXITSTATUS(game.status), 0) << game.output();
    EXPECT_EQ(filestate::snapshot(dir.file("cfg")), before);
    EXPECT_TRUE(vntest::readFile(dir.file("cfg/highscore.dat")) == seeded);
}

} // namespace
