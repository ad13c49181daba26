#pragma once
// One player's counters: shots, mined and refined resources, produced,
// destroyed and lost units, and the points they are worth. Every field is
// 32 bits, as the save games hold them.
#include <QtGlobal>

class Player;
class ProductionPlugin;
class QDomElement;
class QString;
class Unit;

class VornaStatistics
{
public:
    VornaStatistics() = default;

    static qint32 pointsDestroyedMobileUnit() { return 2; }
    static qint32 pointsDestroyedFacility() { return 5; }
    static qint32 pointsDestroyedOwnMobileUnit() { return -2; }
    static qint32 pointsDestroyedOwnFacility() { return -5; }
    static qint32 pointsProducedMobileUnit() { return 5; }
    static qint32 pointsProducedFacility() { return 10; }
    static qint32 pointsLostMobileUnit() { return -2; }
    static qint32 pointsLostFacility() { return -5; }
    static float refinedMineralsFactor() { return 0.1f; }
    static float refinedOilFactor() { return 0.1f; }
    static qint32 winnerPoints() { return 5000; }

    void increaseShots() { mShots++; }
    void increaseMinedMinerals(unsigned long amount) { mMinedMinerals += quint32(amount); }
    void increaseMinedOil(unsigned long amount) { mMinedOil += quint32(amount); }
    void increaseRefinedMinerals(unsigned long amount) { mRefinedMinerals += quint32(amount); }
    void increaseRefinedOil(unsigned long amount) { mRefinedOil += quint32(amount); }
    // Called on the destroyer's statistics; destroying an own unit costs.
    void addDestroyedMobileUnit(Unit* unit, Player* destroyer);
    void addDestroyedFacility(Unit* unit, Player* destroyer);
    void addLostMobileUnit(Unit* = nullptr);
    void addLostFacility(Unit* = nullptr);
    void addProducedMobileUnit(Unit* = nullptr, ProductionPlugin* = nullptr);
    void addProducedFacility(Unit* = nullptr, ProductionPlugin* = nullptr);

    quint32 shots() const { return mShots; }
    quint32 minedMinerals() const { return mMinedMinerals; }
    quint32 minedOil() const { return mMinedOil; }
    quint32 refinedMinerals() const { return mRefinedMinerals; }
    quint32 refinedOil() const { return mRefinedOil; }
    quint32 producedMobileUnits() const { return mProducedMobileUnits; }
    quint32 producedFacilities() const { return mProducedFacilities; }
    quint32 destroyedMobileUnits() const { return mDestroyedMobileUnits; }
    quint32 destroyedFacilities() const { return mDestroyedFacilities; }
    quint32 destroyedOwnMobileUnits() const { return mDestroyedOwnMobileUnits; }
    quint32 destroyedOwnFacilities() const { return mDestroyedOwnFacilities; }
    quint32 lostMobileUnits() const { return mLostMobileUnits; }
    quint32 lostFacilities() const { return mLostFacilities; }

    // The counted points plus a tenth of the refined resources (without the
    // winner's bonus, which the game-over dialog adds).
    qint32 points() const;

    void saveAsXML(QDomElement& parent) const;
    void loadFromXML(const QDomElement& parent);
    static void saveULong(QDomElement& parent, const QString& tag, quint32 value);
    static void saveLong(QDomElement& parent, const QString& tag, qint32 value);
    static void loadULong(const QDomElement& parent, const QString& tag, quint32* value);
    static void loadLong(const QDomElement& parent, const QString& tag, qint32* value);

private:
    quint32 mShots = 0;
    quint32 mMinedMinerals = 0;
    quint32 mMinedOil = 0;
    quint32 mRefinedMinerals = 0;
    quint32 mRefinedOil = 0;
    quint32 mProducedMobileUnits = 0;
    quint32 mProducedFacilities = 0;
    quint32 mDestroyedMobileUnits = 0;
    quint32 mDestroyedFacilities = 0;
    quint32 mDestroyedOwnMobileUnits = 0;
    quint32 mDestroyedOwnFacilities = 0;
    quint32 mLostMobileUnits = 0;
    quint32 mLostFacilities = 0;
    qint32 mPoints = 0;
};
