// The installer and the uninstaller started from the installed tree in a
// terminal, as a user starts them: setup from the sample medium's folder.
#include "installedtree.h"
#include "installer/setup/tmux.h"

#include "harness/childprocess.h"
#include "harness/tempdir.h"

#include <gtest/gtest.h>

using namespace installtest;

namespace {

TEST(InstalledPrograms, SetupShowsItsFirstScreensOnTheSampleMedium)
{
    const InstalledTree& tree = installedTree();
    ASSERT_TRUE(tree.ok) << tree.log;
    vntest::TempDir home;
    // TERM belongs to the terminal the user types in; nothing else is set.
    installertest::TmuxSession t("cd '" + tree.data("quor/sample-medium") + "' && env -i HOME='" + home.path()
                                     + "' TERM=screen '" + tree.bin("setup") + "'; echo \"EXIT=$?\"; sleep 600",
                                 80, 25);
    ASSERT_TRUE(t.waitFor("Glint Garden Installation")) << t.screen();
    EXPECT_TRUE(t.waitFor("You are running a x86 machine")) << t.screen();
    t.key("Enter");
    // The licence comes from the medium.
    EXPECT_TRUE(t.waitFor("License Agreement")) << t.screen();
    EXPECT_TRUE(t.waitFor("This sample product exists to exercise the installer.")) << t.screen();
}

TEST(InstalledPrograms, UninstallListsAndTheMediumCarriesTheSameProgram)
{
    const InstalledTree& tree = installedTree();
    ASSERT_TRUE(tree.ok) << tree.log;
    vntest::TempDir home;
    for (const std::string& program :
         {tree.bin("uninstall"), tree.data("quor/sample-medium/setup.data/bin/Linux/x86/uninstall")}) {
        const vntest::ChildResult list = vntest::runProgram({"env", "-i", "HOME=" + home.path(), program, "-l"});
        EXPECT_TRUE(list.exited && list.exitCode == 0) << program << "\n" << list.err;
        EXPECT_EQ(list.out.rfind("Installed products:\n", 0), 0u) << program << "\n" << list.out;
        // setup compares these versions before it installs its copy.
        const vntest::ChildResult version = vntest::runProgram({"env", "-i", program, "--version"});
        EXPECT_EQ(version.out, "1.6.1\n") << program;
    }
}

} // namespace
