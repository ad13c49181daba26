/*
 * Gives the summary base six captions for frame profiling; a reset runs the base's own reset
 * first, then sets mValue to -1 and clears the labels.
 */
#include "rendersummary.h"

#include <KLocalizedString>

RenderSummary::RenderSummary(QWidget* parent) : SummaryWidgetBase(parent)
{
    setObjectName(QStringLiteral("RenderSummary"));
    buildLayout({i18n("First profiled frame at:"), i18n("Last profiled frame at:"), i18n("Elapsed seconds: "),
                 i18n("Frame count in this time: "), i18n("FPS: "), i18n("Update interval: ")});
}

void RenderSummary::reset()
{
    SummaryWidgetBase::reset();
    mValue = -1;
    clearLabels();
}
