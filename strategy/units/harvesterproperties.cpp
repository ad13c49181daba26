/*
 * Reads and writes a unit type's harvesting values in one config group, using the same keys both
 * ways so that saved values load again.
 */
#include "harvesterproperties.h"

#include "vnconfigfile.h"
#include "vndebug.h"

#include <KLocalizedString>

HarvesterProperties::HarvesterProperties(const UnitProperties* owner) : PluginProperties(owner) {}

QString HarvesterProperties::name() const
{
    return i18n("Harvester Plugin");
}

void HarvesterProperties::loadPlugin(VnConfigFile* config)
{
    // Without the group the members keep their initial values, among them a capacity of 0, which a
    // harvester treats as already full.
    if (!config->hasGroup(propertyGroup()) && !config->fileGroupList().contains(propertyGroup())) {
        VN_ERROR() << "unit has no harvester plugin" << endl;
        return;
    }
    config->setGroup(propertyGroup());
    mCanMineMinerals = config->readBoolEntry(QStringLiteral("CanMineMinerals"), false);
    mCanMineOil = config->readBoolEntry(QStringLiteral("CanMineOil"), false);
    if (mCanMineMinerals && mCanMineOil) {
        VN_WARNING() << "units can't mine minerals *and* oil" << endl;
        // At most one resource survives loading, and minerals win. HarvesterPlugin relies on this
        // when it tests minerals first and oil only in the else branch.
        mCanMineOil = false;
    }
    // These defaults apply when the group exists but lacks the key.
    mMaxResources = config->readUnsignedNumEntry(QStringLiteral("MaxResources"), 100);
    mMiningSpeed = config->readUnsignedNumEntry(QStringLiteral("MiningSpeed"), 10);
    mUnloadingSpeed = config->readUnsignedNumEntry(QStringLiteral("UnloadingSpeed"), 10);
}

void HarvesterProperties::savePlugin(VnConfigFile* config)
{
    config->setGroup(propertyGroup());
    config->writeEntry(QStringLiteral("CanMineMinerals"), mCanMineMinerals);
    config->writeEntry(QStringLiteral("CanMineOil"), mCanMineOil);
    config->writeEntry(QStringLiteral("MaxResources"), mMaxResources);
    config->writeEntry(QStringLiteral("MiningSpeed"), mMiningSpeed);
    config->writeEntry(QStringLiteral("UnloadingSpeed"), mUnloadingSpeed);
}
