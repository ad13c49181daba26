#pragma once
// The world tests' species (testspecies.h) with armed, producing and
// harvesting types added:
//   5 gunner 1 x 1, land, health 100, hit point (0, 0, 0.5):
//       weapon 1 bullet (reload 3, damage 30), weapon 2 missile (speed 5,
//       acceleration 0.2, height 0.25), weapon 3 of the explosion type
//   6 layer 1 x 1, land: weapon 1 mine (reload 5), weapon 2 bomb (speed 1,
//       acceleration 0.2, damage range 2)
//   9 plant 2 x 2 facility: produces producer 0 (land units, depot,
//       technologies 3 and 4), refines minerals
//  10 quick, 11 slow: land units of production time 0 and 3
//  12 depot 1 x 1 facility, producer 0, production time 0
//  13 harvester 1 x 1, land: minerals, max 100, unloading 10
//  14 refinery 1 x 1 facility, refines minerals
//  15 oiler 1 x 1, land: oil, max 50, unloading 10
#include "testspecies.h"

inline void writeWeaponSpecies(const std::string& dir)
{
    writeTestSpecies(dir);
    writeTestFile(dir + "units/gunner/index.unit",
                  "[Vorna Unit]\nId=5\nUnitWidth=1\nUnitHeight=1\nHealth=100\nSpeed=2\nHitPoint=0,0,0.5\n"
                  "Weapons=3\nProductionTime=3\n"
                  "[Weapon_0]\nType=0\nRange=4\nReload=3\nDamage=30\nDamageRange=0.5\nCanShootAtLandUnits=true\n"
                  "[Weapon_1]\nType=1\nSpeed=5\nAccelerationSpeed=0.2\nHeight=0.25\nDamage=20\nRange=10\n"
                  "CanShootAtLandUnits=true\n"
                  "[Weapon_2]\nType=2\nReload=4\nDamage=10\n");
    writeTestFile(dir + "units/layer/index.unit",
                  "[Vorna Unit]\nId=6\nUnitWidth=1\nUnitHeight=1\nHealth=100\nSpeed=2\nWeapons=2\n"
                  "[Weapon_0]\nType=3\nReload=5\nDamage=40\nDamageRange=1\nAutoUse=false\n"
                  "[Weapon_1]\nType=4\nSpeed=1\nAccelerationSpeed=0.2\nDamage=40\nDamageRange=2\nAutoUse=false\n");
    writeTestFile(dir + "units/plant/index.unit",
                  "[Vorna Unit]\nId=9\nIsFacility=true\nUnitWidth=2\nUnitHeight=2\nHealth=200\n"
                  "[Vorna Facility]\nConstructionSteps=0\n"
                  "[ProductionPlugin]\nProducerList=0\n[RefineryPlugin]\nCanRefineMinerals=true\n");
    writeTestFile(dir + "units/quick/index.unit",
                  "[Vorna Unit]\nId=10\nUnitWidth=1\nUnitHeight=1\nHealth=50\nSpeed=2\nProductionTime=0\n");
    writeTestFile(dir + "units/slow/index.unit",
                  "[Vorna Unit]\nId=11\nUnitWidth=1\nUnitHeight=1\nHealth=50\nSpeed=2\nProductionTime=3\n");
    writeTestFile(dir + "units/depot/index.unit",
                  "[Vorna Unit]\nId=12\nIsFacility=true\nUnitWidth=1\nUnitHeight=1\nHealth=50\nProducer=0\n"
                  "ProductionTime=0\n");
    writeTestFile(dir + "units/harvester/index.unit",
                  "[Vorna Unit]\nId=13\nUnitWidth=1\nUnitHeight=1\nHealth=50\nSpeed=2\n"
                  "[HarvesterPlugin]\nCanMineMinerals=true\nMaxResources=100\nUnloadingSpeed=10\n");
    writeTestFile(dir + "units/refinery/index.unit",
                  "[Vorna Unit]\nId=14\nIsFacility=true\nUnitWidth=1\nUnitHeight=1\nHealth=50\n"
                  "[RefineryPlugin]\nCanRefineMinerals=true\n");
    writeTestFile(dir + "units/oiler/index.unit",
                  "[Vorna Unit]\nId=15\nUnitWidth=1\nUnitHeight=1\nHealth=50\nSpeed=2\n"
                  "[HarvesterPlugin]\nCanMineOil=true\nMaxResources=50\nUnloadingSpeed=10\n");
    writeTestFile(dir + "index.technologies",
                  "[Tech3]\nId=3\nProducer=0\nProductionTime=2\n[Tech4]\nId=4\nProducer=7\nProductionTime=2\n");
}
