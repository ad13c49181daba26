#pragma once
// Debris of a destroyed unit: it flies off for a while and hits where it
// lands with the unit type's fragment damage.
#include "vnvector3.h"
#include "vornashot.h"

class UnitProperties;

class VornaShotFragment : public VornaShot
{
public:
    VornaShotFragment(Player* owner, VornaCanvas* canvas, VornaModel* model);
    ~VornaShotFragment() override;

    int type() const override { return ShotFragment; }
    void activate(const VnVector3& pos, const UnitProperties* unitProperties);

    long damage() const override { return mDamage; }
    float damageRange() const override { return mDamageRange; }
    float fullDamageRange() const override { return 0.0f; }

protected:
    void advanceMoveInternal(unsigned int advanceCount) override;

private:
    long mDamage = 0;
    float mDamageRange = 0.0f;
    int mFlightCalls = 0;
};
