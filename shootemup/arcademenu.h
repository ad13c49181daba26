#pragma once
#include "gameglobals.h"

#include <SDL/SDL.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class BitmapFont;
class FileLock;
class Options;

// The arcade mode's screen: the ten best scores of ./cfg/highscore.dat, the
// fighter choice, FIGHT and the way back; takes in the points of the arcade
// game just ended and asks for the player's name.
class ArcadeMenu {
public:
    explicit ArcadeMenu(SDL_Surface* screen);
    ~ArcadeMenu();
    ArcadeMenu(const ArcadeMenu&) = delete;
    ArcadeMenu& operator=(const ArcadeMenu&) = delete;

    // points: those of the arcade game just ended, or -1 for none.
    void run(GameState* gameState, int points);
    bool getPlayer1LightFighter() const { return player1LightFighter; }

    int getChoice() const { return choice; }
    void draw();
    void handleEvents(GameState* gameState);
    void insertHighscore(int points);
    // The row text as drawn, "i. NAME: POINTS", missing values filled in as
    // the table is shown.
    std::string rowText(int row) const;
    // What the table screen says under the entries while the last score is
    // not on the disk: the file that failed and why; empty when saved. The
    // screen also says when the table cannot be read or locked.
    const std::string& getScoreNotSaved() const { return scoreNotSaved; }

private:
    // Asks for the name of the score at the row; false when a signal ends
    // the game first.
    bool enterName(int row, std::string& name);
    // Applies every pending key to the name; true once Return came.
    bool readNameKeys(std::string& name);
    void drawName(const std::string& name);
    void drawRows(SDL_Surface* screen, int highlightedRow);
    // The table with the row being named and the request for the name.
    void drawNameEntry(SDL_Surface* screen);
    // Two lines under the entries: what is wrong, and the file and why.
    void drawNotice(SDL_Surface* screen, const std::string& title, const std::string& reason);
    // The table's lock, which games playing in the same folder (or on one
    // linked table) share while they read and save it. drawScreen: draws the
    // screen the player sees while the lock is waited for, if any.
    std::unique_ptr<FileLock> lockTable(const std::function<void(SDL_Surface*)>& drawScreen = {});
    // While another holds the table's lock (held: its file): the screen shown
    // again, with a word of the wait where it is drawn anew; F5 and F7
    // answered, other keys and the window's close kept for the next screen.
    void answerWhileWaiting(const std::string& held, const std::function<void(SDL_Surface*)>& drawScreen);
    // Reads the table from the disk; a missing or damaged one is mended
    // under the lock and saved.
    void loadTable();
    // Reads the table from the disk into memory; one that cannot be read is
    // told once and the default rows stand in for it.
    void readTable();
    // The default table's rows, in memory.
    void putDefaultRows();
    // A file that holds no table is set aside; a table without one gets the
    // default rows (in memory). True when it got them.
    bool mendTable();
    // A file that holds no row of a table, or whose first row lost its
    // points, is renamed out of the way and an empty table takes its place.
    // damage: what is wrong with it, as the message says it.
    void setAsideDamagedTable(const char* damage);
    // Enters a score into the table in memory, among the rows whose points
    // read; its row, or 0 when it does not enter.
    int enterRow(int points, const std::string& name);
    // Enters this run's scores that are not on the disk yet.
    void enterUnsavedScores();
    // Saves the table on the disk with this run's scores entered: read again
    // under the lock, the scores entered there, and written. Empty when the
    // scores are on the disk; else the file that failed and why. drawScreen:
    // the screen shown while the lock is waited for.
    std::string saveScores(const std::function<void(SDL_Surface*)>& drawScreen);

    SDL_Surface* arcadeLogo;
    SDL_Surface* menuIcon;
    SDL_Surface* lightFighterIcon1;
    SDL_Surface* heavyFighterIcon1;
    BitmapFont* fontWhite;
    BitmapFont* fontLightBlue;
    BitmapFont* fontNotice;
    BitmapFont* fontNoticeSmall;
    Options* highscore;
    int choice;
    int sampleChoose;
    int sampleAlarm;
    bool player1LightFighter;
    int nameRow;
    // Why nothing is saved in this run: a damaged file could not be set
    // aside, so it is left as it is and the scores stay in memory. Empty
    // when saves are made.
    std::string cannotSave;
    // The scores of this run that are not on the disk yet, oldest first.
    struct UnsavedScore {
        int points;
        std::string name;
    };
    std::vector<UnsavedScore> unsavedScores;
    // The events that came while the table's lock was waited for, which the
    // next screen takes.
    std::vector<SDL_Event> keptEvents;
    // The rows the last save left out, as the file had them, because their
    // points did not read and the file could not be kept aside: empty when
    // it left none out.
    std::string droppedRows;
    // Whether a lock that could not be taken was told.
    bool toldLockFailure = false;
    // The lock file and why the last lock could not be taken; empty when it
    // was.
    std::string lockFailure;
    // Why the table could not be read when it was last read; empty when it
    // was, or when there is none. The reason last told.
    std::string unreadableReason;
    std::string toldUnreadable;
    // Why the last score could not be saved, as the table screen says it;
    // empty once a save has worked.
    std::string scoreNotSaved;
};

extern const char* const arcadeMenuEntries[2];
