// Command line, game directory, apply_game_path and rander.
#include "fixture.h"

#include "harness/childprocess.h"
#include "harness/tempdir.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

std::string nyxal_binary()
{
    return std::string(NYXAL_BINARY);
}

const char kHelp[] =
    "Nyxal 0.2.2\n"
    "http://nyxal.example.org/\n"
    "\n"
    " General Options:\n"
    "    --help       - Display this message\n"
    "    --version    - Display version number\n"
    "\n"
    " Graphic Options:\n"
    "    --fullscreen - Play at fullscreen\n"
    "    --windowed   - Play in a window\n"
    "    --bpp num    - Attempt to use bpp bits per pixel\n"
    "\n"
    " Audio Options:\n"
    "    --pls <file> - Read <file> and use that as a soundtrack\n"
    "\n"
    " Customization Options:\n"
    "    --theme file - Set theme to file\n"
    "\n"
    " Editor Options:\n"
    "    --viewmode   - Play as camera\n"
    "    --follow num - Follow sprite #num (requires --viewmode)\n"
    " Debug Options:\n"
    "    --skip       - Skips introduction\n"
    "\n";

TEST(CommandLine, HelpAndVersionPrintAndExitZeroBeforeAnyWindow)
{
    // No display and no data: both must end before either is needed.
    auto help = vntest::runProgram({nyxal_binary(), "--help", "--version"}, {"SDL_VIDEODRIVER=none"});
    EXPECT_TRUE(help.exited);
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.out, kHelp);

    auto version = vntest::runProgram({nyxal_binary(), "--windowed", "--version", "--help"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, "0.2.2\n");
}

struct OptionCase {
    std::vector<std::string> args;
    int fullscreen, bpp, view, follow, skip;
    const char* theme;
    const char* playlist;
};

class OptionTable : public ::testing::TestWithParam<OptionCase> {};

TEST_P(OptionTable, Applies)
{
    const OptionCase& c = GetParam();
    auto r = vntest::runInChild([&] {
        std::vector<std::string> words = {"nyxal"};
        words.insert(words.end(), c.args.begin(), c.args.end());
        std::vector<char*> argv;
        for (auto& w : words)
            argv.push_back(w.data());
        argv.push_back(nullptr);
        parse_commandline(static_cast<int>(words.size()), argv.data());
        std::printf("%d %d %d %d %d %s %s", fullscreen, desired_bpp, view_mode, ship_to_follow, skip_intro,
                    theme_filename, playlist_filename ? playlist_filename : "(none)");
        std::fflush(stdout);
    });
    char expected[512];
    std::snprintf(expected, sizeof expected, "%d %d %d %d %d %s %s", c.fullscreen, c.bpp, c.view, c.follow, c.skip,
                  c.theme, c.playlist);
    EXPECT_EQ(r.out, expected);
    EXPECT_EQ(r.exitCode, 0);
}

const std::string kLongName(300, 't');

INSTANTIATE_TEST_SUITE_P(
    Startup, OptionTable,
    ::testing::Values(
        OptionCase{{}, 1, 16, 0, 0, 0, "data/themes/kestrel.ntf", "(none)"},
        OptionCase{{"--windowed", "--fullscreen"}, 1, 16, 0, 0, 0, "data/themes/kestrel.ntf", "(none)"},
        OptionCase{{"--fullscreen", "--windowed"}, 0, 16, 0, 0, 0, "data/themes/kestrel.ntf", "(none)"},
        OptionCase{{"--bpp", "24"}, 1, 24, 0, 0, 0, "data/themes/kestrel.ntf", "(none)"},
        OptionCase{{"--bpp", "deep"}, 1, 0, 0, 0, 0, "data/themes/kestrel.ntf", "(none)"},
        OptionCase{{"-x", "--skip", "whatever"}, 1, 16, 0, 0, 1, "data/themes/kestrel.ntf", "(none)"},
        OptionCase{{"--viewmode", "--follow", "3"}, 1, 16, 1, 3, 0, "data/themes/kestrel.ntf", "(none)"},
        OptionCase{{"--theme", "a.ntf", "--theme", "b.ntf", "--pls", "list.pls"}, 1, 16, 0, 0, 0, "b.ntf",
                   "list.pls"},
        // A value option's value is looked at as an argument too.
        OptionCase{{"--theme", "--windowed"}, 0, 16, 0, 0, 0, "--windowed", "(none)"},
        // A value option given last has no value: it is ignored.
        OptionCase{{"--bpp"}, 1, 16, 0, 0, 0, "data/themes/kestrel.ntf", "(none)"},
        // Long values fit: there is no fixed buffer behind them.
        OptionCase{{"--theme", kLongName}, 1, 16, 0, 0, 0, kLongName.c_str(), "(none)"}));

TEST(CommandLine, ValueOptionLastWarnsOnStandardError)
{
    auto r = vntest::runInChild([] {
        char a0[] = "nyxal", a1[] = "--follow";
        char* argv[] = {a0, a1, nullptr};
        parse_commandline(2, argv);
        std::printf("%d", ship_to_follow);
    });
    EXPECT_EQ(r.out, "0");
    EXPECT_EQ(r.err, "Option --follow needs a value; ignored.\n");
}

TEST(GamePath, StripAndApply)
{
    char* a = strip_path_of_binary("nyxal");
    EXPECT_STREQ(a, "");
    std::free(a);
    char* b = strip_path_of_binary("/a/b/c");
    EXPECT_STREQ(b, "/a/b/");
    std::free(b);

    EXPECT_EQ(add_extraneous_dirs(nullptr), nullptr);
    EXPECT_STREQ(add_extraneous_dirs("x/y/z"), "x/y/");

    char* saved = game_path;
    game_path = strdup("/usr/games/");
    const char* first = apply_game_path("data/types.nsf");
    EXPECT_STREQ(first, "/usr/games/data/types.nsf");
    EXPECT_STREQ(apply_game_path("data/ships.nsf"), "/usr/games/data/ships.nsf");
    EXPECT_EQ(apply_game_path(nullptr), nullptr);
    std::free(game_path);
    game_path = saved;
}

// Runs get_absolute_path in a child with the given working directory and
// PATH, and returns game_path (or "<failed>").
std::string game_path_for(const std::string& program, const std::string& cwd, const std::string& path_env)
{
    auto r = vntest::runInChild([&] {
        if (chdir(cwd.c_str()) != 0)
            _exit(3);
        setenv("PATH", path_env.c_str(), 1);
        if (get_absolute_path(program.c_str()) != 0)
            std::printf("<failed>");
        else
            std::printf("%s", game_path);
        std::fflush(stdout);
    });
    return r.out;
}

TEST(GamePath, Table)
{
    vntest::TempDir tmp;
    const std::string root = tmp.path();
    tmp.write("games/nyxal", "#!/bin/sh\n");
    tmp.write("opt/nyxal/nyxal", "#!/bin/sh\n");
    tmp.write("work/bin/nyxal", "#!/bin/sh\n");
    mkdir((root + "/empty").c_str(), 0755);
    mkdir((root + "/links").c_str(), 0755);
    ASSERT_EQ(symlink((root + "/opt/nyxal/nyxal").c_str(), (root + "/links/abs").c_str()), 0);
    ASSERT_EQ(symlink("../opt/nyxal/nyxal", (root + "/links/rel").c_str()), 0);
    char* real = realpath(root.c_str(), nullptr);
    std::string rroot = real;
    std::free(real);

    struct Case {
        std::string program, cwd, path_env, expected;
    } cases[] = {
        // A bare name is looked up on PATH, the last entry included.
        {"nyxal", root + "/work", root + "/empty:" + root + "/games", root + "/games/"},
        // Not found on PATH: the name itself, with no directory.
        {"nyxal", root + "/work", root + "/empty", ""},
        {root + "/games/nyxal", root + "/work", "/nowhere", root + "/games/"},
        {"./nyxal", root + "/work/bin", "/nowhere", rroot + "/work/bin/./"},
        {"bin/nyxal", root + "/work", "/nowhere", "bin/"},
        {"../bin/nyxal", root + "/work/bin", "/nowhere", rroot + "/work/bin/../bin/"},
        // Absolute link targets stand alone; relative ones are relative to
        // the folder that holds the link.
        {root + "/links/abs", root + "/work", "/nowhere", root + "/opt/nyxal/"},
        {"./abs", root + "/links", "/nowhere", root + "/opt/nyxal/"},
        {root + "/links/rel", root + "/work", "/nowhere", root + "/links/../opt/nyxal/"},
        {"./rel", root + "/links", "/nowhere", rroot + "/links/./../opt/nyxal/"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(game_path_for(c.program, c.cwd, c.path_env), c.expected) << c.program << " in " << c.cwd;
}

TEST(GamePath, UnreadableWorkingDirectoryFails)
{
    auto r = vntest::runInChild([] {
        vntest::TempDir tmp;
        std::string gone = tmp.path() + "/gone";
        mkdir(gone.c_str(), 0755);
        if (chdir(gone.c_str()) != 0)
            _exit(3);
        rmdir(gone.c_str());
        game_path = nullptr;
        int rc = get_absolute_path("./nyxal");
        std::printf("|%d %s", rc, game_path ? game_path : "(unset)");
    });
    EXPECT_EQ(r.out, "getcwd() failed to find absolute path\n|-1 (unset)");
}

// low + r / (2147483647 / (high - low + 1)) for the C library's r: from low
// up to high + 1, and for a high below low - 1 from low down to high + 1.
// Only high = low - 1 spans nothing: low, with no division by zero.
TEST(Rander, RangesCoinsAndSpansBelowLow)
{
    nxtest::install_seams();
    const int max = 2147483647, mid = 1073741823;
    struct {
        int low, high, r;
        double value;
        int whole;  // the value truncated, as callers take it
    } table[] = {
        {0, 50, 0, 0, 0},
        {0, 50, max, 51, 51},  // only at rand()'s maximum
        {0, 1, mid, 0.9999999995343387, 0},
        {0, 1, mid + 1, 1.0000000004656613, 1},
        {150, 250, 0, 150, 150},
        {150, 250, max, 251, 251},
        {5, 4, 0, 5, 5},  // high = low - 1
        {5, 4, max, 5, 5},
        {-3, -4, mid, -3, -3},
        {10, 5, 0, 10, 10},  // high = low - 5: downwards
        {10, 5, mid + 1, 7.9999999990686774, 7},
        {10, 5, max, 6, 6},
        {5, 3, max, 4, 4},  // high = low - 2
        {5, 3, mid, 4.5000000002328306, 4},
    };
    for (const auto& r : table) {
        SCOPED_TRACE("rander(" + std::to_string(r.low) + ", " + std::to_string(r.high) + ") with rand() " +
                     std::to_string(r.r));
        nxtest::scripted_rand = {r.r};
        double v = rander(r.low, r.high);
        EXPECT_NEAR(v, r.value, 1e-12);
        EXPECT_EQ(static_cast<int>(v), r.whole);
        EXPECT_TRUE(nxtest::scripted_rand.empty());
    }
}

TEST(Startup, MissingEnginesFileEndsWith255)
{
    vntest::TempDir tmp;
    std::string program = tmp.path() + "/nyxal";
    ASSERT_EQ(symlink(nyxal_binary().c_str(), program.c_str()), 0);
    // The link's target directory is the game directory: point it at an
    // empty one instead by copying the binary.
    unlink(program.c_str());
    auto copy = vntest::runProgram({"cp", nyxal_binary(), program});
    ASSERT_EQ(copy.exitCode, 0);
    auto r = vntest::runProgram({program, "--windowed"}, {"SDL_VIDEODRIVER=dummy"}, "", tmp.path());
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.exitCode, 255);
    EXPECT_NE(r.out.find("failed. Could not open \"" + tmp.path() + "/data/engines.nsf\".\n"), std::string::npos)
        << r.out;
}

// The game program as a player starts it, with scanpod.so cut short beside
// the good outfits, on the dummy drivers: one message names the file, the
// menu comes up, and the program ends as the unattended run asks. (The
// loader would map the cut file's segments past its end; the run never
// ended.) The length is of the file's start, or short of its end when
// negative.
class CutOutfit : public ::testing::TestWithParam<long> {};

TEST_P(CutOutfit, IsRefusedByNameAndTheGameRuns)
{
    vntest::TempDir tmp;
    const std::string program = nxtest::make_game_dir(tmp.file("game"));
    const std::string scanpod = tmp.file("game/plugins/scanpod.so");
    const std::string good = vntest::readFile(nxtest::sample_game_dir() + "plugins/scanpod.so");
    ASSERT_GT(good.size(), 4096u);
    const size_t length = GetParam() >= 0 ? GetParam() : good.size() + GetParam();
    ASSERT_EQ(unlink(scanpod.c_str()), 0);
    tmp.write("game/plugins/scanpod.so", good.substr(0, length));
    const std::string shot = tmp.file("menu.bmp");
    // timeout only ends a run that hangs, so the test reports it.
    auto r = vntest::runProgram({"timeout", "-s", "KILL", "120", program, "--windowed", "--skip"},
                                {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy", "ALSOFT_DRIVERS=null",
                                 "NYXAL_DEMO_SECONDS=2", "NYXAL_DEMO_SHOT=" + shot},
                                "", tmp.path());
    EXPECT_TRUE(r.exited) << "signal " << r.signal;
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    std::vector<std::string> refused;
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);)
        if (line.find("scanpod.so") != std::string::npos)
            refused.push_back(line);
    ASSERT_EQ(refused.size(), 1u) << r.out;
    EXPECT_EQ(refused[0], "Could not load plugin. Error: " + scanpod + ": the file is " + std::to_string(length) +
                              " bytes, shorter than the " + std::to_string(good.size()) +
                              " bytes its ELF headers describe");
    // The menu's green buttons at the right of the screen.
    SDL_Surface* s = SDL_LoadBMP(shot.c_str());
    ASSERT_NE(s, nullptr) << SDL_GetError();
    int green = 0;
    for (int y = 130; y < 350; ++y)
        for (int x = 505; x < 695; ++x) {
            Uint8 cr, cg, cb;
            SDL_GetRGB(getpixel(s, x, y), s->format, &cr, &cg, &cb);
            green += cg > cr + 20 && cg > cb + 10;
        }
    SDL_FreeSurface(s);
    EXPECT_GT(green, 5000);
}

INSTANTIATE_TEST_SUITE_P(Startup, CutOutfit, ::testing::Values(1000L, 4096L, 100000L, -1L),
                         [](const ::testing::TestParamInfo<long>& info) {
                             return info.param < 0 ? "Short" + std::to_string(-info.param) + "Bytes"
                                                   : "First" + std::to_string(info.param) + "Bytes";
                         });

} // namespace
