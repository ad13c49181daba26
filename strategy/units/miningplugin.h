#pragma once
// Lays a mine at the unit's position with one of its weapons.
#include "unitplugin.h"

class MiningPlugin : public UnitPlugin
{
public:
    explicit MiningPlugin(Unit* unit) : UnitPlugin(unit) {}
    int pluginType() const override { return Mining; }

    void mine(int weaponId) { mWeaponId = weaponId; }
    int weaponId() const { return mWeaponId; }

private:
    int mWeaponId = -1;
};
