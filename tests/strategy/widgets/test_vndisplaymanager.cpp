// The display manager: rows of views and the one active view, what reaches
// the command frame and the minimap, the arrow-key scroll table, the unit
// groups with their save-game XML, and movie frames on disk.
#include "../world/worldfixture.h"

#include "vnbox.h"
#include "vndisplaymanager.h"
#include "vngamecamera.h"
#include "vnselection.h"
#include "vornabigdisplaybase.h"
#include "vornabigdisplayinputbase.h"
#include "vnspecificaction.h"
#include "vornaconfig.h"
#include "vornaprofiling.h"

#include "harness/debugcapture.h"
#include "harness/tempdir.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QSignalSpy>
#include <QPointer>
#include <QRegularExpression>
#include <QTest>
#include <QVector3D>
#include <functional>

namespace {

using Displays = QList<VornaBigDisplayBase*>;

// Builds the complete captured line: the name of the test program, then what report() makes of
// level, function and text. The function is given as its full signature, so a changed parameter
// type also changes the expected strings.
QString line(const char* level, const char* function, const QString& text)
{
    return QStringLiteral("test_vndisplaymanager: ") + report(level, QString::fromLatin1(function), text);
}

// Puts a display manager without any view on top of the world fixture. Tests add the first view
// and make it active themselves, because several of them check the state before that.
class DisplayManagerTest : public WorldFixture
{
protected:
    static void SetUpTestSuite()
    {
        // Static, so both objects are made once and stay alive for the tests of the suite. Changes
        // to the configuration therefore carry over from one test to the next.
        static VnGlobalConfigObject config;
        static VnGlobalObject<VornaProfiling> profiling(GlobalProfiling, false);
        WorldFixture::SetUpTestSuite();
        // QSignalSpy keeps signal arguments as QVariant, which needs these pointer types
        // registered as metatypes.
        qRegisterMetaType<VornaBigDisplayBase*>();
        qRegisterMetaType<VnSelection*>();
    }

    void SetUp() override
    {
        WorldFixture::SetUp();
        // The manager has no parent widget, so TearDown has to delete it.
        manager = new VnDisplayManager(nullptr);
        manager->resize(320, 240);
    }
    void TearDown() override
    {
        // The reverse order of SetUp: the views and their selections refer to units, so they go
        // before the world does.
        delete manager;
        WorldFixture::TearDown();
    }

    // The rows as lists of views, top to bottom.
    QList<Displays> rows() const
    {
        // Flattens the boxes into nested lists, so that one comparison covers the number of rows,
        // their order and the order of views in them.
        QList<Displays> result;
        for (VnBox* box : manager->boxList())
            result.append(box->displays());
        return result;
    }

    VnDisplayManager* manager = nullptr;
};

TEST_F(DisplayManagerTest, AddInitialDisplayTwiceGivesTheSameView)
{
    VornaBigDisplayBase* first = manager->addInitialDisplay();
    ASSERT_TRUE(first);
    EXPECT_EQ(manager->addInitialDisplay(), first);
    EXPECT_EQ(manager->displayList(), Displays({first}));
    EXPECT_EQ(rows(), QList<Displays>({{first}}));
    // Set-up, not the manager, makes the first view active.
    EXPECT_EQ(manager->activeDisplay(), nullptr);
    // Both splits work relative to the active view. Without one they return null and leave the
    // list at one view.
    EXPECT_EQ(manager->splitActiveDisplayHorizontal(), nullptr);
    EXPECT_EQ(manager->splitActiveDisplayVertical(), nullptr);
    EXPECT_EQ(manager->displayList().count(), 1);

    DebugCapture capture;
    EXPECT_EQ(manager->addDisplay(nullptr), nullptr);
    EXPECT_EQ(capture.lines(), QStringList({line("ERROR", "VornaBigDisplayBase* VnDisplayManager::addDisplay(QWidget*)",
                                                 "parent must not be 0")}));
    EXPECT_EQ(manager->displayList().count(), 1);
}

TEST_F(DisplayManagerTest, SplitPositionsWithThreeViews)
{
    VornaBigDisplayBase* a = manager->addInitialDisplay();
    a->makeActive();
    // Horizontal: always directly right of the active view.
    VornaBigDisplayBase* b = manager->splitActiveDisplayHorizontal();
    // The new view goes directly after the active a, so the row is {a, c, b} and not {a, b, c}.
    VornaBigDisplayBase* c = manager->splitActiveDisplayHorizontal();
    ASSERT_TRUE(b && c);
    EXPECT_EQ(rows(), QList<Displays>({{a, c, b}}));
    VornaBigDisplayBase* n = manager->splitActiveDisplayHorizontal();
    EXPECT_EQ(rows(), QList<Displays>({{a, n, c, b}}));
    EXPECT_EQ(b->parentWidget(), manager->boxList().first());
    // The list of views keeps the order of creation, whatever the position in the row: a, b, c, n
    // here against a, n, c, b on screen.
    EXPECT_EQ(manager->displayList(), Displays({a, b, c, n}));
    // Splitting does not change the active view; set-up does.
    EXPECT_EQ(manager->activeDisplay(), a);

    VnDisplayManager other(nullptr);
    VornaBigDisplayBase* top = other.addInitialDisplay();
    top->makeActive();
    // Each vertical split opens a row directly below the active one. The first new view is
    // therefore pushed down by the second and ends up as the bottom row.
    VornaBigDisplayBase* bottom = other.splitActiveDisplayVertical();
    VornaBigDisplayBase* middle = other.splitActiveDisplayVertical();
    auto otherRows = [&] {
        QList<Displays> result;
        for (VnBox* box : other.boxList())
            result.append(box->displays());
        return result;
    };
    EXPECT_EQ(otherRows(), QList<Displays>({{top}, {middle}, {bottom}}));
    middle->makeActive();
    // The position follows the view that is active at the time of the split: with middle active,
    // the new row lies between middle and bottom.
    VornaBigDisplayBase* third = other.splitActiveDisplayVertical();
    EXPECT_EQ(otherRows(), QList<Displays>({{top}, {middle}, {third}, {bottom}}));
    EXPECT_EQ(other.boxList().count(), 4);
}

TEST_F(DisplayManagerTest, RowsMoveAndRefuse)
{
    VornaBigDisplayBase* a = manager->addInitialDisplay();
    a->makeActive();
    VornaBigDisplayBase* b = manager->splitActiveDisplayHorizontal();
    VnBox* row = manager->boxList().first();
    {
        DebugCapture capture;
        // Inserting a view the row already holds logs an error and still moves it to the given
        // position: {a, b} becomes {b, a}.
        row->insert(0, b);
        EXPECT_EQ(capture.lines(), QStringList({line("ERROR", "void VnBox::insert(unsigned int, VornaBigDisplayBase*)",
                                                     "already have that display")}));
    }
    EXPECT_EQ(row->displays(), Displays({b, a}));
    // A box outside the manager's row list. It is a local object, so it is gone before TearDown
    // deletes the manager, its parent.
    VnBox other(manager);
    {
        DebugCapture capture;
        // Removing a view that belongs to another box is refused, and the row that holds it stays
        // unchanged.
        other.remove(a);
        EXPECT_EQ(capture.lines(), QStringList({line("ERROR", "void VnBox::remove(VornaBigDisplayBase*)",
                                                     "don't have that display")}));
    }
    EXPECT_EQ(row->displays(), Displays({b, a}));
    {
        DebugCapture capture;
        manager->markActive(nullptr, true);
        EXPECT_EQ(capture.lines(), QStringList({line("WARNING", "void VnDisplayManager::markActive(VornaBigDisplayBase*, bool)",
                                                     "NULL display")}));
    }
}

TEST_F(DisplayManagerTest, RemovingViews)
{
    VornaBigDisplayBase* a = manager->addInitialDisplay();
    a->makeActive();
    {
        DebugCapture capture;
        // The last view cannot be removed. It also stays active after the warning.
        manager->removeActiveDisplay();
        EXPECT_EQ(capture.lines(), QStringList({line("WARNING", "void VnDisplayManager::removeActiveDisplay()",
                                                     "need at lest two displays")}));
    }
    EXPECT_EQ(manager->displayList(), Displays({a}));
    EXPECT_EQ(manager->activeDisplay(), a);

    // Two views in one row: the other one is active before the removed one
    // is deleted.
    VornaBigDisplayBase* b = manager->splitActiveDisplayHorizontal();
    b->makeActive();
    bool removedStillListed = false;
    // The lambda looks at the manager in the middle of the removal: the new active view is
    // announced while b is still in the list, so a receiver can still use the old pointer.
    auto conn = QObject::connect(manager, &VnDisplayManager::signalActiveDisplay,
                                 [&](VornaBigDisplayBase* active, VornaBigDisplayBase* old) {
                                     EXPECT_EQ(active, a);
                                     EXPECT_EQ(old, b);
                                     removedStillListed = manager->displayList().contains(b);
                                 });
    manager->removeActiveDisplay();
    // The lambda expects exactly the pair a and b. The removal further down sends the signal for
    // other views and would fail these checks.
    QObject::disconnect(conn);
    EXPECT_TRUE(removedStillListed);
    EXPECT_EQ(manager->displayList(), Displays({a}));
    EXPECT_EQ(rows(), QList<Displays>({{a}}));
    EXPECT_EQ(manager->activeDisplay(), a);

    // The only view of a row takes its row along; the others close up.
    VornaBigDisplayBase* below = manager->splitActiveDisplayVertical();
    VornaBigDisplayBase* middle = manager->splitActiveDisplayVertical();
    EXPECT_EQ(rows(), QList<Displays>({{a}, {middle}, {below}}));
    // A QPointer turns null when its object is destroyed. No events are processed before it is
    // checked, so the row has to be deleted within the call and not later.
    QPointer<VnBox> middleRow = manager->boxList().at(1);
    middle->makeActive();
    manager->removeActiveDisplay();
    EXPECT_EQ(rows(), QList<Displays>({{a}, {below}}));
    EXPECT_TRUE(middleRow.isNull());
    // With middle gone, a is active again, while below keeps its place as the second row.
    EXPECT_EQ(manager->activeDisplay(), a);
    EXPECT_EQ(manager->displayList(), Displays({a, below}));
}

TEST_F(DisplayManagerTest, ActiveDisplaySignal)
{
    VornaBigDisplayBase* a = manager->addInitialDisplay();
    QSignalSpy spy(manager, &VnDisplayManager::signalActiveDisplay);
    a->makeActive();
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).value<VornaBigDisplayBase*>(), a);
    // There was no active view before the first one, so the old view is null.
    EXPECT_EQ(spy.at(0).at(1).value<VornaBigDisplayBase*>(), nullptr);
    // Activating the view that is already active sends nothing, so receivers do not have to filter
    // repeated calls.
    a->makeActive();
    EXPECT_EQ(spy.count(), 1);
    VornaBigDisplayBase* b = manager->splitActiveDisplayHorizontal();
    b->makeActive();
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy.at(1).at(0).value<VornaBigDisplayBase*>(), b);
    EXPECT_EQ(spy.at(1).at(1).value<VornaBigDisplayBase*>(), a);
    EXPECT_EQ(manager->activeDisplay(), b);
    // The switch activates the selection of the new view and deactivates that of the old one.
    EXPECT_TRUE(b->selection()->isActivated());
    EXPECT_FALSE(a->selection()->isActivated());
}

TEST_F(DisplayManagerTest, CommandFrameFollowsOnlyTheActiveView)
{
    Unit* u = unitAt(0, 2, 48, 48);
    Unit* v = unitAt(0, 2, 96, 48);
    VornaBigDisplayBase* a = manager->addInitialDisplay();
    a->makeActive();
    VornaBigDisplayBase* b = manager->splitActiveDisplayHorizontal();
    b->makeActive();
    // Both views have been active once by now, so b is silent below because it is inactive, not
    // because it was never set up.
    a->makeActive();
    QSignalSpy spy(manager, &VnDisplayManager::signalSelectionChanged);

    // A change in a view the player is not working in stays there.
    b->selection()->selectUnits({v}, true);
    EXPECT_EQ(spy.count(), 0);
    a->selection()->selectUnits({u}, true);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).value<VnSelection*>(), a->selection());

    // Every switch announces the new view's selection once, empty or not.
    b->selection()->clear(true);
    // Emptied after the selection of b was cleared, so the count below covers the switch alone.
    spy.clear();
    b->makeActive();
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).value<VnSelection*>(), b->selection());
    EXPECT_TRUE(b->selection()->isEmpty());
    spy.clear();
    a->makeActive();
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).value<VnSelection*>(), a->selection());
    // The selection belongs to the view and survives the switch away and back.
    EXPECT_EQ(a->selection()->units(), QList<Unit*>({u}));
}

TEST_F(DisplayManagerTest, ViewportReportsOnlyFromTheActiveView)
{
    VornaBigDisplayBase* a = manager->addInitialDisplay();
    a->makeActive();
    VornaBigDisplayBase* b = manager->splitActiveDisplayHorizontal();
    QSignalSpy spy(manager, &VnDisplayManager::signalChangeActiveViewport);
    // The signal is sent by hand, so the test needs no real camera movement. Four distinct points
    // show that the arguments arrive in order.
    Q_EMIT b->signalChangeViewport(b, QPoint(1, 2), QPoint(3, 4), QPoint(5, 6), QPoint(7, 8));
    EXPECT_EQ(spy.count(), 0);
    Q_EMIT a->signalChangeViewport(a, QPoint(1, 2), QPoint(3, 4), QPoint(5, 6), QPoint(7, 8));
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toPoint(), QPoint(1, 2));
    EXPECT_EQ(spy.at(0).at(3).toPoint(), QPoint(7, 8));
    // A view that reports about another view is not the active one either.
    Q_EMIT a->signalChangeViewport(b, QPoint(), QPoint(), QPoint(), QPoint());
    EXPECT_EQ(spy.count(), 1);
}

// Records what the manager asks of the active view's input.
class RecordingInput : public VornaBigDisplayInputBase
{
public:
    // The overrides that matter append a short text to calls, with their arguments where these are
    // checked. The others do nothing and satisfy the pure interface.
    explicit RecordingInput(VornaBigDisplayBase* view) : VornaBigDisplayInputBase(view) {}
    void actionClicked(const VnMouseEvent&) override {}
    void action(const VnSpecificAction&) override { calls << "action"; }
    void updatePlacementPreviewData() override {}
    void updateCursor() override {}
    bool selectAll(const UnitProperties*, bool) override { return false; }
    void placeUnit(unsigned long type, Player*) override { calls << QStringLiteral("placeUnit %1").arg(type); }
    void placeGround(unsigned int count, unsigned char*) override { calls << QStringLiteral("placeGround %1").arg(count); }
    void deleteSelectedUnits() override { calls << "deleteSelectedUnits"; }
    CanSelectResult canSelect(Unit*) override { return NotSelectable; }
    void slotMoveSelection(int x, int y) override { calls << QStringLiteral("move %1,%2").arg(x).arg(y); }
    // Kept in call order, so a test can compare the whole sequence at once.
    QStringList calls;
};

TEST_F(DisplayManagerTest, ActiveInputOperations)
{
    unsigned char alpha[3] = {255, 0, 0};
    const VnSpecificAction action;
    // Each operation is run in three states: no active view, an active view without input, and an
    // active view with a recording input. A null withoutInput means that nothing is logged in the
    // second state, which holds for deleting units.
    const struct {
        const char* function;
        std::function<void()> call;
        const char* withoutDisplay;
        const char* withoutInput;
        const char* recorded;
    } cases[] = {
        {"void VnDisplayManager::slotPlaceUnit(long unsigned int, Player*)", [&] { manager->slotPlaceUnit(7, nullptr); },
         "NULL pointer: activeDisplay()", "NULL pointer: activeDisplay()->displayInput()", "placeUnit 7"},
        {"void VnDisplayManager::slotPlaceGround(unsigned int, unsigned char*)",
         [&] { manager->slotPlaceGround(3, alpha); }, "NULL pointer: activeDisplay()",
         "NULL pointer: activeDisplay()->displayInput()", "placeGround 3"},
        {"void VnDisplayManager::slotMoveActiveSelection(int, int)", [&] { manager->slotMoveActiveSelection(4, 5); },
         "NULL pointer: activeDisplay()", "NULL pointer: activeDisplay()->displayInput()", "move 4,5"},
        {"void VnDisplayManager::slotAction(const VnSpecificAction&)", [&] { manager->slotAction(action); },
         "NULL pointer: activeDisplay()", "NULL pointer: activeDisplay()->displayInput()", "action"},
        {"void VnDisplayManager::slotDeleteSelectedUnits()", [&] { manager->slotDeleteSelectedUnits(); },
         "NULL active display", nullptr, "deleteSelectedUnits"},
    };
    // The capture lives only during the call, so the result holds the lines of that one operation.
    auto linesOf = [](const std::function<void()>& call) {
        DebugCapture capture;
        call();
        return capture.lines();
    };
    for (const auto& c : cases) {
        EXPECT_EQ(linesOf(c.call), QStringList({line("ERROR", c.function, c.withoutDisplay)})) << c.function;
    }
    {
        DebugCapture capture;
        // These three are checked by number only: one error line from each call, and a rate of 0.0
        // where a value has to be returned.
        EXPECT_EQ(manager->fps(), 0.0);
        manager->slotReCenterActiveDisplay(QPoint(3, 4));
        manager->slotActiveSelectSingleUnit(nullptr);
        EXPECT_EQ(capture.lines().filter(QStringLiteral("] NULL pointer: activeDisplay()")).count(), 3);
    }

    VornaBigDisplayBase* a = manager->addInitialDisplay();
    a->makeActive();
    // A new view has no input of its own, so the operations now fail one step later, at
    // displayInput().
    for (const auto& c : cases) {
        const QStringList expected =
            c.withoutInput ? QStringList({line("ERROR", c.function, c.withoutInput)}) : QStringList();
        EXPECT_EQ(linesOf(c.call), expected) << c.function;
    }

    // Only the active view's input is asked.
    auto* input = new RecordingInput(a);
    a->setDisplayInput(input);
    // Splitting leaves a active. The second input exists to show that it receives nothing.
    VornaBigDisplayBase* b = manager->splitActiveDisplayHorizontal();
    auto* other = new RecordingInput(b);
    b->setDisplayInput(other);
    QStringList expected;
    for (const auto& c : cases) {
        c.call();
        expected << QString::fromLatin1(c.recorded);
    }
    EXPECT_EQ(input->calls, expected);
    EXPECT_TRUE(other->calls.isEmpty());

    // Unlocking reaches every view's input.
    input->lockAction(3);
    other->lockAction(3);
    // The spies are made after the two lockAction() calls, so each count of one comes from the
    // unlocking.
    QSignalSpy lockA(input, &VornaBigDisplayInputBase::signalLockAction);
    QSignalSpy lockB(other, &VornaBigDisplayInputBase::signalLockAction);
    manager->unlockAction();
    EXPECT_FALSE(input->actionLocked());
    EXPECT_FALSE(other->actionLocked());
    EXPECT_EQ(lockA.count(), 1);
    EXPECT_EQ(lockB.count(), 1);
}

TEST_F(DisplayManagerTest, ScrollTable)
{
    VornaBigDisplayBase* a = manager->addInitialDisplay();
    manager->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(manager));
    a->makeActive();
    a->setCamera(VnGameCamera(0, 32, -32, 0));
    a->camera()->setLookAt(VnVector3(16.0f, -16.0f, 0.0f));
    a->slotUpdateGL();
    // A copy, not a reference: the view's camera moves in each measurement, and this one is the
    // fixed starting point.
    const VnGameCamera start(*a->camera());

    // What the view's own scrollBy does with the same distance.
    auto moveBy = [&](const std::function<void()>& scroll) {
        // Each measurement starts from the same camera, so distances do not add up and the two
        // ways of scrolling can be compared exactly.
        a->setCamera(start);
        scroll();
        const VnVector3 d = a->camera()->lookAt() - start.lookAt();
        // Converted because the checks below use the comparison and length() of QVector3D.
        return QVector3D(d.x(), d.y(), d.z());
    };
    vnConfig()->setArrowKeyStep(10);
    // Directions 0 to 3 move along one axis by the configured step. 4 and -1 lie just outside the
    // table and must not move the camera.
    const struct {
        int direction, dx, dy;
        bool moves;
    } cases[] = {{0, 0, -10, true}, {1, 10, 0, true}, {2, 0, 10, true}, {3, -10, 0, true},
                 {4, 0, 0, false},  {-1, 0, 0, false}};
    for (const auto& c : cases) {
        const QVector3D byManager = moveBy([&] { manager->slotScroll(c.direction); });
        const QVector3D byView = moveBy([&] { a->scrollBy(c.dx, c.dy); });
        EXPECT_EQ(byManager, byView) << c.direction;
        // Checked separately, since two movements of zero would also be equal to each other.
        EXPECT_EQ(byManager.length() > 0.0f, c.moves) << c.direction;
    }
    // The step is read at each call.
    vnConfig()->setArrowKeyStep(20);
    EXPECT_EQ(moveBy([&] { manager->slotScroll(1); }), moveBy([&] { a->scrollBy(20, 0); }));
    // The configuration outlives this test, so the step is set back.
    vnConfig()->setArrowKeyStep(10);
}

TEST_F(DisplayManagerTest, GroupNumbersOutsideTheTenAreRefused)
{
    Unit* u = unitAt(0, 2, 48, 48);
    VornaBigDisplayBase* a = manager->addInitialDisplay();
    a->makeActive();
    a->selection()->selectUnits({u}, true);
    // The three slots report through the same checkedGroup(), which is why the expected line names
    // that function and not the slot.
    const struct {
        std::function<void(int)> slot;
        const char* function;
    } groupSlots[] = {{[&](int n) { manager->slotSelectGroup(n); }, "void VnDisplayManager::slotSelectGroup(int)"},
                      {[&](int n) { manager->slotCreateGroup(n); }, "void VnDisplayManager::slotCreateGroup(int)"},
                      {[&](int n) { manager->slotClearGroup(n); }, "void VnDisplayManager::slotClearGroup(int)"}};
    for (const auto& s : groupSlots) {
        // The nearest invalid numbers on both sides of the valid range 0 to 9.
        for (int number : {-1, 10}) {
            QSignalSpy spy(manager, &VnDisplayManager::signalSelectionChanged);
            DebugCapture capture;
            s.slot(number);
            EXPECT_EQ(capture.lines(),
                      QStringList({line("ERROR", "VnSelection* VnDisplayManager::checkedGroup(int) const",
                                        QStringLiteral("Invalid group %1").arg(number))}))
                << s.function;
            // A refused number has no side effect: no signal is sent and the active selection
            // keeps its unit.
            EXPECT_EQ(spy.count(), 0) << s.function;
            EXPECT_EQ(a->selection()->units(), QList<Unit*>({u})) << s.function;
        }
    }
    for (int i = 0; i < 10; i++)
        EXPECT_TRUE(manager->group(i)->isEmpty());
    EXPECT_EQ(manager->group(-1), nullptr);
    EXPECT_EQ(manager->group(10), nullptr);
}

TEST_F(DisplayManagerTest, GroupsCopyTheActiveSelection)
{
    Unit* u = unitAt(0, 2, 48, 48);
    Unit* v = unitAt(0, 2, 96, 48);
    Unit* w = unitAt(0, 3, 144, 48);
    {
        // Clearing needs no view; the others need the active one.
        DebugCapture capture;
        // Three calls but two errors: clearing touches the group alone and logs nothing about a
        // view.
        manager->slotClearGroup(2);
        manager->slotCreateGroup(2);
        manager->slotSelectGroup(2);
        EXPECT_EQ(capture.lines().filter(QStringLiteral("] NULL active display")).count(), 2);
    }
    VornaBigDisplayBase* a = manager->addInitialDisplay();
    a->makeActive();
    VornaBigDisplayBase* b = manager->splitActiveDisplayHorizontal();
    a->selection()->selectUnits({w, u, v}, true);
    manager->slotCreateGroup(3);
    // The group takes over the order of the selection, not the order in which the units were
    // created.
    EXPECT_EQ(manager->group(3)->units(), QList<Unit*>({w, u, v}));

    b->makeActive();
    // A unit without health stays a member of group 3 but is left out when the group is selected:
    // {w, u, v} selects {w, v}.
    u->setHealth(0);
    QSignalSpy spy(manager, &VnDisplayManager::signalSelectionChanged);
    manager->slotSelectGroup(3);
    EXPECT_EQ(b->selection()->units(), QList<Unit*>({w, v}));
    // The whole group is selected with one signal, not one for each unit.
    EXPECT_EQ(spy.count(), 1);

    // An empty selection empties the group; an empty group the selection.
    manager->slotCreateGroup(5);
    // The group was made from the selection of b, which is the active view now and holds w and v.
    EXPECT_EQ(manager->group(5)->units(), QList<Unit*>({w, v}));
    b->selection()->clear(true);
    manager->slotCreateGroup(5);
    EXPECT_TRUE(manager->group(5)->isEmpty());
    a->makeActive();
    manager->slotSelectGroup(5);
    EXPECT_TRUE(a->selection()->isEmpty());

    manager->slotUnitRemoved(w);
    // Removing w takes it out of the group, and u is still a member although it was not selectable
    // above.
    EXPECT_EQ(manager->group(3)->units(), QList<Unit*>({u, v}));
    manager->quitGame();
    for (int i = 0; i < 10; i++)
        EXPECT_TRUE(manager->group(i)->isEmpty()) << i;
}

TEST_F(DisplayManagerTest, SavesTenGroupsAfterTheDisplays)
{
    Unit* u = unitAt(0, 2, 48, 48);
    Unit* v = unitAt(0, 2, 96, 48);
    VornaBigDisplayBase* a = manager->addInitialDisplay();
    a->makeActive();
    // v is put before u, although u was created first, to make a lost order visible in the XML and
    // after loading.
    a->selection()->selectUnits({v, u}, true);
    manager->slotCreateGroup(2);
    QDomDocument doc;
    QDomElement root = doc.createElement(QStringLiteral("Root"));
    doc.appendChild(root);
    // Appends to the element it is given and leaves other content to the caller. The groups follow
    // the displays.
    manager->saveAsXML(root);

    QStringList children;
    for (QDomElement e = root.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        children << e.tagName();
    EXPECT_EQ(children, QStringList({"Displays", "UnitGroups"}));
    const QDomElement display = root.firstChildElement("Displays").firstChildElement("Display");
    EXPECT_FALSE(display.firstChildElement("Camera").isNull());
    EXPECT_FALSE(display.firstChildElement("Selection").isNull());

    QStringList ids;
    QList<QStringList> members;
    for (QDomElement g = root.firstChildElement("UnitGroups").firstChildElement(); !g.isNull();
         g = g.nextSiblingElement()) {
        EXPECT_EQ(g.tagName(), QStringLiteral("Group"));
        ids << g.attribute("Id");
        QStringList unitIds;
        const QDomElement units = g.firstChildElement("Units");
        // The Units element is written for an empty group too, so a reader finds the same
        // structure in all ten.
        EXPECT_FALSE(units.isNull());
        for (QDomElement e = units.firstChildElement("Unit"); !e.isNull(); e = e.nextSiblingElement("Unit"))
            unitIds << e.attribute("Id");
        members << unitIds;
    }
    // Empty groups are saved as well, with ids from 0 to 9 in ascending order.
    EXPECT_EQ(ids, QStringList({"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}));
    ASSERT_EQ(members.count(), 10);
    EXPECT_EQ(members[2], QStringList({QString::number(v->id()), QString::number(u->id())}));
    EXPECT_TRUE(members[0].isEmpty());

    // Loaded into a fresh manager, the groups come back in order.
    VnDisplayManager other(nullptr);
    // One view, to match the single Display element that was saved.
    other.addInitialDisplay();
    other.loadFromXML(root);
    // The XML holds unit ids, so the new manager finds the same unit objects in the world that is
    // still loaded.
    EXPECT_EQ(other.group(2)->units(), QList<Unit*>({v, u}));
}

TEST_F(DisplayManagerTest, LoadingSkipsBadGroupIds)
{
    Unit* u = unitAt(0, 2, 48, 48);
    Unit* v = unitAt(0, 2, 96, 48);
    Unit* w = unitAt(0, 3, 144, 48);
    manager->addInitialDisplay()->makeActive();
    const QString unitU = QString::number(u->id());
    const QString unitV = QString::number(v->id());
    const QString unitW = QString::number(w->id());
    QDomDocument doc;
    // Four groups have an unusable id: not a number, below the range, above the range, and
    // missing. They name unit u, while group 4 holds v and w, so a unit from a bad group would be
    // noticed there. Group 9 checks the upper end of the range.
    ASSERT_TRUE(doc.setContent(QStringLiteral("<Root><Displays><Display/></Displays><UnitGroups>"
                                              "<Group Id=\"x\"><Units><Unit Id=\"%1\"/></Units></Group>"
                                              "<Group Id=\"-1\"><Units><Unit Id=\"%1\"/></Units></Group>"
                                              "<Group Id=\"10\"><Units><Unit Id=\"%1\"/></Units></Group>"
                                              "<Group><Units><Unit Id=\"%1\"/></Units></Group>"
                                              "<Group Id=\"4\"><Units><Unit Id=\"%2\"/><Unit Id=\"%3\"/></Units></Group>"
                                              "<Group Id=\"9\"><Units><Unit Id=\"%1\"/></Units></Group>"
                                              "</UnitGroups></Root>")
                                   .arg(unitU, unitV, unitW)));
    DebugCapture capture;
    manager->loadFromXML(doc.documentElement());
    const QStringList lines = capture.lines();
    const char* function = "void VnDisplayManager::loadFromXML(const QDomElement&)";
    // An unreadable or missing id is reported by the position of the element, counted from 0,
    // since there is no number to name: the fourth group without an id is "Group 3". A readable id
    // is reported by its value.
    for (const QString& text : {QStringLiteral("Invalid Id for Group 0"), QStringLiteral("Invalid group -1"),
                                QStringLiteral("Invalid group 10"), QStringLiteral("missing attribute: Id for Group 3")})
        EXPECT_EQ(lines.filter(report("ERROR", function, text)).count(), 1) << text.toStdString();
    EXPECT_EQ(manager->group(4)->units(), QList<Unit*>({v, w}));
    EXPECT_EQ(manager->group(9)->units(), QList<Unit*>({u}));
    // The remaining groups stay empty, so a bad id does not fall back to group 0 or to the nearest
    // valid one.
    for (int i : {0, 1, 2, 3, 5, 6, 7, 8})
        EXPECT_TRUE(manager->group(i)->isEmpty()) << i;
}

TEST_F(DisplayManagerTest, LoadingWithoutPartsOfTheTree)
{
    Unit* u = unitAt(0, 2, 48, 48);
    manager->addInitialDisplay()->makeActive();
    const QString group = QStringLiteral("<UnitGroups><Group Id=\"1\"><Units><Unit Id=\"%1\"/></Units></Group>"
                                         "</UnitGroups>")
                              .arg(u->id());
    // Each row leaves out one part of the tree. Without displays or a display the groups are not
    // read either, even though they are complete. The last row is the full tree and shows that the
    // same group text does load.
    const struct {
        QString xml;
        const char* level;
        const char* message;
        bool groupLoaded;
    } cases[] = {
        {"<Root>" + group + "</Root>", "ERROR", "no displays", false},
        {"<Root><Displays/>" + group + "</Root>", "ERROR", "no display", false},
        {"<Root><Displays><Display/></Displays></Root>", "ERROR", "no unitgroups ", false},
        {"<Root><Displays><Display/></Displays><UnitGroups/></Root>", "WARNING", "no unitgroups", false},
        {"<Root><Displays><Display/></Displays>" + group + "</Root>", nullptr, nullptr, true},
    };
    for (const auto& c : cases) {
        // The manager is shared by the rows, so group 1 is emptied first and a unit found in it
        // comes from this row.
        manager->slotClearGroup(1);
        QDomDocument doc;
        ASSERT_TRUE(doc.setContent(c.xml));
        DebugCapture capture;
        manager->loadFromXML(doc.documentElement());
        const QStringList lines = capture.lines();
        if (c.message) {
            const QString expected =
                report(c.level, "void VnDisplayManager::loadFromXML(const QDomElement&)", c.message);
            // Anchored at the end because "no display" is the beginning of "no displays", and one
            // of the "no unitgroups" texts differs from the other by a trailing space. The
            // signature contains brackets and a star, hence the escape().
            EXPECT_EQ(lines.filter(QRegularExpression(QRegularExpression::escape(expected) + "$")).count(), 1)
                << c.xml.toStdString() << "\n"
                << lines.join('\n').toStdString();
        }
        EXPECT_EQ(manager->group(1)->units(), c.groupLoaded ? QList<Unit*>({u}) : QList<Unit*>())
            << c.xml.toStdString();
    }
}

// Movie frames land in the current directory.
class MovieFrames : public DisplayManagerTest
{
protected:
    void SetUp() override
    {
        DisplayManagerTest::SetUp();
        mOldDir = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(mDir.path())));
        // The frame counter is static and outlives the manager, so without the reset the first
        // number would depend on the tests run before.
        VnDisplayManager::resetMovieFrameCounter();
    }
    void TearDown() override
    {
        // The process leaves the temporary directory first; mDir itself is destroyed later,
        // together with the fixture.
        QDir::setCurrent(mOldDir);
        DisplayManagerTest::TearDown();
    }
    // Pads the number to four digits: 5 gives vorna-movie-0005.jpg.
    static QString frame(int n) { return QString::asprintf("vorna-movie-%04d.jpg", n); }
    static void touch(const QString& name, const QByteArray& content)
    {
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }

    vntest::TempDir mDir;
    QString mOldDir;
};

TEST_F(MovieFrames, NumberingContinuesAfterEarlierFramesAndOverwritesNone)
{
    {
        DebugCapture capture;
        // Grabbing needs an active view. Without one the request is refused with an error and the
        // switch stays off.
        manager->slotSetGrabMovie(true);
        EXPECT_EQ(capture.lines(), QStringList({line("ERROR", "void VnDisplayManager::slotSetGrabMovie(bool)",
                                                     "NULL pointer: activeDisplay()")}));
        EXPECT_FALSE(manager->grabMovie());
    }
    VornaBigDisplayBase* a = manager->addInitialDisplay();
    manager->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(manager));
    a->makeActive();
    // Takes the names 0 to 4 with known content, so the first free number is 5 and an overwritten
    // file would be noticed.
    for (int i = 0; i <= 4; i++)
        touch(frame(i), "old");

    // Grabbing off: advancing writes nothing.
    manager->slotAdvance(1, false);
    EXPECT_FALSE(QFile::exists(frame(5)));

    manager->slotSetGrabMovie(true);
    EXPECT_TRUE(manager->grabMovie());
    manager->slotAdvance(1, false);
    ASSERT_TRUE(QFile::exists(frame(5)));
    QImageReader reader(frame(5));
    EXPECT_EQ(reader.format(), QByteArray("jpeg"));
    const QImage image = reader.read();
    // The frame has the size of the view, not that of the whole manager window.
    EXPECT_EQ(image.size(), a->size());

    // A file that appeared meanwhile is kept; the frame takes the next name.
    touch(frame(6), "keep");
    // The counter has reached 6, but the file is there by now, so the name is tested again at each
    // frame and 7 is used.
    manager->slotAdvance(2, false);
    EXPECT_TRUE(QFile::exists(frame(7)));
    QFile kept(frame(6));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("keep"));
    manager->slotAdvance(3, false);
    EXPECT_TRUE(QFile::exists(frame(8)));
    for (int i = 0; i <= 4; i++) {
        QFile f(frame(i));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray("old")) << i;
    }

    manager->slotSetGrabMovie(false);
    // Frame 8 was the last one written, so a frame made after switching off would appear as number
    // 9.
    manager->slotAdvance(4, false);
    EXPECT_FALSE(QFile::exists(frame(9)));
}

TEST_F(MovieFrames, AllFourDigitNamesTaken)
{
    // Takes all 10000 names that fit into four digits. The files are empty, so their size shows
    // later whether one was overwritten.
    for (int i = 0; i <= 9999; i++)
        touch(frame(i), QByteArray());
    VornaBigDisplayBase* a = manager->addInitialDisplay();
    manager->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(manager));
    a->makeActive();
    manager->slotSetGrabMovie(true);
    // Started after grabbing was switched on, so the lines counted come from the advance call.
    DebugCapture capture;
    manager->slotAdvance(1, false);
    EXPECT_EQ(capture.lines().filter(QStringLiteral("] Can't find free filename???")).count(), 1);
    // With no free name left, the frame is written under the fixed number 50000, outside the
    // four-digit range, and the error is logged once.
    EXPECT_TRUE(QFile::exists(QStringLiteral("vorna-movie-50000.jpg")));
    EXPECT_EQ(QFileInfo(frame(9999)).size(), 0);
}

} // namespace
