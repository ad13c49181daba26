// Without a usable audio device the mixer runs silently and needs no files.
#include "audiomixer.h"

#include <gtest/gtest.h>

namespace {

TEST(SilentMixer, EveryCallSucceedsAndDoesNothing)
{
    EXPECT_FALSE(mixer.isAudioOpen());
    EXPECT_EQ(mixer.loadSample("./sound/none.wav", 10), 0);
    EXPECT_EQ(mixer.loadSample("./sound/other.wav", 10), 0);
    EXPECT_TRUE(mixer.playSample(0, 0, true));
    mixer.playMusic(0, -1, 1000);
    EXPECT_EQ(mixer.getCurrentMusic(), 3);
    EXPECT_EQ(mixer.loadMusic("./sound/none.wav"), 0);
}

} // namespace
