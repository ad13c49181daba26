#pragma once
// One extra ability of a unit type (producing, repairing, harvesting,
// refining, or a weapon), read from its own group of the type's "index.unit".
// The unit type owns its sets.
#include <QString>

class SpeciesTheme;
class UnitProperties;
class VnConfigFile;

class PluginProperties
{
public:
    explicit PluginProperties(const UnitProperties* owner);
    virtual ~PluginProperties();
    PluginProperties(const PluginProperties&) = delete;
    PluginProperties& operator=(const PluginProperties&) = delete;

    virtual QString name() const = 0;
    virtual void loadPlugin(VnConfigFile* config) = 0;
    virtual void savePlugin(VnConfigFile* config) = 0;
    // Properties type ids: 0 production, 1 repair, 2 harvester, 3 refinery,
    // 4 weapon. Unit plugins number their kinds differently.
    virtual int pluginType() const = 0;

    const UnitProperties* unitProperties() const { return mUnitProperties; }
    SpeciesTheme* speciesTheme() const;

    enum PropertiesType { Production = 0, Repair = 1, Harvester = 2, Refinery = 3, Weapon = 4 };

private:
    const UnitProperties* mUnitProperties;
};
