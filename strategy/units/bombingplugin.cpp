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
        vnError() << "[" << Q_FUNC_INFO << "] " << "No weapon with id " << weaponId << endl;
        return;
    }
    if (!w->properties() || w->properties()->shotType() != VornaWeaponProperties::ShotBomb) {
        vnError() << "[" << Q_FUNC_INFO << "] " << "Weapon with id " << weaponId << " is not a bomb" << endl;
        return;
    }
    u->stopMoving();
    const int cellX = int(std::trunc(x / 48.0f));
    const int cellY = int(std::trunc(y / 48.0f));
    if (!canvas() || !canvas()->cell(cellX, cellY)) {
        vnError() << "[" << Q_FUNC_INFO << "] " << x << "," << y << " is no valid cell!" << endl;
        return;
    }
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
        vnWarning() << "[" << Q_FUNC_INFO << "] " << "no bomb weapon - bombing stops" << endl;
        u->setWork(UnitBase::WorkIdle);
        return;
    }
    if (u->x() != float(mBombingPosX.value()) || u->y() != float(mBombingPosY.value())) {
        if (u->moveTo(float(mBombingPosX.value()), float(mBombingPosY.value()), 0, false, false)) {
            u->setAdvanceWork(UnitBase::WorkMove);
        } else {
            vnWarning() << "[" << Q_FUNC_INFO << "] " << "Moving failed. Now what?" << endl;
            u->setWork(UnitBase::WorkIdle);
        }
        return;
    }
    if (!mWeapon->reloaded())
        return;
    mWeapon->dropBomb();
    const float distance = 48.0f * mWeapon->properties()->damageRange() + float(u->width() / 2);
    if (moveUnitAway(u, distance, 0)) {
        u->setWork(UnitBase::WorkMove);
    } else {
        vnWarning() << "[" << Q_FUNC_INFO << "] " << "Aargh! Can't move away from drop-point!" << endl;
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
        vnError() << "[" << Q_FUNC_INFO << "] " << "Invalid number for Weapon attribute" << endl;
        return false;
    }
    return true;
}
