#pragma once
// One technology of a species, read from a group of "index.technologies":
// what it costs, who researches it, and the value changes it makes to a
// player's unit types and weapons once researched.
#include <QList>
#include <QMap>
#include <QString>
#include <functional>

class UpgradePropertiesPrivate;
class VnAction;
class VnConfigFile;
class Player;
class VnSpeciesAccess;

class UpgradeProperties
{
public:
    enum UpgradeType {
        Health = 0,
        Armor = 1,
        Shields = 2,
        UnitMineralCost = 3,
        UnitOilCost = 4,
        SightRange = 5,
        UnitProductionTime = 6,
        Speed = 7,
        WeaponDamage = 8,
        WeaponDamageRange = 9,
        WeaponFullDamageRange = 10,
        WeaponReload = 11,
        WeaponRange = 12,
        WeaponSpeed = 13
    };

    explicit UpgradeProperties(VnSpeciesAccess* theme);
    virtual ~UpgradeProperties();
    UpgradeProperties(const UpgradeProperties&) = delete;
    UpgradeProperties& operator=(const UpgradeProperties&) = delete;

    virtual void load(VnConfigFile* config, const QString& group);
    // Told of every change of a type's health, armor, shields or sight
    // range, with the type's old and new value, so that units on the map
    // follow their type.
    using UnitUpdate = std::function<void(unsigned long typeId, UpgradeType type, unsigned long oldValue,
                                          unsigned long newValue)>;
    // Applies the value changes to the unit types and weapons of a theme.
    void apply(VnSpeciesAccess* theme, const UnitUpdate& update = UnitUpdate());
    // Applies them to the player's theme and its units on the map.
    void apply(Player* player);
    bool canBeResearched(Player* player) const;

    static unsigned long applyValue(const QString& value, unsigned long current);
    static float applyValue(const QString& value, float current);

    bool isResearched() const { return mResearched; }
    void setResearched(bool researched) { mResearched = researched; }
    unsigned long id() const { return mId; }
    const QString& upgradeName() const { return mName; }
    unsigned long mineralCost() const { return mMineralCost; }
    unsigned long oilCost() const { return mOilCost; }
    unsigned int producer() const { return mProducer; }
    unsigned int productionTime() const { return mProductionTime; }
    bool applyToFacilities() const { return mApplyToFacilities; }
    bool applyToMobiles() const { return mApplyToMobiles; }
    VnAction* produceAction() const { return mProduceAction; }
    VnSpeciesAccess* speciesAccess() const { return mTheme; }
    QList<unsigned long> requiredUnits() const;
    QList<unsigned long> requiredTechnologies() const;
    QList<unsigned long> applyToTypes() const;
    // Key to value text of every change.
    QMap<QString, QString> values() const;

private:
    void applyProperty(const QList<unsigned long>& typeIds, VnSpeciesAccess* theme, const QString& value,
                       int weaponNumber, UpgradeType type, const UnitUpdate& update);

    UpgradePropertiesPrivate* d;
    bool mResearched = false;
    unsigned long mId = 0;
    QString mName;
    unsigned long mMineralCost = 0;
    unsigned long mOilCost = 0;
    unsigned int mProducer = 0;
    unsigned int mProductionTime = 0;
    bool mApplyToFacilities = false;
    bool mApplyToMobiles = false;
    VnAction* mProduceAction = nullptr;
    VnSpeciesAccess* mTheme;
};
