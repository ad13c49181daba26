/*
 * Moves the two refining flags between the type's refinery group and the set, and sees to it that
 * a loaded type refines one resource at most.
 */
#include "refineryproperties.h"

#include "vnconfigfile.h"
#include "vndebug.h"

#include <KLocalizedString>

RefineryProperties::RefineryProperties(const UnitProperties* owner) : PluginProperties(owner) {}

QString RefineryProperties::name() const
{
    return i18n("Refinery Plugin");
}

void RefineryProperties::loadPlugin(VnConfigFile* config)
{
    if (!config->hasGroup(propertyGroup()) && !config->fileGroupList().contains(propertyGroup())) {
        VN_ERROR() << "unit has no refinery plugin" << endl;
        return;
    }
    config->setGroup(propertyGroup());
    mCanRefineMinerals = config->readBoolEntry(QStringLiteral("CanRefineMinerals"), false);
    mCanRefineOil = config->readBoolEntry(QStringLiteral("CanRefineOil"), false);
    // Minerals win when the group names both: the oil flag is cleared, so a later savePlugin
    // writes true for minerals and false for oil.
    if (mCanRefineMinerals && mCanRefineOil) {
        VN_WARNING() << "unit can't refine minerals *and* oil" << endl;
        mCanRefineOil = false;
    }
}

void RefineryProperties::savePlugin(VnConfigFile* config)
{
    config->setGroup(propertyGroup());
    config->writeEntry(QStringLiteral("CanRefineMinerals"), mCanRefineMinerals);
    config->writeEntry(QStringLiteral("CanRefineOil"), mCanRefineOil);
}
