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
#include <elf.h>
#include <link.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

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

// An Arcbeam whose expire time does not fit as milliseconds is still read:
// the time is refused and carried from the weapon above, and the shop's
// Arcbeam fits it.
TEST_F(Plugins, AnArcbeamWithAnOverflowingExpireTimeIsSoldAndFitted)
{
    load_all();
    dir_.write("data/planets.nsf", "planet = {\n\tname = Haven\n\tupgrade = {\n\t\tArcbeam\n\t}\n}\n");
    dir_.write("data/weapons.nsf", "weapon = {\n\tname = Lowbeam\n\timage = data/images/weapons/lowbeam.bmp\n"
                                   "\texpire = 1\n}\n"
                                   "weapon = {\n\tname = Arcbeam\n\timage = data/images/weapons/arcbeam.bmp\n"
                                   "\texpire = 3000000\n}\n");
    testing::internal::CaptureStdout();
    EXPECT_EQ(load_weapons(apply_game_path("data/weapons.nsf")), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              dir_.file("data/weapons.nsf") + ":9: \"3000000\" is no valid number for expire; value ignored.\n");
    weapon_record* arcbeam = get_weapon("Arcbeam");
    ASSERT_NE(arcbeam, nullptr);
    EXPECT_EQ(arcbeam->expire, 1000);
    buy_first(305 + 40, 320 + 11);  // "Primary"
    EXPECT_EQ(player.credits, 9000);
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

// A damaged copy of scanpod.so in its place beside the good outfits: cut
// short (the loader would map its segments past the end of the file), or
// with one header field no loader of this program accepts.
struct damage {
    const char* name;
    std::string (*make)(const std::string& good);
    const char* reason;  // a part of the refusal
};

std::string cut(const std::string& bytes, size_t length) { return bytes.substr(0, length); }

ElfW(Ehdr) header_of(const std::string& bytes)
{
    ElfW(Ehdr) h;
    std::memcpy(&h, bytes.data(), sizeof h);
    return h;
}

std::string with_header(std::string bytes, void (*change)(ElfW(Ehdr)&))
{
    ElfW(Ehdr) h = header_of(bytes);
    change(h);
    bytes.replace(0, sizeof h, reinterpret_cast<const char*>(&h), sizeof h);
    return bytes;
}

const damage damages[] = {
    {"CutTo1000Bytes", [](const std::string& b) { return cut(b, 1000); }, "shorter than the"},
    {"CutInsideTheElfHeader", [](const std::string& b) { return cut(b, 40); }, "shorter than the 64 bytes"},
    {"CutAfterTheElfHeader", [](const std::string& b) { return cut(b, sizeof(ElfW(Ehdr))); }, "shorter than the"},
    {"CutHalfWay", [](const std::string& b) { return cut(b, b.size() / 2); }, "shorter than the"},
    {"CutBeforeTheSectionHeaders", [](const std::string& b) { return cut(b, header_of(b).e_shoff); },
     "shorter than the"},
    {"LastByteMissing", [](const std::string& b) { return cut(b, b.size() - 1); }, "shorter than the"},
    {"Empty", [](const std::string&) { return std::string(); }, "not an ELF file"},
    {"ThirtyTwoBitClass",
     [](const std::string& b) { return with_header(b, [](ElfW(Ehdr)& h) { h.e_ident[EI_CLASS] = ELFCLASS32; }); },
     "a 32-bit ELF file"},
    {"AnotherMachine",
     [](const std::string& b) { return with_header(b, [](ElfW(Ehdr)& h) { h.e_machine = EM_S390; }); },
     "another machine"},
    {"AnExecutable", [](const std::string& b) { return with_header(b, [](ElfW(Ehdr)& h) { h.e_type = ET_EXEC; }); },
     "not a shared object"},
    {"ProgramHeadersOfAnotherSize",
     [](const std::string& b) { return with_header(b, [](ElfW(Ehdr)& h) { h.e_phentsize = 32; }); },
     "program headers of 32 bytes"},
    {"ProgramHeadersBeyondAnyFile",
     [](const std::string& b) { return with_header(b, [](ElfW(Ehdr)& h) { h.e_phoff = ~ElfW(Off)(0) - 8; }); },
     "beyond any file"},
    {"SectionHeadersPastTheEnd",
     [](const std::string& b) {
         return with_header(b, [](ElfW(Ehdr)& h) { h.e_shoff += static_cast<ElfW(Off)>(h.e_shentsize) * 4; });
     },
     "shorter than the"},
    {"ASegmentPastTheEnd",
     [](const std::string& b) {
         std::string bytes = b;
         ElfW(Ehdr) h = header_of(bytes);
         for (int i = 0; i < h.e_phnum; ++i) {
             ElfW(Phdr) p;
             std::memcpy(&p, bytes.data() + h.e_phoff + i * sizeof p, sizeof p);
             if (p.p_type != PT_LOAD)
                 continue;
             p.p_filesz += bytes.size();
             std::memcpy(&bytes[h.e_phoff + i * sizeof p], &p, sizeof p);
             break;
         }
         return bytes;
     },
     "shorter than the"},
};

class DamagedScanpod : public Plugins, public testing::WithParamInterface<damage> {};

TEST_P(DamagedScanpod, IsRefusedByNameAndTheShopListsTheOthers)
{
    const std::string good = vntest::readFile(nxtest::sample_game_dir() + "plugins/scanpod.so");
    ASSERT_GT(good.size(), 4096u);
    const std::string file = dir_.file("plugins/scanpod.so");
    ASSERT_EQ(unlink(file.c_str()), 0);
    dir_.write("plugins/scanpod.so", GetParam().make(good));
    std::string out = load_all();
    // One line names the file, with the reason; the four absent optional
    // files are reported as ever.
    std::vector<std::string> refused;
    size_t start = 0;
    for (size_t end; (end = out.find('\n', start)) != std::string::npos; start = end + 1)
        if (out.compare(start, 30, "Could not load plugin. Error: ") == 0)
            refused.push_back(out.substr(start, end - start));
    ASSERT_EQ(refused.size(), 5u) << out;
    EXPECT_EQ(refused[4].rfind("Could not load plugin. Error: " + file + ": ", 0), 0u) << refused[4];
    EXPECT_NE(refused[4].find(GetParam().reason), std::string::npos) << refused[4];
    ASSERT_EQ(num_plugins, 2) << out;
    EXPECT_STREQ(plugins[0]->record->name, "Lowbeam");
    EXPECT_STREQ(plugins[1]->record->name, "Arcbeam");

    std::vector<std::string> listed;
    nxtest::on_wait = [&] {
        if (listed.empty() && upgrade_tbl)
            for (auto& row : upgrade_tbl->cells)
                for (auto& cell : row)
                    if (cell.image)
                        listed.push_back(cell.name);
    };
    upgrade_ship_dialog();
    nxtest::on_wait = nullptr;
    EXPECT_EQ(listed, (std::vector<std::string>{"Arcbeam", "Lowbeam"}));
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedScanpod, testing::ValuesIn(damages),
                         [](const testing::TestParamInfo<damage>& info) { return std::string(info.param.name); });

TEST_F(Plugins, AFolderOrAPipeInAPlugInsPlaceIsRefused)
{
    ASSERT_EQ(mkdir(dir_.file("plugins/glimmet.so").c_str(), 0755), 0);
    ASSERT_EQ(mkfifo(dir_.file("plugins/rotskel.so").c_str(), 0644), 0);
    std::string out = load_all();
    EXPECT_EQ(num_plugins, 3) << out;
    for (const char* name : {"glimmet.so", "rotskel.so"})
        EXPECT_NE(out.find("Could not load plugin. Error: " + dir_.file(std::string("plugins/") + name) +
                           ": not a regular file\n"),
                  std::string::npos)
            << out;
}

} // namespace
