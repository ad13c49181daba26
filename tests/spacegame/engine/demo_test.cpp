// The game program on the sample data under a private X server, driven
// with real key and mouse events as a player would: the two logos lead to
// the menu; the key configuration rebinds "Screenshot" to K; a new game
// flies, K saves a screenshot with ships and planets into the working
// directory; Escape and "Quit Game" return to the menu; leaving exits 0.
// The key screen saves over a key file the player had. T steps the target
// through the ships, and on into a second game.
#include "fixture.h"

#include "harness/childprocess.h"
#include "harness/tempdir.h"
#include "harness/testrun.h"
#include "harness/xvfb.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

void sleep_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

struct rgb {
    int r, g, b;
};

// The game's window, read back from the X server.
class window_grab {
public:
    window_grab(Display* d, Window w)
    {
        image_ = XGetImage(d, w, 0, 0, 800, 600, AllPlanes, ZPixmap);
    }
    ~window_grab()
    {
        if (image_)
            XDestroyImage(image_);
    }
    bool ok() const { return image_ != nullptr; }
    rgb at(int x, int y) const
    {
        unsigned long p = XGetPixel(image_, x, y);
        return {static_cast<int>((p >> 16) & 0xff), static_cast<int>((p >> 8) & 0xff), static_cast<int>(p & 0xff)};
    }
    // Pixels of the rectangle that satisfy the test.
    // The pixels of a rectangle, row by row.
    std::vector<unsigned long> pixels(int x0, int y0, int w, int h) const
    {
        std::vector<unsigned long> p;
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x)
                p.push_back(XGetPixel(image_, x, y));
        return p;
    }
    template <typename F>
    int count(int x0, int y0, int x1, int y1, F test) const
    {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += test(at(x, y)) ? 1 : 0;
        return n;
    }

private:
    XImage* image_ = nullptr;
};

bool menu_buttons_shown(const window_grab& g)
{
    // The buttons' green panels at the right of the menu.
    return g.count(505, 130, 695, 350, [](rgb c) { return c.g > c.r + 20 && c.g > c.b + 10; }) > 5000;
}

bool logo_shown(const window_grab& g)
{
    // Either logo's coloured bars and name in the middle of a black screen.
    int coloured = g.count(220, 230, 580, 370, [](rgb c) { return c.r + c.g + c.b > 150; });
    int black_edges = g.count(0, 0, 800, 40, [](rgb c) { return c.r + c.g + c.b < 10; });
    return coloured > 500 && black_edges > 30000;
}

class Game {
public:
    // Runs the program in the folder dir; the built one by default, which
    // finds the sample data beside itself.
    Game(const std::string& display, const std::string& dir, bool skip = false,
         const std::string& program = NYXAL_BINARY)
        : display_(display)
    {
        std::string out = dir + "/out.txt";
        pid_ = fork();
        if (pid_ == 0) {
            int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(fd, 1);
            dup2(fd, 2);
            if (chdir(dir.c_str()) != 0)
                _exit(126);
            setenv("DISPLAY", display.c_str(), 1);
            setenv("SDL_VIDEODRIVER", "x11", 1);
            setenv("ALSOFT_DRIVERS", "null", 1);
            // A backstop only: the run below leaves through the menu long
            // before, and the test checks that this shot was never taken.
            setenv("NYXAL_DEMO_SECONDS", "150", 1);
            setenv("NYXAL_DEMO_SHOT", (dir + "/backstop.bmp").c_str(), 1);
            if (skip)
                execl(program.c_str(), program.c_str(), "--windowed", "--skip", static_cast<char*>(nullptr));
            else
                execl(program.c_str(), program.c_str(), "--windowed", static_cast<char*>(nullptr));
            _exit(127);
        }
        x_ = XOpenDisplay(display.c_str());
    }
    ~Game()
    {
        if (pid_ > 0 && !ended_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (x_)
            XCloseDisplay(x_);
    }

    // Finds the game's window by its caption.
    bool find_window(int timeout_ms)
    {
        for (int t = 0; t < timeout_ms; t += 200) {
            auto r = vntest::runProgram({"xdotool", "search", "--name", "^Nyxal"}, {"DISPLAY=" + display_});
            if (r.exited && r.exitCode == 0 && !r.out.empty()) {
                window_ = std::stoul(r.out);
                return x_ != nullptr;
            }
            sleep_ms(200);
        }
        return false;
    }

    window_grab grab() { return window_grab(x_, window_); }

    void xdo(const std::vector<std::string>& args)
    {
        std::vector<std::string> argv = {"xdotool"};
        argv.insert(argv.end(), args.begin(), args.end());
        vntest::runProgram(argv, {"DISPLAY=" + display_});
    }

    // A click as a player makes it: move, hold a moment, release.
    void click(int x, int y)
    {
        xdo({"mousemove", "--window", std::to_string(window_), std::to_string(x), std::to_string(y)});
        sleep_ms(150);
        xdo({"mousedown", "1"});
        sleep_ms(150);
        xdo({"mouseup", "1"});
        sleep_ms(500);
    }

    // A key held for a few frames, as the game polls the keyboard.
    void key(const char* name, int hold_ms = 250)
    {
        xdo({"keydown", name});
        sleep_ms(hold_ms);
        xdo({"keyup", name});
        sleep_ms(500);
    }

    template <typename F>
    bool wait_for(F shown, int timeout_ms)
    {
        for (int t = 0; t < timeout_ms; t += 250) {
            window_grab g = grab();
            if (g.ok() && shown(g))
                return true;
            sleep_ms(250);
        }
        return false;
    }

    // A signal to the program, as a terminal's Ctrl-C or a service stop
    // sends it.
    void signal(int sig) { kill(pid_, sig); }

    // Waits for the program to end; its exit status, or -1.
    int wait_exit(int timeout_ms)
    {
        for (int t = 0; t < timeout_ms; t += 100) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                ended_ = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            sleep_ms(100);
        }
        return -1;
    }

private:
    std::string display_;
    pid_t pid_ = -1;
    bool ended_ = false;
    Display* x_ = nullptr;
    Window window_ = 0;
};

std::vector<std::string> screenshots(const std::string& dir)
{
    std::vector<std::string> found;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            std::string name = e->d_name;
            if (name.rfind("screenshot-", 0) == 0 && name.size() > 4 && name.substr(name.size() - 4) == ".bmp")
                found.push_back(dir + "/" + name);
        }
        closedir(d);
    }
    return found;
}

// From the menu: Configure, "Configure Controls", the box at x, y, the key,
// Done, "Leave Menu".
void rebind_from_the_menu(Game& game, int x, int y, const char* key)
{
    game.click(600, 289);
    game.click(402, 151);
    game.click(x, y);
    game.key(key);
    game.click(400, 367);
    game.click(397, 401);
}

// Escape opens the in-game options; "Quit Game" ends the game.
void quit_the_game(Game& game)
{
    game.key("Escape");
    game.click(442, 401);
    ASSERT_TRUE(game.wait_for(menu_buttons_shown, 10000));
}

// Then "Leave Nyxal" ends the program.
void quit_the_game_and_leave(Game& game)
{
    quit_the_game(game);
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    game.click(600, 337);
    EXPECT_EQ(game.wait_exit(15000), 0);
}

// Each test plays on the private X server, skipped where it or xdotool is
// missing.
class Demo : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string missing = vntest::missingDesktopTool();
        if (!missing.empty())
            VN_SKIP_MISSING_TOOL(missing);
        display = vntest::ensureXvfb();
    }

    std::string display;
};

TEST_F(Demo, LogosMenuKeyConfigurationFlightScreenshotAndLeave)
{
    vntest::TempDir tmp;
    Game game(display, tmp.path());
    ASSERT_TRUE(game.find_window(20000));

    // Without --skip both logos fade in and out before the menu.
    bool saw_logo = false;
    bool menu = game.wait_for(
        [&saw_logo](const window_grab& g) {
            saw_logo = saw_logo || logo_shown(g);
            return saw_logo && menu_buttons_shown(g);
        },
        30000);
    ASSERT_TRUE(saw_logo);
    ASSERT_TRUE(menu);

    rebind_from_the_menu(game, 540, 323, "k");  // the "Screenshot" box
    {
        std::ifstream keys(tmp.file(".nyxal-input.ncf"), std::ios::binary);
        std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(keys)), std::istreambuf_iterator<char>());
        ASSERT_EQ(bytes.size(), 92u);
        EXPECT_EQ(bytes[8 + 4 * 7], 107);  // K's code in the screenshot binding
        EXPECT_EQ(bytes[8 + 4 * 7 + 1], 0);
    }

    // A new game through its notice, a few seconds of flight, then K.
    ASSERT_TRUE(game.wait_for(menu_buttons_shown, 5000));
    game.click(600, 145);
    game.click(399, 346);
    sleep_ms(2500);
    game.key("k");
    std::vector<std::string> shots = screenshots(tmp.path());
    ASSERT_EQ(shots.size(), 1u);
    SDL_Surface* s = SDL_LoadBMP(shots[0].c_str());
    ASSERT_NE(s, nullptr) << SDL_GetError();
    // The sample pictures have distinct colours: the ochre planet (reds well
    // above blues), hull colours, and the player's blue hull at the centre.
    int planet = 0, bright = 0, centre = 0;
    for (int y = 0; y < s->h; ++y) {
        for (int x = 0; x < s->w; ++x) {
            Uint8 cr, cg, cb;
            SDL_GetRGB(getpixel(s, x, y), s->format, &cr, &cg, &cb);
            if (cr > 120 && cb < 90 && cr > cb + 60)
                ++planet;
            if (cr + cg + cb > 300)
                ++bright;
            if (x >= 383 && x < 417 && y >= 287 && y < 313 && cb > 150 && cr < 160)
                ++centre;
        }
    }
    SDL_FreeSurface(s);
    EXPECT_GT(planet, 2000);  // most of a 96-pixel planet
    EXPECT_GT(centre, 100);   // the player's ship
    EXPECT_GT(bright, 300);   // other hulls and stars

    quit_the_game_and_leave(game);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(access(tmp.file("backstop.bmp").c_str(), F_OK), -1);
}

// A key file the player brought, read at start-up; the "Hail" box rebound
// to G on the key screen, then "Leave Nyxal". A file with bindings to SDL's
// unknown key (0) keeps every binding through the save; one with a code SDL
// has no key for is refused at start-up, and the save writes the defaults
// with the change.
TEST_F(Demo, TheKeyScreenSavesOverTheKeyFileThePlayerHad)
{
    const std::vector<Sint32> defaults = {27, 276, 275, 273, 9, 32, 119, 316, 13, 43, 45,
                                          113, 283, 108, 285, 110, 104, 116, 114, 121, 98};
    std::vector<Sint32> player = defaults;
    player[4] = 0;    // booster
    player[5] = 120;  // primary fire on X
    player[7] = 107;  // screenshot on K
    player[8] = 0;    // select
    std::vector<Sint32> unknown_key = player;
    unknown_key[18] = SDLK_LAST;  // clear target
    struct row {
        const char* what;
        std::vector<Sint32> file;
        bool refused;
        std::vector<Sint32> saved;
    } table[] = {
        {"bindings to the unknown key", player, false, player},
        {"a code past SDL's keys", unknown_key, true, defaults},
    };
    const std::string refusal = "Could not read from \".nyxal-input.ncf\" to get keybindings. Assuming default keys.";
    for (row& r : table) {
        SCOPED_TRACE(r.what);
        r.saved[16] = 103;  // hail on G
        vntest::TempDir tmp;
        std::string bytes(reinterpret_cast<const char*>(input_file_version), 8);
        for (Sint32 code : r.file)
            for (int b = 0; b < 4; ++b)
                bytes.push_back(static_cast<char>(static_cast<Uint32>(code) >> (8 * b)));
        tmp.write(".nyxal-input.ncf", bytes);
        Game game(display, tmp.path(), true);
        ASSERT_TRUE(game.find_window(20000));
        ASSERT_TRUE(game.wait_for(menu_buttons_shown, 15000));
        rebind_from_the_menu(game, 380, 323, "g");  // the "Hail" box
        ASSERT_TRUE(game.wait_for(menu_buttons_shown, 5000));
        game.click(600, 337);
        EXPECT_EQ(game.wait_exit(15000), 0);
        const std::string written = vntest::readFile(tmp.file(".nyxal-input.ncf"));
        ASSERT_EQ(written.size(), 92u);
        std::vector<Sint32> saved;
        for (int i = 0; i < 21; ++i) {
            Uint32 code = 0;
            for (int b = 3; b >= 0; --b)
                code = (code << 8) | static_cast<unsigned char>(written[8 + 4 * i + b]);
            saved.push_back(static_cast<Sint32>(code));
        }
        EXPECT_EQ(saved, r.saved);
        const std::string output = vntest::readFile(tmp.file("out.txt"));
        EXPECT_EQ(output.find(refusal) != std::string::npos, r.refused) << output;
    }
}

// The lines of the program's output that refuse an outfit file.
std::vector<std::string> refusals(const std::string& output)
{
    std::ifstream out(output);
    std::vector<std::string> refused;
    for (std::string line; std::getline(out, line);)
        if (line.rfind("Could not load plugin. Error: ", 0) == 0)
            refused.push_back(line);
    return refused;
}

// A toolkit window's top border (the theme's light green bevel) runs
// along its top edge from x0 to x1.
bool window_top(const window_grab& g, int x0, int x1, int y)
{
    int lit = g.count(x0, y, x1, y + 3, [](rgb c) { return c.g > 120 && c.r < 130 && c.b < 150; });
    return lit > (x1 - x0) / 2;
}

bool landing_shown(const window_grab& g) { return window_top(g, 140, 695, 50); }
bool shop_shown(const window_grab& g) { return window_top(g, 85, 715, 100); }

// From the menu: a new game through its notice, a second of flight.
void start_a_new_game(Game& game)
{
    game.click(600, 145);
    game.click(399, 346);
    sleep_ms(1000);
}

// The ship starts over Haven: the first L selects it, the second lands;
// Upgrades opens the shop.
void land_on_haven_and_open_its_shop(Game& game)
{
    game.key("l");
    game.key("l");
    ASSERT_TRUE(game.wait_for(landing_shown, 5000));
    game.click(608, 216);
    ASSERT_TRUE(game.wait_for(shop_shown, 5000));
}

// "X" closes the shop, "Leave Haven" takes off.
void close_the_shop_and_take_off(Game& game)
{
    game.click(705, 116);
    game.click(417, 506);
    ASSERT_TRUE(game.wait_for([](const window_grab& g) { return !landing_shown(g); }, 5000));
}

TEST_F(Demo, LandBuyArcbeamFireLandAgainAndPayAGate)
{
    vntest::TempDir tmp;
    Game game(display, tmp.path(), true);
    ASSERT_TRUE(game.find_window(20000));
    ASSERT_TRUE(game.wait_for(menu_buttons_shown, 15000));
    start_a_new_game(game);
    land_on_haven_and_open_its_shop(game);
    ASSERT_FALSE(HasFatalFailure());
    // The second entry (Arcbeam); Buy; Primary.
    game.click(195, 145);
    game.click(522, 481);
    auto slot_question = [](const window_grab& g) { return window_top(g, 260, 540, 265); };
    ASSERT_TRUE(game.wait_for(slot_question, 5000));
    game.click(345, 331);
    close_the_shop_and_take_off(game);
    ASSERT_FALSE(HasFatalFailure());

    // Fire the new primary weapon and take a screenshot while the shots fly.
    game.xdo({"keydown", "space"});
    sleep_ms(400);
    game.key("Print", 150);
    game.xdo({"keyup", "space"});
    std::vector<std::string> shots = screenshots(tmp.path());
    ASSERT_EQ(shots.size(), 1u);
    SDL_Surface* s = SDL_LoadBMP(shots[0].c_str());
    ASSERT_NE(s, nullptr) << SDL_GetError();
    int violet = 0;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
            Uint8 cr, cg, cb;
            SDL_GetRGB(getpixel(s, x, y), s->format, &cr, &cg, &cb);
            // The Arcbeam shot's violet (200, 90, 255); no other sample
            // picture has it.
            violet += cr > 170 && cr < 230 && cg > 60 && cg < 120 && cb > 220;
        }
    SDL_FreeSurface(s);
    EXPECT_GT(violet, 10);

    // Land again (the ship has not moved), take off.
    game.key("l");
    game.key("l");
    ASSERT_TRUE(game.wait_for(landing_shown, 5000));
    game.click(417, 506);
    ASSERT_TRUE(game.wait_for([](const window_grab& g) { return !landing_shown(g); }, 5000));

    // Hail: the first entry is Haven Gate; its dialog shows the gate's
    // picture; Jump pays and closes both windows.
    game.key("h");
    auto hail_list = [](const window_grab& g) { return window_top(g, 210, 590, 187); };
    ASSERT_TRUE(game.wait_for(hail_list, 5000));
    game.click(300, 210);
    game.click(500, 391);
    auto gate_dialog = [](const window_grab& g) {
        return g.count(300, 160, 500, 300, [](rgb c) { return c.b > 120 && c.r < 80 && c.g < 100; }) > 2000;
    };
    ASSERT_TRUE(game.wait_for(gate_dialog, 5000));
    game.click(400, 426);
    EXPECT_TRUE(game.wait_for([&](const window_grab& g) { return !gate_dialog(g) && !hail_list(g); }, 5000));
    sleep_ms(1500);

    quit_the_game_and_leave(game);
    ASSERT_FALSE(HasFatalFailure());

    // Exactly the four absent outfit files were reported.
    std::vector<std::string> refused = refusals(tmp.file("out.txt"));
    ASSERT_EQ(refused.size(), 4u);
    const char* absent[] = {"glimmet.so", "rotskel.so", "quellport.so", "fennix.so"};
    for (int i = 0; i < 4; ++i)
        EXPECT_NE(refused[i].find(std::string("plugins/") + absent[i]), std::string::npos) << refused[i];
}

// A universe of three ships that keep still at 150, 200 and 250 pixels
// from the start, of three types, with no planets and no gates: the HUD's
// target box of each is the same picture in every game. T steps through
// them in the first game and round to the nearest again; the first T of a
// second game picks the second nearest, the cycle going on from where the
// first game left it.
TEST_F(Demo, TheTargetCycleCarriesOnIntoASecondGame)
{
    vntest::TempDir tmp;
    const std::string program = nxtest::make_game_dir(tmp.file("game"));
    namespace fs = std::filesystem;
    const std::string data = tmp.file("game/data");
    fs::remove(data);
    fs::create_directory(data);
    for (const auto& entry : fs::directory_iterator(nxtest::sample_game_dir() + "data")) {
        const std::string name = entry.path().filename();
        if (name != "ships.nsf" && name != "planets.nsf" && name != "gates.nsf")
            fs::create_symlink(entry.path(), data + "/" + name);
    }
    auto ship = [](const char* type, int x, int y) {
        return std::string("ship = {\n\ttype = ") + type + "\n\talliance = Coalition\n\tclass = Station Guard\n"
               "\tinitial_x = " + std::to_string(x) + "\n\tinitial_y = " + std::to_string(y) + "\n}\n";
    };
    tmp.write("game/data/ships.nsf", ship("Scout", -250, 0) + ship("Hauler", 150, 0) + ship("Gate Patrol", 0, 200));
    tmp.write("game/data/planets.nsf", "# no planets\n");
    tmp.write("game/data/gates.nsf", "# no gates\n");

    Game game(display, tmp.path(), true, program);
    ASSERT_TRUE(game.find_window(20000));
    ASSERT_TRUE(game.wait_for(menu_buttons_shown, 15000));

    // The box's grey frame (130, 130, 130 through the 16-bit screen).
    auto box_shown = [](const window_grab& g) {
        return g.count(25, 450, 170, 451, [](rgb c) {
                   return std::abs(c.r - 130) <= 4 && std::abs(c.g - 130) <= 4 && std::abs(c.b - 130) <= 4;
               }) == 145;
    };
    // T, then the target box as the screen shows it once it has changed
    // (empty: no box) and looks the same twice running, so that no grab
    // taken halfway through an update counts; or as it stands after three
    // seconds.
    std::vector<unsigned long> shown;
    auto step = [&] {
        game.key("t");
        const std::vector<unsigned long> before = shown;
        std::vector<unsigned long> last;
        game.wait_for(
            [&](const window_grab& g) {
                last = shown;
                shown = box_shown(g) ? g.pixels(25, 450, 145, 125) : std::vector<unsigned long>();
                return shown != before && shown == last;
            },
            3000);
        return shown;
    };

    // The greeting of a new game runs over the box's lower part for its
    // first seconds: the box is looked at once it has gone.
    auto greeting_gone = [](const window_grab& g) {
        return g.count(5, 538, 400, 560, [](rgb c) { return c.r + c.g + c.b > 700; }) < 20;
    };
    start_a_new_game(game);
    ASSERT_TRUE(game.wait_for(greeting_gone, 8000));
    const std::vector<unsigned long> nearest = step(), second = step(), third = step();
    ASSERT_FALSE(nearest.empty());
    ASSERT_FALSE(second.empty());
    ASSERT_FALSE(third.empty());
    EXPECT_NE(nearest, second);
    EXPECT_NE(second, third);
    EXPECT_NE(nearest, third);
    EXPECT_TRUE(step().empty()) << "after the third ship the cycle comes to none";
    EXPECT_EQ(step(), nearest) << "and then to the nearest again";
    quit_the_game(game);
    ASSERT_FALSE(HasFatalFailure());

    start_a_new_game(game);
    ASSERT_TRUE(game.wait_for(greeting_gone, 8000));
    shown.clear();
    EXPECT_EQ(step(), second) << "the second game's first T picks the ship after the nearest";
    EXPECT_EQ(step(), third);
    EXPECT_TRUE(step().empty());
    quit_the_game_and_leave(game);
}

// scanpod.so cut to its first 1000 bytes beside the good outfits, in a game
// directory of its own: the program reports it once and runs; the shop of
// Haven lists the other two outfits. (The loader mapped the cut file past
// its end: SIGBUS before any window.)
TEST_F(Demo, ACutOutfitIsReportedAndTheShopListsTheOthers)
{
    vntest::TempDir tmp;
    const std::string program = nxtest::make_game_dir(tmp.file("game"));
    const std::string scanpod = tmp.file("game/plugins/scanpod.so");
    const std::string good = vntest::readFile(nxtest::sample_game_dir() + "plugins/scanpod.so");
    ASSERT_EQ(unlink(scanpod.c_str()), 0);
    tmp.write("game/plugins/scanpod.so", good.substr(0, 1000));
    Game game(display, tmp.path(), true, program);
    ASSERT_TRUE(game.find_window(20000));
    ASSERT_TRUE(game.wait_for(menu_buttons_shown, 15000));
    start_a_new_game(game);
    land_on_haven_and_open_its_shop(game);
    ASSERT_FALSE(HasFatalFailure());
    // The first two cells hold Arcbeam's violet and Lowbeam's light blue
    // beams; the third, where Scanpod stood with all three, is empty.
    auto violet = [](rgb c) { return c.r > 170 && c.g > 60 && c.g < 120 && c.b > 220; };
    auto light_blue = [](rgb c) { return c.r < 140 && c.g > 150 && c.b > 200; };
    auto lit = [](rgb c) { return c.r + c.g + c.b > 200; };
    {
        window_grab g = game.grab();
        ASSERT_TRUE(g.ok());
        EXPECT_GT(g.count(87, 112, 158, 170, violet), 20);
        EXPECT_GT(g.count(162, 112, 233, 170, light_blue), 20);
        EXPECT_EQ(g.count(240, 115, 305, 180, lit), 0);
    }
    close_the_shop_and_take_off(game);
    ASSERT_FALSE(HasFatalFailure());
    quit_the_game_and_leave(game);
    ASSERT_FALSE(HasFatalFailure());
    std::vector<std::string> refused = refusals(tmp.file("out.txt"));
    ASSERT_EQ(refused.size(), 5u);
    EXPECT_EQ(refused[4], "Could not load plugin. Error: " + scanpod + ": the file is 1000 bytes, shorter than the " +
                              std::to_string(good.size()) + " bytes its ELF headers describe");
}

// The dialogs a player meets, shown by the program on the X server: the
// menu's notices for loading and the tutorial, the options' notice, the
// new game's notice and the shop's "Not enough credits". Every two words of
// each text stand apart on the screen.
TEST_F(Demo, DialogTextsShowEveryWordApart)
{
    ASSERT_TRUE(TTF_WasInit() || TTF_Init() == 0);
    vntest::TempDir tmp;
    Game game(display, tmp.path(), true);
    ASSERT_TRUE(game.find_window(20000));
    ASSERT_TRUE(game.wait_for(menu_buttons_shown, 15000));

    // A dialog's text is the only white on its window: the window's picture
    // and what shows through it are darker. The message dialogs' window
    // has its top at y 265 and their text is centred on y 295 (19 rows
    // high at 15 points); the notice's window has its top at y 250 and its
    // text its top at y 280.
    auto white = [](rgb c) { return c.r >= 250 && c.g >= 250 && c.b >= 250; };
    auto check = [&](const char* text, bool notice) {
        SCOPED_TRACE(text);
        const int window_y = notice ? 250 : 265;
        const SDL_Rect line = {250, static_cast<Sint16>(notice ? 280 : 286), 300, 19};
        ASSERT_TRUE(game.wait_for([&](const window_grab& g) { return window_top(g, 250, 550, window_y); }, 5000));
        window_grab g = game.grab();
        ASSERT_TRUE(g.ok());
        EXPECT_EQ(nxtest::words_apart(nxtest::sample_game_dir() + "data/themes/kestrel/bluehigh.ttf", 15, text,
                                      [&](int x, int y) { return white(g.at(x, y)); }, line),
                  "");
    };
    game.click(600, 193);
    check("Loading feature not implemented yet.", false);
    game.click(399, 346);
    ASSERT_TRUE(game.wait_for(menu_buttons_shown, 5000));
    game.click(600, 241);
    check("Tutorial not complete yet.", false);
    game.click(399, 346);
    ASSERT_TRUE(game.wait_for(menu_buttons_shown, 5000));
    game.click(600, 289);
    game.click(402, 191);
    check("Feature not implemented", true);
    game.click(399, 331);
    game.click(397, 401);
    ASSERT_TRUE(game.wait_for(menu_buttons_shown, 5000));

    game.click(600, 145);
    check("0.2.2: Report bugs to bugs@nyxal.example.org", false);
    game.click(399, 346);
    sleep_ms(1000);
    // Haven's shop: Scanpod bought for 4500 of the 5500 credits, then once
    // more. (A click on Buy the shop missed while it redrew is made again.)
    land_on_haven_and_open_its_shop(game);
    ASSERT_FALSE(HasFatalFailure());
    game.click(120, 145);
    auto dialog = [](const window_grab& g) { return window_top(g, 250, 550, 265); };
    for (int attempt = 0; attempt < 4 && !game.wait_for(dialog, 1000); ++attempt)
        game.click(522, 481);
    check("Not enough credits", false);
    game.click(399, 346);
    close_the_shop_and_take_off(game);
    ASSERT_FALSE(HasFatalFailure());
    quit_the_game_and_leave(game);
}

// SIGINT and SIGTERM end the program on every screen as leaving it from the
// menu does: the screens open over it close, a game ends through its
// fade-out and tear-down, the menu leaves, and the program ends with status
// 0 and the output a player who left through "Leave Nyxal" gets (the demo's
// backstop never ends it). Before, the signals were taken for a window
// close, which every screen drops: the program went on.
TEST_F(Demo, ASignalEndsTheGameAsLeavingItsMenuDoes)
{
    // The output of a run left at once from its menu.
    std::string left;
    {
        vntest::TempDir tmp;
        Game game(display, tmp.path(), true);
        ASSERT_TRUE(game.find_window(20000));
        ASSERT_TRUE(game.wait_for(menu_buttons_shown, 15000));
        game.click(600, 337);
        ASSERT_EQ(game.wait_exit(15000), 0);
        left = vntest::readFile(tmp.file("out.txt"));
        ASSERT_NE(left.find("Nyxal 0.2.2"), std::string::npos) << left;
    }

    auto flying = [](const window_grab& g) {
        // The player's blue hull at the centre, and no dialog over it.
        return g.count(383, 287, 417, 313, [](rgb c) { return c.b > 150 && c.r < 160; }) > 100 &&
               !window_top(g, 250, 550, 265);
    };
    auto notice = [](const window_grab& g) { return window_top(g, 250, 550, 265); };
    auto in_game_options = [](const window_grab& g) { return window_top(g, 275, 525, 125); };
    auto key_capture = [](const window_grab& g) { return window_top(g, 327, 472, 262); };
    auto slot_question = [](const window_grab& g) { return window_top(g, 260, 540, 265); };
    const struct {
        const char* where;
        int signal;
        std::function<void(Game&)> go;
        std::function<bool(const window_grab&)> shown;
    } table[] = {
        {"at the menu", SIGINT, [](Game&) {}, menu_buttons_shown},
        {"at the menu", SIGTERM, [](Game&) {}, menu_buttons_shown},
        {"at the menu's key capture", SIGINT,
         [](Game& game) {
             game.click(600, 289);  // Configure
             game.click(402, 151);  // Configure Controls
             game.click(540, 323);  // the Screenshot box
         },
         key_capture},
        {"at the new game's notice", SIGTERM, [](Game& game) { game.click(600, 145); }, notice},
        {"in flight", SIGINT, start_a_new_game, flying},
        {"in flight", SIGTERM, start_a_new_game, flying},
        {"at the in-game options", SIGINT,
         [](Game& game) {
             start_a_new_game(game);
             game.key("Escape");
         },
         in_game_options},
        {"at the shop's slot question over the shop and the landing screen", SIGTERM,
         [](Game& game) {
             start_a_new_game(game);
             land_on_haven_and_open_its_shop(game);
             game.click(195, 145);  // Arcbeam
             game.click(522, 481);  // Buy
         },
         slot_question},
    };
    for (const auto& r : table) {
        SCOPED_TRACE(std::string(r.where) + ", " + strsignal(r.signal));
        vntest::TempDir tmp;
        Game game(display, tmp.path(), true);
        ASSERT_TRUE(game.find_window(20000));
        ASSERT_TRUE(game.wait_for(menu_buttons_shown, 15000));
        r.go(game);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(game.wait_for(r.shown, 10000));
        game.signal(r.signal);
        EXPECT_EQ(game.wait_exit(15000), 0);
        EXPECT_EQ(vntest::readFile(tmp.file("out.txt")), left);
        EXPECT_EQ(access(tmp.file("backstop.bmp").c_str(), F_OK), -1);
    }
}

} // namespace
