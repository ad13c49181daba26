// The game's command frame over units whose construction, production queue
// and load the test sets: which pages, actions and production buttons show,
// the refresh ticks, and the production display of the order widget.
#include "../world/worldfixture.h"

#include "unitaction.h"
#include "upgradeproperties.h"
#include "vnactionswidget.h"
#include "vnbutton.h"
#include "vnconstructionprogress.h"
#include "vnharvesterwidget.h"
#include "vnselection.h"
#include "vnunitqueries.h"
#include "vornacommandframe.h"
#include "vornaorderbutton.h"
#include "vornaorderwidget.h"
#include "vornaunitview.h"

#include "fakeunitqueries.h"
#include "harness/debugcapture.h"

#include <QLabel>
#include <QProgressBar>
#include <QSet>

namespace {

// Writes a small species with four unit types and three technologies, gives it to the first player
// and puts a command frame on top. What the frame learns about a unit's construction, queue and
// load comes from the fake, which the tests change between selections and ticks. No event loop or
// timer is waited for: select() and tick() call the frame's slots directly.
class GameFrame : public WorldFixture
{
protected:
    void SetUp() override
    {
        WorldFixture::SetUp();
        // The fake keeps its state by unit pointer, so each test starts with an empty one.
        fake = FakeUnits();
        const std::string dir = mXdg.dataDir(1) + "/vorna/themes/species/gaming/";
        std::string actions;
        QDir().mkpath(QString::fromStdString(dir + "pixmaps"));
        for (const char* name : {"ActionMove", "ActionStop", "ActionFollow", "ActionAttack"}) {
            actions += std::string("[") + name + "]\nPixmap=" + name + ".png\nText=" + name + "\n";
            QImage picture(16, 16, QImage::Format_RGB32);
            picture.fill(Qt::gray);
            picture.save(QString::fromStdString(dir + "pixmaps/" + name + ".png"));
        }
        writeTestFile(dir + "index.species", "[Vorna Species]\nIdentifier=Gaming\n");
        writeTestFile(dir + "actions.vorna", actions);
        // The producer number links products to the factory: it lists 5, which tank, jeep, Armour
        // and Cannon name as theirs. The miner and the Radar name 9 and must never be offered by
        // it.
        writeTestFile(dir + "units/factory/index.unit",
                      "[Vorna Unit]\nId=41\nName=Factory\nIsFacility=true\nHealth=100\nWeapons=1\n"
                      "[Weapon_0]\nType=0\nCanShootAtLandUnits=true\n[ProductionPlugin]\nProducerList=5\n");
        writeTestFile(dir + "units/tank/index.unit", "[Vorna Unit]\nId=42\nName=Tank\nHealth=100\nSpeed=1\nProducer=5\n");
        writeTestFile(dir + "units/jeep/index.unit", "[Vorna Unit]\nId=43\nName=Jeep\nHealth=100\nSpeed=1\nProducer=5\n");
        writeTestFile(dir + "units/miner/index.unit",
                      "[Vorna Unit]\nId=44\nName=Miner\nHealth=100\nSpeed=1\nProducer=9\n"
                      "[HarvesterPlugin]\nCanMineMinerals=true\n");
        writeTestFile(dir + "index.technologies",
                      "[Armour]\nId=1\nName=Armour\nProducer=5\n[Cannon]\nId=2\nName=Cannon\nProducer=5\n"
                      "[Radar]\nId=3\nName=Radar\nProducer=9\n");
        mTheme = new SpeciesTheme(QString::fromStdString(dir), QColor(Qt::green));
        DebugCapture quiet;   // no overview pictures
        mTheme->loadActions();
        mTheme->readUnitConfigs(false);
        mTheme->loadTechnologies();
        for (unsigned long type : {41, 42, 43, 44})
            mTheme->loadUnit(type);
        // The first player plays this species from now on.
        player(0)->setSpeciesTheme(mTheme);
        frame = std::make_unique<VornaCommandFrame>();
        frame->setLocalPlayer(player(0));
        selection = std::make_unique<VnSelection>();
    }
    void TearDown() override
    {
        // The frame goes first because it was shown the selection and its units. The units follow
        // before the base class takes down the canvas and the players they were created with.
        frame.reset();
        selection.reset();
        qDeleteAll(mOwn);
        WorldFixture::TearDown();
    }

    // For the first player the type picks one of the species written above, 41 to 44. For another
    // owner the type is ignored and the unit always gets type 2 of the second player's own theme.
    Unit* unit(int owner, unsigned long type)
    {
        const UnitProperties* prop = owner == 0 ? mTheme->unitProperties(type) : player(1)->speciesTheme()->unitProperties(2);
        auto* u = new Unit(prop, player(owner), mCanvas);
        u->setHealth(100);
        u->setId(mCanvas->nextItemId());
        mOwn.append(u);
        return u;
    }

    // The fixture doesn't connect the selection to the frame, so the slot has to be called by hand
    // or the frame would not notice the change.
    void select(Unit* u)
    {
        selection->selectUnit(u, true);
        frame->slotSelectionChanged(selection.get());
    }

    // Stands for one timeout of the frame's update timer, without waiting for it.
    void tick() { QMetaObject::invokeMethod(frame.get(), "slotUpdate"); }

    // Pairs of action type and production id, in button order. Buttons in another mode than
    // showing an action are passed over.
    QList<QPair<int, unsigned long>> productionButtons() const
    {
        QList<QPair<int, unsigned long>> list;
        VornaOrderWidget* w = frame->orderWidget();
        for (int i = 0; i < w->buttonCount(); i++) {
            if (w->button(i)->type() == VornaOrderButton::ShowAction)
                list.append({w->button(i)->action().type(), w->button(i)->productionId()});
        }
        return list;
    }

    // Asks isHidden() and not isVisible(), because the frame is never shown here and nothing
    // inside it would count as visible. When the whole widget is hidden the answer is 0, whatever
    // the buttons say.
    int shownActions() const
    {
        int n = 0;
        for (int i = 0; i < frame->actionsWidget()->buttonCount(); i++)
            n += frame->actionsWidget()->button(i)->isHidden() ? 0 : 1;
        return frame->actionsWidget()->isHidden() ? 0 : n;
    }

    SpeciesTheme* mTheme = nullptr;
    std::unique_ptr<VornaCommandFrame> frame;
    std::unique_ptr<VnSelection> selection;
    QList<Unit*> mOwn;
};

TEST_F(GameFrame, ForeignUnitOnlyInTheUnitView)
{
    Unit* enemy = unit(1, 2);
    select(enemy);
    EXPECT_EQ(frame->unitView()->unit(), enemy);
    EXPECT_TRUE(frame->constructionPage()->isHidden());
    EXPECT_TRUE(frame->harvesterPage()->isHidden());
    EXPECT_EQ(shownActions(), 0);
    EXPECT_TRUE(productionButtons().isEmpty());
    // A foreign unit has nothing to refresh, so no timer runs for it.
    EXPECT_FALSE(frame->isUpdateTimerActive());
}

TEST_F(GameFrame, ConstructionThenActionsAndProductionWithoutAClick)
{
    Unit* factory = unit(0, 41);
    // The bar drops the fraction: 30.9 shows as 30 and not 31, and 55.5 further down as 55.
    fake.construction.insert(factory, 30.9);
    select(factory);
    EXPECT_FALSE(frame->constructionPage()->isHidden());
    EXPECT_TRUE(frame->constructionPage()->inUse());
    EXPECT_EQ(frame->constructionPage()->bar()->value(), 30);
    EXPECT_TRUE(frame->harvesterPage()->isHidden());
    EXPECT_EQ(shownActions(), 0);
    EXPECT_TRUE(productionButtons().isEmpty());
    EXPECT_TRUE(frame->isUpdateTimerActive());

    fake.construction[factory] = 55.5;
    tick();
    EXPECT_EQ(frame->constructionPage()->bar()->value(), 55);
    EXPECT_TRUE(productionButtons().isEmpty());

    // Completed: the production plugin appears with an empty queue.
    fake.construction.remove(factory);
    // An entry with an empty queue differs from no entry at all: it says that the factory can
    // produce but has nothing to do.
    fake.queues.insert(factory, VnProductionQueue());
    fake.unbuildable.insert(43);
    mTheme->technology(2)->setResearched(true);
    // The unit isn't selected again. The tick itself must find the construction finished and
    // switch from the progress page to the actions and production buttons.
    tick();
    EXPECT_TRUE(frame->constructionPage()->isHidden());
    EXPECT_FALSE(frame->constructionPage()->inUse());
    EXPECT_EQ(shownActions(), 2);   // attack and stop
    // Unit types first, then technologies; the unbuildable jeep, the
    // researched cannon and the radar of another producer are absent.
    const QList<QPair<int, unsigned long>> expected = {{ActionStartUnitProduction, 42},
                                                       {ActionStartTechResearch, 1}};
    EXPECT_EQ(productionButtons(), expected);
    EXPECT_TRUE(frame->orderWidget()->showsProductionActions());
    // Nothing left to refresh: an empty queue and no page in use.
    tick();
    EXPECT_FALSE(frame->isUpdateTimerActive());
}

TEST_F(GameFrame, ProductionAdvancedEveryTickWhileQueued)
{
    Unit* factory = unit(0, 41);
    VnProductionQueue queue;
    queue.entries = {{VnSpecificAction::ProduceUnit, 42}};
    queue.progress = 40.0;
    queue.producing = true;
    // The fake holds a copy of the queue, which is why the change after the loop goes through
    // fake.queues and not through the local variable.
    fake.queues.insert(factory, queue);
    select(factory);
    EXPECT_TRUE(frame->isUpdateTimerActive());
    for (int i = 0; i < 3; i++) {
        // The produce action of a type without overview has no picture, so
        // each progress update reports it once.
        DebugCapture capture;
        tick();
        EXPECT_EQ(capture.linesWith(QStringLiteral("advanceProduction")).count(), 1) << i;
    }
    // With the entries gone, the next tick must neither advance the production nor keep the timer
    // alive.
    fake.queues[factory].entries.clear();
    DebugCapture capture;
    tick();
    EXPECT_EQ(capture.linesWith(QStringLiteral("advanceProduction")).count(), 0);
    EXPECT_FALSE(frame->isUpdateTimerActive());
}

TEST_F(GameFrame, HarvesterFilling)
{
    // The state lists minerals, oil, the amount carried and the most it can carry. The bar is a
    // percentage without its fraction: 7 of 30 is 23.3 and shows as 23. A maximum of 0 gives 0
    // instead of a division.
    struct Case {
        VnHarvesterState state;
        QString label;
        int bar;
    } cases[] = {
        {{true, false, 7, 30}, QStringLiteral("Mineral Filling:"), 23},
        {{false, true, 30, 30}, QStringLiteral("Oil Filling:"), 100},
        {{true, false, 5, 0}, QStringLiteral("Mineral Filling:"), 0},   // nothing divided
    };
    for (const Case& c : cases) {
        Unit* miner = unit(0, 44);
        fake.harvesters.insert(miner, c.state);
        select(miner);
        EXPECT_FALSE(frame->harvesterPage()->isHidden());
        EXPECT_EQ(frame->harvesterPage()->label()->text(), c.label);
        EXPECT_EQ(frame->harvesterPage()->bar()->value(), c.bar);
        EXPECT_TRUE(frame->isUpdateTimerActive());
    }

    // Neither minerals nor oil: the page shows, label and bar unchanged.
    Unit* idle = unit(0, 44);
    fake.harvesters.insert(idle, VnHarvesterState());
    // A new widget is used because the frame's own page still holds the label and bar of the last
    // case, which would hide whether display() had written anything.
    VnHarvesterWidget fresh(frame.get(), nullptr);
    EXPECT_TRUE(fresh.display(idle));
    EXPECT_TRUE(fresh.label()->text().isEmpty());
    EXPECT_EQ(fresh.bar()->value(), 0);

    // The page refreshes per tick.
    Unit* miner = unit(0, 44);
    fake.harvesters.insert(miner, {true, false, 3, 30});
    select(miner);
    // The bar started at 3 of 30, which is 10 percent; 15 of 30 has to show as 50 after one tick,
    // without a new selection.
    fake.harvesters[miner].resourcesMined = 15;
    tick();
    EXPECT_EQ(frame->harvesterPage()->bar()->value(), 50);
}

TEST_F(GameFrame, QueueStateOnTheButtons)
{
    Unit* factory = unit(0, 41);
    VornaOrderWidget w;
    QList<VnSpecificAction> actions;
    for (unsigned long id : {42ul, 43ul, 44ul}) {
        // The copy of the produce action gets the unit as well, since the buttons need it to look
        // up that unit's queue. The miner is included although this factory doesn't produce it:
        // the widget shows the list it is handed.
        VnSpecificAction a(mTheme->unitProperties(id)->produceAction());
        a.setType(ActionStartUnitProduction);
        a.setProductionId(id);
        a.setUnit(factory);
        actions.append(a);
    }
    // Counts and gray flags are for 42, 43 and 44 in turn. With 42 queued twice and 43 once, the
    // counts are 2, 1 and 0, and only the type at the head of the queue stays usable. Pausing
    // replaces the head's count with -1. An empty queue grays out nothing, even when it claims to
    // be producing.
    struct Case {
        QList<QPair<int, unsigned long>> queue;
        bool producing;
        int counts[3];
        bool gray[3];
    } cases[] = {
        {{{1, 42}, {1, 42}, {1, 43}}, true, {2, 1, 0}, {false, true, true}},
        {{{1, 42}, {1, 42}, {1, 43}}, false, {-1, 1, 0}, {false, true, true}},   // "Pause"
        {{}, true, {0, 0, 0}, {false, false, false}},
    };
    for (const Case& c : cases) {
        VnProductionQueue queue;
        queue.entries = c.queue;
        queue.producing = c.producing;
        queue.progress = 10.0;
        fake.queues.insert(factory, queue);
        DebugCapture quiet;   // the produce actions have no pictures
        // Setting the same actions again makes the buttons read the queue that was just replaced.
        w.setOrderButtons(actions);
        for (int i = 0; i < 3; i++) {
            EXPECT_EQ(w.button(i)->pixmapButton()->productionCount(), c.counts[i]) << i << " " << c.producing;
            EXPECT_EQ(w.button(i)->pixmapButton()->isGrayOut(), c.gray[i]) << i << " " << c.producing;
        }
    }
}

TEST_F(GameFrame, ActionsLeaveTheFrameUnchanged)
{
    Unit* factory = unit(0, 41);
    select(factory);
    ASSERT_EQ(shownActions(), 2);
    QList<VnSpecificAction> sent;
    QObject::connect(frame.get(), &VornaCommandFrameBase::signalAction,
                     [&](const VnSpecificAction& a) { sent.append(a); });
    // The signal is emitted on the inner picture button, so the click has to travel through the
    // order button and the actions widget before the frame sends it out.
    Q_EMIT frame->actionsWidget()->button(0)->pixmapButton()->clicked();   // stop comes before attack
    ASSERT_EQ(sent.count(), 1);
    EXPECT_EQ(sent.first().type(), int(ActionStop));
    // The frame passes on the selected unit with the action, so the receiver doesn't need to know
    // the selection.
    EXPECT_EQ(sent.first().unit(), factory);
}

} // namespace
