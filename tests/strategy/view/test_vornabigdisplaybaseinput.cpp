// The game view driven like a player drives it: mouse events through the
// player's mouse input object, the camera and the coordinate mappings, the
// selection rectangle, and the view's saved state and frame grabs, on a
// drawn 16x16 map with sample units.
#include "glfixture.h"
#include "../map/mapfixture.h"

#include "cell.h"
#include "player.h"
#include "playerio.h"
#include "speciesdata.h"
#include "speciestheme.h"
#include "unit.h"
#include "vnautogamecamera.h"
#include "vngltooltip.h"
#include "vngamecamera.h"
#include "vngroundrenderer.h"
#include "vninfo.h"
#include "vnitemlist.h"
#include "vnlight.h"
#include "vnmouseevent.h"
#include "vnselection.h"
#include "vnstandarddirs.h"
#include "vntexmap.h"
#include "vorna.h"
#include "vornabigdisplaybase.h"
#include "vornabigdisplayinputbase.h"
#include "vornacanvas.h"
#include "vornaaudiointerface.h"
#include "vornaconfig.h"
#include "vornagroundtheme.h"
#include "vornamap.h"
#include "vornaparticlesystemproperties.h"
#include "vornaprofiling.h"

#include "harness/debugcapture.h"
#include "harness/tempdir.h"
#include "harness/xinput.h"

#include <QApplication>
#include <libkdegamesprivate/kgame/kgameio.h>
#include <QBuffer>
#include <QDomDocument>
#include <QImageReader>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>
#include <functional>
#include <gtest/gtest.h>
#include <cmath>
#include <cstdlib>

namespace {

// The two hook functions below and here answer for the game when the map asks: no advance calls so
// far, and game mode instead of the editor.
unsigned int noAdvanceCalls() { return 0; }

// Compares within 1e-4 and prints both vectors on failure. As it returns an AssertionResult it
// works in EXPECT_TRUE and EXPECT_FALSE alike, and it also serves as a plain condition inside the
// waiting loops.
testing::AssertionResult same(const VnVector3& a, const VnVector3& b)
{
    if (a.isEqual(b, 1e-4f))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "(" << a.x() << ", " << a.y() << ", " << a.z() << ") vs (" << b.x() << ", "
                                       << b.y() << ", " << b.z() << ")";
}
bool inGameMode() { return true; }

// Writes down what the view asks of its input; takes every unit into a
// group, so the base's selection rules act on the view's selection.
class RecordingInput : public VornaBigDisplayInputBase
{
public:
    explicit RecordingInput(VornaBigDisplayBase* view) : VornaBigDisplayInputBase(view) {}
    QStringList calls;
    QList<Unit*> asked;
    // The answer that selectAll gives. While it is false the view goes on to select the single
    // unit under the cursor, so a test can follow both paths.
    bool selectAllResult = false;
    VnMouseEvent lastEvent;

    void actionClicked(const VnMouseEvent& event) override
    {
        calls << QStringLiteral("actionClicked");
        lastEvent = event;
    }
    void action(const VnSpecificAction&) override { calls << QStringLiteral("action"); }
    // The flag is written as a digit: "selectAll 1" replaces the selection and "selectAll 0" adds
    // to it.
    bool selectAll(const UnitProperties*, bool replace) override
    {
        calls << QStringLiteral("selectAll %1").arg(replace);
        return selectAllResult;
    }
    void updatePlacementPreviewData() override {}
    void updateCursor() override { calls << QStringLiteral("updateCursor"); }
    // Any unit is accepted and remembered in asked, so a test can check which units the selection
    // code looked at, and not just which ones ended up selected.
    CanSelectResult canSelect(Unit* unit) override
    {
        calls << QStringLiteral("canSelect");
        asked << unit;
        return SelectableInGroup;
    }
    // The calls other than the cursor updates that every move makes.
    QStringList orders() const
    {
        QStringList result;
        for (const QString& c : calls)
            if (c != QLatin1String("updateCursor"))
                result << c;
        return result;
    }
    // Empties the two logs but keeps selectAllResult and lastEvent. Where a test clears calls
    // alone, the units in asked stay as well.
    void clear()
    {
        calls.clear();
        asked.clear();
    }
};

// Opens the protected parts a test calls directly (timer slots, the mouse
// input set-up).
class TestView : public VornaBigDisplayBase
{
public:
    // The using lines below make protected members of the base public, so a test can call the edge
    // scrolling slot tick by tick instead of waiting for a timer.
    TestView() : VornaBigDisplayBase(nullptr) {}
    using VornaBigDisplayBase::addMouseIO;
    using VornaBigDisplayBase::slotCursorEdgeTimeout;
    // The last drawn frame, read before the buffers are swapped.
    QImage frame;

protected:
    // The shot is taken inside paintGL because the content of the back buffer is undefined after
    // the swap that follows.
    void paintGL() override
    {
        VornaBigDisplayBase::paintGL();
        frame = screenShot();
    }
};

class ViewInputTest : public RegistryTest
{
protected:
    static void SetUpTestSuite()
    {
        static VnGlobalConfigObject config;
        static VnGlobalObject<VornaProfiling> profiling(GlobalProfiling, false);
        VnGlobal::mVnGlobal->initGlobalObjects();
    }

    // Builds a complete small game. The context has to be current before the ground theme is
    // loaded, the map must exist before the player's map is set up and the fog lifted, and the
    // game must run before the view gets its player and canvas. The last step draws a frame, which
    // the mouse mappings depend on.
    void SetUp() override
    {
        RegistryTest::SetUp();
        // The configuration object is shared by the whole suite and several tests change these
        // values, so they are set afresh for each test.
        vnConfig()->setRMBMove(true);
        vnConfig()->setMMBMove(true);
        vnConfig()->setMouseWheelAction(1);
        vnConfig()->setMouseWheelShiftAction(2);
        vnConfig()->setCursorEdgeSensity(20);
        setenv("XDG_DATA_DIRS", qgetenv("VN_DATA_DIR").constData(), 1);
        VnStandardDirs::resetGlobal();

        mView = new TestView;
        mView->resize(320, 240);
        // At this place the window is clear of the screen corner (1279, 1023), where some tests
        // park the pointer.
        mView->move(100, 100);
        mView->show();
        ASSERT_TRUE(mView->isValid());
        mView->makeCurrent();
        mGroundTheme = loadRgbGroundTheme(mThemes, mData);
        ASSERT_NE(mGroundTheme, nullptr);
        VornaMap::GameHooks hooks;
        hooks.gameMode = inGameMode;
        hooks.advanceCallsCount = noAdvanceCalls;
        mGame = new Vorna;
        Vorna::mVorna = mGame;
        mGame->createCanvas();
        mCanvas = mGame->canvasNonConst();
        mMap = new VornaMap;
        mMap->setGameHooks(hooks);
        ASSERT_TRUE(mMap->createNewMap(16, 16, mGroundTheme));
        mCanvas->setMap(mMap);
        auto* theme = new SpeciesTheme(SpeciesTheme::speciesDirectory(QStringLiteral("Human")), QColor(0, 0, 255));
        theme->loadActions();
        theme->loadObjects();
        theme->loadParticleSystems();
        theme->readUnitConfigs(true);
        ASSERT_TRUE(theme->loadUnit(2));
        mPlayer = new Player();
        mPlayer->setSpeciesTheme(theme);
        mPlayer->initMap(mMap);
        for (int y = 0; y < 16; y++)
            for (int x = 0; x < 16; x++)
                mPlayer->unfog(x, y);
        mPlayer->setId(1025);
        mGame->systemAddPlayer(mPlayer);
        mGame->setGameStatus(KGame::Run);
        ASSERT_TRUE(QTest::qWaitFor([&] { return mGame->gameStatus() == KGame::Run; }));

        mInput = new RecordingInput(mView);
        mView->setDisplayInput(mInput);
        // Setting the local player also adds a mouse input object for this view to that player,
        // which is how mouse events reach mInput.
        mView->setLocalPlayer(mPlayer);
        mView->setCanvas(mCanvas);
        mView->setUpdateInterval(0);
        // Four units of one cell each on the cells (5, 7), (7, 7), (9, 7), (11, 7).
        for (int i = 0; i < 4; i++) {
            // The units start at x = 240, 336, 432 and 528 and y = 336 on the canvas. The free
            // cell between neighbours leaves room for a selection rectangle that takes the middle
            // two and misses the outer ones.
            auto* unit = static_cast<Unit*>(
                mCanvas->createNewItem(202, mPlayer, ItemType(2), VnVector3((5 + 2 * i) * 48, 7 * 48, 0)));
            ASSERT_TRUE(unit);
            mUnits << unit;
        }
        lookAt(8, -8);
    }

    // The view is deleted first because it refers to the objects that follow. Items go before the
    // canvas loses its map, the game before the map, and the shared species and particle data
    // after their users. The base class cleans up at the end, the reverse of SetUp.
    void TearDown() override
    {
        delete mView;
        mCanvas->deleteItems();
        while (!mCanvas->allItems()->isEmpty())
            delete mCanvas->allItems()->first();
        mCanvas->setMap(nullptr);
        Vorna::mVorna = nullptr;
        delete mGame;
        delete mMap;
        SpeciesData::resetStatic();
        VornaParticleSystemProperties::resetStatic();
        RegistryTest::TearDown();
    }

    // Points the camera and draws, so that the depth buffer holds the ground.
    void lookAt(float x, float y)
    {
        VnGameCamera camera(0, float(mMap->width()), -float(mMap->height()), 0);
        camera.setLookAt(VnVector3(x, y, 0));
        mView->setCamera(camera);
        redraw();
    }
    // Makes the context current again after drawing, because the tests that follow call GL and
    // mapping functions directly.
    void redraw()
    {
        mView->slotUpdateGL();
        mView->makeCurrent();
    }
    // For a look at the frames: VN_VIEW_FRAME_DIR names a folder.
    void saveFrame(const char* name)
    {
        if (qgetenv("VN_VIEW_FRAME_DIR").isEmpty())
            return;
        redraw();
        mView->frame.save(QString::fromLocal8Bit(qgetenv("VN_VIEW_FRAME_DIR")) + "/" + name + ".png");
    }
    // The window point of a unit's centre.
    QPoint windowOf(Unit* unit)
    {
        QPoint p;
        EXPECT_TRUE(mView->project((unit->x() + unit->width() / 2) / 48.0f, -(unit->y() + unit->height() / 2) / 48.0f,
                                   unit->depth() / 2.0f, &p));
        return p;
    }
    // The window rectangle round the ground rectangle of the cell corners
    // (x0, y0) .. (x1, y1), widened by 0.2 cells.
    QRect windowAround(float x0, float y0, float x1, float y1)
    {
        QRect r;
        for (float x : {x0 - 0.2f, x1 + 0.2f}) {
            for (float y : {y0 - 0.2f, y1 + 0.2f}) {
                QPoint p;
                EXPECT_TRUE(mView->project(x, -y, 0.0f, &p));
                r |= QRect(p, QSize(1, 1));
            }
        }
        return r;
    }
    // A move event carries NoButton as its button and the held ones in buttons, as Qt itself sends
    // it. sendEvent delivers at once, so the effect can be checked on the next line.
    void move(const QPoint& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QMouseEvent e(QEvent::MouseMove, pos, mView->mapToGlobal(pos), Qt::NoButton, buttons, modifiers);
        QApplication::sendEvent(mView, &e);
    }
    // Qt's order: press, release, double click, release.
    void doubleClick(const QPoint& pos, Qt::KeyboardModifiers modifiers)
    {
        QTest::mousePress(mView, Qt::LeftButton, modifiers, pos);
        QTest::mouseRelease(mView, Qt::LeftButton, modifiers, pos);
        QTest::mouseDClick(mView, Qt::LeftButton, modifiers, pos);
        QTest::mouseRelease(mView, Qt::LeftButton, modifiers, pos);
    }
    // The delta uses Qt's unit of 120 per notch, positive when the wheel turns away from the user.
    // It is sent at the middle of the 320 x 240 view.
    void wheel(int delta, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        const QPoint pos(160, 120);
        QWheelEvent e(QPointF(pos), QPointF(mView->mapToGlobal(pos)), QPoint(), QPoint(0, delta), Qt::NoButton,
                      modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(mView, &e);
    }

    // From a camera free to move far beyond the small map, turning the wheel
    // with Control (turn) moves the look-at by the world distance of
    // windowDY pixels, and nothing is refused on the way.
    void expectControlWheelScroll(int windowDY, const std::function<void()>& turn)
    {
        VnGameCamera camera(-500, 500, -500, 500);
        camera.setLookAt(VnVector3(8, -8, 0));
        mView->setCamera(camera);
        redraw();
        float dx = 0, dy = 0;
        // The expected distance is worked out before the wheel turns, since a moved camera would
        // map the same pixels differently.
        ASSERT_TRUE(mView->mapDistance(0, windowDY, &dx, &dy));
        const VnVector3 before = mView->camera()->lookAt();
        DebugCapture capture;
        turn();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !same(mView->camera()->lookAt(), before); }, 5000));
        // A distance that was too large would be refused with this message, so its absence shows
        // that the view had limited the step beforehand.
        EXPECT_TRUE(capture.linesWith("must be <").isEmpty()) << capture.lines().join('\n').toStdString();
        const VnVector3 moved = mView->camera()->lookAt() - before;
        EXPECT_NEAR(moved.x(), dx, 1e-4);
        EXPECT_NEAR(moved.y(), dy, 1e-4);
    }

    VornaGroundTheme* mGroundTheme = nullptr;
    Vorna* mGame = nullptr;
    VornaCanvas* mCanvas = nullptr;
    VornaMap* mMap = nullptr;
    Player* mPlayer = nullptr;
    TestView* mView = nullptr;
    RecordingInput* mInput = nullptr;
    QList<Unit*> mUnits;
};

TEST_F(ViewInputTest, ThePlayerGetsOneMouseInputPerView)
{
    EXPECT_TRUE(mPlayer->findRttiIO(KGameIO::MouseIO));
    // The second case succeeds in finding the player but meets the input object that SetUp already
    // added for this view. Both calls are refused with one message that names the method.
    const struct {
        bool nullPlayer;
        const char* message;
    } cases[] = {{true, "NULL pointer: p"}, {false, "mouse IO already present for this display!"}};
    for (const auto& c : cases) {
        DebugCapture capture;
        mView->addMouseIO(c.nullPlayer ? nullptr : mPlayer);
        const QStringList lines = capture.linesWith(c.message);
        ASSERT_EQ(lines.count(), 1) << c.message;
        EXPECT_TRUE(lines[0].contains("[void VornaBigDisplayBase::addMouseIO(Player*)]"));
    }
    {
        // Another view cannot share a player who already has a mouse input; the call logs this
        // once. The view lives in its own scope so that it is gone before the input object is
        // removed below.
        TestView second;
        DebugCapture capture;
        second.setLocalPlayer(mPlayer);
        EXPECT_EQ(capture.linesWith("player already has a mouse IO").count(), 1);
    }

    // The player deletes the input object: the view forgets it, and a new
    // player gets a new one.
    ASSERT_TRUE(mPlayer->removeGameIO(mPlayer->findRttiIO(KGameIO::MouseIO), true));
    mView->setLocalPlayer(nullptr);
    mView->setLocalPlayer(mPlayer);
    EXPECT_TRUE(mPlayer->findRttiIO(KGameIO::MouseIO));
    mInput->clear();
    QTest::mouseClick(mView, Qt::RightButton, Qt::NoModifier, QPoint(160, 120));
    EXPECT_EQ(mInput->orders(), QStringList({"actionClicked"}));
}

TEST_F(ViewInputTest, DoubleClickSelectsByClickThenAllOfTheType)
{
    const QPoint p = windowOf(mUnits[1]);
    // Both answers of selectAll are played through. When it accepts, the view leaves the selection
    // to it and asks no further; when it refuses, the view asks canSelect again for the unit under
    // the cursor. In both runs unit 1 ends up selected, by the first click at the latest.
    for (bool selectAllTakes : {true, false}) {
        mInput->clear();
        mView->selection()->clear();
        mInput->selectAllResult = selectAllTakes;
        doubleClick(p, Qt::NoModifier);
        // The first release selects by click, the second asks for all of
        // the type and, refused, for the single unit.
        QStringList expected = {"canSelect", "selectAll 1"};
        if (!selectAllTakes)
            expected << "canSelect";
        EXPECT_EQ(mInput->orders(), expected) << mInput->calls.join(", ").toStdString();
        EXPECT_EQ(QSet<Unit*>(mInput->asked.begin(), mInput->asked.end()), QSet<Unit*>({mUnits[1]}));
        EXPECT_EQ(mView->selection()->units(), QList<Unit*>({mUnits[1]}));
    }
    // Control adds instead of replacing.
    mInput->clear();
    // Unit 3 is selected beforehand and has to survive the double click. With Control the flag
    // passed to selectAll is 0, and unit 1 joins unit 3, which makes two.
    mView->selection()->selectUnit(mUnits[3]);
    doubleClick(p, Qt::ControlModifier);
    EXPECT_EQ(mInput->orders(), QStringList({"canSelect", "selectAll 0", "canSelect"}));
    EXPECT_EQ(mView->selection()->count(), 2);
    EXPECT_TRUE(mView->selection()->contains(mUnits[3]));
}

TEST_F(ViewInputTest, LeftDragSelectsTheUnitsUnderTheRectangle)
{
    // Around the two middle units only.
    const QRect around = windowAround(7, 7, 10, 8);
    const QPoint from = around.topLeft();
    const QPoint to = around.bottomRight();
    // The rectangle holds units 1 and 2. Without a modifier they replace unit 0, with Control they
    // join it, and with Shift they are taken out of the full selection, leaving 0 and 3.
    const struct {
        Qt::KeyboardModifiers modifiers;
        QList<int> before;
        QList<int> after;
    } cases[] = {{Qt::NoModifier, {0}, {1, 2}}, {Qt::ControlModifier, {0}, {0, 1, 2}},
                 {Qt::ShiftModifier, {0, 1, 2, 3}, {0, 3}}};
    auto unitsOf = [this](const QList<int>& indices) {
        QSet<Unit*> units;
        for (int i : indices)
            units.insert(mUnits[i]);
        return units;
    };
    for (const auto& c : cases) {
        const QSet<Unit*> before = unitsOf(c.before);
        mView->selection()->selectUnits(QList<Unit*>(before.begin(), before.end()));
        mInput->clear();
        QTest::mousePress(mView, Qt::LeftButton, c.modifiers, from);
        // A press alone shows nothing, because it may still become a click. The rectangle appears
        // with the first move.
        EXPECT_FALSE(mView->selectionRectVisible());
        move(to, Qt::LeftButton, c.modifiers);
        EXPECT_TRUE(mView->selectionRectVisible()) << "shown on the first move";
        EXPECT_EQ(mView->selectionRect(), QRect(from, to));
        saveFrame("drag");
        QTest::mouseRelease(mView, Qt::LeftButton, c.modifiers, to);
        EXPECT_FALSE(mView->selectionRectVisible());
        const QList<Unit*> now = mView->selection()->units();
        // Compared as sets, since the order of the units is not under test here.
        EXPECT_EQ(QSet<Unit*>(now.begin(), now.end()), unitsOf(c.after)) << int(c.modifiers);
        // Taking units out of the selection needs no permission, so canSelect is asked with the
        // other modifiers but not with Shift.
        if (c.modifiers != Qt::ShiftModifier)
            EXPECT_EQ(QSet<Unit*>(mInput->asked.begin(), mInput->asked.end()), unitsOf({1, 2}));
        else
            EXPECT_TRUE(mInput->asked.isEmpty());
    }
    // Without a move the release selects by click at the press point.
    mInput->clear();
    // The release comes at a different point than the press, yet with no move event in between.
    // The unit at the press point is chosen, not what lies under the release.
    QTest::mousePress(mView, Qt::LeftButton, Qt::NoModifier, windowOf(mUnits[3]));
    QTest::mouseRelease(mView, Qt::LeftButton, Qt::NoModifier, to);
    EXPECT_EQ(mInput->orders(), QStringList({"canSelect"}));
    EXPECT_EQ(mView->selection()->units(), QList<Unit*>({mUnits[3]}));
}

TEST_F(ViewInputTest, ClicksOnFogAndOffTheMap)
{
    mView->selection()->selectUnit(mUnits[0]);
    ASSERT_EQ(mView->selection()->count(), 1);
    // A seen unit's cell fogged: the click clears the selection.
    mPlayer->fog(7, 7);
    // The unit still stands on cell (7, 7), but with that cell fogged the click counts as one on
    // empty ground. canSelect is not asked, so the fog does not give the unit away.
    const QPoint p = windowOf(mUnits[1]);
    QTest::mouseClick(mView, Qt::LeftButton, Qt::NoModifier, p);
    EXPECT_TRUE(mInput->orders().isEmpty()) << mInput->calls.join(", ").toStdString();
    EXPECT_TRUE(mView->selection()->isEmpty());
    // Empty ground with Control keeps the selection.
    mView->selection()->selectUnit(mUnits[0]);
    QTest::mouseClick(mView, Qt::LeftButton, Qt::ControlModifier, p);
    EXPECT_EQ(mView->selection()->count(), 1);

    // The map's north-west corner in the middle: the top left of the view
    // lies off the map.
    lookAt(0, 0);
    DebugCapture capture;
    QTest::mouseClick(mView, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    const QStringList lines = capture.linesWith(" is not on the canvas!");
    ASSERT_EQ(lines.count(), 1) << capture.lines().join('\n').toStdString();
    EXPECT_TRUE(lines[0].contains("-")) << lines[0].toStdString();
    EXPECT_EQ(mView->selection()->count(), 1) << "nothing changed";
}

TEST_F(ViewInputTest, RightButtonDragsTheCameraAndClicksGiveOrders)
{
    const QPoint p(160, 120);
    const VnVector3 before = mView->camera()->lookAt();
    QTest::mousePress(mView, Qt::RightButton, Qt::NoModifier, p);
    move(p + QPoint(30, 20), Qt::RightButton);
    QTest::mouseRelease(mView, Qt::RightButton, Qt::NoModifier, p + QPoint(30, 20));
    EXPECT_FALSE(same(mView->camera()->lookAt(), before)) << "the drag moved the camera";
    EXPECT_TRUE(mInput->orders().isEmpty()) << "and gave no order";

    // The drag has moved the camera, so a new frame is drawn before the click is mapped to the
    // ground.
    redraw();
    mInput->calls.clear();
    QTest::mouseClick(mView, Qt::RightButton, Qt::NoModifier, p);
    EXPECT_EQ(mInput->orders(), QStringList({"actionClicked"}));
    EXPECT_EQ(mInput->lastEvent.widgetPos(), p);

    // A locked action is only unlocked.
    mInput->lockAction(7);
    QSignalSpy lock(mInput, &VornaBigDisplayInputBase::signalLockAction);
    mInput->calls.clear();
    QTest::mouseClick(mView, Qt::RightButton, Qt::NoModifier, p);
    EXPECT_FALSE(mInput->actionLocked());
    ASSERT_EQ(lock.count(), 1);
    EXPECT_EQ(lock.at(0).at(0).toBool(), false);
    EXPECT_EQ(mInput->calls, QStringList({"updateCursor"}));

    // Without "RMBMove" a drag leaves the camera and still gives the order.
    vnConfig()->setRMBMove(false);
    const VnVector3 still = mView->camera()->lookAt();
    mInput->calls.clear();
    // The same press, move and release as at the start of the test. With the setting off it does
    // not count as a camera drag, so the release becomes an order.
    QTest::mousePress(mView, Qt::RightButton, Qt::NoModifier, p);
    move(p + QPoint(30, 20), Qt::RightButton);
    QTest::mouseRelease(mView, Qt::RightButton, Qt::NoModifier, p + QPoint(30, 20));
    EXPECT_TRUE(same(mView->camera()->lookAt(), still));
    EXPECT_EQ(mInput->orders(), QStringList({"actionClicked"}));
}

TEST_F(ViewInputTest, AltDragsChangeHeightAndRotation)
{
    const QPoint p(160, 120);
    // The camera object is changed directly, so cameraChanged has to tell the view about it before
    // the next frame.
    mView->camera()->setPosZ(10.0f);
    mView->cameraChanged();
    redraw();
    const float rotation = mView->camera()->rotation();
    // A left press does not reset the drag's previous point: the last move does.
    move(p, Qt::NoButton, Qt::AltModifier);
    QTest::mousePress(mView, Qt::LeftButton, Qt::AltModifier, p);
    // Three pixels downwards raise the camera by three units, from 10 to 13. With Alt held the
    // left button draws no selection rectangle.
    move(p + QPoint(0, 3), Qt::LeftButton, Qt::AltModifier);
    EXPECT_FLOAT_EQ(mView->camera()->posZ(), 13.0f);
    EXPECT_FALSE(mView->selectionRectVisible());
    QTest::mouseRelease(mView, Qt::LeftButton, Qt::AltModifier, p + QPoint(0, 3));
    QTest::mousePress(mView, Qt::RightButton, Qt::AltModifier, p);
    move(p + QPoint(15, 0), Qt::RightButton, Qt::AltModifier);
    // Fifteen pixels to the side turn the camera by 15 degrees. The remainder keeps the expected
    // value below 360.
    EXPECT_FLOAT_EQ(mView->camera()->rotation(), std::fmod(rotation + 15.0f, 360.0f));
}

TEST_F(ViewInputTest, WheelStepsAndActions)
{
    // Rotation shows the step: 10 degrees per notch, away from the user
    // turns negative.
    vnConfig()->setMouseWheelAction(2);
    // Whole notches count and the rest is dropped: 240 is two notches and turns by -20, while 60
    // and 119 turn by nothing. Control triples the step, so one notch gives -30.
    const struct {
        int qtDelta;
        Qt::KeyboardModifiers modifiers;
        float turn;
    } cases[] = {{240, Qt::NoModifier, -20.0f},  {60, Qt::NoModifier, 0.0f},   {-120, Qt::NoModifier, 10.0f},
                 {120, Qt::ControlModifier, -30.0f}, {119, Qt::ControlModifier, 0.0f}};
    for (const auto& c : cases) {
        const float before = mView->camera()->rotation();
        wheel(c.qtDelta, c.modifiers);
        // The camera's angle wraps at a full circle. A turn from 5 to 355 degrees gives a
        // difference of 350, which the correction turns into -10.
        float turned = mView->camera()->rotation() - before;
        if (turned > 180.0f)
            turned -= 360.0f;
        if (turned < -180.0f)
            turned += 360.0f;
        EXPECT_NEAR(turned, c.turn, 1e-3) << c.qtDelta << " " << int(c.modifiers);
    }
    // Zoom (Shift picks the other action).
    vnConfig()->setMouseWheelShiftAction(1);
    mView->camera()->setPosZ(20.0f);
    // Two notches away from the user bring the camera two units closer, from 20 to 18.
    wheel(240, Qt::ShiftModifier);
    EXPECT_FLOAT_EQ(mView->camera()->posZ(), 18.0f);

    vnConfig()->setMouseWheelAction(5);
    const VnVector3 lookAt = mView->camera()->lookAt();
    const float z = mView->camera()->posZ();
    DebugCapture capture;
    // An unknown action is logged once and leaves position and height as they were.
    wheel(120);
    EXPECT_EQ(capture.linesWith("invalid wheel action: 5").count(), 1);
    EXPECT_TRUE(same(mView->camera()->lookAt(), lookAt));
    EXPECT_EQ(mView->camera()->posZ(), z);

    // Moving by a whole view with Control: clamped to what can be mapped.
    vnConfig()->setMouseWheelAction(0);
    redraw();
    wheel(-120, Qt::ControlModifier);
    EXPECT_LT(mView->camera()->lookAt().y(), lookAt.y()) << "the view moved south";
}

// Control with the wheel moves by whole views: away from the user by one
// view height a notch, towards the user by one pixel less than the view,
// the most that can be mapped.
TEST_F(ViewInputTest, ControlWheelMovesByWholeViews)
{
    vnConfig()->setMouseWheelAction(0);
    const int h = mView->height();
    // With a view 240 pixels high, one notch away from the user asks for -240 and two for -480.
    // Towards the user both one and two notches end at 239, because the distance that can be
    // mapped must stay below the height in that direction.
    const struct {
        int qtDelta;
        int windowDY;
    } cases[] = {{120, -h}, {240, -2 * h}, {-120, h - 1}, {-240, h - 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.qtDelta);
        expectControlWheelScroll(c.windowDY, [&] { wheel(c.qtDelta, Qt::ControlModifier); });
    }
    // A whole view towards the user is what cannot be mapped.
    float dx = 0, dy = 0;
    DebugCapture capture;
    // Pins down the limit behind the h - 1 above: the full height is refused with a message.
    EXPECT_FALSE(mView->mapDistance(0, h, &dx, &dy));
    EXPECT_EQ(capture.linesWith(QStringLiteral("windy (%1) must be < %1").arg(h)).count(), 1);
}

// The same through the X server: Control held on the keyboard while the
// wheel turns a notch each way.
TEST_F(ViewInputTest, TheRealControlWheelMovesByWholeViews)
{
    // The X server delivers pointer events to a window that is on the screen, so the test waits
    // for it to be exposed and puts the pointer over it before the wheel turns.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(mView));
    vnConfig()->setMouseWheelAction(0);
    const int h = mView->height();
    // X reports the wheel as buttons: 4 is a notch away from the user and 5 one towards the user.
    const struct {
        const char* button;
        int windowDY;
    } cases[] = {{"4", -h}, {"5", h - 1}};
    vntest::xPointerTo(mView, QPoint(160, 120));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        // Pressing Control, turning the wheel and letting go are one xdotool call, so the key is
        // up again before the next case starts.
        expectControlWheelScroll(c.windowDY,
                                 [&] { vntest::xdotool({"keydown", "ctrl", "click", c.button, "keyup", "ctrl"}); });
    }
    vntest::xPointerTo(QPoint(1279, 1023));
}

TEST_F(ViewInputTest, EdgeScrollingWaitsThirtyTicks)
{
    QCursor::setPos(mView->mapToGlobal(QPoint(5, 120)));
    // The pointer moves by way of the X server, so the test waits until it has arrived. A tick
    // before that would see the old position.
    QTRY_COMPARE(mView->mapFromGlobal(QCursor::pos()), QPoint(5, 120));
    const VnVector3 start = mView->camera()->lookAt();
    // x = 5 lies inside the edge zone of 20 pixels. The first 30 ticks there merely count, so
    // brushing the edge does not scroll. After the 31st the view moves on each further tick
    // without a new wait.
    for (int tick = 1; tick <= 30; tick++) {
        mView->slotCursorEdgeTimeout();
        ASSERT_TRUE(same(mView->camera()->lookAt(), start)) << "tick " << tick;
    }
    mView->slotCursorEdgeTimeout();
    const VnVector3 moved = mView->camera()->lookAt();
    EXPECT_LT(moved.x(), start.x()) << "the 31st tick moves west";
    mView->slotCursorEdgeTimeout();
    EXPECT_LT(mView->camera()->lookAt().x(), moved.x());

    // Leaving the zone stops; switched off, nothing moves at all.
    QCursor::setPos(mView->mapToGlobal(QPoint(160, 120)));
    QTRY_COMPARE(mView->mapFromGlobal(QCursor::pos()), QPoint(160, 120));
    const VnVector3 stopped = mView->camera()->lookAt();
    // The pointer is in the middle again and a single tick moves nothing. A sensitivity of 0 below
    // switches the feature off, even for a pointer on the outermost column.
    mView->slotCursorEdgeTimeout();
    EXPECT_TRUE(same(mView->camera()->lookAt(), stopped));
    vnConfig()->setCursorEdgeSensity(0);
    QCursor::setPos(mView->mapToGlobal(QPoint(0, 120)));
    QTRY_COMPARE(mView->mapFromGlobal(QCursor::pos()), QPoint(0, 120));
    for (int tick = 0; tick < 40; tick++)
        mView->slotCursorEdgeTimeout();
    EXPECT_TRUE(same(mView->camera()->lookAt(), stopped));

    // The active view starts edge scrolling from any mouse move.
    vnConfig()->setCursorEdgeSensity(20);
    QSignalSpy active(mView, &VornaBigDisplayBase::signalMakeActive);
    mView->setActive(true);
    EXPECT_TRUE(mView->selection()->isActivated());
    // The event goes to an unrelated widget, which shows that an active view watches the mouse
    // moves of the whole application. The pointer itself still stands at the left edge.
    QMouseEvent e(QEvent::MouseMove, QPoint(1, 1), QPoint(1, 1), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QWidget other;
    QApplication::sendEvent(&other, &e);
    const VnVector3 again = mView->camera()->lookAt();
    // Thirty calls are enough this time although 31 ticks are needed, as the move event above
    // already counted as the first.
    for (int tick = 0; tick < 30; tick++)
        mView->slotCursorEdgeTimeout();
    EXPECT_LT(mView->camera()->lookAt().x(), again.x()) << "the filter gave the first tick";
    mView->setActive(false);
    EXPECT_FALSE(mView->selection()->isActivated());
    QTest::mouseClick(mView, Qt::RightButton, Qt::NoModifier, QPoint(160, 120));
    EXPECT_GE(active.count(), 1) << "a press makes the view active";
}

TEST_F(ViewInputTest, CameraOperations)
{
    // A map of 64 x 32 cells: the look-at stays inside it.
    VornaMap wide;
    VornaMap::GameHooks hooks;
    hooks.gameMode = inGameMode;
    hooks.advanceCallsCount = noAdvanceCalls;
    wide.setGameHooks(hooks);
    ASSERT_TRUE(wide.createNewMap(64, 32, mGroundTheme));
    mCanvas->setMap(&wide);
    mView->mapChanged();
    // Cell y becomes negative world y, and points outside are moved to the border: (100, 100)
    // becomes (64, -32) and (-5, -40) becomes (0, 0).
    const struct {
        QPoint cell;
        VnVector3 lookAt;
    } cases[] = {{{10, 20}, {10, -20, 0}}, {{100, 100}, {64, -32, 0}}, {{-5, -40}, {0, 0, 0}}, {{63, 31}, {63, -31, 0}}};
    for (const auto& c : cases) {
        mView->slotReCenterDisplay(c.cell);
        EXPECT_TRUE(same(mView->camera()->lookAt(), c.lookAt)) << c.cell.x() << "," << c.cell.y();
    }
    mCanvas->setMap(mMap);
    mView->mapChanged();

    // Zooming in is held above the ground under the look-at point.
    for (int y = 7; y <= 9; y++)
        for (int x = 7; x <= 9; x++)
            mMap->setHeightAtCorner(x, y, 3.0f);
    mView->slotReCenterDisplay(QPoint(8, 8));
    mView->camera()->setPosZ(4.0f);
    // One unit down from 4 would put the camera at 3, level with the raised ground. It is held at
    // the ground height plus the smallest camera height instead, and zooming out by 2 counts from
    // there.
    mView->zoom(-1.0f);
    EXPECT_FLOAT_EQ(mView->camera()->posZ(), 3.0f + VnGameCamera::minCameraZ());
    mView->zoomOut(2.0f);
    EXPECT_FLOAT_EQ(mView->camera()->posZ(), 5.0f + VnGameCamera::minCameraZ());
    mView->rotateLeft(10.0f);
    const float rotation = mView->camera()->rotation();
    mView->rotateRight(10.0f);
    mView->rotateLeft(10.0f);
    EXPECT_FLOAT_EQ(mView->camera()->rotation(), rotation);

    // A distance that cannot be mapped leaves the camera where it is.
    const VnVector3 still = mView->camera()->lookAt();
    {
        DebugCapture capture;
        // The full width and the full height are both refused, one message for each axis, and the
        // camera stays put. The scroll by 40 pixels afterwards shows that smaller distances still
        // work.
        mView->scrollBy(mView->viewport()[2], 0);
        mView->scrollBy(0, mView->viewport()[3]);
        EXPECT_EQ(capture.linesWith("must be <").count(), 2);
    }
    EXPECT_TRUE(same(mView->camera()->lookAt(), still));
    mView->scrollBy(40, 0);
    EXPECT_GT(mView->camera()->lookAt().x(), still.x());

    // Scripted steps: one per call, none without a committed movement.
    const VnVector3 from = mView->camera()->lookAt();
    mView->advanceCamera();
    EXPECT_TRUE(same(mView->camera()->lookAt(), from));
    mView->autoCamera()->setMoveMode(VnAutoCamera::Linear);
    // A linear change by 2 spread over two steps moves the look-at by 1 with each call of
    // advanceCamera.
    mView->autoCamera()->changeLookAt(VnVector3(2, 0, 0));
    mView->autoCamera()->commitChanges(2);
    mView->advanceCamera();
    EXPECT_NEAR(mView->camera()->lookAt().x(), from.x() + 1.0f, 1e-4);
    mView->advanceCamera();
    EXPECT_NEAR(mView->camera()->lookAt().x(), from.x() + 2.0f, 1e-4);

    // The home base of the local player.
    mView->slotCenterHomeBase();
    const QPoint home = mView->localPlayerIO()->homeBase();
    EXPECT_TRUE(same(mView->camera()->lookAt(), VnVector3(float(home.x()), -float(home.y()), 0.0f)));
}

TEST_F(ViewInputTest, CoordinateMappings)
{
    // One cell is 48 pixels: 1.5 gives 72 and -2.25 gives 108. Fractions of a pixel are dropped
    // for the vector as well, so 0.01 gives 0 instead of 0.48. Height passes through unchanged.
    const struct {
        float x, y, z;
        QPoint canvas;
        VnVector3 vector;
    } cases[] = {{1.5f, -2.25f, 0.7f, {72, 108}, {72, 108, 0.7f}},
                 {-0.5f, 0.5f, 0.0f, {-24, -24}, {-24, -24, 0}},
                 {0.01f, -0.01f, 1.0f, {0, 0}, {0, 0, 1.0f}}};
    for (const auto& c : cases) {
        QPoint canvas;
        VnVector3 vector;
        VornaBigDisplayBase::worldToCanvas(c.x, c.y, c.z, &canvas);
        VornaBigDisplayBase::worldToCanvas(c.x, c.y, c.z, &vector);
        EXPECT_EQ(canvas, c.canvas) << c.x << "," << c.y;
        EXPECT_TRUE(same(vector, c.vector)) << c.x << "," << c.y;
        float wx, wy, wz;
        VornaBigDisplayBase::canvasToWorld(canvas.x(), canvas.y(), c.z, &wx, &wy, &wz);
        // The way back is compared with the whole pixels and not with the starting value, since
        // the fraction was lost on the way there.
        EXPECT_FLOAT_EQ(wx, canvas.x() / 48.0f);
        EXPECT_FLOAT_EQ(wy, -canvas.y() / 48.0f);
        EXPECT_FLOAT_EQ(wz, c.z);
    }

    // project and mapCoordinatesToCell agree on the ground.
    for (const QPoint cell : {QPoint(6, 7), QPoint(8, 8), QPoint(10, 9)}) {
        QPoint window;
        // The middle of a cell is projected, so an error of a pixel or so in the window does not
        // land in a neighbouring cell.
        ASSERT_TRUE(mView->project(cell.x() + 0.5f, -(cell.y() + 0.5f), 0.0f, &window));
        QPoint mapped;
        ASSERT_TRUE(mView->mapCoordinatesToCell(window, &mapped));
        EXPECT_EQ(mapped, cell);
        VnVector3 world;
        ASSERT_TRUE(mView->unProject(window, &world));
        EXPECT_NEAR(world.x(), cell.x() + 0.5f, 0.1f);
    }

    // The far border: the right half of the view lies east of the map.
    lookAt(16, -8);
    const int w = mView->viewport()[2];
    const int h = mView->viewport()[3];
    QPoint cell;
    ASSERT_TRUE(mView->mapCoordinatesToCell(QPoint(w - 2, h / 2), &cell));
    EXPECT_EQ(cell.x(), 16) << "one past the last column";
    float minX = -1, minY = -1, maxX = -1, maxY = -1;
    mView->calculateWorldRect(QRect(w / 2 + 20, h / 2 - 10, 40, 20), &minX, &minY, &maxX, &maxY);
    EXPECT_EQ(maxX, 15.0f) << "the last column";
    EXPECT_EQ(minX, 15.0f);
    // World y falls towards the south, so the minimum, taken at the northern side, is the larger
    // number.
    EXPECT_GE(minY, maxY);

    // The corners of the view in cells, emitted on every camera change.
    QSignalSpy spy(mView, &VornaBigDisplayBase::signalChangeViewport);
    lookAt(8, -8);
    ASSERT_GE(spy.count(), 1);
    // The four corners are arguments 1 to 4 of the signal, given as cells. They may equal 16,
    // because the mapping stops at the border and not at the last cell.
    const QList<QVariant> args = spy.last();
    const QPoint topLeft = args.at(1).toPoint();
    const QPoint topRight = args.at(2).toPoint();
    const QPoint bottomLeft = args.at(3).toPoint();
    const QPoint bottomRight = args.at(4).toPoint();
    for (const QPoint& p : {topLeft, topRight, bottomLeft, bottomRight}) {
        EXPECT_GE(p.x(), 0);
        EXPECT_LE(p.x(), 16);
        EXPECT_GE(p.y(), 0);
        EXPECT_LE(p.y(), 16);
    }
    EXPECT_LT(topLeft.y(), bottomLeft.y()) << "the top of the view looks farther north";
    EXPECT_LT(topLeft.x(), topRight.x());
    EXPECT_LE(bottomLeft.x(), bottomRight.x());
    EXPECT_LE(topLeft.x(), bottomLeft.x()) << "the far edge is the wider one";
    EXPECT_GE(topRight.x(), bottomRight.x());
    QPoint probe;
    ASSERT_TRUE(mView->mapCoordinatesToCell(QPoint(0, 0), &probe));
    EXPECT_EQ(probe, topLeft);
}

TEST_F(ViewInputTest, SelectionRectangleAndDestroyedUnits)
{
    // The rectangle around all four units finds them, each once, in cell order.
    const QRect around = windowAround(5, 7, 12, 8);
    // The result lists the units from west to east, the order in which SetUp made them, so they
    // can be compared by index.
    mView->setSelectionRect(around.topLeft(), around.bottomRight(), true);
    VnItemList* list = mView->selectionRectItems();
    ASSERT_EQ(list->count(), 4);
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(list->at(i), mUnits[i]);
    // A rectangle that covers no ground corner takes nothing.
    const QPoint a = windowOf(mUnits[0]);
    mView->setSelectionRect(a, a + QPoint(1, 1), true);
    EXPECT_EQ(mView->selectionRectItems()->count(), 0);

    mView->selection()->selectUnits({mUnits[0], mUnits[1]});
    // Damage alone does not end a selection. At health 0 slotUnitChanged takes the unit out,
    // although the object still exists.
    mUnits[0]->setHealth(5);
    mView->slotUnitChanged(mUnits[0]);
    EXPECT_TRUE(mView->selection()->contains(mUnits[0])) << "damaged but living";
    mUnits[1]->setHealth(0);
    mView->slotUnitChanged(mUnits[1]);
    EXPECT_FALSE(mView->selection()->contains(mUnits[1]));
    DebugCapture capture;
    mView->slotUnitChanged(nullptr);
    EXPECT_EQ(capture.linesWith("NULL unit").count(), 1);
}

TEST_F(ViewInputTest, SavedCameraAndSelection)
{
    mView->slotReCenterDisplay(QPoint(5, 6));
    mView->rotate(30.0f);
    // Unit 2 is chosen before unit 0 on purpose: the lists compared after loading show that the
    // order is saved too.
    mView->selection()->selectUnits({mUnits[2], mUnits[0]});
    QDomDocument doc;
    QDomElement root = doc.createElement(QStringLiteral("Display"));
    doc.appendChild(root);
    mView->saveAsXML(root);
    ASSERT_EQ(root.childNodes().count(), 2);
    EXPECT_EQ(root.firstChild().nodeName(), QStringLiteral("Camera"));
    EXPECT_EQ(root.lastChild().nodeName(), QStringLiteral("Selection"));
    const VnVector3 lookAt = mView->camera()->lookAt();
    const float rotation = mView->camera()->rotation();

    // Camera and selection are both changed first, so that loading has something to restore.
    mView->slotReCenterDisplay(QPoint(1, 1));
    mView->rotate(50.0f);
    mView->selection()->clear();
    mView->loadFromXML(root);
    EXPECT_TRUE(same(mView->camera()->lookAt(), lookAt));
    EXPECT_FLOAT_EQ(mView->camera()->rotation(), rotation);
    EXPECT_EQ(mView->selection()->units(), QList<Unit*>({mUnits[2], mUnits[0]}));

    // A camera without a selection: the camera is taken, the selection emptied.
    root.removeChild(root.lastChild());
    mView->slotReCenterDisplay(QPoint(1, 1));
    DebugCapture capture;
    mView->loadFromXML(root);
    // A missing selection is reported but does not stop the load. The units restored a moment ago
    // are cleared, so the old selection does not stay beside the loaded camera.
    EXPECT_EQ(capture.linesWith("no selection").count(), 1);
    EXPECT_TRUE(same(mView->camera()->lookAt(), lookAt));
    EXPECT_TRUE(mView->selection()->isEmpty());
}

TEST_F(ViewInputTest, PlacementPreviews)
{
    const unsigned int count = mGroundTheme->textureCount();
    ASSERT_EQ(count, 3u);
    // Holds one weight for each of the three textures. The second refused case announces four, so
    // the count has to be checked before the weights are read.
    unsigned char alpha[3] = {10, 200, 45};
    const struct {
        unsigned int count;
        const char* message;
    } cases[] = {{count - 1, "texture count is invalid - doesn't fit to groundTheme"},
                 {count + 1, "texture count is invalid - doesn't fit to groundTheme"}};
    for (const auto& c : cases) {
        DebugCapture capture;
        mView->setPlacementCellPreviewData(c.count, alpha, true);
        EXPECT_EQ(capture.linesWith(c.message).count(), 1) << c.count;
        EXPECT_FALSE(mView->hasPlacementPreview());
    }
    mView->setPlacementCellPreviewData(count, alpha, true);
    ASSERT_TRUE(mView->hasPlacementPreview());
    EXPECT_EQ(mView->placementCellTextureCount(), count);
    EXPECT_EQ(mView->placementCellWeights()[1], 200);
    // Changing the caller's array afterwards must not show in the view, which proves that the
    // weights were copied.
    alpha[1] = 0;
    EXPECT_EQ(mView->placementCellWeights()[1], 200) << "a copy";
    mView->setPlacementPreviewData(nullptr, true);
    EXPECT_FALSE(mView->hasPlacementPreview()) << "a unit preview call clears a ground preview";

    VornaCanvas* canvas = mView->canvas();
    mView->setCanvas(nullptr);
    DebugCapture capture;
    mView->setPlacementCellPreviewData(count, alpha, true);
    EXPECT_EQ(capture.linesWith("NULL pointer: canvas()").count(), 1);
    // The canvas is put back so that teardown meets the view in its usual state.
    mView->setCanvas(canvas);
}

TEST_F(ViewInputTest, FrameGrabsAndLights)
{
    // A movie frame: JPEG of the view's size.
    const QByteArray jpeg = mView->grabMovieFrame();
    ASSERT_FALSE(jpeg.isEmpty());
    QBuffer buffer;
    buffer.setData(jpeg);
    QImageReader reader(&buffer, "JPEG");
    const QImage frame = reader.read();
    ASSERT_FALSE(frame.isNull()) << reader.errorString().toStdString();
    EXPECT_EQ(frame.size(), QSize(mView->viewport()[2], mView->viewport()[3]));
    QSet<QRgb> colours;
    for (int y = 0; y < frame.height(); y += 7)
        for (int x = 0; x < frame.width(); x += 7)
            colours.insert(frame.pixel(x, y) & 0xf0f0f0);
    EXPECT_GT(colours.count(), 3) << "not a black window grab";

    // A 2 x 2 screenshot: GL's bottom-left pixel is the image's row 1.
    mView->makeCurrent();
    // The viewport sets the size of the screenshot, but glClear pays no attention to it and is
    // limited by the scissor box instead. The whole area is therefore cleared to blue first, and
    // then a box of one pixel at the bottom left to red.
    mView->setViewport(0, 0, 2, 2);
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 1, 1);
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 0);
    const QImage shot = mView->screenShot();
    ASSERT_EQ(shot.size(), QSize(2, 2));
    // The red pixel has to appear in the lower row of the image, which shows that the rows were
    // flipped once. Its neighbours stay blue.
    EXPECT_EQ(shot.pixel(0, 1), qRgb(255, 0, 0));
    EXPECT_EQ(shot.pixel(0, 0), qRgb(0, 0, 255));
    EXPECT_EQ(shot.pixel(1, 1), qRgb(0, 0, 255));
    EXPECT_EQ(qAlpha(shot.pixel(0, 1)), 255);

    // Lights until GL has none left.
    GLint maxLights = 0;
    glGetIntegerv(GL_MAX_LIGHTS, &maxLights);
    ASSERT_GT(maxLights, 0);
    QList<VnLight*> made;
    // newLight returns null when no id is left, which ends the loop. The list holds just the
    // lights made here, so removing them leaves the view's main light.
    while (VnLight* l = mView->newLight())
        made << l;
    EXPECT_EQ(mView->lightCount(), maxLights);
    EXPECT_EQ(mView->newLight(), nullptr);
    EXPECT_EQ(mView->lightCount(), maxLights);
    for (VnLight* l : made)
        mView->removeLight(l->id());
    EXPECT_EQ(mView->lightCount(), 1);
}

TEST_F(ViewInputTest, QuitGameResetsTheView)
{
    mView->selection()->selectUnit(mUnits[0]);
    mView->setSelectionRect(QPoint(3, 4), QPoint(50, 60), true);
    mView->setInitialized(true);
    // QSignalSpy needs the pointer type registered to record the argument of this signal.
    qRegisterMetaType<VnSelection*>("VnSelection*");
    QSignalSpy changed(mView, &VornaBigDisplayBase::signalSelectionChanged);
    mView->slotReCenterDisplay(QPoint(3, 3));
    mView->quitGame();
    EXPECT_TRUE(mView->selection()->isEmpty());
    EXPECT_GE(changed.count(), 1);
    EXPECT_FALSE(mView->selectionRectVisible());
    // The rectangle shrinks to its starting point: both corners are (3, 4).
    EXPECT_EQ(mView->selectionRect(), QRect(QPoint(3, 4), QPoint(3, 4)).normalized());
    EXPECT_EQ(mView->displayInput(), nullptr);
    EXPECT_EQ(mView->localPlayer(), nullptr);
    EXPECT_EQ(mView->canvas(), nullptr);
    EXPECT_EQ(mView->cursor(), nullptr);
    EXPECT_FALSE(mView->isInitialized());
    EXPECT_EQ(mView->frameCount(), 0u);
    EXPECT_EQ(mView->renderedItems(), 0u);
    // The camera is reset to that of a freshly built VnGameCamera, not to the place it had before
    // the game.
    EXPECT_TRUE(same(mView->camera()->lookAt(), VnGameCamera().lookAt()));
    EXPECT_EQ(mPlayer->findRttiIO(KGameIO::MouseIO), nullptr) << "the mouse input is gone";
    EXPECT_TRUE(mView->groundRenderer()) << "kept for the next game";
    EXPECT_EQ(mView->lightCount(), 1);
}

} // namespace

namespace {

TEST_F(ViewInputTest, LockedActionsAndTheMiddleButton)
{
    const QPoint p = windowOf(mUnits[1]);
    const QPoint q = p + QPoint(10, 5);
    // A locked action: a left drag shows no rectangle; the release gives the
    // click. In the editor, dragging repeats the placement (not the height
    // change, type 100).
    const struct {
        bool gameMode;
        int type;
        int clicks;
    } cases[] = {{true, 101, 1}, {false, 101, 3}, {false, 100, 1}};
    // Each run makes two moves before the release. In the editor a locked action of type 101
    // clicks on both moves and on the release, which makes three. Type 100 and game mode click on
    // the release alone.
    for (const auto& c : cases) {
        mGame->setGameMode(c.gameMode);
        mInput->lockAction(c.type);
        mInput->clear();
        QTest::mousePress(mView, Qt::LeftButton, Qt::NoModifier, p);
        move(q, Qt::LeftButton);
        move(p, Qt::LeftButton);
        QTest::mouseRelease(mView, Qt::LeftButton, Qt::NoModifier, p);
        EXPECT_FALSE(mView->selectionRectVisible());
        EXPECT_EQ(mInput->orders().count(QStringLiteral("actionClicked")), c.clicks) << c.gameMode << " " << c.type;
        EXPECT_EQ(mInput->orders().count(), c.clicks) << mInput->calls.join(", ").toStdString();
    }
    mGame->setGameMode(true);
    mInput->unlockAction();

    // The middle button centres the view on the cell under the cursor.
    QPoint cell;
    // The cell is read before the camera moves. The first click changes nothing because the
    // setting is off, so the cell still holds for the second one.
    ASSERT_TRUE(mView->mapCoordinatesToCell(q, &cell));
    vnConfig()->setMMBMove(false);
    const VnVector3 before = mView->camera()->lookAt();
    QTest::mouseClick(mView, Qt::MiddleButton, Qt::NoModifier, q);
    EXPECT_TRUE(same(mView->camera()->lookAt(), before));
    vnConfig()->setMMBMove(true);
    mInput->calls.clear();
    QTest::mouseClick(mView, Qt::MiddleButton, Qt::NoModifier, q);
    EXPECT_TRUE(same(mView->camera()->lookAt(), VnVector3(float(cell.x()), -float(cell.y()), 0.0f)));
    // The middle click updates the cursor and reaches the input object as nothing else.
    EXPECT_EQ(mInput->calls, QStringList({"updateCursor"}));
}

TEST_F(ViewInputTest, MovesTrackTheCursorOnTheGround)
{
    const QPoint p = windowOf(mUnits[2]) + QPoint(0, 30);
    // The real pointer is moved as well as the event being sent, so that both agree on the
    // position.
    QCursor::setPos(mView->mapToGlobal(p));
    QTRY_COMPARE(mView->mapFromGlobal(QCursor::pos()), p);
    redraw();
    move(p, Qt::NoButton);
    float x = 0, y = 0, z = 0;
    ASSERT_TRUE(mView->mapCoordinates(p, &x, &y, &z));
    EXPECT_FLOAT_EQ(mView->cursorWorldPos()[0], x);
    EXPECT_FLOAT_EQ(mView->cursorWorldPos()[1], y);
    // World units become canvas pixels with a factor of 48; y changes sign and fractions are cut.
    EXPECT_EQ(mView->cursorCanvasPos(), QPoint(int(x * 48), int(-y * 48)));
    EXPECT_FLOAT_EQ(mView->cursorCanvasVector().z(), z);
}

// The view driven through the X server's own pointer and buttons, as a
// player drives it: resting on a unit shows its tooltip, a click selects
// it, a left drag selects by rectangle, a right drag moves the camera and
// the wheel zooms.
TEST_F(ViewInputTest, TheRealMouseHoversClicksDragsAndTurnsTheWheel)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(mView));
    const QRect screen(mView->mapToGlobal(QPoint(0, 0)), mView->size());
    // A short period lets the tooltip appear well within the wait below.
    mView->setToolTipUpdatePeriod(50);
    const QPoint onUnit = windowOf(mUnits[1]);
    vntest::xPointerTo(QPoint(1279, 1023));
    redraw();
    // Taken from the screen and not from the view, with the pointer far away. It is the picture
    // without a tooltip that is compared later.
    const QImage away = vntest::xScreen(screen);

    // Hovering: the cursor follows on the ground, the tooltip names the unit.
    vntest::xPointerTo(mView, onUnit);
    ASSERT_TRUE(QTest::qWaitFor([&] { return mView->toolTip()->showTip() && mView->toolTip()->item() == mUnits[1]; },
                                5000))
        << "no tooltip for the unit under the pointer";
    EXPECT_FALSE(mView->toolTip()->text().isEmpty());
    EXPECT_TRUE(mInput->calls.contains(QStringLiteral("updateCursor")));
    float x = 0, y = 0, z = 0;
    ASSERT_TRUE(mView->mapCoordinates(onUnit, &x, &y, &z));
    EXPECT_EQ(mView->cursorCanvasPos(), QPoint(int(x * 48), int(-y * 48)));
    redraw();
    EXPECT_NE(vntest::xScreen(screen), away) << "the tooltip";

    // A click selects the unit; the view draws its selection box.
    mInput->clear();
    vntest::xClick(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return mView->selection()->units() == QList<Unit*>({mUnits[1]}); }, 5000));
    EXPECT_EQ(mInput->orders(), QStringList({"canSelect"}));

    // A left drag shows the rectangle and selects what it holds.
    const QRect around = windowAround(7, 7, 10, 8);
    vntest::xPointerTo(mView, around.topLeft());
    vntest::xButton(1, true);
    // The pointer travels through the middle to the far corner while the button is held, so the
    // view gets moves and not just a press and a release.
    vntest::xPointerTo(mView, around.center());
    vntest::xPointerTo(mView, around.bottomRight());
    ASSERT_TRUE(QTest::qWaitFor([&] { return mView->selectionRectVisible(); }, 5000));
    EXPECT_EQ(mView->selectionRect(), QRect(around.topLeft(), around.bottomRight()));
    redraw();
    const QImage dragging = vntest::xScreen(screen);
    vntest::xButton(1, false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !mView->selectionRectVisible(); }, 5000));
    const QList<Unit*> now = mView->selection()->units();
    EXPECT_EQ(QSet<Unit*>(now.begin(), now.end()), QSet<Unit*>({mUnits[1], mUnits[2]}));
    redraw();
    EXPECT_NE(vntest::xScreen(screen), dragging) << "the rectangle is gone";

    // A right drag moves the camera and gives no order.
    const VnVector3 before = mView->camera()->lookAt();
    mInput->clear();
    vntest::xPointerTo(mView, QPoint(160, 120));
    vntest::xButton(3, true);
    vntest::xPointerTo(mView, QPoint(175, 130));
    vntest::xPointerTo(mView, QPoint(190, 140));
    vntest::xButton(3, false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !same(mView->camera()->lookAt(), before); }, 5000));
    EXPECT_TRUE(mInput->orders().isEmpty()) << mInput->calls.join(", ").toStdString();

    // The wheel zooms one unit a notch.
    mView->camera()->setPosZ(20.0f);
    mView->cameraChanged();
    // Two notches should bring the camera from 20 to 18. The wait already ends after the first
    // one, at 19, so the short pause below gives the second time to arrive before the exact value
    // is checked.
    vntest::xClick(4, 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return mView->camera()->posZ() < 19.5f; }, 5000));
    QTest::qWait(100);
    EXPECT_FLOAT_EQ(mView->camera()->posZ(), 18.0f);
    vntest::xClick(5);
    EXPECT_TRUE(QTest::qWaitFor([&] { return mView->camera()->posZ() > 18.5f; }, 5000));
    EXPECT_FLOAT_EQ(mView->camera()->posZ(), 19.0f);

    // Other tests send their own events: the pointer goes out of the way.
    vntest::xPointerTo(QPoint(1279, 1023));
}

TEST_F(ViewInputTest, CameraDebugBlock)
{
    // Without the resources block the camera text is the one thing that differs between the two
    // frames.
    vnConfig()->setShowResources(false);
    redraw();
    const QImage bare = mView->frame;
    vnConfig()->setDebugCamera(true);
    DebugCapture capture;
    redraw();
    const QImage text = mView->frame;
    saveFrame("camera");
    vnConfig()->setDebugCamera(false);
    vnConfig()->setShowResources(true);
    EXPECT_TRUE(capture.linesWith("OpenGL").isEmpty()) << capture.lines().join('\n').toStdString();
    ASSERT_EQ(text.size(), bare.size());
    // Grows to enclose the pixels that differ; uniting an empty rectangle with the first of them
    // gives just that pixel.
    QRect changed;
    for (int y = 0; y < text.height(); y++)
        for (int x = 0; x < text.width(); x++)
            if (text.pixel(x, y) != bare.pixel(x, y))
                changed |= QRect(x, y, 1, 1);
    // Seven lines in the top left corner, 5 pixels from its edges.
    ASSERT_FALSE(changed.isEmpty());
    EXPECT_GE(changed.left(), 5);
    EXPECT_LT(changed.left(), 10);
    EXPECT_GE(changed.top(), 5);
    EXPECT_LT(changed.bottom(), text.height() / 2);
    EXPECT_GT(changed.height(), 5 * 8);
}

} // namespace

namespace {

TEST_F(ViewInputTest, TheFirstContextFillsTheSystemInformation)
{
    VnInfo info;
    // The object has to be registered before the view is made, as it is filled while the view's
    // context is set up. The pointer is cleared again before info, a local variable, goes away.
    VnGlobal::mVnGlobal->setPointer(&info, GlobalInfo);
    {
        TestView view;
        ASSERT_TRUE(view.isValid());
    }
    VnGlobal::mVnGlobal->setPointer(nullptr, GlobalInfo);
    EXPECT_TRUE(info.getBool(VnInfo::HaveOpenGLInformation));
    EXPECT_FALSE(info.getString(VnInfo::OpenGLRendererString).isEmpty());
    EXPECT_EQ(info.getString(VnInfo::QtVersionString), QString::fromLatin1(qVersion()));
}

} // namespace

namespace {

// The audio process's stand-in copies its input into a log file, so the
// sounds the view plays can be read back.
class ViewSoundTest : public ViewInputTest
{
protected:
    // The sound system is ready before the base class builds the game and the view. The script's
    // folder comes first in PATH, so the script is found ahead of an installed program of that
    // name.
    void SetUp() override
    {
        // The script turns into cat, which writes what it receives on its input to the file named
        // in the variable. That variable must be set before the audio interface starts the
        // process.
        mBin.write("vornaaudioprocess", "#!/bin/sh\nexec cat > \"$VN_FAKE_AUDIO_LOG\"\n");
        QFile::setPermissions(QString::fromStdString(mBin.file("vornaaudioprocess")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        mOldPath = qgetenv("PATH");
        qputenv("PATH", QByteArray::fromStdString(mBin.path()) + ':' + mOldPath);
        qputenv("VN_FAKE_AUDIO_LOG", QByteArray::fromStdString(mBin.file("audio.log")));
        mWasDisabled = vnConfig()->disableSound();
        vnConfig()->setDisableSound(false);
        mAudio = std::make_unique<VornaAudioInterface>();
        VnGlobal::mVnGlobal->setPointer(mAudio.get(), GlobalAudioInterface);
        ViewInputTest::SetUp();
    }
    // The game goes first, while the audio interface is still registered. The global pointer is
    // cleared before the object is deleted, and PATH and the sound setting get their old values
    // back.
    void TearDown() override
    {
        ViewInputTest::TearDown();
        VnGlobal::mVnGlobal->setPointer(nullptr, GlobalAudioInterface);
        mAudio.reset();
        qputenv("PATH", mOldPath);
        vnConfig()->setDisableSound(mWasDisabled);
    }
    // The lines that play a sound of that name.
    QStringList played(const QString& name)
    {
        // Reads the log afresh on each call, so the result grows while the process is still
        // writing.
        const QStringList lines = QString::fromLatin1(QByteArray::fromStdString(vntest::readFile(mBin.file("audio.log"))))
                                      .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QStringList result;
        for (const QString& l : lines)
            if (l.startsWith(QLatin1String("50 ")) && l.contains(QLatin1Char(' ') + name + QLatin1Char(' ')))
                result << l;
        return result;
    }

    vntest::TempDir mBin;
    QByteArray mOldPath;
    bool mWasDisabled = false;
    std::unique_ptr<VornaAudioInterface> mAudio;
};

TEST_F(ViewSoundTest, AClickOnAnOwnUnitPlaysItsSelectSound)
{
    ASSERT_GT(mAudio->processId(), 0);
    // A unit on a fogged cell is not selected and says nothing; one in
    // sight answers once.
    mPlayer->fog(7, 7);
    QTest::mouseClick(mView, Qt::LeftButton, Qt::NoModifier, windowOf(mUnits[1]));
    QTest::mouseClick(mView, Qt::LeftButton, Qt::NoModifier, windowOf(mUnits[2]));
    EXPECT_EQ(mView->selection()->units(), QList<Unit*>({mUnits[2]}));
    QStringList lines;
    EXPECT_TRUE(QTest::qWaitFor([&] { return !(lines = played("order_select")).isEmpty(); }, 10000));
    // A second sound line would come late, if at all. The pause gives it time to reach the log
    // before the lines are counted.
    QTest::qWait(100);
    EXPECT_EQ(played("order_select").count(), 1) << lines.join('\n').toStdString();
}

} // namespace
