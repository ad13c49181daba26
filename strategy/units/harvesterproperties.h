#pragma once
// The harvesting ability: what the harvester mines, how much it carries and
// how fast it mines and unloads.
#include "pluginproperties.h"

class HarvesterProperties : public PluginProperties
{
public:
    explicit HarvesterProperties(const UnitProperties* owner);

    QString name() const override;
    void loadPlugin(VnConfigFile* config) override;
    void savePlugin(VnConfigFile* config) override;
    int pluginType() const override { return Harvester; }
    static QString propertyGroup() { return QStringLiteral("HarvesterPlugin"); }

    bool canMineMinerals() const { return mCanMineMinerals; }
    bool canMineOil() const { return mCanMineOil; }
    unsigned int maxResources() const { return mMaxResources; }
    unsigned int miningSpeed() const { return mMiningSpeed; }
    unsigned int unloadingSpeed() const { return mUnloadingSpeed; }

private:
    bool mCanMineMinerals = false;
    bool mCanMineOil = false;
    unsigned int mMaxResources = 0;
    // A set that never read its group mines and unloads at the loader's defaults.
    unsigned int mMiningSpeed = 10;
    unsigned int mUnloadingSpeed = 10;
};
