// The mixer on SDL's dummy audio driver, in a folder with the game's sounds.
#include "audiomixer.h"

#include "gorlaxfixture.h"
#include "harness/childprocess.h"

#include <gtest/gtest.h>

namespace {

class MixerTest : public ::testing::Test {
protected:
    GameFolder folder;
};

TEST_F(MixerTest, OpensOnTheDummyDriver)
{
    EXPECT_TRUE(mixer.isAudioOpen());
    EXPECT_EQ(mixer.getCurrentMusic(), 3);
}

// Numbers count up from 0 in each mixer, and a name asked for again gives its old number, even
// with another volume.
TEST_F(MixerTest, SameNameSameNumberAndFirstVolumeStays)
{
    AudioMixer m;
    const int a = m.loadSample("./sound/choose.wav", 100);
    const int b = m.loadSample("./sound/confirm.wav", 100);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(m.loadSample("./sound/choose.wav", 5), a);
}

TEST_F(MixerTest, ReservedRequestsRotateOverTheReservedChannels)
{
    AudioMixer m;
    const int id = m.loadSample("./sound/alarm.wav", 60);
    // The rotation starts at channel 1 and comes to 0 after 7, so nine plays show it going round
    // the eight reserved channels once. A play without the reserved flag lands on channel 8 or
    // above.
    const int expected[9] = {1, 2, 3, 4, 5, 6, 7, 0, 1};
    for (int c : expected) {
        EXPECT_TRUE(m.playSample(id, 0, true));
        EXPECT_EQ(m.lastChannelOf(id), c);
    }
    EXPECT_TRUE(m.playSample(id, 0, false));
    EXPECT_GE(m.lastChannelOf(id), 8);
    EXPECT_TRUE(m.stopSample(id));
}

// Going from music 0 to 2 reads no second file, while 1 does. Number 3 plays nothing new and
// leaves the current music as it is.
TEST_F(MixerTest, MusicFileIsReadOnce)
{
    AudioMixer m;
    m.playMusic(0, -1, 0);
    EXPECT_EQ(m.getCurrentMusic(), 0);
    m.playMusic(2, -1, 0);
    EXPECT_EQ(m.getCurrentMusic(), 2);
    EXPECT_EQ(m.musicFilesRead(), 1);
    m.playMusic(3, -1, 0);
    EXPECT_EQ(m.getCurrentMusic(), 2);
    m.playMusic(1, -1, 0);
    EXPECT_EQ(m.musicFilesRead(), 2);
    m.fadeOutMusic(0);
}

TEST_F(MixerTest, MissingSoundEndsTheProgram)
{
    // The mixer ends the process, hence the child.
    auto r = vntest::runInChild([] { mixer.loadSample("./sound/nothere.wav", 10); });
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "ERROR: file ./sound/nothere.wav does not exist!\n");
}

} // namespace
