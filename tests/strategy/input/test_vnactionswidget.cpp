// The actions widget: one reused button per action of the selected unit,
// the type's own actions first, then its weapons'.
#include "../world/worldfixture.h"

#include "unitaction.h"
#include "vnactionswidget.h"
#include "vnbutton.h"
#include "vornaorderbutton.h"

#include "harness/debugcapture.h"

#include <QGridLayout>
#include <QSignalSpy>

namespace {

// The four types differ in the actions they yield: 31 has the three mobile actions plus attack
// through its weapon, 32 just the three, 33 is a facility with none, and 34 adds a mine action
// that belongs to its weapon.
class ActionsWidget : public WorldFixture
{
protected:
    void SetUp() override
    {
        WorldFixture::SetUp();
        const std::string dir = mXdg.dataDir(1) + "/vorna/themes/species/acting/";
        // One section for each action, naming a picture and a text. The pictures written below
        // must use the same names.
        std::string actions;
        for (const char* name : {"ActionMove", "ActionStop", "ActionFollow", "ActionAttack", "ActionLayMine"})
            actions += std::string("[") + name + "]\nPixmap=" + name + ".png\nText=" + name + "\n";
        writeTestFile(dir + "index.species", "[Vorna Species]\nIdentifier=Acting\n");
        writeTestFile(dir + "actions.vorna", actions);
        QDir().mkpath(QString::fromStdString(dir + "pixmaps"));
        // Gives each picture a grey of its own, from 40 up to 200 in steps of 40.
        int shade = 40;
        for (const char* name : {"ActionMove", "ActionStop", "ActionFollow", "ActionAttack", "ActionLayMine"}) {
            QImage picture(16, 16, QImage::Format_RGB32);
            picture.fill(qRgb(shade, shade, shade));
            shade += 40;
            picture.save(QString::fromStdString(dir + "pixmaps/" + name + ".png"));
        }
        writeTestFile(dir + "units/four/index.unit",
                      "[Vorna Unit]\nId=31\nHealth=10\nSpeed=1\nWeapons=1\n[Weapon_0]\nType=0\n"
                      "CanShootAtLandUnits=true\n");
        writeTestFile(dir + "units/two/index.unit",
                      "[Vorna Unit]\nId=32\nHealth=10\nSpeed=1\n");
        writeTestFile(dir + "units/none/index.unit", "[Vorna Unit]\nId=33\nHealth=10\nIsFacility=true\n");
        writeTestFile(dir + "units/miner/index.unit",
                      "[Vorna Unit]\nId=34\nHealth=10\nSpeed=1\nWeapons=1\n[Weapon_0]\nType=3\nAutoUse=false\n"
                      "ActionLayMine=ActionLayMine\n");
        mTheme = std::make_unique<SpeciesTheme>(QString::fromStdString(dir), QColor(Qt::green));
        // Comes before the types are loaded, because their actions are looked up among the ones
        // read here.
        mTheme->loadActions();
        mTheme->readUnitConfigs(false);
        // Loading a type reads its actions; the overview pictures are missing.
        DebugCapture quiet;
        for (unsigned long type : {31, 32, 33, 34})
            mTheme->loadUnit(type);
    }
    void TearDown() override
    {
        // The units were built from the theme's properties, so they must go before the theme does.
        qDeleteAll(mOwn);
        // The theme's data goes with the species statics the base resets.
        mTheme.reset();
        WorldFixture::TearDown();
    }

    // Creates a unit of player 0 at its full health of 10; mOwn deletes it in TearDown.
    Unit* unit(unsigned long type)
    {
        auto* u = new Unit(mTheme->unitProperties(type), player(0), mCanvas);
        u->setHealth(10);
        mOwn.append(u);
        return u;
    }

    // Lists the visible buttons' action types in button order. It asks isHidden() because
    // isVisible() would also be false for each button while the widget itself has not been shown,
    // as in WeaponActionsComeAfterTheTypes.
    static QList<int> shownTypes(const VnActionsWidget& w)
    {
        QList<int> types;
        for (int i = 0; i < w.buttonCount(); i++) {
            if (!w.button(i)->isHidden())
                types.append(w.button(i)->action().type());
        }
        return types;
    }

    std::unique_ptr<SpeciesTheme> mTheme;
    QList<Unit*> mOwn;
};

// Runs one widget through four, three and no actions and back to four. Buttons are hidden rather
// than removed, so buttonCount() stays at 4 when only three are in use.
TEST_F(ActionsWidget, FourActionsFillRowZeroAndOneCell)
{
    VnActionsWidget w;
    w.show();
    Unit* four = unit(31);
    w.showUnitActions(four);
    EXPECT_EQ(shownTypes(w), QList<int>({ActionMove, ActionStop, ActionFollow, ActionAttack}));
    QGridLayout* grid = w.gridLayout();
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->count(), 4);
    // Each point holds row and column, in that order. Rows are three wide, so index 3 goes to row
    // 1, column 0.
    const QPoint cells[] = {{0, 0}, {0, 1}, {0, 2}, {1, 0}};
    for (int i = 0; i < 4; i++) {
        int row = -1, column = -1, rs = 0, cs = 0;
        grid->getItemPosition(grid->indexOf(w.button(i)), &row, &column, &rs, &cs);
        EXPECT_EQ(QPoint(row, column), cells[i]) << i;
    }
    // The empty row below the buttons takes the spare height, which keeps them together at the
    // top.
    EXPECT_EQ(grid->rowStretch(2), 1);

    // Fewer actions hide the rest and keep the grid as it is.
    w.showUnitActions(unit(32));
    EXPECT_EQ(shownTypes(w), QList<int>({ActionMove, ActionStop, ActionFollow}));
    EXPECT_EQ(w.buttonCount(), 4);
    EXPECT_EQ(w.gridLayout(), grid);

    w.showUnitActions(unit(33));
    EXPECT_TRUE(shownTypes(w).isEmpty());
    // A null unit is allowed and empties the display just as a unit without actions does.
    w.showUnitActions(nullptr);
    EXPECT_TRUE(shownTypes(w).isEmpty());

    QSignalSpy spy(&w, &VnActionsWidget::signalAction);
    w.showUnitActions(four);
    // Button 2 was hidden twice since its first use, so this also proves that it was filled again.
    // The action it sends names the unit and its owner, and a receiver needs no selection to act
    // on it.
    Q_EMIT w.button(2)->pixmapButton()->clicked();
    ASSERT_EQ(spy.count(), 1);
    const auto sent = spy.first().at(0).value<VnSpecificAction>();
    EXPECT_EQ(sent.type(), int(ActionFollow));
    EXPECT_EQ(sent.unit(), four);
    EXPECT_EQ(sent.owner(), player(0));
}

// Starts with three buttons so that the miner's fourth action forces a new one. Growing replaces
// the grid, whereas showing fewer actions, as in the test above, keeps it.
TEST_F(ActionsWidget, WeaponActionsComeAfterTheTypes)
{
    VnActionsWidget w;
    w.showUnitActions(unit(32));
    QGridLayout* before = w.gridLayout();
    w.showUnitActions(unit(34));
    EXPECT_EQ(shownTypes(w), QList<int>({ActionMove, ActionStop, ActionFollow, ActionLayMine}));
    // Only an action that comes from a weapon carries a weapon pointer; it is null for the type's
    // own, which is how the two are told apart.
    EXPECT_NE(w.button(3)->action().weapon(), nullptr);
    EXPECT_EQ(w.button(0)->action().weapon(), nullptr);
    EXPECT_EQ(w.buttonCount(), 4);
    EXPECT_NE(w.gridLayout(), before);   // rebuilt over the new button
    EXPECT_EQ(w.gridLayout()->count(), 4);
}

} // namespace
