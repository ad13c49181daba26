#pragma once
// A unit in play: its orders and waypoints, its target, plugins, weapons and
// particle systems. Each work value selects one advance function; the canvas
// runs it in that work's group. Two copies of the function are kept (one
// runs on advance calls with the flag set, one on the others) so that a
// change made during a call only takes effect on the next one.
#include "unitbase.h"

#include "kgamepropertylist.h"

#include <QList>
#include <QPoint>

class UnitPlugin;
class Vorna;
class VnItemList;
class VnVector3;
class VornaWeapon;

class Unit : public UnitBase
{
public:
    enum PropertyIds {
        IdWaypoints = 274,
        IdMoveDestX = 275,
        IdMoveDestY = 276,
        IdMoveRange = 277,
        IdWantedRotation = 278,
        IdMoveAttacking = 279,
        IdSearchPath = 280,
        IdSlowDownAtDestination = 281
    };
    // Plugin type ids (not the plugin properties' ids).
    enum { PluginProduction = 1, PluginRepair = 2, PluginHarvester = 3, PluginWeapon = 4, PluginBombing = 5,
           PluginMining = 6 };
    // Shot types a unit looks at when it creates its plugins.
    enum { ShotMine = 3, ShotBomb = 4 };
    enum { MaxWeapons = 100 };

    Unit(const UnitProperties* prop, Player* owner, VornaCanvas* canvas);
    ~Unit() override;

    void advance(unsigned int advanceCount) override;
    void advanceFunction(unsigned int advanceCount) override;
    void advanceFunction2(unsigned int advanceCount) override;
    void syncAdvanceFunction() override { mAdvanceFunction = mAdvanceFunction2; }
    void syncAdvanceFunction2() override { mAdvanceFunction2 = mAdvanceFunction; }
    // The work whose function each copy runs.
    int advanceFunctionWork() const { return mAdvanceFunction; }
    int advanceFunction2Work() const { return mAdvanceFunction2; }

    void setWork(int work) override;
    void setAdvanceWork(int work) override;
    void setHealth(unsigned long health) override;
    void select(bool markAsLeader = false) override;
    void updateSelectBox();
    void moveBy(float dx, float dy, float dz) override;

    // The work functions.
    virtual void advanceIdle(unsigned int advanceCount);
    virtual void advanceAttack(unsigned int advanceCount);
    virtual void advanceFollow(unsigned int) {}
    virtual void advanceConstruction(unsigned int) {}
    virtual void advanceDestroyed(unsigned int advanceCount);
    virtual void advancePlugin(unsigned int advanceCount);
    virtual void advanceTurn(unsigned int advanceCount);
    void advanceMove(unsigned int advanceCount);
    virtual void advanceMoveInternal(unsigned int) {}
    virtual void advanceMoveCheck() {}

    // Orders and movement.
    bool moveTo(float x, float y, int range, bool attack, bool slowDown);
    virtual void moveTo(const QPoint& pos, bool attack);
    virtual void newPath();
    virtual void stopMoving();
    void stopAttacking();
    virtual void setTarget(Unit* target);
    Unit* target() const { return mTarget; }
    virtual void setWantedRotation(int rotation) { mWantedRotation.setLocal(rotation); }
    int wantedRotation() const { return mWantedRotation.value(); }
    int moveDestX() const { return mMoveDestX.value(); }
    int moveDestY() const { return mMoveDestY.value(); }
    int moveRange() const { return mMoveRange.value(); }
    int moveAttacking() const { return mMoveAttacking.value(); }
    int searchPath() const { return mSearchPath.value(); }
    void setSearchPath(int search) { mSearchPath.setLocal(search); }
    int slowDownAtDestination() const { return mSlowDownAtDestination.value(); }

    // Waypoints, in canvas units; (-1, -1) marks the end of a way.
    void addWaypoint(const QPoint& p) { mWaypoints.append(p); }
    void waypointDone();
    // An empty list does not change, and so does not signal either.
    void clearWaypoints()
    {
        if (!mWaypoints.isEmpty())
            mWaypoints.clear();
    }
    const QPoint& currentWaypoint() const { return mWaypoints.first(); }
    int waypointCount() const { return mWaypoints.count(); }
    QList<QPoint> waypointList() const { return mWaypoints; }

    // Plugins and weapons.
    virtual UnitPlugin* plugin(int pluginType) const;
    const QList<UnitPlugin*>& plugins() const { return mPlugins; }
    void setPluginWork(int pluginType);
    UnitPlugin* currentPlugin() const { return mCurrentPlugin; }
    int currentPluginType() const;
    void loadWeapons();
    // The weapons, in the type's order; empty for a unit without model.
    QList<VornaWeapon*> weapons() const;
    bool hasWeapons() const;
    VornaWeapon* weapon(unsigned long id) const;
    void shootAt(VornaWeapon* weapon, Unit* target);
    bool canShootAt(Unit* unit) const;

    // Target search and attack.
    bool attackEnemyUnitsInRange();
    Unit* bestEnemyUnitInRange();
    VnItemList* enemyUnitsInRange(unsigned long range);
    VnItemList* unitsInRange(unsigned long range);
    bool inRange(unsigned long range, Unit* unit) const;

    // The game the unit plays in: its owner's, else the one running.
    Vorna* game() const;

    // Queries.
    QList<Unit*> unitCollisions(bool exact = false);
    bool isNextTo(Unit* other) const;
    long distanceSquared(const VnVector3& pos) const;
    long distanceSquared(const Unit* other) const;
    void playSound(int event);

    QList<VornaParticleSystem*>* particleSystems() override { return &mParticleSystems; }
    void clearParticleSystems() override { mParticleSystems.clear(); }
    void setParticleSystems(const QList<VornaParticleSystem*>& systems);
    void addParticleSystem(VornaParticleSystem* system) { mParticleSystems.append(system); }

    bool saveAsXML(QDomElement& root) override;
    bool loadFromXML(const QDomElement& root) override;

    // How many times a work function ran, and at which count last; read by
    // tests and the simulation tool.
    int advanceCalls() const { return mAdvanceCalls; }
    int lastAdvanceCount() const { return mLastAdvanceCount; }

    // Where the canvas last uncovered the fog around the unit: the owner,
    // the owner's fog generation before it did, the centre cell, the sight
    // range and the map's size. While all of them stay, every cell of the
    // sight circle is still uncovered and a move inside the cell has
    // nothing to uncover.
    struct SightMark {
        const Player* owner = nullptr;
        quint64 fogGeneration = 0;
        int cellX = -1;
        int cellY = -1;
        int range = -1;
        int mapWidth = 0;
        int mapHeight = 0;
        bool operator==(const SightMark& o) const
        {
            return owner == o.owner && fogGeneration == o.fogGeneration && cellX == o.cellX && cellY == o.cellY &&
                   range == o.range && mapWidth == o.mapWidth && mapHeight == o.mapHeight;
        }
    };
    SightMark& sightMark() { return mSightMark; }

protected:
    // Runs the work function of the given work.
    virtual void runWork(int work, unsigned int advanceCount);
    // Turns toward the target when needed; true when a turn work started.
    bool turnToTarget(Unit* target);
    void setAdvanceFunction(int work);
    UnitPlugin* mCurrentPlugin = nullptr;

private:
    KGamePropertyList<QPoint> mWaypoints;
    KGameProperty<int> mMoveDestX;
    KGameProperty<int> mMoveDestY;
    KGameProperty<int> mMoveRange;
    KGameProperty<int> mWantedRotation;
    KGameProperty<int> mMoveAttacking;
    KGameProperty<int> mSearchPath;
    KGameProperty<int> mSlowDownAtDestination;
    Unit* mTarget = nullptr;
    QList<UnitPlugin*> mPlugins;
    QList<VornaWeapon*> mWeapons;
    bool mWeaponsLoaded = false;
    QList<VornaParticleSystem*> mParticleSystems;
    int mAdvanceFunction = WorkIdle;
    int mAdvanceFunction2 = WorkIdle;
    int mAdvanceCalls = 0;
    int mLastAdvanceCount = -1;
    SightMark mSightMark;
};
