/*
 * Holds two flags that loadPlugin fills from the config group and savePlugin writes back; after a
 * load at most one of them is true.
 */
#pragma once
// The refining ability: what a refinery takes from harvesters.
#include "pluginproperties.h"

class RefineryProperties : public PluginProperties
{
public:
    explicit RefineryProperties(const UnitProperties* owner);

    QString name() const override;
    void loadPlugin(VnConfigFile* config) override;
    void savePlugin(VnConfigFile* config) override;
    int pluginType() const override { return Refinery; }
    static QString propertyGroup() { return QStringLiteral("RefineryPlugin"); }

    bool canRefineMinerals() const { return mCanRefineMinerals; }
    bool canRefineOil() const { return mCanRefineOil; }

private:
    // Both start false, so a type whose group is missing refines nothing.
    bool mCanRefineMinerals = false;
    bool mCanRefineOil = false;
};
