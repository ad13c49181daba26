// The selection of one view: which calls change it, how often it says so,
// which units carry a selection box, and its XML round trip.
#include "../world/worldfixture.h"

#include "vnselection.h"

#include "harness/debugcapture.h"

#include <QDomDocument>
#include <QSignalSpy>
#include <functional>

namespace {

// Four units shared by the tests. a, b and dead are made with the same second argument, c with
// another; the armed predicates below need that, as they take b for a land target and c for an air
// target.
class Selection : public WorldFixture
{
protected:
    void SetUp() override
    {
        WorldFixture::SetUp();
        a = unitAt(0, 2, 48, 48);
        b = unitAt(0, 2, 96, 48);
        c = unitAt(0, 3, 144, 48);
        dead = unitAt(0, 2, 192, 48);
        // The object stays valid with health 0, so a null check is not enough to keep it out of a
        // selection.
        dead->setHealth(0);
    }

    Unit* a = nullptr;
    Unit* b = nullptr;
    Unit* c = nullptr;
    Unit* dead = nullptr;
};

TEST_F(Selection, OperationsAndTheirEmissions)
{
    using Op = std::function<void(VnSelection&)>;
    // One row: before is filled in through add(), op runs once, after is the exact list in order,
    // and emissions counts signalSelectionChanged during op alone.
    struct Case {
        const char* name;
        QList<Unit*> before;
        Op op;
        QList<Unit*> after;
        int emissions;
    };
    const QList<Unit*> none;
    const QList<Unit*> ab = {a, b};
    // Order and refusals both show in "selectUnits many, add": from {c}, adding {a, dead, c} keeps
    // c in front, appends a, refuses dead and ignores the second c, giving {c, a} with one
    // emission. Null and empty differ under replace: selectUnit(nullptr, true) empties the list
    // and emits, while selectUnits({}, true) leaves it as it was and stays silent.
    const Case cases[] = {
        {"selectUnit replace on empty", none, [&](VnSelection& s) { s.selectUnit(a, true); }, {a}, 1},
        {"selectUnit replace", ab, [&](VnSelection& s) { s.selectUnit(c, true); }, {c}, 1},
        {"selectUnit add", ab, [&](VnSelection& s) { s.selectUnit(c, false); }, {a, b, c}, 1},
        {"selectUnit the only one again", {a}, [&](VnSelection& s) { s.selectUnit(a, true); }, {a}, 1},
        {"selectUnit listed, no replace", ab, [&](VnSelection& s) { s.selectUnit(a, false); }, {a, b}, 1},
        {"selectUnit dead, replace", ab, [&](VnSelection& s) { s.selectUnit(dead, true); }, none, 1},
        {"selectUnit null, replace", ab, [&](VnSelection& s) { s.selectUnit(nullptr, true); }, none, 1},
        {"selectUnit null, no replace", ab, [&](VnSelection& s) { s.selectUnit(nullptr, false); }, {a, b}, 1},
        {"selectUnits empty, replace", ab, [&](VnSelection& s) { s.selectUnits({}, true); }, {a, b}, 0},
        {"selectUnits one, replace", ab, [&](VnSelection& s) { s.selectUnits({c}, true); }, {c}, 1},
        {"selectUnits many, replace", {c}, [&](VnSelection& s) { s.selectUnits({b, a, b}, true); }, {b, a}, 1},
        {"selectUnits many, add", {c}, [&](VnSelection& s) { s.selectUnits({a, dead, c}, false); }, {c, a}, 1},
        {"unselectUnit listed", ab, [&](VnSelection& s) { s.unselectUnit(a); }, {b}, 1},
        {"unselectUnit not listed", ab, [&](VnSelection& s) { s.unselectUnit(c); }, {a, b}, 0},
        {"unselectUnit null", ab, [&](VnSelection& s) { s.unselectUnit(nullptr); }, {a, b}, 0},
        {"clear with signal", ab, [&](VnSelection& s) { s.clear(true); }, none, 1},
        {"clear without signal", ab, [&](VnSelection& s) { s.clear(false); }, none, 0},
        {"clear empty", none, [&](VnSelection& s) { s.clear(true); }, none, 0},
        {"add", ab, [&](VnSelection& s) { s.add(c); }, {a, b, c}, 0},
        {"add dead", ab, [&](VnSelection& s) { s.add(dead); }, {a, b}, 0},
        {"add null", ab, [&](VnSelection& s) { s.add(nullptr); }, {a, b}, 0},
        {"remove", ab, [&](VnSelection& s) { EXPECT_TRUE(s.remove(b)); }, {a}, 0},
        {"remove not listed", ab, [&](VnSelection& s) { EXPECT_FALSE(s.remove(c)); }, {a, b}, 0},
        {"slotSelectSingleUnit", ab, [&](VnSelection& s) { s.slotSelectSingleUnit(c); }, {c}, 1},
        {"slotRemoveItem", ab, [&](VnSelection& s) { s.slotRemoveItem(a); }, {b}, 0},
        {"slotRemoveItem null", ab, [&](VnSelection& s) { s.slotRemoveItem(nullptr); }, {a, b}, 0},
    };
    // This c hides the fixture's unit c. The lambdas above were written outside the loop, so they
    // still reach the unit.
    for (const Case& c : cases) {
        VnSelection s;
        for (Unit* u : c.before)
            s.add(u);
        // Created after the list is filled, so that it records what op emits and nothing from the
        // preparation.
        QSignalSpy spy(&s, &VnSelection::signalSelectionChanged);
        c.op(s);
        EXPECT_EQ(s.units(), c.after) << c.name;
        EXPECT_EQ(spy.count(), c.emissions) << c.name;
        if (!spy.isEmpty()) {
            EXPECT_EQ(spy.first().at(0).value<VnSelection*>(), &s) << c.name;
        }
        // The leader is the first unit of the list, which makes the order part of the contract:
        // unselecting a from {a, b} makes b the leader.
        EXPECT_EQ(s.leader(), c.after.isEmpty() ? nullptr : c.after.first()) << c.name;
        for (Unit* u : c.after)
            EXPECT_TRUE(u->isSelected()) << c.name;
        // The units outlive s and serve the next row as well. A mark left on them could satisfy
        // the isSelected() check there without op having set it.
        s.clear(false);
    }
}

TEST_F(Selection, MarksFollowTheList)
{
    VnSelection s;
    s.selectUnits({a, b}, true);
    EXPECT_TRUE(a->isSelected());
    // Replacing has to unmark the units it drops, or a and b would still show as selected while
    // outside the list.
    s.selectUnit(c, true);
    EXPECT_FALSE(a->isSelected());
    EXPECT_FALSE(b->isSelected());
    EXPECT_TRUE(c->isSelected());

    // remove unmarks a unit that another caller marked even when not listed.
    a->select(false);
    // The return value tells whether the unit was listed, not whether its mark was touched.
    EXPECT_FALSE(s.remove(a));
    EXPECT_FALSE(a->isSelected());

    // slotRemoveItem only shortens the list.
    s.slotRemoveItem(c);
    EXPECT_TRUE(c->isSelected());
    EXPECT_TRUE(s.isEmpty());
}

TEST_F(Selection, NullUnitErrors)
{
    VnSelection s;
    DebugCapture capture;
    s.add(nullptr);
    s.remove(nullptr);
    s.selectUnit(nullptr, true);
    s.slotRemoveItem(nullptr);
    const QStringList lines = capture.lines();
    // Four calls with null give four of these lines and one about the item, so the messages are
    // not one per call. A change in which method calls which can alter these counts even if the
    // selection behaves the same.
    EXPECT_EQ(lines.filter(QStringLiteral("] NULL unit")).count(), 4);
    EXPECT_EQ(lines.filter(QStringLiteral("NULL pointer: item")).count(), 1);
}

TEST_F(Selection, Activate)
{
    VnSelection s;
    QSignalSpy spy(&s, &VnSelection::signalSelectionChanged);
    s.activate(true);
    EXPECT_EQ(spy.count(), 0);   // an empty list emits nothing
    EXPECT_TRUE(s.isActivated());
    s.activate(true);
    EXPECT_EQ(spy.count(), 0);

    s.selectUnits({a, b, c}, true);
    spy.clear();
    // Deactivating takes the marks off but keeps the list, so that activating again can bring the
    // same units back.
    s.activate(false);
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(s.count(), 3);
    EXPECT_FALSE(a->isSelected());
    EXPECT_FALSE(c->isSelected());
    // Repeating the current state is no change and emits nothing.
    s.activate(false);
    EXPECT_EQ(spy.count(), 1);

    // b dies while the selection is inactive, and the list is not checked until the next
    // activation: {a, b, c} becomes {a, c}, reported by a single emission.
    b->setHealth(0);
    s.activate(true);
    EXPECT_EQ(spy.count(), 2);
    EXPECT_EQ(s.units(), QList<Unit*>({a, c}));
    EXPECT_TRUE(a->isSelected());
    EXPECT_TRUE(c->isSelected());
    EXPECT_FALSE(b->isSelected());
}

TEST_F(Selection, CopyAndPredicates)
{
    VnSelection from;
    from.selectUnits({b, a}, true);
    VnSelection to;
    to.add(c);
    QSignalSpy spy(&to, &VnSelection::signalSelectionChanged);
    // Without replace the source is appended in its own order: {c} and {b, a} give {c, b, a}. With
    // replace, the next copy leaves {b, a}; each of the two emits once.
    to.copy(&from, false);
    EXPECT_EQ(to.units(), QList<Unit*>({c, b, a}));
    to.copy(&from, true);
    EXPECT_EQ(to.units(), QList<Unit*>({b, a}));
    EXPECT_EQ(spy.count(), 2);
    // A null source with replace empties the list without a signal, unlike selectUnit(nullptr,
    // true), which emits once.
    to.copy(nullptr, true);
    EXPECT_TRUE(to.isEmpty());
    EXPECT_EQ(spy.count(), 2);

    // Made with 1 as its type, a unit that does not count as mobile; adding a beside it turns the
    // answer to true, so one mobile unit is enough.
    Unit* factory = unitAt(0, 1, 300, 300);
    VnSelection s;
    s.add(factory);
    EXPECT_FALSE(s.containsMobileUnit());
    s.add(a);
    EXPECT_TRUE(s.containsMobileUnit());
    EXPECT_TRUE(s.contains(a));
    EXPECT_FALSE(s.contains(b));
    // The test species has neither harvesters nor weapons.
    EXPECT_FALSE(s.containsMineralHarvester());
    EXPECT_FALSE(s.containsOilHarvester());
    EXPECT_FALSE(s.containsShooter());
    EXPECT_FALSE(s.canAttackUnit(c));
    EXPECT_FALSE(s.canAttackUnit(nullptr));
}

// Unit types that mine and shoot, written beside the test species.
class ArmedSelection : public Selection
{
protected:
    void SetUp() override
    {
        Selection::SetUp();
        const std::string dir = mXdg.dataDir(1) + "/vorna/themes/species/armed/";
        writeTestFile(dir + "index.species", "[Vorna Species]\nIdentifier=Armed\n");
        writeTestFile(dir + "units/miner/index.unit",
                      "[Vorna Unit]\nId=11\nHealth=10\nSpeed=1\n[HarvesterPlugin]\nCanMineMinerals=true\n");
        writeTestFile(dir + "units/pump/index.unit",
                      "[Vorna Unit]\nId=12\nHealth=10\nSpeed=1\n[HarvesterPlugin]\nCanMineOil=true\n");
        writeTestFile(dir + "units/gun/index.unit",
                      "[Vorna Unit]\nId=13\nHealth=10\nSpeed=1\nWeapons=1\n"
                      "[Weapon_0]\nType=0\nCanShootAtLandUnits=true\n");
        writeTestFile(dir + "units/flak/index.unit",
                      "[Vorna Unit]\nId=14\nHealth=10\nSpeed=1\nWeapons=1\n"
                      "[Weapon_0]\nType=0\nCanShootAtAirUnits=true\n");
        // The order matters: the files must be on disk before readUnitConfigs() reads them, and
        // the units need the properties that it loads.
        mTheme = std::make_unique<SpeciesTheme>(QString::fromStdString(dir), QColor(Qt::green));
        mTheme->readUnitConfigs(false);
        for (int i = 0; i < 4; i++) {
            // The ids written above follow the order of armed[]: i = 2 asks for id 13, the gun. A
            // new unit type needs the next id and a larger array.
            auto* u = new Unit(mTheme->unitProperties(11 + i), player(0), mCanvas);
            // add() refuses a unit with health 0, so the health is set here and not left to the
            // constructor.
            u->setHealth(10);
            armed[i] = u;
        }
    }
    void TearDown() override
    {
        // The units go first, since they were built on the theme's properties and on the canvas of
        // the base fixture.
        for (Unit* u : armed)
            delete u;
        // The theme's data goes with the species statics the base resets.
        mTheme.reset();
        Selection::TearDown();
    }

    std::unique_ptr<SpeciesTheme> mTheme;
    Unit* armed[4] = {};
};

TEST_F(ArmedSelection, Predicates)
{
    Unit* miner = armed[0];
    Unit* pump = armed[1];
    Unit* gun = armed[2];
    Unit* flak = armed[3];
    // attacksTank is tested against b and attacksFlyer against c. The flak can shoot at air units
    // alone, so it counts as a shooter and can attack c but not b. In the last row one able unit
    // is enough to make each answer true.
    struct Case {
        QList<Unit*> units;
        bool minerals, oil, shooter, attacksTank, attacksFlyer;
    } cases[] = {
        {{a}, false, false, false, false, false},
        {{a, miner}, true, false, false, false, false},
        {{pump}, false, true, false, false, false},
        {{gun}, false, false, true, true, false},
        {{flak}, false, false, true, false, true},
        {{miner, pump, gun, flak}, true, true, true, true, true},
    };
    for (const Case& k : cases) {
        VnSelection s;
        for (Unit* u : k.units)
            s.add(u);
        // Shows that no unit was refused; otherwise a false answer could come from a unit that
        // never entered the list.
        EXPECT_EQ(s.count(), k.units.count());
        EXPECT_EQ(s.containsMineralHarvester(), k.minerals) << s.count();
        EXPECT_EQ(s.containsOilHarvester(), k.oil) << s.count();
        EXPECT_EQ(s.containsShooter(), k.shooter) << s.count();
        EXPECT_EQ(s.canAttackUnit(b), k.attacksTank) << s.count();
        EXPECT_EQ(s.canAttackUnit(c), k.attacksFlyer) << s.count();
    }
}

// Builds the tree that loadFromXML() reads: a Selection element holding Units, with one Unit per
// id. A null string yields a Unit without an Id attribute, whereas an empty but non-null string
// would still write one.
QDomElement unitsElement(QDomDocument& doc, const QStringList& ids)
{
    QDomElement root = doc.createElement(QStringLiteral("Selection"));
    doc.appendChild(root);
    QDomElement units = doc.createElement(QStringLiteral("Units"));
    root.appendChild(units);
    for (const QString& id : ids) {
        QDomElement u = doc.createElement(QStringLiteral("Unit"));
        if (!id.isNull())
            u.setAttribute(QStringLiteral("Id"), id);
        units.appendChild(u);
    }
    return root;
}

TEST_F(Selection, XmlRoundTripKeepsTheOrder)
{
    VnSelection s;
    // This order differs from the one in which the fixture creates the units, so a save or load
    // that sorted them that way would fail.
    s.selectUnits({c, a, b}, true);
    QDomDocument doc;
    QDomElement root = doc.createElement(QStringLiteral("Selection"));
    doc.appendChild(root);
    s.saveAsXML(root);

    const QDomElement units = root.firstChildElement(QStringLiteral("Units"));
    ASSERT_FALSE(units.isNull());
    QStringList ids;
    for (QDomElement e = units.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        EXPECT_EQ(e.tagName(), QStringLiteral("Unit"));
        // The id is all that is stored, so a saved selection can be restored only while units with
        // those ids exist.
        EXPECT_EQ(e.attributes().count(), 1);
        ids.append(e.attribute(QStringLiteral("Id")));
    }
    EXPECT_EQ(ids, QStringList({QString::number(c->id()), QString::number(a->id()), QString::number(b->id())}));

    s.clear(false);
    QSignalSpy spy(&s, &VnSelection::signalSelectionChanged);
    // With true as the second argument the load marks the units and emits once for the whole list,
    // not once per unit.
    s.loadFromXML(root, true);
    EXPECT_EQ(s.units(), QList<Unit*>({c, a, b}));
    EXPECT_EQ(spy.count(), 1);
    EXPECT_TRUE(a->isSelected());
}

TEST_F(Selection, XmlLoadSkipsDuplicatesAndBadEntries)
{
    const QString idA = QString::number(a->id());
    const QString idB = QString::number(b->id());
    QDomDocument doc;
    const QDomElement root = unitsElement(doc, {idA, idA, idB});

    VnSelection s;
    s.add(b);
    s.activate(false);
    b->unselect();
    QSignalSpy spy(&s, &VnSelection::signalSelectionChanged);
    // The load adds to what is there: b is already listed and stays first, the repeated id brings
    // a in once, and the entry for b changes nothing. With false there is neither a signal nor a
    // mark.
    s.loadFromXML(root, false);
    EXPECT_EQ(s.units(), QList<Unit*>({b, a}));
    EXPECT_EQ(spy.count(), 0);
    EXPECT_FALSE(a->isSelected());

    QDomDocument bad;
    // Five entries: no Id, an Id that is no number, an id without a unit, a dead unit, and b. A
    // bad entry is skipped and the load goes on, so b at the end still gets in.
    const QDomElement badRoot =
        unitsElement(bad, {QString(), QStringLiteral("x1"), QStringLiteral("99999"), QString::number(dead->id()), idB});
    VnSelection t;
    DebugCapture capture;
    t.loadFromXML(badRoot, true);
    const QStringList lines = capture.lines();
    EXPECT_EQ(t.units(), QList<Unit*>({b}));
    // The 0 here and the 1 below are positions in the list, while 99999 in the last message is the
    // id that was looked up.
    EXPECT_EQ(lines.filter(QStringLiteral("] missing attribute: Id for Unit 0")).count(), 1);
    EXPECT_EQ(lines.filter(QStringLiteral("] Invalid Id number for Unit 1")).count(), 1);
    // This one message carries no method signature.
    EXPECT_EQ(lines.filter(QStringLiteral(": ERROR: Unit 99999 doesn't exist")).count(), 1);
}

TEST_F(Selection, XmlWithoutUnitsChangesNothing)
{
    VnSelection s;
    s.add(a);
    QDomDocument doc;
    QDomElement root = doc.createElement(QStringLiteral("Selection"));
    doc.appendChild(root);
    QSignalSpy spy(&s, &VnSelection::signalSelectionChanged);
    DebugCapture capture;
    // A missing Units element is reported and the load stops there: a stays listed even though the
    // second argument is true.
    s.loadFromXML(root, true);
    EXPECT_EQ(capture.lines().filter(QStringLiteral("] no units")).count(), 1);
    EXPECT_EQ(s.units(), QList<Unit*>({a}));
    EXPECT_EQ(spy.count(), 0);
}

TEST_F(Selection, DeletedUnitLeavesTheSelectionThroughTheCanvas)
{
    VnSelection s;
    // Sender and receiver live in one thread, so the slot runs during the delete below and the
    // list is already shorter when it is read.
    QObject::connect(mCanvas, &VornaCanvas::signalRemovedItem, &s, &VnSelection::slotRemoveItem);
    s.selectUnits({a, b}, true);
    QSignalSpy spy(&s, &VnSelection::signalSelectionChanged);
    // The slot drops the unit without emitting signalSelectionChanged, so a listener to that
    // signal does not learn of the removal. The pointer a dangles from here on and must not be
    // used again in this test.
    delete a;
    EXPECT_EQ(s.units(), QList<Unit*>({b}));
    EXPECT_EQ(spy.count(), 0);
}

} // namespace
