/*
 * Operates the camera pages and the orbiter view the way a user would and checks the VnCamera
 * behind them. Pages are looked up by type inside the tab container and their inputs by index, so
 * the tests depend on the order of the inputs in a page. An edit travels from an input into the
 * camera and from there to the other pages. The orbiter tests feed mouse events straight into the
 * widget or read a pixel back from a drawn frame. Where a test directly changes a camera that is
 * already set, it asks the widget to update before it checks the result.
 */
#include "vncamera.h"
#include "vncamerawidget.h"
#include "vncontext.h"
#include "vnfloatnuminput.h"
#include "vngamecamera.h"
#include "vngamecamerawidget.h"
#include "vnglucamerawidget.h"
#include "vnintnuminput.h"
#include "vnmatrixwidget.h"
#include "vnorbitercamerawidget.h"
#include "vnorbiterwidget.h"
#include "vnplaincamerawidget.h"

#include "harness/debugcapture.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTabWidget>
#include <gtest/gtest.h>
#include <cmath>

#include <GL/gl.h>

// Lets a QVariant hold VnCamera*, the form in which QSignalSpy stores signal arguments. The macro
// specializes a Qt template, so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(VnCamera*)

namespace {

QStringList tabTitles(VnCameraWidget& w)
{
    QStringList titles;
    for (int i = 0; i < w.tabWidget()->count(); i++)
        titles << w.tabWidget()->tabText(i);
    return titles;
}

// The search covers all descendants, not just the current tabs: the game camera page is found even
// while its tab is not shown. The result is null if there is no such page.
template <class Page>
Page* page(VnCameraWidget& w)
{
    return w.findChild<Page*>();
}

// The number inputs of a page, in layout order.
template <class Input>
QList<Input*> inputs(QWidget* page)
{
    // Inputs nested deeper, inside a child widget of the page, are left out so that they cannot
    // shift the indexes the tests use.
    return page->findChildren<Input*>(QString(), Qt::FindDirectChildrenOnly);
}

TEST(VnCameraWidget, TabsPerCameraType)
{
    VnCameraWidget w;
    EXPECT_EQ(w.tabWidget()->count(), 0);
    const QStringList three = {"Orbiter camera", "translate/rotate camera", "gluLookAt camera"};
    const QStringList four = {"Orbiter camera", "Game camera", "translate/rotate camera", "gluLookAt camera"};
    VnCamera plain;
    VnGameCamera game;
    // Going from plain to game and back checks that the game tab is put in at index 1 and taken
    // out again, with the order of the others unchanged.
    const struct {
        VnCamera* camera;
        QStringList titles;
    } steps[] = {{nullptr, three}, {&plain, three}, {&game, four}, {&plain, three}};
    for (const auto& s : steps) {
        w.setCamera(s.camera);
        EXPECT_EQ(tabTitles(w), s.titles);
        // The game page gets null for a plain camera, while the gluLookAt page takes each camera
        // as it is.
        EXPECT_EQ(page<VnGameCameraWidget>(w)->camera(), s.camera == &game ? s.camera : nullptr);
        EXPECT_EQ(page<VnGLUCameraWidget>(w)->camera(), s.camera);
    }
}

TEST(VnCameraWidget, NullCameraOnlyWritesTheMessage)
{
    VnCameraWidget w;
    w.setCamera(nullptr);
    // Capturing starts after setCamera, so only the two edits below can add lines, one for each
    // page.
    DebugCapture capture;
    inputs<VnFloatNumInput>(page<VnGLUCameraWidget>(w)).at(0)->setValue(3.0f);
    inputs<VnFloatNumInput>(page<VnPlainCameraWidget>(w)).at(0)->setValue(3.0f);
    const QStringList lines = capture.lines();
    EXPECT_EQ(lines.filter("NULL pointer: camera()").count(), 2);
}

TEST(VnCameraWidget, SourcePageKeepsItsValues)
{
    VnCameraWidget w;
    VnGameCamera camera(0, 10, -10, 0);
    QList<QSignalSpy*> spies;
    // The spies are attached before setCamera, otherwise signals sent during loading would be
    // missed.
    for (VnCameraConfigWidgetBase* p : w.findChildren<VnCameraConfigWidgetBase*>())
        spies << new QSignalSpy(p, &VnCameraConfigWidgetBase::signalCameraChanged);
    w.setCamera(&camera);
    // Loading never announces a change.
    for (QSignalSpy* s : spies)
        EXPECT_EQ(s->count(), 0);
    qDeleteAll(spies);

    VnGameCameraWidget* gamePage = page<VnGameCameraWidget>(w);
    QList<VnFloatNumInput*> game = inputs<VnFloatNumInput>(gamePage);
    QList<VnFloatNumInput*> glu = inputs<VnFloatNumInput>(page<VnGLUCameraWidget>(w));
    ASSERT_EQ(game.count(), 4); // look-at X, Y, Z, radius
    ASSERT_EQ(glu.count(), 9);
    // 20 lies beyond the camera's x limit of 10. The camera then holds 10, this page still shows
    // 20, and the gluLookAt page shows 10 because it loads from the camera.
    game.at(0)->setValue(20.0f);
    // The camera clamps into its move rectangle; the page keeps what was entered.
    EXPECT_FLOAT_EQ(camera.lookAt().x(), 10.0f);
    EXPECT_FLOAT_EQ(game.at(0)->value(), 20.0f);
    EXPECT_FLOAT_EQ(glu.at(0)->value(), 10.0f);

    // Rotation 270 shows as 180 in the -180..180 input; -90 stores 270.
    VnIntNumInput* rotation = inputs<VnIntNumInput>(gamePage).at(0);
    camera.setRotation(270);
    // setRotation went past the pages, so they must be told to load the camera again.
    w.slotUpdateFromCamera();
    EXPECT_EQ(rotation->value(), 180);
    // The stored angle is wrapped into positive degrees: -90 + 360 = 270.
    rotation->setValue(-90);
    EXPECT_FLOAT_EQ(camera.rotation(), 270.0f);

    // Without game restrictions look-at Z and radius go down to -50.
    QCheckBox* restrictions = gamePage->findChild<QCheckBox*>();
    ASSERT_NE(restrictions, nullptr);
    // The box starts out checked: the lower limit is 0 until it is cleared.
    EXPECT_FLOAT_EQ(game.at(2)->minValue(), 0.0f);
    restrictions->setChecked(false);
    EXPECT_FLOAT_EQ(game.at(2)->minValue(), -50.0f);
    EXPECT_FLOAT_EQ(game.at(3)->minValue(), -50.0f);
    restrictions->setChecked(true);
    EXPECT_FLOAT_EQ(game.at(3)->minValue(), 0.0f);
}

TEST(VnCameraWidget, GluLookAtOrientation)
{
    VnCameraWidget w;
    VnCamera camera;
    camera.setGluLookAt(VnVector3(3, 0, 10), VnVector3(0, 2, 0), VnVector3(0, 0, 1));
    w.setCamera(&camera);
    VnGLUCameraWidget* glu = page<VnGLUCameraWidget>(w);
    // The text is the eye minus the look-at point: (3, 0, 10) - (0, 2, 0) = (3, -2, 10).
    EXPECT_EQ(glu->orientationText(), QStringLiteral("3.000000,-2.000000,10.000000"));
    // Input 0 is look-at X, so only the first component of the text moves: 3 - 1 = 2.
    inputs<VnFloatNumInput>(glu).at(0)->setValue(1.0f);
    EXPECT_FLOAT_EQ(camera.lookAt().x(), 1.0f);
    EXPECT_EQ(glu->orientationText(), QStringLiteral("2.000000,-2.000000,10.000000"));
    // The eye is kept.
    EXPECT_FLOAT_EQ(camera.cameraPos().z(), 10.0f);
}

// Looks at the 16 entries of a 4x4 matrix. The tests expect no mark wherever two matrices agree.
bool anyMarked(VnMatrixWidget* m)
{
    for (unsigned int i = 0; i < 16; i++)
        if (m->isMarked(i))
            return true;
    return false;
}

TEST(VnCameraWidget, CameraAndGluLookAtMatricesAgree)
{
    // Both rounds must give the same results, so the matrices may not depend on a current GL
    // context.
    for (bool withContext : {false, true}) {
        VnCameraWidget w;
        VnCamera camera;
        camera.setGluLookAt(VnVector3(0, -5, 8), VnVector3(0, 0, 0), VnVector3(0, 5, 0));
        w.setCamera(&camera);
        VnPlainCameraWidget* plain = page<VnPlainCameraWidget>(w);
        // The else branch drops a context that may still be current, for instance from building
        // the widget; otherwise the first round might run with one after all.
        if (withContext)
            page<VnOrbiterCameraWidget>(w)->orbiter()->makeCurrent();
        else
            VnContext::currentContext() ? VnContext::currentContext()->releaseCurrent() : void();
        QList<VnFloatNumInput*> in = inputs<VnFloatNumInput>(plain);
        ASSERT_EQ(in.count(), 6);
        const float values[] = {30, -20, 10, 1, 2, 3};
        for (int i = 0; i < 6; i++)
            in.at(i)->setValue(values[i]);
        EXPECT_TRUE(plain->cameraMatrixWidget()->matrix().isEqual(plain->gluLookAtMatrixWidget()->matrix()))
            << withContext;
        EXPECT_FALSE(anyMarked(plain->gluLookAtMatrixWidget())) << withContext;

        // The generated matrix is checked only in this state, with the first three inputs back at
        // 0 and 1, 2, 3 left in the others.
        for (int i = 0; i < 3; i++)
            in.at(i)->setValue(0.0f);
        EXPECT_FALSE(anyMarked(plain->generatedMatrixWidget())) << withContext;
        EXPECT_FALSE(anyMarked(plain->cameraMatrixWidget())) << withContext;
        EXPECT_TRUE(plain->generatedMatrixWidget()->matrix().isEqual(plain->cameraMatrixWidget()->matrix()));

        // Toggling the convention changes the inputs, not the camera.
        const VnVector3 eye = camera.cameraPos();
        QCheckBox* translateFirst = plain->findChild<QCheckBox*>();
        translateFirst->setChecked(false);
        EXPECT_TRUE(camera.cameraPos().isEqual(eye));
    }
}

// A move has no button of its own; the held ones go in as buttons, which tells a drag from a
// hover. sendEvent returns after the handler has run, so the camera can be checked right away.
void sendMove(QWidget* w, int x, int y, Qt::MouseButtons buttons)
{
    QMouseEvent e(QEvent::MouseMove, QPointF(x, y), Qt::NoButton, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

// Sets the point from which the first move of a drag is measured.
void sendPress(QWidget* w, int x, int y, Qt::MouseButton button)
{
    QMouseEvent e(QEvent::MouseButtonPress, QPointF(x, y), button, button, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

float dot(const VnVector3& a, const VnVector3& b)
{
    return a.x() * b.x() + a.y() * b.y() + a.z() * b.z();
}

TEST(VnOrbiterWidget, DragsKeepTheDistance)
{
    qRegisterMetaType<VnCamera*>();
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
        VnOrbiterWidget orbiter;
        orbiter.resize(100, 0); // height 0 must not divide
        VnCamera camera;
        // A 3-4-5 triangle, so the distance to the origin is exactly 5.
        const VnVector3 start(0, -3, 4);
        camera.setGluLookAt(start, VnVector3(0, 0, 0), VnVector3(0, 0, 1));
        orbiter.setCamera(&camera);
        QSignalSpy spy(&orbiter, &VnOrbiterWidget::signalChanged);
        sendPress(&orbiter, 10, 10, button);
        // From x 10 to x 100 is 90 pixels, which must turn the eye by 90 degrees at this width.
        sendMove(&orbiter, 100, 10, button);
        ASSERT_EQ(spy.count(), 1);
        EXPECT_NEAR(camera.cameraPos().length(), 5.0f, 1e-3);
        // A quarter turn: the eye is now at right angles to where it was.
        EXPECT_NEAR(dot(camera.cameraPos(), start), 0.0f, 1e-2) << button;
        // Still looking at the origin, from one unit in front of the eye.
        EXPECT_NEAR((camera.lookAt() - camera.cameraPos()).length(), 1.0f, 1e-3);
        VnVector3 towards = camera.lookAt() - camera.cameraPos();
        // With lengths 1 and 5 the product reaches -5 only if the view points straight at the
        // origin.
        EXPECT_NEAR(dot(towards, camera.cameraPos()), -5.0f, 1e-2);
        // Three more steps of 90 pixels complete the 360 degrees. The tolerance below leaves room
        // for rounding added up over the turns.
        for (int x : {190, 280, 370})
            sendMove(&orbiter, x, 10, button);
        EXPECT_TRUE(camera.cameraPos().isEqual(start, 0.01f)) << button;

        // Vertical only: the eye stays, the camera is still written.
        const VnVector3 eye = camera.cameraPos();
        sendMove(&orbiter, 370, 80, button);
        // One signal for the first move, three for the loop and one for this move.
        EXPECT_EQ(spy.count(), 5);
        EXPECT_TRUE(camera.cameraPos().isEqual(eye, 1e-3f));
        // The middle button changes nothing.
        sendMove(&orbiter, 400, 80, Qt::MiddleButton);
        EXPECT_EQ(spy.count(), 5);
    }
}

// Reads the centre pixel of each frame it draws.
class ReadingOrbiter : public VnOrbiterWidget
{
public:
    unsigned char centre[4] = {};

protected:
    // The pixel has to be read in here, after the base class has drawn, while the GL context is
    // current and holds this frame.
    void paintGL() override
    {
        VnOrbiterWidget::paintGL();
        glFinish();
        glReadBuffer(GL_BACK);
        glReadPixels(width() / 2, height() / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, centre);
    }
};

TEST(VnOrbiterWidget, DrawsTheCentreCube)
{
    ReadingOrbiter orbiter;
    orbiter.resize(120, 120);
    VnCamera camera;
    camera.setGluLookAt(VnVector3(0, 0, 5), VnVector3(0, 0, 0), VnVector3(0, 1, 0));
    DebugCapture capture;
    orbiter.slotUpdateGL();
    EXPECT_EQ(capture.lines().filter("NULL pointer: camera()").count(), 1);
    // The checks follow without slotUpdateGL, so setCamera itself has to draw before it returns.
    orbiter.setCamera(&camera);
    // A camera on the +Z axis puts its green cube between the viewer and
    // the white centre cube.
    EXPECT_EQ(orbiter.centre[0], 0);
    EXPECT_EQ(orbiter.centre[1], 255);
    EXPECT_EQ(orbiter.centre[2], 0);
    // Seen from below, the green cube hides behind the centre cube.
    camera.setGluLookAt(VnVector3(0, 0, -5), VnVector3(0, 0, 0), VnVector3(0, 1, 0));
    // The camera was changed directly, not through the widget, so the new frame is asked for here.
    orbiter.slotUpdateGL();
    EXPECT_EQ(orbiter.centre[0], 255);
    EXPECT_EQ(orbiter.centre[1], 255);
    EXPECT_EQ(orbiter.centre[2], 255);
}

} // namespace
