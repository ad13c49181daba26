// What `cmake --install` puts into a stage: exactly the deliverables of the
// built areas and their data; the audio process started from there.
#include "installedtree.h"

#include "harness/childprocess.h"
#include "harness/tempdir.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sys/stat.h>

namespace fs = std::filesystem;
using namespace installtest;

namespace {

// Names directly inside the folder, not below it, files and folders alike. A folder that cannot be
// opened sets ec and yields an empty set instead of throwing, so a missing folder compares equal
// to "no names expected".
std::set<std::string> namesIn(const std::string& folder)
{
    std::set<std::string> names;
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(folder, ec))
        names.insert(e.path().filename().string());
    return names;
}

bool executable(const std::string& path)
{
    // lstat looks at the entry itself, so a symbolic link is never counted, even one that leads to
    // a program. One execute bit of the three (owner, group, others) is enough: mode 0744 counts,
    // 0644 does not.
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 0111);
}

// Three strengths of check: the program and plug-in folders must match a set exactly, executables
// elsewhere must be on an allowed list, and data files need only exist. A newly installed program
// therefore has to be added here, while a new data file passes unnoticed.
TEST(InstalledTree, HoldsExactlyTheDeliverablesAndTheirData)
{
    const InstalledTree& tree = installedTree();
    ASSERT_TRUE(tree.ok) << tree.log;

    // The listing stays beside the test for whoever wants to look.
    std::ofstream listing("installed-tree.txt");
    for (const std::string& f : tree.files) {
        std::error_code ec;
        // Fails with ec set for whatever is not a link; such entries are listed by name alone.
        const fs::path target = fs::read_symlink(tree.stage + "/" + f, ec);
        listing << f << (ec ? "" : " -> " + target.string()) << "\n";
    }

    // Grows with the areas that were built, so the exact comparison also holds for a partial
    // build.
    std::set<std::string> programs;
    if (built("strategy"))
        programs.insert({"vnrender", "vn3dsdebug", "vornaaudioprocess"});
    if (built("shootemup"))
        programs.insert("gorlax");
    if (built("installer"))
        programs.insert({"setup", "uninstall"});
    EXPECT_EQ(namesIn(tree.bin("")), programs);
    if (built("spacegame")) {
        EXPECT_EQ(namesIn(tree.lib("nyxal/plugins")), (std::set<std::string>{"arcbeam.so", "lowbeam.so", "scanpod.so"}));
    }

    // No test tool, generator, benchmark or demo program anywhere: the only
    // programs besides the deliverables are the sample medium's own.
    std::set<std::string> allowed;
    for (const std::string& p : programs)
        allowed.insert(tree.bin(p));
    // Allowed whether or not the installer area was built: the list only permits these paths and
    // does not demand them.
    allowed.insert(tree.data("quor/sample-medium/bin/Linux/x86/glint"));
    allowed.insert(tree.data("quor/sample-medium/setup.data/bin/Linux/x86/uninstall"));
    for (const std::string& f : tree.files) {
        const std::string path = tree.stage + "/" + f;
        if (executable(path)) {
            EXPECT_TRUE(allowed.count(path)) << "a program that is no deliverable: " << f;
        }
        // Nothing of the build's own or of a run in the build tree.
        const std::string name = fs::path(f).filename().string();
        EXPECT_EQ(name.find("stamp"), std::string::npos) << f;
        // Compared as a whole name, since other .cfg files such as level1.cfg are rightly
        // installed; the neighbouring checks match a part of the name.
        EXPECT_NE(name, "gorlax.cfg") << f;
        EXPECT_EQ(name.find("highscore.dat"), std::string::npos) << f;
    }

    std::vector<std::string> data;
    if (built("strategy"))
        data.insert(data.end(), {tree.data("vorna/vnrenderui.rc"), tree.data("vorna/vornaui.rc"),
                                 tree.data("vorna/themes/species/human/index.species"),
                                 tree.data("vorna/themes/species/human/units/tank/unit.3ds"),
                                 tree.data("vorna/themes/samples/models/tank.3ds"),
                                 tree.data("vorna/themes/grounds/earth/index.ground"),
                                 tree.data("vorna/maps/basic2.vpf"), tree.data("vorna/music/loop1.ogg"),
                                 tree.data("vorna/scripts/vorna-script.py"), tree.config("vndebug.areas")});
    if (built("shootemup"))
        data.insert(data.end(), {tree.data("gorlax/images/loading.bmp"), tree.data("gorlax/sound/alarm.wav"),
                                 tree.data("gorlax/cfg/level1.cfg")});
    if (built("spacegame"))
        // Through the game directory's links.
        data.insert(data.end(), {tree.lib("nyxal/data/engines.nsf"), tree.lib("nyxal/data/images/commodity/weapons/scanpod.png"),
                                 tree.lib("nyxal/audio")});
    if (built("installer"))
        data.push_back(tree.data("quor/sample-medium/setup.data/setup.xml"));
    // exists() follows links, so a link whose target was not installed fails here as well.
    for (const std::string& d : data)
        EXPECT_TRUE(fs::exists(d)) << d;
    if (built("installer")) {
        EXPECT_EQ(vntest::readFile(tree.data("quor/sample-medium/setup.data/bin/Linux/x86/uninstall")),
                  vntest::readFile(tree.bin("uninstall")))
            << "the medium carries the installed uninstaller";
    }
}

TEST(InstalledPrograms, AudioProcessPlaysTheInstalledSounds)
{
    if (!built("strategy"))
        GTEST_SKIP() << "the strategy game is not built";
    const InstalledTree& tree = installedTree();
    ASSERT_TRUE(tree.ok) << tree.log;
    vntest::TempDir home;
    const std::string sound = tree.data("vorna/themes/species/human/sounds/order_move_01.wav");
    // Six commands, one to a line. The two that name a file give its full path in the installed
    // tree.
    const std::string commands = "0 0 0  \n13 0 0 " + tree.data("vorna/music/loop1.ogg") + " \n14 0 0  \n1 1 human 0  \n"
        "51 1 human 0 move " + sound + "\n50 1 human 0 move \n";
    // env -i drops the variables inherited from the test run, which could lead the program to the
    // build's data. The assignments must come before the program's path, because env runs the
    // first argument that holds no "=".
    std::vector<std::string> argv = {"env", "-i"};
    for (const std::string& e : userEnvironment(home.path()))
        argv.push_back(e);
    argv.push_back(tree.bin("vornaaudioprocess"));
    const vntest::ChildResult r = vntest::runProgram(argv, {}, commands);
    EXPECT_TRUE(r.exited && r.exitCode == 0) << r.err;
    EXPECT_EQ(r.err.find("parsing error"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("vndebug.areas not found"), std::string::npos) << r.err;
    // Area names come from the installed areas file.
    if (r.err.find(": WARNING: ") != std::string::npos) {
        EXPECT_NE(r.err.find("vorna (audio): "), std::string::npos) << r.err;
    }
}

// Where the settings file lands, relative to the stage (or the scratch
// folder for an install without one).
TEST(InstallLayout, SettingsFolderFollowsThePrefixGivenToTheInstall)
{
    if (!built("strategy"))
        GTEST_SKIP() << "the strategy game is not built";
    vntest::TempDir scratch;
    // The same sources configured for /usr, as a distribution's package build
    // does. Not built: the settings file's folder has nothing else to install,
    // and its own install script is what `cmake --install` runs for it.
    const std::string forUsr = scratch.file("configured-for-usr");
    const vntest::ChildResult configured = vntest::runProgram(
        {std::getenv("VN_CMAKE"), "-S", std::getenv("VN_SOURCE_DIR"), "-B", forUsr, "-DCMAKE_INSTALL_PREFIX=/usr",
         "-DVN_AREAS=strategy", "-DVN_BUILD_TESTS=OFF", "-DVN_BUILD_BENCH=OFF"});
    ASSERT_TRUE(configured.exited && configured.exitCode == 0) << configured.out << configured.err;

    // Both paths are relative to the root chosen in the loop, and /xdg is appended to absent
    // before the check. In the first row the file must be in <stage>/etc/xdg, and
    // <stage>/usr/etc/xdg must not exist.
    const struct {
        const char* what;
        bool configuredForUsr;
        bool destdir;
        std::string prefix; // given to the install; empty: the configured one
        std::string expected;
        std::string absent;
    } cases[] = {
        {"--prefix /usr with DESTDIR", false, true, "/usr", "etc/xdg", "usr/etc"},
        {"another prefix", false, false, scratch.file("opt/vorna"), "opt/vorna/etc/xdg", "etc"},
        {"configured for /usr, with DESTDIR", true, true, "", "etc/xdg", "usr/etc"},
        {"configured for /usr, another prefix", true, true, "/opt/vorna", "opt/vorna/etc/xdg", "etc"},
    };
    for (const auto& c : cases) {
        vntest::TempDir stage;
        // Without DESTDIR the prefix itself lies inside the scratch folder, so the root is that
        // folder: scratch plus opt/vorna/etc/xdg in the second row.
        const std::string root = c.destdir ? stage.path() : scratch.path();
        if (c.configuredForUsr) {
            std::vector<std::string> argv = {std::getenv("VN_CMAKE")};
            // Must precede -P, as cmake defines variables for a script only from the -D options
            // before it. Left out, the script keeps its configured prefix, /usr.
            if (!c.prefix.empty())
                argv.push_back("-DCMAKE_INSTALL_PREFIX=" + c.prefix);
            argv.insert(argv.end(), {"-P", forUsr + "/strategy/core/cmake_install.cmake"});
            // DESTDIR is put in front of the absolute target: prefix /opt/vorna ends up in
            // <stage>/opt/vorna/etc/xdg.
            const vntest::ChildResult r = vntest::runProgram(argv, {"DESTDIR=" + stage.path()});
            ASSERT_TRUE(r.exited && r.exitCode == 0) << c.what << "\n" << r.out << r.err;
        } else {
            const InstalledTree tree = installBuild(c.destdir ? stage.path() : std::string(), c.prefix);
            ASSERT_TRUE(tree.ok) << c.what << "\n" << tree.log;
            // Only this branch has an InstalledTree whose idea of the settings folder can be
            // compared with the expected one.
            EXPECT_EQ(tree.config("vndebug.areas"), root + "/" + c.expected + "/vndebug.areas") << c.what;
        }
        EXPECT_EQ(vntest::readFile(root + "/" + c.expected + "/vndebug.areas"),
                  vntest::readFile(std::string(std::getenv("VN_SOURCE_DIR")) + "/data/strategy/config/vndebug.areas"))
            << c.what;
        EXPECT_FALSE(fs::exists(root + "/" + c.absent + "/xdg")) << c.what;
        // The stage is new in each round but scratch is shared. Only opt goes: the configured tree
        // beside it is still needed by the later rows. Removing a folder that is not there is no
        // error.
        fs::remove_all(scratch.file("opt"));
    }
}

} // namespace
