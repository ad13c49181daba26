#pragma once
// Sends a harvester to a mining point or a refinery.
#include "unitplugin.h"

#include <QPoint>

class HarvesterPlugin : public UnitPlugin
{
public:
    explicit HarvesterPlugin(Unit* unit) : UnitPlugin(unit) {}
    int pluginType() const override { return Harvester; }

    void mineAt(const QPoint& pos) { mMiningPos = pos; }
    void refineAt(Unit* refinery) { mRefinery = refinery; }
    QPoint miningPos() const { return mMiningPos; }
    Unit* refinery() const { return mRefinery; }

private:
    QPoint mMiningPos{-1, -1};
    Unit* mRefinery = nullptr;
};
