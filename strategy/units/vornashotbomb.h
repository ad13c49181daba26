#pragma once
// A shot of type Bomb fired by a weapon: it flies by its velocity and
// explodes when its flight time is over.
#include "vornashot.h"

class VornaShotBomb : public VornaShot
{
public:
    VornaShotBomb(Player* owner, VornaCanvas* canvas, const VornaWeaponProperties* prop);
    ~VornaShotBomb() override;

    int type() const override { return ShotBomb; }
    // Starts the shot: it flies for flightCalls advance calls.
    void activate(float vx, float vy, unsigned int flightCalls);

protected:
    void advanceMoveInternal(unsigned int advanceCount) override;

private:
    unsigned int mFlightCalls = 0;
};
