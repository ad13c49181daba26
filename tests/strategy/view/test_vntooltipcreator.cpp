// Tooltip creators and their factory.
#include "vntooltipcreator.h"
#include "vntooltipcreatorfactory.h"
#include "vornaitem.h"

#include "harness/debugcapture.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// An item that is not a unit, as a shot is.
class ShotLike : public VornaItem
{
public:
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

    DebugCapture capture;
    factory.registerTipCreator(1, QStringLiteral("Other"));
    EXPECT_EQ(factory.tipCreatorName(1), QStringLiteral("Extended Tooltips"));
    EXPECT_EQ(capture.lines(),
              QStringList({report("ERROR", "void VnToolTipCreatorFactory::registerTipCreator(int, const QString&)",
                                  "type=1 already registered!")
                               .prepend("test_vntooltipcreator: ")}));
}

TEST(VnToolTipCreatorFactory, CreatorsByIdAndUnknownIds)
{
    VnToolTipCreatorFactory factory;
    std::unique_ptr<VnToolTipCreator> basic(factory.tipCreator(0));
    std::unique_ptr<VnToolTipCreator> extended(factory.tipCreator(1));
    std::unique_ptr<VnToolTipCreator> debug(factory.tipCreator(2));
    EXPECT_TRUE(dynamic_cast<VnToolTipCreatorBasic*>(basic.get()));
    EXPECT_TRUE(dynamic_cast<VnToolTipCreatorExtended*>(extended.get()));
    EXPECT_TRUE(dynamic_cast<VnToolTipCreatorDebug*>(debug.get()));
    DebugCapture capture;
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
    EXPECT_TRUE(basic.createToolTip(&shot).isNull());
    EXPECT_TRUE(extended.createToolTip(&shot).isNull());
    EXPECT_EQ(debug.createToolTip(&shot), QStringLiteral("Rtti: 150\nPosition: (1.5,2,0.25)\nSize: (48,24)\n"
                                                         "Cells: \nVelocity: (0.5,0,-1)"));
    for (const VnToolTipCreator* c : {static_cast<VnToolTipCreator*>(&basic), static_cast<VnToolTipCreator*>(&extended),
                                      static_cast<VnToolTipCreator*>(&debug)})
        EXPECT_TRUE(c->createToolTip(nullptr).isNull());
}

} // namespace
