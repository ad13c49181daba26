#pragma once
// A bomb falls straight down with growing speed, arms itself once no unit
// touches it and explodes on the ground or on the first unit it touches
// after that.
#include "vnvector3.h"
#include "vornashot.h"

class VornaShotBomb : public VornaShot
{
public:
    VornaShotBomb(Player* owner, VornaCanvas* canvas, const VornaWeaponProperties* properties, VnVector3 pos);
    // For the canvas document: invisible until loaded.
    VornaShotBomb(Player* owner, VornaCanvas* canvas, const VornaWeaponProperties* properties);
    ~VornaShotBomb() override;

    ShotType type() const override { return ShotBomb; }
    bool isActivated() const { return mActivated; }

    bool saveAsXML(QDomElement& root) override;
    bool loadFromXML(const QDomElement& root) override;

protected:
    void advanceMoveInternal(unsigned int advanceCount) override;

private:
    void takeWeaponSpeeds();

    bool mActivated = false;
};
