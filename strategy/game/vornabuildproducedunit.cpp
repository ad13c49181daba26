/*
 * Puts a factory's product onto the map. The checks run first, then the item is created, and only
 * after that are the statistics, the factory and the signal's listeners told, so a refused
 * placement leaves all of them as they were.
 */
#include "vorna.h"

#include "player.h"
#include "productionplugin.h"
#include "speciestheme.h"
#include "unit.h"
#include "unitproperties.h"
#include "vndebug.h"
#include "vornacanvas.h"
#include "vornastatistics.h"

bool Vorna::buildProducedUnit(ProductionPlugin* factory, unsigned long unitType, int cellX, int cellY)
{
    if (!canvasNonConst()) {
        VN_NULL_POINTER(canvasNonConst());
        return false;
    }
    if (!factory) {
        VN_ERROR() << "NULL factory plugin cannot produce" << endl;
        return false;
    }
    Player* owner = factory->player();
    if (!owner) {
        VN_ERROR() << "NULL owner" << endl;
        return false;
    }
    const UnitProperties* prop = owner->speciesTheme() ? owner->speciesTheme()->unitProperties(unitType) : nullptr;
    // An unknown unit type or a cell the canvas refuses returns false without a log entry, unlike
    // the null cases above.
    if (!prop || !canvasNonConst()->canPlaceUnitAtCell(prop, QPoint(cellX, cellY), nullptr))
        return false;
    // A cell is 48 canvas units along each side, so cell (3, 2) gives the position (144, 96, 0).
    VornaItem* item = canvasNonConst()->createNewItem(200 + int(unitType), owner, ItemType(unitType, 0, 0),
                                             VnVector3(float(cellX * 48), float(cellY * 48), 0.0f));
    if (!item) {
        VN_ERROR() << "NULL unit" << endl;
        return false;
    }
    Unit* unit = static_cast<Unit*>(item);
    if (owner->statistics()) {
        if (unit->isFacility())
            owner->statistics()->addProducedFacility();
        else
            owner->statistics()->addProducedMobileUnit();
    }
    // Reached only once the item exists, so after a refusal the factory has not been told that its
    // product was placed.
    factory->productionPlaced();
    // The production-changed signal belongs to the game object's own
    // declaration; reached by name so that this file adds no other line.
    if (metaObject()->indexOfMethod("signalUpdateProduction(Unit*)") >= 0)
        QMetaObject::invokeMethod(this, "signalUpdateProduction", Qt::DirectConnection, Q_ARG(Unit*, factory->unit()));
    return true;
}
