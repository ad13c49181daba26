#pragma once
// The command frame's page with the load of an own harvester.
#include "vnunitdisplaybase.h"

class QLabel;
class QProgressBar;
struct VnHarvesterState;

class VnHarvesterWidget : public VnUnitDisplayBase
{
public:
    VnHarvesterWidget(VornaCommandFrameBase* cmdFrame, QWidget* parent);
    ~VnHarvesterWidget() override;

    bool display(Unit* unit) override;
    void updateFilling(const VnHarvesterState* harvester);

    QLabel* label() const { return mLabel; }
    QProgressBar* bar() const { return mBar; }

private:
    QLabel* mLabel;
    QProgressBar* mBar;
};
