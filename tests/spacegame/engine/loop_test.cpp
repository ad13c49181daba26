// Frame pacing, the game loop's end and fade, and a whole new game on the
// sample data with the scripted clock.
#include "fixture.h"

#include <csignal>
#include <cstring>
#include <functional>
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

// A real SIGINT or SIGTERM, taken as the game program takes it: in flight,
// or at the shipyard's question while its screen is open over the flight,
// every screen closes as Escape would close it (the purchase is not made),
// the game ends with the tear-down "Quit Game" gives, and the menu leaves
// as "Leave Nyxal" does.
class QuitSignal : public Loop {
protected:
    void SetUp() override
    {
        Loop::SetUp();
        sigaction(SIGINT, nullptr, &old_int_);
        sigaction(SIGTERM, nullptr, &old_term_);
        quit_signal = 0;
        catch_quit_signals();
    }
    void TearDown() override
    {
        nx_frame_drawn = nullptr;
        sigaction(SIGINT, &old_int_, nullptr);
        sigaction(SIGTERM, &old_term_, nullptr);
        quit_signal = 0;
        Loop::TearDown();
    }
    struct sigaction old_int_ {}, old_term_ {};
};

std::function<void()> on_frame;

TEST_F(QuitSignal, EndsTheGameFromEveryScreenAndTheMenuLeaves)
{
    nxtest::use_sample_theme();
    load_engines(apply_game_path("data/engines.nsf"));
    load_shields(apply_game_path("data/shields.nsf"));
    load_weapons(apply_game_path("data/weapons.nsf"));
    load_types(apply_game_path("data/types.nsf"));
    skip_intro = 1;
    nx_ticks = ticking_clock;
    nx_frame_drawn = [] { on_frame(); };

    const struct {
        const char* where;
        int signal;
        int waits_after_it;
        std::function<void()> at_the_third_frame;
    } table[] = {
        {"in flight", SIGINT, 0, [] { raise(SIGINT); }},
        // The scripted wait the signal comes in still hands the question an
        // event (an Escape press); no wait follows.
        {"at the shipyard's question", SIGTERM, 1,
         [] {
             set_planet("Haven");
             nxtest::script_click(192, 80);   // Scout
             nxtest::script_click(632, 441);  // Buy: "abandon your ship?"
             nxtest::on_wait = [] {
                 if (nxtest::scripted_events.empty() && commdlg_session && !quit_signal)
                     raise(SIGTERM);
             };
             shipyard_dialog();
             nxtest::on_wait = nullptr;
         }},
    };
    for (const auto& r : table) {
        SCOPED_TRACE(r.where);
        quit_signal = 0;
        nxtest::script_click(399, 346);  // the new game's notice
        init_new_game();
        player.credits = 60000;
        int frames = 0;
        on_frame = [&] {
            // A game that went on is ended after a while, and fails.
            if (++frames == 100)
                game_over();
            if (frames != 3)
                return;
            nxtest::dry_waits = 0;
            r.at_the_third_frame();
            EXPECT_EQ(nxtest::dry_waits, r.waits_after_it) << "a screen waited for the player after the signal";
            EXPECT_EQ(commdlg_session, nullptr);
            EXPECT_EQ(player.credits, 60000);
            EXPECT_EQ(player.ship->type, &types[0]);
        };
        game_loop();
        EXPECT_EQ(quit_signal, r.signal);
        EXPECT_EQ(frames, 3) << "the game ends after the frame the signal came in";
        // The tear-down of a game that ends.
        EXPECT_EQ(loop, 0);
        EXPECT_EQ(num_ships, 0);
        EXPECT_EQ(num_planets, 0);
        EXPECT_EQ(num_gates, 0);
        EXPECT_EQ(player.ship, nullptr);
        EXPECT_EQ(num_fires, 0);

        // The menu the game returns to leaves at once; a menu that went on
        // is left through its button after a while, and fails.
        int passes = 0;
        nxtest::on_delay = [&passes](Uint32 ms) {
            if (ms != 30 || ++passes != 100)
                return;
            ADD_FAILURE() << "the menu went on after the signal";
            nxtest::mouse_x_now = 600;
            nxtest::mouse_y_now = 337;
            nxtest::mouse_buttons_now = SDL_BUTTON(1);
            SDL_Event e = nxtest::mouse_event(SDL_MOUSEBUTTONDOWN, 600, 337);
            SDL_PushEvent(&e);
        };
        menu();
        nxtest::on_delay = nullptr;
        EXPECT_LE(passes, 1);
        EXPECT_EQ(background, nullptr);
        EXPECT_EQ(leave_nyxal, nullptr);
    }
}

} // namespace
