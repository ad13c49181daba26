/*
 * Reads a technology from a config group and applies its value changes to the unit types and
 * weapons of a species theme. load() keeps the group's entries as text and removes the keys that
 * describe the technology itself. apply() turns each remaining key into an UpgradeType and, for
 * weapon keys, a weapon number, and passes them to applyProperty(), which visits the listed unit
 * types. The new numbers come from the two applyValue() overloads, one for whole numbers and one
 * for fractions. The technology must be marked as researched before apply() does anything.
 */
#include "upgradeproperties.h"

#include "unitproperties.h"
#include "vnconfigfile.h"
#include "vndebug.h"
#include "vnspeciesaccess.h"
#include "vornaconfig.h"
#include "vornaweaponproperties.h"

#include <KConfigGroup>
#include <KLocalizedString>
#include <cmath>
#include <limits>

namespace {

const int upgradeArea = 600;
// Values are 32-bit in stored games and peers.
const quint64 maxValue = std::numeric_limits<quint32>::max();
const char* const applyPropertyPrefix = "[UpgradeProperties::applyProperty(...)] ";

// An unsigned decimal number with an optional leading "+"; anything else is 0.
quint64 readNumber(const QString& text)
{
    QString t = text;
    // Just one plus sign is dropped, so "+25" gives 25 but "++25" meets a non-digit and gives 0.
    if (t.startsWith(QLatin1Char('+')))
        t.remove(0, 1);
    if (t.isEmpty())
        return 0;
    quint64 n = 0;
    for (QChar c : t) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return 0;
        n = n * 10 + (quint64)(c.unicode() - '0');
        // Holding n one above the limit keeps a long row of digits from overflowing 64 bits, since
        // the next step is at most ten times 4294967296 plus 9. "99999999999" ends as 4294967296,
        // which clampValue() then brings down to 4294967295.
        if (n > maxValue)
            n = maxValue + 1;
    }
    return n;
}

// The limit has to be applied by hand because unsigned long is 64 bits wide on some platforms.
unsigned long clampValue(quint64 v)
{
    return (unsigned long)std::min(v, maxValue);
}

} // namespace

class UpgradePropertiesPrivate
{
public:
    QList<unsigned long> requiredUnits;
    QList<unsigned long> requiredTechnologies;
    QList<unsigned long> applyToTypes;
    // Change key to value text. The map is sorted by key, so apply() makes the changes in the same
    // order wherever the entries are the same.
    QMap<QString, QString> values;
};

// The theme is only borrowed: the destructor deletes d and leaves mTheme alone.
UpgradeProperties::UpgradeProperties(VnSpeciesAccess* theme) : d(new UpgradePropertiesPrivate), mTheme(theme) {}

UpgradeProperties::~UpgradeProperties()
{
    delete d;
}

void UpgradeProperties::load(VnConfigFile* config, const QString& group)
{
    // Takes every entry of the group as text first; the keys listed at the end of this method are
    // taken out again once they have been read.
    d->values = config->config()->group(group).entryMap();
    config->setGroup(group);
    mId = config->readUnsignedNumEntry(QStringLiteral("Id"), 0);
    // An id of 0 counts as missing. The return comes before the other fields are read, so they
    // keep their defaults.
    if (mId == 0) {
        VN_ERROR(upgradeArea) << "Invalid id: 0" << endl;
        return;
    }
    mName = config->readEntry(QStringLiteral("Name"), i18n("unknown"));
    mMineralCost = config->readUnsignedNumEntry(QStringLiteral("MineralCost"), 0);
    mOilCost = config->readUnsignedNumEntry(QStringLiteral("OilCost"), 0);
    mProducer = config->readUnsignedNumEntry(QStringLiteral("Producer"), 0);
    mProductionTime = config->readUnsignedNumEntry(QStringLiteral("ProductionTime"), 100);
    const QString action = config->readEntry(QStringLiteral("ProduceAction"), QString());
    // Without a theme there is nowhere to look the action up, and mProduceAction stays null.
    if (!action.isEmpty() && mTheme)
        mProduceAction = mTheme->action(action);
    d->requiredUnits = VornaConfig::readUnsignedLongNumList(config, QStringLiteral("RequireUnits"));
    d->requiredTechnologies = VornaConfig::readUnsignedLongNumList(config, QStringLiteral("RequireTechnologies"));
    d->applyToTypes = VornaConfig::readUnsignedLongNumList(config, QStringLiteral("ApplyToTypes"));
    mApplyToFacilities = config->readBoolEntry(QStringLiteral("ApplyToFacilities"), false);
    mApplyToMobiles = config->readBoolEntry(QStringLiteral("ApplyToMobiles"), false);
    static const char* const removed[] = {"Id", "ApplyToTypes", "ApplyToFacilities", "ApplyToMobiles", "Name",
                                          "MineralCost", "OilCost", "Producer", "ProductionTime", "Pixmap",
                                          "RequireUnits", "RequireTechnologies"};
    // If these keys stayed in the map, apply() would take them for value changes and warn about
    // each one.
    for (const char* key : removed)
        d->values.remove(QString::fromLatin1(key));
}

// Nothing records that the changes were made, so each call makes them again: "+10" on a health of
// 100 gives 110 after one call and 120 after two. Callers must see to it that a theme gets a
// technology once.
void UpgradeProperties::apply(VnSpeciesAccess* theme, const UnitUpdate& update)
{
    if (!mResearched) {
        VN_ERROR(upgradeArea) << "Trying to apply non-researched upgrade" << endl;
        return;
    }
    if (!theme)
        return;
    // Works on a copy, so adding the facilities and mobiles does not alter the stored list.
    QList<unsigned long> typeIds = d->applyToTypes;
    if (mApplyToFacilities)
        typeIds += theme->allFacilities();
    if (mApplyToMobiles)
        typeIds += theme->allMobiles();

    // "Speed" stands in both tables. The "Weapon_" prefix decides which table is searched, so the
    // two meanings do not clash.
    static const struct {
        const char* key;
        UpgradeType type;
    } unitKeys[] = {{"Health", Health},
                    {"Armor", Armor},
                    {"Shields", Shields},
                    {"UnitMineralCost", UnitMineralCost},
                    {"UnitOilCost", UnitOilCost},
                    {"SightRange", SightRange},
                    {"UnitProductionTime", UnitProductionTime},
                    {"Speed", Speed}},
      weaponKeys[] = {{"Damage", WeaponDamage}, {"DamageRange", WeaponDamageRange},
                      {"FullDamageRange", WeaponFullDamageRange}, {"Reload", WeaponReload},
                      {"Range", WeaponRange}, {"Speed", WeaponSpeed}};

    const QString weaponPrefix = QStringLiteral("Weapon_");
    for (auto it = d->values.constBegin(); it != d->values.constEnd(); ++it) {
        const QString& key = it.key();
        // A weapon number of -1 marks a key that is about the unit itself.
        int weaponNumber = -1;
        int type = -1;
        if (key.startsWith(weaponPrefix)) {
            const QString rest = key.mid(weaponPrefix.length());
            const int colon = rest.indexOf(QLatin1Char(':'));
            // Splits off the number before the colon: "Weapon_0:Damage" leaves "0:Damage" with the
            // colon at 1, so the number is 0 and the value name "Damage". A key with no colon, or
            // with nothing before it, is passed over and the other keys still apply.
            if (colon <= 0) {
                VN_ERROR(upgradeArea) << "Invalid weapon key: " << key << endl;
                continue;
            }
            bool ok = false;
            weaponNumber = rest.left(colon).toInt(&ok);
            if (!ok)
                weaponNumber = 0;
            const QString valueName = rest.mid(colon + 1);
            for (const auto& w : weaponKeys) {
                if (valueName == QLatin1String(w.key))
                    type = w.type;
            }
            if (type < 0) {
                VN_WARNING(upgradeArea) << "Unrecogniced weapon key: \"" << valueName
                                       << "\", skipping" << endl;
                continue;
            }
        } else {
            for (const auto& u : unitKeys) {
                if (key == QLatin1String(u.key))
                    type = u.type;
            }
            if (type < 0) {
                VN_WARNING(upgradeArea) << "Unrecogniced key: \"" << key << "\", skipping"
                                       << endl;
                continue;
            }
        }
        applyProperty(typeIds, theme, it.value(), weaponNumber, (UpgradeType)type, update);
    }
}

// Makes one change on each unit type in the list. An unknown type is passed over, so one
// technology can serve themes with different types.
void UpgradeProperties::applyProperty(const QList<unsigned long>& typeIds, VnSpeciesAccess* theme, const QString& value,
                                      int weaponNumber, UpgradeType type, const UnitUpdate& update)
{
    for (unsigned long id : typeIds) {
        UnitProperties* prop = theme->nonConstUnitProperties(id);
        if (!prop) {
            // A technology may name a type this species does not have.
            vnWarning(upgradeArea) << applyPropertyPrefix << "Unknown unit type " << id << ", skipping" << endl;
            continue;
        }
        // Relies on the order of UpgradeType: the values up to Speed concern the unit and the
        // later ones a weapon. A new unit value must be placed before the weapon values, and Speed
        // must stay the last of its group.
        if (type <= Speed) {
            switch (type) {
            case Health: {
                // The old value has to be saved before the setter runs, because the callback needs
                // both to scale the health of units on the map.
                const unsigned long old = prop->health();
                prop->setHealth(applyValue(value, old));
                if (update)
                    update(id, type, old, prop->health());
                break;
            }
            case Armor: {
                const unsigned long old = prop->armor();
                prop->setArmor(applyValue(value, old));
                if (update)
                    update(id, type, old, prop->armor());
                break;
            }
            case Shields: {
                const unsigned long old = prop->shields();
                prop->setShields(applyValue(value, old));
                if (update)
                    update(id, type, old, prop->shields());
                break;
            }
            // Costs, production time and speed change without a call to update, which is told of
            // health, armor, shields and sight range.
            case UnitMineralCost:
                prop->setMineralCost(applyValue(value, prop->mineralCost()));
                break;
            case UnitOilCost:
                prop->setOilCost(applyValue(value, prop->oilCost()));
                break;
            case SightRange: {
                const unsigned long old = prop->sightRange();
                prop->setSightRange(applyValue(value, old));
                if (update)
                    update(id, type, old, prop->sightRange());
                break;
            }
            case UnitProductionTime:
                // The cast picks the whole-number overload. An unsigned int converts equally well
                // to unsigned long and to float, so the call would be ambiguous without it.
                prop->setProductionTime((unsigned int)applyValue(value, (unsigned long)prop->productionTime()));
                break;
            case Speed:
                prop->setSpeed(applyValue(value, prop->speed()));
                break;
            default:
                break;
            }
            continue;
        }
        // A weapon change needs a weapon number, and the -1 of a unit key does not name one.
        if (weaponNumber < 0) {
            vnError(upgradeArea) << applyPropertyPrefix << "Invalid UpgradeType: " << (int)type << endl;
            continue;
        }
        // Keys count weapons from 0, weapon ids from 1.
        VornaWeaponProperties* weapon = prop->weaponProperties((unsigned long)weaponNumber + 1);
        if (!weapon) {
            vnError(upgradeArea) << applyPropertyPrefix << "NULL const weaponproperties (id: " << weaponNumber << ")"
                                 << endl;
            return;
        }
        switch (type) {
        case WeaponDamage:
            weapon->setDamage(applyValue(value, weapon->damage()));
            break;
        case WeaponDamageRange:
            weapon->setDamageRange(applyValue(value, weapon->damageRange()));
            break;
        case WeaponFullDamageRange:
            weapon->setFullDamageRange(applyValue(value, weapon->fullDamageRange()));
            break;
        case WeaponReload:
            // Cast for the same reason as the production time above.
            weapon->setReloadingTime((unsigned int)applyValue(value, (unsigned long)weapon->reloadingTime()));
            break;
        case WeaponRange:
            weapon->setRange(applyValue(value, weapon->range()));
            break;
        case WeaponSpeed:
            weapon->setSpeed(applyValue(value, weapon->speed()));
            break;
        default:
            break;
        }
    }
}

// The form of the text picks the rule. On a current value of 100, "+25" gives 125, "150%" gives
// 150 and a bare "80" gives 80. The result never exceeds 32 bits.
unsigned long UpgradeProperties::applyValue(const QString& value, unsigned long current)
{
    // A larger current value is cut to 32 bits first, which the product below depends on.
    const quint64 c = std::min((quint64)current, maxValue);
    if (value.startsWith(QLatin1Char('+')) || value.startsWith(QLatin1Char('-')))
        return clampValue(c + readNumber(value));
    if (value.endsWith(QLatin1Char('%'))) {
        // The percentage is of the current value, and the fraction is cut off, not rounded: "150%"
        // of 33 is 4950 / 100 = 49.5 and gives 49.
        const quint64 n = readNumber(value.left(value.length() - 1));
        // 64 bits hold every product of two 32-bit values.
        const double v = std::trunc((double)(c * n) / 100.0);
        return clampValue((quint64)std::min(v, (double)maxValue));
    }
    return clampValue(readNumber(value));
}

// Follows the same three forms for values with fractions, but does not clamp the result.
float UpgradeProperties::applyValue(const QString& value, float current)
{
    bool ok = false;
    if (value.startsWith(QLatin1Char('+')) || value.startsWith(QLatin1Char('-'))) {
        // toFloat() reads the sign along with the number, so one sum serves both signs: "-0.5" on
        // 2.0 gives 1.5. Unreadable text adds 0 and leaves the value as it is.
        float n = value.toFloat(&ok);
        if (!ok)
            n = 0.0f;
        return current + n;
    }
    if (value.endsWith(QLatin1Char('%'))) {
        // "150%" of 2.0 gives 3.0. Unreadable text before the percent sign counts as 0 percent, so
        // the result is 0.
        float n = value.left(value.length() - 1).toFloat(&ok);
        if (!ok)
            n = 0.0f;
        return n * current / 100.0f;
    }
    float n = value.toFloat(&ok);
    return ok ? n : 0.0f;
}

// The body sits here because UpgradePropertiesPrivate is complete only in this source; the same
// holds for the getters below. Each returns a copy.
QList<unsigned long> UpgradeProperties::requiredUnits() const
{
    return d->requiredUnits;
}

QList<unsigned long> UpgradeProperties::requiredTechnologies() const
{
    return d->requiredTechnologies;
}

QList<unsigned long> UpgradeProperties::applyToTypes() const
{
    return d->applyToTypes;
}

QMap<QString, QString> UpgradeProperties::values() const
{
    return d->values;
}
