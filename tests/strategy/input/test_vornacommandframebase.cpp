// The command frame base: following the selection, ownership, the order
// buttons it shows, production clicks, placement relays, the refresh timer
// rule and the minimap's place; and the unit view it creates.
#include "../world/worldfixture.h"

#include "unitaction.h"
#include "vnbutton.h"
#include "vnprogress.h"
#include "vnselection.h"
#include "vnunitdisplaybase.h"
#include "vornacommandframebase.h"
#include "vornaorderbutton.h"
#include "vornaorderwidget.h"
#include "vornaunitview.h"

#include "harness/debugcapture.h"

#include <QLabel>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <libkdegamesprivate/kgame/kgameproperty.h>
#include <libkdegamesprivate/kgame/kgamepropertyhandler.h>

namespace {

// Opens the protected slots and accessors to the tests and records calls to two virtual hooks, so
// a test can see which unit the frame passed on and how often.
class TestFrame : public VornaCommandFrameBase
{
public:
    // The tests read unitView() straight away, so the view has to exist as soon as the constructor
    // returns.
    explicit TestFrame(QWidget* parent = nullptr) : VornaCommandFrameBase(parent) { createUnitView(); }

    void setProduction(Unit* unit) override
    {
        // The base still runs first, so the recording does not replace the real behaviour. A null
        // unit is recorded too, which the clearing test relies on.
        VornaCommandFrameBase::setProduction(unit);
        productionCalls.append(unit);
    }
    // The base is not called here, so no action buttons can come from this hook and the visible
    // button counts depend on the frame's other paths alone.
    void updateUnitActions(Unit* unit) override { actionCalls.append(unit); }

    using VornaCommandFrameBase::orderWidget;
    using VornaCommandFrameBase::selectedUnit;
    using VornaCommandFrameBase::slotPlaceGround;
    using VornaCommandFrameBase::slotPlaceUnit;
    using VornaCommandFrameBase::slotProduce;
    using VornaCommandFrameBase::slotUpdate;
    using VornaCommandFrameBase::startStopUpdateTimer;
    using VornaCommandFrameBase::unitDisplayBox;

    // Holds arguments in call order, null included. Tests that compare the whole list clear it
    // just before the call they measure, since earlier selections add entries.
    QList<Unit*> productionCalls;
    QList<Unit*> actionCalls;
};

// Smallest possible unit display page: it accepts whatever unit it gets, and the test decides
// through the timer flag whether the page asks for periodic refreshes.
class Page : public VnUnitDisplayBase
{
public:
    using VnUnitDisplayBase::VnUnitDisplayBase;
    bool display(Unit*) override { return true; }
    bool useUpdateTimer() override { return timer; }
    bool timer = true;
};

// Player 0 is the local player with two units, player 1 supplies the foreign one. Tests change the
// selection and then call slotSelectionChanged themselves, so each state change in the frame
// happens at a known point.
class FrameBase : public WorldFixture
{
protected:
    void SetUp() override
    {
        WorldFixture::SetUp();
        frame = std::make_unique<TestFrame>();
        // Ownership is judged against this player, so it must be set before a selection is handed
        // over; with none set, even own is not taken as selected.
        frame->setLocalPlayer(player(0));
        own = unitAt(0, 2, 48, 48);
        own2 = unitAt(0, 2, 96, 48);
        foreign = unitAt(1, 2, 144, 48);
        selection = std::make_unique<VnSelection>();
    }
    void TearDown() override
    {
        // The frame goes first because it keeps pointers to the selection and to units. The
        // selection follows, and the world that holds the units goes last.
        frame.reset();
        selection.reset();
        WorldFixture::TearDown();
    }

    QList<VornaOrderButton*> visibleButtons() const
    {
        QList<VornaOrderButton*> list;
        for (int i = 0; i < frame->orderWidget()->buttonCount(); i++) {
            // isHidden asks for the button's own state. isVisible would also depend on whether the
            // parents are on screen.
            if (!frame->orderWidget()->button(i)->isHidden())
                list.append(frame->orderWidget()->button(i));
        }
        return list;
    }

    std::unique_ptr<TestFrame> frame;
    std::unique_ptr<VnSelection> selection;
    Unit* own = nullptr;
    Unit* own2 = nullptr;
    Unit* foreign = nullptr;
};

TEST_F(FrameBase, NullAndEmptySelectionClearTheFrame)
{
    EXPECT_EQ(frame->objectName(), QStringLiteral("cmd frame"));
    // Being a local, the page is destroyed at the end of the test body, before TearDown drops the
    // frame it was given.
    Page page(frame.get(), frame->unitDisplayBox());
    // Round 0 hands over a null selection, round 1 an emptied one. Both must end in the same
    // cleared state, so everything is built up again in each round.
    for (int round = 0; round < 2; round++) {
        // The group comes first to put two buttons on show; the single unit after it gives the
        // frame a selected unit.
        selection->selectUnits({own, own2}, true);
        frame->slotSelectionChanged(selection.get());
        EXPECT_EQ(visibleButtons().count(), 2);
        selection->selectUnit(own, true);
        frame->slotSelectionChanged(selection.get());
        ASSERT_EQ(frame->selectedUnit(), own);
        // A refresh timer needs a page that is in use and asks for one. Showing the page as well
        // keeps the later isHidden check from passing by default.
        page.setInUse(true);
        page.show();
        frame->startStopUpdateTimer();
        ASSERT_TRUE(frame->isUpdateTimerActive());

        if (round == 0) {
            frame->slotSelectionChanged(nullptr);
        } else {
            selection->clear(false);
            frame->slotSelectionChanged(selection.get());
        }
        EXPECT_EQ(frame->selectedUnit(), nullptr) << round;
        EXPECT_TRUE(visibleButtons().isEmpty()) << round;
        EXPECT_TRUE(page.isHidden()) << round;
        EXPECT_FALSE(frame->isUpdateTimerActive()) << round;
        EXPECT_TRUE(frame->unitView()->isHidden()) << round;
        // Clearing also reaches the production hook, with null as the unit, so a subclass can drop
        // what it was showing.
        EXPECT_EQ(frame->productionCalls.last(), nullptr) << round;
    }
}

TEST_F(FrameBase, ForeignUnitShowsOnlyInTheUnitView)
{
    selection->selectUnit(foreign, true);
    frame->productionCalls.clear();
    frame->slotSelectionChanged(selection.get());
    EXPECT_EQ(frame->selectedUnit(), nullptr);
    EXPECT_EQ(frame->unitView()->unit(), foreign);
    EXPECT_FALSE(frame->unitView()->isHidden());
    EXPECT_TRUE(visibleButtons().isEmpty());
    // The hooks receive the foreign unit although selectedUnit() stays null, so an override has to
    // check ownership itself before offering orders.
    EXPECT_EQ(frame->productionCalls, QList<Unit*>({foreign}));
    EXPECT_EQ(frame->actionCalls.last(), foreign);

    // Without a local player nothing is ever owned.
    frame->setLocalPlayer(nullptr);
    // The same unit counts as selected in the other tests, so the missing local player is the one
    // thing that changes the result here.
    selection->selectUnit(own, true);
    frame->slotSelectionChanged(selection.get());
    EXPECT_EQ(frame->selectedUnit(), nullptr);
}

TEST_F(FrameBase, SeveralUnitsGiveOneButtonEach)
{
    // The order matters: the first unit becomes the leader and thus the selected unit, and the
    // buttons keep the order of the list.
    selection->selectUnits({own, own2, foreign}, true);
    frame->productionCalls.clear();
    frame->slotSelectionChanged(selection.get());
    const QList<VornaOrderButton*> buttons = visibleButtons();
    ASSERT_EQ(buttons.count(), 3);
    EXPECT_EQ(buttons.at(0)->unit(), own);
    EXPECT_EQ(buttons.at(2)->unit(), foreign);
    // A group does not go through setProduction at all, not even with null, unlike a cleared
    // selection.
    EXPECT_TRUE(frame->productionCalls.isEmpty());
    EXPECT_EQ(frame->selectedUnit(), own);
    EXPECT_EQ(frame->selection(), selection.get());

    QSignalSpy select(frame.get(), &VornaCommandFrameBase::signalSelectUnit);
    // Emitting the inner button's signal stands in for a mouse click. It has to travel through the
    // order button and the order widget before the frame emits signalSelectUnit.
    Q_EMIT buttons.at(1)->pixmapButton()->clicked();
    ASSERT_EQ(select.count(), 1);
}

TEST_F(FrameBase, DeadLeaderGivesTheWarning)
{
    selection->selectUnits({own, own2}, true);
    // The health drops after the unit was selected, so the selection still lists a destroyed unit
    // as its leader when the frame reads it.
    own->setHealth(0);
    DebugCapture capture;
    frame->slotSelectionChanged(selection.get());
    EXPECT_EQ(capture.linesWith(QStringLiteral("] group leader is destroyed")).count(), 1);
    EXPECT_EQ(frame->selectedUnit(), nullptr);
    EXPECT_EQ(visibleButtons().count(), 1);   // the dead unit's button hides itself
}

TEST_F(FrameBase, UpdateProductionOnlyForTheShownFactory)
{
    Unit* factory = unitAt(0, 1, 300, 300);
    Unit* other = unitAt(0, 1, 400, 300);
    selection->selectUnit(factory, true);
    frame->slotSelectionChanged(selection.get());
    // An empty order list takes the widget out of showing units. The production slots act only in
    // that state, as the second half of the test shows.
    frame->orderWidget()->setOrderButtons({});
    frame->productionCalls.clear();

    // The factory named in the call is not the selected one, so the frame must ignore it.
    frame->slotUpdateProduction(other);
    EXPECT_TRUE(frame->productionCalls.isEmpty());
    frame->slotUpdateProduction(factory);
    EXPECT_EQ(frame->productionCalls, QList<Unit*>({factory}));
    frame->slotUpdateProductionOptions();
    EXPECT_EQ(frame->productionCalls.count(), 2);

    // Now the widget shows units, and both slots must leave them in place: the count stays at the
    // 2 reached above.
    frame->orderWidget()->showUnits({factory});
    frame->slotUpdateProduction(factory);
    frame->slotUpdateProductionOptions();
    EXPECT_EQ(frame->productionCalls.count(), 2);

    DebugCapture capture;
    frame->slotUpdateProduction(nullptr);
    EXPECT_EQ(capture.linesWith(QStringLiteral("] NULL unit")).count(), 1);
}

TEST_F(FrameBase, ProductionClicks)
{
    Unit* factory = unitAt(0, 1, 300, 300);
    QSignalSpy spy(frame.get(), &VornaCommandFrameBase::signalAction);
    VnSpecificAction cancel;
    cancel.setType(ActionCancelUnitProduction);
    cancel.setProductionId(2);

    // Without a selected unit the action goes on unbound.
    frame->slotProduce(cancel);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.last().at(0).value<VnSpecificAction>().unit(), nullptr);

    // The action itself has no unit. From here on slotProduce fills in the selected factory before
    // it emits.
    selection->selectUnit(factory, true);
    frame->slotSelectionChanged(selection.get());
    frame->slotProduce(cancel);   // no production plugin needed to cancel
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy.last().at(0).value<VnSpecificAction>().unit(), factory);
    EXPECT_EQ(spy.last().at(0).value<VnSpecificAction>().type(), int(ActionCancelUnitProduction));

    VnSpecificAction start = cancel;
    start.setType(ActionStartUnitProduction);
    DebugCapture capture;
    // Starting needs the factory's production plugin, which is absent here, so the call ends with
    // a message and the count stays at 2.
    frame->slotProduce(start);
    EXPECT_EQ(capture.linesWith(QStringLiteral("] NULL production plugin?!")).count(), 1);
    EXPECT_EQ(spy.count(), 2);
}

TEST_F(FrameBase, PlacementRelays)
{
    QSignalSpy actions(frame.get(), &VornaCommandFrameBase::signalAction);
    QList<QPair<unsigned long, Player*>> units;
    // A typed lambda receives the raw arguments directly, with no need to turn the player pointer
    // into a variant as a signal spy would.
    QObject::connect(frame.get(), &VornaCommandFrameBase::signalPlaceUnit,
                     [&](unsigned long type, Player* owner) { units.append({type, owner}); });
    VnSpecificAction place;
    place.setProductionId(3);
    // One call gives two signals: signalPlaceUnit with the production id as type 3 and the local
    // player as owner, and signalAction with the type set to ActionPlace.
    frame->slotPlaceUnit(place);
    ASSERT_EQ(units.count(), 1);
    EXPECT_EQ(units.first().first, 3ul);
    EXPECT_EQ(units.first().second, player(0));
    ASSERT_EQ(actions.count(), 1);
    EXPECT_EQ(actions.first().at(0).value<VnSpecificAction>().type(), int(ActionPlace));
    // The relayed action has a type but no valid action behind it, so a receiver must go by type()
    // and not reject it through isValid().
    EXPECT_FALSE(actions.first().at(0).value<VnSpecificAction>().isValid());

    QByteArray seen;
    // The bytes are copied inside the handler with their explicit count. The data 0, 255, 0 starts
    // with a zero, so treating it as a C string would give an empty result.
    QObject::connect(frame.get(), &VornaCommandFrameBase::signalPlaceGround,
                     [&](unsigned int count, unsigned char* alpha) { seen = QByteArray((const char*)alpha, int(count)); });
    unsigned char alpha[3] = {0, 255, 0};
    frame->slotPlaceGround(3, alpha);
    EXPECT_EQ(seen, QByteArray::fromHex("00ff00"));
    // Placing ground sends an action as well, which makes 2 together with the one from the unit.
    EXPECT_EQ(actions.count(), 2);

    frame->setLocalPlayer(nullptr);
    DebugCapture capture;
    // With no local player there is no owner to pass on, so the slot reports it and
    // signalPlaceUnit stays at its single emission.
    frame->slotPlaceUnit(place);
    EXPECT_EQ(capture.linesWith(QStringLiteral("] NULL local player IO")).count(), 1);
    EXPECT_EQ(units.count(), 1);
}

TEST_F(FrameBase, UpdateTimerRule)
{
    Page page(frame.get(), frame->unitDisplayBox());
    Page quietPage(frame.get(), frame->unitDisplayBox());
    quietPage.timer = false;
    DebugCapture capture;
    // This page sits in the same box but has no frame. It is in use and wants the timer, yet it
    // must not count for this frame.
    Page orphan(nullptr, frame->unitDisplayBox());
    EXPECT_EQ(capture.linesWith(QStringLiteral("] NULL cmdFrame")).count(), 1);
    orphan.setInUse(true);

    selection->selectUnit(own, true);
    frame->slotSelectionChanged(selection.get());
    frame->startStopUpdateTimer();
    EXPECT_FALSE(frame->isUpdateTimerActive());   // only the orphan is in use

    // In use but with the timer flag off, so being in use is not enough to start the timer.
    quietPage.setInUse(true);
    frame->startStopUpdateTimer();
    EXPECT_FALSE(frame->isUpdateTimerActive());

    page.setInUse(true);
    frame->startStopUpdateTimer();
    ASSERT_TRUE(frame->isUpdateTimerActive());
    // A restarted Qt timer may get another id, so an equal id after two more calls shows that the
    // running timer was left alone.
    const int id = frame->updateTimerId();
    frame->startStopUpdateTimer();
    frame->slotUpdate();
    EXPECT_EQ(frame->updateTimerId(), id);   // not restarted

    page.setInUse(false);
    // slotUpdate applies the rule again, so the timer stops by itself on the tick after the last
    // interested page goes out of use.
    frame->slotUpdate();
    EXPECT_FALSE(frame->isUpdateTimerActive());

    page.setInUse(true);
    frame->startStopUpdateTimer();
    frame->clearSelection();
    EXPECT_FALSE(frame->isUpdateTimerActive());
    // A late tick after clearing must not bring the timer back.
    frame->slotUpdate();
    EXPECT_FALSE(frame->isUpdateTimerActive());
}

TEST_F(FrameBase, MiniMapGoesOnTop)
{
    auto* layout = qobject_cast<QVBoxLayout*>(frame->layout());
    ASSERT_NE(layout, nullptr);
    const int before = layout->count();
    {
        DebugCapture capture;
        frame->reparentMiniMap(nullptr);
        EXPECT_EQ(capture.linesWith(QStringLiteral("] NULL map")).count(), 1);
    }
    EXPECT_EQ(layout->count(), before);
    // Created without a parent; reparentMiniMap makes the frame its parent, and the frame then
    // deletes it.
    auto* map = new QLabel(QStringLiteral("map"));
    frame->reparentMiniMap(map);
    EXPECT_EQ(map->parent(), frame.get());
    // Index 0 puts the map above whatever the layout already held.
    EXPECT_EQ(layout->indexOf(map), 0);
    EXPECT_EQ(layout->itemAt(0)->alignment(), Qt::AlignHCenter);
    // Qt hides a widget when its parent changes, so the frame has to show the map again.
    EXPECT_TRUE(map->isVisible());
}

TEST_F(FrameBase, UnitViewLines)
{
    // The name is a clean-policy property; set here as if its message had
    // come back.
    auto* name = static_cast<KGamePropertyQString*>(player(1)->dataHandler()->find(KGamePropertyBase::IdName));
    ASSERT_NE(name, nullptr);
    name->setLocal(QStringLiteral("Blue"));
    foreign->setShields(0);
    selection->selectUnit(foreign, true);
    frame->slotSelectionChanged(selection.get());
    VornaUnitView* view = frame->unitView();
    // The labels are read in display order. The indexes used below follow from it: 0 name, 1
    // health, 4 armor, 6 sight range.
    QStringList texts;
    for (QLabel* l : view->lines())
        texts.append(l->text());
    const UnitProperties* prop = foreign->unitProperties();
    EXPECT_EQ(texts, QStringList({prop->name(), QStringLiteral("Health: 100"), QStringLiteral("Player: Blue"),
                                  QStringLiteral("Id: %1").arg(foreign->id()), QStringLiteral("Armor: 15"),
                                  QStringLiteral("Shields: 0 (%1)").arg(prop->shields()),
                                  QStringLiteral("Sight range: 3")}));

    // A damage report refreshes health, armor, shields and sight range only.
    foreign->setHealth(60);
    foreign->setArmor(5);
    foreign->setSightRange(2);
    // A marker text in the name line: rebuilding all lines would overwrite it, a partial refresh
    // leaves it.
    view->lines().at(0)->setText(QStringLiteral("kept"));
    Q_EMIT player(1)->signalUnitChanged(foreign);
    EXPECT_EQ(view->lines().at(0)->text(), QStringLiteral("kept"));
    EXPECT_EQ(view->lines().at(1)->text(), QStringLiteral("Health: 60"));
    EXPECT_EQ(view->lines().at(4)->text(), QStringLiteral("Armor: 5"));
    EXPECT_EQ(view->lines().at(6)->text(), QStringLiteral("Sight range: 2"));
    EXPECT_EQ(view->healthBar()->value(), 60);

    // Another unit of the same owner changes nothing.
    Unit* second = unitAt(1, 2, 200, 48);
    second->setHealth(10);
    Q_EMIT player(1)->signalUnitChanged(second);
    EXPECT_EQ(view->lines().at(1)->text(), QStringLiteral("Health: 60"));

    // A report with health 0 makes the view let go of the unit and hide, so it keeps no pointer to
    // a destroyed unit.
    foreign->setHealth(0);
    Q_EMIT player(1)->signalUnitChanged(foreign);
    EXPECT_TRUE(view->isHidden());
    EXPECT_EQ(view->unit(), nullptr);
}

TEST_F(FrameBase, UnitViewWithoutBigOverview)
{
    VornaUnitView view;
    DebugCapture capture;
    // own is of type 2, which is the number the message must carry.
    view.setUnit(own);
    EXPECT_EQ(capture.lines().filter(QStringLiteral(": ERROR: Cannot find Big Overview for 2")).count(), 1);
}

} // namespace
