/*
 * Declares the state shared by all units, held as properties that are read through plain getters
 * and written with setLocal. Facts about the type come from a UnitProperties pointer that may be
 * null, in which case the queries fall back to 0, false, null or an empty name. Work, advance work
 * and health have virtual setters so that subclasses can react to a change.
 */
#pragma once
// What every unit has: its type, networked health, armor, shields, sight,
// work and the deletion timer of its wreck.
#include "playerio.h"
#include "unitproperties.h"
#include "vornaitem.h"

#include "vnstream.h"

#include <libkdegamesprivate/kgame/kgameproperty.h>

class KGamePropertyHandler;
class PluginProperties;
class SpeciesTheme;

class UnitBase : public VornaItem
{
public:
    // The values are stored in the Work and AdvanceWork properties and so end up in saved
    // scenarios; renumbering them would change what existing data means.
    enum WorkType {
        WorkIdle = 0,
        WorkMove = 2,
        WorkAttack = 4,
        WorkConstructed = 5,
        WorkDestroyed = 6,
        WorkFollow = 8,
        WorkPlugin = 9,
        WorkTurn = 10
    };
    // Unit registers its own ids from 274 upwards in the same handler, so new ids here must not
    // collide with those. saveScenario writes them out as numbers.
    enum PropertyIds {
        IdHealth = 256,
        IdArmor = 257,
        IdShields = 258,
        IdShieldReloadCounter = 259,
        IdSightRange = 261,
        IdWork = 266,
        IdAdvanceWork = 267,
        IdDeletionTimer = 271
    };
    // The unit sound event of a destroyed unit.
    enum { SoundReportDestroyed = 4 };

    UnitBase(const UnitProperties* prop, Player* owner, VornaCanvas* canvas);
    ~UnitBase() override;

    // Offsets the type id by 200: type 5 gives 205, and a unit without properties gives 200.
    int rtti() const override { return 200 + int(type()); }
    unsigned long type() const { return mUnitProperties ? mUnitProperties->typeId() : 0; }
    const UnitProperties* unitProperties() const { return mUnitProperties; }
    QString name() const { return mUnitProperties ? mUnitProperties->name() : QString(); }
    PluginProperties* properties(int type) const { return mUnitProperties ? mUnitProperties->properties(type) : nullptr; }
    SpeciesTheme* speciesTheme() const;
    // Null for a unit without owner, although the mOwnerIO member itself always exists.
    PlayerIO* ownerIO() { return owner() ? &mOwnerIO : nullptr; }
    // The weapons' networked state; made on first use.
    KGamePropertyHandler* weaponDataHandler();
    bool hasWeaponDataHandler() const { return mWeaponDataHandler != nullptr; }
    void reloadShields(int by);
    const QColor* teamColor() const override;

    virtual void setWork(int work);
    virtual void setAdvanceWork(int work);
    virtual unsigned long health() const { return mHealth.value(); }
    virtual void setHealth(unsigned long health);
    int work() const { return mWork.value(); }
    int advanceWork() const { return mAdvanceWork.value(); }

    unsigned long armor() const { return mArmor.value(); }
    // Stores the value as given; neither this nor setShields limits it to the type's maximum.
    void setArmor(unsigned long armor) { mArmor.setLocal(armor); }
    unsigned long shields() const { return mShields.value(); }
    void setShields(unsigned long shields) { mShields.setLocal(shields); }
    unsigned int sightRange() const { return mSightRange.value(); }
    void setSightRange(unsigned int range) { mSightRange.setLocal(range); }
    unsigned int deletionTimer() const { return mDeletionTimer.value(); }
    void setDeletionTimer(unsigned int t) { mDeletionTimer.setLocal(t); }
    void increaseDeletionTimer() { mDeletionTimer.setLocal(mDeletionTimer.value() + 1); }
    unsigned long shieldReloadCounter() const { return mShieldReloadCounter.value(); }

    // Health starts at 0 in the constructor, so a new unit counts as destroyed until setHealth
    // gives it some.
    bool isDestroyed() const { return health() == 0; }
    bool isMoving() const { return mMoving; }
    void setMoving(bool moving) { mMoving = moving; }
    bool isFlying() const { return mUnitProperties && mUnitProperties->terrainType() == TerrainAir; }
    bool isFacility() const { return mUnitProperties && mUnitProperties->isFacility(); }
    bool isMobile() const { return mUnitProperties && mUnitProperties->isMobile(); }

    bool saveAsXML(QDomElement& root) override;
    bool loadFromXML(const QDomElement& root) override;
    virtual bool saveScenario(QDomElement& root);

private:
    // Not owned: the destructor leaves it alone, so it has to outlive the unit.
    const UnitProperties* mUnitProperties;
    KGameProperty<unsigned long> mHealth;
    KGameProperty<unsigned long> mArmor;
    KGameProperty<unsigned long> mShields;
    KGameProperty<unsigned long> mShieldReloadCounter;
    KGameProperty<unsigned int> mSightRange;
    KGameProperty<int> mWork;
    KGameProperty<int> mAdvanceWork;
    KGameProperty<unsigned int> mDeletionTimer;
    // A plain flag outside the data handler, so saveScenario does not write it.
    bool mMoving = false;
    // Stays null until weaponDataHandler() is first called; hasWeaponDataHandler() checks without
    // creating it.
    KGamePropertyHandler* mWeaponDataHandler = nullptr;
    PlayerIO mOwnerIO;
};
