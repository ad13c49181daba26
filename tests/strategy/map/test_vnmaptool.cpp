// The developer tool end to end: a new map's files are written and read back.
#include "harness/childprocess.h"
#include "harness/tempdir.h"

#include <gtest/gtest.h>
#include <cstdlib>

namespace {

// The environment given to each run of the tool. Installed themes and configuration come from
// VN_DATA_DIR, while the user's data, configuration and HOME all point below the test's temporary
// folder. The "data" folder named here is the one a test has to fill when it wants the tool to
// find a user's own theme.
std::vector<std::string> sampleEnv(const vntest::TempDir& home)
{
    // VN_DATA_DIR has to be set before these tests run: getenv() returns a null pointer for an
    // unset variable, and a std::string cannot be built from that.
    const std::string data = std::getenv("VN_DATA_DIR");
    return {"XDG_DATA_DIRS=" + data, "XDG_CONFIG_DIRS=" + data + "/config", "XDG_DATA_HOME=" + home.file("data"),
            "XDG_CONFIG_HOME=" + home.file("config"), "HOME=" + home.path()};
}

// Two separate processes work on the same folder, so the second one has nothing but the files on
// disk to go by.
TEST(VnMapTool, CreatesAndChecksAMap)
{
    vntest::TempDir home;
    const std::string out = home.file("map");
    auto created = vntest::runProgram({VNMAPTOOL, "create", "40", "30", "earth", out}, sampleEnv(home));
    ASSERT_TRUE(created.exited);
    EXPECT_EQ(created.exitCode, 0) << created.err;
    EXPECT_NE(created.out.find("map 40x30, ground theme \"earth\" with 4 textures"), std::string::npos) << created.out;
    // Only the presence of the height map is tested here. That it can be read is left to the
    // "check" run below.
    EXPECT_FALSE(vntest::readFile(out + "/heightmap.png").empty());
    const std::string xml = vntest::readFile(out + "/map.xml");
    EXPECT_NE(xml.find("GroundTheme=\"earth\""), std::string::npos);

    auto checked = vntest::runProgram({VNMAPTOOL, "check", out}, sampleEnv(home));
    EXPECT_EQ(checked.exitCode, 0) << checked.err;
    EXPECT_NE(checked.out.find("map 40x30"), std::string::npos);
}

// A user copies the installed "earth" theme into their own data folder
// (the same relative path) and gives it an identifier of its own: both
// themes are there. A copy that keeps the identifier replaces the installed
// theme, which is named as not inserted.
TEST(VnMapTool, AUsersThemeOfTheSamePathLeavesTheInstalledOne)
{
    // Below VN_DATA_DIR this is the same relative path as the copy gets below XDG_DATA_HOME.
    const std::string installed = std::string(std::getenv("VN_DATA_DIR")) + "/vorna/themes/grounds/earth";
    // The themes text is compared with the whole output, so an extra theme, a missing one or a
    // changed order fails the case.
    const struct {
        const char* identifier;
        const char* themes;
        bool warning;
    } cases[] = {
        {"myearth", "earth: 4 textures\nfrost: 2 textures\nmyearth: 4 textures\n", false},
        {"earth", "earth: 4 textures\nfrost: 2 textures\n", true},
    };
    for (const auto& c : cases) {
        // A new home for each case, so that "myearth" from the first is not found in the second.
        vntest::TempDir home;
        const std::string grounds = home.file("data/vorna/themes/grounds");
        // The parent folder must exist, but "earth" in it must not: cp -r would then put the copy
        // inside that folder instead of giving it the name.
        ASSERT_EQ(vntest::runProgram({"mkdir", "-p", grounds}).exitCode, 0);
        ASSERT_EQ(vntest::runProgram({"cp", "-r", installed, grounds + "/earth"}).exitCode, 0);
        ASSERT_EQ(vntest::runProgram({"sed", "-i", std::string("s/^Identifier=.*/Identifier=") + c.identifier + "/",
                                      grounds + "/earth/index.ground"}).exitCode, 0);

        auto themes = vntest::runProgram({VNMAPTOOL, "themes"}, sampleEnv(home));
        EXPECT_EQ(themes.exitCode, 0) << themes.err;
        EXPECT_EQ(themes.out, c.themes) << c.identifier;
        // The path is that of the installed theme, not of the user's copy: the user's theme was
        // taken first and the installed one came too late.
        const std::string notInserted = "unable to insert theme " + installed + "/index.ground";
        // Comparing two truth values demands the warning in the second case and its absence in the
        // first.
        EXPECT_EQ(themes.err.find(notInserted) != std::string::npos, c.warning) << themes.err;

        // In the second case both identifiers are "earth", so the same map is created twice and
        // the second run has to succeed in a folder that is already filled.
        for (const char* id : {"earth", c.identifier}) {
            const std::string out = home.file(std::string("map-") + id);
            auto created = vntest::runProgram({VNMAPTOOL, "create", "16", "16", id, out}, sampleEnv(home));
            EXPECT_EQ(created.exitCode, 0) << id << ": " << created.err;
            EXPECT_NE(vntest::readFile(out + "/map.xml").find(std::string("GroundTheme=\"") + id + "\""),
                      std::string::npos) << id;
        }
    }
}

// A user puts an image of their own in place of a map's height map: the
// inputs the fuzzer found are refused with their reasons, whatever rows they
// claim, and a map with its own height map still checks.
TEST(VnMapTool, ChecksAHeightMapTheUserPutInPlace)
{
    vntest::TempDir home;
    const std::string kept = std::string(std::getenv("VN_SOURCE_DIR")) + "/fuzz/regressions/heightmap_image/";
    // A map of 10 cells has 11 corners along each side, hence the 11 rows asked for. The entry
    // without an image leaves the height map the tool wrote.
    const struct {
        const char* image;
        int exitCode;
        const char* message;
    } cases[] = {
        {"top-down-bmp-claiming-134217728-rows.bmp", 1, "invalid height of heightmap: 134217728 must be: 11"},
        {"top-down-bmp-one-pixel-wide-claiming-134217728-rows.bmp", 1,
         "invalid height of heightmap: 134217728 must be: 11"},
        {"palette-bmp-cut-in-its-pixels.bmp", 1, "incomplete heightmap: the image does not hold all its pixels"},
        {nullptr, 0, "map 10x10"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const std::string out = home.file("map");
        // All cases share one folder. Removing it first makes each case start from a map just
        // written, not from the image the case before put there.
        ASSERT_EQ(vntest::runProgram({"rm", "-rf", out}).exitCode, 0);
        ASSERT_EQ(vntest::runProgram({VNMAPTOOL, "create", "10", "10", "earth", out}, sampleEnv(home)).exitCode, 0);
        if (c.image) {
            // The BMP takes the name heightmap.png. The row count in the expected message comes
            // from the image itself, so its content is read in spite of the ending.
            ASSERT_EQ(vntest::runProgram({"cp", kept + c.image, out + "/heightmap.png"}).exitCode, 0);
        }
        auto checked = vntest::runProgram({VNMAPTOOL, "check", out}, sampleEnv(home));
        ASSERT_TRUE(checked.exited);
        EXPECT_EQ(checked.exitCode, c.exitCode) << checked.err;
        // A refusal gives its reason on stderr, a good map is described on stdout.
        EXPECT_NE((c.exitCode ? checked.err : checked.out).find(c.message), std::string::npos) << checked.err;
        if (c.exitCode) {
            EXPECT_NE(checked.err.find("does not hold a valid map"), std::string::npos) << checked.err;
        }
    }
}

// The exit code tells two kinds of failure apart: 2 for a command line that makes no sense, 1 for
// a request that was understood but cannot be met.
TEST(VnMapTool, RefusesBadRequests)
{
    vntest::TempDir home;
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        const char* message;
    };
    // A width of 9 is one below the smallest allowed, so it parses as a number and fails later
    // than "ten" does.
    const Case cases[] = {
        {{VNMAPTOOL}, 2, "usage:"},
        {{VNMAPTOOL, "create", "9", "30", "earth", home.file("a")}, 1, "could not create a 9x30 map"},
        {{VNMAPTOOL, "create", "ten", "30", "earth", home.file("a")}, 2, "must be numbers"},
        {{VNMAPTOOL, "create", "10", "30", "moon", home.file("a")}, 1, "no ground theme \"moon\""},
        {{VNMAPTOOL, "check", home.file("nothing")}, 1, "cannot read"},
    };
    for (const Case& c : cases) {
        auto r = vntest::runProgram(c.args, sampleEnv(home));
        ASSERT_TRUE(r.exited);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

} // namespace
