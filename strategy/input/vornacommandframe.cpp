/*
 * Fills the panel's pages and buttons for one selected unit and refreshes them from a timer. A new
 * selection enters through setSelectedUnit(), which chooses between the construction page and the
 * harvester page; setProduction() then builds one action per unit type or technology that can be
 * started now. The base version of setSelectedUnit() decides whether the unit counts as selected
 * at all, so it has to run first. While a page or a production queue needs it, slotUpdate() runs
 * on each tick and moves a finished facility over to its normal pages.
 */
#include "vornacommandframe.h"

#include "player.h"
#include "playerio.h"
#include "pluginproperties.h"
#include "productionproperties.h"
#include "speciestheme.h"
#include "unit.h"
#include "unitaction.h"
#include "unitproperties.h"
#include "upgradeproperties.h"
#include "vnactionswidget.h"
#include "vnconstructionprogress.h"
#include "vndebug.h"
#include "vnharvesterwidget.h"
#include "vnunitqueries.h"
#include "vornaorderwidget.h"

#include <QLayout>

class VornaCommandFramePrivate
{
public:
    VnConstructionProgress* mConstruction = nullptr;
    VnHarvesterWidget* mHarvester = nullptr;
    VnActionsWidget* mActions = nullptr;
};

// A missing local player or a missing unit counts as not owned, so callers may pass null for
// either. updateUnitActions(nullptr) relies on this to hide the buttons.
static bool ownsUnit(PlayerIO* io, Unit* unit)
{
    return io && unit && unit->owner() == io->player();
}

VornaCommandFrame::VornaCommandFrame(QWidget* parent) : VornaCommandFrameBase(parent)
{
    d = new VornaCommandFramePrivate;
    createUnitView();
    d->mActions = new VnActionsWidget(actionsBox());
    actionsBox()->layout()->addWidget(d->mActions);
    actionsBox()->show();
    d->mConstruction = new VnConstructionProgress(this, unitDisplayBox());
    unitDisplayBox()->layout()->addWidget(d->mConstruction);
    d->mHarvester = new VnHarvesterWidget(this, unitDisplayBox());
    unitDisplayBox()->layout()->addWidget(d->mHarvester);
    // Production clicks take the way through slotProduce(), which fills in the selected unit and
    // may turn the click into a placement. Unit actions leave the frame unchanged.
    connect(orderWidget(), &VornaOrderWidget::signalAction, this, &VornaCommandFrame::slotProduce);
    connect(d->mActions, &VnActionsWidget::signalAction, this, &VornaCommandFrame::signalAction);
}

VornaCommandFrame::~VornaCommandFrame()
{
    // The widgets sit in the layouts of child boxes, so Qt deletes them with the frame; just the
    // holder of the pointers is freed here.
    delete d;
}

VnConstructionProgress* VornaCommandFrame::constructionPage() const
{
    return d->mConstruction;
}

VnHarvesterWidget* VornaCommandFrame::harvesterPage() const
{
    return d->mHarvester;
}

VnActionsWidget* VornaCommandFrame::actionsWidget() const
{
    return d->mActions;
}

void VornaCommandFrame::setSelectedUnit(Unit* unit)
{
    VornaCommandFrameBase::setSelectedUnit(unit);
    // The base leaves selectedUnit() null for a null unit, a foreign unit and one whose owner has
    // no theme, and has already updated the panel for them.
    if (!selectedUnit())
        return;
    if (selectedUnit() != unit) {
        VN_ERROR(220) << "selectedUnit() != unit" << endl;
        return;
    }
    if (d->mConstruction->display(unit)) {
        d->mConstruction->show();
        d->mConstruction->setInUse(true);
        hideUnitDisplays();
        // The base call has just shown the action buttons for this own unit; null takes them away
        // again while it is under construction.
        updateUnitActions(nullptr);
        // hideUnitDisplays() hides the registered pages, this one too if it is among them, so it
        // has to be shown again afterwards.
        d->mConstruction->show();
    } else {
        d->mConstruction->hide();
        d->mConstruction->setInUse(false);
        updateUnitActions(unit);
        if (d->mHarvester->display(unit)) {
            d->mHarvester->show();
            d->mHarvester->setInUse(true);
        } else {
            d->mHarvester->hide();
            d->mHarvester->setInUse(false);
        }
    }
    // Comes after the setInUse() calls, because the timer rule reads those flags.
    startStopUpdateTimer();
}

void VornaCommandFrame::updateUnitActions(Unit* unit)
{
    if (ownsUnit(localPlayerIO(), unit)) {
        d->mActions->showUnitActions(unit);
        d->mActions->show();
    } else {
        d->mActions->hide();
    }
}

void VornaCommandFrame::setProduction(Unit* factory)
{
    VornaCommandFrameBase::setProduction(factory);
    if (!factory)
        return;
    if (!localPlayerIO()) {
        VN_ERROR(220) << "NULL localPlayerIO" << endl;
        return;
    }
    SpeciesTheme* theme = factory->owner() ? factory->owner()->speciesTheme() : nullptr;
    if (!theme) {
        VN_NULL_POINTER(speciesTheme);
        return;
    }
    if (!ownsUnit(localPlayerIO(), factory))
        return;
    VnProductionQueue queue;
    // A unit that has no production is a normal case: the buttons left from an earlier selection
    // are removed.
    if (!VnUnitQueries::productionQueue(factory, &queue)) {
        orderWidget()->hideOrderButtons();
        return;
    }
    const UnitProperties* prop = factory->unitProperties();
    auto* production =
        prop ? static_cast<ProductionProperties*>(prop->properties(PluginProperties::Production)) : nullptr;
    if (!production) {
        VN_ERROR(220) << "no production properties!" << endl;
        return;
    }
    Player* owner = localPlayerIO()->player();
    QList<VnSpecificAction> actions;
    const QList<unsigned long> producers = production->producerList();
    for (unsigned long type : theme->productions(producers)) {
        const UnitProperties* p = theme->unitProperties(type);
        // What can't be built yet gets no button. slotUpdateProductionOptions() in the base runs
        // this method again, so a button can appear later without a new selection.
        if (!p || !VnUnitQueries::canBuild(owner, type))
            continue;
        VnSpecificAction a(p->produceAction());
        a.setType(ActionStartUnitProduction);
        a.setProductionId(type);
        a.setUnit(factory);
        actions.append(a);
    }
    for (unsigned long id : theme->technologyProductions(producers)) {
        const UpgradeProperties* tech = theme->technology(id);
        if (!tech || tech->isResearched() || !VnUnitQueries::canResearchTech(owner, id))
            continue;
        VnSpecificAction a(tech->produceAction());
        a.setType(ActionStartTechResearch);
        a.setProductionId(id);
        a.setUnit(factory);
        actions.append(a);
    }
    orderWidget()->setOrderButtons(actions);
    orderWidget()->show();
    startStopUpdateTimer();
}

bool VornaCommandFrame::checkUpdateTimer() const
{
    if (!selectedUnit())
        return false;
    if (VornaCommandFrameBase::checkUpdateTimer())
        return true;
    VnProductionQueue queue;
    // A filled queue keeps the timer going even when no page is in use, since slotUpdate() also
    // advances the picture on the order button.
    return VnUnitQueries::productionQueue(selectedUnit(), &queue) && !queue.entries.isEmpty();
}

void VornaCommandFrame::slotUpdate()
{
    // The base may stop the timer here; the completion branch below can start it again through
    // setSelectedUnit() and setProduction().
    VornaCommandFrameBase::slotUpdate();
    Unit* unit = selectedUnit();
    if (!unit)
        return;
    // isHidden() reports whether the page itself was hidden, not whether it can be seen on screen,
    // so completion is noticed even while the whole panel is invisible.
    if (!d->mConstruction->isHidden()) {
        if (d->mConstruction->display(unit)) {
            d->mConstruction->show();
            d->mConstruction->setInUse(true);
            if (!unit->isFacility()) {
                VN_ERROR(220) << "No facility" << endl;
                return;
            }
        } else {
            // Completed since the last tick: offer actions and production
            // without a new click.
            d->mConstruction->hide();
            d->mConstruction->setInUse(false);
            setSelectedUnit(unit);
            setProduction(unit);
        }
    }
    // Read again because setSelectedUnit() above clears the field before it sets it anew.
    unit = selectedUnit();
    VnProductionQueue queue;
    if (unit && VnUnitQueries::productionQueue(unit, &queue) && !queue.entries.isEmpty())
        orderWidget()->productionAdvanced(unit, queue.progress);
    if (unit && d->mHarvester->display(unit)) {
        d->mHarvester->show();
        d->mHarvester->setInUse(true);
    } else {
        d->mHarvester->hide();
        d->mHarvester->setInUse(false);
    }
}
