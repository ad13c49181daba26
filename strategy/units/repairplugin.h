#pragma once
// Repairing: brings the damaged unit and the repairer together. It restores
// no health itself.
#include "unitplugin.h"

class RepairPlugin : public UnitPlugin
{
public:
    explicit RepairPlugin(Unit* unit) : UnitPlugin(unit) {}
    ~RepairPlugin() override;

    int pluginType() const override { return Repair; }
    void advance(unsigned int) override {}
    bool saveAsXML(QDomElement&) const override { return true; }
    bool loadFromXML(const QDomElement&) override { return true; }

    void repair(Unit* damaged);
};
