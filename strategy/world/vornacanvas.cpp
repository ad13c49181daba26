/*
 * Keeps the world's items and leads them through their life: createItem builds, numbers and places
 * them, slotAdvance runs one tick over them, and hits wear units down until destroyUnit turns them
 * into wrecks that are deleted some rounds later. Cells, heights and fog are reached through a map
 * the canvas does not own and that may vanish, so lookups test for it. The item registry, wreck
 * list, particle systems, tick and id counter sit in one private object shared by these steps.
 * Loading creates the document's items first, then fills them, and restores the id counter last.
 */
#include "vornacanvas.h"

#include "vncanvastick.h"

#include "cell.h"
#include "facility.h"
#include "mobileunit.h"
#include "player.h"
#include "speciestheme.h"
#include "unitproperties.h"
#include "vndebug.h"
#include "vnheightmap.h"
#include "vorna.h"
#include "vornacanvasstatistics.h"
#include "vornacollisions.h"
#include "vornamap.h"
#include "vornaparticlesystem.h"
#include "vornaparticlesystemproperties.h"
#include "vornaprofiling.h"
#include "vornapropertyxml.h"
#include "vornashot.h"
#include "vornashotbomb.h"
#include "vornashotbullet.h"
#include "vornashotexplosion.h"
#include "vornashotfragment.h"
#include "vornashotmine.h"
#include "vornashotmissile.h"
#include "vornastatistics.h"
#include "vornaweaponproperties.h"
#include "productionplugin.h"

#include "vnstream.h"

#include <libkdegamesprivate/kgame/kgameproperty.h>
#include <libkdegamesprivate/kgame/kgamepropertyhandler.h>

#include <QDomDocument>
#include <QDomElement>
#include <QMap>
#include <QSet>
#include <algorithm>
#include <QPointer>
#include <cmath>

// State shared by the canvas methods. The canvas deletes the units in the wreck list and the
// particle systems; the list of all items only records what addItem and removeItem report. A unit
// in mDestroyedUnits is still a valid object until removeUnits or deleteDestroyed deletes it.
class VornaCanvas::VornaCanvasPrivate
{
public:
    // The list is a plain member and must stay unregistered: the item-list handler would otherwise
    // delete it on the next turn of the event loop.
    VornaCanvasPrivate() : mAllItems(false) {}

    VornaCanvasStatistics* mStatistics = nullptr;
    QList<Unit*> mDestroyedUnits;
    // The map is not ours: whoever set it may delete it first, and then no
    // item may touch its cells again.
    QPointer<VornaMap> mMap;
    // Kept so that setMap can stop watching the previous map; otherwise the deletion of an old map
    // would clear the cells of items that already stand on the new one.
    QMetaObject::Connection mMapGone;
    VnItemList mAllItems;
    QList<VornaParticleSystem*> mParticles;
    VnCanvasTick mTick;
    KGamePropertyHandler* mPropertyHandler = nullptr;
    KGameProperty<unsigned long> mNextItemId;
    // The ids a document being loaded saved for its items: known before
    // the first item is created, so that none is handed out to another.
    QSet<unsigned long> mSavedIds;
};

namespace {
// Where an id counter stands for the document: the saved "NextItemId".
constexpr int IdNextItemId = 10000;

// Shared by saveAsXML and loadItemsFromXML, which must agree on the attribute's name.
const QString kOutOfGame = QStringLiteral("OutOfGame");

// A unit element saved after the unit's destruction: only the destruction
// sets a unit's work to WorkDestroyed, so documents of every age tell their
// wrecks by it.
bool savedAsWreck(const QDomElement& item)
{
    const QDomElement handler = item.namedItem(QStringLiteral("DataHandler")).toElement();
    bool ok = false;
    const int work = VornaPropertyXML::propertyValue(handler, UnitBase::IdWork).toInt(&ok);
    // A work value that does not parse as a number counts as "not a wreck", so such an element is
    // loaded as a living unit.
    return ok && work == UnitBase::WorkDestroyed;
}
} // namespace

VornaCanvas::VornaCanvas(QObject* parent) : QObject(parent), d(new VornaCanvasPrivate), mAdvanceFunctionLocked(false)
{
    setObjectName(QStringLiteral("VornaCanvas"));
    mCollisions = new VornaCollisions();
    d->mStatistics = new VornaCanvasStatistics(this);
    d->mPropertyHandler = new KGamePropertyHandler(this);
    // Registering the counter as a property lets saveAsXML and loadFromXML carry it along with the
    // handler. setLocal has to change the value at once, because nextItemId reads it back in its
    // very next statement.
    d->mNextItemId.registerData(IdNextItemId, d->mPropertyHandler, KGamePropertyBase::PolicyLocal,
                                QStringLiteral("NextItemId"));
    d->mNextItemId.setLocal(0);
}

VornaCanvas::~VornaCanvas()
{
    // Has to come first: it works on the lists in d and on the items, all of which must still
    // exist.
    deleteItems();
    delete d->mStatistics;
    delete mCollisions;
    // The handler is a child object of the canvas and is deleted only after this body has run. The
    // property lives in d, so it leaves the handler before d goes.
    d->mNextItemId.unregisterData();
    delete d;
    // removeItem, removeDestroyedUnit and removeAnimation test d, so an item that reports its end
    // after this point finds null instead of a deleted object.
    d = nullptr;
}

// Empties the canvas in a fixed order: wrecks, the tick's groups, then the particle systems. With
// the counter back at 0, the next id handed out is 1 again.
void VornaCanvas::deleteItems()
{
    deleteDestroyed();
    d->mTick.clear();
    // Items that carry a system let go of it before it is deleted.
    for (VornaItem* item : d->mAllItems)
        item->clearParticleSystems();
    qDeleteAll(d->mParticles);
    d->mParticles.clear();
    d->mNextItemId.setLocal(0);
}

void VornaCanvas::deleteDestroyed()
{
    // The unit leaves the list before it is deleted, so a call to removeDestroyedUnit during the
    // deletion finds nothing to remove and cannot upset the loop.
    while (!d->mDestroyedUnits.isEmpty())
        delete d->mDestroyedUnits.takeFirst();
}

void VornaCanvas::addItem(VornaItem* item)
{
    d->mAllItems.append(item);
}

// The signal goes out even when d is already gone; only the bookkeeping is skipped then.
void VornaCanvas::removeItem(VornaItem* item)
{
    if (d)
        d->mAllItems.removeAll(item);
    Q_EMIT signalRemovedItem(item);
}

VnItemList* VornaCanvas::allItems()
{
    return &d->mAllItems;
}

unsigned int VornaCanvas::allItemsCount() const
{
    return d->mAllItems.count();
}

void VornaCanvas::removeDestroyedUnit(Unit* unit)
{
    if (d)
        d->mDestroyedUnits.removeAll(unit);
}

void VornaCanvas::addAnimation(VornaItem* item)
{
    d->mTick.addAnimation(item);
}

void VornaCanvas::removeAnimation(VornaItem* item)
{
    if (d)
        d->mTick.removeAnimation(item);
}

unsigned int VornaCanvas::animationsCount() const
{
    return d->mTick.animations().count();
}

// A reference to the tick's own list, not a copy. Code that may delete items while it loops, such
// as deleteUnusedShots, has to copy the list first.
const QList<VornaItem*>& VornaCanvas::animations() const
{
    return d->mTick.animations();
}

void VornaCanvas::addToWorkChanged(VornaItem* item)
{
    d->mTick.addToWorkChanged(item);
}

void VornaCanvas::advanceFunctionChanged(VornaItem* item)
{
    d->mTick.advanceFunctionChanged(item);
}

void VornaCanvas::removeFromWorkGroups(VornaItem* item)
{
    d->mTick.removeFromWorkGroups(item);
}

QList<int> VornaCanvas::workGroupKeys() const
{
    return d->mTick.workGroupKeys();
}

QList<VornaItem*> VornaCanvas::workGroup(int key) const
{
    return d->mTick.workGroup(key);
}

// Counts up first and returns the new value, so ids start at 1 and 0 stays free as the invalid id
// that createItem refuses. An id is used up even if the item is not created afterwards.
unsigned long VornaCanvas::nextItemId()
{
    d->mNextItemId.setLocal(d->mNextItemId.value() + 1);
    return d->mNextItemId.value();
}

// Looks through all items, so its cost grows with the canvas. Loading needs it because saved ids
// come in any order; createNewItem relies on the counter alone.
bool VornaCanvas::itemIdInUse(unsigned long id) const
{
    for (VornaItem* item : d->mAllItems) {
        if (item->id() == id)
            return true;
    }
    return false;
}

// Skips ids the document claims as well as those items already have. With the counter at 0 and
// saved ids 1, 2 and 4, the first call returns 3 and the next one 5.
unsigned long VornaCanvas::freeItemId()
{
    unsigned long id;
    do {
        id = nextItemId();
    } while (d->mSavedIds.contains(id) || itemIdInUse(id));
    return id;
}

VornaCanvasStatistics* VornaCanvas::canvasStatistics() const
{
    return d->mStatistics;
}

const QList<Unit*>& VornaCanvas::destroyedUnits() const
{
    return d->mDestroyedUnits;
}

// One tick: the items advance first, then the particle systems, and only then are old wrecks and
// spent shots deleted. Deleting last means that mTick.run is no longer walking its items when they
// go. The profiling calls come in pairs around each stage and are skipped when there is no
// profiler.
void VornaCanvas::slotAdvance(unsigned int advanceCount, bool advanceFlag)
{
    VornaProfiling* profiling = vnProfiling();
    if (profiling)
        profiling->advance(true, advanceCount);
    // True exactly while mTick.run is working; the particle updates and deletions further down run
    // with it off again.
    mAdvanceFunctionLocked = true;
    mRunningAdvanceFlag = advanceFlag;
    if (profiling)
        profiling->advanceFunction(true);
    // The counts are cleared before the run, which receives the statistics object, so they
    // describe one tick and do not add up over several.
    d->mStatistics->resetWorkCounts();
    d->mTick.run(advanceCount, advanceFlag, d->mStatistics);

    if (profiling)
        profiling->advanceFunction(false);
    mAdvanceFunctionLocked = false;

    if (profiling)
        profiling->advanceParticles(true);
    // A fixed step: the particles move on by 0.05 in each call, whatever advanceCount is.
    updateParticleSystems(0.05f);
    if (profiling) {
        profiling->advanceParticles(false);
        profiling->advanceMaximalAdvanceCount(true);
    }

    // Housekeeping runs only in calls with this count. A wreck's timer goes up by one each time
    // and the wreck expires above 9, so one that starts at 0 is deleted in the tenth such call.
    if (advanceCount == 19) {
        QList<Unit*> expired;
        // A copy, because expired units are taken out of mDestroyedUnits inside the loop.
        const QList<Unit*> destroyed = d->mDestroyedUnits;
        for (Unit* unit : destroyed) {
            unit->setDeletionTimer(unit->deletionTimer() + 1);
            if (unit->deletionTimer() > 9) {
                // The unit leaves the wreck list before removeUnits deletes it; a pointer left
                // behind would be counted, and deleted, a second time.
                d->mDestroyedUnits.removeAll(unit);
                expired.append(unit);
            }
        }
        removeUnits(expired);
        if (profiling)
            profiling->advanceDeleteUnusedShots(true);
        deleteUnusedShots();
        if (profiling)
            profiling->advanceDeleteUnusedShots(false);
    }

    if (profiling) {
        profiling->advanceMaximalAdvanceCount(false);
        profiling->advance(false, advanceCount);
    }
}

// ---- cells, heights and placement

void VornaCanvas::setMap(VornaMap* map)
{
    // Drops the watch on the previous map before the new one is stored. A null map is allowed and
    // leaves the canvas without a map.
    QObject::disconnect(d->mMapGone);
    d->mMap = map;
    mCollisions->setMap(map);
    if (map) {
        // When the map dies, the QPointer already reads null, but the collisions and the items
        // still hold plain pointers to the map or its cells. Both let go here, before anyone can
        // follow them.
        d->mMapGone = connect(map, &QObject::destroyed, this, [this]() {
            mCollisions->setMap(nullptr);
            for (VornaItem* item : d->mAllItems)
                item->clearCells();
        });
    }
}

VornaMap* VornaCanvas::map() const
{
    return d->mMap;
}

unsigned int VornaCanvas::mapWidth() const
{
    // Counted in cells, not pixels: callers multiply by 48. Without a map the size is 0, which
    // makes range checks such as onCanvas fail without a test of their own.
    return d->mMap ? d->mMap->width() : 0;
}

unsigned int VornaCanvas::mapHeight() const
{
    return d->mMap ? d->mMap->height() : 0;
}

const float* VornaCanvas::heightMap() const
{
    // Null without a map and also when the map has no height map, so callers have to test the
    // result.
    return d->mMap && d->mMap->heightMap() ? d->mMap->heightMap()->heightData() : nullptr;
}

Cell* VornaCanvas::cell(int x, int y) const
{
    if (!d->mMap) {
        VN_ERROR() << "NULL map" << endl;
        return nullptr;
    }
    return d->mMap->cell(x, y);
}

Cell* VornaCanvas::cells() const
{
    if (!d->mMap) {
        VN_ERROR() << "NULL pointer: d->mMap" << endl;
        return nullptr;
    }
    return d->mMap->cells();
}

Cell* VornaCanvas::cellAt(float x, float y) const
{
    // A cell is 48 units wide and the fraction is cut off: x = 100 gives 100 / 48 = 2.08, so
    // column 2.
    return cell(int(x / 48.0f), int(y / 48.0f));
}

Cell* VornaCanvas::cellAt(Unit* unit) const
{
    if (!unit)
        return nullptr;
    // Takes the cell under the unit's centre, not under its corner. A unit at x = 40 with width 48
    // has its centre at 64 and so belongs to column 1.
    return cellAt(unit->x() + float(unit->width() / 2), unit->y() + float(unit->height() / 2));
}

bool VornaCanvas::onCanvas(const VnVector3& pos) const
{
    // Non-finite positions are as unusable as missing ones.
    const float x = pos.x();
    const float y = pos.y();
    if (!std::isfinite(x) || !std::isfinite(y))
        return false;
    // The whole-pixel part counts: it is not negative above -1, and below
    // the map's size in pixels (a whole number) exactly when the position is.
    const VornaMap* map = d->mMap;
    const double w = map ? double(map->width()) * 48 : 0.0;
    const double h = map ? double(map->height()) * 48 : 0.0;
    // On a map 10 cells wide the limit is 480: 479.9 is on the canvas and 480 is not, -0.5 still
    // is and -1 is not. Without a map both limits are 0 and no position passes. The z value plays
    // no part.
    return x > -1.0f && y > -1.0f && std::max(double(x), 0.0) < w && std::max(double(y), 0.0) < h;
}

float VornaCanvas::heightAtCorner(int x, int y) const
{
    if (!d->mMap) {
        VN_ERROR() << "NULL pointer: map()" << endl;
        // Without a map each corner reads as height 1, so heightAtPoint still returns a usable
        // number.
        return 1.0f;
    }
    return d->mMap->heightAtCorner(x, y);
}

void VornaCanvas::setHeightAtCorner(int x, int y, float height)
{
    if (!d->mMap) {
        VN_ERROR() << "NULL pointer: map()" << endl;
        return;
    }
    d->mMap->setHeightAtCorner(x, y, height);
}

// Blends the heights of the four corners of the cell around the point, first along x and then
// along y. For x = 60 and y = 48, fx is 1.25 and fy is 1, so dx is 0.25 and dy is 0; corner
// heights 1 and 3 along x give 1 * 0.75 + 3 * 0.25 = 1.5.
float VornaCanvas::heightAtPoint(float x, float y) const
{
    const float fx = x / 48.0f;
    const float fy = y / 48.0f;
    const int i = int(fx);
    const int j = int(fy);
    const float dx = fx - float(i);
    const float dy = fy - float(j);
    // Every moving unit asks once a tick: the corners come straight from
    // the height map when there is one; without, each corner is reported.
    const VnHeightMap* heights = d->mMap ? d->mMap->heightMap() : nullptr;
    auto corner = [&](int cx, int cy) { return heights ? heights->heightAt(cx, cy) : heightAtCorner(cx, cy); };
    const float h00 = corner(i, j);
    const float h10 = corner(i + 1, j);
    const float h01 = corner(i, j + 1);
    const float h11 = corner(i + 1, j + 1);
    return (1.0f - dy) * (h00 * (1.0f - dx) + h10 * dx) + dy * (h01 * (1.0f - dx) + h11 * dx);
}

void VornaCanvas::addToCells(VornaItem* item)
{
    QVector<Cell*>* cells = item->cells();
    // The item ends up last in each of its cells, and there once unless it
    // was there already; the item that was last before is last no more.
    bool lastOnce = true;
    for (int i = 0; i < cells->count(); i++) {
        Cell* c = cells->at(i);
        if (!c) {
            // A missing cell also costs the item its mark: it can't be called last in all of its
            // cells when one of them is not there.
            VN_ERROR() << "NULL cell at " << i << endl;
            lastOnce = false;
            continue;
        }
        VnItemList* items = c->items();
        if (!items->isEmpty()) {
            items->last()->mLastInCells = false;
            // Asked before the append, since afterwards the list would always contain the item. An
            // empty list can't hold it, so the search is left out there.
            lastOnce = lastOnce && !items->contains(item);
        }
        items->append(item);
    }
    // Set after the loop, because the loop clears the mark of whichever item was last, and that
    // may be this very item.
    item->mLastInCells = lastOnce;
}

void VornaCanvas::removeFromCells(VornaItem* item)
{
    // Cleared even when the map is gone: an item that is in no cell is last in none.
    item->mLastInCells = false;
    // Without a map the pointers in the item's list may lead to deleted cells, so they are not
    // followed.
    if (!d->mMap)
        return;
    QVector<Cell*>* cells = item->cells();
    for (int i = 0; i < cells->count(); i++) {
        Cell* c = cells->at(i);
        if (!c) {
            VN_ERROR() << "NULL cell at " << i << endl;
            continue;
        }
        // Takes out every entry, so an item that was added to a cell twice is gone after one call.
        c->items()->removeAll(item);
    }
}

// Checks the terrain only, cell by cell under a rect given in pixels; whether other units stand
// there is for cellsOccupied to say.
bool VornaCanvas::canGo(const UnitProperties* prop, const QRect& rect) const
{
    if (rect.left() < 0 || rect.top() < 0)
        return false;
    if (rect.right() + 1 >= int(mapWidth()) * 48 || rect.bottom() + 1 >= int(mapHeight()) * 48)
        return false;
    int cy = rect.top() / 48;
    // The test at the end of each loop makes sure that even a tiny rect has its first cell
    // checked. A rect from x = 48 with width 96 has its right edge at 143: columns 1 and 2 are
    // tested, and column 3 begins at 144, past the edge.
    do {
        int cx = rect.left() / 48;
        do {
            Cell* c = cell(cx, cy);
            if (!c) {
                VN_ERROR() << "NULL cell" << endl;
                return false;
            }
            if (!c->canGo(prop))
                return false;
            cx++;
        } while (cx * 48 < rect.right());
        cy++;
    } while (cy * 48 < rect.bottom());
    return true;
}

// Checks run from cheap to costly: a usable size, the position, terrain and occupancy, and the
// distance to the player's buildings last. With no factory given, the distance does not matter and
// free, passable ground is enough.
bool VornaCanvas::canPlaceUnitAtCell(const UnitProperties* prop, const QPoint& cellPos, ProductionPlugin* factory) const
{
    if (prop->unitWidth() == 0) {
        VN_ERROR() << "null width for " << prop->typeId() << endl;
        return false;
    }
    if (prop->unitHeight() == 0) {
        VN_ERROR() << "null height for " << prop->typeId() << endl;
        return false;
    }
    const VnVector3 point(float(cellPos.x() * 48), float(cellPos.y() * 48), 0.0f);
    if (!onCanvas(point))
        return false;
    const QRect rect(cellPos.x() * 48, cellPos.y() * 48, int(prop->unitWidth()), int(prop->unitHeight()));
    if (!canGo(prop, rect) || mCollisions->cellsOccupied(rect))
        return false;
    if (!factory)
        return true;
    const QPoint center((rect.left() + rect.right()) / 2, (rect.top() + rect.bottom()) / 2);
    if (!prop->isMobile()) {
        // A facility may stand near any facility of the factory's player, not just near the
        // factory itself; the search reaches 480 around the centre, which is ten cells.
        const QList<Unit*> near = mCollisions->unitCollisionsInRange(center, 480);
        for (Unit* u : near) {
            if (u->isFacility() && u->owner() == factory->player())
                return true;
        }
        return false;
    }
    Unit* factoryUnit = factory->unit();
    if (!factoryUnit) {
        VN_ERROR() << "production plugin has NULL owner" << endl;
        return false;
    }
    const QRect fr = factoryUnit->boundingRect();
    const long dx = center.x() - (fr.left() + fr.right()) / 2;
    const long dy = center.y() - (fr.top() + fr.bottom()) / 2;
    // A mobile unit is measured from the producing factory alone, centre to centre. The squares
    // are compared, so no root is needed: 230400 is 480 * 480, and offsets of 288 and 384 (82944 +
    // 147456) are just accepted.
    return dx * dx + dy * dy <= 230400;
}

// Uncovers the fog in a circle of cells around the unit's centre. The old position is not used;
// the unit's sight mark tells whether anything changed. The mark holds all that the result depends
// on: owner, fog generation, cell, range and map size.
void VornaCanvas::updateSight(Unit* unit, float, float)
{
    Player* owner = unit->owner();
    if (!owner)
        return;
    const int s = int(unit->sightRange());
    const QRect r = unit->boundingRect();
    const int cx = ((r.left() + r.right()) / 2) / 48;
    const int cy = ((r.top() + r.bottom()) / 2) / 48;
    const int w = d->mMap ? int(d->mMap->width()) : 0;
    const int h = d->mMap ? int(d->mMap->height()) : 0;
    // Without a map there is nothing to see, and the owner's fog may still
    // describe the map that went.
    if (w <= 0 || h <= 0)
        return;
    // A unit moving inside its cell sees what it saw: nothing to uncover,
    // unless fog came back since (taken before the loop, whose unfog
    // signals may bring some back).
    const Unit::SightMark mark{owner, owner->fogGeneration(), cx, cy, s, w, h};
    if (unit->sightMark() == mark)
        return;
    const Player::FogBits fog = owner->fogBits();
    // The bounds cut the circle's square at the map's edges, so no cell outside is asked for. With
    // cx = 1, s = 3 and a wide map, dx runs from -1 to 2.
    for (int dx = -std::min(cx, s); dx < std::min(cx + s, w) - cx; dx++) {
        for (int dy = -std::min(cy, s); dy < std::min(cy + s, h) - cy; dy++) {
            // Cells at exactly the sight range stay fogged. A range of 1 uncovers just the unit's
            // own cell, and with a range of 0 nothing is uncovered.
            if (dx * dx + dy * dy >= s * s)
                continue;
            if (fog.isFogged(owner, cx + dx, cy + dy))
                owner->unfog(cx + dx, cy + dy);
        }
    }
    // Only bits that cover this map hold every cell of the circle; other
    // cells were reported and stay fogged, so the next move looks again.
    if (fog.bits && fog.width == w && long(fog.bits->size()) == long(w) * long(h))
        unit->sightMark() = mark;
}

void VornaCanvas::unitMoved(Unit* unit, float oldX, float oldY)
{
    // Sight comes first, so receivers of the signal already find the fog lifted around the new
    // position.
    updateSight(unit, oldX, oldY);
    Q_EMIT signalUnitMoved(unit, oldX, oldY);
}

// ---- hits, explosions and destruction

void VornaCanvas::shotHit(VornaShot* shot)
{
    // Ends a shot's flight: its own effects are told to finish, the weapon's hit effects and sound
    // start, and the damage is spread by explosion. The shot is not deleted here;
    // deleteUnusedShots does that once it is inactive.
    if (!shot) {
        VN_ERROR() << "NULL shot" << endl;
        return;
    }
    if (QList<VornaParticleSystem*>* systems = shot->particleSystems()) {
        // The systems are not deleted but get no more life; updateParticleSystems removes each one
        // when its last particle is gone.
        for (VornaParticleSystem* s : *systems)
            s->setLife(0.0f);
    }
    const VnVector3 pos(shot->x(), shot->y(), shot->z());
    if (VornaWeaponProperties* weapon = shot->weaponProperties()) {
        // Particle systems want cells instead of pixels, and y pointing the other way, while z is
        // kept as it is: a hit at x = 96, y = 48 becomes 2, -1.
        addParticleSystems(weapon->newHitParticleSystems(VnVector3(pos.x() / 48.0f, -pos.y() / 48.0f, pos.z())));
        weapon->playSound(VornaWeaponProperties::SoundHit);
    }
    explosion(pos, shot->damage(), shot->damageRange(), shot->fullDamageRange(), shot->owner());
}

// Deals full damage up to the inner range and then less and less, in a straight line down to
// nothing at the outer range. Both ranges come in cells and are turned into pixels less one, but
// never below 0. The attacker may be null; then nobody is credited.
void VornaCanvas::explosion(const VnVector3& pos, long damage, float range, float fullDamageRange, Player* attacker)
{
    const float r = std::max(range * 48.0f - 1.0f, 0.0f);
    const float f = std::max(fullDamageRange * 48.0f - 1.0f, 0.0f);
    const QList<Unit*> victims = mCollisions->unitCollisionsInSphere(pos, int(r));
    for (Unit* unit : victims) {
        const long d2 = unit->distanceSquared(pos);
        long hit = damage;
        // With ranges 2 and 1, r is 95 and f is 47; a unit 71 away takes 1 - 24 / 48, which is
        // half the damage. Equal ranges must not reach the division, as r - f would be 0.
        if (!(float(d2) <= f * f || r == f))
            hit = long(float(damage) * (1.0f - (std::sqrt(float(d2)) - f) / (r - f)));
        unitHit(unit, hit);
        // The unit can still be read after a deadly hit, because destroyUnit only puts it on the
        // wreck list and does not delete it.
        if (unit->health() == 0 && attacker && attacker->statistics()) {
            if (unit->isFacility())
                attacker->statistics()->addDestroyedFacility(unit, attacker);
            else
                attacker->statistics()->addDestroyedMobileUnit(unit, attacker);
        }
    }
}

// Shields take the damage first, then armor reduces what is left, and health takes the rest. With
// shields 30 and damage 50, the shields drop to 0 and 20 goes on. A negative damage repairs and is
// not touched by armor.
void VornaCanvas::unitHit(UnitBase* unit, long damage)
{
    const long s = long(unit->shields());
    if (s > 0) {
        if (damage <= s) {
            unit->setShields(static_cast<unsigned long>(s - damage));
            return;
        }
        unit->setShields(0);
        damage -= s;
    }
    long health = long(unit->health());
    if (damage < 0) {
        health -= damage;
    } else {
        // Armor weakens as the unit does. With a full health of 100, a unit above 40 has all of
        // its armor, from 11 to 40 half of it, and at 10 or less none.
        const long full = unit->unitProperties() ? long(unit->unitProperties()->health()) : 0;
        if (health > long(float(full) / 10.0f)) {
            long armor = long(unit->armor());
            if (!(health > long(float(full) / 2.5f)))
                armor = long(float(armor) * 0.5f);
            damage -= armor;
        }
        // Armor stronger than the blow must not turn it into a repair, and health must not go
        // below 0, as setHealth is given an unsigned number.
        damage = std::max(damage, 0L);
        health = std::max(health - damage, 0L);
    }
    unit->setHealth(static_cast<unsigned long>(health));
    if (unit->health() == 0)
        destroyUnit(static_cast<Unit*>(unit));
}

// Turns a unit into a wreck: it stops fighting, leaves its owner, may blow up and throw fragments,
// and waits on the wreck list. The object itself lives on until its timer expires in slotAdvance.
void VornaCanvas::destroyUnit(Unit* unit)
{
    // The unit is put on the list before anything else happens, so a second deadly hit, or a call
    // coming back from one of the steps below, ends here and does not count its loss twice.
    if (!unit || d->mDestroyedUnits.contains(unit))
        return;
    Player* owner = unit->owner();
    d->mDestroyedUnits.append(unit);
    unit->stopAttacking();
    if (QList<VornaParticleSystem*>* systems = unit->particleSystems()) {
        if (!systems->isEmpty()) {
            for (VornaParticleSystem* s : *systems)
                s->setLife(0.0f);
            // The unit only lets go of its systems; they stay in the canvas's list and fade out
            // there, where updateParticleSystems deletes them.
            unit->clearParticleSystems();
        }
    }
    removeUnit(unit);
    unit->playSound(UnitBase::SoundReportDestroyed);
    const VnVector3 pos(unit->x() + float(unit->width() / 2), unit->y() + float(unit->height() / 2), unit->z());
    const UnitProperties* prop = unit->unitProperties();
    if (prop) {
        addParticleSystems(prop->newDestroyedParticleSystems(pos.x(), pos.y(), pos.z()));
        if (prop->explodingDamage() > 0) {
            // The explosion is a shot of its own, so the damage to neighbours comes from that item
            // and not from within this call chain. createNewItem returns null when the position is
            // off the canvas, hence the test.
            VornaItem* item = createNewItem(150, owner, ItemType(VornaShot::ShotExplosion, 0, 0), pos);
            if (item)
                static_cast<VornaShotExplosion*>(item)->activate(pos, prop->explodingDamage(),
                                                                 prop->explodingDamageRange(), 0.0f, 10);
        }
        for (unsigned int i = 0; i < prop->explodingFragmentCount(); i++) {
            VornaItem* item = createNewItem(150, owner, ItemType(VornaShot::ShotFragment, 0, 0), pos);
            if (item)
                static_cast<VornaShotFragment*>(item)->activate(pos, prop);
        }
        // Only hides the wreck. It stays on the wreck list like the others and is deleted by the
        // same timer.
        if (prop->removeWreckageImmediately())
            unit->setVisible(false);
    }
    // Asked last, since removeUnit has to take the unit from its owner before the owner can turn
    // out to have nothing left.
    if (owner && owner->checkOutOfGame() && Vorna::vorna())
        Vorna::vorna()->killPlayer(owner);
}

// Marks the unit as dead and reports it to its owner and to listeners, without deleting it. The
// work value set here is what savedAsWreck looks for in a saved document.
void VornaCanvas::removeUnit(Unit* unit)
{
    if (!unit)
        return;
    unit->setHealth(0);
    unit->setWork(UnitBase::WorkDestroyed);
    if (unit->owner())
        unit->owner()->unitDestroyed(unit);
    Q_EMIT signalUnitRemoved(unit);
}

// Deletes the given units and empties the caller's list. Before that, other units that aim at one
// of them lose their target, which would otherwise point to a deleted unit.
void VornaCanvas::removeUnits(QList<Unit*>& units)
{
    if (units.isEmpty())
        return;
    // A set, because each unit on the canvas is looked up in it: one pass over the items is enough
    // for any number of units to delete.
    const QSet<Unit*> gone(units.begin(), units.end());
    for (VornaItem* item : d->mAllItems) {
        if (item->rtti() <= 199)
            continue;
        Unit* u = static_cast<Unit*>(item);
        if (u->target() && gone.contains(u->target()))
            u->setTarget(nullptr);
    }
    while (!units.isEmpty())
        delete units.takeFirst();
}

void VornaCanvas::deleteUnusedShots()
{
    // A copy, so that the loop does not depend on the tick's list, which may change when a shot is
    // deleted.
    const QList<VornaItem*> animations = d->mTick.animations();
    for (VornaItem* item : animations) {
        if (item->rtti() != 150)
            continue;
        if (!static_cast<VornaShot*>(item)->isActive())
            delete item;
    }
}

QList<VornaParticleSystem*>* VornaCanvas::particleSystems()
{
    return &d->mParticles;
}

unsigned int VornaCanvas::particleSystemsCount() const
{
    return d->mParticles.count();
}

void VornaCanvas::addParticleSystem(VornaParticleSystem* system)
{
    // Null systems are ignored here, so the other methods can use the list's entries without
    // testing them. From this point on the canvas owns the system.
    if (system)
        d->mParticles.append(system);
}

void VornaCanvas::addParticleSystems(const QList<VornaParticleSystem*>& systems)
{
    for (VornaParticleSystem* s : systems)
        addParticleSystem(s);
}

// Moves each system on and deletes those that are done. A system is done only when its life is
// exactly 0 and no particle is left, so effects that were told to end still fade out.
void VornaCanvas::updateParticleSystems(float elapsed)
{
    QList<VornaParticleSystem*> finished;
    // The index moves on only when the system stays: after removeAt(i) the next system has slipped
    // into place i.
    for (int i = 0; i < d->mParticles.count();) {
        VornaParticleSystem* s = d->mParticles.at(i);
        s->update(elapsed);
        if (s->particleCount() <= 0 && s->life() == 0.0f) {
            d->mParticles.removeAt(i);
            finished.append(s);
        } else {
            i++;
        }
    }
    // In most calls that end no system, this saves the walk over all items.
    if (finished.isEmpty())
        return;
    // Items that carry a finished system let go of it before it goes, so
    // a unit that keeps moving does not move a deleted system.
    for (VornaItem* item : d->mAllItems) {
        QList<VornaParticleSystem*>* systems = item->particleSystems();
        if (!systems || systems->isEmpty())
            continue;
        for (VornaParticleSystem* s : finished)
            systems->removeAll(s);
    }
    // Deleted last, when neither the canvas's list nor an item points to them any more.
    qDeleteAll(finished);
}

// ---- creating items

VornaItem* VornaCanvas::createNewItem(int rtti, Player* owner, const ItemType& type, const VnVector3& pos)
{
    // Creates an item during play, with a fresh id, while loading goes to createItem directly with
    // the saved one. Only units need the further steps below; a shot is finished once createItem
    // returns.
    const unsigned long id = nextItemId();
    VornaItem* item = createItem(rtti, owner, type, pos, id);
    if (!item)
        return nullptr;
    if (rtti <= 199)
        return item;
    Unit* unit = static_cast<Unit*>(item);
    if (unit->owner() != owner) {
        VN_ERROR() << "unexpected owner for new unit" << endl;
        return unit;
    }
    // The owner can't be null here, because createUnit makes no unit without one. createItem has
    // already sent signalItemAdded, so its receivers see a unit that is not yet in its owner's
    // list.
    owner->addUnit(unit, -1);
    SpeciesTheme* theme = owner->speciesTheme();
    if (!theme) {
        VN_ERROR() << "NULL speciesTheme" << endl;
        return unit;
    }
    theme->loadNewUnit(unit);
    unit->setAnimationMode(0);
    // Lifts a flying unit to height 2 whatever height it was asked for: the move is the
    // difference, so a unit at z = 0.5 goes up by 1.5.
    if (unit->isFlying())
        unit->moveBy(0.0f, 0.0f, 2.0f - unit->z());
    // In game mode the unit is left as it is at this point. Otherwise it goes straight to its last
    // construction step.
    if (!Vorna::vorna() || Vorna::vorna()->gameMode())
        return unit;
    if (unit->glConstructionSteps() > 0)
        unit->setGLConstructionStep(unit->glConstructionSteps());
    unit->setAnimationMode(0);
    return unit;
}

// The one way by which both new and loaded items come into being. It refuses positions off the
// canvas and the id 0, and any rtti other than 150 or above 199 yields null.
VornaItem* VornaCanvas::createItem(int rtti, Player* owner, const ItemType& type, const VnVector3& pos, unsigned long id)
{
    if (!onCanvas(pos)) {
        VN_ERROR() << pos.debugString(6) << " is not on the canvas" << endl;
        return nullptr;
    }
    if (id == 0) {
        VN_ERROR() << "id==0 is invalid." << endl;
        return nullptr;
    }
    VornaItem* item = nullptr;
    if (rtti > 199)
        item = createUnit(owner, type.typeId);
    else if (rtti == 150)
        item = createShot(owner, type.typeId, type.group, type.groupType);
    if (!item)
        return nullptr;
    item->setId(id);
    // Items are moved by an offset, so the place the item starts from is subtracted: wherever its
    // constructor put it, it ends up at pos.
    item->moveBy(pos.x() - item->x(), pos.y() - item->y(), pos.z() - item->z());
    // Sent after the id and the position are set, so receivers can use both.
    Q_EMIT signalItemAdded(item);
    return item;
}

// Looks up the type in the owner's theme and builds the matching class. The unit is not yet among
// its owner's units; createNewItem or createItemFromXML adds it.
Unit* VornaCanvas::createUnit(Player* owner, unsigned long unitType)
{
    if (!owner) {
        VN_NULL_POINTER(owner);
        return nullptr;
    }
    SpeciesTheme* theme = owner->speciesTheme();
    if (!theme) {
        VN_NULL_POINTER(theme);
        return nullptr;
    }
    const UnitProperties* prop = theme->unitProperties(unitType);
    if (!prop) {
        VN_ERROR() << "Unknown unitType " << unitType << endl;
        return nullptr;
    }
    Unit* unit = nullptr;
    if (prop->isMobile())
        unit = new MobileUnit(prop, owner, this);
    else if (prop->isFacility())
        unit = new Facility(prop, owner, this);
    else {
        VN_ERROR() << "invalid unit type " << unitType << endl;
        return nullptr;
    }
    theme->loadNewUnit(unit);
    return unit;
}

// The numbers come from ItemType: the shot's kind, the unit type that carries the weapon, and the
// weapon's id within that unit type.
VornaShot* VornaCanvas::createShot(Player* owner, unsigned long shotType, unsigned long unitType, unsigned long weaponId)
{
    if (!owner) {
        VN_NULL_POINTER(owner);
        return nullptr;
    }
    SpeciesTheme* t = owner->speciesTheme();
    if (!t) {
        VN_NULL_POINTER(t);
        return nullptr;
    }
    // Explosions and fragments belong to no weapon, so they are made before the lookup of unit
    // type and weapon, which would fail for the zeros that destroyUnit passes.
    if (shotType == VornaShot::ShotExplosion)
        return new VornaShotExplosion(owner, this);
    if (shotType == VornaShot::ShotFragment) {
        VornaModel* model = t->objectModel(QStringLiteral("fragment"));
        if (!model) {
            VN_NULL_POINTER(model);
            return nullptr;
        }
        return new VornaShotFragment(owner, this, model);
    }
    // Anything above the last known kind stops here, which is why the default branch below can
    // simply make a bomb.
    if (shotType > VornaShot::ShotFragment) {
        VN_ERROR() << "Invalid type: " << shotType << endl;
        return nullptr;
    }
    const UnitProperties* unitProperties = t->unitProperties(unitType);
    if (!unitProperties) {
        VN_NULL_POINTER(unitProperties);
        return nullptr;
    }
    VornaWeaponProperties* prop = unitProperties->weaponProperties(weaponId);
    if (!prop) {
        VN_NULL_POINTER(prop);
        return nullptr;
    }
    switch (shotType) {
    case VornaShot::ShotBullet:
        return new VornaShotBullet(owner, this, prop);
    case VornaShot::ShotMissile:
        return new VornaShotMissile(owner, this, prop);
    case VornaShot::ShotMine:
        return new VornaShotMine(owner, this, prop);
    default:
        return new VornaShotBomb(owner, this, prop);
    }
}

// ---- the canvas document

bool VornaCanvas::saveAsXML(QDomElement& root)
{
    QDomDocument doc = root.ownerDocument();
    // Maps player ids to their elements. A QDomElement is a handle to a shared node, so what is
    // later appended through the map also shows up under root.
    QMap<unsigned int, QDomElement> itemsByPlayer;
    const QList<Player*> players = Vorna::vorna() ? Vorna::vorna()->players() : QList<Player*>();
    for (int i = 0; i < players.count(); i++) {
        QDomElement items = doc.createElement(QStringLiteral("Items"));
        items.setAttribute(QStringLiteral("Id"), i);
        // A player may be out of the game long after its last wreck went.
        if (players.at(i)->isOutOfGame())
            items.setAttribute(kOutOfGame, 1);
        // Added even if the player has no items, so that the out-of-game mark is kept for a player
        // without any.
        root.appendChild(items);
        itemsByPlayer.insert(players.at(i)->id(), items);
    }
    for (VornaItem* item : d->mTick.animations()) {
        Player* owner = item->owner();
        if (item->rtti() == 150 && !owner) {
            VN_ERROR() << "NULL pointer: s->owner()" << endl;
            continue;
        }
        if (item->rtti() > 199 && !owner) {
            VN_ERROR() << "NULL pointer: u->owner()" << endl;
            continue;
        }
        // The rtti is tested before the owner is used: items that are neither shots nor units have
        // not been checked for an owner above, and theirs may be null.
        if ((item->rtti() != 150 && item->rtti() < 200) || !itemsByPlayer.contains(owner->id())) {
            VN_ERROR() << "no Items element found" << endl;
            continue;
        }
        QDomElement element = doc.createElement(QStringLiteral("Item"));
        if (item->rtti() == 150 && !static_cast<VornaShot*>(item)->isActive())
            continue;
        // An item that can't be saved is reported and left out, and the rest of the document is
        // still written. Only a failure to save the data handler makes the whole call fail.
        if (item->saveAsXML(element))
            itemsByPlayer[owner->id()].appendChild(element);
        else
            VN_ERROR() << "Could not save item " << (void*)item << endl;
    }
    QDomElement handler = doc.createElement(QStringLiteral("DataHandler"));
    root.appendChild(handler);
    VornaPropertyXML propertyXML;
    if (!propertyXML.saveAsXML(handler, d->mPropertyHandler)) {
        VN_ERROR() << "unable to save the datahandler" << endl;
        return false;
    }
    return true;
}

// Returns 0 for an empty canvas, which is below every valid id and so never raises the counter in
// loadFromXML.
unsigned long VornaCanvas::highestItemId() const
{
    unsigned long highest = 0;
    for (VornaItem* item : d->mAllItems)
        highest = std::max(highest, item->id());
    return highest;
}

bool VornaCanvas::loadFromXML(const QDomElement& root)
{
    if (root.isNull()) {
        VN_ERROR(260) << "NULL root node" << endl;
        return false;
    }
    // Items come before the counter. Ids handed out while they are created move the counter, and
    // the saved value then replaces it, which is why it is compared with the items afterwards.
    if (!loadItemsFromXML(root)) {
        VN_ERROR(260) << "unable to load items from XML" << endl;
        return false;
    }
    const QDomElement handler = root.namedItem(QStringLiteral("DataHandler")).toElement();
    if (handler.isNull()) {
        VN_ERROR(260) << "DataHandler not found" << endl;
        return false;
    }
    VornaPropertyXML propertyXML;
    if (!propertyXML.loadFromXML(handler, d->mPropertyHandler)) {
        VN_ERROR(260) << "unable to load the datahandler" << endl;
        return false;
    }
    // A document whose counter lags behind its items would hand out ids
    // that are taken.
    const unsigned long highest = highestItemId();
    // With a saved counter of 5 and an item with id 8, the counter goes up to 8 and the next new
    // item gets 9. A counter that is already ahead is kept.
    if (d->mNextItemId.value() < highest)
        d->mNextItemId.setLocal(highest);
    return true;
}

bool VornaCanvas::loadItemsFromXML(const QDomElement& root)
{
    // Works in passes: collect the elements and their ids, create the items, load their contents,
    // put the wrecks back into their state, and settle which players are out. items and elements
    // run in parallel: entry i of one belongs to entry i of the other.
    QList<VornaItem*> items;
    QList<QDomElement> elements;
    // Players whose standing the document tells: those it says are out of
    // the game, and the owners of wrecks.
    QList<Player*> standings;
    // The item elements of the players the game knows, with their owners
    // and their places in their "Items".
    struct ItemElement {
        QDomElement element;
        Player* owner;
        int index;
    };
    QList<ItemElement> created;
    const QDomNodeList list = root.elementsByTagName(QStringLiteral("Items"));
    for (int i = 0; i < list.count(); i++) {
        const QDomElement e = list.item(i).toElement();
        if (e.isNull()) {
            VN_ERROR(260) << "Items tag is not an element" << endl;
            continue;
        }
        bool ok = false;
        const unsigned int id = e.attribute(QStringLiteral("Id")).toUInt(&ok);
        if (!ok) {
            VN_ERROR(260) << "Id of Items Tag " << i << " is not a valid number" << endl;
            continue;
        }
        Player* player = Vorna::vorna() ? Vorna::vorna()->findPlayer(id) : nullptr;
        // Items of a player the game does not know are left out silently, and their ids are not
        // reserved.
        if (!player)
            continue;
        if (e.attribute(kOutOfGame) == QLatin1String("1"))
            standings.append(player);
        const QDomNodeList itemList = e.elementsByTagName(QStringLiteral("Item"));
        for (int j = 0; j < itemList.count(); j++) {
            const QDomElement ie = itemList.item(j).toElement();
            created.append({ie, player, j});
            const unsigned long saved = ie.attribute(QStringLiteral("Id")).toULong(&ok);
            if (ok && saved != 0)
                d->mSavedIds.insert(saved);
        }
    }
    // Every saved id is known now: items saved without one get ids no
    // other item of the document claims.
    for (const ItemElement& c : qAsConst(created)) {
        VornaItem* item = createItemFromXML(c.element, c.owner);
        if (item) {
            items.append(item);
            elements.append(c.element);
        } else {
            VN_ERROR(260) << "failed creating item " << c.index << endl;
        }
    }
    d->mSavedIds.clear();
    if (items.count() != elements.count()) {
        VN_ERROR(260) << "item count != element count" << endl;
        return false;
    }
    // Starts only when all items exist, so an item whose contents refer to another one can find it
    // whatever their order in the document. A failure is reported and the next item is still
    // loaded.
    for (int i = 0; i < items.count(); i++) {
        if (!loadItemFromXML(elements.at(i), items.at(i)))
            VN_ERROR(260) << "failed loading item" << endl;
    }
    // A wreck is as its destruction left it: the systems it carried were
    // let go of then, and a type without wreckage hid it; and as the
    // sinking left it.
    for (int i = 0; i < items.count(); i++) {
        if (items.at(i)->rtti() <= 199)
            continue;
        Unit* unit = static_cast<Unit*>(items.at(i));
        if (!d->mDestroyedUnits.contains(unit))
            continue;
        // Created alive, it stood on the ground; it had sunk below.
        bool ok = false;
        const float z = elements.at(i).attribute(QStringLiteral("z")).toFloat(&ok);
        if (ok && std::isfinite(z))
            unit->moveBy(0.0f, 0.0f, z - unit->z());
        if (QList<VornaParticleSystem*>* systems = unit->particleSystems()) {
            for (VornaParticleSystem* s : qAsConst(*systems)) {
                // The canvas owns these systems and updates them in each tick, so a system has to
                // leave its list before it is deleted; the unit then drops its own pointers.
                d->mParticles.removeAll(s);
                delete s;
            }
            unit->clearParticleSystems();
        }
        if (unit->unitProperties() && unit->unitProperties()->removeWreckageImmediately())
            unit->setVisible(false);
        // An owner with several wrecks, or one already marked as out of the game, is entered only
        // once.
        if (unit->owner() && !standings.contains(unit->owner()))
            standings.append(unit->owner());
    }
    // A player whose units are all gone was out of the game when the
    // document was saved.
    for (Player* player : qAsConst(standings))
        player->checkOutOfGame();
    return true;
}

// Reads what is needed to build the item and leaves the rest to loadFromXML on the item. All
// numbers are checked before anything is created, so a bad element yields null and leaves nothing
// half made.
VornaItem* VornaCanvas::createItemFromXML(const QDomElement& e, Player* owner)
{
    if (e.isNull() || !owner)
        return nullptr;
    bool ok = false;
    const int rtti = e.attribute(QStringLiteral("Rtti")).toInt(&ok);
    if (!ok) {
        VN_ERROR(260) << "Rtti attribute of Item is not a valid number" << endl;
        return nullptr;
    }
    const bool hasType = e.hasAttribute(QStringLiteral("Type"));
    const bool hasUnitType = e.hasAttribute(QStringLiteral("UnitType"));
    if (!hasType && !hasUnitType) {
        VN_ERROR(260) << "missing attribute: Type for Item tag" << endl;
        return nullptr;
    }
    const unsigned long typeId = e.attribute(hasType ? QStringLiteral("Type") : QStringLiteral("UnitType")).toULong(&ok);
    if (!ok) {
        VN_ERROR(260) << "Invalid Type number for Item tag" << endl;
        return nullptr;
    }
    // Either set of attribute names is accepted. Type 1, UnitType 20 and WeaponType 3 give type 1,
    // group 20 and group type 3; UnitType 20 alone is taken as the type itself, with both groups
    // 0.
    unsigned long group = 0;
    if (e.hasAttribute(QStringLiteral("Group")))
        group = e.attribute(QStringLiteral("Group")).toULong(&ok);
    else if (hasUnitType && hasType)
        group = e.attribute(QStringLiteral("UnitType")).toULong(&ok);
    else
        ok = true;
    if (!ok) {
        VN_ERROR(260) << "Invalid Group number for Item tag" << endl;
        return nullptr;
    }
    unsigned long groupType = 0;
    if (e.hasAttribute(QStringLiteral("GroupType")))
        groupType = e.attribute(QStringLiteral("GroupType")).toULong(&ok);
    else if (e.hasAttribute(QStringLiteral("WeaponType")))
        groupType = e.attribute(QStringLiteral("WeaponType")).toULong(&ok);
    else
        ok = true;
    if (!ok) {
        VN_ERROR(260) << "Invalid GroupType number for Item tag" << endl;
        return nullptr;
    }
    // A position that is not a finite number is as unusable as a missing one.
    const float x = e.attribute(QStringLiteral("x")).toFloat(&ok);
    if (!ok || !std::isfinite(x)) {
        VN_ERROR() << "x attribute for Item tag missing or invalid" << endl;
        return nullptr;
    }
    const float y = e.attribute(QStringLiteral("y")).toFloat(&ok);
    if (!ok || !std::isfinite(y)) {
        VN_ERROR() << "y attribute for Item tag missing or invalid" << endl;
        return nullptr;
    }
    float z = e.attribute(QStringLiteral("z")).toFloat(&ok);
    // Unlike x and y, a missing or unusable height does not reject the item; it is placed at 0.
    if (!ok || !std::isfinite(z))
        z = 0.0f;
    if (!e.hasAttribute(QStringLiteral("Id"))) {
        VN_ERROR(260) << "missing attribute: Id for Item tag" << endl;
        return nullptr;
    }
    unsigned long id = e.attribute(QStringLiteral("Id")).toULong(&ok);
    if (!ok) {
        VN_ERROR(260) << "Invalid Id number for Item tag" << endl;
        return nullptr;
    }
    // An Id of 0 means the item was saved without one and gets a free id, while a missing Id
    // attribute rejects the element above.
    if (id == 0) {
        id = freeItemId();
    } else if (itemIdInUse(id)) {
        // Two items under one id would make every lookup by id ambiguous;
        // the item is still the document's, under an id of its own.
        const unsigned long fresh = freeItemId();
        VN_ERROR(260) << "item id " << id << " is already in use, the item gets id " << fresh << endl;
        // The item created first keeps the id. With two items saved under 7 and the counter at 0,
        // the second becomes 1, provided the document does not claim 1 as well.
        id = fresh;
    }
    const VnVector3 pos(x, y, z);
    if (rtti <= 199) {
        if (rtti != 150) {
            VN_ERROR(260) << "unknown Rtti " << rtti << endl;
            return nullptr;
        }
        VornaItem* item = createItem(150, owner, ItemType(typeId, group, groupType), pos, id);
        if (!item)
            VN_ERROR() << "Invalid shot - type=" << typeId << " group=" << group
                      << " groupType=" << groupType << endl;
        return item;
    }
    if (!e.hasAttribute(QStringLiteral("DataHandlerId"))) {
        VN_ERROR(260) << "missing attribute: DataHandlerId for Item tag" << endl;
        return nullptr;
    }
    const int dataHandlerId = e.attribute(QStringLiteral("DataHandlerId")).toInt(&ok);
    if (!ok) {
        VN_ERROR(260) << "Invalid DataHandlerId number for Item tag" << endl;
        return nullptr;
    }
    // The rtti is worked out anew from the type; of the saved one, only being above 199 mattered.
    // Type 20 gives 220.
    VornaItem* item = createItem(200 + int(typeId), owner, ItemType(typeId, 0, 0), pos, id);
    if (!item)
        return nullptr;
    Unit* unit = static_cast<Unit*>(item);
    // A wreck left its owner's units when it was destroyed and waits for
    // its deletion, as in the game that was saved.
    if (savedAsWreck(e)) {
        owner->addWreck(unit, dataHandlerId);
        // Being on this list makes slotAdvance count the wreck's timer, keeps destroyUnit from
        // destroying it again, and tells loadItemsFromXML which units to put back into their
        // wrecked state.
        d->mDestroyedUnits.append(unit);
    } else {
        owner->addUnit(unit, dataHandlerId);
    }
    if (unit->owner() && unit->owner()->speciesTheme())
        unit->owner()->speciesTheme()->loadNewUnit(unit);
    return unit;
}

// Lets the item read its own element and cleans up if that fails. Shots, and items without an
// owner, need no cleaning up.
bool VornaCanvas::loadItemFromXML(const QDomElement& e, VornaItem* object)
{
    if (!object)
        return false;
    if (object->loadFromXML(e))
        return true;
    VN_ERROR(260) << "Could not load item correctly" << endl;
    if (object->rtti() <= 199 || !object->owner())
        return false;
    Unit* unit = static_cast<Unit*>(object);
    // A living unit that could not be loaded is taken from its owner again. A wreck was never
    // added to the owner's units, so reporting it would count a loss that is already in the saved
    // game.
    if (!d->mDestroyedUnits.contains(unit))
        object->owner()->unitDestroyed(unit);
    return false;
}
