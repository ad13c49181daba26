/*
 * Gives the summary base six captions for profiled advance calls, the last one for the game speed;
 * a reset runs the base's reset before it sets mValue and clears the labels.
 */
#include "slotadvancesummary.h"

#include <KLocalizedString>

SlotAdvanceSummary::SlotAdvanceSummary(QWidget* parent) : SummaryWidgetBase(parent)
{
    setObjectName(QStringLiteral("SlotAdvanceSummary"));
    buildLayout({i18n("First profiled advance call at:"), i18n("Last profiled advance call at:"),
                 i18n("Elapsed seconds: "), i18n("Advance call count in this time: "),
                 i18n("Advance calls per second: "), i18n("Game speed: ")});
}

void SlotAdvanceSummary::reset()
{
    SummaryWidgetBase::reset();
    mValue = -1;
    clearLabels();
}
