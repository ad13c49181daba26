/*
 * Carries out one mine-laying order at a time. mine() checks the weapon, halts the unit and starts
 * a countdown; advance() then waits for the weapon and the countdown, lays the mine and drives the
 * unit off it. mWeapon is both the chosen weapon and the sign that an order is pending.
 */
#include "miningplugin.h"

#include "unit.h"
#include "vndebug.h"
#include "vornaweapon.h"
#include "vornaweaponproperties.h"
#include "unitmoveaway.h"
#include "weaponpluginxml.h"

MiningPlugin::MiningPlugin(Unit* unit) : UnitPlugin(unit)
{
    if (unit)
        unit->registerData(&mMinePlacingCounter, IdMinePlacingCounter, true);
    mMinePlacingCounter.setLocal(0);
}

MiningPlugin::~MiningPlugin() = default;

void MiningPlugin::mine(int weaponId)
{
    Unit* u = unit();
    VornaWeapon* w = u->weapon(weaponId);
    if (!w) {
        VN_ERROR() << "No weapon with id " << weaponId << endl;
        return;
    }
    if (!w->properties() || w->properties()->shotType() != VornaWeaponProperties::ShotMine) {
        VN_ERROR() << "Weapon with id " << weaponId << " is not a mine" << endl;
        return;
    }
    u->stopMoving();
    mWeapon = w;
    mMinePlacingCounter.setLocal(10);
    u->setPluginWork(Mining);
}

void MiningPlugin::advance(unsigned int)
{
    Unit* u = unit();
    if (!mWeapon) {
        // An order loaded without its weapon cannot lay anything.
        VN_WARNING() << "no mine weapon - mining stops" << endl;
        u->setWork(UnitBase::WorkIdle);
        return;
    }
    // Calls made while the weapon reloads do not touch the counter. From 10, ten calls with a
    // ready weapon bring it to 0 and the eleventh lays the mine.
    if (!mWeapon->reloaded())
        return;
    if (mMinePlacingCounter.value() >= 1) {
        mMinePlacingCounter.setLocal(mMinePlacingCounter.value() - 1);
        return;
    }
    mWeapon->layMine();
    // Directions are tried from straight ahead outwards to both sides, and the first that works is
    // taken. For a unit 48 wide the distance is 24 + 48 = 72.
    static const int offsets[8] = {0, 45, -45, 90, -90, 135, -135, 180};
    const float distance = float(u->width() / 2 + 48);
    bool moved = false;
    for (int offset : offsets) {
        if (moveUnitAway(u, distance, offset)) {
            moved = true;
            break;
        }
    }
    u->setWork(moved ? UnitBase::WorkMove : UnitBase::WorkIdle);
    // Each order lays a single mine; another needs a new call of mine().
    mWeapon = nullptr;
}

bool MiningPlugin::saveAsXML(QDomElement& root) const
{
    weaponpluginxml::save(root, mWeapon);
    return true;
}

bool MiningPlugin::loadFromXML(const QDomElement& root)
{
    if (!weaponpluginxml::load(root, unit(), &mWeapon)) {
        VN_ERROR() << "Invalid number for Weapon attribute" << endl;
        return false;
    }
    return true;
}
