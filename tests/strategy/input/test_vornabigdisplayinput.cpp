// The game-mode display input on a real view: which units clicks and
// rectangles select, the orders of locked actions and of right-clicks as
// the game object reads them, the cursor choice and the placement preview.
#include "displayinputfixture.h"

#include "unitaction.h"
#include "vnitemlist.h"
#include "vnmouseevent.h"
#include "vnspecificaction.h"
#include "vornabigdisplayinput.h"
#include "vornaconfig.h"

#include <functional>

using namespace displayinput;

namespace {

// Fills in both forms of the position: the exact vector and the whole-number point. The cast drops
// the fraction towards zero, so 300.7 becomes 300 and -10.5 becomes -10.
VnMouseEvent click(const VnVector3& p, bool control = false)
{
    VnMouseEvent e;
    e.setCanvasPos(QPoint(int(p.x()), int(p.y())));
    e.setCanvasVector(p);
    e.setControlButton(control);
    return e;
}

// Only the type is set; the tests that use it rely on the input to find the units and the target
// from the selection and the click.
VnSpecificAction actionOf(int type)
{
    VnSpecificAction a;
    a.setType(type);
    return a;
}

// Keeps the order of the units given, which matters to selectArea: of two enemies the later one in
// the list ends up selected.
VnItemList items(const QList<Unit*>& units)
{
    VnItemList list(false);
    for (Unit* u : units)
        list.append(u);
    return list;
}

// Puts the game-mode input on the fixture's view. The tests call its methods directly or send it
// made-up clicks, then look at the selection, the orders drained with takeOrders, the cursor or
// the preview. Units of player 0 are the local player's own, those of player 1 are the enemy's.
class GameInput : public DisplayInputFixture
{
protected:
    void SetUp() override
    {
        DisplayInputFixture::SetUp();
        mGameInput = install(new VornaBigDisplayInput(mView));
        ASSERT_TRUE(selection());
        // The configuration is reached through a global call and one test switches this setting
        // off, so it is put back to true both here and in TearDown.
        vnConfig()->setRMBMovesWithAttack(true);
    }
    void TearDown() override
    {
        // TearDown also runs when SetUp stopped early, so the configuration is checked before it
        // is used.
        if (vnConfig())
            vnConfig()->setRMBMovesWithAttack(true);
        DisplayInputFixture::TearDown();
    }
    VornaBigDisplayInput* mGameInput = nullptr;
};

// Selection by click and rectangle

TEST_F(GameInput, SelectSingle)
{
    Unit* own = unit(0, Tank, 1, 1);
    Unit* own2 = unit(0, Tank, 2, 1);
    Unit* enemy = unit(1, Tank, 5, 5);
    Unit* dead = unit(0, Tank, 3, 1);
    // Zero health marks a unit as destroyed; it stays in the world but must no longer be
    // selectable.
    dead->setHealth(0);
    QSignalSpy spy(selection(), &VnSelection::signalSelectionChanged);

    mGameInput->selectSingle(own, true);
    mGameInput->selectSingle(own2, false);
    EXPECT_EQ(selection()->units(), (QList<Unit*>{own, own2}));
    // Another player's unit stands alone whatever replace says.
    mGameInput->selectSingle(enemy, false);
    EXPECT_EQ(selection()->units(), QList<Unit*>{enemy});
    // One signal for each call that changed something: own, own2 and enemy. The dead unit and the
    // null pointer below must leave both the selection and this count alone, even though the null
    // call asks for a replacement.
    EXPECT_EQ(spy.count(), 3);
    mGameInput->selectSingle(dead, false);
    mGameInput->selectSingle(nullptr, true);
    EXPECT_EQ(selection()->units(), QList<Unit*>{enemy});
    EXPECT_EQ(spy.count(), 3);
}

TEST_F(GameInput, SelectAreaCases)
{
    Unit* a = unit(0, Tank, 1, 1);
    Unit* b = unit(0, Gunner, 2, 1);
    Unit* c = unit(0, Tank, 3, 1);
    Unit* e1 = unit(1, Tank, 8, 8);
    Unit* e2 = unit(1, Gunner, 9, 8);
    Unit* ownFacility = unit(0, Plant, 12, 12);
    // Stands on a cell that is fogged for its own player, which shows that visibility counts for
    // own units as well as for the enemy's.
    Unit* fogged = unit(0, Tank, 5, 1);
    player(0)->fog(5, 1);

    struct Case {
        const char* what;
        QList<Unit*> before;
        QList<Unit*> rect;
        bool replace;
        QList<Unit*> after;
        int emitted;
    };
    // Own mobile units win over everything else in the rectangle. A unit that can only stand
    // alone, such as an enemy or a facility, is taken when there is no such group and nothing was
    // selected before. With {a, b} selected, a rectangle holding just e1 therefore ends empty with
    // replace and unchanged without it. The last column counts signals: one per call that changes
    // the selection, however many units it adds, and none when the result equals what was there.
    const Case cases[] = {
        {"own mobiles and an enemy", {}, {a, e1, b, c}, true, {a, b, c}, 1},
        {"added to the selection", {a}, {b, c}, false, {a, b, c}, 1},
        {"two enemies, empty selection: the later wins", {}, {e1, e2}, true, {e2}, 1},
        {"enemy only, replace", {a, b}, {e1}, true, {}, 1},
        {"enemy only, no replace", {a, b}, {e1}, false, {a, b}, 0},
        {"a facility alone", {}, {ownFacility}, true, {ownFacility}, 1},
        {"group beats a single candidate", {}, {ownFacility, a}, true, {a}, 1},
        {"fogged units are never selected", {}, {fogged}, true, {}, 0},
        {"fogged beside visible", {}, {fogged, c}, true, {c}, 1},
        {"nothing, replace, non-empty", {a}, {}, true, {}, 1},
        {"nothing, replace, empty", {}, {}, true, {}, 0},
        {"nothing, no replace", {a}, {}, false, {a}, 0},
    };
    for (const Case& k : cases) {
        // The starting selection is made before the spy exists, so its own signals are not
        // counted.
        select(k.before);
        QSignalSpy spy(selection(), &VnSelection::signalSelectionChanged);
        VnItemList list = items(k.rect);
        mGameInput->selectArea(&list, k.replace);
        EXPECT_EQ(selection()->units(), k.after) << k.what;
        EXPECT_EQ(spy.count(), k.emitted) << k.what;
    }
}

TEST_F(GameInput, SelectAreaReportsAnOffMapUnitAndGoesOn)
{
    Unit* a = unit(0, Tank, 1, 1);
    Unit* off = unit(0, Tank, 15, 15);
    Unit* b = unit(0, Tank, 2, 1);
    // One cell is 48 wide, so this pushes the unit from the last column, 15, to x = 16 * 48 = 768,
    // the first position past the right edge.
    off->moveBy(48.0f, 0.0f, 0.0f);
    ASSERT_GE(off->x(), 16 * 48.0f);
    DebugCapture capture;
    // The stray unit sits between two good ones: b is selected only if the loop goes on after the
    // report.
    VnItemList list = items({a, off, b});
    mGameInput->selectArea(&list, true);
    EXPECT_EQ(capture.linesWith(QStringLiteral("item is not on the canvas")).count(), 1);
    EXPECT_EQ(selection()->units(), (QList<Unit*>{a, b}));
    // Brings the unit back onto the map before the fixture takes the world down.
    off->moveBy(-48.0f, 0.0f, 0.0f);
}

TEST_F(GameInput, SelectAreaWithoutItemsIsRefused)
{
    DebugCapture capture;
    mGameInput->selectArea(nullptr, true);
    mGameInput->unselectArea(nullptr);
    // One line from each of the two calls, since both check the list before they touch it.
    EXPECT_EQ(capture.linesWith(QStringLiteral("NULL pointer: itemsInArea")).count(), 2);
}

TEST_F(GameInput, UnselectAreaEmitsOncePerSelectedUnit)
{
    QList<Unit*> units;
    for (int i = 0; i < 5; i++)
        units << unit(0, Tank, i, 2);
    Unit* other = unit(0, Tank, 9, 9);
    Unit* enemy = unit(1, Tank, 10, 9);
    select(units);
    QSignalSpy spy(selection(), &VnSelection::signalSelectionChanged);
    // The two units that are not selected come first in the list and must cause no signal, so
    // seven items give five signals. Unlike selectArea, which reports once per call, this emits
    // for each unit it removes.
    VnItemList list = items(QList<Unit*>{other, enemy} + units);
    mGameInput->unselectArea(&list);
    EXPECT_EQ(spy.count(), 5);
    EXPECT_TRUE(selection()->isEmpty());
}

TEST_F(GameInput, CanSelectRule)
{
    Unit* own = unit(0, Tank, 1, 1);
    Unit* facility = unit(0, Plant, 4, 4);
    Unit* enemy = unit(1, Tank, 8, 8);
    Unit* dead = unit(0, Tank, 2, 1);
    dead->setHealth(0);
    // The four answers cover a missing unit, a destroyed one, one that may only be selected by
    // itself (any enemy, or an own facility) and an own mobile unit that may join a group. The
    // selection tests above rest on this rule.
    EXPECT_EQ(mGameInput->canSelect(nullptr), VornaBigDisplayInputBase::SelectError);
    EXPECT_EQ(mGameInput->canSelect(dead), VornaBigDisplayInputBase::NotSelectable);
    EXPECT_EQ(mGameInput->canSelect(enemy), VornaBigDisplayInputBase::SelectableAlone);
    EXPECT_EQ(mGameInput->canSelect(facility), VornaBigDisplayInputBase::SelectableAlone);
    EXPECT_EQ(mGameInput->canSelect(own), VornaBigDisplayInputBase::SelectableInGroup);
}

TEST_F(GameInput, SelectAllOfOneType)
{
    Unit* t1 = unit(0, Tank, 1, 1);
    Unit* g = unit(0, Gunner, 2, 1);
    Unit* t2 = unit(0, Tank, 3, 1);
    Unit* dead = unit(0, Tank, 4, 1);
    dead->setHealth(0);
    unit(1, Tank, 8, 8);
    Unit* f = unit(0, Plant, 10, 10);
    select({g});
    // A facility can't be part of a group, so the call refuses and leaves the gunner selected
    // although replace is true.
    EXPECT_FALSE(mGameInput->selectAll(f->unitProperties(), true));
    EXPECT_EQ(selection()->units(), QList<Unit*>{g});
    EXPECT_TRUE(mGameInput->selectAll(t1->unitProperties(), false));
    // Without replace the gunner stays in front and both living tanks are added. The dead tank and
    // the enemy's tank are left out.
    EXPECT_EQ(selection()->units(), (QList<Unit*>{g, t1, t2}));
    EXPECT_TRUE(mGameInput->selectAll(t1->unitProperties(), true));
    EXPECT_EQ(selection()->units(), (QList<Unit*>{t1, t2}));
}

// Locks

TEST_F(GameInput, ActionLocksByType)
{
    QSignalSpy lock(mGameInput, &VornaBigDisplayInputBase::signalLockAction);
    // Cursor 1 goes with the movement-like orders and 0 with the aggressive ones; -1 stands for a
    // mode that has to stay as it was. Stop is the one entry that takes no target, so it does not
    // lock and is reported as unsupported here.
    const struct {
        int type;
        bool locks;
        int cursor;
    } cases[] = {
        {ActionMove, true, 1},   {ActionFollow, true, 1},  {ActionHarvest, true, 1}, {ActionRepair, true, 1},
        {ActionAttack, true, 0}, {ActionDropBomb, true, 0}, {ActionStop, false, -1}, {ActionPlace, true, -1},
    };
    for (const auto& c : cases) {
        // Unlocking may itself emit the signal, so the spy is cleared after it and then counts
        // just what action() sends. The cursor mode is also read after unlocking, to compare
        // against a settled value.
        mGameInput->unlockAction();
        lock.clear();
        const int cursorBefore = mGameInput->cursorMode();
        DebugCapture capture;
        mGameInput->action(actionOf(c.type));
        EXPECT_EQ(mGameInput->actionLocked(), c.locks) << c.type;
        EXPECT_EQ(mGameInput->cursorMode(), c.cursor < 0 ? cursorBefore : c.cursor) << c.type;
        if (c.locks) {
            ASSERT_EQ(lock.count(), 1);
            EXPECT_TRUE(lock.at(0).at(0).toBool());
            EXPECT_EQ(mGameInput->actionType(), c.type);
        } else {
            EXPECT_EQ(lock.count(), 0);
            EXPECT_EQ(capture.linesWith(QStringLiteral("Invalid or unsupported action! type: 3")).count(), 1);
        }
    }
    mGameInput->action(actionOf(ActionAttack));
    mGameInput->unlockAction();
    EXPECT_FALSE(mGameInput->actionLocked());
    // Unlocking keeps the last type, so actionType() alone does not tell whether an action is
    // pending; actionLocked() has to be asked as well.
    EXPECT_EQ(mGameInput->actionType(), int(ActionAttack));
}

// Orders

TEST_F(GameInput, RightClickOnTheGround)
{
    Unit* a = unit(0, Gunner, 1, 1);
    Unit* b = unit(0, Gunner, 2, 1);
    Unit* c = unit(0, Tank, 3, 1);
    select({a, b, c});
    // Both rounds send the same order apart from the attack flag, which follows the setting. The
    // tank is in the unit list either way, although it cannot shoot. Positions arrive as whole
    // canvas units: 300.7 is sent as 300 and 100.2 as 100.
    for (bool withAttack : {true, false}) {
        vnConfig()->setRMBMovesWithAttack(withAttack);
        mGameInput->actionClicked(click(VnVector3(300.7f, 100.2f, 0.0f)));
        const QList<Order> orders = takeOrders();
        ASSERT_EQ(orders.count(), 1);
        EXPECT_EQ(orders[0].id, MoveMove);
        EXPECT_EQ(orders[0].withAttack, withAttack ? 1 : 0);
        EXPECT_EQ(orders[0].x, 300);
        EXPECT_EQ(orders[0].y, 100);
        EXPECT_EQ(orders[0].units, idsOf({a, b, c}));
    }
}

TEST_F(GameInput, HarvesterTriesToHarvestFirst)
{
    Unit* w = unit(0, Worker, 1, 1);
    select({w});
    // The harvester refuses every cell, so it is sent to move instead.
    mGameInput->actionClicked(click(centre(6, 6)));
    const QList<Order> orders = takeOrders();
    ASSERT_EQ(orders.count(), 1);
    EXPECT_EQ(orders[0].id, MoveMove);
    EXPECT_EQ(orders[0].units, idsOf({w}));
    // Asking for the harvest directly shows why the click above fell through to a move.
    EXPECT_FALSE(mGameInput->actionHarvest(centre(6, 6)));
}

TEST_F(GameInput, RightClickOnUnits)
{
    Unit* gunner = unit(0, Gunner, 1, 1);
    Unit* tank = unit(0, Tank, 2, 1);
    Unit* worker = unit(0, Worker, 3, 1);
    Unit* pumper = unit(0, Pumper, 4, 1);
    Unit* friendTank = unit(0, Tank, 6, 1);
    Unit* yard = unit(0, Yard, 8, 1);
    Unit* plant = unit(0, Plant, 10, 1);
    Unit* enemy = unit(1, Tank, 6, 6);
    Unit* enemyFogged = unit(1, Tank, 9, 9);
    player(0)->fog(9, 9);
    // Two damaged units, one badly and one by a single point, against a tank that is left
    // untouched: the repair cases expect exactly the first two in the order.
    gunner->setHealth(40);
    worker->setHealth(99);

    struct Case {
        const char* what;
        QList<Unit*> selected;
        Unit* target;
        bool control;
        qint32 id; // 0: nothing sent
        QList<Unit*> orderUnits;
    };
    // The kind of target picks the order and the selection decides who gets it. An attack goes to
    // the whole selection as long as one unit can shoot; with control held and nobody able to
    // shoot, it turns into a follow. A yard with nobody to repair still sends an order with an
    // empty unit list, while a refinery without a fitting harvester sends nothing at all.
    const Case cases[] = {
        {"attackable enemy", {gunner, tank}, enemy, false, MoveAttack, {gunner, tank}},
        {"enemy nobody can shoot at", {tank, worker}, enemy, false, 0, {}},
        {"control on an own unit", {gunner}, friendTank, true, MoveAttack, {gunner}},
        {"control, nobody can shoot: follow", {tank}, friendTank, true, MoveFollow, {tank}},
        {"own mobile unit: follow", {gunner, tank}, friendTank, false, MoveFollow, {gunner, tank}},
        {"repair yard: damaged units only", {gunner, tank, worker}, yard, false, MoveRepair, {gunner, worker}},
        {"repair yard: none damaged", {tank}, yard, false, MoveRepair, {}},
        {"refinery: the harvester only", {worker, tank}, plant, false, MoveRefine, {worker}},
        {"refinery: no fitting harvester", {pumper, tank}, plant, false, 0, {}},
        {"refinery: only a tank", {tank}, plant, false, 0, {}},
        {"fogged enemy counts as ground", {gunner, tank}, enemyFogged, false, MoveMove, {gunner, tank}},
    };
    for (const Case& k : cases) {
        select(k.selected);
        // Ten units inside the target's corner, which is well within its 48 wide cell, so the
        // click hits the unit and not a neighbour.
        const VnVector3 p(k.target->x() + 10.0f, k.target->y() + 10.0f, 0.0f);
        mGameInput->actionClicked(click(p, k.control));
        const QList<Order> orders = takeOrders();
        if (k.id == 0) {
            EXPECT_TRUE(orders.isEmpty()) << k.what;
            continue;
        }
        // Has to be fatal, because the lines below index the first order.
        ASSERT_EQ(orders.count(), 1) << k.what;
        EXPECT_EQ(orders[0].id, k.id) << k.what;
        EXPECT_EQ(orders[0].units, idsOf(k.orderUnits)) << k.what;
        // A move goes to a position and has no target unit to compare.
        if (k.id != MoveMove)
            EXPECT_EQ(orders[0].target, quint32(k.target->id())) << k.what;
    }
}

TEST_F(GameInput, RefineWithNoFittingHarvesterWritesTheError)
{
    Unit* tank = unit(0, Tank, 2, 1);
    unit(0, Plant, 10, 1);
    select({tank});
    DebugCapture capture;
    EXPECT_FALSE(mGameInput->actionRefine(centre(10, 1)));
    const QStringList lines = capture.linesWith(QStringLiteral("MoveRefine: empty list!!"));
    ASSERT_EQ(lines.count(), 1);
    // The bracketed prefix names the source the message comes from, so this also checks that the
    // input itself reported the empty list.
    EXPECT_TRUE(lines[0].contains(QStringLiteral("[vornabigdisplayinput:"))) << lines[0].toStdString();
}

TEST_F(GameInput, LockedActions)
{
    Unit* a = unit(0, Gunner, 1, 1);
    Unit* b = unit(0, Gunner, 2, 1);
    Unit* enemy = unit(1, Tank, 6, 6);
    select({a, b});
    QSignalSpy lock(mGameInput, &VornaBigDisplayInputBase::signalLockAction);

    // Attack on bare ground moves with attack and ends the lock.
    mGameInput->action(actionOf(ActionAttack));
    mGameInput->actionClicked(click(centre(9, 9)));
    QList<Order> orders = takeOrders();
    ASSERT_EQ(orders.count(), 1);
    EXPECT_EQ(orders[0].id, MoveMove);
    EXPECT_EQ(orders[0].withAttack, 1);
    EXPECT_FALSE(mGameInput->actionLocked());
    // The first signal is the lock being set, the second its release with false once the order was
    // sent.
    ASSERT_EQ(lock.count(), 2);
    EXPECT_FALSE(lock.at(1).at(0).toBool());

    // Attack on a unit.
    mGameInput->action(actionOf(ActionAttack));
    mGameInput->actionClicked(click(centre(6, 6)));
    orders = takeOrders();
    ASSERT_EQ(orders.count(), 1);
    EXPECT_EQ(orders[0].id, MoveAttack);
    EXPECT_EQ(orders[0].target, quint32(enemy->id()));

    // Follow on the ground: nothing, and the lock stays.
    mGameInput->action(actionOf(ActionFollow));
    mGameInput->actionClicked(click(centre(9, 9)));
    EXPECT_TRUE(takeOrders().isEmpty());
    EXPECT_TRUE(mGameInput->actionLocked());
    // The lock left over from the click on bare ground serves this second click; action() is not
    // called again in between.
    mGameInput->actionClicked(click(centre(6, 6)));
    orders = takeOrders();
    ASSERT_EQ(orders.count(), 1);
    EXPECT_EQ(orders[0].id, MoveFollow);
    EXPECT_FALSE(mGameInput->actionLocked());

    // Move without attack.
    mGameInput->action(actionOf(ActionMove));
    mGameInput->actionClicked(click(centre(3, 4)));
    orders = takeOrders();
    ASSERT_EQ(orders.count(), 1);
    EXPECT_EQ(orders[0].withAttack, 0);
    // A click on the centre of cell 3 gives 3 * 48 + 24 = 168 in canvas units.
    EXPECT_EQ(orders[0].x, 3 * 48 + 24);

    // Off the map: only the error, locked or not.
    mGameInput->action(actionOf(ActionMove));
    // Round 0 still holds the move lock and the failed click must keep it; the unlock at the end
    // makes round 1 repeat the click with nothing locked. The coordinates have exact binary
    // fractions, so they print just as written in the expected text.
    for (int round = 0; round < 2; round++) {
        DebugCapture capture;
        mGameInput->actionClicked(click(VnVector3(-10.5f, 20.25f, 0.0f)));
        EXPECT_EQ(capture.linesWith(QStringLiteral("-10.5,20.25 is not on the canvas!")).count(), 1);
        EXPECT_TRUE(takeOrders().isEmpty());
        EXPECT_EQ(mGameInput->actionLocked(), round == 0);
        mGameInput->unlockAction();
    }
}

TEST_F(GameInput, RefusedBuildKeepsTheLock)
{
    Unit* plant = unit(0, Plant, 1, 1);
    ProductionPlugin* p = production(plant);
    ASSERT_TRUE(p);
    // A placement needs a finished product: the yard is queued in the plant, completed, and its id
    // checked to be non-zero before the place action is locked.
    ASSERT_TRUE(p->addProduction(ProductionPlugin::ProduceUnit, Yard));
    finish(p);
    ASSERT_NE(p->completedProductionId(), 0u);
    select({plant});
    QSignalSpy chat(mGame.get(), &Vorna::signalAddChatSystemMessage);
    mGameInput->action(actionOf(ActionPlace));
    // Occupied by the plant itself.
    mGameInput->actionClicked(click(centre(1, 1)));
    EXPECT_TRUE(takeOrders().isEmpty());
    EXPECT_TRUE(mGameInput->actionLocked());
    ASSERT_EQ(chat.count(), 1);
    const QString name = player(0)->unitProperties(Yard)->name();
    EXPECT_EQ(chat.at(0).at(1).toString(), QStringLiteral("You can't place a %1 there").arg(name));

    mGameInput->actionClicked(click(centre(4, 1)));
    const QList<Order> orders = takeOrders();
    ASSERT_EQ(orders.count(), 1);
    EXPECT_EQ(orders[0].id, MoveBuild);
    EXPECT_EQ(orders[0].productionType, qint32(ProductionPlugin::ProduceUnit));
    EXPECT_EQ(orders[0].target, quint32(plant->id()));
    // Build orders carry cells, unlike moves, which carry canvas units. The target names the plant
    // that produced the yard, not the yard itself.
    EXPECT_EQ(orders[0].x, 4);
    EXPECT_EQ(orders[0].y, 1);
    EXPECT_FALSE(mGameInput->actionLocked());
}

TEST_F(GameInput, MoveSelectionToACell)
{
    Unit* a = unit(0, Gunner, 1, 1);
    Unit* b = unit(0, Gunner, 2, 1);
    mGameInput->slotMoveSelection(2, 5);
    EXPECT_TRUE(takeOrders().isEmpty());
    select({a, b});
    mGameInput->slotMoveSelection(2, 5);
    const QList<Order> orders = takeOrders();
    ASSERT_EQ(orders.count(), 1);
    EXPECT_EQ(orders[0].id, MoveMove);
    EXPECT_EQ(orders[0].withAttack, 1);
    // The slot takes a cell and aims for its middle: 2 * 48 + 24 = 120 and 5 * 48 + 24 = 264. With
    // nothing selected the same call sends no order.
    EXPECT_EQ(orders[0].x, 120);
    EXPECT_EQ(orders[0].y, 264);
    EXPECT_EQ(orders[0].units, idsOf({a, b}));
}

// Cursor and preview

TEST_F(GameInput, CursorFollowsTheLeaderAndWhatIsUnderIt)
{
    Unit* gunner = unit(0, Gunner, 1, 1);
    Unit* tank = unit(0, Tank, 2, 1);
    Unit* friendTank = unit(0, Tank, 6, 1);
    Unit* plant = unit(0, Plant, 10, 10);
    unit(1, Tank, 6, 6);
    unit(1, Flyer, 7, 7);
    Unit* enemyOwned = unit(1, Tank, 12, 3);
    unit(1, Tank, 4, 4);
    player(0)->fog(4, 4);
    Q_UNUSED(tank);

    using Set = std::function<void()>;
    struct Case {
        const char* what;
        QList<Unit*> selected;
        Set lock;
        VnVector3 at;
        int mode;
    };
    const Set none = [] {};
    // Kept as a function because it must run inside the loop, after the selection and the starting
    // mode are set.
    const Set attack = [&] { mGameInput->action(actionOf(ActionAttack)); };
    // Mode 0 shows that a click would attack, 1 that it would move, and 2 that neither applies. A
    // fogged enemy looks like plain ground and gives 1, and so does a flyer the gunner has no
    // weapon against. A locked attack overrules whatever is under the cursor and holds even off
    // the map, where an unlocked cursor falls back to 2.
    const Case cases[] = {
        {"no selection", {}, none, centre(3, 3), 2},
        {"enemy leader", {enemyOwned}, none, centre(3, 3), 2},
        {"tank over the ground", {gunner}, none, centre(3, 3), 1},
        {"tank over a fogged enemy", {gunner}, none, centre(4, 4), 1},
        {"tank over an own unit", {gunner}, none, centre(6, 1), 2},
        {"tank over an enemy", {gunner}, none, centre(6, 6), 0},
        {"no air weapon over an enemy flyer", {gunner}, none, centre(7, 7), 1},
        {"facility over the ground", {plant}, none, centre(3, 3), 2},
        {"off the map, unlocked", {gunner}, none, VnVector3(-5, 3, 0), 2},
        {"attack locked over an own unit", {gunner}, attack, centre(6, 1), 0},
        {"attack locked off the map", {gunner}, attack, VnVector3(-5, 3, 0), 0},
    };
    for (const Case& k : cases) {
        mGameInput->unlockAction();
        select(k.selected);
        // Start from a known mode, then lock as the case asks.
        mView->setCursorCanvasVector(centre(3, 3));
        mGameInput->updateCursor();
        k.lock();
        mView->setCursorCanvasVector(k.at);
        // The count must rise by one on each update, even when the mode stays the same, because
        // the cursor is handed to the view every time.
        const int widgets = mCursor.widgets;
        mGameInput->updateCursor();
        EXPECT_EQ(mCursor.cursorMode(), k.mode) << k.what;
        EXPECT_EQ(mCursor.widgets, widgets + 1) << k.what;
        EXPECT_EQ(mCursor.lastWidget, mView) << k.what;
    }
    Q_UNUSED(friendTank);
}

// The lit pixels of a drawn preview: their centre in cells, and whether the
// refused tint is on.
struct Drawn {
    int pixels = 0;
    QPointF centre;
    bool red = false;
};

// Measures a rendered preview by averaging over its lit pixels. The drawing uses 10 pixels per
// cell, so a mean x of 55 gives 5.5, the middle of cell 5.
Drawn drawn(const QImage& image)
{
    Drawn d;
    double x = 0, y = 0, r = 0, g = 0;
    for (int j = 0; j < image.height(); j++) {
        for (int i = 0; i < image.width(); i++) {
            const QRgb c = image.pixel(i, j);
            // Nearly black pixels count as background and are skipped; the three channels together
            // have to reach 30.
            if (qRed(c) + qGreen(c) + qBlue(c) < 30)
                continue;
            d.pixels++;
            x += i;
            y += j;
            r += qRed(c);
            g += qGreen(c);
        }
    }
    // Without a lit pixel there is nothing to divide by, and the centre stays at its default.
    // Otherwise the colour sums decide: a red sum of 1000 with a green sum of 300 is below 0.4 *
    // 1000 and counts as refused, a green sum of 500 does not.
    if (d.pixels) {
        d.centre = QPointF(x / d.pixels / 10.0, y / d.pixels / 10.0);
        // The model carries the owner's red team colour either way: the
        // refused tint takes most of the green away.
        d.red = g < 0.4 * r;
    }
    return d;
}

TEST_F(GameInput, PlacementPreviewFollowsTheCursor)
{
    Unit* plant = unit(0, Plant, 1, 1);
    ProductionPlugin* p = production(plant);
    ASSERT_TRUE(p->addProduction(ProductionPlugin::ProduceUnit, Yard));
    select({plant});
    mView->setCursorCanvasVector(centre(5, 5));
    // Nothing completed yet, or nothing locked: no preview.
    mGameInput->action(actionOf(ActionPlace));
    mGameInput->updatePlacementPreviewData();
    EXPECT_FALSE(mView->hasPlacementPreview());
    finish(p);
    mGameInput->unlockAction();
    mGameInput->updatePlacementPreviewData();
    EXPECT_FALSE(mView->hasPlacementPreview());

    mGameInput->action(actionOf(ActionPlace));
    // Cell (2, 2) is refused although the plant was put at (1, 1), because the plant covers more
    // than one cell. The last cell is free, but too far from the player's buildings.
    const struct {
        const char* what;
        int cellX, cellY;
        bool red;
    } cases[] = {
        {"free cell near the plant", 5, 5, false},
        {"another free cell", 7, 3, false},
        {"on the plant itself", 2, 2, true},
        {"too far from any own facility", 14, 14, true},
    };
    for (const auto& c : cases) {
        mView->setCursorCanvasVector(centre(c.cellX, c.cellY));
        mGameInput->updatePlacementPreviewData();
        ASSERT_TRUE(mView->hasPlacementPreview()) << c.what;
        const Drawn d = drawn(mView->drawPreview());
        ASSERT_GT(d.pixels, 0) << c.what;
        EXPECT_EQ(d.red, c.red) << c.what;
        // Half a cell is added because the preview should lie around the cell's middle; one cell
        // of tolerance leaves room for the shape of the model.
        EXPECT_NEAR(d.centre.x(), c.cellX + 0.5, 1.0) << c.what;
        EXPECT_NEAR(d.centre.y(), c.cellY + 0.5, 1.0) << c.what;
    }
    // Off the map the preview stays, refused.
    mView->setCursorCanvasVector(VnVector3(-30.0f, 20.0f, 0.0f));
    mGameInput->updatePlacementPreviewData();
    EXPECT_TRUE(mView->hasPlacementPreview());
    mGameInput->unlockAction();
    mGameInput->updatePlacementPreviewData();
    EXPECT_FALSE(mView->hasPlacementPreview());
}

TEST_F(GameInput, CursorWithoutACursorObject)
{
    // The update has to report the missing cursor once and return without using it.
    mView->setCursor(nullptr);
    DebugCapture capture;
    mGameInput->updateCursor();
    EXPECT_EQ(capture.linesWith(QStringLiteral("NULL cursor!!")).count(), 1);
}

} // namespace
