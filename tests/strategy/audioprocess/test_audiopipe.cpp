// The audio process over a pipe, recording through the SDL disk writer.
#include "audiorun.h"

#include "harness/tempdir.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

QString addMove(const QString& file)
{
    return QStringLiteral("51 1 human -1 order_move ") + file;
}

QString addMusic(const QString& name)
{
    return QStringLiteral("13 0 -1 ") + AudioRun::musicFile(name) + " ";
}

const QString kStartMusicLoop = QStringLiteral("14 0 -1  ");
const QString kCreateHuman = QStringLiteral("1 1 human -1  ");
const QString kPlayMove = QStringLiteral("50 1 human -1 order_move ");

TEST(AudioPipe, UnitSoundBeforeItsSpeciesIsDroppedAndAfterItPlays)
{
    AudioRun run;
    ASSERT_TRUE(run.started());
    run.send(addMove(AudioRun::soundFile(QStringLiteral("order_move_01.wav"))));
    run.send(kCreateHuman);
    run.send(kPlayMove);
    run.render(0.5);
    const qint64 before = run.renderedBytes();
    run.send(addMove(AudioRun::soundFile(QStringLiteral("order_move_01.wav"))));
    run.send(kPlayMove);
    run.render(1.0);
    ASSERT_TRUE(run.finish());
    EXPECT_FALSE(run.crashed());
    EXPECT_EQ(run.exitCode(), 0);
    EXPECT_EQ(run.err().count(QStringLiteral("empty list for order_move")), 1) << run.err().toStdString();

    const std::vector<short> s = run.samples();
    const size_t split = size_t(before / 4);
    EXPECT_EQ(peak(s, 0, split), 0);
    EXPECT_GT(peak(s, split), 8000);
    // Find the tone and check it is the registered file's pitch.
    size_t start = split;
    while (start < s.size() && std::abs(int(s[start])) < 1000)
        start++;
    EXPECT_NEAR(pitch(s, start + 441, start + 441 + 8820), 440.0, 15.0);
}

TEST(AudioPipe, CommandsThatNeedTheMusicObject)
{
    AudioRun run;
    ASSERT_TRUE(run.started());
    run.send(QStringLiteral("7 0 0  "));
    run.send(QStringLiteral("1 0 -1  "));
    run.send(QStringLiteral("50 0 -1 order_move ")); // no species: nothing
    run.send(QStringLiteral("7 1 nobody 0  ")); // species without sound object: dropped
    ASSERT_TRUE(run.finish());
    EXPECT_EQ(run.exitCode(), 0);
    EXPECT_EQ(run.err().count(QStringLiteral("invalid type: 7")), 1) << run.err().toStdString();
    EXPECT_EQ(run.err().count(QStringLiteral("Cannot add a VornaSound object for an empty species string")), 1);
}

TEST(AudioPipe, SoundSwitchedOffRendersSilence)
{
    AudioRun run;
    ASSERT_TRUE(run.started());
    run.send(kCreateHuman);
    run.send(addMove(AudioRun::soundFile(QStringLiteral("order_move_02.wav"))));
    run.send(QStringLiteral("3 0 0  "));
    run.send(kPlayMove);
    run.render(1.0);
    const qint64 off = run.renderedBytes();
    run.send(QStringLiteral("3 0 1  "));
    run.send(kPlayMove);
    run.render(1.0);
    ASSERT_TRUE(run.finish());
    EXPECT_EQ(run.exitCode(), 0);
    const std::vector<short> s = run.samples();
    EXPECT_EQ(peak(s, 0, size_t(off / 4)), 0);
    EXPECT_GT(peak(s, size_t(off / 4)), 8000);
}

TEST(AudioPipe, GeneralSoundKeepsItsFirstFile)
{
    AudioRun run;
    ASSERT_TRUE(run.started());
    run.send(kCreateHuman);
    run.send(QStringLiteral("52 1 human 4  ") + AudioRun::soundFile(QStringLiteral("order_move_03.ogg")));
    run.send(QStringLiteral("52 1 human 4  ") + AudioRun::soundFile(QStringLiteral("order_move_01.wav")));
    run.send(QStringLiteral("50 1 human 4  "));
    run.render(1.0);
    ASSERT_TRUE(run.finish());
    const std::vector<short> s = run.samples();
    size_t start = 0;
    while (start < s.size() && std::abs(int(s[start])) < 1000)
        start++;
    ASSERT_LT(start, s.size());
    EXPECT_NEAR(pitch(s, start + 441, start + 441 + 8820), 990.0, 20.0);
}

TEST(AudioPipe, MusicLoopMovesToTheSecondPiece)
{
    AudioRun run;
    ASSERT_TRUE(run.started());
    run.send(addMusic(QStringLiteral("loop1.ogg")));
    run.send(kStartMusicLoop);
    // The list changes while the first piece plays; the loop takes its next
    // piece from the new list.
    run.send(QStringLiteral("12 0 -1  "));
    run.send(addMusic(QStringLiteral("loop2.ogg")));
    run.render(3.0);
    ASSERT_TRUE(run.finish());
    EXPECT_EQ(run.exitCode(), 0);
    const std::vector<short> s = run.samples();
    // Pitch of every tenth of a second that sound fills; stretches across
    // the end of a piece are left out.
    std::vector<int> pitches;
    for (size_t i = 0; i + 4410 <= s.size(); i += 4410) {
        const auto loud = std::count_if(s.begin() + long(i), s.begin() + long(i + 4410),
                                        [](short v) { return std::abs(int(v)) > 100; });
        if (loud > 4410 * 9 / 10)
            pitches.push_back(pitch(s, i, i + 4410) < 500 ? 220 : 880);
    }
    ASSERT_FALSE(pitches.empty());
    EXPECT_EQ(pitches.front(), 220);
    EXPECT_EQ(pitches.back(), 880);
    // Once the second piece has begun, the first never returns.
    const auto firstHigh = std::find(pitches.begin(), pitches.end(), 880);
    EXPECT_EQ(std::count(firstHigh, pitches.end(), 220), 0);
}

TEST(AudioPipe, UnplayableMusicEntryLeavesTheOthersPlaying)
{
    AudioRun run;
    ASSERT_TRUE(run.started());
    // A file that is no music joins the list while the loop plays; the
    // loop soon picks it.
    run.send(addMusic(QStringLiteral("loop1.ogg")));
    run.send(kStartMusicLoop);
    run.send(QStringLiteral("13 0 0 /etc/passwd "));
    run.render(8.0);
    ASSERT_TRUE(run.finish());
    EXPECT_EQ(run.exitCode(), 0);
    EXPECT_EQ(run.err().count(QStringLiteral("cannot play music file /etc/passwd")), 1) << run.err().toStdString();
    // The loop goes on with the playable piece: no two seconds pass
    // without music once it has begun.
    const std::vector<short> s = run.samples();
    size_t start = 0;
    while (start < s.size() && std::abs(int(s[start])) < 1000)
        start++;
    ASSERT_LT(start, s.size());
    const size_t window = 2 * kRate;
    for (size_t from = start; from + window <= s.size(); from += kRate / 2)
        EXPECT_GT(peak(s, from, from + window), 1000) << "silent from second " << double(from) / kRate;
}

TEST(AudioPipe, EndOfInputEndsTheProcessAfterTheQueue)
{
    AudioRun run;
    ASSERT_TRUE(run.started());
    for (int i = 0; i < 200; i++)
        run.send(QStringLiteral("7 0 0  "));
    ASSERT_TRUE(run.finish());
    EXPECT_FALSE(run.crashed());
    EXPECT_EQ(run.exitCode(), 0);
    EXPECT_EQ(run.err().count(QStringLiteral("invalid type: 7")), 200);
}

// The samples of a 16-bit PCM mono WAV file.
std::vector<short> wavSamples(const QString& file)
{
    const std::string raw = vntest::readFile(file.toStdString());
    std::vector<short> samples;
    size_t at = 12;
    while (at + 8 <= raw.size()) {
        const uint32_t size = uint8_t(raw[at + 4]) | uint8_t(raw[at + 5]) << 8 | uint8_t(raw[at + 6]) << 16 |
                              uint32_t(uint8_t(raw[at + 7])) << 24;
        if (raw.compare(at, 4, "data") == 0) {
            for (size_t i = at + 8; i + 2 <= std::min(raw.size(), at + 8 + size); i += 2)
                samples.push_back(short(uint8_t(raw[i]) | (uint8_t(raw[i + 1]) << 8)));
            break;
        }
        at += 8 + size + (size & 1);
    }
    return samples;
}

size_t firstSound(const std::vector<short>& s)
{
    size_t i = 0;
    while (i < s.size() && s[i] == 0)
        i++;
    return i;
}

// The client's commands arrive all at once and the input ends at once, as
// when the game quits right after an order: the process ends by itself, and
// the sound already started is in the output whole, sample for sample. A
// music piece that was playing stops at the end of input.
TEST(AudioPipe, EndOfInputLetsStartedSoundsPlayToTheirEnd)
{
    const QString wav = AudioRun::soundFile(QStringLiteral("order_move_01.wav"));
    const std::vector<short> expected = wavSamples(wav);
    ASSERT_GT(expected.size(), size_t(kRate / 4));
    const struct {
        const char* what;
        bool music;
    } cases[] = {{"sound only", false}, {"sound over the music loop", true}};
    for (const auto& c : cases) {
        AudioRun run;
        ASSERT_TRUE(run.started());
        if (c.music) {
            run.send(addMusic(QStringLiteral("loop1.ogg")));
            run.send(kStartMusicLoop);
        }
        run.send(QStringLiteral("1 1 human 0  "));
        run.send(QStringLiteral("51 1 human 0 move ") + wav);
        run.send(QStringLiteral("50 1 human 0 move "));
        ASSERT_TRUE(run.finish()) << c.what;
        EXPECT_FALSE(run.crashed()) << c.what;
        EXPECT_EQ(run.exitCode(), 0) << c.what << run.err().toStdString();
        const std::vector<short> s = run.samples();
        if (!c.music) {
            const size_t from = firstSound(s);
            const size_t wavFrom = firstSound(expected);
            ASSERT_LT(from, s.size()) << c.what << ": only silence";
            const size_t length = expected.size() - wavFrom;
            ASSERT_GE(s.size() - from, length) << c.what << ": the sound was cut off";
            EXPECT_TRUE(std::equal(expected.begin() + long(wavFrom), expected.end(), s.begin() + long(from)))
                << c.what;
            continue;
        }
        // The music stops with the input: what was rendered is about the
        // sound's length, far less than the piece and its loop.
        EXPECT_GE(s.size(), expected.size()) << c.what << ": the sound was cut off";
        EXPECT_LT(s.size(), expected.size() + size_t(2 * kRate)) << c.what << ": the music went on";
    }
}

TEST(AudioPipe, FailingDeviceDropsCommands)
{
    AudioRun run(QStringLiteral("no-such-driver"));
    ASSERT_TRUE(run.started());
    const QString lines[] = {
        QStringLiteral("0 0 -1  "),
        QStringLiteral("2 0 1  "),
        QStringLiteral("7 0 0  "),
        addMusic(QStringLiteral("loop1.ogg")),
        kStartMusicLoop,
        QStringLiteral("10 0 -1  "),
        kCreateHuman,
        addMove(AudioRun::soundFile(QStringLiteral("order_move_01.wav"))),
        kPlayMove,
    };
    for (const QString& line : lines)
        run.send(line);
    ASSERT_TRUE(run.finish());
    EXPECT_FALSE(run.crashed());
    EXPECT_EQ(run.exitCode(), 0);
    const QString err = run.err();
    EXPECT_EQ(err.count(QStringLiteral("Cannot access KArtsServer - sound disabled")), 1) << err.toStdString();
    EXPECT_EQ(err.count(QStringLiteral("invalid type")), 0);
    // The species still gets its sound object, but nothing can be loaded.
    EXPECT_EQ(err.count(QStringLiteral("NULL server")), 1);
    EXPECT_EQ(err.count(QStringLiteral("NULL sound ") + AudioRun::soundFile(QStringLiteral("order_move_01.wav")) +
                        QStringLiteral(" for order_move")),
              1);
}

} // namespace
