#include "productionplugin.h"

#include "unit.h"

Player* ProductionPlugin::player() const
{
    return unit() ? unit()->owner() : nullptr;
}

bool ProductionPlugin::addProduction(int type, unsigned long id)
{
    if (type != ProduceUnit && type != ProduceTech)
        return false;
    const bool wasEmpty = mProductions.isEmpty();
    mProductions.append(Entry(type, id));
    if (wasEmpty && unit())
        unit()->setPluginWork(Production);
    return true;
}

void ProductionPlugin::removeProduction(int type, unsigned long id)
{
    const int i = mProductions.indexOf(Entry(type, id));
    if (i >= 0)
        mProductions.removeAt(i);
}

void ProductionPlugin::productionPlaced()
{
    if (!mProductions.isEmpty())
        mProductions.removeFirst();
    mProductionState = 0;
}

unsigned long ProductionPlugin::completedProductionId() const
{
    if (mProductions.isEmpty())
        return 0;
    // Without production times in this slice an entry counts as finished
    // once the plugin has advanced at least one step.
    return mProductionState > 0 ? mProductions.first().second : 0;
}
