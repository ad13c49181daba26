/*
 * Runs the debug widgets for players, map cells and units without showing them, and compares the
 * texts in their child widgets, which are looked up by object name. A page fills itself when it is
 * given its game or map, and again through its update button; the unit page also rewrites a row
 * when a unit's property changes. The unit tests put units on a small world, hand the game to the
 * page, select a row and read the lists beside it as joined strings. Messages count as results
 * too, so a DebugCapture has to exist before the step whose output is checked.
 */
#include "kgamecelldebug.h"
#include "kgameplayerdebug.h"
#include "kgameunitdebug.h"
#include "mapfixture.h"
#include "worldfixture.h"

#include "cell.h"
#include "facility.h"
#include "mobileunit.h"
#include "productionplugin.h"
#include "vornashot.h"
#include "player.h"
#include "speciestheme.h"
#include "vornamap.h"

#include "harness/debugcapture.h"

#include <libkdegamesprivate/kgame/kgame.h>

#include <QGroupBox>
#include <QLabel>
#include <QTest>
#include <QLayout>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

namespace {

class Game : public KGame
{
protected:
    // Player input is turned down; the tests need the game just for its player list and for
    // passing property messages.
    bool playerInput(QDataStream&, KPlayer*) override { return false; }
};

// Reads the titles in layout order, which is the order seen on screen, where findChildren() would
// follow the object tree. The page's first layout item must be the row of boxes, and that row must
// hold nothing but group boxes, since the cast is not checked.
QStringList boxTitles(QWidget& page)
{
    QStringList titles;
    QLayout* row = page.layout()->itemAt(0)->layout();
    for (int i = 0; i < row->count(); i++)
        titles << static_cast<QGroupBox*>(row->itemAt(i)->widget())->title();
    return titles;
}

} // namespace

TEST(KGamePlayerDebug, OneBoxPerPlayerInOrder)
{
    KGamePlayerDebug page;
    // A refresh without a game has to leave the page empty.
    page.findChild<QPushButton*>(QStringLiteral("updateButton"))->click();
    EXPECT_TRUE(page.findChildren<QGroupBox*>().isEmpty());

    Game game;
    Player* first = new Player();
    first->setName(QStringLiteral("Ann"));
    // The first player alone gets a theme, so one page shows both the filled texts and the initial
    // ones.
    first->setSpeciesTheme(new SpeciesTheme(QString(), QColor(255, 0, 128)));
    Player* second = new Player();
    second->setName(QStringLiteral("Bob"));
    game.addPlayer(first);
    game.addPlayer(second);
    page.setGame(&game);
    EXPECT_EQ(boxTitles(page), (QStringList{QStringLiteral("Ann"), QStringLiteral("Bob")}));
    QList<QGroupBox*> boxes = page.findChildren<QGroupBox*>();
    EXPECT_EQ(boxes[0]->findChild<QLabel*>(QStringLiteral("teamColor"))->text(),
              QStringLiteral("Teamcolor (RGB): 255,0,128"));
    // No species theme yet: the first texts stay.
    EXPECT_EQ(boxes[1]->findChild<QLabel*>(QStringLiteral("species"))->text(),
              QStringLiteral("Species Identifier: Unknown"));
    EXPECT_EQ(boxes[1]->findChild<QLabel*>(QStringLiteral("teamColor"))->text(),
              QStringLiteral("Teamcolor (RGB): 0,0,0"));

    // A late player stands at the right; names are written again.
    Player* third = new Player();
    third->setName(QStringLiteral("Cy"));
    game.addPlayer(third);
    // A player's name is a clean-policy property: it changes when its
    // message comes back through the game.
    first->setName(QStringLiteral("Ann2"));
    // Runs the event loop until the new name has arrived or the wait times out. The result is not
    // looked at here; a timeout shows up in the title comparison below.
    QTest::qWaitFor([&] { return first->name() == QLatin1String("Ann2"); });
    page.findChild<QPushButton*>(QStringLiteral("updateButton"))->click();
    EXPECT_EQ(boxTitles(page), (QStringList{QStringLiteral("Ann2"), QStringLiteral("Bob"), QStringLiteral("Cy")}));
    // Three boxes after several refreshes: the old ones are reused or replaced, not joined by
    // another set.
    EXPECT_EQ(page.findChildren<QGroupBox*>().count(), 3);
}

class CellDebugTest : public RegistryTest
{
protected:
    void SetUp() override
    {
        RegistryTest::SetUp();
        mTheme = registerEarth();
    }
    VornaGroundTheme* mTheme = nullptr;
};

TEST_F(CellDebugTest, RowsPerCellAndRefresh)
{
    KGameCellDebug page;
    QTreeWidget* cells = page.findChild<QTreeWidget*>(QStringLiteral("cellView"));
    QTreeWidget* items = page.findChild<QTreeWidget*>(QStringLiteral("itemView"));
    page.findChild<QPushButton*>(QStringLiteral("updateButton"))->click();
    EXPECT_EQ(cells->topLevelItemCount(), 0);
    {
        DebugCapture capture;
        page.setMap(nullptr);
        EXPECT_EQ(capture.linesWith(QStringLiteral("NULL pointer: map")).count(), 1);
    }

    VornaMap map;
    ASSERT_TRUE(map.createNewMap(10, 11, mTheme));
    page.setMap(&map);
    // One row per cell, 10 * 11 = 110.
    ASSERT_EQ(cells->topLevelItemCount(), 110);
    // The second coordinate runs fastest, so cell (x, y) is row x * 11 + y and row 11 is cell
    // (1,0).
    const QStringList expected = {QStringLiteral("0,0"), QStringLiteral("0,1"), QStringLiteral("0,2")};
    for (int i = 0; i < 3; i++) {
        QTreeWidgetItem* row = cells->topLevelItem(i);
        EXPECT_EQ(row->text(0) + QLatin1Char(',') + row->text(1), expected.at(i));
        EXPECT_EQ(row->text(2), QStringLiteral("GroundType is obsolete"));
        EXPECT_EQ(row->text(5), QStringLiteral("0"));
    }
    EXPECT_EQ(cells->topLevelItem(11)->text(0) + QLatin1Char(',') + cells->topLevelItem(11)->text(1),
              QStringLiteral("1,0"));
    // An empty cell selected: the item list stays empty.
    cells->setCurrentItem(cells->topLevelItem(0));
    EXPECT_EQ(items->topLevelItemCount(), 0);

    // A second map call lists every cell twice.
    page.setMap(&map);
    EXPECT_EQ(cells->topLevelItemCount(), 220);
}

// Units of the world tests have no model, and so no plugins: this plant
// carries its production plugin itself.
class PlantWithQueue : public Facility
{
public:
    PlantWithQueue(const UnitProperties* prop, Player* owner, VornaCanvas* canvas)
        : Facility(prop, owner, canvas), mProduction(this)
    {
    }
    // The method is const but hands out a pointer through which the plugin can be changed, which
    // is why mProduction is mutable. Other plugin types are left to Facility.
    UnitPlugin* plugin(int pluginType) const override
    {
        return pluginType == UnitPlugin::Production ? &mProduction : Facility::plugin(pluginType);
    }
    ProductionPlugin* production() const { return &mProduction; }

private:
    mutable ProductionPlugin mProduction;
};

// The unit page on a small world of the test species, with a tall type
// (1 x 2 cells) and a plant that produces the land types.
class UnitDebugTest : public WorldFixture
{
protected:
    void SetUp() override
    {
        // The unit files must be in place before WorldFixture::SetUp() builds the world, or types
        // 5 and 9 would be missing from the species.
        const std::string dir = mXdg.dataDir(1) + "/vorna/themes/species/testers/";
        writeTestFile(dir + "units/tall/index.unit",
                      "[Vorna Unit]\nId=5\nUnitWidth=1\nUnitHeight=2\nHealth=80\n[Vorna Mobile Unit]\nSpeed=2\n"
                      "RotationSpeed=45\n");
        writeTestFile(dir + "units/plant/index.unit",
                      "[Vorna Unit]\nId=9\nIsFacility=true\nUnitWidth=2\nUnitHeight=2\nHealth=200\n"
                      "[Vorna Facility]\nConstructionSteps=0\n[ProductionPlugin]\nProducerList=0\n");
        WorldFixture::SetUp();
        mUnits = mPage.findChild<QTreeWidget*>(QStringLiteral("unitView"));
        mWaypoints = mPage.findChild<QListWidget*>(QStringLiteral("waypointList"));
        // production(), inRange(), collisions() and cells() pick their list by its position here,
        // so this order and their indices must change together.
        mSideLists = {mPage.findChild<QTreeWidget*>(QStringLiteral("productionView")),
                      mPage.findChild<QTreeWidget*>(QStringLiteral("inRangeView")),
                      mPage.findChild<QTreeWidget*>(QStringLiteral("collisionView")),
                      mPage.findChild<QTreeWidget*>(QStringLiteral("cellView"))};
    }

    void TearDown() override
    {
        // The page goes before the world it shows.
        mPage.setGame(nullptr);
        WorldFixture::TearDown();
    }

    // Builds the unit by hand because it has to be a PlantWithQueue. The id is fixed at 800, so a
    // test can have one plant; a second would clash in the id lookup.
    PlantWithQueue* plant(int owner, float x, float y)
    {
        auto* unit = new PlantWithQueue(player(owner)->speciesTheme()->unitProperties(9), player(owner), mCanvas);
        unit->setId(800);
        unit->moveBy(x, y, 0.0f);
        player(owner)->addUnit(unit);
        return unit;
    }

    void update() { mPage.findChild<QPushButton*>(QStringLiteral("updateButton"))->click(); }

    // Finds the row by the exact text of the id column. Returns null when there is no such row and
    // also when several match, so a doubled row fails the caller's check.
    QTreeWidgetItem* rowOf(const Unit* unit) const
    {
        const QList<QTreeWidgetItem*> rows =
            mUnits->findItems(QString::number(unit->id()), Qt::MatchExactly, 0);
        return rows.count() == 1 ? rows.first() : nullptr;
    }

    // For a unit without a row this clears the current item.
    void select(const Unit* unit) { mUnits->setCurrentItem(rowOf(unit)); }

    // A side list's rows, each as its columns joined by "|".
    static QStringList rows(const QTreeWidget* list)
    {
        // Columns are counted on the list, not the item, so an empty last column leaves a trailing
        // bar: a message row in a two-column list reads "No unit collisions for 7|".
        QStringList result;
        for (int i = 0; i < list->topLevelItemCount(); i++) {
            QStringList columns;
            for (int c = 0; c < list->columnCount(); c++)
                columns << list->topLevelItem(i)->text(c);
            result << columns.join(QLatin1Char('|'));
        }
        return result;
    }
    QStringList production() const { return rows(mSideLists[0]); }
    QStringList inRange() const { return rows(mSideLists[1]); }
    QStringList collisions() const { return rows(mSideLists[2]); }
    QStringList cells() const { return rows(mSideLists[3]); }
    QStringList waypoints() const
    {
        QStringList result;
        for (int i = 0; i < mWaypoints->count(); i++)
            result << mWaypoints->item(i)->text();
        return result;
    }
    bool sideListsEmpty() const
    {
        // Covers the waypoints as well as the four tree lists.
        bool empty = mWaypoints->count() == 0;
        for (const QTreeWidget* list : mSideLists)
            empty = empty && list->topLevelItemCount() == 0;
        return empty;
    }

    // Lives as long as the fixture object and so outlasts TearDown(), where the world goes; hence
    // the page has to let go of the game there first.
    KGameUnitDebug mPage;
    QTreeWidget* mUnits = nullptr;
    QListWidget* mWaypoints = nullptr;
    QList<QTreeWidget*> mSideLists;
};

TEST_F(UnitDebugTest, OneRowPerUnitWithItsThirteenColumns)
{
    // Without a game the page stays empty.
    update();
    EXPECT_EQ(mUnits->topLevelItemCount(), 0);
    // Shots get no row.
    ASSERT_NE(mCanvas->createNewItem(150, player(0), ItemType(VornaShot::ShotExplosion, 0, 0),
                                     VnVector3(10, 10, 0)),
              nullptr);
    // Setting the game already refreshes, so the shot on the canvas has had its chance to appear.
    mPage.setGame(mGame.get());
    EXPECT_EQ(mUnits->topLevelItemCount(), 0);

    Unit* tall = unitAt(1, 5, 96, 48);
    // A unit of no player: Owner 0.
    auto* orphan = new MobileUnit(player(0)->speciesTheme()->unitProperties(2), nullptr, mCanvas);
    orphan->setId(900);
    orphan->moveBy(300.0f, 200.0f, 0.0f);
    // The page does not pick up new units by itself; rows for them need a refresh.
    update();
    ASSERT_EQ(mUnits->topLevelItemCount(), 2);
    QStringList headers;
    for (int c = 0; c < mUnits->columnCount(); c++)
        headers << mUnits->headerItem()->text(c);
    EXPECT_EQ(headers, QStringList({"Id", "Owner", "RTTI", "X", "Y", "Z", "Work", "Name", "Health", "Speed", "Width",
                                    "Height", "BoundingRect"}));
    // At 48 per cell, 1 x 2 cells give width 48 and height 96, and the last column is x, y, width,
    // height. Speed reads 0 although the unit file says 2.
    const QStringList tallRow = {QString::number(tall->id()),
                                 QString::number(player(1)->id()),
                                 "205",
                                 "96",
                                 "48",
                                 "0",
                                 QString::number(tall->work()),
                                 tall->name(),
                                 "80",
                                 "0",
                                 "48",
                                 "96",
                                 "96,48,48,96"};
    ASSERT_NE(rowOf(tall), nullptr);
    for (int c = 0; c < 13; c++)
        EXPECT_EQ(rowOf(tall)->text(c), tallRow.at(c)) << c;
    ASSERT_NE(rowOf(orphan), nullptr);
    EXPECT_EQ(rowOf(orphan)->text(1), QStringLiteral("0"));
    EXPECT_EQ(rowOf(orphan)->text(12), QStringLiteral("300,200,48,48"));
    // Rows sort on the id as numbers.
    EXPECT_EQ(mUnits->topLevelItem(1), rowOf(orphan));
}

TEST_F(UnitDebugTest, TwoUnitsWithOneIdGiveOneRow)
{
    Unit* first = unitAt(0, 2, 48, 48);
    Unit* second = unitAt(1, 2, 480, 480);
    // Both units are of type 2, so the owner column tells which one kept the row: the first, of
    // player 0.
    second->setId(first->id());
    DebugCapture capture;
    mPage.setGame(mGame.get());
    EXPECT_EQ(mUnits->topLevelItemCount(), 1);
    EXPECT_EQ(mUnits->topLevelItem(0)->text(1), QString::number(player(0)->id()));
    EXPECT_EQ(capture.linesWith(QStringLiteral("ERROR: Cannot double-add id %1").arg(first->id())).count(), 1);
}

TEST_F(UnitDebugTest, SideListsOfTheSelectedUnit)
{
    // The local variable hides the method of the same name, hence this->.
    PlantWithQueue* plant = this->plant(0, 480, 480);
    ProductionPlugin* queue = plant->production();
    // Queued as 2, 5, 2: the expected rows number the entries from 1, then give the type, and the
    // repeated type keeps an entry of its own.
    ASSERT_TRUE(queue->addProduction(ProductionPlugin::ProduceUnit, 2));
    ASSERT_TRUE(queue->addProduction(ProductionPlugin::ProduceUnit, 5));
    ASSERT_TRUE(queue->addProduction(ProductionPlugin::ProduceUnit, 2));
    Unit* tall = unitAt(0, 5, 96, 48);
    tall->addWaypoint(QPoint(10, 20));
    tall->addWaypoint(QPoint(300, 40));
    // Both on the tall one's cells; only the second holds its centre.
    Unit* edge = unitAt(0, 2, 96, 96);
    Unit* centre = unitAt(1, 2, 96, 72);
    Unit* lonely = unitAt(1, 2, 960, 960);
    mPage.setGame(mGame.get());

    // Stays open over all the selections below, so the last check proves that none of them wrote a
    // message.
    DebugCapture capture;
    select(plant);
    EXPECT_EQ(production(), QStringList({"1|2|Ready", "2|5|Ready", "3|2|Ready"}));
    EXPECT_TRUE(waypoints().isEmpty());
    // 480 / 48 = 10, and a plant of 2 x 2 cells reaches to 11 in both directions.
    EXPECT_EQ(cells(), QStringList({"10|10", "10|11", "11|10", "11|11"}));

    select(tall);
    EXPECT_EQ(waypoints(), QStringList({"x=10 y=20", "x=300 y=40"}));
    EXPECT_TRUE(production().isEmpty());
    EXPECT_EQ(inRange(), QStringList{QStringLiteral("No units in range for unit %1|").arg(tall->id())});
    EXPECT_EQ(collisions(), QStringList({QStringLiteral("%1|False").arg(edge->id()),
                                         QStringLiteral("%1|True").arg(centre->id())}));
    EXPECT_EQ(cells(), QStringList({"2|1", "2|2"}));

    select(lonely);
    EXPECT_EQ(collisions(), QStringList{QStringLiteral("No unit collisions for %1|").arg(lonely->id())});
    EXPECT_EQ(inRange(), QStringList{QStringLiteral("No units in range for unit %1|").arg(lonely->id())});

    // No row: every list empty, without a message.
    mUnits->setCurrentItem(nullptr);
    EXPECT_TRUE(sideListsEmpty());
    EXPECT_TRUE(capture.lines().isEmpty()) << capture.lines().join(QLatin1Char('\n')).toStdString();
}

TEST_F(UnitDebugTest, ADeletedUnitsRowFindsNoUnit)
{
    Unit* tank = unitAt(0, 2, 96, 96);
    // Gives the unit something to show, so that a list still read from it would not be empty.
    tank->addWaypoint(QPoint(1, 2));
    Unit* other = unitAt(1, 2, 480, 480);
    mPage.setGame(mGame.get());
    // Taken now, since the unit cannot be asked once it is deleted.
    const unsigned long id = tank->id();
    // Fills some lists first; that they are empty afterwards then shows they were cleared for the
    // missing unit.
    select(other);
    EXPECT_FALSE(sideListsEmpty());
    delete tank;
    // The row stays until the next refresh; selecting it reads nothing of
    // the unit that is gone.
    DebugCapture capture;
    // value(0) gives null if the row had gone, which would select nothing and fail the message
    // count.
    mUnits->setCurrentItem(mUnits->findItems(QString::number(id), Qt::MatchExactly, 0).value(0));
    // Five messages, matching the five side lists: waypoints, production, range, collisions and
    // cells.
    EXPECT_EQ(capture.linesWith(QStringLiteral("] id %1 not found").arg(id)).count(), 5);
    EXPECT_TRUE(sideListsEmpty());
    EXPECT_EQ(mUnits->topLevelItemCount(), 2);
    update();
    EXPECT_EQ(mUnits->topLevelItemCount(), 1);
}

TEST_F(UnitDebugTest, APropertyChangeRewritesItsRowOnce)
{
    Unit* tank = unitAt(0, 2, 96, 96);
    mPage.setGame(mGame.get());
    // The button refreshes when it goes down, before it is let go.
    Unit* late = unitAt(0, 2, 480, 480);
    QPushButton* button = mPage.findChild<QPushButton*>(QStringLiteral("updateButton"));
    // Pressing alone must already bring the second row, so a refresh tied to the full click would
    // fail here.
    QTest::mousePress(button, Qt::LeftButton);
    EXPECT_EQ(mUnits->topLevelItemCount(), 2);
    QTest::mouseRelease(button, Qt::LeftButton);
    update();

    // Each rewrite of the row writes its name over the mark.
    int rewrites = 0;
    // QTreeWidget sends itemChanged only when a text really changes. Writing the same name again
    // would go unnoticed, so the mark is put in its place and the next rewrite has to replace it.
    const QString mark = QStringLiteral("-");
    QObject::connect(mUnits, &QTreeWidget::itemChanged, [&](QTreeWidgetItem* item, int column) {
        // Setting the mark sends itemChanged as well, from inside this handler; without the test
        // on the mark it would count itself and call itself again.
        if (column != 7 || item->text(7) == mark)
            return;
        rewrites++;
        item->setText(7, mark);
    });
    rowOf(tank)->setText(7, mark);
    tank->setHealth(70);
    EXPECT_EQ(rewrites, 1);
    EXPECT_EQ(rowOf(tank)->text(8), QStringLiteral("70"));

    // Position is no property: it shows with the next property change.
    tank->moveBy(48.0f, 0.0f, 0.0f);
    EXPECT_EQ(rowOf(tank)->text(3), QStringLiteral("96"));
    tank->setHealth(60);
    EXPECT_EQ(rewrites, 2);
    EXPECT_EQ(rowOf(tank)->text(3), QStringLiteral("144"));
    // The other unit's health is untouched by the two changes to the tank.
    EXPECT_EQ(rowOf(late)->text(8), QStringLiteral("100"));

    // A unit that came after the refresh has no row and changes nothing.
    Unit* later = unitAt(0, 2, 960, 960);
    DebugCapture capture;
    // In contrast to a unit without an owner, a player's unit that merely lacks a row is passed
    // over without a message.
    later->setHealth(10);
    EXPECT_EQ(rowOf(later), nullptr);
    EXPECT_EQ(rewrites, 2);
    EXPECT_TRUE(capture.lines().isEmpty());
}

TEST_F(UnitDebugTest, AChangeOfAUnitNoPlayerOwnsIsReported)
{
    auto* orphan = new MobileUnit(player(0)->speciesTheme()->unitProperties(2), nullptr, mCanvas);
    orphan->setId(900);
    // The orphan is on the canvas before this refresh; what fails later is finding the unit when
    // its property changes.
    mPage.setGame(mGame.get());
    DebugCapture capture;
    orphan->setHealth(5);
    EXPECT_EQ(capture.linesWith(QStringLiteral("WARNING: [")).filter(QStringLiteral("] unit not found")).count(), 1);
    // Without a game, changes are not looked at.
    mPage.setGame(nullptr);
    orphan->setHealth(4);
    // The same capture is still running, so a count that stays at 1 means the second change was
    // not reported.
    EXPECT_EQ(capture.linesWith(QStringLiteral("unit not found")).count(), 1);
}
