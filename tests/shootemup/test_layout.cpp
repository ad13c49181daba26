// Every screen readable as drawn: each text's glyphs lie on the screen and
// outside the boxes of the other texts, with the longest texts the screens
// can be given (16-letter names, ten-digit points, the widest key name, the
// longest info lines); the title pictures stay clear of the texts and of the
// key screen's rows; the hull and shield bar is wide enough to be seen.
// The screens are drawn on the dummy driver; the fonts report where they
// placed each text (BitmapFont::setPlacementLog).
#include "arcademenu.h"
#include "bitmapfont.h"
#include "difficultymenu.h"
#include "displaywindow.h"
#include "gamecontroller.h"
#include "gameglobals.h"
#include "imagecache.h"
#include "infoscreen.h"
#include "mainmenu.h"
#include "racer.h"
#include "racerlist.h"
#include "resourcenames.h"
#include "settings.h"

#include "gorlaxfixture.h"
#include "screenscript.h"
#include "scriptedgame.h"

#include <cerrno>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

using namespace screens;

// rename can be made to fail with a given error.
namespace renames {
int error = 0;
} // namespace renames

extern "C" int __real_rename(const char* from, const char* to);
extern "C" int __wrap_rename(const char* from, const char* to)
{
    if (renames::error != 0) {
        errno = renames::error;
        return -1;
    }
    return __real_rename(from, to);
}

namespace {

struct Box {
    int x, y, w, h;
    bool holds(int px, int py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};

bool isKey(SDL_Surface* s, int x, int y)
{
    return pixelAt(s, x, y) == 0xFF00FFu;
}

// The font sheets and pictures as their files hold them, to tell ink from
// the colour key.
class Ink {
public:
    ~Ink()
    {
        for (auto& f : files)
            SDL_FreeSurface(f.second);
    }
    SDL_Surface* file(const std::string& name)
    {
        SDL_Surface*& s = files[name];
        if (!s)
            s = SDL_LoadBMP(name.c_str());
        return s;
    }
    // Calls f(x, y) for each screen pixel a text's glyphs put ink on.
    template <typename F>
    void ofText(const PlacedText& t, F f)
    {
        SDL_Surface* sheet = file(t.font->getFileName());
        const int cw = t.font->getCharWidth();
        for (const auto& glyph : t.glyphs)
            for (int py = 0; py < sheet->h; ++py)
                for (int px = 0; px < cw; ++px)
                    if (!isKey(sheet, glyph.first * cw + px, py))
                        f(glyph.second + px, t.top + py);
    }

private:
    std::map<std::string, SDL_Surface*> files;
};

// A picture the screen draws, with the top-left corner it is drawn at.
struct Picture {
    std::string name;
    int x, y;
};

class LayoutTest : public ScriptedGameTest {
protected:
    void SetUp() override
    {
        ScriptedGameTest::SetUp();
        BitmapFont::setPlacementLog(&placed);
    }
    void TearDown() override
    {
        BitmapFont::setPlacementLog(nullptr);
        ScriptedGameTest::TearDown();
    }

    // Texts drawn twice at one place in one colour are one text.
    std::vector<PlacedText> distinctTexts() const
    {
        std::vector<PlacedText> out;
        for (const PlacedText& t : placed) {
            bool seen = false;
            for (const PlacedText& o : out)
                seen = seen
                    || (o.font->getFileName() == t.font->getFileName() && o.text == t.text && o.left == t.left
                        && o.top == t.top);
            if (!seen)
                out.push_back(t);
        }
        return out;
    }

    // The texts drawn since the last check, with the pictures and other
    // boxes of the screen: every glyph pixel on the screen and in no other
    // text's box; every picture's ink in no text's box, no other picture's
    // box and none of the boxes to keep clear.
    void expectReadable(const std::string& screenName, const std::vector<Picture>& pictures = {},
                        const std::vector<Box>& keepClear = {})
    {
        SCOPED_TRACE(screenName);
        const std::vector<PlacedText> texts = distinctTexts();
        placed.clear();
        EXPECT_FALSE(texts.empty());
        std::vector<Box> boxes;
        for (const PlacedText& t : texts)
            boxes.push_back({t.left, t.top, t.width, t.height});
        for (size_t i = 0; i < texts.size(); ++i) {
            int outside = 0;
            std::map<size_t, int> inOther;
            ink.ofText(texts[i], [&](int x, int y) {
                if (x < 0 || y < 0 || x >= SCREEN_WIDTH || y >= SCREEN_HEIGHT)
                    ++outside;
                for (size_t j = 0; j < boxes.size(); ++j)
                    if (j != i && boxes[j].holds(x, y))
                        ++inOther[j];
            });
            EXPECT_EQ(outside, 0) << '"' << texts[i].text << "\" at (" << texts[i].left << ", " << texts[i].top
                                  << ") leaves the screen";
            for (const auto& other : inOther)
                ADD_FAILURE() << '"' << texts[i].text << "\" at (" << texts[i].left << ", " << texts[i].top << ") puts "
                              << other.second << " pixels into \"" << texts[other.first].text << "\" at ("
                              << boxes[other.first].x << ", " << boxes[other.first].y << ")";
        }
        std::vector<Box> pictureBoxes;
        for (const Picture& p : pictures) {
            SDL_Surface* image = ink.file(p.name);
            ASSERT_NE(image, nullptr) << p.name;
            pictureBoxes.push_back({p.x, p.y, image->w, image->h});
        }
        for (size_t i = 0; i < pictures.size(); ++i) {
            const Picture& p = pictures[i];
            SDL_Surface* image = ink.file(p.name);
            std::vector<Box> clear = boxes;
            clear.insert(clear.end(), keepClear.begin(), keepClear.end());
            for (size_t j = 0; j < pictureBoxes.size(); ++j)
                if (j != i)
                    clear.push_back(pictureBoxes[j]);
            int covered = 0;
            for (int y = 0; y < image->h; ++y)
                for (int x = 0; x < image->w; ++x)
                    if (!isKey(image, x, y))
                        for (const Box& b : clear)
                            covered += b.holds(p.x + x, p.y + y) ? 1 : 0;
            EXPECT_EQ(covered, 0) << p.name << " at (" << p.x << ", " << p.y
                                  << ") lies under a text, a row or another picture";
        }
    }

    // The title as the main, difficulty and key screens draw it.
    Picture title()
    {
        SDL_Surface* t = ink.file(FN_TITLE_IMAGE);
        return {FN_TITLE_IMAGE, SCREEN_WIDTH / 2 - t->w / 2, 0};
    }

    std::vector<PlacedText> placed;
    Ink ink;
};

// A table whose rows are as wide as rows get: 16-letter names, ten-digit
// points, and the eleven characters of the lowest int in the tenth row.
std::string widestTable(int lastPoints)
{
    std::string s;
    for (int i = 1; i <= 10; ++i) {
        s += "NAME_" + std::to_string(i) + "=" + std::string(16, 'W') + "\n";
        s += "POINTS_" + std::to_string(i) + "=" + (i < 10 ? "2147483647" : std::to_string(lastPoints)) + "\n";
    }
    return s;
}

TEST_F(LayoutTest, MainMenu)
{
    start();
    EXPECT_TRUE(placed.empty()) << "the game draws texts while it starts";
    controller->getMainMenu()->draw();
    expectReadable("main menu", {title()});
}

TEST_F(LayoutTest, DifficultyMenuForOneAndTwoPlayers)
{
    start();
    DifficultyMenu* menu = controller->getDifficultyMenu();
    for (bool onePlayer : {true, false}) {
        GameState state = GS_DIFFICULTY_MENU;
        pushKeys({SDLK_ESCAPE});
        menu->run(&state, onePlayer);
        placed.clear();
        // The last entry is the widest and sits lowest, beside the hints.
        for (int i = 0; i < 4; ++i)
            pushKeys({SDLK_DOWN});
        menu->handleEvents(&state);
        menu->draw();
        expectReadable(onePlayer ? "one-player ship menu" : "two-player ship menu", {title()});
    }
}

TEST_F(LayoutTest, EveryInfoPage)
{
    start();
    InfoScreen* info = controller->getMainMenu()->getInfoScreen();
    for (int page = 0; page < 15; ++page) {
        ASSERT_EQ(info->getChoice(), page);
        info->draw();
        expectReadable("info page " + std::to_string(page));
        pushKeys({SDLK_DOWN});
        info->handleEvents();
    }
}

TEST_F(LayoutTest, KeyScreenWithTheWidestKeyNames)
{
    // Every event bound to the key whose name is the longest.
    start();
    int widest = 0;
    for (int code = 0; code < 1100; ++code)
        if (gameSettings->getKeyName(code).size() > gameSettings->getKeyName(widest).size())
            widest = code;
    ASSERT_GE(gameSettings->getKeyName(widest).size(), 12u);
    std::string keys;
    for (const char* player : {"PLAYER0-", "PLAYER1-"})
        for (const char* event : {"UP", "DOWN", "LEFT", "RIGHT", "CHOOSE-WEAPON", "CHOOSE-SPECIALS", "FIRE",
                                  "FIRE-SPECIAL"})
            keys += std::string(player) + event + "=" + std::to_string(widest) + "\n";
    write("cfg/gorlax.cfg", keys);
    gameSettings->loadKeys();
    ASSERT_EQ(gameSettings->getBinding(1, PE_FIRE_SPECIALS), widest);

    // The rows' label and key field backgrounds, which the title must not
    // show through.
    BitmapFont small(FN_FONT_SETTINGS_SMALL);
    std::vector<Box> rows;
    for (int e = 0; e < 8; ++e) {
        const int y = 150 + e * (small.getCharHeight() + 5);
        for (int left : {0, SCREEN_WIDTH / 2 - 10}) {
            rows.push_back({left + 15, y - 1, 155, 14});
            rows.push_back({left + 175, y - 1, 100, 14});
        }
    }
    SDL_Surface* s = currentScreen();
    // Finish selected, then a key field selected, then capturing it.
    gameSettings->drawDialog(s, false);
    expectReadable("key screen", {title()}, rows);
    push({keyEvent(SDLK_DOWN, true), keyEvent(SDLK_TAB, true), keyEvent(SDLK_ESCAPE, true)});
    gameSettings->settingsDialog(s);
    ASSERT_EQ(gameSettings->getSelectedRow(), 8);
    placed.clear();
    gameSettings->loadKeys();
    gameSettings->drawDialog(s, false);
    expectReadable("key screen, a field selected", {title()}, rows);
    gameSettings->drawDialog(s, true);
    expectReadable("key screen, capturing", {title()}, rows);
}

TEST_F(LayoutTest, ArcadeTableAndNameEntry)
{
    write("cfg/highscore.dat", widestTable(-2147483647 - 1));
    start();
    ArcadeMenu* menu = controller->getArcadeMenu();
    ASSERT_EQ(menu->rowText(10), "10. " + std::string(16, 'W') + ": -2147483648");
    SDL_Surface* logo = ink.file(FN_ARCADE_LOGO);
    const Picture arcadeLogo{FN_ARCADE_LOGO, SCREEN_WIDTH / 2 - logo->w / 2, 0};
    for (SDLKey move : {SDLK_UNKNOWN, SDLK_DOWN}) {
        GameState state = GS_ARCADE_MENU;
        pushKeys({move});
        menu->handleEvents(&state);
        placed.clear();
        menu->draw();
        expectReadable("arcade table", {arcadeLogo});
    }

    // A score that becomes the best: the table while the name is typed, the
    // request and a 16-letter name.
    write("cfg/highscore.dat", widestTable(0));
    delete controller;
    start();
    push(typed("wwwwwwwwwwwwwwwwww"));
    batches.push_back({keyEvent(SDLK_RETURN, true)});
    controller->getArcadeMenu()->insertHighscore(2147483647);
    ASSERT_EQ(controller->getArcadeMenu()->rowText(1), "1. " + std::string(16, 'w') + ": 2147483647");
    bool nameShown = false;
    for (const PlacedText& t : placed)
        nameShown = nameShown || t.text == std::string(16, 'w');
    EXPECT_TRUE(nameShown);
    expectReadable("name entry", {arcadeLogo});
}

TEST_F(LayoutTest, ArcadeTableSayingTheScoreWasNotSaved)
{
    // A damaged file that cannot be set aside, for the longest reason a
    // rename gives: the longest notice under the table.
    write("cfg/gorlax.cfg", defaultKeyFile);
    write("cfg/highscore.dat", "junk\n");
    renames::error = ELOOP;
    start();
    push(typed("wwwwwwwwwwwwwwwwww"));
    batches.push_back({keyEvent(SDLK_RETURN, true)});
    ArcadeMenu* menu = controller->getArcadeMenu();
    menu->insertHighscore(2147483647);
    renames::error = 0;
    ASSERT_EQ(menu->getScoreNotSaved(), "./cfg/highscore.dat cannot be set aside: Too many levels of symbolic links");
    SDL_Surface* logo = ink.file(FN_ARCADE_LOGO);
    SDL_Surface* ship = ink.file(FN_LIGHT_FIGHTER_1_ICON);
    const std::vector<Picture> pictures = {{FN_ARCADE_LOGO, SCREEN_WIDTH / 2 - logo->w / 2, 0},
                                           {FN_LIGHT_FIGHTER_1_ICON, 100 - ship->w / 2, 340 - ship->h / 2}};
    placed.clear();
    menu->draw();
    bool noticeShown = false;
    for (const PlacedText& t : placed)
        noticeShown = noticeShown || t.text == menu->getScoreNotSaved();
    EXPECT_TRUE(noticeShown);
    expectReadable("arcade table with the notice", pictures);
}

struct TableNoticeCase {
    const char* what;
    void (*make)(const vntest::TempDir& folder);
    // The notice's second line as drawn: whole, or its end after "...".
    std::string shown;
    bool cutShort;
};

TEST_F(LayoutTest, ArcadeTableSayingTheTableCannotBeReadOrLocked)
{
    const TableNoticeCase cases[] = {
        {"a folder in the table's place",
         [](const vntest::TempDir& folder) { folder.write("cfg/highscore.dat/inside", "x\n"); },
         "./cfg/highscore.dat: Is a directory", false},
        // The lock file's name, below folders of long names, is longer than
        // the screen is wide.
        {"a lock that cannot be taken, far down",
         [](const vntest::TempDir& folder) {
             const std::string far = std::string(40, 'd') + "/" + std::string(40, 'e');
             folder.write(far + "/scores.dat", "");
             std::filesystem::create_directory(folder.file(far + "/scores.dat.lock"));
             std::filesystem::create_symlink("../" + far + "/scores.dat", folder.file("cfg/highscore.dat"));
         },
         "/scores.dat.lock: Is a directory", true},
    };
    write("cfg/gorlax.cfg", defaultKeyFile);
    SDL_Surface* logo = ink.file(FN_ARCADE_LOGO);
    SDL_Surface* ship = ink.file(FN_LIGHT_FIGHTER_1_ICON);
    const std::vector<Picture> pictures = {{FN_ARCADE_LOGO, SCREEN_WIDTH / 2 - logo->w / 2, 0},
                                           {FN_LIGHT_FIGHTER_1_ICON, 100 - ship->w / 2, 340 - ship->h / 2}};
    for (const TableNoticeCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(folder.dir().file("cfg/highscore.dat"));
        c.make(folder.dir());
        delete controller;
        start();
        ArcadeMenu* menu = controller->getArcadeMenu();
        // The lock is taken as the table is mended or saved.
        push(typed("wwwwwwwwwwwwwwwwww"));
        batches.push_back({keyEvent(SDLK_RETURN, true)});
        menu->insertHighscore(c.cutShort ? 2147483647 : -1);
        placed.clear();
        menu->draw();
        bool noticeShown = false;
        for (const PlacedText& t : placed) {
            const bool ends = t.text.size() >= c.shown.size()
                && t.text.compare(t.text.size() - c.shown.size(), c.shown.size(), c.shown) == 0;
            noticeShown = noticeShown || (c.cutShort ? ends && t.text.rfind("...", 0) == 0 : t.text == c.shown);
        }
        EXPECT_TRUE(noticeShown);
        expectReadable("arcade table with the notice", pictures);
    }
}

TEST_F(LayoutTest, EndScreens)
{
    start();
    for (bool arcade : {true, false}) {
        startGame(arcade);
        racers->receivePoints(2000000000.0f);
        placed.clear();
        controller->drawEndScreen();
        expectReadable(arcade ? "arcade end screen" : "campaign end screen");
    }
}

// A player's bar, measured on the screen: the lit run of its middle row.
int litRun(SDL_Surface* s, int x, int y, int step)
{
    int n = 0;
    while (x >= 0 && x < s->w && pixelAt(s, x, y) != 0) {
        ++n;
        x += step;
    }
    return n;
}

TEST_F(LayoutTest, StatusDisplaysInPlay)
{
    start();
    SDL_Surface* bar = ink.file(FN_HITPOINTS_STAT);
    const int barLeft[2] = {5, SCREEN_WIDTH - bar->w - 15};
    for (bool arcade : {false, true}) {
        SCOPED_TRACE(arcade ? "arcade" : "two-player campaign");
        startGame(arcade, arcade);
        racers->receivePoints(2000000000.0f);
        SDL_Surface* s = currentScreen();
        SDL_FillRect(s, nullptr, 0);
        placed.clear();
        racers->drawStats(s);
        if (arcade)
            controller->drawPoints();
        else
            controller->drawTime();

        // Full hull and shield fill the bar, at least a fifth of the screen.
        const int players = arcade ? 1 : 2;
        EXPECT_GE(litRun(s, barLeft[0], 5 + bar->h / 2, 1) * 5, SCREEN_WIDTH);
        if (players == 2) {
            EXPECT_GE(litRun(s, barLeft[1] + bar->w - 1, 5 + bar->h / 2, -1) * 5, SCREEN_WIDTH);
        }
        std::vector<Picture> pictures;
        for (int p = 0; p < players; ++p)
            pictures.push_back({FN_HITPOINTS_STAT, barLeft[p], 5});
        if (players == 2) {
            ASSERT_EQ(racers->getRacer(1)->getShipType(), HEAVY_FIGHTER);
            SDL_Surface* heavy = ink.file(FN_HEAVY_FIGHTER_2_SMALL);
            pictures.push_back({FN_LIGHT_FIGHTER_1_SMALL, bar->w + 10, 2});
            pictures.push_back({FN_HEAVY_FIGHTER_2_SMALL, SCREEN_WIDTH - (bar->w + heavy->w) - 20, 2});
        }
        expectReadable("status displays", pictures);
    }
}

} // namespace
