/*
 * Lets a mine arm itself and explode on touch. Each move step asks the canvas collisions whether
 * something overlaps the mine's box; the answer and the activated flag together decide between
 * arming, waiting and exploding. The flag is saved and loaded with the shot, so a mine that was
 * armed stays armed.
 */
#include "vornashotmine.h"

#include "vndebug.h"
#include "vornacanvas.h"
#include "vnitemlist.h"
#include "vornacollisions.h"

#include <QDomElement>

VornaShotMine::VornaShotMine(Player* owner, VornaCanvas* canvas, const VornaWeaponProperties* properties,
                             VnVector3 pos)
    : VornaShot(owner, canvas, properties)
{
    moveBy(pos.x() - x(), pos.y() - y(), pos.z() - z());
    setVisible(true);
}

VornaShotMine::VornaShotMine(Player* owner, VornaCanvas* canvas, const VornaWeaponProperties* properties)
    : VornaShot(owner, canvas, properties)
{
}

VornaShotMine::~VornaShotMine() = default;

bool VornaShotMine::touchesUnit(VornaShot* shot)
{
    VornaCollisions* c = shot->collisions();
    // No collisions object, like no list, counts as untouched.
    if (!c)
        return false;
    VnItemList* list = c->collisionsInRect(shot->boundingRect(), shot, true);
    return list && !list->isEmpty();
}

// Leaves *value alone when the text is neither word, and reports that by returning false.
bool VornaShotMine::readActivated(const QDomElement& root, bool* value)
{
    const QString text = root.attribute(QStringLiteral("Activated"));
    if (text == QLatin1String("true"))
        *value = true;
    else if (text == QLatin1String("false"))
        *value = false;
    else
        return false;
    return true;
}

void VornaShotMine::advanceMoveInternal(unsigned int)
{
    // A mine laid under its own unit is touched but not armed, so nothing happens. Once the unit
    // has left, one untouched step arms it, and the next touch explodes it.
    if (!touchesUnit(this)) {
        mActivated = true;
        return;
    }
    if (mActivated)
        explode();
}

bool VornaShotMine::saveAsXML(QDomElement& root)
{
    if (!VornaShot::saveAsXML(root)) {
        VN_ERROR() << "Error while saving VornaShot" << endl;
        return false;
    }
    root.setAttribute(QStringLiteral("Activated"), mActivated ? QStringLiteral("true") : QStringLiteral("false"));
    return true;
}

bool VornaShotMine::loadFromXML(const QDomElement& root)
{
    if (!VornaShot::loadFromXML(root)) {
        VN_ERROR() << "Error while loading VornaShot" << endl;
        return false;
    }
    // Read into a local first, so a bad tag does not change the flag.
    bool activated = false;
    if (!readActivated(root, &activated)) {
        VN_ERROR() << "Invalid value for Activated tag" << endl;
        return false;
    }
    mActivated = activated;
    setVisible(true);
    return true;
}
