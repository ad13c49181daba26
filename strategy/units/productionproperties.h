#pragma once
// The production ability: the producer numbers whose unit types this type builds.
#include "pluginproperties.h"

#include <QList>

class ProductionProperties : public PluginProperties
{
public:
    explicit ProductionProperties(const UnitProperties* owner);

    QString name() const override;
    void loadPlugin(VnConfigFile* config) override;
    void savePlugin(VnConfigFile* config) override;
    int pluginType() const override { return Production; }
    static QString propertyGroup() { return QStringLiteral("ProductionPlugin"); }

    QList<unsigned long> producerList() const { return mProducerList; }

private:
    QList<unsigned long> mProducerList;
};
