// The widget toolkit on the dummy video driver: the modal loop's key and
// mouse rules with scripted events, registries, controls' hit tests and
// layouts, hiding windows, the common dialogs, and the theme frame.
#include "fixture.h"

#include <cctype>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Drives the widget toolkit by queueing SDL events in nxtest::scripted_events, running nx_main or
// a dialog until it returns, and then checking callback counters, registry slots and backbuffer
// pixels. The callbacks take no arguments, so their counts live in these two globals, which SetUp
// clears along with loading the theme. Widgets register themselves in global arrays shared by the
// tests, and TearDown empties those so that slot numbers and capacities hold again. A loop whose
// script runs out still returns, so tests read nxtest::dry_waits to tell a close caused by the
// events from one caused by the empty script. The parameterised dialog test at the end measures
// the drawn text from inside the on_wait hook, while the dialog is still up.
int calls_a = 0, calls_b = 0;
void count_a() { ++calls_a; }
void count_b() { ++calls_b; }

class Toolkit : public nxtest::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        nxtest::use_sample_theme();
        calls_a = calls_b = 0;
    }
    // The widgets are destroyed before the base fixture is torn down. Tests may therefore return
    // early from an ASSERT, or leave widgets behind on purpose, without using up the slots the
    // next test counts on.
    void TearDown() override
    {
        // Whatever a test left registered goes, so the next starts empty.
        for (gui_window* w : in_wins)
            if (w)
                nx_destroy_window(w);
        for (gui_button* b : in_btns)
            if (b)
                nx_destroy_button(b);
        for (gui_table* t : in_tables)
            if (t)
                nx_destroy_table(t);
        for (gui_listbox* l : in_listboxes)
            if (l)
                nx_destroy_listbox(l);
        for (gui_checkbox* c : in_checkboxes)
            if (c)
                nx_destroy_checkbox(c);
        for (gui_radio_group* g : in_radio_grps)
            if (g)
                nx_destroy_radio_group(g);
        for (gui_rect* r : in_rects)
            if (r)
                nx_destroy_rect(r);
        EngineTest::TearDown();
    }
};

// Reads row by row, so pixel (i, j) lands at index (j - y) * w + (i - x). Two captures can be
// compared with == when they were taken with the same w and h. Values are cut to 16 bits, which
// fits the 16-bit surfaces these tests draw on.
std::vector<Uint16> pixels_of(SDL_Surface* s, int x, int y, int w, int h)
{
    std::vector<Uint16> out;
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i)
            out.push_back(static_cast<Uint16>(getpixel(s, i, j)));
    return out;
}

TEST_F(Toolkit, EscapeClosesOnlyAfterItsOwnPressAndWithoutACallback)
{
    const int esc = SDLK_ESCAPE, a = SDLK_a;
    struct row {
        const char* what;
        std::vector<SDL_Event> events;
        bool closed_by_them;
    } table[] = {
        {"press and release", {nxtest::key_event(SDL_KEYDOWN, esc), nxtest::key_event(SDL_KEYUP, esc)}, true},
        {"a lone release", {nxtest::key_event(SDL_KEYUP, esc)}, false},
        {"another key between",
         {nxtest::key_event(SDL_KEYDOWN, esc), nxtest::key_event(SDL_KEYDOWN, a), nxtest::key_event(SDL_KEYUP, esc)},
         false},
    };
    for (const row& r : table) {
        SCOPED_TRACE(r.what);
        nxtest::dry_waits = 0;
        calls_a = 0;
        gui_session* s = create_session();
        // The session holds a button with a callback so that a close by Escape can be told from a
        // click: calls_a must stay 0 in each row.
        gui_button* b = nx_create_button(100, 100, 50, 20, "A", s);
        associate_button_event(b, count_a);
        nxtest::scripted_events.assign(r.events.begin(), r.events.end());
        nx_main(s);
        // nx_main returns in each row, so its return proves nothing. A count of 0 means the loop
        // ended while handling the scripted events; any other count means it had to wait with an
        // empty script.
        EXPECT_EQ(nxtest::dry_waits == 0, r.closed_by_them);
        EXPECT_EQ(calls_a, 0);
        nx_destroy_button(b);
        destroy_session(s);
    }
}

TEST_F(Toolkit, AFourthWindowIsRefusedAndRegistersNothing)
{
    gui_window* w[3];
    for (auto& win : w)
        win = nx_create_window(10, 10, 30, 30);
    // Stops here if one of the three is missing, since a null fourth window says something about
    // the limit only when three slots are really taken.
    for (auto* win : w)
        ASSERT_NE(win, nullptr);
    EXPECT_EQ(nx_create_window(10, 10, 30, 30), nullptr);
    // The refused call must leave the registered windows in their slots in creation order. The
    // loop indexes w with MAX_WINS, so w has to grow with that constant if it is raised.
    for (int i = 0; i < MAX_WINS; ++i)
        EXPECT_EQ(in_wins[i], w[i]);
    EXPECT_EQ(lose_track_of_win(nullptr), -1);
}

// The buttons are 50 wide, so A covers x from 100 to 150, B from 140 to 190 and C from 290 to 340.
// The rows show that the release point decides which callback runs: a press on empty space
// followed by a release on A fires A, while a press on A released elsewhere fires nothing.
TEST_F(Toolkit, ButtonClicksFollowSlotsSessionsAndThePressedButton)
{
    gui_session* mine = create_session();
    gui_session* other = create_session();
    struct row {
        const char* what;
        int press_x, press_y, release_x, release_y;
        int want_a, want_b;
    } table[] = {
        // A (slot 0) and B (slot 1) overlap on 140..150.
        {"overlap: the lower slot wins", 145, 110, 145, 110, 1, 0},
        {"only B", 170, 110, 170, 110, 0, 1},
        {"press on A, release outside", 110, 110, 400, 400, 0, 0},
        {"press outside, release on A", 400, 400, 110, 110, 1, 0},
        {"another session's button", 300, 110, 300, 110, 0, 0},
    };
    gui_button* a = nx_create_button(100, 100, 50, 20, "A", mine);
    gui_button* b = nx_create_button(140, 100, 50, 20, "B", mine);
    gui_button* c = nx_create_button(290, 100, 50, 20, "C", other);
    associate_button_event(a, count_a);
    associate_button_event(b, count_b);
    // C shares A's counter although it belongs to the other session, so a click at x 300 that
    // reached it through the wrong session would show up as calls_a == 1.
    associate_button_event(c, count_a);
    for (const row& r : table) {
        SCOPED_TRACE(r.what);
        calls_a = calls_b = 0;
        nxtest::scripted_events = {nxtest::mouse_event(SDL_MOUSEBUTTONDOWN, r.press_x, r.press_y),
                                   nxtest::mouse_event(SDL_MOUSEBUTTONUP, r.release_x, r.release_y)};
        // The Escape is queued behind the click, so the loop handles the click first and then ends
        // by itself.
        nxtest::script_key(SDLK_ESCAPE);
        // The same session runs once per row and the previous Escape ended it, so the flag is
        // cleared before the loop is entered again.
        mine->quit = 0;
        nx_main(mine);
        EXPECT_EQ(calls_a, r.want_a);
        EXPECT_EQ(calls_b, r.want_b);
        // Holds for the rows released outside as well: a button left marked as pressed would carry
        // over into the next row.
        EXPECT_EQ(a->pressed, 0);
        EXPECT_EQ(b->pressed, 0);
    }
    // An invisible button is not hit.
    nx_button_set_visible(a, 0);
    // x 110 lies on A alone, as B starts at 140, so null here can't come from another button
    // taking or losing the hit.
    EXPECT_EQ(check_buttons(110, 110, 1, mine), nullptr);
    destroy_session(mine);
    destroy_session(other);
}

TEST_F(Toolkit, APressedButtonLeftByTheMouseIsDrawnUnpressedAgain)
{
    gui_session* s = create_session();
    gui_button* a = nx_create_button(100, 100, 60, 20, "A", s);
    associate_button_event(a, count_a);
    nx_show_button(a);
    // The reference picture of the released face, taken after nx_show_button has drawn it and
    // before any event is handled.
    std::vector<Uint16> unpressed = pixels_of(backbuffer, 100, 100, 60, 20);
    std::vector<Uint16> while_held;
    nxtest::scripted_events = {nxtest::mouse_event(SDL_MOUSEBUTTONDOWN, 110, 110)};
    // The held face exists only between press and release, inside nx_main, so it is captured from
    // the wait hook. The test on while_held keeps the first capture if the loop waits again.
    nxtest::on_wait = [&] {
        // Once the press is handled, the face on screen is the pressed one.
        if (nxtest::scripted_events.empty() && while_held.empty())
            while_held = pixels_of(backbuffer, 100, 100, 60, 20);
    };
    // No release and no Escape are queued, so this run ends when the script is dry, with the
    // button still held.
    nx_main(s);
    // The hook refers to locals of this test by reference, so it must be gone before they are, and
    // the second run below doesn't need it.
    nxtest::on_wait = nullptr;
    EXPECT_NE(while_held, unpressed);
    // The release away from it draws it unpressed again, without firing.
    nxtest::scripted_events = {nxtest::mouse_event(SDL_MOUSEBUTTONDOWN, 110, 110),
                               nxtest::mouse_event(SDL_MOUSEBUTTONUP, 500, 500)};
    nxtest::script_key(SDLK_ESCAPE);
    // The first run ended in the middle of a press. Both the button's mark and the session's quit
    // flag are put back by hand so that the second run starts from a released button.
    a->pressed = 0;
    s->quit = 0;
    nx_main(s);
    EXPECT_EQ(calls_a, 0);
    EXPECT_EQ(pixels_of(backbuffer, 100, 100, 60, 20), unpressed);
    destroy_session(s);
}

TEST_F(Toolkit, HidingAWindowRestoresTheExactPixels)
{
    // A step of one pixel changes the value by 7 across and by 13 down, and the largest, 799 * 7 +
    // 599 * 13 = 13380, fits 16 bits. Pixels put back one place off would therefore differ from
    // the original.
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x)
            putpixel(backbuffer, x, y, static_cast<Uint16>(x * 7 + y * 13));
    // The captured area reaches 10 pixels beyond the 120 x 70 window on each side, so drawing or
    // restoring outside the window's own rectangle is noticed too.
    std::vector<Uint16> before = pixels_of(backbuffer, 90, 90, 140, 90);
    gui_window* w = nx_create_window(100, 100, 120, 70);
    nx_show_window(w);
    EXPECT_NE(pixels_of(backbuffer, 90, 90, 140, 90), before);
    nx_hide_window(w);
    EXPECT_EQ(pixels_of(backbuffer, 90, 90, 140, 90), before);
    nx_destroy_window(w);
}

TEST_F(Toolkit, TableRowsHoldFiveSeventyPixelImagesAndClicksUseThe75PixelGrid)
{
    gui_session* s = create_session();
    gui_table* t = nx_create_table(100, 50, 375, 325, s);
    SDL_Surface* image = nxtest::make_surface(70, 40, 0xffff);
    // Six elements for five columns: values 10 to 14 fill row 0 and 15 wraps to the start of row
    // 1. The first image fixes the cell size at 5 pixels more than itself, 75 x 45, and 375 / 75
    // gives the five columns.
    for (int i = 0; i < 6; ++i)
        ASSERT_EQ(add_element_to_table(t, image, 10 + i, "text", 100 * i, "name", nullptr), 0);
    EXPECT_EQ(t->cell_w, 75);
    EXPECT_EQ(t->cell_h, 45);
    for (int j = 0; j < 5; ++j)
        EXPECT_EQ(t->cells[0][j].value, 10 + j);
    // An unused cell holds the value -1, which is also what a click on an empty cell returns
    // below.
    EXPECT_EQ(t->cells[0][5].value, -1);
    EXPECT_EQ(t->cells[1][0].value, 15);

    // Offsets are from the table's corner. 80 / 75 = 1 gives column 1 and value 11, and 374 / 75 =
    // 4 the last column and value 14. A dy of 80 falls in row 1, where column 0 holds 15 and
    // column 1 is empty.
    struct row {
        int dx, dy, value;
    } clicks[] = {{80, 10, 11}, {10, 10, 10}, {374, 10, 14}, {10, 80, 15}, {80, 80, -1}};
    for (const row& r : clicks)
        EXPECT_EQ(get_table_element_clicked_on(t, t->x + r.dx, t->y + r.dy), r.value) << r.dx << "," << r.dy;
    // Selection and lookups go by the element's value, not by its index: 12 is the element added
    // with i = 2, hence the price of 200.
    table_set_selected(t, 12);
    EXPECT_EQ(get_selected_element(t), 12);
    EXPECT_EQ(get_table_element_price(t, 12), 200);
    EXPECT_STREQ(get_table_element_name(t, 12), "name");
    EXPECT_EQ(get_table_element_price(nullptr, 12), 0);
    EXPECT_EQ(add_element_to_table(t, nullptr, 1, "x", 0, "n", nullptr), -1);

    // A full table refuses and changes nothing.
    gui_table* small = nx_create_table(0, 0, 70, 70, s);
    SDL_Surface* wide = nxtest::make_surface(71, 10, 0);
    // The image is one pixel wider than the table, so not even one cell fits. cell_w must still be
    // 0 afterwards: a refused first image may not fix the cell size for later ones.
    EXPECT_EQ(add_element_to_table(small, wide, 1, "x", 0, "n", nullptr), -1);
    EXPECT_EQ(small->cell_w, 0);
    EXPECT_EQ(nx_create_table(0, 0, 10, 10, s), nullptr);
    nx_destroy_table(small);
    nx_destroy_table(t);
    // Six cells were given this one surface. The test made it and frees it once, after the table
    // that used it is gone.
    SDL_FreeSurface(image);
    SDL_FreeSurface(wide);
    destroy_session(s);
}

TEST_F(Toolkit, ListBoxRowsTopEdgeScrollStripAndCapacity)
{
    gui_session* s = create_session();
    gui_listbox* l = nx_create_listbox(200, 100, 300, 200, s);
    ASSERT_EQ(add_item_to_listbox(l, "first", "1", 100), 0);
    ASSERT_EQ(add_item_to_listbox(l, "second", "2", 200), 0);
    ASSERT_EQ(add_item_to_listbox(l, "third", "3", 300), 0);
    // The rows run in order on one list box and depend on each other. The click near the right
    // edge expects 200 because the row before selected it, and the click in the top strip then
    // clears the selection to -1.
    struct row {
        const char* what;
        int dx, dy;
        int selected;
    } table[] = {
        {"the first row", 10, 6, 100},
        {"21 pixels down: the second row", 10, 21, 200},
        {"within 18 pixels of the right edge: kept", 300 - 18, 40, 200},
        {"the top 5 pixels: nothing", 10, 4, -1},
        {"below the items: nothing", 10, 150, -1},
    };
    for (const row& r : table) {
        SCOPED_TRACE(r.what);
        highlight_selected(l, l->x + r.dx, l->y + r.dy);
        EXPECT_EQ(get_listbox_selected_item(l), r.selected);
    }
    EXPECT_EQ(remove_item_from_listbox(l, "second", "2", 200), 0);
    EXPECT_EQ(remove_item_from_listbox(l, "second", "2", 200), -1);
    // The same point that hit "second" now hits "third", so a removal closes the gap instead of
    // leaving an empty row.
    highlight_selected(l, l->x + 10, l->y + 21);
    EXPECT_EQ(get_listbox_selected_item(l), 300);
    // Two items are left after the removal, so counting from 3 up to LISTBOX_ITEMS fills the box
    // exactly and the next add must fail.
    for (int i = 3; i <= LISTBOX_ITEMS; ++i)
        ASSERT_EQ(add_item_to_listbox(l, "x", "y", i), 0) << i;
    EXPECT_EQ(add_item_to_listbox(l, "81st", "y", 81), -1);
    nx_show_listbox(l);
    nx_destroy_listbox(l);
    destroy_session(s);
}

TEST_F(Toolkit, CheckBoxRadioGroupsAndRegistryCapacities)
{
    gui_session* s = create_session();
    gui_checkbox* c = nx_create_checkbox(50, 50, 0, s);
    std::vector<int> states;
    for (int i = 0; i < 3; ++i) {
        // check_checkboxes is a hit test that also toggles, so three calls on a box starting at 0
        // give 1, 0, 1. The next loop goes on from 1 and gives 0, 1, 0.
        ASSERT_EQ(check_checkboxes(52, 52, s), c);
        states.push_back(c->state);
    }
    EXPECT_EQ(states, (std::vector<int>{1, 0, 1}));
    states.clear();
    for (int i = 0; i < 3; ++i) {
        gui_checkbox* hit = check_checkboxes(50 + checkbox_on->w, 50 + checkbox_on->h, s);  // the far corner counts
        EXPECT_EQ(hit, c) << checkbox_on->w << "x" << checkbox_on->h << " at " << c->x << "," << c->y;
        states.push_back(c->state);
    }
    EXPECT_EQ(states, (std::vector<int>{0, 1, 0}));
    // One pixel beyond the corner that still counted above, so the right edge is inclusive and
    // ends exactly at the image width.
    EXPECT_EQ(check_checkboxes(50 + checkbox_on->w + 1, 52, s), nullptr);
    // Three clicks through the real loop must end at 1. If the loop toggled on the press as well
    // as on the release, six toggles would end at 0.
    c->state = 0;
    nxtest::script_click(52, 52);
    nxtest::script_click(52, 52);
    nxtest::script_click(52, 52);
    nxtest::script_key(SDLK_ESCAPE);
    nx_main(s);
    EXPECT_EQ(c->state, 1);

    gui_radio_group* g1 = nx_create_radio_group(300, 100, s);
    gui_radio_group* g2 = nx_create_radio_group(500, 100, s);
    for (int i = 0; i < RADIO_BUTTONS; ++i) {
        ASSERT_EQ(add_radio_btn_to_group(g1, "one", i), 0);
        ASSERT_EQ(add_radio_btn_to_group(g2, "two", i), 0);
    }
    EXPECT_EQ(add_radio_btn_to_group(g1, "ninth", 9), -1);
    // The two groups are given different selections, so the clicks on g2 below would be seen to
    // disturb g1 if the groups shared any state.
    set_radio_grp_toggle(g1, 3);
    EXPECT_EQ(check_radio_groups(501, 101, s), g2);
    EXPECT_EQ(get_radio_group_selected(g2), 0);
    EXPECT_EQ(get_radio_group_selected(g1), 3);
    // The second button starts one image height plus 16 pixels below the first, and the extra 1
    // puts the point just inside it.
    int second_y = 100 + radio_on->h + 16 + 1;
    EXPECT_EQ(check_radio_groups(501, second_y, s), g2);
    EXPECT_EQ(get_radio_group_selected(g2), 1);

    // Full registries give null.
    std::vector<gui_checkbox*> boxes;
    // The loop ends only when the registry refuses. c already holds one slot, so one fewer than
    // MAX_CHECKBOXES can be added, while the buttons below start from an empty registry and reach
    // MAX_BTNS.
    while (gui_checkbox* more = nx_create_checkbox(0, 0, 0, s))
        boxes.push_back(more);
    EXPECT_EQ(boxes.size(), MAX_CHECKBOXES - 1u);
    std::vector<gui_button*> buttons;
    while (gui_button* more = nx_create_button(0, 0, 10, 10, "b", s))
        buttons.push_back(more);
    EXPECT_EQ(buttons.size(), static_cast<size_t>(MAX_BTNS));
    EXPECT_EQ(nx_destroy_button(nullptr), -1);
    gui_rect* r = nx_create_rect(0, 0, 5, 5, s);
    EXPECT_NE(r, nullptr);
    // The rectangle registry has room for one, so the second is refused while r is alive.
    EXPECT_EQ(nx_create_rect(0, 0, 5, 5, s), nullptr);
    destroy_session(s);
}

TEST_F(Toolkit, QuestionAnswersYesNoAndEscape)
{
    struct row {
        const char* what;
        std::vector<SDL_Event> events;
        int answer;
    } table[] = {
        {"Escape", {nxtest::key_event(SDL_KEYDOWN, SDLK_ESCAPE), nxtest::key_event(SDL_KEYUP, SDLK_ESCAPE)}, 0},
        {"Yes",
         {nxtest::mouse_event(SDL_MOUSEBUTTONDOWN, 340, 345), nxtest::mouse_event(SDL_MOUSEBUTTONUP, 340, 345)},
         1},
        {"No after a Yes: starts again from 0",
         {nxtest::mouse_event(SDL_MOUSEBUTTONDOWN, 440, 345), nxtest::mouse_event(SDL_MOUSEBUTTONUP, 440, 345)},
         0},
    };
    // Covers more than the dialog's window, taken before any dialog opens, and is compared again
    // after each answer.
    std::vector<Uint16> before = pixels_of(backbuffer, 240, 255, 320, 120);
    for (const row& r : table) {
        SCOPED_TRACE(r.what);
        nxtest::dry_waits = 0;
        nxtest::scripted_events.assign(r.events.begin(), r.events.end());
        EXPECT_EQ(question("Fly on?"), r.answer);
        // The answer 0 is also what a dialog could give without having understood its events, so
        // the count shows that the scripted click or key really closed it.
        EXPECT_EQ(nxtest::dry_waits, 0);
        EXPECT_EQ(commdlg_session, nullptr);
        // The dialog was alone in the registries, so empty first slots mean that it destroyed its
        // own window and buttons before returning.
        EXPECT_EQ(in_wins[0], nullptr);
        EXPECT_EQ(in_btns[0], nullptr);
        // The text overlaps only the window, so hiding it leaves the screen
        // as it was.
        EXPECT_EQ(pixels_of(backbuffer, 240, 255, 320, 120), before);
    }
    nxtest::script_click(399, 346);
    EXPECT_EQ(error_dlg(""), 0);
    nxtest::script_click(399, 331);
    EXPECT_EQ(feature_not_implemented(), 0);
    EXPECT_EQ(nxtest::dry_waits, 0);
}

// The theme frame as first written: the background blitted at every pixel,
// each border along its edge at every pixel, then the four corners.
void blit_at(SDL_Surface* image, SDL_Surface* target, int x, int y)
{
    // A theme may lack a piece; a null image simply draws nothing.
    if (!image)
        return;
    // The rectangle is built anew for each call because SDL writes the clipped result back into
    // it. SDL ignores its width and height when blitting, and clips whatever falls outside the
    // target.
    SDL_Rect d = {static_cast<Sint16>(x), static_cast<Sint16>(y), 0, 0};
    SDL_BlitSurface(image, nullptr, target, &d);
}

// The slow reference the fast frame is compared with. Order matters, as later blits cover earlier
// ones: background, horizontal borders, vertical borders, corners. With opaque images each blit is
// overdrawn by its neighbours except at its first pixel, so the background ends up as its top left
// pixel repeated.
void per_pixel_frame(SDL_Surface* target, SDL_Surface* background)
{
    const int w = target->w, h = target->h;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            blit_at(background, target, x, y);
    // Checked here although blit_at accepts null, because the bottom border's position needs the
    // image's height. The upper left corner further down sits at 0, 0 and needs no such check.
    if (window_border_hor) {
        for (int x = 0; x < w; ++x)
            blit_at(window_border_hor, target, x, 0);
        for (int x = 0; x < w; ++x)
            blit_at(window_border_hor, target, x, h - window_border_hor->h);
    }
    if (window_border_ver) {
        for (int y = 0; y < h; ++y)
            blit_at(window_border_ver, target, 0, y);
        for (int y = 0; y < h; ++y)
            blit_at(window_border_ver, target, w - window_border_ver->w, y);
    }
    blit_at(window_corner_ul, target, 0, 0);
    if (window_corner_ur)
        blit_at(window_corner_ur, target, w - window_corner_ur->w, 0);
    if (window_corner_ll)
        blit_at(window_corner_ll, target, 0, h - window_corner_ll->h);
    if (window_corner_lr)
        blit_at(window_corner_lr, target, w - window_corner_lr->w, h - window_corner_lr->h);
}

TEST_F(Toolkit, TheCheapFrameEqualsTheBlitPerPixelFrame)
{
    // In the smallest targets borders and corners overlap, and a piece larger than the target
    // starts at a negative position. That is where a shortcut that fills areas can most easily
    // differ from the drawing order.
    const int sizes[][2] = {{1, 1}, {2, 2}, {3, 5}, {8, 8}, {9, 15}, {16, 16}, {17, 40}, {40, 17}, {85, 22}};
    for (SDL_Surface* background : {window_bg, window_bg2}) {
        for (const auto& size : sizes) {
            SCOPED_TRACE(std::to_string(size[0]) + "x" + std::to_string(size[1]));
            // The two surfaces start with different fills, so a pixel that neither drawing touches
            // differs and fails the comparison.
            SDL_Surface* cheap = nxtest::make_surface(size[0], size[1], 0x1234);
            SDL_Surface* literal = nxtest::make_surface(size[0], size[1], 0x4321);
            nx_draw_theme_frame(cheap, background);
            per_pixel_frame(literal, background);
            EXPECT_EQ(pixels_of(cheap, 0, 0, size[0], size[1]), pixels_of(literal, 0, 0, size[0], size[1]));
            SDL_FreeSurface(cheap);
            SDL_FreeSurface(literal);
        }
    }
}

TEST_F(Toolkit, TextsAreRevealedOverFortyFiveMillisecondsACharacter)
{
    static const char words[] = "Hello";
    gui_text* t = nx_create_text(100, 100, -1, -1, words);
    ASSERT_NE(t, nullptr);
    struct row {
        Uint32 after;
        // The number of visible characters is the elapsed time divided by 45: 44 ms gives none, 45
        // ms gives one, and 225 ms gives the five of "Hello".
        bool drawn;
    } table[] = {{0, false}, {44, false}, {45, true}, {225, true}};
    for (const row& r : table) {
        // Screen and dirty tiles are both reset in each row, so lit pixels and a marked tile can
        // only come from the update_txt call that follows.
        SDL_FillRect(backbuffer, nullptr, 0);
        initialize_tiles();
        nxtest::now = t->created + r.after;
        update_txt();
        int lit = 0;
        for (int y = 100; y < 120; ++y)
            for (int x = 100; x < 160; ++x)
                lit += getpixel(backbuffer, x, y) != 0;
        EXPECT_EQ(lit > 0, r.drawn) << r.after;
        EXPECT_EQ(nxtest::tile_dirty(100 / TILE_W, 100 / TILE_H), r.drawn) << r.after;
    }
    // The first call is true, then only once more than 35 ms have passed.
    nxtest::now = 100000;
    // The result is dropped; the call is there to set the time from which the 35 ms below are
    // counted.
    txt_needs_updating();
    EXPECT_FALSE(txt_needs_updating());
    nxtest::now += 35;
    EXPECT_FALSE(txt_needs_updating());
    nxtest::now += 1;
    EXPECT_TRUE(txt_needs_updating());
    // TearDown doesn't walk in_txts, so the text is taken out of its slot here before it is freed.
    // Otherwise the registry would keep a pointer to freed memory.
    in_txts[0] = nullptr;
    std::free(t);
}

TEST_F(Toolkit, TheTimerRunsOnTheLoopOfItsSession)
{
    gui_session* s = create_session();
    gui_timer* t = nx_create_timer(100, s);
    ASSERT_NE(t, nullptr);
    // There is room for one timer, so a second is refused while t exists.
    EXPECT_EQ(nx_create_timer(100, s), nullptr);
    associate_timer_event(t, count_a);
    nxtest::now = 50;
    check_timers(s);
    EXPECT_EQ(calls_a, 0);
    nxtest::now = 101;
    check_timers(s);
    EXPECT_EQ(calls_a, 1);
    // 150 is 49 ms after the firing at 101, so nothing is due. The interval counts from the check
    // that fired, and 202 is the first time tried that lies more than 100 ms after it.
    nxtest::now = 150;
    check_timers(s);
    EXPECT_EQ(calls_a, 1);
    nxtest::now = 202;
    check_timers(s);
    EXPECT_EQ(calls_a, 2);
    EXPECT_EQ(nx_destroy_timer(t), 0);
    EXPECT_EQ(nx_destroy_timer(nullptr), -1);
    destroy_session(s);
}

// The text of every common dialog in each font the toolkit opens: every
// two words stand apart. The dialog draws it where it fits the dialog's
// window; a text too wide for it at 26 points is drawn across the screen.
// (At 15 points the face's space was set 3 pixels wide, and after a "t"
// that filled its advance "Not enough credits" read as "Notenough
// credits".)
struct dialog_text {
    const char* text;
    // Selects the dialog function that shows the text, and with it the height at which the text is
    // expected.
    enum { message, question, notice } kind;
};

const dialog_text dialog_texts[] = {
    {"Not enough credits", dialog_text::message},
    {"Not enough credits!", dialog_text::message},
    {"Tutorial not complete yet.", dialog_text::message},
    {"Loading feature not implemented yet.", dialog_text::message},
    {"Could not board ship!", dialog_text::message},
    {"This gate leads nowhere", dialog_text::message},
    {"You stole 1234 credits", dialog_text::message},
    {"The crew has activated the auto-destruct!", dialog_text::message},
    {"You have abandoned your ship and taken theirs.", dialog_text::message},
    {"0.2.2: Report bugs to bugs@nyxal.example.org", dialog_text::message},
    {"Buying ship needs abandoning current one. Okay?", dialog_text::question},
    {"Move old ship upgrades to new ship?", dialog_text::question},
    {"Fly the training run? It explains turning and thrust.", dialog_text::question},
    {"Feature not implemented", dialog_text::notice},
};

// Each case is one pair of text and point size; 14 texts in three sizes make 42 cases.
class DialogWords : public Toolkit, public testing::WithParamInterface<std::tuple<dialog_text, int>> {};

TEST_P(DialogWords, StandApart)
{
    const dialog_text& d = std::get<0>(GetParam());
    const int points = std::get<1>(GetParam());
    TTF_Font* const normal = gui_font;
    // The dialogs draw with the global gui_font, so the size is chosen by replacing it. 15 points
    // is what gui_font already holds and falls through unchanged.
    gui_font = points == 12 ? gui_font_small : points == 26 ? gui_font_large : gui_font;
    // On a cleared screen the pure white pixels inside the measured line belong to the text, which
    // is how words_apart recognises letters.
    SDL_FillRect(backbuffer, nullptr, 0);
    const Uint32 white = SDL_MapRGB(backbuffer->format, 255, 255, 255);
    // The notice's text stands with its top at y 280; the others are
    // centred on y 295.
    const int top = d.kind == dialog_text::notice ? 280 : 295 - TTF_FontHeight(gui_font) / 2;
    // The strip is one font height tall and spans the screen. With a height of 20, a centred text
    // gives a top of 295 - 10 = 285 and rows 285 to 304.
    const SDL_Rect line = {0, static_cast<Sint16>(top), 800, static_cast<Uint16>(TTF_FontHeight(gui_font))};
    auto words_apart = [&] {
        return nxtest::words_apart(nxtest::sample_game_dir() + "data/themes/kestrel/bluehigh.ttf", points, d.text,
                                   [&](int x, int y) { return getpixel(backbuffer, x, y) == white; }, line);
    };
    // A marker that doubles as a failure: if the dialog never waits, nothing is measured and this
    // text reaches the final check, which expects an empty string.
    std::string result = "no wait";
    // A text of more than 294 pixels is drawn directly at the same centre, without a dialog; a
    // narrower one goes through the real dialog.
    if (get_rendered_width(gui_font, d.text) > 300 - 6) {
        draw_text(gui_font, 400, 295, d.text, nullptr, 1, -1, -1);
        result = words_apart();
    } else {
        // The dialog hides its window before it returns, so the measurement has to happen during a
        // wait. No events are queued, so the dialog ends when the script is dry.
        nxtest::on_wait = [&] {
            if (result == "no wait")
                result = words_apart();
        };
        switch (d.kind) {
        case dialog_text::message: error_dlg(d.text); break;
        case dialog_text::question: question(d.text); break;
        case dialog_text::notice: feature_not_implemented(); break;
        }
    }
    // gui_font is shared by the whole toolkit, so the size under test must not outlive this case.
    gui_font = normal;
    EXPECT_EQ(result, "");
}

// GoogleTest accepts letters, digits and underscores in a case name and needs names to be unique.
// Without "Bang" the texts "Not enough credits" and "Not enough credits!" would clash; the second
// at 12 points becomes NotenoughcreditsBangAt12.
INSTANTIATE_TEST_SUITE_P(Fonts, DialogWords,
                         testing::Combine(testing::ValuesIn(dialog_texts), testing::Values(12, 15, 26)),
                         [](const testing::TestParamInfo<std::tuple<dialog_text, int>>& info) {
                             // The text's letters and digits, "!" and "?" named.
                             std::string name;
                             for (const char* c = std::get<0>(info.param).text; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c)))
                                     name += *c;
                                 else if (*c == '!' || *c == '?')
                                     name += *c == '!' ? "Bang" : "Query";
                             return name + "At" + std::to_string(std::get<1>(info.param));
                         });

} // namespace
