/*
 * Extends the order button with a column of text labels and a larger picture taken from the
 * owner's species theme. setUnit() lets the base class take the unit first, then writes all the
 * lines and shows them. After that, slotUnitChanged() rewrites only the lines that can change
 * while the same unit stays on display.
 */
#include "vornaunitview.h"

#include "player.h"
#include "speciestheme.h"
#include "unit.h"
#include "unitproperties.h"
#include "vndebug.h"

#include <KLocalizedString>

#include <QLabel>
#include <QLayout>
#include <QVBoxLayout>

class VornaUnitViewPrivate
{
public:
    QLabel* mName = nullptr;
    QLabel* mHealth = nullptr;
    QLabel* mOwner = nullptr;
    QLabel* mId = nullptr;
    QLabel* mArmor = nullptr;
    QLabel* mShields = nullptr;
    QLabel* mSightRange = nullptr;
};

VornaUnitView::VornaUnitView(QWidget* parent) : VornaOrderButton(parent)
{
    // The base class has a private d of its own, so this one is separate and is freed by this
    // class's destructor.
    d = new VornaUnitViewPrivate;
    auto* column = new QWidget(this);
    auto* columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    // Right of the picture and its health bar.
    layout()->addWidget(column);
    // Holds the addresses of the members, so that one loop can create the labels and store them.
    // The order here is the order on screen, and lines() returns the same one.
    QLabel** labels[] = {&d->mName, &d->mHealth, &d->mOwner, &d->mId, &d->mArmor, &d->mShields, &d->mSightRange};
    for (int i = 0; i < 7; i++) {
        auto* label = new QLabel(column);
        QFont f = label->font();
        f.setPointSize(i < 2 ? 10 : 9);
        label->setFont(f);
        columnLayout->addWidget(label);
        *labels[i] = label;
    }
    setUnit(nullptr);
}

VornaUnitView::~VornaUnitView()
{
    delete d;
}

QList<QLabel*> VornaUnitView::lines() const
{
    return {d->mName, d->mHealth, d->mOwner, d->mId, d->mArmor, d->mShields, d->mSightRange};
}

void VornaUnitView::setUnit(Unit* unit)
{
    // The base class must run first, because the check below compares its stored unit with the one
    // passed in.
    VornaOrderButton::setUnit(unit);
    // A dead unit was reset on the way.
    if (!unit || this->unit() != unit)
        return;
    Player* owner = unit->owner();
    if (!owner) {
        VN_ERROR(220) << "no owner" << endl;
        return;
    }
    if (!owner->speciesTheme()) {
        VN_ERROR(220) << "No speciesTheme" << endl;
        return;
    }
    d->mName->setText(unit->unitProperties() ? unit->unitProperties()->name() : QString());
    d->mOwner->setText(i18n("Player: %1", owner->name()));
    d->mId->setText(i18n("Id: %1", QString::number(unit->id())));
    setChangingLines(unit);
    for (QLabel* l : lines())
        l->show();
}

void VornaUnitView::setChangingLines(Unit* unit)
{
    // A unit without properties shows 0 as its type's value. With 30 shields left of 50, the line
    // reads "Shields: 30 (50)".
    const unsigned long typeShields = unit->unitProperties() ? unit->unitProperties()->shields() : 0;
    d->mHealth->setText(i18n("Health: %1", QString::number(unit->health())));
    d->mArmor->setText(i18n("Armor: %1", QString::number(unit->armor())));
    d->mShields->setText(i18n("Shields: %1 (%2)", QString::number(unit->shields()), QString::number(typeShields)));
    d->mSightRange->setText(i18n("Sight range: %1", QString::number(unit->sightRange())));
}

void VornaUnitView::displayUnitPixmap(unsigned long unitType, const Player* owner)
{
    if (!owner) {
        VN_ERROR(220) << "NULL owner" << endl;
        return;
    }
    // A missing theme and a missing picture end in the same report, and the picture shown before
    // stays.
    QPixmap* big = owner->speciesTheme() ? owner->speciesTheme()->bigOverview(unitType) : nullptr;
    if (!big) {
        vnError(220) << "Cannot find Big Overview for " << unitType << endl;
        return;
    }
    setPixmap(*big);
}

void VornaUnitView::slotUnitChanged(Unit* unit)
{
    // Changes of other units are ignored. Null passes when no unit is shown; it then skips the
    // text lines and goes on to the base class.
    if (unit != this->unit())
        return;
    if (unit)
        setChangingLines(unit);
    VornaOrderButton::slotUnitChanged(unit);
}
