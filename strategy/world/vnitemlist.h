#pragma once
// Lists of items returned by queries. A list made through the public
// constructor is registered with the item-list handler, which deletes it on
// the next turn of the event loop, so callers neither delete nor keep it.
// Lists held by their owner (a cell's items) are built unregistered.
#include <QList>
#include <QObject>
#include <QSet>

class Unit;
class VornaItem;
class VnItemList;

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

    // The units that pass the selection, in list order; items that are not
    // units go to nonUnits when it is given.
    QList<Unit*> units(bool collidingOnly, bool includeMoving, Unit* forUnit, VnItemList* nonUnits = nullptr) const;
    // The non-units, then the units as units() selects them; not registered.
    VnItemList items(bool collidingOnly, bool includeMoving, Unit* forUnit) const;
    // Occupancy never looks at health: a wreck still entered in a cell
    // blocks it.
    bool isOccupied(bool includeMoving) const;
    bool isOccupied(Unit* forUnit, bool includeMoving) const;
    void isOccupied(Unit* forUnit, bool& hasMoving, bool& occupied) const;

private:
    bool mRegistered;
};
