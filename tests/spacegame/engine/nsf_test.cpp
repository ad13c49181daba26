// The data files: record syntax, defaults and carried keys, table limits,
// lookups, and broken or missing files.
#include "fixture.h"

#include "harness/childprocess.h"
#include "harness/tempdir.h"

#include <climits>
#include <cstring>
#include <string>

namespace {

// The fixture points game_path at a temporary directory while a test runs, so a record can name
// its image as img/a.bmp and the readers find the small bitmap that SetUp saves there. Tests write
// data files next to it, load them and then check the global tables. Within a test, a second load
// adds to what the first one left.
class Nsf : public nxtest::EngineTest {
protected:
    void SetUp() override
    {
        nxtest::EngineTest::SetUp();
        // The old pointer is kept and not freed, because TearDown hands it back to game_path.
        saved_path = game_path;
        // strdup makes a heap copy that TearDown can pass to free. The slash at the end lets a
        // relative name be appended as it is.
        game_path = strdup((dir.path() + "/").c_str());
        SDL_Surface* s = nxtest::make_surface(8, 6, 0xffff);
        // SDL_SaveBMP creates no directories, so this empty file is written first to bring img
        // into being.
        dir.write("img/.keep", "");
        SDL_SaveBMP(s, dir.file("img/a.bmp").c_str());
        SDL_FreeSurface(s);
    }
    void TearDown() override
    {
        // The base class cleans up while game_path still points at valid memory; after that the
        // copy is freed and the saved pointer put back. What gets freed is the copy current at
        // that moment, which in SampleDataLoads is not the one SetUp made.
        nxtest::EngineTest::TearDown();
        std::free(game_path);
        game_path = saved_path;
    }
    // Returns the full path, so a test can write a file and load it in one expression. Writing a
    // name again replaces the text, which the row-by-row tests below rely on.
    std::string write(const std::string& name, const std::string& text)
    {
        dir.write(name, text);
        return dir.file(name);
    }
    // Loads what a type record refers to. It has to run before load_types, which resolves engine,
    // shield and weapon names while it reads and skips a type whose engine is unknown.
    void base_tables()
    {
        load_engines(write("e.nsf", "engine = {\n\tname = E1\n\ttop_speed = 8\n}\n").c_str());
        load_shields(write("s.nsf", "shield = {\n\tname = S1\n\tstrength = 40\n}\n").c_str());
        // Both weapons are called Gun and differ in sps, so a lookup by name has to settle on one
        // of the two slots.
        load_weapons(write("w.nsf", "weapon = {\n\tname = Gun\n\timage = img/a.bmp\n\tsps = 4\n}\n"
                                    "weapon = {\n\tname = Gun\n\timage = img/a.bmp\n\tsps = 9\n}\n")
                         .c_str());
    }
    vntest::TempDir dir;
    char* saved_path = nullptr;
};

TEST_F(Nsf, EngineKeysDefaultsAndCarriedSound)
{
    // Viper gives all its numbers a value other than 0, so one that leaked into Slug, which has
    // just a name, would show.
    std::string f = write("engines.nsf",
                          "# comment\n"
                          "engine = {\n\tname = Viper\n\tacceleration = 50\n\ttop_speed = 10\n\tjump = 1\n}\n"
                          "engine = {\n\tname = Slug\n}\n"
                          "engine = {\n\t\tname = Twotabs\n  \tname = Blanks\n\tname = Third\n\tjump = 0\n}\n");
    EXPECT_EQ(load_engines(f.c_str()), 0);
    ASSERT_EQ(num_engines, 3);
    EXPECT_STREQ(engines[0].name, "Viper");
    EXPECT_EQ(engines[0].acceleration, 50);
    EXPECT_EQ(engines[0].top_speed, 10);
    EXPECT_EQ(engines[0].jump, 1);
    EXPECT_STREQ(engines[1].name, "Slug");
    EXPECT_EQ(engines[1].top_speed, 0);  // reset by the opening line
    EXPECT_EQ(engines[1].acceleration, 0);
    EXPECT_EQ(engines[1].jump, 0);
    EXPECT_STREQ(engines[2].name, "Third");  // two tabs or blanks: ignored
}

TEST_F(Nsf, ClosingLineWithoutNewlineStillAddsTheRecord)
{
    load_shields(write("s.nsf", "shield = {\n\tname = Viper\n}\nshield = {\n\tname = Cobra\n}").c_str());
    ASSERT_EQ(num_shields, 2);
    EXPECT_STREQ(shields[0].name, "Viper");
    EXPECT_STREQ(shields[1].name, "Cobra");
    // A key outside a record still sets the value, and every "}" adds one.
    load_shields(write("s2.nsf", "\tstrength = 5\n}\n}\n").c_str());
    // The second load appends: two shields from s.nsf and one for each "}" in s2.nsf make four. No
    // opening line stands between the two closing ones, so nothing resets strength and both
    // records hold 5.
    ASSERT_EQ(num_shields, 4);
    EXPECT_EQ(shields[2].strength, 5);
    EXPECT_EQ(shields[3].strength, 5);
}

TEST_F(Nsf, LongLinesAreReadInPiecesOf79)
{
    std::string name(100, 'n');
    load_shields(write("s.nsf", "shield = {\n\tname = " + name + "\n\tstrength = 3\n}\n").c_str());
    ASSERT_EQ(num_shields, 1);
    // The first piece holds 79 characters: "\tname = " and 71 n, of which
    // the last is taken for the newline.
    EXPECT_EQ(std::string(shields[0].name), std::string(70, 'n'));
    // The other 29 n and the newline arrive as a second piece, which does not start with a tab and
    // is passed over. The strength line after it is read as usual.
    EXPECT_EQ(shields[0].strength, 3);
}

TEST_F(Nsf, WeaponsFullTableCarriedKeysAndUnits)
{
    // Record 0 sets the numbers, record 1 the swarm and the flags, and the records from 2 on give
    // a name and an image. Comparing neighbours shows which keys are carried and which are reset.
    std::string text;
    for (int i = 0; i < 21; ++i) {
        text += "weapon = {\n\tname = W" + std::to_string(i) + "\n\timage = img/a.bmp\n";
        if (i == 0)
            text += "\texpire = 3\n\tvelocity = 25\n\tstrength = 7\n\tsps = 4\n";
        if (i == 1)
            text += "\tswarm = 3\n\tmissle = 1\n\thoming = 1\n\tturret = 1\n";
        text += "}\n";
    }
    // A full table is no error to the reader: it returns 0 although one record found no room.
    EXPECT_EQ(load_weapons(write("w.nsf", text).c_str()), 0);
    EXPECT_EQ(num_weapons, 20);  // the 21st is dropped
    EXPECT_STREQ(weapons[19].name, "W19");
    // The file gives expire in seconds and velocity in tenths: 3 becomes 3000 milliseconds and 25
    // becomes 2.5.
    EXPECT_EQ(weapons[0].expire, 3000);
    EXPECT_DOUBLE_EQ(weapons[0].velocity, 2.5);
    EXPECT_EQ(weapons[0].swarm, 1);
    // Carried: expire, velocity and strength stay from the record before.
    EXPECT_EQ(weapons[1].expire, 3000);
    EXPECT_DOUBLE_EQ(weapons[1].velocity, 2.5);
    EXPECT_EQ(weapons[1].strength, 7);
    EXPECT_EQ(weapons[1].sps, 0);  // reset
    EXPECT_EQ(weapons[1].swarm, 3);
    EXPECT_TRUE(weapons[1].missle && weapons[1].homing && weapons[1].turret);
    // Swarm is not carried: record 1 held 3, and record 2, which lacks the key, is back at the
    // default of 1.
    EXPECT_EQ(weapons[2].swarm, 1);
    ASSERT_NE(weapons[0].image, nullptr);
    // A BMP file stores no colour key, so this flag has to come from the loader.
    EXPECT_TRUE(weapons[0].image->flags & SDL_SRCCOLORKEY);
    // The lookup returns a pointer into the table, so the addresses are compared.
    EXPECT_EQ(get_weapon("W5"), &weapons[5]);
    EXPECT_EQ(get_weapon("w5"), nullptr);  // case-sensitive
}

TEST_F(Nsf, CarriedKeysOfTheFirstRecordStartFromDefaults)
{
    load_weapons(write("w.nsf", "weapon = {\n\tname = A\n\timage = img/a.bmp\n}\n").c_str());
    ASSERT_EQ(num_weapons, 1);
    EXPECT_EQ(weapons[0].expire, 0);
    EXPECT_EQ(weapons[0].velocity, 0.0);
    EXPECT_EQ(weapons[0].strength, 0);
}

TEST_F(Nsf, TypesResolveNamesTheLastOneWins)
{
    base_tables();
    // Hull occurs twice, with a hull_life of 90 and of 200, to show which one a ship gets. Other
    // names an unknown weapon and Broken an unknown engine: the first costs a type its weapon, the
    // second its place in the table.
    std::string t =
        "type = {\n\tname = Hull\n\timage = img/a.bmp\n\tengine = E1\n\tshield = S1\n\tweapon1 = Gun\n"
        "\tweapon2 = None\n\thull_life = 90\n\tstr = 3\n\tradius = 12\n\tcomm_front = c.png\n}\n"
        "type = {\n\tname = Other\n\timage = img/a.bmp\n\tengine = E1\n\tshield = S1\n\tweapon1 = Nothing\n"
        "\tweapon2 = Gun\n\tflare1_x = 4\n}\n"
        "type = {\n\tname = Hull\n\timage = img/a.bmp\n\tengine = E1\n\tshield = S1\n\thull_life = 200\n}\n"
        "type = {\n\tname = Broken\n\timage = img/a.bmp\n\tengine = Warp\n\tshield = S1\n}\n";
    testing::internal::CaptureStdout();
    EXPECT_EQ(load_types(write("t.nsf", t).c_str()), 0);
    std::string out = testing::internal::GetCapturedStdout();
    // The whole output is compared, which also shows that the unknown weapon "Nothing" goes by
    // without a message.
    EXPECT_EQ(out, "Ship type Broken names unknown engine \"Warp\"; type skipped.\n");
    ASSERT_EQ(num_types, 3);
    EXPECT_EQ(types[0].weapon1, &weapons[1]);  // the later "Gun"
    EXPECT_EQ(types[0].weapon2, nullptr);
    EXPECT_STREQ(types[0].comm_front, "c.png");
    EXPECT_EQ(types[1].weapon1, nullptr);  // unknown weapon: none
    EXPECT_EQ(types[1].flare1_x, 4);
    // A flare coordinate missing from the record is -1, even when its partner is given, as
    // flare1_x is here.
    EXPECT_EQ(types[1].flare1_y, -1);
    EXPECT_EQ(types[1].flare2_x, -1);
    EXPECT_EQ(types[1].radius, 12);  // carried
    EXPECT_EQ(types[1].engine, &engines[0]);

    // Three ship blocks yield one ship. Nobody is reported and skipped, and the line "/ignore"
    // ends the reading, so the Hull ship after it is neither added nor mentioned.
    std::string s = "ship = {\n\ttype = Hull\n\talliance = Red\n\tclass = Trader\n\tinitial_x = 10\n"
                    "\tinitial_y = -20\n}\n"
                    "ship = {\n\ttype = Nobody\n}\n"
                    "/ignore\nship = {\n\ttype = Hull\n}\n";
    testing::internal::CaptureStdout();
    EXPECT_EQ(load_ships(write("ships.nsf", s).c_str()), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Ship of unknown type \"Nobody\" skipped.\n");
    ASSERT_EQ(num_ships, 1);
    ship_record& sh = ships[0];
    EXPECT_EQ(sh.type, &types[2]);  // ships of that name get the later type
    // Hull and shield start from the type: 200 is the hull_life of the later Hull, and 40 is the
    // strength of shield S1.
    EXPECT_EQ(sh.hull, 200);
    EXPECT_EQ(sh.shield, 40);
    EXPECT_STREQ(sh.alliance, "Red");
    EXPECT_STREQ(sh.class_name, "Trader");
    EXPECT_EQ(sh.x, 10);
    EXPECT_EQ(sh.y, -20);
    // The cap comes from the engine: E1 has a top_speed of 8, which gives 0.004.
    EXPECT_DOUBLE_EQ(sh.thrust_rate_cap, 8 / 2000.0);
    EXPECT_EQ(sh.waypoint, -1);
    EXPECT_EQ(sh.ammo1, 0);
}

TEST_F(Nsf, PlanetsAndTheirDefenders)
{
    base_tables();
    // Defenders are ships and need a type, so the types are loaded before the planets.
    load_types(write("t.nsf", "type = {\n\tname = UEA Patrolboat\n\timage = img/a.bmp\n\tengine = E1\n"
                              "\tshield = S1\n}\n")
                   .c_str());
    nxtest::scripted_rand = {250, 900};  // y's draw first, then x's
    // The number of defenders is cut to a whole number: 1.9 gives one ship and -4 gives none,
    // hence the single ship below.
    std::string p = "planet = {\n\tname = Home\n\timage = img/a.bmp\n\tx = 1000.5\n\ty = 2000\n"
                    "\talliance = Blue\n\tdefenders = 1.9\n\tsurface = land.png\n}\n"
                    "planet = {\n\tname = Far\n\timage = img/missing.bmp\n\tdefenders = -4\n}\n";
    testing::internal::CaptureStderr();
    // A planet whose image cannot be loaded stays in the table with a null image. For a weapon or
    // a type the same failure ends the program.
    EXPECT_EQ(load_planets(write("p.nsf", p).c_str()), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Could not load img/missing.bmp.\n");
    ASSERT_EQ(num_planets, 2);
    EXPECT_EQ(planets[0].x, 1000.5);
    EXPECT_STREQ(planets[1].surface, "land.png");  // carried
    EXPECT_EQ(planets[1].image, nullptr);
    EXPECT_EQ(get_planet_pointer("Far"), &planets[1]);
    ASSERT_EQ(num_ships, 1);
    ship_record& d = ships[0];
    EXPECT_STREQ(d.class_name, "Defender");
    // The defender is Neutral although its planet belongs to Blue.
    EXPECT_STREQ(d.alliance, "Neutral");
    // Each coordinate is the planet's, less 500, plus a draw: 900 puts x at 1400.5 and 250 puts y
    // at 1750.
    EXPECT_DOUBLE_EQ(d.x, 1000.5 - 500 + 900);
    EXPECT_DOUBLE_EQ(d.y, 2000 - 500 + 250);
    EXPECT_EQ(d.waypoint, 1);
    // The waypoints lie 1000 to either side of the planet's position: x runs from 0.5 to 2000.5
    // and y from 1000 to 3000.
    EXPECT_DOUBLE_EQ(d.waypoints[0].x, 0.5);
    EXPECT_DOUBLE_EQ(d.waypoints[0].y, 1000);
    EXPECT_DOUBLE_EQ(d.waypoints[2].x, 2000.5);
    EXPECT_DOUBLE_EQ(d.waypoints[3].y, 3000);
    unload_planets();
    EXPECT_EQ(num_planets, 0);
}

TEST_F(Nsf, BadNumbersAreNamedWithTheirLine)
{
    testing::internal::CaptureStdout();
    load_engines(write("e.nsf", "engine = {\n\tname = A\n\ttop_speed = fast\n\tacceleration = 12abc\n"
                                "\tjump = 99999999999\n}\n")
                     .c_str());
    std::string out = testing::internal::GetCapturedStdout();
    // The message starts with the path of the temporary directory, so the test looks for its tail
    // instead of comparing the whole output.
    EXPECT_NE(out.find("e.nsf:3: \"fast\" holds no number for top_speed; read as 0.\n"), std::string::npos) << out;
    EXPECT_NE(out.find("e.nsf:5: \"99999999999\" is no valid number for jump; value ignored.\n"), std::string::npos)
        << out;
    ASSERT_EQ(num_engines, 1);
    EXPECT_EQ(engines[0].top_speed, 0);
    EXPECT_EQ(engines[0].acceleration, 12);  // read up to the first non-digit
    // The refused value leaves jump as the opening line set it.
    EXPECT_EQ(engines[0].jump, 0);
}

// A number is read from the digits at the start of its value: none give 0,
// even for a key that carries the previous record's value (the Dart
// Launcher below the Pulse Cannon's strength of 10); only a number too
// large for its field is refused, and the field keeps what it held.
TEST_F(Nsf, ValuesWithoutDigitsReadAsZeroAndOnlyOverflowIsRefused)
{
    const std::string zero = "holds no number for strength; read as 0.";
    const std::string refused = "is no valid number for strength; value ignored.";
    struct {
        const char* value;
        int strength;
        // Rows with {} expect no output. Their reference binds to a temporary string, which lives
        // as long as the array because the rows are aggregates initialised with braces.
        const std::string& message;  // after the file, line and quoted value
    } ints[] = {
        {"heavy", 0, zero},        {"", 0, zero},         {"-", 0, zero},
        {"+x", 0, zero},           {"12abc", 12, {}},     {"  7", 7, {}},
        {"-3", -3, {}},            {"2147483647", INT_MAX, {}}, {"-2147483648", INT_MIN, {}},
        {"2147483648", 10, refused}, {"-99999999999999999999", 10, refused},
    };
    for (const auto& r : ints) {
        SCOPED_TRACE(std::string("strength = ") + r.value);
        // Loads append, so the tables are emptied for each row; otherwise weapons[1] would still
        // be the Dart Launcher of the first row.
        nxtest::reset_universe();
        std::string f = write("w.nsf", std::string("weapon = {\n\tname = Pulse Cannon\n\timage = img/a.bmp\n"
                                                   "\tstrength = 10\n}\n"
                                                   "weapon = {\n\tname = Dart Launcher\n\timage = img/a.bmp\n"
                                                   "\tstrength = ") +
                                           r.value + "\n}\n");
        testing::internal::CaptureStdout();
        load_weapons(f.c_str());
        std::string out = testing::internal::GetCapturedStdout();
        ASSERT_EQ(num_weapons, 2);
        EXPECT_EQ(weapons[1].strength, r.strength);
        EXPECT_EQ(out, r.message.empty() ? "" : f + ":9: \"" + r.value + "\" " + r.message + "\n");
    }

    // Reals: a planet's x given twice, the second value as in the row.
    const std::string real_zero = "holds no number for x; read as 0.";
    const std::string real_refused = "is no valid number for x; value ignored.";
    // "inf" and "nan", which strtod would accept, count as having no digits. 1e-400 is too small
    // for a double and becomes 0 without a message; 1e999 is too large, so x keeps the 5 from the
    // line before.
    struct {
        const char* value;
        double x;
        const std::string& message;
    } reals[] = {
        {"far", 0, real_zero},    {"inf", 0, real_zero},      {"nan", 0, real_zero},      {"-", 0, real_zero},
        {"12.5m", 12.5, {}},      {"2.5e2", 250, {}},         {"1e-400", 0, {}},
        {"1e999", 5, real_refused}, {"-1e999", 5, real_refused},
    };
    for (const auto& r : reals) {
        SCOPED_TRACE(std::string("x = ") + r.value);
        nxtest::reset_universe();
        std::string f = write("p.nsf", std::string("planet = {\n\tname = Home\n\timage = img/a.bmp\n\tx = 5\n"
                                                   "\tx = ") +
                                           r.value + "\n}\n");
        testing::internal::CaptureStdout();
        load_planets(f.c_str());
        std::string out = testing::internal::GetCapturedStdout();
        ASSERT_EQ(num_planets, 1);
        // The tolerance lets an underflowing 1e-400 come out as a denormal number. For the other
        // rows it amounts to an exact comparison.
        EXPECT_NEAR(planets[0].x, r.x, 1e-300);
        EXPECT_EQ(out, r.message.empty() ? "" : f + ":5: \"" + r.value + "\" " + r.message + "\n");
    }
}

// The start-up hands the readers a path from apply_game_path, whose buffer
// the image loads of each record replace: later messages still name the file.
TEST_F(Nsf, MessagesAfterARecordStillNameTheGamePathFile)
{
    write("data/weapons.nsf", "weapon = {\n\tname = Gun\n\timage = img/a.bmp\n}\n"
                              "weapon = {\n\tname = Ray\n\tsps = quick\n\timage = img/a.bmp\n}\n");
    testing::internal::CaptureStdout();
    EXPECT_EQ(load_weapons(apply_game_path("data/weapons.nsf")), 0);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, dir.file("data/weapons.nsf") + ":7: \"quick\" holds no number for sps; read as 0.\n");
    EXPECT_EQ(num_weapons, 2);
}

// Expire times are seconds: every one whose milliseconds fit an int is
// kept, negative ones too (their shots expire at once). One whose
// milliseconds overflow is refused as any number that does not fit its
// field: the weapon stays, with the time it held before (carried from the
// weapon above it, or the first record's 0).
TEST_F(Nsf, ExpireTimesWhoseMillisecondsOverflowAreRefusedAndTheWeaponStays)
{
    // The product decides, not the number itself: 2147483 * 1000 = 2147483000 fits an int, while
    // 2147484 * 1000 = 2147484000 exceeds 2147483647. Refused rows expect 4000, the four seconds
    // carried from Quick.
    struct {
        const char* value;
        bool refused;
        int ms;
    } table[] = {
        {"3", false, 3000},          {"0", false, 0},
        {"-1", false, -1000},        {"2147483", false, 2147483000},
        {"-2147483", false, -2147483000}, {"2147484", true, 4000},
        {"-2147484", true, 4000},     {"3000000", true, 4000},
    };
    for (const auto& r : table) {
        SCOPED_TRACE(std::string("expire = ") + r.value);
        nxtest::reset_universe();
        const std::string f = write("w.nsf", std::string("weapon = {\n\tname = Quick\n\timage = img/a.bmp\n"
                                                         "\texpire = 4\n}\n"
                                                         "weapon = {\n\tname = Slow\n\timage = img/a.bmp\n"
                                                         "\texpire = ") +
                                                 r.value + "\n}\n");
        testing::internal::CaptureStdout();
        load_weapons(f.c_str());
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out, r.refused ? f + ":9: \"" + r.value + "\" is no valid number for expire; value ignored.\n" : "");
        ASSERT_EQ(num_weapons, 2);
        EXPECT_EQ(weapons[1].expire, r.ms);
        EXPECT_EQ(get_weapon("Slow"), &weapons[1]);
    }

    nxtest::reset_universe();
    const std::string first =
        write("w.nsf", "weapon = {\n\tname = Slow\n\timage = img/a.bmp\n\texpire = 3000000\n}\n");
    testing::internal::CaptureStdout();
    load_weapons(first.c_str());
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              first + ":4: \"3000000\" is no valid number for expire; value ignored.\n");
    ASSERT_EQ(num_weapons, 1);
    EXPECT_EQ(weapons[0].expire, 0);
}

TEST_F(Nsf, MissingFiles)
{
    // These five readers return -1 and print the path without quotes. load_engines is tested
    // apart, because it ends the process when its file is missing.
    struct {
        int (*load)(const char*);
        const char* name;
    } readers[] = {{load_shields, "shields"}, {load_weapons, "weapons"}, {load_types, "types"},
                   {load_ships, "ships"},     {load_planets, "planets"}};
    for (auto r : readers) {
        std::string path = dir.file(std::string("none/") + r.name + ".nsf");
        testing::internal::CaptureStdout();
        EXPECT_EQ(r.load(path.c_str()), -1);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "failed. Could not open " + path + ".\n");
    }
    std::string path = dir.file("none/engines.nsf");
    // The child process takes the exit, so the test program itself goes on.
    auto child = vntest::runInChild([&] { load_engines(path.c_str()); });
    EXPECT_TRUE(child.exited);
    EXPECT_EQ(child.exitCode, 255);
    EXPECT_EQ(child.out, "failed. Could not open \"" + path + "\".\n");
}

TEST_F(Nsf, MissingWeaponOrTypeImageEndsWith255)
{
    std::string w = write("w.nsf", "weapon = {\n\tname = A\n\timage = img/none.bmp\n}\n");
    auto child = vntest::runInChild([&] { load_weapons(w.c_str()); });
    EXPECT_EQ(child.exitCode, 255);
    EXPECT_EQ(child.err, "Error: Could not load img/none.bmp.\n");

    // This writes another w.nsf over the one above, which the first child has already read. With
    // E1 and S1 loaded, the missing image is the one thing wrong with the type below.
    base_tables();
    std::string t = write("t.nsf", "type = {\n\tname = T\n\timage = img/none.png\n\tengine = E1\n\tshield = S1\n}\n");
    auto child2 = vntest::runInChild([&] { load_types(t.c_str()); });
    EXPECT_EQ(child2.exitCode, 255);
    EXPECT_EQ(child2.err, "Error: Could not load img/none.png.\n");
}

TEST_F(Nsf, ShipTableHoldsTwoHundredFifty)
{
    base_tables();
    load_types(write("t.nsf", "type = {\n\tname = T\n\timage = img/a.bmp\n\tengine = E1\n\tshield = S1\n}\n").c_str());
    // The loop fills the table to its last slot. The next add_ship gets nullptr and leaves
    // num_ships as it was.
    for (int i = 0; i < MAX_SHIPS; ++i)
        ASSERT_NE(add_ship("T", "A", "Trader", i, 0), nullptr);
    EXPECT_EQ(add_ship("T", "A", "Trader", 0, 0), nullptr);
    EXPECT_EQ(num_ships, MAX_SHIPS);
    unload_ships();
    EXPECT_EQ(num_ships, 0);
}

TEST_F(Nsf, SampleDataLoads)
{
    const char* data = std::getenv("VN_DATA_DIR");
    // The assertion has to stop the test here, since building a std::string from a null pointer is
    // undefined.
    ASSERT_NE(data, nullptr);
    // Frees the copy made by SetUp; TearDown frees the one made next.
    std::free(game_path);
    game_path = strdup((std::string(data) + "/spacegame/").c_str());
    // Each file is loaded after those it refers to: types name engines, shields and weapons, ships
    // name types, and planets may add defenders, which need a type as well.
    EXPECT_EQ(load_engines(apply_game_path("data/engines.nsf")), 0);
    EXPECT_EQ(load_shields(apply_game_path("data/shields.nsf")), 0);
    EXPECT_EQ(load_weapons(apply_game_path("data/weapons.nsf")), 0);
    EXPECT_EQ(load_types(apply_game_path("data/types.nsf")), 0);
    EXPECT_EQ(load_ships(apply_game_path("data/ships.nsf")), 0);
    EXPECT_EQ(load_planets(apply_game_path("data/planets.nsf")), 0);
    EXPECT_GE(num_types, 3);
    EXPECT_NE(get_type("UEA Patrolboat"), nullptr);
    EXPECT_NE(get_type("Gate Patrol"), nullptr);
    EXPECT_NE(get_weapon("Arcbeam"), nullptr);
    EXPECT_NE(get_weapon("Lowbeam"), nullptr);
    EXPECT_GE(num_planets, 2);
    EXPECT_GT(num_ships, 3);
    // load_planets returns 0 even if an image is missing, so the table itself is searched for null
    // images.
    for (int i = 0; i < num_planets; ++i)
        EXPECT_NE(planets[i].image, nullptr) << planets[i].name;
}

} // namespace
