#include "unitbase.h"

#include "player.h"
#include "speciestheme.h"
#include "vornaitempropertyhandler.h"
#include "vornacanvas.h"

#include <QDomElement>

namespace {
void addUnitPropertyNames()
{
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

UnitBase::UnitBase(const UnitProperties* prop, Player* owner, VornaCanvas* canvas)
    : VornaItem(owner, owner && owner->speciesTheme() && prop ? owner->speciesTheme()->unitModel(prop->typeId()) : nullptr,
                canvas),
      mUnitProperties(prop)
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
    mShieldReloadCounter.setEmittingSignal(false);
    mDeletionTimer.setEmittingSignal(false);
    mHealth.setLocal(0);
    mArmor.setLocal(0);
    mShields.setLocal(0);
    mShieldReloadCounter.setLocal(0);
    mSightRange.setLocal(0);
    mWork.setLocal(WorkIdle);
    mAdvanceWork.setLocal(WorkIdle);
    mDeletionTimer.setLocal(0);
    if (prop)
        setSize(int(prop->unitWidth()), int(prop->unitHeight()), prop->unitDepth());
}

UnitBase::~UnitBase()
{
    dataHandler()->clear();
}

const QColor* UnitBase::teamColor() const
{
    return owner() ? owner()->teamColor() : nullptr;
}

void UnitBase::setWork(int work)
{
    mWork.setLocal(work);
    setAdvanceWork(work);
}

void UnitBase::setAdvanceWork(int work)
{
    if (work == mAdvanceWork.value())
        return;
    mAdvanceWork.setLocal(work);
    if (canvas())
        canvas()->addToWorkChanged(this);
}

void UnitBase::setHealth(unsigned long health)
{
    const unsigned long full = mUnitProperties ? mUnitProperties->health() : health;
    mHealth.setLocal(std::min(health, full));
}

bool UnitBase::saveAsXML(QDomElement& root)
{
    if (!VornaItem::saveAsXML(root))
        return false;
    root.setAttribute(QStringLiteral("Rtti"), rtti());
    root.setAttribute(QStringLiteral("Type"), qulonglong(type()));
    root.setAttribute(QStringLiteral("x"), double(x()));
    root.setAttribute(QStringLiteral("y"), double(y()));
    root.setAttribute(QStringLiteral("z"), double(z()));
    root.setAttribute(QStringLiteral("Rotation"), double(rotation()));
    return true;
}

bool UnitBase::loadFromXML(const QDomElement& root)
{
    if (!VornaItem::loadFromXML(root))
        return false;
    bool ok = false;
    const float r = root.attribute(QStringLiteral("Rotation")).toFloat(&ok);
    if (ok)
        setRotation(r);
    return true;
}
