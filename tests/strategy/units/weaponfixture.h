#pragma once
// A world of the weapon species (weaponspecies.h). Its unit types have an
// empty model each, so their units carry the plugins and weapons of their
// type as in a game.
#include "worldfixture.h"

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
        const std::string dir = mXdg.dataDir(1) + "/vorna/themes/species/testers/";
        writeWeaponSpecies(dir);
        for (const char* unit : {"factory", "tank", "flyer", "cart", "gunner", "layer", "plant", "quick", "slow",
                                 "depot", "harvester", "refinery", "oiler"})
            writeTestFile(dir + "units/" + unit + "/unit.3ds", std::string());
        makeWorld(width, height, -1);
        for (Player* p : mGame->players()) {
            p->speciesTheme()->loadTechnologies();
            for (const UnitProperties* prop : p->speciesTheme()->allUnits())
                p->speciesTheme()->loadUnitModel(prop);
        }
    }

    void TearDown() override
    {
        WorldFixture::TearDown();
        mCanvas = nullptr;
    }

    // The unit's weapons in the order of its type's weapon groups.
    static QList<VornaWeapon*> arm(Unit* unit) { return unit->weapons(); }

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
};
