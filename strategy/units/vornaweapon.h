#pragma once
// One weapon of one unit: the weapon type and the unit's reload counter for
// it. Firing turns a shot order into a shot item, shoot particles, a sound
// and a new reload wait.
#include "unitplugin.h"

#include <libkdegamesprivate/kgame/kgameproperty.h>

class KGamePropertyBase;
class VnVector3;
class VornaWeaponProperties;

class VornaWeapon : public UnitPlugin
{
public:
    enum { IdReloadCounter = 256 };

    VornaWeapon(int weaponNumber, VornaWeaponProperties* properties, Unit* unit);
    ~VornaWeapon() override;

    int pluginType() const override { return Weapon; }
    void advance(unsigned int advanceCount) override;
    // The reload counter is saved with the unit's weapon data handler.
    bool saveAsXML(QDomElement&) const override { return true; }
    bool loadFromXML(const QDomElement&) override { return true; }

    // Weapon n keeps its values at id + n * 100 of the unit's weapon data
    // handler, apart from the unit's own ids.
    void registerWeaponData(int weaponNumber, KGamePropertyBase* property, int id, bool local = true);

    VornaWeaponProperties* properties() const { return mProperties; }
    bool reloaded() const { return mReloadCounter.value() == 0; }
    int reloadCounter() const { return mReloadCounter.value(); }
    int reloadCounterId() const { return mReloadCounter.id(); }
    bool canShootAt(Unit* target) const;

    void shoot(Unit* target);
    void shoot(const VnVector3& target);
    void shoot(const VnVector3& pos, const VnVector3& target);
    bool layMine();
    bool dropBomb();

private:
    VornaWeaponProperties* mProperties;
    KGameProperty<int> mReloadCounter;
};
