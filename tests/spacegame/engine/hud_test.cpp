// The HUD: its theme file reader, the shaded bars, the message queue, the
// target box, and the view mode without a player ship.
#include "fixture.h"

#include "harness/tempdir.h"

#include <cstring>
#include <fstream>

namespace {

// Drives the HUD through its global state and judges it by the globals it fills and the pixels
// read back from backbuffer. The theme tests write a small file, let init_hud parse it and look at
// the gauges, fonts and labels. The drawing tests set gauge fields or queue messages by hand, call
// the draw and erase functions and sample the result. As all of this state is global, the fixture
// selects the sample theme before a test and afterwards releases the HUD and restores the screen
// dimensions.
class Hud : public nxtest::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        nxtest::use_sample_theme();
    }
    void TearDown() override
    {
        uninit_hud();
        // The arguments run top, bottom, left, right. A theme's dimensions block writes the same
        // scr_ globals, so without this a value such as top = 40 would reach the next test.
        set_dimensions(0, 599, 0, 799);
        nxtest::use_sample_theme();
        EngineTest::TearDown();
    }
    // Reads a theme written into a fresh game directory.
    int read_theme(const std::string& text)
    {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before init_hud opens it.
        std::ofstream(tmp_.file("hud.ntf")) << text;
        std::free(game_path);
        game_path = strdup((tmp_.path() + "/").c_str());
        testing::internal::CaptureStdout();
        int result = init_hud("hud.ntf");
        font_messages_ = testing::internal::GetCapturedStdout();
        return result;
    }
    vntest::TempDir tmp_;
    std::string font_messages_;
};

struct colour {
    int r, g, b;
    bool operator==(const colour& o) const { return r == o.r && g == o.g && b == o.b; }
};

colour of(hud_colour c) { return {c.r, c.g, c.b}; }

TEST_F(Hud, TheThemeReaderTable)
{
    struct row {
        const char* what;
        const char* theme;
        std::function<void()> check;
    } table[] = {
        {"fixed colour columns", "weapon1 = {\n\tbar rgb = 000, 255, 000\n\toutline rgb = 255, 128, 007\n}\n",
         [] {
             // Components are read from fixed places in the value: three characters each at
             // offsets 0, 5 and 10. That explains the next rows: in "0, 255, 0" offset 5 holds the
             // last digit of 255, which gives 5, and offset 10 lies past the end, which gives 0.
             EXPECT_TRUE(of(hud_weapon1.bar) == (colour{0, 255, 0}));
             EXPECT_TRUE(of(hud_weapon1.outline) == (colour{255, 128, 7}));
         }},
        {"components not three wide", "weapon2 = {\n\tbar rgb = 0, 255, 0\n}\n",
         [] { EXPECT_TRUE(of(hud_weapon2.bar) == (colour{0, 5, 0})); }},
        {"a line too short for its columns", "shield = {\n\tbar rgb = 255\n}\n",
         [] { EXPECT_TRUE(of(hud_shield.bar) == (colour{255, 0, 0})); }},
        {"a line ending inside a column", "shield = {\n\toutline rgb = 200, 1\n}\n",
         [] { EXPECT_TRUE(of(hud_shield.outline) == (colour{200, 1, 0})); }},
        {"only top given", "dimensions = {\n\ttop = 40\n}\n",
         [] {
             EXPECT_EQ(scr_top, 40);
             // The sides the block does not name keep what set_dimensions gave them before the row
             // was read.
             EXPECT_EQ(scr_bottom, 599);
             EXPECT_EQ(scr_left, 0);
             EXPECT_EQ(scr_right, 799);
         }},
        {"a label before its font",
         "label = {\n\ttext = Early\n\thandle = hud\n}\nfont = {\n\tname = hud\n\tfont = none.ttf\n}\n"
         "label = {\n\ttext = Late\n\thandle = hud\n}\n",
         [] {
             ASSERT_EQ(num_labels, 2);
             // A handle is looked up when its label is read, not after the whole file, so a label
             // standing before its font keeps a null font but still takes a slot.
             EXPECT_EQ(labels[0].font, nullptr);
             EXPECT_EQ(labels[1].font, &fonts[0]);
             EXPECT_STREQ(labels[1].text, "Late");
         }},
        {"font names cut to 19 characters", "font = {\n\tname = abcdefghijklmnopqrstuvwxyz\n\tfont = none.ttf\n}\n",
         [] {
             EXPECT_STREQ(fonts[0].name, "abcdefghijklmnopqrs");
             EXPECT_EQ(get_handle("abcdefghijklmnopqrs"), &fonts[0]);
         }},
        {"a fourth font is ignored",
         "font = {\n\tname = a\n}\nfont = {\n\tname = b\n}\nfont = {\n\tname = c\n}\nfont = {\n\tname = d\n}\n",
         [] {
             EXPECT_EQ(num_fonts, 3);
             EXPECT_EQ(get_handle("d"), nullptr);
         }},
        {"gauges read their keys",
         "shield = {\n\tname_x = 5\n\tname_y = 6\n\tx = 7\n\ty = 8\n\tw = 90\n\th = 10\n\tredraw = 1\n}\n",
         [] {
             EXPECT_EQ(hud_shield.name_x, 5);
             EXPECT_EQ(hud_shield.y, 8);
             EXPECT_EQ(hud_shield.w, 90);
             EXPECT_EQ(hud_shield.redraw, 1);
             EXPECT_EQ(hud_weapon1.x, -1);  // no block: no bar
         }},
    };
    for (const row& r : table) {
        SCOPED_TRACE(r.what);
        // Put back for each row, since the row that gives only top would otherwise leave scr_top
        // at 40 for the rows after it.
        set_dimensions(0, 599, 0, 799);
        ASSERT_EQ(read_theme(r.theme), 0);
        r.check();
    }
    std::free(game_path);
    game_path = strdup("/nonexistent/");
    // A failed read still resets the gauges: the last row left hud_shield.x at 7, and it must be
    // -1 here.
    EXPECT_EQ(init_hud("hud.ntf"), -1);
    EXPECT_EQ(num_fonts, 0);
    EXPECT_EQ(hud_shield.x, -1);
}

TEST_F(Hud, BarRowsAreShadedLikeACylinder)
{
    hud_colour bar = {250, 200, 100};
    draw_progress_bar(10, 20, 100, 10, 0.5, bar, bar);
    // The fill covers rows 21 to 29, inside the gauge's edges. Each divisor is one plus the
    // distance from the middle row 25, so red is 250 / 5 = 50 at row 21 and the full 250 at row
    // 25.
    const int divisors[] = {5, 4, 3, 2, 1, 2, 3, 4, 5};
    for (int i = 0; i < 9; ++i) {
        int d = divisors[i];
        EXPECT_EQ(getpixel(backbuffer, 11, 21 + i), map_rgb(250 / d, 200 / d, 100 / d)) << "row " << i;
        EXPECT_EQ(getpixel(backbuffer, 11 + 48, 21 + i), map_rgb(250 / d, 200 / d, 100 / d));
        EXPECT_EQ(getpixel(backbuffer, 11 + 49, 21 + i), 0u);  // w/2 - 1 = 49 pixels long
    }
    EXPECT_EQ(getpixel(backbuffer, 11, 20), 0u);
    EXPECT_EQ(getpixel(backbuffer, 11, 30), 0u);
    EXPECT_EQ(getpixel(backbuffer, 10, 25), 0u);

    // No fill, no bar; a tiny fill never wraps the length.
    SDL_FillRect(backbuffer, nullptr, 0);
    draw_progress_bar(10, 20, 100, 10, 0.0, bar, bar);
    draw_progress_bar(10, 20, 100, 10, -1.0, bar, bar);
    // 100 * 0.001 - 1 is below zero, so the length has to count as nothing to draw.
    draw_progress_bar(10, 20, 100, 10, 0.001, bar, bar);
    for (int y = 18; y < 32; ++y)
        for (int x = 0; x < 200; ++x)
            ASSERT_EQ(getpixel(backbuffer, x, y), 0u);

    // A gauge reaching past the screen draws the rows on it, and a theme's
    // huge one finishes at once.
    draw_progress_bar(10, 590, 100, 20, 1.0, bar, bar);
    // The shading follows the whole gauge, not its visible part: with a height of 20 the middle is
    // row 600, just off the screen, so row 591 is 9 away and divides by 10, and row 598 divides by
    // 3.
    EXPECT_EQ(getpixel(backbuffer, 11, 591), map_rgb(250 / 10, 200 / 10, 100 / 10));
    EXPECT_EQ(getpixel(backbuffer, 11, 598), map_rgb(250 / 3, 200 / 3, 100 / 3));
    draw_progress_bar(10, 590, 100, 2000000000, 1.0, bar, bar);
    draw_progress_bar(10, -2000000000, 100, 2000000000, 1.0, bar, bar);
    SDL_FillRect(backbuffer, nullptr, 0);

    EXPECT_DOUBLE_EQ(weapon_bar_fraction(nullptr, 0, 5000), 0.01);
    weapon_record w = {};
    EXPECT_DOUBLE_EQ(weapon_bar_fraction(&w, 5000, 5000), 0.0);
    // With a zeroed record the bar refills over 1000 ms: 5500 - 5000 gives 0.5, and 1001 ms is
    // capped at 1.0.
    EXPECT_DOUBLE_EQ(weapon_bar_fraction(&w, 5000, 5500), 0.5);
    EXPECT_DOUBLE_EQ(weapon_bar_fraction(&w, 5000, 6001), 1.0);
}

TEST_F(Hud, AShieldOfStrengthZeroDrawsNoBarAndNoTargetMeansNoBox)
{
    ship_type_record* type = nxtest::add_test_type("Wren");
    type->shield->strength = 0;
    nxtest::make_player();
    init_hud(nullptr);
    hud_shield.x = 100;
    hud_shield.y = 100;
    hud_shield.w = 100;
    hud_shield.h = 10;
    // White keeps even the darkest row visible, at 255 / 5 = 51, so a bar drawn by mistake could
    // not pass for black.
    hud_shield.bar = {255, 255, 255};
    // A marker where the target box would go shows whether it was touched.
    SDL_Rect box = {25, 450, 145, 125};
    SDL_FillRect(backbuffer, &box, map_rgb(10, 20, 30));
    draw_hud(1);
    erase_hud(1);
    for (int y = 95; y < 115; ++y)
        for (int x = 95; x < 205; ++x)
            ASSERT_EQ(getpixel(backbuffer, x, y), 0u);
    for (int y = 450; y < 575; ++y)
        for (int x = 25; x < 170; ++x)
            ASSERT_EQ(getpixel(backbuffer, x, y), map_rgb(10, 20, 30));

    // With a target the box is drawn, and erased to black.
    ship_record* other = add_ship("Wren", "Pirate", "Trader", 300, 300);
    player.target = other;
    draw_hud(0);
    // The marker colour is still in place here, so grey at the corner shows that draw_hud painted
    // the box.
    EXPECT_EQ(getpixel(backbuffer, 25, 450), grey);
    erase_hud(0);
    EXPECT_EQ(getpixel(backbuffer, 25, 450), 0u);
}

TEST_F(Hud, TheFourthMessageIsDroppedAndTheOthersFollowEachOther)
{
    nxtest::add_test_type("Wren");
    nxtest::make_player();
    init_hud(nullptr);
    hud_message("one", 1000);
    hud_message("two", 2000);
    hud_message("three", 500);
    hud_message("four", 100);
    EXPECT_STREQ(hud_messages.texts[0], "one");
    EXPECT_STREQ(hud_messages.texts[2], "three");
    struct step {
        Uint32 time;
        // The deadline counts from the frame that first shows a message, not from when it was
        // queued: 1101 + 2000 = 3101, then 3102 + 500 = 3602.
        Uint32 ends;
        // The message on show has left the queue, so texts[0] already holds the one after it.
        const char* first_pending;
    } steps[] = {
        {100, 1100, "two"},   // "one" shows
        {1100, 1100, "two"},  // still "one" (ends when the time is past)
        {1101, 3101, "three"},
        {3102, 3602, ""},
        {3603, 3602, ""},  // nothing left: the last one is gone
    };
    for (const step& s : steps) {
        current_time = s.time;
        draw_hud(0);
        EXPECT_STREQ(hud_messages.texts[0], s.first_pending) << s.time;
        if (s.time != 3603) {
            EXPECT_EQ(hud_messages.ends, s.ends) << s.time;
        }
    }
    EXPECT_EQ(hud_messages.shown, nullptr);
}

TEST_F(Hud, ViewModeDrawsNothing)
{
    view_mode = 1;
    init_hud(theme_filename);
    hud_message("hello", 1000);
    draw_hud(1);
    erase_hud(1);
    EXPECT_EQ(nxtest::dirty_count(), 0);
    view_mode = 0;
}

} // namespace
