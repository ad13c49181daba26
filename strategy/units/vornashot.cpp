#include "vornashot.h"

#include "player.h"
#include "vornacanvas.h"
#include "vornaweaponproperties.h"

#include <QDomElement>

VornaShot::VornaShot(Player* owner, VornaCanvas* canvas, VornaModel* model, const VornaWeaponProperties* prop)
    : VornaItem(owner, model, canvas), mProp(prop)
{
}

VornaShot::~VornaShot() = default;

const QColor* VornaShot::teamColor() const
{
    return owner() ? owner()->teamColor() : nullptr;
}

void VornaShot::setActive(bool active)
{
    mActive = active;
    setVisible(active);
}

long VornaShot::damage() const
{
    return mProp ? long(mProp->damage()) : 0;
}

float VornaShot::damageRange() const
{
    return mProp ? mProp->damageRange() : 0.0f;
}

float VornaShot::fullDamageRange() const
{
    return mProp ? mProp->fullDamageRange() : 0.0f;
}

void VornaShot::explode()
{
    setActive(false);
    setVelocity(0.0f, 0.0f, 0.0f);
    if (canvas())
        canvas()->shotHit(this);
}

void VornaShot::advanceMoveInternal(unsigned int)
{
}

bool VornaShot::saveAsXML(QDomElement& root)
{
    if (!VornaItem::saveAsXML(root))
        return false;
    root.setAttribute(QStringLiteral("Type"), type());
    root.setAttribute(QStringLiteral("x"), double(x()));
    root.setAttribute(QStringLiteral("y"), double(y()));
    root.setAttribute(QStringLiteral("z"), double(z()));
    return true;
}
