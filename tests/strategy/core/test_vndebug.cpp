/*
 * Checks the debug streams from the call to the place where the line ends up. Most tests write an
 * areas file, which names the numbered areas, and a settings file, which picks an output for an
 * area and level, into a sandbox. A child process then writes lines, and the parent compares its
 * standard error, output and exit state. Children are needed because settings stay loaded once
 * read and because some lines end the program. The bus tests check that a call from outside makes
 * the settings load again.
 */
#include "vndebug.h"
#include "vndebugiface.h"
#include "vnstandarddirs.h"

#include "harness/childprocess.h"
#include "harness/qtharness.h"
#include "harness/tempdir.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QEventLoop>
#include <QProcess>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

// Qt keeps references to argc and argv for the life of the application, so they are globals. The
// name is what lines without an area name start with.
int gArgc = 1;
char gName[] = "vnrender";
char* gArgv[] = {gName, nullptr};

// Blanks may stand before a number. Of the two lines for 300 the later one counts, and 310 is
// listed without a name.
const char* const kAreas =
    "# comment line\n"
    "  120 textures here\n"
    "   # not a comment: no number, skipped\n"
    "300 first name\n"
    "300 game and players\n"
    "#310 commented out\n"
    "\n"
    "310\n";

// Without a session bus the interface says so once; that line is not under test.
std::string withoutBusNote(const std::string& err)
{
    std::string out;
    size_t pos = 0;
    while (pos < err.size()) {
        size_t end = err.find('\n', pos);
        // Moves the end past the line feed so that it stays with its line; a last piece without
        // one runs to the end of the text.
        end = end == std::string::npos ? err.size() : end + 1;
        const std::string line = err.substr(pos, end - pos);
        if (line.find("no session bus") == std::string::npos)
            out += line;
        pos = end;
    }
    return out;
}

class DebugTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Children must find the files of this test's sandbox, not directories looked up for an
        // earlier one.
        VnStandardDirs::resetGlobal();
        writeAreas(kAreas);
    }
    void writeAreas(const std::string& text) { mSandbox.root().write("config-home/vndebug.areas", text); }
    void writeRc(const std::string& text) { mSandbox.root().write("config-home/vndebugrc", text); }
    std::string file(const std::string& name) { return mSandbox.root().file(name); }

    // Runs fn in a child with a core application named "vnrender".
    vntest::ChildResult withApp(const std::function<void()>& fn)
    {
        // A core application supplies the program name but no GUI, so the message box mode has
        // nothing to show a box with.
        return vntest::runInChild([&] {
            QCoreApplication app(gArgc, gArgv);
            fn();
        });
    }

    // Holds both files the streams read as well as the log files they write. It has to outlive the
    // children, whose output files are read after they end.
    vntest::XdgSandbox mSandbox;
};

TEST_F(DebugTest, LinesPerLevelOnStandardError)
{
    // Info lines carry no level word. A named area replaces the program name at the front, while
    // an area without a name, such as 310, or one not listed, such as 999, falls back to it.
    struct Case {
        std::function<vndbgstream()> stream;
        const char* expected;
    } cases[] = {
        {[] { return vnDebug(); }, "vnrender: [void f()] M\n"},
        {[] { return vnWarning(); }, "vnrender: WARNING: [void f()] M\n"},
        {[] { return vnError(); }, "vnrender: ERROR: [void f()] M\n"},
        {[] { return vnWarning(120); }, "textures here: WARNING: [void f()] M\n"},
        {[] { return vnError(300); }, "game and players: ERROR: [void f()] M\n"},
        {[] { return vnDebug(310); }, "vnrender: [void f()] M\n"},   // empty description
        {[] { return vnDebug(999); }, "vnrender: [void f()] M\n"},   // not listed
        {[] { return vnWarning(true, 120); }, "textures here: WARNING: [void f()] M\n"},
    };
    for (const auto& c : cases) {
        auto r = withApp([&] { c.stream() << "[" << "void f()" << "] " << "M" << endl; });
        ASSERT_TRUE(r.exited);
        EXPECT_EQ(r.err, c.expected);
    }
}

// The same lines through the function-line macros and written out in full,
// from one function, so both carry the same signature.
void functionLines(bool macros)
{
    // Both branches have to stay in step piece by piece, because their outputs are compared as
    // whole texts. "never" is switched off by its first argument and shows up in neither.
    if (macros) {
        VN_DEBUG() << "info " << 1 << endl;
        VN_WARNING(120) << "warning" << endl;
        VN_ERROR(300) << "error" << endl;
        VN_ERROR(false, 300) << "never" << endl;
        VN_WARNING(true, 310) << "kept" << endl;
    } else {
        vnDebug() << "[" << Q_FUNC_INFO << "] " << "info " << 1 << endl;
        vnWarning(120) << "[" << Q_FUNC_INFO << "] " << "warning" << endl;
        vnError(300) << "[" << Q_FUNC_INFO << "] " << "error" << endl;
        vnError(false, 300) << "[" << Q_FUNC_INFO << "] " << "never" << endl;
        vnWarning(true, 310) << "[" << Q_FUNC_INFO << "] " << "kept" << endl;
    }
}

TEST_F(DebugTest, FunctionLinesAreTheLinesWrittenOutInFull)
{
    // Written, and switched off by the settings.
    for (const char* rc : {"", "[0]\nInfoOutput=4\n[120]\nWarnOutput=4\n"}) {
        // Output mode 4 drops a line, so the second settings take away "info" and "warning" and
        // leave "error" and "kept".
        writeRc(rc);
        auto macros = withApp([] { functionLines(true); });
        auto full = withApp([] { functionLines(false); });
        ASSERT_TRUE(macros.exited && full.exited);
        EXPECT_EQ(macros.err, full.err);
    }
    // The comparison above would also hold if both forms were wrong in the same way, so the text
    // is checked once in full.
    writeRc("");
    auto r = withApp([] { functionLines(true); });
    // This is how GCC spells a function in an unnamed namespace in Q_FUNC_INFO.
    const std::string f = "[void {anonymous}::functionLines(bool)] ";
    EXPECT_EQ(r.err, "vnrender: " + f + "info 1\ntextures here: WARNING: " + f + "warning\ngame and players: ERROR: " +
                         f + "error\nvnrender: WARNING: " + f + "kept\n");
}

TEST_F(DebugTest, WithoutAnApplicationThereIsNoAreaName)
{
    // Area 120 has a name in the file, but without an application object the line starts directly
    // with its level.
    auto r = vntest::runInChild([] { vnWarning(120) << "[S] " << "text " << 5 << ' ' << 2.5 << endl; });
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.err, "WARNING: [S] text 5 2.5\n");
}

// A description is the rest of its line as it stands: an areas file saved
// with DOS line ends keeps the carriage return in its names; blanks and
// tabs inside and after a name stay too.
TEST_F(DebugTest, AnAreaNameIsTheRestOfItsLineUnchanged)
{
    writeAreas("120 textures\r\n"
               "300\tgame  and players \t\n"
               "310 world\r\r\n"
               "350\r\n"
               "401 last line without its end");
    // In "120 textures\r" the carriage return belongs to the name, but directly after the number,
    // as for 350, it leaves the name empty.
    const struct {
        unsigned int area;
        const char* name;
    } cases[] = {
        {120, "textures\r"}, {300, "game  and players \t"}, {310, "world\r\r"}, {350, ""},
        {401, "last line without its end"},
    };
    for (const auto& c : cases) {
        // The exit code carries the result of the comparison back to the parent, 0 for equal.
        auto r = withApp([&] { _exit(getDescrFromNum(c.area) == QString::fromLatin1(c.name) ? 0 : 1); });
        EXPECT_TRUE(r.exited && r.exitCode == 0) << c.area;
    }
    // And so the line written in that area starts with it.
    auto r = withApp([] { vnWarning(120) << "look" << endl; });
    EXPECT_EQ(r.err, "textures\r: WARNING: look\n");
}

TEST_F(DebugTest, AreaZeroNeverReadsTheAreasFile)
{
    std::remove(file("config-home/vndebug.areas").c_str());
    // Area 0 takes the program name, so the missing file does not matter here; for area 300 in the
    // next test it ends the program.
    auto r = withApp([] { vnWarning(0) << "fine" << endl; });
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, "vnrender: WARNING: fine\n");
}

TEST_F(DebugTest, MissingAreasFileEndsTheProgramWithStatusOne)
{
    std::remove(file("config-home/vndebug.areas").c_str());
    auto r = withApp([] {
        vnWarning(300) << "never shown" << endl;
        // Must not be reached: the empty output checked below shows that the program ended inside
        // the warning.
        printf("still running");
    });
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("vndebug.areas not found!"), std::string::npos);
}

TEST_F(DebugTest, MissingAreasFileShowsABoxInAGuiApplication)
{
    std::remove(file("config-home/vndebug.areas").c_str());
    auto r = vntest::runInChild([] {
        // The platform is chosen when the QApplication is constructed, so the variable has to be
        // set first.
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        QApplication app(gArgc, gArgv);
        bool shown = false;
        // Arranged in advance, because the modal box holds up the code that opens it until it is
        // closed.
        vntest::answerNextModal([&](QWidget* w) {
            shown = true;
            w->close();
        });
        // Runs the warning from inside exec, once the event loop has started.
        QTimer::singleShot(0, [] { vnWarning(300) << "x" << endl; });
        app.exec();
        printf("returned %d", shown);
    });
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.exitCode, 1);
    // "returned" is missing because closing the box ends the program with status 1 before exec
    // returns.
    EXPECT_EQ(r.out, "");
}

TEST_F(DebugTest, DisabledStreamsReachNoBackEnd)
{
    // Area 300 with no areas file would end the program if the line got through.
    std::remove(file("config-home/vndebug.areas").c_str());
    auto r = withApp([] {
        vnError(false, 300) << "ignored " << 5 << endl;
        vnWarning(false, 300).form("%s %d\n", "also", 3);
        // A disabled stream does not complain about the missing line end either.
        vnDebug(false, 300) << "no end";
    });
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, "");
}

TEST_F(DebugTest, NumbersNeverFlushTextDoes)
{
    auto r = vntest::runInChild([] {
        vndbgstream s = vnDebug();
        s << "a" << 1;
        // Goes straight to standard error and comes out before "a1", which shows that the stream
        // still holds both pieces. The line feed that follows sends them out.
        fprintf(stderr, "|");
        s << "\n";
        s.form("%s=%d\n", "n", 7);
    });
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.err, "|a1\nn=7\n");
}

TEST_F(DebugTest, UnendedLineIsReportedAndWritten)
{
    // The stream is destroyed with text still in it. It first reports the missing end, then writes
    // the line and supplies the line feed.
    auto r = vntest::runInChild([] { vnWarning() << "half"; });
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.err, "ASSERT: debug output not ended with \\n\nWARNING: half\n");
}

TEST_F(DebugTest, NullPointerCheck)
{
    auto r = vntest::runInChild([] {
        struct T {
            static bool check(int* mHeightMap)
            {
                // On a null pointer the macro logs the variable's name as written here and returns
                // its second argument, so the function gives false and the child prints 0.
                VN_CHECK_POINTER(mHeightMap, false);
                return true;
            }
        };
        printf("%d", T::check(nullptr));
    });
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.out, "0");
    EXPECT_NE(r.err.find("ERROR: ["), std::string::npos);
    EXPECT_NE(r.err.find("] NULL pointer: mHeightMap\n"), std::string::npos);
}

TEST_F(DebugTest, WidgetText)
{
    auto r = vntest::runInChild([] {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        QApplication app(gArgc, gArgv);
        QWidget named;
        named.setObjectName("box");
        named.setGeometry(3, 4, 100, 50);
        QWidget unnamed;
        unnamed.setGeometry(0, 0, 10, 20);
        // The cast picks the QWidget overload, which a plain nullptr could not do.
        vnDebug() << static_cast<QWidget*>(nullptr) << endl;
        // The parent cannot know the widget's address in the child, so the child prints it for the
        // expected text.
        const QString address = QString::number(reinterpret_cast<quintptr>(&named), 16);
        vnDebug() << &named << endl;
        vnDebug() << &unnamed << endl;
        printf("%s", address.toLatin1().constData());
    });
    ASSERT_TRUE(r.exited);
    const std::string expected = "vnrender: [Null pointer]\nvnrender: [QWidget pointer (0x" + r.out +
                                 ") to widget box, geometry=100x50+3+4]\n";
    // Only the first two lines can be compared whole, as the address of the unnamed widget is not
    // passed on. The geometry reads width x height + x + y, so (3, 4, 100, 50) becomes 100x50+3+4.
    EXPECT_EQ(r.err.substr(0, expected.size()), expected);
    EXPECT_NE(r.err.find(" to unnamed widget, geometry=10x20+0+0]\n"), std::string::npos);
}

TEST_F(DebugTest, OutputModesPerLevel)
{
    // Mode 0 appends to the named file, 2 writes to standard error and 4 drops the line. The
    // unknown mode 9 writes nothing.
    writeRc("[0]\nInfoOutput=4\nWarnOutput=0\nWarnFilename=" + file("warn.dbg") +
            "\nErrorOutput=2\n\n[120]\nInfoOutput=0\nInfoFilename=" + file("info120.dbg") + "\nErrorOutput=9\n");
    auto r = withApp([] {
        vnDebug() << "dropped" << endl;
        vnWarning() << "to file" << endl;
        vnWarning() << "appended" << endl;
        vnError() << "on stderr" << endl;
        vnDebug(120) << "area file" << endl;
        vnError(120) << "unknown mode" << endl;
    });
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.err, "vnrender: ERROR: on stderr\n");
    EXPECT_EQ(vntest::readFile(file("warn.dbg")), "vnrender: WARNING: to file\nvnrender: WARNING: appended\n");
    EXPECT_EQ(vntest::readFile(file("info120.dbg")), "textures here: area file\n");
}

// A line whose area and level the settings switch off writes nothing and
// formats nothing; one left without its end is still reported, as when the
// whole line went to the back end; a fatal line still aborts.
TEST_F(DebugTest, LinesSwitchedOffPerAreaAndLevel)
{
    writeRc("[120]\nInfoOutput=4\nWarnOutput=7\nFatalOutput=4\nAbortFatal=1\n\n[300]\nInfoOutput=4\n");
    // What counts is whether the last non-empty piece ended the line: a number after "n=\n" opens
    // it again, while an empty string after "x\n" does not. A bare vnWarning counts as unended
    // because it begins with its level word; a bare vnDebug has no text at all.
    struct Case {
        const char* name;
        std::function<void()> line;
        const char* err;
    } cases[] = {
        {"ended", [] { vnDebug(120) << "[" << "void f()" << "] " << 5 << 2.5 << endl; }, ""},
        {"ended by text", [] { vnDebug(120) << "a " << 3 << " b\n"; }, ""},
        {"formatted", [] { vnWarning(120).form("%s %d\n", "x", 3); }, ""},
        {"bare info stream", [] { vnDebug(120); }, ""},
        {"unended text", [] { vnDebug(120) << "half"; }, "ASSERT: debug output not ended with \\n\n"},
        {"unended number", [] { vnDebug(120) << "n=\n" << 4; }, "ASSERT: debug output not ended with \\n\n"},
        {"bare warning stream", [] { vnWarning(120); }, "ASSERT: debug output not ended with \\n\n"},
        {"empty piece keeps the end", [] { vnDebug(120) << "x\n" << ""; }, ""},
        {"other level of the area", [] { vnError(120) << "shown" << endl; }, "vorna (levels of detail): ERROR: shown\n"},
        {"other area", [] { vnWarning(300) << "shown" << endl; }, "game and players: WARNING: shown\n"},
        {"area 300 info", [] { vnDebug(300) << "off" << endl; }, ""},
    };
    writeAreas("120 vorna (levels of detail)\n300 game and players\n");
    for (const Case& c : cases) {
        auto r = withApp(c.line);
        ASSERT_TRUE(r.exited) << c.name;
        EXPECT_EQ(r.err, c.err) << c.name;
    }
    // Mode 4 silences the fatal line, but AbortFatal=1 still ends the program, so there is a
    // signal and no text.
    auto fatal = withApp([] { vnFatal(120) << "stop" << endl; });
    EXPECT_TRUE(fatal.signaled);
    EXPECT_EQ(fatal.err, "");
}

TEST_F(DebugTest, FileModeKeepsAtMost4095Bytes)
{
    writeRc("[0]\nWarnOutput=0\nWarnFilename=" + file("long.dbg") + "\n");
    auto r = withApp([] {
        vnWarning() << QString(5000, QLatin1Char('x')) << endl;
        vnWarning() << "next" << endl;
    });
    ASSERT_TRUE(r.exited);
    const std::string content = vntest::readFile(file("long.dbg"));
    // The prefix "vnrender: WARNING: " takes 19 bytes, which leaves room for 4076 of the 5000
    // letters.
    const std::string first = "vnrender: WARNING: " + std::string(4095 - 19, 'x');
    ASSERT_EQ(content.size(), 4095u + std::string("vnrender: WARNING: next\n").size());
    EXPECT_EQ(content.substr(0, 4095), first);
    // The line feed of the long line was cut off with the rest, so the next line starts right at
    // byte 4095.
    EXPECT_EQ(content.substr(4095), "vnrender: WARNING: next\n");
}

TEST_F(DebugTest, RelativeFileNameIsBelowTheWorkingDirectory)
{
    // No file name is set for errors, so the line goes to the default "vndebug.dbg".
    writeRc("[0]\nErrorOutput=0\n");
    auto r = withApp([this] {
        // Changes the directory of the child only; the test process keeps its own.
        if (chdir(mSandbox.root().path().c_str()) != 0)
            return;
        vnError() << "default file" << endl;
    });
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(vntest::readFile(file("vndebug.dbg")), "vnrender: ERROR: default file\n");
}

TEST_F(DebugTest, SystemLogModeUsesThePriorityAndThePlainText)
{
    writeRc("[0]\nWarnOutput=3\nErrorOutput=3\n");
    auto r = withApp([] {
        // The sink stands in for the system log, so the child can print what would be sent: syslog
        // priority 4 for a warning and 3 for an error.
        vnSetSyslogSink([](int priority, const char* text) { printf("%d:%s", priority, text); });
        // The percent signs must come through unchanged. If the text were used as a format, %s and
        // %n would look for arguments that are not there.
        vnWarning() << "%s%n" << endl;
        vnError() << "e" << endl;
    });
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.out, "4:WARNING: %s%n\n3:ERROR: e\n");
}

TEST_F(DebugTest, SignalModeNeedsTheDebugObject)
{
    writeRc("[0]\nWarnOutput=5\n");
    auto r = withApp([] {
        vnWarning() << "nobody listens" << endl;
        // Writing in signal mode does not create the debug object, so the first line is lost.
        // Calling self() below creates it, and the second line arrives with level 1.
        printf("object=%d;", VnDebug::selfNonCreate() != nullptr);
        QObject::connect(VnDebug::self(), &VnDebug::notify, [](const QString& area, const char* text, int level) {
            printf("%s|%s|%d", area.toLatin1().constData(), text, level);
        });
        vnWarning() << "heard" << endl;
    });
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.out, "object=0;vnrender|WARNING: heard\n|1");
    EXPECT_EQ(r.err, "");
}

TEST_F(DebugTest, MessageBoxModeWithoutGuiGoesToStandardError)
{
    // Mode 1 asks for a message box, but under a core application the line falls back to standard
    // error.
    writeRc("[0]\nWarnOutput=1\n");
    auto r = withApp([] { vnWarning() << "boxed" << endl; });
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.err, "vnrender: WARNING: boxed\n");
}

TEST_F(DebugTest, MessageBoxModeShowsTheLineInAWarningBox)
{
    writeRc("[120]\nWarnOutput=1\n");
    auto r = vntest::runInChild([] {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        QApplication app(gArgc, gArgv);
        // Has to be set up before the warning, which does not return while its box is open.
        // Clicking the button lets the child go on.
        vntest::answerNextModal([](QWidget* w) {
            auto box = qobject_cast<QMessageBox*>(w);
            if (!box)
                return;
            printf("%s|%s|%d|%s", box->windowTitle().toUtf8().constData(), box->text().toUtf8().constData(),
                   int(box->buttons().count()), box->buttons().first()->text().toUtf8().constData());
            box->buttons().first()->click();
        });
        vnWarning(120) << "look" << endl;
    });
    ASSERT_TRUE(r.exited) << r.err;
    // The area name moves into the title and the level word stays in the text. The ampersand marks
    // the button's shortcut letter.
    EXPECT_EQ(r.out, "Warning(textures here)|WARNING: look\n|1|&OK");
}

TEST_F(DebugTest, FatalAbortsUnlessTheAreaSaysOtherwise)
{
    // Without any settings a fatal line is written first and then aborts.
    auto aborted = vntest::runInChild([] { vnFatal() << "stop" << endl; });
    EXPECT_TRUE(aborted.signaled);
    EXPECT_EQ(aborted.signal, SIGABRT);
    EXPECT_EQ(aborted.err, "FATAL: stop\n");

    writeRc("[120]\nAbortFatal=0\n");
    auto kept = withApp([] {
        vnFatal(120) << "go on" << endl;
        printf("returned");
    });
    ASSERT_TRUE(kept.exited);
    EXPECT_EQ(kept.out, "returned");
    EXPECT_EQ(kept.err, "textures here: FATAL: go on\n");

    // AbortFatal=0 was set for area 120 only, so a fatal line in area 0 still aborts.
    auto areaZero = withApp([] { vnFatal() << "area 0 still aborts" << endl; });
    EXPECT_TRUE(areaZero.signaled);
}

TEST_F(DebugTest, ClearedConfigurationIsReadAgain)
{
    writeRc("[120]\nWarnOutput=2\n");
    auto r = withApp([this] {
        vnWarning(120) << "one" << endl;
        writeRc("[120]\nWarnOutput=4\n");
        vnWarning(120) << "two" << endl; // same area: the open settings stay
        VnDebugDCOPIface iface;
        QByteArray replyType, replyData;
        // Does by a direct call what a bus client would ask for: the loaded settings are dropped,
        // so "three" meets the new mode 4 and disappears.
        const bool handled = iface.process("notifyVnDebugConfigChanged()", QByteArray(), replyType, replyData);
        printf("%d %s %d", handled, replyType.constData(), int(replyData.size()));
        vnWarning(120) << "three" << endl;
    });
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(withoutBusNote(r.err), "textures here: WARNING: one\ntextures here: WARNING: two\n");
    EXPECT_EQ(r.out, "1 void 0");
}

// Another process tells a running program over a private session bus that
// "vndebugrc" changed, and asks for its functions and interfaces.
TEST_F(DebugTest, BusCallsReachTheInterface)
{
    writeRc("[120]\nWarnOutput=2\n");
    auto r = withApp([this] {
        // With --fork the daemon goes to the background after printing its address and then its
        // process number, one per line, so the two reads must keep this order.
        FILE* daemon = popen("dbus-daemon --session --fork --print-address=1 --print-pid=1 2>/dev/null", "r");
        char address[512] = {};
        char pid[32] = {};
        if (!daemon || !fgets(address, sizeof address, daemon) || !fgets(pid, sizeof pid, daemon)) {
            printf("no dbus-daemon");
            return;
        }
        pclose(daemon);
        // fgets keeps the line feed, which must not become part of the address.
        address[strcspn(address, "\n")] = '\0';
        // Has to come before the first use of the session bus, as Qt reads the variable when it
        // connects.
        setenv("DBUS_SESSION_BUS_ADDRESS", address, 1);

        VnDebugDCOPIface iface;
        const QString service = QDBusConnection::sessionBus().baseService();
        // Runs gdbus as a second process against this one's bus name. Each result ends in "|", so
        // three answers can be joined and compared as one text.
        auto call = [&](const QString& method) {
            QProcess gdbus;
            QEventLoop loop;
            QObject::connect(&gdbus, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), &loop, &QEventLoop::quit);
            gdbus.start(QStringLiteral("gdbus"), {QStringLiteral("call"), QStringLiteral("--session"), QStringLiteral("--dest"),
                                                   service, QStringLiteral("--object-path"), QStringLiteral("/VnDebug_Interface"),
                                                   QStringLiteral("--method"), QStringLiteral("org.vorna.DebugInterface.") + method});
            if (!gdbus.waitForStarted(10000))
                return QStringLiteral("no gdbus|");
            // The answer needs this process's event loop; the timer keeps a
            // lost answer from hanging the test.
            QTimer::singleShot(20000, &loop, &QEventLoop::quit);
            loop.exec();
            return QString::fromUtf8(gdbus.readAllStandardOutput()).trimmed() + QLatin1Char('|');
        };
        vnWarning(120) << "one" << endl;
        writeRc("[120]\nWarnOutput=4\n");
        // Still written, because the old settings are loaded until the notification arrives.
        vnWarning(120) << "two" << endl;
        const QString out = call(QStringLiteral("notifyVnDebugConfigChanged")) + call(QStringLiteral("functions"))
                          + call(QStringLiteral("interfaces"));
        vnWarning(120) << "three" << endl;
        // The daemon put itself in the background and would go on running after the test.
        kill(atoi(pid), SIGTERM);
        printf("%s", out.toUtf8().constData());
    });
    ASSERT_TRUE(r.exited);
    ASSERT_NE(r.out, "no dbus-daemon");
    // gdbus prints each reply as a tuple, so the notification, which returns nothing, gives "()".
    EXPECT_EQ(r.out,
              "()|(['QStringList interfaces()', 'QStringList functions()', 'void notifyVnDebugConfigChanged()'],)|"
              "(['VnBusObject', 'VnDebugDCOPIface'],)|");
    EXPECT_EQ(r.err, "textures here: WARNING: one\ntextures here: WARNING: two\n");
}

TEST(DebugInterface, ListsItsFunctionAfterTheStandardOnes)
{
    auto r = vntest::runInChild([] {
        VnDebugDCOPIface iface;
        const QStringList functions = iface.functions();
        const QStringList interfaces = iface.interfaces();
        QByteArray type, data;
        // An unknown function is refused with false, printed as 0. The object id has a hyphen,
        // which D-Bus does not allow in a path, so the path used above has an underscore.
        printf("%s|%s|%d|%s", functions.last().toLatin1().constData(), interfaces.last().toLatin1().constData(),
               iface.process("unknown()", QByteArray(), type, data), iface.objId().constData());
    });
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.out, "void notifyVnDebugConfigChanged()|VnDebugDCOPIface|0|VnDebug-Interface");
}

} // namespace
