// VornaWeaponProperties::newShot builds shot items, which live with the
// canvas and the units in the game target; the rest of the weapon type is
// read by tools that have no canvas.
#include "vornaweaponproperties.h"

#include "unit.h"
#include "vndebug.h"
#include "vnmatrix.h"
#include "vornashotbomb.h"
#include "vornashotbullet.h"
#include "vornashotmine.h"
#include "vornashotmissile.h"

namespace {
// The weapon's offset turned with the unit about the vertical axis.
VnVector3 startPoint(const Unit* attacker, const VnVector3& pos, const VnVector3& offset)
{
    VnMatrix m;
    m.rotate(attacker->rotation(), 0.0f, 0.0f, 1.0f);
    VnVector3 turned;
    m.transform(&turned, &offset);
    return pos + turned;
}
} // namespace

VornaShot* VornaWeaponProperties::newShot(Unit* attacker, VnVector3 pos, VnVector3 target) const
{
    if (!attacker) {
        VN_ERROR() << "NULL attacker" << endl;
        return nullptr;
    }
    Player* owner = attacker->owner();
    VornaCanvas* canvas = attacker->canvas();
    switch (mShotType) {
    case ShotBullet:
        return new VornaShotBullet(owner, canvas, this, target);
    case ShotMissile:
        return new VornaShotMissile(owner, canvas, this, startPoint(attacker, pos, mOffset), target);
    case ShotMine:
        return new VornaShotMine(owner, canvas, this, pos);
    case ShotBomb:
        return new VornaShotBomb(owner, canvas, this, startPoint(attacker, pos, mOffset));
    default:
        VN_ERROR() << "Invalid shotType: " << mShotType << endl;
        return nullptr;
    }
}
