#pragma once
// The sounds a unit plays on orders and reports. The numbers are stored in
// the configuration ("DeactivateUnitSounds"), so they never change.
enum UnitSoundEvent {
    OrderMove = 0,
    OrderAttack = 1,
    OrderSelect = 2,
    ReportProduced = 3,
    ReportDestroyed = 4,
    ReportUnderAttack = 5
};
