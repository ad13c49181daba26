/*
 * Builds tooltip texts in rising detail: nothing, the name, the name with health and progress, or
 * a dump of the item's state. The creators keep no state and work through the helpers above them,
 * which tell units from other items and format numbers. Each additional line brings its own
 * leading line break, so a helper with nothing to say can return a null string and leave no gap.
 */
#include "vntooltipcreator.h"

#include "cell.h"
#include "facility.h"
#include "harvesterplugin.h"
#include "productionplugin.h"
#include "speciestheme.h"
#include "unit.h"
#include "unitplugin.h"
#include "unitproperties.h"
#include "upgradeproperties.h"
#include "vornaitem.h"

#include <KLocalizedString>
#include <QStringList>

namespace {

// Items with a run-time type of 200 or more are units.
const Unit* asUnit(const VornaItem* item)
{
    if (!item || item->rtti() < 200)
        return nullptr;
    return static_cast<const Unit*>(item);
}

QString unitName(const Unit* unit)
{
    return unit->unitProperties() ? unit->unitProperties()->name() : QString();
}

QString number(float value)
{
    // Gives up to six significant digits without trailing zeros: 12.5 stays "12.5", and 1234567
    // becomes "1.23457e+06".
    return QString::number(double(value), 'g');
}

// Percentages are cut towards zero and shown without decimals.
QString percent(double value)
{
    // Cutting instead of rounding keeps 99.9 at "99", so 100% is not shown before the work is
    // done.
    return QString::number(qint64(value));
}

// What a unit is busy with: a harvester's filling, a facility's
// construction or the first entry of its production list.
QString progressLines(const Unit* unit)
{
    if (!unit->isFacility()) {
        const auto* harvester = static_cast<const HarvesterPlugin*>(unit->plugin(UnitPlugin::Harvester));
        if (!harvester)
            return QString();
        // A harvester that holds nothing at all has no filling to show.
        const unsigned int max = harvester->maxResources();
        // Converted to double before multiplying, so nothing overflows or is cut early: 50 of 200
        // gives 25. A maximum of 0 yields 0 instead of a division by zero.
        const double filling = max == 0 ? 0.0 : double(harvester->resourcesMined()) * 100.0 / double(max);
        // Minerals are asked first, so a harvester that can mine both shows the mineral line.
        if (harvester->canMineMinerals())
            return i18n("\nMineral filling: %1%", percent(filling));
        if (harvester->canMineOil())
            return i18n("\nOil filling: %1%", percent(filling));
        return QString();
    }
    // The cast is valid because isFacility() was tested above. An unfinished facility reports its
    // construction and nothing about production.
    const auto* facility = static_cast<const Facility*>(unit);
    if (!facility->isConstructionComplete())
        return i18n("\n%1% constructed", percent(facility->constructionProgress()));
    const auto* production = static_cast<const ProductionPlugin*>(unit->plugin(UnitPlugin::Production));
    if (!production || production->productionList().isEmpty())
        return QString();
    const ProductionPlugin::Entry first = production->productionList().first();
    const QString progress = percent(production->productionProgress());
    const SpeciesTheme* theme = unit->speciesTheme();
    // The entry's kind decides which table of the theme its number is looked up in. If the theme
    // or the type is missing, the name stays empty but the progress is still shown.
    switch (first.first) {
    case ProductionPlugin::ProduceUnit: {
        const UnitProperties* type = theme ? theme->unitProperties(first.second) : nullptr;
        return i18n("\nProducing: %1 (%2%)", type ? type->name() : QString(), progress);
    }
    case ProductionPlugin::ProduceTech: {
        const UpgradeProperties* tech = theme ? theme->technology(first.second) : nullptr;
        return i18n("\nResearching: %1 (%2%)", tech ? tech->upgradeName() : QString(), progress);
    }
    default:
        return QString();
    }
}

} // namespace

QString VnToolTipCreator::createToolTip(const VornaItem*) const
{
    return QString();
}

QString VnToolTipCreatorBasic::createToolTip(const VornaItem* item) const
{
    const Unit* unit = asUnit(item);
    // A unit without properties has no name, so it gets no tooltip here, while the extended text
    // would still show its health.
    return unit ? unitName(unit) : QString();
}

QString VnToolTipCreatorExtended::createToolTip(const VornaItem* item) const
{
    const Unit* unit = asUnit(item);
    if (!unit)
        return QString();
    return i18n("%1\nHealth: %2", unitName(unit), QString::number(unit->health())) + progressLines(unit);
}

QString VnToolTipCreatorDebug::createToolTip(const VornaItem* item) const
{
    if (!item)
        return QString();
    // Numbers are handed to i18n() as strings, which keeps its locale formatting, such as digit
    // grouping, away from ids and coordinates.
    QString tip = i18n("Rtti: %1", QString::number(item->rtti()));
    tip += i18n("\nPosition: (%1,%2,%3)", number(item->x()), number(item->y()), number(item->z()));
    tip += i18n("\nSize: (%1,%2)", QString::number(item->width()), QString::number(item->height()));
    QStringList cells;
    if (const QVector<Cell*>* list = item->cellsConst()) {
        for (const Cell* c : *list) {
            // Null entries in the cell list are passed over, and an item without a list gets an
            // empty "Cells" line.
            if (c)
                cells << i18n("(%1,%2)", QString::number(c->x()), QString::number(c->y()));
        }
    }
    tip += i18n("\nCells: ") + cells.join(QLatin1Char(','));
    tip += i18n("\nVelocity: (%1,%2,%3)", number(item->xVelocity()), number(item->yVelocity()),
                number(item->zVelocity()));
    const Unit* unit = asUnit(item);
    // Items that are not units end here, since everything below reads members of Unit.
    if (!unit)
        return tip;
    tip += i18n("\nId : %1", QString::number(unit->id()));
    tip += i18n("\nName: %1", unitName(unit));
    tip += i18n("\nHealth: %1", QString::number(unit->health()));
    tip += i18n("\nWork: %1", QString::number(unit->work()));
    tip += i18n("\nAdvance Work: %1", QString::number(unit->advanceWork()));
    // A target is shown by its id, which can be matched with the "Id" line of that unit's own
    // tooltip.
    tip += unit->target() ? i18n("\nTarget: %1", QString::number(unit->target()->id()))
                          : i18n("\nTarget: %1", i18n("None"));
    tip += i18n("\nDestination: %1,%2", QString::number(unit->moveDestX()), QString::number(unit->moveDestY()));
    const QList<QPoint> waypoints = unit->waypointList();
    if (waypoints.isEmpty()) {
        tip += i18n("\nNo waypoints");
    } else {
        QStringList points;
        for (const QPoint& p : waypoints)
            points << i18n("(%1,%2)", QString::number(p.x()), QString::number(p.y()));
        tip += i18n("\nWaypoints: ") + points.join(QLatin1Char(','));
    }
    // Ends with the same progress lines as the extended tooltip, so both report a unit's work
    // alike.
    return tip + progressLines(unit);
}
