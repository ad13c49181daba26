/*
 * Sends one of the two units towards the other with a move range of 1, depending on whether the
 * repairer can move.
 */
#include "repairplugin.h"

#include "unit.h"

RepairPlugin::~RepairPlugin() = default;

void RepairPlugin::repair(Unit* damaged)
{
    Unit* repairer = unit();
    if (!damaged || !repairer)
        return;
    // A facility stays where it is: the damaged unit comes to it.
    if (repairer->isFacility()) {
        if (damaged->moveTo(repairer->x(), repairer->y(), 1, false, true))
            damaged->setWork(UnitBase::WorkMove);
        else
            damaged->setWork(UnitBase::WorkIdle);
        return;
    }
    // Just the advance work becomes a move here; the repairer's work itself is not set to it.
    if (repairer->moveTo(damaged->x(), damaged->y(), 1, false, true))
        repairer->setAdvanceWork(UnitBase::WorkMove);
    else
        repairer->setWork(UnitBase::WorkIdle);
}
