/*
 * Gives a plugin its surroundings through the one unit pointer it holds: owner, type, data handler
 * and canvas come straight from the unit, species theme and game by way of the owner. Lookups
 * yield null when the unit or owner is missing.
 */
#include "unitplugin.h"

#include "player.h"
#include "unit.h"
#include "unitproperties.h"
#include "vorna.h"
#include "vornaitempropertyhandler.h"

UnitPlugin::~UnitPlugin() = default;

SpeciesTheme* UnitPlugin::speciesTheme() const
{
    return player() ? player()->speciesTheme() : nullptr;
}

Player* UnitPlugin::player() const
{
    return mUnit ? mUnit->owner() : nullptr;
}

const UnitProperties* UnitPlugin::unitProperties() const
{
    return mUnit ? mUnit->unitProperties() : nullptr;
}

PluginProperties* UnitPlugin::properties(int pluginPropertiesType) const
{
    const UnitProperties* prop = unitProperties();
    return prop ? prop->properties(pluginPropertiesType) : nullptr;
}

KGamePropertyHandler* UnitPlugin::dataHandler() const
{
    return mUnit ? mUnit->dataHandler() : nullptr;
}

VornaCanvas* UnitPlugin::canvas() const
{
    return mUnit ? mUnit->canvas() : nullptr;
}

Vorna* UnitPlugin::game() const
{
    Player* p = player();
    // The owner is checked first, so that a plugin without one gets null and not the process-wide
    // game object below.
    if (!p)
        return nullptr;
    // Players that never joined a KGame (tools, tests) belong to the one
    // game object of the process.
    return p->game() ? static_cast<Vorna*>(p->game()) : Vorna::mVorna;
}
