// The high-score table's rows as the arcade menu reads the file: which rows
// read, which hold a score, what is kept aside as damaged, the table drawn,
// and a score entered and saved. What the menu writes must be a table it
// reads back whole; what it kept aside must be the file as it was.
#include "arcademenu.h"
#include "options.h"
#include "resourcenames.h"

#include "fuzzsupport.h"
#include "gamefolder.h"
#include "harness/tempdir.h"
#include "shootemup/sdlevents.h"

#include <SDL/SDL.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>

namespace {

using sdlevents::pushKey;

// The table file and what was set aside beside it, removed.
void clearTables()
{
    for (const auto& entry : std::filesystem::directory_iterator("cfg"))
        if (entry.path().filename().string().rfind("highscore.dat", 0) == 0)
            std::filesystem::remove(entry.path());
}

// The files set aside as damaged, each of which must hold the input.
void checkSetAside(const std::string& input)
{
    for (const auto& entry : std::filesystem::directory_iterator("cfg")) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("highscore.dat.damaged", 0) == 0 && vntest::readFile(entry.path().string()) != input)
            std::abort();
    }
}

// A table as the menu writes it: rows 1 to n (at most ten), each with a name
// and points that are a number, no line that is no entry, the score just
// entered among them. (The rows keep the file's order, best first or not;
// keys that are no row's, "POINTS_11" say, stay as the file had them.)
void checkWrittenTable(const std::string& name, int points)
{
    Options table(FN_HIGHSCORE);
    if (table.getUnreadLines() != 0 || !table.exist("POINTS_1"))
        std::abort();
    bool entered = false;
    bool ended = false;
    for (int row = 1; row <= 10; ++row) {
        std::string rowName, rowPoints;
        const bool named = table.getString("NAME_" + toText(row), rowName);
        const bool scored = table.getString("POINTS_" + toText(row), rowPoints);
        int value = 0;
        if (named != scored || (named && ended) || (scored && !table.getClampedInt("POINTS_" + toText(row), value)))
            std::abort();
        ended = !named;
        entered = entered || (named && rowName == name && value == points);
    }
    if (!entered)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The menu's pictures and fonts are those of the game's folder.
    if (!vnfuzz::enterACopyOfTheGameFolder(vnfuzz::scratch()))
        return 1;
    if (SDL_Init(SDL_INIT_VIDEO) != 0 || !SDL_SetVideoMode(640, 480, 24, SDL_SWSURFACE))
        return 1;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    clearTables();
    const std::string input(reinterpret_cast<const char*>(data), size);
    vnfuzz::writeInput(FN_HIGHSCORE.substr(2), input);
    {
        // Read, perhaps set aside and started anew, as the game starts.
        ArcadeMenu menu(SDL_GetVideoSurface());
        for (int row = 1; row <= 10; ++row)
            menu.rowText(row);
        menu.draw();
        checkSetAside(input);
        // A score that enters any table: the best there is.
        const int points = 2147483647;
        for (const SDLKey key : {SDLK_f, SDLK_z, SDLK_RETURN})
            pushKey(key);
        menu.insertHighscore(points);
        if (!menu.getScoreNotSaved().empty())
            std::abort();
        checkSetAside(input);
        checkWrittenTable("fz", points);
    }
    // What was written reads as a whole table: nothing more is set aside.
    const std::string written = vntest::readFile(FN_HIGHSCORE);
    {
        const ArcadeMenu again(SDL_GetVideoSurface());
        checkSetAside(input);
    }
    if (vntest::readFile(FN_HIGHSCORE) != written)
        std::abort();
    return 0;
}
