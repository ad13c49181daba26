// The unit plugins: the base's accessors, production with its queue, timing,
// ring placement, chat texts and document, repair, harvesting between a
// resource point and refineries, bombing runs and laying mines.
#include "weaponfixture.h"

#include "bombingplugin.h"
#include "cell.h"
#include "facility.h"
#include "harvesterplugin.h"
#include "miningplugin.h"
#include "productionplugin.h"
#include "repairplugin.h"
#include "vornastatistics.h"

#include "harness/debugcapture.h"

#include <QDomDocument>

namespace {

// A game object that records the chat and production-change notices the
// plugins send it.
class ChatVorna : public Vorna
{
    Q_OBJECT
public:
    QStringList chat;
    QList<Unit*> productionChanged;

public Q_SLOTS:
    // Keeps the texts in the order they came, so a test can ask for the first or second message by
    // index, and an empty list proves that nobody was told.
    void slotAddChatSystemMessage(const QString& text) { chat.append(text); }
    void signalUpdateProduction(Unit* unit) { productionChanged.append(unit); }
};

// The tests build a plugin on the stack around a unit and call its advance() themselves. One call
// in a test is one step of the plugin, and nothing else in the game moves in between.
class Plugins : public WeaponFixture
{
protected:
    // game() below casts without a check, so this must go on returning a ChatVorna.
    Vorna* newGame() override { return new ChatVorna(); }
    ChatVorna* game() const { return static_cast<ChatVorna*>(mGame.get()); }

    QList<Unit*> unitsOfType(unsigned long type) const
    {
        // Walks both sides' units: a unit made for the wrong player would be counted too.
        QList<Unit*> list;
        for (Player* p : mGame->players()) {
            for (Unit* u : *p->allUnits()) {
                if (u->type() == type)
                    list.append(u);
            }
        }
        return list;
    }

    // Facilities come complete: one under construction has no plugins.
    Unit* unitAt(int owner, unsigned long type, float x, float y)
    {
        // The base version is named in full because this function hides it; a plain unitAt() here
        // would call itself without end.
        Unit* u = WeaponFixture::unitAt(owner, type, x, y);
        if (u->isFacility())
            static_cast<Facility*>(u)->setConstructionStep(static_cast<Facility*>(u)->constructionSteps());
        return u;
    }

    // Where a move to the canvas coordinate v sends a unit of one cell:
    // the centre of that cell.
    static int cellCentre(float v) { return int(v / 48.0f) * 48 + 24; }

    // The cell becomes water the owner sees: no move ends there.
    void block(int cellX, int cellY)
    {
        mMap->cell(cellX, cellY)->makeCell(0, 255);
        // Only player 0 gets to see the cell, so block() is meant for moves of that player's
        // units.
        player(0)->unfog(cellX, cellY);
    }

    // The caller owns the document, which keeps it alive for as long as the element is in use.
    QDomElement parse(QDomDocument& doc, const QString& text)
    {
        doc.setContent(text);
        return doc.documentElement();
    }
};

TEST_F(Plugins, TheBaseReachesEverythingThroughItsUnit)
{
    Unit* plant = unitAt(0, 9, 480, 480);
    ProductionPlugin p(plant);
    EXPECT_EQ(p.unit(), plant);
    EXPECT_EQ(p.player(), player(0));
    EXPECT_EQ(p.speciesTheme(), player(0)->speciesTheme());
    EXPECT_EQ(p.canvas(), mCanvas);
    EXPECT_EQ(p.game(), mGame.get());
    EXPECT_NE(p.properties(PluginProperties::Production), nullptr);
    // The same unit type answers for production and for refinery: the lookup goes by the kind
    // asked for, not by the class of the plugin that asks. A kind the type lacks gives null.
    EXPECT_NE(p.properties(PluginProperties::Refinery), nullptr);
    EXPECT_EQ(p.properties(PluginProperties::Harvester), nullptr);
    // A plugin without a unit has to answer null here instead of reaching through the missing
    // unit.
    RepairPlugin orphan(nullptr);
    EXPECT_EQ(orphan.game(), nullptr);
    EXPECT_EQ(orphan.properties(PluginProperties::Production), nullptr);
    const int types[] = {p.pluginType(), orphan.pluginType(), HarvesterPlugin(plant).pluginType(),
                         BombingPlugin(plant).pluginType(), MiningPlugin(plant).pluginType()};
    // In the order of the array above: production 1, repair 2, harvester 3, bombing 5, mining 6.
    const int expected[] = {1, 2, 3, 5, 6};
    for (int i = 0; i < 5; i++)
        EXPECT_EQ(types[i], expected[i]);
}

TEST_F(Plugins, AnEntryFinishesOnItsTimePlusOneCall)
{
    // The chat texts checked below go out only when the factory's owner is the local player.
    mGame->setLocalPlayer(player(0));
    Unit* plant = unitAt(0, 9, 480, 480);   // cells (10, 10) .. (11, 11)
    ProductionPlugin p(plant);
    EXPECT_EQ(p.productionProgress(), 0.0);
    ASSERT_TRUE(p.addProduction(ProductionPlugin::ProduceUnit, 11));   // time 3
    EXPECT_EQ(plant->currentPluginType(), int(UnitPlugin::Production));
    EXPECT_EQ(plant->work(), UnitBase::WorkPlugin);
    // Queued behind the running entry. With time 0 it shows the shortest case later on: no
    // waiting, just the one call that places the unit.
    ASSERT_TRUE(p.addProduction(ProductionPlugin::ProduceUnit, 10));   // time 0
    // These three calls use up the time of 3. Progress then stands at 3 of 3, or 100 percent, yet
    // the unit is made only by the fourth call.
    for (int call = 1; call <= 3; call++) {
        p.advance(0);
        EXPECT_TRUE(unitsOfType(11).isEmpty()) << call;
    }
    EXPECT_EQ(p.productionProgress(), 100.0);
    p.advance(0);
    ASSERT_EQ(unitsOfType(11).count(), 1);
    // The first cell of the first ring: below the factory, left end.
    EXPECT_EQ(unitsOfType(11).at(0)->x(), 480.0f);
    // The factory is two cells high, so the row below it starts at 480 + 2 * 48 = 576.
    EXPECT_EQ(unitsOfType(11).at(0)->y(), 576.0f);
    EXPECT_EQ(p.currentProductionId(), 10u);
    // The count starts again at 0 for the next entry; time left over from the first must not carry
    // across.
    EXPECT_EQ(p.productionState(), 0u);
    // Exactly one notice: the two additions sent none, the finished entry did.
    EXPECT_EQ(game()->productionChanged, QList<Unit*>{plant});
    EXPECT_TRUE(game()->chat.at(0).contains(QStringLiteral("has been produced and will be placed on the map now")));
    p.advance(0);
    ASSERT_EQ(unitsOfType(10).count(), 1);
    // The unit made before still stands at 480, so the walk goes one cell to the right: 480 + 48 =
    // 528.
    EXPECT_EQ(unitsOfType(10).at(0)->x(), 528.0f);   // the next cell of the ring
    // An empty queue sends the factory idle.
    p.advance(0);
    EXPECT_EQ(plant->work(), UnitBase::WorkIdle);
    EXPECT_EQ(p.productionState(), 0u);
}

TEST_F(Plugins, AFinishedFacilityBlocksTheQueueUntilPlaced)
{
    mGame->setLocalPlayer(player(0));
    Unit* plant = unitAt(0, 9, 480, 480);
    ProductionPlugin p(plant);
    ASSERT_TRUE(p.addProduction(ProductionPlugin::ProduceUnit, 12));
    ASSERT_TRUE(p.addProduction(ProductionPlugin::ProduceUnit, 10));
    for (int i = 0; i < 4; i++)
        p.advance(0);
    EXPECT_EQ(p.completedProductionId(), 12u);
    // The finished facility keeps its place at the head of the list, which is what holds back the
    // unit queued behind it.
    EXPECT_EQ(p.productionList().count(), 2);
    EXPECT_TRUE(unitsOfType(12).isEmpty());
    // Comparing the whole list also shows that the text came once, however many of the four calls
    // ran after the facility was finished.
    EXPECT_EQ(game()->chat,
              QStringList{QStringLiteral("A %1 has been produced - place it on the map to start construction!")
                              .arg(player(0)->speciesTheme()->unitProperties(12)->name())});
    // Placing it frees the queue; a cell the canvas refuses places nothing.
    EXPECT_FALSE(mGame->buildProducedUnit(&p, 12, 31, 31));
    // This succeeds only because the refused attempt above left the finished entry in the queue.
    EXPECT_TRUE(mGame->buildProducedUnit(&p, 12, 20, 20));
    EXPECT_EQ(unitsOfType(12).count(), 1);
    EXPECT_EQ(p.currentProductionId(), 10u);
    DebugCapture capture;
    // Without a plugin the call writes one line and returns false, even though the type and cell
    // are the ones that worked before.
    EXPECT_FALSE(mGame->buildProducedUnit(nullptr, 12, 20, 20));
    EXPECT_EQ(capture.linesWith(QStringLiteral("NULL factory plugin cannot produce")).count(), 1);
}

TEST_F(Plugins, WithoutAFreeCellOnlyTheLocalOwnerHears)
{
    // A factory in the corner of a 10 x 10 map boxed in by standing tanks
    // (no unit can stand in the last row or column).
    for (int local : {0, 1}) {
        // Each pass needs a world of its own: the tanks of the first would stand in the way, and
        // its chat texts would spoil the check for an empty list.
        remake(10, 10);
        mGame->setLocalPlayer(player(local));
        Unit* plant = unitAt(0, 9, 0, 0);
        ASSERT_NE(plant, nullptr);
        for (int x = 0; x < 9; x++) {
            for (int y = 0; y < 9; y++) {
                // Leaves out the factory's own four cells, (0, 0) to (1, 1). The other 81 - 4 = 77
                // cells get a tank each, so each ring around the factory is full.
                if (x > 1 || y > 1) {
                    ASSERT_NE(unitAt(1, 2, x * 48, y * 48), nullptr);
                }
            }
        }
        ProductionPlugin p(plant);
        ASSERT_TRUE(p.addProduction(ProductionPlugin::ProduceUnit, 10));
        p.advance(0);
        // The unit is not lost: it stays in the queue as completed, where it can still be placed
        // by hand.
        EXPECT_EQ(p.completedProductionId(), 10u);
        EXPECT_TRUE(unitsOfType(10).isEmpty());
        if (local == 0) {
            // Two texts: first that the unit has been produced, then that no cell was found for
            // it.
            ASSERT_EQ(game()->chat.count(), 2);
            EXPECT_TRUE(game()->chat.at(1).endsWith(
                QStringLiteral("could not be placed on the map - no free cell found. Place it manuall!")));
        } else {
            EXPECT_TRUE(game()->chat.isEmpty());
        }
    }
}

TEST_F(Plugins, TheRingWalkTakesTheFirstFreeBorderCell)
{
    // F: the factory's top-left cell (2 x 2); #: a standing tank; *: the
    // cell expected.
    const char* maps[] = {
        "........\n"
        "........\n"
        "........\n"
        "....F...\n"
        "........\n"
        "....*...\n",

        "........\n"
        "........\n"
        "........\n"
        "....F.*.\n"
        "......#.\n"
        "....###.\n",

        "........\n"
        "...####.\n"
        "...#F.#.\n"
        "...#..#.\n"
        "...####.\n"
        "....*...\n",

        "..........\n"
        "..........\n"
        "...####...\n"
        "...#F.#...\n"
        "...#..#...\n"
        "...####*..\n"
        "....####..\n",
    };
    // The walk starts below the factory at its left column, goes right, then up the right side. In
    // the second map (4, 5), (5, 5), (6, 5) and (6, 4) are taken, so (6, 3) is next. With the
    // first ring full, the second starts one row lower in the same column; in the last map its
    // bottom row is taken up to (7, 6), which leaves (7, 5).
    for (const char* text : maps) {
        remake(16, 16);
        // Skipping empty parts drops the piece after the last line break, so a row's index is its
        // cell's y. World cells beyond the drawing stay free.
        const QStringList rows = QString::fromLatin1(text).split('\n', Qt::SkipEmptyParts);
        QPoint factoryCell, expected;
        for (int y = 0; y < rows.count(); y++) {
            for (int x = 0; x < rows[y].length(); x++) {
                const QChar c = rows[y][x];
                if (c == 'F') {
                    factoryCell = QPoint(x, y);
                } else if (c == '*') {
                    expected = QPoint(x, y);
                } else if (c == '#') {
                    ASSERT_NE(unitAt(1, 2, x * 48, y * 48), nullptr);
                }
            }
        }
        Unit* plant = unitAt(0, 9, factoryCell.x() * 48, factoryCell.y() * 48);
        ProductionPlugin p(plant);
        // Only asks for the cell and places nothing. The drawing is passed on as the message,
        // since the position alone would not tell which map failed.
        EXPECT_EQ(p.findPlacementCell(player(0)->speciesTheme()->unitProperties(10)), expected) << text;
    }
}

TEST_F(Plugins, OnlyWhatTheFactoryMakesIsQueued)
{
    Unit* plant = unitAt(0, 9, 480, 480);
    ProductionPlugin p(plant);
    // The message is looked at only for refused entries. Id 3 appears as a unit and as a
    // technology with opposite results: type and id together name an entry.
    struct Case {
        ProductionPlugin::ProductionType type;
        unsigned long id;
        bool queued;
        const char* message;
    } cases[] = {
        {ProductionPlugin::ProduceUnit, 5, true, ""},
        {ProductionPlugin::ProduceUnit, 3, false, " cannot produce unit with id 3"},   // an aircraft
        {ProductionPlugin::ProduceUnit, 9, false, " cannot produce unit with id 9"},   // facilities' producer
        {ProductionPlugin::ProduceTech, 3, true, ""},
        {ProductionPlugin::ProduceTech, 4, false, " cannot produce technology with id 4"},
    };
    for (const Case& c : cases) {
        DebugCapture capture;
        EXPECT_EQ(p.addProduction(c.type, c.id), c.queued) << c.id;
        // A refused entry must not be left in the queue either.
        EXPECT_EQ(p.contains(c.type, c.id), c.queued) << c.id;
        if (!c.queued) {
            EXPECT_EQ(capture.linesWith(QLatin1String(c.message)).count(), 1) << c.id;
        }
    }
    // The tank's type has no production properties at all, which is a different refusal from an id
    // that is not on the factory's list.
    Unit* tank = unitAt(0, 2, 96, 96);
    ProductionPlugin none(tank);
    DebugCapture capture;
    EXPECT_FALSE(none.addProduction(ProductionPlugin::ProduceUnit, 5));
    EXPECT_EQ(capture.linesWith(QStringLiteral("NULL production properties")).count(), 1);
}

TEST_F(Plugins, ATechnologyIsHandedOverWhenDone)
{
    Unit* plant = unitAt(0, 9, 480, 480);
    ProductionPlugin p(plant);
    ASSERT_TRUE(p.addProduction(ProductionPlugin::ProduceTech, 3));   // time 2
    ASSERT_TRUE(p.addProduction(ProductionPlugin::ProduceUnit, 5));
    p.advance(0);
    // Taking out a later entry leaves the count alone.
    p.removeProduction(ProductionPlugin::ProduceUnit, 5);
    // One call has counted one step of two, hence 50 percent below. Taking out the entry at the
    // head would be another matter; here the running one stays.
    EXPECT_EQ(p.productionState(), 1u);
    EXPECT_EQ(p.productionProgress(), 50.0);
    // Brings the count to 2 of 2. As with units, the result is handed over one call later.
    p.advance(0);
    EXPECT_FALSE(player(0)->hasTechnology(3));
    p.advance(0);
    EXPECT_TRUE(player(0)->hasTechnology(3));
    EXPECT_FALSE(player(0)->hasTechnology(4));
    EXPECT_FALSE(p.hasProduction());
    EXPECT_EQ(p.productionState(), 0u);
}

TEST_F(Plugins, TheQueueDocument)
{
    Unit* plant = unitAt(0, 9, 480, 480);
    ProductionPlugin p(plant);
    // Entries are "type id" pairs parted by commas, with 1 for a unit and 2 for a technology. The
    // number of entries is what the list holds after the load, also after a failed one: "1 5,2"
    // stops at its second item and keeps the first.
    struct Case {
        const char* text;
        bool loads;
        int entries;
        const char* message;
    } cases[] = {
        {"1 5,2 3", true, 2, ""},
        {"1 5,2", false, 1, "type and id of a production item must be space separated"},
        {"x 5", false, 0, "type of production item 0 is not a valid number"},
        {"1 5,1 y", false, 1, "id of production item 1 is not a valid number"},
        {"1 3", false, 0, " cannot produce unit with id 3"},
        {"3 7", true, 1, ""},
        {"", true, 0, ""},
    };
    for (const Case& c : cases) {
        QDomDocument doc;
        const QDomElement e =
            parse(doc, QStringLiteral("<Plugin><ProductionList>%1</ProductionList></Plugin>").arg(QLatin1String(c.text)));
        DebugCapture capture;
        // All cases load into the same plugin, so the counts also show that a load replaces the
        // old list: two entries from the first text do not add to the one from the second.
        EXPECT_EQ(p.loadFromXML(e), c.loads) << c.text;
        EXPECT_EQ(p.productionList().count(), c.entries) << c.text;
        if (!c.loads) {
            EXPECT_EQ(capture.linesWith(QLatin1String(c.message)).count(), 1) << c.text;
        }
    }
    QDomDocument in;
    // Progress of an entry that is neither unit nor technology is 0.
    ASSERT_TRUE(p.loadFromXML(parse(in, QStringLiteral("<P><ProductionList>3 7</ProductionList></P>"))));
    EXPECT_EQ(p.productionProgress(), 0.0);
    // Replaces the entry of type 3, so that the text saved below holds just these two.
    ASSERT_TRUE(p.loadFromXML(parse(in, QStringLiteral("<P><ProductionList>1 5,2 3</ProductionList></P>"))));
    QDomDocument out;
    QDomElement root = out.createElement(QStringLiteral("Plugin"));
    out.appendChild(root);
    ASSERT_TRUE(p.saveAsXML(root));
    EXPECT_EQ(root.firstChildElement(QStringLiteral("ProductionList")).text(), QStringLiteral("1 5,2 3"));
    // An empty queue writes no element at all, rather than one with empty text.
    ProductionPlugin empty(plant);
    QDomElement nothing = out.createElement(QStringLiteral("Plugin"));
    ASSERT_TRUE(empty.saveAsXML(nothing));
    EXPECT_FALSE(nothing.hasChildNodes());
}

TEST_F(Plugins, RepairBringsTheTwoTogether)
{
    Unit* pad = unitAt(0, 9, 480, 480);
    Unit* medic = unitAt(0, 2, 96, 96);
    Unit* damaged = unitAt(0, 5, 960, 960);
    RepairPlugin atPad(pad);
    atPad.repair(damaged);
    // A facility cannot travel, so the damaged unit is sent to it: 480 lies in cell 10, whose
    // centre is 10 * 48 + 24 = 504.
    EXPECT_EQ(damaged->moveDestX(), cellCentre(480));
    EXPECT_EQ(damaged->moveDestY(), cellCentre(480));
    EXPECT_EQ(damaged->moveRange(), 1);
    EXPECT_EQ(damaged->work(), UnitBase::WorkMove);
    RepairPlugin mobile(medic);
    // The medic works under its plugin, and the trip must not end that: only the advance work
    // becomes a move, while the work itself stays with the plugin.
    medic->setWork(UnitBase::WorkPlugin);
    mobile.repair(damaged);
    EXPECT_EQ(medic->moveDestX(), cellCentre(960));
    EXPECT_EQ(medic->moveDestY(), cellCentre(960));
    EXPECT_EQ(medic->work(), UnitBase::WorkPlugin);
    EXPECT_EQ(medic->advanceWork(), UnitBase::WorkMove);
    // The pad's own cell is the destination of the move. Once it is water the order fails, and the
    // unit, still moving from the first order, must fall back to idle.
    block(10, 10);
    atPad.repair(damaged);
    EXPECT_EQ(damaged->work(), UnitBase::WorkIdle);
}

TEST_F(Plugins, AHarvesterUnloadsInStepsAndGoesBack)
{
    Unit* harvester = unitAt(0, 13, 96, 96);
    Unit* refinery = unitAt(0, 14, 480, 96);
    HarvesterPlugin h(harvester);
    EXPECT_TRUE(h.canMineMinerals());
    EXPECT_EQ(h.maxResources(), 100u);
    h.mineAt(QPoint(96, 96));
    EXPECT_EQ(h.harvestingType(), HarvesterPlugin::HarvestMining);
    EXPECT_EQ(harvester->currentPluginType(), int(UnitPlugin::Harvester));
    // At its point nothing can be mined: it goes idle there.
    h.advance(0);
    EXPECT_EQ(harvester->work(), UnitBase::WorkIdle);
    h.setResourcesMined(25);
    h.refineAt(refinery);
    EXPECT_EQ(h.refinery(), refinery);
    EXPECT_EQ(harvester->advanceWork(), UnitBase::WorkMove);
    // Puts the harvester there by hand instead of running the move: 432 + 48 = 480, so its right
    // edge touches the refinery.
    harvester->moveBy(432 - 96, 0, 0);   // arrived, right beside it
    const unsigned long before = player(0)->minerals();
    QList<unsigned int> loads;
    for (int i = 0; i < 3; i++) {
        h.advance(0);
        loads.append(h.resourcesMined());
    }
    // At most 10 are unloaded per call: 25 goes to 15, then 5, and the last call hands over only
    // the 5 that are left.
    EXPECT_EQ(loads, (QList<unsigned int>{15, 5, 0}));
    EXPECT_EQ(player(0)->minerals(), before + 25);
    EXPECT_EQ(player(0)->statistics()->refinedMinerals(), 25u);
    // Makes sure the destination is not the mining point yet, so that the next call must be what
    // sets it.
    ASSERT_NE(harvester->moveDestX(), cellCentre(96));
    h.advance(0);
    EXPECT_EQ(harvester->moveDestX(), cellCentre(96));
    EXPECT_EQ(harvester->moveDestY(), cellCentre(96));
    EXPECT_EQ(h.harvestingType(), HarvesterPlugin::HarvestMining);
}

TEST_F(Plugins, AHarvesterTakesTheEarlierOfTwoEqualRefineriesAndOutlivesThem)
{
    Unit* harvester = unitAt(0, 13, 96, 96);
    Unit* first = unitAt(0, 14, 480, 96);
    Unit* second = unitAt(0, 14, 96, 480);
    // Nearer than either refinery, so a search by distance alone would go wrong here.
    unitAt(0, 2, 144, 96);   // no refinery
    HarvesterPlugin h(harvester);
    h.mineAt(QPoint(96, 96));
    h.setResourcesMined(30);
    // The later refinery is ordered outright, so that finding the first one below can only come
    // from a new search.
    h.refineAt(second);
    EXPECT_EQ(h.refinery(), second);
    // A refinery deleted while chosen is simply gone; the search picks the
    // earlier of the two equally near ones.
    delete second;
    EXPECT_EQ(h.refinery(), nullptr);
    // Stands where the deleted one stood, 384 away from the harvester just like the first. At
    // equal distance the earlier one has to win.
    Unit* third = unitAt(0, 14, 96, 480);
    h.advance(0);
    EXPECT_EQ(h.refinery(), first);
    EXPECT_NE(third, first);
    QDomDocument doc;
    QDomElement e = doc.createElement(QStringLiteral("Plugin"));
    ASSERT_TRUE(h.saveAsXML(e));
    // The refinery is saved by its unit id, and loading finds it again through that number.
    EXPECT_EQ(e.attribute(QStringLiteral("Refinery")).toULong(), first->id());
    EXPECT_TRUE(h.loadFromXML(e));
    e.setAttribute(QStringLiteral("Refinery"), QStringLiteral("-"));
    DebugCapture capture;
    EXPECT_FALSE(h.loadFromXML(e));
    EXPECT_EQ(capture.linesWith(QStringLiteral("Invalid number for Refinery attribute")).count(), 1);
}

TEST_F(Plugins, AnOilHarvesterUnloadsAtAMineralRefineryOnlyWhenSent)
{
    Unit* oiler = unitAt(0, 15, 96, 96);
    Unit* refinery = unitAt(0, 14, 144, 96);   // right beside it
    HarvesterPlugin h(oiler);
    h.mineAt(QPoint(96, 96));
    h.setResourcesMined(20);
    DebugCapture capture;
    h.refineAt(refinery);
    // The order is reported as unsuitable but kept: the harvester unloads there all the same, and
    // the load counts as oil.
    EXPECT_EQ(capture.linesWith(QStringLiteral(" not a suitable refinery")).count(), 1);
    EXPECT_EQ(h.refinery(), refinery);
    const unsigned long oil = player(0)->oil();
    h.advance(0);
    EXPECT_EQ(player(0)->oil(), oil + 10);
    EXPECT_EQ(player(0)->statistics()->refinedOil(), 10u);
}

TEST_F(Plugins, AnOilHarvesterFindsNoMineralRefineryItself)
{
    Unit* oiler = unitAt(0, 15, 96, 96);
    unitAt(0, 14, 144, 96);
    HarvesterPlugin h(oiler);
    h.mineAt(QPoint(96, 96));
    h.setResourcesMined(50);
    h.advance(0);   // full at its point: off to refine
    EXPECT_EQ(h.harvestingType(), HarvesterPlugin::HarvestRefining);
    // Without an order the harvester searches for itself, and a refinery right beside it does not
    // count if it takes only minerals. It ends idle with its load of 50 kept.
    h.advance(0);
    EXPECT_EQ(h.refinery(), nullptr);
    EXPECT_EQ(oiler->work(), UnitBase::WorkIdle);
    EXPECT_EQ(h.resourcesMined(), 50u);
}

TEST_F(Plugins, ABombingRunDropsAndMovesAway)
{
    // The drop point is the corner of the target's cell: 1000 / 48 gives 20, so 960. From there
    // the unit goes 120 along each axis it faces, with 0 up and 90 to the right; at 45 degrees
    // that is 960 + 120 and 672 - 120. At the edges the result is held on the map: 48 - 120
    // becomes 0, and 1488 + 120 becomes 1488.
    struct Case {
        float rotation;
        float targetX, targetY;
        float dropX, dropY;     // the unit's corner at the drop
        float awayX, awayY;     // where it then goes
    } cases[] = {
        {90, 1000, 700, 960, 672, 1080, 672},
        {45, 1000, 700, 960, 672, 1080, 552},
        {180, 1000, 700, 960, 672, 960, 792},
        {90, 1500, 700, 1488, 672, 1488, 672},   // clamped at the right edge
        {0, 100, 60, 96, 48, 96, 0},             // clamped at the top
    };
    for (const Case& c : cases) {
        remake(32, 32);
        Unit* bomber = unitAt(0, 6, 480, 480);
        const QList<VornaWeapon*> w = arm(bomber);
        bomber->setRotation(c.rotation);
        BombingPlugin b(bomber);
        b.bomb(2, c.targetX, c.targetY);
        EXPECT_EQ(bomber->currentPluginType(), int(UnitPlugin::Bombing));
        EXPECT_EQ(b.bombingPosX(), int(c.dropX));
        EXPECT_EQ(b.bombingPosY(), int(c.dropY));
        // The first call only sends the bomber to the drop point. It must not slow down there, as
        // it flies on after the drop.
        b.advance(0);
        EXPECT_EQ(bomber->moveDestX(), cellCentre(c.dropX)) << c.rotation;
        EXPECT_EQ(bomber->moveDestY(), cellCentre(c.dropY)) << c.rotation;
        EXPECT_EQ(bomber->slowDownAtDestination(), 0);
        EXPECT_EQ(bomber->advanceWork(), UnitBase::WorkMove);
        // Sets it exactly on the drop corner, in place of the flight; the next call then finds it
        // arrived.
        bomber->moveBy(c.dropX - bomber->x(), c.dropY - bomber->y(), 2);
        b.advance(0);
        EXPECT_EQ(shots().count(), 1);
        EXPECT_EQ(bomber->moveDestX(), cellCentre(c.awayX)) << c.rotation;
        EXPECT_EQ(bomber->moveDestY(), cellCentre(c.awayY)) << c.rotation;
        EXPECT_EQ(bomber->work(), UnitBase::WorkMove);
        // The order is over with the drop: the weapon is cleared and the unit is left with a plain
        // move.
        EXPECT_EQ(b.weapon(), nullptr);
    }
}

TEST_F(Plugins, BombingOrdersThatCannotBeCarriedOut)
{
    Unit* bomber = unitAt(0, 6, 480, 480);
    arm(bomber);
    BombingPlugin b(bomber);
    // The weapon is checked for existence and kind; the last case names a proper bomb, so only its
    // cell is at fault: 5000 / 48 is 104, far off the map.
    struct Case {
        int weapon;
        float x, y;
        const char* message;
    } cases[] = {
        {9, 100, 100, "No weapon with id 9"},
        {1, 100, 100, "Weapon with id 1 is not a bomb"},
        {2, 5000, 10, "5000,10 is no valid cell!"},
    };
    for (const Case& c : cases) {
        DebugCapture capture;
        b.bomb(c.weapon, c.x, c.y);
        EXPECT_EQ(capture.linesWith(QLatin1String(c.message)).count(), 1) << c.message;
        // A refused order must not make the plugin the unit's current one.
        EXPECT_EQ(bomber->currentPluginType(), 0);
    }
    MiningPlugin m(bomber);
    DebugCapture capture;
    m.mine(2);
    EXPECT_EQ(capture.linesWith(QStringLiteral("Weapon with id 2 is not a mine")).count(), 1);
}

TEST_F(Plugins, ALoadedOrderFindsItsWeaponOrStops)
{
    Unit* bomber = unitAt(0, 6, 480, 480);
    const QList<VornaWeapon*> w = arm(bomber);
    BombingPlugin b(bomber);
    b.bomb(2, 1000, 700);
    QDomDocument doc;
    QDomElement e = doc.createElement(QStringLiteral("Plugin"));
    ASSERT_TRUE(b.saveAsXML(e));
    EXPECT_EQ(e.attribute(QStringLiteral("Weapon")), QStringLiteral("2"));
    BombingPlugin loaded(bomber);
    ASSERT_TRUE(loaded.loadFromXML(e));
    // The document holds only the id, and the new plugin finds the unit's own weapon object by it:
    // id 2 is the second in the list.
    EXPECT_EQ(loaded.weapon(), w.at(1));
    // A document of the old form names no weapon: the order ends.
    e.setAttribute(QStringLiteral("Weapon"), 0);
    BombingPlugin lost(bomber);
    ASSERT_TRUE(lost.loadFromXML(e));
    // Set by hand, so that the idle state checked below is known to come from the plugin's call.
    bomber->setWork(UnitBase::WorkPlugin);
    lost.advance(0);
    EXPECT_EQ(bomber->work(), UnitBase::WorkIdle);
    MiningPlugin lostMiner(bomber);
    // Both plugins read the same attribute, so the bombing document serves here as well.
    ASSERT_TRUE(lostMiner.loadFromXML(e));
    bomber->setWork(UnitBase::WorkPlugin);
    lostMiner.advance(0);
    EXPECT_EQ(bomber->work(), UnitBase::WorkIdle);
    e.setAttribute(QStringLiteral("Weapon"), QStringLiteral("two"));
    DebugCapture capture;
    EXPECT_FALSE(lost.loadFromXML(e));
    EXPECT_FALSE(lostMiner.loadFromXML(e));
    EXPECT_EQ(capture.linesWith(QStringLiteral("Invalid number for Weapon attribute")).count(), 2);
}

TEST_F(Plugins, TheMineIsLaidOnTheEleventhCall)
{
    Unit* layer = unitAt(0, 6, 480, 480);
    const QList<VornaWeapon*> w = arm(layer);
    // Facing up: the first way off is straight up.
    layer->setRotation(0);
    MiningPlugin m(layer);
    m.mine(1);
    // Ten calls count this down, and the one after them lays the mine.
    EXPECT_EQ(m.minePlacingCounter(), 10);
    EXPECT_EQ(layer->currentPluginType(), int(UnitPlugin::Mining));
    for (int call = 1; call <= 10; call++) {
        m.advance(0);
        EXPECT_TRUE(shots().isEmpty()) << call;
    }
    m.advance(0);
    ASSERT_EQ(shots().count(), 1);
    EXPECT_EQ(shots().at(0)->type(), VornaShot::ShotMine);
    EXPECT_EQ(layer->moveDestX(), cellCentre(480));
    // 480 - 72 = 408 lies in cell 8, whose centre is again 8 * 48 + 24 = 408.
    EXPECT_EQ(layer->moveDestY(), cellCentre(480.0f - 72));
    EXPECT_EQ(layer->work(), UnitBase::WorkMove);
    // With no way off, all eight directions are tried and the unit idles.
    w.at(0)->advance(0);
    // Gives the mine weapon time to reload before the second order.
    for (int i = 0; i < 5; i++)
        w.at(0)->advance(0);
    // The layer was told to move but no call has moved it, so it still stands on cell (10, 10).
    // The 24 cells around it become water, which covers each place 72 away: those lie in cells 8
    // and 11.
    for (int cellX = 8; cellX <= 12; cellX++)
        for (int cellY = 8; cellY <= 12; cellY++)
            if (cellX != 10 || cellY != 10)
                block(cellX, cellY);
    m.mine(1);
    for (int call = 0; call < 11; call++)
        m.advance(0);
    // The first mine is still lying there. The second is laid even though the layer then finds no
    // way off.
    EXPECT_EQ(shots().count(), 2);
    EXPECT_EQ(layer->work(), UnitBase::WorkIdle);
}

} // namespace

#include "test_unitplugins.moc"
