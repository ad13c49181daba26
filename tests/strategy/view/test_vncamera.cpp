/*
 * Pins down the arithmetic of the strategy view's cameras and of the timed movements that run on
 * them. The camera tests set a look-at point, rotation, height and radius, then read back the eye
 * and up vectors, which are recomputed when a read finds the changed flag set. The movement tests
 * record differences on the camera's own auto camera, commit them over a number of ticks and call
 * advance once per tick until no time remains. Others save and load a camera as XML and read its
 * limits from a configuration, inside a sandboxed configuration directory.
 */
#include "vnautocamera.h"
#include "vnautogamecamera.h"
#include "vncamera.h"
#include "vnconfigfile.h"
#include "vngamecamera.h"
#include "vnglobal.h"
#include "vornaconfig.h"

#include "harness/debugcapture.h"
#include "harness/tempdir.h"

#include <QDomDocument>
#include <QFile>
#include <gtest/gtest.h>
#include <cmath>
#include <limits>

namespace {

// Compares component by component with a tolerance of 1e-4, so rounding from sines and cosines
// does not fail a case. The text passed as what is the only hint at which table row failed.
void expectVector(const VnVector3& v, float x, float y, float z, const char* what)
{
    EXPECT_NEAR(v.x(), x, 1e-4) << what;
    EXPECT_NEAR(v.y(), y, 1e-4) << what;
    EXPECT_NEAR(v.z(), z, 1e-4) << what;
}

TEST(VnGameCamera, EyeAndUp)
{
    // The eye is the look-at point plus a horizontal offset of radius length and the height, which
    // is 8 on a new camera. For rotation 90, radius 5 and look-at (1, 2, 3) the offset is (5, 0),
    // giving the eye (6, 2, 11). Up is the same offset negated, (-5, 0, 0), so a radius of 0 would
    // leave no up direction; hence the floor of 0.02.
    const struct {
        const char* what;
        float rotation, radius;
        VnVector3 lookAt;
        VnVector3 eye, up;
    } cases[] = {
        {"new camera", 0, 5, VnVector3(0, 0, 0), VnVector3(0, -5, 8), VnVector3(0, 5, 0)},
        {"rotation 90", 90, 5, VnVector3(1, 2, 3), VnVector3(6, 2, 11), VnVector3(-5, 0, 0)},
        {"rotation 180", 180, 5, VnVector3(1, 2, 3), VnVector3(1, 7, 11), VnVector3(0, -5, 0)},
        {"radius 0.01 counts as 0.02", 0, 0.01f, VnVector3(0, 0, 0), VnVector3(0, -0.02f, 8), VnVector3(0, 0.02f, 0)},
        {"radius 0 counts as 0.02", 0, 0, VnVector3(0, 0, 0), VnVector3(0, -0.02f, 8), VnVector3(0, 0.02f, 0)},
    };
    for (const auto& c : cases) {
        VnGameCamera camera;
        camera.setLookAt(c.lookAt);
        camera.setRotation(c.rotation);
        camera.setRadius(c.radius);
        expectVector(camera.cameraPos(), c.eye.x(), c.eye.y(), c.eye.z(), c.what);
        expectVector(camera.up(), c.up.x(), c.up.y(), c.up.z(), c.what);
        // The floor applies to the computed vectors alone: the stored radius still reads 0 or
        // 0.01.
        EXPECT_EQ(camera.radius(), c.radius) << c.what;
        // Reading the vectors above did the pending update and cleared the flag, so this check has
        // to come after them.
        EXPECT_FALSE(camera.isChanged()) << c.what;
    }
}

TEST(VnGameCamera, ChangeZAndRadius)
{
    // changeZ keeps the height within 4 to 50 and scales the radius by new height over old: from 8
    // to 10 the radius 5 becomes 5 * 10 / 8 = 6.25, and at the limit of 50 it becomes 31.25. For
    // changeRadius a difference of 10 adds 1, and the result stops at 0 below and, in this setup,
    // at 8 above.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        const char* what;
        bool radiusChange;
        float startZ, diff, posZ, radius;
    } cases[] = {
        {"changeZ 2", false, 8, 2, 10, 6.25f},
        {"changeZ 100", false, 8, 100, 50, 31.25f},
        {"changeZ -10", false, 8, -10, 4, 2.5f},
        // A height of 0 or not a number keeps the radius.
        {"changeZ from 0", false, 0, 2, 4, 5},
        {"changeRadius 10", true, 8, 10, 8, 6},
        {"changeRadius 1000", true, 8, 1000, 8, 8},
        {"changeRadius -1000", true, 8, -1000, 8, 0},
    };
    for (const auto& c : cases) {
        VnGameCamera camera;
        // setPosZ takes the 0 of the fourth row as it is, although changeZ would not go below 4.
        camera.setPosZ(c.startZ);
        if (c.radiusChange)
            camera.changeRadius(c.diff);
        else
            camera.changeZ(c.diff);
        EXPECT_FLOAT_EQ(camera.posZ(), c.posZ) << c.what;
        EXPECT_FLOAT_EQ(camera.radius(), c.radius) << c.what;
    }
    VnGameCamera camera;
    // A ratio taken from this height would turn the radius, and with it the eye, into not-a-number
    // for good. The radius has to stay 5.
    camera.setPosZ(nan);
    camera.changeZ(1);
    EXPECT_FLOAT_EQ(camera.radius(), 5);
    EXPECT_TRUE(std::isfinite(camera.cameraPos().x()));
}

TEST(VnGameCamera, RotationWrapsOnce)
{
    // At most one full turn is added or taken off: 725 becomes 365 and -400 becomes -40, both
    // still outside the circle. Exactly 360 is left alone.
    const struct {
        float set, result;
    } cases[] = {{370, 10}, {-10, 350}, {725, 365}, {360, 360}, {0, 0}, {-400, -40}};
    for (const auto& c : cases) {
        VnGameCamera camera;
        camera.setRotation(c.set);
        EXPECT_FLOAT_EQ(camera.rotation(), c.result) << c.set;
    }
    VnGameCamera camera;
    camera.setRotation(350);
    camera.changeRotation(20);
    EXPECT_FLOAT_EQ(camera.rotation(), 10);
}

TEST(VnGameCamera, LookAtStaysInsideTheMoveRect)
{
    // The rectangle allows x from 0 to 64 and y from -64 to 0, so (-5, 200) lands on (0, 0).
    // Height is not limited by it: z stays 3, which puts the eye at 3 + 8 = 11.
    VnGameCamera camera(0, 64, -64, 0);
    camera.setLookAt(VnVector3(-5, 200, 3));
    expectVector(camera.lookAt(), 0, 0, 3, "clamped");
    expectVector(camera.cameraPos(), 0, -5, 11, "eye from the clamped point");
    VnCamera plain;
    plain.setLookAt(VnVector3(-5, 200, 3));
    expectVector(plain.lookAt(), -5, 200, 3, "plain cameras are not clamped");
}

TEST(VnGameCamera, GluLookAtLastsUntilTheNextChange)
{
    VnGameCamera camera;
    camera.setGluLookAt(VnVector3(1, 1, 1), VnVector3(0, 0, 0), VnVector3(0, 0, 1));
    // The new camera's changed flag is still set: the update wins.
    expectVector(camera.cameraPos(), 0, -5, 8, "recomputed");
    // The read above cleared the flag, so the same call now sticks until a setter raises the flag
    // again.
    camera.setGluLookAt(VnVector3(1, 1, 1), VnVector3(0, 0, 0), VnVector3(0, 0, 1));
    expectVector(camera.cameraPos(), 1, 1, 1, "kept");
    camera.setRadius(2);
    expectVector(camera.cameraPos(), 0, -2, 8, "recomputed after a change");
}

// Gives each test a configuration directory of its own holding a copy of the debug areas file. The
// sandbox is a member, so it exists before SetUp copies into it.
class CameraXmlTest : public testing::Test
{
protected:
    void SetUp() override
    {
        const QString areas = QString::fromLocal8Bit(qgetenv("VN_DATA_DIR")) + "/config/vndebug.areas";
        QFile::copy(areas, QString::fromStdString(mSandbox.configDir()) + "/vndebug.areas");
    }
    vntest::XdgSandbox mSandbox;
};

TEST_F(CameraXmlTest, RoundTripWithSixSignificantDigits)
{
    // The values are picked to show where the text form loses digits: 1234567 is written as
    // 1.23457e+06, while 12.125 survives whole.
    VnGameCamera camera;
    camera.setLookAt(VnVector3(1.0f / 3.0f, -2.5f, 1234567.0f));
    camera.setPosZ(12.125f);
    camera.setRotation(90.1f);
    camera.setRadius(0.1f);
    QDomDocument doc;
    QDomElement e = doc.createElement(QStringLiteral("Camera"));
    EXPECT_TRUE(camera.saveAsXML(e));
    EXPECT_EQ(e.attribute("LookAtX"), QStringLiteral("0.333333"));
    EXPECT_EQ(e.attribute("LookAtY"), QStringLiteral("-2.5"));
    EXPECT_EQ(e.attribute("LookAtZ"), QStringLiteral("1.23457e+06"));
    EXPECT_EQ(e.attribute("PosZ"), QStringLiteral("12.125"));
    EXPECT_EQ(e.attribute("Rotation"), QStringLiteral("90.1"));
    EXPECT_EQ(e.attribute("Radius"), QStringLiteral("0.1"));

    VnGameCamera loaded;
    DebugCapture capture;
    EXPECT_TRUE(loaded.loadFromXML(e));
    EXPECT_TRUE(capture.lines().isEmpty());
    // The expected value is the one that was written, not 1/3, which differs by more than this
    // comparison allows.
    EXPECT_FLOAT_EQ(loaded.lookAt().x(), 0.333333f);
    EXPECT_FLOAT_EQ(loaded.posZ(), 12.125f);
    EXPECT_FLOAT_EQ(loaded.rotation(), 90.1f);
    EXPECT_FLOAT_EQ(loaded.radius(), 0.1f);
    // Loading raises the flag, so the next read of the eye uses the loaded values.
    EXPECT_TRUE(loaded.isChanged());
}

TEST_F(CameraXmlTest, MissingAttributesAreReported)
{
    QDomDocument doc;
    QDomElement e = doc.createElement(QStringLiteral("Camera"));
    // LookAtY is the one usable attribute. Rotation is present but does not parse, which is
    // handled like the absent ones.
    e.setAttribute(QStringLiteral("LookAtY"), QStringLiteral("7"));
    e.setAttribute(QStringLiteral("Rotation"), QStringLiteral("x"));
    VnGameCamera camera;
    camera.setRotation(400); // not wrapped when loaded
    DebugCapture capture;
    EXPECT_TRUE(camera.loadFromXML(e));
    const QStringList lines = capture.lines();
    const char* expected[] = {"Invalid value for LookAtX tag", "Invalid value for LookAtZ tag",
                              "Invalid value for PosZ tag", "Invalid value for Rotation tag",
                              "Invalid value for Radius tag"};
    // The loop below indexes five lines, so a different count must end the test here. The messages
    // come in the order the attributes are read.
    ASSERT_EQ(lines.count(), 5);
    for (int i = 0; i < 5; i++) {
        EXPECT_TRUE(lines.at(i).endsWith(QLatin1String(expected[i]))) << lines.at(i).toStdString();
        EXPECT_TRUE(lines.at(i).contains(QLatin1String("ERROR: ["))) << lines.at(i).toStdString();
        EXPECT_TRUE(lines.at(i).contains(QLatin1String("::loadFromXML(const QDomElement&)] "))) << lines.at(i).toStdString();
    }
    // An unreadable value becomes 0 instead of keeping what the camera had: the height drops from
    // 8, the radius from 5 and the rotation from its set value.
    expectVector(camera.lookAt(), 0, 7, 0, "look-at");
    EXPECT_EQ(camera.posZ(), 0);
    EXPECT_EQ(camera.rotation(), 0);
    EXPECT_EQ(camera.radius(), 0);
}

TEST(VnGameCamera, ConfigEntries)
{
    // The sandbox comes first so that the configuration is created inside it. The application
    // configuration is reset before and after, which keeps this test's entries apart from those of
    // its neighbours.
    vntest::XdgSandbox sandbox;
    VnConfigFile::resetApplicationConfig();
    VnGlobal::initStatic();
    auto* config = new VornaConfig();
    VnGlobal::mVnGlobal->setPointer(config, GlobalConfig);
    EXPECT_FLOAT_EQ(VnGameCamera::minCameraZ(), 4);
    EXPECT_FLOAT_EQ(VnGameCamera::maxCameraZ(), 50);
    EXPECT_FLOAT_EQ(VnGameCamera::maxCameraRadius(), 80);
    EXPECT_TRUE(config->hasKey(QStringLiteral("CameraMinZ")));
    // Unregister before deleting, or the global object would be left pointing at freed memory.
    VnGlobal::mVnGlobal->setPointer(nullptr, GlobalConfig);
    delete config;
    VnConfigFile::resetApplicationConfig();
}

// The share of the whole change that each step of a movement applies.
std::vector<float> shares(int mode, int steps)
{
    VnCamera camera;
    VnAutoCamera* a = camera.autoCamera();
    a->setMoveMode(VnAutoCamera::MoveMode(mode));
    // A total change of 1 along x makes the distance moved in a step equal to that step's share.
    a->changeLookAt(VnVector3(1, 0, 0));
    a->commitChanges(steps);
    std::vector<float> result;
    float last = 0;
    // The difference is cleared after the last step, so shares are read
    // from the look-at point.
    for (int i = 0; i < steps; i++) {
        a->advance();
        result.push_back(camera.lookAt().x() - last);
        last = camera.lookAt().x();
    }
    EXPECT_EQ(a->remainingTime(), 0);
    EXPECT_EQ(a->commitTime(), 0);
    EXPECT_NEAR(camera.lookAt().x(), 1.0f, 1e-5);
    return result;
}

TEST(VnAutoCamera, Shares)
{
    // Mode 2 follows (1 - cos(pi * t)) / 2: a quarter of the way gives 0.146 and half gives 0.5,
    // so the second step adds 0.354. Mode 4 follows sin(pi * t / 2), which reaches 0.707 halfway
    // and leaves 0.293.
    const struct {
        int mode, steps;
        std::vector<float> shares;
    } cases[] = {
        {1, 4, {0.25f, 0.25f, 0.25f, 0.25f}},
        {2, 2, {0.5f, 0.5f}},
        {2, 4, {0.146f, 0.354f, 0.354f, 0.146f}},
        {4, 2, {0.707f, 0.293f}},
        {3, 2, {0.5f, 0.5f}}, // unknown modes move linearly
        {2, 0, {1.0f}},       // 0 ticks: everything at once
    };
    for (const auto& c : cases) {
        // With no steps shares() would never enter its loop and return an empty list. The change
        // is applied by commitChanges itself, without an advance.
        if (c.steps == 0) {
            VnCamera camera;
            camera.autoCamera()->setMoveMode(VnAutoCamera::MoveMode(c.mode));
            camera.autoCamera()->changeLookAt(VnVector3(1, 0, 0));
            camera.autoCamera()->commitChanges(0);
            EXPECT_NEAR(camera.lookAt().x(), 1.0f, 1e-5);
            EXPECT_EQ(camera.autoCamera()->remainingTime(), 0);
            EXPECT_EQ(camera.autoCamera()->commitTime(), 0);
            continue;
        }
        const std::vector<float> got = shares(c.mode, c.steps);
        ASSERT_EQ(got.size(), c.shares.size());
        for (size_t i = 0; i < got.size(); i++)
            EXPECT_NEAR(got[i], c.shares[i], 1e-3) << "mode " << c.mode << " steps " << c.steps << " step " << i;
    }
}

TEST(VnAutoCamera, ZeroDifferenceEndsAtOnce)
{
    // Three ticks are committed but nothing is to change, so one advance drops the remaining time
    // to 0 instead of 2.
    VnCamera camera;
    camera.autoCamera()->commitChanges(3);
    camera.autoCamera()->advance();
    EXPECT_EQ(camera.autoCamera()->remainingTime(), 0);
    EXPECT_EQ(camera.autoCamera()->commitTime(), 0);
}

TEST(VnAutoGameCamera, RotationOnlyMovementRunsToTheEnd)
{
    VnGameCamera camera;
    camera.setRotation(350);
    auto* a = static_cast<VnAutoGameCamera*>(camera.autoCamera());
    // The difference is 370 - 350 = 20, or 10 per tick. The camera passes through 360, which does
    // not wrap, and then 370, which wraps to 10. A movement with nothing but a rotation must not
    // be taken for an empty one and end early.
    a->setRotation(370);
    a->commitChanges(2);
    a->advance();
    EXPECT_FLOAT_EQ(camera.rotation(), 360);
    EXPECT_EQ(a->remainingTime(), 1);
    a->advance();
    EXPECT_FLOAT_EQ(camera.rotation(), 10);
    EXPECT_EQ(a->remainingTime(), 0);
    EXPECT_EQ(a->rotationDiff(), 0);

    // Not the short way round.
    a->setRotation(10);
    EXPECT_FLOAT_EQ(a->rotationDiff(), 0);
    camera.setRotation(350);
    a->setRotation(10);
    EXPECT_FLOAT_EQ(a->rotationDiff(), -340);
}

TEST(VnAutoGameCamera, HeightRadiusAndClamping)
{
    VnGameCamera camera(0, 64, -64, 0);
    auto* a = static_cast<VnAutoGameCamera*>(camera.autoCamera());
    // The radius follows the height as in the camera's changeZ: 5 * 10 / 8 - 5 = 1.25. It is
    // worked out from the camera's state at the time of the call.
    a->changeZ(2);
    EXPECT_FLOAT_EQ(a->posZDiff(), 2);
    EXPECT_FLOAT_EQ(a->radiusDiff(), 1.25f);
    a->setLookAt(VnVector3(100, -100, 0));
    a->commitChanges(4);
    for (int i = 0; i < 4; i++)
        a->advance();
    EXPECT_FLOAT_EQ(camera.posZ(), 10);
    EXPECT_FLOAT_EQ(camera.radius(), 6.25f);
    expectVector(camera.lookAt(), 64, -64, 0, "clamped at the border");
    // Scripted heights are not bounded.
    a->setPosZ(100);
    // Zero ticks apply the height at once, and 100 goes through although changeZ would stop at 50.
    a->commitChanges(0);
    EXPECT_FLOAT_EQ(camera.posZ(), 100);
    // A height of 0 keeps the radius.
    camera.setPosZ(0);
    a->changeZ(3);
    EXPECT_FLOAT_EQ(a->radiusDiff(), 0);
}

TEST(VnCamera, AssignmentCopiesThePendingMovement)
{
    VnGameCamera a;
    auto* auto1 = static_cast<VnAutoGameCamera*>(a.autoCamera());
    auto1->setRadius(9);
    auto1->commitChanges(3);
    VnGameCamera b;
    b = a;
    // Sharing one auto camera would let a movement of the copy drive the original. The copy needs
    // its own, pointing back at b, with the difference of 9 - 5 = 4 and the three ticks still to
    // run.
    ASSERT_NE(b.autoCamera(), a.autoCamera());
    EXPECT_EQ(b.autoCamera()->camera(), &b);
    EXPECT_EQ(b.autoCamera()->remainingTime(), 3);
    for (int i = 0; i < 3; i++)
        b.autoCamera()->advance();
    EXPECT_FLOAT_EQ(b.radius(), 9);
    EXPECT_FLOAT_EQ(a.radius(), 5);
}

} // namespace
