/*
 * Holds an ordered list of units and keeps their selection marks in step with it. add() and
 * remove() are the silent building blocks; the calls built on them emit one signal after the whole
 * change. The list holds no unit twice, and its first entry is the leader, so order matters when
 * it is copied, saved or loaded. The units are not owned. Deactivating takes the marks off but
 * keeps the list, so that activating can bring them back.
 */
#include "vnselection.h"

#include "harvesterproperties.h"
#include "pluginproperties.h"
#include "unit.h"
#include "unitproperties.h"
#include "vndebug.h"
#include "vorna.h"

#include <QDomDocument>
#include <QDomElement>
#include <QDomNodeList>

VnSelection::VnSelection(QObject* parent) : QObject(parent)
{
}

VnSelection::~VnSelection() = default;

void VnSelection::add(Unit* unit)
{
    if (!unit) {
        vnError() << "[" << Q_FUNC_INFO << "] " << "NULL unit" << endl;
        return;
    }
    // Dead units and duplicates are refused silently; the rest of the class relies on each unit
    // being listed once.
    if (unit->health() == 0 || mUnits.contains(unit))
        return;
    mUnits.append(unit);
    unit->select(false);
}

bool VnSelection::remove(Unit* unit)
{
    if (!unit) {
        vnError() << "[" << Q_FUNC_INFO << "] " << "NULL unit" << endl;
        return false;
    }
    const bool listed = mUnits.removeAll(unit) > 0;
    unit->unselect();
    return listed;
}

void VnSelection::selectUnit(Unit* unit, bool replace)
{
    if (!unit)
        vnError() << "[" << Q_FUNC_INFO << "] " << "NULL unit" << endl;
    // Cleared without a signal, because the one below covers both steps. That one is sent even if
    // add() refuses the unit, so listeners may see an empty selection.
    if (replace)
        clear(false);
    add(unit);
    Q_EMIT signalSelectionChanged(this);
}

// The list is taken by value on purpose: activate() passes mUnits itself, and clear() would empty
// a reference before the loop could add anything back. An empty list changes nothing, even with
// replace set.
void VnSelection::selectUnits(QList<Unit*> list, bool replace)
{
    if (list.isEmpty())
        return;
    if (list.count() == 1) {
        selectUnit(list.first(), replace);
        return;
    }
    if (replace)
        clear(false);
    for (Unit* u : list)
        add(u);
    Q_EMIT signalSelectionChanged(this);
}

void VnSelection::unselectUnit(Unit* unit)
{
    // A unit that was not listed loses its mark but causes no signal, as the content stayed the
    // same.
    if (remove(unit))
        Q_EMIT signalSelectionChanged(this);
}

void VnSelection::clear(bool emitSignal)
{
    if (mUnits.isEmpty())
        return;
    // remove() edits the list, so walk a copy.
    const QList<Unit*> units = mUnits;
    for (Unit* u : units)
        remove(u);
    mUnits.clear();
    if (emitSignal)
        Q_EMIT signalSelectionChanged(this);
}

void VnSelection::copy(VnSelection* other, bool replace)
{
    if (replace)
        clear(false);
    if (!other)
        return;
    for (Unit* u : other->mUnits)
        add(u);
    Q_EMIT signalSelectionChanged(this);
}

void VnSelection::activate(bool on)
{
    if (mActivated == on)
        return;
    mActivated = on;
    if (on) {
        // Re-adding drops the units that died while the view was inactive.
        selectUnits(mUnits, true);
    } else {
        for (Unit* u : mUnits)
            u->unselect();
        Q_EMIT signalSelectionChanged(this);
    }
}

bool VnSelection::containsMobileUnit() const
{
    for (Unit* u : mUnits) {
        if (u->isMobile())
            return true;
    }
    return false;
}

static const HarvesterProperties* harvesterOf(const Unit* u)
{
    const UnitProperties* prop = u->unitProperties();
    if (!prop)
        return nullptr;
    // The cast relies on the Harvester key returning that type; a null result stays null, and the
    // callers test for it.
    return static_cast<const HarvesterProperties*>(prop->properties(PluginProperties::Harvester));
}

bool VnSelection::containsMineralHarvester() const
{
    for (Unit* u : mUnits) {
        const HarvesterProperties* h = harvesterOf(u);
        if (h && h->canMineMinerals())
            return true;
    }
    return false;
}

bool VnSelection::containsOilHarvester() const
{
    for (Unit* u : mUnits) {
        const HarvesterProperties* h = harvesterOf(u);
        if (h && h->canMineOil())
            return true;
    }
    return false;
}

bool VnSelection::containsShooter() const
{
    for (Unit* u : mUnits) {
        const UnitProperties* prop = u->unitProperties();
        if (prop && (prop->canShootAtAirUnits() || prop->canShootAtLandUnits()))
            return true;
    }
    return false;
}

// One unit with the right kind of weapon is enough. Flying targets need an air weapon, others a
// land weapon; range and ownership are not looked at.
bool VnSelection::canAttackUnit(Unit* target) const
{
    if (!target)
        return false;
    const bool flying = target->isFlying();
    for (Unit* u : mUnits) {
        const UnitProperties* prop = u->unitProperties();
        if (!prop)
            continue;
        if (flying ? prop->canShootAtAirUnits() : prop->canShootAtLandUnits())
            return true;
    }
    return false;
}

// Writes ids in list order, so the leader comes first again after loading. Units 4 and 9 become
// two Unit elements with the Ids "4" and "9" inside one Units element.
void VnSelection::saveAsXML(QDomElement& root)
{
    QDomDocument doc = root.ownerDocument();
    QDomElement units = doc.createElement(QStringLiteral("Units"));
    for (Unit* u : mUnits) {
        QDomElement e = doc.createElement(QStringLiteral("Unit"));
        e.setAttribute(QStringLiteral("Id"), QString::number(quint64(u->id())));
        units.appendChild(e);
    }
    root.appendChild(units);
}

// Adds to the current list without clearing it. The units themselves must be loaded before this
// runs, since each id is looked up in the running game; an entry that cannot be resolved is logged
// and skipped, and the others still load.
void VnSelection::loadFromXML(const QDomElement& root, bool activate)
{
    const QDomElement units = root.namedItem(QStringLiteral("Units")).toElement();
    if (units.isNull()) {
        vnError(260) << "[" << Q_FUNC_INFO << "] " << "no units" << endl;
        return;
    }
    const QDomNodeList list = units.elementsByTagName(QStringLiteral("Unit"));
    for (int i = 0; i < list.count(); i++) {
        const QDomElement e = list.item(i).toElement();
        if (!e.hasAttribute(QStringLiteral("Id"))) {
            vnError(260) << "[" << Q_FUNC_INFO << "] " << "missing attribute: Id for Unit " << i << endl;
            continue;
        }
        bool ok = false;
        const unsigned long id = e.attribute(QStringLiteral("Id")).toULong(&ok);
        if (!ok) {
            vnError(260) << "[" << Q_FUNC_INFO << "] " << "Invalid Id number for Unit " << i << endl;
            continue;
        }
        Unit* u = Vorna::mVorna ? Vorna::mVorna->findUnit(id, nullptr) : nullptr;
        if (!u) {
            vnError(260) << "Unit " << id << " doesn't exist" << endl;
            continue;
        }
        // The same conditions as in add(), which is not called here because it would mark the unit
        // even when activate is false.
        if (u->health() == 0 || mUnits.contains(u))
            continue;
        mUnits.append(u);
        if (activate)
            u->select(false);
    }
    if (activate)
        Q_EMIT signalSelectionChanged(this);
}

void VnSelection::slotSelectSingleUnit(Unit* unit)
{
    selectUnit(unit, true);
}

void VnSelection::slotRemoveItem(VornaItem* item)
{
    if (!item) {
        VN_NULL_POINTER(item);
        return;
    }
    // Shots reach this slot too, so compare as items rather than cast.
    for (int i = 0; i < mUnits.count(); i++) {
        if (static_cast<VornaItem*>(mUnits.at(i)) == item) {
            mUnits.removeAt(i);
            // Stopping at the first match is enough, as no unit is listed twice.
            return;
        }
    }
}
