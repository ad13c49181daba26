#pragma once
// Lists of items returned by queries. A list made through the public
// constructor is registered with the item-list handler, which deletes it on
// the next turn of the event loop, so callers neither delete nor keep it.
// Lists held by their owner (a cell's items) are built unregistered.
#include <QList>
#include <QObject>
#include <QSet>
#include <type_traits>

class Unit;
class VornaItem;
class VnItemList;

// Keeps a template parameter out of deduction, so the queries take any
// pointer that converts to the default Unit.
template <class T>
struct VnSame {
    using Type = T;
};

class VnItemListHandler : public QObject
{
    Q_OBJECT
public:
    VnItemListHandler();
    ~VnItemListHandler() override;

    void registerList(VnItemList* list);
    void unregisterList(VnItemList* list);
    int registeredCount() const { return mLists.count(); }

private Q_SLOTS:
    void slotDeleteLists();

private:
    QSet<VnItemList*> mLists;
    bool mDeleteScheduled = false;
};

VnItemListHandler* vnItemListHandler();

class VnItemList : public QList<VornaItem*>
{
public:
    explicit VnItemList(bool registerList = true);
    VnItemList(const VnItemList& other, bool registerList = true);
    ~VnItemList();
    VnItemList& operator=(const VnItemList& other);

    void registerList();

    // The queries look at units through the caller's complete Unit type:
    // templates are compiled where they are used, so this library needs no
    // link dependency on the unit code above the map.

    // The units that pass the selection, in list order; items that are not
    // units go to nonUnits when it is given.
    template <class UnitT = Unit>
    QList<UnitT*> units(bool collidingOnly, bool includeMoving, typename VnSame<UnitT>::Type* forUnit,
                        VnItemList* nonUnits = nullptr) const;
    // The non-units, then the units as units() selects them; not registered.
    template <class UnitT = Unit>
    VnItemList items(bool collidingOnly, bool includeMoving, typename VnSame<UnitT>::Type* forUnit) const;
    // Occupancy never looks at health: a wreck still entered in a cell
    // blocks it.
    template <class UnitT = Unit>
    bool isOccupied(bool includeMoving) const;
    template <class UnitT = Unit>
    bool isOccupied(typename VnSame<UnitT>::Type* forUnit, bool includeMoving) const;
    template <class UnitT = Unit>
    void isOccupied(typename VnSame<UnitT>::Type* forUnit, bool& hasMoving, bool& occupied) const;

private:
    // An entry's kind, looked up once the unit code is known; an entry is
    // cast to the unit type only when it is a unit.
    template <class UnitT>
    static int kindOf(const VornaItem* entry)
    {
        using Item = typename std::conditional<sizeof(UnitT) != 0, VornaItem, UnitT>::type;
        return static_cast<const Item*>(entry)->rtti();
    }

    bool mRegistered;
};

template <class UnitT>
QList<UnitT*> VnItemList::units(bool collidingOnly, bool includeMoving, typename VnSame<UnitT>::Type* forUnit,
                                VnItemList* nonUnits) const
{
    QList<UnitT*> result;
    for (VornaItem* entry : *this) {
        if (kindOf<UnitT>(entry) <= 199) {
            if (nonUnits)
                nonUnits->append(entry);
            continue;
        }
        UnitT* unit = static_cast<UnitT*>(entry);
        if (forUnit && unit == forUnit)
            continue;
        if (unit->health() == 0)
            continue;
        if (collidingOnly) {
            if (unit->isMoving() && !includeMoving)
                continue;
            if (forUnit && (forUnit->isFlying() || unit->isFlying()))
                continue;
        }
        result.append(unit);
    }
    return result;
}

template <class UnitT>
VnItemList VnItemList::items(bool collidingOnly, bool includeMoving, typename VnSame<UnitT>::Type* forUnit) const
{
    VnItemList result(false);
    const QList<UnitT*> found = units<UnitT>(collidingOnly, includeMoving, forUnit, &result);
    for (UnitT* unit : found)
        result.append(unit);
    return result;
}

template <class UnitT>
bool VnItemList::isOccupied(bool includeMoving) const
{
    for (VornaItem* entry : *this) {
        if (kindOf<UnitT>(entry) > 199 && (includeMoving || !static_cast<UnitT*>(entry)->isMoving()))
            return true;
    }
    return false;
}

template <class UnitT>
bool VnItemList::isOccupied(typename VnSame<UnitT>::Type* forUnit, bool includeMoving) const
{
    const bool flying = forUnit->isFlying();
    for (VornaItem* entry : *this) {
        if (kindOf<UnitT>(entry) <= 199)
            continue;
        UnitT* unit = static_cast<UnitT*>(entry);
        if (unit == forUnit || unit->isFlying() != flying)
            continue;
        if (includeMoving || !unit->isMoving())
            return true;
    }
    return false;
}

template <class UnitT>
void VnItemList::isOccupied(typename VnSame<UnitT>::Type* forUnit, bool& hasMoving, bool& occupied) const
{
    hasMoving = false;
    occupied = false;
    const bool flying = forUnit->isFlying();
    for (VornaItem* entry : *this) {
        if (kindOf<UnitT>(entry) <= 199)
            continue;
        UnitT* unit = static_cast<UnitT*>(entry);
        if (unit == forUnit || unit->isFlying() != flying)
            continue;
        occupied = true;
        if (unit->isMoving()) {
            hasMoving = true;
            return;
        }
    }
}
