#pragma once
// The bombing and mining plugins keep the id of their order's weapon in the
// document, so a loaded order finds its weapon again.
#include "unit.h"
#include "vndebug.h"
#include "vornaweapon.h"
#include "vornaweaponproperties.h"

#include <QDomElement>

namespace weaponpluginxml {

inline void save(QDomElement& root, const VornaWeapon* weapon)
{
    const VornaWeaponProperties* prop = weapon ? weapon->properties() : nullptr;
    root.setAttribute(QStringLiteral("Weapon"), qulonglong(prop ? prop->weaponId() : 0));
}

// False for an attribute that is not a number; *weapon is null for id 0 or
// a weapon the unit does not have.
inline bool load(const QDomElement& root, Unit* unit, VornaWeapon** weapon)
{
    bool ok = false;
    const unsigned long id = root.attribute(QStringLiteral("Weapon")).toULong(&ok, 10);
    if (!ok)
        return false;
    *weapon = id != 0 && unit ? unit->weapon(id) : nullptr;
    return true;
}

} // namespace weaponpluginxml
