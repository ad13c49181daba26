// The order button: what it shows for units, actions and productions, its
// health bar, clicks and right clicks, the production wipe and its tooltips.
#include "../world/worldfixture.h"

#include "unitaction.h"
#include "unitproperties.h"
#include "vnaction.h"
#include "vnbutton.h"
#include "vnprogress.h"
#include "vntooltip.h"
#include "vornaorderbutton.h"

#include "harness/debugcapture.h"

#include <QApplication>
#include <QHelpEvent>
#include <QSignalSpy>
#include <QToolTip>

// Lets a QVariant carry a Unit pointer, so the selected unit can be read back from the signal spy
// with value<Unit*>(). It must stand at global scope, before that use.
Q_DECLARE_METATYPE(Unit*)

namespace {

// A unit whose health the test sets freely, also above its type's health.
class HealthUnit : public Unit
{
public:
    using Unit::Unit;
    // The value is returned without any limit. Setting the field emits nothing, so the tests send
    // signalUnitChanged themselves when the button should notice.
    unsigned long health() const override { return mFakeHealth; }
    // Starts at 1 because a button treats health 0 as a destroyed unit.
    unsigned long mFakeHealth = 1;
};

// Builds a small species of its own with three unit types, plus one action with a picture and one
// without. Units made through unit() belong to the fixture and live until TearDown.
class OrderButton : public WorldFixture
{
protected:
    void SetUp() override
    {
        WorldFixture::SetUp();
        // The files must be on disk before the theme reads its unit configurations, and unit() in
        // turn needs the properties read from them.
        const std::string dir = mXdg.dataDir(1) + "/vorna/themes/species/ordered/";
        writeTestFile(dir + "index.species", "[Vorna Species]\nIdentifier=Ordered\n");
        // The maximum healths 3, 0 and 100 serve the health bar cases: a fraction, a division by
        // zero to avoid, and plain percentages.
        writeTestFile(dir + "units/crate/index.unit", "[Vorna Unit]\nId=21\nName=Crate\nHealth=3\n");
        writeTestFile(dir + "units/ghost/index.unit", "[Vorna Unit]\nId=22\nName=Ghost\nHealth=0\n");
        writeTestFile(dir + "units/walker/index.unit", "[Vorna Unit]\nId=23\nName=Walker\nHealth=100\n");
        mTheme = std::make_unique<SpeciesTheme>(QString::fromStdString(dir), QColor(Qt::green));
        mTheme->readUnitConfigs(false);
        mPicture = QPixmap(40, 40);
        // A uniform grey makes the changed areas of the wipe readable from single pixels.
        mPicture.fill(QColor(100, 100, 100));
        // The action is given the address of the member picture, so the picture is filled first
        // and has to outlive the action.
        mProduce = std::make_unique<VnAction>(QStringLiteral("ActionProduce"), &mPicture, QStringLiteral("Produce"));
        mBare = std::make_unique<VnAction>(QStringLiteral("ActionBare"), nullptr, QStringLiteral("Bare"));
    }
    void TearDown() override
    {
        // The units were built from the theme's properties and on the canvas, so they are deleted
        // before either of them goes.
        for (Unit* u : mOwn)
            delete u;
        // The theme's data goes with the species statics the base resets.
        mTheme.reset();
        WorldFixture::TearDown();
    }

    HealthUnit* unit(unsigned long type, unsigned long health)
    {
        auto* u = new HealthUnit(mTheme->unitProperties(type), player(0), mCanvas);
        u->mFakeHealth = health;
        // The unit is constructed directly, so it takes its id from the canvas here; the tooltip
        // test prints that id.
        u->setId(mCanvas->nextItemId());
        mOwn.append(u);
        return u;
    }

    // Fills in everything a production button needs: what to do, the type to produce and the
    // factory, whose owner becomes the production owner. The factory may be null, which the
    // refusal test uses.
    VnSpecificAction production(int type, unsigned long id, Unit* factory)
    {
        VnSpecificAction a(mProduce.get());
        a.setType(type);
        a.setProductionId(id);
        a.setUnit(factory);
        return a;
    }

    // The text shown for a tooltip event at pos; empty when none is shown.
    QString tipAt(VornaOrderButton& b, const QPoint& pos)
    {
        QToolTip::hideText();
        // The event carries the position in the button's own coordinates as well as on the screen,
        // so callers must map points of inner widgets to the button first.
        QHelpEvent e(QEvent::ToolTip, pos, b.mapToGlobal(pos));
        // sendEvent delivers at once, so the text can be read on the next line without waiting for
        // a hover delay.
        QCoreApplication::sendEvent(&b, &e);
        return QToolTip::text();
    }

    std::unique_ptr<SpeciesTheme> mTheme;
    QList<Unit*> mOwn;
    QPixmap mPicture;
    std::unique_ptr<VnAction> mProduce;
    std::unique_ptr<VnAction> mBare;
};

TEST_F(OrderButton, HealthBarValues)
{
    // The bar shows health as a percentage of the type's maximum: 1 of 3 gives 33, and 120 of 100
    // is held at 100 with a warning. Health equal to the maximum gives no warning.
    struct Case {
        unsigned long type, health;
        int bar;
        bool warning;
    } cases[] = {
        {23, 75, 75, false},
        {21, 1, 33, false},
        {23, 120, 100, true},
        {22, 5, 0, true},   // a type without health gives an empty bar, nothing divided
        {23, 100, 100, false},
    };
    for (const Case& c : cases) {
        VornaOrderButton b;
        DebugCapture capture;
        b.setUnit(unit(c.type, c.health));
        const QStringList lines = capture.lines();
        EXPECT_EQ(b.type(), VornaOrderButton::ShowUnit);
        EXPECT_EQ(b.healthBar()->value(), c.bar) << c.type << " " << c.health;
        EXPECT_EQ(lines.filter(QStringLiteral("] health > possible health")).count(), c.warning ? 1 : 0)
            << c.type << " " << c.health;
    }
}

TEST_F(OrderButton, UnitButtonFollowsItsUnitOnly)
{
    QWidget top;
    VornaOrderButton b(&top);
    // isVisible is true only when the parents are shown too, so the top widget goes on screen
    // first.
    top.show();
    HealthUnit* shown = unit(23, 80);
    HealthUnit* other = unit(23, 50);
    b.setUnit(shown);
    EXPECT_TRUE(b.isVisible());
    EXPECT_TRUE(b.healthBar()->isVisible());

    // Both units have the same owner, so this signal reaches the button. It must compare the unit,
    // or the other one's death would clear it.
    other->mFakeHealth = 0;
    Q_EMIT player(0)->signalUnitChanged(other);
    EXPECT_EQ(b.unit(), shown);
    EXPECT_EQ(b.healthBar()->value(), 80);

    shown->mFakeHealth = 40;
    Q_EMIT player(0)->signalUnitChanged(shown);
    EXPECT_EQ(b.healthBar()->value(), 40);

    // Health 0 resets the button completely: type, unit and visibility.
    shown->mFakeHealth = 0;
    Q_EMIT player(0)->signalUnitChanged(shown);
    EXPECT_EQ(b.type(), VornaOrderButton::ShowNothing);
    EXPECT_EQ(b.unit(), nullptr);
    EXPECT_FALSE(b.isVisible());

    // Once reset, the owner's signals no longer reach the button.
    b.setAction(production(ActionStartUnitProduction, 21, shown));
    Q_EMIT player(0)->signalUnitChanged(shown);
    EXPECT_EQ(b.type(), VornaOrderButton::ShowAction);
}

TEST_F(OrderButton, SetUnitNullHidesAnActionButton)
{
    QWidget top;
    VornaOrderButton b(&top);
    top.show();
    b.setAction(production(ActionStartUnitProduction, 21, unit(23, 10)));
    EXPECT_TRUE(b.isVisible());
    EXPECT_FALSE(b.healthBar()->isVisible());
    EXPECT_EQ(b.productionId(), 21u);
    EXPECT_EQ(b.productionType(), int(VnSpecificAction::ProduceUnit));
    // The owner is taken from the action's unit, so it disappears together with the action below.
    EXPECT_EQ(b.productionOwner(), player(0));
    // A null unit clears the button even though it was showing an action and not a unit.
    b.setUnit(nullptr);
    EXPECT_EQ(b.type(), VornaOrderButton::ShowNothing);
    EXPECT_FALSE(b.action().isValid());
    EXPECT_FALSE(b.isVisible());
    EXPECT_EQ(b.productionId(), 0u);
    EXPECT_EQ(b.productionOwner(), nullptr);

    DebugCapture capture;
    VnSpecificAction bare(mBare.get());
    // Without a picture there is nothing to show, so the button reports it and stays hidden.
    b.setAction(bare);
    EXPECT_EQ(capture.lines().filter(QStringLiteral("] NULL pixmap for action ActionBare")).count(), 1);
    EXPECT_FALSE(b.isVisible());
}

TEST_F(OrderButton, ClicksAndRightClicks)
{
    Unit* factory = unit(23, 10);
    // A right click turns a start into the matching cancel. Placing and moving have no cancel and
    // stay silent, while the unknown type 55 also gives a message.
    struct Case {
        int type;
        int emitted;   // -1: nothing
    } cases[] = {
        {ActionStartUnitProduction, ActionCancelUnitProduction},
        {ActionStartTechResearch, ActionCancelTechResearch},
        {ActionPlace, -1},
        {ActionMove, -1},
        {55, -1},
    };
    for (const Case& c : cases) {
        VornaOrderButton b;
        b.setAction(production(c.type, 21, factory));
        QSignalSpy spy(&b, &VornaOrderButton::signalAction);
        DebugCapture capture;
        Q_EMIT b.pixmapButton()->rightClicked();
        const QStringList lines = capture.lines();
        // An assertion that ends the test, because first() on an empty spy must not be reached.
        ASSERT_EQ(spy.count(), c.emitted < 0 ? 0 : 1) << c.type;
        if (c.emitted >= 0) {
            const auto sent = spy.first().at(0).value<VnSpecificAction>();
            EXPECT_EQ(sent.type(), c.emitted);
            // The cancel keeps the production id and factory of the start action, so the receiver
            // knows what to cancel and where.
            EXPECT_EQ(sent.productionId(), 21u);
            EXPECT_EQ(sent.unit(), factory);
        }
        EXPECT_EQ(lines.filter(QStringLiteral("] Produce action, but invalid actionType: 55")).count(),
                  c.type == 55 ? 1 : 0);

        // A left click passes the action on unchanged.
        Q_EMIT b.pixmapButton()->clicked();
        // Counts both clicks: 0 + 1 where the right click was silent, 1 + 1 where it sent a
        // cancel.
        ASSERT_EQ(spy.count(), c.emitted < 0 ? 1 : 2);
        // The type is still the original one, so the right click sent a changed copy and left the
        // stored action alone.
        EXPECT_EQ(spy.last().at(0).value<VnSpecificAction>().type(), c.type);
    }

    // The spy looks up the signal's argument type by name, so the name has to be registered before
    // the spies are created.
    qRegisterMetaType<Unit*>("Unit*");
    VornaOrderButton b;
    QSignalSpy actions(&b, &VornaOrderButton::signalAction);
    QSignalSpy selects(&b, &VornaOrderButton::signalSelectUnit);
    {
        DebugCapture capture;
        Q_EMIT b.pixmapButton()->clicked();
        EXPECT_TRUE(capture.lines().contains(QStringLiteral("vorna (shared): WARNING: Invalid type \"ShowNothing\"")) ||
                    capture.lines().filter(QStringLiteral(": Invalid type \"ShowNothing\"")).count() == 1);
    }
    b.setUnit(factory);
    // A button that shows a unit has nothing to cancel, so a right click sends nothing; a left
    // click selects the unit.
    Q_EMIT b.pixmapButton()->rightClicked();
    EXPECT_EQ(actions.count(), 0);
    Q_EMIT b.pixmapButton()->clicked();
    ASSERT_EQ(selects.count(), 1);
    EXPECT_EQ(selects.first().at(0).value<Unit*>(), factory);
}

TEST_F(OrderButton, ProductionWipeByPixels)
{
    const QRgb plain = qRgb(100, 100, 100);
    const QRgb washed = qRgb(140, 140, 140);
    // One sample point lies in each quarter of the 40 by 40 picture. The wash retreats clockwise
    // from the top: 25 percent clears the upper right quarter, 50 percent the whole right half.
    struct Case {
        double percent;
        QRgb upperRight, upperLeft, lowerRight, lowerLeft;
    } cases[] = {
        {100, plain, plain, plain, plain},
        {25, plain, washed, washed, washed},
        {50, plain, washed, plain, washed},
        {0, washed, washed, washed, washed},
    };
    // One button serves all cases. The lower right is washed at 25 and plain again at 50, so each
    // step must start from the action's picture and not from the last result.
    VornaOrderButton b;
    b.setAction(production(ActionStartUnitProduction, 21, unit(23, 10)));
    for (const Case& c : cases) {
        b.advanceProduction(c.percent);
        const QImage shown = b.pixmapButton()->shownPixmap().toImage();
        // The fixed sample points are valid only for this size.
        ASSERT_EQ(shown.size(), QSize(40, 40));
        EXPECT_EQ(shown.pixel(30, 8), c.upperRight) << c.percent;
        EXPECT_EQ(shown.pixel(8, 8), c.upperLeft) << c.percent;
        EXPECT_EQ(shown.pixel(30, 32), c.lowerRight) << c.percent;
        EXPECT_EQ(shown.pixel(8, 32), c.lowerLeft) << c.percent;
    }
}

TEST_F(OrderButton, WipeRefusals)
{
    struct Case {
        const char* name;
        // A function instead of a ready action, so the units are created inside the loop.
        std::function<VnSpecificAction()> action;
        QString message;
    } cases[] = {
        {"invalid", [] { return VnSpecificAction(); }, QStringLiteral("] No action set")},
        {"no unit", [&] { return production(ActionStartUnitProduction, 21, nullptr); }, QStringLiteral("] NULL owner")},
        {"id 0", [&] { return production(ActionStartUnitProduction, 0, unit(23, 1)); },
         QStringLiteral("] invalid production id: 0")},
        {"no picture",
         [&] {
             VnSpecificAction a = production(ActionStartUnitProduction, 21, unit(23, 1));
             VnSpecificAction bare(mBare.get());
             bare.setType(a.type());
             bare.setProductionId(21);
             bare.setUnit(a.unit());
             return bare;
         },
         QStringLiteral("] NULL pixmap for action ActionBare")},
    };
    for (const Case& c : cases) {
        VornaOrderButton b;
        // A valid action first, so there is a picture on show that the refused wipe could spoil.
        b.setAction(production(ActionStartUnitProduction, 21, unit(23, 1)));
        const QImage before = b.pixmapButton()->shownPixmap().toImage();
        // Keep the shown picture: put the refused action in place without
        // showing a new one.
        VnSpecificAction refused = c.action();
        // action() is null for a default constructed action, so it is tested before its pixmap is
        // asked for.
        if (refused.action() && refused.action()->pixmap())
            b.setAction(refused);
        else {
            // Takes up the message that setting the action may give, so the capture below counts
            // just what advanceProduction reports.
            DebugCapture quiet;
            b.setAction(refused);
        }
        DebugCapture capture;
        b.advanceProduction(25);
        EXPECT_EQ(capture.lines().filter(c.message).count(), 1) << c.name;
        // A refused wipe must return before it draws, which leaves the picture identical pixel by
        // pixel.
        EXPECT_EQ(b.pixmapButton()->shownPixmap().toImage(), before) << c.name;
    }
}

TEST_F(OrderButton, ToolTips)
{
    QWidget top;
    top.resize(200, 100);
    VornaOrderButton b(&top);
    HealthUnit* u = unit(23, 75);
    {
        DebugCapture quiet;   // the test species has no overview pictures
        b.setUnit(u);
    }
    // Set after setUnit, so that the picture part has an area to point at.
    b.setPixmap(mPicture);
    top.show();
    b.adjustSize();
    // Lets the layout settle, since the centres computed next depend on the final places of bar
    // and picture.
    QApplication::processEvents();

    const QPoint onBar = b.healthBar()->mapTo(&b, b.healthBar()->rect().center());
    const QPoint onPicture = b.pixmapButton()->mapTo(&b, b.pixmapButton()->rect().center());
    const QString id = QString::number(u->id());
    // The tip depends on the position: over the bar it adds the health and ends with a line break,
    // over the picture it stops after the id.
    EXPECT_EQ(tipAt(b, onBar), QStringLiteral("Walker\nId: %1\nHealth: 75\n").arg(id));
    EXPECT_EQ(tipAt(b, onPicture), QStringLiteral("Walker\nId: %1").arg(id));

    // The costs come from the theme of the production's owner, not from the small species of this
    // fixture. The unit u serves just to name that owner.
    const UnitProperties* tank = player(0)->speciesTheme()->unitProperties(2);
    ASSERT_NE(tank, nullptr);
    const QString costs = QStringLiteral("%1\nMinerals: %2\nOil: %3")
                              .arg(tank->name())
                              .arg(tank->mineralCost())
                              .arg(tank->oilCost());
    b.setAction(production(ActionPlace, 2, u));
    EXPECT_EQ(tipAt(b, onPicture), costs);
    b.setAction(production(ActionStartUnitProduction, 2, u));
    EXPECT_EQ(tipAt(b, onPicture), costs);
    // A move has no production behind it, so the tip falls back to the action's own text.
    VnSpecificAction move(mProduce.get());
    move.setType(ActionMove);
    b.setAction(move);
    EXPECT_EQ(tipAt(b, onPicture), QStringLiteral("Produce"));
    b.unset();
    // Asked directly, without an event: an unset button gives a null string, not merely an empty
    // text.
    EXPECT_TRUE(b.toolTip()->tipText(onPicture).isNull());
}

} // namespace
