#pragma once
// A mine lies still where it was laid, arms itself once no unit touches it
// and explodes under the first unit that touches it after that.
#include "vnvector3.h"
#include "vornashot.h"

class VornaShotMine : public VornaShot
{
public:
    VornaShotMine(Player* owner, VornaCanvas* canvas, const VornaWeaponProperties* properties, VnVector3 pos);
    // For the canvas document: invisible until loaded.
    VornaShotMine(Player* owner, VornaCanvas* canvas, const VornaWeaponProperties* properties);
    ~VornaShotMine() override;

    ShotType type() const override { return ShotMine; }
    bool isActivated() const { return mActivated; }

    bool saveAsXML(QDomElement& root) override;
    bool loadFromXML(const QDomElement& root) override;

    // Whether a unit's box overlaps the shot's; shared with bombs.
    static bool touchesUnit(VornaShot* shot);
    // Reads "true" or "false" exactly.
    static bool readActivated(const QDomElement& root, bool* value);

protected:
    void advanceMoveInternal(unsigned int advanceCount) override;

private:
    bool mActivated = false;
};
