#pragma once
// The kinds of orders a player gives through action buttons. Unit types keep
// their actions under these numbers, and the command frame and the inputs
// act on them, so the numbers never change.
enum UnitAction {
    ActionMove = 2,
    ActionStop = 3,
    ActionFollow = 4,
    ActionHarvest = 5,
    ActionRepair = 6,
    ActionAttack = 7,
    ActionLayMine = 32,
    ActionDropBomb = 33,
    // 50 to 69 are production actions.
    ActionProduceBegin = 50,
    ActionStartUnitProduction = 51,
    ActionStartTechResearch = 52,
    ActionCancelUnitProduction = 53,
    ActionCancelTechResearch = 54,
    ActionProduceEnd = 69,
    ActionChangeHeight = 100,
    ActionPlace = 101
};
