#pragma once
// A factory's queue of units and technologies; only the first entry is in
// production.
#include "unitplugin.h"

#include <QList>
#include <QPair>

class ProductionPlugin : public UnitPlugin
{
public:
    enum ProductionType { ProduceNothing = 0, ProduceUnit = 1, ProduceTech = 2 };
    using Entry = QPair<int, unsigned long>;

    explicit ProductionPlugin(Unit* unit) : UnitPlugin(unit) {}
    int pluginType() const override { return Production; }

    Player* player() const;

    QList<Entry> productionList() const { return mProductions; }
    bool hasProduction() const { return !mProductions.isEmpty(); }
    int currentProductionType() const { return mProductions.isEmpty() ? 0 : mProductions.first().first; }
    unsigned long currentProductionId() const { return mProductions.isEmpty() ? 0 : mProductions.first().second; }
    bool contains(int type, unsigned long id) const { return mProductions.contains(Entry(type, id)); }
    // Whether the entry was queued.
    bool addProduction(int type, unsigned long id);
    void removeProduction(int type, unsigned long id);
    void productionPlaced();
    // The first entry's id once its production time has passed, else 0.
    unsigned long completedProductionId() const;
    void setProductionState(unsigned int state) { mProductionState = state; }
    unsigned int productionState() const { return mProductionState; }

private:
    QList<Entry> mProductions;
    unsigned int mProductionState = 0;
};
