#include "vnstandarddirs.h"

#include "harness/childprocess.h"
#include "harness/tempdir.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <sstream>
#include <unistd.h>

namespace {

class StandardDirsTest : public testing::Test
{
protected:
    void SetUp() override { VnStandardDirs::resetGlobal(); }
    void TearDown() override { VnStandardDirs::resetGlobal(); }
    vntest::XdgSandbox mSandbox;
};

TEST_F(StandardDirsTest, SearchOrderIsUserDirectoryThenSystemDirectoriesThenPrefixes)
{
    vntest::TempDir prefix;
    VnStandardDirs dirs;
    dirs.addPrefix(QString::fromStdString(prefix.path()));
    const QStringList data = dirs.resourceDirs("data");
    ASSERT_EQ(data.count(), 4);
    EXPECT_EQ(data.at(0), QString::fromStdString(mSandbox.dataHome()) + "/");
    EXPECT_EQ(data.at(1), QString::fromStdString(mSandbox.dataDir(1)) + "/");
    EXPECT_EQ(data.at(2), QString::fromStdString(mSandbox.dataDir(2)) + "/");
    EXPECT_EQ(data.at(3), QString::fromStdString(prefix.path()) + "/share/");
}

TEST_F(StandardDirsTest, ResourceOnlyBelowAnAddedPrefixIsFound)
{
    vntest::TempDir prefix;
    prefix.write("share/vorna/only-here.txt", "x");
    prefix.write("etc/xdg/only-here.rc", "y");
    VnStandardDirs dirs;
    EXPECT_TRUE(dirs.locate("data", "vorna/only-here.txt").isEmpty());
    dirs.addPrefix(QString::fromStdString(prefix.path()));
    EXPECT_EQ(dirs.locate("data", "vorna/only-here.txt"),
              QString::fromStdString(prefix.path()) + "/share/vorna/only-here.txt");
    EXPECT_EQ(dirs.locate("config", "only-here.rc"), QString::fromStdString(prefix.path()) + "/etc/xdg/only-here.rc");
}

TEST_F(StandardDirsTest, UserFileHidesSystemFileOfTheSameName)
{
    mSandbox.root().write("data2/vorna/a.txt", "system");
    mSandbox.root().write("data-home/vorna/a.txt", "user");
    EXPECT_EQ(VnStandardDirs::global()->locate("data", "vorna/a.txt"),
              QString::fromStdString(mSandbox.dataHome()) + "/vorna/a.txt");
}

// Every folder's files are listed, also those of the same relative name as a
// file of an earlier folder; a folder named twice is searched once.
TEST_F(StandardDirsTest, WildcardsInDirectoryComponentsAndEveryFolderOnce)
{
    const auto& root = mSandbox.root();
    root.write("data1/vorna/themes/grounds/earth/index.ground", "");
    root.write("data1/vorna/themes/grounds/moon/index.ground", "");
    root.write("data1/vorna/themes/grounds/empty/other.txt", "");
    root.write("data2/vorna/themes/grounds/earth/index.ground", ""); // listed after data1's
    root.write("data2/vorna/themes/grounds/mars/index.ground", "");
    // The same folder a second time through a link must not double the results.
    ASSERT_EQ(symlink(mSandbox.dataDir(1).c_str(), root.file("data-link").c_str()), 0);
    setenv("XDG_DATA_DIRS", (mSandbox.dataDir(1) + ":" + mSandbox.dataDir(2) + ":" + root.file("data-link")).c_str(), 1);

    const QStringList found = VnStandardDirs::global()->findAllResources("data", "vorna/themes/grounds/*/index.ground");
    const QString d1 = QString::fromStdString(mSandbox.dataDir(1));
    const QString d2 = QString::fromStdString(mSandbox.dataDir(2));
    const QStringList expected = {d1 + "/vorna/themes/grounds/earth/index.ground",
                                  d1 + "/vorna/themes/grounds/moon/index.ground",
                                  d2 + "/vorna/themes/grounds/earth/index.ground",
                                  d2 + "/vorna/themes/grounds/mars/index.ground"};
    EXPECT_EQ(found, expected);
    EXPECT_EQ(VnStandardDirs::global()->findAllResources("data", "vorna/themes/grounds/m*/index.ground").count(), 2);
}

TEST_F(StandardDirsTest, AddResourceDirAppendsOnceAndRejectsRelativePaths)
{
    VnStandardDirs dirs;
    EXPECT_TRUE(dirs.addResourceDir("config", "/opt/x"));
    EXPECT_FALSE(dirs.addResourceDir("config", "/opt/x/"));
    EXPECT_FALSE(dirs.addResourceDir("config", "relative"));
    EXPECT_FALSE(dirs.addResourceDir("unknown", "/opt/y"));
    EXPECT_EQ(dirs.resourceDirs("config").last(), "/opt/x/");
}

// A copy of this test program stands in for an installed program: the
// user's folder comes first, then the data and configuration folders
// installed with the program, then the system folders (where another install
// may lie) and added prefixes; the program in the build, which has none
// beside it, looks only where XDG says. The configuration folder follows the
// install rules: /etc/xdg for /usr (a prefix named "usr", as in a DESTDIR
// stage), <prefix>/etc/xdg otherwise.
TEST_F(StandardDirsTest, AnInstalledProgramLooksInItsOwnFoldersBeforeTheSystemFolders)
{
    auto print = [](const VnStandardDirs& dirs) {
        return (dirs.resourceDirs("data").join(" ") + "\n" + dirs.resourceDirs("config").join(" ") + "\n")
            .toStdString();
    };
    if (qEnvironmentVariableIsSet("VN_PRINT_DIRS")) {
        VnStandardDirs dirs;
        dirs.addPrefix("/opt/prefix");
        printf("%s", print(dirs).c_str());
        return;
    }
    const std::string systemData = mSandbox.dataDir(1) + "/ " + mSandbox.dataDir(2) + "/";
    EXPECT_EQ(print(VnStandardDirs()),
              mSandbox.dataHome() + "/ " + systemData + "\n" + mSandbox.configHome() + "/ " + mSandbox.configDir() + "/\n");
    if (QDir::isAbsolutePath(VN_SYSCONFDIR))
        GTEST_SKIP() << "the configuration folder is configured absolute";

    const std::string xdg = std::string("/") + VN_SYSCONFDIR + "/xdg";
    const struct {
        const char* prefix;           // where the program is installed, in the tree
        std::vector<std::string> made; // configuration folders present, in the tree
        std::vector<std::string> config; // those it reads, in order
    } cases[] = {
        {"opt/game", {"opt/game" + xdg, "opt" + xdg}, {"opt/game" + xdg}},
        {"home/u/.local", {"home/u/.local" + xdg}, {"home/u/.local" + xdg}},
        {"stage/usr", {"stage" + xdg}, {"stage" + xdg}},
        {"stage/usr", {"stage" + xdg, "stage/usr" + xdg}, {"stage" + xdg, "stage/usr" + xdg}},
        {"opt/game", {}, {}},
    };
    for (const auto& c : cases) {
        vntest::TempDir tree;
        const QString prefix = QString::fromStdString(tree.file(c.prefix));
        const QString bin = QDir::cleanPath(prefix + "/" + VN_BINDIR);
        ASSERT_EQ(QDir::cleanPath(bin + "/" + VN_PREFIX_FROM_BINDIR), prefix);
        const std::string data = QDir::cleanPath(bin + "/" + VN_DATADIR_FROM_BINDIR).toStdString();
        ASSERT_TRUE(QDir().mkpath(bin));
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(data)));
        for (const std::string& dir : c.made)
            ASSERT_TRUE(QDir().mkpath(QString::fromStdString(tree.file(dir))));
        const std::string program = bin.toStdString() + "/program";
        ASSERT_TRUE(QFile::copy(QFile::symLinkTarget("/proc/self/exe"), QString::fromStdString(program)));
        const vntest::ChildResult r = vntest::runProgram(
            {program, "--gtest_filter=StandardDirsTest.AnInstalledProgramLooksInItsOwnFoldersBeforeTheSystemFolders"},
            {"VN_PRINT_DIRS=1"});
        // The copy runs in a sandbox of its own: named "<sandbox>" here.
        std::string out;
        std::istringstream lines(r.out);
        for (std::string line; std::getline(lines, line);)
            if (line.find("/data-home/ ") != std::string::npos || line.find("/config-home/ ") != std::string::npos)
                out += line + "\n";
        const std::string sandbox = out.substr(0, out.find("/data-home/"));
        for (size_t at; !sandbox.empty() && (at = out.find(sandbox)) != std::string::npos;)
            out.replace(at, sandbox.size(), "<sandbox>");
        std::string config;
        for (const std::string& dir : c.config)
            config += tree.file(dir) + "/ ";
        EXPECT_EQ(out, "<sandbox>/data-home/ " + data + "/ <sandbox>/data1/ <sandbox>/data2/ /opt/prefix/share/\n"
                           "<sandbox>/config-home/ " + config + "<sandbox>/config1/ /opt/prefix/etc/xdg/\n")
            << c.prefix;
    }
}

} // namespace
