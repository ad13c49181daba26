// Jump gates and hailing: the gates file, pairing, the fee, the hail list
// and a gate without destination.
#include "fixture.h"

#include "harness/tempdir.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

// Wren is added first because the player's ship is made from the first type; Gate Patrol serves
// for the other ships. The theme is needed by the tests that open dialogs.
class Gates : public nxtest::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        nxtest::use_sample_theme();
        nxtest::add_test_type("Wren");
        nxtest::add_test_type("Gate Patrol");
        nxtest::make_player();
        // Set after make_player, which fills in the player record.
        player.credits = 10000;
    }
    void TearDown() override
    {
        // The theme is loaded by now, so this only renews game_path.
        nxtest::use_sample_theme();
        EngineTest::TearDown();
    }
    std::string write(const std::string& text)
    {
        dir_.write("gates.nsf", text);
        return dir_.file("gates.nsf");
    }
    vntest::TempDir dir_;
};

TEST_F(Gates, RecordsStartFromTheDefaultsAndPairUp)
{
    // B leaves out x and defenders to show the defaults, A names a gate that comes later in the
    // file, and C names one that does not exist.
    std::string path = write("gate = {\n\tname = A\n\tx = 0\n\ty = 0\n\tdefenders = 2\n\tdestination = B\n}\n"
                             "gate = {\n\tname = B\n\ty = -1000\n\tdestination = A\n}\n"
                             "gate = {\n\tname = C\n\tx = 5\n\ty = 5\n\tdestination = Nowhere\n}\n");
    // Each patrol ship uses two values, and A's two defenders use all four: 1003 and 2007 give the
    // first ship y = 3 and x = 7, and 10 and 20 give the second y = 10 and x = 20.
    nxtest::scripted_rand = {1003, 2007, 10, 20};
    ASSERT_EQ(init_gates(path.c_str()), 0);
    ASSERT_EQ(num_gates, 3);
    EXPECT_STREQ(gates[1].name, "B");
    EXPECT_EQ(gates[1].x, -1);  // no "x" line: not carried from A
    EXPECT_EQ(gates[1].defenders, -1);
    EXPECT_STREQ(gates[1].top_image, " ");
    // Left of the 800-pixel screen until a position is worked out.
    EXPECT_EQ(gates[0].screen_x, -1000);
    // Patrols: r1 drawn first offsets y, r2 offsets x.
    ASSERT_EQ(num_ships, 2);
    EXPECT_EQ(ships[0].x, 2007 % 500);
    EXPECT_EQ(ships[0].y, 1003 % 500);
    EXPECT_EQ(ships[1].x, 20);
    EXPECT_EQ(ships[1].y, 10);
    EXPECT_STREQ(ships[0].class_name, "Gate Defender");
    // A points at B straight up the screen, B back at A.
    EXPECT_EQ(gates[0].destination, &gates[1]);
    EXPECT_EQ(gates[1].destination, &gates[0]);
    // The -1 is B's default x, not a typing slip for 0: the angle is taken from the finished
    // records.
    EXPECT_NEAR(gates[0].angle, get_angle_to(0, 0, -1, -1000), 1e-9);
    EXPECT_NEAR(gates[1].angle, get_angle_to(-1, -1000, 0, 0), 1e-9);
    // B lies 1 to the left and 1000 up, so the angle is just past 90, about 90.06 degrees.
    EXPECT_GT(gates[0].angle, 90);
    EXPECT_EQ(gates[2].destination, nullptr);
    EXPECT_EQ(gates[2].angle, 0);
    // The name is gone once pairing is over, and the pointer alone tells where a gate leads.
    EXPECT_EQ(gates[0].destination_name, nullptr);

    jump_record* j = create_jump(&gates[0]);
    // The jump keeps whole degrees, 90 here, so the approach point is about (0, 350): 350 units
    // from the gate, on the side away from its destination.
    EXPECT_EQ(j->angle, static_cast<int>(gates[0].angle));
    EXPECT_DOUBLE_EQ(j->approach_x, 0 - get_cos(j->angle) * 350);
    EXPECT_DOUBLE_EQ(j->approach_y, 0 + get_sin(j->angle) * 350);
    EXPECT_EQ(j->state, 0);
    std::free(j);

    unload_gates();
    EXPECT_EQ(num_gates, 0);
    // A missing file is reported on standard output as well as by the -1, so both are checked.
    testing::internal::CaptureStdout();
    EXPECT_EQ(init_gates(dir_.file("none.nsf").c_str()), -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Could not load nav gate data. Could not open " + dir_.file("none.nsf") + ".\n");
}

TEST_F(Gates, TheFeeIs75AndAGateWithoutDestinationRefuses)
{
    add_gate("Home", 0, 0, 0, " ", " ", "Away");
    add_gate("Away", 5000, 0, 0, " ", " ", "Home");
    add_gate("Dead End", 100, 0, 0, " ", " ", "Nowhere");
    // init_gates is not used here, so the pairs are joined by hand; Dead End keeps no destination.
    gates[0].destination = &gates[1];
    gates[1].destination = &gates[0];
    struct row {
        const char* what;
        int gate;
        int credits;
        int credits_after;
        bool jumping;
    } table[] = {
        {"exactly the fee", 0, 75, 0, true},
        {"one short", 0, 74, 74, false},
        {"no destination", 2, 1000, 1000, false},
    };
    for (const row& r : table) {
        SCOPED_TRACE(r.what);
        // A jump left from the row before would change the outcome, and its key locks would hide
        // whether this row set them.
        std::free(player.jump);
        player.jump = nullptr;
        unlock_keys();
        player.credits = r.credits;
        // hail_gate runs its own event loop, so the click has to be queued before the call.
        nxtest::script_click(323 + 70, 415 + 11);  // "Jump"
        int result = hail_gate(&gates[r.gate]);
        EXPECT_EQ(player.credits, r.credits_after);
        EXPECT_EQ(player.jump != nullptr, r.jumping);
        EXPECT_EQ(result, r.jumping ? 1 : 0);
        // The thrust lock has to follow the jump: a refused one must leave the player in control
        // of the ship.
        EXPECT_EQ(key_locks[KEY_THRUST] != 0, r.jumping);
        if (r.jumping) {
            EXPECT_EQ(player.jump->gate, &gates[r.gate]);
        }
    }
    // The dialog must not leave its gate selected after it closes.
    EXPECT_EQ(selected_gate, nullptr);
    // During a jump the fee is taken again; the jump under way stays.
    std::free(player.jump);
    player.jump = create_jump(&gates[0]);
    jump_record* under_way = player.jump;
    player.credits = 100;
    nxtest::script_click(323 + 70, 415 + 11);
    EXPECT_EQ(hail_gate(&gates[1]), 1);
    EXPECT_EQ(player.credits, 25);
    EXPECT_EQ(player.jump, under_way);
}

TEST_F(Gates, TheHailListKeepsItsThresholdsAndStopsAt25)
{
    // Both limits are strict and work on squared distances: 2999 squared is 8,994,001 and is
    // listed, while 3000 squared equals the gate limit and is not.
    add_gate("Inside", 2999, 0, 0, " ", " ", " ");
    add_gate("Edge", 3000, 0, 0, " ", " ", " ");  // squared distance 9,000,000
    ship_record* below = add_ship("Gate Patrol", "Neutral", "Trader", 2499.9999999, 0);
    // 2500 squared is 6,250,000, exactly the limit for ships, so this one stays out.
    ship_record* at = add_ship("Gate Patrol", "Neutral", "Trader", 0, 2500);
    ASSERT_NE(below, nullptr);
    ASSERT_NE(at, nullptr);
    gui_session* s = create_session();
    hail_listbox = nx_create_listbox(210, 197, 380, 165, s);
    setup_hail_listbox();
    EXPECT_EQ(hail_items[0].gate, &gates[0]);
    EXPECT_EQ(hail_items[1].ship, below);  // cut to 6,249,999 first
    // The third entry is empty because both the gate and the ship on their limits were left out.
    EXPECT_EQ(hail_items[2].gate, nullptr);
    EXPECT_EQ(hail_items[2].ship, nullptr);
    // The text shows the cut value: 2499.9999999 squared is just under 6,250,000, and the fraction
    // is dropped before printing.
    EXPECT_STREQ(hail_listbox->right[1], "6249999.000000");
    nx_destroy_listbox(hail_listbox);

    // With the gate and the ship from before, this makes 42 candidates for 25 places.
    for (int i = 0; i < 40; ++i)
        add_ship("Gate Patrol", "Neutral", "Trader", 10 + i, 0);
    hail_listbox = nx_create_listbox(210, 197, 380, 165, s);
    setup_hail_listbox();
    int listed = 0;
    // Goes through all the rows of the listbox, so an entry written past the 25th would be counted
    // too.
    for (int i = 0; i < LISTBOX_ITEMS; ++i)
        listed += hail_listbox->left[i] != nullptr;
    EXPECT_EQ(listed, MAX_HAIL_ITEMS);
    EXPECT_NE(hail_items[24].ship, nullptr);
    nx_destroy_listbox(hail_listbox);
    // Other code, such as the hook in the next test, takes a non-null hail_listbox as an open
    // list.
    hail_listbox = nullptr;
    destroy_session(s);
    // The items point at gates and ships that TearDown unloads.
    clear_hail_items();
}

TEST_F(Gates, HailingAGateThenNeverMindKeepsTheListOpen)
{
    add_gate("Home", 100, 0, 0, " ", " ", " ");
    // Select the gate, Hail, then "Never mind" in the gate dialog; the
    // list is still there to take a second Hail.
    int gate_dialogs = 0;
    bool list_alive_after = false;
    // Counts waits while the gate dialog is open, then notes whether the list still exists at a
    // later wait without the dialog.
    nxtest::on_wait = [&] {
        if (gate_session)
            ++gate_dialogs;
        else if (gate_dialogs > 0 && hail_listbox)
            list_alive_after = true;
    };
    nxtest::script_click(220, 210);
    nxtest::script_click(410 + 90, 380 + 11);
    nxtest::script_click(323 + 70, 445 + 11);
    // This click lands in the list area and gives the reopened list one more event; after it the
    // Escape events close the screen.
    nxtest::script_click(250, 300);
    hail();
    // The hook refers to local variables of this test, so it must not outlive them.
    nxtest::on_wait = nullptr;
    EXPECT_GT(gate_dialogs, 0);
    EXPECT_TRUE(list_alive_after);
    EXPECT_EQ(player.jump, nullptr);
    // Closing the dialog with "Never mind" takes no fee.
    EXPECT_EQ(player.credits, 10000);
}

TEST_F(Gates, PicturesAreTurnedWhenNearAndShipsPassBetweenThem)
{
    add_gate("G", 0, 0, 0, "data/images/gates/gate_top.png", "data/images/gates/gate_bottom.png", " ");
    gate_record& g = gates[0];
    // Adding a gate loads no turned picture; the first drawing pass near the screen makes it.
    EXPECT_EQ(g.turned_top, nullptr);
    g.screen_x = 200;
    g.screen_y = 200;
    // A white ship across the whole gate.
    ship_type_record* big = nxtest::add_test_type("Big", 100, 100);
    // At (200, 200) the 100 x 100 picture covers both points read below, 161 and 239 across.
    ship_record* s = add_ship("Big", "Neutral", "Trader", 0, 0);
    ASSERT_NE(s, nullptr);
    s->screen_x = 200;
    s->screen_y = 200;
    (void)big;
    // The order of the passes makes the layers: the bottom half, then ships, then the top half.
    draw_gates_bottom();
    ASSERT_NE(g.turned_top, nullptr);
    ASSERT_NE(g.turned_bottom, nullptr);
    draw_ships();
    draw_gates_top();
    Uint8 r, gr, b;
    // The far half lies under the ship, the near half over it.
    SDL_GetRGB(getpixel(backbuffer, 200 - 39, 200), backbuffer->format, &r, &gr, &b);
    // White gives 3 * 255 = 765, so over 700 means the ship is on top here.
    EXPECT_GT(r + gr + b, 700);
    SDL_GetRGB(getpixel(backbuffer, 200 + 39, 200), backbuffer->format, &r, &gr, &b);
    // Strong red with little blue cannot be the white ship, so the gate's top half covers it here.
    EXPECT_GT(r, 180);
    EXPECT_LT(b, 120);
    // erase_gates paints black over the turned picture near the screen...
    erase_gates();
    EXPECT_EQ(getpixel(backbuffer, 200 + 39, 200), 0u);
    EXPECT_NE(g.turned_top, nullptr);
    // ...and lets the pictures go once the gate is 121 pixels off.
    g.screen_x = -121;
    erase_gates();
    EXPECT_EQ(g.turned_top, nullptr);
    EXPECT_EQ(g.turned_bottom, nullptr);
    // Two pixels nearer than the position that dropped the pictures, and the next pass makes them
    // again.
    g.screen_x = -119;
    draw_gates_bottom();
    EXPECT_NE(g.turned_top, nullptr);

    // A picture that cannot be loaded ends the pass, and is tried again.
    add_gate("H", 0, 0, 0, "data/images/gates/none.png", "data/images/gates/none.png", " ");
    gates[1].screen_x = 300;
    gates[1].screen_y = 300;
    testing::internal::CaptureStdout();
    // Two passes give two messages, which shows that a failed load is not remembered.
    draw_gates_top();
    draw_gates_top();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "could not load data/images/gates/none.png for on-the-fly gate image\n"
              "could not load data/images/gates/none.png for on-the-fly gate image\n");
}

TEST_F(Gates, HailingAShipShowsItsCrewUntilTheChannelCloses)
{
    ship_type_record* t = get_type("Gate Patrol");
    ship_record* s = add_ship("Gate Patrol", "Neutral", "Trader", 10, 0);
    ASSERT_NE(s, nullptr);
    // Allocated with strdup because reset_universe releases it with free.
    t->comm_front = strdup("data/images/gates/missing.png");
    testing::internal::CaptureStdout();
    hail_ship(s);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Could not load image \"data/images/gates/missing.png\".\n");
    // No scripted or Escape event was used up: without its picture the call returns before
    // waiting.
    EXPECT_EQ(nxtest::dry_waits, 0);
    std::free(t->comm_front);
    t->comm_front = strdup("data/images/misc/jump_gate.png");  // 275 x 200
    bool window_seen = false, close_seen = false;
    nxtest::on_wait = [&] {
        // Places follow from the 275 x 200 picture: its left edge is 400 - 137 = 263, the window
        // is 10 wider and 135 taller, and the button is at (448, 372). Empty slots in the tables
        // are null.
        for (gui_window* w : in_wins)
            window_seen = window_seen || (w && w->x == 400 - 137 && w->y == 200 && w->w == 285 && w->h == 335);
        for (gui_button* b : in_btns)
            close_seen = close_seen || (b && b->label && std::string(b->label) == "Close channel" &&
                                        b->x == 263 + 275 - 90 && b->y == 200 + 200 - 28);
    };
    // Hits the button 40 across and 11 down from its corner, at (488, 383).
    nxtest::script_click(263 + 275 - 90 + 40, 200 + 200 - 28 + 11);
    hail_ship(s);
    nxtest::on_wait = nullptr;
    EXPECT_TRUE(window_seen);
    EXPECT_TRUE(close_seen);
    EXPECT_EQ(nxtest::dry_waits, 0);  // "Close channel" ended it
    // The dialog's windows must be gone from the table once the channel closes.
    for (gui_window* w : in_wins)
        EXPECT_EQ(w, nullptr);
}

} // namespace
