// The GL tooltip: its update period, its item and where it is placed.
#include "vngltooltip.h"
#include "vnglobal.h"
#include "vornaconfig.h"
#include "vornaitem.h"

#include "harness/debugcapture.h"

#include <gtest/gtest.h>

namespace {

// A bare item for the tooltip tests. Its rtti of 150 is the number that ItemTextFollowsTheCreator
// looks for at the start of the tip text.
class Shot : public VornaItem
{
public:
    Shot() : VornaItem(nullptr, nullptr, nullptr) {}
    int rtti() const override { return 150; }
    const QColor* teamColor() const override { return nullptr; }
};

TEST(VnGLToolTip, RefusesShortPeriods)
{
    VnGLToolTip tip(nullptr);
    EXPECT_EQ(tip.updatePeriod(), 300);
    for (int period : {1, 0, -5}) {
        // A new capture for each period, so each refusal must give exactly one message of its own.
        DebugCapture capture;
        tip.setUpdatePeriod(period);
        EXPECT_EQ(capture.lines(), QStringList({report("ERROR", "void VnGLToolTip::setUpdatePeriod(int)",
                                                       "period must be greater than 1")
                                                    .prepend("test_vngltooltip: ")}));
        EXPECT_EQ(tip.updatePeriod(), 300);
    }
    // The smallest accepted period is 2, because the check is "greater than 1".
    tip.setUpdatePeriod(2);
    EXPECT_EQ(tip.updatePeriod(), 2);
}

TEST(VnGLToolTip, ItemTextFollowsTheCreator)
{
    VnGLToolTip tip(nullptr);
    Shot shot;
    tip.setToolTipCreator(2);
    tip.setItem(&shot);
    EXPECT_TRUE(tip.text().startsWith(QStringLiteral("Rtti: 150\n")));
    tip.setToolTipCreator(0);
    // The test calls slotUpdate() after each change of creator, before it relies on the text
    // again.
    tip.slotUpdate();
    EXPECT_TRUE(tip.text().isNull()) << "the Basic creator has nothing to say about a shot";
    tip.setToolTipCreator(2);
    tip.slotUpdate();
    Shot other;
    // Unsetting an item that is not the current one must change nothing, so a late call for
    // another item cannot clear the tip.
    tip.unsetItem(&other);
    EXPECT_EQ(tip.item(), &shot);
    tip.unsetItem(&shot);
    EXPECT_EQ(tip.item(), nullptr);
    EXPECT_TRUE(tip.text().isNull());
    DebugCapture capture;
    // The tip was built with a null view, so the time-out reports mView and shows nothing.
    tip.slotTimeOut();
    EXPECT_EQ(capture.linesWith("NULL pointer: mView").count(), 1);
    EXPECT_FALSE(tip.showTip());
}

TEST(VnGLToolTip, Placement)
{
    const struct {
        int x, tw, left, wrap;
    } horizontal[] = {{20, 50, 35, 165}, {180, 50, 115, 50}, {150, 160, 165, 35}, {60, 160, 0, 45}};
    for (const auto& c : horizontal) {
        int left = -1, wrap = -1;
        VnGLToolTip::horizontalPlace(c.x, 200, c.tw, &left, &wrap);
        EXPECT_EQ(left, c.left) << c.x << " " << c.tw;
        EXPECT_EQ(wrap, c.wrap) << c.x << " " << c.tw;
    }
    // The expected top counts from the lower edge and keeps 15 from the cursor: y 10 gives 100 -
    // 10 - 15 = 75. At y 90 there is no room below, so the tip goes above: 100 - 90 + 15 + 20 =
    // 45.
    const struct {
        int y, th, top;
    } vertical[] = {{10, 20, 75}, {90, 20, 45}, {40, 80, 45}, {60, 80, 135}};
    for (const auto& c : vertical)
        EXPECT_EQ(VnGLToolTip::verticalPlace(c.y, 100, c.th), c.top) << c.y << " " << c.th;
}

} // namespace
