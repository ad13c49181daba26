#pragma once
// The blast a wreck leaves: it waits its delay, then damages everything in
// range once. It has no model and is never visible.
#include "vnvector3.h"
#include "vornashot.h"

class VornaShotExplosion : public VornaShot
{
public:
    VornaShotExplosion(Player* owner, VornaCanvas* canvas);
    VornaShotExplosion(Player* owner, VornaCanvas* canvas, const VnVector3& pos, long damage, float damageRange,
                       float fullDamageRange, int delay);
    ~VornaShotExplosion() override;

    ShotType type() const override { return ShotExplosion; }
    void activate(const VnVector3& pos, long damage, float damageRange, float fullDamageRange, int delay);

    long damage() const override { return mDamage; }
    float damageRange() const override { return mDamageRange; }
    float fullDamageRange() const override { return mFullDamageRange; }
    int delay() const { return mDelay; }

    bool saveAsXML(QDomElement& root) override;
    bool loadFromXML(const QDomElement& root) override;

protected:
    void advanceMoveInternal(unsigned int advanceCount) override;

private:
    long mDamage = 0;
    float mDamageRange = 0.0f;
    float mFullDamageRange = 0.0f;
    int mDelay = 0;
};
