#pragma once
// A shot of type Bullet fired by a weapon: it flies by its velocity and
// explodes when its flight time is over.
#include "vornashot.h"

class VornaShotBullet : public VornaShot
{
public:
    VornaShotBullet(Player* owner, VornaCanvas* canvas, const VornaWeaponProperties* prop);
    ~VornaShotBullet() override;

    int type() const override { return ShotBullet; }
    // Starts the shot: it flies for flightCalls advance calls.
    void activate(float vx, float vy, unsigned int flightCalls);

protected:
    void advanceMoveInternal(unsigned int advanceCount) override;

private:
    unsigned int mFlightCalls = 0;
};
