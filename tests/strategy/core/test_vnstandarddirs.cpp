#include "vnstandarddirs.h"

#include "harness/childprocess.h"
#include "harness/tempdir.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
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

TEST_F(StandardDirsTest, WildcardsInDirectoryComponentsAndNoDuplicates)
{
    const auto& root = mSandbox.root();
    root.write("data1/vorna/themes/grounds/earth/index.ground", "");
    root.write("data1/vorna/themes/grounds/moon/index.ground", "");
    root.write("data1/vorna/themes/grounds/empty/other.txt", "");
    root.write("data2/vorna/themes/grounds/earth/index.ground", ""); // hidden by data1
    root.write("data2/vorna/themes/grounds/mars/index.ground", "");
    // The same folder a second time through a link must not double the results.
    ASSERT_EQ(symlink(mSandbox.dataDir(1).c_str(), root.file("data-link").c_str()), 0);
    setenv("XDG_DATA_DIRS", (mSandbox.dataDir(1) + ":" + mSandbox.dataDir(2) + ":" + root.file("data-link")).c_str(), 1);

    const QStringList found = VnStandardDirs::global()->findAllResources("data", "vorna/themes/grounds/*/index.ground");
    const QString d1 = QString::fromStdString(mSandbox.dataDir(1));
    const QString d2 = QString::fromStdString(mSandbox.dataDir(2));
    const QStringList expected = {d1 + "/vorna/themes/grounds/earth/index.ground",
                                  d1 + "/vorna/themes/grounds/moon/index.ground",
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

// A copy of this test program stands in for an installed program: the data
// and configuration folders installed beside it come after XDG's, before
// added prefixes; the program in the build, which has none beside it, looks
// only where XDG says.
TEST_F(StandardDirsTest, AnInstalledProgramLooksInTheFoldersInstalledBesideIt)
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
    const std::string xdgData = mSandbox.dataHome() + "/ " + mSandbox.dataDir(1) + "/ " + mSandbox.dataDir(2) + "/";
    const std::string xdgConfig = mSandbox.configHome() + "/ " + mSandbox.configDir() + "/";
    EXPECT_EQ(print(VnStandardDirs()), xdgData + "\n" + xdgConfig + "\n");

    vntest::TempDir tree;
    const std::string bin = tree.file("bin");
    const std::string data = QDir::cleanPath(QString::fromStdString(bin + "/" + VN_DATADIR_FROM_BINDIR)).toStdString();
    const std::string config = QDir::cleanPath(QString::fromStdString(bin + "/" + VN_CONFDIR_FROM_BINDIR)).toStdString();
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(bin)));
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(data)));
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(config)));
    ASSERT_TRUE(QFile::copy(QFile::symLinkTarget("/proc/self/exe"), QString::fromStdString(bin + "/program")));
    const vntest::ChildResult r = vntest::runProgram(
        {bin + "/program", "--gtest_filter=StandardDirsTest.AnInstalledProgramLooksInTheFoldersInstalledBesideIt"},
        {"VN_PRINT_DIRS=1"});
    // The copy runs in a sandbox of its own.
    EXPECT_NE(r.out.find("/data2/ " + data + "/ /opt/prefix/share/\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("/config1/ " + config + "/ /opt/prefix/etc/xdg/\n"), std::string::npos) << r.out;
}

} // namespace
