/*
 * Answers the tooltip events of one order button with text made on the spot. The event filter
 * passes the mouse position to tipText(), which handles the health bar itself and leaves the rest
 * to mainTip(). That method chooses the text by what the button currently shows: a unit, an action
 * or a ground texture. A null string travels back through these calls as the sign that no tooltip
 * should appear.
 */
#include "vntooltip.h"

#include "player.h"
#include "speciestheme.h"
#include "unit.h"
#include "unitaction.h"
#include "unitproperties.h"
#include "upgradeproperties.h"
#include "vnaction.h"
#include "vndebug.h"
#include "vnprogress.h"
#include "vornaorderbutton.h"

#include <KLocalizedString>

#include <QHelpEvent>
#include <QToolTip>

// The button is also the QObject parent, so it deletes this object along with itself and mButton
// does not outlive it.
VnToolTip::VnToolTip(VornaOrderButton* button) : QObject(button), mButton(button)
{
    button->installEventFilter(this);
}

VnToolTip::~VnToolTip() = default;

bool VnToolTip::eventFilter(QObject* watched, QEvent* e)
{
    if (watched != mButton || e->type() != QEvent::ToolTip)
        return false;
    auto* help = static_cast<QHelpEvent*>(e);
    const QString text = tipText(help->pos());
    // Hiding matters when a tooltip is still open from an earlier event and the button now has
    // nothing to tell.
    if (text.isNull())
        QToolTip::hideText();
    else
        QToolTip::showText(help->globalPos(), text, mButton, mButton->rect());
    // Returning true ends the event here, so the button's own tooltip handling does not run as
    // well.
    return true;
}

QString VnToolTip::tipText(const QPoint& pos) const
{
    if (mButton->type() == VornaOrderButton::ShowUnit) {
        QWidget* w = mButton->childAt(pos);
        Unit* u = mButton->unit();
        // The position is relative to the button, which is what childAt() expects. Anywhere but on
        // the health bar the tip falls through to the plain one without health.
        if (w && w == mButton->healthBar() && u) {
            return i18n("%1\nId: %2\nHealth: %3\n", u->unitProperties() ? u->unitProperties()->name() : QString(),
                        QString::number(u->id()), QString::number(u->health()));
        }
    }
    return mainTip();
}

static QString costText(const QString& name, unsigned long minerals, unsigned long oil)
{
    return i18n("%1\nMinerals: %2\nOil: %3", name, QString::number(minerals), QString::number(oil));
}

static QString unitTypeTip(Player* owner, unsigned long type)
{
    // A missing owner, theme or unit type gives a null string, which means no tooltip.
    if (!owner || !owner->speciesTheme())
        return QString();
    const UnitProperties* prop = owner->speciesTheme()->unitProperties(type);
    if (!prop)
        return QString();
    return costText(prop->name(), prop->mineralCost(), prop->oilCost());
}

QString VnToolTip::mainTip() const
{
    switch (mButton->type()) {
    case VornaOrderButton::ShowNothing:
        return QString();
    case VornaOrderButton::ShowUnit: {
        Unit* u = mButton->unit();
        if (!u) {
            VN_WARNING(220) << "type is ShowUnit, but NULL unit" << endl;
            return QString();
        }
        return i18n("%1\nId: %2", u->unitProperties() ? u->unitProperties()->name() : QString(), QString::number(u->id()));
    }
    case VornaOrderButton::ShowAction: {
        const VnSpecificAction& action = mButton->action();
        // Production actions form one contiguous range of the enum, so a new one must lie between
        // these two bounds to get a cost tip. The button, not the action, supplies owner, type and
        // id here.
        if (action.type() >= ActionProduceBegin && action.type() <= ActionProduceEnd) {
            Player* owner = mButton->productionOwner();
            switch (mButton->productionType()) {
            case VnSpecificAction::ProduceUnit:
                return unitTypeTip(owner, mButton->productionId());
            case VnSpecificAction::ProduceTech: {
                if (!owner || !owner->speciesTheme())
                    return QString();
                const UpgradeProperties* tech = owner->speciesTheme()->technology(mButton->productionId());
                if (!tech)
                    return QString();
                return costText(tech->upgradeName(), tech->mineralCost(), tech->oilCost());
            }
            default:
                VN_WARNING(220) << "Invalid productiontype when producing!" << endl;
                return QString();
            }
        }
        // Placing reads owner and id from the action itself, unlike the production branch above.
        if (action.type() == ActionPlace)
            return unitTypeTip(action.owner(), action.productionId());
        return action.action() ? action.action()->text() : QString();
    }
    case VornaOrderButton::ShowGround:
        return i18n("Texturenumber: %1", QString::number(mButton->groundTexture()));
    }
    return QString();
}
