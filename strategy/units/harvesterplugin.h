#pragma once
// Harvesting: shuttles a unit between a resource point and a refinery of
// its owner, unloading there what it carries.
#include "unitplugin.h"

#include <QPoint>

#include <libkdegamesprivate/kgame/kgameproperty.h>

class Cell;
class HarvesterProperties;

class HarvesterPlugin : public UnitPlugin
{
public:
    enum { IdResourcesMined = 573, IdResourcesX = 574, IdResourcesY = 575, IdHarvestingType = 576 };
    enum HarvestingType { HarvestNothing = 0, HarvestMining = 1, HarvestRefining = 2 };

    explicit HarvesterPlugin(Unit* unit);
    ~HarvesterPlugin() override;

    int pluginType() const override { return Harvester; }
    void advance(unsigned int advanceCount) override;
    bool saveAsXML(QDomElement& root) const override;
    bool loadFromXML(const QDomElement& root) override;

    void mineAt(const QPoint& pos);
    void refineAt(Unit* refinery);
    // Map cells carry no resources: no cell can be mined.
    bool canMine(Cell* cell) const;
    void advanceMine();
    void advanceRefine();

    bool canMineMinerals() const;
    bool canMineOil() const;
    unsigned int maxResources() const;
    unsigned int miningSpeed() const;
    unsigned int unloadingSpeed() const;

    unsigned int resourcesMined() const { return mResourcesMined.value(); }
    void setResourcesMined(unsigned int amount) { mResourcesMined.setLocal(amount); }
    int resourcesX() const { return mResourcesX.value(); }
    int resourcesY() const { return mResourcesY.value(); }
    int harvestingType() const { return mHarvestingType.value(); }
    // The chosen refinery, looked up by id on every use, so one deleted
    // meanwhile is simply gone.
    Unit* refinery() const;

private:
    const HarvesterProperties* harvesterProperties() const;
    bool isSuitableRefinery(Unit* refinery) const;
    void setRefinery(Unit* refinery);
    void goIdle();

    KGameProperty<unsigned int> mResourcesMined;
    KGameProperty<int> mResourcesX;
    KGameProperty<int> mResourcesY;
    KGameProperty<int> mHarvestingType;
    unsigned long mRefineryId = 0;
};
