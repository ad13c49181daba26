/*
 * Builds a unit's common state as properties registered under fixed ids in the item's data
 * handler, then changes, saves and restores it. The weapons get a second handler, created on first
 * request. A work change goes through setWork to setAdvanceWork, which queues the unit on the
 * canvas. The XML pair adds type attributes and weapon data to what VornaItem stores, while
 * saveScenario writes the registered properties one by one.
 */
#include "unitbase.h"

#include "player.h"
#include "speciestheme.h"
#include "vornaitempropertyhandler.h"
#include "vornacanvas.h"

#include "vndebug.h"
#include "vornacustompropertyxml.h"

#include <QDomElement>
#include <algorithm>
#include <libkdegamesprivate/kgame/kgamepropertyhandler.h>

namespace {
void addUnitPropertyNames()
{
    // The names go into a table shared by all units, so only the first unit constructed has to
    // fill it.
    static bool done = false;
    if (done)
        return;
    done = true;
    VornaItemProperties::addPropertyId(UnitBase::IdHealth, QStringLiteral("Health"));
    VornaItemProperties::addPropertyId(UnitBase::IdArmor, QStringLiteral("Armor"));
    VornaItemProperties::addPropertyId(UnitBase::IdShields, QStringLiteral("Shields"));
    VornaItemProperties::addPropertyId(UnitBase::IdSightRange, QStringLiteral("SightRange"));
    VornaItemProperties::addPropertyId(UnitBase::IdWork, QStringLiteral("Work"));
    VornaItemProperties::addPropertyId(UnitBase::IdAdvanceWork, QStringLiteral("AdvanceWork"));
    VornaItemProperties::addPropertyId(UnitBase::IdDeletionTimer, QStringLiteral("DeletionTimer"));
    VornaItemProperties::addPropertyId(UnitBase::IdShieldReloadCounter, QStringLiteral("ShieldReloadCounter"));
}
} // namespace

// The base class is built before mUnitProperties is set, so the model lookup has to use the prop
// argument. Without an owner, theme or type the model is null.
UnitBase::UnitBase(const UnitProperties* prop, Player* owner, VornaCanvas* canvas)
    : VornaItem(owner, owner && owner->speciesTheme() && prop ? owner->speciesTheme()->unitModel(prop->typeId()) : nullptr,
                canvas),
      mUnitProperties(prop), mOwnerIO(owner)
{
    addUnitPropertyNames();
    registerData(&mHealth, IdHealth);
    registerData(&mArmor, IdArmor);
    registerData(&mShields, IdShields);
    registerData(&mShieldReloadCounter, IdShieldReloadCounter);
    registerData(&mSightRange, IdSightRange);
    registerData(&mWork, IdWork);
    registerData(&mAdvanceWork, IdAdvanceWork);
    registerData(&mDeletionTimer, IdDeletionTimer);
    // These two are counters that step in small amounts, so their changes raise no signal.
    mShieldReloadCounter.setEmittingSignal(false);
    mDeletionTimer.setEmittingSignal(false);
    mHealth.setLocal(0);
    mArmor.setLocal(0);
    mShields.setLocal(0);
    mShieldReloadCounter.setLocal(0);
    mSightRange.setLocal(0);
    // Written directly, not through setWork, so that construction does not queue the unit on the
    // canvas.
    mWork.setLocal(WorkIdle);
    mAdvanceWork.setLocal(WorkIdle);
    mDeletionTimer.setLocal(0);
    if (prop)
        setSize(int(prop->unitWidth()), int(prop->unitHeight()), prop->unitDepth());
}

// The weapon handler belongs to the unit and is emptied before it is deleted.
UnitBase::~UnitBase()
{
    if (mWeaponDataHandler) {
        mWeaponDataHandler->clear();
        delete mWeaponDataHandler;
    }
    // The properties are members and are destroyed after this body but before the VornaItem base,
    // so they are taken out of the handler while they still exist.
    dataHandler()->clear();
}

SpeciesTheme* UnitBase::speciesTheme() const
{
    if (!owner()) {
        VN_WARNING() << "NULL owner" << endl;
        return nullptr;
    }
    return owner()->speciesTheme();
}

KGamePropertyHandler* UnitBase::weaponDataHandler()
{
    if (!mWeaponDataHandler) {
        mWeaponDataHandler = new VornaItemPropertyHandler(this);
        mWeaponDataHandler->setPolicy(KGamePropertyBase::PolicyLocal, true);
    }
    return mWeaponDataHandler;
}

// Adds one shield point once the counter has passed 9. With by = 1, ten calls raise it from 0 to
// 10 and the eleventh adds the point and restarts at 0; that call's own by is not counted. At full
// shields the counter still restarts, but no point is added.
void UnitBase::reloadShields(int by)
{
    if (mShieldReloadCounter.value() <= 9) {
        mShieldReloadCounter.setLocal(mShieldReloadCounter.value() + (unsigned long)by);
        return;
    }
    if (mUnitProperties && mShields.value() < mUnitProperties->shields())
        mShields.setLocal(mShields.value() + 1);
    mShieldReloadCounter.setLocal(0);
}

const QColor* UnitBase::teamColor() const
{
    return owner() ? owner()->teamColor() : nullptr;
}

void UnitBase::setWork(int work)
{
    mWork.setLocal(work);
    // A virtual call, so a subclass override also sees changes made through setWork.
    setAdvanceWork(work);
}

void UnitBase::setAdvanceWork(int work)
{
    // The comparison needs the old value, so it must come before the write below. Setting the same
    // work again queues nothing, and neither does a unit without a canvas.
    if (work != mAdvanceWork.value() && canvas())
        canvas()->addToWorkChanged(this);
    mAdvanceWork.setLocal(work);
}

void UnitBase::setHealth(unsigned long health)
{
    mHealth.setLocal(health);
}

bool UnitBase::saveAsXML(QDomElement& root)
{
    if (!VornaItem::saveAsXML(root))
        return false;
    root.setAttribute(QStringLiteral("Rtti"), rtti());
    root.setAttribute(QStringLiteral("Type"), qulonglong(type()));
    root.setAttribute(QStringLiteral("Group"), 0);
    root.setAttribute(QStringLiteral("GroupType"), 0);
    // Tested through the member, because weaponDataHandler() would create a handler just to save
    // it empty.
    if (mWeaponDataHandler) {
        QDomElement handler = root.ownerDocument().createElement(QStringLiteral("WeaponDataHandler"));
        VornaCustomPropertyXML propertyXML;
        if (!propertyXML.saveAsXML(handler, mWeaponDataHandler)) {
            VN_ERROR() << "Unable to save weapon datahandler of unit " << id() << endl;
            return false;
        }
        root.appendChild(handler);
    }
    return true;
}

bool UnitBase::loadFromXML(const QDomElement& root)
{
    if (!VornaItem::loadFromXML(root))
        return false;
    if (root.isNull()) {
        VN_ERROR() << "NULL root node" << endl;
        return false;
    }
    const QDomElement handler = root.namedItem(QStringLiteral("WeaponDataHandler")).toElement();
    // Units saved without a weapon handler have no such element, so its absence counts as success.
    if (handler.isNull())
        return true;
    VornaCustomPropertyXML propertyXML;
    // The getter creates the handler if needed, giving the loaded values somewhere to go.
    if (!propertyXML.loadFromXML(handler, weaponDataHandler())) {
        VN_ERROR(260) << "unable to load unit weapon data handler (unit=" << id() << ")"
                     << endl;
        return false;
    }
    return true;
}

bool UnitBase::saveScenario(QDomElement& root)
{
    bool ok = true;
    const auto& dict = dataHandler()->dict();
    // Ascending ids, so that scenario files compare between runs.
    QList<int> ids = dict.uniqueKeys();
    std::sort(ids.begin(), ids.end());
    for (int propertyId : ids) {
        KGamePropertyBase* prop = dict.value(propertyId);
        const QString value = dataHandler()->propertyValue(prop);
        // One unsavable property does not stop the rest: it is skipped and the result becomes
        // false. An empty but non-null string is still written.
        if (value.isNull()) {
            VN_WARNING() << "Cannot save property " << propertyId << "="
                        << dataHandler()->propertyName(propertyId) << " to XML" << endl;
            ok = false;
            continue;
        }
        QDomElement e = root.ownerDocument().createElement(QStringLiteral("Property"));
        e.setAttribute(QStringLiteral("Id"), QString::number(propertyId));
        e.setAttribute(QStringLiteral("Value"), value);
        root.appendChild(e);
    }
    return ok;
}
