#pragma once
// A unit that moves. This slice moves by the velocity it is given and stops
// when the box it would enter holds another unit of its flying class.
#include "unit.h"

class MobileUnit : public Unit
{
public:
    MobileUnit(const UnitProperties* prop, Player* owner, VornaCanvas* canvas);
    ~MobileUnit() override;

    // Starts moving with the given velocity per advance call.
    void setMovingVelocity(float vx, float vy);

protected:
    void runWork(int work, unsigned int advanceCount) override;
};
