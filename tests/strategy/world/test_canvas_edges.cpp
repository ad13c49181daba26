// The canvas's quieter corners: every map call without a map, sight ranges
// 0 and 1, the cell of a wide unit, the unit kinds in the item counts, the
// removal signal for an unknown item and an "Items" element for a player
// that is not in the game.
#include "worldfixture.h"

#include "vornacanvasstatistics.h"
#include "vornacollisions.h"

#include "harness/debugcapture.h"

#include <QDomDocument>
#include <functional>

namespace {

using World = WorldFixture;

TEST_F(World, WithoutAMapEveryCallFallsBack)
{
    VornaCanvas bare;
    EXPECT_EQ(bare.mapWidth(), 0u);
    EXPECT_EQ(bare.mapHeight(), 0u);
    EXPECT_EQ(bare.heightMap(), nullptr);
    EXPECT_FALSE(bare.onCanvas(VnVector3(0, 0, 0)));
    EXPECT_FALSE(bare.onCanvas(VnVector3(10, 10, 0)));
    EXPECT_FALSE(bare.onCanvas(VnVector3(-0.5f, -0.5f, 0)));

    DebugCapture capture;
    EXPECT_EQ(bare.cell(0, 0), nullptr);
    EXPECT_EQ(bare.cells(), nullptr);
    EXPECT_FLOAT_EQ(bare.heightAtCorner(0, 0), 1.0f);
    bare.setHeightAtCorner(0, 0, 5.0f);
    EXPECT_FLOAT_EQ(bare.heightAtPoint(0, 0), 1.0f);
    EXPECT_FLOAT_EQ(bare.heightAtPoint(70, 30), 1.0f);
    const QString text = capture.lines().join('\n');
    for (const char* message : {"NULL map", "NULL pointer: d->mMap", "NULL pointer: map()"})
        EXPECT_TRUE(text.contains(QLatin1String(message))) << message << "\n" << qPrintable(text);
}

// Every rectangle query goes through the cell rectangle query, whose error
// names it, and answers with nothing.
TEST_F(World, RectangleQueriesWithoutAMapSayWhere)
{
    VornaCanvas bare;
    VornaCollisions* c = bare.collisions();
    const QString line = QStringLiteral(
        "[VnItemList* VornaCollisions::collisionsAtCells(const QRect&, const VornaItem*, bool) const] NULL pointer: map()");
    struct Case {
        const char* name;
        std::function<int()> query;
    } cases[] = {
        {"cell rectangle", [&] { return c->collisionsAtCells(QRect(0, 0, 2, 2), nullptr, true)->count(); }},
        {"canvas rectangle", [&] { return c->collisionsInRect(QRect(0, 0, 96, 96), nullptr, true)->count(); }},
        {"range", [&] { return c->unitCollisionsInRange(QPoint(50, 50), 100).count(); }},
        {"sphere", [&] { return c->unitCollisionsInSphere(VnVector3(50, 50, 0), 100).count(); }},
    };
    for (const Case& k : cases) {
        DebugCapture capture;
        EXPECT_EQ(k.query(), 0) << k.name;
        const QStringList lines = capture.lines();
        ASSERT_EQ(lines.count(), 1) << k.name << "\n" << qPrintable(lines.join('\n'));
        EXPECT_TRUE(lines.first().endsWith(line)) << k.name << "\n" << qPrintable(lines.first());
    }
}

TEST_F(World, SightRangesZeroAndOne)
{
    struct Case {
        unsigned int range;
        int unfogged;
    } cases[] = {{0, 0}, {1, 1}};
    for (const Case& c : cases) {
        TearDown();
        makeWorld(32, 32, -1);
        Unit* u = unitAt(0, 2, 5 * 48, 5 * 48);
        ASSERT_NE(u, nullptr);
        u->setSightRange(c.range);
        for (int x = 0; x < 32; x++) {    // fog again what placing the unit uncovered
            for (int y = 0; y < 32; y++)
                player(0)->fog(x, y);
        }
        mCanvas->updateSight(u, 0, 0);
        int unfogged = 0;
        for (int x = 0; x < 32; x++) {
            for (int y = 0; y < 32; y++)
                unfogged += player(0)->isFogged(x, y) ? 0 : 1;
        }
        EXPECT_EQ(unfogged, c.unfogged) << "range " << c.range;
        if (c.range == 1)
            EXPECT_FALSE(player(0)->isFogged(5, 5));
    }
}

TEST_F(World, CellOfAWideUnitIsTheCellOfItsCentre)
{
    EXPECT_EQ(mCanvas->cellAt(47.9f, 0.0f), mCanvas->cell(0, 0));
    EXPECT_EQ(mCanvas->cellAt(48.0f, 0.0f), mCanvas->cell(1, 0));
    // Type 1 of the test species is two cells wide and two high: at (96, 48)
    // its centre (144, 96) lies in cell (3, 2).
    Unit* facility = unitAt(0, 1, 96, 48);
    ASSERT_NE(facility, nullptr);
    EXPECT_EQ(mCanvas->cellAt(facility), mCanvas->cell(3, 2));
    EXPECT_EQ(mCanvas->cellAt(static_cast<Unit*>(nullptr)), nullptr);
}

TEST_F(World, UnitsAreCountedUnderTwoHundred)
{
    ASSERT_NE(unitAt(0, 2, 96, 96), nullptr);
    ASSERT_NE(unitAt(1, 3, 300, 300), nullptr);
    VornaCanvasStatistics* stats = mCanvas->canvasStatistics();
    stats->updateItemCounts();
    EXPECT_EQ(stats->itemCount(200), 2);
    EXPECT_EQ(stats->itemCount(202), 0);
    EXPECT_EQ(stats->itemCount(215), 0);
}

TEST_F(World, RemovingAnUnknownItemStillSignals)
{
    Unit* u = unitAt(0, 2, 96, 96);
    ASSERT_NE(u, nullptr);
    mCanvas->removeItem(u);
    int removed = 0;
    QObject::connect(mCanvas, &VornaCanvas::signalRemovedItem, [&](VornaItem* item) {
        EXPECT_EQ(item, u);
        removed++;
    });
    mCanvas->removeItem(u);    // no longer listed
    EXPECT_EQ(removed, 1);
    delete u;
}

TEST_F(World, ItemsOfAPlayerNotInTheGameAreSkippedQuietly)
{
    const char* text = "<Canvas><Items Id='4711'>"
                       "<Item Rtti='202' Type='2' x='96' y='48' Id='4' DataHandlerId='1001'/>"
                       "</Items><DataHandler/></Canvas>";
    QDomDocument doc;
    ASSERT_TRUE(doc.setContent(QString::fromLatin1(text)));
    DebugCapture capture;
    EXPECT_TRUE(mCanvas->loadFromXML(doc.documentElement()));
    EXPECT_EQ(mCanvas->allItemsCount(), 0u);
    EXPECT_TRUE(capture.lines().isEmpty()) << qPrintable(capture.lines().join('\n'));
}

} // namespace

namespace {

// Whoever set the map may delete it before the game: the items let go of
// its cells and nothing touches them again.
TEST_F(World, TheMapMayGoBeforeTheGame)
{
    Unit* u = unitAt(0, 2, 96, 96);
    ASSERT_NE(u, nullptr);
    ASSERT_FALSE(u->cells()->isEmpty());
    mMap.reset();
    EXPECT_EQ(mCanvas->map(), nullptr);
    EXPECT_TRUE(u->cells()->isEmpty());
    u->moveBy(48.0f, 0.0f, 0.0f);
    EXPECT_TRUE(u->cells()->isEmpty());
    mCanvas->slotAdvance(0, true);
}

} // namespace
