/*
 * A record summary widget that replaces the reset of its common base.
 */
#pragma once
#include "summarywidgetbase.h"

class SlotAdvanceSummary : public SummaryWidgetBase
{
public:
    explicit SlotAdvanceSummary(QWidget* parent);

    void reset() override;
};
