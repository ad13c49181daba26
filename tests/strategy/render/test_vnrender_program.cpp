// The vnrender program on the private X server: command-line checks that end
// before the event loop, and sessions driven with xdotool through the run
// command's own start-up script.
#include "harness/childprocess.h"
#include "harness/tempdir.h"
#include "harness/xinput.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScreen>
#include <QTest>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

const std::string kProgram = VNRENDER_PATH;

std::vector<std::string> programEnv(const vntest::TempDir& home)
{
    const std::string data = qEnvironmentVariable("VN_DATA_DIR").toStdString();
    return {"HOME=" + home.path(), "XDG_CONFIG_HOME=" + home.file("config"), "XDG_DATA_HOME=" + home.file("data"),
            "XDG_DATA_DIRS=" + data, "XDG_CONFIG_DIRS=" + data + "/config", "QT_QPA_PLATFORM=xcb",
            "LIBGL_ALWAYS_SOFTWARE=1"};
}

// The error lines of a run, without the toolkit's own chatter.
std::vector<std::string> errorLines(const std::string& err)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < err.size()) {
        size_t end = err.find('\n', start);
        if (end == std::string::npos)
            end = err.size();
        const std::string line = err.substr(start, end - start);
        if (line.find("ERROR: ") != std::string::npos)
            lines.push_back(line.substr(line.find("ERROR: ")));
        start = end + 1;
    }
    return lines;
}

TEST(VnRenderProgram, CommandLineFailuresEndBeforeTheEventLoop)
{
    vntest::TempDir home;
    const std::string sig = "ERROR: [int main(int, char**)] ";
    const struct {
        std::vector<std::string> args;
        std::vector<std::string> errors;
    } cases[] = {
        {{"--species", "Human"}, {sig + "you have to specify both species and unit/object!"}},
        {{"-i", "x"}, {sig + "unit-id must be a number"}},
        {{"--unit-id", "0"}, {sig + "you have to specify both species and unit/object!"}},
        {{"-s", "HUMAN", "-u", "tank", "--fovy", "abc"}, {sig + "fovy must be a number"}},
        // "-cx 3" is the alias of "--camera-x 3"; the next option fails.
        {{"-u", "Tank", "-cx", "3", "-f", "x"}, {sig + "frame must be a number"}},
        {{"-o", "bomb", "-cy", "q"},
         {"ERROR: [bool RenderMain::loadCamera(const QCommandLineParser&)] camera-y must be a number"}},
        {{"-u", "Tank", "-rz", "1e", "-l", "1"},
         {"ERROR: [bool RenderMain::loadCamera(const QCommandLineParser&)] rotate-z must be a number"}},
        {{"-s", "human", "-u", "Nothing", "-l", "z"},
         {"ERROR: [void RenderMain::changeUnit(const QString&, const QString&)] Could not find unit Nothing",
          "ERROR: [void RenderMain::changeUnit(SpeciesTheme*, const UnitProperties*)] NULL pointer: prop",
          sig + "lod must be a number"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> argv = {kProgram};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        const vntest::ChildResult r = vntest::runProgram(argv, programEnv(home));
        std::string label;
        for (const std::string& a : c.args)
            label += a + " ";
        EXPECT_TRUE(r.exited) << label;
        EXPECT_EQ(r.exitCode, 1) << label << r.err;
        EXPECT_EQ(errorLines(r.err), c.errors) << label << r.err;
    }
}

TEST(VnRenderProgram, HelpListsTheOptionsWithTheirAliases)
{
    vntest::TempDir home;
    const vntest::ChildResult r = vntest::runProgram({kProgram, "--help"}, programEnv(home));
    EXPECT_EQ(r.exitCode, 0);
    for (const char* text : {"-s, --species <identifier>", "--cx, --camera-x <number>", "--rz, --rotate-z <number>",
                             "--fovy <number>", "Field of view (zooming) (default: 60.0)", "-l, --lod <number>",
                             "--indirect"})
        EXPECT_NE(r.out.find(text), std::string::npos) << text << "\n" << r.out;
}

// On a text console, with no display at all, help and version still
// print and end with status 0, also beside the options Qt takes for itself.
TEST(VnRenderProgram, HelpAndVersionNeedNoDisplay)
{
    vntest::TempDir home;
    const struct {
        std::vector<std::string> options;
        const char* text;
    } cases[] = {
        {{"--help"}, "-s, --species <identifier>"},
        {{"-h"}, "--cx, --camera-x <number>"},
        {{"--version"}, "vnrender 0.9.1"},
        {{"--author"}, "The Vorna developers"},
        {{"-platform", "offscreen", "--help-all"}, "-s, --species <identifier>"},
        {{"--platform", "offscreen", "--help"}, "--fovy <number>"},
        {{"-style", "fusion", "-display", ":9", "-reverse", "--help-all"}, "--indirect"},
        {{"-cx", "3", "-qwindowtitle", "t", "--version"}, "vnrender 0.9.1"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> argv = {"env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", kProgram};
        argv.insert(argv.end(), c.options.begin(), c.options.end());
        const std::string label = c.options.front() + " ... " + c.options.back();
        const vntest::ChildResult r = vntest::runProgram(argv, programEnv(home));
        EXPECT_TRUE(r.exited) << label << r.err;
        EXPECT_EQ(r.exitCode, 0) << label << r.err;
        EXPECT_NE(r.out.find(c.text), std::string::npos) << label << "\n" << r.out;
        EXPECT_EQ(r.err.find("could not connect to display"), std::string::npos) << label << r.err;
        EXPECT_EQ(r.err.find("Unknown option"), std::string::npos) << label << r.err;
    }
}

// The run command's start-up for a graphical program, on a text console
// that has no xvfb-run either: what the program answers without a display
// is printed, with status 0.
TEST(VnRenderProgram, TheRunCommandPrintsHelpWithoutADisplayOrXvfbRun)
{
    vntest::TempDir home;
    // Every command of the system's PATH but xvfb-run.
    const std::string bin = home.file("bin");
    std::filesystem::create_directory(bin);
    for (const char* folder : {"/usr/bin", "/bin"}) {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
            const std::string name = entry.path().filename().string();
            if (name != "xvfb-run" && !std::filesystem::exists(bin + "/" + name))
                std::filesystem::create_symlink(entry.path(), bin + "/" + name);
        }
    }
    const struct {
        const char* script;
        const char* option;
        const char* text;
    } cases[] = {
        {"vnrender", "--help", "-s, --species <identifier>"},
        {"vnrender", "--version", "vnrender 0.9.1"},
        {"vnrender", "--help-all", "-s, --species <identifier>"},
        {"vn3dsdebug", "--help", "--version"},
        {"vn3dsdebug", "-v", "vn3dsdebug 0.10"},
    };
    std::vector<std::string> env = programEnv(home);
    env.push_back("PATH=" + bin);
    for (const auto& c : cases) {
        const std::string label = std::string(c.script) + " " + c.option;
        const std::string command = std::string("source \"$VN_SOURCE_DIR/tools/common.sh\" && source "
                                                "\"$VN_SOURCE_DIR/tools/run.d/") +
                                    c.script + ".sh\" && vn_run " + c.option;
        const vntest::ChildResult r =
            vntest::runProgram({"/usr/bin/env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "/bin/bash", "-c", command},
                               env);
        EXPECT_TRUE(r.exited) << label << "\n" << r.err;
        EXPECT_EQ(r.exitCode, 0) << label << "\n" << r.err;
        EXPECT_NE(r.out.find(c.text), std::string::npos) << label << "\n" << r.out << r.err;
        EXPECT_EQ(r.err.find("xvfb-run"), std::string::npos) << label << "\n" << r.err;
    }
}

using vntest::xdotool;

// The window stands at the screen's corner: no window manager places it.
QImage shot()
{
    return vntest::xScreen(QRect(0, 0, 1000, 720));
}

// A loaded machine can take a while to draw what the last input asked for:
// look again until the picture shows it, then give up and let the checks
// report what was there.
template <typename Ready>
QImage shotWhen(Ready ready)
{
    QTest::qWait(600);
    QImage image = shot();
    for (int i = 0; i < 50 && !ready(image); i++) {
        QTest::qWait(300);
        image = shot();
    }
    return image;
}

bool plain(const QImage& image)
{
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); y += 7) {
        for (int x = 0; x < image.width(); x += 7) {
            if (image.pixel(x, y) != first)
                return false;
        }
    }
    return true;
}

// Starts vnrender through the run command's own start-up for it (without
// its build step), with the arguments given, and waits for its window.
// With firstData (a data folder searched before the sample data, which the
// run command would put first) the program is started itself.
void startProgram(QProcess& program, const vntest::TempDir& home, const QString& arguments,
                  QProcess::ProcessChannelMode errors, const std::string& firstData = std::string())
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const std::string& e : programEnv(home)) {
        const size_t eq = e.find('=');
        env.insert(QString::fromStdString(e.substr(0, eq)), QString::fromStdString(e.substr(eq + 1)));
    }
    env.insert(QStringLiteral("VN_BUILD_DIR"), qEnvironmentVariable("VN_BUILD_DIR"));
    program.setProcessChannelMode(errors);
    if (firstData.empty()) {
        program.setProcessEnvironment(env);
        program.start(QStringLiteral("bash"),
                      {QStringLiteral("-c"),
                       QStringLiteral("source \"$VN_SOURCE_DIR/tools/common.sh\" && "
                                      "source \"$VN_SOURCE_DIR/tools/run.d/vnrender.sh\" && vn_run ") +
                           arguments});
    } else {
        env.insert(QStringLiteral("XDG_DATA_DIRS"),
                   QString::fromStdString(firstData) + QLatin1Char(':') + env.value(QStringLiteral("XDG_DATA_DIRS")));
        program.setProcessEnvironment(env);
        program.start(QString::fromStdString(kProgram), arguments.split(QLatin1Char(' '), Qt::SkipEmptyParts));
    }
    ASSERT_TRUE(program.waitForStarted());
    std::string window;
    for (int i = 0; i < 100 && window.empty(); i++) {
        QTest::qWait(200);
        window = xdotool({"search", "--name", "Vorna Rendering tester"});
    }
    ASSERT_FALSE(window.empty()) << "no vnrender window";
}

// File > Quit; the program ends with status 0.
void quitProgram(QProcess& program)
{
    xdotool({"mousemove", "20", "10", "click", "1"});
    QTest::qWait(400);
    xdotool({"key", "Down", "Return"});
    ASSERT_TRUE(program.waitForFinished(15000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
}

TEST(VnRenderProgram, SessionDrivenWithTheMouseAndKeyboard)
{
    vntest::TempDir home;
    QProcess program;
    startProgram(program, home, QString(), QProcess::ForwardedErrorChannel);
    if (HasFatalFailure())
        return;

    struct Step {
        const char* what;
        std::vector<std::vector<std::string>> commands;
    };
    const std::vector<std::string> modelMenu = {"mousemove", "65", "10", "click", "1"};
    const Step steps[] = {
        {"Human > Units > Bomber", {modelMenu, {"sleep", "0.4"}, {"key", "Down", "Down", "Right", "Right", "Down", "Down", "Return"}}},
        {"Human > Objects > missile",
         {modelMenu, {"sleep", "0.4"}, {"key", "Down", "Down", "Right", "Down", "Right", "Return"}}},
        {"Human > Units > Tank", {modelMenu, {"sleep", "0.4"}, {"key", "Down", "Down", "Right", "Right", "Down", "Return"}}},
        {"frame up", {{"mousemove", "320", "113", "click", "1"}, {"key", "Up"}}},
        {"level of detail up", {{"mousemove", "320", "167", "click", "1"}, {"key", "Up", "Up", "Up"}}},
        {"right-button drag",
         {{"mousemove", "700", "380"}, {"mousedown", "3"}, {"mousemove", "740", "400"}, {"mousemove", "790", "430"},
          {"mouseup", "3"}}},
        {"wheel back", {{"mousemove", "700", "380"}, {"click", "5"}}},
    };
    QImage before = shotWhen([](const QImage& image) { return !plain(image); });
    EXPECT_FALSE(plain(before));
    for (const Step& s : steps) {
        for (const auto& c : s.commands)
            xdotool(c);
        const QImage after = shotWhen([&](const QImage& image) { return !plain(image) && image != before; });
        EXPECT_FALSE(plain(after)) << s.what;
        EXPECT_NE(after, before) << s.what;
        after.save(QString::fromStdString(home.file(std::string("step-") + s.what + ".png")));
        before = after;
    }

    quitProgram(program);
    if (!qEnvironmentVariableIsEmpty("VN_KEEP_SHOTS"))
        vntest::runProgram({"cp", "-r", home.path() + "/.", qEnvironmentVariable("VN_KEEP_SHOTS").toStdString()});
}

// The species the species dialog reads first has particle textures (a
// copy of the sample "Human" named "Third", in a data folder searched
// first): Debug > Debug Species loads them, and the program still ends
// with status 0 when it quits.
TEST(VnRenderProgram, DebugSpeciesOnASpeciesWithParticleTexturesThenQuit)
{
    vntest::TempDir home;
    const std::string species = home.file("first/vorna/themes/species");
    const std::string human = qEnvironmentVariable("VN_DATA_DIR").toStdString() + "/vorna/themes/species/human";
    ASSERT_EQ(vntest::runProgram({"mkdir", "-p", species}).exitCode, 0);
    ASSERT_EQ(vntest::runProgram({"cp", "-r", human, species + "/third"}).exitCode, 0);
    home.write("first/vorna/themes/species/third/index.species", "[Vorna Species]\nIdentifier=Third\n");
    ASSERT_FALSE(vntest::readFile(species + "/third/particles/smoke.png").empty());

    QProcess program;
    startProgram(program, home, QString(), QProcess::SeparateChannels, home.file("first"));
    if (HasFatalFailure())
        return;
    shotWhen([](const QImage& image) { return !plain(image); });
    // Debug > Debug Species.
    xdotool({"mousemove", "185", "10", "click", "1"});
    QTest::qWait(400);
    xdotool({"key", "Down", "Down", "Return"});
    std::string dialog;
    for (int i = 0; i < 100 && dialog.empty(); i++) {
        QTest::qWait(200);
        dialog = xdotool({"search", "--name", "Debug Species"});
    }
    ASSERT_FALSE(dialog.empty()) << "no species dialog";
    QTest::qWait(500);
    shot().save(QString::fromStdString(home.file("species.png")));
    xdotool({"key", "Escape"});
    for (int i = 0; i < 50 && !xdotool({"search", "--name", "Debug Species"}).empty(); i++)
        QTest::qWait(200);

    quitProgram(program);
    const std::string err = program.readAllStandardError().toStdString();
    EXPECT_EQ(err.find("corrupted"), std::string::npos) << err;
    if (!qEnvironmentVariableIsEmpty("VN_KEEP_SHOTS"))
        vntest::runProgram({"cp", "-r", home.path() + "/.", qEnvironmentVariable("VN_KEEP_SHOTS").toStdString()});
}

// Counts the pixels of a rectangle that a test accepts.
template <typename Accept>
int countPixels(const QImage& image, const QRect& rect, Accept accept)
{
    int n = 0;
    for (int y = rect.top(); y <= rect.bottom(); y++) {
        for (int x = rect.left(); x <= rect.right(); x++) {
            if (accept(QColor(image.pixel(x, y))))
                n++;
        }
    }
    return n;
}

bool green(const QColor& c)
{
    return c == QColor(0, 255, 0);
}

// An enabled button's text is near black; a disabled one's is grey.
bool dark(const QColor& c)
{
    return c.red() < 80 && c.green() < 80 && c.blue() < 80;
}

// What a new user does first: start on the sample data, look at the
// factory from further away, point at its roof, click it and hide it. The
// start writes no error line; the overlay, the selection box and the hide
// buttons answer the real mouse.
TEST(VnRenderProgram, PickingByMouseOnACleanStart)
{
    vntest::TempDir home;
    QProcess program;
    startProgram(program, home, QStringLiteral("--species Human --unit Factory"), QProcess::SeparateChannels);
    if (HasFatalFailure())
        return;
    // Where the panel and the preview stand in the window at the corner.
    const QRect overlay(358, 27, 340, 14);
    const QRect preview(356, 24, 640, 690);
    const QRect hideButtons(0, 188, 232, 22);
    const QPoint roof(700, 400);

    QImage image = shotWhen([&](const QImage& i) { return !plain(i); });
    // Four steps back: the factory stands whole in the middle, with black
    // round it.
    vntest::xPointerTo(roof);
    xdotool({"click", "--repeat", "4", "--delay", "100", "5"});
    vntest::xPointerTo(QPoint(980, 700));
    image = shotWhen([&](const QImage& i) { return i.pixel(overlay.right() + 5, overlay.center().y()) == qRgb(0, 0, 0); });
    vntest::xPointerTo(QPoint(690, 390));
    vntest::xPointerTo(roof);
    const QImage hovered = shotWhen([&](const QImage& i) { return i.copy(overlay) != image.copy(overlay); });
    EXPECT_NE(hovered.copy(overlay), image.copy(overlay)) << "the overlay names the roof";
    EXPECT_EQ(countPixels(hovered, preview, green), 0);

    vntest::xClick(1);
    const QImage selected = shotWhen([&](const QImage& i) { return countPixels(i, preview, green) > 20; });
    EXPECT_GT(countPixels(selected, preview, green), 20) << "the roof's selection box";
    EXPECT_EQ(countPixels(hovered, hideButtons, dark), 0) << "Hide and Hide others disabled";
    EXPECT_GT(countPixels(selected, hideButtons, dark), 20) << "Hide and Hide others enabled";

    vntest::xPointerTo(QPoint(55, 199));
    vntest::xClick(1);
    const QImage hidden = shotWhen([&](const QImage& i) { return countPixels(i, preview, green) == 0; });
    EXPECT_EQ(countPixels(hidden, preview, green), 0);
    EXPECT_NE(hidden.copy(preview), selected.copy(preview)) << "the roof is gone";
    EXPECT_EQ(countPixels(hidden, hideButtons, dark), 0) << "both disabled again";
    hidden.save(QString::fromStdString(home.file("hidden.png")));

    quitProgram(program);
    const std::string err = program.readAllStandardError().toStdString();
    EXPECT_EQ(errorLines(err), std::vector<std::string>()) << err;
    if (!qEnvironmentVariableIsEmpty("VN_KEEP_SHOTS"))
        vntest::runProgram({"cp", "-r", home.path() + "/.", qEnvironmentVariable("VN_KEEP_SHOTS").toStdString()});
}

} // namespace
