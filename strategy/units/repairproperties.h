#pragma once
// The repair ability. It carries no value: having the set is the ability.
#include "pluginproperties.h"

class RepairProperties : public PluginProperties
{
public:
    explicit RepairProperties(const UnitProperties* owner);

    QString name() const override;
    void loadPlugin(VnConfigFile* config) override;
    void savePlugin(VnConfigFile* config) override;
    int pluginType() const override { return Repair; }
    static QString propertyGroup() { return QStringLiteral("RepairPlugin"); }
};
