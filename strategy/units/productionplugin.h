#pragma once
// The production queue of a unit: units and technologies made one after the
// other, a finished mobile unit placed on the nearest free cell around the
// factory, a finished technology handed to the owner.
#include "unitplugin.h"

#include <QList>
#include <QPair>
#include <QPoint>

#include <libkdegamesprivate/kgame/kgameproperty.h>

class ProductionPlugin : public UnitPlugin
{
public:
    enum ProductionType { ProduceNothing = 0, ProduceUnit = 1, ProduceTech = 2 };
    enum { IdProductionState = 572 };
    typedef QPair<ProductionType, unsigned long> Entry;

    explicit ProductionPlugin(Unit* unit);
    ~ProductionPlugin() override;

    int pluginType() const override { return Production; }
    void advance(unsigned int advanceCount) override;
    bool saveAsXML(QDomElement& root) const override;
    bool loadFromXML(const QDomElement& root) override;

    // Queues the entry when the unit may produce it; the caller charges the
    // costs only when this returns true.
    bool addProduction(ProductionType type, unsigned long id);
    void removeProduction(ProductionType type, unsigned long id);
    // The finished first entry has left the factory.
    void productionPlaced();

    QList<Entry> productionList() const { return mProductionList; }
    bool hasProduction() const { return !mProductionList.isEmpty(); }
    ProductionType currentProductionType() const;
    unsigned long currentProductionId() const;
    bool contains(ProductionType type, unsigned long id) const;
    unsigned long completedProductionId() const;
    double productionProgress() const;
    unsigned int productionState() const { return mProductionState.value(); }

    // The free cell for a produced mobile unit of that type around the
    // factory, walking ring after ring; (-1, -1) when there is none.
    QPoint findPlacementCell(const UnitProperties* prop) const;

private:
    bool mayProduce(ProductionType type, unsigned long id) const;
    unsigned int productionTime(const Entry& entry) const;
    void chatToLocalOwner(const QString& text) const;

    QList<Entry> mProductionList;
    KGameProperty<unsigned int> mProductionState;
};
