/*
 * Keeps the owning unit type of an ability set and reaches the species theme through it.
 */
#include "pluginproperties.h"

#include "unitproperties.h"

PluginProperties::PluginProperties(const UnitProperties* owner) : mUnitProperties(owner) {}

PluginProperties::~PluginProperties() = default;

SpeciesTheme* PluginProperties::speciesTheme() const
{
    return mUnitProperties ? mUnitProperties->theme() : nullptr;
}
