#pragma once
// The production ability of a facility, as far as placement asks of it: the
// unit it belongs to and that unit's owner.
class Player;
class Unit;

class ProductionPlugin
{
public:
    explicit ProductionPlugin(Unit* unit) : mUnit(unit) {}
    virtual ~ProductionPlugin() = default;

    Unit* unit() const { return mUnit; }
    Player* player() const;

private:
    Unit* mUnit;
};
