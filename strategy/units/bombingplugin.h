#pragma once
// A bombing run: fly to the drop point, wait for the bomb weapon to be
// loaded, drop the bomb and fly off out of its blast.
#include "unitplugin.h"

#include <libkdegamesprivate/kgame/kgameproperty.h>

class VornaWeapon;

class BombingPlugin : public UnitPlugin
{
public:
    enum { IdBombingPosX = 577, IdBombingPosY = 578 };

    explicit BombingPlugin(Unit* unit);
    ~BombingPlugin() override;

    int pluginType() const override { return Bombing; }
    void advance(unsigned int advanceCount) override;
    bool saveAsXML(QDomElement& root) const override;
    bool loadFromXML(const QDomElement& root) override;

    void bomb(int weaponId, float x, float y);
    VornaWeapon* weapon() const { return mWeapon; }
    int bombingPosX() const { return mBombingPosX.value(); }
    int bombingPosY() const { return mBombingPosY.value(); }

private:
    VornaWeapon* mWeapon = nullptr;
    KGameProperty<int> mBombingPosX;
    KGameProperty<int> mBombingPosY;
};
