#pragma once
// Per-unit behaviour beside the unit's own work functions: producing,
// repairing, harvesting, bombing, laying mines and each weapon. The unit
// owns its plugins; a plugin reaches everything else through its unit.
class KGamePropertyHandler;
class Player;
class PluginProperties;
class QDomElement;
class SpeciesTheme;
class Unit;
class UnitProperties;
class Vorna;
class VornaCanvas;

class UnitPlugin
{
public:
    // Plugin type ids. The properties type ids of PluginProperties number
    // the same abilities differently (0 production ... 4 weapon).
    enum PluginType { Production = 1, Repair = 2, Harvester = 3, Weapon = 4, Bombing = 5, Mining = 6 };

    explicit UnitPlugin(Unit* unit) : mUnit(unit) {}
    virtual ~UnitPlugin();
    UnitPlugin(const UnitPlugin&) = delete;
    UnitPlugin& operator=(const UnitPlugin&) = delete;

    virtual int pluginType() const = 0;
    virtual void advance(unsigned int advanceCount) = 0;
    virtual bool saveAsXML(QDomElement& root) const = 0;
    virtual bool loadFromXML(const QDomElement& root) = 0;

    Unit* unit() const { return mUnit; }
    SpeciesTheme* speciesTheme() const;
    Player* player() const;
    const UnitProperties* unitProperties() const;
    // The unit type's set of that properties type, or null.
    PluginProperties* properties(int pluginPropertiesType) const;
    KGamePropertyHandler* dataHandler() const;
    VornaCanvas* canvas() const;
    // The owner's game object; null without an owner.
    Vorna* game() const;

private:
    Unit* mUnit;
};
