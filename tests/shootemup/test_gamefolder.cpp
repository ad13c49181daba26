// The folder gorlax plays in: the working folder when it holds a game, else
// the user's game folder made from the installed data.
#include "gamefolder.h"

#include "harness/childprocess.h"
#include "harness/tempdir.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <unistd.h>

namespace fs = std::filesystem;
using vntest::TempDir;

namespace {

// An installed data folder as the build makes it, small.
void makeData(const TempDir& dir, const std::string& folder)
{
    dir.write(folder + "/images/loading.bmp", "image");
    dir.write(folder + "/sound/alarm.wav", "sound");
    dir.write(folder + "/cfg/level1.cfg", "BACKG_TILES=1\n");
    dir.write(folder + "/cfg/gorlaxDifficulty0.cfg", "FIGHTER_HITPOINTS=10\n");
}

std::string linkOf(const std::string& path)
{
    std::error_code ec;
    return fs::read_symlink(path, ec).string();
}

TEST(GameFolder, HoldsAGameWithItsImagesSoundsAndConfiguration)
{
    const struct {
        const char* what;
        std::vector<const char*> files;
        bool holds;
    } cases[] = {
        {"all three folders", {"images/a.bmp", "sound/a.wav", "cfg/level1.cfg"}, true},
        {"no sounds", {"images/a.bmp", "cfg/level1.cfg"}, false},
        {"cfg is a file", {"images/a.bmp", "sound/a.wav", "cfg"}, false},
        {"empty", {}, false},
    };
    for (const auto& c : cases) {
        TempDir dir;
        for (const char* f : c.files)
            dir.write(f, "x");
        EXPECT_EQ(holdsGame(dir.path()), c.holds) << c.what;
    }
}

TEST(GameFolder, UserFolderLinksTheInstalledDataAndKeepsItsOwnFiles)
{
    TempDir dir;
    makeData(dir, "data");
    const std::string data = dir.file("data");
    const std::string user = dir.file("home/.local/share/gorlax");
    ASSERT_TRUE(prepareUserGameFolder(data, user));
    EXPECT_EQ(linkOf(user + "/images"), data + "/images");
    EXPECT_EQ(linkOf(user + "/sound"), data + "/sound");
    EXPECT_TRUE(fs::is_directory(fs::symlink_status(user + "/cfg")));
    EXPECT_EQ(linkOf(user + "/cfg/level1.cfg"), data + "/cfg/level1.cfg");
    EXPECT_EQ(vntest::readFile(user + "/cfg/gorlaxDifficulty0.cfg"), "FIGHTER_HITPOINTS=10\n");
    EXPECT_TRUE(holdsGame(user));

    // What the game and the player wrote stays; the links follow the data
    // to where they are installed now.
    dir.write("home/.local/share/gorlax/cfg/gorlax.cfg", "PLAYER0-UP=119\n");
    fs::remove(user + "/cfg/gorlaxDifficulty0.cfg");
    dir.write("home/.local/share/gorlax/cfg/gorlaxDifficulty0.cfg", "FIGHTER_HITPOINTS=1\n");
    makeData(dir, "moved");
    dir.write("moved/cfg/levelArcade.cfg", "BACKG_TILES=2\n");
    const std::string moved = dir.file("moved");
    ASSERT_TRUE(prepareUserGameFolder(moved, user));
    EXPECT_EQ(linkOf(user + "/images"), moved + "/images");
    EXPECT_EQ(linkOf(user + "/cfg/level1.cfg"), moved + "/cfg/level1.cfg");
    EXPECT_EQ(linkOf(user + "/cfg/levelArcade.cfg"), moved + "/cfg/levelArcade.cfg");
    EXPECT_EQ(vntest::readFile(user + "/cfg/gorlax.cfg"), "PLAYER0-UP=119\n");
    EXPECT_EQ(vntest::readFile(user + "/cfg/gorlaxDifficulty0.cfg"), "FIGHTER_HITPOINTS=1\n");
}

// Installed with the prefix ~/.local, the data are the user's game folder.
TEST(GameFolder, DataInstalledInTheUsersGameFolderStayAsTheyAre)
{
    TempDir dir;
    makeData(dir, "home/.local/share/gorlax");
    const std::string folder = dir.file("home/.local/share/gorlax");
    ASSERT_TRUE(prepareUserGameFolder(folder, folder));
    EXPECT_TRUE(fs::is_directory(fs::symlink_status(folder + "/images")));
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(folder + "/cfg/level1.cfg")));
    EXPECT_EQ(vntest::readFile(folder + "/cfg/level1.cfg"), "BACKG_TILES=1\n");
}

TEST(GameFolder, AUserFolderThatCannotBeMadeIsRefusedWithAMessage)
{
    TempDir dir;
    makeData(dir, "data");
    dir.write("home/.local/share", "a file where the folder should be");
    const auto r = vntest::runInChild([&] {
        _exit(prepareUserGameFolder(dir.file("data"), dir.file("home/.local/share/gorlax")) ? 0 : 1);
    });
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("gorlax: cannot make the game folder " + dir.file("home/.local/share/gorlax/cfg")),
              std::string::npos)
        << r.err;

    const auto unreadable = vntest::runInChild(
        [&] { _exit(prepareUserGameFolder(dir.file("nothing"), dir.file("user")) ? 0 : 1); });
    EXPECT_EQ(unreadable.exitCode, 1);
    EXPECT_NE(unreadable.err.find("gorlax: cannot read " + dir.file("nothing")), std::string::npos) << unreadable.err;
}

TEST(GameFolder, UserFolderFollowsTheUsersDataFolder)
{
    const struct {
        std::optional<std::string> dataHome;
        std::optional<std::string> home;
        std::string folder;
    } cases[] = {
        {"/x/data", "/h", "/x/data/gorlax"},
        {"relative", "/h", "/h/.local/share/gorlax"},
        {std::nullopt, "/h", "/h/.local/share/gorlax"},
    };
    for (const auto& c : cases) {
        const auto r = vntest::runInChild([&] {
            if (c.dataHome)
                setenv("XDG_DATA_HOME", c.dataHome->c_str(), 1);
            else
                unsetenv("XDG_DATA_HOME");
            if (c.home)
                setenv("HOME", c.home->c_str(), 1);
            else
                unsetenv("HOME");
            printf("%s", userGameFolder().c_str());
            fflush(stdout);
        });
        EXPECT_EQ(r.out, c.folder);
    }
}

// The installed case, where the data lie beside the program, is played
// from an installed tree by the install test.
TEST(GameFolder, StaysInAFolderThatHoldsAGameOrWhenNothingIsInstalled)
{
    TempDir dir;
    makeData(dir, "game");
    dir.write("empty/.keep", "");
    for (const char* folder : {"game", "empty"}) {
        const auto r = vntest::runInChild([&] {
            setenv("HOME", dir.file("home").c_str(), 1);
            unsetenv("XDG_DATA_HOME");
            if (chdir(dir.file(folder).c_str()) != 0)
                _exit(2);
            enterGameFolder();
            printf("%s", fs::current_path().c_str());
            fflush(stdout);
        });
        EXPECT_EQ(r.out, dir.file(folder));
        EXPECT_EQ(r.err, "");
        EXPECT_FALSE(vntest::pathExists(dir.file("home")));
    }
}

} // namespace
