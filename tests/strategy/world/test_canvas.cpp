// The canvas over a small map: covered cells, the box test, item lists,
// the advance tick and its work groups, placement, collision queries,
// damage and destruction, item creation, particle systems riding units and
// the canvas document.
#include "worldfixture.h"

#include "mobileunit.h"
#include "productionplugin.h"
#include "selectbox.h"
#include "vnmodelgen.h"
#include "vornamodel.h"
#include "vnspecificaction.h"
#include "vornaitempropertyhandler.h"
#include "unitproperties.h"
#include "vornacanvasstatistics.h"
#include "vornacollisions.h"
#include "vornaparticlesystem.h"
#include "vornashot.h"
#include "vornashotexplosion.h"
#include "vornastatistics.h"

#include "harness/debugcapture.h"

#include <QCoreApplication>
#include <QDomDocument>
#include <QSignalSpy>
#include <cmath>
#include <functional>
#include <limits>

namespace {

// A mobile unit that records the counts its work ran at and can change its
// work at a chosen count; it runs no work of its own, so the tick's
// scheduling is seen apart from what units do.
class ProbeUnit : public MobileUnit
{
public:
    using MobileUnit::MobileUnit;
    QList<unsigned int> ranAt;
    int changeAtCount = -1;
    int changeTo = WorkIdle;
    int moves = 0;
    // Runs once, the next time the unit's work runs.
    std::function<void()> onNextRun;

    void moveBy(float dx, float dy, float dz) override
    {
        moves++;
        MobileUnit::moveBy(dx, dy, dz);
    }

protected:
    void runWork(int work, unsigned int advanceCount) override
    {
        ranAt.append(advanceCount);
        if (onNextRun) {
            const std::function<void()> run = onNextRun;
            onNextRun = nullptr;
            run();
        }
        if (int(advanceCount) == changeAtCount) {
            changeAtCount = -1;
            setWork(changeTo);
        }
        Q_UNUSED(work);
    }
};

using World = WorldFixture;

ProbeUnit* probe(VornaCanvas* canvas, Player* owner, unsigned long type, float x, float y)
{
    auto* u = new ProbeUnit(owner->speciesTheme()->unitProperties(type), owner, canvas);
    u->setId(canvas->nextItemId());
    u->moveBy(x, y, 0.0f);
    owner->speciesTheme()->loadNewUnit(u);
    owner->addUnit(u, -1);
    return u;
}

QList<int> columnsOf(VornaItem* item)
{
    QList<int> columns;
    for (Cell* c : *item->cells()) {
        if (!columns.contains(c->x()))
            columns.append(c->x());
    }
    return columns;
}

TEST_F(World, CoveredCells)
{
    struct Case {
        float x, y;
        int width;
        QList<int> columns;
        int cellCount;
    } cases[] = {
        {47, 0, 2, {0, 1}, 2},     // one unit over the border of the first column
        {48, 0, 48, {1}, 1},
        {100, 0, 0, {2}, 1},       // width 0 still covers the column of x
        {-200, -200, 48, {0}, 1},  // off the map: the border cell
        {5000, 10, 48, {31}, 1},
    };
    Unit* u = unitAt(0, 2, 0, 0);
    ASSERT_NE(u, nullptr);
    for (const Case& c : cases) {
        u->moveBy(c.x - u->x(), c.y - u->y(), 0);
        u->setSize(c.width, 1, 1.0f);
        EXPECT_EQ(columnsOf(u), c.columns) << c.x;
        EXPECT_EQ(u->cells()->count(), c.cellCount) << c.x;
        for (Cell* cell : *u->cells())
            EXPECT_TRUE(cell->items()->contains(u));
    }
}

// An item of its own kind, neither unit nor shot.
class PlainItem : public VornaItem
{
public:
    explicit PlainItem(VornaCanvas* canvas, VornaModel* model = nullptr) : VornaItem(nullptr, model, canvas) {}
    int rtti() const override { return 100; }
    const QColor* teamColor() const override { return nullptr; }
};

TEST_F(World, PropertyRegistrationAndTheItemsXmlPart)
{
    std::unique_ptr<PlainItem> item;
    {
        DebugCapture capture;
        item = std::make_unique<PlainItem>(mCanvas);
        EXPECT_EQ(capture.linesWith("NULL model - we will crash!").count(), 1);
    }
    VornaItemProperties::addPropertyId(300, QStringLiteral("Probe"));
    {
        DebugCapture capture;
        VornaItemProperties::addPropertyId(300, QStringLiteral("Other"));
        EXPECT_EQ(capture.linesWith("Cannot add 300 twice!").count(), 1);
        EXPECT_EQ(capture.linesWith("Existing name: Probe ; provided name: Other").count(), 1);
    }
    EXPECT_EQ(VornaItemProperties::propertyName(300), QStringLiteral("Probe"));
    KGameProperty<int> low, unnamed, named;
    struct Case {
        KGameProperty<int>* prop;
        int id;
        const char* warning;
    } cases[] = {{&low, 100, "ID < KGamePropertyBase::IdUser"},
                 {&unnamed, 301, "Invalid property name for 301"},
                 {&named, 300, nullptr}};
    for (const Case& c : cases) {
        DebugCapture capture;
        item->registerData(c.prop, c.id);
        const QStringList lines = capture.lines();
        if (c.warning)
            EXPECT_EQ(lines.filter(QLatin1String(c.warning)).count(), 1) << c.id;
        else
            EXPECT_TRUE(lines.isEmpty()) << lines.join('\n').toStdString();
        EXPECT_EQ(item->dataHandler()->find(c.id), c.prop);
    }
    named.setLocal(7);
    item->setId(42);
    QDomDocument doc;
    QDomElement root = doc.createElement(QStringLiteral("Item"));
    doc.appendChild(root);
    ASSERT_TRUE(item->saveAsXML(root));
    for (const char* attribute : {"Type", "Group", "GroupType"})
        EXPECT_EQ(root.attribute(QLatin1String(attribute)), QStringLiteral("0"));
    EXPECT_EQ(root.attribute(QStringLiteral("Rtti")), QStringLiteral("100"));
    EXPECT_EQ(root.attribute(QStringLiteral("Id")), QStringLiteral("42"));
    EXPECT_TRUE(root.hasAttribute(QStringLiteral("DataHandlerId")));
    named.setLocal(0);
    EXPECT_TRUE(item->loadFromXML(root));
    EXPECT_EQ(named.value(), 7);
    QDomElement bare = doc.createElement(QStringLiteral("Item"));
    DebugCapture capture;
    EXPECT_FALSE(item->loadFromXML(bare));
    EXPECT_EQ(capture.linesWith("No DataHandler tag found for Item").count(), 1);
    item->dataHandler()->clear();
}

TEST_F(World, AnimationFramesAndConstructionSteps)
{
    vntest::TempDir models;
    ASSERT_TRUE(vnmodelgen::writeSampleModels(models.path()));
    VornaModel model(QString::fromStdString(models.path() + "/"), QStringLiteral("crate.3ds"), 1, 1);
    model.loadModel();
    ASSERT_GE(model.frames(), 7u);
    model.insertAnimationMode(5, 4, 3, 2);
    PlainItem item(mCanvas, &model);
    item.setAnimationMode(5);
    QList<int> shown{item.frame()};
    for (int i = 0; i < 6; i++) {
        item.advance(0);
        shown.append(item.frame());
    }
    EXPECT_EQ(shown, QList<int>({4, 4, 5, 5, 6, 6, 4}));
    item.dataHandler()->clear();

    // While under construction neither frames nor modes change.
    VornaModel building(QString::fromStdString(models.path() + "/"), QStringLiteral("crate.3ds"), 1, 1);
    building.loadModel();
    building.generateConstructionFrames();
    ASSERT_GT(building.constructionSteps(), 0u);
    building.insertAnimationMode(5, 4, 3, 2);
    PlainItem site(mCanvas, &building);
    EXPECT_EQ(site.currentFrame(), building.constructionStep(0));
    site.setFrame(3);
    site.setAnimationMode(5);
    EXPECT_EQ(site.frame(), 0);
    EXPECT_EQ(site.currentAnimation(), nullptr);
    site.setGLConstructionStep(building.constructionSteps());
    site.setAnimationMode(5);
    EXPECT_EQ(site.frame(), 4);
    {
        DebugCapture capture;
        site.setFrame(int(building.frames()) + 3);
        EXPECT_EQ(capture.linesWith(QStringLiteral("invalid frame ")).count(), 1);
    }
    EXPECT_EQ(site.frame(), 4);
}

TEST_F(World, SpecificActionTakesTheUnitsOwner)
{
    Unit* u = unitAt(1, 2, 48, 48);
    ASSERT_NE(u, nullptr);
    VnSpecificAction action;
    action.setUnit(u);
    EXPECT_EQ(action.unit(), u);
    EXPECT_EQ(action.owner(), player(1));
    action.setUnit(static_cast<Unit*>(nullptr));
    EXPECT_EQ(action.unit(), nullptr);
    EXPECT_EQ(action.owner(), player(1));
}

TEST_F(World, SelectingKeepsOneBox)
{
    Unit* u = unitAt(0, 2, 48, 48);
    ASSERT_NE(u, nullptr);
    u->unselect();
    EXPECT_EQ(u->selectBox(), nullptr);
    u->select();
    SelectBox* box = u->selectBox();
    ASSERT_NE(box, nullptr);
    u->select();
    EXPECT_EQ(u->selectBox(), box);
    u->unselect();
    EXPECT_EQ(u->selectBox(), nullptr);
    u->select();   // the item's destructor deletes it
}

TEST_F(World, UnitBoxTestIsNotSymmetric)
{
    Unit* tank = unitAt(0, 2, 96, 96);        // box 96..143, centre (119, 119)
    Unit* factory = unitAt(1, 1, 100, 100);   // box 100..195, centre (147, 147)
    ASSERT_TRUE(tank && factory);
    EXPECT_TRUE(tank->collidesWith(factory));
    EXPECT_FALSE(factory->collidesWith(tank));
    // With a shot the boxes alone decide: touching boxes overlap, one unit
    // apart they do not; z ranges that just touch overlap.
    VornaShot* shot = mCanvas->createShot(player(0), VornaShot::ShotExplosion, 0, 0);
    ASSERT_NE(shot, nullptr);
    shot->setSize(48, 48, 1.0f);
    shot->moveBy(96 + 47, 96, 0);
    EXPECT_TRUE(tank->collidesWith(shot));
    EXPECT_TRUE(shot->collidesWith(tank));
    shot->moveBy(1, 0, 0);
    EXPECT_FALSE(tank->collidesWith(shot));
    shot->moveBy(-1, 0, tank->depth());
    EXPECT_TRUE(tank->collidesWith(shot));
    shot->moveBy(0, 0, 0.01f);
    EXPECT_FALSE(tank->collidesWith(shot));
}

TEST_F(World, ItemListQueriesAndOccupancy)
{
    Unit* still = unitAt(0, 2, 48, 48);
    Unit* moving = unitAt(0, 2, 48, 48);
    Unit* flyer = unitAt(1, 3, 48, 48);
    Unit* me = unitAt(1, 2, 96, 48);
    ASSERT_TRUE(still && moving && flyer && me);
    moving->setMoving(true);
    VnItemList* list = mCanvas->collisions()->collisionsAtCell(1, 1);
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->units(false, false, nullptr).count(), 3);
    EXPECT_EQ(list->units(true, false, me), QList<Unit*>({still}));
    EXPECT_EQ(list->units(true, true, me), QList<Unit*>({still, moving}));
    EXPECT_TRUE(list->units(true, true, flyer).isEmpty());

    VnItemList cell(false);
    cell.append(moving);
    EXPECT_FALSE(cell.isOccupied(me, false));
    EXPECT_TRUE(cell.isOccupied(me, true));
    EXPECT_FALSE(cell.isOccupied(false));
    cell.append(flyer);
    EXPECT_FALSE(cell.isOccupied(me, false));
    cell.prepend(still);
    bool hasMoving = false, occupied = false;
    cell.isOccupied(me, hasMoving, occupied);
    EXPECT_TRUE(hasMoving);
    EXPECT_TRUE(occupied);
    cell.removeAll(moving);
    cell.isOccupied(me, hasMoving, occupied);
    EXPECT_FALSE(hasMoving);
    EXPECT_TRUE(occupied);
    // A destroyed unit is no unit for the queries but still blocks.
    still->setHealth(0);
    EXPECT_TRUE(cell.units(false, false, nullptr).contains(flyer));
    EXPECT_FALSE(cell.units(false, false, nullptr).contains(still));
    EXPECT_TRUE(cell.isOccupied(me, false));

    // Query results go on the next turn of the event loop, all at once.
    const int before = vnItemListHandler()->registeredCount();
    EXPECT_GE(before, 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(vnItemListHandler()->registeredCount(), 0);
}

TEST_F(World, WorkGroupsRunOnTheirCounts)
{
    struct Case {
        int work;
        QList<unsigned int> counts;
    } cases[] = {
        {UnitBase::WorkIdle, {0, 10}},
        {UnitBase::WorkMove, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}},
        {UnitBase::WorkAttack, {0, 5, 10, 15}},
        {UnitBase::WorkConstructed, {0}},
        {UnitBase::WorkFollow, {0, 5, 10, 15}},
        {UnitBase::WorkTurn, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}},
    };
    for (const Case& c : cases) {
        ProbeUnit* u = probe(mCanvas, player(0), 2, 96, 96);
        u->setWork(c.work);
        bool flag = true;
        // One call to move the unit from group -1 into its group.
        mCanvas->slotAdvance(19, flag);
        u->ranAt.clear();
        for (unsigned int count = 0; count < 20; count++, flag = !flag)
            mCanvas->slotAdvance(count, flag);
        EXPECT_EQ(u->ranAt, c.counts) << c.work;
        EXPECT_TRUE(mCanvas->workGroup(c.work).contains(u));
        delete u;
    }
    // Groups run in ascending key order and stay once made.
    const QList<int> keys = mCanvas->workGroupKeys();
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
    EXPECT_EQ(keys.first(), -1);
}

TEST_F(World, WorkChangeRunsFromTheNextCall)
{
    ProbeUnit* u = probe(mCanvas, player(0), 2, 96, 96);
    u->setWork(UnitBase::WorkMove);
    mCanvas->slotAdvance(1, false);
    u->ranAt.clear();
    u->changeAtCount = 3;
    bool flag = true;
    for (unsigned int count = 2; count < 20; count++, flag = !flag)
        mCanvas->slotAdvance(count, flag);
    // Moved at 2 and 3 (where it turned idle); next idle run is at 10.
    EXPECT_EQ(u->ranAt, QList<unsigned int>({2, 3, 10}));
    EXPECT_TRUE(mCanvas->workGroup(UnitBase::WorkIdle).contains(u));
    EXPECT_FALSE(mCanvas->workGroup(UnitBase::WorkMove).contains(u));
}

// The tick runs over copies of its lists: a unit that leaves them during the
// call (deleted, or taken out of the animations and put back, which puts it
// at the end of group -1 only) runs where it still stands in the lists.
TEST_F(World, UnitsLeavingDuringATickRunWhereTheyStillAre)
{
    struct Case {
        const char* name;
        int work;         // of all three; -1: still in group -1, as made
        bool deleteIt;    // the second is deleted, else taken out and put back
        bool secondRuns;
    } cases[] = {
        {"deleted in group -1", -1, true, false},
        {"deleted in the move group", UnitBase::WorkMove, true, false},
        {"put back in group -1: runs once", -1, false, true},
        {"put back from the move group: not in it any more", UnitBase::WorkMove, false, false},
    };
    for (const Case& c : cases) {
        ProbeUnit* first = probe(mCanvas, player(0), 2, 96, 96);
        ProbeUnit* second = probe(mCanvas, player(0), 2, 192, 96);
        ProbeUnit* third = probe(mCanvas, player(0), 2, 288, 96);
        if (c.work >= 0) {
            for (ProbeUnit* u : {first, second, third})
                u->setWork(c.work);
            mCanvas->slotAdvance(1, true);
        }
        for (ProbeUnit* u : {first, second, third})
            u->ranAt.clear();
        first->onNextRun = [&] {
            if (c.deleteIt) {
                delete second;
                second = nullptr;
            } else {
                second->setAnimated(false);
                second->setAnimated(true);
            }
        };
        mCanvas->slotAdvance(2, false);
        EXPECT_EQ(first->ranAt, QList<unsigned int>({2})) << c.name;
        EXPECT_EQ(third->ranAt, QList<unsigned int>({2})) << c.name;
        if (second) {
            EXPECT_EQ(second->ranAt, c.secondRuns ? QList<unsigned int>({2}) : QList<unsigned int>()) << c.name;
            EXPECT_EQ(mCanvas->workGroup(-1).count(second), 1) << c.name;
        }
        delete first;
        delete second;
        delete third;
    }
}

// Units whose work changed in a call leave their groups and join the end of
// their new one in the order of the changes; the others keep their order.
TEST_F(World, WorkChangesRegroupInTheirOrder)
{
    QList<ProbeUnit*> units;
    for (int i = 0; i < 5; i++) {
        units.append(probe(mCanvas, player(0), 2, 96.0f + 96 * i, 96));
        units.last()->setWork(i == 0 ? UnitBase::WorkIdle : UnitBase::WorkMove);
    }
    mCanvas->slotAdvance(1, true);
    ASSERT_EQ(mCanvas->workGroup(UnitBase::WorkMove),
              QList<VornaItem*>({units[1], units[2], units[3], units[4]}));
    // The first mover turns the fourth idle, then itself, then the third.
    units[1]->onNextRun = [&] {
        units[4]->setWork(UnitBase::WorkIdle);
        units[1]->setWork(UnitBase::WorkIdle);
        units[3]->setWork(UnitBase::WorkIdle);
    };
    mCanvas->slotAdvance(2, false);
    EXPECT_EQ(mCanvas->workGroup(UnitBase::WorkIdle), QList<VornaItem*>({units[0], units[4], units[1], units[3]}));
    EXPECT_EQ(mCanvas->workGroup(UnitBase::WorkMove), QList<VornaItem*>({units[2]}));
    qDeleteAll(units);
}

TEST_F(World, MovesOnlyWithVelocity)
{
    ProbeUnit* u = probe(mCanvas, player(0), 2, 96, 96);
    u->setWork(UnitBase::WorkMove);
    u->moves = 0;
    mCanvas->slotAdvance(1, true);
    EXPECT_EQ(u->moves, 0);
    u->setVelocity(1.5f, 0, 0);
    mCanvas->slotAdvance(2, false);
    EXPECT_EQ(u->moves, 1);
    EXPECT_FLOAT_EQ(u->x(), 97.5f);
}

// The work counts of a call hold every animation once, under the key its
// group has when its turn comes; keys once counted stay, at 0 when no item
// has them any more.
TEST_F(World, WorkCountsCountEveryAnimationUnderItsKey)
{
    std::unique_ptr<PlainItem> plain;
    {
        DebugCapture capture;   // it has no model
        plain = std::make_unique<PlainItem>(mCanvas);
    }
    plain->setAnimated(true);
    QList<ProbeUnit*> units;
    for (int work : {int(UnitBase::WorkIdle), int(UnitBase::WorkIdle), int(UnitBase::WorkMove), 7}) {
        units.append(probe(mCanvas, player(0), 2, 96.0f * (units.count() + 1), 96));
        units.last()->setAdvanceWork(work);
    }
    struct Step {
        std::function<void()> before;
        QMap<int, int> counts;
    } steps[] = {
        {[] {}, {{-1, 1}, {0, 2}, {2, 1}, {7, 1}}},
        {[&] {
             units[2]->setAdvanceWork(UnitBase::WorkIdle);
             units[3]->setAdvanceWork(UnitBase::WorkTurn);
         },
         {{-1, 1}, {0, 3}, {2, 0}, {7, 0}, {10, 1}}},
        {[&] { plain->setAnimated(false); }, {{-1, 0}, {0, 3}, {2, 0}, {7, 0}, {10, 1}}},
    };
    bool flag = true;
    unsigned int count = 1;
    for (const Step& step : steps) {
        step.before();
        mCanvas->slotAdvance(count++, flag);
        flag = !flag;
        EXPECT_EQ(mCanvas->canvasStatistics()->workCounts(), step.counts) << count;
    }
    qDeleteAll(units);
}

// A unit's two work functions: the one the call runs stays, the other takes
// the change and is copied over at the end of the call, for the advanced
// items only. A unit taken out of the animations keeps both as they are
// until the end of a call that finds it advanced again.
TEST_F(World, WorkFunctionsAreSyncedForTheAdvancedItems)
{
    struct Case {
        const char* name;
        bool leaveDuringCall;   // taken out of the animations after the change
        int afterCall[2];       // the two functions after the call
        int afterBack[2];       // after a second call, back in the animations
    } cases[] = {
        {"stays advanced", false, {UnitBase::WorkIdle, UnitBase::WorkIdle}, {UnitBase::WorkIdle, UnitBase::WorkIdle}},
        {"leaves during the call", true, {UnitBase::WorkMove, UnitBase::WorkIdle},
         {UnitBase::WorkMove, UnitBase::WorkMove}},
    };
    for (const Case& c : cases) {
        ProbeUnit* u = probe(mCanvas, player(0), 2, 96, 96);
        u->setWork(UnitBase::WorkMove);
        mCanvas->slotAdvance(1, false);
        u->onNextRun = [&] {
            u->setWork(UnitBase::WorkIdle);
            if (c.leaveDuringCall)
                u->setAnimated(false);
        };
        mCanvas->slotAdvance(2, true);
        EXPECT_EQ(u->advanceFunctionWork(), c.afterCall[0]) << c.name;
        EXPECT_EQ(u->advanceFunction2Work(), c.afterCall[1]) << c.name;
        u->setAnimated(true);
        mCanvas->slotAdvance(3, false);
        EXPECT_EQ(u->advanceFunctionWork(), c.afterBack[0]) << c.name;
        EXPECT_EQ(u->advanceFunction2Work(), c.afterBack[1]) << c.name;
        delete u;
    }
}

// A move leaves the unit's cells and enters its new ones: it becomes the
// last item of every cell it stands on, also when it stays on the same
// cells, and the other items keep their order.
TEST_F(World, AMoveMakesTheUnitTheLastItemOfItsCells)
{
    // Each stands on cells (1, 1) and (2, 1) while its x is from 49 to 95.
    Unit* a = unitAt(0, 2, 60, 48);
    Unit* b = unitAt(0, 2, 70, 48);
    Unit* c = unitAt(1, 2, 80, 48);
    ASSERT_TRUE(a && b && c);
    const QMap<VornaItem*, QString> names{{a, "a"}, {b, "b"}, {c, "c"}};
    auto onCell = [&](int x, int y) {
        QStringList found;
        for (VornaItem* item : *mCanvas->cell(x, y)->items())
            found.append(names.value(item, QStringLiteral("?")));
        return found.join(' ');
    };
    struct Step {
        Unit* unit;
        float dx;
        const char* cell11;
        const char* cell21;
    } steps[] = {
        {nullptr, 0, "a b c", "a b c"},
        {a, 1, "b c a", "b c a"},       // on the same cells: last of both
        {a, 1, "b c a", "b c a"},       // last already
        {b, 1, "c a b", "c a b"},
        {c, -1, "a b c", "a b c"},
        {a, -12, "b c a", "b c a"},
        {a, -2, "b c a", "b c"},        // x 48: only on (1, 1)
        {b, 30, "c a", "c b"},          // x 101: on (2, 1) and (3, 1)
        {a, 1, "c a", "c b a"},         // x 49: on (1, 1) and (2, 1) again
        {c, 1, "a c", "b a c"},
    };
    for (const Step& s : steps) {
        if (s.unit)
            s.unit->moveBy(s.dx, 0.0f, 0.0f);
        const QString moved =
            s.unit ? names.value(s.unit) + " by " + QString::number(s.dx) : QStringLiteral("placed");
        EXPECT_EQ(onCell(1, 1), QLatin1String(s.cell11)) << qPrintable(moved);
        EXPECT_EQ(onCell(2, 1), QLatin1String(s.cell21)) << qPrintable(moved);
        for (Unit* u : {a, b, c}) {
            for (Cell* cell : *u->cells())
                EXPECT_EQ(cell->items()->count(u), 1) << qPrintable(moved);
        }
    }
}

// A unit that moves inside its cell sees no cell it had not seen; fog that
// came back since is uncovered again by its next move.
TEST_F(World, FogThatComesBackIsUncoveredByTheNextMove)
{
    auto fogAll = [&](Player* p) {
        Player fresh;
        fresh.initMap(mMap.get());
        QDomDocument doc;
        QDomElement root = doc.createElement(QStringLiteral("Player"));
        fresh.saveFogOfWar(root);
        p->loadFogOfWar(root);
    };
    struct Case {
        const char* name;
        std::function<void(Player*)> fogAgain;
    } cases[] = {
        {"nothing came back", [](Player*) {}},
        {"a cell in sight fogged again", [](Player* p) { p->fog(6, 5); }},
        {"a cell out of sight fogged again", [](Player* p) { p->fog(20, 20); }},
        {"a fog of war loaded", fogAll},
    };
    for (const Case& c : cases) {
        TearDown();
        makeWorld(32, 32, -1);
        Unit* u = unitAt(0, 2, 5 * 48, 5 * 48);
        ASSERT_NE(u, nullptr);
        auto uncovered = [&] {
            QList<QPoint> cells;
            for (int x = 0; x < 32; x++) {
                for (int y = 0; y < 32; y++) {
                    if (!player(0)->isFogged(x, y))
                        cells.append(QPoint(x, y));
                }
            }
            return cells;
        };
        const QList<QPoint> seen = uncovered();
        ASSERT_FALSE(seen.isEmpty());
        c.fogAgain(player(0));
        int inSight = 0;
        for (const QPoint& cell : seen)
            inSight += player(0)->isFogged(cell.x(), cell.y()) ? 1 : 0;
        QSignalSpy unfogged(player(0), &Player::signalUnfog);
        u->moveBy(1.0f, 0.0f, 0.0f);
        EXPECT_EQ(unfogged.count(), inSight) << c.name;
        EXPECT_EQ(uncovered(), seen) << c.name;
        // And once more, with nothing new.
        u->moveBy(1.0f, 0.0f, 0.0f);
        EXPECT_EQ(unfogged.count(), inSight) << c.name;
    }
}

TEST_F(World, NextItemIdCountsFromOne)
{
    VornaCanvas fresh;
    EXPECT_EQ(fresh.nextItemId(), 1u);
    EXPECT_EQ(fresh.nextItemId(), 2u);
    fresh.deleteItems();
    EXPECT_EQ(fresh.nextItemId(), 1u);
}

TEST_F(World, WreckGoesAtTheTenthCount19)
{
    Unit* u = unitAt(0, 2, 96, 96);
    Unit* other = unitAt(0, 2, 300, 300);
    ASSERT_TRUE(u && other);
    mCanvas->destroyUnit(u);
    int passes = 0;
    while (mCanvas->destroyedUnits().contains(u) && passes < 20) {
        for (unsigned int count = 0; count < 20; count++)
            mCanvas->slotAdvance(count, count % 2 == 0);
        passes++;
    }
    EXPECT_EQ(passes, 10);
    EXPECT_FALSE(mCanvas->allItems()->contains(u));
}

TEST_F(World, OnCanvasHeightsAndCanGo)
{
    struct Case {
        float x, y;
        bool on;
    } cases[] = {{-0.5f, 10, true},          {-1, 10, false},           {-0.999f, 10, true},
                 {10, -0.999f, true},         {10, -1.5f, false},        {32 * 48 - 1, 0, true},
                 {32 * 48 - 0.25f, 0, true},  {0, 32 * 48 - 0.25f, true}, {32 * 48, 0, false},
                 {0, 32 * 48, false},         {NAN, 10, false},          {10, INFINITY, false},
                 {-INFINITY, 10, false}};
    for (const Case& c : cases)
        EXPECT_EQ(mCanvas->onCanvas(VnVector3(c.x, c.y, 0)), c.on) << c.x << "," << c.y;

    QImage heights(33, 33, QImage::Format_RGB32);
    heights.fill(qRgb(105, 105, 105));
    heights.setPixel(1, 0, qRgb(125, 125, 125));     // corner (1, 0) at height 2
    heights.setPixel(1, 1, qRgb(125, 125, 125));     // corner (1, 1) at height 2
    ASSERT_TRUE(mMap->importHeightMapImage(heights));
    EXPECT_FLOAT_EQ(mCanvas->heightAtPoint(48, 0), 2.0f);
    EXPECT_FLOAT_EQ(mCanvas->heightAtPoint(24, 0), 1.0f);
    EXPECT_FLOAT_EQ(mCanvas->heightAtPoint(24, 24), 1.0f);
    EXPECT_FLOAT_EQ(mCanvas->heightAtPoint(12, 48), 0.5f);

    const UnitProperties* tank = player(0)->speciesTheme()->unitProperties(2);
    EXPECT_FALSE(mCanvas->canGo(tank, QRect(31 * 48, 0, 48, 48)));
    EXPECT_TRUE(mCanvas->canGo(tank, QRect(30 * 48, 0, 48, 48)));
    EXPECT_FALSE(mCanvas->canGo(tank, QRect(-1, 0, 48, 48)));
}

TEST_F(World, CanGoRespectsWater)
{
    TearDown();
    makeWorld(32, 32, 5);
    const UnitProperties* tank = player(0)->speciesTheme()->unitProperties(2);
    const UnitProperties* flyer = player(0)->speciesTheme()->unitProperties(3);
    EXPECT_FALSE(mCanvas->canGo(tank, QRect(5 * 48, 48, 48, 48)));
    EXPECT_TRUE(mCanvas->canGo(flyer, QRect(5 * 48, 48, 48, 48)));
    EXPECT_TRUE(mCanvas->canGo(tank, QRect(4 * 48, 48, 48, 48)));
}

TEST_F(World, FactoryPlacesWithin480)
{
    // The factory's box 24..119 has its centre at (71, 71); a tank at cell
    // (11, 1) has its centre at (551, 71): exactly 480 away.
    Unit* factory = unitAt(0, 1, 24, 24);
    ASSERT_NE(factory, nullptr);
    ProductionPlugin plugin(factory);
    const UnitProperties* tank = player(0)->speciesTheme()->unitProperties(2);
    const UnitProperties* facility = player(0)->speciesTheme()->unitProperties(1);
    EXPECT_TRUE(mCanvas->canPlaceUnitAtCell(tank, QPoint(11, 1), &plugin));
    factory->moveBy(-1, 0, 0);   // 481
    EXPECT_FALSE(mCanvas->canPlaceUnitAtCell(tank, QPoint(11, 1), &plugin));
    // A facility needs a facility of the owner within 480: the factory.
    EXPECT_TRUE(mCanvas->canPlaceUnitAtCell(facility, QPoint(8, 2), &plugin));
    EXPECT_FALSE(mCanvas->canPlaceUnitAtCell(facility, QPoint(20, 20), &plugin));
    // Occupied cells refuse placement; without a factory room and terrain
    // decide alone.
    EXPECT_FALSE(mCanvas->canPlaceUnitAtCell(tank, QPoint(1, 1), nullptr));
    EXPECT_TRUE(mCanvas->canPlaceUnitAtCell(tank, QPoint(25, 25), nullptr));
    EXPECT_FALSE(mCanvas->canPlaceUnitAtCell(tank, QPoint(31, 5), nullptr));
}

TEST_F(World, SightUncoversAQuarterCircleInTheCorner)
{
    Unit* u = unitAt(0, 2, 0, 0);
    ASSERT_NE(u, nullptr);
    u->setSightRange(3);
    mCanvas->updateSight(u, 0, 0);
    for (int x = 0; x < 5; x++) {
        for (int y = 0; y < 5; y++)
            EXPECT_EQ(player(0)->isFogged(x, y), x * x + y * y >= 9) << x << "," << y;
    }
    EXPECT_TRUE(player(1)->isFogged(0, 0));
}

TEST_F(World, CollisionQueries)
{
    Unit* a = unitAt(0, 2, 0, 0);
    Unit* big = unitAt(0, 1, 96, 96);     // covers cells (2..3, 2..3)
    ASSERT_TRUE(a && big);
    VornaCollisions* c = mCanvas->collisions();
    EXPECT_EQ(*c->collisionsInRect(QRect(QPoint(10, 10), QPoint(57, 57)), nullptr, false), VnItemList(false) << a);
    EXPECT_EQ(c->collisionsInRect(QRect(QPoint(96, 96), QPoint(191, 191)), nullptr, false)->count(), 1);
    EXPECT_EQ(c->collisionsInRect(QRect(QPoint(0, 0), QPoint(191, 191)), nullptr, false)->count(), 2);

    // cellsOccupied leaves out the column of a right edge on a multiple of 48.
    EXPECT_FALSE(c->cellsOccupied(QRect(QPoint(48, 48), QPoint(96, 96))));
    EXPECT_TRUE(c->cellsOccupied(QRect(QPoint(48, 48), QPoint(97, 97))));
    EXPECT_TRUE(c->cellOccupied(-1, 0));

    // Range: a circle with integer squares; sphere: radius less 10.
    struct Case {
        float dx;
        int radius;
        bool inRange, inSphere;
    } cases[] = {{48, 48, true, false}, {49, 48, false, false}, {48, 58, true, true}, {49, 58, true, false},
                 {10, 0, false, true}, {11, 0, false, false}};
    const QPoint centre(24, 24);   // a's centre (x + width / 2)
    for (const Case& k : cases) {
        const QPoint p(centre.x() + int(k.dx), centre.y());
        EXPECT_EQ(c->unitCollisionsInRange(p, k.radius).contains(a), k.inRange) << k.dx << " r " << k.radius;
        EXPECT_EQ(c->unitCollisionsInSphere(VnVector3(p.x(), p.y(), 0), k.radius).contains(a), k.inSphere)
            << k.dx << " r " << k.radius;
    }

    // Nearest in height: ties go to the first found; wrecks never.
    // Units follow the ground: the flyer is the one up at 2.
    Unit* b = unitAt(1, 3, 0, 0);
    ASSERT_FLOAT_EQ(b->z(), 2.0f);
    EXPECT_EQ(c->findItemAtCell(0, 0, 1.0f, true), a);
    EXPECT_EQ(c->findItemAtCell(0, 0, 1.5f, true), b);
    a->setHealth(0);
    EXPECT_EQ(c->findItemAtCell(0, 0, 0.0f, true), b);
}

TEST_F(World, UnitHitThroughShieldsAndArmor)
{
    struct Case {
        unsigned long shields, health, armor;
        long damage;
        unsigned long shieldsAfter, healthAfter;
    } cases[] = {
        {30, 100, 0, 50, 0, 80},    // shields absorb 30, the rest hits
        {30, 100, 0, 30, 0, 100},
        {5, 80, 0, -20, 25, 80},    // negative damage charges shields
        {0, 50, 15, 20, 0, 45},     // full armor above 40
        {0, 30, 15, 20, 0, 17},     // half armor (7) above 10
        {0, 10, 15, 20, 0, 0},      // no armor at 10 and below
        {0, 90, 30, 20, 0, 90},     // armor larger than the damage
        {0, 50, 0, -20, 0, 70},     // repair
        {0, 95, 0, -20, 0, 100},    // kept within the type's health
    };
    for (const Case& c : cases) {
        Unit* u = unitAt(0, 2, 300, 300);
        ASSERT_NE(u, nullptr);
        u->setShields(c.shields);
        u->setHealth(c.health);
        u->setArmor(c.armor);
        mCanvas->unitHit(u, c.damage);
        EXPECT_EQ(u->shields(), c.shieldsAfter) << c.health << " " << c.damage;
        EXPECT_EQ(u->health(), c.healthAfter) << c.health << " " << c.damage;
        EXPECT_EQ(mCanvas->destroyedUnits().contains(u), c.healthAfter == 0);
        if (!mCanvas->destroyedUnits().contains(u))
            delete u;
    }
}

TEST_F(World, ExplosionFallsOffAndCreditsKills)
{
    // Damage range 1 and full-damage range 0.5: R = 47, F = 23.
    Unit* half = unitAt(1, 2, 300, 300);   // centre (324, 324)
    Unit* full = unitAt(1, 2, 600, 300);   // centre (624, 324)
    ASSERT_TRUE(half && full);
    half->setArmor(0);
    full->setArmor(0);
    mCanvas->explosion(VnVector3(324 + 35, 324, 0), 40, 1.0f, 0.5f, nullptr);
    mCanvas->explosion(VnVector3(624 + 23, 324, 0), 40, 1.0f, 0.5f, nullptr);
    EXPECT_EQ(half->health(), 80u);
    EXPECT_EQ(full->health(), 60u);

    Unit* v1 = unitAt(1, 2, 600, 600);
    Unit* v2 = unitAt(1, 2, 600, 648);
    v1->setArmor(0);
    v2->setArmor(0);
    mCanvas->explosion(VnVector3(624, 648, 0), 500, 2.0f, 2.0f, player(0));
    EXPECT_EQ(v1->health(), 0u);
    EXPECT_EQ(v2->health(), 0u);
    EXPECT_EQ(player(0)->statistics()->destroyedMobileUnits(), 2u);
    mCanvas->explosion(VnVector3(324, 324, 0), 500, 1.0f, 1.0f, nullptr);
    EXPECT_EQ(half->health(), 0u);
    EXPECT_EQ(player(0)->statistics()->destroyedMobileUnits(), 2u);
}

TEST_F(World, DestroyingTwiceActsOnce)
{
    Unit* cart = unitAt(0, 4, 300, 300);
    Unit* keep = unitAt(0, 2, 900, 900);   // the owner stays in the game
    ASSERT_TRUE(cart && keep);
    QList<Unit*> removed;
    QList<VornaItem*> added;
    QObject::connect(mCanvas, &VornaCanvas::signalUnitRemoved, [&](Unit* u) { removed.append(u); });
    QObject::connect(mCanvas, &VornaCanvas::signalItemAdded, [&](VornaItem* i) { added.append(i); });
    mCanvas->destroyUnit(cart);
    mCanvas->destroyUnit(cart);
    EXPECT_EQ(removed.count(), 1);
    ASSERT_EQ(added.count(), 1);   // one explosion
    auto* explosion = static_cast<VornaShotExplosion*>(added.at(0));
    EXPECT_EQ(explosion->rtti(), 150);
    EXPECT_EQ(explosion->damage(), 50);
    EXPECT_EQ(explosion->delay(), 10);
    EXPECT_EQ(cart->work(), UnitBase::WorkDestroyed);
    EXPECT_FALSE(player(0)->allUnits()->contains(cart));
    EXPECT_EQ(player(0)->statistics()->lostMobileUnits(), 1u);
}

TEST_F(World, KillingAPlayerEnds)
{
    for (int i = 0; i < 4; i++)
        ASSERT_NE(unitAt(1, 2, 100 + i * 96, 500), nullptr);
    int killed = 0;
    QObject::connect(mGame.get(), &Vorna::signalPlayerKilled, [&](Player*) { killed++; });
    // The last unit's destruction re-enters killPlayer through destroyUnit.
    Unit* first = player(1)->allUnits()->first();
    mCanvas->unitHit(first, 1000);
    mGame->killPlayer(player(1));
    EXPECT_TRUE(player(1)->allUnits()->isEmpty());
    EXPECT_GE(killed, 1);
    EXPECT_EQ(mCanvas->destroyedUnits().count(), 4);
}

TEST_F(World, CreatingItems)
{
    auto reports = [](const std::function<void()>& f, const char* text) {
        DebugCapture capture;
        f();
        return capture.lines().join('\n').contains(QLatin1String(text));
    };
    EXPECT_TRUE(reports([&] { EXPECT_EQ(mCanvas->createNewItem(202, player(0), ItemType(2), VnVector3(-100, 0, 0)), nullptr); },
                        " is not on the canvas"));
    Unit* u = unitAt(0, 2, 48, 48);
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(u->id(), 2u);    // the failed attempt used id 1
    EXPECT_EQ(u->z(), 0.0f);
    EXPECT_EQ(u->health(), 100u);
    EXPECT_EQ(u->armor(), 15u);
    EXPECT_TRUE(reports([&] { EXPECT_EQ(mCanvas->createItem(202, player(0), ItemType(2), VnVector3(0, 0, 0), 0), nullptr); },
                        "id==0 is invalid."));
    {
        DebugCapture capture;
        EXPECT_EQ(mCanvas->createItem(100, player(0), ItemType(2), VnVector3(0, 0, 0), 50), nullptr);
        EXPECT_TRUE(capture.lines().isEmpty());
    }
    Unit* flyer = unitAt(0, 3, 48, 48);
    ASSERT_NE(flyer, nullptr);
    EXPECT_FLOAT_EQ(flyer->z(), 2.0f);
    EXPECT_NE(mCanvas->createShot(player(0), 2, 999, 999), nullptr);
    EXPECT_TRUE(reports([&] { EXPECT_EQ(mCanvas->createShot(player(0), 6, 2, 0), nullptr); }, "Invalid type: 6"));
    EXPECT_TRUE(reports([&] { EXPECT_EQ(mCanvas->createUnit(player(0), 77), nullptr); }, "Unknown unitType 77"));
}

TEST_F(World, ParticleSystemRidingAUnitIsReleasedWhenDeleted)
{
    Unit* u = unitAt(0, 2, 96, 96);
    ASSERT_NE(u, nullptr);
    // No type: no particle ever lives, so the system finishes once its
    // life has run out.
    auto* system = new VornaParticleSystem(10, 20.0f, false, nullptr, nullptr);
    system->setLife(0.1f);
    mCanvas->addParticleSystem(system);
    u->addParticleSystem(system);
    u->moveTo(QPoint(96 + 5 * 48, 96), false);
    // Long enough to turn east at the type's 4 degrees per call and go.
    for (unsigned int count = 0; count < 80; count++)
        mCanvas->slotAdvance(count, count % 2 == 0);
    EXPECT_EQ(mCanvas->particleSystemsCount(), 0u);
    EXPECT_TRUE(u->particleSystems()->isEmpty());
    EXPECT_GT(u->x(), 96.0f);
}

TEST_F(World, ParticleSystemsFinishAndAreRemoved)
{
    auto* endless = new VornaParticleSystem(4, 0.0f, false, nullptr, nullptr);
    endless->setLife(-1.0f);
    auto* idle = new VornaParticleSystem(4, 0.0f, false, nullptr, nullptr);
    idle->setLife(5.0f);
    auto* finishing = new VornaParticleSystem(4, 0.0f, false, nullptr, nullptr);
    finishing->setLife(0.0f);
    mCanvas->addParticleSystems({endless, idle, finishing});
    mCanvas->updateParticleSystems(0.05f);
    EXPECT_EQ(*mCanvas->particleSystems(), QList<VornaParticleSystem*>({endless, idle}));
}

QDomDocument saveDocument(VornaCanvas* canvas)
{
    QDomDocument doc;
    QDomElement root = doc.createElement(QStringLiteral("Canvas"));
    doc.appendChild(root);
    EXPECT_TRUE(canvas->saveAsXML(root));
    return doc;
}

// Loads a saved document into the world's canvas with the players' ids in
// place of their positions, as the start-up code puts them.
class Document : public World
{
protected:
    bool loadDocument(const QDomDocument& saved)
    {
        QDomDocument load = saved.cloneNode(true).toDocument();
        QDomNodeList items = load.elementsByTagName(QStringLiteral("Items"));
        for (int i = 0; i < items.count(); i++)
            items.item(i).toElement().setAttribute(QStringLiteral("Id"), player(i)->id());
        return mCanvas->loadFromXML(load.documentElement());
    }

    Unit* loadedUnit(unsigned long id)
    {
        for (VornaItem* item : *mCanvas->allItems()) {
            if (item->id() == id && item->rtti() > 199)
                return static_cast<Unit*>(item);
        }
        return nullptr;
    }
};

TEST_F(Document, SaveLoadSaveIsStable)
{
    ASSERT_NE(unitAt(0, 2, 48, 48), nullptr);
    ASSERT_NE(unitAt(1, 1, 480, 480), nullptr);
    ASSERT_NE(unitAt(1, 3, 960, 96), nullptr);
    const QDomDocument first = saveDocument(mCanvas);
    const QString text = first.toString();

    deleteAllItems();
    EXPECT_EQ(mCanvas->allItemsCount(), 0u);
    ASSERT_TRUE(loadDocument(first));
    EXPECT_EQ(mCanvas->allItemsCount(), 3u);
    EXPECT_EQ(saveDocument(mCanvas).toString(), text);
    EXPECT_EQ(mCanvas->nextItemId(), 4u);
}

TEST_F(Document, RefusesBrokenItems)
{
    struct Case {
        const char* item;
        bool created;
        const char* message;
    } cases[] = {
        {"<Item Rtti='202' Type='2' x='48' y='48' Id='7' DataHandlerId='1000'/>", true, ""},
        {"<Item Rtti='202' UnitType='2' x='48' y='48' Id='0' DataHandlerId='1000'/>", true, ""},
        {"<Item Rtti='202' Type='2' y='48' Id='7' DataHandlerId='1000'/>", false, "x attribute for Item tag"},
        {"<Item Rtti='202' Type='2' x='nan' y='48' Id='7' DataHandlerId='1000'/>", false, "x attribute for Item tag"},
        {"<Item Rtti='202' Type='2' x='48' y='inf' Id='7' DataHandlerId='1000'/>", false, "y attribute for Item tag"},
        {"<Item Rtti='202' Type='2' x='48' y='48' Id='7'/>", false, "missing attribute: DataHandlerId"},
        {"<Item Rtti='abc' Type='2' x='48' y='48' Id='7' DataHandlerId='1'/>", false, "Rtti attribute of Item"},
        {"<Item Rtti='202' x='48' y='48' Id='7' DataHandlerId='1'/>", false, "missing attribute: Type"},
        {"<Item Rtti='120' Type='2' x='48' y='48' Id='7' DataHandlerId='1'/>", false, "unknown Rtti 120"},
        {"<Item Rtti='150' Type='2' UnitType='5' x='48' y='48' Id='7'/>", true, ""},
    };
    for (const Case& c : cases) {
        QDomDocument doc;
        ASSERT_TRUE(doc.setContent(QString::fromLatin1(c.item)));
        DebugCapture capture;
        VornaItem* item = mCanvas->createItemFromXML(doc.documentElement(), player(0));
        EXPECT_EQ(item != nullptr, c.created) << c.item;
        if (!c.created)
            EXPECT_TRUE(capture.lines().join('\n').contains(QLatin1String(c.message))) << c.item;
        if (item && std::string(c.item).find("Id='0'") != std::string::npos)
            EXPECT_NE(item->id(), 0u);
        if (item && item->rtti() == 150)
            EXPECT_EQ(static_cast<VornaShot*>(item)->type(), 2);
        if (item && item->rtti() > 199)
            EXPECT_EQ(item->z(), 0.0f);
        delete item;
    }
}

// Every element of a document becomes an item: one saved without an id gets
// one that no other element claims, and one whose saved id is taken gets a
// new id with an error.
TEST_F(Document, EveryItemOfTheDocumentIsCreated)
{
    const struct {
        const char* firstId;
        const char* secondId;
        const char* counter;
        unsigned long first, second;
        const char* message;
        unsigned long next;
    } cases[] = {
        {"0", "1", "2", 2, 1, nullptr, 3},
        {"1", "0", "2", 1, 2, nullptr, 3},
        // A counter that lags behind the items moves past the highest id.
        {"9", "9", "2", 9, 1, "item id 9 is already in use, the item gets id 1", 10},
        {"0", "0", "2", 1, 2, nullptr, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.firstId << " " << c.secondId);
        deleteAllItems();
        const QString text = QStringLiteral(
                                 "<Canvas><Items Id='1'>"
                                 "<Item Rtti='202' Type='2' x='48' y='48' Id='%1' DataHandlerId='1000'/>"
                                 "<Item Rtti='202' Type='2' x='96' y='48' Id='%2' DataHandlerId='1001'/>"
                                 "</Items><DataHandler><KGameProperty Id='10000'>%3</KGameProperty></DataHandler>"
                                 "</Canvas>")
                                 .arg(QLatin1String(c.firstId), QLatin1String(c.secondId), QLatin1String(c.counter));
        QDomDocument doc;
        ASSERT_TRUE(doc.setContent(text));
        DebugCapture capture;
        EXPECT_TRUE(mCanvas->loadFromXML(doc.documentElement()));
        ASSERT_EQ(mCanvas->allItemsCount(), 2u);
        QList<unsigned long> ids;
        for (VornaItem* item : *mCanvas->allItems())
            ids << item->id();
        std::sort(ids.begin(), ids.end());
        EXPECT_EQ(ids, QList<unsigned long>({std::min(c.first, c.second), std::max(c.first, c.second)}));
        // The element at x 48 is the first one.
        for (VornaItem* item : *mCanvas->allItems())
            EXPECT_EQ(item->id(), item->x() == 48.0f ? c.first : c.second);
        EXPECT_EQ(capture.linesWith("is already in use").count(), c.message ? 1 : 0)
            << capture.lines().join('\n').toStdString();
        if (c.message) {
            EXPECT_EQ(capture.linesWith(QLatin1String(c.message)).count(), 1);
        }
        EXPECT_TRUE(capture.linesWith("failed creating item").isEmpty());
        EXPECT_EQ(mCanvas->nextItemId(), c.next);
    }
}

// Wrecks come back as wrecks: out of their owners' units, waiting for
// their deletion, still the target of whoever aimed at them, hidden when
// their type leaves no wreckage to see; and a player whose units are all
// gone is out of the game again.
class WreckDocument : public Document
{
protected:
    // The test species with a type 7 whose wreck is not seen.
    void SetUp() override
    {
        writeTestFile(mXdg.dataDir(1) + "/vorna/themes/species/testers/units/ghost/index.unit",
                      "[Vorna Unit]\nId=7\nUnitWidth=1\nUnitHeight=1\nHealth=10\nRemoveWreckageImmediately=true\n"
                      "Producer=99\n[Vorna Mobile Unit]\nSpeed=1\nRotationSpeed=45\n");
        Document::SetUp();
    }
};

TEST_F(WreckDocument, WrecksAndPlayersOutOfTheGame)
{
    Unit* tank = unitAt(0, 2, 48, 48);
    Unit* cart = unitAt(0, 4, 480, 480);
    Unit* ghost = unitAt(0, 7, 480, 96);
    Unit* last = unitAt(1, 4, 960, 96);
    ASSERT_TRUE(tank && cart && ghost && last);
    tank->setTarget(last);
    tank->setWork(UnitBase::WorkAttack);
    mCanvas->destroyUnit(cart);
    mCanvas->destroyUnit(ghost);
    mCanvas->slotAdvance(19, true);
    mCanvas->destroyUnit(last);
    ASSERT_TRUE(player(1)->isOutOfGame());
    ASSERT_FALSE(ghost->isVisible());
    const QDomDocument saved = saveDocument(mCanvas);
    const unsigned long tankId = tank->id(), cartId = cart->id(), ghostId = ghost->id(), lastId = last->id();

    struct Case {
        const char* name;
        bool standing;   // the document says who is out of the game
        bool wreck;      // the eliminated player's wreck is still there
        bool out;
    } cases[] = {
        {"as saved", true, true, true},
        {"older document", false, true, true},
        {"wreck gone before the save", true, false, true},
        {"older document, wreck gone", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        deleteAllItems();
        for (Player* p : mGame->players())
            p->quitGame(false);
        QDomDocument doc = saved.cloneNode(true).toDocument();
        QDomElement second = doc.elementsByTagName(QStringLiteral("Items")).item(1).toElement();
        if (!c.standing)
            second.removeAttribute(QStringLiteral("OutOfGame"));
        if (!c.wreck)
            second.removeChild(second.firstChildElement(QStringLiteral("Item")));
        ASSERT_TRUE(loadDocument(doc));

        EXPECT_EQ(player(1)->isOutOfGame(), c.out);
        EXPECT_FALSE(player(0)->isOutOfGame());
        EXPECT_TRUE(player(1)->allUnits()->isEmpty());
        ASSERT_EQ(player(0)->allUnits()->count(), 1);
        EXPECT_EQ(player(0)->allUnits()->first()->id(), tankId);
        EXPECT_EQ(player(0)->mobilesCount(), 1);
        EXPECT_EQ(player(0)->statistics()->lostMobileUnits(), 0u);
        Unit* loadedCart = loadedUnit(cartId);
        Unit* loadedGhost = loadedUnit(ghostId);
        ASSERT_TRUE(loadedCart && loadedGhost);
        QList<Unit*> wrecks{loadedCart, loadedGhost};
        if (c.wreck)
            wrecks.append(loadedUnit(lastId));
        EXPECT_EQ(mCanvas->destroyedUnits(), wrecks);
        EXPECT_EQ(loadedCart->work(), UnitBase::WorkDestroyed);
        EXPECT_EQ(loadedCart->deletionTimer(), 1u);
        EXPECT_TRUE(loadedCart->isVisible());
        EXPECT_FALSE(loadedGhost->isVisible());
        for (Unit* wreck : wrecks)
            EXPECT_TRUE(wreck->particleSystems()->isEmpty());
        Unit* loadedTank = loadedUnit(tankId);
        ASSERT_NE(loadedTank, nullptr);
        EXPECT_EQ(loadedTank->target(), c.wreck ? loadedUnit(lastId) : nullptr);
        if (c.standing && c.wreck)
            EXPECT_EQ(saveDocument(mCanvas).toString(), saved.toString());
    }

    // The wrecks go on their schedule: one pass already counted for two of
    // them, ten for the last one.
    int passes = 0;
    while (!mCanvas->destroyedUnits().isEmpty() && passes < 20) {
        for (unsigned int count = 0; count < 20; count++)
            mCanvas->slotAdvance(count, count % 2 == 0);
        passes++;
    }
    EXPECT_EQ(passes, 9);
    EXPECT_EQ(mCanvas->allItemsCount(), 1u);
}

} // namespace
