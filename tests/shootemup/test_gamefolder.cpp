// The folder gorlax plays in: the working folder when it holds a game, else
// the user's game folder made from the installed data.
#include "gamefolder.h"

#include "harness/childprocess.h"
#include "harness/tempdir.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <unistd.h>

namespace fs = std::filesystem;
using vntest::TempDir;

namespace {

// An installed data folder as the build makes it, small.
void makeData(const TempDir& dir, const std::string& folder)
{
    // One file in each of images, sound and cfg is enough for holdsGame(). The two cfg files are
    // checked differently later: level1.cfg must become a link in the user's folder, while for
    // gorlaxDifficulty0.cfg only the content counts.
    dir.write(folder + "/images/loading.bmp", "image");
    dir.write(folder + "/sound/alarm.wav", "sound");
    dir.write(folder + "/cfg/level1.cfg", "BACKG_TILES=1\n");
    dir.write(folder + "/cfg/gorlaxDifficulty0.cfg", "FIGHTER_HITPOINTS=10\n");
}

// Returns the target as it is stored in the link, without following it, so it also works on
// dangling links and loops. A path that is missing or is no link gives an empty string instead of
// an exception, and the comparison in the test then fails.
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
        // The expected answer of holdsGame(). The row where cfg is a file shows that the right
        // names are not enough: cfg must be a folder.
        bool holds;
    } cases[] = {
        {"all three folders", {"images/a.bmp", "sound/a.wav", "cfg/level1.cfg"}, true},
        {"no sounds", {"images/a.bmp", "cfg/level1.cfg"}, false},
        {"cfg is a file", {"images/a.bmp", "sound/a.wav", "cfg"}, false},
        {"empty", {}, false},
    };
    for (const auto& c : cases) {
        // A new folder for each row, so that files of an earlier row cannot complete a later one.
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
    // Nothing under home exists yet, so prepareUserGameFolder() has to make the parent folders
    // too.
    const std::string user = dir.file("home/.local/share/gorlax");
    ASSERT_TRUE(prepareUserGameFolder(data, user));
    EXPECT_EQ(linkOf(user + "/images"), data + "/images");
    EXPECT_EQ(linkOf(user + "/sound"), data + "/sound");
    // symlink_status does not follow links, so a cfg that is itself a link to the data fails here.
    // It must be a real folder, because what the player's side writes into it would otherwise land
    // in the installed data.
    EXPECT_TRUE(fs::is_directory(fs::symlink_status(user + "/cfg")));
    EXPECT_EQ(linkOf(user + "/cfg/level1.cfg"), data + "/cfg/level1.cfg");
    EXPECT_EQ(vntest::readFile(user + "/cfg/gorlaxDifficulty0.cfg"), "FIGHTER_HITPOINTS=10\n");
    // images and sound are links at this point, so holdsGame() has to accept folders reached
    // through links.
    EXPECT_TRUE(holdsGame(user));

    // What the game and the player wrote stays; the links follow the data
    // to where they are installed now.
    dir.write("home/.local/share/gorlax/cfg/gorlax.cfg", "PLAYER0-UP=119\n");
    // Removed first so that the write below makes a new plain file. If the entry were a link,
    // writing through it could change the installed file instead.
    fs::remove(user + "/cfg/gorlaxDifficulty0.cfg");
    dir.write("home/.local/share/gorlax/cfg/gorlaxDifficulty0.cfg", "FIGHTER_HITPOINTS=1\n");
    // The old data folder still exists, so the old links still work. They have to be redirected
    // because the data folder passed in is another one, not because they are broken.
    makeData(dir, "moved");
    // Only the moved data have this level, so its link shows that a second call also adds entries
    // that are new in the data.
    dir.write("moved/cfg/levelArcade.cfg", "BACKG_TILES=2\n");
    const std::string moved = dir.file("moved");
    ASSERT_TRUE(prepareUserGameFolder(moved, user));
    EXPECT_EQ(linkOf(user + "/images"), moved + "/images");
    EXPECT_EQ(linkOf(user + "/cfg/level1.cfg"), moved + "/cfg/level1.cfg");
    EXPECT_EQ(linkOf(user + "/cfg/levelArcade.cfg"), moved + "/cfg/levelArcade.cfg");
    EXPECT_EQ(vntest::readFile(user + "/cfg/gorlax.cfg"), "PLAYER0-UP=119\n");
    // The moved data hold a file of this name with 10 in it, yet the user's 1 must win.
    EXPECT_EQ(vntest::readFile(user + "/cfg/gorlaxDifficulty0.cfg"), "FIGHTER_HITPOINTS=1\n");
}

// Every entry of a game folder and of its cfg: what it is and where a link
// points.
std::map<std::string, std::string> entriesOf(const std::string& folder)
{
    // Keys are relative to the folder, such as "images" or "cfg/level1.cfg", so a caller can
    // append one to the folder to get the entry back. Contents are not recorded: two equal maps
    // mean the same names, kinds and link targets, not the same bytes.
    std::map<std::string, std::string> entries;
    for (const std::string& dir : {folder, folder + "/cfg"}) {
        // With an error code a folder that cannot be opened lists as empty instead of throwing.
        std::error_code ec;
        for (const fs::directory_entry& e : fs::directory_iterator(dir, ec)) {
            const std::string name = e.path().lexically_relative(folder).string();
            // The link test has to come first, because is_directory() follows links: a link to the
            // images folder would count as "folder", and following a link that leads to itself is
            // an error.
            entries[name] = e.is_symlink() ? "-> " + linkOf(e.path()) : e.is_directory() ? "folder" : "file";
        }
    }
    return entries;
}

// Installed with the prefix ~/.local, the data are the user's game folder:
// whatever it holds, even links into an install with another prefix that
// playing from there made, stays as it is (linking its entries would make
// each a link to itself).
TEST(GameFolder, DataInstalledInTheUsersGameFolderStayAsTheyAre)
{
    const struct {
        const char* what;
        bool linksElsewhere;
        bool reachedThroughALink;
    } cases[] = {
        {"installed files", false, false},
        {"links into another prefix", true, false},
        {"named through a link to it", false, true},
    };
    for (const auto& c : cases) {
        TempDir dir;
        const std::string folder = dir.file("home/.local/share/gorlax");
        if (c.linksElsewhere) {
            makeData(dir, "usr/local/share/gorlax");
            const std::string other = dir.file("usr/local/share/gorlax");
            // Makes the game folder and its cfg in one step; create_symlink below does not make
            // missing parents.
            fs::create_directories(folder + "/cfg");
            // Here even gorlaxDifficulty0.cfg is a link, so the comparison of entries also shows
            // that it is not replaced by a file.
            for (const char* entry : {"images", "sound", "cfg/level1.cfg", "cfg/gorlaxDifficulty0.cfg"})
                fs::create_symlink(other + "/" + entry, folder + "/" + entry);
        } else {
            makeData(dir, "home/.local/share/gorlax");
        }
        dir.write("home/.local/share/gorlax/cfg/gorlax.cfg", "PLAYER0-UP=119\n");
        std::string data = folder;
        // Both paths name the same folder but differ as text, so comparing the strings would not
        // reveal that the data are the user's folder.
        if (c.reachedThroughALink) {
            data = dir.file("alias");
            fs::create_directory_symlink(folder, data);
        }
        // Taken after the setup is complete, so that any difference comes from
        // prepareUserGameFolder().
        const auto before = entriesOf(folder);
        ASSERT_TRUE(prepareUserGameFolder(data, folder)) << c.what;
        EXPECT_EQ(entriesOf(folder), before) << c.what;
        EXPECT_TRUE(holdsGame(folder)) << c.what;
        // The entries are compared without their contents, so one file is read as well; in the row
        // with links this read goes through the link into the other prefix.
        EXPECT_EQ(vntest::readFile(folder + "/cfg/level1.cfg"), "BACKG_TILES=1\n") << c.what;
    }
}

// What earlier versions left where the installed data were the user's game
// folder: links that lead back to themselves. They go; everything else stays.
TEST(GameFolder, LinksThatLeadBackToThemselvesAreRemoved)
{
    TempDir dir;
    makeData(dir, "other");
    const std::string folder = dir.file("gorlax");
    dir.write("gorlax/cfg/gorlax.cfg", "PLAYER0-UP=119\n");
    // Five links loop: images and level1.cfg name themselves by full path, sound by a relative
    // target that is resolved from the link's own folder, and loopA and loopB lead to each other.
    // The last two must stay: one has a real target, and intro points to something missing, which
    // is dangling but no loop.
    const struct {
        const char* link;
        std::string target;
        bool removed;
    } links[] = {
        {"images", folder + "/images", true},
        {"sound", "sound", true},
        {"cfg/level1.cfg", folder + "/cfg/level1.cfg", true},
        {"loopA", "loopB", true},
        {"loopB", folder + "/loopA", true},
        {"cfg/gorlaxDifficulty0.cfg", dir.file("other/cfg/gorlaxDifficulty0.cfg"), false},
        {"intro", dir.file("removed-prefix/intro"), false},
    };
    for (const auto& l : links)
        fs::create_symlink(l.target, folder + "/" + l.link);

    // Run in a child so that its standard error can be compared; the number of removed links comes
    // back as the exit code. The removals happen on disk, so the parent sees them.
    const auto r = vntest::runInChild([&] { _exit(mendGameFolder(folder)); });
    EXPECT_EQ(r.exitCode, 5);
    EXPECT_EQ(r.err, "gorlax: removed 5 links in " + folder + " that led back to themselves\n");
    // The intro row expects true although its target is missing, so pathExists() has to look at
    // the link itself.
    for (const auto& l : links)
        EXPECT_EQ(vntest::pathExists(folder + "/" + l.link), !l.removed) << l.link;
    EXPECT_EQ(vntest::readFile(folder + "/cfg/gorlax.cfg"), "PLAYER0-UP=119\n");
    // A second run finds no loops left and returns 0, and so does a run on a folder that does not
    // exist.
    EXPECT_EQ(mendGameFolder(folder), 0);
    EXPECT_EQ(mendGameFolder(dir.file("nothing")), 0);
}

// A copy of this test program, installed in a tree, enters its game folder
// as the installed gorlax does at start.
TEST(GameFolder, AnInstalledProgramPlaysInTheUsersFolderWithoutLinksToItself)
{
    // This test plays two parts. The copy started further down runs the same test with this
    // variable set, enters its folder, prints where it is and returns. Without the return the copy
    // would build a tree and start another copy, without end.
    if (std::getenv("VN_ENTER_GAME_FOLDER")) {
        enterGameFolder();
        // The prefix lets the parent find this line among the test framework's own output.
        printf("cwd=%s\n", fs::current_path().c_str());
        return;
    }
    enum Layout { OwnPrefix, OwnPrefixLinkedElsewhere, OwnPrefixLinkedToItself, OtherPrefixUserLinkedToItself };
    const struct {
        const char* what;
        Layout layout;
        bool plays;           // in the user's folder, else stays where started
        std::string messages; // on standard error; <user> is the user's folder
    } cases[] = {
        {"installed with the user's prefix", OwnPrefix, true, ""},
        {"installed with the user's prefix after playing from another", OwnPrefixLinkedElsewhere, true, ""},
        {"installed with the user's prefix, links to themselves from an earlier version", OwnPrefixLinkedToItself, false,
         "gorlax: removed 2 links in <user> that led back to themselves\n"
         "gorlax: the game's files in <user> are incomplete (images, sound and cfg are needed): install gorlax again\n"},
        {"installed elsewhere, links to themselves in the user's folder", OtherPrefixUserLinkedToItself, true,
         "gorlax: removed 2 links in <user> that led back to themselves\n"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        // With the user's own prefix the data folder and the user's folder are meant to be the
        // same; only the last layout keeps them apart.
        const bool own = c.layout != OtherPrefixUserLinkedToItself;
        const std::string bin = dir.file(own ? "home/.local/bin" : "usr/local/bin");
        const std::string data = installedDataFolder(bin);
        // The user's data folder is where an install with the user's prefix
        // puts the game's data.
        const std::string dataHome
            = own ? fs::path(data).parent_path().string() : dir.file("home/.local/share");
        const std::string user = dataHome + "/gorlax";
        fs::create_directories(bin);
        fs::create_directories(data);
        // Opening /proc/self/exe yields the running program, so this is a real copy whose own path
        // lies inside the tree. A link in bin would still resolve to the place the tests were
        // built in.
        fs::copy_file("/proc/self/exe", bin + "/program");
        fs::permissions(bin + "/program", fs::perms::owner_all);
        // dir.write() takes paths relative to the temporary folder, while installedDataFolder()
        // was given a full path.
        const std::string relData = fs::path(data).lexically_relative(dir.path()).string();
        switch (c.layout) {
        case OwnPrefix:
            makeData(dir, relData);
            break;
        case OwnPrefixLinkedElsewhere:
            makeData(dir, "usr/local/share/gorlax");
            fs::create_directories(data + "/cfg");
            for (const char* entry : {"images", "sound", "cfg/level1.cfg", "cfg/gorlaxDifficulty0.cfg"})
                fs::create_symlink(dir.file("usr/local/share/gorlax/") + entry, data + "/" + entry);
            break;
        case OwnPrefixLinkedToItself:
            makeData(dir, relData);
            for (const char* entry : {"images", "sound"}) {
                // The real folder has to go first, since create_symlink fails on a name that
                // exists. With images and sound turned into loops only cfg is left once the two
                // links are removed, so there is no game to play and the program stays where it
                // was started.
                fs::remove_all(data + "/" + entry);
                fs::create_symlink(data + "/" + entry, data + "/" + entry);
            }
            break;
        case OtherPrefixUserLinkedToItself:
            makeData(dir, relData);
            fs::create_directories(user + "/cfg");
            // These two loops are removed as well, but the data in the other prefix are complete,
            // so new links take their place, which the end of the test checks.
            for (const char* entry : {"images", "cfg/level1.cfg"})
                fs::create_symlink(user + "/" + entry, user + "/" + entry);
            break;
        }
        dir.write(fs::path(user).lexically_relative(dir.path()).string() + "/cfg/gorlax.cfg", "PLAYER0-UP=119\n");
        // The start folder holds no game; otherwise the program would simply stay there and the
        // user's folder would not be tried.
        const std::string elsewhere = dir.file("elsewhere");
        fs::create_directories(elsewhere);
        const auto before = entriesOf(user);

        // The filter has to match this test's name exactly, or the copy runs no test and prints no
        // cwd line. HOME and XDG_DATA_HOME point into the temporary tree so that the real user's
        // folder is not touched.
        const vntest::ChildResult r = vntest::runProgram(
            {bin + "/program", "--gtest_filter=GameFolder.AnInstalledProgramPlaysInTheUsersFolderWithoutLinksToItself"},
            {"VN_ENTER_GAME_FOLDER=1", "HOME=" + dir.file("home"), "XDG_DATA_HOME=" + dataHome}, "", elsewhere);
        EXPECT_NE(r.out.find("cwd=" + (c.plays ? user : elsewhere) + "\n"), std::string::npos) << c.what << "\n" << r.out;
        std::string messages = c.messages;
        // Each round replaces one six-character <user>, since a message list can name the folder
        // more than once.
        for (size_t at; (at = messages.find("<user>")) != std::string::npos;)
            messages.replace(at, 6, user);
        EXPECT_EQ(r.err, messages) << c.what;

        // No link leads back to itself, and what the player had stays.
        for (const auto& [name, what] : entriesOf(user)) {
            EXPECT_FALSE(what == "-> " + user + "/" + name) << c.what << ": " << name;
            if (c.layout == OwnPrefix || c.layout == OwnPrefixLinkedElsewhere) {
                // at() throws for a name that was not there before, so an added entry fails the
                // test too.
                EXPECT_EQ(what, before.at(name)) << c.what << ": " << name;
            }
        }
        EXPECT_EQ(vntest::readFile(user + "/cfg/gorlax.cfg"), "PLAYER0-UP=119\n") << c.what;
        if (c.layout == OtherPrefixUserLinkedToItself) {
            EXPECT_EQ(linkOf(user + "/images"), data + "/images");
            EXPECT_EQ(linkOf(user + "/cfg/level1.cfg"), data + "/cfg/level1.cfg");
        }
    }
}

TEST(GameFolder, AUserFolderThatCannotBeMadeIsRefusedWithAMessage)
{
    TempDir dir;
    makeData(dir, "data");
    // A plain file in place of a parent folder makes creating the game folder fail whatever rights
    // the tests run with.
    dir.write("home/.local/share", "a file where the folder should be");
    const auto r = vntest::runInChild([&] {
        _exit(prepareUserGameFolder(dir.file("data"), dir.file("home/.local/share/gorlax")) ? 0 : 1);
    });
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("gorlax: cannot make the game folder " + dir.file("home/.local/share/gorlax/cfg")),
              std::string::npos)
        << r.err;

    // The second way to fail: the user's folder could be made, but the data to link do not exist.
    const auto unreadable = vntest::runInChild(
        [&] { _exit(prepareUserGameFolder(dir.file("nothing"), dir.file("user")) ? 0 : 1); });
    EXPECT_EQ(unreadable.exitCode, 1);
    EXPECT_NE(unreadable.err.find("gorlax: cannot read " + dir.file("nothing")), std::string::npos) << unreadable.err;
}

TEST(GameFolder, UserFolderFollowsTheUsersDataFolder)
{
    const struct {
        // No value means the variable is unset. A relative XDG_DATA_HOME is ignored, so that row
        // falls back to .local/share under HOME just as the unset one does.
        std::optional<std::string> dataHome;
        std::optional<std::string> home;
        std::string folder;
    } cases[] = {
        {"/x/data", "/h", "/x/data/gorlax"},
        {"relative", "/h", "/h/.local/share/gorlax"},
        {std::nullopt, "/h", "/h/.local/share/gorlax"},
    };
    for (const auto& c : cases) {
        // The environment is changed in a child so that the settings do not reach other tests.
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
            // Text still in the buffer would be lost if the child ended through _exit.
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
    // Writing .keep is what creates the folder; it still holds no game.
    dir.write("empty/.keep", "");
    for (const char* folder : {"game", "empty"}) {
        const auto r = vntest::runInChild([&] {
            setenv("HOME", dir.file("home").c_str(), 1);
            unsetenv("XDG_DATA_HOME");
            // A failed change of folder ends the child without output, so the comparison of the
            // folder fails.
            if (chdir(dir.file(folder).c_str()) != 0)
                _exit(2);
            enterGameFolder();
            printf("%s", fs::current_path().c_str());
            fflush(stdout);
        });
        EXPECT_EQ(r.out, dir.file(folder));
        EXPECT_EQ(r.err, "");
        // HOME names a folder that was never made, so finding it would mean that enterGameFolder()
        // had begun a user folder although there was nothing to link.
        EXPECT_FALSE(vntest::pathExists(dir.file("home")));
    }
}

} // namespace
