/*
 * Filters lists of canvas items for units and occupancy, and frees short-lived lists on its own. A
 * list that registers itself is handed to the VnItemListHandler, which deletes it from a
 * zero-length timer once control is back in the event loop. Such a list must therefore be made
 * with new and not be kept beyond the current event. The lists hold plain item pointers and never
 * delete the items.
 */
#include "vnitemlist.h"

#include "vndebug.h"
#include "vnglobal.h"
#include "unit.h"

#include <QTimer>

VnItemListHandler* vnItemListHandler()
{
    return VnGlobal::mVnGlobal ? VnGlobal::mVnGlobal->mItemListHandler : nullptr;
}

VnItemListHandler::VnItemListHandler() = default;

VnItemListHandler::~VnItemListHandler()
{
    // The lists go with the handler; their destructors must not call back.
    const QSet<VnItemList*> lists = mLists;
    mLists.clear();
    qDeleteAll(lists);
}

void VnItemListHandler::registerList(VnItemList* list)
{
    // A set, so registering a list twice still leads to one deletion. One timer serves all lists
    // registered before it fires.
    mLists.insert(list);
    if (!mDeleteScheduled) {
        mDeleteScheduled = true;
        QTimer::singleShot(0, this, &VnItemListHandler::slotDeleteLists);
    }
}

void VnItemListHandler::unregisterList(VnItemList* list)
{
    mLists.remove(list);
}

void VnItemListHandler::slotDeleteLists()
{
    // Reset first, so a list registered while the others are being deleted starts a new timer. The
    // deletion runs over a copy because each list's destructor calls unregisterList(), which
    // changes mLists.
    mDeleteScheduled = false;
    const QSet<VnItemList*> lists = mLists;
    mLists.clear();
    qDeleteAll(lists);
}

VnItemList::VnItemList(bool registerList) : mRegistered(false)
{
    if (registerList)
        this->registerList();
}

void VnItemList::registerList()
{
    VnItemListHandler* handler = vnItemListHandler();
    // Without a handler the list stays unregistered, and whoever made it has to delete it.
    if (!handler) {
        vnWarning() << "[" << Q_FUNC_INFO << "] " << "NULL item list handler" << endl;
        return;
    }
    handler->registerList(this);
    mRegistered = true;
}

QList<Unit*> VnItemList::units(bool collidingOnly, bool includeMoving, Unit* forUnit, VnItemList* nonUnits) const
{
    QList<Unit*> result;
    for (VornaItem* item : *this) {
        if (forUnit && item == static_cast<VornaItem*>(forUnit))
            continue;
        // An rtti above 199 marks a unit; the cast below relies on this test. Other items go to
        // nonUnits whatever the collision filters say.
        if (item->rtti() <= 199) {
            if (nonUnits)
                nonUnits->append(item);
            continue;
        }
        Unit* unit = static_cast<Unit*>(item);
        if (unit->health() == 0)
            continue;
        if (collidingOnly) {
            if (unit->isMoving() && !includeMoving)
                continue;
            // If either side flies, the pair is not counted as colliding, even when both fly.
            if (forUnit && (forUnit->isFlying() || unit->isFlying()))
                continue;
        }
        result.append(unit);
    }
    return result;
}

VnItemList VnItemList::items(bool collidingOnly, bool includeMoving, Unit* forUnit) const
{
    // Unregistered, because the timer must not delete a local object. units() fills in the
    // non-units first, so they come before the units whatever their order in this list.
    VnItemList result(false);
    const QList<Unit*> found = units(collidingOnly, includeMoving, forUnit, &result);
    for (Unit* unit : found)
        result.append(unit);
    return result;
}

bool VnItemList::isOccupied(bool includeMoving) const
{
    for (VornaItem* item : *this) {
        if (item->rtti() <= 199)
            continue;
        if (includeMoving || !static_cast<Unit*>(item)->isMoving())
            return true;
    }
    return false;
}

bool VnItemList::isOccupied(Unit* forUnit, bool includeMoving) const
{
    const bool flying = forUnit->isFlying();
    for (VornaItem* item : *this) {
        if (item->rtti() <= 199 || item == static_cast<VornaItem*>(forUnit))
            continue;
        Unit* unit = static_cast<Unit*>(item);
        // Only units on the same level count: a flying forUnit is blocked by flying units, a
        // ground unit by ground units. forUnit must not be null.
        if (unit->isFlying() != flying)
            continue;
        if (includeMoving || !unit->isMoving())
            return true;
    }
    return false;
}

void VnItemList::isOccupied(Unit* forUnit, bool& hasMoving, bool& occupied) const
{
    hasMoving = false;
    occupied = false;
    const bool flying = forUnit->isFlying();
    for (VornaItem* item : *this) {
        if (item->rtti() <= 199 || item == static_cast<VornaItem*>(forUnit))
            continue;
        Unit* unit = static_cast<Unit*>(item);
        if (unit->isFlying() != flying)
            continue;
        occupied = true;
        if (unit->isMoving()) {
            hasMoving = true;
            // Both answers are final at the first moving unit. A standing one only settles
            // occupied, so the search goes on.
            return;
        }
    }
}

VnItemList::VnItemList(const VnItemList& other, bool registerList) : VnItemList(registerList)
{
    // Copies the item pointers only; whether the copy is registered depends on its own argument,
    // not on the other list.
    QList<VornaItem*>::operator=(other);
}

VnItemList& VnItemList::operator=(const VnItemList& other)
{
    QList<VornaItem*>::operator=(other);
    return *this;
}

VnItemList::~VnItemList()
{
    VnItemListHandler* handler = vnItemListHandler();
    if (!handler) {
        vnWarning() << "[" << Q_FUNC_INFO << "] " << "NULL item list handler" << endl;
        return;
    }
    // Keeps the handler from deleting a list a second time when it was deleted by hand; for an
    // unregistered list this does nothing.
    handler->unregisterList(this);
}
