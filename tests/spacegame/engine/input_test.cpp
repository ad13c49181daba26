// Keyboard input: the key-binding file's bytes, the codes it may hold and
// its refusals, locks, keys that act once on release, what a dead player
// can still do, and screenshots.
#include "fixture.h"

#include "harness/tempdir.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <unistd.h>

namespace {

// Checks keyboard handling from the key file's bytes to what one frame of input does. The file
// tests build images with key_file, store them with write_bytes and compare the keys table after
// load_input_cfg. The action tests go through frame, which presses bindings in nxtest::key_state
// and calls get_input once; the effects show in player.ship, num_fires and the post_draw request
// flags. Bindings, locks and requests are global, so the fixture resets them before each test. The
// codes here are the expected defaults, in binding order.
const Sint32 kDefaults[NUM_KEYS] = {27, 276, 275, 273, 9, 32, 119, 316, 13, 43, 45,
                                    113, 283, 108, 285, 110, 104, 116, 114, 121, 98};

std::vector<unsigned char> file_bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // Stream buffer iterators keep whitespace bytes, which matters because the codes 9, 13 and 32
    // are ordinary key codes here. A file that cannot be opened gives an empty vector.
    return std::vector<unsigned char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void write_bytes(const std::string& path, const std::vector<unsigned char>& bytes)
{
    // Truncating matters when a shorter image follows a longer one: a leftover byte would turn the
    // 91-byte case back into 92.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<unsigned char> key_file(const unsigned char version[8], const Sint32 codes[NUM_KEYS])
{
    std::vector<unsigned char> bytes(version, version + 8);
    // Low byte first, whatever the host's order: 276 is 0x114 and becomes 14 01 00 00. The cast to
    // Uint32 makes the shift well defined for negative codes, so -5 becomes FB FF FF FF.
    for (int i = 0; i < NUM_KEYS; ++i)
        for (int b = 0; b < 4; ++b)
            bytes.push_back(static_cast<unsigned char>(static_cast<Uint32>(codes[i]) >> (8 * b)));
    return bytes;
}

// Runs each test in a fresh working directory, where the key file lives.
class Input : public nxtest::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // With a null buffer getcwd allocates the string itself, so it is copied into old_cwd_ and
        // then freed.
        char* cwd = getcwd(nullptr, 0);
        old_cwd_ = cwd;
        std::free(cwd);
        // The key file is saved and loaded relative to the working directory, so this move keeps
        // the tests away from a real one.
        ASSERT_EQ(chdir(tmp_.path().c_str()), 0);
        set_default_keybindings();
        unlock_keys();
        std::memset(post_draw, 0, sizeof post_draw);
        std::memset(tracked_keys, 0, sizeof tracked_keys);
    }
    void TearDown() override
    {
        // tmp_ is destroyed only after TearDown, so the process has to leave the directory here.
        ASSERT_EQ(chdir(old_cwd_.c_str()), 0);
        EngineTest::TearDown();
    }
    // One frame of input with the given bindings held down.
    void frame(std::initializer_list<int> held)
    {
        // Clearing everything first means that a binding not in the list is released, so frame({})
        // after a frame with keys held is how a test lets go of them.
        std::memset(nxtest::key_state, 0, sizeof nxtest::key_state);
        for (int binding : held)
            nxtest::key_state[keys[binding]] = 1;
        EXPECT_EQ(get_input(), 1);
    }
    std::string file() const { return tmp_.file(".nyxal-input.ncf"); }

    vntest::TempDir tmp_;
    std::string old_cwd_;
};

TEST_F(Input, TheKeyFileHoldsTheVersionAndTwentyOneLittleEndianCodes)
{
    ASSERT_EQ(save_keybindings(), 0);
    std::vector<unsigned char> bytes = file_bytes(file());
    // 8 version bytes and 21 codes of 4 bytes each: 8 + 84 = 92.
    ASSERT_EQ(bytes.size(), 92u);
    const unsigned char version[8] = {0x00, 0x00, 0x00, 0xA0, 0x99, 0x99, 0xC9, 0x3F};
    EXPECT_EQ(bytes, key_file(version, kDefaults));
    // The version is the float 0.2 widened to a double, which differs from the double 0.2: the
    // first starts with 00 00 00 A0 in memory, the second with 9A 99 99 99. A file with the second
    // is refused in the table further down.
    double widened = 0.2f;
    EXPECT_EQ(std::memcmp(&widened, version, 8), 0);
}

TEST_F(Input, AMissingFileIsCreatedWithTheDefaults)
{
    // Changed from the default 32, so the check at the end proves that the defaults were set again
    // and not merely left alone.
    keys[5] = 120;
    testing::internal::CaptureStdout();
    EXPECT_EQ(load_input_cfg(), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Could not open '~/.nyxal-input.ncf`. Creating ... done.\n");
    EXPECT_EQ(file_bytes(file()).size(), 92u);
    EXPECT_EQ(keys[5], 32);
}

TEST_F(Input, KeyFilesWithCodesOutsideSdlsKeysGiveTheDefaultsWithTheirMessage)
{
    const unsigned char good[8] = {0x00, 0x00, 0x00, 0xA0, 0x99, 0x99, 0xC9, 0x3F};
    unsigned char plain_double[8];
    double point_two = 0.2;
    std::memcpy(plain_double, &point_two, 8);
    std::array<Sint32, NUM_KEYS> custom;
    std::memcpy(custom.data(), kDefaults, sizeof kDefaults);
    // One code differs from the defaults, so an accepted file can be told from a refused one.
    custom[7] = 107;
    // Works on a copy, so custom stays as it is for the other rows. The temporary behind data()
    // lives until the table is initialised, and key_file has copied the codes by then.
    auto with = [&](int binding, Sint32 code) {
        std::array<Sint32, NUM_KEYS> c = custom;
        c[binding] = code;
        return c;
    };
    std::array<Sint32, NUM_KEYS> defaults;
    std::memcpy(defaults.data(), kDefaults, sizeof kDefaults);
    const std::string read_msg =
        "Could not read from \".nyxal-input.ncf\" to get keybindings. Assuming default keys.\n";
    const std::string version_msg =
        "Incorrect file version. Please delete .nyxal-input.ncf if you want to save keybindings.\n";
    // The version is judged before the codes, so an empty file gets the version message and a file
    // one byte short gets the read message. Codes from 0 to SDLK_LAST - 1 are accepted. A single
    // code outside that range refuses the whole file: even custom's valid change is dropped for
    // the defaults.
    struct row {
        const char* what;
        std::vector<unsigned char> bytes;
        std::string message;
        std::array<Sint32, NUM_KEYS> bindings;
    } table[] = {
        {"a good file", key_file(good, custom.data()), "", custom},
        // SDL's unknown key: a binding that is never down.
        {"a code of 0", key_file(good, with(20, 0).data()), "", with(20, 0)},
        {"codes of 0 everywhere", key_file(good, std::array<Sint32, NUM_KEYS>{}.data()), "",
         std::array<Sint32, NUM_KEYS>{}},
        {"the last key SDL knows", key_file(good, with(3, SDLK_LAST - 1).data()), "", with(3, SDLK_LAST - 1)},
        {"91 bytes", [&] { auto b = key_file(good, custom.data()); b.pop_back(); return b; }(), read_msg, defaults},
        {"the double 0.2", key_file(plain_double, custom.data()), version_msg, defaults},
        {"a code of SDLK_LAST", key_file(good, with(3, SDLK_LAST).data()), read_msg, defaults},
        {"a negative code", key_file(good, with(0, -5).data()), read_msg, defaults},
        {"a code of -1", key_file(good, with(20, -1).data()), read_msg, defaults},
        {"the largest code", key_file(good, with(12, 0x7fffffff).data()), read_msg, defaults},
        {"the smallest code", key_file(good, with(12, INT32_MIN).data()), read_msg, defaults},
        {"an empty file", {}, version_msg, defaults},
    };
    for (const row& r : table) {
        SCOPED_TRACE(r.what);
        write_bytes(file(), r.bytes);
        // Gives every binding the code 0x01010101, which no row expects, so a binding that the
        // load leaves untouched shows up in the comparison.
        std::memset(keys, 1, sizeof keys);
        testing::internal::CaptureStdout();
        load_input_cfg();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), r.message);
        EXPECT_EQ(std::vector<Sint32>(keys, keys + NUM_KEYS), std::vector<Sint32>(r.bindings.begin(), r.bindings.end()));
        EXPECT_EQ(file_bytes(file()), r.bytes);  // never rewritten on load
    }
}

// A file the game wrote with a binding to SDL's unknown key reads back the
// same; that binding is never down, even while SDL notes an unknown key held.
TEST_F(Input, ABindingToTheUnknownKeyIsKeptAndNeverDown)
{
    nxtest::add_test_type("Wren");
    nxtest::make_player();
    keys[KEY_THRUST] = 0;
    keys[KEY_SCREENSHOT] = 0;
    keys[KEY_PRIMARY] = 107;
    ASSERT_EQ(save_keybindings(), 0);
    // Puts other codes in memory first, so the zeros and 107 checked below can only have come from
    // the file.
    set_default_keybindings();
    testing::internal::CaptureStdout();
    EXPECT_EQ(load_input_cfg(), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(keys[KEY_THRUST], 0);
    EXPECT_EQ(keys[KEY_SCREENSHOT], 0);
    EXPECT_EQ(keys[KEY_PRIMARY], 107);
    EXPECT_EQ(keys[KEY_ROTATE_LEFT], 276);
    // Thrust acts while held and the screenshot on release, so the unknown key is held for three
    // frames here and let go in the empty frame after them.
    for (int i = 0; i < 3; ++i) {
        std::memset(nxtest::key_state, 0, sizeof nxtest::key_state);
        nxtest::key_state[0] = 1;
        EXPECT_EQ(get_input(), 1);
    }
    frame({});
    EXPECT_EQ(player.ship->thrust, 0);
    EXPECT_EQ(post_draw[DRAW_SCREENSHOT], 0);
    EXPECT_EQ(num_fires, 0);
    // The other bindings still act.
    int angle = player.ship->angle;
    frame({KEY_ROTATE_LEFT});
    EXPECT_NE(player.ship->angle, angle);
}

TEST_F(Input, LocksStopTheirActionsUntilUnlocked)
{
    nxtest::add_test_type("Wren");
    nxtest::make_player();
    lock_keys();
    for (int i = 1; i < NUM_KEYS; ++i)
        EXPECT_EQ(key_locks[i], i != KEY_SCREENSHOT && i != KEY_TOGGLE_AUDIO) << i;
    int angle = player.ship->angle;
    // The screenshot key is pressed here and released in the next frame, because its request is
    // made on release; it goes through while turning and thrust stay locked.
    frame({KEY_ROTATE_LEFT, KEY_THRUST, KEY_SCREENSHOT});
    frame({});
    EXPECT_EQ(player.ship->angle, angle);
    EXPECT_EQ(player.ship->thrust, 0);
    EXPECT_EQ(post_draw[DRAW_SCREENSHOT], 1);
    unlock_keys();
    lock_key("thrust");
    // An unknown name and a null one are accepted and leave the lock on thrust in place.
    lock_key("no such key");
    lock_key(nullptr);
    frame({KEY_THRUST});
    EXPECT_EQ(player.ship->thrust, 0);
    unlock_key("thrust");
    frame({KEY_THRUST});
    EXPECT_EQ(player.ship->thrust, 50);
}

TEST_F(Input, KeysThatActOnReleaseActOnce)
{
    nxtest::add_test_type("Wren");
    nxtest::make_player();
    for (int held = 0; held < 3; ++held) {
        frame({KEY_SCREENSHOT, KEY_QUIT, KEY_LAND, KEY_BOARD});
        EXPECT_EQ(post_draw[DRAW_SCREENSHOT] + post_draw[DRAW_OPTIONS] + post_draw[DRAW_LAND] +
                      post_draw[DRAW_BOARD],
                  0);
    }
    frame({});
    EXPECT_EQ(post_draw[DRAW_SCREENSHOT], 1);
    // KEY_QUIT raises the same request as KEY_OPTIONS, but on release, while KEY_OPTIONS raises it
    // as long as it is held.
    EXPECT_EQ(post_draw[DRAW_OPTIONS], 1);
    EXPECT_EQ(post_draw[DRAW_LAND], 1);
    EXPECT_EQ(post_draw[DRAW_BOARD], 1);
    // The requests stay set until something clears them. Emptying them here lets the next idle
    // frame show that one release counts once.
    std::memset(post_draw, 0, sizeof post_draw);
    frame({});
    EXPECT_EQ(post_draw[DRAW_SCREENSHOT] + post_draw[DRAW_OPTIONS] + post_draw[DRAW_LAND] + post_draw[DRAW_BOARD],
              0);
    // Held keys act every frame.
    frame({KEY_NAV_MAP, KEY_HAIL, KEY_OPTIONS});
    EXPECT_EQ(post_draw[DRAW_NAV_MAP], 1);
    EXPECT_EQ(post_draw[DRAW_HAIL], 1);
    EXPECT_EQ(post_draw[DRAW_OPTIONS], 1);
}

TEST_F(Input, ADeadPlayerTurnsAndOpensOptionsButNeitherFiresNorThrusts)
{
    ship_type_record* type = nxtest::add_test_type("Wren");
    type->weapon1 = nxtest::add_test_weapon("Pulse");
    nxtest::make_player();
    // Shots need a target: the nearest ship, as the update keeps it.
    ship_record* other = add_ship("Wren", "Pirate", "Trader", 300, 300);
    ASSERT_NE(other, nullptr);
    player.ship->target = acquire_target(0, other);
    // Any value other than 0 means the player is dead.
    player_dead = 5000;
    int angle = player.ship->angle;
    frame({KEY_ROTATE_RIGHT, KEY_OPTIONS, KEY_THRUST, KEY_PRIMARY, KEY_BOOSTER});
    EXPECT_NE(player.ship->angle, angle);
    EXPECT_EQ(post_draw[DRAW_OPTIONS], 1);
    EXPECT_EQ(player.ship->thrust, 0);
    EXPECT_EQ(player.ship->boost, 0);
    EXPECT_EQ(num_fires, 0);
    player_dead = 0;
    // The same ship, weapon and target now thrust and fire, so the zeros above came from the death
    // and not from an incomplete setup.
    frame({KEY_THRUST, KEY_PRIMARY});
    EXPECT_EQ(player.ship->thrust, 50);
    EXPECT_EQ(num_fires, 1);
}

TEST_F(Input, ViewModeNeverTouchesTheAbsentShip)
{
    view_mode = 1;
    ASSERT_EQ(player.ship, nullptr);
    frame({KEY_ROTATE_LEFT, KEY_THRUST, KEY_BOOSTER, KEY_PRIMARY, KEY_LAND, KEY_CYCLE_TARGET, KEY_STATUS});
    // Releases the keys as well, since landing acts on release and would reach for the ship only
    // now.
    frame({});
    EXPECT_EQ(post_draw[DRAW_LAND], 0);
}

TEST_F(Input, KeyNamesCodesAndTimeStamps)
{
    const struct {
        // A null name marks a code without one. The two such codes sit just outside a named range:
        // 96 is one below the letters and 286 is one above F4.
        int code;
        const char* name;
    } names[] = {{9, "Tab"}, {13, "Enter"}, {27, "Escape"}, {32, "Spacebar"}, {43, "+"}, {45, "-"},
                 {97, "A"}, {122, "Z"}, {273, "Up"}, {276, "Left"}, {282, "F1"}, {285, "F4"},
                 {316, "Printscr"}, {96, nullptr}, {286, nullptr}};
    for (const auto& n : names) {
        const char* got = get_key_name(n.code);
        if (n.name)
            EXPECT_STREQ(got, n.name) << n.code;
        else
            EXPECT_EQ(got, nullptr) << n.code;
    }
    EXPECT_EQ(get_assigned_key("SDLK_LEFT"), 276);
    EXPECT_EQ(get_assigned_key("SDLK_q"), 113);
    // No answer is -1 and not 0, because 0 is a code that a binding may hold.
    EXPECT_EQ(get_assigned_key("SDLK_F5"), -1);
    EXPECT_EQ(get_assigned_key(nullptr), -1);

    struct tm march = {};
    march.tm_year = 2026 - 1900;
    // Months count from 0, so 2 is March and prints as 03; every field is padded with zeros to a
    // fixed width.
    march.tm_mon = 2;
    march.tm_mday = 4;
    march.tm_hour = 8;
    march.tm_min = 7;
    march.tm_sec = 9;
    char* stamp = format_time_stamp(&march);
    EXPECT_STREQ(stamp, "20260304-080709");
    // The caller owns the returned string and frees it.
    std::free(stamp);
}

TEST_F(Input, TheScreenshotRequestSavesTheBackBufferNamedByTheTime)
{
    post_draw[DRAW_SCREENSHOT] = 1;
    EXPECT_EQ(do_post_draw(), 1);
    EXPECT_EQ(post_draw[DRAW_SCREENSHOT], 0);
    std::vector<std::string> found;
    if (DIR* d = opendir(".")) {
        while (dirent* e = readdir(d))
            if (std::strncmp(e->d_name, "screenshot-", 11) == 0)
                found.push_back(e->d_name);
        closedir(d);
    }
    ASSERT_EQ(found.size(), 1u);
    // The name carries the time of the run, so only its length can be compared: 11 for the prefix,
    // 15 for the stamp and 4 for the extension.
    EXPECT_EQ(found[0].size(), std::string("screenshot-20260304-080709.bmp").size());
    SDL_Surface* s = SDL_LoadBMP(found[0].c_str());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->w, 800);
    SDL_FreeSurface(s);
}

} // namespace
