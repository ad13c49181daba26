// The outfit plug-ins loaded into a host linked like the game program:
// each binds to the host's player, the Scanpod bars, the lasers bought in
// the shop, and files the loader refuses.
#include "fixture.h"
#include "plugin.h"

#include "harness/tempdir.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <string>
#include <unistd.h>

namespace {

class Plugins : public nxtest::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        nxtest::use_sample_theme();
        nxtest::add_test_type("Wren");
        nxtest::make_player();
        player.credits = 10000;
        // A game directory of our own: the sample pictures, the built
        // plug-ins, and a planets file naming what the shop sells.
        const std::string sample = nxtest::sample_game_dir();
        dir_.write("data/.keep", "");
        ASSERT_EQ(symlink((sample + "data/images").c_str(), dir_.file("data/images").c_str()), 0);
        ASSERT_EQ(symlink((sample + "data/themes").c_str(), dir_.file("data/themes").c_str()), 0);
        dir_.write("plugins/.keep", "");
        for (const char* name : {"scanpod.so", "arcbeam.so", "lowbeam.so"})
            ASSERT_EQ(symlink((sample + "plugins/" + name).c_str(), dir_.file(std::string("plugins/") + name).c_str()),
                      0);
        dir_.write("data/planets.nsf", "planet = {\n\tname = Haven\n\tupgrade = {\n\t\tArcbeam\n\t\tLowbeam\n"
                                       "\t\tScanpod\n\t}\n}\n");
        std::free(game_path);
        game_path = strdup((dir_.path() + "/").c_str());
        set_planet("Haven");
    }
    void TearDown() override
    {
        uninit_plugins();
        nxtest::use_sample_theme();
        EngineTest::TearDown();
    }

    std::string load_all()
    {
        testing::internal::CaptureStdout();
        init_plugins();
        std::fflush(stdout);
        return testing::internal::GetCapturedStdout();
    }

    plugin_record* record(const char* name)
    {
        for (int i = 0; i < num_plugins; ++i)
            if (std::strcmp(plugins[i]->record->name, name) == 0)
                return plugins[i]->record;
        return nullptr;
    }

    // Buys the shop's first entry (the table's first cell), answering the
    // slot question, if one comes, with a click at (x, y).
    void buy_first(int answer_x, int answer_y)
    {
        nxtest::script_click(85 + 10, 110 + 10);
        nxtest::script_click(460 + 60, 470 + 11);
        nxtest::script_click(answer_x, answer_y);
        upgrade_ship_dialog();
    }

    vntest::TempDir dir_;
};

TEST_F(Plugins, TheHostLoadsAllThreeAndReportsTheFourAbsentFiles)
{
    std::string out = load_all();
    ASSERT_EQ(num_plugins, 3) << out;
    EXPECT_STREQ(plugins[0]->record->name, "Lowbeam");
    EXPECT_STREQ(plugins[1]->record->name, "Arcbeam");
    EXPECT_STREQ(plugins[2]->record->name, "Scanpod");
    EXPECT_EQ(plugins[2]->record->draw_flag, 1);
    EXPECT_EQ(plugins[0]->record->draw_flag, 0);
    for (const char* absent : {"glimmet.so", "rotskel.so", "quellport.so", "fennix.so"})
        EXPECT_NE(out.find(std::string("Could not load plugin. Error: ") + dir_.path() + "/plugins/" + absent),
                  std::string::npos)
            << out;
    // Each file carries its own copy of the engine, yet its code reads and
    // writes the host's player: the program's symbols come first.
    for (int i = 0; i < num_plugins; ++i) {
        void* own = dlsym(plugins[i]->handle, "player");
        ASSERT_NE(own, nullptr);
        EXPECT_NE(own, static_cast<void*>(&player));
    }
    weapon_record* lowbeam = nxtest::add_test_weapon("Lowbeam");
    weapon_record* arcbeam = nxtest::add_test_weapon("Arcbeam");
    nxtest::script_click(305 + 40, 320 + 11);  // "Primary"
    EXPECT_EQ(plugin_do_equip("Lowbeam"), 1);
    EXPECT_EQ(player.weapon1, lowbeam);
    nxtest::script_click(405 + 40, 320 + 11);  // "Secondary"
    EXPECT_EQ(plugin_do_equip("Arcbeam"), 1);
    EXPECT_EQ(player.weapon2, arcbeam);
    EXPECT_EQ(plugin_do_equip("Scanpod"), 1);
    commodity_info* scanpod = plugin_find_upgrade_commodity("Scanpod");
    ASSERT_NE(scanpod, nullptr);
    EXPECT_EQ(scanpod->price, 4500);
    EXPECT_EQ(std::string(scanpod->description).rfind("      The galaxy can be", 0), 0u);
    EXPECT_EQ(plugin_find_upgrade_commodity("Arcbeam")->price, 1000);
    EXPECT_EQ(plugin_find_upgrade_commodity("Nothing"), nullptr);
    EXPECT_EQ(plugin_do_equip("Nothing"), 0);
}

TEST_F(Plugins, ScanpodBarsFollowTheTargetsShieldAndHull)
{
    load_all();
    ASSERT_NE(record("Scanpod"), nullptr);
    ship_type_record* type = nxtest::add_test_type("Target");
    shields[0].strength = 100;
    type->hull_life = 100;
    ship_record* target = add_ship("Target", "Neutral", "Trader", 100, 100);
    ASSERT_NE(target, nullptr);
    ASSERT_EQ(plugin_do_equip("Scanpod"), 1);
    struct row {
        double shield;
        int hull;
        int shield_width;
        Uint32 shield_colour;
        int hull_width;
        Uint32 hull_colour;
    } table[] = {
        {100, 100, 115, light_blue, 115, light_blue},
        {50, 60, 57, yellow, 69, yellow},
        {30, 20, 34, red, 23, red},
    };
    for (const row& r : table) {
        SCOPED_TRACE(r.shield);
        target->shield = r.shield;
        target->hull = r.hull;
        player.target = target;
        SDL_FillRect(backbuffer, nullptr, 0);
        plugins_draw();
        EXPECT_EQ(getpixel(backbuffer, 158, 455), r.shield_colour);
        EXPECT_EQ(getpixel(backbuffer, 158 + r.shield_width - 1, 459), r.shield_colour);
        EXPECT_EQ(getpixel(backbuffer, 158 + r.shield_width, 455), 0u);
        EXPECT_EQ(getpixel(backbuffer, 158, 460), 0u);
        EXPECT_EQ(getpixel(backbuffer, 30 + r.hull_width - 1, 455), r.hull_colour);
        EXPECT_EQ(getpixel(backbuffer, 30 + r.hull_width, 455), 0u);
        // The erase pass clears exactly what was drawn.
        plugins_erase();
        EXPECT_EQ(getpixel(backbuffer, 158, 455), 0u);
        EXPECT_EQ(getpixel(backbuffer, 30, 455), 0u);
    }
    // Without a target nothing is drawn; after a new game neither.
    SDL_FillRect(backbuffer, nullptr, 0);
    player.target = nullptr;
    plugins_draw();
    EXPECT_EQ(getpixel(backbuffer, 158, 455), 0u);
    player.target = target;
    reset_plugins();
    plugins_draw();
    EXPECT_EQ(getpixel(backbuffer, 158, 455), 0u);
    EXPECT_EQ(getpixel(backbuffer, 30, 455), 0u);
}

TEST_F(Plugins, ArcbeamIntoSecondaryChargesItsPriceNeverMindNothing)
{
    load_all();
    dir_.write("data/planets.nsf", "planet = {\n\tname = Haven\n\tupgrade = {\n\t\tArcbeam\n\t}\n}\n");
    weapon_record* arcbeam = nxtest::add_test_weapon("Arcbeam");
    weapon_record* first = player.weapon1;
    weapon_record* second = player.weapon2;
    buy_first(305 + 40, 347 + 11);  // "Never mind"
    EXPECT_EQ(player.credits, 10000);
    EXPECT_EQ(player.weapon1, first);
    EXPECT_EQ(player.weapon2, second);
    buy_first(405 + 40, 320 + 11);  // "Secondary"
    EXPECT_EQ(player.credits, 9000);
    EXPECT_EQ(player.weapon1, first);
    EXPECT_EQ(player.weapon2, arcbeam);
    buy_first(305 + 40, 320 + 11);  // "Primary"
    EXPECT_EQ(player.credits, 8000);
    EXPECT_EQ(player.weapon1, arcbeam);
}

TEST_F(Plugins, LowbeamWithoutItsWeaponRecordChargesNothing)
{
    load_all();
    dir_.write("data/planets.nsf", "planet = {\n\tname = Haven\n\tupgrade = {\n\t\tLowbeam\n\t}\n}\n");
    ASSERT_EQ(get_weapon("Lowbeam"), nullptr);
    weapon_record* first = player.weapon1;
    buy_first(305 + 40, 320 + 11);
    EXPECT_EQ(player.credits, 10000);
    EXPECT_EQ(player.weapon1, first);
}

TEST_F(Plugins, RefusedFilesAreReportedAndTheRestLoads)
{
    dir_.write("plugins/glimmet.so", "not a shared object\n");
    ASSERT_EQ(symlink(NYXAL_BARE_MODULE, dir_.file("plugins/rotskel.so").c_str()), 0);
    std::string out = load_all();
    EXPECT_EQ(num_plugins, 3) << out;
    EXPECT_NE(out.find("Could not load plugin. Error: " + dir_.path() + "/plugins/glimmet.so"), std::string::npos)
        << out;
    EXPECT_NE(out.find("rotskel.so: undefined symbol: get_plugin_pointer\n"), std::string::npos) << out;
    for (int i = num_plugins; i < MAX_PLUGINS; ++i)
        EXPECT_EQ(plugins[i], nullptr);
}

} // namespace
