#pragma once
// A shot of type Missile fired by a weapon: it flies by its velocity and
// explodes when its flight time is over.
#include "vornashot.h"

class VornaShotMissile : public VornaShot
{
public:
    VornaShotMissile(Player* owner, VornaCanvas* canvas, const VornaWeaponProperties* prop);
    ~VornaShotMissile() override;

    int type() const override { return ShotMissile; }
    // Starts the shot: it flies for flightCalls advance calls.
    void activate(float vx, float vy, unsigned int flightCalls);

protected:
    void advanceMoveInternal(unsigned int advanceCount) override;

private:
    unsigned int mFlightCalls = 0;
};
