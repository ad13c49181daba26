/*
 * Fills the editor's command frame with buttons for what can be placed and with a config widget
 * for the selected unit. The place methods swap the set of buttons, and the order widget's signals
 * carry a press on to the frame's slots. setSelectedUnit() shows a unit in the config widget,
 * whose update signal leads back to slotUpdateUnitConfig() for that unit.
 */
#include "editorcommandframe.h"

#include "editorunitconfigwidget.h"
#include "player.h"
#include "speciestheme.h"
#include "unit.h"
#include "unitaction.h"
#include "unitproperties.h"
#include "vndebug.h"
#include "vnscrollview.h"
#include "vornaorderwidget.h"

#include <QLayout>

// Plain pointers with no destructor: deleting d frees this holder, not the widgets.
class EditorCommandFramePrivate
{
public:
    VornaOrderWidget* mPlacementWidget = nullptr;
    EditorUnitConfigWidget* mUnitConfigWidget = nullptr;
};

EditorCommandFrame::EditorCommandFrame(QWidget* parent) : VornaCommandFrameBase(parent)
{
    d = new EditorCommandFramePrivate;
    VnScrollView* scroll = addTopScrollView();
    d->mPlacementWidget = new VornaOrderWidget(nullptr, "placementwidget");
    d->mPlacementWidget->setAutoFillBackground(false);
    scroll->setWidget(d->mPlacementWidget);
    d->mUnitConfigWidget = new EditorUnitConfigWidget(this, unitDisplayBox());
    // Relies on unitDisplayBox() already having a layout when this constructor runs.
    unitDisplayBox()->layout()->addWidget(d->mUnitConfigWidget);
    connect(d->mUnitConfigWidget, &EditorUnitConfigWidget::signalUpdateUnit, this,
            &EditorCommandFrame::slotUpdateUnitConfig);
    connect(d->mPlacementWidget, &VornaOrderWidget::signalAction, this, &EditorCommandFrame::slotPlaceUnit);
    connect(d->mPlacementWidget, &VornaOrderWidget::signalPlaceGround, this, &EditorCommandFrame::slotPlaceGround);
}

EditorCommandFrame::~EditorCommandFrame()
{
    delete d;
}

VornaOrderWidget* EditorCommandFrame::placementWidget() const
{
    return d->mPlacementWidget;
}

EditorUnitConfigWidget* EditorCommandFrame::unitConfigWidget() const
{
    return d->mUnitConfigWidget;
}

void EditorCommandFrame::setGroundTheme(VornaGroundTheme* theme)
{
    d->mPlacementWidget->setGroundTheme(theme);
}

void EditorCommandFrame::placeGround()
{
    d->mPlacementWidget->setOrderButtonsGround();
}

void EditorCommandFrame::placeMobiles(Player* player)
{
    placeUnits(player, true);
}

void EditorCommandFrame::placeFacilities(Player* player)
{
    placeUnits(player, false);
}

// Makes one action per type in the player's species theme; mobiles only picks the list.
void EditorCommandFrame::placeUnits(Player* player, bool mobiles)
{
    if (!player) {
        VN_ERROR(220) << "NULL owner" << endl;
        return;
    }
    SpeciesTheme* theme = player->speciesTheme();
    if (!theme) {
        VN_ERROR(220) << "NULL speciestheme" << endl;
        return;
    }
    QList<VnSpecificAction> actions;
    for (unsigned long type : mobiles ? theme->allMobiles() : theme->allFacilities()) {
        const UnitProperties* prop = theme->unitProperties(type);
        // The produce action serves as the template, so the type has to be set after it for the
        // button to mean placing. A type without properties still gets an entry.
        VnSpecificAction a(prop ? prop->produceAction() : nullptr);
        a.setType(ActionPlace);
        a.setProductionId(type);
        a.setOwner(player);
        actions.append(a);
    }
    d->mPlacementWidget->setOrderButtons(actions);
}

void EditorCommandFrame::setSelectedUnit(Unit* unit)
{
    VornaCommandFrameBase::setSelectedUnit(unit);
    // The base class has the last word on the selection. If it holds no unit, the config widget
    // isn't touched.
    if (!selectedUnit())
        return;
    if (selectedUnit() != unit) {
        VN_ERROR(220) << "selectedUnit() != unit" << endl;
        return;
    }
    // Visibility and the in-use flag change together, so a hidden widget never stays marked as in
    // use.
    if (d->mUnitConfigWidget->display(unit)) {
        d->mUnitConfigWidget->show();
        d->mUnitConfigWidget->setInUse(true);
    } else {
        d->mUnitConfigWidget->hide();
        d->mUnitConfigWidget->setInUse(false);
    }
}

void EditorCommandFrame::setProduction(Unit*)
{
    // Passes null whatever the unit, so the base class gets no producer from here.
    VornaCommandFrameBase::setProduction(nullptr);
}

bool EditorCommandFrame::checkUpdateTimer() const
{
    // Without a selected unit the answer is false and the base class isn't asked.
    return selectedUnit() && VornaCommandFrameBase::checkUpdateTimer();
}

void EditorCommandFrame::slotUpdate()
{
    VornaCommandFrameBase::slotUpdate();
}

void EditorCommandFrame::slotUpdateUnitConfig()
{
    // The signal comes from the widget and carries no unit here, so the current selection is the
    // one updated and has to exist.
    if (!selectedUnit()) {
        VN_NULL_POINTER(selectedUnit());
        return;
    }
    if (!d->mUnitConfigWidget) {
        VN_NULL_POINTER(d->mUnitConfigWidget);
        return;
    }
    d->mUnitConfigWidget->updateUnit(selectedUnit());
}
