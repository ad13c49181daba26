/*
 * Marks a unit type as able to repair through the mere presence of a config group, so loading
 * reads no entry and saving has to keep the group alive.
 */
#include "repairproperties.h"

#include "vnconfigfile.h"
#include "vndebug.h"

#include <KLocalizedString>

RepairProperties::RepairProperties(const UnitProperties* owner) : PluginProperties(owner) {}

QString RepairProperties::name() const
{
    return i18n("Repair Plugin");
}

void RepairProperties::loadPlugin(VnConfigFile* config)
{
    // A missing group is reported and changes nothing, since there is no value to reset.
    if (!config->hasGroup(propertyGroup()) && !config->fileGroupList().contains(propertyGroup())) {
        VN_ERROR() << "unit has no repair plugin" << endl;
        return;
    }
    config->setGroup(propertyGroup());
}

void RepairProperties::savePlugin(VnConfigFile* config)
{
    config->setGroup(propertyGroup());
    // An empty group would vanish from the file, and with it the ability.
    config->writeEntry(QStringLiteral("Dummy"),
                       QStringLiteral("This entry is here just to prevent KConfig from deleting this group"));
}
