/*
 * Declares the summary of profiled frames, built on SummaryWidgetBase.
 */
#pragma once
#include "summarywidgetbase.h"

class RenderSummary : public SummaryWidgetBase
{
public:
    explicit RenderSummary(QWidget* parent);

    void reset() override;
};
