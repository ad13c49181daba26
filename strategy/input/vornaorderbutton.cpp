/*
 * Shows one of three things on a picture button, namely a unit with its health, an action or a
 * ground texture, and turns clicks into the matching signal. setUnit(), setAction() and
 * setGround() switch mType, and the click handlers and the production getters go by it. A shown
 * unit is followed through its owner's signalUnitChanged, which is connected in setUnit() and
 * dropped in unset(). For an action, advanceProduction() paints the progress into the picture,
 * starting each time from the action's own pixmap.
 */
#include "vornaorderbutton.h"

#include "player.h"
#include "speciestheme.h"
#include "unit.h"
#include "unitaction.h"
#include "unitproperties.h"
#include "vnaction.h"
#include "vnbutton.h"
#include "vndebug.h"
#include "vnimageeffects.h"
#include "vnprogress.h"
#include "vntooltip.h"
#include "vornagroundtheme.h"

#include <QHBoxLayout>
#include <QPainter>

#include <algorithm>

class VornaOrderButtonPrivate
{
public:
    VnToolTip* mTip = nullptr;
};

VornaOrderButton::VornaOrderButton(QWidget* parent) : QWidget(parent)
{
    qRegisterMetaType<VnSpecificAction>();
    d = new VornaOrderButtonPrivate;
    // Subclasses add their own widgets to this layout, right of the picture.
    auto* topLayout = new QHBoxLayout(this);
    topLayout->setContentsMargins(0, 0, 0, 0);

    auto* inner = new QWidget(this);
    auto* innerLayout = new QHBoxLayout(inner);
    innerLayout->setContentsMargins(0, 0, 0, 0);
    topLayout->addWidget(inner);

    mPixmapButton = new VnButton(inner);
    mPixmapButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(mPixmapButton, &VnButton::clicked, this, &VornaOrderButton::slotClicked);
    connect(mPixmapButton, &VnButton::rightClicked, this, &VornaOrderButton::slotRightClicked);
    innerLayout->addWidget(mPixmapButton);

    mHealthBar = new VnProgress(inner);
    mHealthBar->setOrientation(Qt::Vertical);
    mHealthBar->setTextVisible(false);
    mHealthBar->setFixedWidth(10);
    // The bar counts in percent; slotUnitChanged() scales the health to this range.
    mHealthBar->setRange(0, 100);
    mHealthBar->setValue(0);
    innerLayout->addWidget(mHealthBar);

    d->mTip = new VnToolTip(this);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
}

VornaOrderButton::~VornaOrderButton()
{
    // Has to go before d, which holds the only pointer to it here.
    delete d->mTip;
    delete d;
}

VnToolTip* VornaOrderButton::toolTip() const
{
    return d->mTip;
}

void VornaOrderButton::setUnit(Unit* unit)
{
    // Null is the way to empty the button; slotUnitChanged() uses it too when the unit dies.
    if (!unit) {
        unset();
        hide();
        return;
    }
    // The connection belongs to the owner, not the unit. Moving to another unit of the same owner
    // keeps it; another owner's signals have to be cut off first.
    if (mUnit && mUnit->owner() && mUnit->owner() != unit->owner())
        disconnect(mUnit->owner(), nullptr, this, nullptr);
    mUnit = unit;
    mType = ShowUnit;
    displayUnitPixmap(unit);
    if (unit->owner()) {
        // The slot ignores the owner's other units, so one connection per
        // owner is enough.
        connect(unit->owner(), &Player::signalUnitChanged, this, &VornaOrderButton::slotUnitChanged,
                Qt::UniqueConnection);
    }
    // Called by hand to fill the bar at once, as the owner signals just later changes. For a unit
    // with health 0 it calls setUnit(nullptr), which clears mUnit.
    slotUnitChanged(unit);
    if (!mUnit)
        return;   // the unit was dead and the button is hidden
    show();
    mHealthBar->show();
    setProductionCount(0);
    setGrayOut(false);
}

void VornaOrderButton::unset()
{
    // The owner is reached through mUnit, so the disconnect must come before the pointer is
    // cleared.
    if (mUnit && mUnit->owner())
        disconnect(mUnit->owner(), nullptr, this, nullptr);
    mUnit = nullptr;
    mGroundTexture = 0;
    mAction.reset();
    mType = ShowNothing;
}

void VornaOrderButton::setAction(const VnSpecificAction& action)
{
    // unset() also resets mAction, so it has to run before the new action is stored. Production
    // count and graying stay as they are here, unlike in setUnit() and setGround(), and are left
    // to the caller.
    if (mUnit)
        unset();
    mType = ShowAction;
    mAction = action;
    if (action.action() && action.action()->pixmap()) {
        setPixmap(*action.action()->pixmap());
        mHealthBar->hide();
        show();
    } else {
        VN_ERROR(220) << "NULL pixmap for action "
                     << (action.action() ? action.action()->id() : QString()) << endl;
    }
}

void VornaOrderButton::setGround(unsigned int texture, VornaGroundTheme* theme)
{
    if (mUnit)
        unset();
    if (!theme) {
        VN_NULL_POINTER(theme);
        return;
    }
    mGroundTexture = texture;
    // Set after the theme check: without a theme the button doesn't become a ground button.
    mType = ShowGround;
    setPixmap(theme->pixmap(texture));
    mHealthBar->hide();
    show();
    setProductionCount(0);
    setGrayOut(false);
}

void VornaOrderButton::setPixmap(const QPixmap& pixmap)
{
    mPixmapButton->setPixmap(pixmap);
    mPixmapButton->show();
}

void VornaOrderButton::displayUnitPixmap(Unit* unit)
{
    if (!unit) {
        VN_ERROR(220) << "NULL unit" << endl;
        return;
    }
    displayUnitPixmap(unit->type(), unit->owner());
}

// Needs just a type and an owner, since the picture comes from the owner's theme. When it is
// missing, the button keeps its former picture.
void VornaOrderButton::displayUnitPixmap(unsigned long unitType, const Player* owner)
{
    if (!owner) {
        VN_ERROR(220) << "NULL owner" << endl;
        return;
    }
    QPixmap* small = owner->speciesTheme() ? owner->speciesTheme()->smallOverview(unitType) : nullptr;
    if (!small) {
        VN_ERROR(220) << "Cannot find small overview for " << unitType << endl;
        return;
    }
    setPixmap(*small);
}

void VornaOrderButton::slotUnitChanged(Unit* unit)
{
    // The owner reports its other units here as well. If the button shows no unit, a null argument
    // passes this test, which is why null is checked next.
    if (unit != mUnit)
        return;
    if (!unit) {
        VN_ERROR(220) << "NULL unit" << endl;
        return;
    }
    if (unit->health() == 0) {
        setUnit(nullptr);
        return;
    }
    const unsigned long full = unit->unitProperties() ? unit->unitProperties()->health() : 0;
    if (unit->health() > full)
        vnWarning(220) << "[" << __FILE__ << ":" << __LINE__ << "] " << "health > possible health" << endl;
    // A type without health would divide by zero; its bar stays empty.
    const int value = full == 0 ? 0 : int(double(unit->health()) * 100.0 / double(full));
    mHealthBar->setValue(std::min(value, mHealthBar->maximum()));
}

void VornaOrderButton::slotClicked()
{
    switch (mType) {
    case ShowNothing:
        vnWarning(220) << "Invalid type \"ShowNothing\"" << endl;
        break;
    case ShowUnit:
        if (!mUnit) {
            vnError(220) << "[" << __FILE__ << ":" << __LINE__ << "] " << "NULL unit" << endl;
            break;
        }
        Q_EMIT signalSelectUnit(mUnit);
        break;
    case ShowAction:
        Q_EMIT signalAction(mAction);
        break;
    case ShowGround:
        Q_EMIT signalPlaceGround(mGroundTexture);
        break;
    default:
        vnError(220) << "Unknown type " << int(mType) << endl;
        break;
    }
}

void VornaOrderButton::slotRightClicked()
{
    // Only a shown action from the production range can be cancelled; right-clicks on units,
    // ground and other actions do nothing.
    if (mType != ShowAction || mAction.type() < ActionProduceBegin || mAction.type() > ActionProduceEnd)
        return;
    // The copy keeps the production id and unit, so the cancel order names the same item the
    // button starts.
    VnSpecificAction cancel = mAction;
    switch (mAction.type()) {
    case ActionStartUnitProduction:
        cancel.setType(ActionCancelUnitProduction);
        break;
    case ActionStartTechResearch:
        cancel.setType(ActionCancelTechResearch);
        break;
    default:
        VN_ERROR(220) << "Produce action, but invalid actionType: " << mAction.type()
                     << endl;
        return;
    }
    Q_EMIT signalAction(cancel);
}

// Takes the share done, from 0 to 100. The button starts out all bright, and the plain picture
// returns clockwise from the top as production goes on.
void VornaOrderButton::advanceProduction(double percentage)
{
    if (!mAction.isValid()) {
        VN_ERROR(220) << "No action set" << endl;
        return;
    }
    if (!mAction.unit() || !mAction.unit()->owner()) {
        VN_ERROR(220) << "NULL owner" << endl;
        return;
    }
    if (mAction.productionId() == 0) {
        VN_ERROR(220) << "invalid production id: " << mAction.productionId() << endl;
        return;
    }
    if (!mAction.action() || !mAction.action()->pixmap()) {
        VN_ERROR(220) << "NULL pixmap for action "
                     << (mAction.action() ? mAction.action()->id() : QString()) << endl;
        return;
    }
    const QPixmap* picture = mAction.action()->pixmap();
    if (percentage == 100.0) {
        setPixmap(*picture);
        return;
    }
    // Works on a copy of the action's picture, so repeated calls don't brighten the picture
    // further and further.
    QImage plain = picture->toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Converted again because the masking below needs an alpha channel in the bright copy.
    QImage bright = VnImageEffects::intensity(plain, 1.4).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Opaque where the bright copy covers; the finished sector is cleared,
    // so the plain picture shows through there.
    {
        QImage mask(plain.size(), QImage::Format_ARGB32_Premultiplied);
        mask.fill(Qt::black);
        QPainter mp(&mask);
        mp.setRenderHint(QPainter::Antialiasing, false);
        // Clear erases to transparent whatever the brush color; the brush just makes the pie
        // filled.
        mp.setCompositionMode(QPainter::CompositionMode_Clear);
        mp.setPen(Qt::NoPen);
        mp.setBrush(Qt::black);
        const int w = plain.width();
        const int h = plain.height();
        // Qt measures angles in sixteenths of a degree, so 5760 is a full circle, and a negative
        // span runs clockwise. 25 percent gives -1440, a quarter turn from the top to the right.
        const int span = int(-5760.0 * percentage / 100.0);
        // The square is centered on the picture, and its circle reaches past the corners. For 50 x
        // 40 it starts at (-20, -25) with side 90: center (25, 20), radius 45, while a corner is
        // about 32 away.
        mp.drawPie(QRect(-h / 2, -w / 2, w + h, w + h), 90 * 16, span);
        mp.end();
        QPainter bp(&bright);
        // DestinationIn keeps the bright pixels where the mask is opaque and clears the others.
        // The painter ends with this block, before the bright copy is drawn itself.
        bp.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        bp.drawImage(0, 0, mask);
    }
    QPainter p(&plain);
    p.drawImage(0, 0, bright);
    p.end();
    setPixmap(QPixmap::fromImage(plain));
}

void VornaOrderButton::setProductionCount(int count)
{
    mPixmapButton->setProductionCount(count);
}

void VornaOrderButton::setGrayOut(bool grayOut)
{
    mPixmapButton->setGrayOut(grayOut);
}

// 0 stands for no production, which is what a unit or ground button reports. Testing mType matters
// because setUnit() doesn't reset an action set earlier.
unsigned long VornaOrderButton::productionId() const
{
    return mType == ShowAction ? mAction.productionId() : 0;
}

int VornaOrderButton::productionType() const
{
    return mType == ShowAction ? mAction.productionType() : 0;
}

Player* VornaOrderButton::productionOwner() const
{
    return mType == ShowAction ? mAction.owner() : nullptr;
}
