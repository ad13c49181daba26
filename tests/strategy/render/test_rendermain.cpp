// The rendering tester's window on the sample species under the private X
// server: the model preview with its panel, the species menus, the settings
// and the species statistics.
#include "kgamespeciesdebug.h"
#include "kmyfloatnuminput.h"
#include "modelpreview.h"
#include "previewconfig.h"
#include "rendermain.h"
#include "speciestheme.h"
#include "speciesview.h"
#include "unitproperties.h"
#include "vncamera.h"
#include "vnconfigfile.h"
#include "vnframe.h"
#include "vnglobal.h"
#include "vnintnuminput.h"
#include "vnmesh.h"
#include "vnstandarddirs.h"
#include "vornaconfig.h"
#include "vornamodel.h"
#include "vornamodelsview.h"

#include "harness/debugcapture.h"
#include "harness/tempdir.h"
#include "harness/xinput.h"

#include <KSelectAction>
#include <KToggleAction>
#include <QApplication>
#include <QCheckBox>
#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QHeaderView>
#include <QTimer>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMetaObject>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTreeWidget>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>
#include <cmath>
#include <memory>

#include <GL/gl.h>

namespace {

// Pending paint events are handled first, so the picture has what the last calls asked for. It is
// read from the screen by window id and not rendered anew, so pixel (0, 0) is the widget's own top
// left corner.
QImage grab(QWidget* w)
{
    QCoreApplication::processEvents();
    return QGuiApplication::primaryScreen()->grabWindow(w->winId()).toImage();
}

// Counts exact matches only, with the alpha byte masked off on both sides: qRgb(0, 255, 0) is
// 0xff00ff00 and is compared as 0x00ff00. A null image has no width or height and gives 0.
int countPixels(const QImage& image, QRgb colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); y++) {
        for (int x = 0; x < image.width(); x++) {
            if ((image.pixel(x, y) & 0xffffff) == (colour & 0xffffff))
                n++;
        }
    }
    return n;
}

// The error lines among captured debug lines.
QStringList errorLines(DebugCapture& capture)
{
    return capture.linesWith(QStringLiteral("ERROR: "));
}

// The settings store and the global objects live for the whole suite, the window for one test. A
// setting that a test changes is therefore still changed in the next test unless it is put back,
// while the state of the camera, the selection and the check boxes goes with the window.
class RenderMainTest : public testing::Test
{
protected:
    // The order counts. The application name and the removal of the old settings file come before
    // anything that reads settings, so a run does not start with the values of the last one.
    // initStatic() has to come before mVnGlobal is used below.
    static void SetUpTestSuite()
    {
        QCoreApplication::setApplicationName(QStringLiteral("vnrendertest"));
        QFile::remove(configFile());
        VnConfigFile::resetApplicationConfig();
        VnStandardDirs::resetGlobal();
        VnGlobal::initStatic();
        config = new VnGlobalConfigObject;
        VnGlobal::mVnGlobal->initGlobalObjects();
    }
    // Takes things down in the reverse order of the setup: the global objects go while the
    // settings object still exists.
    static void TearDownTestSuite()
    {
        VnGlobal::mVnGlobal->destroyGlobalObjects();
        delete config;
        VnConfigFile::resetApplicationConfig();
    }
    // XDG_CONFIG_HOME has to be set for the run, as the path is built from it alone. The file name
    // is the application name set above with "rc" added, so the two must be changed together.
    static QString configFile()
    {
        return qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/vnrendertestrc");
    }

    // If the window is not exposed in time, the fatal assertion ends the setup, the test body is
    // skipped and TearDown() still deletes the window. The fixed size keeps positions such as
    // center() the same from test to test.
    void SetUp() override
    {
        window = new RenderMain();
        window->resize(900, 640);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        preview = window->preview();
        panel = window->config();
        // Gives the first paints time to reach the screen before a test looks at it.
        QTest::qWait(100);
    }
    // A test that has already got rid of the window has to leave the pointer at null or at a new
    // window, as deleting null does nothing.
    void TearDown() override { delete window; }

    // A failed assertion in here returns from this helper only; the calling test goes on with its
    // next line.
    void showTank()
    {
        window->changeUnit(QStringLiteral("Human"), QStringLiteral("Tank"));
        ASSERT_NE(preview->model(), nullptr);
    }
    // In the preview's own coordinates; callers that need a place on the screen map it with
    // mapToGlobal().
    QPoint center() const { return QPoint(preview->width() / 2, preview->height() / 2); }
    // Sends the event straight to the preview, without the X server, so its effect is there when
    // the call returns. The delta is Qt's angle delta, where 120 is one notch of a common wheel.
    void wheel(int delta)
    {
        QWheelEvent e(QPointF(center()), QPointF(preview->mapToGlobal(center())), QPoint(), QPoint(0, delta),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(preview, &e);
    }

    // Shared by the tests of the suite, which is why they set changed settings back before they
    // end.
    static VnGlobalConfigObject* config;
    RenderMain* window = nullptr;
    // Borrowed from the window, as is the panel below. Both are fetched in SetUp() only, so they
    // are stale once a test deletes or replaces the window.
    ModelPreview* preview = nullptr;
    PreviewConfig* panel = nullptr;
};

VnGlobalConfigObject* RenderMainTest::config = nullptr;

TEST_F(RenderMainTest, FrameAndLevelOfDetailAreClampedAndShownInThePanel)
{
    // Without a model every request ends at 0.
    emit preview->signalFrameChanged(3);
    EXPECT_EQ(preview->currentFrame(), 0);
    EXPECT_EQ(panel->frameInput()->maxValue(), 0);
    emit preview->signalLODChanged(2);
    EXPECT_EQ(preview->currentLOD(), 0);
    EXPECT_EQ(panel->lodInput()->value(), 0);

    showTank();
    // The test needs two frames at least, as with a single one the first and the last frame could
    // not be told apart.
    const int frames = int(preview->model()->frames());
    ASSERT_GE(frames, 2);
    EXPECT_EQ(panel->frameInput()->maxValue(), frames - 1);
    // Requests and the frame they must end at. With 2 frames, a request for 4 ends at 1, the last
    // one, and -3 ends at 0. The list closes with a plain 0 to show that the lower limit itself is
    // accepted.
    const struct {
        int request, frame;
    } frameCases[] = {{1, 1}, {frames + 2, frames - 1}, {-3, 0}, {0, 0}};
    for (const auto& c : frameCases) {
        emit preview->signalFrameChanged(c.request);
        EXPECT_EQ(preview->currentFrame(), c.frame) << c.request;
        EXPECT_EQ(panel->frameInput()->value(), c.frame) << c.request;
    }
    // The levels go from 0 to 4: 9 ends at 4 and -1 at 0. The last case asks for the upper limit
    // itself, coming from 0.
    const struct {
        int request, lod;
    } lodCases[] = {{9, 4}, {2, 2}, {-1, 0}, {4, 4}};
    for (const auto& c : lodCases) {
        // The level is asked for on both ways, through the panel's box and through the preview's
        // signal, and both ends must agree afterwards.
        panel->lodInput()->setValue(c.request);
        emit preview->signalLODChanged(c.request);
        EXPECT_EQ(preview->currentLOD(), c.lod) << c.request;
        EXPECT_EQ(panel->lodInput()->value(), c.lod) << c.request;
    }

    // Construction steps: the factory announces its last step; the frame stays.
    window->changeUnit(QStringLiteral("human"), 1ul);
    // Made after the unit was changed, so that the one signal counted below can only come from the
    // check box.
    QSignalSpy max(preview, &ModelPreview::signalMaxFramesChanged);
    panel->constructionBox()->setChecked(true);
    ASSERT_EQ(max.count(), 1);
    // Steps are counted from 0, so a model with 10 construction steps announces 9.
    EXPECT_EQ(max.at(0).at(0).toInt(), int(preview->model()->constructionSteps()) - 1);
    EXPECT_EQ(panel->frameInput()->maxValue(), int(preview->model()->constructionSteps()) - 1);
    panel->constructionBox()->setChecked(false);
}

TEST_F(RenderMainTest, FieldOfViewOnlyFromZeroTo180)
{
    // Values out of range are refused, not clamped: after the first case 200 and -1 both leave the
    // 90 in place. The limits 0 and 180 are themselves allowed. The order matters, since the
    // second and third case rely on the value set by the first.
    const struct {
        float request, expected;
    } cases[] = {{90.0f, 90.0f}, {200.0f, 90.0f}, {-1.0f, 90.0f}, {0.0f, 0.0f}, {180.0f, 180.0f}};
    for (const auto& c : cases) {
        preview->slotFovYChanged(c.request);
        EXPECT_FLOAT_EQ(preview->fovY(), c.expected) << c.request;
    }
    // The panel stops at 180; "Reset Defaults" brings 60 back into it.
    panel->fovYInput()->setValue(200.0f);
    EXPECT_FLOAT_EQ(preview->fovY(), 180.0f);
    panel->findChild<QPushButton*>(QString(), Qt::FindDirectChildrenOnly);
    // The button is looked up by its label, so a change of that text makes the checks below fail.
    for (QPushButton* b : panel->findChildren<QPushButton*>()) {
        if (b->text() == QLatin1String("Reset Defaults"))
            b->click();
    }
    EXPECT_FLOAT_EQ(preview->fovY(), 60.0f);
    EXPECT_FLOAT_EQ(panel->fovYInput()->value(), 60.0f);
}

TEST_F(RenderMainTest, WheelMovesWholeStepsAlongTheViewDirection)
{
    QSignalSpy changed(preview, &ModelPreview::signalCameraChanged);
    // Half a notch, 60 of 120, is no whole step: the camera stays at z 2. The signal is sent all
    // the same, which is why three are expected at the end.
    wheel(60);
    EXPECT_FLOAT_EQ(preview->camera()->cameraPos().z(), 2.0f);
    // Two notches are two steps of 1, from z 2 to 0. The point looked at moves along by the same
    // amount, from 0 to -2, so the view direction stays as it was.
    wheel(240);
    EXPECT_FLOAT_EQ(preview->camera()->cameraPos().z(), 0.0f);
    EXPECT_FLOAT_EQ(preview->camera()->lookAt().z(), -2.0f);
    // A negative delta goes back, here by one step from 0 to 1.
    wheel(-120);
    EXPECT_FLOAT_EQ(preview->camera()->cameraPos().z(), 1.0f);
    EXPECT_EQ(changed.count(), 3);
}

TEST_F(RenderMainTest, PickingHidingAndSelection)
{
    // Without a model there is nothing to hit, and -1 stands for no mesh.
    EXPECT_EQ(preview->pickObject(center()), -1);
    showTank();
    VnFrame* frame = preview->frame(0);
    ASSERT_NE(frame, nullptr);
    // The result is an index into the meshes of the frame, so it must be below meshCount(). It is
    // the reference for the rest of the test.
    const int m = preview->pickObject(center());
    ASSERT_GE(m, 0);
    ASSERT_LT(m, int(frame->meshCount()));
    EXPECT_FALSE(frame->mesh(m)->name().isEmpty());
    // A corner of the view shows no mesh.
    EXPECT_EQ(preview->pickObject(QPoint(2, 2)), -1);

    // Expected to see two signals: the selection of m, then -1 when hiding takes the selection
    // away.
    QSignalSpy selected(preview, &ModelPreview::signalMeshSelected);
    preview->updateCursorDisplay(center());
    EXPECT_EQ(preview->cursorMesh(), m);
    // The selection is made when the button is released; no press is needed for it.
    QTest::mouseRelease(preview, Qt::LeftButton, Qt::NoModifier, center());
    EXPECT_EQ(preview->selectedMesh(), m);
    EXPECT_TRUE(panel->hideButton()->isEnabled());
    EXPECT_TRUE(panel->hideOthersButton()->isEnabled());

    // Hiding acts on the selected mesh and ends the selection, so the button has nothing left to
    // work on and is disabled again.
    panel->hideButton()->click();
    EXPECT_TRUE(frame->hidden(m));
    EXPECT_EQ(preview->selectedMesh(), -1);
    ASSERT_EQ(selected.count(), 2);
    EXPECT_EQ(selected.at(1).at(0).toInt(), -1);
    EXPECT_FALSE(panel->hideButton()->isEnabled());
    EXPECT_TRUE(panel->unHideAllButton()->isEnabled());
    // Hidden in every animation frame, and never picked.
    for (unsigned int i = 0; i < preview->model()->frames(); i++)
        EXPECT_TRUE(preview->model()->frame(i)->hidden(m)) << i;
    // Another mesh may lie behind the hidden one, so the test only asks that it is not m; both -1
    // and another index are fine.
    EXPECT_NE(preview->pickObject(center()), m);

    panel->unHideAllButton()->click();
    EXPECT_FALSE(frame->hidden(m));
    EXPECT_EQ(preview->pickObject(center()), m);
}

// The same through the X server's own pointer and buttons: hovering names
// the mesh in the overlay, a left click selects it and enables the hide
// buttons, "Hide" clicked with the mouse hides it.
TEST_F(RenderMainTest, TheRealMouseNamesSelectsAndHidesMeshes)
{
    showTank();
    VnFrame* frame = preview->frame(0);
    ASSERT_NE(frame, nullptr);
    const int m = preview->pickObject(center());
    ASSERT_GE(m, 0);
    const QString name = frame->mesh(m)->name();
    // The overlay's first line, and the whole view.
    const QRect line(preview->mapToGlobal(QPoint(0, 0)), QSize(preview->width(), 18));
    const QRect view(preview->mapToGlobal(QPoint(0, 0)), preview->size());
    // The colour of the box around the selected mesh. No pixel of the view may have it before the
    // selection or after the mesh is hidden, which makes it a sign for the box alone.
    const QRgb green = qRgb(0, 255, 0);

    // Starts in the lower left corner, where no mesh is, to get a picture of the overlay without a
    // name in it.
    vntest::xPointerTo(preview, QPoint(4, preview->height() - 4));
    QTest::qWait(150);
    EXPECT_EQ(preview->cursorMesh(), -1);
    EXPECT_EQ(preview->cursorText(), QStringLiteral("Mesh under cursor: (no mesh under cursor)"));
    const QImage nothing = vntest::xScreen(line);

    vntest::xPointerTo(preview, center());
    // The motion comes back from the server as an event, so the test runs the event loop until the
    // preview has seen it, for 5 seconds at most.
    ASSERT_TRUE(QTest::qWaitFor([&] { return preview->cursorMesh() == m; }, 5000)) << preview->cursorMesh();
    EXPECT_EQ(preview->cursorText(), QStringLiteral("Mesh under cursor: ") + name);
    // The mesh under the cursor is known before the view is painted again; the wait lets the
    // picture catch up.
    QTest::qWait(150);
    EXPECT_NE(vntest::xScreen(line), nothing) << "the overlay names the mesh";
    EXPECT_FALSE(panel->hideButton()->isEnabled());
    EXPECT_EQ(countPixels(vntest::xScreen(view), green), 0);

    // Clicks wherever the pointer is, which is still the middle of the preview.
    vntest::xClick(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return preview->selectedMesh() == m; }, 5000));
    // Only the start of the text is compared, since the point count after it depends on the model.
    EXPECT_TRUE(preview->selectionText().startsWith(QStringLiteral("Selected mesh: ") + name + " points: "))
        << preview->selectionText().toStdString();
    EXPECT_TRUE(panel->hideButton()->isEnabled());
    EXPECT_TRUE(panel->hideOthersButton()->isEnabled());
    QTest::qWait(150);
    const QImage selected = vntest::xScreen(view);
    EXPECT_GT(countPixels(selected, green), 20) << "the selected mesh's box";
    selected.save(QStringLiteral("preview-selected.png"));

    // The centre is in the button's own coordinates, as the helper takes a widget and a position
    // inside it.
    vntest::xPointerTo(panel->hideButton(), panel->hideButton()->rect().center());
    vntest::xClick(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame->hidden(m); }, 5000));
    EXPECT_EQ(preview->selectedMesh(), -1);
    EXPECT_FALSE(panel->hideButton()->isEnabled());
    EXPECT_FALSE(panel->hideOthersButton()->isEnabled());
    // Moves outside the view are not the view's: the overlay still names
    // the mesh the pointer was last over inside it.
    EXPECT_EQ(preview->cursorMesh(), m);
    EXPECT_EQ(preview->cursorText(), QStringLiteral("Mesh under cursor: ") + name) << "the pointer left the view";
    QTest::qWait(150);
    EXPECT_EQ(countPixels(vntest::xScreen(view), green), 0);
    // The picture must differ from the one with the selection, as both the box and the mesh are
    // gone.
    EXPECT_NE(vntest::xScreen(view), selected);

    // Back over the view the hidden mesh is not named; "UnHide all" brings
    // it back under the pointer.
    vntest::xPointerTo(preview, center());
    QTest::qWait(150);
    EXPECT_NE(preview->cursorMesh(), m);
    vntest::xPointerTo(panel->unHideAllButton(), panel->unHideAllButton()->rect().center());
    vntest::xClick(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !frame->hidden(m); }, 5000));
    vntest::xPointerTo(preview, center());
    EXPECT_TRUE(QTest::qWaitFor([&] { return preview->cursorMesh() == m; }, 5000));

    // Other tests send their own events: the pointer goes out of the way.
    vntest::xPointerTo(QPoint(1279, 1023));
}

// The right button turns the camera about the model, the wheel moves it.
TEST_F(RenderMainTest, TheRealMouseTurnsAndMovesTheCamera)
{
    showTank();
    const QRect view(preview->mapToGlobal(QPoint(0, 0)), preview->size());
    vntest::xPointerTo(preview, center());
    QTest::qWait(150);
    // The picture to compare with; it is taken only after the pointer is in place and the overlay
    // has settled, so that a later difference comes from the camera.
    const QImage start = vntest::xScreen(view);

    QSignalSpy changed(preview, &ModelPreview::signalCameraChanged);
    // X reports the wheel as buttons 4, forward, and 5, back. Two clicks give two signals and
    // bring the camera from z 2 to 0.
    vntest::xClick(4, 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return changed.count() == 2; }, 5000)) << changed.count();
    EXPECT_FLOAT_EQ(preview->camera()->cameraPos().z(), 0.0f) << "two steps forward";
    // Steps back to z 1. The turn below needs this: a camera at the origin would have no distance
    // to keep.
    vntest::xClick(5);
    ASSERT_TRUE(QTest::qWaitFor([&] { return changed.count() == 3; }, 5000));
    EXPECT_FLOAT_EQ(preview->camera()->cameraPos().z(), 1.0f);
    QTest::qWait(150);
    const QImage nearer = vntest::xScreen(view);
    EXPECT_NE(nearer, start);

    // A drag to the right turns the camera about the y axis by one degree
    // a pixel; its distance to the origin stays.
    const float distance = preview->camera()->cameraPos().length();
    // The button is held over both moves, so the preview gets them as a drag. Together they are 90
    // pixels and so 90 degrees.
    vntest::xButton(3, true);
    vntest::xPointerTo(preview, center() + QPoint(45, 0));
    vntest::xPointerTo(preview, center() + QPoint(90, 0));
    vntest::xButton(3, false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return std::fabs(preview->camera()->cameraPos().x()) > 0.5f; }, 5000));
    EXPECT_NEAR(preview->camera()->cameraPos().length(), distance, 1e-3);
    // A quarter turn takes a camera on the z axis to the x axis, so with a distance of 1 the x
    // value must be 1 too. Its sign depends on the direction of the turn and is left open.
    EXPECT_NEAR(std::fabs(preview->camera()->cameraPos().x()), distance, 1e-2) << "a quarter turn";
    QTest::qWait(150);
    EXPECT_NE(vntest::xScreen(view), nearer);

    vntest::xPointerTo(QPoint(1279, 1023));
}

// A model whose file could not be read has no frame to show: the preview
// says "NULL frame" on every paint, its own timer's as well as one asked for.
TEST_F(RenderMainTest, AModelThatFailedToLoadSaysSoOnEveryPaint)
{
    // Declared before the theme, so that the directory outlives the theme that reads from it.
    vntest::TempDir data;
    data.write("index.species", "[Vorna Species]\nIdentifier=Broken\n");
    data.write("units/wreck/index.unit", "[Vorna Unit]\nId=1\nName=Wreck\nIsFacility=false\n");
    data.write("units/wreck/unit.3ds", "not a model at all");
    // The theme's path ends with a slash, which the path of the temporary directory gets here.
    SpeciesTheme theme(QString::fromStdString(data.path()) + "/", QColor());
    // Has to run before the lookup below, as it reads the unit files into the theme.
    theme.readUnitConfigs(false);
    const UnitProperties* wreck = theme.unitProperties(1);
    ASSERT_NE(wreck, nullptr);
    QTimer* timer = preview->findChild<QTimer*>();
    ASSERT_NE(timer, nullptr);

    // The same broken unit is chosen twice, since the second choice must report the failure just
    // as the first one did.
    for (int choice = 1; choice <= 2; choice++) {
        {
            DebugCapture capture;
            // With the timer stopped, the paints counted below are the five asked for and no
            // others.
            timer->stop();
            preview->load(&theme, wreck);
            // A failed load still leaves a model object; it is only its frame that is null.
            ASSERT_NE(preview->model(), nullptr);
            ASSERT_EQ(preview->frame(0), nullptr);
            for (int i = 0; i < 5; i++)
                preview->slotUpdateGL();
            EXPECT_EQ(capture.linesWith(QStringLiteral("NULL frame")).count(), 5) << choice;
        }
        {
            // The timer draws 25 frames a second, each saying it again.
            DebugCapture capture;
            timer->start();
            QTest::qWait(300);
            // In 300 ms about seven paints are due, one every 40 ms. Three are enough here, so a
            // slow machine does not fail the test.
            EXPECT_GE(capture.linesWith(QStringLiteral("NULL frame")).count(), 3) << choice;
        }
        // The Frame box stays at 0, asked for a later frame too.
        EXPECT_EQ(panel->frameInput()->maxValue(), 0) << choice;
        emit preview->signalFrameChanged(2);
        EXPECT_EQ(panel->frameInput()->value(), 0) << choice;
        EXPECT_EQ(preview->currentFrame(), 0) << choice;
    }
    // The model belongs to the theme, which goes before the window.
    showTank();
    DebugCapture capture;
    QTest::qWait(200);
    EXPECT_TRUE(capture.linesWith(QStringLiteral("NULL frame")).isEmpty());
}

// Starting the window on the sample species writes no error line: the
// weapons find their actions, and the orbiter waits for its camera.
TEST_F(RenderMainTest, StartingWritesNoErrorLine)
{
    // The program has one window: the fixture's goes first.
    delete window;
    window = nullptr;
    // Begins only after the old window is gone, so lines written while that one is destroyed are
    // not counted.
    DebugCapture capture;
    // The fixture's preview and panel still belong to the deleted window, so the rest of this test
    // goes through the window pointer alone.
    window = new RenderMain();
    window->resize(900, 640);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    window->changeUnit(QStringLiteral("Human"), QStringLiteral("Tank"));
    QTest::qWait(300);
    EXPECT_TRUE(errorLines(capture).isEmpty()) << errorLines(capture).join('\n').toStdString();
}

// The GL views draw again when another window that covered them goes: the
// orbiter draws only on changes, so without that it stayed blank.
TEST_F(RenderMainTest, GLViewsRedrawWhenAnotherWindowUncoversThem)
{
    showTank();
    QWidget* orbiter = window->findChild<QWidget*>(QStringLiteral("orbitercamera"));
    ASSERT_NE(orbiter, nullptr);
    QTabWidget* tabs = window->findChild<QTabWidget*>(QStringLiteral("cameratabwidget"));
    ASSERT_NE(tabs, nullptr);
    // The orbiter is one page of the tabs and has to be the current one to be on the screen at
    // all.
    tabs->setCurrentWidget(orbiter);
    QTest::qWait(300);
    // Worked out once for both rounds, so the window must not move or change its size until the
    // end.
    const QRect area(orbiter->mapToGlobal(QPoint(0, 0)), orbiter->size());
    const QRect previewArea(preview->mapToGlobal(QPoint(0, 0)), preview->size());
    const QImage before = vntest::xScreen(area);
    // Proves that the first picture is not blank; otherwise a blank view would equal it later and
    // the test would pass for nothing.
    ASSERT_GT(countPixels(before, qRgb(0, 255, 0)), 100) << "the orbiter's camera cube";

    for (bool glWindow : {false, true}) {
        // A plain window, and then the species dialog, which loads models in
        // a GL context of its own.
        if (glWindow)
            window->action("debug_species")->trigger();
        std::unique_ptr<QWidget> cover(new QWidget);
        // Filled with red, so that any part of the cover still showing in a view can be found by
        // its colour.
        cover->setAutoFillBackground(true);
        cover->setPalette(QPalette(Qt::red));
        // The smallest rectangle around both views, so one cover hides them together.
        cover->setGeometry(area.united(previewArea));
        cover->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(cover.get()));
        QTest::qWait(200);
        // Destroys the cover window, which uncovers the views without touching them.
        cover.reset();
        // In the second round this closes the species dialog, which might otherwise hide the views
        // itself.
        for (QDialog* d : window->findChildren<QDialog*>())
            d->close();
        QTest::qWait(400);
        const QImage after = vntest::xScreen(area);
        // The orbiter must look exactly as before. The preview is only checked for left over red.
        EXPECT_EQ(after, before) << glWindow;
        EXPECT_EQ(countPixels(vntest::xScreen(previewArea), qRgb(255, 0, 0)), 0) << glWindow;
    }
}

// Debug > Debug Models chosen with the mouse: the dialog fits on the
// screen, and a mesh clicked in its list shows its points with every
// column in view, each as wide as its title and texts.
TEST_F(RenderMainTest, DebugModelsChosenWithTheMouseIsReadable)
{
    QMenuBar* bar = window->menuBar();
    QAction* debug = nullptr;
    for (QAction* a : bar->actions()) {
        // text() returns a copy, so taking out the mnemonic marker does not change the menu.
        if (a->text().remove(QLatin1Char('&')) == QLatin1String("Debug"))
            debug = a;
    }
    ASSERT_NE(debug, nullptr);
    vntest::xPointerTo(bar, bar->actionGeometry(debug).center());
    vntest::xClick(1);
    QMenu* menu = nullptr;
    // The assignment inside the condition is meant: the cast gives null while no popup is open or
    // when it is no menu, and the wait goes on until the pointer is set.
    ASSERT_TRUE(QTest::qWaitFor([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())); }));
    QAction* models = nullptr;
    for (QAction* a : menu->actions()) {
        // Here the text is compared with its mnemonic marker, so moving the marker in the program
        // means a change here.
        if (a->text() == QLatin1String("Debug &Models"))
            models = a;
    }
    ASSERT_NE(models, nullptr);
    vntest::xPointerTo(menu, menu->actionGeometry(models).center());
    vntest::xClick(1);
    QDialog* dialog = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        // Found is not enough; the mouse can only reach the dialog once it is visible.
        dialog = window->findChild<QDialog*>(QStringLiteral("debugmodelsdialog"));
        return dialog && dialog->isVisible();
    }));
    QTest::qWait(300);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The frame geometry includes the title bar and borders, so these must fit on the screen as
    // well.
    EXPECT_TRUE(screen.contains(dialog->frameGeometry())) << dialog->width() << "x" << dialog->height();

    QTreeWidget* meshes = nullptr;
    QTreeWidget* points = nullptr;
    for (QTreeWidget* list : dialog->findChildren<QTreeWidget*>()) {
        // The lists are told apart by their headers: the mesh list starts with "Name" and has
        // seven columns, the point list starts with "Point".
        if (list->headerItem()->text(0) == QLatin1String("Name") && list->columnCount() == 7)
            meshes = list;
        if (list->headerItem()->text(0) == QLatin1String("Point"))
            points = list;
    }
    ASSERT_TRUE(meshes && points);
    ASSERT_GT(meshes->topLevelItemCount(), 0);
    // The rectangle is in the coordinates of the viewport, not of the list with its header; the
    // pointer is therefore sent to the viewport below.
    const QRect line = meshes->visualItemRect(meshes->topLevelItem(0));
    // The line is wider than the list: its name, at the left, is in view.
    vntest::xPointerTo(meshes->viewport(), QPoint(line.left() + 10, line.center().y()));
    vntest::xClick(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return points->topLevelItemCount() > 0; }));
    QTest::qWait(200);
    int whole = 0;
    for (QTreeWidget* list : {meshes, points}) {
        for (int c = 0; c < list->columnCount(); c++) {
            // sizeHintForColumn() is public in QAbstractItemView but protected in QTreeView, so
            // the call has to go through the base class.
            const QAbstractItemView* view = list;
            // The wider of the texts and the column title decides. With texts of 40 pixels and a
            // title of 55, the column needs 55.
            const int needed = qMax(view->sizeHintForColumn(c), list->header()->sectionSizeHint(c));
            EXPECT_GE(list->columnWidth(c), needed) << list->headerItem()->text(c).toStdString();
            // Only the point list has to fit in its viewport as a whole; the mesh list may be
            // wider than its own.
            if (list == points)
                whole += needed;
        }
    }
    EXPECT_GE(points->viewport()->width(), whole) << "every point column in view";
    vntest::xScreen(dialog).save(QStringLiteral("debug-models.png"));
    dialog->close();
    vntest::xPointerTo(QPoint(1279, 1023));
}

TEST_F(RenderMainTest, BackgroundColourAndPlacementTint)
{
    vnConfig()->setColorValue(QStringLiteral("VnRenderBackgroundColor"), QColor(10, 200, 30));
    preview->slotUpdateGL();
    // Read from the screen, after grab() has let the pending events through.
    QImage image = grab(preview);
    ASSERT_FALSE(image.isNull());
    // Taken three pixels in from the lower right corner, away from the overlay text at the top.
    EXPECT_EQ(image.pixelColor(image.width() - 3, image.height() - 3), QColor(10, 200, 30));
    // Back to black, for the tests that follow and for the check below that takes any other colour
    // as a sign of the model.
    vnConfig()->setColorValue(QStringLiteral("VnRenderBackgroundColor"), Qt::black);

    showTank();
    panel->placementPreviewBox()->setChecked(true);
    const struct {
        bool disallow;
        bool red;
    } cases[] = {{true, true}, {false, false}};
    for (const auto& c : cases) {
        // The box is changed while the placement preview stays on, so the two cases differ in
        // nothing but the tint.
        panel->disallowPlacementBox()->setChecked(c.disallow);
        preview->slotUpdateGL();
        image = grab(preview);
        const QColor pixel = image.pixelColor(center());
        EXPECT_NE(pixel, QColor(Qt::black));
        // Light and shading change the exact colour, so only the balance is compared: the pixel
        // counts as red when red is above both green and blue. A grey pixel with three equal
        // values does not.
        EXPECT_EQ(pixel.red() > pixel.green() && pixel.red() > pixel.blue(), c.red)
            << pixel.name().toStdString();
    }
    panel->placementPreviewBox()->setChecked(false);
    panel->disallowPlacementBox()->setChecked(false);
}

TEST_F(RenderMainTest, ModelsByNameAndMenus)
{
    ASSERT_GE(window->speciesList().count(), 2);
    // Theme names are matched without regard to case, in contrast to the object names further
    // down.
    EXPECT_EQ(window->findTheme(QStringLiteral("hUmAn")), window->findTheme(QStringLiteral("Human")));
    EXPECT_NE(window->findTheme(QStringLiteral("desert")), nullptr);

    DebugCapture capture;
    window->changeUnit(QStringLiteral("human"), QStringLiteral("NoSuchUnit"));
    window->changeUnit(QStringLiteral("Orcs"), QStringLiteral("Tank"));
    window->changeObject(QStringLiteral("human"), QStringLiteral("BOMB"));
    // The three calls give five lines: the unknown unit two, the unknown theme one, since the
    // search ends there, and the unknown object two.
    const QStringList lines = capture.lines();
    // Object names are matched as written.
    ASSERT_EQ(lines.count(), 5) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.at(0).endsWith(QLatin1String("] Could not find unit NoSuchUnit")));
    EXPECT_TRUE(lines.at(1).endsWith(QLatin1String("] NULL pointer: prop")));
    EXPECT_TRUE(lines.at(2).endsWith(QLatin1String("] Could not find theme Orcs")));
    EXPECT_TRUE(lines.at(3).endsWith(QLatin1String("] No object with name BOMB")));
    EXPECT_TRUE(lines.at(4).endsWith(QLatin1String("] NULL pointer: model")));

    // A unit choice clears every other select action, an object choice none.
    SpeciesTheme* human = window->findTheme(QStringLiteral("Human"));
    SpeciesTheme* desert = window->findTheme(QStringLiteral("Desert"));
    // For each theme, entry 0 holds the units and entry 1 the objects.
    KSelectAction* humanUnits = window->selectActions(human).at(0);
    KSelectAction* humanObjects = window->selectActions(human).at(1);
    KSelectAction* desertUnits = window->selectActions(desert).at(0);
    KSelectAction* desertObjects = window->selectActions(desert).at(1);
    EXPECT_EQ(humanUnits->items().count(), human->allUnits().count());
    EXPECT_EQ(desertObjects->items(), QStringList({"rock"}));

    // Marks an entry in two other menus first, so there is something for the unit choice to clear.
    desertUnits->setCurrentItem(0);
    humanObjects->setCurrentItem(0);
    humanUnits->action(1)->trigger();
    EXPECT_EQ(humanUnits->currentItem(), 1);
    EXPECT_EQ(desertUnits->currentItem(), -1);
    EXPECT_EQ(humanObjects->currentItem(), -1);
    // The menu follows the order of allUnits(), so entry 1 has to show the second unit.
    EXPECT_EQ(preview->model(), human->unitModel(human->allUnits().at(1)->typeId()));

    desertUnits->setCurrentItem(0);
    desertObjects->action(0)->trigger();
    // The unit marks set before stay in both menus, entry 0 for desert and entry 1 for human.
    EXPECT_EQ(desertUnits->currentItem(), 0);
    EXPECT_EQ(humanUnits->currentItem(), 1);
    EXPECT_EQ(preview->model(), desert->objectModel(QStringLiteral("rock")));

    // An entry beyond the objects file (it is read anew on every choice).
    QAction* ghost = desertObjects->addAction(QStringLiteral("ghost"));
    DebugCapture range;
    ghost->trigger();
    // The objects file has only the rock, at index 0, so the added entry asks for index 1.
    EXPECT_EQ(range.linesWith(QStringLiteral("] index 1 out of range")).count(), 1);
}

TEST_F(RenderMainTest, SettingsAreWrittenOnCloseAndReadOnRestart)
{
    // The action is found by its name and belongs to the window, so it has to be fetched again
    // from the new window below.
    KToggleAction* points = qobject_cast<KToggleAction*>(window->action("options_show_vertex_points"));
    ASSERT_NE(points, nullptr);
    EXPECT_TRUE(points->isChecked());
    points->setChecked(false);
    vnConfig()->setUIntValue(QStringLiteral("VertexPointSize"), 7);
    vnConfig()->setColorValue(QStringLiteral("VnRenderBackgroundColor"), QColor(1, 2, 3));
    window->close();
    QTest::qWait(50);
    // Closing leaves the deletion of the window to a deferred event. It is carried out here, so
    // the old window is really gone before the file is read.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The window has deleted itself; with null here, TearDown() does not delete it a second time.
    window = nullptr;

    const QString text = QString::fromUtf8(vntest::readFile(configFile().toStdString()).c_str());
    // Shows the format of the file too: a flag is written as a word, a colour as its three parts
    // with commas.
    EXPECT_TRUE(text.contains(QLatin1String("ShowVertexPoints=false"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QLatin1String("VertexPointSize=7"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QLatin1String("VnRenderBackgroundColor=1,2,3"))) << text.toStdString();

    // A new start: the store reads the file again.
    config->deleteObject();
    VnConfigFile::resetApplicationConfig();
    ASSERT_TRUE(config->loadObject());
    window = new RenderMain();
    points = qobject_cast<KToggleAction*>(window->action("options_show_vertex_points"));
    EXPECT_FALSE(points->isChecked());
    EXPECT_EQ(vnConfig()->uintValue(QStringLiteral("VertexPointSize")), 7u);
    EXPECT_EQ(vnConfig()->colorValue(QStringLiteral("VnRenderBackgroundColor")), QColor(1, 2, 3));
    // Settings are shared by the whole suite and would reach later tests, so the changed ones are
    // set back.
    points->setChecked(true);
    vnConfig()->setUIntValue(QStringLiteral("VertexPointSize"), 3);
    vnConfig()->setColorValue(QStringLiteral("VnRenderBackgroundColor"), Qt::black);
}

TEST_F(RenderMainTest, SpeciesDebugListsBothSpeciesWithTheirStatistics)
{
    KGameSpeciesDebug debug(nullptr);
    debug.loadSpecies();
    ASSERT_EQ(debug.comboBox()->count(), 2);
    // The order of the box is the order of species(): index 0 is desert and index 1 human, which
    // the rest of the test relies on.
    EXPECT_EQ(debug.comboBox()->itemText(0), QStringLiteral("Desert"));
    EXPECT_EQ(debug.comboBox()->itemText(1), QStringLiteral("Human"));
    EXPECT_TRUE(debug.species(0)->themePath().endsWith(QLatin1String("species/desert/")));
    EXPECT_EQ(debug.speciesView()->species(), debug.species(0));

    VornaModelsView* view = debug.speciesView()->modelsView();
    // Reads the labels anew on each call, so it can be used again after the species was changed.
    auto values = [&] {
        QStringList texts;
        for (QLabel* l : view->valueLabels())
            texts << l->text();
        return texts;
    };
    // Desert: an outpost and a rover, one object.
    SpeciesTheme* desert = debug.species(0);
    VornaModel* outpost = desert->unitModel(1);
    VornaModel* rover = desert->unitModel(2);
    VornaModel* rock = desert->objectModel(QStringLiteral("rock"));
    ASSERT_TRUE(outpost && rover && rock);
    const unsigned int meshes[3] = {outpost->meshCount(), rover->meshCount(), rock->meshCount()};
    // The construction steps of the outpost count as frames too; the rover and the rock are
    // counted with their animation frames alone.
    const unsigned int frames[3] = {outpost->frames() + outpost->constructionSteps(), rover->frames(), rock->frames()};
    // Builds a row as the view shows it: total, least and most. Counts of 4, 2 and 3 give "9 / 2 /
    // 4".
    auto row = [](const unsigned int* n) {
        const unsigned int all = n[0] + n[1] + n[2];
        return QStringLiteral("%1 / %2 / %3").arg(all).arg(std::min({n[0], n[1], n[2]})).arg(std::max({n[0], n[1], n[2]}));
    };
    const QStringList shown = values();
    // The first three labels are the units, the objects and the models of both kinds together.
    EXPECT_EQ(shown.mid(0, 3), QStringList({"2", "1", "3"}));
    EXPECT_EQ(shown.at(3), row(meshes));
    EXPECT_EQ(shown.at(4), row(frames));
    EXPECT_GE(outpost->constructionSteps(), 1u);

    // Called by name through the meta object. Both sides are in the same thread, so the slot has
    // run when the call returns.
    QMetaObject::invokeMethod(&debug, "slotChangeSpecies", Q_ARG(int, 1));
    EXPECT_EQ(debug.speciesView()->species(), debug.species(1));
    EXPECT_EQ(values().at(0), QString::number(debug.species(1)->allUnits().count()));

    DebugCapture capture;
    // The two indexes just outside the valid 0 and 1. Each is reported with one line, and the
    // species shown before stays.
    QMetaObject::invokeMethod(&debug, "slotChangeSpecies", Q_ARG(int, -1));
    QMetaObject::invokeMethod(&debug, "slotChangeSpecies", Q_ARG(int, 2));
    const QStringList lines = capture.lines();
    ASSERT_EQ(lines.count(), 2);
    EXPECT_TRUE(lines.at(0).endsWith(QLatin1String("] invalid index -1")));
    EXPECT_TRUE(lines.at(1).endsWith(QLatin1String("] invalid index 2")));
    EXPECT_EQ(debug.speciesView()->species(), debug.species(1));
}

// A preview whose projection can be set for any size.
class SizedPreview : public ModelPreview
{
public:
    using ModelPreview::ModelPreview;
    using ModelPreview::paintGL;
    using ModelPreview::resizeGL;
};

TEST_F(RenderMainTest, ProjectionOfAnEmptyHeightStaysFinite)
{
    SizedPreview sized(nullptr);
    sized.resize(300, 200);
    sized.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sized));
    // The functions below are called directly and not by Qt, so the context has to be made current
    // by hand; glGetFloatv() needs it as well.
    sized.makeCurrent();
    DebugCapture capture;
    // A plain width divided by height would divide by zero here and put infinite or undefined
    // values into the matrix.
    sized.resizeGL(300, 0);
    GLfloat projection[16];
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    for (float v : projection)
        EXPECT_TRUE(std::isfinite(v));
    // Paints with that projection, so that an OpenGL error it leads to would show up in the
    // captured lines.
    sized.paintGL();
    EXPECT_TRUE(capture.linesWith(QStringLiteral("OpenGL error")).isEmpty());
}

TEST(VornaModelsView, WithoutSpeciesEverythingIsZero)
{
    VornaModelsView view(nullptr);
    view.update();
    QStringList texts;
    for (QLabel* l : view.valueLabels())
        texts << l->text();
    // Three plain counts, then four rows of total, least and most. The least value has to be 0 as
    // well, not some large start value of a search for the minimum.
    EXPECT_EQ(texts, QStringList({"0", "0", "0", "0 / 0 / 0", "0 / 0 / 0", "0 / 0 / 0", "0 / 0 / 0"}));
    int all = 5;
    unsigned int min = 5;
    unsigned int max = 5;
    // With a null pointer among the arguments nothing is counted: the 5 put in beforehand is still
    // there afterwards.
    view.nodeCounts(&all, &min, nullptr);
    EXPECT_EQ(all, 5);
    EXPECT_EQ(max, 5u);
}

} // namespace
