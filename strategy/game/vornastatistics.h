/*
 * Holds running totals that start at zero, raised through small adders and read through getters.
 * Kills need the unit and the attacker, because a kill among one's own units is counted apart,
 * while losses and production just add one. Nothing here links the totals, so the caller reports
 * each event to the right adder.
 */
#pragma once
// One player's counters: shots, kills, losses, produced units and resources.
#include <QtGlobal>

class Player;
class Unit;

// Holds nothing but numbers, so a copy is a complete snapshot and needs no special care.
class VornaStatistics
{
public:
    VornaStatistics() = default;

    void increaseShots() { mShots++; }
    void addDestroyedFacility(Unit* unit, Player* attacker);
    void addDestroyedMobileUnit(Unit* unit, Player* attacker);
    void addLostFacility() { mLostFacilities++; }
    void addLostMobileUnit() { mLostMobileUnits++; }
    void addProducedFacility() { mProducedFacilities++; }
    void addProducedMobileUnit() { mProducedMobileUnits++; }
    // amount is unsigned: a negative number passed in would be converted to a huge one.
    void increaseRefinedMinerals(unsigned long amount) { mRefinedMinerals += amount; }
    void increaseRefinedOil(unsigned long amount) { mRefinedOil += amount; }
    // Mined and refined amounts are separate totals. Raising one leaves the other as it is, and
    // only the refined ones enter points().
    void increaseMinedMinerals(unsigned long amount) { mMinedMinerals += amount; }
    void increaseMinedOil(unsigned long amount) { mMinedOil += amount; }

    unsigned long shots() const { return mShots; }
    unsigned long destroyedFacilities() const { return mDestroyedFacilities; }
    unsigned long destroyedMobileUnits() const { return mDestroyedMobileUnits; }
    // Kills of the attacker's own units count against it.
    unsigned long destroyedOwnUnits() const { return mDestroyedOwnUnits; }
    unsigned long lostFacilities() const { return mLostFacilities; }
    unsigned long lostMobileUnits() const { return mLostMobileUnits; }
    unsigned long producedFacilities() const { return mProducedFacilities; }
    unsigned long producedMobileUnits() const { return mProducedMobileUnits; }
    unsigned long refinedMinerals() const { return mRefinedMinerals; }
    unsigned long refinedOil() const { return mRefinedOil; }
    unsigned long minedMinerals() const { return mMinedMinerals; }
    unsigned long minedOil() const { return mMinedOil; }

    // Interim forms for the game-over dialog until the points rules land:
    // the points of this game and the winner's bonus, and the own kills
    // split by kind.
    qint32 points() const;
    // A flat bonus that points() doesn't include: 1200 points become 6200 only if the caller adds
    // it.
    static qint32 winnerPoints() { return 5000; }
    // This getter and the next always add up to destroyedOwnUnits(): three own kills read as 3 and
    // 0, whatever their kind.
    quint32 destroyedOwnMobileUnits() const { return quint32(mDestroyedOwnUnits); }
    quint32 destroyedOwnFacilities() const { return 0; }

private:
    unsigned long mShots = 0;
    unsigned long mDestroyedFacilities = 0;
    unsigned long mDestroyedMobileUnits = 0;
    unsigned long mDestroyedOwnUnits = 0;
    unsigned long mLostFacilities = 0;
    unsigned long mLostMobileUnits = 0;
    unsigned long mProducedFacilities = 0;
    unsigned long mProducedMobileUnits = 0;
    unsigned long mRefinedMinerals = 0;
    unsigned long mRefinedOil = 0;
    unsigned long mMinedMinerals = 0;
    unsigned long mMinedOil = 0;
};
