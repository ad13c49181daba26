// Tooltip creators and their factory.
#include "vntooltipcreator.h"
#include "vntooltipcreatorfactory.h"
#include "vornaitem.h"

#include "facility.h"
#include "harvesterplugin.h"
#include "productionplugin.h"
#include "unitplugin.h"

#include "harness/debugcapture.h"
#include "strategy/world/worldfixture.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// An item that is not a unit, as a shot is.
class ShotLike : public VornaItem
{
public:
    // The three base arguments stay null, so a ShotLike can be built without a theme, player or
    // canvas. Position, size and velocity are then set by hand in the test that uses it.
    ShotLike() : VornaItem(nullptr, nullptr, nullptr) {}
    int rtti() const override { return 150; }
    const QColor* teamColor() const override { return nullptr; }
};

TEST(VnToolTipCreatorFactory, IdsAndNames)
{
    VnToolTipCreatorFactory factory;
    EXPECT_EQ(factory.tipCreators(), QList<int>({0, 1, 2}));
    const struct {
        int id;
        const char* name;
    } cases[] = {{0, "Basic Tooltips"}, {1, "Extended Tooltips"}, {2, "Tooltips for debugging"}, {3, ""}};
    for (const auto& c : cases)
        EXPECT_EQ(factory.tipCreatorName(c.id), QString::fromLatin1(c.name)) << c.id;

    // The capture starts just before id 1 is registered a second time, so the list compared below
    // holds that one report. Comparing the whole list also makes an extra line fail. The name
    // check in between shows that the first registration wins.
    DebugCapture capture;
    factory.registerTipCreator(1, QStringLiteral("Other"));
    EXPECT_EQ(factory.tipCreatorName(1), QStringLiteral("Extended Tooltips"));
    // The expected line spells out the signature of registerTipCreator, so renaming it or changing
    // its parameter types breaks this test although the behaviour stays the same. The prefix
    // matches the name of this test.
    EXPECT_EQ(capture.lines(),
              QStringList({report("ERROR", "void VnToolTipCreatorFactory::registerTipCreator(int, const QString&)",
                                  "type=1 already registered!")
                               .prepend("test_vntooltipcreator: ")}));
}

TEST(VnToolTipCreatorFactory, CreatorsByIdAndUnknownIds)
{
    VnToolTipCreatorFactory factory;
    // The factory hands out raw pointers and the caller owns them. The unique_ptr deletes each
    // creator, so a factory that kept and reused one instance would end in a double delete here.
    std::unique_ptr<VnToolTipCreator> basic(factory.tipCreator(0));
    std::unique_ptr<VnToolTipCreator> extended(factory.tipCreator(1));
    std::unique_ptr<VnToolTipCreator> debug(factory.tipCreator(2));
    EXPECT_TRUE(dynamic_cast<VnToolTipCreatorBasic*>(basic.get()));
    EXPECT_TRUE(dynamic_cast<VnToolTipCreatorExtended*>(extended.get()));
    EXPECT_TRUE(dynamic_cast<VnToolTipCreatorDebug*>(debug.get()));
    DebugCapture capture;
    // An id without a creator still yields a usable object: 7 falls back to the extended creator
    // and logs one line, so callers need no null check for it.
    std::unique_ptr<VnToolTipCreator> unknown(factory.tipCreator(7));
    EXPECT_TRUE(dynamic_cast<VnToolTipCreatorExtended*>(unknown.get()));
    EXPECT_EQ(capture.linesWith("Unknown tooltip creator type 7").count(), 1);
}

TEST(VnToolTipCreator, ShotsAndNoItem)
{
    ShotLike shot;
    shot.moveBy(1.5f, 2.0f, 0.25f);
    shot.setSize(48, 24, 1.0f);
    shot.setVelocity(0.5f, 0.0f, -1.0f);
    VnToolTipCreatorBasic basic;
    VnToolTipCreatorExtended extended;
    VnToolTipCreatorDebug debug;
    // isNull is stricter than isEmpty: for an item that is not a unit these two creators return a
    // null string, not one with zero characters.
    EXPECT_TRUE(basic.createToolTip(&shot).isNull());
    EXPECT_TRUE(extended.createToolTip(&shot).isNull());
    // The item starts at the origin, so moveBy(1.5, 2, 0.25) gives the position itself. The size
    // line shows width and height but not the depth of 1, and the cell line stays empty after its
    // colon. The fractions 0.5, 0.25 and 1.5 are exact in binary, which keeps the text free of
    // rounding digits.
    EXPECT_EQ(debug.createToolTip(&shot), QStringLiteral("Rtti: 150\nPosition: (1.5,2,0.25)\nSize: (48,24)\n"
                                                         "Cells: \nVelocity: (0.5,0,-1)"));
    // The casts give the three pointers one common type; a braced list of three different pointer
    // types could not be deduced.
    for (const VnToolTipCreator* c : {static_cast<VnToolTipCreator*>(&basic), static_cast<VnToolTipCreator*>(&extended),
                                      static_cast<VnToolTipCreator*>(&debug)})
        EXPECT_TRUE(c->createToolTip(nullptr).isNull());
}

// Harvesters of each kind, one without room, a facility that takes three construction steps
// and a built works that produces the scout and researches a technology.
class UnitToolTips : public WorldFixture
{
protected:
    // The species files are written before makeWorld, and technologies and models are loaded
    // afterwards from the theme of player 0. The ids in the files are the type numbers that the
    // tests pass to unitOnCell and addProduction, so the two must change together.
    void SetUp() override
    {
        const std::string dir = mXdg.dataDir(1) + "/vorna/themes/species/testers/";
        const std::string mobile = "[Vorna Mobile Unit]\nSpeed=1\nRotationSpeed=45\n";
        writeTestFile(dir + "units/miner/index.unit",
                      "[Vorna Unit]\nId=5\nName=Miner\nUnitWidth=1\nUnitHeight=1\nHealth=40\n" + mobile +
                          "[HarvesterPlugin]\nCanMineMinerals=true\nMaxResources=80\n");
        writeTestFile(dir + "units/oiler/index.unit",
                      "[Vorna Unit]\nId=6\nName=Oiler\nUnitWidth=1\nUnitHeight=1\nHealth=40\n" + mobile +
                          "[HarvesterPlugin]\nCanMineOil=true\nMaxResources=3\n");
        // Idler can mine neither minerals nor oil. Its tooltip therefore has no filling line, even
        // when resources are set on it.
        writeTestFile(dir + "units/idler/index.unit",
                      "[Vorna Unit]\nId=7\nName=Idler\nUnitWidth=1\nUnitHeight=1\nHealth=40\n" + mobile +
                          "[HarvesterPlugin]\nMaxResources=10\n");
        // A harvester without room has no filling to show.
        writeTestFile(dir + "units/tiny/index.unit",
                      "[Vorna Unit]\nId=11\nName=Tiny\nUnitWidth=1\nUnitHeight=1\nHealth=5\n" + mobile +
                          "[HarvesterPlugin]\nCanMineMinerals=true\nMaxResources=0\n");
        writeTestFile(dir + "units/yard/index.unit",
                      "[Vorna Unit]\nId=8\nName=Yard\nIsFacility=true\nUnitWidth=1\nUnitHeight=1\nHealth=90\n"
                      "[Vorna Facility]\nConstructionSteps=3\n");
        // ProducerList=3 matches Producer=3 of the scout and of the Radar technology. That shared
        // number is what lets this facility take both as productions.
        writeTestFile(dir + "units/works/index.unit",
                      "[Vorna Unit]\nId=9\nName=Works\nIsFacility=true\nUnitWidth=1\nUnitHeight=1\nHealth=80\n"
                      "[Vorna Facility]\nConstructionSteps=0\n[ProductionPlugin]\nProducerList=3\n");
        // The mobile block comes last here because a key belongs to the section header above it.
        // Placed earlier, it would pull Producer and ProductionTime out of the [Vorna Unit]
        // section.
        writeTestFile(dir + "units/scout/index.unit",
                      "[Vorna Unit]\nId=10\nName=Scout\nUnitWidth=1\nUnitHeight=1\nHealth=20\nProducer=3\n"
                      "ProductionTime=8\n" + mobile);
        writeTestFile(dir + "index.technologies",
                      "[Technology_1]\nId=4\nName=Radar\nProducer=3\nProductionTime=3\n");
        makeWorld(16, 16, -1);
        player(0)->speciesTheme()->loadTechnologies();
        loadModels();
    }

    // Units get their plugins only with a model: each type takes the sample
    // tank's. Without a GL context the models keep no geometry.
    void loadModels()
    {
        const QString tank =
            qEnvironmentVariable("VN_DATA_DIR") + QStringLiteral("/vorna/themes/species/human/units/tank/unit.3ds");
        const QDir units(mSpeciesDir + QStringLiteral("units"));
        // The model file has to lie in the type's own folder before loadUnitModel runs in the loop
        // below. QFile::copy does not overwrite, which is no matter in folders that hold just the
        // index file.
        for (const QString& type : units.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            QFile::copy(tank, units.filePath(type + QStringLiteral("/unit.3ds")));
        SpeciesTheme* theme = player(0)->speciesTheme();
        for (unsigned long type : theme->allMobiles() + theme->allFacilities())
            theme->loadUnitModel(theme->unitProperties(type));
    }

    // Takes a cell and passes on the canvas point of its centre: cell 5 becomes 5 * 48 + 24 = 264.
    Unit* unitOnCell(unsigned long type, int x, int y)
    {
        return unitAt(0, type, x * 48.0f + 24.0f, y * 48.0f + 24.0f);
    }

    VnToolTipCreatorExtended mExtended;
    VnToolTipCreatorDebug mDebug;
};

TEST_F(UnitToolTips, WhatAUnitIsBusyWith)
{
    // The cast is unchecked and passes a null plugin through as null. The ASSERT_NE lines below
    // therefore have to come before the first use.
    const auto harvester = [](Unit* u) { return static_cast<HarvesterPlugin*>(u->plugin(UnitPlugin::Harvester)); };
    Unit* miner = unitOnCell(5, 1, 1);
    Unit* oiler = unitOnCell(6, 2, 1);
    Unit* idler = unitOnCell(7, 3, 1);
    Unit* tiny = unitOnCell(11, 4, 1);
    ASSERT_NE(harvester(miner), nullptr);
    ASSERT_NE(harvester(oiler), nullptr);
    ASSERT_NE(harvester(idler), nullptr);
    harvester(miner)->setResourcesMined(50);
    harvester(oiler)->setResourcesMined(2);
    harvester(idler)->setResourcesMined(5);

    auto* yard = static_cast<Facility*>(unitOnCell(8, 5, 5));
    yard->setConstructionStep(2);
    Unit* idleWorks = unitOnCell(9, 7, 5);
    Unit* producing = unitOnCell(9, 9, 5);
    Unit* researching = unitOnCell(9, 11, 5);
    // A facility is built once its last construction step is set.
    for (Unit* works : {idleWorks, producing, researching})
        static_cast<Facility*>(works)->setConstructionStep(0);
    const auto production = [](Unit* u) { return static_cast<ProductionPlugin*>(u->plugin(UnitPlugin::Production)); };
    ASSERT_NE(production(producing), nullptr);
    ASSERT_TRUE(production(producing)->addProduction(ProductionPlugin::ProduceUnit, 10));
    ASSERT_TRUE(production(researching)->addProduction(ProductionPlugin::ProduceTech, 4));
    // Progress counts calls of advance, so the number of calls is the numerator: five calls
    // against ProductionTime=8 give the scout 62.5%, and the single call below gives Radar one
    // third.
    for (int i = 0; i < 5; i++)
        production(producing)->advance(0);
    production(researching)->advance(0);

    // Fractions are cut: 50 of 80 is 62.5, 2 of 3 steps 66.7, 5 of 8 calls
    // 62.5, 1 of 3 calls 33.3.
    const struct {
        Unit* unit;
        const char* tip;
    } cases[] = {
        {miner, "Miner\nHealth: 40\nMineral filling: 62%"},
        {oiler, "Oiler\nHealth: 40\nOil filling: 66%"},
        {idler, "Idler\nHealth: 40"},
        {tiny, "Tiny\nHealth: 5\nMineral filling: 0%"},
        {yard, "Yard\nHealth: 90\n66% constructed"},
        {idleWorks, "Works\nHealth: 80"},
        {producing, "Works\nHealth: 80\nProducing: Scout (62%)"},
        {researching, "Works\nHealth: 80\nResearching: Radar (33%)"},
    };
    // Whole strings are compared, so the idler and idle works cases also prove that no third line
    // appears when there is nothing to report.
    for (const auto& c : cases)
        EXPECT_EQ(mExtended.createToolTip(c.unit), QString::fromLatin1(c.tip)) << c.tip;
    // The debug tip ends with the same line.
    EXPECT_TRUE(mDebug.createToolTip(producing).endsWith(QStringLiteral("\nProducing: Scout (62%)")));
}

TEST_F(UnitToolTips, DebugShowsDestinationAndWaypoints)
{
    // Type 2 is not among the files written by SetUp; it comes with the world fixture.
    Unit* tank = unitOnCell(2, 1, 1);
    const QString still = mDebug.createToolTip(tank);
    EXPECT_TRUE(still.contains(QStringLiteral("\nTarget: None\nDestination: 0,0\nNo waypoints"))) << still.toStdString();
    // Waypoints are listed in the order they were added, as the plain points given here. The
    // endsWith check also shows that nothing follows them in the debug tip.
    tank->addWaypoint(QPoint(100, 200));
    tank->addWaypoint(QPoint(300, 40));
    const QString moving = mDebug.createToolTip(tank);
    EXPECT_TRUE(moving.endsWith(QStringLiteral("\nWaypoints: (100,200),(300,40)"))) << moving.toStdString();
}

} // namespace
