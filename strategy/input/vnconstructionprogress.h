#pragma once
// The command frame's page for an own facility that is still being built.
#include "vnunitdisplaybase.h"

class QProgressBar;

class VnConstructionProgress : public VnUnitDisplayBase
{
public:
    VnConstructionProgress(VornaCommandFrameBase* cmdFrame, QWidget* parent);
    ~VnConstructionProgress() override;

    bool display(Unit* unit) override;
    QProgressBar* bar() const { return mBar; }

private:
    QProgressBar* mBar;
};
