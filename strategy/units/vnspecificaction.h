#pragma once
// An action bound to one unit, with the kind of order it gives. A value
// class: copies travel through signals.
#include "unitaction.h"

#include <cstddef>

class Player;
class Unit;
class VnAction;
class VornaWeaponProperties;

class VnSpecificAction
{
public:
    enum ProductionType { ProduceNothing = 0, ProduceUnit = 1, ProduceTech = 2 };

    VnSpecificAction() { reset(); }
    explicit VnSpecificAction(VnAction* action)
    {
        reset();
        mValid = true;
        mAction = action;
    }

    void reset();

    VnAction* action() const { return mAction; }
    unsigned long productionId() const { return mProductionId; }
    int type() const { return mType; }
    Unit* unit() const { return mUnit; }
    Player* owner() const { return mOwner; }
    VornaWeaponProperties* weapon() const { return mWeapon; }
    bool isValid() const { return mValid; }

    void setType(int type) { mType = type; }
    void setProductionId(unsigned long id) { mProductionId = id; }
    void setWeapon(VornaWeaponProperties* weapon) { mWeapon = weapon; }
    // A null unit clears the unit and keeps the owner. A template so that
    // this library needs no link dependency on the unit code above it; the
    // caller's complete Unit type is used.
    template <class UnitType>
    void setUnit(UnitType* unit)
    {
        mUnit = unit;
        if (unit)
            mOwner = unit->owner();
    }
    void setUnit(std::nullptr_t) { mUnit = nullptr; }
    // Placement actions name their owner without a unit.
    void setOwner(Player* owner) { mOwner = owner; }

    int productionType() const;

private:
    VnAction* mAction;
    unsigned long mProductionId;
    int mType;
    Unit* mUnit;
    Player* mOwner;
    VornaWeaponProperties* mWeapon;
    bool mValid;
};
