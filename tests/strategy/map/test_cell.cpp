/*
 * Checks how a single map cell stores its land and water amounts, how those amounts decide whether
 * a unit may enter, and how its item list treats the pointers it is given. A global environment
 * installs the item-list handler before the first test and removes it after the last, so each test
 * can create cells as plain locals. The amount rules run from a parameter table, and the error
 * lines are gathered by a DebugCapture that has to exist before the call under test.
 */
#include "cell.h"

#include "harness/debugcapture.h"
#include "vnglobal.h"
#include "vnitemlist.h"

#include <gtest/gtest.h>

namespace {

// Every game process has an item-list handler; cells' lists expect one.
class ItemListHandlerEnvironment : public testing::Environment
{
public:
    // initStatic() has to come first, since the handler is registered through mVnGlobal.
    void SetUp() override
    {
        VnGlobal::initStatic();
        mHandler = new VnItemListHandler();
        VnGlobal::mVnGlobal->setPointer(mHandler, GlobalItemListHandler);
    }
    void TearDown() override
    {
        // The registration is cleared before the delete, so the global never points to a destroyed
        // handler.
        VnGlobal::mVnGlobal->setPointer(nullptr, GlobalItemListHandler);
        delete mHandler;
    }

private:
    VnItemListHandler* mHandler = nullptr;
};

// Runs during static initialization, before the tests start. GoogleTest takes ownership of the
// environment and deletes it, so nothing here may.
const testing::Environment* const itemListHandlerEnvironment =
    testing::AddGlobalTestEnvironment(new ItemListHandlerEnvironment);

// A unit type as the movement rule asks it.
struct FakeProperties {
    bool land;
    bool water;
    bool canGoOnLand() const { return land; }
    bool canGoOnWater() const { return water; }
};

// The first pair is passed to makeCell(), the second is what the cell must hold afterwards.
// makeCell() takes unsigned chars, so inputs must stay within 0 to 255.
struct AmountCase {
    int land;
    int water;
    int storedLand;
    int storedWater;
    bool error;
};

class CellAmounts : public testing::TestWithParam<AmountCase>
{
};

TEST_P(CellAmounts, MakeCellKeepsValidPairsAndTurnsOthersIntoWater)
{
    const AmountCase c = GetParam();
    Cell cell;
    DebugCapture capture;
    cell.makeCell(c.land, c.water);
    const QStringList errors = capture.linesWith("ERROR:");
    EXPECT_EQ(cell.amountOfLand(), c.storedLand);
    EXPECT_EQ(cell.amountOfWater(), c.storedWater);
    if (c.error) {
        ASSERT_EQ(errors.count(), 1);
        const QString text = QString("amountOfLand(==%1) + amountOfWater(==%2) != 255").arg(c.land).arg(c.water);
        EXPECT_TRUE(errors.first().endsWith(
            report("ERROR", "void Cell::makeCell(unsigned char, unsigned char)", text)))
            << errors.first().toStdString();
    } else {
        EXPECT_TRUE(errors.isEmpty());
    }
}

// Only sums of exactly 255 are kept. The sums 0, 510 and 300 each give one error and leave the
// cell as full water, 0 and 255.
INSTANTIATE_TEST_SUITE_P(Table, CellAmounts,
                         testing::Values(AmountCase{128, 127, 128, 127, false}, AmountCase{127, 128, 127, 128, false},
                                         AmountCase{255, 0, 255, 0, false}, AmountCase{0, 255, 0, 255, false},
                                         AmountCase{0, 0, 0, 255, true}, AmountCase{255, 255, 0, 255, true},
                                         AmountCase{200, 100, 0, 255, true}));

TEST(Cell, NewCellIsEmptyWaterWithUnregisteredList)
{
    Cell cell;
    EXPECT_EQ(cell.x(), 0);
    EXPECT_EQ(cell.y(), 0);
    // A fresh cell holds 0 and 0, a pair that makeCell() would refuse. It still behaves as water,
    // because its land amount is below 128.
    EXPECT_EQ(cell.amountOfLand(), 0);
    EXPECT_EQ(cell.amountOfWater(), 0);
    EXPECT_TRUE(cell.items()->isEmpty());
    EXPECT_FALSE(cell.isLand());
    const FakeProperties waterOnly{false, true};
    EXPECT_TRUE(cell.canGo(&waterOnly));
    cell.setPos(7, 3);
    EXPECT_EQ(cell.x(), 7);
    EXPECT_EQ(cell.y(), 3);
}

TEST(Cell, CanGoAsksTheLandRuleFrom128)
{
    const FakeProperties landOnly{true, false};
    const FakeProperties facility{true, false};
    Cell cell;
    cell.makeCell(128, 127);
    EXPECT_TRUE(cell.canGo(&landOnly));
    EXPECT_TRUE(cell.canGo(&facility));
    cell.makeCell(127, 128);
    EXPECT_FALSE(cell.canGo(&landOnly));
    EXPECT_FALSE(cell.canGo(&facility));
}

TEST(Cell, CanGoWithoutPropertiesFailsWithOneErrorPerCall)
{
    Cell cell;
    cell.makeCell(255, 0);
    DebugCapture capture;
    EXPECT_FALSE(cell.canGo((const FakeProperties*)nullptr));
    EXPECT_FALSE(cell.canGo((const FakeProperties*)nullptr));
    const QStringList errors = capture.linesWith("NULL unit properties");
    ASSERT_EQ(errors.count(), 2);
    EXPECT_TRUE(errors.first().endsWith(report("ERROR", "bool Cell::canGo(const UnitProperties*) const", "NULL unit properties")));
}

TEST(Cell, MoveCostIsAlwaysZero)
{
    Cell cell;
    for (int land : {0, 127, 128, 255}) {
        // The water amount completes the sum to 255, so each pair is valid and is stored as given,
        // on both sides of the 127/128 border.
        cell.makeCell(land, 255 - land);
        EXPECT_EQ(cell.moveCost(), 0);
    }
}

TEST(Cell, DestroyingACellLeavesItsItemsAlone)
{
    // Items are never dereferenced by the list; any address stands in for one.
    int sentinel = 42;
    VornaItem* item = reinterpret_cast<VornaItem*>(&sentinel);
    {
        Cell cell;
        cell.items()->append(item);
        // The same pointer is added twice on purpose: the list counts duplicates and doesn't merge
        // them.
        cell.items()->append(item);
        EXPECT_EQ(cell.items()->count(), 2);
    }
    EXPECT_EQ(sentinel, 42);
}

} // namespace
