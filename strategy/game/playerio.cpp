#include "playerio.h"

#include "cell.h"
#include "player.h"
#include "unit.h"

bool PlayerIO::isFogged(const Cell* cell) const
{
    if (!cell)
        return true;
    return mPlayer->isFogged(cell->x(), cell->y());
}

bool PlayerIO::canGo(const Unit* unit, const Cell* cell, bool defaultValue) const
{
    if (!unit)
        return false;
    if (!cell || isFogged(cell))
        return defaultValue;
    return cell->canGo(unit->unitProperties());
}

bool PlayerIO::canSee(VornaItem* item) const
{
    if (!item)
        return false;
    for (Cell* c : *item->cells()) {
        if (c && !isFogged(c))
            return true;
    }
    return false;
}

bool PlayerIO::isEnemyUnit(Unit* unit) const
{
    if (!unit)
        return false;
    return mPlayer->isEnemy(unit->owner());
}

VornaStatistics* PlayerIO::statistics() const
{
    return mPlayer->statistics();
}

const QColor* PlayerIO::teamColor() const
{
    return mPlayer->teamColor();
}
