#include "arcademenu.h"

#include "audiomixer.h"
#include "bitmapfont.h"
#include "displaywindow.h"
#include "imagecache.h"
#include "menuscreen.h"
#include "options.h"
#include "resourcenames.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <sys/stat.h>
#include <unistd.h>

const char* const arcadeMenuEntries[2] = {"FIGHT", "Back to Main Menu"};

namespace {

struct DefaultRow {
    const char* name;
    int points;
};

const DefaultRow defaultTable[10] = {
    {"GORLAX", 1666}, {"VELMARIND", 1000}, {"TRASKUL", 1000}, {"FOLMARIS", 1000}, {"PELLIMASTRO", 1000},
    {"ZYMB", 666},    {"OXU", 500},        {"MILTAR", 400},   {"ZAN-TOK", 300},   {"WE WIN", 200},
};

std::string nameKey(int row)
{
    return "NAME_" + toText(row);
}

std::string pointsKey(int row)
{
    return "POINTS_" + toText(row);
}

const unsigned int maxNameLength = 16;

// Points as a table holds them: digits, perhaps after blanks and a sign.
bool isPoints(const std::string& text)
{
    const std::string::size_type start = text.find_first_not_of(" \t");
    if (start == std::string::npos)
        return false;
    const std::string::size_type digit = text[start] == '-' || text[start] == '+' ? start + 1 : start;
    return digit < text.size() && text[digit] >= '0' && text[digit] <= '9';
}

// A row's points. A number past the int range is read as the end of the
// range on its side, so that the row keeps its place in the order.
bool readPoints(const Options& table, int row, int& points)
{
    return table.getClampedInt(pointsKey(row), points);
}

// A table holds at least one of its rows: a name, or points that are a
// number. Anything else in the file's place (random bytes, another file)
// is no table.
bool holdsARow(const Options& table)
{
    for (int row = 1; row <= 10; ++row) {
        std::string text;
        if (table.exist(nameKey(row)) || (table.getString(pointsKey(row), text) && isPoints(text)))
            return true;
    }
    return false;
}

bool hasContent(const std::string& fileName)
{
    struct stat st;
    return stat(fileName.c_str(), &st) == 0 && st.st_size > 0;
}

// The first name beside the file that is not taken: an earlier damaged
// file set aside is kept too.
std::string setAsideName(const std::string& fileName)
{
    std::string name = fileName + ".damaged";
    for (int n = 2; access(name.c_str(), F_OK) == 0; ++n)
        name = fileName + ".damaged-" + toText(n);
    return name;
}

} // namespace

ArcadeMenu::ArcadeMenu(SDL_Surface*)
{
    arcadeLogo = imageCache.loadSurface(FN_ARCADE_LOGO);
    menuIcon = imageCache.loadSurface(FN_MENU_ICON);
    lightFighterIcon1 = imageCache.loadSurface(FN_LIGHT_FIGHTER_1_ICON);
    heavyFighterIcon1 = imageCache.loadSurface(FN_HEAVY_FIGHTER_1_ICON);
    fontWhite = new BitmapFont(FN_FONT_PATH_INTRO);
    fontLightBlue = new BitmapFont(FN_FONT_PATH_INTRO_HIGHLIGHTED);
    sampleChoose = mixer.loadSample(FN_SOUND_ARCADE_CHOOSE, 100);
    sampleAlarm = mixer.loadSample(FN_SOUND_ARCADE_ALARM, 60);
    choice = 0;
    player1LightFighter = true;
    fontNotice = new BitmapFont(FN_FONT_NOTICE);
    fontNoticeSmall = new BitmapFont(FN_FONT_NOTICE_SMALL);
    nameRow = 0;
    keepAsideBeforeSave = false;

    highscore = new Options(FN_HIGHSCORE);
    // The default table must not be written over a file that still holds
    // something, nor a save drop lines it could not read: one broken line
    // would cost the player the whole table.
    if (hasContent(FN_HIGHSCORE)) {
        if (!holdsARow(*highscore))
            setAsideDamagedTable("holds no scores");
        else if (!highscore->exist(pointsKey(1)))
            setAsideDamagedTable("lacks the points of its first row");
        else if (highscore->getUnreadLines() > 0)
            keepAsideBeforeSave = true;
    }
    if (!highscore->exist(pointsKey(1))) {
        std::cout << "Creating the highscore..." << std::endl;
        for (int row = 1; row <= 10; ++row) {
            highscore->setString(defaultTable[row - 1].name, nameKey(row));
            highscore->setInt(defaultTable[row - 1].points, pointsKey(row));
        }
        // A failure is told on standard output; the table screen speaks
        // of it only once a score is lost.
        saveTable();
    }
}

void ArcadeMenu::setAsideDamagedTable(const char* damage)
{
    // Its junk would otherwise be read and written back with every score;
    // renamed, not deleted, in case it is something the player wants back.
    const std::string keptAs = setAsideName(FN_HIGHSCORE);
    if (rename(FN_HIGHSCORE.c_str(), keptAs.c_str()) == 0) {
        std::cout << "The high-score file " << FN_HIGHSCORE << " " << damage << ": it is kept as " << keptAs
                  << " and a new table is started." << std::endl;
    } else {
        const char* reason = strerror(errno);
        std::cout << "The high-score file " << FN_HIGHSCORE << " " << damage << " and cannot be set aside ("
                  << reason << "): it is left alone, and the scores of this run are not saved." << std::endl;
        cannotSave = FN_HIGHSCORE + " cannot be set aside: " + reason;
    }
    highscore->clear();
}

std::string ArcadeMenu::saveTable()
{
    if (!cannotSave.empty())
        return cannotSave;
    if (keepAsideBeforeSave) {
        // A second name for the file as it is: the save then replaces only
        // the table's name, and the lines it could not read stay there.
        const std::string keptAs = setAsideName(FN_HIGHSCORE);
        const bool linked = link(FN_HIGHSCORE.c_str(), keptAs.c_str()) == 0;
        if (!linked && errno != ENOENT) {
            const std::string failure = keptAs + ": " + strerror(errno);
            std::cout << "The high-score file " << FN_HIGHSCORE
                      << " has lines that cannot be read and cannot be kept as " << failure
                      << ": the table is not saved." << std::endl;
            return failure;
        }
        if (linked)
            std::cout << "The high-score file " << FN_HIGHSCORE << " has lines that cannot be read: it is kept as "
                      << keptAs << " before the table is saved." << std::endl;
        keepAsideBeforeSave = false;
    }
    if (highscore->saveFile(FN_HIGHSCORE) != 0)
        return highscore->getSaveFailure();
    return std::string();
}

ArcadeMenu::~ArcadeMenu()
{
    // Every change of the table was saved when it was made; saving again
    // here would only rewrite the file on the way out.
    delete highscore;
    delete fontWhite;
    delete fontLightBlue;
    delete fontNotice;
    delete fontNoticeSmall;
}

void ArcadeMenu::run(GameState* gameState, int points)
{
    choice = 0;
    insertHighscore(points);
    *gameState = GS_ARCADE_MENU;
    draw();
    while (*gameState == GS_ARCADE_MENU) {
        handleEvents(gameState);
        draw();
        SDL_Delay(50);
    }
}

void ArcadeMenu::insertHighscore(int points)
{
    // -1 stands for "no new score": it must never enter a table whose last
    // row is missing or negative.
    if (points < 0)
        return;
    int last = -1;
    readPoints(*highscore, 10, last);
    if (points < last)
        return;
    int newRow = 0;
    for (int row = 1; row <= 10 && newRow == 0; ++row) {
        int rowPoints = -1;
        readPoints(*highscore, row, rowPoints);
        if (rowPoints <= points)
            newRow = row;
    }
    if (newRow != 0) {
        for (int k = 10; k > newRow; --k) {
            // A damaged table's missing row moves down as an empty one.
            std::string name, rowPoints = "0";
            highscore->getString(nameKey(k - 1), name);
            highscore->getString(pointsKey(k - 1), rowPoints);
            highscore->setString(rowPoints, pointsKey(k));
            highscore->setString(name, nameKey(k));
        }
        highscore->setInt(points, pointsKey(newRow));
        highscore->setString("? ? ? ?", nameKey(newRow));
        enterName(newRow);
    }
    // Shown under the table until a save works: the table on the screen is
    // not the one a restart would show.
    scoreNotSaved = saveTable();
}

std::string ArcadeMenu::rowText(int row) const
{
    // A missing first row shows "UNKNOWN" and 0, a missing later value that
    // of the row above.
    std::string name = "UNKNOWN";
    int points = 0;
    for (int i = 1; i <= row; ++i) {
        highscore->getString(nameKey(i), name);
        readPoints(*highscore, i, points);
    }
    return toText(row) + ". " + name + ": " + toText(points);
}

void ArcadeMenu::drawRows(SDL_Surface* screen, int highlightedRow)
{
    clearMenuScreen(screen);
    blitAt(arcadeLogo, screen, screen->w / 2 - arcadeLogo->w / 2, 0);
    for (int row = 1; row <= 10; ++row) {
        const BitmapFont* font = row == highlightedRow ? fontLightBlue : fontWhite;
        font->drawString(screen, 230, 25 * row + 40, rowText(row), 0);
    }
}

void ArcadeMenu::draw()
{
    SDL_Surface* screen = currentScreen();
    drawRows(screen, 1);
    for (int j = 0; j < 2; ++j)
        drawMenuEntry(screen, menuIcon, fontWhite, fontLightBlue, 340 + 40 * j, arcadeMenuEntries[j], j == choice);
    fontWhite->drawString(screen, 50, 270, "Player 1", 0);
    drawShipChoice(screen, fontLightBlue, 100, player1LightFighter ? lightFighterIcon1 : heavyFighterIcon1,
                   "Press \"1\"");
    if (!scoreNotSaved.empty()) {
        fontNotice->drawString(screen, 230, 425, "The score could not be saved:", 0);
        // Below the entries, left-aligned with them; a long reason starts
        // further left rather than run off the screen.
        const int width = int(scoreNotSaved.size()) * fontNoticeSmall->getCharWidth();
        const int x = std::max(5, std::min(230, screen->w - 5 - width));
        fontNoticeSmall->drawString(screen, x, 452, scoreNotSaved, 0);
    }
    SDL_Flip(screen);
}

void ArcadeMenu::handleEvents(GameState* gameState)
{
    SDLKey key;
    while (pollMenuKey(gameState, key)) {
        switch (key) {
        case SDLK_RETURN:
            if (choice == 0) {
                mixer.playSample(sampleAlarm, 0);
                difficultyLevel = 4;
                *gameState = GS_PLAY;
            } else {
                *gameState = GS_MENU;
            }
            break;
        case SDLK_ESCAPE:
            *gameState = GS_MENU;
            break;
        case SDLK_1:
            player1LightFighter = !player1LightFighter;
            break;
        case SDLK_UP:
            mixer.playSample(sampleChoose, 0);
            choice = (choice + 1) % 2;
            break;
        case SDLK_DOWN:
            mixer.playSample(sampleChoose, 0);
            choice = (choice + 1) % 2;
            break;
        default:
            handleMenuScreenKey(key);
            break;
        }
    }
}

void ArcadeMenu::drawNameEntry(SDL_Surface* screen)
{
    drawRows(screen, nameRow);
    fontLightBlue->drawString(screen, 320, 340, "CONGRATULATION - Enter your worthy name!", 2);
}

void ArcadeMenu::enterName(int row)
{
    nameRow = row;
    drawNameEntry(currentScreen());
    std::string name;
    while (!readNameKeys(name)) {
        drawName(name);
        SDL_Flip(currentScreen());
        SDL_Delay(50);
    }
    highscore->setString(name, nameKey(row));
}

bool ArcadeMenu::readNameKeys(std::string& name)
{
    bool finished = false;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        // Closing the window does nothing here: the name comes first.
        if (event.type != SDL_KEYDOWN)
            continue;
        const SDLKey key = event.key.keysym.sym;
        switch (key) {
        case SDLK_BACKSPACE:
            if (!name.empty())
                name.erase(name.size() - 1);
            break;
        case SDLK_RETURN:
            finished = true;
            break;
        case SDLK_F5:
        case SDLK_F7:
            handleMenuScreenKey(key);
            // A full-screen switch starts on a blank surface: show the table again.
            if (key == SDLK_F5 && displayWindow)
                drawNameEntry(currentScreen());
            break;
        default:
            if (name.size() >= maxNameLength)
                break;
            if (key >= SDLK_a && key <= SDLK_z) {
                // The modifiers as they were at this key: by the time a
                // batch of keys is read, Shift may already be up again.
                const bool shift = (event.key.keysym.mod & (KMOD_LSHIFT | KMOD_RSHIFT)) != 0;
                name += char((shift ? 'A' : 'a') + (key - SDLK_a));
            } else if (key == SDLK_SPACE) {
                name += ' ';
            }
            break;
        }
    }
    return finished;
}

void ArcadeMenu::drawName(const std::string& name)
{
    SDL_Surface* screen = currentScreen();
    SDL_Rect box;
    box.x = 150;
    box.y = 380;
    box.w = 400;
    box.h = 40;
    SDL_FillRect(screen, &box, SDL_MapRGB(screen->format, 0, 0, 0));
    fontLightBlue->drawString(screen, 320, 380, name, 2);
}
