// Landing and the planet services: selection distances, the service
// buttons of each planet's blocks, the upgrade shop's purchase rules, the
// status screen, the shipyard and the navigation map.
#include "fixture.h"
#include "plugin.h"

#include "harness/tempdir.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The services of the test planets are read from this text. Bravo lists Testpod twice, around a
// name that no plug-in has. Charlie's shipyard block follows the closing "}" and so belongs to no
// planet. Alpha II begins with the name Alpha, which matters to the shipyard's prefix match, and
// lists one type that does not exist.
const char kPlanets[] =
    "planet = {\n\tname = Alpha\n\tdesc = A test world.\n\ttrade = {\n\t}\n}\n"
    "planet = {\n\tname = Bravo\n\ttrade = {\n\t}\n\tupgrade = {\n\t\tTestpod\n\t\tMissing\n\t\tTestpod\n\t}\n"
    "\tshipyard = {\n\t\tWren\n\t}\n}\n"
    "planet = {\n\tname = Charlie\n}\n"
    "\tshipyard = {\n\t\tWren\n\t}\n"
    "planet = {\n\tname = Alpha II\n\tshipyard = {\n\t\tHauler\n\t\tNo Such Type\n\t}\n}\n";

// An outfit living in the test program: the shop finds it like a loaded
// plug-in.
int test_equips = 0;
// The outfit's answer when it is equipped: 1 accepts, 0 refuses, and a refusal must leave the
// credits alone.
int test_equip_result = 1;
commodity_info test_info;
int test_init() { return 1; }
commodity_info* test_info_fn() { return &test_info; }
// Counts the call before answering, so a refused purchase is counted too.
int test_equip()
{
    ++test_equips;
    return test_equip_result;
}
// The initialiser goes by position: three functions, then null for the hooks this outfit does
// without, then the name by which an upgrade block refers to it.
plugin_record test_record = {test_init, test_info_fn, test_equip, nullptr, nullptr, nullptr, nullptr,
                             nullptr,   nullptr,      "Testpod",  0};
plugin_slot test_slot = {&test_record, nullptr};

// The fixture combines a planets file of its own with the images and themes of the sample data,
// and sets up a player with 10000 credits, two ship types and one outfit. Tests script clicks and
// random draws, call a screen function that blocks, and look at the open windows through
// nxtest::on_wait, which runs at each wait.
class Planets : public nxtest::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        nxtest::use_sample_theme();
        const std::string sample = nxtest::sample_game_dir();
        dir_.write("data/planets.nsf", kPlanets);
        // symlink creates no directories; the planets file written just above has already brought
        // data into being.
        ASSERT_EQ(symlink((sample + "data/images").c_str(), dir_.file("data/images").c_str()), 0);
        ASSERT_EQ(symlink((sample + "data/themes").c_str(), dir_.file("data/themes").c_str()), 0);
        std::free(game_path);
        game_path = strdup((dir_.path() + "/").c_str());
        nxtest::add_test_type("Wren");
        nxtest::add_test_type("Hauler");
        nxtest::make_player();
        player.credits = 10000;
        test_info.image = nxtest::make_surface(60, 60, 0x07e0);
        test_info.description_image = nullptr;
        test_info.price = 1500;
        test_info.description = const_cast<char*>("A test outfit.");
        test_equips = 0;
        test_equip_result = 1;
        plugins[0] = &test_slot;
        num_plugins = 1;
    }
    void TearDown() override
    {
        // The outfit leaves the plug-in table before its image is freed, so no entry is left
        // pointing at a dead surface.
        plugins[0] = nullptr;
        num_plugins = 0;
        SDL_FreeSurface(test_info.image);
        nxtest::use_sample_theme();
        EngineTest::TearDown();
    }
    // Fills the next slot of the planets table directly, without a data file. x and y give the top
    // left corner of the image: at the default size of 100, a position of -50, -50 puts the centre
    // at 0, 0.
    planet_record* add_planet_at(const char* name, double x, double y, int w = 100, int h = 100,
                                 const char* surface = "data/images/surfaces/haven.png")
    {
        planet_record& p = planets[num_planets++];
        // Tests unload planets and fill the same slots again, so whatever an earlier planet left
        // is wiped first.
        std::memset(&p, 0, sizeof p);
        std::snprintf(p.name, sizeof p.name, "%s", name);
        std::snprintf(p.surface, sizeof p.surface, "%s", surface);
        std::snprintf(p.alliance, sizeof p.alliance, "Coalition");
        p.image = nxtest::make_surface(w, h, 0x001f);
        p.x = x;
        p.y = y;
        return &p;
    }
    // The labels of the buttons alive at each wait.
    std::vector<std::string> labels_now()
    {
        std::vector<std::string> out;
        for (gui_button* b : in_btns)
            if (b && b->label)
                out.push_back(b->label);
        return out;
    }
    // The labels of the first buttons a blocking action shows.
    template <typename Action>
    std::vector<std::string> first_labels(Action act)
    {
        std::vector<std::string> seen;
        // Keeps the first list that is not empty, so later waits cannot overwrite it. The hook
        // captures a local by reference and therefore has to be cleared before this function
        // returns.
        nxtest::on_wait = [&] {
            if (seen.empty())
                seen = labels_now();
        };
        act();
        nxtest::on_wait = nullptr;
        return seen;
    }
    vntest::TempDir dir_;
};

TEST_F(Planets, SelectionTakesTheNearestCentreWithinRange)
{
    struct row {
        const char* what;
        double squared;  // of the only planet's centre
        int selected;
    } table[] = {
        {"just inside", 174999.5, 0},
        {"at the limit", 175000.5, -1},
        {"on top", 0, 0},
    };
    for (const row& r : table) {
        SCOPED_TRACE(r.what);
        unload_planets();
        player.selected_planet = -1;
        // Splits the squared distance into a fixed x of 418 and the y that remains: 174999.5 -
        // 174724 = 275.5, so y is about 16.6. The first two rows lie half a unit on either side of
        // 175000, too far from it for rounding to change the result.
        double y = std::sqrt(r.squared > 0 ? r.squared - 418.0 * 418.0 : 0);
        add_planet_at("Alpha", (r.squared > 0 ? 418 : 0) - 50, y - 50);
        toggle_land();
        EXPECT_EQ(player.selected_planet, r.selected);
    }
    // Ties go to the earlier planet; a later one must be strictly nearer.
    unload_planets();
    player.selected_planet = -1;
    // The three centres are 300, 0 and -300, 0 and 0, 300: all equally far from the ship, so table
    // order decides.
    add_planet_at("Alpha", 250, -50);
    add_planet_at("Bravo", -350, -50);
    add_planet_at("Charlie", -50, 250);
    toggle_land();
    EXPECT_EQ(player.selected_planet, 0);
    // A second press away from the selected planet deselects it, even over
    // another planet.
    player.ship->x = -300;
    player.ship->y = 0;
    // The ship now sits on Bravo's centre and is 600 from Alpha's, beyond the range of about 418.
    toggle_land();
    EXPECT_EQ(player.selected_planet, -1);
    EXPECT_EQ(nxtest::dry_waits, 0);  // no landing screen
}

TEST_F(Planets, LandingShowsOneButtonPerServiceBlock)
{
    // Without a jump engine there is no "Refuel" button, so the rows show what the planets file
    // alone brings about.
    engines[0].jump = 0;
    struct row {
        const char* planet;
        std::vector<std::string> labels;
    } table[] = {
        {"Alpha", {"Leave Alpha", "Trade"}},
        {"Bravo", {"Leave Bravo", "Trade", "Upgrades", "Shipyard"}},
        {"Charlie", {"Leave Charlie"}},  // its shipyard block lies after its "}"
        {"Nowhere", {"Leave Nowhere"}},
    };
    for (const row& r : table) {
        SCOPED_TRACE(r.planet);
        unload_planets();
        planet_record* p = add_planet_at(r.planet, -50, -50);
        // The planet is already selected and its centre lies under the ship, so toggle_land goes
        // on to land instead of selecting.
        player.selected_planet = 0;
        EXPECT_EQ(first_labels(toggle_land), r.labels);
        EXPECT_STREQ(parsed_planet, r.planet);
        // The visit clears the selection, which is why each row sets it again.
        EXPECT_EQ(player.selected_planet, -1);
        (void)p;
    }
    EXPECT_EQ(has_missions("Bravo"), 0);
    // A jump-capable engine adds "Refuel".
    engines[0].jump = 1;
    unload_planets();
    add_planet_at("Alpha", -50, -50);
    player.selected_planet = 0;
    EXPECT_EQ(first_labels(toggle_land), (std::vector<std::string>{"Leave Alpha", "Refuel", "Trade"}));
}

TEST_F(Planets, WithoutThePlanetsFileNoPlanetOffersAnything)
{
    ASSERT_EQ(unlink(dir_.file("data/planets.nsf").c_str()), 0);
    testing::internal::CaptureStdout();
    EXPECT_EQ(has_trade("Alpha"), 0);
    EXPECT_EQ(has_upgrade("Bravo"), 0);
    EXPECT_EQ(has_shipyard("Bravo"), 0);
    EXPECT_EQ(has_missions("Bravo"), 0);
    // Each of the four queries tries to open the file anew and prints its own line.
    std::string expected;
    for (int i = 0; i < 4; ++i)
        expected += "Could not parse data/planets.nsf.\n";
    EXPECT_EQ(testing::internal::GetCapturedStdout(), expected);
    // parse_shipyard adds to the list and init_shipyard empties it, so the two are called as a
    // pair.
    init_shipyard();
    testing::internal::CaptureStdout();
    parse_shipyard("Bravo");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error: could not open \"data/planets.nsf\" for parsing.\n");
    EXPECT_EQ(sy_num_ships, 0);
}

TEST_F(Planets, AMissingSurfaceClosesTheLandingScreenAtOnce)
{
    planet_record* p = add_planet_at("Alpha", -50, -50, 100, 100, "data/images/surfaces/none.png");
    land_on(p);
    EXPECT_EQ(nxtest::dry_waits, 0);
    // The failed landing must leave no window or button behind: each slot has to be null again.
    for (gui_window* w : in_wins)
        EXPECT_EQ(w, nullptr);
    for (gui_button* b : in_btns)
        EXPECT_EQ(b, nullptr);
}

TEST_F(Planets, AnglesUseTheShortPi)
{
    // The angle is converted with 3.14 for pi, so straight up comes out as 90 * pi / 3.14, about
    // 90.046 degrees, and straight down as about 269.954. The y axis points down, which makes -1
    // the upward direction.
    const double above = 90 * 3.14159265358979 / 3.14;
    EXPECT_DOUBLE_EQ(get_angle_to(0, 0, 1, 0), 0);
    EXPECT_NEAR(get_angle_to(0, 0, 0, -1), above, 1e-6);
    EXPECT_GT(get_angle_to(0, 0, 0, -1), 90.0);
    EXPECT_NEAR(get_angle_to(0, 0, 0, 1), 360 - above, 1e-6);
}

TEST_F(Planets, TheShopChargesOnlyWhatItCanAndListsEveryEntry)
{
    // Selects the planet whose upgrade block the shop will list.
    set_planet("Bravo");
    struct row {
        const char* what;
        int credits;
        int equip_result;
        bool select;
        int credits_after;
        int equips;
        int dialogs;  // message windows opened over the shop
    } table[] = {
        {"credits equal to the price", 1500, 1, true, 0, 1, 0},
        {"one short", 1499, 1, true, 1499, 0, 1},
        {"the outfit refuses", 5000, 0, true, 5000, 1, 0},
        {"nothing selected", 5000, 1, false, 5000, 0, 0},
    };
    for (const row& r : table) {
        SCOPED_TRACE(r.what);
        player.credits = r.credits;
        test_equip_result = r.equip_result;
        test_equips = 0;
        int windows_seen = 0;
        // Records the largest number of windows open at once. The shop itself accounts for one, so
        // a message on top of it makes two.
        nxtest::on_wait = [&] {
            int open = 0;
            for (gui_window* w : in_wins)
                open += w != nullptr;
            windows_seen = std::max(windows_seen, open);
        };
        // The first cell of the table starts at 85, 110 and holds Testpod. The click after this
        // one presses the button that buys the selection.
        if (r.select)
            nxtest::script_click(85 + 10, 110 + 10);
        else
            nxtest::script_click(85 + 300, 110 + 300);  // an empty cell
        nxtest::script_click(460 + 60, 470 + 11);
        upgrade_ship_dialog();
        nxtest::on_wait = nullptr;
        EXPECT_EQ(player.credits, r.credits_after);
        EXPECT_EQ(test_equips, r.equips);
        EXPECT_EQ(windows_seen, 1 + r.dialogs);
    }
    // The name listed twice shows twice, with two values; the name no
    // plug-in has takes none.
    gui_table* table_seen = nullptr;
    std::vector<int> values;
    nxtest::on_wait = [&] {
        // The cells are read inside the hook, while the table exists. The pointer saved below is
        // compared with null afterwards but not followed.
        if (values.empty() && upgrade_tbl)
            for (auto& row : upgrade_tbl->cells)
                for (auto& cell : row)
                    if (cell.image)
                        values.push_back(cell.value);
        table_seen = upgrade_tbl;
    };
    upgrade_ship_dialog();
    nxtest::on_wait = nullptr;
    ASSERT_NE(table_seen, nullptr);
    EXPECT_EQ(values, (std::vector<int>{0, 1}));
}

TEST_F(Planets, TheStatusScreenRestoresTheFlightViewExactly)
{
    // Distance is measured from the planets' x and y here, not from their centres: the corners
    // tie, while Bravo's centre at -250, -250 would be nearer than Alpha's at 350, 350.
    add_planet_at("Alpha", 300, 300);
    add_planet_at("Bravo", -300, -300);  // as near: the earlier one is shown
    EXPECT_EQ(get_nearest_planet(0, 0), &planets[0]);
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; x += 7)
            putpixel(backbuffer, x, y, static_cast<Uint32>((x * 31 + y * 17) & 0xffff));
    // Converting to the surface's own format gives a separate copy of the pixels, which the screen
    // cannot draw over.
    SDL_Surface* before = SDL_ConvertSurface(backbuffer, backbuffer->format, SDL_SWSURFACE);
    bool drawn = false;
    nxtest::on_wait = [&] { drawn = drawn || getpixel(backbuffer, 1, 590) == 0; };
    ship_status();
    nxtest::on_wait = nullptr;
    EXPECT_TRUE(drawn);
    int differing = 0;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x)
            differing += getpixel(backbuffer, x, y) != getpixel(before, x, y);
    EXPECT_EQ(differing, 0);
    SDL_FreeSurface(before);
    // With no planets there is no nearest system, and no crash.
    unload_planets();
    EXPECT_EQ(get_nearest_planet(0, 0), nullptr);
    ship_status();
}

TEST_F(Planets, TheShipyardMatchesByPrefixAndAsksTwice)
{
    init_shipyard();
    parse_shipyard("Alpha");
    // Alpha II lists two entries, but the name without a type is left out, so one ship remains.
    ASSERT_EQ(sy_num_ships, 1);
    EXPECT_STREQ(shipyard_ships[0]->name, "Hauler");  // Alpha II's entry
    init_shipyard();
    parse_shipyard("Charlie");
    EXPECT_EQ(sy_num_ships, 0);
    struct ability {
        int str;
        const char* text;
    } abilities[] = {{2, "Rotational Ability: Fast\n"},
                     {3, "Rotational Ability: Average\n"},
                     {5, "Rotational Ability: Average\n"},
                     {6, "Rotational Ability: Slow\n"}};
    for (const ability& a : abilities)
        EXPECT_STREQ(rotational_ability(a.str), a.text);

    ship_type_record* hauler = get_type("Hauler");
    // At this price the rows that buy go from 10000 to 6000 credits.
    hauler->price = 4000;
    hauler->wireframe = strdup("data/images/wireframes/hauler.png");
    // Static, because the global player still points at this weapon when the test body has ended.
    static weapon_record other_gun;
    std::snprintf(other_gun.name, sizeof other_gun.name, "Other Gun");
    engine_record* old_engine = player.engine;
    struct row {
        const char* what;
        // An answer_move of 0 means that the second question never comes up, so no click is
        // scripted for it.
        int answer_buy, answer_move;  // click x of Yes (305) or No (405)
        int credits_after;
        bool type_changed;
        bool equipment_kept;
    } table[] = {
        {"No to buying", 405, 0, 10000, false, true},
        {"Yes, then No to moving", 305, 405, 6000, true, false},
        {"Yes, then Yes to moving", 305, 305, 6000, true, true},
    };
    for (const row& r : table) {
        SCOPED_TRACE(r.what);
        // A purchase changes the ship, the credits and possibly the equipment, so each row starts
        // by putting them back.
        player.credits = 10000;
        player.ship->type = &types[0];
        player.engine = old_engine;
        player.weapon1 = &other_gun;
        set_planet("Alpha");
        bool buy_shown = false;
        nxtest::on_wait = [&] { buy_shown = buy_shown || (sy_buy && sy_buy->visible); };
        // The clicks follow the order of the dialogs: the ship's cell, Buy, the answer about
        // buying, then the answer about moving the equipment.
        nxtest::script_click(80 + 10, 55 + 10);
        nxtest::script_click(575 + 50, 430 + 11);
        nxtest::script_click(r.answer_buy + 40, 335 + 11);
        if (r.answer_move)
            nxtest::script_click(r.answer_move + 40, 335 + 11);
        shipyard_dialog();
        nxtest::on_wait = nullptr;
        EXPECT_TRUE(buy_shown);
        EXPECT_EQ(player.credits, r.credits_after);
        EXPECT_EQ(player.ship->type == hauler, r.type_changed);
        // Whether the equipment moved is a question only after a purchase.
        if (r.type_changed) {
            EXPECT_EQ(player.weapon1 == &other_gun, r.equipment_kept);
        }
    }
    // Clicking an empty cell hides the details and Buy again.
    bool hidden_after = false;
    int waits = 0;
    nxtest::on_wait = [&] {
        if (++waits == 5)
            hidden_after = sy_buy && !sy_buy->visible;
    };
    nxtest::script_click(80 + 10, 55 + 10);
    nxtest::script_click(80 + 200, 55 + 300);
    set_planet("Alpha");
    shipyard_dialog();
    nxtest::on_wait = nullptr;
    EXPECT_TRUE(hidden_after);
}

TEST_F(Planets, TheMapPlacesBlipsByZoomAndPicksADestination)
{
    zoom_factor = 10;
    add_planet_at("Near", 2000, 0);
    add_planet_at("Beyond", 2300, 0);
    add_planet_at("Here", 0, 0);
    // nav_dist is a squared distance: at zoom 10 it is 20000000, so the 800 pixels of the map
    // stand for about 4472 units.
    nav_dist = 200000000.0 / 10;
    generate_blips(10);
    // With 800 / 4472.1 = 0.1789 pixels per unit, 2000 units are 357.8 pixels, and 400 + 357.8 is
    // cut to 757.
    EXPECT_EQ(nav_blips[0].x, static_cast<int>(400 + 2000 * 800 / std::sqrt(20000000.0)));
    EXPECT_NEAR(nav_blips[0].x, 757, 1);
    // 2300 units make 411 pixels, which puts this blip at 811.
    EXPECT_GT(nav_blips[1].x, 798);  // in range but off the map
    EXPECT_EQ(nav_blips[2].x, 400);
    EXPECT_EQ(nav_blips[2].y, 300);
    EXPECT_EQ(temp_invert(10), 1);
    EXPECT_EQ(temp_invert(0), 5);

    // One marked pixel in each row gives the comparison at the end a pattern to find again after
    // all the openings of the map.
    for (int y = 0; y < 600; ++y)
        putpixel(backbuffer, (y * 13) % 800, y, 0xabcd);
    SDL_Surface* before = SDL_ConvertSurface(backbuffer, backbuffer->format, SDL_SWSURFACE);
    struct row {
        const char* what;
        int dx, dy;
        bool picked;
    } table[] = {
        {"3 pixels right", 3, 0, true}, {"3 pixels up", 0, -3, true},
        {"4 pixels right", 4, 0, false}, {"4 pixels down", 0, 4, false},
    };
    for (const row& r : table) {
        SCOPED_TRACE(r.what);
        // The map leaves the destination set when it closes, so a pick from an earlier row has to
        // be cleared.
        player.ship->dest_planet = nullptr;
        nxtest::script_click(757 + r.dx, 300 + r.dy);
        nav_map();
        EXPECT_EQ(player.ship->dest_planet == &planets[0], r.picked);
    }
    // Zoom limits, kept between openings.
    for (int i = 0; i < 3; ++i)
        nxtest::script_click(700 + 40, 565 + 11);
    nav_map();
    EXPECT_EQ(zoom_factor, 10);
    // Nine clicks lead from 10 down to 1; the other three must have no effect.
    for (int i = 0; i < 12; ++i)
        nxtest::script_click(600 + 40, 565 + 11);
    nav_map();
    EXPECT_EQ(zoom_factor, 1);
    // One step up from the 1 that the last opening left gives 2, so the zoom was not reset in
    // between.
    nxtest::script_click(700 + 40, 565 + 11);
    nxtest::script_click(785 + 5, 5 + 5);  // "X"
    nav_map();
    EXPECT_EQ(zoom_factor, 2);
    // zoom_factor is a global and outlives the test, so it goes back to the value set at the
    // start.
    zoom_factor = 10;
    int differing = 0;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x)
            differing += getpixel(backbuffer, x, y) != getpixel(before, x, y);
    EXPECT_EQ(differing, 0);
    SDL_FreeSurface(before);
}

TEST_F(Planets, BoardingRobsOrStealsADisabledShipNearby)
{
    ship_type_record* hauler = get_type("Hauler");
    hauler->mass = 100;
    hauler->hull_life = 200;
    // Kept because stealing swaps the types: the abandoned ship must end up with this one.
    ship_type_record* former = player.ship->type;
    struct range_row {
        double distance;
        bool boards;
    } ranges[] = {{30, true}, {40, false}};
    for (const range_row& r : ranges) {
        SCOPED_TRACE(r.distance);
        unload_ships();
        ship_record* s = add_ship("Hauler", "Neutral", "Trader", r.distance, 0);
        s->disabled = 1;
        nxtest::dry_waits = 0;
        nxtest::scripted_rand.push_back(RAND_MAX / 2);  // boards
        board_ship();
        EXPECT_EQ(nxtest::dry_waits > 0, r.boards);
        // Out of range the scripted draw may remain unused; it must not reach the next row.
        nxtest::scripted_rand.clear();
    }
    // The 15-in-51 failure: one message, no boarding dialog.
    unload_ships();
    ship_record* s = add_ship("Hauler", "Neutral", "Trader", 20, 0);
    s->disabled = 1;
    nxtest::scripted_rand.push_back(0);
    EXPECT_EQ(first_labels(board_ship), std::vector<std::string>{"Okay"});

    // Take their money: rander(0, 100) + 150 with a middle rand is 200.
    player.credits = 100;
    // The failed attempt left the ship disabled and in reach, so it can be boarded again. The
    // first draw lets the player aboard, and the second, 0, gives the smallest sum: 0 + 150.
    nxtest::scripted_rand = {RAND_MAX / 2, 0};
    nxtest::script_click(307 + 90, 287 + 11);
    board_ship();
    EXPECT_EQ(player.credits, 100 + 150);
    EXPECT_EQ(s->disabled, 0);
    EXPECT_EQ(s->hull, 200);

    // Steal their ship.
    unload_ships();
    s = add_ship("Hauler", "Neutral", "Trader", 20, 0);
    s->disabled = 1;
    s->ammo2 = 7;
    // Shield and hull start at values that differ from the expected ones, so the checks below show
    // that both were replaced.
    player.ship->shield = 40;
    player.ship->hull = 3;
    nxtest::scripted_rand.push_back(RAND_MAX / 2);
    nxtest::script_click(307 + 90, 318 + 11);
    board_ship();
    EXPECT_EQ(player.ship->type, hauler);
    EXPECT_EQ(player.ship->shield, 0);
    EXPECT_EQ(player.ship->hull, 200);
    EXPECT_EQ(player.ship->ammo2, 7);
    EXPECT_EQ(s->type, former);
    EXPECT_GE(std::fabs(s->x) + std::fabs(s->y), 1800);  // respawned far away
}

TEST_F(Planets, TakingMoneyFromAMass100ShipGivesFrom150To251)
{
    get_type("Hauler")->mass = 100;
    struct row {
        // The gains fit 150 + 101 * rand / RAND_MAX, cut to a whole number: half of RAND_MAX adds
        // 50, one below the maximum adds 100, and the maximum itself adds 101.
        int rand_value;
        int gained;
    } table[] = {{0, 150}, {RAND_MAX / 2, 200}, {RAND_MAX - 1, 250}, {RAND_MAX, 251}};
    for (const row& r : table) {
        SCOPED_TRACE(r.rand_value);
        unload_ships();
        ship_record* s = add_ship("Hauler", "Neutral", "Trader", 20, 0);
        s->disabled = 1;
        player.credits = 0;
        // The first draw decides whether the boarding succeeds, the second how much money there
        // is.
        nxtest::scripted_rand = {RAND_MAX / 2, r.rand_value};
        nxtest::script_click(307 + 90, 287 + 11);
        board_ship();
        EXPECT_EQ(player.credits, r.gained);
    }
}

} // namespace
