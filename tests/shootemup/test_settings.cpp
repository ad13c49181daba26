/*
 * Checks how Settings reads, completes and saves the key bindings of two players in
 * cfg/gorlax.cfg. Constructing Settings already loads the file, and writes it when it is absent or
 * lacks a usable binding, so a test lays out its file first and constructs the object afterwards.
 * The results are then read back through the getters and from the file itself, since memory and
 * disk may differ until saveKeys or loadKeys is called.
 */
#include "settings.h"

#include "gorlaxfixture.h"
#include "harness/tempdir.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

class SettingsTest : public ::testing::Test {
protected:
    // Settings takes no path, so this folder has to be in place before a test constructs one.
    // GoogleTest builds a new fixture for each test, so no key file carries over.
    GameFolder folder;
    std::string keyFile() const { return folder.dir().file("cfg/gorlax.cfg"); }
};

TEST_F(SettingsTest, NoFileWritesTheSixteenDefaultLines)
{
    Settings settings;
    EXPECT_EQ(vntest::readFile(keyFile()), defaultKeyFile);
    EXPECT_EQ(settings.getBinding(0, PE_FIRE_WEAPONS), 305);
    EXPECT_EQ(settings.getBinding(1, PE_UP), 101);
}

TEST_F(SettingsTest, MissingKeyIsCompletedWithItsDefault)
{
    // Fifteen of the sixteen bindings: PLAYER1-FIRE is left out. PLAYER0-UP is 97 instead of the
    // default 273, which shows that completing the file keeps the values it had. The lower-case
    // key must not count as PLAYER0-UP, or the binding would be 5.
    folder.dir().write("cfg/gorlax.cfg",
                       "PLAYER0-CHOOSE-SPECIALS=46\nPLAYER0-CHOOSE-WEAPON=303\nPLAYER0-DOWN=274\nPLAYER0-FIRE=305\n"
                       "PLAYER0-FIRE-SPECIAL=313\nPLAYER0-LEFT=276\nPLAYER0-RIGHT=275\nPLAYER0-UP=97\n"
                       "PLAYER1-CHOOSE-SPECIALS=121\nPLAYER1-CHOOSE-WEAPON=304\nPLAYER1-DOWN=100\n"
                       "PLAYER1-FIRE-SPECIAL=308\nPLAYER1-LEFT=115\nPLAYER1-RIGHT=102\nPLAYER1-UP=101\n"
                       "player0-up=5\n");
    Settings settings;
    EXPECT_EQ(settings.getBinding(1, PE_FIRE_WEAPONS), 306);
    EXPECT_EQ(settings.getBinding(0, PE_UP), 97);
    const std::string written = vntest::readFile(keyFile());
    EXPECT_NE(written.find("PLAYER1-FIRE=306\n"), std::string::npos);
    // Unknown keys are written back as they were.
    EXPECT_NE(written.find("player0-up=5\n"), std::string::npos);
}

TEST_F(SettingsTest, CompleteFileIsNotRewritten)
{
    // The extra line makes the text differ from the defaults, so writing the plain defaults over
    // it would be noticed.
    const std::string withComment = std::string("# mine\n") + defaultKeyFile;
    folder.dir().write("cfg/gorlax.cfg", withComment);
    Settings settings;
    EXPECT_EQ(vntest::readFile(keyFile()), withComment);
}

TEST_F(SettingsTest, ValueWithoutDigitsBindsCodeZero)
{
    std::string contents = defaultKeyFile;
    // 14 is the length of "PLAYER0-UP=273". If the defaults lose that text, find returns npos and
    // replace throws, so the test cannot pass on an unedited file.
    contents.replace(contents.find("PLAYER0-UP=273"), 14, "PLAYER0-UP=abc");
    folder.dir().write("cfg/gorlax.cfg", contents);
    Settings settings;
    EXPECT_EQ(settings.getBinding(0, PE_UP), 0);
    EXPECT_EQ(settings.getKeyName(0), "UNKNOWN");
    settings.saveKeys();
    EXPECT_NE(vntest::readFile(keyFile()).find("PLAYER0-UP=0\n"), std::string::npos);
}

TEST_F(SettingsTest, CodePastTheIntRangeKeepsTheDefault)
{
    std::string contents = defaultKeyFile;
    contents.replace(contents.find("PLAYER0-UP=273"), 14, "PLAYER0-UP=99999999999");
    folder.dir().write("cfg/gorlax.cfg", contents);
    // The message is printed while the constructor loads the file, so capturing must begin before
    // it.
    testing::internal::CaptureStdout();
    Settings settings;
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Options: ./cfg/gorlax.cfg: value 99999999999 of PLAYER0-UP is out of range, the default is kept\n");
    EXPECT_EQ(settings.getBinding(0, PE_UP), 273);
    // The file is completed as for a missing binding.
    EXPECT_EQ(vntest::readFile(keyFile()), defaultKeyFile);
}

TEST_F(SettingsTest, HighestEventWinsASharedCode)
{
    std::string contents = defaultKeyFile;
    contents.replace(contents.find("PLAYER0-UP=273"), 14, "PLAYER0-UP=305");
    contents.replace(contents.find("PLAYER1-LEFT=115"), 16, "PLAYER1-LEFT=305");
    contents.replace(contents.find("PLAYER1-FIRE=306"), 16, "PLAYER1-FIRE=1041");
    folder.dir().write("cfg/gorlax.cfg", contents);
    Settings settings;
    const PlayerKeys p0 = settings.getPlayerKeys(0);
    const PlayerKeys p1 = settings.getPlayerKeys(1);
    // PE_UP and PE_FIRE_WEAPONS of player 0 both have code 305, but the map holds one event per
    // code. Player 1 has a separate map, where 305 is PE_LEFT.
    EXPECT_EQ(p0.at(305), PE_FIRE_WEAPONS);
    EXPECT_EQ(p1.at(305), PE_LEFT);
    EXPECT_EQ(p0.size(), 324u);
    // One more than player 0: code 1041 is not among the 324 codes present anyway, so binding it
    // adds an entry.
    EXPECT_EQ(p1.size(), 325u);
    EXPECT_EQ(p1.at(1041), PE_FIRE_WEAPONS);
    // A code that lost its binding stays in the map as PE_UNKNOWN, so at() does not throw.
    EXPECT_EQ(p0.at(273), PE_UNKNOWN);
}

TEST_F(SettingsTest, ResetChangesMemoryOnly)
{
    std::string contents = defaultKeyFile;
    contents.replace(contents.find("PLAYER0-UP=273"), 14, "PLAYER0-UP=119");
    folder.dir().write("cfg/gorlax.cfg", contents);
    Settings settings;
    settings.resetToDefaults();
    EXPECT_EQ(settings.getBinding(0, PE_UP), 273);
    EXPECT_EQ(vntest::readFile(keyFile()), contents);
    // Loading again brings back 119 from the untouched file: a reset lasts only if it is saved.
    settings.loadKeys();
    EXPECT_EQ(settings.getBinding(0, PE_UP), 119);
}

TEST_F(SettingsTest, KeyNamesCoverKeyboardAndJoystick)
{
    Settings settings;
    EXPECT_EQ(settings.getKeyNames().size(), 264u);
    // Joystick directions take four codes per group from 1024, so the last of the fourth is 1024 +
    // 15 = 1039, and buttons follow from 1040.
    struct {
        int code;
        const char* name;
    } cases[] = {{8, "BACKSPACE"}, {271, "KP_ENTER"}, {177, "WORLD_17"}, {97, "a"}, {55, "7"}, {296, "F15"},
                 {322, "UNDO"}, {1024, "GPD1_L"}, {1027, "GPD1_D"}, {1039, "GPD4_D"}, {1040, "GPB_0"},
                 {1055, "GPB_15"}, {265, "KP9"}, {313, "MODE"}};
    for (const auto& c : cases)
        EXPECT_EQ(settings.getKeyName(c.code), c.name) << c.code;
}

} // namespace
