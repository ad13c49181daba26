#pragma once
// Laying a mine: wait for the mine weapon and ten advance calls, lay the
// mine where the unit stands and move off it.
#include "unitplugin.h"

#include <libkdegamesprivate/kgame/kgameproperty.h>

class VornaWeapon;

class MiningPlugin : public UnitPlugin
{
public:
    enum { IdMinePlacingCounter = 579 };

    explicit MiningPlugin(Unit* unit);
    ~MiningPlugin() override;

    int pluginType() const override { return Mining; }
    void advance(unsigned int advanceCount) override;
    bool saveAsXML(QDomElement& root) const override;
    bool loadFromXML(const QDomElement& root) override;

    void mine(int weaponId);
    VornaWeapon* weapon() const { return mWeapon; }
    int minePlacingCounter() const { return mMinePlacingCounter.value(); }

private:
    VornaWeapon* mWeapon = nullptr;
    KGameProperty<int> mMinePlacingCounter;
};
