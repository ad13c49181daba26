/*
 * Collects the actions of a unit and of its weapon plugins into one list and gives the n-th action
 * to the n-th button. showUnitActions() drives the rest: it clears the buttons, has
 * ensureButtons() create those still lacking, and fills them in list order. The layout is rebuilt
 * by resetLayout() when buttons have been added. Each button's signalAction is passed on as the
 * widget's own.
 */
#include "vnactionswidget.h"

#include "pluginproperties.h"
#include "unit.h"
#include "unitproperties.h"
#include "vornaorderbutton.h"
#include "vornaweaponproperties.h"

#include <QGridLayout>
#include <QHash>
#include <QVBoxLayout>

class VnActionsWidgetPrivate
{
public:
    // Keyed by position, 0 to count - 1 without gaps; showUnitActions() and resetLayout() look up
    // each index and use the result unchecked.
    QHash<int, VornaOrderButton*> mButtons;
    QVBoxLayout* mTopLayout = nullptr;
    QGridLayout* mGrid = nullptr;
};

VnActionsWidget::VnActionsWidget(QWidget* parent) : QWidget(parent)
{
    d = new VnActionsWidgetPrivate;
}

VnActionsWidget::~VnActionsWidget()
{
    delete d;
}

int VnActionsWidget::buttonCount() const
{
    return d->mButtons.count();
}

VornaOrderButton* VnActionsWidget::button(int index) const
{
    return d->mButtons.value(index);
}

QGridLayout* VnActionsWidget::gridLayout() const
{
    return d->mGrid;
}

void VnActionsWidget::hideButtons()
{
    for (VornaOrderButton* b : qAsConst(d->mButtons))
        b->setUnit(nullptr);
}

void VnActionsWidget::showUnitActions(Unit* unit)
{
    if (!unit)
        return;
    hideButtons();
    QList<VnSpecificAction> actions;
    const UnitProperties* prop = unit->unitProperties();
    if (prop && prop->actions()) {
        // QMap walks in ascending action type.
        for (auto it = prop->actions()->constBegin(); it != prop->actions()->constEnd(); ++it) {
            VnSpecificAction a(it.value());
            a.setUnit(unit);
            a.setType(it.key());
            actions.append(a);
        }
    }
    if (prop && prop->plugins()) {
        for (PluginProperties* p : *prop->plugins()) {
            if (p->pluginType() != PluginProperties::Weapon)
                continue;
            // The plugin type tested above is what makes this cast valid.
            auto* weapon = static_cast<VornaWeaponProperties*>(p);
            for (auto it = weapon->actions()->constBegin(); it != weapon->actions()->constEnd(); ++it) {
                VnSpecificAction a(it.value());
                a.setUnit(unit);
                a.setWeapon(weapon);
                a.setType(it.key());
                actions.append(a);
            }
        }
    }
    // The buttons stay cleared. Going on could also reach activate() with no layout, since none
    // exists until resetLayout() has run.
    if (actions.isEmpty())
        return;
    ensureButtons(unsigned(actions.count()));
    for (int i = 0; i < actions.count(); i++) {
        VornaOrderButton* b = d->mButtons.value(i);
        b->setProductionCount(0);
        b->setGrayOut(false);
        b->setAction(actions.at(i));
    }
    d->mTopLayout->activate();
}

void VnActionsWidget::ensureButtons(unsigned int count)
{
    if (unsigned(d->mButtons.count()) >= count)
        return;
    for (unsigned int i = 0; i < count; i++) {
        if (d->mButtons.contains(int(i)))
            continue;
        auto* b = new VornaOrderButton(this);
        b->hide();
        d->mButtons.insert(int(i), b);
        connect(b, &VornaOrderButton::signalAction, this, &VnActionsWidget::signalAction);
    }
    resetLayout();
}

void VnActionsWidget::resetLayout()
{
    // The grid belongs to the top layout and goes with it.
    delete d->mTopLayout;
    d->mGrid = nullptr;
    // A widget takes only one layout, so the old one has to be gone by now. Deleting it left the
    // buttons alive, as they are children of this widget.
    d->mTopLayout = new QVBoxLayout(this);
    d->mTopLayout->setContentsMargins(0, 0, 0, 0);
    d->mGrid = new QGridLayout();
    d->mTopLayout->addLayout(d->mGrid);
    d->mTopLayout->addStretch(1);
    const int n = d->mButtons.count();
    // Three buttons to a row: index 4 lands in row 1, column 1.
    for (int i = 0; i < n; i++)
        d->mGrid->addWidget(d->mButtons.value(i), i / 3, i % 3, Qt::AlignHCenter);
    // (n - 1) / 3 is the last row in use, and the empty row after it gets the stretch: 7 buttons
    // fill rows 0 to 2, so row 3 stretches.
    if (n > 0)
        d->mGrid->setRowStretch((n - 1) / 3 + 1, 1);
    d->mGrid->activate();
}
