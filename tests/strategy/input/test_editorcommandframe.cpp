// The editor's command frame: placement buttons and the page that writes
// health and construction step straight into the selected unit.
#include "../world/worldfixture.h"

#include "editorcommandframe.h"
#include "editorunitconfigwidget.h"
#include "fakeunitqueries.h"
#include "unitaction.h"
#include "vnbutton.h"
#include "vnintnuminput.h"
#include "vornacommandframe.h"
#include "vornaorderbutton.h"
#include "vornaorderwidget.h"
#include "vnselection.h"

#include "harness/debugcapture.h"

#include <QLabel>

namespace {

// Builds a species with one facility (51, twenty construction steps) and two mobiles (52 and 53),
// and an editor command frame for player 0. The tests call the frame's slot by hand instead of
// connecting it to the selection.
class EditorFrame : public WorldFixture
{
protected:
    void SetUp() override
    {
        WorldFixture::SetUp();
        // The fake is shared between tests, so it is replaced here; steps and recorded writes of
        // an earlier test would otherwise spoil the counts.
        fake = FakeUnits();
        const std::string dir = mXdg.dataDir(1) + "/vorna/themes/species/editing/";
        writeTestFile(dir + "index.species", "[Vorna Species]\nIdentifier=Editing\n");
        writeTestFile(dir + "units/depot/index.unit",
                      "[Vorna Unit]\nId=51\nName=Depot\nIsFacility=true\nHealth=300\nConstructionSteps=20\n");
        writeTestFile(dir + "units/rover/index.unit", "[Vorna Unit]\nId=52\nName=Rover\nHealth=80\nSpeed=1\n");
        writeTestFile(dir + "units/scout/index.unit", "[Vorna Unit]\nId=53\nName=Scout\nHealth=40\nSpeed=2\n");
        mTheme = new SpeciesTheme(QString::fromStdString(dir), QColor(Qt::green));
        // Catches the debug output of loading the types; it lives until SetUp returns.
        DebugCapture quiet;
        // The configs come first: loadUnit is given a bare id, and the id is defined in the unit's
        // file.
        mTheme->readUnitConfigs(false);
        for (unsigned long type : {51, 52, 53})
            mTheme->loadUnit(type);
        player(0)->setSpeciesTheme(mTheme);
        // Passing false asks the factory for the editor's frame, which is what makes this
        // static_cast valid. FactoryMakesBothFrames checks the same thing with a qobject_cast.
        frame.reset(static_cast<EditorCommandFrame*>(VornaCommandFrameBase::createCommandFrame(nullptr, false)));
        frame->setLocalPlayer(player(0));
        selection = std::make_unique<VnSelection>();
    }
    void TearDown() override
    {
        // The frame and the selection refer to units, so they go first. The units follow, before
        // the base takes down the canvas and players they were built with.
        frame.reset();
        selection.reset();
        qDeleteAll(mOwn);
        WorldFixture::TearDown();
    }

    // Makes a unit of player 0 and keeps it in mOwn, which deletes it in TearDown. The id from the
    // canvas matters: the page displays it and compares it when data come back for a unit.
    Unit* unit(unsigned long type, unsigned long health)
    {
        auto* u = new Unit(mTheme->unitProperties(type), player(0), mCanvas);
        u->setHealth(health);
        u->setId(mCanvas->nextItemId());
        mOwn.append(u);
        return u;
    }

    // Selects the unit and passes the selection to the frame directly, so the page is already
    // filled when this returns.
    void select(Unit* u)
    {
        selection->selectUnit(u, true);
        frame->slotSelectionChanged(selection.get());
    }

    SpeciesTheme* mTheme = nullptr;
    std::unique_ptr<EditorCommandFrame> frame;
    std::unique_ptr<VnSelection> selection;
    QList<Unit*> mOwn;
};

// The flag chooses the frame: true gives the game's, false the editor's, which has a placement
// widget but no unit view.
TEST_F(EditorFrame, FactoryMakesBothFrames)
{
    std::unique_ptr<VornaCommandFrameBase> game(VornaCommandFrameBase::createCommandFrame(nullptr, true));
    EXPECT_NE(qobject_cast<VornaCommandFrame*>(game.get()), nullptr);
    EXPECT_NE(qobject_cast<EditorCommandFrame*>(frame.get()), nullptr);
    EXPECT_EQ(frame->placementWidget()->objectName(), QStringLiteral("placementwidget"));
    EXPECT_EQ(frame->unitView(), nullptr);
}

// Health runs from 1 to the type's configured maximum. The construction step is editable only for
// the facility, from 0 to its 20 steps.
TEST_F(EditorFrame, PageRangesByUnitKind)
{
    EditorUnitConfigWidget* page = frame->unitConfigWidget();
    struct Case {
        unsigned long type, health;
        int maxHealth;
        bool stepEnabled;
        // The -1 marks a maximum that is not compared, since the step range is checked only where
        // the input is enabled. The facility stands between the mobiles, so the last row also
        // shows the step going back from 7 to 0.
        int stepMax, step;
    } cases[] = {
        {52, 60, 80, false, -1, 0},
        {51, 200, 300, true, 20, 7},
        {53, 40, 40, false, -1, 0},
    };
    for (const Case& c : cases) {
        Unit* u = unit(c.type, c.health);
        // The fake reports step 7 for each unit, mobiles included, so the 0 expected for them must
        // come from the page and not from the query.
        fake.steps.insert(u, 7);
        select(u);
        EXPECT_FALSE(page->isHidden()) << c.type;
        EXPECT_EQ(page->nameLabel()->text(), mTheme->unitProperties(c.type)->name());
        EXPECT_EQ(page->idLabel()->text(), QString::number(u->id()));
        EXPECT_EQ(page->healthInput()->minValue(), 1);
        EXPECT_EQ(page->healthInput()->maxValue(), c.maxHealth) << c.type;
        EXPECT_EQ(page->healthInput()->value(), int(c.health)) << c.type;
        EXPECT_EQ(page->constructionStepInput()->isEnabled(), c.stepEnabled) << c.type;
        EXPECT_EQ(page->constructionStepInput()->value(), c.step) << c.type;
        if (c.stepEnabled) {
            EXPECT_EQ(page->constructionStepInput()->minValue(), 0);
            EXPECT_EQ(page->constructionStepInput()->maxValue(), c.stepMax);
        }
        // Filling the page wrote nothing back.
        EXPECT_EQ(u->health(), c.health) << c.type;
        // The list is not cleared between rows, so a stray write stays visible in the rows after
        // it.
        EXPECT_TRUE(fake.stepWrites.isEmpty()) << c.type;
    }
    EXPECT_FALSE(frame->isUpdateTimerActive());
}

// Editing either input writes both: setting health to 120 writes the unchanged step 4 again, and
// setting the step to 20 leaves health at 120.
TEST_F(EditorFrame, EachChangeWritesBothValues)
{
    EditorUnitConfigWidget* page = frame->unitConfigWidget();
    Unit* depot = unit(51, 300);
    fake.steps.insert(depot, 4);
    select(depot);

    page->healthInput()->setValue(120);
    EXPECT_EQ(depot->health(), 120ul);
    ASSERT_EQ(fake.stepWrites.count(), 1);
    EXPECT_EQ(fake.stepWrites.last().second, 4u);

    page->constructionStepInput()->setValue(20);
    EXPECT_EQ(fake.stepWrites.count(), 2);
    EXPECT_EQ(fake.stepWrites.last().second, 20u);
    EXPECT_EQ(depot->health(), 120ul);

    // Health never reaches 0 through the page.
    page->healthInput()->setValue(0);
    // The input's minimum of 1 raises the 0 before it reaches the unit.
    EXPECT_EQ(depot->health(), 1ul);

    // A mobile unit gets its health written and no step.
    Unit* rover = unit(52, 80);
    select(rover);
    // Cleared after selecting the rover, because the depot's edits above recorded steps too.
    // Whatever appears from here on comes from the rover's edit.
    fake.stepWrites.clear();
    page->healthInput()->setValue(33);
    EXPECT_EQ(rover->health(), 33ul);
    EXPECT_TRUE(fake.stepWrites.isEmpty());
}

// display() ties the page to one unit, and updateUnit() writes only into that unit. Both units
// here are of the same type, so it takes the id to tell them apart.
TEST_F(EditorFrame, DataForAnotherUnitIsRefused)
{
    EditorUnitConfigWidget* page = frame->unitConfigWidget();
    Unit* a = unit(52, 80);
    Unit* b = unit(52, 70);
    ASSERT_TRUE(page->display(a));
    DebugCapture capture;
    page->updateUnit(b);
    page->updateUnit(nullptr);
    const QStringList lines = capture.lines();
    // The first number is the id the page was filled from, the second the id of the unit passed
    // in.
    EXPECT_EQ(lines.filter(QStringLiteral("] Data are for not for the correct unit! data id=%1 selected unit: %2")
                               .arg(a->id())
                               .arg(b->id()))
                  .count(),
              1);
    EXPECT_EQ(lines.filter(QStringLiteral("NULL pointer: unit")).count(), 1);
    // Had the page been written into b, its health would now be 80, the value shown for a.
    EXPECT_EQ(b->health(), 70ul);
}

// Follows a placement from the shown buttons to the signals. The buttons carry the owner but no
// unit, since nothing exists on the map yet; the type to place travels as the production id.
TEST_F(EditorFrame, PlacementButtonsLeadToPlaceUnit)
{
    frame->placeMobiles(player(0));
    VornaOrderWidget* w = frame->placementWidget();
    QList<unsigned long> shown;
    for (int i = 0; i < w->buttonCount(); i++) {
        // Only buttons that currently offer an action are collected, so any other button in the
        // widget does not disturb the comparison with the theme's order.
        if (w->button(i)->type() == VornaOrderButton::ShowAction) {
            EXPECT_EQ(w->button(i)->action().type(), int(ActionPlace));
            EXPECT_EQ(w->button(i)->action().owner(), player(0));
            EXPECT_EQ(w->button(i)->action().unit(), nullptr);
            shown.append(w->button(i)->productionId());
        }
    }
    EXPECT_EQ(shown, mTheme->allMobiles());

    QList<QPair<unsigned long, Player*>> placed;
    QList<VnSpecificAction> actions;
    QObject::connect(frame.get(), &VornaCommandFrameBase::signalPlaceUnit,
                     [&](unsigned long type, Player* owner) { placed.append({type, owner}); });
    QObject::connect(frame.get(), &VornaCommandFrameBase::signalAction,
                     [&](const VnSpecificAction& a) { actions.append(a); });
    // Emits the inner picture button's signal directly, with no mouse event. One click must give
    // both signals: signalPlaceUnit says what to place, and signalAction starts ActionPlace.
    Q_EMIT w->button(1)->pixmapButton()->clicked();
    ASSERT_EQ(placed.count(), 1);
    EXPECT_EQ(placed.first().first, shown.at(1));
    EXPECT_EQ(placed.first().second, player(0));
    ASSERT_EQ(actions.count(), 1);
    EXPECT_EQ(actions.first().type(), int(ActionPlace));

    // The same buttons are reused. The theme has one facility, so button 0 changes to type 51 and
    // button 1, which was just showing a mobile, is hidden.
    frame->placeFacilities(player(0));
    EXPECT_EQ(w->button(0)->productionId(), 51ul);
    EXPECT_TRUE(w->button(1)->isHidden());

    DebugCapture capture;
    frame->placeMobiles(nullptr);
    // No ground theme was given to the frame, so this reports an error, as the null owner does in
    // the call before it.
    frame->placeGround();
    const QStringList lines = capture.lines();
    EXPECT_EQ(lines.filter(QStringLiteral("] NULL owner")).count(), 1);
    EXPECT_EQ(lines.filter(QStringLiteral("NULL pointer: d->mGroundTheme")).count(), 1);
}

} // namespace
