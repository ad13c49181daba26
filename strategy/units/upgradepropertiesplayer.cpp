// The player's side of a technology: its requirements and its changes to the
// units the player has on the map. Built with the game object, which owns
// players and units.
#include "upgradeproperties.h"

#include "player.h"
#include "speciestheme.h"
#include "unit.h"
#include "vndebug.h"
#include "vornacanvas.h"

#include <algorithm>
#include <cmath>

namespace {
const int upgradeArea = 600;

void updateUnits(Player* player, unsigned long typeId, UpgradeProperties::UpgradeType type, unsigned long oldValue,
                 unsigned long newValue)
{
    const QList<Unit*> units = *player->allUnits();
    for (Unit* unit : units) {
        if (unit->type() != typeId)
            continue;
        switch (type) {
        case UpgradeProperties::Health: {
            // The units keep their share of the old full health, and a type
            // whose full health was 0 gives no share to keep.
            if (oldValue == 0)
                break;
            const double h = std::trunc(double(unit->health()) / double(oldValue) * double(newValue));
            unit->setHealth((unsigned long)std::max(0.0, std::min(h, double(newValue))));
            break;
        }
        case UpgradeProperties::Armor:
            unit->setArmor(newValue);
            break;
        case UpgradeProperties::Shields: {
            // The missing shield points stay missing, but never below none.
            const long long s = (long long)newValue - ((long long)oldValue - (long long)unit->shields());
            unit->setShields((unsigned long)std::max(0LL, std::min(s, (long long)newValue)));
            break;
        }
        case UpgradeProperties::SightRange:
            unit->setSightRange((unsigned int)newValue);
            if (unit->canvas())
                unit->canvas()->updateSight(unit, unit->x(), unit->y());
            break;
        default:
            break;
        }
    }
}
} // namespace

void UpgradeProperties::apply(Player* player)
{
    if (!player || !player->speciesTheme()) {
        VN_ERROR(upgradeArea) << "NULL player" << endl;
        return;
    }
    apply(player->speciesTheme(), [player](unsigned long typeId, UpgradeType type, unsigned long o, unsigned long n) {
        updateUnits(player, typeId, type, o, n);
    });
}

bool UpgradeProperties::canBeResearched(Player* player) const
{
    if (!player)
        return false;
    for (unsigned long type : requiredUnits()) {
        if (!player->hasUnitWithType(type))
            return false;
    }
    for (unsigned long tech : requiredTechnologies()) {
        if (!player->hasTechnology(tech))
            return false;
    }
    return true;
}
