// The key configuration screen, the arcade menu with its high scores, the
// info screen, the end screen and the sequence after the final boss, driven
// on the dummy drivers with scripted events (see screenscript.h).
#include "arcademenu.h"
#include "bitmapfont.h"
#include "displaywindow.h"
#include "enemys.h"
#include "explosion.h"
#include "explosionlist.h"
#include "gamecontroller.h"
#include "gameglobals.h"
#include "imagecache.h"
#include "infoscreen.h"
#include "item.h"
#include "itemlist.h"
#include "mainmenu.h"
#include "quitsignal.h"
#include "racer.h"
#include "racerlist.h"
#include "resourcenames.h"
#include "settings.h"
#include "shot.h"
#include "shotlist.h"
#include "wreck.h"
#include "wrecklist.h"

#include "filestate.h"
#include "harness/childprocess.h"
#include "gorlaxfixture.h"
#include "screenscript.h"
#include "scriptedgame.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <iostream>
#include <map>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <vector>

using namespace screens;

// rename can be made to fail with a given error (EACCES, as in a folder the
// game may not change; EIO, as on a failing disk), and link, as on a file
// system without hard links.
namespace renames {
int error = 0;
} // namespace renames
namespace links {
// What link answers while it is not 0.
int error = 0;
} // namespace links

namespace {
int failWith(int error)
{
    errno = error;
    return -1;
}
} // namespace

extern "C" int __real_rename(const char* from, const char* to);
extern "C" int __wrap_rename(const char* from, const char* to)
{
    return renames::error != 0 ? failWith(renames::error) : __real_rename(from, to);
}

extern "C" int __real_link(const char* from, const char* to);
extern "C" int __wrap_link(const char* from, const char* to)
{
    return links::error != 0 ? failWith(links::error) : __real_link(from, to);
}

namespace {

// The default key file with player 1's UP on the key a.
std::string customKeyFile()
{
    std::string s = defaultKeyFile;
    s.replace(s.find("PLAYER0-UP=273"), 14, "PLAYER0-UP=97");
    return s;
}

struct Row {
    const char* name;
    int points;
};

const std::vector<Row> defaultRows = {
    {"GORLAX", 1666}, {"VELMARIND", 1000}, {"TRASKUL", 1000}, {"FOLMARIS", 1000}, {"PELLIMASTRO", 1000},
    {"ZYMB", 666},    {"OXU", 500},        {"MILTAR", 400},   {"ZAN-TOK", 300},   {"WE WIN", 200},
};

// The table file as the game writes it: keys in byte order.
std::string tableFile(const std::vector<Row>& rows)
{
    std::string names, points;
    auto line = [&](int i) {
        names += "NAME_" + std::to_string(i + 1) + "=" + rows[i].name + "\n";
        points += "POINTS_" + std::to_string(i + 1) + "=" + std::to_string(rows[i].points) + "\n";
    };
    line(0);
    line(9);
    for (int i = 1; i < 9; ++i)
        line(i);
    return names + points;
}

std::vector<Row> withRow(int row, Row entry)
{
    std::vector<Row> rows = defaultRows;
    rows.insert(rows.begin() + (row - 1), entry);
    rows.pop_back();
    return rows;
}

// Enters "two" with 4000 on a table that holds neo's 5000, and checks that
// no notice says the score was not saved: the table file that save leaves.
std::string enterTwoAfterNeo(ArcadeMenu* menu)
{
    push(typed("two"));
    push({keyEvent(SDLK_RETURN, true)});
    menu->insertHighscore(4000);
    EXPECT_EQ(menu->getScoreNotSaved(), "");
    std::vector<Row> rows = withRow(1, {"neo", 5000});
    rows.insert(rows.begin() + 1, Row{"two", 4000});
    rows.pop_back();
    return tableFile(rows);
}

// What a save leaves in cfg/ besides the files it saves: temporary files and
// lock files, one name a line.
std::string filesLeftBy(const vntest::TempDir& folder)
{
    std::string left;
    for (const auto& entry : std::filesystem::directory_iterator(folder.file("cfg"))) {
        const std::string name = entry.path().filename().string();
        if (name.find(".tmp") != std::string::npos || name.find(".lock") != std::string::npos)
            left += name + "\n";
    }
    return left;
}

using ScreensTest = ScriptedGameTest;

// ---- key configuration screen ----

struct NavigationCase {
    const char* what;
    std::vector<SDLKey> keys;
    int row;
    bool player1Column;
};

TEST_F(ScreensTest, KeyScreenNavigation)
{
    start();
    const NavigationCase cases[] = {
        {"opens on Finish", {}, 18, true},
        {"Down from Finish to row 0", {SDLK_DOWN}, 0, true},
        {"Up from row 0 to Finish", {SDLK_DOWN, SDLK_UP}, 18, true},
        {"Up from Finish to Cancel", {SDLK_UP}, 17, true},
        {"Up from Reset Defaults to row 7", {SDLK_UP, SDLK_UP, SDLK_UP}, 7, true},
        {"Up from Reset Defaults to row 15 after player 2",
         {SDLK_DOWN, SDLK_RIGHT, SDLK_UP, SDLK_UP, SDLK_UP, SDLK_UP}, 15, false},
        {"Up from row 8 to Finish", {SDLK_DOWN, SDLK_RIGHT, SDLK_UP}, 18, false},
        {"Down from Finish to row 8 after player 2", {SDLK_DOWN, SDLK_RIGHT, SDLK_UP, SDLK_DOWN}, 8, false},
        {"Down from row 7 to Reset Defaults", {SDLK_UP, SDLK_UP, SDLK_UP, SDLK_DOWN}, 16, true},
        {"Down from row 15 to Reset Defaults",
         {SDLK_DOWN, SDLK_RIGHT, SDLK_DOWN, SDLK_DOWN, SDLK_DOWN, SDLK_DOWN, SDLK_DOWN, SDLK_DOWN, SDLK_DOWN,
          SDLK_DOWN},
         16, false},
        {"Right on player 1's LEFT", {SDLK_DOWN, SDLK_DOWN, SDLK_DOWN, SDLK_RIGHT}, 10, false},
        {"Left back", {SDLK_DOWN, SDLK_DOWN, SDLK_DOWN, SDLK_RIGHT, SDLK_LEFT}, 2, true},
        {"Left on player 1 does nothing", {SDLK_DOWN, SDLK_LEFT}, 0, true},
        {"Right on a button does nothing", {SDLK_RIGHT}, 18, true},
        {"Tab over", {SDLK_DOWN, SDLK_TAB}, 8, false},
        {"Tab back", {SDLK_DOWN, SDLK_TAB, SDLK_TAB}, 0, true},
        {"Tab on a button does nothing", {SDLK_UP, SDLK_TAB}, 17, true},
    };
    for (const NavigationCase& c : cases) {
        for (SDLKey k : c.keys)
            pushKeys({k});
        pushKeys({SDLK_ESCAPE});
        gameSettings->settingsDialog(currentScreen());
        EXPECT_EQ(gameSettings->getSelectedRow(), c.row) << c.what;
        EXPECT_EQ(gameSettings->isPlayer1Column(), c.player1Column) << c.what;
    }
}

struct CaptureCase {
    const char* what;
    std::vector<SDL_Event> events; // from the screen's opening to its closing
    unsigned int player;
    PlayerEvent event;
    int code;
    const char* name;
};

TEST_F(ScreensTest, KeyScreenCapturesKeysButtonsAndAxes)
{
    start();
    auto key = [](SDLKey k) { return keyEvent(k, true); };
    auto down = [&](int n) { return std::vector<SDL_Event>(size_t(n), key(SDLK_DOWN)); };
    auto join = [](std::vector<std::vector<SDL_Event>> parts) {
        std::vector<SDL_Event> all;
        for (auto& p : parts)
            all.insert(all.end(), p.begin(), p.end());
        return all;
    };
    // From rows 0..7 of player 1, Up n+1 times leads back to Finish.
    auto finishFrom = [&](int row) {
        std::vector<SDL_Event> e(size_t(row + 1), key(SDLK_UP));
        e.push_back(key(SDLK_RETURN));
        return e;
    };
    const CaptureCase cases[] = {
        {"joystick button 2 on FIRE", join({down(7), {key(SDLK_RETURN), joyButton(2)}, finishFrom(6)}), 0,
         PE_FIRE_WEAPONS, 1042, "GPB_2"},
        {"a small axis push is ignored",
         join({down(1), {key(SDLK_RETURN), joyAxis(1, 4095), joyAxis(1, -4095), joyAxis(1, 4096)}, finishFrom(0)}),
         0, PE_UP, 1027, "GPD1_D"},
        {"Escape is a binding while capturing", join({down(2), {key(SDLK_RETURN), key(SDLK_ESCAPE)}, finishFrom(1)}),
         0, PE_DOWN, 27, "ESCAPE"},
        {"key releases are not taken",
         join({down(1), {key(SDLK_TAB), key(SDLK_RETURN), keyEvent(SDLK_q, false), key(SDLK_w), key(SDLK_TAB)},
               finishFrom(0)}),
         1, PE_UP, 119, "w"},
    };
    for (const CaptureCase& c : cases) {
        push(c.events);
        gameSettings->settingsDialog(currentScreen());
        EXPECT_EQ(gameSettings->getBinding(c.player, c.event), c.code) << c.what;
        EXPECT_EQ(gameSettings->getKeyName(c.code), c.name) << c.what;
        const std::string line = "PLAYER" + std::to_string(c.player) + "-" + gameSettings->getEventName(c.event) + "="
            + std::to_string(c.code) + "\n";
        EXPECT_NE(file("cfg/gorlax.cfg").find(line), std::string::npos) << c.what;
    }
}

// The pixels of a rectangle of a surface.
std::vector<Uint32> area(SDL_Surface* s, int x0, int y0, int w, int h)
{
    std::vector<Uint32> out;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x)
            out.push_back(pixelAt(s, x, y));
    return out;
}

TEST_F(ScreensTest, KeyFieldsShowTheBoundNames)
{
    start();
    // Player 1's FIRE on joystick button 2, then down to Finish.
    push({keyEvent(SDLK_UP, true), keyEvent(SDLK_UP, true), keyEvent(SDLK_UP, true), keyEvent(SDLK_UP, true),
          keyEvent(SDLK_RETURN, true), joyButton(2), keyEvent(SDLK_DOWN, true), keyEvent(SDLK_DOWN, true),
          keyEvent(SDLK_DOWN, true), keyEvent(SDLK_DOWN, true), keyEvent(SDLK_RETURN, true)});
    gameSettings->settingsDialog(currentScreen());
    ASSERT_EQ(gameSettings->getBinding(0, PE_FIRE_WEAPONS), 1042);
    ASSERT_EQ(gameSettings->getSelectedRow(), 18);

    BitmapFont white(FN_FONT_SETTINGS_SMALL);
    BitmapFont red(FN_FONT_SETTINGS_SMALL_HIGHLIGHTED);
    SDL_Surface* blue = imageCache.loadSurface(FN_SETTINGS_BLUE, true);
    SDL_Surface* active = imageCache.loadSurface(FN_SETTINGS_WHITE);
    const int fireY = 150 + 6 * (white.getCharHeight() + 5);
    // The key field of player 1's FIRE as the screen should draw it.
    auto expectedField = [&](SDL_Surface* background, const BitmapFont* font, const std::string& text) {
        SDL_Surface* e = makeScreenSurface();
        SDL_Rect src{0, 0, 100, 14};
        SDL_Rect at{175, Sint16(fireY - 1), 0, 0};
        SDL_BlitSurface(background, &src, e, &at);
        if (font)
            font->drawString(e, 270, fireY, text, 4);
        std::vector<Uint32> pixels = area(e, 175, fireY - 1, 100, 14);
        SDL_FreeSurface(e);
        return pixels;
    };
    SDL_Surface* s = currentScreen();
    gameSettings->drawDialog(s, false);
    EXPECT_EQ(area(s, 175, fireY - 1, 100, 14), expectedField(blue, &white, "GPB_2"));

    // Selected: the white field and the red name; while capturing, no name.
    push({keyEvent(SDLK_UP, true), keyEvent(SDLK_UP, true), keyEvent(SDLK_UP, true), keyEvent(SDLK_UP, true),
          keyEvent(SDLK_ESCAPE, true)});
    gameSettings->settingsDialog(s);
    ASSERT_EQ(gameSettings->getSelectedRow(), 6);
    // Escape put the defaults back: FIRE is RCTRL again.
    gameSettings->drawDialog(s, false);
    EXPECT_EQ(area(s, 175, fireY - 1, 100, 14), expectedField(active, &red, "RCTRL"));
    gameSettings->drawDialog(s, true);
    EXPECT_EQ(area(s, 175, fireY - 1, 100, 14), expectedField(active, nullptr, ""));
}

struct LeaveCase {
    const char* what;
    std::vector<SDLKey> keys;
    std::string fileAfter;
    int upBinding; // player 1's UP in force afterwards
};

TEST_F(ScreensTest, KeyScreenResetCancelFinishAndEscape)
{
    const LeaveCase cases[] = {
        {"Reset then Cancel", {SDLK_UP, SDLK_UP, SDLK_RETURN, SDLK_DOWN, SDLK_RETURN}, customKeyFile(), 97},
        {"Reset then Finish", {SDLK_UP, SDLK_UP, SDLK_RETURN, SDLK_DOWN, SDLK_DOWN, SDLK_RETURN}, defaultKeyFile, 273},
        {"Escape after a change", {SDLK_DOWN, SDLK_RETURN, SDLK_z, SDLK_ESCAPE}, customKeyFile(), 273},
        {"Cancel after a change", {SDLK_DOWN, SDLK_RETURN, SDLK_z, SDLK_UP, SDLK_UP, SDLK_RETURN}, customKeyFile(), 97},
    };
    write("cfg/gorlax.cfg", customKeyFile());
    start();
    for (const LeaveCase& c : cases) {
        write("cfg/gorlax.cfg", customKeyFile());
        gameSettings->loadKeys();
        for (SDLKey k : c.keys)
            pushKeys({k});
        gameSettings->settingsDialog(currentScreen());
        EXPECT_EQ(file("cfg/gorlax.cfg"), c.fileAfter) << c.what;
        EXPECT_EQ(gameSettings->getBinding(0, PE_UP), c.upBinding) << c.what;
        EXPECT_EQ(gameSettings->getPlayerKeys(0).at(c.upBinding), PE_UP) << c.what;
    }
}

TEST_F(ScreensTest, KeyScreenIgnoresWindowCloseAndHandlesKeysQueuedBehindTheClosingOne)
{
    start();
    // The close request is dropped; the Down after Finish's Return is still
    // taken by the screen (and so never reaches the caller).
    push({quitEvent(), keyEvent(SDLK_RETURN, true), keyEvent(SDLK_DOWN, true)});
    gameSettings->settingsDialog(currentScreen());
    EXPECT_EQ(gameSettings->getSelectedRow(), 0);
    SDL_Event e;
    EXPECT_EQ(SDL_PollEvent(&e), 0);
    EXPECT_EQ(file("cfg/gorlax.cfg"), defaultKeyFile);
}

TEST_F(ScreensTest, F1InPlayRunsTheKeyScreenRereadsTheBindingsAndResumes)
{
    for (bool pausedBefore : {true, false}) {
        SCOPED_TRACE(pausedBefore ? "paused before" : "running before");
        start();
        startGame(false);
        if (!pausedBefore) {
            push({keyEvent(SDLK_SPACE, true)});
            controller->handleEvents();
        }
        ASSERT_EQ(controller->isPaused(), pausedBefore);
        // F1 released: Down to player 1's UP, capture a, Up to Finish, Return.
        push({keyEvent(SDLK_F1, false), keyEvent(SDLK_DOWN, true), keyEvent(SDLK_RETURN, true),
              keyEvent(SDLK_a, true), keyEvent(SDLK_UP, true), keyEvent(SDLK_RETURN, true)});
        controller->handleEvents();
        EXPECT_FALSE(controller->isPaused());
        EXPECT_EQ(controller->getGameState(), GS_PLAY);
        EXPECT_EQ(gameSettings->getBinding(0, PE_UP), int(SDLK_a));
        // The fleet acts on the new binding at once.
        racers->handleEvent(SDLK_a, true);
        now += 200;
        controller->update();
        EXPECT_LT(racers->getRacer(0)->getPos().getY(), 350.0f);
        delete controller;
        controller = nullptr;
        std::filesystem::remove(folder.dir().file("cfg/gorlax.cfg"));
    }
}

TEST_F(ScreensTest, EscapeFromF1PutsTheDefaultsInForceButKeepsTheFile)
{
    write("cfg/gorlax.cfg", customKeyFile());
    start();
    startGame(false);
    push({keyEvent(SDLK_F1, false), keyEvent(SDLK_ESCAPE, true)});
    controller->handleEvents();
    EXPECT_EQ(gameSettings->getBinding(0, PE_UP), 273);
    EXPECT_EQ(file("cfg/gorlax.cfg"), customKeyFile());
    EXPECT_FALSE(controller->isPaused());
}

// ---- arcade menu and high scores ----

TEST_F(ScreensTest, MissingTableIsCreatedOnceWithTheDefaultRows)
{
    testing::internal::CaptureStdout();
    start();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Creating the highscore...\n"), std::string::npos);
    EXPECT_EQ(file("cfg/highscore.dat"), tableFile(defaultRows));
    delete controller;
    testing::internal::CaptureStdout();
    start();
    EXPECT_EQ(testing::internal::GetCapturedStdout().find("Creating the highscore"), std::string::npos);
    EXPECT_EQ(file("cfg/highscore.dat"), tableFile(defaultRows));
}

struct ScoreCase {
    const char* what;
    int points;
    std::string fileAfter; // empty: the seeded file stays as it was
};

TEST_F(ScreensTest, ScoresEnterTheTableAtTheirRow)
{
    // The leading comment vanishes at any save: it shows whether the file
    // was written at all.
    const std::string seeded = "# seeded\n" + tableFile(defaultRows);
    const ScoreCase cases[] = {
        {"1000 goes above the old 1000s", 1000, tableFile(withRow(2, {"neo", 1000}))},
        {"5000 becomes the best", 5000, tableFile(withRow(1, {"neo", 5000}))},
        {"200 ties the last row and goes above it", 200, tableFile(withRow(10, {"neo", 200}))},
        {"199 does not qualify", 199, ""},
        {"-1 is no score", -1, ""},
    };
    for (const ScoreCase& c : cases) {
        write("cfg/highscore.dat", seeded);
        delete controller;
        start();
        ArcadeMenu* menu = controller->getArcadeMenu();
        push(typed("neo"));
        push({keyEvent(SDLK_RETURN, true)});
        menu->insertHighscore(c.points);
        EXPECT_EQ(file("cfg/highscore.dat"), c.fileAfter.empty() ? seeded : c.fileAfter) << c.what;
        drainQueue();
    }
}

TEST_F(ScreensTest, NoScoreNeverEntersATableWithoutAValidLastRow)
{
    std::string nineRows = "# seeded\n";
    for (int i = 1; i <= 9; ++i)
        nineRows += "NAME_" + std::to_string(i) + "=P" + std::to_string(i) + "\nPOINTS_" + std::to_string(i) + "=50\n";
    for (const std::string& seeded : {nineRows, nineRows + "NAME_10=LAST\nPOINTS_10=-5\n"}) {
        write("cfg/highscore.dat", seeded);
        start();
        // Were a name asked for, this would be it.
        push(typed("oops"));
        push({keyEvent(SDLK_RETURN, true)});
        controller->getArcadeMenu()->insertHighscore(-1);
        EXPECT_EQ(file("cfg/highscore.dat"), seeded);
        EXPECT_EQ(controller->getArcadeMenu()->rowText(1), "1. P1: 50");
        SDL_Event e;
        EXPECT_EQ(SDL_PollEvent(&e), 1) << "the name keys were read";
        drainQueue();
        delete controller;
        controller = nullptr;
    }
}

struct NameCase {
    const char* what;
    std::vector<SDL_Event> keys;
    SDLMod mod;
    std::string name;
};

TEST_F(ScreensTest, NamesHoldSixteenLettersOrBlanks)
{
    auto key = [](SDLKey k) { return keyEvent(k, true); };
    auto shifted = [](SDLKey k) {
        SDL_Event e = keyEvent(k, true);
        e.key.keysym.mod = KMOD_LSHIFT;
        return e;
    };
    auto join = [](std::vector<SDL_Event> a, std::vector<SDL_Event> b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const NameCase cases[] = {
        {"20 letters keep 16", typed("abcdefghijklmnopqrst"), KMOD_NONE, "abcdefghijklmnop"},
        {"Shift gives capitals", typed("ab"), KMOD_LSHIFT, "AB"},
        {"right Shift too", typed("a"), KMOD_RSHIFT, "A"},
        // What counts is Shift at each key, not at the moment the batch is
        // read (SDL's global state is Shift-free then).
        {"Shift released between two keys of a batch",
         {shifted(SDLK_LSHIFT), shifted(SDLK_a), keyEvent(SDLK_LSHIFT, false), key(SDLK_b)}, KMOD_NONE, "Ab"},
        {"digits and punctuation are ignored", join(typed("a1b2"), {key(SDLK_PERIOD), key(SDLK_ESCAPE)}), KMOD_NONE,
         "ab"},
        {"blanks count", typed("a b"), KMOD_NONE, "a b"},
        {"Backspace on an empty name", join({key(SDLK_BACKSPACE)}, typed("x")), KMOD_NONE, "x"},
        {"Backspace removes the last letter", join(typed("xy"), {key(SDLK_BACKSPACE)}), KMOD_NONE, "x"},
        {"Return at once stores an empty name", {}, KMOD_NONE, ""},
        {"the window's close request does nothing", join({quitEvent()}, typed("q")), KMOD_NONE, "q"},
    };
    for (const NameCase& c : cases) {
        write("cfg/highscore.dat", tableFile(defaultRows));
        delete controller;
        start();
        std::vector<SDL_Event> keys = c.keys;
        if (c.mod != KMOD_NONE)
            for (SDL_Event& e : keys)
                e.key.keysym.mod = c.mod;
        push(keys);
        push({keyEvent(SDLK_RETURN, true)});
        controller->getArcadeMenu()->insertHighscore(5000);
        EXPECT_EQ(file("cfg/highscore.dat"), tableFile(withRow(1, {"", 5000})).replace(7, 0, c.name)) << c.what;
    }
}

TEST_F(ScreensTest, DamagedTableIsShownAndExtendedWithoutACrash)
{
    const std::string hugeName(100000, 'Z');
    write("cfg/highscore.dat",
          "POINTS_1=12x\nNAME_3=" + hugeName + "\nPOINTS_4=-7\nNAME_5=abc=def\nPOINTS_6=\nNAME_7\n");
    start();
    ArcadeMenu* menu = controller->getArcadeMenu();
    const std::string expected[10] = {
        "1. UNKNOWN: 12",         "2. UNKNOWN: 12",      "3. " + hugeName + ": 12", "4. " + hugeName + ": -7",
        "5. abc=def: -7",         "6. abc=def: 0",       "7. abc=def: 0",           "8. abc=def: 0",
        "9. abc=def: 0",          "10. abc=def: 0",
    };
    for (int row = 1; row <= 10; ++row)
        EXPECT_EQ(menu->rowText(row), expected[row - 1]) << "row " << row;
    menu->draw();
    // A score enters the damaged table: it has fewer than ten rows whose
    // points read, and the first of them with at most 500 points is row 1.
    // The rows whose points do not read are left out, not given points they
    // never had: the file is kept aside first.
    push(typed("neo"));
    push({keyEvent(SDLK_RETURN, true)});
    menu->insertHighscore(500);
    EXPECT_EQ(menu->rowText(1), "1. neo: 500");
    EXPECT_EQ(menu->rowText(2), "2. : 12");
    EXPECT_EQ(menu->rowText(3), "3. : -7");
    EXPECT_EQ(menu->rowText(10), "10. : -7");
    EXPECT_EQ(file("cfg/highscore.dat"), "NAME_1=neo\nNAME_2=\nNAME_3=\nPOINTS_1=500\nPOINTS_2=12x\nPOINTS_3=-7\n");
    EXPECT_NE(file("cfg/highscore.dat.damaged").find(hugeName), std::string::npos);
    menu->draw();
}

// The bytes of a damaged disk block: no lines of a table in them.
std::string randomBytes(size_t n)
{
    std::string s(n, '\0');
    unsigned int state = 12345;
    for (char& c : s) {
        state = state * 1103515245u + 12345u;
        c = char(state >> 16);
    }
    return s;
}

// A player's own table, nothing like the default one.
const std::vector<Row> playerRows = {
    {"ACE", 9000}, {"BEA", 8000}, {"CID", 7000}, {"DOT", 6000}, {"EVE", 5000},
    {"FAY", 4000}, {"GUS", 3000}, {"HAL", 2000}, {"IDA", 1000}, {"JO", 500},
};

// The table file with one of its lines changed.
std::string withLine(const std::vector<Row>& rows, const std::string& line, const std::string& replacement)
{
    std::string s = tableFile(rows);
    const std::string::size_type at = s.find(line + "\n");
    EXPECT_NE(at, std::string::npos) << line;
    if (at != std::string::npos)
        s.replace(at, line.size(), replacement);
    return s;
}

struct DamagedFileCase {
    const char* what;
    std::string contents;
    const char* damage; // as the message says it; null: not set aside
};

TEST_F(ScreensTest, AFileWhoseTableIsLostIsSetAsideAndANewTableStarted)
{
    const DamagedFileCase cases[] = {
        {"random bytes", randomBytes(1 << 20), "holds no scores"},
        {"lines of another file", "hello\nCOLOR=blue\nPOINTS_11=5\nPOINTS_1=lots\n", "holds no scores"},
        {"a comment only", "# nothing here\n", "holds no scores"},
        {"an empty file is only created anew", "", nullptr},
        // The default rows would be written over the other 19 entries.
        {"one broken line: the first row's points", withLine(playerRows, "POINTS_1=9000", "POINTS_1 9000"),
         "lacks the points of its first row"},
        {"the first row's points lost in a carriage return", withLine(playerRows, "POINTS_1=9000", "POINTS_1\r"),
         "lacks the points of its first row"},
        {"a row of names only", "NAME_3=SOLO\n", "lacks the points of its first row"},
        {"a later row's points only", "POINTS_7=12\n", "lacks the points of its first row"},
    };
    const std::string damaged = folder.dir().file("cfg/highscore.dat.damaged");
    for (const DamagedFileCase& c : cases) {
        write("cfg/highscore.dat", c.contents);
        testing::internal::CaptureStdout();
        start();
        const std::string out = testing::internal::GetCapturedStdout();
        if (c.damage) {
            EXPECT_NE(out.find("The high-score file ./cfg/highscore.dat " + std::string(c.damage)
                               + ": it is kept as ./cfg/highscore.dat.damaged and a new table is started.\n"),
                      std::string::npos)
                << c.what << ": " << out.substr(0, 300);
        } else {
            EXPECT_EQ(out.find("The high-score file"), std::string::npos) << c.what;
        }
        EXPECT_NE(out.find("Creating the highscore...\n"), std::string::npos) << c.what;
        ASSERT_EQ(std::filesystem::exists(damaged), c.damage != nullptr) << c.what;
        if (c.damage) {
            EXPECT_TRUE(vntest::readFile(damaged) == c.contents) << c.what;
        }
        // The default rows fill what lacks a first row.
        EXPECT_EQ(file("cfg/highscore.dat"), tableFile(defaultRows)) << c.what;
        EXPECT_EQ(controller->getArcadeMenu()->rowText(10), "10. WE WIN: 200") << c.what;
        delete controller;
        controller = nullptr;
        std::filesystem::remove(damaged);
    }
}

struct BrokenLineCase {
    const char* what;
    std::string line, broken;
    // The rows as shown before and after 7500 points named "neo" enter.
    std::vector<std::string> before, after;
    // What the message says of the file kept aside before the save; null
    // when it is not kept: a line without "=" is no entry, which every
    // option file's reader passes over and its save leaves out.
    const char* damage;
};

TEST_F(ScreensTest, ABrokenLaterLineKeepsEveryRowThatReadsAndTheFileAsideWhereARowIsLost)
{
    const BrokenLineCase cases[] = {
        // A missing value shows that of the row above.
        // A row whose points do not read is left out when the table is
        // saved, never written with points it did not have.
        {"a row's points", "POINTS_5=5000", "POINTS_5 5000",
         {"1. ACE: 9000", "4. DOT: 6000", "5. EVE: 6000", "6. FAY: 4000", "10. JO: 500"},
         {"1. ACE: 9000", "3. neo: 7500", "4. CID: 7000", "5. DOT: 6000", "6. FAY: 4000", "7. GUS: 3000",
          "10. JO: 500"},
         "has rows whose points cannot be read"},
        // A row whose name does not read keeps its points, with no name.
        {"a row's name", "NAME_2=BEA", "NAME_2:BEA",
         {"1. ACE: 9000", "2. ACE: 8000", "3. CID: 7000"},
         {"1. ACE: 9000", "2. : 8000", "3. neo: 7500", "4. CID: 7000", "10. IDA: 1000"}, nullptr},
        {"binary junk in place of a row", "NAME_9=IDA", std::string("\x01\xfe\x80", 3),
         {"8. HAL: 2000", "9. HAL: 1000", "10. JO: 500"},
         {"3. neo: 7500", "9. HAL: 2000", "10. : 1000"}, nullptr},
    };
    const std::string damaged = folder.dir().file("cfg/highscore.dat.damaged");
    for (const BrokenLineCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string original = withLine(playerRows, c.line, c.broken);
        write("cfg/highscore.dat", original);
        testing::internal::CaptureStdout();
        start();
        ArcadeMenu* menu = controller->getArcadeMenu();
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out.find("Creating the highscore"), std::string::npos);
        EXPECT_TRUE(file("cfg/highscore.dat") == original) << "written at start";
        EXPECT_FALSE(std::filesystem::exists(damaged));
        const auto rowShown = [&](const std::string& text) {
            const int row = std::stoi(text);
            EXPECT_EQ(menu->rowText(row), text);
        };
        for (const std::string& row : c.before)
            rowShown(row);

        testing::internal::CaptureStdout();
        push(typed("neo"));
        push({keyEvent(SDLK_RETURN, true)});
        menu->insertHighscore(7500);
        out = testing::internal::GetCapturedStdout();
        if (c.damage) {
            EXPECT_NE(out.find("The high-score file ./cfg/highscore.dat " + std::string(c.damage)
                               + ": it is kept as ./cfg/highscore.dat.damaged before the table is saved.\n"),
                      std::string::npos)
                << out;
            EXPECT_TRUE(vntest::readFile(damaged) == original);
        } else {
            EXPECT_EQ(out.find("The high-score file"), std::string::npos) << out;
            EXPECT_FALSE(std::filesystem::exists(damaged));
        }
        for (const std::string& row : c.after)
            rowShown(row);
        EXPECT_EQ(menu->getScoreNotSaved(), "");
        // The file holds what the screen shows: read again, the rows are the same.
        const std::string saved = file("cfg/highscore.dat");
        EXPECT_EQ(saved.find(c.broken), std::string::npos) << saved;
        delete controller;
        start();
        menu = controller->getArcadeMenu();
        for (const std::string& row : c.after)
            rowShown(row);

        // Kept aside once: the next save has nothing left to lose.
        push(typed("two"));
        push({keyEvent(SDLK_RETURN, true)});
        menu->insertHighscore(9500);
        EXPECT_EQ(menu->rowText(1), "1. two: 9500");
        EXPECT_NE(file("cfg/highscore.dat"), saved);
        EXPECT_FALSE(std::filesystem::exists(damaged + "-2"));
        delete controller;
        controller = nullptr;
        std::filesystem::remove(damaged);
    }
}

struct NoCopyCase {
    const char* what;
    const char* line;   // in the player's table in place of NAME_5=EVE's points
    const char* broken; // perhaps no line at all
    int linkError;      // what a copy beside the table meets
    // What the save says on standard output, and what the table screen
    // says under the table; empty when nothing.
    std::string told;
    std::string dropped;
    bool saved;
};

// A folder where no second name can be made for the table (no right to
// change it, or a file of another user's that the system does not let the
// player link): a row whose points do not read cannot be kept aside. The
// rows that read are saved with the score, and the row left out is told
// on standard output and under the table. Any other failure of the copy
// keeps the old file as it is; a line without "=" needs no copy at all.
TEST_F(ScreensTest, ARowThatCannotBeKeptAsideIsToldAndTheRowsThatReadAreSaved)
{
    const std::string prefix = "The high-score file ./cfg/highscore.dat has rows whose points cannot be read and "
                               "cannot be kept as ./cfg/highscore.dat.damaged: ";
    const NoCopyCase cases[] = {
        {"no right to make it", "POINTS_5=5000", "POINTS_5 5000", EACCES,
         prefix + "Permission denied: the table is saved without them (NAME_5=EVE).\n", "NAME_5=EVE", true},
        {"the system does not let the player link the file", "POINTS_5=5000", "POINTS_5=five", EPERM,
         prefix + "Operation not permitted: the table is saved without them (NAME_5=EVE, POINTS_5=five).\n",
         "NAME_5=EVE, POINTS_5=five", true},
        {"an error of the disk", "POINTS_5=5000", "POINTS_5 5000", EIO,
         prefix + "Input/output error: the table is not saved.\n", "", false},
        {"a line without \"=\" only", "NAME_5=EVE", "NAME_5=EVE\njunk line", EACCES, "", "", true},
    };
    for (const NoCopyCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string original = withLine(playerRows, c.line, c.broken);
        write("cfg/highscore.dat", original);
        start();
        ArcadeMenu* menu = controller->getArcadeMenu();
        links::error = c.linkError;
        testing::internal::CaptureStdout();
        push(typed("neo"));
        push({keyEvent(SDLK_RETURN, true)});
        menu->insertHighscore(7500);
        const std::string out = testing::internal::GetCapturedStdout();
        links::error = 0;
        if (c.told.empty()) {
            EXPECT_EQ(out.find("The high-score file"), std::string::npos) << out;
        } else {
            EXPECT_NE(out.find(c.told), std::string::npos) << out;
        }
        EXPECT_FALSE(std::filesystem::exists(folder.dir().file("cfg/highscore.dat.damaged")));
        EXPECT_EQ(menu->rowText(3), "3. neo: 7500");
        std::vector<Row> rows = playerRows;
        if (std::string(c.line) == "POINTS_5=5000")
            rows.erase(rows.begin() + 4);
        rows.insert(rows.begin() + 2, Row{"neo", 7500});
        rows.resize(10);
        if (c.saved) {
            EXPECT_EQ(file("cfg/highscore.dat"), tableFile(rows));
            EXPECT_EQ(menu->getScoreNotSaved(), "");
        } else {
            EXPECT_TRUE(file("cfg/highscore.dat") == original);
            EXPECT_EQ(menu->getScoreNotSaved(), "./cfg/highscore.dat.damaged: Input/output error");
        }
        // What the table screen says under the entries, in the notice's red:
        // the rows left out, or the score lost.
        menu->draw();
        const std::vector<Uint32> notice = area(currentScreen(), 160, 420, 480, 50);
        EXPECT_EQ(std::count(notice.begin(), notice.end(), 0xDC2828u) > 200, !c.dropped.empty() || !c.saved);
        delete controller;
        controller = nullptr;
    }
}

struct RangeCase {
    const char* what;
    int row;
    const char* value;
    std::string shown; // the row as the table shows it
    int points;        // a score
    int newRow;        // where it enters; 0: it does not
};

TEST_F(ScreensTest, PointsPastTheIntRangeRankAsTheEndOfTheRange)
{
    const RangeCase cases[] = {
        {"first row past the top", 1, "99999999999999999999", "1. ACE: 2147483647", 8500, 2},
        {"first row past the top, a low score", 1, "99999999999999999999", "1. ACE: 2147483647", 600, 10},
        {"first row just past the top", 1, "2147483648", "1. ACE: 2147483647", 8500, 2},
        {"last row past the top keeps its place", 10, "99999999999999999999", "10. JO: 2147483647", 100, 0},
        {"last row past the bottom", 10, "-99999999999999999999", "10. JO: -2147483648", 100, 10},
    };
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string key = "POINTS_" + std::to_string(c.row);
        const std::string seeded = withLine(playerRows, key + "=" + std::to_string(playerRows[c.row - 1].points),
                                            key + "=" + c.value);
        write("cfg/highscore.dat", seeded);
        testing::internal::CaptureStdout();
        start();
        ArcadeMenu* menu = controller->getArcadeMenu();
        for (int frame = 0; frame < 3; ++frame)
            menu->draw();
        EXPECT_EQ(menu->rowText(c.row), c.shown);
        push(typed("neo"));
        push({keyEvent(SDLK_RETURN, true)});
        menu->insertHighscore(c.points);
        const std::string out = testing::internal::GetCapturedStdout();
        const std::string message = "Options: ./cfg/highscore.dat: value " + std::string(c.value) + " of " + key
            + " is out of range, " + std::to_string(c.value[0] == '-' ? INT_MIN : INT_MAX) + " is used\n";
        EXPECT_NE(out.find(message), std::string::npos) << out;
        EXPECT_EQ(out.find(message), out.rfind(message)) << "told more than once";
        EXPECT_EQ(out.find("Creating the highscore"), std::string::npos);
        if (c.newRow == 0) {
            EXPECT_TRUE(file("cfg/highscore.dat") == seeded);
            drainQueue();
        } else {
            EXPECT_EQ(menu->rowText(c.newRow), std::to_string(c.newRow) + ". neo: " + std::to_string(c.points));
            if (c.row < c.newRow) {
                EXPECT_EQ(menu->rowText(c.row), c.shown);
            }
            // Every row at least as high as the one below.
            int above = INT_MAX;
            for (int row = 1; row <= 10; ++row) {
                const std::string text = menu->rowText(row);
                const long long points = std::stoll(text.substr(text.rfind(' ') + 1));
                EXPECT_LE(points, above) << text;
                above = int(points);
            }
        }
        delete controller;
        controller = nullptr;
    }
}

TEST_F(ScreensTest, AnEarlierDamagedFileSetAsideIsKept)
{
    for (const char* junk : {"first junk\n", "second junk\n"}) {
        write("cfg/highscore.dat", junk);
        delete controller;
        start();
    }
    EXPECT_EQ(file("cfg/highscore.dat.damaged"), "first junk\n");
    EXPECT_EQ(file("cfg/highscore.dat.damaged-2"), "second junk\n");
    EXPECT_EQ(file("cfg/highscore.dat"), tableFile(defaultRows));
}

TEST_F(ScreensTest, ADamagedFileThatCannotBeSetAsideIsLeftAlone)
{
    const std::string junk = randomBytes(4096);
    write("cfg/highscore.dat", junk);
    renames::error = EACCES;
    testing::internal::CaptureStdout();
    start();
    push(typed("neo"));
    push({keyEvent(SDLK_RETURN, true)});
    controller->getArcadeMenu()->insertHighscore(5000);
    const std::string out = testing::internal::GetCapturedStdout();
    renames::error = 0;
    EXPECT_NE(out.find("The high-score file ./cfg/highscore.dat holds no scores and cannot be set aside (Permission "
                       "denied): it is left alone, and the scores of this run are not saved.\n"),
              std::string::npos)
        << out;
    EXPECT_TRUE(file("cfg/highscore.dat") == junk);
    EXPECT_EQ(filesLeftBy(folder.dir()), "");
    // The run plays on with a new table in memory, and the table screen
    // says the score is not saved.
    EXPECT_EQ(controller->getArcadeMenu()->rowText(1), "1. neo: 5000");
    EXPECT_EQ(controller->getArcadeMenu()->rowText(2), "2. GORLAX: 1666");
    EXPECT_EQ(controller->getArcadeMenu()->getScoreNotSaved(),
              "./cfg/highscore.dat cannot be set aside: Permission denied");
}

TEST_F(ScreensTest, UnknownKeysOfATableAreKeptOnceAcrossSaves)
{
    write("cfg/highscore.dat", "# note\nEXTRA=1\n" + tableFile(defaultRows) + "EXTRA=2\n");
    start();
    ArcadeMenu* menu = controller->getArcadeMenu();
    std::vector<Row> rows = defaultRows;
    for (int points : {5000, 1000}) {
        push(typed("neo"));
        push({keyEvent(SDLK_RETURN, true)});
        menu->insertHighscore(points);
        const int row = points == 5000 ? 1 : 3;
        rows.insert(rows.begin() + (row - 1), Row{"neo", points});
        rows.pop_back();
        EXPECT_EQ(file("cfg/highscore.dat"), "EXTRA=2\n" + tableFile(rows)) << points;
    }
    EXPECT_FALSE(std::filesystem::exists(folder.dir().file("cfg/highscore.dat.damaged")));
}

// A player's table whose fifth row lost its points: four rows of 1000,
// FIVE (900), four of 500 and one of 0.
const std::vector<Row> fifthRowRows = {
    {"ONE", 1000}, {"TWO", 1000}, {"THREE", 1000}, {"FOUR", 1000}, {"FIVE", 900},
    {"SIX", 500},  {"SEVEN", 500}, {"EIGHT", 500}, {"NINE", 500},  {"TEN", 0},
};

struct UnreadPointsCase {
    const char* what;
    const char* broken; // in place of the line "POINTS_5=900"
    int points;
    int newRow; // among the rows that read
    const char* damage;
};

TEST_F(ScreensTest, ARowWhosePointsDoNotReadIsLeftOutNeverGivenPoints)
{
    const UnreadPointsCase cases[] = {
        {"a points line without its equals sign", "POINTS_5 900", 12, 9, "has rows whose points cannot be read"},
        {"points that are no number", "POINTS_5=nine hundred", 12, 9, "has rows whose points cannot be read"},
        {"no points", "", 12, 9, "has rows whose points cannot be read"},
        {"a score above the row", "POINTS_5 900", 950, 5, "has rows whose points cannot be read"},
    };
    const std::string damaged = folder.dir().file("cfg/highscore.dat.damaged");
    for (const UnreadPointsCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string original = withLine(fifthRowRows, "POINTS_5=900", c.broken);
        write("cfg/highscore.dat", original);
        start();
        ArcadeMenu* menu = controller->getArcadeMenu();
        push(typed("neo"));
        push({keyEvent(SDLK_RETURN, true)});
        testing::internal::CaptureStdout();
        menu->insertHighscore(c.points);
        const std::string out = testing::internal::GetCapturedStdout();
        // Every row whose points read keeps its place in the order and its
        // points; FIVE is not written with points it never had.
        std::vector<Row> rows = fifthRowRows;
        rows.erase(rows.begin() + 4);
        rows.insert(rows.begin() + (c.newRow - 1), Row{"neo", c.points});
        EXPECT_EQ(file("cfg/highscore.dat"), tableFile(rows));
        EXPECT_EQ(menu->rowText(c.newRow), std::to_string(c.newRow) + ". neo: " + std::to_string(c.points));
        // It stays in the file kept aside.
        EXPECT_NE(out.find("The high-score file ./cfg/highscore.dat " + std::string(c.damage)
                           + ": it is kept as ./cfg/highscore.dat.damaged before the table is saved.\n"),
                  std::string::npos)
            << out;
        EXPECT_TRUE(vntest::readFile(damaged) == original);
        EXPECT_EQ(menu->getScoreNotSaved(), "");
        delete controller;
        controller = nullptr;
        std::filesystem::remove(damaged);
    }
}

TEST_F(ScreensTest, AScoreEntersTheTableAsItIsOnTheDiskWhenSaved)
{
    write("cfg/highscore.dat", tableFile(defaultRows));
    start();
    ArcadeMenu* menu = controller->getArcadeMenu();
    // Another game in the same folder saves a score after this one read the
    // table, and another while this one's player types the name.
    const std::vector<Row> other = withRow(1, {"other", 9000});
    write("cfg/highscore.dat", tableFile(other));
    std::vector<Row> third = other;
    third.insert(third.begin() + 2, Row{"third", 1200});
    third.pop_back();
    push(typed("neo"));
    atNextDelay = [&] {
        EXPECT_EQ(menu->rowText(1), "1. other: 9000") << "the name is asked for on the table as it was read";
        EXPECT_EQ(menu->rowText(3), "3. ? ? ? ?: 1000");
        write("cfg/highscore.dat", tableFile(third));
    };
    batches.push_back({keyEvent(SDLK_RETURN, true)});
    menu->insertHighscore(1000);
    std::vector<Row> saved = third;
    saved.insert(saved.begin() + 3, Row{"neo", 1000});
    saved.pop_back();
    EXPECT_EQ(file("cfg/highscore.dat"), tableFile(saved));
    EXPECT_EQ(menu->rowText(4), "4. neo: 1000");
    EXPECT_EQ(menu->getScoreNotSaved(), "");
    EXPECT_EQ(filesLeftBy(folder.dir()), "");
}

struct LinkedTableCase {
    const char* what;
    const char* contents; // of the file the link names; null: none
    // The folder the link leads to afterwards, one name a line (sorted).
    std::string sharedAtStart, sharedAfterTheScore;
};

TEST_F(ScreensTest, ATableThatIsALinkStaysOneAndTheFileItNamesTakesTheScores)
{
    const std::string broken = withLine(playerRows, "POINTS_5=5000", "POINTS_5 5000");
    const LinkedTableCase cases[] = {
        {"a link to a shared table", "", "table.dat\n", "table.dat\n"},
        {"a link to no file yet", nullptr, "table.dat\n", "table.dat\n"},
        {"a link to a damaged table", "junk\n", "table.dat\ntable.dat.damaged\n", "table.dat\ntable.dat.damaged\n"},
        {"a link to a table with a broken line", broken.c_str(), "table.dat\n", "table.dat\ntable.dat.damaged\n"},
    };
    const std::string shared = folder.dir().file("shared");
    const auto listed = [&] {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(shared))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        std::string text;
        for (const std::string& name : names)
            text += name + "\n";
        return text;
    };
    for (const LinkedTableCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(shared);
        std::filesystem::create_directory(shared);
        std::filesystem::remove(folder.dir().file("cfg/highscore.dat"));
        if (c.contents)
            folder.dir().write("shared/table.dat", std::string(c.contents).empty() ? tableFile(defaultRows) : c.contents);
        std::filesystem::create_symlink("../shared/table.dat", folder.dir().file("cfg/highscore.dat"));
        testing::internal::CaptureStdout();
        start();
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(listed(), c.sharedAtStart) << out;
        if (c.contents && std::string(c.contents) == "junk\n") {
            EXPECT_NE(out.find("The high-score file ./cfg/highscore.dat holds no scores: it is kept as "
                               "./cfg/../shared/table.dat.damaged and a new table is started.\n"),
                      std::string::npos)
                << out;
            EXPECT_EQ(vntest::readFile(shared + "/table.dat.damaged"), "junk\n");
        }
        push(typed("neo"));
        push({keyEvent(SDLK_RETURN, true)});
        controller->getArcadeMenu()->insertHighscore(9999);
        EXPECT_EQ(controller->getArcadeMenu()->getScoreNotSaved(), "");
        EXPECT_TRUE(std::filesystem::is_symlink(folder.dir().file("cfg/highscore.dat")));
        EXPECT_EQ(std::filesystem::read_symlink(folder.dir().file("cfg/highscore.dat")), "../shared/table.dat");
        const std::string table = vntest::readFile(shared + "/table.dat");
        EXPECT_NE(table.find("NAME_1=neo\n"), std::string::npos) << table;
        EXPECT_NE(table.find("POINTS_1=9999\n"), std::string::npos) << table;
        EXPECT_EQ(listed(), c.sharedAfterTheScore);
        if (c.contents == broken.c_str()) {
            EXPECT_TRUE(vntest::readFile(shared + "/table.dat.damaged") == broken);
        }
        EXPECT_EQ(filesLeftBy(folder.dir()), "");
        delete controller;
        controller = nullptr;
    }
}

struct FailedSaveCase {
    const char* what;
    void (*breakTheDisk)(const vntest::TempDir& folder);
    void (*mendTheDisk)(const vntest::TempDir& folder);
    const char* failure;
};

TEST_F(ScreensTest, AFailedSaveKeepsTheOldTableAndTheTableScreenSaysSo)
{
    const FailedSaveCase cases[] = {
        // The new table is on the disk but cannot take the table's name.
        {"the new table cannot take the name", [](const vntest::TempDir&) { renames::error = EIO; },
         [](const vntest::TempDir&) { renames::error = 0; }, "./cfg/highscore.dat: Input/output error"},
        // Half the table fits under the limit; the game ignores the signal
        // the limit sends (the test does the same here).
        {"a file-size limit",
         [](const vntest::TempDir&) {
             signal(SIGXFSZ, SIG_IGN);
             rlimit limit{};
             getrlimit(RLIMIT_FSIZE, &limit);
             limit.rlim_cur = 200;
             setrlimit(RLIMIT_FSIZE, &limit);
         },
         [](const vntest::TempDir&) {
             rlimit limit{};
             getrlimit(RLIMIT_FSIZE, &limit);
             limit.rlim_cur = limit.rlim_max;
             setrlimit(RLIMIT_FSIZE, &limit);
             signal(SIGXFSZ, SIG_DFL);
         },
         "./cfg/highscore.dat: File too large"},
    };
    for (const FailedSaveCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string seeded = "# seeded\n" + tableFile(defaultRows);
        write("cfg/highscore.dat", seeded);
        start();
        ArcadeMenu* menu = controller->getArcadeMenu();
        c.breakTheDisk(folder.dir());
        push(typed("neo"));
        push({keyEvent(SDLK_RETURN, true)});
        testing::internal::CaptureStdout();
        menu->insertHighscore(5000);
        c.mendTheDisk(folder.dir());
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(file("cfg/highscore.dat") == seeded);
        EXPECT_EQ(filesLeftBy(folder.dir()), "");
        // The table in memory has the new row all the same, and the screen
        // says it is not on the disk.
        EXPECT_EQ(menu->rowText(1), "1. neo: 5000");
        EXPECT_EQ(menu->getScoreNotSaved(), c.failure);
        EXPECT_NE(out.find("Options::saveFile(): error while "), std::string::npos) << out;
        const std::string reason = std::string(c.failure).substr(std::string(c.failure).find(':'));
        EXPECT_NE(out.find(reason + "\n"), std::string::npos) << out;

        // The next save that works puts both scores on the disk and ends
        // the notice.
        const std::string both = enterTwoAfterNeo(menu);
        EXPECT_EQ(file("cfg/highscore.dat"), both);
        delete controller;
        controller = nullptr;
    }
}

// As in a sticky folder holding another user's table: the new table may
// not take its name, so the table is rewritten where it is.
TEST_F(ScreensTest, ATableThatCannotBeReplacedIsRewrittenInPlace)
{
    write("cfg/highscore.dat", tableFile(defaultRows));
    start();
    ArcadeMenu* menu = controller->getArcadeMenu();
    struct stat before {};
    stat(folder.dir().file("cfg/highscore.dat").c_str(), &before);
    renames::error = EPERM;
    push(typed("neo"));
    push({keyEvent(SDLK_RETURN, true)});
    testing::internal::CaptureStdout();
    menu->insertHighscore(5000);
    const std::string out = testing::internal::GetCapturedStdout();
    renames::error = 0;
    EXPECT_EQ(out, "");
    EXPECT_EQ(file("cfg/highscore.dat"), tableFile(withRow(1, {"neo", 5000})));
    struct stat after {};
    stat(folder.dir().file("cfg/highscore.dat").c_str(), &after);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(menu->getScoreNotSaved(), "");
    EXPECT_EQ(filesLeftBy(folder.dir()), "");
}

struct UnreadableCase {
    const char* what;
    void (*make)(const vntest::TempDir& folder);
    const char* reason;
    bool forAPlainUserOnly; // the super-user reads any file
};

TEST_F(ScreensTest, ATableThatCannotBeReadIsLeftAloneAndTheScreenSaysSo)
{
    const UnreadableCase cases[] = {
        {"a folder in its place",
         [](const vntest::TempDir& folder) { folder.write("cfg/highscore.dat/inside", "x\n"); }, "Is a directory",
         false},
        {"links in a circle",
         [](const vntest::TempDir& folder) {
             std::filesystem::create_symlink("loop.dat", folder.file("cfg/highscore.dat"));
             std::filesystem::create_symlink("highscore.dat", folder.file("cfg/loop.dat"));
         },
         "Too many levels of symbolic links", false},
        {"a table the player may not read",
         [](const vntest::TempDir& folder) {
             folder.write("cfg/highscore.dat", tableFile(playerRows));
             chmod(folder.file("cfg/highscore.dat").c_str(), 0222);
         },
         "Permission denied", true},
    };
    write("cfg/gorlax.cfg", defaultKeyFile);
    for (const UnreadableCase& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.forAPlainUserOnly && geteuid() == 0) {
            std::cout << "skipped here, played as another user on the X server: " << c.what << std::endl;
            continue;
        }
        std::filesystem::remove_all(folder.dir().file("cfg/highscore.dat"));
        std::filesystem::remove(folder.dir().file("cfg/loop.dat"));
        c.make(folder.dir());
        const std::string before = filestate::snapshot(folder.dir().file("cfg"));
        testing::internal::CaptureStdout();
        start();
        ArcadeMenu* menu = controller->getArcadeMenu();
        menu->draw();
        EXPECT_EQ(menu->rowText(1), "1. GORLAX: 1666");
        push(typed("neo"));
        push({keyEvent(SDLK_RETURN, true)});
        menu->insertHighscore(5000);
        menu->draw();
        const std::string out = testing::internal::GetCapturedStdout();
        const std::string told = "The high-score file ./cfg/highscore.dat cannot be read (" + std::string(c.reason)
            + "): it is left alone, and no score is saved while it cannot be read.\n";
        EXPECT_NE(out.find(told), std::string::npos) << out;
        EXPECT_EQ(out.find(told), out.rfind(told)) << "told more than once";
        EXPECT_EQ(out.find("Creating the highscore"), std::string::npos) << out;
        // The score is played on in memory; the disk is as it was.
        EXPECT_EQ(menu->rowText(1), "1. neo: 5000");
        EXPECT_EQ(menu->getScoreNotSaved(), "./cfg/highscore.dat cannot be read: " + std::string(c.reason));
        EXPECT_EQ(filestate::snapshot(folder.dir().file("cfg")), before);
        EXPECT_FALSE(vntest::pathExists(folder.dir().file("cfg/highscore.dat.damaged")));

        // Readable again, as the player mends it: the next save puts both
        // scores in.
        std::filesystem::remove_all(folder.dir().file("cfg/highscore.dat"));
        std::filesystem::remove(folder.dir().file("cfg/loop.dat"));
        write("cfg/highscore.dat", tableFile(defaultRows));
        const std::string both = enterTwoAfterNeo(menu);
        EXPECT_EQ(file("cfg/highscore.dat"), both);
        delete controller;
        controller = nullptr;
    }
}

TEST_F(ScreensTest, ArcadeMenuFightBackAndTheFighterChoice)
{
    start();
    ArcadeMenu* menu = controller->getArcadeMenu();
    GameState state = GS_ARCADE_MENU;
    struct MenuCase {
        const char* what;
        std::vector<SDLKey> keys;
        GameState state;
        bool light;
        int difficulty;
    };
    const MenuCase cases[] = {
        {"FIGHT plays at difficulty 4", {SDLK_RETURN}, GS_PLAY, true, 4},
        {"1 switches to the heavy fighter", {SDLK_1, SDLK_RETURN}, GS_PLAY, false, 4},
        {"the choice survives a visit; Up selects Back", {SDLK_UP, SDLK_RETURN}, GS_MENU, false, 1},
        {"Down twice is FIGHT again; 1 switches back", {SDLK_DOWN, SDLK_DOWN, SDLK_1, SDLK_RETURN}, GS_PLAY, true, 4},
        {"Escape", {SDLK_ESCAPE}, GS_MENU, true, 1},
    };
    for (const MenuCase& c : cases) {
        difficultyLevel = 1;
        std::vector<SDL_Event> batch;
        for (SDLKey k : c.keys)
            batch.push_back(keyEvent(k, true));
        batches.push_back(batch);
        menu->run(&state, -1);
        EXPECT_EQ(state, c.state) << c.what;
        EXPECT_EQ(menu->getPlayer1LightFighter(), c.light) << c.what;
        EXPECT_EQ(difficultyLevel, c.difficulty) << c.what;
    }
    batches.push_back({quitEvent()});
    menu->run(&state, -1);
    EXPECT_EQ(state, GS_QUIT);
    EXPECT_EQ(file("cfg/highscore.dat"), tableFile(defaultRows));
}

TEST_F(ScreensTest, ArcadeGameFromTheMainMenuToANamedScore)
{
    start();
    controller->setGameState(GS_MENU);
    // Main menu: Arcade. Arcade menu: FIGHT. The game is started below by
    // hand, so the state loop is left at GS_PLAY's door through a quit.
    batches.push_back({keyEvent(SDLK_DOWN, true), keyEvent(SDLK_DOWN, true), keyEvent(SDLK_RETURN, true)});
    batches.push_back({keyEvent(SDLK_1, true), keyEvent(SDLK_RETURN, true)});
    GameState state = GS_MENU;
    controller->getMainMenu()->run(&state);
    ASSERT_EQ(state, GS_ARCADE_MENU);
    EXPECT_TRUE(arcadeGame);
    EXPECT_TRUE(onePlayerGame);
    controller->getArcadeMenu()->run(&state, -1);
    ASSERT_EQ(state, GS_PLAY);
    controller->newGame();
    EXPECT_EQ(racers->getRacer(0)->getShipType(), HEAVY_FIGHTER);
    racers->receivePoints(1234.0f);
    ASSERT_EQ(racers->getPointsArcadeMode(), 1234);

    // The end screen: Return's release leads to the arcade menu with the
    // points; the name, then Escape and the main menu's Escape end the run.
    push({keyEvent(SDLK_RETURN, true), keyEvent(SDLK_RETURN, false)});
    batches.push_back(typed("ace"));
    batches.push_back({keyEvent(SDLK_RETURN, true)});
    batches.push_back({keyEvent(SDLK_ESCAPE, true)});
    batches.push_back({keyEvent(SDLK_ESCAPE, true)});
    controller->setGameState(GS_GAME_OVER);
    controller->run();
    EXPECT_EQ(controller->getGameState(), GS_QUIT);
    EXPECT_EQ(file("cfg/highscore.dat"), tableFile(withRow(2, {"ace", 1234})));
    EXPECT_EQ(filesLeftBy(folder.dir()), "");
}

TEST_F(ScreensTest, LeavingTheProgramDoesNotRewriteTheTable)
{
    const std::string seeded = "# seeded\n" + tableFile(defaultRows);
    write("cfg/highscore.dat", seeded);
    start();
    delete controller;
    controller = nullptr;
    EXPECT_EQ(file("cfg/highscore.dat"), seeded);
}

// ---- info screen ----

TEST_F(ScreensTest, InfoPagesHoldTheirItemsHoweverOftenDrawn)
{
    start();
    InfoScreen* info = controller->getMainMenu()->getInfoScreen();
    const unsigned int expected[15] = {8, 6, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0};
    const int pageItem[13] = {-1, -1, 0, 4, 1, 2, 3, 6, 7, 8, 10, 9, 5};
    for (int page = 0; page < 15; ++page) {
        for (int i = 0; i < 3; ++i)
            info->draw();
        EXPECT_EQ(info->getChoice(), page);
        EXPECT_EQ(infoItems->getNrItems(), expected[page]) << "page " << page;
        if (page >= 2 && page <= 12) {
            EXPECT_EQ(infoItems->getItem(0)->getType(), pageItem[page]) << "page " << page;
            EXPECT_EQ(infoItems->getItem(0)->getPos().getX(), 270.0f);
            EXPECT_EQ(infoItems->getItem(0)->getPos().getY(), 50.0f);
        }
        push({keyEvent(SDLK_DOWN, true)});
        info->handleEvents();
    }
    EXPECT_EQ(info->getChoice(), 0) << "Down wraps to the first entry";
    push({keyEvent(SDLK_UP, true)});
    info->handleEvents();
    EXPECT_EQ(info->getChoice(), 14) << "Up wraps to the last entry";
    info->draw();
    EXPECT_EQ(infoItems->getNrItems(), 0u);
}

// The image of each item as its name tells, whatever the code's lists say.
const std::map<std::string, std::string> itemImageOf = {
    {"Primary Weapon Upgrade", "itemPrimaryUpgrade"},
    {"Machine Gun", "itemMachineGun"},
    {"Machinegun", "itemMachineGun"},
    {"Double Dumbfire Rocket", "itemDumbfireDouble"},
    {"Double Dumbfire", "itemDumbfireDouble"},
    {"Kick-Ass Rocket", "itemKickAssRocket"},
    {"Hellfire Rocket", "itemHellfire"},
    {"Heatseaker Rocket", "itemHeatseeker"},
    {"Heatseeker", "itemHeatseeker"},
    {"The Great Nuke", "itemNuke"},
    {"Energyweapon Deflector", "itemDeflector"},
    {"Energy Beam", "itemEnergyBeam"},
    {"Heavy Laser", "itemLaser"},
    {"Health Powerup", "itemHealth"},
};

// Whether the picture's ink (all but the colour key) is on the screen with
// its centre at (x, y).
bool showsPicture(SDL_Surface* screen, const std::string& file, int x, int y)
{
    SDL_Surface* image = SDL_LoadBMP(file.c_str());
    if (!image)
        return false;
    const int left = x - image->w / 2, top = y - image->h / 2;
    int differing = 0, ink = 0;
    for (int py = 0; py < image->h; ++py)
        for (int px = 0; px < image->w; ++px) {
            const Uint32 p = pixelAt(image, px, py);
            if (p == 0xFF00FFu)
                continue;
            ++ink;
            differing += pixelAt(screen, left + px, top + py) != p ? 1 : 0;
        }
    SDL_FreeSurface(image);
    return ink > 0 && differing == 0;
}

TEST_F(ScreensTest, EachItemIconIsTheImageOfTheItemItsPageNames)
{
    std::vector<PlacedText> placed;
    BitmapFont::setPlacementLog(&placed);
    start();
    InfoScreen* info = controller->getMainMenu()->getInfoScreen();
    int icons = 0;
    for (int page = 0; page <= 12; ++page) {
        placed.clear();
        info->draw();
        // The item pages' titles at (300, 40), the fighter pages' list
        // labels at (300, 230 + 30 k); each icon's centre 30 pixels left and
        // 10 below the text's top.
        for (const PlacedText& t : placed) {
            if (t.left != 300 || (t.top != 40 && (page > 1 || t.top < 230)))
                continue;
            SCOPED_TRACE("page " + std::to_string(page) + ": " + t.text);
            ASSERT_EQ(itemImageOf.count(t.text), 1u);
            EXPECT_TRUE(showsPicture(currentScreen(), "./images/" + itemImageOf.at(t.text) + ".bmp", 270, t.top + 10));
            ++icons;
        }
        push({keyEvent(SDLK_DOWN, true)});
        info->handleEvents();
    }
    BitmapFont::setPlacementLog(nullptr);
    EXPECT_EQ(icons, 8 + 6 + 11);
}

TEST_F(ScreensTest, InfoScreenVisitsStartOnTheFirstEntryAndEscapeLeavesFromAny)
{
    start();
    InfoScreen* info = controller->getMainMenu()->getInfoScreen();
    for (int entry = 0; entry < 15; ++entry) {
        for (int i = 0; i < entry; ++i)
            pushKeys({SDLK_DOWN});
        // A close request and a Return on any entry but the last keep the
        // screen open.
        push({quitEvent()});
        if (entry != 14)
            pushKeys({SDLK_RETURN});
        pushKeys({SDLK_ESCAPE});
        info->run();
        EXPECT_EQ(info->getChoice(), entry);
    }
    // Return on "Back To Main Menu" leaves as well.
    batches.push_back({keyEvent(SDLK_UP, true), keyEvent(SDLK_RETURN, true)});
    info->run();
    EXPECT_EQ(info->getChoice(), 14);
    // The next visit shows page 0 from its first frame.
    pushKeys({SDLK_ESCAPE});
    info->run();
    EXPECT_EQ(info->getChoice(), 0);
    EXPECT_EQ(infoItems->getNrItems(), 8u);
}

TEST_F(ScreensTest, MainMenuOpensAndClosesTheKeyAndInfoScreensAndStays)
{
    start();
    MainMenu* menu = controller->getMainMenu();
    struct OpenCase {
        const char* what;
        int downs;
        std::vector<SDL_Event> inside;
    };
    const OpenCase cases[] = {
        {"Configure Keys", 3, {keyEvent(SDLK_ESCAPE, true)}},
        {"Infoscreen", 1, {quitEvent(), keyEvent(SDLK_ESCAPE, true)}},
    };
    for (const OpenCase& c : cases) {
        GameState state = GS_MENU;
        for (int i = 0; i < c.downs; ++i)
            pushKeys({SDLK_DOWN});
        pushKeys({SDLK_RETURN});
        push(c.inside);
        menu->handleEvents(&state);
        EXPECT_EQ(state, GS_MENU) << c.what;
        SDL_Event e;
        EXPECT_EQ(SDL_PollEvent(&e), 0) << c.what;
    }
    EXPECT_EQ(menu->getChoice(), 4);
}

// ---- end screen and the sequence after the final boss ----

// The pixels of rows y..y+h of a surface.
std::vector<Uint32> band(SDL_Surface* s, int y, int h)
{
    std::vector<Uint32> out;
    for (int yy = y; yy < y + h; ++yy)
        for (int x = 0; x < s->w; ++x)
            out.push_back(pixelAt(s, x, yy));
    return out;
}

TEST_F(ScreensTest, EndScreenTextsPerMode)
{
    start();
    BitmapFont font(FN_FONT_NUMBERS_TIME);
    struct EndCase {
        const char* what;
        bool arcade;
        bool dead;
        std::string image;
        std::vector<std::string> lines; // at +50, +100 below the image
    };
    const EndCase cases[] = {
        {"arcade", true, true, FN_GAME_OVER, {"SCORE: ", "Kill Rate: 3/7"}},
        {"campaign lost", false, true, FN_YOU_LOSE, {}},
        {"campaign won", false, false, FN_YOU_WIN, {"Kill Rate: 3:7"}},
    };
    for (const EndCase& c : cases) {
        startGame(c.arcade);
        racers->receivePoints(321.0f);
        // Seven enemies come, three of them die.
        for (int i = 0; i < 7; ++i)
            enemys->addEnemy(new Enemy(Vec2(float(50 + 60 * i), 100), Vec2(0, 0), FIGHTER));
        for (int i = 0; i < 3; ++i)
            while (!enemys->getEnemy(unsigned(i))->isDead())
                enemys->getEnemy(unsigned(i))->doDamage(SHOT_NORMAL_HEAVY, 0);
        enemys->deleteExpiredEnemys();
        ASSERT_EQ(enemys->getNrEnemysKilled(), 3);
        ASSERT_EQ(enemys->getNrEnemysGenerated(), 7);
        if (c.dead)
            racers->getRacer(0)->receiveDamage(1000000.0f);
        ASSERT_EQ(racers->bothPlayersDead(), c.dead);
        const std::string score = "SCORE: " + std::to_string(racers->getPointsArcadeMode());

        SDL_Surface* s = currentScreen();
        SDL_FillRect(s, nullptr, 0);
        controller->drawEndScreen();
        SDL_Surface* expected = makeScreenSurface();
        SDL_Surface* image = imageCache.loadSurface(c.image);
        const int top = 240 + image->h / 2;
        SDL_Rect at{Sint16(320 - image->w / 2), Sint16(240 - image->h / 2), 0, 0};
        SDL_BlitSurface(image, nullptr, expected, &at);
        for (size_t i = 0; i < c.lines.size(); ++i)
            font.drawString(expected, 320, top + 50 + 50 * int(i), c.lines[i] == "SCORE: " ? score : c.lines[i], 2);
        EXPECT_EQ(band(s, 240 - image->h / 2, image->h), band(expected, 240 - image->h / 2, image->h)) << c.what;
        EXPECT_EQ(band(s, top + 50, 70), band(expected, top + 50, 70)) << c.what;
        SDL_FreeSurface(expected);
    }
}

TEST_F(ScreensTest, EndScreenLeadsOnByModeAndKey)
{
    start();
    struct LeaveCase {
        const char* what;
        bool arcade;
        SDL_Event event;
        GameState next;
    };
    const LeaveCase cases[] = {
        {"Return after arcade", true, keyEvent(SDLK_RETURN, false), GS_ARCADE_MENU_NEW_SCORE},
        {"Space after arcade", true, keyEvent(SDLK_SPACE, false), GS_ARCADE_MENU_NEW_SCORE},
        {"window close after arcade", true, quitEvent(), GS_ARCADE_MENU_NEW_SCORE},
        {"Return after a campaign", false, keyEvent(SDLK_RETURN, false), GS_MENU},
        {"Escape after a campaign", false, keyEvent(SDLK_ESCAPE, false), GS_MENU},
        {"window close after a campaign", false, quitEvent(), GS_MENU},
    };
    for (const LeaveCase& c : cases) {
        startGame(c.arcade);
        controller->setGameState(GS_GAME_OVER);
        // Presses, other keys and F5 twice leave the screen where it is.
        push({keyEvent(SDLK_RETURN, true), keyEvent(SDLK_a, false), keyEvent(SDLK_F5, false),
              keyEvent(SDLK_F5, false), c.event});
        controller->gameOverScreen();
        EXPECT_EQ(controller->getGameState(), c.next) << c.what;
        EXPECT_FALSE(displayWindow->isFullscreen()) << c.what;
    }
}

// Wrecks still on the ground (those sent away stay listed until the play
// loop's clean-up).
int wrecksOfType(int type)
{
    int n = 0;
    for (unsigned int i = 0; i < wrecks->getNrWrecks(); ++i)
        if (wrecks->getWreck(i)->getType() == type && !wrecks->getWreck(i)->isExpired())
            ++n;
    return n;
}

TEST_F(ScreensTest, BossDestroyedSequenceRunsItsTimelineOnce)
{
    start();
    startGame(false);
    items->addItem(new Item(Vec2(100, 100), Vec2(0, 0), ITEM_HEALTH));
    wrecks->addWreck(new Wreck(Vec2(100, 100), WRECK_FIGHTER));
    // The first explosion's place: y is drawn before x.
    scriptedRand = {100, 500};
    stepPerReading = 10;
    const Uint32 start = now;
    push({keyEvent(SDLK_F5, false), keyEvent(SDLK_F5, false)});
    controller->setGameState(GS_BOSS_DESTROYED);
    controller->bossDestroyedSequence();
    const Uint32 elapsed = now - start;
    EXPECT_EQ(controller->getGameState(), GS_GAME_OVER);
    EXPECT_GT(elapsed, 8000u);
    EXPECT_LT(elapsed, 8200u);
    EXPECT_EQ(wrecksOfType(WRECK_BOSS_1_DESTROYED), 1);
    EXPECT_EQ(wrecksOfType(WRECK_FIGHTER), 0);
    EXPECT_EQ(items->getNrItems(), 0u);
    EXPECT_EQ(shots->getNrShots(), 0u);
    EXPECT_FALSE(controller->isNukeFlashOn());
    // Explosions last 1.5 s: those of the first 3 s are gone by 8 s.
    EXPECT_EQ(explosions->getNrExplosions(), 0u);
    // The you-win screen follows: the racer is alive.
    EXPECT_FALSE(racers->bothPlayersDead());
}

TEST_F(ScreensTest, BossDestroyedSequenceFirstExplosionAndEarlyExits)
{
    start();
    struct ExitCase {
        const char* what;
        SDL_Event event;
    };
    const ExitCase cases[] = {
        {"Escape", keyEvent(SDLK_ESCAPE, false)},
        {"Return", keyEvent(SDLK_RETURN, false)},
        {"window close", quitEvent()},
    };
    for (const ExitCase& c : cases) {
        startGame(false);
        scriptedRand = {100, 500};
        stepPerReading = 1;
        push({c.event});
        controller->setGameState(GS_BOSS_DESTROYED);
        controller->bossDestroyedSequence();
        EXPECT_EQ(controller->getGameState(), GS_MENU) << c.what;
        ASSERT_EQ(explosions->getNrExplosions(), 1u) << c.what;
        EXPECT_EQ(explosions->getExplosion(0)->getPos().getX(), 500.0f) << c.what;
        EXPECT_EQ(explosions->getExplosion(0)->getPos().getY(), 100.0f) << c.what;
        EXPECT_EQ(wrecksOfType(WRECK_BOSS_1_DESTROYED), 0) << c.what;
    }
}

// The end screen and the sequence after the final boss leave on the
// window's close for another screen; a signal ends the game there. In a
// process of its own each: the signal is noted for the process's life.
TEST_F(ScreensTest, ASignalEndsTheGameWhereTheWindowsCloseLeadsToAnotherScreen)
{
    start();
    struct SignalCase {
        const char* what;
        bool arcade;
        GameState state;
    };
    const SignalCase cases[] = {
        {"the end screen of an arcade game", true, GS_GAME_OVER},
        {"the end screen of a campaign", false, GS_GAME_OVER},
        {"the sequence after the final boss", false, GS_BOSS_DESTROYED},
    };
    for (const SignalCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string table = file("cfg/highscore.dat");
        auto r = vntest::runInChild([&] {
            startGame(c.arcade);
            catchQuitSignals();
            controller->setGameState(c.state);
            // The window's close waiting as the signal comes.
            push({quitEvent()});
            raise(SIGTERM);
            stepPerReading = 1;
            if (c.state == GS_GAME_OVER)
                controller->gameOverScreen();
            else
                controller->bossDestroyedSequence();
            if (controller->getGameState() != GS_QUIT)
                _exit(2);
            // The game's loop ends on it, whatever state it is given.
            controller->setGameState(GS_ARCADE_MENU_NEW_SCORE);
            controller->run();
            _exit(controller->getGameState() == GS_QUIT ? 0 : 3);
        });
        EXPECT_TRUE(r.exited) << r.err;
        EXPECT_EQ(r.exitCode, 0) << r.out;
        EXPECT_EQ(file("cfg/highscore.dat"), table);
    }
}

// One F5 per screen: each screen must switch the mode itself, which an even
// number of presses cannot show.
TEST_F(ScreensTest, FullScreenSwitchOnceOnEveryNewScreen)
{
    start();
    const SDL_Event f5 = keyEvent(SDLK_F5, true);
    push({f5, keyEvent(SDLK_ESCAPE, true)});
    gameSettings->settingsDialog(currentScreen());
    EXPECT_TRUE(displayWindow->isFullscreen()) << "key screen";
    push({f5, keyEvent(SDLK_ESCAPE, true)});
    controller->getMainMenu()->getInfoScreen()->run();
    EXPECT_FALSE(displayWindow->isFullscreen()) << "info screen";
    GameState state = GS_ARCADE_MENU;
    push({f5});
    push(typed("ab"));
    push({keyEvent(SDLK_RETURN, true)});
    batches.push_back({keyEvent(SDLK_ESCAPE, true)});
    controller->getArcadeMenu()->run(&state, 9999);
    EXPECT_TRUE(displayWindow->isFullscreen()) << "name entry";
    push({f5, keyEvent(SDLK_ESCAPE, true)});
    controller->getArcadeMenu()->run(&state, -1);
    EXPECT_FALSE(displayWindow->isFullscreen()) << "arcade menu";
    startGame(false);
    controller->setGameState(GS_GAME_OVER);
    push({keyEvent(SDLK_F5, false), keyEvent(SDLK_RETURN, false)});
    controller->gameOverScreen();
    EXPECT_TRUE(displayWindow->isFullscreen()) << "end screen";
    EXPECT_EQ(controller->getGameState(), GS_MENU);
    ASSERT_NE(currentScreen(), nullptr);
}

TEST_F(ScreensTest, FullScreenSwitchTwiceOnEveryNewScreen)
{
    start();
    const SDL_Event f5 = keyEvent(SDLK_F5, true);
    // Key screen.
    push({f5, f5, keyEvent(SDLK_ESCAPE, true)});
    gameSettings->settingsDialog(currentScreen());
    // Info screen.
    push({f5, f5, keyEvent(SDLK_DOWN, true), f5, f5, keyEvent(SDLK_ESCAPE, true)});
    controller->getMainMenu()->getInfoScreen()->run();
    // Arcade menu and the name entry.
    GameState state = GS_ARCADE_MENU;
    push({f5, f5});
    push(typed("ab"));
    push({f5, f5, keyEvent(SDLK_RETURN, true)});
    batches.push_back({f5, f5, keyEvent(SDLK_ESCAPE, true)});
    controller->getArcadeMenu()->run(&state, 9999);
    EXPECT_EQ(state, GS_MENU);
    EXPECT_EQ(controller->getArcadeMenu()->rowText(1), "1. ab: 9999");
    EXPECT_FALSE(displayWindow->isFullscreen());
    ASSERT_NE(currentScreen(), nullptr);
}

} // namespace
