/*
 * Calls that plugins and weapons make on a unit are recorded in tables beside it, keyed by its
 * address. Tests preset the outcome or read the record through state() and researched(). Entries
 * stay until reset(), so a later unit at the same address would find the old ones.
 */
#include "unitseam.h"

#include "player.h"
#include "unit.h"
#include "vornaitempropertyhandler.h"
#include "vornaweapon.h"
#include "vornaweaponproperties.h"

#include <QHash>
#include <QPoint>

#define VN_SEAM __attribute__((weak))

namespace unitseam {

namespace {
QHash<const Unit*, UnitState>& states()
{
    static QHash<const Unit*, UnitState> s;
    return s;
}
QHash<const UnitBase*, VornaItemPropertyHandler*>& handlers()
{
    static QHash<const UnitBase*, VornaItemPropertyHandler*> h;
    return h;
}
} // namespace

UnitState& state(const Unit* unit)
{
    return states()[unit];
}

QList<QPair<Player*, unsigned long>>& researched()
{
    static QList<QPair<Player*, unsigned long>> list;
    return list;
}

void reset()
{
    states().clear();
    qDeleteAll(handlers());
    handlers().clear();
    researched().clear();
}

} // namespace unitseam

VN_SEAM KGamePropertyHandler* UnitBase::weaponDataHandler()
{
    // The reference writes the new handler straight into the table, so later calls return the same
    // one.
    VornaItemPropertyHandler*& h = unitseam::handlers()[this];
    if (!h) {
        h = new VornaItemPropertyHandler(this);
        h->setPolicy(KGamePropertyBase::PolicyLocal, true);
    }
    return h;
}

// The request is recorded before the preset outcome is applied, so refused moves are listed too.
VN_SEAM bool Unit::moveTo(float x, float y, int range, bool attack, bool slowDown)
{
    unitseam::UnitState& s = unitseam::state(this);
    s.moves.append({x, y, range, attack, slowDown});
    if (!s.moveSucceeds) {
        stopMoving();
        return false;
    }
    setMoving(true);
    return true;
}

// Compares the two boxes with a margin of 10: a unit 48 wide at x = 100 ends at 147 and reaches a
// neighbour starting at 157, not at 158.
VN_SEAM bool Unit::isNextTo(Unit* other) const
{
    const float aL = x(), aR = x() + width() - 1, aT = y(), aB = y() + height() - 1;
    const float bL = other->x(), bR = other->x() + other->width() - 1;
    const float bT = other->y(), bB = other->y() + other->height() - 1;
    return aL - 10 <= bR && bL <= aR + 10 && aT - 10 <= bB && bT <= aB + 10;
}

VN_SEAM void Unit::setPluginWork(int pluginType)
{
    unitseam::state(this).pluginWork = pluginType;
    setWork(WorkPlugin);
}

VN_SEAM VornaWeapon* Unit::weapon(unsigned long id) const
{
    for (VornaWeapon* w : unitseam::state(this).weapons) {
        if (w->properties() && w->properties()->weaponId() == id)
            return w;
    }
    return nullptr;
}

VN_SEAM void Player::technologyResearched(ProductionPlugin*, unsigned long id)
{
    unitseam::researched().append(qMakePair(this, id));
}
