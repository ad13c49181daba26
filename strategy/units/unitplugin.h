#pragma once
// Per-unit behaviour a unit owns besides its own work functions; a unit
// runs at most one plugin at a time.
class Player;
class Unit;

class UnitPlugin
{
public:
    enum PluginType { Production = 1, Repair = 2, Harvester = 3, Weapon = 4, Bombing = 5, Mining = 6 };

    explicit UnitPlugin(Unit* unit) : mUnit(unit) {}
    virtual ~UnitPlugin() = default;
    UnitPlugin(const UnitPlugin&) = delete;
    UnitPlugin& operator=(const UnitPlugin&) = delete;

    virtual int pluginType() const = 0;
    Unit* unit() const { return mUnit; }

private:
    Unit* mUnit;
};
