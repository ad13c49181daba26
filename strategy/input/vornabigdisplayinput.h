#pragma once
// The input of a game view while a game runs: turns clicks into orders for
// the selected units (a locked action's target click, or the default order
// of a right-click), chooses the cursor from what lies under it and shows
// the ghost of a facility that waits to be placed. Every order leaves
// through the local player's input, so every client carries it out.
#include "vornabigdisplayinputbase.h"

class VnVector3;

class VornaBigDisplayInput : public VornaBigDisplayInputBase
{
    Q_OBJECT
public:
    explicit VornaBigDisplayInput(VornaBigDisplayBase* parent);
    ~VornaBigDisplayInput() override;

    void actionClicked(const VnMouseEvent& event) override;
    void action(const VnSpecificAction& action) override;
    void updatePlacementPreviewData() override;
    void updateCursor() override;
    bool selectAll(const UnitProperties* type, bool replace) override;
    CanSelectResult canSelect(Unit* unit) override;

    // The orders; each takes the target in canvas units and tells whether
    // it was sent.
    bool actionMoveWithoutAttack(const VnVector3& p);
    bool actionMoveWithAttack(const VnVector3& p);
    bool actionAttack(const VnVector3& p);
    bool actionFollow(const VnVector3& p);
    bool actionHarvest(const VnVector3& p);
    bool actionRepair(const VnVector3& p);
    bool actionRefine(const VnVector3& p);
    bool actionDropBomb(const VnVector3& p);
    bool actionBuild(const VnVector3& p);

    // The weapon a locked drop-bomb action uses; -1 when none.
    int bombWeaponId() const { return mBombWeaponId; }

public Q_SLOTS:
    void slotMoveSelection(int cellX, int cellY) override;

private:
    int mBombWeaponId = -1;
};
