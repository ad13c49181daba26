/*
 * Shows how far a unit's construction has come as a percent bar; display() queries the unit on
 * each call and keeps no reference to it.
 */
#include "vnconstructionprogress.h"

#include "vnunitqueries.h"

#include <KLocalizedString>

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>

VnConstructionProgress::VnConstructionProgress(VornaCommandFrameBase* cmdFrame, QWidget* parent)
    : VnUnitDisplayBase(cmdFrame, parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(i18n("Construction:"), this));
    layout->addStretch(1);
    mBar = new QProgressBar(this);
    mBar->setRange(0, 100);
    mBar->setValue(0);
    layout->addWidget(mBar);
}

VnConstructionProgress::~VnConstructionProgress() = default;

bool VnConstructionProgress::display(Unit* unit)
{
    bool complete = true;
    double progress = 0.0;
    // A failed query and a completed construction both return false and leave the bar as it was.
    if (!VnUnitQueries::construction(unit, &complete, &progress) || complete)
        return false;
    // The fraction is cut off, so 99.9 shows as 99.
    mBar->setValue(int(progress));
    return true;
}
