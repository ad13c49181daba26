#pragma once
// A page of the command frame about the selected unit (construction,
// harvester filling, the editor's unit settings).
#include <QWidget>

class Unit;
class VornaCommandFrameBase;

class VnUnitDisplayBase : public QWidget
{
public:
    VnUnitDisplayBase(VornaCommandFrameBase* cmdFrame, QWidget* parent);
    ~VnUnitDisplayBase() override;

    // Fills the page; whether it applies to the unit.
    virtual bool display(Unit* unit) = 0;
    // A page that returns false never keeps the refresh timer running.
    virtual bool useUpdateTimer() { return true; }

    VornaCommandFrameBase* commandFrame() const { return mCommandFrame; }
    bool inUse() const { return mInUse; }
    void setInUse(bool inUse) { mInUse = inUse; }

private:
    VornaCommandFrameBase* mCommandFrame;
    bool mInUse = false;
};
