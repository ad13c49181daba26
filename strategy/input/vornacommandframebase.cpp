/*
 * Holds the panel's layout, the local player and the selected unit, and routes signals between the
 * selection, the widgets and the outside. A changed selection enters at slotSelectionChanged(),
 * which reduces it to one leader and hands that to the virtual setSelectedUnit() and
 * setProduction(). mSelectedUnit is set just for a unit of the local player, and the timer and the
 * production slots depend on it. A click on a production button goes through slotProduce() and
 * leaves as signalAction(). The update timer runs as long as checkUpdateTimer(), which subclasses
 * extend, finds a reason for it.
 */
#include "vornacommandframebase.h"

#include "editorcommandframe.h"
#include "vornacommandframe.h"

#include "player.h"
#include "playerio.h"
#include "unit.h"
#include "unitaction.h"
#include "vndebug.h"
#include "vnunitqueries.h"
#include "vnscrollview.h"
#include "vnselection.h"
#include "vnunitdisplaybase.h"
#include "vornaorderwidget.h"
#include "vornaunitview.h"

#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

class VornaCommandFrameBasePrivate
{
public:
    QVBoxLayout* mLayout = nullptr;
    QVBoxLayout* mTopLayout = nullptr;
    QVBoxLayout* mUnitViewLayout = nullptr;
    VornaUnitView* mUnitView = nullptr;
    VornaOrderWidget* mOrderWidget = nullptr;
    QWidget* mActionsBox = nullptr;
    // Pages are children of the display box; a page deleted early drops
    // out of the timer rule on its own.
    QList<QPointer<VnUnitDisplayBase>> mUnitDisplays;
    QWidget* mUnitDisplayBox = nullptr;
    // Not owned, unlike the PlayerIO made for it below. The two are set together in
    // setLocalPlayer().
    Player* mLocalPlayer = nullptr;
    std::unique_ptr<PlayerIO> mLocalPlayerIO;
    QTimer mUpdateTimer;
    QPointer<VnSelection> mSelection;
};

// The layout without margins is part of the contract: subclasses add their pages through
// box->layout().
static QWidget* plainBox(QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    return box;
}

VornaCommandFrameBase::VornaCommandFrameBase(QWidget* parent) : QFrame(parent)
{
    // Queued connections need the type registered to carry a VnSpecificAction argument.
    qRegisterMetaType<VnSpecificAction>();
    d = new VornaCommandFrameBasePrivate;
    setObjectName(QStringLiteral("cmd frame"));
    setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    setMinimumSize(230, 200);
    // A background picture set on the frame shows through every child.
    setAutoFillBackground(true);

    d->mLayout = new QVBoxLayout(this);
    d->mLayout->setContentsMargins(5, 5, 5, 5);
    d->mLayout->setSpacing(5);
    d->mTopLayout = new QVBoxLayout();
    // Spare height is shared by stretch: 2 for the top area, 1 for the order buttons added last,
    // and 0 for the rows between them.
    d->mLayout->addLayout(d->mTopLayout, 2);
    d->mUnitViewLayout = new QVBoxLayout();
    d->mLayout->addLayout(d->mUnitViewLayout);

    d->mActionsBox = plainBox(this);
    d->mActionsBox->hide();
    d->mLayout->addWidget(d->mActionsBox, 0);

    d->mUnitDisplayBox = plainBox(this);
    d->mLayout->addWidget(d->mUnitDisplayBox, 0);

    auto* scroll = new VnScrollView(this);
    d->mOrderWidget = new VornaOrderWidget();
    d->mOrderWidget->setAutoFillBackground(false);
    scroll->setWidget(d->mOrderWidget);
    d->mLayout->addWidget(scroll, 1);
    connect(d->mOrderWidget, &VornaOrderWidget::signalSelectUnit, this, &VornaCommandFrameBase::signalSelectUnit);

    // The base slot is named here, but the call is virtual, so a subclass's slotUpdate() runs on
    // each tick.
    connect(&d->mUpdateTimer, &QTimer::timeout, this, &VornaCommandFrameBase::slotUpdate);
    show();
}

VornaCommandFrameBase::~VornaCommandFrameBase()
{
    delete d;
}

VornaCommandFrameBase* VornaCommandFrameBase::createCommandFrame(QWidget* parent, bool game)
{
    if (game)
        return new VornaCommandFrame(parent);
    return new EditorCommandFrame(parent);
}

void VornaCommandFrameBase::setLocalPlayer(Player* player)
{
    d->mLocalPlayer = player;
    // Replaces and deletes the former PlayerIO, so a pointer fetched earlier with localPlayerIO()
    // must not be kept across this call. A null player leaves no PlayerIO, and the ownership
    // checks then fail.
    d->mLocalPlayerIO.reset(player ? new PlayerIO(player) : nullptr);
}

Player* VornaCommandFrameBase::localPlayer() const
{
    return d->mLocalPlayer;
}

PlayerIO* VornaCommandFrameBase::localPlayerIO() const
{
    return d->mLocalPlayerIO.get();
}

VnSelection* VornaCommandFrameBase::selection() const
{
    return d->mSelection;
}

VornaOrderWidget* VornaCommandFrameBase::orderWidget() const
{
    return d->mOrderWidget;
}

QWidget* VornaCommandFrameBase::actionsBox() const
{
    return d->mActionsBox;
}

QWidget* VornaCommandFrameBase::unitDisplayBox() const
{
    return d->mUnitDisplayBox;
}

VornaUnitView* VornaCommandFrameBase::unitView() const
{
    return d->mUnitView;
}

bool VornaCommandFrameBase::isUpdateTimerActive() const
{
    return d->mUpdateTimer.isActive();
}

int VornaCommandFrameBase::updateTimerId() const
{
    return d->mUpdateTimer.timerId();
}

QList<VnUnitDisplayBase*> VornaCommandFrameBase::unitDisplays() const
{
    // Builds a new list without the pages deleted meanwhile, so callers can use the entries
    // without a null check.
    QList<VnUnitDisplayBase*> pages;
    for (const QPointer<VnUnitDisplayBase>& p : d->mUnitDisplays) {
        if (p)
            pages.append(p);
    }
    return pages;
}

void VornaCommandFrameBase::addUnitDisplay(VnUnitDisplayBase* page)
{
    // Null and a page that is already registered are ignored.
    if (!page || unitDisplays().contains(page))
        return;
    d->mUnitDisplays.append(page);
}

void VornaCommandFrameBase::hideUnitDisplays()
{
    for (VnUnitDisplayBase* p : unitDisplays())
        p->hide();
}

void VornaCommandFrameBase::reparentMiniMap(QWidget* map)
{
    if (!map) {
        VN_ERROR(220) << "NULL map" << endl;
        return;
    }
    map->hide();
    map->setParent(this);
    map->move(0, 0);
    // Changing the parent leaves a widget hidden in Qt, so the map has to be shown explicitly.
    map->show();
    // Index 0 puts the map above the top area, whatever was added to the layout before.
    d->mLayout->insertWidget(0, map, 0, Qt::AlignHCenter);
}

void VornaCommandFrameBase::createUnitView()
{
    // A subclass has to ask for the unit view; without this call mUnitView stays null, which
    // setSelectedUnit() allows for.
    d->mUnitView = new VornaUnitView(this);
    d->mUnitViewLayout->addWidget(d->mUnitView, 0, Qt::AlignHCenter);
}

VnScrollView* VornaCommandFrameBase::addTopScrollView()
{
    auto* view = new VnScrollView(this);
    d->mTopLayout->addWidget(view, 1);
    view->show();
    return view;
}

void VornaCommandFrameBase::slotSelectionChanged(VnSelection* selection)
{
    d->mSelection = selection;
    // Stays null for an empty selection and for a leader that is missing, ownerless or destroyed,
    // so the calls below then clear the panel's unit.
    Unit* leader = nullptr;
    if (!selection || selection->isEmpty()) {
        clearSelection();
    } else if (!selection->leader()) {
        VN_ERROR(220) << "non-empty selection, but NULL leader" << endl;
        clearSelection();
    } else if (!selection->leader()->owner()) {
        VN_ERROR(220) << "group leader has NULL owner" << endl;
        clearSelection();
    } else if (selection->leader()->health() == 0) {
        VN_WARNING(220) << "group leader is destroyed" << endl;
    } else {
        leader = selection->leader();
    }
    // Has to come before the order buttons are filled: for a foreign leader it hides them, which
    // would undo showUnits() below. setProduction() also needs the new mSelectedUnit for its timer
    // check.
    setSelectedUnit(leader);

    if (!selection || selection->isEmpty()) {
        setProduction(nullptr);
        d->mUpdateTimer.stop();
    } else if (selection->count() == 1) {
        // With a single destroyed unit the leader is null here, which hides the order buttons.
        setProduction(leader);
    } else {
        d->mOrderWidget->showUnits(selection->units());
    }
}

void VornaCommandFrameBase::setSelectedUnit(Unit* unit)
{
    // Cleared first, so that each early return below leaves no selected unit. Subclasses should
    // test selectedUnit() after calling this version.
    mSelectedUnit = nullptr;
    if (d->mUnitView)
        d->mUnitView->setUnit(unit);
    // mSelectedUnit is still null at this point; an override has to work from its argument.
    updateUnitActions(unit);
    if (!unit) {
        hideUnitDisplays();
        return;
    }
    if (!unit->owner() || !unit->owner()->speciesTheme()) {
        VN_ERROR(220) << "NULL speciestheme" << endl;
        return;
    }
    // A foreign unit is shown in the unit view but doesn't become the selected unit, so it gets no
    // pages, production or timer.
    if (d->mLocalPlayerIO && unit->owner() == d->mLocalPlayerIO->player()) {
        mSelectedUnit = unit;
        return;
    }
    hideUnitDisplays();
    d->mOrderWidget->hideOrderButtons();
}

// Pure virtual in the class, yet it has a body: overrides call it to have the buttons hidden for
// null.
void VornaCommandFrameBase::setProduction(Unit* unit)
{
    if (!unit)
        d->mOrderWidget->hideOrderButtons();
}

void VornaCommandFrameBase::clearSelection()
{
    setSelectedUnit(nullptr);
    setProduction(nullptr);
    hideUnitDisplays();
    d->mUpdateTimer.stop();
}

void VornaCommandFrameBase::slotProduce(const VnSpecificAction& action)
{
    VnSpecificAction a = action;
    if (mSelectedUnit) {
        // Ownership is tested again at the click, since setLocalPlayer() can change the player
        // without touching the selection.
        if (!d->mLocalPlayerIO || mSelectedUnit->owner() != d->mLocalPlayerIO->player()) {
            VN_ERROR(220) << "local player doesn't own selected unit" << endl;
            return;
        }
        // Cancelling skips the placement test, so a finished facility can still be cancelled
        // instead of placed.
        if (a.type() != ActionCancelUnitProduction && a.type() != ActionCancelTechResearch) {
            VnProductionQueue queue;
            if (!VnUnitQueries::productionQueue(mSelectedUnit, &queue)) {
                VN_WARNING(220) << "NULL production plugin?!" << endl;
                return;
            }
            const int currentType = queue.entries.isEmpty() ? 0 : queue.entries.first().first;
            // Type and id must both match the queue. If its first entry has type 1 and completedId
            // is 7, a type 1 button with id 7 becomes a placement, while id 8 goes on as a start
            // order. An empty queue compares as type 0.
            if (currentType == a.productionType() && queue.completedId == a.productionId()) {
                // A finished facility waits for its place on the map.
                a.setType(ActionPlace);
                Q_EMIT signalAction(a);
                return;
            }
        }
    }
    if (mSelectedUnit)
        a.setUnit(mSelectedUnit);
    else
        a.setUnit(nullptr);
    Q_EMIT signalAction(a);
}

void VornaCommandFrameBase::slotPlaceUnit(const VnSpecificAction& action)
{
    if (!d->mLocalPlayerIO) {
        VN_ERROR(220) << "NULL local player IO" << endl;
        return;
    }
    // What to place is announced before the action that starts placing. The action below carries
    // neither id nor unit, so a receiver must take them from this signal.
    Q_EMIT signalPlaceUnit(action.productionId(), d->mLocalPlayerIO->player());
    VnSpecificAction place;
    place.setType(ActionPlace);
    Q_EMIT signalAction(place);
}

void VornaCommandFrameBase::slotPlaceGround(unsigned int textureCount, unsigned char* alpha)
{
    Q_EMIT signalPlaceGround(textureCount, alpha);
    VnSpecificAction place;
    place.setType(ActionPlace);
    Q_EMIT signalAction(place);
}

void VornaCommandFrameBase::slotUpdateProduction(Unit* factory)
{
    if (!factory) {
        VN_ERROR(220) << "NULL unit" << endl;
        return;
    }
    // The grid may show the units of a group instead; rebuilding production then would replace
    // them.
    if (factory == mSelectedUnit && d->mOrderWidget->showsProductionActions())
        setProduction(factory);
}

void VornaCommandFrameBase::slotUpdateProductionOptions()
{
    if (mSelectedUnit && d->mOrderWidget->showsProductionActions())
        setProduction(mSelectedUnit);
}

bool VornaCommandFrameBase::checkUpdateTimer() const
{
    if (!mSelectedUnit)
        return false;
    // The rule reads inUse(), not visibility, so whoever shows or hides a page has to keep that
    // flag in step.
    for (VnUnitDisplayBase* p : unitDisplays()) {
        if (p->inUse() && p->useUpdateTimer())
            return true;
    }
    return false;
}

void VornaCommandFrameBase::startStopUpdateTimer()
{
    if (mSelectedUnit && checkUpdateTimer()) {
        // A running timer keeps its phase.
        if (!d->mUpdateTimer.isActive())
            d->mUpdateTimer.start(200);
    } else {
        d->mUpdateTimer.stop();
    }
}

void VornaCommandFrameBase::slotUpdate()
{
    // The condition is checked anew on each tick, which is how the timer ends once the last reason
    // for it is gone.
    if (mSelectedUnit)
        startStopUpdateTimer();
    else
        d->mUpdateTimer.stop();
}
