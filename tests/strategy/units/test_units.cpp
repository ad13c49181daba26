// Units on a small world: their base values, work functions and turns,
// orders and waypoints, the movement of mobile units, facilities under
// construction, the target search, their XML part and upgrades of units
// already on the map.
#include "worldfixture.h"

#include "facility.h"
#include "mobileunit.h"
#include "unitproperties.h"
#include "upgradeproperties.h"
#include "vornacollisions.h"
#include "vornaitempropertyhandler.h"
#include "vornapath.h"

#include "harness/debugcapture.h"

#include <QCoreApplication>
#include <QDomDocument>
#include <cmath>

namespace {

class Units : public WorldFixture
{
protected:
    void SetUp() override
    {
        WorldFixture::SetUp();
        // Everything in sight of both players unless a test fogs it.
        for (int p = 0; p < 2; p++)
            for (int x = 0; x < 32; x++)
                for (int y = 0; y < 32; y++)
                    player(p)->unfog(x, y);
    }

    UnitProperties* type(unsigned long id, int p = 0) const
    {
        return player(p)->speciesTheme()->nonConstUnitProperties(id);
    }

    MobileUnit* tank(int owner, int cellX, int cellY)
    {
        return static_cast<MobileUnit*>(unitAt(owner, 2, cellX * 48.0f, cellY * 48.0f));
    }

    void advance(int calls)
    {
        for (int i = 0; i < calls; i++, mCount++)
            mCanvas->slotAdvance(mCount % 20, mCount % 2 == 0);
    }

    unsigned int mCount = 0;
};

TEST_F(Units, KindsAndShieldReload)
{
    Unit* t = tank(0, 2, 2);
    EXPECT_EQ(t->rtti(), 202);
    writeTestFile(mSpeciesDir.toStdString() + "extra/index.unit", "[Vorna Unit]\nId=17\n");
    UnitProperties seventeen(player(0)->speciesTheme(), mSpeciesDir + QStringLiteral("extra/index.unit"), false);
    EXPECT_EQ(MobileUnit(&seventeen, nullptr, nullptr).rtti(), 217);
    UnitProperties zero(false);
    EXPECT_EQ(MobileUnit(&zero, nullptr, nullptr).rtti(), 200);

    type(2)->setShields(3);
    t->setShields(0);
    QList<unsigned long> shields;
    for (int call = 1; call <= 40; call++) {
        t->advance(unsigned(call % 20));
        if (call % 11 == 0 || call == 40)
            shields.append(t->shields());
    }
    EXPECT_EQ(shields, QList<unsigned long>({1, 2, 3, 3}));
    EXPECT_EQ(t->shieldReloadCounter(), 0u);
}

TEST_F(Units, WorkSelectsTheAdvanceFunction)
{
    Unit* t = tank(0, 2, 2);
    t->setWork(UnitBase::WorkAttack);
    EXPECT_EQ(t->advanceWork(), UnitBase::WorkAttack);
    EXPECT_EQ(t->advanceFunctionWork(), UnitBase::WorkAttack);
    t->setAdvanceWork(UnitBase::WorkMove);
    EXPECT_EQ(t->work(), UnitBase::WorkAttack);
    // 7 belongs to no work: the value is kept, the function is not.
    t->setAdvanceWork(7);
    EXPECT_EQ(t->advanceWork(), 7);
    EXPECT_EQ(t->advanceFunctionWork(), UnitBase::WorkMove);
    EXPECT_EQ(t->advanceFunction2Work(), UnitBase::WorkMove);
}

TEST_F(Units, OwnWorkChangeRunsFromTheNextCall)
{
    // A turn that ends in this call sets the unit idle; the copy that runs
    // keeps the turn until the synchronisation after the call.
    Unit* t = tank(0, 2, 2);
    advance(1);
    t->setRotation(0);
    t->setWantedRotation(30);
    t->setWork(UnitBase::WorkTurn);
    // The first call moves it into the turn group, the second turns.
    advance(1);
    EXPECT_EQ(t->work(), UnitBase::WorkTurn);
    advance(1);
    EXPECT_EQ(t->work(), UnitBase::WorkIdle);
    EXPECT_FLOAT_EQ(t->rotation(), 30.0f);
    EXPECT_EQ(t->advanceFunctionWork(), UnitBase::WorkIdle);
    EXPECT_EQ(t->advanceFunction2Work(), UnitBase::WorkIdle);
}

TEST_F(Units, Turns)
{
    struct Case {
        int from, to, speed;
        QList<int> steps;
    } cases[] = {
        {350, 10, 15, {5, 10}},
        {350, 10, 10, {360, 10}},
        {359, 1, 5, {1}},
        {10, 350, 15, {355, 350}},
        {90, 180, 0, {180}},     // a type that cannot turn turns at once
        {90, 180, -5, {180}},
    };
    Unit* t = tank(0, 2, 2);
    for (const Case& c : cases) {
        type(2)->setRotationSpeed(c.speed);
        t->setRotation(float(c.from));
        t->setWantedRotation(c.to);
        t->setWork(UnitBase::WorkTurn);
        QList<int> steps;
        for (int i = 0; i < 5 && t->work() == UnitBase::WorkTurn; i++) {
            t->advanceTurn(0);
            steps.append(int(t->rotation()));
        }
        EXPECT_EQ(steps, c.steps) << c.from << " -> " << c.to << " at " << c.speed;
        EXPECT_EQ(t->work(), UnitBase::WorkIdle);
        EXPECT_EQ(type(2)->rotationSpeed(), c.speed);
    }
    // A turn within an attack hands back to the attack.
    type(2)->setRotationSpeed(45);
    t->setWork(UnitBase::WorkAttack);
    t->setWantedRotation(int(t->rotation()) + 10);
    t->setAdvanceWork(UnitBase::WorkTurn);
    t->advanceTurn(0);
    EXPECT_EQ(t->work(), UnitBase::WorkAttack);
    EXPECT_EQ(t->advanceWork(), UnitBase::WorkAttack);
}

TEST_F(Units, HealthAndWrecks)
{
    Unit* t = tank(0, 2, 2);
    t->setHealth(500);
    EXPECT_EQ(t->health(), 100u);
    t->setHealth(0);
    EXPECT_EQ(t->health(), 0u);
    t->select();
    EXPECT_FALSE(t->isSelected());

    t->setVisible(false);
    t->advanceDestroyed(10);
    EXPECT_EQ(t->zVelocity(), 0.0f);
    t->setVisible(true);
    t->advanceDestroyed(11);
    EXPECT_EQ(t->zVelocity(), 0.0f);
    t->advanceDestroyed(20);
    EXPECT_FLOAT_EQ(t->zVelocity(), -(t->depth() / 190.0f) * 1.2f);

    type(4)->setHealth(0);
    Unit* cart = unitAt(0, 4, 480, 480);
    DebugCapture capture;
    cart->setHealth(5);
    EXPECT_EQ(capture.linesWith("Ooop - maxHealth == 0").count(), 1);
}

TEST_F(Units, MoveOrders)
{
    MobileUnit* t = tank(0, 5, 5);
    t->setSize(48, 96, 1.0f);
    ASSERT_TRUE(t->moveTo(100.0f, 50.0f, 0, false, true));
    EXPECT_EQ(t->moveDestX(), 120);
    EXPECT_EQ(t->moveDestY(), 96);
    EXPECT_EQ(t->searchPath(), 1);
    EXPECT_TRUE(t->isMoving());
    ASSERT_TRUE(t->moveTo(100.0f, 50.0f, 3, true, false));
    EXPECT_EQ(t->moveRange(), 3);
    EXPECT_EQ(t->moveAttacking(), 1);
    EXPECT_EQ(t->slowDownAtDestination(), 0);
    ASSERT_TRUE(t->moveTo(100.0f, 50.0f, -1, false, true));
    EXPECT_EQ(t->moveRange(), 3);
    ASSERT_TRUE(t->moveTo(100.0f, 50.0f, 0, false, true));
    EXPECT_EQ(t->moveRange(), 0);
    {
        DebugCapture capture;
        EXPECT_FALSE(t->moveTo(-100.0f, 5000.0f, 0, false, true));
        EXPECT_EQ(capture.linesWith("-100,5000 is no valid cell!").count(), 1);
    }

    // Water: refused while seen, accepted under fog.
    mMap->cell(9, 5)->makeCell(0, 255);
    t->moveTo(QPoint(9 * 48, 5 * 48), false);
    EXPECT_EQ(t->work(), UnitBase::WorkIdle);
    EXPECT_FALSE(t->isMoving());
    // A player keeps fog bits it already holds: clear them first.
    player(0)->initMap(nullptr);
    player(0)->initMap(mMap.get(), true);
    t->moveTo(QPoint(9 * 48, 5 * 48), false);
    EXPECT_EQ(t->work(), UnitBase::WorkMove);
}

// The properties of a move order signal their changes: a second order to
// the same cell signals only what passes through the stop and back (work,
// advance work, slowing down) and the flag that differs, not the
// destination, range and search flag it leaves as they were, nor the empty
// waypoint list.
TEST_F(Units, MoveOrdersSignalWhatChanges)
{
    MobileUnit* t = tank(0, 5, 5);
    QList<int> ids;
    QObject::connect(t->dataHandler(), &KGamePropertyHandler::signalPropertyChanged,
                     [&](KGamePropertyBase* p) { ids.append(p->id()); });
    t->moveTo(QPoint(8 * 48, 5 * 48), false);
    EXPECT_EQ(ids, QList<int>({Unit::IdMoveDestX, Unit::IdMoveDestY, Unit::IdSearchPath, UnitBase::IdWork,
                               UnitBase::IdAdvanceWork}));
    ids.clear();
    t->moveTo(QPoint(8 * 48, 5 * 48), true);
    EXPECT_EQ(ids, QList<int>({Unit::IdSlowDownAtDestination, UnitBase::IdWork, UnitBase::IdAdvanceWork,
                               Unit::IdMoveAttacking, Unit::IdSlowDownAtDestination, UnitBase::IdWork,
                               UnitBase::IdAdvanceWork}));
    EXPECT_EQ(t->work(), UnitBase::WorkMove);
    EXPECT_EQ(t->moveDestX(), 8 * 48 + 24);
    EXPECT_EQ(t->slowDownAtDestination(), 1);
}

TEST_F(Units, PathsAndStops)
{
    MobileUnit* t = tank(0, 5, 5);
    ASSERT_TRUE(t->moveTo(8 * 48.0f, 5 * 48.0f, 0, false, true));
    t->newPath();
    EXPECT_EQ(t->waypointList(), QList<QPoint>({QPoint(6 * 48 + 24, 264), QPoint(7 * 48 + 24, 264),
                                                QPoint(8 * 48 + 24, 264), QPoint(-1, -1)}));
    EXPECT_EQ(t->searchPath(), 0);
    // A visible goal the type cannot enter gives only the end mark.
    mMap->cell(8, 5)->makeCell(0, 255);
    t->newPath();
    EXPECT_EQ(t->waypointList(), QList<QPoint>({QPoint(-1, -1)}));

    // Stopping an attack that was moving into range goes back to attacking.
    t->setWork(UnitBase::WorkAttack);
    t->setAdvanceWork(UnitBase::WorkMove);
    t->stopMoving();
    EXPECT_EQ(t->work(), UnitBase::WorkAttack);
    EXPECT_EQ(t->advanceWork(), UnitBase::WorkAttack);
    EXPECT_EQ(t->waypointCount(), 0);

    DebugCapture capture;
    t->setPluginWork(Unit::PluginHarvester);
    EXPECT_EQ(t->work(), UnitBase::WorkAttack);
    EXPECT_EQ(t->currentPluginType(), 0);
    EXPECT_EQ(capture.linesWith(" does not have plugin 3").count(), 1);
}

TEST_F(Units, IsNextTo)
{
    Unit* a = tank(0, 5, 5);
    Unit* b = tank(1, 0, 0);
    struct Case {
        float dx, dy;
        bool next;
    } cases[] = {
        // 48 wide: at 57 the boxes are 10 apart, at 58 they are 11.
        {0, 0, true},     {48, 0, true},     {57, 0, true},     {58, 0, false},   {-57, 0, true},
        {-58, 0, false},  {0, 57, true},     {0, 58, false},    {0, -57, true},   {0, -58, false},
        {57, 57, true},   {500, 500, false}, {300, 0, false},   {0, 300, false},  {-300, -300, false},
    };
    for (const Case& c : cases) {
        b->moveBy(a->x() + c.dx - b->x(), a->y() + c.dy - b->y(), 0.0f);
        EXPECT_EQ(a->isNextTo(b), c.next) << c.dx << "," << c.dy;
        EXPECT_EQ(b->isNextTo(a), c.next) << c.dx << "," << c.dy;
    }
}

// The adjacency rule of a harvester and its refinery, as the rule is
// written down: a unit lying right of and below another passes both of its
// tests however far away it is, so the rule never answers alone.
bool adjacencyRule(const Unit* a, const Unit* b)
{
    const float aL = a->x(), aR = a->x() + a->width() - 1, aT = a->y(), aB = a->y() + a->height() - 1;
    const float bL = b->x(), bR = b->x() + b->width() - 1, bT = b->y(), bB = b->y() + b->height() - 1;
    const bool horizontal = std::fabs(aR - bL) <= 10 || std::fabs(aL - bR) <= 10 || (bR >= aR && bL >= aL);
    const bool vertical = aT - bB <= 10 || std::fabs(aB - bT) <= 10 || (bT >= aT && bB >= aB);
    return horizontal && vertical;
}

// At most 10 apart (or overlapping) on both axes.
bool boxesNear(const Unit* a, const Unit* b)
{
    return a->x() - 10 <= b->x() + b->width() - 1 && b->x() <= a->x() + a->width() - 1 + 10 &&
           a->y() - 10 <= b->y() + b->height() - 1 && b->y() <= a->y() + a->height() - 1 + 10;
}

TEST_F(Units, IsNextToKeepsTheRuleAndTheDistance)
{
    Unit* tank = unitAt(0, 2, 480, 480);
    Unit* facility = unitAt(1, 1, 0, 0);
    ASSERT_TRUE(tank && facility);
    auto place = [](Unit* u, float x, float y) { u->moveBy(x - u->x(), y - u->y(), 0.0f); };

    // A tank and a facility: what the rule says of each placement, both ways.
    const struct {
        float x, y;
        bool tankNext, facilityNext;
    } cases[] = {
        // The rule is false both ways, though the boxes touch.
        {456, 528, false, false},
        // Touching at the tank's right side, and 10 apart down-right.
        {528, 480, true, true},
        {537, 537, true, true},
        // Right below the tank the rule holds for the tank only, and at 11
        // apart the distance makes it false.
        {480, 537, true, false},
        {480, 538, false, false},
        // Far away down-right, where the rule alone says true for the tank.
        {1200, 1200, false, false},
        {480, 1200, false, false},
    };
    for (const auto& c : cases) {
        place(facility, c.x, c.y);
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(tank->isNextTo(facility), c.tankNext);
        EXPECT_EQ(facility->isNextTo(tank), c.facilityNext);
    }

    // Every placement around the tank: true only where the rule holds and
    // the boxes are near, and true wherever both hold.
    int near = 0;
    for (float dy = -150; dy <= 150; dy += 6) {
        for (float dx = -150; dx <= 150; dx += 6) {
            place(facility, 480 + dx, 480 + dy);
            for (const auto& [a, b] : {std::pair<Unit*, Unit*>(tank, facility), {facility, tank}}) {
                const bool expected = adjacencyRule(a, b) && boxesNear(a, b);
                ASSERT_EQ(a->isNextTo(b), expected) << dx << "," << dy << (a == tank ? " tank" : " facility");
                near += expected;
            }
        }
    }
    EXPECT_GT(near, 0);
}

TEST_F(Units, UnitCollisionsKeepToTheFlyingClass)
{
    Unit* ground = tank(0, 5, 5);
    Unit* other = tank(1, 5, 5);
    Unit* flyer = unitAt(0, 3, 5 * 48.0f, 5 * 48.0f);
    EXPECT_EQ(ground->unitCollisions(), QList<Unit*>({other}));
    EXPECT_TRUE(flyer->unitCollisions().isEmpty());
}

// Movement: one move call at a time, moving by the velocity as the canvas
// would.
struct MoveStep {
    static void run(MobileUnit* u)
    {
        u->advanceMoveInternal(1);
        u->advanceMoveCheck();
        u->moveBy(u->xVelocity(), u->yVelocity(), u->zVelocity());
    }
};

TEST_F(Units, VelocityAndBraking)
{
    MobileUnit* t = tank(0, 5, 5);
    t->setWork(UnitBase::WorkMove);
    t->setMaxSpeed(3.7f);
    t->setSpeed(3.7f);
    t->setRotation(90);
    t->setSearchPath(0);
    ASSERT_TRUE(t->moveTo(9 * 48.0f, 5 * 48.0f, 0, false, false));
    t->setSearchPath(0);
    t->setWork(UnitBase::WorkMove);
    t->setSpeed(3.7f);
    const QPoint c(int(t->x()) + 24, int(t->y()) + 24);
    t->addWaypoint(QPoint(c.x() + 10, c.y()));
    t->addWaypoint(QPoint(c.x() + 20, c.y()));
    QList<float> steps;
    for (int i = 0; i < 4; i++) {
        MoveStep::run(t);
        steps.append(t->xVelocity());
    }
    EXPECT_EQ(steps, QList<float>({3, 3, 3, 1}));
    EXPECT_EQ(t->waypointCount(), 2);   // reached: taken off on the next call
    MoveStep::run(t);
    EXPECT_EQ(t->waypointCount(), 1);

    // Just starting: still one unit per call, diagonal too.
    t->clearWaypoints();
    t->addWaypoint(QPoint(int(t->x()) + 24 + 5, int(t->y()) + 24 + 2));
    t->setSpeed(0.0f);
    t->setRotation(135);
    t->advanceMoveInternal(1);
    EXPECT_EQ(t->xVelocity(), 1.0f);
    EXPECT_EQ(t->yVelocity(), 1.0f);
    EXPECT_EQ(t->advanceWork(), UnitBase::WorkMove);

    // Braking distance 9 at speed 6 and deceleration 2.
    struct Brake {
        int distance;
        float speedAfter;
    } brakes[] = {{9, 4.0f}, {10, 6.0f}};
    for (const Brake& b : brakes) {
        ASSERT_TRUE(t->moveTo(15 * 48.0f, 5 * 48.0f, 0, false, true));
        t->setSearchPath(0);
        t->setWork(UnitBase::WorkMove);
        t->moveBy(float(t->moveDestX() - b.distance) - (t->x() + 24), 0, 0);
        t->setMaxSpeed(6);
        t->setDecelerationSpeed(2);
        t->setSpeed(6);
        t->setRotation(90);
        t->addWaypoint(QPoint(t->moveDestX(), t->moveDestY()));
        t->advanceMoveInternal(1);
        EXPECT_FLOAT_EQ(t->speed(), b.speedAfter) << b.distance;
    }
}

TEST_F(Units, BlockedWayWaitsSearchesTwiceThenStops)
{
    // A corridor: the way runs through the cell of a tank that counts as
    // moving but does not go anywhere.
    for (int x = 0; x < 32; x++) {
        mMap->cell(x, 4)->makeCell(0, 255);
        mMap->cell(x, 6)->makeCell(0, 255);
    }
    MobileUnit* t = tank(0, 3, 5);
    Unit* blocker = tank(1, 4, 5);
    blocker->setMoving(true);
    ASSERT_TRUE(t->moveTo(10 * 48.0f, 5 * 48.0f, 0, false, true));
    t->setWork(UnitBase::WorkMove);
    t->newPath();
    ASSERT_EQ(t->currentWaypoint(), QPoint(4 * 48 + 24, 264));
    struct Phase {
        int calls;
        unsigned int failed, recalculated;
        bool moving;
    } phases[] = {{49, 49, 0, true}, {1, 0, 1, true}, {49, 49, 1, false}, {1, 0, 2, false}};
    for (const Phase& p : phases) {
        for (int i = 0; i < p.calls; i++)
            t->advanceMoveCheck();
        EXPECT_EQ(t->movingFailed(), p.failed);
        EXPECT_EQ(t->pathRecalculated(), p.recalculated);
        EXPECT_EQ(t->isMoving(), p.moving);
        EXPECT_EQ(t->xVelocity(), 0.0f);
        ASSERT_EQ(t->currentWaypoint(), QPoint(4 * 48 + 24, 264));
    }
    t->advanceMoveCheck();
    EXPECT_EQ(t->work(), UnitBase::WorkIdle);
    EXPECT_EQ(t->waypointCount(), 0);

    // A flyer in the cell blocks nothing.
    MobileUnit* u = tank(0, 3, 7);
    unitAt(1, 3, 4 * 48.0f, 7 * 48.0f);
    u->addWaypoint(QPoint(4 * 48 + 24, 7 * 48 + 24));
    u->advanceMoveCheck();
    EXPECT_EQ(u->movingFailed(), 0u);
}

TEST_F(Units, EndsOfMoves)
{
    MobileUnit* t = tank(0, 0, 5);
    // The end mark stops the unit and turns it idly by -45 .. +44 degrees.
    for (int i = 0; i < 20; i++) {
        const int before = i * 17;
        t->setRotation(float(before));
        t->setWork(UnitBase::WorkMove);
        t->setSearchPath(0);
        t->addWaypoint(QPoint(-1, -1));
        t->advanceMoveInternal(1);
        EXPECT_EQ(t->work(), UnitBase::WorkTurn);
        int diff = t->wantedRotation() - before;
        if (diff > 180)
            diff -= 360;
        if (diff < -180)
            diff += 360;
        EXPECT_GE(diff, -45) << before;
        EXPECT_LE(diff, 44) << before;
    }

    // Leaving the canvas stops the unit with its messages.
    t->setWork(UnitBase::WorkMove);
    t->addWaypoint(QPoint(-100, 264));
    t->setVelocity(-3, 0, 0);
    {
        DebugCapture capture;
        t->advanceMoveCheck();
        EXPECT_EQ(capture.linesWith("not on canvas (topLeftAdvanced): (-3;240) problem was: left==-3").count(), 1);
        EXPECT_EQ(capture.linesWith("leaving unit a current topleft pos: (0;240)").count(), 1);
    }
    EXPECT_EQ(t->work(), UnitBase::WorkIdle);
    EXPECT_EQ(t->waypointCount(), 0);

    // A type that does not move stops with its error.
    type(2)->setSpeed(0);
    MobileUnit* still = tank(0, 9, 9);
    ASSERT_TRUE(still->moveTo(12 * 48.0f, 9 * 48.0f, 0, false, true));
    still->setWork(UnitBase::WorkMove);
    DebugCapture capture;
    still->advanceMoveInternal(1);
    EXPECT_EQ(capture.linesWith(": maxspeed == 0").count(), 1);
    EXPECT_EQ(still->work(), UnitBase::WorkIdle);
}

TEST_F(Units, Following)
{
    MobileUnit* t = tank(0, 2, 2);
    Unit* leader = tank(0, 10, 2);
    t->setTarget(leader);
    t->setWork(UnitBase::WorkFollow);
    t->advanceFollow(3);
    EXPECT_EQ(t->advanceWork(), UnitBase::WorkFollow);
    t->advanceFollow(5);
    EXPECT_EQ(t->work(), UnitBase::WorkFollow);
    EXPECT_EQ(t->advanceWork(), UnitBase::WorkMove);
    EXPECT_EQ(t->moveRange(), 1);
    // Close enough: stays put.
    leader->moveBy(2 * 48.0f - leader->x() + 48, 0, 0);
    t->setAdvanceWork(UnitBase::WorkFollow);
    t->advanceFollow(10);
    EXPECT_EQ(t->advanceWork(), UnitBase::WorkFollow);
    // A gone leader ends the following.
    t->setTarget(nullptr);
    DebugCapture capture;
    t->advanceFollow(15);
    EXPECT_EQ(capture.linesWith("cannot follow NULL unit").count(), 1);
    EXPECT_EQ(t->work(), UnitBase::WorkIdle);
}

TEST_F(Units, FacilityConstruction)
{
    type(1)->setConstructionSteps(20);
    auto* f = static_cast<Facility*>(unitAt(0, 1, 5 * 48.0f, 5 * 48.0f));
    Unit* enemy = tank(1, 9, 9);
    EXPECT_EQ(f->work(), UnitBase::WorkConstructed);
    EXPECT_FALSE(f->isConstructionComplete());
    {
        DebugCapture capture;
        f->setTarget(enemy);
        EXPECT_EQ(f->target(), nullptr);
        f->moveTo(100, 100, 0);
        EXPECT_EQ(capture.linesWith("not yet constructed completely").count(), 2);
    }
    f->setTarget(nullptr);
    for (int type = 1; type <= 6; type++)
        EXPECT_EQ(f->plugin(type), nullptr);
    f->setConstructionStep(7);
    EXPECT_DOUBLE_EQ(f->constructionProgress(), 35.0);

    // One step every 20 calls, from the first call on.
    advance(12 * 20);
    EXPECT_EQ(f->currentConstructionStep(), 19u);
    advance(1);
    EXPECT_EQ(f->currentConstructionStep(), 20u);
    EXPECT_TRUE(f->isConstructionComplete());
    EXPECT_EQ(f->work(), UnitBase::WorkIdle);
    f->setTarget(enemy);
    EXPECT_EQ(f->target(), enemy);

    auto* g = static_cast<Facility*>(unitAt(0, 1, 15 * 48.0f, 5 * 48.0f));
    g->setConstructionStep(25);
    EXPECT_EQ(g->currentConstructionStep(), 20u);
    EXPECT_TRUE(g->isConstructionComplete());

    // A destroyed facility is built no further.
    auto* h = static_cast<Facility*>(unitAt(0, 1, 25 * 48.0f, 5 * 48.0f));
    h->setHealth(0);
    DebugCapture capture;
    h->advanceConstruction(20);
    EXPECT_EQ(capture.linesWith("unit is already destroyed").count(), 1);
    EXPECT_EQ(h->currentConstructionStep(), 0u);
}

QDomElement saveUnit(Unit* u, QDomDocument& doc)
{
    QDomElement e = doc.createElement(QStringLiteral("Item"));
    doc.appendChild(e);
    EXPECT_TRUE(u->saveAsXML(e));
    return e;
}

TEST_F(Units, SaveAndLoad)
{
    MobileUnit* t = tank(0, 5, 5);
    Unit* enemy = tank(1, 12, 5);
    t->setRotation(33.5f);
    t->setTarget(enemy);
    t->setWork(UnitBase::WorkAttack);
    t->setAdvanceWork(UnitBase::WorkMove);
    ASSERT_TRUE(t->moveTo(9 * 48.0f, 5 * 48.0f, 2, false, true));
    t->setAdvanceWork(UnitBase::WorkMove);
    t->newPath();
    t->setSpeed(1.5f);
    QDomDocument doc;
    QDomElement e = saveUnit(t, doc);
    EXPECT_FALSE(e.hasAttribute(QStringLiteral("CurrentPlugin")));
    EXPECT_TRUE(e.elementsByTagName(QStringLiteral("UnitPlugin")).isEmpty());
    EXPECT_TRUE(e.namedItem(QStringLiteral("WeaponDataHandler")).isNull());
    EXPECT_EQ(e.attribute(QStringLiteral("Target")).toULong(), enemy->id());
    EXPECT_EQ(e.attribute(QStringLiteral("Group")), QStringLiteral("0"));

    MobileUnit* copy = tank(0, 20, 20);
    ASSERT_TRUE(copy->loadFromXML(e));
    EXPECT_FALSE(copy->hasWeaponDataHandler());
    EXPECT_FLOAT_EQ(copy->rotation(), 33.5f);
    EXPECT_FLOAT_EQ(copy->speed(), 1.5f);
    EXPECT_EQ(copy->target(), enemy);
    EXPECT_EQ(copy->work(), UnitBase::WorkAttack);
    EXPECT_EQ(copy->advanceWork(), UnitBase::WorkMove);
    EXPECT_EQ(copy->advanceFunctionWork(), UnitBase::WorkMove);
    EXPECT_EQ(copy->waypointList(), t->waypointList());
    EXPECT_EQ(copy->moveDestX(), t->moveDestX());
    EXPECT_EQ(copy->moveRange(), 2);

    // Attribute faults: each loads with its message.
    struct Case {
        const char* attribute;
        const char* value;
        bool ok;
        const char* message;
    } cases[] = {
        {"Rotation", nullptr, true, "Invalid value for Rotation tag"},
        {"Rotation", "nan", true, "Invalid value for Rotation tag"},
        {"Rotation", "inf", true, "Invalid value for Rotation tag"},
        {"Target", "0", true, nullptr},
        {"Target", "x", true, "Invalid value for Target tag"},
        {"Target", "9999", true, "Could not find target with unitId=9999"},
        {"CurrentPlugin", "5", true, "Invalid current plugin index: 5"},
        {"CurrentPlugin", "-1", true, "Invalid current plugin index: -1"},
        {"Speed", "fast", true, "Invalid value for Speed attribute"},
        {"Speed", "inf", true, "Invalid value for Speed attribute"},
    };
    for (const Case& c : cases) {
        QDomElement bad = e.cloneNode(true).toElement();
        if (c.value)
            bad.setAttribute(QLatin1String(c.attribute), QLatin1String(c.value));
        else
            bad.removeAttribute(QLatin1String(c.attribute));
        copy->setSpeed(2.0f);
        DebugCapture capture;
        EXPECT_EQ(copy->loadFromXML(bad), c.ok) << c.attribute;
        if (c.message)
            EXPECT_EQ(capture.linesWith(QLatin1String(c.message)).count(), 1) << c.attribute << " " << c.value;
        else
            EXPECT_TRUE(capture.lines().isEmpty()) << c.attribute;
        if (QLatin1String(c.attribute) == QLatin1String("Rotation"))
            EXPECT_EQ(copy->rotation(), 0.0f);
        if (QLatin1String(c.attribute) == QLatin1String("Target"))
            EXPECT_EQ(copy->target(), nullptr);
        if (QLatin1String(c.attribute) == QLatin1String("Speed"))
            EXPECT_EQ(copy->speed(), 2.0f);
        if (QLatin1String(c.attribute) == QLatin1String("CurrentPlugin"))
            EXPECT_EQ(copy->currentPlugin(), nullptr);
    }

    // The scenario form: one element per property.
    QDomDocument scenario;
    QDomElement root = scenario.createElement(QStringLiteral("Unit"));
    scenario.appendChild(root);
    EXPECT_TRUE(t->saveScenario(root));
    EXPECT_EQ(root.elementsByTagName(QStringLiteral("Property")).count(),
              int(t->dataHandler()->dict().uniqueKeys().count()));
}

TEST_F(Units, FacilitiesLoadTheirStep)
{
    type(1)->setConstructionSteps(4);
    auto* f = static_cast<Facility*>(unitAt(0, 1, 5 * 48.0f, 5 * 48.0f));
    f->setConstructionStep(4);
    QDomDocument doc;
    QDomElement e = saveUnit(f, doc);

    // A complete one loads complete, without a second completion (its
    // work stays as saved, here set to something else on purpose).
    auto* g = static_cast<Facility*>(unitAt(0, 1, 15 * 48.0f, 5 * 48.0f));
    g->setWork(UnitBase::WorkFollow);
    QDomElement h = e.cloneNode(true).toElement();
    ASSERT_TRUE(g->loadFromXML(h));
    EXPECT_EQ(g->currentConstructionStep(), 4u);
    EXPECT_EQ(g->work(), UnitBase::WorkIdle);
    EXPECT_TRUE(g->isConstructionComplete());

    // A step saved for more steps than the type has, or for a type with
    // none, is clamped.
    type(1)->setConstructionSteps(0);
    auto* z = static_cast<Facility*>(unitAt(0, 1, 25 * 48.0f, 5 * 48.0f));
    ASSERT_TRUE(z->loadFromXML(e));
    EXPECT_EQ(z->currentConstructionStep(), 0u);
    EXPECT_DOUBLE_EQ(z->constructionProgress(), 100.0);
    EXPECT_TRUE(z->isConstructionComplete());
}

TEST_F(Units, AttackFollowsIntoRangeAndEndsWithItsTarget)
{
    MobileUnit* t = tank(0, 2, 2);
    Unit* enemy = tank(1, 12, 2);
    t->setTarget(enemy);
    t->setWork(UnitBase::WorkAttack);
    t->advanceAttack(3);
    EXPECT_EQ(t->advanceWork(), UnitBase::WorkAttack);
    t->advanceAttack(5);
    EXPECT_EQ(t->work(), UnitBase::WorkAttack);
    EXPECT_EQ(t->advanceWork(), UnitBase::WorkMove);
    EXPECT_EQ(t->moveDestX(), 12 * 48 + 24);

    // Within range (0 cells for an unarmed type) the move ends in the attack.
    t->moveBy(enemy->x() - t->x(), 0, 0);
    t->advanceMoveInternal(0);
    EXPECT_EQ(t->advanceWork(), UnitBase::WorkAttack);

    // Deleted from the canvas: the attack ends.
    delete enemy;
    t->setTarget(tank(1, 20, 20));
    Unit* gone = t->target();
    mCanvas->removeItem(gone);
    t->advanceAttack(10);
    EXPECT_EQ(t->work(), UnitBase::WorkIdle);
    EXPECT_EQ(t->target(), nullptr);
    delete gone;

    DebugCapture capture;
    t->setWork(UnitBase::WorkAttack);
    t->advanceAttack(0);
    EXPECT_EQ(capture.linesWith(" cannot attack NULL target").count(), 1);
    EXPECT_EQ(t->work(), UnitBase::WorkIdle);
}

TEST_F(Units, TargetSearchWithoutWeaponsFindsNothing)
{
    MobileUnit* t = tank(0, 2, 2);
    tank(1, 3, 2);
    EXPECT_FALSE(t->attackEnemyUnitsInRange());
    EXPECT_EQ(t->bestEnemyUnitInRange(), nullptr);
    // The range queries see enemies in range only.
    Unit* far = tank(1, 9, 2);
    tank(0, 4, 2);
    EXPECT_EQ(t->enemyUnitsInRange(1)->count(), 1);
    EXPECT_EQ(t->enemyUnitsInRange(7)->count(), 2);
    EXPECT_EQ(t->unitsInRange(7)->count(), 3);
    // The Chebyshev edge: exactly 7 cells away is in range, not at 6.
    EXPECT_TRUE(t->inRange(7, far));
    EXPECT_FALSE(t->inRange(6, far));
    EXPECT_FALSE(t->enemyUnitsInRange(6)->contains(far));
}

TEST_F(Units, BestEnemyInRange)
{
    // Armed types (weapons by type only: without models no unit carries a
    // weapon, but the type's weapon summary drives the choice).
    const std::string dir = mXdg.dataDir(1) + "/vorna/themes/species/armed/";
    auto unitFile = [&](const char* name, const std::string& text) {
        writeTestFile(dir + "units/" + name + "/index.unit", text);
    };
    writeTestFile(dir + "index.species", "[Vorna Species]\nIdentifier=Armed\n");
    const std::string mobile = "[Vorna Mobile Unit]\nSpeed=2\nRotationSpeed=45\n";
    unitFile("gunner", "[Vorna Unit]\nId=10\nHealth=100\nWeapons=1\n" + mobile +
                           "[Weapon_0]\nRange=5\nCanShootAtLandUnits=true\n");
    unitFile("flak", "[Vorna Unit]\nId=11\nHealth=100\nWeapons=1\n" + mobile +
                         "[Weapon_0]\nRange=5\nCanShootAtAirUnits=true\n");
    unitFile("plain", "[Vorna Unit]\nId=12\nHealth=100\n" + mobile);
    unitFile("raider", "[Vorna Unit]\nId=13\nHealth=100\nTerrainType=2\nWeapons=1\n" + mobile +
                           "[Weapon_0]\nRange=5\nCanShootAtLandUnits=true\n");
    for (int p = 0; p < 2; p++) {
        auto* theme = new SpeciesTheme(QString::fromStdString(dir), p == 0 ? QColor(Qt::red) : QColor(Qt::blue));
        theme->readUnitConfigs(false);
        player(p)->setSpeciesTheme(theme);
    }
    auto at = [&](int owner, unsigned long type, int x, int y) {
        return static_cast<Unit*>(unitAt(owner, type, x * 48.0f, y * 48.0f));
    };
    Unit* gunner = at(0, 10, 10, 10);
    Unit* raider = at(1, 13, 10, 11);      // flying: out of reach of a land gun
    Unit* harmless = at(1, 12, 11, 10);
    Unit* other = at(1, 11, 12, 10);       // shoots only at flyers
    Unit* dangerous = at(1, 10, 15, 10);   // exactly 5 cells away
    Unit* beyond = at(1, 10, 16, 10);      // 6 cells: out of range
    EXPECT_FALSE(gunner->enemyUnitsInRange(5)->contains(beyond));
    EXPECT_TRUE(gunner->enemyUnitsInRange(5)->contains(raider));
    EXPECT_EQ(gunner->bestEnemyUnitInRange(), dangerous);
    // Among several of one kind the last in the list wins.
    Unit* second = at(1, 10, 14, 10);
    const QList<Unit*> order = gunner->enemyUnitsInRange(5)->units(false, true, nullptr);
    EXPECT_EQ(gunner->bestEnemyUnitInRange(),
              order.indexOf(second) > order.indexOf(dangerous) ? second : dangerous);
    delete second;
    delete dangerous;
    EXPECT_EQ(gunner->bestEnemyUnitInRange(), other);
    delete other;
    EXPECT_EQ(gunner->bestEnemyUnitInRange(), harmless);
    delete harmless;
    EXPECT_EQ(gunner->bestEnemyUnitInRange(), nullptr);
    // The flak sees the raider, which can shoot back at it.
    Unit* flak = at(0, 11, 9, 11);
    EXPECT_EQ(flak->bestEnemyUnitInRange(), raider);
    // An unarmed type searches nothing.
    EXPECT_EQ(at(0, 12, 10, 12)->bestEnemyUnitInRange(), nullptr);
    QCoreApplication::processEvents();
}

TEST_F(Units, UpgradesOfUnitsOnTheMap)
{
    QFile file(mSpeciesDir + QStringLiteral("index.technologies"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Tech1]\nId=1\nApplyToTypes=2\nHealth=200%\nShields=150\n"
               "[Tech2]\nId=2\nApplyToTypes=2\nShields=10\nSightRange=6\nRequireUnits=1\nRequireTechnologies=1\n");
    file.close();
    SpeciesTheme* theme = player(0)->speciesTheme();
    ASSERT_TRUE(theme->loadTechnologies());
    type(2)->setShields(100);
    Unit* t = tank(0, 5, 5);
    t->setHealth(30);
    t->setShields(80);
    Unit* other = tank(1, 9, 9);   // the other player's: untouched
    other->setHealth(30);

    UpgradeProperties* tech2 = theme->technology(2);
    ASSERT_NE(tech2, nullptr);
    EXPECT_FALSE(tech2->canBeResearched(player(0)));
    EXPECT_FALSE(player(0)->hasTechnology(1));
    player(0)->technologyResearched(nullptr, 1);
    EXPECT_TRUE(player(0)->hasTechnology(1));
    EXPECT_EQ(type(2)->health(), 200u);
    EXPECT_EQ(t->health(), 60u);
    EXPECT_EQ(t->shields(), 130u);
    EXPECT_EQ(other->health(), 30u);

    // Required facility: only once it is complete.
    type(1)->setConstructionSteps(2);
    auto* f = static_cast<Facility*>(unitAt(0, 1, 20 * 48.0f, 20 * 48.0f));
    EXPECT_FALSE(tech2->canBeResearched(player(0)));
    f->setConstructionStep(2);
    EXPECT_TRUE(tech2->canBeResearched(player(0)));

    // Shields lowered below the missing points: none left; sight grows and
    // uncovers fog.
    player(0)->initMap(nullptr);
    player(0)->initMap(mMap.get(), true);
    EXPECT_TRUE(player(0)->isFogged(5 + 4, 5));
    player(0)->technologyResearched(nullptr, 2);
    EXPECT_EQ(t->shields(), 0u);
    EXPECT_EQ(t->sightRange(), 6u);
    EXPECT_FALSE(player(0)->isFogged(5 + 4, 5));
    DebugCapture capture;
    player(0)->technologyResearched(nullptr, 2);
    EXPECT_EQ(capture.linesWith("already researched!").count(), 1);
}

// Armor and shields default to 0, and a technology still reaches the units
// of a type that had none; only a full health of 0 gives no share to keep.
TEST_F(Units, UpgradesReachUnitsOfTypesThatHadNone)
{
    QFile file(mSpeciesDir + QStringLiteral("index.technologies"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Plating]\nId=1\nApplyToTypes=3\nArmor=5\nShields=10\n"
               "[Hull]\nId=2\nApplyToTypes=4\nHealth=+10\n"
               "[Doubled]\nId=3\nApplyToTypes=4\nHealth=200%\n");
    file.close();
    ASSERT_TRUE(player(0)->speciesTheme()->loadTechnologies());
    Unit* flyer = unitAt(0, 3, 5 * 48.0f, 5 * 48.0f);
    Unit* cart = unitAt(0, 4, 9 * 48.0f, 9 * 48.0f);
    ASSERT_TRUE(flyer && cart);
    ASSERT_EQ(type(3)->armor(), 0u);
    ASSERT_EQ(type(3)->shields(), 0u);
    // A type edited down to no health after its unit was built.
    type(4)->setHealth(0);
    ASSERT_EQ(cart->health(), 10u);

    const struct {
        unsigned long tech;
        Unit* unit;
        unsigned long typeHealth, health, armor, shields;
    } cases[] = {
        {1, flyer, 50, 50, 5, 10},
        {2, cart, 10, 10, 0, 0},
        // Once the type has a full health again its units keep their share.
        {3, cart, 20, 20, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tech);
        player(0)->technologyResearched(nullptr, c.tech);
        ASSERT_TRUE(player(0)->hasTechnology(c.tech));
        EXPECT_EQ(c.unit->unitProperties()->health(), c.typeHealth);
        EXPECT_EQ(c.unit->health(), c.health);
        EXPECT_EQ(c.unit->armor(), c.armor);
        EXPECT_EQ(c.unit->shields(), c.shields);
    }
}

} // namespace
