// Mission scripts: each command's step, the list's end ending the game,
// scripts that cannot be read or hold broken lines, and the tutorial run
// to its end.
#include "fixture.h"
#include "hud.h"
#include "mission.h"

#include "harness/tempdir.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Feeds short scripts to load_mission and steps them with update_mission, one call standing for
// one game frame. The loader builds a linked list headed by the global mission; each update works
// on the head, moves on when that step is done and returns 0 when the last one completes. Each
// test starts with a player ship and unlocked keys, and its list and locks are cleared afterwards
// because both are global. The last test runs the sample tutorial through do_tutorial, with a
// scripted clock acting as the player.
class Missions : public nxtest::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        nxtest::add_test_type("Wren");
        nxtest::make_player();
        set_default_keybindings();
        unlock_keys();
    }
    void TearDown() override
    {
        // This also runs after a test whose script reached its end, when mission is already null.
        unload_mission();
        unlock_keys();
        EngineTest::TearDown();
    }
    // Each call writes the same m.nmf, so a script has to be loaded before the next one is made.
    std::string script(const std::string& text)
    {
        dir_.write("m.nmf", text);
        return dir_.file("m.nmf");
    }
    vntest::TempDir dir_;
};

TEST_F(Missions, AWaitOfTwoSecondsEndsTheGameWhenItIsTheLastStep)
{
    ASSERT_EQ(load_mission(script("nothing \"2\"\n").c_str()), 0);
    struct frame {
        Uint32 time;
        int result;
    } frames[] = {{5000, 1}, {6000, 1}, {7000, 1}, {7001, 0}};
    // The wait starts at the first update, so two seconds from 5000 give 7000. That moment itself
    // still counts as waiting, and the step ends at 7001.
    for (const frame& f : frames) {
        SCOPED_TRACE(f.time);
        current_time = f.time;
        EXPECT_EQ(update_mission(), f.result);
    }
    EXPECT_EQ(mission, nullptr);
    // With no list left the result is 1 again: the end of a mission is reported once.
    EXPECT_EQ(update_mission(), 1);
}

TEST_F(Missions, TurnPlayerTurnsOneDegreeAFrameThenCompletes)
{
    ASSERT_EQ(load_mission(script("turn_player \"95\"\nnothing \"1\"\n").c_str()), 0);
    player.ship->angle = 90;
    for (int f = 1; f <= 5; ++f) {
        EXPECT_EQ(update_mission(), 1);
        EXPECT_EQ(player.ship->angle, 90 + f);
        // The step is still current after the fifth turn, although the angle is already 95,
        // because arrival is noticed only at the start of the next update.
        EXPECT_EQ(mission->objective->type, 7);
    }
    EXPECT_EQ(update_mission(), 1);  // finds 95: one step per frame
    EXPECT_EQ(player.ship->angle, 95);
    EXPECT_EQ(mission->objective->type, 2);
}

TEST_F(Missions, LockThenUnlockLeavesOnlyTurningLeft)
{
    ASSERT_EQ(load_mission(script("lock_controls\nunlock rotate_left\nhud_message \"Hello there\"\n"
                                  "ignored line\nnothing \"9\"\n")
                               .c_str()),
              0);
    EXPECT_EQ(update_mission(), 1);
    EXPECT_NE(key_locks[KEY_ROTATE_LEFT], 0);
    EXPECT_EQ(update_mission(), 1);
    EXPECT_EQ(key_locks[KEY_ROTATE_LEFT], 0);
    EXPECT_NE(key_locks[KEY_ROTATE_RIGHT], 0);
    EXPECT_NE(key_locks[KEY_THRUST], 0);
    EXPECT_NE(key_locks[KEY_PRIMARY], 0);
    EXPECT_EQ(mission->objective->type, 0);
    EXPECT_STREQ(static_cast<const char*>(mission->objective->data), "Hello there");
    // The wait follows the message directly, so the line that is no command left no step in the
    // list.
    EXPECT_EQ(mission->next->objective->type, 2);
    EXPECT_EQ(mission->next->next, nullptr);
}

TEST_F(Missions, QuotedTextsRunToTheLineEndWithTheirInnerQuotes)
{
    std::string long_text(300, 'x');
    // Lines are read in pieces of 159 characters; a piece's last character
    // is its line end.
    const size_t piece = MISSION_TEXT_SIZE - 1;
    struct row {
        const char* what;
        // In the row longer than a piece, the 159 characters read lose 13 to the command, space
        // and opening quote, and the last one as the line end, which leaves 145.
        std::string line;
        // The opening quote goes, and a closing one goes only if it is the last character before
        // the line end. A space after it is enough to keep it: "Hi" followed by a space gives Hi"
        // and the space.
        std::string text;
    } table[] = {
        {"closed", "hud_message \"Hi\"\n", "Hi"},
        {"inner quotes", "hud_message \"Press \"T\" to target the nearest ship\"\n",
         "Press \"T\" to target the nearest ship"},
        {"inner quotes at both ends", "hud_message \"\"Hi\" said the pilot: \"Bye\"\"\n",
         "\"Hi\" said the pilot: \"Bye\""},
        {"a quote that does not end the line", "hud_message \"Hi\" \n", "Hi\" "},
        {"an empty text", "hud_message \"\"\n", ""},
        {"nothing after the quote", "hud_message \"\n", ""},
        {"no closing quote", "hud_message \"open end\n", "open end"},
        {"no closing quote, inner ones", "hud_message \"say \"go\" now\n", "say \"go\" now"},
        // The last line of a file without a newline loses its last
        // character, closing quote or not.
        {"the last line, closed", "hud_message \"Bye\"", "Bye"},
        {"the last line, open", "hud_message \"last", "las"},
        {"the last line, nothing after the quote", "hud_message \"", ""},
        {"longer than a piece", "hud_message \"" + long_text + "\"\n", std::string(piece - 13 - 1, 'x')},
        {"longer than the file name field", "play_wave \"" + long_text + "\"\n",
         std::string(MISSION_FILE_SIZE - 1, 'x')},
        {"a file name", "play_wave \"audio/x.wav\"\n", "audio/x.wav"},
        {"a file name without its closing quote", "play_wave \"audio/x.wav\n", "audio/x.wav"},
        {"a key name", "unlock thrust", "thrust"},
    };
    for (const row& r : table) {
        SCOPED_TRACE(r.what);
        ASSERT_EQ(load_mission(script(r.line).c_str()), 0);
        ASSERT_NE(mission->objective, nullptr);
        EXPECT_EQ(std::string(static_cast<const char*>(mission->objective->data)), r.text);
        // The rest of a long line is no command.
        EXPECT_EQ(mission->next, nullptr);
        unload_mission();
    }

    // The HUD shows the whole text, its inner quotes too.
    std::memset(&hud_messages.texts, 0, sizeof hud_messages.texts);
    ASSERT_EQ(load_mission(script("hud_message \"Press \"T\" to target the nearest ship\"\nnothing \"9\"\n").c_str()),
              0);
    EXPECT_EQ(update_mission(), 1);
    EXPECT_STREQ(hud_messages.texts[0], "Press \"T\" to target the nearest ship");
    EXPECT_EQ(mission->objective->type, 2);
}

TEST_F(Missions, AScriptThatCannotBeOpenedKeepsTheGameGoing)
{
    testing::internal::CaptureStdout();
    std::string path = dir_.file("none.nmf");
    EXPECT_EQ(load_mission(path.c_str()), -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Could not open \"" + path + "\" for parsing.\n");
    // A script that failed to load must not look like one that has finished, which would return 0
    // and end the game.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(update_mission(), 1);
    ASSERT_EQ(load_mission(script("# no commands\n").c_str()), 0);
    // A script without commands still loads, with a head whose objective is null, so a reader of
    // the list has to check both pointers.
    EXPECT_EQ(mission->objective, nullptr);
    EXPECT_EQ(update_mission(), 1);
}

// Takes the place of nx_ticks, so it runs inside the tutorial's own loop and is where the test can
// act while do_tutorial has control. Each reading moves time on by 7 ms, so nothing really waits.
Uint32 tutorial_clock()
{
    nxtest::now += 7;
    // The player stops turning once facing down the screen, to speed up.
    if (mission && mission->objective && mission->objective->type == 5 && player.ship && player.ship->angle >= 260)
        nxtest::key_state[keys[KEY_ROTATE_LEFT]] = 0;
    // A tutorial that never ends is a failure, not a hang.
    if (nxtest::now > 10u * 60u * 1000u && !player_dead) {
        // Marking the player dead makes the loop end by itself about a second later, and the test
        // of player_dead above keeps the failure from being reported on every reading.
        player_dead = nxtest::now;
        ADD_FAILURE() << "stuck at step " << (mission && mission->objective ? mission->objective->type : 99)
                      << " angle " << player.ship->angle << " momentum " << player.ship->momentum_x << ","
                      << player.ship->momentum_y;
    }
    return nxtest::now;
}

TEST_F(Missions, TheTutorialRunsToItsEnd)
{
    nxtest::reset_universe();
    nxtest::use_sample_theme();
    // Engines, shields and weapons come before the types, whose records point to a shield and a
    // weapon.
    load_engines(apply_game_path("data/engines.nsf"));
    load_shields(apply_game_path("data/shields.nsf"));
    load_weapons(apply_game_path("data/weapons.nsf"));
    load_types(apply_game_path("data/types.nsf"));
    // The player holds turning left and thrust all along; the script
    // unlocks them one after the other.
    nxtest::key_state[keys[KEY_ROTATE_LEFT]] = 1;
    nxtest::key_state[keys[KEY_THRUST]] = 1;
    nx_ticks = tutorial_clock;
    nxtest::script_click(305 + 40, 335 + 11);  // "Yes"
    EXPECT_EQ(do_tutorial(), 1);
    // Still 0, so the tutorial ended through its script and not through the time limit in
    // tutorial_clock.
    EXPECT_EQ(player_dead, 0u);
    EXPECT_EQ(mission, nullptr);
    EXPECT_EQ(player.ship, nullptr);
    EXPECT_EQ(num_ships, 0);
    // "No" starts nothing.
    nxtest::script_click(405 + 40, 335 + 11);
    EXPECT_EQ(do_tutorial(), 0);
}

} // namespace
