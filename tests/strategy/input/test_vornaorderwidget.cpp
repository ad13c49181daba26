// The order widget's grid: reused buttons, the three-column layout, unit
// buttons, ground buttons and the alpha bytes of a ground click.
#include "../world/worldfixture.h"

#include "unitaction.h"
#include "vnaction.h"
#include "vnbutton.h"
#include "vnprogress.h"
#include "vornagroundtheme.h"
#include "vornaorderbutton.h"
#include "vornaorderwidget.h"

#include "harness/debugcapture.h"

#include <QGridLayout>
#include <QSignalSpy>

namespace {

// Supplies the three kinds of content the grid can show: production actions, units and a ground
// theme file. The tests fill one widget several times, because much of what they check is what
// remains from the previous filling.
class OrderWidget : public WorldFixture
{
protected:
    void SetUp() override
    {
        WorldFixture::SetUp();
        mPicture = QPixmap(20, 20);
        mPicture.fill(Qt::darkGray);
        mProduce = std::make_unique<VnAction>(QStringLiteral("ActionProduce"), &mPicture, QStringLiteral("Produce"));
    }

    // Action i gets production id i + 1, so the button at index 1 carries id 2. The relay test
    // depends on this offset to tell which button was clicked.
    QList<VnSpecificAction> actions(int n, Unit* factory)
    {
        QList<VnSpecificAction> list;
        for (int i = 0; i < n; i++) {
            VnSpecificAction a(mProduce.get());
            a.setType(ActionStartUnitProduction);
            a.setProductionId(unsigned(i + 1));
            a.setUnit(factory);
            list.append(a);
        }
        return list;
    }

    // Units stand 48 apart in rows of ten. Index 12, for example, lands at x = 96 and y = 48,
    // because 12 / 10 is an integer division.
    QList<Unit*> units(int n)
    {
        QList<Unit*> list;
        for (int i = 0; i < n; i++)
            list.append(unitAt(0, 2, 48.0f * (i % 10), 48.0f * (i / 10)));
        return list;
    }

    // Every call writes to the same path and replaces the earlier file, so a theme must be loaded
    // before the next one is written. The local QFile closes on return, which flushes the text
    // before the caller reads it. Only the text is written, no pictures.
    QString groundTheme(int textures)
    {
        QString text = QStringLiteral("[Vorna Ground]\nIdentifier=test\nTextures=%1\n").arg(textures);
        for (int i = 0; i < textures; i++)
            text += QStringLiteral("[Texture_%1]\nFile=t%1.png\nAmountOfLand=255\nAmountOfWater=0\n").arg(i);
        const QString file = QString::fromStdString(mXdg.dataDir(1)) + "/test.ground";
        QFile f(file);
        f.open(QIODevice::WriteOnly);
        f.write(text.toUtf8());
        return file;
    }

    // mProduce is built with the address of this pixmap. Declared in this order, the action is
    // destroyed first and never outlives the picture.
    QPixmap mPicture;
    std::unique_ptr<VnAction> mProduce;
};

// Goes from ten units to seven actions to an empty list on one widget, to show that surplus
// buttons are hidden and emptied but stay in the grid.
TEST_F(OrderWidget, GridOnlyGrowsAndKeepsThreeColumns)
{
    VornaOrderWidget w;
    w.show();
    {
        DebugCapture quiet;   // the test species has no overview pictures
        w.showUnits(units(10));
    }
    EXPECT_FALSE(w.showsProductionActions());
    ASSERT_EQ(w.buttonCount(), 10);
    for (int i = 0; i < 10; i++)
        EXPECT_EQ(w.button(i)->type(), VornaOrderButton::ShowUnit) << i;

    Unit* factory = unitAt(0, 1, 400, 400);
    w.setOrderButtons(actions(7, factory));
    EXPECT_TRUE(w.showsProductionActions());
    ASSERT_EQ(w.buttonCount(), 10);
    for (int i = 0; i < 10; i++) {
        EXPECT_EQ(w.button(i)->isVisible(), i < 7) << i;
        EXPECT_EQ(w.button(i)->type(), i < 7 ? VornaOrderButton::ShowAction : VornaOrderButton::ShowNothing) << i;
    }

    auto* grid = qobject_cast<QGridLayout*>(w.gridLayout());
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->count(), 10);
    for (int i = 0; i < 10; i++) {
        const int index = grid->indexOf(w.button(i));
        int row = -1, column = -1, rowSpan = 0, columnSpan = 0;
        // The position is looked up through the button's own layout index, so the check doesn't
        // assume that layout order equals button order. Button 7 belongs in row 2, column 1.
        grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
        EXPECT_EQ(row, i / 3) << i;
        EXPECT_EQ(column, i % 3) << i;
        EXPECT_EQ(grid->itemAt(index)->alignment(), Qt::AlignHCenter) << i;
    }
    // Ten buttons occupy rows 0 to 3. Row 4 holds no button and has the only stretch, so it takes
    // the spare height and the buttons stay packed at the top.
    EXPECT_EQ(grid->rowCount(), 5);
    for (int row = 0; row < 4; row++)
        EXPECT_EQ(grid->rowStretch(row), 0) << row;
    EXPECT_EQ(grid->rowStretch(4), 1);

    // Without a running production nothing is counted or grayed out.
    for (int i = 0; i < 7; i++) {
        EXPECT_EQ(w.button(i)->pixmapButton()->productionCount(), 0) << i;
        EXPECT_FALSE(w.button(i)->pixmapButton()->isGrayOut()) << i;
    }

    w.setOrderButtons({});
    // An empty action list still counts as showing production; the mode follows the setter that
    // was called last, not the number of visible buttons.
    EXPECT_TRUE(w.showsProductionActions());
    EXPECT_EQ(w.buttonCount(), 10);
    for (int i = 0; i < 10; i++)
        EXPECT_FALSE(w.button(i)->isVisible()) << i;
}

// Uses the gray flag as a marker: if it survives the second showUnits(), the button kept its unit
// and only updated the health.
TEST_F(OrderWidget, ShownUnitIsOnlyRefreshed)
{
    VornaOrderWidget w;
    const QList<Unit*> list = units(2);
    DebugCapture quiet;
    w.showUnits(list);
    VornaOrderButton* first = w.button(0);
    first->setGrayOut(true);   // a new setUnit would clear this
    list.at(0)->setHealth(40);
    w.showUnits(list);
    EXPECT_TRUE(first->pixmapButton()->isGrayOut());
    EXPECT_EQ(first->healthBar()->value(), 40);

    // With the first unit gone, the second moves up to button 0, and button 1 is emptied instead
    // of keeping a unit that is now shown elsewhere.
    w.showUnits({list.at(1)});
    EXPECT_EQ(w.button(0)->unit(), list.at(1));
    EXPECT_EQ(w.button(1)->type(), VornaOrderButton::ShowNothing);
}

TEST_F(OrderWidget, GroundButtonsAndAlphaBytes)
{
    VornaOrderWidget w;
    {
        DebugCapture capture;
        w.setOrderButtonsGround();
        EXPECT_EQ(capture.linesWith(QStringLiteral("NULL pointer: d->mGroundTheme")).count(), 1);
    }
    EXPECT_EQ(w.buttonCount(), 0);

    VornaGroundTheme theme;
    {
        DebugCapture quiet;
        ASSERT_TRUE(theme.loadGroundThemeConfig(groundTheme(5)));
    }
    w.setGroundTheme(&theme);
    w.setOrderButtonsGround();
    ASSERT_EQ(w.buttonCount(), 5);
    for (int i = 0; i < 5; i++) {
        EXPECT_EQ(w.button(i)->type(), VornaOrderButton::ShowGround);
        EXPECT_EQ(w.button(i)->groundTexture(), unsigned(i));
    }

    QList<QByteArray> received;
    QList<unsigned int> counts;
    // The signal passes a bare pointer and a length. QByteArray copies the bytes during delivery,
    // so the later checks don't depend on how long the sender's buffer lives.
    QObject::connect(&w, &VornaOrderWidget::signalPlaceGround, [&](unsigned int count, unsigned char* alpha) {
        counts.append(count);
        received.append(QByteArray(reinterpret_cast<const char*>(alpha), int(count)));
    });
    Q_EMIT w.button(2)->pixmapButton()->clicked();
    ASSERT_EQ(received.count(), 1);
    EXPECT_EQ(counts.first(), 5u);
    // One byte per texture of the theme: the clicked texture, index 2, is at 255 and the other
    // four are at 0.
    EXPECT_EQ(received.first(), QByteArray::fromHex("0000ff0000"));

    // A button of a widget whose theme shrank since it was filled.
    VornaGroundTheme small;
    {
        DebugCapture quiet;
        ASSERT_TRUE(small.loadGroundThemeConfig(groundTheme(2)));
    }
    // Changing the theme doesn't refill the grid, so button 4 still stands for texture 4 although
    // the new theme has only 0 and 1. The click must be reported and must not emit a second
    // signal.
    w.setGroundTheme(&small);
    DebugCapture capture;
    Q_EMIT w.button(4)->pixmapButton()->clicked();
    EXPECT_EQ(received.count(), 1);
    EXPECT_EQ(capture.linesWith(QStringLiteral("] invalid texture 4 textureCount=2")).count(), 1);
}

TEST_F(OrderWidget, ProductionAdvancedRefusesMobileUnits)
{
    VornaOrderWidget w;
    Unit* factory = unitAt(0, 1, 400, 400);
    w.setOrderButtons(actions(3, factory));
    // QPixmap has no equality operator, so the picture is compared as a QImage, pixel by pixel.
    // The copy is taken before the calls to prove that neither of them redraws the button.
    const QImage before = w.button(0)->pixmapButton()->shownPixmap().toImage();
    DebugCapture capture;
    w.productionAdvanced(unitAt(0, 2, 48, 48), 50.0);
    w.productionAdvanced(nullptr, 50.0);
    EXPECT_EQ(capture.linesWith(QStringLiteral("] NOT factory")).count(), 2);
    EXPECT_EQ(w.button(0)->pixmapButton()->shownPixmap().toImage(), before);
}

TEST_F(OrderWidget, ButtonSignalsAreRelayed)
{
    VornaOrderWidget w;
    Unit* factory = unitAt(0, 1, 400, 400);
    w.setOrderButtons(actions(2, factory));
    QSignalSpy spy(&w, &VornaOrderWidget::signalAction);
    Q_EMIT w.button(1)->pixmapButton()->clicked();
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.first().at(0).value<VnSpecificAction>().productionId(), 2u);
}

} // namespace
