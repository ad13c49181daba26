// Frame pacing, the game loop's end and fade, and a whole new game on the
// sample data with the scripted clock.
#include "fixture.h"

#include <cstring>
#include <string>

namespace {

class Loop : public nxtest::EngineTest {};

TEST_F(Loop, TenMillisecondsOfWorkSettleAtFifty)
{
    average_loop_time = 0;
    desired_loop_time = 0;
    old_time = 0;
    nxtest::now = 5000;
    pause_loop(-1);  // first call: reference time only, frame time 0
    EXPECT_EQ(desired_loop_time, 50u);
    std::vector<unsigned> averages;
    for (int frame = 0; frame < 12; ++frame) {
        nxtest::now += 10;  // the frame's work
        pause_loop(-1);
        averages.push_back(average_loop_time);
    }
    // The sleep is measured from the time read before it, so the next
    // frame's diff includes it: after the first frame the sleeps alternate
    // between 40 ms and none.
    ASSERT_EQ(nxtest::delays.size(), 7u);
    EXPECT_EQ(nxtest::delays[0], 50u);  // the very first call has no work behind it
    for (size_t i = 1; i < nxtest::delays.size(); ++i)
        EXPECT_EQ(nxtest::delays[i], 40u) << i;
    EXPECT_EQ(averages.back(), 50u);
}

TEST_F(Loop, PacingTableWithAFakeClock)
{
    struct Step {
        Uint32 work;     // time the frame's work took
        Uint32 sleep;    // expected sleep, 0 for none
        unsigned average;
    } steps[] = {
        {0, 50, 0},    // first call: the average takes the diff, 0
        {30, 0, 80},   // the diff holds the 50 ms slept before
        {0, 50, 65},   // (80 + 0 + 50) / 2
        {20, 0, 67},   // (65 + 70) / 2
        {10, 40, 58},  // (67 + 10 + 40) / 2
    };
    average_loop_time = 0;
    old_time = 0;
    nxtest::now = 100;
    for (const Step& s : steps) {
        nxtest::delays.clear();
        nxtest::now += s.work;
        pause_loop(-1);
        if (s.sleep)
            ASSERT_EQ(nxtest::delays, std::vector<Uint32>{s.sleep});
        else
            EXPECT_TRUE(nxtest::delays.empty());
        EXPECT_EQ(average_loop_time, s.average);
    }
}

TEST_F(Loop, DialogTimeDoesNotCountAsAFrame)
{
    nxtest::now = 1000;
    pause_loop(-1);
    nxtest::now += 10000;  // a dialog stays open for ten seconds
    EXPECT_EQ(pause_loop(0), nxtest::now);
    EXPECT_EQ(old_time, nxtest::now);
    unsigned before = average_loop_time;
    nxtest::now += 50;
    pause_loop(-1);
    EXPECT_LE(average_loop_time, std::max(before, 50u));
}

TEST_F(Loop, PlayerDeathEndsTheGameOneSecondLater)
{
    nxtest::add_test_type("Hull");
    nxtest::make_player();
    loop = 1;
    player_dead = 5000;
    nxtest::now = 5000;
    update_universe();
    EXPECT_EQ(loop, 1);
    nxtest::now = 5001;
    update_universe();
    EXPECT_EQ(loop, 0);
    // In view mode nobody dies.
    loop = 1;
    view_mode = 1;
    update_universe();
    EXPECT_EQ(loop, 1);
    view_mode = 0;
    uninit_player();
}

// The scripted clock advances 7 ms on every reading, so a whole game runs
// and its fade ends without real waiting.
Uint32 ticking_clock()
{
    nxtest::now += 7;
    return nxtest::now;
}

TEST_F(Loop, NewGameOnTheSampleDataFliesAndTearsDown)
{
    const char* data = std::getenv("VN_DATA_DIR");
    ASSERT_NE(data, nullptr);
    nxtest::use_sample_theme();
    load_engines(apply_game_path("data/engines.nsf"));
    load_shields(apply_game_path("data/shields.nsf"));
    load_weapons(apply_game_path("data/weapons.nsf"));
    load_types(apply_game_path("data/types.nsf"));

    // The new game opens its notice dialog; the test reads the notice's
    // line off the screen while the dialog waits, then clicks Okay.
    nxtest::use_sample_theme();
    int notice_pixels = 0;
    nxtest::on_wait = [&notice_pixels] {
        if (notice_pixels)
            return;
        for (int y = 285; y < 306; ++y)
            for (int x = 250; x < 550; ++x) {
                Uint8 r, g, b;
                SDL_GetRGB(getpixel(backbuffer, x, y), backbuffer->format, &r, &g, &b);
                notice_pixels += r > 200 && g > 200 && b > 200;
            }
    };
    nxtest::script_click(399, 346);
    init_new_game();
    nxtest::on_wait = nullptr;
    EXPECT_GT(notice_pixels, 100);
    EXPECT_TRUE(nxtest::scripted_events.empty());
    EXPECT_EQ(nxtest::dry_waits, 0);
    EXPECT_EQ(commdlg_session, nullptr);
    ASSERT_NE(player.ship, nullptr);
    EXPECT_EQ(player.credits, 10000);
    EXPECT_EQ(player.selected_planet, -1);
    EXPECT_EQ(player.ship->type, &types[0]);
    EXPECT_GT(num_ships, 3);
    EXPECT_GE(num_planets, 2);

    // Fly 200 frames by hand, as the loop does, and check the universe moved.
    double x0 = ships[0].x, y0 = ships[0].y;
    update_universe();
    for (int f = 0; f < 200; ++f) {
        erase_frame();
        update_universe();
        draw_frame();
        flip();
        nxtest::now += 50;
        pause_loop(-1);
    }
    EXPECT_TRUE(ships[0].x != x0 || ships[0].y != y0);
    EXPECT_EQ(nxtest::dirty_count(), 0);

    // Then the real loop, ended one second after the player's death.
    nx_ticks = ticking_clock;
    player_dead = nxtest::now + 1000;
    game_loop();
    EXPECT_EQ(loop, 0);
    EXPECT_EQ(num_ships, 0);
    EXPECT_EQ(num_planets, 0);
    EXPECT_EQ(player.ship, nullptr);
    EXPECT_EQ(num_fires, 0);
}

} // namespace
