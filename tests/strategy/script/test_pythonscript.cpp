/*
 * Drives the Python script engine by loading script files and calling into them, and checks what
 * the scripts did and what was logged. A script shows its effect through a file it writes, which
 * the test reads back. The interpreter is one per process and lives as long as some engine does,
 * so an engine must be gone at the end of its test; newEngine() hands it over in a unique_ptr for
 * that.
 */
#include "scriptfixture.h"

#include "harness/debugcapture.h"

#include <QDir>
#include <gtest/gtest.h>

#include <memory>
#include <unistd.h>

namespace {

const QString kLoad = QStringLiteral("[virtual void PythonScript::loadScript(QString)] ");
const QString kCall = QStringLiteral("[virtual void PythonScript::callFunction(QString, PyObject*)] ");

std::unique_ptr<VornaScript> newEngine()
{
    return std::unique_ptr<VornaScript>(VornaScript::newScriptParser(VornaScript::Python, nullptr));
}

TEST(ScriptEngine, InterpreterStartsOnceAndRestarts)
{
    // Holds only while no engine is alive, so a test that left one behind would fail this one. Two
    // engines share one interpreter and its thread state; it ends with the last of them, and the
    // third engine has to start it again with VnScript importable.
    ASSERT_FALSE(PythonScript::mScriptingInited);
    vntest::TempDir dir;
    {
        auto a = newEngine();
        EXPECT_TRUE(PythonScript::mScriptingInited);
        PyThreadState* first = PythonScript::mThreadState;
        auto b = newEngine();
        EXPECT_EQ(PythonScript::mThreadState, first);
        EXPECT_EQ(PythonScript::mScriptInstances, 2);
    }
    EXPECT_FALSE(PythonScript::mScriptingInited);
    EXPECT_EQ(PythonScript::mScriptInstances, 0);
    auto c = newEngine();
    EXPECT_TRUE(PythonScript::mScriptingInited);
    EXPECT_EQ(evaluate(c.get(), dir, "__import__('VnScript').__name__"), "'VnScript'");
}

TEST(ScriptEngine, OtherLanguagesGiveNullSilently)
{
    DebugCapture capture;
    // The factory answers a language it makes no engine for with null and writes no log line, so
    // the caller has to check the result.
    EXPECT_EQ(VornaScript::newScriptParser(VornaScript::Language(2), nullptr), nullptr);
    EXPECT_TRUE(capture.lines().isEmpty());
}

TEST(ScriptEngine, EnginesLoadingOneFileStayIsolated)
{
    vntest::TempDir dir;
    const std::string out = dir.file("count");
    dir.write("scripts/counter.py", "n = 0\n"
                                    "def advance():\n"
                                    "    global n\n"
                                    "    n += 1\n"
                                    "    open(" + pyPath(out) + ", 'w').write(str(n))\n");
    auto a = newEngine();
    auto b = newEngine();
    a->loadScript(QString::fromStdString(dir.file("scripts/counter.py")));
    b->loadScript(QString::fromStdString(dir.file("scripts/counter.py")));
    // Both engines write the same file, which holds the last writer's count. After 3 calls on a, b
    // writes 1 and not 4, so n is kept per engine.
    for (int i = 0; i < 3; i++)
        a->advance();
    EXPECT_EQ(vntest::readFile(out), "3");
    b->advance();
    EXPECT_EQ(vntest::readFile(out), "1");
    a->execLine(QStringLiteral("shared = 1"));
    EXPECT_EQ(evaluate(b.get(), dir, "'shared' in globals()"), "False");
}

struct ErrorCase {
    const char* name;
    const char* script; // null: no file at all
    const char* call;   // "advance", "init" or "none"
    // Lines that end the output, in order; "%PATH%" is the script's path.
    std::vector<QString> tail;
    const char* interpreterReport; // text the interpreter prints first, or null
};

std::vector<ErrorCase> errorCases()
{
    // A missing file gives two reports, one from the load and one from advance(), as the call is
    // made regardless. An init() without parameter fails with TypeError because the engine passes
    // it the player's id.
    return {
        {"missing file", nullptr, "advance",
         {kLoad + "No such file: '%PATH%'. Aborting.", kCall + "No file loaded!"}, nullptr},
        {"syntax error", "def advance(:\n    pass\n", "none",
         {kLoad + "pModule is NULL", kLoad + "Probably there's a parse error in the script. Aborting.",
          kLoad + "File was: '%PATH%'"},
         "SyntaxError"},
        {"no advance", "def init(p):\n    pass\n", "advance", {kCall + "No such function: advance"}, nullptr},
        {"init without argument", "def init():\n    pass\n", "init", {kCall + "Error while calling function init"},
         "TypeError"},
        {"exception in advance", "def advance():\n    raise ValueError('boom')\n", "advance",
         {kCall + "Error while calling function advance"}, "ValueError: boom"},
    };
}

class ScriptErrors : public testing::TestWithParam<ErrorCase>
{
};

TEST_P(ScriptErrors, WriteTheirLines)
{
    const ErrorCase& c = GetParam();
    vntest::TempDir dir;
    const std::string path = dir.file("scripts/vorna-script.py");
    if (c.script)
        dir.write("scripts/vorna-script.py", c.script);
    auto engine = newEngine();
    // Begins after the engine is built, so nothing written at start-up is counted.
    DebugCapture capture;
    engine->loadScript(QString::fromStdString(path));
    if (std::string(c.call) == "advance")
        engine->advance();
    else if (std::string(c.call) == "init")
        engine->init();
    // One captured message may span several lines, so all are joined and split again before the
    // last ones are compared. What stands before them, such as the interpreter's traceback, is not
    // fixed.
    const QString all = capture.lines().join('\n');
    QStringList lines = all.split('\n');
    ASSERT_GE(lines.count(), int(c.tail.size())) << all.toStdString();
    lines = lines.mid(lines.count() - int(c.tail.size()));
    for (size_t i = 0; i < c.tail.size(); i++) {
        QString expected = c.tail[i];
        expected.replace(QLatin1String("%PATH%"), QString::fromStdString(path));
        EXPECT_TRUE(lines.at(int(i)).endsWith(expected)) << lines.at(int(i)).toStdString();
        EXPECT_TRUE(lines.at(int(i)).contains(QLatin1String("ERROR: ["))) << lines.at(int(i)).toStdString();
    }
    if (c.interpreterReport) {
        // lastIndexOf finds the engine's own line even if the same text came earlier; the
        // interpreter's report has to stand before it.
        const int report = all.indexOf(QLatin1String(c.interpreterReport));
        EXPECT_GE(report, 0) << all.toStdString();
        EXPECT_LT(report, all.lastIndexOf(lines.at(0)));
    }
}

// Test names may hold letters, digits and underscores, so "missing file" becomes missing_file. The
// cast is needed as isalnum is undefined for negative char values.
INSTANTIATE_TEST_SUITE_P(Cases, ScriptErrors, testing::ValuesIn(errorCases()),
                         [](const testing::TestParamInfo<ErrorCase>& info) {
                             std::string n;
                             for (char ch : std::string(info.param.name))
                                 n += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             return n;
                         });

TEST(ScriptEngine, InitPassesThePlayerId)
{
    vntest::TempDir dir;
    const std::string out = dir.file("init");
    dir.write("s/vorna-script.py", "def init(player):\n    open(" + pyPath(out) + ", 'w').write(repr(player))\n");
    auto engine = newEngine();
    engine->loadScript(QString::fromStdString(dir.file("s/vorna-script.py")));
    DebugCapture capture;
    engine->init();
    // No player: its id reads -1 after the "NULL player" line.
    EXPECT_EQ(vntest::readFile(out), "-1");
    // Exactly once: init() asks for the id a single time.
    EXPECT_EQ(capture.linesWith(QStringLiteral("[int VornaScript::playerId() const] NULL player")).count(), 1);
}

TEST(ScriptEngine, LinesShareTheMainModule)
{
    vntest::TempDir dir;
    dir.write("s/vorna-script.py", "def advance():\n    pass\n");
    auto engine = newEngine();
    engine->execLine(QStringLiteral("x = 5"));
    engine->execLine(QStringLiteral("y = x * 2"));
    EXPECT_EQ(evaluate(engine.get(), dir, "y"), "10");
    engine->loadScript(QString::fromStdString(dir.file("s/vorna-script.py")));
    // The script's functions are reached only through its module.
    EXPECT_EQ(evaluate(engine.get(), dir, "advance"), "raise NameError");
    // A hyphen cannot stand in an import statement, hence __import__. It gives the loaded module;
    // the function returns nothing, so the repr is "None".
    EXPECT_EQ(evaluate(engine.get(), dir, "__import__('vorna-script').advance()"), "None");
}

TEST(ScriptEngine, FolderWithQuotesAndLongPathLoads)
{
    vntest::TempDir dir;
    const std::string out = dir.file("loaded");
    // The first folder would break a path pasted into Python code without escaping. The second is
    // 4 x 200 + 3 = 803 characters long, its parts kept below the 255 bytes that common file
    // systems allow for one name.
    const std::string folders[] = {"it's a \"folder\"", std::string(200, 'd') + "/" + std::string(200, 'e') + "/" +
                                                            std::string(200, 'f') + "/" + std::string(200, 'g')};
    for (const std::string& folder : folders) {
        // The previous round's "yes" would otherwise pass for this one.
        std::remove(out.c_str());
        dir.write(folder + "/vorna-script.py", "open(" + pyPath(out) + ", 'w').write('yes')\n");
        auto engine = newEngine();
        DebugCapture capture;
        engine->loadScript(QString::fromStdString(dir.file(folder + "/vorna-script.py")));
        EXPECT_EQ(vntest::readFile(out), "yes") << folder;
        EXPECT_TRUE(capture.lines().isEmpty());
    }
}

TEST(ScriptEngine, ModulesInTheWorkingDirectoryAreNotImported)
{
    vntest::TempDir dir;
    const std::string out = dir.file("who");
    // Decoys named like the script and like the module it imports.
    dir.write("cwd/vorna-script.py", "open(" + pyPath(out) + ", 'a').write('decoy-script ')\n");
    dir.write("cwd/helper.py", "open(" + pyPath(out) + ", 'a').write('decoy-helper ')\n");
    dir.write("scripts/helper.py", "open(" + pyPath(out) + ", 'a').write('helper ')\n");
    dir.write("scripts/vorna-script.py", "import helper\nopen(" + pyPath(out) + ", 'a').write('script')\n");
    char old[4096];
    ASSERT_NE(getcwd(old, sizeof old), nullptr);
    // The scripts append, so the file shows who ran and in which order; a decoy would leave its
    // name. The relative path starts from cwd, and the working directory belongs to the whole
    // process, so it is set back before the result is checked.
    ASSERT_EQ(chdir(dir.file("cwd").c_str()), 0);
    auto engine = newEngine();
    engine->loadScript(QStringLiteral("../scripts/vorna-script.py"));
    EXPECT_EQ(chdir(old), 0);
    EXPECT_EQ(vntest::readFile(out), "helper script");
}

TEST(ScriptEngine, SecondLoadReplacesTheScript)
{
    vntest::TempDir dir;
    const std::string out = dir.file("which");
    // Both files make a module of the same name, and Python hands out a loaded module again when
    // asked by name. The second load has to get past that, or advance() would still write "one".
    dir.write("one/vorna-script.py", "def advance():\n    open(" + pyPath(out) + ", 'w').write('one')\n");
    dir.write("two/vorna-script.py", "def advance():\n    open(" + pyPath(out) + ", 'w').write('two')\n");
    auto engine = newEngine();
    engine->loadScript(QString::fromStdString(dir.file("one/vorna-script.py")));
    engine->advance();
    EXPECT_EQ(vntest::readFile(out), "one");
    engine->loadScript(QString::fromStdString(dir.file("two/vorna-script.py")));
    engine->advance();
    EXPECT_EQ(vntest::readFile(out), "two");
}

TEST(ScriptEngine, SampleScriptsLoadAndRunWithoutAGame)
{
    // Copies: Python keeps the compiled module beside the file it imports,
    // which must not land in the source tree.
    const std::string sources = std::string(qgetenv("VN_SOURCE_DIR").constData()) + "/data/strategy/scripts/vorna/scripts/";
    vntest::TempDir dir;
    for (const char* name : {"vorna-script.py", "localplayer-script.py"}) {
        dir.write(name, vntest::readFile(sources + name));
        auto engine = newEngine();
        DebugCapture capture;
        engine->loadScript(QString::fromStdString(dir.file(name)));
        engine->init();
        for (int i = 0; i < 3; i++)
            engine->advance();
        const QStringList lines = capture.lines();
        // Without a player other lines may be logged and are let through; only errors of the
        // engine itself and Python tracebacks count.
        EXPECT_TRUE(lines.filter(QStringLiteral("PythonScript::")).isEmpty()) << lines.join('\n').toStdString();
        EXPECT_TRUE(lines.filter(QStringLiteral("Traceback")).isEmpty()) << lines.join('\n').toStdString();
    }
}

} // namespace
