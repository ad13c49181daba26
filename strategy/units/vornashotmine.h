#pragma once
// A shot of type Mine fired by a weapon: it flies by its velocity and
// explodes when its flight time is over.
#include "vornashot.h"

class VornaShotMine : public VornaShot
{
public:
    VornaShotMine(Player* owner, VornaCanvas* canvas, const VornaWeaponProperties* prop);
    ~VornaShotMine() override;

    int type() const override { return ShotMine; }
    // Starts the shot: it flies for flightCalls advance calls.
    void activate(float vx, float vy, unsigned int flightCalls);

protected:
    void advanceMoveInternal(unsigned int advanceCount) override;

private:
    unsigned int mFlightCalls = 0;
};
