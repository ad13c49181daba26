// The game's audio client driving the real audio process.
#include "audiorun.h"
#include "vnconfigfile.h"
#include "vnglobal.h"
#include "vornaaudiointerface.h"
#include "vornaconfig.h"
#include "vornasoundinterface.h"

#include "harness/debugcapture.h"
#include "harness/tempdir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <memory>

namespace {

// Puts the built audio program on PATH under the name the client starts, and points SDL's disk
// writer at a file in the sandbox. The client's child inherits these variables, so they have to be
// set before a test creates the interface.
class EndToEnd : public testing::Test
{
protected:
    void SetUp() override
    {
        QCoreApplication::setApplicationName(QStringLiteral("vornaaudioendtoend"));
        VnConfigFile::resetApplicationConfig();
        const QString areas = QString::fromLocal8Bit(qgetenv("VN_DATA_DIR")) + "/config/vndebug.areas";
        QFile::copy(areas, QString::fromStdString(mSandbox.configDir()) + "/vndebug.areas");
        VnGlobal::initStatic();
        mConfig = new VornaConfig();
        mConfig->setDisableSound(false);
        VnGlobal::mVnGlobal->setPointer(mConfig, GlobalConfig);
        // The built program, first in the search path.
        ASSERT_TRUE(QFile::link(QStringLiteral(VN_AUDIOPROCESS), QString::fromStdString(mBin.file("vornaaudioprocess"))));
        mOldPath = qgetenv("PATH");
        qputenv("PATH", QByteArray::fromStdString(mBin.path()) + ":" + mOldPath);
        qputenv("SDL_AUDIODRIVER", "disk");
        qputenv("SDL_DISKAUDIOFILE", QByteArray::fromStdString(mSandbox.root().file("out.raw")));
        qputenv("SDL_DISKAUDIODELAY", "10");

        // The sample species in a folder whose path holds a space.
        mSpecies = QString::fromStdString(mSandbox.root().file("my data/human"));
        // Both missing folder levels are created first, because QFile::copy does not create
        // folders.
        QDir().mkpath(mSpecies + "/sounds");
        for (const char* f : {"order_move_01.wav", "report_minimap_activated.ogg"})
            QFile::copy(AudioRun::soundFile(QLatin1String(f)), mSpecies + "/sounds/" + QLatin1String(f));
    }
    void TearDown() override
    {
        qputenv("PATH", mOldPath);
        qunsetenv("SDL_AUDIODRIVER");
        qunsetenv("SDL_DISKAUDIOFILE");
        VnGlobal::mVnGlobal->setPointer(nullptr, GlobalConfig);
        delete mConfig;
        VnConfigFile::resetApplicationConfig();
    }

    qint64 rendered() const { return QFileInfo(QString::fromStdString(mSandbox.root().file("out.raw"))).size(); }

    vntest::XdgSandbox mSandbox;
    vntest::TempDir mBin;
    QByteArray mOldPath;
    VornaConfig* mConfig = nullptr;
    QString mSpecies;
};

TEST_F(EndToEnd, ClientRegistersAndPlaysAndLeavesNoProcess)
{
    // Capturing starts before the client does, because the process's messages reach the test
    // through the client's debug output.
    DebugCapture capture;
    auto audio = std::make_unique<VornaAudioInterface>();
    const qint64 pid = audio->processId();
    ASSERT_GT(pid, 0);
    VornaSoundInterface* sound = audio->soundInterface(mSpecies);
    QMap<int, QString> general;
    general.insert(0, QStringLiteral("report_minimap_activated"));
    sound->addSounds(mSpecies, general);
    sound->addUnitSounds(mSpecies, {QStringLiteral("order_move")});
    // The client refuses an empty file name but passes on one that does not exist. The process
    // then reports it, which gives this test a message to follow all the way back.
    sound->addEventSound(QStringLiteral("broken"), QStringLiteral("/no/such/sound.wav"));
    sound->playSound(QStringLiteral("order_move"));
    // Let the process render a second of sound.
    (void)QTest::qWaitFor([&] { return rendered() >= 2 * kBytesPerSecond; }, 20000);
    QTest::qWait(200);
    // This ends and reaps the process, so the pid kept above must be gone. It also means out.raw
    // has stopped growing before it is read below.
    audio.reset();
    EXPECT_EQ(kill(pid_t(pid), 0), -1);
    EXPECT_EQ(errno, ESRCH);

    const QStringList lines = capture.lines();
    const QStringList broken = lines.filter(QStringLiteral("NULL sound /no/such/sound.wav for broken"));
    ASSERT_EQ(broken.count(), 1) << lines.join('\n').toStdString();
    // The prefix shows that the message came from the process and was relayed, not written by the
    // client itself.
    EXPECT_TRUE(broken.at(0).startsWith(QLatin1String("Process: "))) << broken.at(0).toStdString();

    const std::string raw = vntest::readFile(mSandbox.root().file("out.raw"));
    std::vector<short> s;
    // Takes the left channel as AudioRun::samples() does; that method reads the file of its own
    // run, while here the client started the process.
    for (size_t i = 0; i + 4 <= raw.size(); i += 4)
        s.push_back(short(uint8_t(raw[i]) | (uint8_t(raw[i + 1]) << 8)));
    // order_move is the one sound played, so a loud sample shows that it was registered, loaded
    // and mixed. Its path holds a space, so the encoding has to survive the trip from client to
    // process as well.
    EXPECT_GT(peak(s), 8000);
}

} // namespace
