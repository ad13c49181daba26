// The script's camera and light functions over a real game view (on the
// harness's private X server), directly and from a script.
#include "scriptfixture.h"

#include "vnautogamecamera.h"
#include "vngamecamera.h"
#include "vnglobal.h"
#include "vnitemlist.h"
#include "vnlight.h"
#include "vornabigdisplaybase.h"
#include "vornaconfig.h"
#include "vornadata.h"
#include "vornaprofiling.h"
#include "vornascript.h"

#include "harness/debugcapture.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// Compares with the tolerance of EXPECT_FLOAT_EQ. All three components are checked even if the
// first one differs.
void expectVector(const VnVector3& v, float x, float y, float z)
{
    EXPECT_FLOAT_EQ(v.x(), x);
    EXPECT_FLOAT_EQ(v.y(), y);
    EXPECT_FLOAT_EQ(v.z(), z);
}

// The error lines without the program name and level in front.
QStringList errors(DebugCapture& capture)
{
    QStringList out;
    // Lines of other levels are dropped; the cut of seven characters is the length of "ERROR: ",
    // so each result begins with the bracketed signature.
    for (const QString& l : capture.lines().filter(QStringLiteral("ERROR: [")))
        out << l.mid(l.indexOf(QLatin1String("ERROR: ")) + 7);
    return out;
}

// Gives each test a fresh view and an engine that directs it, with the camera looking at (10, 20,
// 0).
class ScriptView : public testing::Test
{
protected:
    // The globals are function-local statics: built once, and still there when the last view is
    // destroyed. They are initialised together after all four exist.
    static void SetUpTestSuite()
    {
        static VnGlobalConfigObject config;
        static VnGlobalObject<VornaProfiling> profiling(GlobalProfiling, false);
        static VnGlobalObject<VnItemListHandler> handler(GlobalItemListHandler, true);
        static VnGlobalObject<VornaData> data(GlobalData, true);
        VnGlobal::mVnGlobal->initGlobalObjects();
    }

    void SetUp() override
    {
        mView = std::make_unique<VornaBigDisplayBase>(nullptr);
        // Nothing below works without a usable view, so the test ends here if it could not be
        // created.
        ASSERT_TRUE(mView->isValid());
        mScript.reset(VornaScript::newScriptParser(VornaScript::Python, nullptr));
        mScript->setDisplay(mView.get());
        VnGameCamera start;
        start.setLookAt(VnVector3(10.0f, 20.0f, 0.0f));
        mView->setCamera(start);
        // Read back through the script, so the tests compare with what cameraPos() really reports
        // at the start.
        mStart = mScript->cameraPos();
    }

    // Declared before the engine and so destroyed after it: the engine does not lose its view
    // while it is being taken down.
    std::unique_ptr<VornaBigDisplayBase> mView;
    std::unique_ptr<VornaScript> mScript;
    VnVector3 mStart;
};

TEST_F(ScriptView, CameraTargetsWaitForTheCommit)
{
    DebugCapture capture;
    const float rotation = mScript->cameraRotation();
    mScript->moveCamera(VnVector3(30.0f, 40.0f, 0.0f));
    mScript->setCameraRotation(rotation + 90.0f);
    mScript->setCameraZ(12.0f);
    // The three calls above only note targets; the camera itself must not have moved yet.
    expectVector(mScript->cameraPos(), mStart.x(), mStart.y(), mStart.z());
    EXPECT_FLOAT_EQ(mScript->cameraRotation(), rotation);

    mScript->commitCameraChanges(0);
    // With 0 ticks the targets apply at once. The 12 set as the camera's z shows up in cameraZ()
    // only; the z of the point looked at stays as it was.
    expectVector(mScript->cameraPos(), 30.0f, 40.0f, mStart.z());
    EXPECT_FLOAT_EQ(mScript->cameraRotation(), rotation + 90.0f);
    EXPECT_FLOAT_EQ(mScript->cameraZ(), 12.0f);
    EXPECT_TRUE(errors(capture).isEmpty());
}

TEST_F(ScriptView, LaterLookAtTargetReplacesTheEarlier)
{
    mScript->moveCamera(VnVector3(500.0f, 500.0f, 0.0f));
    // The step counts from where the camera is, not from the pending target: 10 + 2 and 20 - 3
    // give (12, 17), not (502, 497).
    mScript->moveCameraBy(VnVector3(2.0f, -3.0f, 0.0f));
    // A negative number of ticks acts like 0: the new position can be read right after the call.
    mScript->commitCameraChanges(-1);
    expectVector(mScript->cameraPos(), mStart.x() + 2.0f, mStart.y() - 3.0f, mStart.z());
}

TEST_F(ScriptView, FlightOverTicks)
{
    mScript->setCameraMoveMode(0);
    mScript->setCameraRadius(mScript->cameraRadius() + 8.0f);
    // Still the old radius, as the target is not committed yet; the final check adds the 8 to this
    // value.
    const float radius = mScript->cameraRadius();
    mScript->commitCameraChanges(4);
    EXPECT_FLOAT_EQ(mScript->cameraRadius(), radius);
    // Each advance() is one tick, so the fourth must land exactly on the target.
    for (int i = 0; i < 4; i++)
        mScript->autoCamera()->advance();
    EXPECT_FLOAT_EQ(mScript->cameraRadius(), radius + 8.0f);
}

TEST_F(ScriptView, LightsUntilThePoolIsExhausted)
{
    DebugCapture capture;
    QList<int> ids;
    for (int id = mScript->addLight(); id >= 0; id = mScript->addLight()) {
        ids.append(id);
        // Stops the loop if addLight() never reports an exhausted pool.
        ASSERT_LE(ids.count(), 64);
    }
    ASSERT_FALSE(ids.isEmpty());
    EXPECT_FALSE(ids.contains(0));  // the view's main light
    // With the pool full, the freed id is the only one available, so the next addLight() must
    // return it and the one after must fail.
    const int freed = ids.at(ids.count() / 2);
    mScript->removeLight(freed);
    EXPECT_EQ(mScript->addLight(), freed);
    EXPECT_EQ(mScript->addLight(), -1);

    const int id = ids.first();
    // A new light starts switched off, so a script can set it up before it shows.
    EXPECT_FALSE(mScript->lightEnabled(id));
    mScript->setLightEnabled(id, true);
    EXPECT_TRUE(mScript->lightEnabled(id));
    mScript->setLightDiffuse(id, VnVector4(0.5f, 0.25f, 1.0f, 1.0f));
    EXPECT_FLOAT_EQ(mScript->lightDiffuse(id).y(), 0.25f);
    mScript->setLightAttenuation(id, VnVector3(1.0f, 0.5f, 0.0f));
    expectVector(mScript->lightAttenuation(id), 1.0f, 0.5f, 0.0f);
    // Running out of lights is reported by the -1 alone and writes no error line.
    EXPECT_TRUE(errors(capture).isEmpty()) << errors(capture).join('\n').toStdString();
}

TEST_F(ScriptView, UnknownLightWritesOneLine)
{
    DebugCapture capture;
    const VnVector4 pos = mScript->lightPos(55);
    EXPECT_FLOAT_EQ(pos.x() + pos.y() + pos.z() + pos.w(), 0.0f);
    mScript->setLightEnabled(55, true);
    // Reading and writing an unknown light are both logged, one line per call and in call order.
    EXPECT_EQ(errors(capture), QStringList({"[VnVector4 VornaScript::lightPos(int)] No light with id 55",
                                            "[void VornaScript::setLightEnabled(int, bool)] No light with id 55"}));
}

// Only the engine handed a view directs one, and a view that is gone is
// forgotten: its camera and light functions then say so once each.
TEST_F(ScriptView, EngineWithoutItsViewWritesOneLinePerCall)
{
    std::unique_ptr<VornaScript> other(VornaScript::newScriptParser(VornaScript::Python, nullptr));
    EXPECT_EQ(other->display(), nullptr);
    EXPECT_EQ(mScript->display(), mView.get());
    // The engine is not told about this. It has to notice by itself that the view is destroyed, or
    // display() would return a dangling pointer.
    mView.reset();
    EXPECT_EQ(mScript->display(), nullptr);

    DebugCapture capture;
    // An engine that never had a view and one that lost it behave alike: a zero position, no
    // light, and two lines each.
    for (VornaScript* engine : {other.get(), mScript.get()}) {
        expectVector(engine->cameraPos(), 0.0f, 0.0f, 0.0f);
        EXPECT_EQ(engine->addLight(), -1);
    }
    EXPECT_EQ(errors(capture), QStringList({"[VnGameCamera* VornaScript::camera()] NULL display",
                                            "[int VornaScript::addLight()] NULL display",
                                            "[VnGameCamera* VornaScript::camera()] NULL display",
                                            "[int VornaScript::addLight()] NULL display"}));
}

TEST_F(ScriptView, ScriptDrivesTheView)
{
    vntest::TempDir dir;
    std::unique_ptr<VornaScript> engine(VornaScript::newScriptParser(VornaScript::Python, nullptr));
    // A second engine on the same view; it sees the camera that SetUp() placed through the first.
    engine->setDisplay(mView.get());
    engine->execLine(QStringLiteral("import VnScript"));
    auto eval = [&](const std::string& e) { return evaluate(engine.get(), dir, e); };
    EXPECT_EQ(eval("VnScript.cameraPos()"), "[10.0, 20.0, 0.0]");
    EXPECT_EQ(eval("VnScript.moveCamera(1, 2, 0)"), "None");
    EXPECT_EQ(eval("VnScript.commitCameraChanges(0)"), "None");
    EXPECT_EQ(eval("VnScript.cameraPos()"), "[1.0, 2.0, 0.0]");
    // Kept as text, since it is only pasted into the expressions that follow.
    const std::string id = eval("VnScript.addLight()");
    ASSERT_NE(id, "-1");
    EXPECT_EQ(eval("VnScript.lightEnabled(" + id + ")"), "0");
    // Any number other than 0 switches the light on; the 5 is read back as 1.
    EXPECT_EQ(eval("VnScript.setLightEnabled(" + id + ", 5)"), "None");
    EXPECT_EQ(eval("VnScript.lightEnabled(" + id + ")"), "1");
    EXPECT_EQ(eval("VnScript.setLightPos(" + id + ", (1, 2, 3, 1))"), "None");
    EXPECT_EQ(eval("VnScript.lightPos(" + id + ")"), "(1.0, 2.0, 3.0, 1.0)");
    EXPECT_EQ(eval("VnScript.removeLight(" + id + ")"), "None");
    // The light was on before it was removed, so the 0 shows that its last state is not reported
    // any more.
    EXPECT_EQ(eval("VnScript.lightEnabled(" + id + ")"), "0");
}

} // namespace
