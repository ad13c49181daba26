// The shared names, and the generated game folder that must hold a file for
// every one of them.
#include "gameparameters.h"
#include "resourcenames.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <set>

namespace {

// Gathers the image names the game uses into one set and checks them, with the sounds, levels and
// difficulty files, against the generated folder at GORLAX_RUN_DIR. The set drops repeated names,
// so the expected count is of distinct files, and a new image constant has to be added both to the
// list here and to that count. The remaining tests need no files: they pin constants and the two
// text helpers, toText and compareFromEnd.
std::set<std::string> allImageNames()
{
    std::set<std::string> names;
    for (const auto& n : BANNER_FILES)
        names.insert(n);
    for (const auto& n : BANNER_BONUS_FILES)
        names.insert(n);
    for (const auto& n : SMOKE_PUFF_FILES)
        names.insert(n);
    for (const auto& n : FN_SHOT_IMAGES)
        names.insert(n);
    for (const auto& n : FN_ITEM_IMAGES)
        names.insert(n);
    for (const std::string* n :
         {&FN_ENEMY_FIGHTER, &FN_ENEMY_FIGHTER_SHADOW, &FN_ENEMY_BOMBER, &FN_ENEMY_BOMBER_SHADOW, &FN_ENEMY_TANK,
          &FN_ENEMY_BOSS_1_MAIN_GUN, &FN_ENEMY_BOSS_1_ROCKET_LAUNCHER, &FN_ENEMY_BOSS_1_SHOT_BATTERY_LEFT,
          &FN_ENEMY_BOSS_1_SHOT_BATTERY_RIGHT, &FN_ENEMY_BOSS_2, &FN_ENEMY_BOSS_2_SHADOW, &FN_WRECK_FIGHTER,
          &FN_WRECK_BOMBER, &FN_WRECK_TANK, &FN_WRECK_BOSS_1, &FN_WRECK_BOSS_1_BACKGROUND,
          &FN_WRECK_BOSS_1_DESTROYED, &FN_WRECK_BOSS_2_DESTROYED, &FN_NUKE_EFFECT, &FN_SONIC_EFFECT,
          &FN_TITLE_IMAGE, &FN_WINDOW_ICON, &FN_BACKGROUND, &FN_PAUSED, &FN_YOU_LOSE, &FN_YOU_WIN,
          &FN_GAME_OVER, &FN_ARCADE_LOGO, &FN_LIGHT_FIGHTER_1, &FN_LIGHT_FIGHTER_2, &FN_LIGHT_FIGHTER_SHADOW,
          &FN_LIGHT_FIGHTER_SHIELD_DAMAGED, &FN_LIGHT_FIGHTER_1_ICON, &FN_LIGHT_FIGHTER_2_ICON,
          &FN_LIGHT_FIGHTER_1_SMALL, &FN_LIGHT_FIGHTER_2_SMALL, &FN_HEAVY_FIGHTER_1, &FN_HEAVY_FIGHTER_2,
          &FN_HEAVY_FIGHTER_SHADOW, &FN_HEAVY_FIGHTER_SHIELD_DAMAGED, &FN_HEAVY_FIGHTER_DEFLECTOR,
          &FN_HEAVY_FIGHTER_1_ICON, &FN_HEAVY_FIGHTER_2_ICON, &FN_HEAVY_FIGHTER_1_SMALL,
          &FN_HEAVY_FIGHTER_2_SMALL, &FN_ICONS_SPECIALS, &FN_ICONS_SECONDARY_WEAPONS, &FN_HITPOINTS_STAT,
          &FN_MENU_ICON, &FN_FONT_PATH_INTRO, &FN_FONT_PATH_INTRO_HIGHLIGHTED, &FN_FONT_NUMBERS_TIME,
          &FN_FONT_NUMBERS_LEFT, &FN_FONT_NUMBERS_RIGHT, &FN_FONT_SETTINGS, &FN_FONT_SETTINGS_HIGHLIGHTED,
          &FN_FONT_SETTINGS_SMALL, &FN_FONT_SETTINGS_SMALL_BLUE, &FN_FONT_SETTINGS_SMALL_HIGHLIGHTED,
          &FN_SETTINGS_BLUE, &FN_SETTINGS_WHITE, &FN_EXPLOSION_NORMAL, &FN_EXPLOSION_ENEMY, &FN_LOADING})
        names.insert(*n);
    return names;
}

TEST(Resources, OneHundredAndNineImagesAllGenerated)
{
    const auto names = allImageNames();
    // Two constants that come to share a file lower this number, just as a constant left out of
    // the list does.
    EXPECT_EQ(names.size(), 109u);
    for (const std::string& n : names) {
        // rfind from position 0 can match only at the very start, so 0 means that the name begins
        // with the image folder.
        EXPECT_EQ(n.rfind(FN_IMAGE_DIR, 0), 0u) << n;
        EXPECT_TRUE(std::filesystem::exists(std::string(GORLAX_RUN_DIR) + "/" + n)) << n;
    }
}

TEST(Resources, SoundsLevelsAndDifficultiesGenerated)
{
    // The third music entry is not listed because it names the same file as the first, which a
    // later test pins.
    for (const std::string* n : {&FN_SOUND_SHOT_PRIMARY, &FN_SOUND_SHOT_SECONDARY, &FN_SOUND_EXPLOSION,
                                 &FN_SOUND_EXPLOSION_BOSS, &FN_SOUND_BOSS_ALARM, &FN_SOUND_CHOOSE,
                                 &FN_SOUND_CONFIRM, &musicFiles[0], &musicFiles[1], &FN_LEVEL_ONE_PLAYER,
                                 &FN_LEVEL_TWO_PLAYER, &FN_LEVEL_ARCADEMODE})
        EXPECT_TRUE(std::filesystem::exists(std::string(GORLAX_RUN_DIR) + "/" + *n)) << *n;
    // Five difficulty files, for levels 0 to 4, each name made by difficultyFileName.
    for (int level = 0; level <= 4; ++level)
        EXPECT_TRUE(std::filesystem::exists(std::string(GORLAX_RUN_DIR) + "/" + difficultyFileName(level)));
}

TEST(Resources, NamesThatAreEasyToGetWrong)
{
    // The fifth and sixth intro frames are swapped against their file numbers: index 4 shows
    // Kravex5 and index 5 shows Kravex4.
    EXPECT_EQ(FN_INTRO_FRAMES[4], "./intro/Kravex5.bmp");
    EXPECT_EQ(FN_INTRO_FRAMES[5], "./intro/Kravex4.bmp");
    EXPECT_EQ(musicFiles[0], musicFiles[2]);
    EXPECT_EQ(FN_SETTINGS, "./cfg/gorlax.cfg");
    EXPECT_EQ(FN_HIGHSCORE, "./cfg/highscore.dat");
    EXPECT_EQ(LVL_BACKG_TILE_CNT, "BACKG_TILES");
    EXPECT_EQ(SCREEN_WIDTH, 640);
    EXPECT_EQ(SCREEN_HEIGHT, 480);
    EXPECT_EQ(BIT_DEPTH, 24);
    EXPECT_FLOAT_EQ(SCROLL_SPEED, 20.0f);
}

TEST(Resources, ToText)
{
    EXPECT_EQ(toText(-42), "-42");
    EXPECT_EQ(toText(0), "0");
    // Above 2147483647, the largest signed 32-bit value, so a conversion through int would not
    // give this text.
    EXPECT_EQ(toText(4000000000u), "4000000000");
    // A char becomes the character itself, not its numeric code.
    EXPECT_EQ(toText('x'), "x");
}

TEST(Resources, CompareFromEnd)
{
    // The array holds the text backwards: read from index 2 down to 0 it gives a, b, c. It has no
    // terminating zero, so the length is passed along.
    const char array[] = {'c', 'b', 'a'};
    EXPECT_TRUE(compareFromEnd(array, 3, "abc"));
    EXPECT_FALSE(compareFromEnd(array, 3, "abd"));
    EXPECT_FALSE(compareFromEnd(array, 3, ""));
}

} // namespace
