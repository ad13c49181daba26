#include "vorna.h"

#include "player.h"
#include "productionplugin.h"
#include "unit.h"
#include "vndebug.h"
#include "vnvector3.h"
#include "vornacanvas.h"
#include "vornastatistics.h"

#include <QPoint>

bool Vorna::buildProducedUnit(ProductionPlugin* factory, unsigned long unitType, int cellX, int cellY)
{
    VN_CHECK_POINTER(mCanvas, false);
    if (!factory) {
        vnError() << "[" << Q_FUNC_INFO << "] " << "NULL factory plugin cannot produce" << endl;
        return false;
    }
    Player* owner = factory->player();
    if (!owner) {
        vnError() << "[" << Q_FUNC_INFO << "] " << "NULL owner" << endl;
        return false;
    }
    if (!mCanvas->canPlaceUnitAtCell(owner->unitProperties(unitType), QPoint(cellX, cellY), nullptr))
        return false;
    VornaItem* item = mCanvas->createNewItem(200 + int(unitType), owner, ItemType(unitType, 0, 0),
                                             VnVector3(float(cellX) * 48.0f, float(cellY) * 48.0f, 0.0f));
    auto* unit = dynamic_cast<Unit*>(item);
    if (!unit) {
        vnError() << "[" << Q_FUNC_INFO << "] " << "NULL unit" << endl;
        return false;
    }
    if (unit->isFacility())
        owner->statistics()->addProducedFacility(unit, factory);
    else
        owner->statistics()->addProducedMobileUnit(unit, factory);
    factory->productionPlaced();
    Q_EMIT signalUpdateProduction(factory->unit());
    return true;
}
