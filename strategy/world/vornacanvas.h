#pragma once
// The world of one running game: every item over the map, the advanced items
// in their work groups, the advance tick, placement, damage, creation of
// items and the canvas's part of a saved game.
#include "itemtype.h"
#include "vnitemlist.h"
#include "vnvector3.h"

#include <QList>
#include <QObject>
#include <QPoint>
#include <QRect>

class Cell;
class Player;
class ProductionPlugin;
class QDomElement;
class Unit;
class UnitBase;
class UnitProperties;
class VornaCanvasStatistics;
class VornaCollisions;
class VornaItem;
class VornaMap;
class VornaParticleSystem;
class VornaShot;

class VornaCanvas : public QObject
{
    Q_OBJECT
public:
    explicit VornaCanvas(QObject* parent = nullptr);
    ~VornaCanvas() override;

    // Lists and the tick.
    void deleteItems();
    void deleteDestroyed();
    void addItem(VornaItem* item);
    void removeItem(VornaItem* item);
    VnItemList* allItems();
    unsigned int allItemsCount() const;
    void addAnimation(VornaItem* item);
    void removeAnimation(VornaItem* item);
    unsigned int animationsCount() const;
    const QList<VornaItem*>& animations() const;
    void addToWorkChanged(VornaItem* item);
    // A unit changed one of its two work functions during the tick.
    void advanceFunctionChanged(VornaItem* item);
    void removeFromWorkGroups(VornaItem* item);
    // The work group keys and their items, for tests and the debug overlay.
    QList<int> workGroupKeys() const;
    QList<VornaItem*> workGroup(int key) const;
    bool advanceFunctionLocked() const { return mAdvanceFunctionLocked; }
    // The advance flag of the call that is running (or ran last).
    bool runningAdvanceFlag() const { return mRunningAdvanceFlag; }
    unsigned long nextItemId();
    VornaCanvasStatistics* canvasStatistics() const;
    VornaCollisions* collisions() const { return mCollisions; }
    const QList<Unit*>& destroyedUnits() const;
    // A wreck deleted by someone else leaves the destroyed units.
    void removeDestroyedUnit(Unit* unit);

    // Cells, heights and placement.
    void setMap(VornaMap* map);
    VornaMap* map() const;
    unsigned int mapWidth() const;
    unsigned int mapHeight() const;
    const float* heightMap() const;
    Cell* cell(int x, int y) const;
    Cell* cells() const;
    Cell* cellAt(float x, float y) const;
    Cell* cellAt(Unit* unit) const;
    bool onCanvas(const VnVector3& pos) const;
    float heightAtCorner(int x, int y) const;
    void setHeightAtCorner(int x, int y, float height);
    float heightAtPoint(float x, float y) const;
    void addToCells(VornaItem* item);
    void removeFromCells(VornaItem* item);
    bool canGo(const UnitProperties* prop, const QRect& rect) const;
    bool canPlaceUnitAtCell(const UnitProperties* prop, const QPoint& cell, ProductionPlugin* factory) const;
    void updateSight(Unit* unit, float oldX, float oldY);
    void unitMoved(Unit* unit, float oldX, float oldY);

    // Hits, explosions and destruction.
    void shotHit(VornaShot* shot);
    void explosion(const VnVector3& pos, long damage, float range, float fullDamageRange, Player* attacker);
    void unitHit(UnitBase* unit, long damage);
    void destroyUnit(Unit* unit);
    void removeUnit(Unit* unit);
    void removeUnits(QList<Unit*>& units);
    void deleteUnusedShots();
    QList<VornaParticleSystem*>* particleSystems();
    unsigned int particleSystemsCount() const;
    void addParticleSystem(VornaParticleSystem* system);
    void addParticleSystems(const QList<VornaParticleSystem*>& systems);
    void updateParticleSystems(float elapsed);

    // Creating items.
    VornaItem* createNewItem(int rtti, Player* owner, const ItemType& type, const VnVector3& pos);
    VornaItem* createItem(int rtti, Player* owner, const ItemType& type, const VnVector3& pos, unsigned long id);
    Unit* createUnit(Player* owner, unsigned long unitType);
    VornaShot* createShot(Player* owner, unsigned long shotType, unsigned long unitType, unsigned long weaponId);

    // The canvas document.
    bool saveAsXML(QDomElement& root);
    bool loadFromXML(const QDomElement& root);
    bool loadItemsFromXML(const QDomElement& root);
    VornaItem* createItemFromXML(const QDomElement& item, Player* owner);
    bool loadItemFromXML(const QDomElement& item, VornaItem* object);

public Q_SLOTS:
    void slotAdvance(unsigned int advanceCount, bool advanceFlag);

Q_SIGNALS:
    void signalItemAdded(VornaItem* item);
    void signalUnitMoved(Unit* unit, float oldX, float oldY);
    void signalUnitRemoved(Unit* unit);
    void signalRemovedItem(VornaItem* item);

private:
    // The highest id of an item on the canvas.
    unsigned long highestItemId() const;
    bool itemIdInUse(unsigned long id) const;
    // The next id of the counter that no item has and no document being
    // loaded saved.
    unsigned long freeItemId();

    class VornaCanvasPrivate;
    VornaCanvasPrivate* d;
    VornaCollisions* mCollisions;
    bool mAdvanceFunctionLocked;
    bool mRunningAdvanceFlag = false;
};
