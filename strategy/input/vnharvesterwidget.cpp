/*
 * Shows how full a harvester is as a percent bar, with a label naming the resource. display()
 * fetches the state through VnUnitQueries and hands it to updateFilling(), which can also be
 * called directly with a state.
 */
#include "vnharvesterwidget.h"

#include "vnunitqueries.h"

#include <KLocalizedString>

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>

#include <algorithm>

VnHarvesterWidget::VnHarvesterWidget(VornaCommandFrameBase* cmdFrame, QWidget* parent)
    : VnUnitDisplayBase(cmdFrame, parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    mLabel = new QLabel(this);
    layout->addWidget(mLabel);
    layout->addStretch(1);
    mBar = new QProgressBar(this);
    mBar->setRange(0, 100);
    mBar->setValue(0);
    layout->addWidget(mBar);
}

VnHarvesterWidget::~VnHarvesterWidget() = default;

bool VnHarvesterWidget::display(Unit* unit)
{
    VnHarvesterState state;
    if (!VnUnitQueries::harvester(unit, &state))
        return false;
    updateFilling(&state);
    return true;
}

void VnHarvesterWidget::updateFilling(const VnHarvesterState* harvester)
{
    // Without a state, or with one that can mine neither resource, label and bar keep what they
    // last showed.
    if (!harvester || (!harvester->canMineMinerals && !harvester->canMineOil))
        return;
    mLabel->setText(harvester->canMineMinerals ? i18n("Mineral Filling:") : i18n("Oil Filling:"));
    // A type that holds nothing would divide by zero; its bar stays empty.
    const int value = harvester->maxResources == 0
                          ? 0
                          : int(double(harvester->resourcesMined) * 100.0 / double(harvester->maxResources));
    // QProgressBar ignores a value outside its range, so a load of 450 out of 400, which gives
    // 112, is cut to 100; otherwise the old value would stay on the bar.
    mBar->setValue(std::min(value, mBar->maximum()));
}
