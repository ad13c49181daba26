#pragma once
// Two unit types added to the world tests' species (testspecies.h) for the
// players' orders that need a plant or a worker:
//   8 plant 2 x 2 facility, health 100: produces producer 0 (land units,
//       technologies), refines minerals
//   9 worker 1 x 1, health 100, speed 2: mines minerals (max 100, unloading
//       10), weapon 1 a mine (reload 5), weapon 2 a bomb (speed 1)
// Units get plugins and weapons only with a model: an empty model file gives
// them one.
#include "strategy/world/testspecies.h"

#include <string>

// dir is the species folder, ending with a slash.
inline void writePlantAndWorker(const std::string& dir)
{
    writeTestFile(dir + "units/plant/index.unit",
                  "[Vorna Unit]\nId=8\nIsFacility=true\nUnitWidth=2\nUnitHeight=2\nHealth=100\n"
                  "[Vorna Facility]\nConstructionSteps=0\n[ProductionPlugin]\nProducerList=0\n"
                  "[RefineryPlugin]\nCanRefineMinerals=true\n");
    writeTestFile(dir + "units/worker/index.unit",
                  "[Vorna Unit]\nId=9\nUnitWidth=1\nUnitHeight=1\nHealth=100\nWeapons=2\n"
                  "[Vorna Mobile Unit]\nSpeed=2\nRotationSpeed=45\n"
                  "[HarvesterPlugin]\nCanMineMinerals=true\nMaxResources=100\nUnloadingSpeed=10\n"
                  "[Weapon_0]\nType=3\nReload=5\nDamage=40\nAutoUse=false\n"
                  "[Weapon_1]\nType=4\nSpeed=1\nDamage=40\nAutoUse=false\n");
    for (const char* unit : {"plant", "worker"})
        writeTestFile(dir + "units/" + unit + "/unit.3ds", std::string());
}
