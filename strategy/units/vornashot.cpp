/*
 * Carries the life that all kinds of shot share: set-up, advancing, exploding, saving and loading.
 * Each advance of an active shot first lets the subclass move or explode it, then checks its
 * horizontal velocity against the map borders. Exploding clears the active flag, after which
 * further advances return at once. Damage figures come from the weapon type and are zero for a
 * shot without one, unless a subclass overrides them.
 */
#include "vornashot.h"

#include "player.h"
#include "unitproperties.h"
#include "vndebug.h"
#include "vornacanvas.h"
#include "vornaweaponproperties.h"

#include <QDomElement>
#include <cmath>

VornaShot::VornaShot(Player* owner, VornaCanvas* canvas, const VornaWeaponProperties* properties)
    : VornaItem(owner, properties ? properties->model() : nullptr, canvas), mProperties(properties)
{
    init();
}

VornaShot::VornaShot(Player* owner, VornaCanvas* canvas, VornaModel* model) : VornaItem(owner, model, canvas)
{
    init();
}

VornaShot::VornaShot(Player* owner, VornaCanvas* canvas) : VornaItem(owner, nullptr, canvas)
{
    init();
}

VornaShot::~VornaShot() = default;

// Runs in the constructor bodies, once the base item and mProperties are set. Without an owner or
// a canvas the shot stays inactive and is not set animated.
void VornaShot::init()
{
    setSize(24, 24, 0.5f);
    setVisible(false);
    if (!owner()) {
        VN_ERROR(350) << "NULL owner!" << endl;
        mActive = false;
        return;
    }
    if (!canvas()) {
        VN_ERROR(350) << "NULL canvas" << endl;
        mActive = false;
        return;
    }
    mActive = true;
    setAnimated(true);
}

const QColor* VornaShot::teamColor() const
{
    return owner() ? owner()->teamColor() : nullptr;
}

long VornaShot::damage() const
{
    return mProperties ? long(mProperties->damage()) : 0;
}

float VornaShot::damageRange() const
{
    return mProperties ? mProperties->damageRange() : 0.0f;
}

float VornaShot::fullDamageRange() const
{
    return mProperties ? mProperties->fullDamageRange() : 0.0f;
}

void VornaShot::explode()
{
    mActive = false;
    // The move comes before shotHit(), so the canvas gets the shot at its final point. The default
    // moveToTarget() leaves it where it is.
    moveToTarget();
    setVisible(false);
    setVelocity(0.0f, 0.0f, 0.0f);
    if (canvas())
        canvas()->shotHit(this);
}

void VornaShot::advanceFunction(unsigned int advanceCount)
{
    if (!mActive)
        return;
    advanceMoveInternal(advanceCount);
    // If the shot has just exploded, its velocity is zero and this check returns at once.
    advanceMoveCheck();
}

void VornaShot::advanceFunction2(unsigned int advanceCount)
{
    advanceFunction(advanceCount);
}

void VornaShot::advanceMoveCheck()
{
    if (xVelocity() == 0.0f && yVelocity() == 0.0f)
        return;
    if (!canvas())
        return;
    const float w = float(canvas()->mapWidth() * 48);
    const float h = float(canvas()->mapHeight() * 48);
    // Looks one step ahead, each axis by itself, so a shot meeting a border can still slide along
    // it. On a map 10 cells wide w is 480: at x 470 with x velocity 15 the sum is 485, and only
    // the x velocity is zeroed.
    if (x() + xVelocity() < 0.0f || x() + xVelocity() >= w) {
        setVelocity(0.0f, yVelocity(), zVelocity());
        if (x() < 0.0f || x() >= w)
            VN_ERROR() << "Internal error! xPos is still invalid: " << x() << endl;
    }
    if (y() + yVelocity() < 0.0f || y() + yVelocity() >= h) {
        setVelocity(xVelocity(), 0.0f, zVelocity());
        if (y() < 0.0f || y() >= h)
            VN_ERROR() << "Internal error! yPos is still invalid: " << y() << endl;
    }
}

bool VornaShot::saveAsXML(QDomElement& root)
{
    if (!VornaItem::saveAsXML(root)) {
        VN_ERROR() << "Error saving VornaItem" << endl;
        return false;
    }
    root.setAttribute(QStringLiteral("x"), double(x()));
    root.setAttribute(QStringLiteral("y"), double(y()));
    root.setAttribute(QStringLiteral("z"), double(z()));
    root.setAttribute(QStringLiteral("Rtti"), rtti());
    root.setAttribute(QStringLiteral("Type"), int(type()));
    const UnitProperties* unitProperties = mProperties ? mProperties->unitProperties() : nullptr;
    root.setAttribute(QStringLiteral("Group"), uint(unitProperties ? unitProperties->typeId() : 0));
    root.setAttribute(QStringLiteral("GroupType"), uint(mProperties ? mProperties->weaponId() : 0));
    return true;
}

bool VornaShot::readFloat(const QDomElement& root, const QString& name, float* value)
{
    bool ok = false;
    const float v = root.attribute(name).toFloat(&ok);
    // toFloat() also accepts texts such as nan and inf, so ok alone is not enough. On failure
    // value stays untouched.
    if (!ok || !std::isfinite(v))
        return false;
    *value = v;
    return true;
}

bool VornaShot::loadFromXML(const QDomElement& root)
{
    if (!VornaItem::loadFromXML(root)) {
        VN_ERROR() << "Error loading VornaItem" << endl;
        return false;
    }
    float pos[3];
    const char* names[3] = {"x", "y", "z"};
    for (int i = 0; i < 3; i++) {
        if (!readFloat(root, QLatin1String(names[i]), &pos[i])) {
            VN_ERROR() << "Invalid value for " << names[i] << " tag" << endl;
            return false;
        }
    }
    mActive = true;
    // moveBy() takes a distance: from x 100 to a saved 130 it is 30. All three coordinates have
    // been read by now, so a bad one causes no partial move.
    moveBy(pos[0] - x(), pos[1] - y(), pos[2] - z());
    setAnimated(true);
    return true;
}
