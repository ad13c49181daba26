#include "productionplugin.h"

#include "unit.h"

Player* ProductionPlugin::player() const
{
    return mUnit ? mUnit->owner() : nullptr;
}
