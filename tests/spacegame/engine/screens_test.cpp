// The main menu's lighting and choosing, the options menu, the key
// configuration, and the fatal ends of missing menu and theme pictures.
#include "fixture.h"

#include "harness/childprocess.h"
#include "harness/tempdir.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>
#include <unistd.h>

namespace {

// Drives the menu screens without a player: a test sets the engine's global state, queues clicks,
// keys or clock times, calls the screen function and checks its result, the globals, the pixels,
// the output or the written file. The fixture puts a sample theme, a temporary working directory
// and the default key bindings in place first. Scripted input must be queued before the call,
// because options() and config_controls() run their screens until that input closes them. Hooks
// such as on_wait capture a test's locals by reference, so they are cleared before those locals go
// out of scope.
class Screens : public nxtest::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        nxtest::use_sample_theme();
        // With a null buffer getcwd allocates the string itself, so it is copied into old_cwd_ and
        // then freed here.
        char* cwd = getcwd(nullptr, 0);
        old_cwd_ = cwd;
        std::free(cwd);
        // A fatal failure here keeps the test body from running, so no test writes its key file
        // into the directory the run was started from.
        ASSERT_EQ(chdir(tmp_.path().c_str()), 0);
        set_default_keybindings();
    }
    void TearDown() override
    {
        // Go back before tmp_ is destroyed, as members die after TearDown and the process would
        // otherwise still be standing in the directory being removed.
        ASSERT_EQ(chdir(old_cwd_.c_str()), 0);
        EngineTest::TearDown();
    }
    vntest::TempDir tmp_;
    std::string old_cwd_;
};

TEST_F(Screens, AButtonUnderTheMouseLightsUpInSteps)
{
    load_menu_text();
    ASSERT_NE(new_game_h, nullptr);
    set_initial_alpha();
    nxtest::mouse_x_now = 0;
    // The point is the centre of the new game button, whose lighting is alphas[0]. Frames take the
    // position from these globals, while menu_get_input is fed through events below.
    mouse_x = 600;
    mouse_y = 145;
    std::vector<int> steps;
    for (int i = 0; i < 5; ++i) {
        // The value is recorded before the frame runs, so the list starts with the unlit 0. Steps
        // of 45 reach 135, and the fourth stops at the ceiling of 155 instead of 180.
        steps.push_back(alphas[0]);
        menu_update_frame();
    }
    EXPECT_EQ(steps, (std::vector<int>{0, 45, 90, 135, 155}));
    EXPECT_EQ(alphas[0], 155);
    // Away from it, it fades by 8 a frame down to 0.
    mouse_x = 10;
    menu_update_frame();
    EXPECT_EQ(alphas[0], 147);
    // From 147, eighteen frames leave 3 and the nineteenth would go below zero; the remaining
    // frames show that it stays at 0 and does not wrap round.
    for (int i = 0; i < 30; ++i)
        menu_update_frame();
    EXPECT_EQ(alphas[0], 0);
    unload_menu_text();
}

TEST_F(Screens, OnlyTheLeftButtonChoosesEdgesIncluded)
{
    load_menu_text();
    ASSERT_EQ(new_game->w, 200);
    ASSERT_EQ(new_game->h, 40);
    // The 200 by 40 button is centred on 600,145, so it spans x 500 to 700 and y 125 to 165 with
    // both ends counted. The choice hangs on the held buttons, not on the event type: motion and
    // even a button release choose while the left one is down. Left and right together make a
    // different mask from left alone and choose nothing.
    struct row {
        const char* what;
        Uint8 type;
        int x, y;
        Uint8 buttons;
        int chosen;
    } table[] = {
        {"left on new game", SDL_MOUSEBUTTONDOWN, 600, 145, SDL_BUTTON(1), 1},
        {"top-left corner", SDL_MOUSEMOTION, 500, 125, SDL_BUTTON(1), 1},
        {"bottom-right corner", SDL_MOUSEMOTION, 700, 165, SDL_BUTTON(1), 1},
        {"one past the right edge", SDL_MOUSEMOTION, 701, 145, SDL_BUTTON(1), 0},
        {"right button", SDL_MOUSEBUTTONDOWN, 600, 145, SDL_BUTTON(3), 0},
        {"both buttons", SDL_MOUSEBUTTONDOWN, 600, 145, SDL_BUTTON(1) | SDL_BUTTON(3), 0},
        {"moving without a button", SDL_MOUSEMOTION, 600, 145, 0, 0},
        {"held on leave", SDL_MOUSEMOTION, 600, 337, SDL_BUTTON(1), 5},
        {"held on configure", SDL_MOUSEBUTTONUP, 600, 289, SDL_BUTTON(1), 4},
    };
    for (const row& r : table) {
        SCOPED_TRACE(r.what);
        // Drops what an earlier row may have left in the queue, so that the answer belongs to this
        // row's event.
        clear_events();
        SDL_Event e = nxtest::mouse_event(r.type, r.x, r.y);
        ASSERT_EQ(SDL_PushEvent(&e), 0);
        // The polled mouse state is set to agree with the event, since the held buttons are given
        // here and not in the event.
        nxtest::mouse_x_now = r.x;
        nxtest::mouse_y_now = r.y;
        nxtest::mouse_buttons_now = r.buttons;
        EXPECT_EQ(menu_get_input(), r.chosen);
    }
    // A key press is no mouse event.
    SDL_Event key = nxtest::key_event(SDL_KEYDOWN, SDLK_RETURN);
    // The polled mouse still holds the left button over configure from the last row, so a result
    // of 0 shows that the key event itself is turned away.
    SDL_PushEvent(&key);
    EXPECT_EQ(menu_get_input(), 0);
    unload_menu_text();
}

TEST_F(Screens, TheOptionsMenuReturnsWhetherToGoOnPlaying)
{
    // The same click at 442,401 hits Quit Game during a game but lands on Leave Menu from the main
    // menu, where that button is 165 wide instead of 75. That is why the result changes from 0 to
    // 1.
    struct row {
        const char* what;
        int in_game;
        std::function<void()> script;
        int result;
    } table[] = {
        {"Quit Game in a game", 1, [] { nxtest::script_click(442, 401); }, 0},
        {"Leave Menu in a game", 1, [] { nxtest::script_click(350, 401); }, 1},
        {"Escape", 1, [] { nxtest::script_key(SDLK_ESCAPE); }, 1},
        {"Leave Menu from the main menu", 0, [] { nxtest::script_click(470, 401); }, 1},
        {"no Quit Game from the main menu", 0, [] { nxtest::script_click(442, 401); }, 1},
    };
    for (const row& r : table) {
        SCOPED_TRACE(r.what);
        nxtest::dry_waits = 0;
        int leave_width = 0;
        bool has_quit = false;
        // The buttons exist only while the menu is open, so their labels and widths are noted from
        // inside its wait. Slots may be empty, hence the null test.
        nxtest::on_wait = [&] {
            for (gui_button* b : in_btns) {
                if (b && !std::strcmp(b->label, "Leave Menu"))
                    leave_width = b->w;
                if (b && !std::strcmp(b->label, "Quit Game"))
                    has_quit = true;
            }
        };
        r.script();
        EXPECT_EQ(options(r.in_game), r.result);
        EXPECT_EQ(leave_width, r.in_game ? 75 : 165);
        EXPECT_EQ(has_quit, r.in_game != 0);
        // Closing the menu must leave the first window and button slots empty, or the next row
        // would start with leftovers.
        EXPECT_EQ(in_wins[0], nullptr);
        EXPECT_EQ(in_btns[0], nullptr);
        nxtest::on_wait = nullptr;
    }
}

TEST_F(Screens, RebindingKeysWritesTheFile)
{
    // Configure Controls, the "Quit" box (row 4, right), Q, Done, Leave.
    nxtest::script_click(402, 151);
    // Clicking a box makes the next key its new binding. Escape is therefore bound as key 27 in
    // the second wait instead of cancelling it or closing the screen.
    nxtest::script_click(540, 258);
    nxtest::script_key(SDLK_q);
    // The "Rotate Left" box (row 1, left) and Escape in the key wait.
    nxtest::script_click(360, 207);
    nxtest::script_key(SDLK_ESCAPE);
    // Between the columns: nothing.
    nxtest::script_click(450, 210);
    nxtest::script_click(400, 367);
    nxtest::script_click(397, 401);
    EXPECT_EQ(options(0), 1);
    EXPECT_EQ(nxtest::dry_waits, 0);
    EXPECT_EQ(keys[KEY_QUIT], 113);
    EXPECT_EQ(keys[KEY_ROTATE_LEFT], 27);
    // An untouched binding keeps its default. This one is above 255, so it would not fit in a
    // single byte of the file.
    EXPECT_EQ(keys[KEY_ROTATE_RIGHT], 275);
    // The relative name resolves inside the temporary directory entered by SetUp.
    std::ifstream in(".nyxal-input.ncf", std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(bytes.size(), 92u);
    // Bindings lie four bytes apart, and these are the low bytes of quit at offset 8 and rotate
    // left at offset 12.
    EXPECT_EQ(bytes[8], 113);
    EXPECT_EQ(bytes[12], 27);
    for (gui_window* w : in_wins)
        EXPECT_EQ(w, nullptr);
}

// The lit pixels of a picture, cropped to their bounds: equal masks are
// the same text wherever it stands.
struct lit_mask {
    int w = 0, h = 0;
    std::vector<bool> lit;
    // The sizes are compared as well as the pixels, because six lit pixels could be 2 by 3 or 3 by
    // 2.
    bool operator==(const lit_mask& o) const { return w == o.w && h == o.h && lit == o.lit; }
};

template <typename Lit>
lit_mask crop_lit(int w, int h, Lit is_lit)
{
    // The bounds start inside out, so the first lit pixel sets all four of them. If none is lit,
    // x1 stays -1 and the empty mask is returned; otherwise a 60 wide area would give a width of
    // -60.
    int x0 = w, y0 = h, x1 = -1, y1 = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (is_lit(x, y)) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
    lit_mask m;
    if (x1 < 0)
        return m;
    m.w = x1 - x0 + 1;
    m.h = y1 - y0 + 1;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            m.lit.push_back(is_lit(x, y));
    return m;
}

// A text as the font renders it whole, nothing cut.
lit_mask whole_text(TTF_Font* font, const char* text)
{
    SDL_Surface* s = render_text(font, text);
    if (!s)
        return lit_mask();
    SDL_LockSurface(s);
    // Rows are pitch bytes apart, which can be more than the width. A pixel counts as lit when its
    // palette index differs from the colour key, the text's background.
    lit_mask m = crop_lit(s->w, s->h, [&](int x, int y) {
        return static_cast<Uint8*>(s->pixels)[y * s->pitch + x] != s->format->colorkey;
    });
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
    return m;
}

TEST_F(Screens, EveryKeyNameShowsWholeInsideItsBox)
{
    // The sixteen boxes, row by row: left column at x 350, right at 515.
    const int left[8] = {KEY_ROTATE_LEFT, KEY_ROTATE_RIGHT, KEY_THRUST, KEY_PRIMARY,
                         KEY_SECONDARY,   KEY_BOOSTER,      KEY_NAV_MAP, KEY_HAIL};
    const int right[8] = {KEY_CYCLE_TARGET, KEY_NEAREST_TARGET, KEY_SELECT,       KEY_QUIT,
                          KEY_LAND,         KEY_BOARD,          KEY_TOGGLE_AUDIO, KEY_SCREENSHOT};
    struct box {
        int binding;
        SDL_Rect r;
    };
    // Left and right boxes alternate, so index 0 is rotate left, 1 is cycle target and 2 is rotate
    // right. Rows are 16 apart and boxes 15 high, the last row starting at y 317.
    std::vector<box> boxes;
    for (int row = 0; row < 8; ++row) {
        Sint16 y = static_cast<Sint16>(205 + 16 * row);
        boxes.push_back({left[row], SDL_Rect{350, y, 60, 15}});
        boxes.push_back({right[row], SDL_Rect{515, y, 60, 15}});
    }
    // The defaults ("Up", "Spacebar", "Escape", "Q" ...), then every key
    // that has a name, sixteen at a time.
    std::vector<std::vector<int>> screens;
    set_default_keybindings();
    screens.emplace_back();
    for (const box& b : boxes)
        screens.back().push_back(keys[b.binding]);
    for (int code = 0; code < SDLK_LAST; ++code) {
        if (!get_key_name(code))
            continue;
        // The defaults keep the first screen to themselves. The first sixteen named keys fill the
        // second, and the seventeenth opens the third.
        if (screens.size() == 1 || screens.back().size() == boxes.size())
            screens.emplace_back();
        screens.back().push_back(code);
    }
    ASSERT_GT(screens.size(), 2u);
    int names_checked = 0;
    for (const std::vector<int>& codes : screens) {
        // The last screen may have fewer than sixteen codes; its other boxes then show defaults
        // and are not checked.
        set_default_keybindings();
        for (size_t i = 0; i < codes.size(); ++i)
            keys[boxes[i].binding] = codes[i];
        // Wiped to black so that pixels of the previous screen's names cannot count as lit.
        SDL_FillRect(backbuffer, nullptr, 0);
        std::vector<Uint32> shown;
        nxtest::on_wait = [&] {
            // Only the first wait is kept, as one copy of 800 by 600 pixels, row by row. Appending
            // later waits would add pixels that the indexing below never reads.
            if (!shown.empty())
                return;
            for (int y = 0; y < 600; ++y)
                for (int x = 0; x < 800; ++x)
                    shown.push_back(getpixel(backbuffer, x, y));
        };
        nxtest::script_click(400, 367);  // Done
        config_controls();
        nxtest::on_wait = nullptr;
        ASSERT_FALSE(shown.empty());
        for (size_t i = 0; i < codes.size(); ++i) {
            const char* name = get_key_name(codes[i]);
            const SDL_Rect& r = boxes[i].r;
            SCOPED_TRACE(std::string("\"") + name + "\" in the box at " + std::to_string(r.x) + "," +
                         std::to_string(r.y));
            lit_mask in_box = crop_lit(r.w, r.h, [&](int x, int y) { return shown[(r.y + y) * 800 + r.x + x] != 0; });
            // What the box shows is the whole name in one of the toolkit's
            // fonts: no row or column of a glyph cut away.
            bool whole = false;
            // The font may differ from name to name, so a match with one of the three is enough.
            for (TTF_Font* f : {gui_font_small, gui_font, gui_font_large})
                whole |= in_box == whole_text(f, name);
            EXPECT_TRUE(whole) << in_box.w << "x" << in_box.h << " pixels lit";
            ++names_checked;
        }
    }
    // Sixteen defaults plus at least forty named keys, so a key table that had shrunk could not
    // pass unnoticed.
    EXPECT_GE(names_checked, 16 + 40);
    EXPECT_EQ(nxtest::dry_waits, 0);
}

TEST_F(Screens, TheCreditsRunOnceEveryFourAndAHalfSeconds)
{
    which = 0;
    last_credit_time = 0;
    init_text_animation();
    // The wait is counted from the last message and must exceed 4500 ms. After the one at 4501,
    // time 9001 is exactly 4500 later and starts nothing, while 9002 does.
    struct row {
        Uint32 time;
        int which_after;
        int lines_started;
    } table[] = {
        {4500, 0, 0},   // not more than 4500 ms yet
        {4501, 1, 1},   // "Nyxal version 0.2.2"
        {9001, 1, 0},
        {9002, 2, 1},
        {13503, 3, 2},  // two lines from message 2 on
    };
    for (const row& r : table) {
        nxtest::now = r.time;
        int before = 0, after = 0;
        // A slot with x at -1 is free, so the difference between the two counts is the number of
        // lines this call started.
        for (const text_animation& a : anims)
            before += a.x != -1;
        menu_update_messages();
        for (const text_animation& a : anims)
            after += a.x != -1;
        EXPECT_EQ(which, r.which_after) << r.time;
        EXPECT_EQ(after - before, r.lines_started) << r.time;
    }
    EXPECT_STREQ(anims[0].full, "Nyxal version 0.2.2");
    EXPECT_EQ(anims[0].y, 400);
    // Five of these passes take which from 3 to 8; the other fifteen show that it stays there.
    for (int i = 0; i < 20; ++i) {
        nxtest::now += 4501;
        menu_update_messages();
    }
    EXPECT_EQ(which, 8);  // after message 7 nothing more starts
    clean_text_animation();
    init_text_animation();
}

// Passes quicker than a 255th of the fade's length still fade the picture
// in within that length. (Each pass's share truncated to nothing: on the
// dummy driver, or a fast display, the menu never came.)
TEST_F(Screens, AFadeInOfQuickPassesEndsInItsTime)
{
    // Static, so that the clock function below can count without capturing anything.
    static int readings;
    readings = 0;
    // One millisecond per look at the clock; a fade still going after
    // 100,000 looks meets a leap in time instead of running on for ever.
    nx_ticks = []() -> Uint32 { return ++readings < 100000 ? 1000 + readings : 100000000; };
    SDL_Surface* picture = nxtest::make_surface(100, 100, 0xffff);
    fade_in(picture, 500);
    nxtest::install_seams();
    // At one millisecond per look, a 500 ms fade needs at least 500 looks; the twenty above that
    // allow for a few extra readings around the loop.
    EXPECT_GE(readings, 500);
    EXPECT_LE(readings, 520);
    EXPECT_EQ(picture->format->alpha, 255);
    SDL_FreeSurface(picture);
}

TEST_F(Screens, AMissingLogoIsReportedAndSkipped)
{
    testing::internal::CaptureStdout();
    display_logo("/nonexistent/logo.png");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Could not load '/nonexistent/logo.png'.\n");
    // No delay was asked for, so a missing logo does not hold up the start.
    EXPECT_TRUE(nxtest::delays.empty());
}

TEST_F(Screens, MissingPicturesEndTheProgramWith255)
{
    vntest::TempDir empty;
    std::string dir = empty.path() + "/";
    // The call ends its process, so it runs in a child whose exit code and output can be examined
    // here.
    auto background = vntest::runInChild([&] {
        std::free(game_path);
        game_path = strdup(dir.c_str());
        // The picture's number is one more than the random value, so 2 asks for 3.png.
        nxtest::scripted_rand.push_back(2);
        load_background();
    });
    ASSERT_TRUE(background.exited);
    EXPECT_EQ(background.exitCode, 255);
    EXPECT_EQ(background.out, "Couldn't load image \"data/images/menu/3.png\"\n");

    auto theme = vntest::runInChild([&] {
        std::free(game_path);
        game_path = strdup(dir.c_str());
        nx_gui_init();
    });
    ASSERT_TRUE(theme.exited);
    EXPECT_EQ(theme.exitCode, 255);
    EXPECT_EQ(theme.out, "couldnt load a file\n");
}

} // namespace
