// vn3dsdebug end to end on a private X server: it starts on the sample
// models, a model is chosen from the keyboard, the screen is captured and
// Escape closes the dialog with exit status 0.
#include "harness/childprocess.h"
#include "harness/tempdir.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScreen>
#include <QSet>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QString findWindow(const char* title)
{
    for (int i = 0; i < 100; i++) {
        const auto r = vntest::runProgram({ "xdotool", "search", "--name", title });
        if (r.exited && r.exitCode == 0 && !r.out.empty()) {
            return QString::fromStdString(r.out).split(QLatin1Char('\n')).first().trimmed();
        }
        QTest::qWait(100);
    }
    return QString();
}

void sendKey(const QString& window, const char* key)
{
    vntest::runProgram({ "xdotool", "windowfocus", "--sync", window.toStdString() });
    vntest::runProgram({ "xdotool", "key", "--clearmodifiers", key });
}

int distinctColours(const QImage& image)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 4) {
        for (int x = 0; x < image.width(); x += 4) {
            colours.insert(image.pixel(x, y));
        }
    }
    return colours.size();
}

// Starts vn3dsdebug with its home in a temporary folder and dataDirs as the
// data directories.
void startProgram(QProcess& program, const vntest::TempDir& home, const QString& dataDirs)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("HOME"), QString::fromStdString(home.path()));
    env.insert(QStringLiteral("XDG_DATA_HOME"), QString::fromStdString(home.file("data")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), QString::fromStdString(home.file("config")));
    env.insert(QStringLiteral("XDG_DATA_DIRS"), dataDirs);
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(VN3DSDEBUG_PATH), QStringList());
}

} // namespace

TEST(Vn3dsDebugProgram, ShowsModelsAndClosesCleanly)
{
    vntest::TempDir home;
    QProcess program;
    startProgram(program, home, qEnvironmentVariable("VN_DATA_DIR"));
    ASSERT_TRUE(program.waitForStarted());

    const QString window = findWindow("Debug 3ds files");
    ASSERT_FALSE(window.isEmpty()) << program.readAllStandardError().toStdString();
    QTest::qWait(500);
    // The model list has the focus: Down chooses the next model.
    sendKey(window, "Down");
    QTest::qWait(1500);

    const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0);
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(shot.save(QStringLiteral("vn3dsdebug-screenshot.png")));
    EXPECT_GT(distinctColours(shot.toImage()), 8);

    sendKey(window, "Escape");
    ASSERT_TRUE(program.waitForFinished(15000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    const QString err = QString::fromLocal8Bit(program.readAllStandardError());
    // Loading the chosen model lists its meshes.
    EXPECT_TRUE(err.contains(QStringLiteral("slotConstructMeshList"))) << err.toStdString();
    EXPECT_FALSE(err.contains(QStringLiteral("ERROR"))) << err.toStdString();
}

// A file that cannot be read: the first entry is shown at the start, and
// choosing between it and a good one with the keyboard changes what the
// window shows each time, and back again.
TEST(Vn3dsDebugProgram, AFileThatCannotBeReadIsShownAsSuch)
{
    vntest::TempDir home;
    home.write("data/vorna/themes/t/a_broken.3ds", "not a model");
    const std::string crate = qEnvironmentVariable("VN_DATA_DIR").toStdString() + "/vorna/themes/samples/models/crate.3ds";
    home.write("data/vorna/themes/t/b_crate.3ds", vntest::readFile(crate));
    QProcess program;
    startProgram(program, home, QString::fromStdString(home.file("data")));
    ASSERT_TRUE(program.waitForStarted());
    const QString window = findWindow("Debug 3ds files");
    ASSERT_FALSE(window.isEmpty()) << program.readAllStandardError().toStdString();
    QTest::qWait(1000);
    QString err = QString::fromLocal8Bit(program.readAllStandardError());
    EXPECT_TRUE(err.contains(QStringLiteral("skipping"))) << "the first entry is read at the start";

    auto shot = [] { return QGuiApplication::primaryScreen()->grabWindow(0).toImage(); };
    const QImage broken = shot();
    sendKey(window, "Down");
    QTest::qWait(1000);
    const QImage good = shot();
    EXPECT_NE(good, broken);
    err = QString::fromLocal8Bit(program.readAllStandardError());
    EXPECT_TRUE(err.contains(QStringLiteral("slotConstructMeshList"))) << err.toStdString();
    sendKey(window, "Up");
    QTest::qWait(1000);
    EXPECT_EQ(shot(), broken) << "the message and the empty pages again";
    broken.save(QStringLiteral("vn3dsdebug-broken.png"));
    good.save(QStringLiteral("vn3dsdebug-good.png"));

    sendKey(window, "Escape");
    ASSERT_TRUE(program.waitForFinished(15000));
    EXPECT_EQ(program.exitCode(), 0);
}

TEST(Vn3dsDebugProgram, NoModelsStillOpensAndCloses)
{
    vntest::TempDir home;
    QProcess program;
    startProgram(program, home, QString::fromStdString(home.file("nothing")));
    ASSERT_TRUE(program.waitForStarted());
    const QString window = findWindow("Debug 3ds files");
    ASSERT_FALSE(window.isEmpty()) << program.readAllStandardError().toStdString();
    sendKey(window, "Down");
    sendKey(window, "Escape");
    ASSERT_TRUE(program.waitForFinished(15000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_FALSE(program.readAllStandardError().contains("slotConstructMeshList"));
}
