// The model picture tool end to end, on the private X server of the GL tests.
#include "vnmodelgen.h"

#include "harness/childprocess.h"
#include "harness/tempdir.h"

#include <QColor>
#include <QFileInfo>
#include <QImage>
#include <gtest/gtest.h>

namespace {

class ModelShot : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(vnmodelgen::writeUnitModels(dir.file("models"))); }
    vntest::ChildResult run(std::vector<std::string> args)
    {
        args.insert(args.begin(), VN_MODELSHOT);
        return vntest::runProgram(args);
    }
    vntest::TempDir dir;
};

TEST_F(ModelShot, DrawsTheTeamColourIntoAPicture)
{
    const std::string out = dir.file("tank.png");
    const vntest::ChildResult r =
        run({ "--team", "#0000ff", "--size", "64", "--frame", "3", dir.file("models/tank.3ds"), out });
    ASSERT_TRUE(r.exited) << r.err;
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("frame 3, level 0"), std::string::npos) << r.out;
    const QImage image(QString::fromStdString(out));
    ASSERT_EQ(image.size(), QSize(128, 64));
    int team = 0;
    for (int y = 0; y < image.height(); y++) {
        for (int x = 0; x < image.width(); x++)
            team += QColor(image.pixel(x, y)) == QColor(0, 0, 255);
    }
    EXPECT_GT(team, 10);
}

// The tank with spot lights that cast projector maps, as lib3ds saves them
// (the chunk it gives a projector map's name is too short for the name):
// the game reads no lights of a model, so it is drawn as the tank alone.
TEST_F(ModelShot, ATankWithSpotLightsOfProjectorMapsIsDrawnAsTheTank)
{
    const std::string lit = dir.file("lit.3ds");
    ASSERT_TRUE(vnmodelgen::writeLitModel(lit));
    QImage pictures[2];
    const std::string models[2] = { dir.file("models/tank.3ds"), lit };
    for (int i = 0; i < 2; i++) {
        const std::string out = dir.file("shot" + std::to_string(i) + ".png");
        const vntest::ChildResult r = run({ "--size", "64", "--frame", "2", models[i], out });
        ASSERT_TRUE(r.exited) << r.err;
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.err.find("Can't load"), std::string::npos) << r.err;
        pictures[i] = QImage(QString::fromStdString(out));
    }
    ASSERT_EQ(pictures[1].size(), QSize(128, 64));
    EXPECT_TRUE(pictures[0] == pictures[1]);
}

TEST_F(ModelShot, BadArgumentsAreRefusedWithAMessage)
{
    const struct {
        std::vector<std::string> args;
        int code;
        const char* message;
    } cases[] = {
        { { "only-one.3ds" }, 2, "expected a model file and an image file" },
        { { "--lod", "5", "a.3ds", "b.png" }, 2, "--lod needs a number from 0 to 4" },
        { { "--team", "nocolour", "a.3ds", "b.png" }, 2, "--team needs a colour" },
        { { "/nonexistent/a.3ds", "b.png" }, 1, "no such model file: /nonexistent/a.3ds" },
        { { "--frame", "9", "MODELS/tank.3ds", "OUT" }, 1, "has no frame 9 (it has 4)" },
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = c.args;
        for (std::string& a : args) {
            if (a == "MODELS/tank.3ds")
                a = dir.file("models/tank.3ds");
            if (a == "OUT")
                a = dir.file("never.png");
        }
        const vntest::ChildResult r = run(args);
        ASSERT_TRUE(r.exited) << r.err;
        EXPECT_EQ(r.exitCode, c.code) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

// Files that made the tool crash inside lib3ds, found by fuzzing: each is
// refused with its reason and the tool ends with status 1, writing nothing.
TEST_F(ModelShot, FilesThatCrashedLib3dsAreRefusedWithTheirReason)
{
    const struct {
        const char* file;
        const char* reason;
    } cases[] = {
        { "crash-nested-keyframes-in-a-node.3ds", "node 0 names itself as its parent" },
        { "crash-self-parent-then-nested-keyframes.3ds", "node 3 names itself as its parent" },
        { "abort-position-keys-past-the-end.3ds", "track with 400 keys in 2400 bytes" },
    };
    for (const auto& c : cases) {
        const std::string model = std::string(VN_FUZZ_REGRESSIONS "/model_3ds/") + c.file;
        const std::string out = dir.file("never.png");
        const vntest::ChildResult r = run({ model, out });
        ASSERT_TRUE(r.exited) << c.file << ": " << r.err;
        EXPECT_EQ(r.exitCode, 1) << c.file << ": " << r.err;
        EXPECT_NE(r.err.find("Can't load " + model), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(model + ": " + c.reason), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("has no frame 0 (it has 0)"), std::string::npos) << r.err;
        EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(out))) << c.file;
    }
}

} // namespace
