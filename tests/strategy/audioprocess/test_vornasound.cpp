// The sound back end in this process, on SDL's dummy audio device.
#include "vnplayobject.h"
#include "vornaaudio.h"
#include "vornamusic.h"
#include "vornasound.h"

#include "harness/debugcapture.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Only builds the path and does not look for the file, so RegistrationFailures can use it to name
// a sound that does not exist.
QString soundFile(const char* name)
{
    return QString::fromLocal8Bit(qgetenv("VN_DATA_DIR")) + "/vorna/themes/species/human/sounds/" +
           QLatin1String(name);
}

class SoundTest : public testing::Test
{
protected:
    // Runs before each test, so every test starts with a new back end holding only the species
    // "human" and a fixed random seed. A failed ASSERT here keeps the test body from running with
    // null pointers.
    void SetUp() override
    {
        mAudio.reset(VornaAudio::create());
        ASSERT_NE(mAudio, nullptr);
        ASSERT_FALSE(mAudio->isNull());
        mAudio->setRandomSeed(7);
        mAudio->addSounds(QStringLiteral("human"));
        mSound = mAudio->sounds(QStringLiteral("human"));
        ASSERT_NE(mSound, nullptr);
    }

    // Owns the back end. It has to be destroyed before the next test's SetUp, because create
    // returns null while another one exists. mSound is borrowed from it.
    std::unique_ptr<VornaAudio> mAudio;
    VornaSound* mSound = nullptr;
};

TEST_F(SoundTest, OneBackEndAtATime)
{
    // The back end from SetUp is still alive, so a second one is refused. Adding the same species
    // again keeps the existing object, and species names are case-sensitive.
    EXPECT_EQ(VornaAudio::create(), nullptr);
    mAudio->addSounds(QStringLiteral("human"));
    EXPECT_EQ(mAudio->sounds(QStringLiteral("human")), mSound);
    EXPECT_EQ(mAudio->sounds(QStringLiteral("Human")), nullptr);
    EXPECT_NE(mAudio->vornaMusic(), nullptr);
}

TEST_F(SoundTest, NameWithThreeFilesPicksAmongThem)
{
    const char* files[] = {"order_move_01.wav", "order_move_02.wav", "order_move_03.ogg"};
    for (const char* f : files)
        mSound->addEventSound(QStringLiteral("move"), soundFile(f));
    mSound->addEventSound(QStringLiteral("move"), soundFile("order_move_02.wav")); // once only
    const QList<VnPlayObject*> list = mSound->soundsByName(QStringLiteral("move"));
    // Four calls leave three entries, since a file already listed under the name is not added
    // again.
    ASSERT_EQ(list.count(), 3);
    // With even picks, a given file would be missed 30 times in a row with a chance of (2/3)^30,
    // about 5 in a million. The fixed seed makes the outcome repeatable.
    for (int i = 0; i < 30; i++)
        mSound->playSound(QStringLiteral("move"));
    for (VnPlayObject* p : list)
        EXPECT_TRUE(p->played) << p->file.toStdString();
}

TEST_F(SoundTest, IdKeepsItsFirstFile)
{
    mSound->addEventSound(3, soundFile("order_move_03.ogg"));
    // Unlike a name, which collects files, an id holds one file, and a later registration does not
    // replace it.
    mSound->addEventSound(3, soundFile("order_move_01.wav"));
    ASSERT_NE(mSound->soundById(3), nullptr);
    EXPECT_EQ(mSound->soundById(3)->file, soundFile("order_move_03.ogg"));
    mSound->playSound(3);
    EXPECT_TRUE(mSound->soundById(3)->played);
    mSound->playSound(3); // reloaded and started again
    EXPECT_TRUE(mSound->soundById(3)->played);
}

TEST_F(SoundTest, RegistrationFailures)
{
    // Holds a call that must fail and the end of the last line it writes; whatever stands before
    // "WARNING:" is left open.
    struct Case {
        std::function<void()> call;
        QString line;
    };
    const QString missing = soundFile("no_such_sound.wav");
    const Case cases[] = {
        {[&] { mSound->addEventSound(QStringLiteral("move"), QString()); },
         QStringLiteral("WARNING: cannot add empty filename for event move")},
        {[&] { mSound->addEventSound(5, QString()); }, QStringLiteral("WARNING: cannot add empty filename for event 5")},
        {[&] { mSound->addEventSound(QStringLiteral("move"), missing); },
         QStringLiteral("WARNING: NULL sound ") + missing + QStringLiteral(" for move")},
        {[&] { mSound->addEventSound(6, missing); }, QStringLiteral("WARNING: NULL sound ") + missing + " for 6"},
        {[&] { mSound->playSound(QStringLiteral("nothing")); }, QStringLiteral("WARNING: empty list for nothing")},
    };
    for (const Case& c : cases) {
        // A new capture for each case, so the last line belongs to this call alone.
        DebugCapture capture;
        c.call();
        const QStringList lines = capture.lines();
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_TRUE(lines.last().endsWith(c.line)) << lines.last().toStdString();
    }
    // The failed calls must leave nothing behind: no entry under the name and no object for the
    // id.
    EXPECT_TRUE(mSound->soundsByName(QStringLiteral("move")).isEmpty());
    EXPECT_EQ(mSound->soundById(6), nullptr);
}

TEST_F(SoundTest, SwitchedOffNothingPlaysButRegistrationWorks)
{
    // The switch set through the species object is the one the back end reports. It holds back
    // playing only, so the entry is still created and its played flag stays false.
    mSound->setSound(false);
    EXPECT_FALSE(mAudio->sound());
    mSound->addEventSound(QStringLiteral("move"), soundFile("order_move_01.wav"));
    ASSERT_EQ(mSound->soundsByName(QStringLiteral("move")).count(), 1);
    mSound->playSound(QStringLiteral("move"));
    EXPECT_FALSE(mSound->soundsByName(QStringLiteral("move")).first()->played);
}

TEST_F(SoundTest, MusicLoopPicksFromTheListAndDropsUnplayableEntries)
{
    VornaMusic* music = mAudio->vornaMusic();
    music->playMusic(); // nothing loaded: nothing happens
    // -1 means that no ticker is running; a value of 0 or more, as below, means that the music is
    // being timed.
    EXPECT_EQ(music->tickerRemaining(), -1);
    music->addToMusicList(QStringLiteral("/no/such/piece.ogg"));
    // The only entry cannot be played, so the pick removes it. List and current file end up empty
    // while the loop stays switched on.
    music->startMusicLoop();
    EXPECT_TRUE(music->musicLoop());
    EXPECT_TRUE(music->musicList().isEmpty());
    EXPECT_TRUE(music->currentFile().isEmpty());

    const QString loop1 = QString::fromLocal8Bit(qgetenv("VN_DATA_DIR")) + "/vorna/music/loop1.ogg";
    music->addToMusicList(loop1);
    music->startMusicLoop();
    EXPECT_EQ(music->currentFile(), loop1);
    EXPECT_GE(music->tickerRemaining(), 0);
    music->stopMusic();
    EXPECT_EQ(music->tickerRemaining(), -1);
    music->playMusic();
    EXPECT_GE(music->tickerRemaining(), 0);
}

TEST_F(SoundTest, UnplayableMusicLeavesTheLoopWithOneMessage)
{
    VornaMusic* music = mAudio->vornaMusic();
    const QString loop1 = QString::fromLocal8Bit(qgetenv("VN_DATA_DIR")) + "/vorna/music/loop1.ogg";
    // A file that exists but is not music, next to one that does not exist. It is added twice per
    // round, yet may be reported only once.
    const QString text = QStringLiteral("/etc/passwd");
    const QString missing = QStringLiteral("/no/such/piece.ogg");
    // Every pick order: whichever bad entries come up first go, each with
    // one message, and the playable piece plays.
    int failedFirst = 0;
    for (quint32 seed = 0; seed < 10; seed++) {
        // Earlier rounds may have dropped entries, so the list is built anew and the seed set
        // before the first pick.
        music->clearMusicList();
        for (const QString& file : {text, loop1, text, missing})
            music->addToMusicList(file);
        mAudio->setRandomSeed(seed);
        DebugCapture capture;
        music->startMusicLoop();
        EXPECT_EQ(music->currentFile(), loop1) << seed;
        for (const QString& bad : {text, missing}) {
            const int reports = capture.linesWith(QStringLiteral("cannot play music file ") + bad).count();
            EXPECT_LE(reports, 1) << seed;
            // A bad entry is gone exactly when it was reported. If the picks are text and then
            // loop1, text has one message and is gone, while missing has none and is still listed.
            EXPECT_EQ(music->musicList().contains(bad), reports == 0) << seed;
        }
        failedFirst += capture.linesWith(QStringLiteral("cannot play music file")).isEmpty() ? 0 : 1;
    }
    // At least one seed has to meet a bad entry first; otherwise the rounds above would have
    // tested nothing but a playable pick.
    EXPECT_GT(failedFirst, 0);
    music->stopMusic();
}

} // namespace
