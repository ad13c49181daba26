// The game's command frame in an offline game of two players of the sample
// species, answered by the real units: a factory's construction and its
// production buttons, a unit produced through the player-input messages
// while the game advances, a harvester's load, several units, and the bytes
// the order buttons send.
#include "../world/worldfixture.h"

#include "facility.h"
#include "harvesterplugin.h"
#include "playerinputid.h"
#include "productionplugin.h"
#include "unitaction.h"
#include "unitplugin.h"
#include "unitproperties.h"
#include "vnactionswidget.h"
#include "vnbutton.h"
#include "vnconstructionprogress.h"
#include "vnharvesterwidget.h"
#include "vnselection.h"
#include "vornacommandframe.h"
#include "vornalocalplayerinput.h"
#include "vornaorderbutton.h"
#include "vornaorderwidget.h"
#include "vornaunitview.h"

#include "harness/debugcapture.h"

#include <QDataStream>
#include <QLabel>
#include <QProgressBar>
#include <QTest>

namespace {

// The game object's protected KGame hook: a recorded message carried out
// as the network would deliver it.
struct InputAccess : Vorna {
    static bool handle(Vorna* game, const QByteArray& bytes, Player* player)
    {
        QDataStream stream(bytes);
        return (game->*&InputAccess::playerInput)(stream, player);
    }
};

// The local player: its input is recorded instead of going into a network.
class RecordingPlayer : public Player
{
public:
    bool forwardInput(QDataStream& msg, bool, quint32) override
    {
        sent.append(msg.device()->readAll());
        return true;
    }
    QList<QByteArray> sent;
};

// A message read back field by field: the 32-bit values in order.
QList<quint32> fields(const QByteArray& bytes)
{
    QDataStream in(bytes);
    QList<quint32> out;
    while (!in.atEnd()) {
        quint32 v = 0;
        in >> v;
        out.append(v);
    }
    return out;
}

constexpr quint32 kLocalId = 1025;
constexpr quint32 kOtherId = 1026;

class SampleFrame : public WorldFixture
{
protected:
    enum SampleType : unsigned long { Factory = 1, Tank = 2, Bomber = 3, Harvester = 4 };

    void SetUp() override
    {
        const QString dir = sampleSpeciesDir();
        ASSERT_FALSE(dir.isEmpty());
        makeGameOnMap(16, 16);
        for (quint32 id : {kLocalId, kOtherId}) {
            Player* p = id == kLocalId ? mLocal = new RecordingPlayer : new Player;
            auto* theme = new SpeciesTheme(dir, id == kLocalId ? QColor(Qt::red) : QColor(Qt::blue));
            DebugCapture quiet;   // no GL context for the models
            theme->loadActions();
            theme->readUnitConfigs(false);
            theme->loadTechnologies();
            for (unsigned long type : {Factory, Tank, Bomber, Harvester})
                theme->loadUnit(type);
            p->setSpeciesTheme(theme);
            p->initMap(mMap.get());
            p->setId(id);
            p->setMinerals(100000);
            p->setOil(100000);
            ASSERT_TRUE(mGame->systemAddPlayer(p));
        }
        // Wired as the game widget wires its frame and the local input.
        frame = std::make_unique<VornaCommandFrame>();
        frame->setLocalPlayer(mLocal);
        QObject::connect(mGame.get(), &Vorna::signalUpdateProduction, frame.get(),
                         &VornaCommandFrameBase::slotUpdateProduction);
        mInput = new VornaLocalPlayerInput;
        mLocal->addGameIO(mInput);
        mInput->setCommandFrame(frame.get());
        selection = std::make_unique<VnSelection>();
        frame->resize(300, 700);
        frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    }

    void TearDown() override
    {
        frame.reset();
        selection.reset();
        WorldFixture::TearDown();
    }

    Facility* factory(int owner, bool complete)
    {
        auto* f = static_cast<Facility*>(unitAt(owner, Factory, 4 * 48, 4 * 48));
        if (complete)
            f->setConstructionStep(f->constructionSteps());
        return f;
    }

    void select(const QList<Unit*>& units)
    {
        selection->selectUnits(units, true);
        frame->slotSelectionChanged(selection.get());
    }

    void tick() { QMetaObject::invokeMethod(frame.get(), "slotUpdate"); }

    void advance(int times)
    {
        for (int i = 0; i < times; i++)
            mGame->advance();
    }

    // The production buttons as (action type, production id); a button
    // whose action has no picture is set but stays hidden.
    QList<QPair<int, unsigned long>> productionButtons() const
    {
        QList<QPair<int, unsigned long>> list;
        VornaOrderWidget* w = frame->orderWidget();
        for (int i = 0; i < w->buttonCount(); i++) {
            VornaOrderButton* b = w->button(i);
            if (b->type() == VornaOrderButton::ShowAction)
                list.append({b->action().type(), b->productionId()});
        }
        return list;
    }

    VornaOrderButton* productionButton(unsigned long id) const
    {
        VornaOrderWidget* w = frame->orderWidget();
        for (int i = 0; i < w->buttonCount(); i++) {
            VornaOrderButton* b = w->button(i);
            if (b->type() == VornaOrderButton::ShowAction && b->productionId() == id)
                return b;
        }
        return nullptr;
    }

    QList<Unit*> unitsOfType(Player* p, unsigned long type) const
    {
        QList<Unit*> out;
        for (Unit* u : *p->allUnits()) {
            if (u->type() == type)
                out.append(u);
        }
        return out;
    }

    RecordingPlayer* mLocal = nullptr;
    VornaLocalPlayerInput* mInput = nullptr;
    std::unique_ptr<VornaCommandFrame> frame;
    std::unique_ptr<VnSelection> selection;
};

TEST_F(SampleFrame, ConstructionProgressThenTheFactorysProductionButtons)
{
    Facility* f = factory(0, false);
    select({f});
    EXPECT_FALSE(frame->constructionPage()->isHidden());
    EXPECT_EQ(frame->constructionPage()->bar()->value(), 0);
    EXPECT_TRUE(productionButtons().isEmpty());
    EXPECT_TRUE(frame->isUpdateTimerActive());

    // One construction step of the sample factory's four every 20 calls.
    advance(20);
    tick();
    EXPECT_EQ(frame->constructionPage()->bar()->value(), 25);
    EXPECT_TRUE(productionButtons().isEmpty());

    while (!f->isConstructionComplete())
        mGame->advance();
    DebugCapture capture;
    tick();
    EXPECT_TRUE(frame->constructionPage()->isHidden());
    // What the species builds on the factory's producers 0 and 2: its land
    // and air units, then the armour technology, which needs only the
    // factory; the cannon needs the armour first. The sample technologies
    // name no produce action, so the armour's button reports it and hides.
    const QList<QPair<int, unsigned long>> expected = {{ActionStartUnitProduction, Tank},
                                                       {ActionStartUnitProduction, Bomber},
                                                       {ActionStartUnitProduction, Harvester},
                                                       {ActionStartTechResearch, 1}};
    EXPECT_EQ(productionButtons(), expected);
    EXPECT_EQ(capture.lines(), QStringList({QStringLiteral(
                                   "vorna (view input): ERROR: [void VornaOrderButton::setAction(const "
                                   "VnSpecificAction&)] NULL pixmap for action ")}));
    EXPECT_TRUE(productionButton(1)->isHidden());
    for (unsigned long type : {Tank, Bomber, Harvester})
        EXPECT_FALSE(productionButton(type)->isHidden()) << type;
}

TEST_F(SampleFrame, ProducedTankThroughTheGame)
{
    Facility* f = factory(0, true);
    select({f});
    VornaOrderButton* tank = productionButton(Tank);
    ASSERT_NE(tank, nullptr);
    EXPECT_FALSE(frame->isUpdateTimerActive());

    // A click on the tank's button leaves the client as one produce message.
    QTest::mouseClick(tank->pixmapButton(), Qt::LeftButton);
    ASSERT_EQ(mLocal->sent.count(), 1);
    const QList<quint32> produce = {MoveProduce, VnSpecificAction::ProduceUnit, kLocalId, quint32(f->id()), Tank};
    EXPECT_EQ(fields(mLocal->sent.first()), produce);
    ASSERT_TRUE(InputAccess::handle(mGame.get(), mLocal->sent.takeFirst(), mLocal));
    auto* production = static_cast<ProductionPlugin*>(f->plugin(UnitPlugin::Production));
    ASSERT_NE(production, nullptr);
    ASSERT_EQ(production->currentProductionId(), Tank);

    // The game's production signal shows the queue; ticks keep it current.
    EXPECT_TRUE(frame->isUpdateTimerActive());
    EXPECT_EQ(tank->pixmapButton()->productionCount(), 1);
    EXPECT_TRUE(productionButton(Bomber)->pixmapButton()->isGrayOut());
    const unsigned int tankTime = mLocal->speciesTheme()->unitProperties(Tank)->productionTime();
    advance(int(tankTime / 4));
    ASSERT_NEAR(production->productionProgress(), 25.0, 1.0);
    tick();
    // The button shows the wipe of the game's own progress.
    VornaOrderButton reference;
    reference.setAction(tank->action());
    reference.setProductionCount(1);
    reference.advanceProduction(production->productionProgress());
    EXPECT_EQ(tank->pixmapButton()->shownPixmap().toImage(), reference.pixmapButton()->shownPixmap().toImage());
    const QImage quarter = tank->pixmapButton()->shownPixmap().toImage();
    advance(int(tankTime / 4));
    tick();
    EXPECT_NE(tank->pixmapButton()->shownPixmap().toImage(), quarter);

    // Finished: the tank stands on the map and the queue is empty again.
    // The refreshed buttons report only the armour's missing picture.
    EXPECT_TRUE(unitsOfType(mLocal, Tank).isEmpty());
    DebugCapture capture;
    for (unsigned int i = 0; i <= tankTime && production->currentProductionId() != 0; i++)
        mGame->advance();
    tick();
    QStringList other = capture.lines();
    other.removeAll(QStringLiteral("vorna (view input): ERROR: [void VornaOrderButton::setAction(const "
                                   "VnSpecificAction&)] NULL pixmap for action "));
    EXPECT_TRUE(other.isEmpty()) << other.join('\n').toStdString();
    ASSERT_EQ(unitsOfType(mLocal, Tank).count(), 1);
    EXPECT_GT(unitsOfType(mLocal, Tank).first()->health(), 0u);
    EXPECT_EQ(tank->pixmapButton()->productionCount(), 0);
    EXPECT_FALSE(productionButton(Bomber)->pixmapButton()->isGrayOut());
    tick();
    EXPECT_FALSE(frame->isUpdateTimerActive());
}

TEST_F(SampleFrame, RightClicksPauseThenCancelTheProduction)
{
    Facility* f = factory(0, true);
    select({f});
    VornaOrderButton* bomber = productionButton(Bomber);
    ASSERT_NE(bomber, nullptr);
    const unsigned long minerals = mLocal->minerals();
    QTest::mouseClick(bomber->pixmapButton(), Qt::LeftButton);
    ASSERT_EQ(mLocal->sent.count(), 1);
    ASSERT_TRUE(InputAccess::handle(mGame.get(), mLocal->sent.takeFirst(), mLocal));
    EXPECT_EQ(bomber->pixmapButton()->productionCount(), 1);
    EXPECT_LT(mLocal->minerals(), minerals);

    // Each right click sends the same stop message; the game pauses the
    // first entry, then cancels it and refunds.
    const QList<quint32> stop = {MoveStopProduce, VnSpecificAction::ProduceUnit, kLocalId, quint32(f->id()), Bomber};
    const int counts[] = {-1, 0};   // "Pause", then nothing queued
    for (int count : counts) {
        QTest::mouseClick(bomber->pixmapButton(), Qt::RightButton);
        ASSERT_EQ(mLocal->sent.count(), 1);
        EXPECT_EQ(fields(mLocal->sent.first()), stop);
        ASSERT_TRUE(InputAccess::handle(mGame.get(), mLocal->sent.takeFirst(), mLocal));
        EXPECT_EQ(bomber->pixmapButton()->productionCount(), count);
    }
    auto* production = static_cast<ProductionPlugin*>(f->plugin(UnitPlugin::Production));
    EXPECT_EQ(production->currentProductionId(), 0ul);
    EXPECT_EQ(mLocal->minerals(), minerals);
}

TEST_F(SampleFrame, HarvesterShowsItsLoad)
{
    Unit* harvester = unitAt(0, Harvester, 2 * 48 + 24, 2 * 48 + 24);
    auto* plugin = static_cast<HarvesterPlugin*>(harvester->plugin(UnitPlugin::Harvester));
    ASSERT_NE(plugin, nullptr);
    plugin->setResourcesMined(37);
    select({harvester});
    EXPECT_FALSE(frame->harvesterPage()->isHidden());
    EXPECT_EQ(frame->harvesterPage()->label()->text(), QStringLiteral("Mineral Filling:"));
    // Of the sample harvester's 100.
    EXPECT_EQ(frame->harvesterPage()->bar()->value(), 37);
    EXPECT_TRUE(frame->isUpdateTimerActive());
    plugin->setResourcesMined(80);
    tick();
    EXPECT_EQ(frame->harvesterPage()->bar()->value(), 80);
}

TEST_F(SampleFrame, SeveralUnitsAndTheStopOrder)
{
    Unit* first = unitAt(0, Tank, 2 * 48 + 24, 2 * 48 + 24);
    Unit* second = unitAt(0, Tank, 3 * 48 + 24, 2 * 48 + 24);
    Unit* harvester = unitAt(0, Harvester, 2 * 48 + 24, 3 * 48 + 24);
    const QList<Unit*> units = {first, second, harvester};
    select(units);
    VornaOrderWidget* w = frame->orderWidget();
    QList<Unit*> shown;
    for (int i = 0; i < w->buttonCount(); i++) {
        if (!w->button(i)->isHidden()) {
            EXPECT_EQ(w->button(i)->type(), VornaOrderButton::ShowUnit) << i;
            shown.append(w->button(i)->unit());
        }
    }
    EXPECT_EQ(shown, units);

    // A unit button selects its unit.
    QList<Unit*> picked;
    QObject::connect(frame.get(), &VornaCommandFrameBase::signalSelectUnit, [&](Unit* u) { picked.append(u); });
    QTest::mouseClick(w->button(1)->pixmapButton(), Qt::LeftButton);
    EXPECT_EQ(picked, QList<Unit*>({second}));
    EXPECT_TRUE(mLocal->sent.isEmpty());

    // The leader's stop button stops the whole selection.
    VnActionsWidget* actions = frame->actionsWidget();
    VornaOrderButton* stopButton = nullptr;
    for (int i = 0; i < actions->buttonCount(); i++) {
        VornaOrderButton* b = actions->button(i);
        if (!b->isHidden() && b->action().type() == ActionStop)
            stopButton = b;
    }
    ASSERT_NE(stopButton, nullptr);
    QTest::mouseClick(stopButton->pixmapButton(), Qt::LeftButton);
    ASSERT_EQ(mLocal->sent.count(), 1);
    const QList<quint32> stop = {MoveStop, 3, quint32(first->id()), quint32(second->id()), quint32(harvester->id())};
    EXPECT_EQ(fields(mLocal->sent.first()), stop);
    DebugCapture capture;
    EXPECT_TRUE(InputAccess::handle(mGame.get(), mLocal->sent.takeFirst(), mLocal));
    EXPECT_TRUE(capture.lines().isEmpty()) << capture.lines().join('\n').toStdString();
}

TEST_F(SampleFrame, AnotherPlayersFactoryOnlyInTheUnitView)
{
    Facility* f = factory(1, true);
    select({f});
    EXPECT_EQ(frame->unitView()->unit(), static_cast<Unit*>(f));
    EXPECT_TRUE(productionButtons().isEmpty());
    EXPECT_TRUE(frame->actionsWidget()->isHidden());
    EXPECT_FALSE(frame->isUpdateTimerActive());
}

TEST_F(SampleFrame, TankActionsAsMessagesOrTargetRequests)
{
    Unit* tank = unitAt(0, Tank, 2 * 48 + 24, 2 * 48 + 24);
    select({tank});
    const quint32 id = quint32(tank->id());
    QList<int> targeted;
    QObject::connect(mInput, &VornaLocalPlayerInput::signalAction,
                     [&](const VnSpecificAction& a) { targeted.append(a.type()); });
    // Stop and the mine (the sample tank's second weapon, id 2) leave as
    // messages, which the game carries out without a complaint; the others
    // wait for a target chosen in the view.
    struct Case {
        int action;
        QList<quint32> message;
    } cases[] = {
        {ActionAttack, {}},
        {ActionMove, {}},
        {ActionFollow, {}},
        {ActionStop, {MoveStop, 1, id}},
        {ActionLayMine, {MoveLayMine, 1, id, 2}},
    };
    VnActionsWidget* actions = frame->actionsWidget();
    for (const Case& c : cases) {
        VornaOrderButton* button = nullptr;
        for (int i = 0; i < actions->buttonCount(); i++) {
            if (!actions->button(i)->isHidden() && actions->button(i)->action().type() == c.action)
                button = actions->button(i);
        }
        ASSERT_NE(button, nullptr) << c.action;
        targeted.clear();
        QTest::mouseClick(button->pixmapButton(), Qt::LeftButton);
        if (c.message.isEmpty()) {
            EXPECT_TRUE(mLocal->sent.isEmpty()) << c.action;
            EXPECT_EQ(targeted, QList<int>({c.action}));
        } else {
            ASSERT_EQ(mLocal->sent.count(), 1) << c.action;
            EXPECT_EQ(fields(mLocal->sent.first()), c.message) << c.action;
            EXPECT_TRUE(targeted.isEmpty()) << c.action;
            DebugCapture capture;
            EXPECT_TRUE(InputAccess::handle(mGame.get(), mLocal->sent.takeFirst(), mLocal)) << c.action;
            EXPECT_TRUE(capture.lines().isEmpty()) << capture.lines().join('\n').toStdString();
        }
    }
}

} // namespace
