// Sound on OpenAL's null device: sources given to the nearest ships, a
// ship coming back among them, muting, one-shot waves that play to their
// end, and the playlist.
#include "fixture.h"

#include "harness/tempdir.h"

#include <chrono>
#include <fstream>
#include <thread>

namespace {

// The 0 it starts from is no OpenAL source state, so a query that fails matches neither AL_PLAYING
// nor AL_STOPPED.
ALint state_of(ALuint source)
{
    ALint state = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state;
}

// Gives each test an unmuted engine with a player and a "Wren" ship type whose engine has a loaded
// sound. The tests work on global arrays and flags, so SetUp and TearDown both clear muted and
// call stop_audio.
class Audio : public nxtest::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        nxtest::use_sample_theme();
        // The device is opened only while audio_enabled is unset, so a test that finds it already
        // open goes on with it.
        if (!audio_enabled) {
            ASSERT_EQ(init_audio(), 0) << "the null OpenAL device must open";
        }
        muted = 0;
        stop_audio();
        ship_type_record* type = nxtest::add_test_type("Wren");
        type->engine->sound = load_sound_buffer("audio/engines/cinder.wav");
        ASSERT_NE(type->engine->sound, 0u);
        nxtest::make_player();
    }
    void TearDown() override
    {
        muted = 0;
        stop_audio();
        EngineTest::TearDown();
    }
    // Tops the ships up to count and ranks them by index in ordered_ships. With 3 present and a
    // count of 12 it adds nine, at x = 300 to 1100. A failed ASSERT leaves only this helper, not
    // the test that called it.
    void ships_in_order(int count)
    {
        for (int i = num_ships; i < count; ++i)
            ASSERT_NE(add_ship("Wren", "Traders", "Trader", 100.0 * i, 50), nullptr);
        for (int i = 0; i < count; ++i)
            ordered_ships[i] = &ships[i];
    }
    // Two updates: the first only takes the time.
    void update_twice()
    {
        update_audio();
        nxtest::now += audio_update_delay + 1;
        update_audio();
    }
};

TEST_F(Audio, TheNearestShipsGetTheShipSources)
{
    // Ship i is expected on source i. Of 12 ships, 0 to 9 sound while 10 and 11 stay silent; with
    // 3 ships, the sources from 3 up must not play.
    struct row {
        int ships;
        int with_sound;
    } table[] = {{3, 3}, {12, 10}};
    for (const row& r : table) {
        SCOPED_TRACE(r.ships);
        ships_in_order(r.ships);
        update_twice();
        for (int i = 0; i < r.ships; ++i)
            EXPECT_EQ(ships[i].engine_sound_on, i < r.with_sound) << i;
        for (int i = 0; i < NUM_SHIP_SOURCES; ++i)
            EXPECT_EQ(state_of(ship_source[i]) == AL_PLAYING, i < r.with_sound) << i;
        // The ships of this row stay for the next one, so the sources and flags are cleared to let
        // the second row start from silence.
        stop_audio();
        for (int i = 0; i < num_ships; ++i)
            ships[i].engine_sound_on = 0;
    }
}

TEST_F(Audio, AShipBackFromEleventhRestartsItsSound)
{
    ships_in_order(12);
    update_twice();
    ship_record* comes_back = &ships[10];
    EXPECT_EQ(comes_back->engine_sound_on, 0);
    // It moves up to third place; the third drops to eleventh.
    std::swap(ordered_ships[2], ordered_ships[10]);
    // Stopped by hand, so that AL_PLAYING after the update can only come from a restart for the
    // ship now ranked third.
    alSourceStop(ship_source[2]);
    nxtest::now += audio_update_delay + 1;
    update_audio();
    EXPECT_EQ(comes_back->engine_sound_on, 1);
    EXPECT_EQ(state_of(ship_source[2]), AL_PLAYING);
    EXPECT_EQ(ships[2].engine_sound_on, 0);
    // One that stays among the ten keeps its sound and is not restarted.
    alSourceStop(ship_source[5]);
    nxtest::now += audio_update_delay + 1;
    update_audio();
    EXPECT_EQ(state_of(ship_source[5]), AL_STOPPED);
}

TEST_F(Audio, MuteStopsShipsAndShotsAndUnmuteReplaysOnlyShips)
{
    ships_in_order(3);
    update_twice();
    alSourcePlay(fire_source[0]);
    toggle_mute();
    EXPECT_EQ(muted, 1);
    EXPECT_EQ(state_of(ship_source[0]), AL_STOPPED);
    EXPECT_EQ(state_of(fire_source[0]), AL_STOPPED);
    play_wave("audio/effects/select1.wav");
    EXPECT_EQ(waves[0].source, 0u);  // nothing plays while muted
    toggle_mute();
    EXPECT_EQ(muted, 0);
    EXPECT_EQ(state_of(ship_source[0]), AL_PLAYING);
    EXPECT_EQ(state_of(fire_source[0]), AL_STOPPED);
}

TEST_F(Audio, AWavePlaysToItsEndAfterPlayWaveReturned)
{
    play_wave("audio/engines/cinder.wav");
    ASSERT_NE(waves[0].source, 0u);
    EXPECT_EQ(state_of(waves[0].source), AL_PLAYING);
    update_audio();
    EXPECT_NE(waves[0].source, 0u);  // still playing, still kept
    // The half-second sound ends on the null device's own clock.
    int playing = 1;
    // At most 100 waits of 50 ms, about five seconds, so a wave that never ends fails the check
    // below instead of hanging the test.
    for (int i = 0; i < 100 && playing; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        playing = reap_waves();
    }
    EXPECT_EQ(playing, 0);
    EXPECT_EQ(waves[0].source, 0u);

    testing::internal::CaptureStdout();
    play_wave("audio/nothing.wav");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Could not load \"audio/nothing.wav\"\n");
    EXPECT_EQ(waves[0].source, 0u);
}

TEST_F(Audio, ViewModeLeavesTheListenerWhereItIs)
{
    ships_in_order(3);
    ALfloat before[3];
    alGetListener3f(AL_POSITION, &before[0], &before[1], &before[2]);
    uninit_player();
    view_mode = 1;
    player.ship = nullptr;
    update_twice();
    ALfloat after[3];
    alGetListener3f(AL_POSITION, &after[0], &after[1], &after[2]);
    // Copied into vectors because comparing the plain arrays would compare their addresses, not
    // the three coordinates.
    EXPECT_EQ(std::vector<ALfloat>(before, before + 3), std::vector<ALfloat>(after, after + 3));
    EXPECT_EQ(ships[0].engine_sound_on, 1);
    view_mode = 0;
}

TEST(Playlist, LinesPiecesAndCycling)
{
    vntest::TempDir tmp;
    std::string long_line(400, 'x');
    // Each row rewrites the file and loads it again, so the count also shows that old entries are
    // replaced: 3 songs, then 2. The long row is a single line of text that becomes two entries.
    struct row {
        const char* what;
        std::string text;
        std::vector<std::string> entries;
    } table[] = {
        {"three lines", "a.ogg\nb.ogg\nc.ogg\n", {"a.ogg", "b.ogg", "c.ogg"}},
        {"a 400-character line", long_line + "\n", {std::string(358, 'x'), std::string(41, 'x')}},
    };
    // playlist_filename is set to a pointer into this string, so the string has to stay alive and
    // unchanged while the playlist is loaded from it.
    const std::string name = tmp.file("list.pls");
    playlist_filename = name.c_str();
    for (const row& r : table) {
        SCOPED_TRACE(r.what);
        std::ofstream(name) << r.text;
        ASSERT_EQ(init_playlist(), 0);
        ASSERT_EQ(num_songs, static_cast<int>(r.entries.size()));
        for (size_t i = 0; i < r.entries.size(); ++i)
            EXPECT_EQ(playlist[i], r.entries[i]);
    }
    std::ofstream(name) << "a\nb\nc\n";
    init_playlist();
    std::vector<int> order;
    // Four reads of three songs: after index 2 the next track is 0 again.
    for (int i = 0; i < 4; ++i) {
        order.push_back(cur_song);
        get_next_track();
    }
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 0}));

    // One capture spans both failures but expects a single message: the null filename returns -1
    // without printing, and the text comes from the file that cannot be opened.
    testing::internal::CaptureStdout();
    playlist_filename = nullptr;
    EXPECT_EQ(init_playlist(), -1);
    std::string missing = tmp.file("none.pls");
    playlist_filename = missing.c_str();
    EXPECT_EQ(init_playlist(), -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "failed. Couldn't open playlist.\n");
    // The string missing dies with this test; without the reset the global would keep pointing
    // into it.
    playlist_filename = nullptr;
}

} // namespace
