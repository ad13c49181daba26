// vn3dsdebug end to end on a private X server: it starts on the sample
// models with none of them chosen, a model is chosen from the keyboard, the
// screen is captured and Escape closes the dialog with exit status 0.
#include "harness/childprocess.h"
#include "harness/tempdir.h"

#include <QGuiApplication>
#include <QImage>
#include <QMap>
#include <QPixmap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScreen>
#include <QSet>
#include <QTest>
#include <gtest/gtest.h>
#include <string>
#include <vector>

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

// On a text console, with no display at all, help and version still
// print and end with status 0, also beside the options Qt takes for itself.
TEST(Vn3dsDebugProgram, HelpAndVersionNeedNoDisplay)
{
    vntest::TempDir home;
    const struct {
        std::vector<std::string> options;
        const char* text;
    } cases[] = {
        {{"--help"}, "--version"},
        {{"--version"}, "vn3dsdebug 0.10"},
        {{"-platform", "offscreen", "--help-all"}, "--version"},
        {{"--platform", "xcb", "-stylesheet", "a.qss", "--help"}, "--author"},
        {{"-style=fusion", "-nograb", "--version"}, "vn3dsdebug 0.10"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> argv = {"env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", VN3DSDEBUG_PATH};
        argv.insert(argv.end(), c.options.begin(), c.options.end());
        const std::string label = c.options.front() + " ... " + c.options.back();
        const vntest::ChildResult r = vntest::runProgram(
            argv, {"QT_QPA_PLATFORM=xcb", "HOME=" + home.path(), "XDG_CONFIG_HOME=" + home.file("config")});
        EXPECT_TRUE(r.exited) << label << r.err;
        EXPECT_EQ(r.exitCode, 0) << label << r.err;
        EXPECT_NE(r.out.find(c.text), std::string::npos) << label << "\n" << r.out;
        EXPECT_EQ(r.err.find("Unknown option"), std::string::npos) << label << r.err;
    }
}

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

// The dialog starts with no model chosen: nothing is read until the user
// picks an entry. Then choosing between a file that cannot be read and a
// good one with the keyboard changes what the window shows each time, and
// neither looks like the start.
TEST(Vn3dsDebugProgram, StartsWithNoModelChosen)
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
    auto shot = [] { return QGuiApplication::primaryScreen()->grabWindow(0).toImage(); };
    const QImage start = shot();
    start.save(QStringLiteral("vn3dsdebug-start.png"));
    QString err = QString::fromLocal8Bit(program.readAllStandardError());
    EXPECT_FALSE(err.contains(QStringLiteral("skipping"))) << err.toStdString();
    EXPECT_FALSE(err.contains(QStringLiteral("slotConstructMeshList"))) << "a model was read at the start";
    EXPECT_FALSE(err.contains(QStringLiteral("slotConstructNodeList"))) << "a model was read at the start";

    sendKey(window, "Down");
    QTest::qWait(1000);
    const QImage good = shot();
    EXPECT_NE(good, start);
    err = QString::fromLocal8Bit(program.readAllStandardError());
    EXPECT_TRUE(err.contains(QStringLiteral("slotConstructMeshList"))) << err.toStdString();
    sendKey(window, "Up");
    QTest::qWait(1000);
    const QImage broken = shot();
    err = QString::fromLocal8Bit(program.readAllStandardError());
    EXPECT_TRUE(err.contains(QStringLiteral("skipping"))) << err.toStdString();
    EXPECT_NE(broken, good);
    EXPECT_NE(broken, start) << "the message that the file cannot be read";
    broken.save(QStringLiteral("vn3dsdebug-broken.png"));
    good.save(QStringLiteral("vn3dsdebug-good.png"));

    sendKey(window, "Escape");
    ASSERT_TRUE(program.waitForFinished(15000));
    EXPECT_EQ(program.exitCode(), 0);
}

// Models whose paths are far wider than the screen (259 characters, one
// folder name of 150): the window still fits the screen, Cancel included,
// and a click on Cancel ends the program.
TEST(Vn3dsDebugProgram, LongPathsKeepTheWindowOnTheScreen)
{
    vntest::TempDir home;
    const std::string deep = "data/vorna/themes/" + std::string(150, 'f') + "/";
    const std::string prefix = home.file(deep);
    const std::string crate = vntest::readFile(qEnvironmentVariable("VN_DATA_DIR").toStdString() +
                                               "/vorna/themes/samples/models/crate.3ds");
    const std::string name = std::string(259 - prefix.size() - 5, 'g');
    ASSERT_GT(name.size(), 10u) << prefix;
    home.write(deep + "a" + name + ".3ds", "not a model");
    home.write(deep + "b" + name + ".3ds", crate);
    ASSERT_EQ((prefix + "a" + name + ".3ds").size(), 259u);
    QProcess program;
    startProgram(program, home, QString::fromStdString(home.file("data")));
    ASSERT_TRUE(program.waitForStarted());
    const QString window = findWindow("Debug 3ds files");
    ASSERT_FALSE(window.isEmpty()) << program.readAllStandardError().toStdString();
    QTest::qWait(1000);

    const auto geometry = vntest::runProgram({"xdotool", "getwindowgeometry", "--shell", window.toStdString()});
    QMap<QString, int> g;
    for (const QString& line : QString::fromStdString(geometry.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        g.insert(line.section(QLatin1Char('='), 0, 0), line.section(QLatin1Char('='), 1).toInt());
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QRect shown(g.value(QStringLiteral("X")), g.value(QStringLiteral("Y")), g.value(QStringLiteral("WIDTH")),
                      g.value(QStringLiteral("HEIGHT")));
    EXPECT_GT(shown.width(), 0) << geometry.out;
    EXPECT_TRUE(screen.contains(shown)) << geometry.out;
    QGuiApplication::primaryScreen()->grabWindow(0).save(QStringLiteral("vn3dsdebug-long-path.png"));

    // Cancel stands at the window's bottom right corner.
    vntest::runProgram({"xdotool", "mousemove", std::to_string(shown.right() - 40), std::to_string(shown.bottom() - 18),
                        "click", "1"});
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
