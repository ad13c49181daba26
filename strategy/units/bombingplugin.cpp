/*
 * Carries out a bombing order in two stages. bomb() checks the weapon and the target, stores the
 * drop point and switches the unit to this plugin's work; advance() then acts on that state at
 * each call until the bomb has fallen. The weapon pointer marks an open order: bomb() or loading
 * sets it, and the drop clears it.
 */
#include "bombingplugin.h"

#include "unit.h"
#include "vndebug.h"
#include "vornacanvas.h"
#include "vornaweapon.h"
#include "vornaweaponproperties.h"
#include "unitmoveaway.h"
#include "weaponpluginxml.h"

#include <cmath>

BombingPlugin::BombingPlugin(Unit* unit) : UnitPlugin(unit)
{
    if (unit) {
        unit->registerData(&mBombingPosX, IdBombingPosX, true);
        unit->registerData(&mBombingPosY, IdBombingPosY, true);
    }
    mBombingPosX.setLocal(0);
    mBombingPosY.setLocal(0);
}

BombingPlugin::~BombingPlugin() = default;

void BombingPlugin::bomb(int weaponId, float x, float y)
{
    Unit* u = unit();
    VornaWeapon* w = u->weapon(weaponId);
    if (!w) {
        VN_ERROR() << "No weapon with id " << weaponId << endl;
        return;
    }
    if (!w->properties() || w->properties()->shotType() != VornaWeaponProperties::ShotBomb) {
        VN_ERROR() << "Weapon with id " << weaponId << " is not a bomb" << endl;
        return;
    }
    u->stopMoving();
    const int cellX = int(std::trunc(x / 48.0f));
    const int cellY = int(std::trunc(y / 48.0f));
    if (!canvas() || !canvas()->cell(cellX, cellY)) {
        VN_ERROR() << x << "," << y << " is no valid cell!" << endl;
        return;
    }
    // Places the unit so that its middle is over the cell's middle. For cell 3 and width 96 this
    // is 144 - 48 + 24 = 120, and 120 + 48 = 168 is the centre of 144..192.
    mBombingPosX.setLocal(cellX * 48 - u->width() / 2 + 24);
    mBombingPosY.setLocal(cellY * 48 - u->height() / 2 + 24);
    mWeapon = w;
    u->setPluginWork(Bombing);
}

void BombingPlugin::advance(unsigned int)
{
    Unit* u = unit();
    if (!mWeapon) {
        // An order loaded without its weapon cannot drop anything.
        VN_WARNING() << "no bomb weapon - bombing stops" << endl;
        u->setWork(UnitBase::WorkIdle);
        return;
    }
    if (u->x() != float(mBombingPosX.value()) || u->y() != float(mBombingPosY.value())) {
        if (u->moveTo(float(mBombingPosX.value()), float(mBombingPosY.value()), 0, false, false)) {
            u->setAdvanceWork(UnitBase::WorkMove);
        } else {
            VN_WARNING() << "Moving failed. Now what?" << endl;
            u->setWork(UnitBase::WorkIdle);
        }
        return;
    }
    // Nothing changes while the weapon reloads, so the next call arrives here again.
    if (!mWeapon->reloaded())
        return;
    mWeapon->dropBomb();
    // Blast radius plus half the unit's width: range 2 and width 96 give 96 + 48 = 144. It reads
    // the weapon, so it must come before the pointer is cleared.
    const float distance = 48.0f * mWeapon->properties()->damageRange() + float(u->width() / 2);
    if (moveUnitAway(u, distance, 0)) {
        u->setWork(UnitBase::WorkMove);
    } else {
        VN_WARNING() << "Aargh! Can't move away from drop-point!" << endl;
        u->setWork(UnitBase::WorkIdle);
    }
    mWeapon = nullptr;
}

bool BombingPlugin::saveAsXML(QDomElement& root) const
{
    weaponpluginxml::save(root, mWeapon);
    return true;
}

bool BombingPlugin::loadFromXML(const QDomElement& root)
{
    if (!weaponpluginxml::load(root, unit(), &mWeapon)) {
        VN_ERROR() << "Invalid number for Weapon attribute" << endl;
        return false;
    }
    return true;
}
