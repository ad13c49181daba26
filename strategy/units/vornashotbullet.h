#pragma once
// A bullet hits its target inside the constructor that fires it and never
// moves: it only carries the weapon's damage to the point.
#include "vnvector3.h"
#include "vornashot.h"

class VornaShotBullet : public VornaShot
{
public:
    // Fires: the bullet explodes on target at once.
    VornaShotBullet(Player* owner, VornaCanvas* canvas, const VornaWeaponProperties* properties, VnVector3 target);
    // For the canvas document; a loaded bullet is never active again.
    VornaShotBullet(Player* owner, VornaCanvas* canvas, const VornaWeaponProperties* properties);
    ~VornaShotBullet() override;

    ShotType type() const override { return ShotBullet; }
    const VnVector3& target() const { return mTarget; }

    bool saveAsXML(QDomElement&) override { return true; }
    bool loadFromXML(const QDomElement& root) override;

protected:
    void moveToTarget() override;

private:
    VnVector3 mTarget;
};
