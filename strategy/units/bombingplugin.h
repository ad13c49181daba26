#pragma once
// Flies a bombing run to a canvas point with one of the unit's weapons.
#include "unitplugin.h"

#include <QPointF>

class BombingPlugin : public UnitPlugin
{
public:
    explicit BombingPlugin(Unit* unit) : UnitPlugin(unit) {}
    int pluginType() const override { return Bombing; }

    void bomb(int weaponId, float x, float y)
    {
        mWeaponId = weaponId;
        mTarget = QPointF(x, y);
    }
    int weaponId() const { return mWeaponId; }
    QPointF target() const { return mTarget; }

private:
    int mWeaponId = -1;
    QPointF mTarget;
};
