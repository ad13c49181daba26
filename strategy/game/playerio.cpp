/*
 * Answers questions about the world as one player may see it. Most calls pass straight on to the
 * player; those about cells and items first consult its fog, so that hidden things are reported as
 * absent or with the caller's default. It keeps no game state of its own, and the player that
 * creates it also deletes it.
 */
#include "playerio.h"

#include "cell.h"
#include "player.h"
#include "unit.h"
#include "vndebug.h"
#include "vnitemlist.h"
#include "vornamap.h"

class PlayerIOPrivate
{
};

PlayerIO::PlayerIO(Player* player) : d(new PlayerIOPrivate), mPlayer(player) {}

PlayerIO::~PlayerIO()
{
    delete d;
}

const QColor* PlayerIO::teamColor() const
{
    return mPlayer->teamColor();
}

unsigned long PlayerIO::minerals() const
{
    return mPlayer->minerals();
}

unsigned long PlayerIO::oil() const
{
    return mPlayer->oil();
}

VornaStatistics* PlayerIO::statistics() const
{
    return mPlayer->statistics();
}

bool PlayerIO::isFogged(int x, int y) const
{
    return mPlayer->isFogged(x, y);
}

bool PlayerIO::isFogged(const Cell* cell) const
{
    // No cell counts as fogged, which spares canSee() and canGo() a check of their own.
    if (!cell)
        return true;
    return mPlayer->fogBits().isFogged(mPlayer, cell->x(), cell->y());
}

bool PlayerIO::canSee(VornaItem* item) const
{
    if (!item)
        return false;
    const QVector<Cell*>* cells = item->cells();
    if (!cells)
        return false;
    // One unfogged cell is enough: an item covering four cells is visible as soon as one of them
    // is explored. An item on no cells is never seen.
    for (const Cell* c : *cells) {
        if (!isFogged(c))
            return true;
    }
    return false;
}

bool PlayerIO::ownsUnit(const VornaItem* item) const
{
    return item && item->owner() == mPlayer;
}

bool PlayerIO::isEnemy(Player* player) const
{
    return mPlayer->isEnemy(player);
}

bool PlayerIO::isEnemyUnit(const Unit* unit) const
{
    if (!unit)
        return false;
    return isEnemy(unit->owner());
}

QPoint PlayerIO::homeBase() const
{
    const QList<Unit*>* units = mPlayer->allUnits();
    if (units->isEmpty()) {
        VN_WARNING() << "cannot find a unit for localplayer" << endl;
        return QPoint(0, 0);
    }
    // The first unit in the list stands for the base. At x = 100.7 it gives 100 / 48, which is
    // cell 2.
    const Unit* first = units->first();
    // Truncate first, then divide by the 48 canvas units of a cell.
    return QPoint(int(first->x()) / 48, int(first->y()) / 48);
}

VnItemList* PlayerIO::unitsAtCells(const QVector<Cell*>* cells) const
{
    // The list is never null, and no pointer to it is kept here, so deleting it falls to the
    // caller.
    auto* list = new VnItemList;
    if (!cells)
        return list;
    for (int i = 0; i < cells->count(); i++) {
        const Cell* c = cells->at(i);
        if (!c) {
            VN_ERROR() << "invalid cell at " << i << endl;
            continue;
        }
        if (isFogged(c))
            continue;
        for (VornaItem* item : *c->items()) {
            // An item standing on several of the cells is listed once.
            if (!list->contains(item))
                list->append(item);
        }
    }
    return list;
}

bool PlayerIO::canBuild(unsigned long unitType) const
{
    return mPlayer->canBuild(unitType);
}

bool PlayerIO::canResearchTech(unsigned long id) const
{
    return mPlayer->canResearchTech(id);
}

bool PlayerIO::canGo(const UnitProperties* prop, const Cell* cell, bool defaultValue) const
{
    // Under fog the caller's default is returned, so a path search learns nothing about terrain
    // the player hasn't explored.
    if (!prop || !cell || isFogged(cell))
        return defaultValue;
    return cell->canGo(prop);
}

bool PlayerIO::canGo(const Unit* unit, const Cell* cell, bool defaultValue) const
{
    if (!unit)
        return defaultValue;
    return canGo(unit->unitProperties(), cell, defaultValue);
}

bool PlayerIO::isValidCell(int x, int y) const
{
    const VornaMap* map = mPlayer->map();
    if (!map)
        return false;
    return x >= 0 && y >= 0 && uint(x) < map->width() && uint(y) < map->height();
}

Cell* PlayerIO::cell(int x, int y, bool* hasMap) const
{
    const VornaMap* map = mPlayer->map();
    // Set before the return, so that a caller getting null can tell a missing map from a fogged
    // cell.
    if (hasMap)
        *hasMap = map != nullptr;
    if (!map || mPlayer->isFogged(x, y))
        return nullptr;
    return map->cell(x, y);
}
