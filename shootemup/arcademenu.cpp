#include "arcademenu.h"

#include "audiomixer.h"
#include "bitmapfont.h"
#include "displaywindow.h"
#include "filelock.h"
#include "imagecache.h"
#include "menuscreen.h"
#include "options.h"
#include "quitsignal.h"
#include "resourcenames.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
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

// A row of the table whose points read: its name and its points as the file
// holds them, and their value.
struct TableRow {
    std::string name;
    std::string points;
    int value;
};

// The rows whose points read, in the table's order. unreadable: the rows
// that hold a name or points but no points that read.
std::vector<TableRow> rowsThatRead(const Options& table, std::vector<int>& unreadable)
{
    std::vector<TableRow> rows;
    unreadable.clear();
    for (int row = 1; row <= 10; ++row) {
        TableRow r{std::string(), std::string(), 0};
        const bool named = table.getString(nameKey(row), r.name);
        if (table.getString(pointsKey(row), r.points) && isPoints(r.points)) {
            readPoints(table, row, r.value);
            rows.push_back(r);
        } else if (named || table.exist(pointsKey(row))) {
            unreadable.push_back(row);
        }
    }
    return rows;
}

// The lines of the rows given as the file holds them, a comma between two.
std::string rowLines(const Options& table, const std::vector<int>& rows)
{
    std::string lines;
    for (const int row : rows) {
        for (const std::string& key : {nameKey(row), pointsKey(row)}) {
            std::string value;
            if (table.getString(key, value))
                lines += (lines.empty() ? "" : ", ") + key + "=" + value;
        }
    }
    return lines;
}

// Where a score enters the rows, or -1 when it does not: above the first row
// with at most its points (ties go above), or below the last while there are
// fewer than ten. A full table takes no score below its tenth row.
int placeOf(const std::vector<TableRow>& rows, int points)
{
    if (points < 0 || (rows.size() >= 10 && points < rows[9].value))
        return -1;
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].value <= points)
            return int(i);
    return rows.size() < 10 ? int(rows.size()) : -1;
}

// The rows as the table's rows 1 to n; the other keys of the file stay.
void writeRows(Options& table, const std::vector<TableRow>& rows)
{
    for (int row = 1; row <= 10; ++row) {
        table.remove(nameKey(row));
        table.remove(pointsKey(row));
    }
    for (size_t i = 0; i < rows.size() && i < 10; ++i) {
        table.setString(rows[i].name, nameKey(int(i) + 1));
        table.setString(rows[i].points, pointsKey(int(i) + 1));
    }
}

// The file the table's name stands for: the one its links name, when it is
// a link, so that setting it aside or saving leaves the link in place.
std::string tableFile()
{
    std::string file;
    return fileBehindLinks(FN_HIGHSCORE, file) ? file : FN_HIGHSCORE;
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
    highscore = nullptr;
    loadTable();
}

void ArcadeMenu::loadTable()
{
    // Read without the lock: a save replaces the file whole, by a rename.
    // (Where it rewrites it in place instead, what is read meanwhile is only
    // shown: every save reads the table again under the lock.)
    readTable();
    if (!unreadableReason.empty() || (highscore->exist(pointsKey(1)) && holdsARow(*highscore)))
        return;
    // Missing or damaged: mended under the lock, as it is then (another game
    // may have made it meanwhile).
    const auto lock = lockTable();
    if (quitSignalled())
        return;
    if (access(FN_HIGHSCORE.c_str(), F_OK) == 0)
        readTable();
    if (!unreadableReason.empty())
        return;
    // A failure is told on standard output; the table screen speaks of it
    // only once a score is lost.
    if (mendTable() && cannotSave.empty())
        highscore->saveFile(FN_HIGHSCORE);
}

std::unique_ptr<FileLock> ArcadeMenu::lockTable(const std::function<void(SDL_Surface*)>& drawScreen)
{
    // Beside the file the table's name stands for: games whose tables link
    // one shared file take turns on it. Made anew, it may be taken by every
    // player who may write that file.
    const std::string file = tableFile();
    auto lock = std::make_unique<FileLock>(file + ".lock", file, [this, drawScreen](const std::string& held) {
        answerWhileWaiting(held, drawScreen);
    });
    // In the order they came, before any that come later.
    for (SDL_Event& event : keptEvents)
        SDL_PushEvent(&event);
    keptEvents.clear();
    lockFailure = lock->failure();
    // A quit signal that ended the wait for another game's lock ends the
    // game: nothing is read or saved, and nothing is told.
    if (!lockFailure.empty() && !toldLockFailure && !quitSignalled()) {
        std::cout << "The high-score file " << FN_HIGHSCORE << " cannot be locked (" << lockFailure
                  << "): it is read and saved without the lock." << std::endl;
        toldLockFailure = true;
    }
    return lock;
}

void ArcadeMenu::answerWhileWaiting(const std::string& held, const std::function<void(SDL_Surface*)>& drawScreen)
{
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_KEYDOWN && handleMenuScreenKey(event.key.keysym.sym))
            continue;
        if (event.type == SDL_KEYDOWN || event.type == SDL_QUIT)
            keptEvents.push_back(event);
    }
    SDL_Surface* screen = currentScreen();
    if (!screen)
        return;
    // Drawn anew each time: a full-screen switch starts on a blank surface.
    if (drawScreen) {
        drawScreen(screen);
        drawNotice(screen, "Waiting for the table's lock:", held);
    }
    SDL_Flip(screen);
}

void ArcadeMenu::readTable()
{
    if (highscore)
        highscore->reload();
    else
        highscore = new Options(FN_HIGHSCORE);
    // A file that is there but cannot be read holds scores all the same
    // (another player's, say, that this one may not read): it is neither set
    // aside nor written over. The game plays on the default rows, in memory.
    const int error = highscore->getReadError();
    unreadableReason = error != 0 && error != ENOENT ? strerror(error) : "";
    if (unreadableReason.empty())
        return;
    if (unreadableReason != toldUnreadable) {
        std::cout << "The high-score file " << FN_HIGHSCORE << " cannot be read (" << unreadableReason
                  << "): it is left alone, and no score is saved while it cannot be read." << std::endl;
        toldUnreadable = unreadableReason;
    }
    putDefaultRows();
}

void ArcadeMenu::putDefaultRows()
{
    for (int row = 1; row <= 10; ++row) {
        highscore->setString(defaultTable[row - 1].name, nameKey(row));
        highscore->setInt(defaultTable[row - 1].points, pointsKey(row));
    }
}

bool ArcadeMenu::mendTable()
{
    // The default table must not be written over a file that still holds
    // something: one broken line would cost the player the whole table.
    if (hasContent(FN_HIGHSCORE)) {
        if (!holdsARow(*highscore))
            setAsideDamagedTable("holds no scores");
        else if (!highscore->exist(pointsKey(1)))
            setAsideDamagedTable("lacks the points of its first row");
    }
    if (highscore->exist(pointsKey(1)))
        return false;
    std::cout << "Creating the highscore..." << std::endl;
    putDefaultRows();
    return true;
}

void ArcadeMenu::setAsideDamagedTable(const char* damage)
{
    // Its junk would otherwise be read and written back with every score;
    // renamed, not deleted, in case it is something the player wants back.
    const std::string file = tableFile();
    const std::string keptAs = setAsideName(file);
    if (rename(file.c_str(), keptAs.c_str()) == 0) {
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

int ArcadeMenu::enterRow(int points, const std::string& name)
{
    std::vector<int> unreadable;
    std::vector<TableRow> rows = rowsThatRead(*highscore, unreadable);
    const int at = placeOf(rows, points);
    if (at < 0)
        return 0;
    rows.insert(rows.begin() + at, TableRow{name, toText(points), points});
    if (rows.size() > 10)
        rows.pop_back();
    // Rows whose points do not read are left out: written back they would
    // be given points they never had. The file they were in is kept first.
    writeRows(*highscore, rows);
    return at + 1;
}

void ArcadeMenu::enterUnsavedScores()
{
    for (const UnsavedScore& score : unsavedScores)
        enterRow(score.points, score.name);
}

std::string ArcadeMenu::saveScores(const std::function<void(SDL_Surface*)>& drawScreen)
{
    if (!cannotSave.empty())
        return cannotSave;
    // The table as it is on the disk now, under the lock: another game in
    // the same folder may have saved its scores since this one read it.
    const auto lock = lockTable(drawScreen);
    // The score is lost with the game, as any quit loses it.
    if (quitSignalled())
        return "the game was ended before the table was saved";
    readTable();
    if (!unreadableReason.empty()) {
        enterUnsavedScores();
        return FN_HIGHSCORE + " cannot be read: " + unreadableReason;
    }
    mendTable();
    if (!cannotSave.empty()) {
        enterUnsavedScores();
        return cannotSave;
    }
    std::vector<int> unreadable;
    rowsThatRead(*highscore, unreadable);
    const std::string unreadableLines = rowLines(*highscore, unreadable);
    enterUnsavedScores();
    droppedRows.clear();
    // Lines without "=" are no entries: the reader passes over them, and a
    // save leaves them out, as it does for every option file. A row whose
    // points do not read is left out of the table saved: a second name for
    // the file as it is then replaces only the table's name, and the row
    // stays there.
    if (!unreadable.empty()) {
        const char* damage = "has rows whose points cannot be read";
        const std::string file = tableFile();
        const std::string keptAs = setAsideName(file);
        const bool linked = link(file.c_str(), keptAs.c_str()) == 0;
        const int error = errno;
        if (!linked && error != ENOENT) {
            const std::string failure = keptAs + ": " + strerror(error);
            // A folder where no copy can be made: the rows that read are
            // saved, and those left out are told, rather than no score ever
            // being saved there again.
            if (error != EACCES && error != EPERM) {
                std::cout << "The high-score file " << FN_HIGHSCORE << " " << damage << " and cannot be kept as "
                          << failure << ": the table is not saved." << std::endl;
                return failure;
            }
            droppedRows = unreadableLines;
            std::cout << "The high-score file " << FN_HIGHSCORE << " " << damage << " and cannot be kept as "
                      << failure << ": the table is saved without them (" << droppedRows << ")." << std::endl;
        }
        if (linked)
            std::cout << "The high-score file " << FN_HIGHSCORE << " " << damage << ": it is kept as " << keptAs
                      << " before the table is saved." << std::endl;
    }
    if (highscore->saveFile(FN_HIGHSCORE) != 0) {
        droppedRows.clear();
        return highscore->getSaveFailure();
    }
    unsavedScores.clear();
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
    if (quitSignalled()) {
        *gameState = GS_QUIT;
        return;
    }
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
    // Ranked in the table as it is now, with this run's scores that are not
    // on the disk yet.
    if (cannotSave.empty()) {
        loadTable();
        enterUnsavedScores();
    }
    const int newRow = enterRow(points, "? ? ? ?");
    if (newRow == 0)
        return;
    std::string name;
    // A signal ends the game with the name unfinished: the score is lost, as
    // any quit loses it.
    if (!enterName(newRow, name))
        return;
    highscore->setString(name, nameKey(newRow));
    unsavedScores.push_back(UnsavedScore{points, name});
    // Shown under the table until a save works: the table on the screen is
    // not the one a restart would show.
    scoreNotSaved = saveScores([this, &name](SDL_Surface* screen) {
        drawNameEntry(screen);
        drawName(name);
    });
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
    // What the player should know of the table on the disk, the score lost
    // first.
    if (!scoreNotSaved.empty())
        drawNotice(screen, "The score could not be saved:", scoreNotSaved);
    else if (!unreadableReason.empty())
        drawNotice(screen, "The table cannot be read:", FN_HIGHSCORE + ": " + unreadableReason);
    else if (!droppedRows.empty())
        drawNotice(screen, "Rows left out, points unreadable:", droppedRows);
    else if (!lockFailure.empty())
        drawNotice(screen, "The table could not be locked:", lockFailure);
    SDL_Flip(screen);
}

void ArcadeMenu::drawNotice(SDL_Surface* screen, const std::string& title, const std::string& reason)
{
    fontNotice->drawString(screen, 230, 425, title, 0);
    // Below the entries, left-aligned with them; a long reason starts
    // further left rather than run off the screen, and one longer than the
    // screen loses its start (the folders of a long file name).
    const int charWidth = std::max(1, fontNoticeSmall->getCharWidth());
    const size_t room = size_t(std::max(4, (screen->w - 10) / charWidth));
    const std::string shown = reason.size() > room ? "..." + reason.substr(reason.size() - (room - 3)) : reason;
    const int width = int(shown.size()) * charWidth;
    const int x = std::max(5, std::min(230, screen->w - 5 - width));
    fontNoticeSmall->drawString(screen, x, 452, shown, 0);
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

bool ArcadeMenu::enterName(int row, std::string& name)
{
    nameRow = row;
    drawNameEntry(currentScreen());
    name.clear();
    while (!readNameKeys(name)) {
        if (quitSignalled())
            return false;
        drawName(name);
        SDL_Flip(currentScreen());
        SDL_Delay(50);
    }
    return true;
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
