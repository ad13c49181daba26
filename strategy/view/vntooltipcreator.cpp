#include "vntooltipcreator.h"

#include "cell.h"
#include "unit.h"
#include "unitproperties.h"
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
    return QString::number(double(value), 'g');
}

} // namespace

QString VnToolTipCreator::createToolTip(const VornaItem*) const
{
    return QString();
}

QString VnToolTipCreatorBasic::createToolTip(const VornaItem* item) const
{
    const Unit* unit = asUnit(item);
    return unit ? unitName(unit) : QString();
}

QString VnToolTipCreatorExtended::createToolTip(const VornaItem* item) const
{
    const Unit* unit = asUnit(item);
    if (!unit)
        return QString();
    return i18n("%1\nHealth: %2", unitName(unit), QString::number(unit->health()));
}

QString VnToolTipCreatorDebug::createToolTip(const VornaItem* item) const
{
    if (!item)
        return QString();
    QString tip = i18n("Rtti: %1", QString::number(item->rtti()));
    tip += i18n("\nPosition: (%1,%2,%3)", number(item->x()), number(item->y()), number(item->z()));
    tip += i18n("\nSize: (%1,%2)", QString::number(item->width()), QString::number(item->height()));
    QStringList cells;
    if (const QVector<Cell*>* list = item->cellsConst()) {
        for (const Cell* c : *list) {
            if (c)
                cells << i18n("(%1,%2)", QString::number(c->x()), QString::number(c->y()));
        }
    }
    tip += i18n("\nCells: ") + cells.join(QLatin1Char(','));
    tip += i18n("\nVelocity: (%1,%2,%3)", number(item->xVelocity()), number(item->yVelocity()),
                number(item->zVelocity()));
    const Unit* unit = asUnit(item);
    if (!unit)
        return tip;
    tip += i18n("\nId : %1", QString::number(unit->id()));
    tip += i18n("\nName: %1", unitName(unit));
    tip += i18n("\nHealth: %1", QString::number(unit->health()));
    tip += i18n("\nWork: %1", QString::number(unit->work()));
    tip += i18n("\nAdvance Work: %1", QString::number(unit->advanceWork()));
    tip += unit->target() ? i18n("\nTarget: %1", QString::number(unit->target()->id()))
                          : i18n("\nTarget: %1", i18n("None"));
    return tip;
}
