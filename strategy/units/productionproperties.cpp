/*
 * Reads and writes the list of producer numbers in the type's production group; ProductionPlugin
 * passes that list to the theme to learn what the unit may produce.
 */
#include "productionproperties.h"

#include "vnconfigfile.h"
#include "vndebug.h"
#include "vornaconfig.h"

#include <KLocalizedString>

ProductionProperties::ProductionProperties(const UnitProperties* owner) : PluginProperties(owner) {}

QString ProductionProperties::name() const
{
    return i18n("Production Plugin");
}

void ProductionProperties::loadPlugin(VnConfigFile* config)
{
    // Without the group the list stays as it was, which for a new set means empty.
    if (!config->hasGroup(propertyGroup()) && !config->fileGroupList().contains(propertyGroup())) {
        VN_ERROR() << "unit has no production plugin" << endl;
        return;
    }
    config->setGroup(propertyGroup());
    mProducerList = VornaConfig::readUnsignedLongNumList(config, QStringLiteral("ProducerList"));
}

void ProductionProperties::savePlugin(VnConfigFile* config)
{
    config->setGroup(propertyGroup());
    VornaConfig::writeUnsignedLongNumList(config, QStringLiteral("ProducerList"), mProducerList);
}
