#pragma once
// A world of the weapon species (weaponspecies.h) whose units get their
// weapons and plugins by hand, as the unit code gives them.
#include "worldfixture.h"

#include "unitseam.h"
#include "unitproperties.h"
#include "vornashot.h"
#include "vornaweapon.h"
#include "vornaweaponproperties.h"
#include "weaponspecies.h"

#include <memory>
#include <vector>

class WeaponFixture : public WorldFixture
{
protected:
    void SetUp() override { remake(32, 32); }

    // A fresh world of that size.
    void remake(int width, int height)
    {
        if (mGame)
            TearDown();
        writeWeaponSpecies(mXdg.dataDir(1) + "/vorna/themes/species/testers/");
        makeWorld(width, height, -1);
        for (Player* p : mGame->players())
            p->speciesTheme()->loadTechnologies();
    }

    void TearDown() override
    {
        mWeapons.clear();
        WorldFixture::TearDown();
        mCanvas = nullptr;
        unitseam::reset();
    }

    // The unit's weapons in the order of its type's weapon groups.
    QList<VornaWeapon*> arm(Unit* unit)
    {
        QList<VornaWeapon*> list;
        int n = 0;
        for (PluginProperties* p : *unit->unitProperties()->plugins()) {
            if (p->pluginType() != PluginProperties::Weapon)
                continue;
            mWeapons.push_back(std::make_unique<VornaWeapon>(n++, static_cast<VornaWeaponProperties*>(p), unit));
            list.append(mWeapons.back().get());
        }
        unitseam::state(unit).weapons = list;
        return list;
    }

    QList<VornaShot*> shots() const
    {
        QList<VornaShot*> list;
        for (VornaItem* item : *mCanvas->allItems()) {
            if (item->rtti() == 150)
                list.append(static_cast<VornaShot*>(item));
        }
        return list;
    }

    const VornaWeaponProperties* weaponType(unsigned long unitType, unsigned long weaponId) const
    {
        return player(0)->speciesTheme()->unitProperties(unitType)->weaponProperties(weaponId);
    }

    // One advance step of a shot as the canvas runs it.
    static void step(VornaShot* shot)
    {
        shot->advanceFunction(0);
        if (shot->xVelocity() != 0.0f || shot->yVelocity() != 0.0f || shot->zVelocity() != 0.0f)
            shot->moveBy(shot->xVelocity(), shot->yVelocity(), shot->zVelocity());
    }

    std::vector<std::unique_ptr<VornaWeapon>> mWeapons;
};
