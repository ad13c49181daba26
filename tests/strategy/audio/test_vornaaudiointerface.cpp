/*
 * Drives the client side of the audio, mostly through VornaAudioInterface and twice through
 * VnAudioProcessController alone, with a shell script in place of the audio program. Commands
 * travel through the child's standard input into audio.log, and the tests compare that log with
 * the expected lines. The log fills while the test runs, so waitForLines() comes before a
 * comparison. PATH, the script's variables and the global config pointer belong to the whole test
 * program, so they have to be set before a client is made.
 */
#include "vnaudiocommand.h"
#include "vnaudioprocesscontroller.h"
#include "vnconfigfile.h"
#include "vnglobal.h"
#include "vnstandarddirs.h"
#include "vornaaudiointerface.h"
#include "vornaconfig.h"
#include "vornamusicinterface.h"
#include "vornasoundinterface.h"

#include "harness/debugcapture.h"
#include "harness/tempdir.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <memory>

namespace {

// The audio process's stand-in: prints what it is asked to print, then
// copies its input into a log file until the input ends.
const char* kStandIn =
    "#!/bin/sh\n"
    "if [ -n \"$VN_FAKE_AUDIO_SAY\" ]; then printf '%b' \"$VN_FAKE_AUDIO_SAY\"; fi\n"
    "exec cat > \"$VN_FAKE_AUDIO_LOG\"\n";

// Gives each test its own config folder, log and script folder. The client takes its sound switch
// from the config registered under GlobalConfig, and a failed start is written back there, so a
// test changes or reads mConfig directly.
class AudioTest : public testing::Test
{
protected:
    void SetUp() override
    {
        QCoreApplication::setApplicationName(QStringLiteral("vornaaudiotest"));
        VnConfigFile::resetApplicationConfig();
        // Lines of the audio area need the areas file in the config folders.
        const QString areas = QString::fromLocal8Bit(qgetenv("VN_DATA_DIR")) + "/config/vndebug.areas";
        QFile::copy(areas, QString::fromStdString(mSandbox.configDir()) + "/vndebug.areas");
        VnGlobal::initStatic();
        mConfig = new VornaConfig();
        mConfig->setDisableSound(false);
        VnGlobal::mVnGlobal->setPointer(mConfig, GlobalConfig);
        mBin.write("vornaaudioprocess", kStandIn);
        // The script is found through PATH and started as a program, which needs the execute bit.
        QFile::setPermissions(QString::fromStdString(mBin.file("vornaaudioprocess")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        mOldPath = qgetenv("PATH");
        // The old PATH stays behind the script's folder because the script itself needs cat.
        setPath(mBin.path() + ":" + mOldPath.toStdString());
        // The child inherits the environment at its start, so the variable must be set before a
        // test creates an interface or calls start().
        setenv("VN_FAKE_AUDIO_LOG", log().c_str(), 1);
        // Clears what an earlier test in the same run may have left;
        // ChildOutputIsRelayedLineByLine sets this variable and does not unset it.
        unsetenv("VN_FAKE_AUDIO_SAY");
    }
    void TearDown() override
    {
        setPath(mOldPath.toStdString());
        // The global pointer is cleared before the delete, so it does not refer to a deleted
        // config.
        VnGlobal::mVnGlobal->setPointer(nullptr, GlobalConfig);
        delete mConfig;
        VnConfigFile::resetApplicationConfig();
    }

    static void setPath(const std::string& path) { setenv("PATH", path.c_str(), 1); }
    std::string log() const { return mSandbox.root().file("audio.log"); }

    // The lines the child has received, once it has received count of them.
    QList<QByteArray> waitForLines(int count)
    {
        QList<QByteArray> lines;
        (void)QTest::qWaitFor(
            [&] {
                // The text "a\nb" gives just "a", since "b" may still be half written. An empty
                // file splits into one empty piece, so removeLast() has something to remove.
                lines = QByteArray::fromStdString(vntest::readFile(log())).split('\n');
                lines.removeLast(); // the text after the last line feed
                return lines.count() >= count;
            },
            10000);
        // After a timeout this holds fewer lines than asked for, and the caller's comparison
        // fails. It can also hold more, so comparing the whole list catches surplus lines that
        // have arrived by then.
        return lines;
    }

    vntest::XdgSandbox mSandbox;
    vntest::TempDir mBin;
    QByteArray mOldPath;
    VornaConfig* mConfig = nullptr;
};

// Signal 0 delivers nothing and just tests whether the pid exists. An exited child that nobody has
// waited for still exists, so ESRCH also shows that it was reaped.
bool processGone(qint64 pid)
{
    return kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

TEST_F(AudioTest, BurstArrivesCompleteAndInOrderAndNoChildIsLeft)
{
    auto audio = std::make_unique<VornaAudioInterface>();
    const qint64 pid = audio->processId();
    ASSERT_GT(pid, 0);
    VornaSoundInterface* sound = audio->soundInterface(QStringLiteral("/th/human/"));
    // Asking again for the same species returns the same object and sends no second line of type
    // 1.
    EXPECT_EQ(audio->soundInterface(QStringLiteral("/th/human/")), sound);
    for (int i = 0; i < 10; i++)
        sound->playSound(QStringLiteral("name_%1").arg(i));
    // Twelve lines are the opening line of type 0, the line for the species and the ten sounds.
    const QList<QByteArray> lines = waitForLines(12);
    ASSERT_EQ(lines.count(), 12);
    EXPECT_EQ(lines.at(0), QByteArray("0 0 -1  "));
    EXPECT_EQ(lines.at(1), QByteArray("1 1 /th/human/ -1  "));
    for (int i = 0; i < 10; i++)
        EXPECT_EQ(lines.at(i + 2), QStringLiteral("50 1 /th/human/ -1 name_%1 ").arg(i).toLatin1());
    // The destructor has to end the child and reap it before it returns, as the pid is checked
    // right after.
    audio.reset();
    EXPECT_TRUE(processGone(pid));
}

TEST_F(AudioTest, MusicOffAndOnAgain)
{
    auto audio = std::make_unique<VornaAudioInterface>();
    audio->setMusic(false);
    audio->setMusic(true);
    audio->setMusic(true); // unchanged: only the switch
    const QList<QByteArray> lines = waitForLines(6);
    // After the opening line, switching off sends the switch and then 11, and switching on sends
    // the switch and then 10. The third call adds the switch alone, which makes 1 + 2 + 2 + 1 = 6
    // lines.
    const QList<QByteArray> expected = {"0 0 -1  ", "2 0 0  ", "11 0 -1  ", "2 0 1  ", "10 0 -1  ", "2 0 1  "};
    EXPECT_EQ(lines, expected);
}

TEST_F(AudioTest, SoundSwitchAndMusicList)
{
    auto audio = std::make_unique<VornaAudioInterface>();
    VornaSoundInterface* sound = audio->soundInterface(QStringLiteral("s"));
    audio->setSound(false);
    sound->playSound(QStringLiteral("silent")); // dropped while sound is off
    sound->playSound(3);                        // sent whatever the switch
    DebugCapture capture;
    // An empty file name gives a warning and sends nothing, so the expected list below has no line
    // for these two calls.
    sound->addEventSound(QStringLiteral("boom"), QString());
    sound->addEventSound(7, QString());
    const QStringList warnings = capture.linesWith(QStringLiteral("cannot add empty filename for "));
    ASSERT_EQ(warnings.count(), 2);
    EXPECT_TRUE(warnings.at(0).endsWith(QLatin1String("cannot add empty filename for boom")));
    EXPECT_TRUE(warnings.at(1).endsWith(QLatin1String("cannot add empty filename for 7")));
    const QString existing = QString::fromStdString(mSandbox.root().file("music one.ogg"));
    mSandbox.root().write("music one.ogg", "x");
    // The missing file is skipped. The list is cleared with 12, the existing file is added with 13
    // and the loop starts with 14.
    audio->musicInterface()->playMusicList({QStringLiteral("/no/such.ogg"), existing});
    // An empty list sends the 12 and no 14, so no loop is started on an empty list.
    audio->musicInterface()->playMusicList({});
    const QList<QByteArray> lines = waitForLines(8);
    const QList<QByteArray> expected = {"0 0 -1  ",
                                        "1 1 s -1  ",
                                        "3 0 0  ",
                                        "50 1 s 3  ",
                                        "12 0 -1  ",
                                        "13 0 -1 " + VnAudioCommand::encodeField(existing) + " ",
                                        "14 0 -1  ",
                                        "12 0 -1  "};
    EXPECT_EQ(lines, expected);
}

TEST_F(AudioTest, ChildOutputIsRelayedLineByLine)
{
    // The doubled backslashes reach the script as \n escapes, which printf's %b expands. The empty
    // line is not relayed, and the percent signs must come out unchanged, which fails if a line is
    // ever used as a format string.
    setenv("VN_FAKE_AUDIO_SAY", "a\\n\\nb\\n100% %d %s\\n", 1);
    // Capturing starts before the client exists, so that no early output of the child is missed.
    // The script creates its log after printing, so once the log exists the text has been written.
    testing::internal::CaptureStdout();
    auto audio = std::make_unique<VornaAudioInterface>();
    // Ending the client ends the child's input; what it printed is relayed
    // before the controller goes.
    (void)QTest::qWaitFor([&] { return QFile::exists(QString::fromStdString(log())); }, 10000);
    audio.reset();
    std::string out;
    out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "Process: a\nProcess: b\nProcess: 100% %d %s\n");
}

TEST_F(AudioTest, SoundOffStartsNothing)
{
    // The switch must be set before the interface is made, since that is when the child would be
    // started.
    mConfig->setDisableSound(true);
    auto audio = std::make_unique<VornaAudioInterface>();
    EXPECT_EQ(audio->processId(), 0);
    // Requests to switch on have no effect without a process: both getters still answer false.
    audio->setMusic(true);
    audio->setSound(true);
    EXPECT_FALSE(audio->music());
    EXPECT_FALSE(audio->sound());
    audio->soundInterface(QStringLiteral("s"))->playSound(1);
    // A child started by mistake would create the log through its redirection, and the wait gives
    // it time to do so.
    QTest::qWait(50);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(log())));
}

TEST_F(AudioTest, MissingProgramSwitchesSoundOff)
{
    vntest::TempDir empty;
    // PATH now names just an empty folder, so the program cannot be found; TearDown() restores the
    // old value.
    setPath(empty.path());
    DebugCapture capture;
    auto audio = std::make_unique<VornaAudioInterface>();
    const QStringList lines = capture.lines();
    EXPECT_EQ(lines.filter(QStringLiteral("Unable to start audio process")).count(), 1);
    EXPECT_EQ(audio->processId(), 0);
    EXPECT_FALSE(audio->music());
    EXPECT_FALSE(audio->sound());
    // The failed start is recorded in the config too, so others that read it also see sound as
    // disabled.
    EXPECT_TRUE(mConfig->disableSound());
    // Still usable: commands are dropped.
    EXPECT_NE(audio->soundInterface(QStringLiteral("s")), nullptr);
    audio->musicInterface()->playDefaultMusic();
}

TEST_F(AudioTest, GeneralSoundsAreEchoedAsErrors)
{
    // Without VornaAudioInterface there is no opening line, so the first line in the log is the
    // command sent here.
    VnAudioProcessController controller;
    ASSERT_TRUE(controller.start());
    DebugCapture capture;
    controller.sendCommand(new VnAudioCommand(AddGeneralSound, QStringLiteral("s"), 1, QString(), QStringLiteral("f.ogg")));
    const QStringList lines = capture.linesWith(QStringLiteral("will send: "));
    ASSERT_EQ(lines.count(), 1);
    EXPECT_TRUE(lines.at(0).contains(QLatin1String("ERROR: [")));
    EXPECT_TRUE(lines.at(0).endsWith(QLatin1String("will send: 52 1 s 1  f.ogg")));
    // value(0) gives an empty array when nothing has arrived, so a timeout fails the comparison
    // instead of reading past the list.
    EXPECT_EQ(waitForLines(1).value(0), QByteArray("52 1 s 1  f.ogg"));
}

TEST_F(AudioTest, CommandsAfterTheChildExitedAreDropped)
{
    mBin.write("vornaaudioprocess", "#!/bin/sh\nexit 0\n");
    VnAudioProcessController controller;
    // start() succeeds because the script does run, if briefly. The wait below runs the event loop
    // until the controller has noticed the exit; a command sent before that could still find the
    // process running.
    ASSERT_TRUE(controller.start());
    (void)QTest::qWaitFor([&] { return !controller.isRunning(); }, 10000);
    DebugCapture capture;
    controller.sendCommand(new VnAudioCommand(StopMusic, -1, QString(), QString()));
    EXPECT_EQ(capture.linesWith(QStringLiteral("not running")).count(), 1);
}

TEST_F(AudioTest, SpeciesSoundsAreRegistered)
{
    const std::string species = mSandbox.root().file("human");
    // report_minimap_activated exists in both formats and the .ogg file is the one sent. The
    // order_attack file is there to be ignored, as no call asks for it.
    for (const char* f : {"sounds/report_minimap_activated.wav", "sounds/report_minimap_activated.ogg",
                          "sounds/order_move_01.wav", "sounds/order_move_2.ogg", "sounds/order_attack_1.ogg"})
        mSandbox.root().write(std::string("human/") + f, "x");
    auto audio = std::make_unique<VornaAudioInterface>();
    const QString dir = QString::fromStdString(species);
    VornaSoundInterface* sound = audio->soundInterface(dir);
    QMap<int, QString> general;
    general.insert(1, QStringLiteral("report_minimap_deactivated"));
    general.insert(0, QStringLiteral("report_minimap_activated"));
    sound->addSounds(dir, general);
    // The empty name and order_stop, which has no file, send nothing. For order_move each of its
    // two files gets a line of its own.
    sound->addUnitSounds(dir, {QStringLiteral("order_move"), QString(), QStringLiteral("order_stop")});
    const QList<QByteArray> lines = waitForLines(5);
    // Expected paths are the encoded folder plus plain text, which works because "/sounds/" and
    // the file names hold no character that needs encoding.
    const QByteArray key = VnAudioCommand::encodeField(dir);
    const QList<QByteArray> expected = {
        "0 0 -1  ",
        "1 1 " + key + " -1  ",
        "52 1 " + key + " 0  " + key + "/sounds/report_minimap_activated.ogg",
        "51 1 " + key + " -1 order_move " + key + "/sounds/order_move_01.wav",
        "51 1 " + key + " -1 order_move " + key + "/sounds/order_move_2.ogg",
    };
    EXPECT_EQ(lines, expected);

    vntest::TempDir empty;
    DebugCapture capture;
    // A folder without sounds gives one warning for the whole call, not one for each of the two
    // names in general.
    sound->addSounds(QString::fromStdString(empty.path()), general);
    EXPECT_EQ(capture.linesWith(QStringLiteral("no sound files found - is the data module installed?")).count(), 1);
}

TEST_F(AudioTest, RefusedLinesAreRetriedFromATimer)
{
    // A child that never reads; its input is then closed, so every line is refused.
    mBin.write("vornaaudioprocess", "#!/bin/sh\nexec sleep 30\n");
    // The child must stay alive, or commands would be dropped as not running instead of being
    // queued. The exec makes sleep the child itself, so ending the child leaves no sleep behind.
    VnAudioProcessController controller;
    ASSERT_TRUE(controller.start());
    QProcess* process = controller.findChild<QProcess*>();
    ASSERT_NE(process, nullptr);
    process->closeWriteChannel();
    DebugCapture capture;
    controller.sendCommand(new VnAudioCommand(StopMusic, -1, QString(), QString()));
    controller.sendCommand(new VnAudioCommand(StartMusic, -1, QString(), QString()));
    // Waiting with the event loop running lets the retry timer fire.
    QTest::qWait(500);
    const QStringList lines = capture.linesWith(QStringLiteral("Unable to send the command to the process! (will retry later)"));
    // The first try and at least one retry of the head of the queue; the
    // command sent behind it waits without a warning of its own.
    EXPECT_GE(lines.count(), 2);
}

TEST_F(AudioTest, DefaultMusicListSearchesTheDataFoldersRecursively)
{
    mConfig->setDisableSound(true);
    VnStandardDirs::resetGlobal();
    const std::string home = "data-home/vorna/music/";
    for (const std::string& f : {home + "b.ogg", home + "a.ogg", home + "deep/c.mp3", home + "notes.txt",
                                 std::string("data1/vorna/music/d.mp3"), std::string("data1/vorna/music/e.ogg")})
        mSandbox.root().write(f, "x");
    VornaAudioInterface audio;
    const QStringList list = audio.musicInterface()->defaultMusicList();
    const QString h = QString::fromStdString(mSandbox.dataHome()) + "/vorna/music/";
    const QString d = QString::fromStdString(mSandbox.dataDir(1)) + "/vorna/music/";
    // The order is by format first, then by folder, then by name: the .mp3 files of both folders,
    // then the .ogg files, with the home folder ahead of data1. Subfolders are searched, and
    // notes.txt is left out.
    EXPECT_EQ(list, QStringList({h + "deep/c.mp3", d + "d.mp3", h + "a.ogg", h + "b.ogg", d + "e.ogg"}));
    VnStandardDirs::resetGlobal();
}

// Needs no config and no child, because soundFiles() is static and just looks into a folder.
class SoundFilesTest : public testing::Test
{
protected:
    QString dir() const { return QString::fromStdString(mDir.path()); }
    vntest::TempDir mDir;
};

TEST_F(SoundFilesTest, UnitSoundNamePattern)
{
    // A match is the exact name with its case, an underscore, one or two digits, and .ogg or .wav.
    // Three digits, a missing number or another word before the number rule a file out.
    const struct {
        const char* file;
        bool found;
    } cases[] = {
        {"order_move_1.ogg", true},       {"order_move_01.wav", true},   {"order_move_001.ogg", false},
        {"order_move.ogg", false},        {"order_move_big_1.ogg", false}, {"order_move_2.mp3", false},
        {"Order_move_3.ogg", false},      {"order_attack_1.ogg", false},
    };
    QStringList expected;
    for (const auto& c : cases) {
        mDir.write(std::string("sounds/") + c.file, "x");
        if (c.found)
            expected.append(dir() + "/sounds/" + c.file);
    }
    // soundFiles() returns its paths sorted without regard to case, so order_move_01.wav comes
    // before order_move_1.ogg.
    expected.sort(Qt::CaseInsensitive);
    EXPECT_EQ(VornaSoundInterface::soundFiles(dir() + "/sounds", QStringLiteral("order_move")), expected);
    EXPECT_TRUE(VornaSoundInterface::soundFiles(dir() + "/nothing", QStringLiteral("order_move")).isEmpty());
}

} // namespace
