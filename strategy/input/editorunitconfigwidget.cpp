/*
 * Shows the selected unit's name and id and lets its health and construction step be edited.
 * display() copies the unit's data into the widgets and remembers its id. A later change of either
 * input is announced through signalUpdateUnit, which carries no data. updateUnit() then reads the
 * inputs back into the unit it is given and compares the ids first, so display() has to come
 * before it for the same unit.
 */
#include "editorunitconfigwidget.h"

#include "unit.h"
#include "unitproperties.h"
#include "vndebug.h"
#include "vnintnuminput.h"
#include "vnunitqueries.h"

#include <KLocalizedString>

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

class EditorUnitConfigWidgetPrivate
{
public:
    // Id of the unit last shown by display(); updateUnit() refuses a unit with another id.
    unsigned long mUnitId = 0;
    QLabel* mName = nullptr;
    QLabel* mId = nullptr;
    VnIntNumInput* mHealth = nullptr;
    VnIntNumInput* mConstructionStep = nullptr;
};

static QLabel* labelRow(QWidget* page, QVBoxLayout* layout, const QString& title)
{
    auto* row = new QWidget(page);
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->addWidget(new QLabel(title, row));
    auto* value = new QLabel(row);
    rowLayout->addWidget(value);
    layout->addWidget(row);
    return value;
}

EditorUnitConfigWidget::EditorUnitConfigWidget(VornaCommandFrameBase* cmdFrame, QWidget* parent)
    : VnUnitDisplayBase(cmdFrame, parent)
{
    d = new EditorUnitConfigWidgetPrivate;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    d->mName = labelRow(this, layout, i18n("Name: "));
    d->mId = labelRow(this, layout, i18n("Id: "));
    d->mHealth = new VnIntNumInput(this);
    d->mHealth->setLabel(i18n("Health: "), Qt::AlignLeft | Qt::AlignVCenter);
    // Signal to signal: the new value is dropped on the way, and blocking this widget's own
    // signals silences both inputs at once.
    connect(d->mHealth, &VnIntNumInput::signalValueChanged, this, &EditorUnitConfigWidget::signalUpdateUnit);
    layout->addWidget(d->mHealth);
    d->mConstructionStep = new VnIntNumInput(this);
    d->mConstructionStep->setLabel(i18n("Construction step: "), Qt::AlignLeft | Qt::AlignVCenter);
    connect(d->mConstructionStep, &VnIntNumInput::signalValueChanged, this,
            &EditorUnitConfigWidget::signalUpdateUnit);
    layout->addWidget(d->mConstructionStep);
}

EditorUnitConfigWidget::~EditorUnitConfigWidget()
{
    delete d;
}

QLabel* EditorUnitConfigWidget::nameLabel() const
{
    return d->mName;
}

QLabel* EditorUnitConfigWidget::idLabel() const
{
    return d->mId;
}

VnIntNumInput* EditorUnitConfigWidget::healthInput() const
{
    return d->mHealth;
}

VnIntNumInput* EditorUnitConfigWidget::constructionStepInput() const
{
    return d->mConstructionStep;
}

bool EditorUnitConfigWidget::display(Unit* unit)
{
    if (!unit)
        return false;
    // Filling the inputs must not write back into the unit.
    const bool blocked = blockSignals(true);
    d->mUnitId = unit->id();
    d->mName->setText(unit->unitProperties() ? unit->unitProperties()->name() : QString());
    d->mId->setText(QString::number(unit->id()));
    const int maxHealth = unit->unitProperties() ? int(unit->unitProperties()->health()) : 1;
    // The range comes before the value because the spin box clamps to the range it has: under an
    // earlier maximum of 100, a health of 250 would be cut to 100. The lower bound of 1 keeps a
    // health of 0 from being entered.
    d->mHealth->setRange(1, maxHealth, 1, true);
    d->mHealth->setValue(int(unit->health()));
    unsigned int current = 0;
    unsigned int steps = 0;
    if (VnUnitQueries::constructionStep(unit, &current, &steps)) {
        d->mConstructionStep->setEnabled(true);
        d->mConstructionStep->setRange(0, int(steps), 1, true);
        d->mConstructionStep->setValue(int(current));
    } else {
        d->mConstructionStep->setEnabled(false);
        d->mConstructionStep->setValue(0);
    }
    // Puts back the earlier state instead of simply unblocking, so a block set by the caller
    // survives.
    blockSignals(blocked);
    return true;
}

void EditorUnitConfigWidget::updateUnit(Unit* unit)
{
    if (!unit) {
        VN_NULL_POINTER(unit);
        return;
    }
    // The inputs still hold the values of the unit last displayed; written to another unit they
    // would give it that one's health.
    if (d->mUnitId != unit->id()) {
        VN_ERROR(220) << "Data are for not for the correct unit! data id=" << d->mUnitId
                     << " selected unit: " << unit->id() << endl;
        return;
    }
    unit->setHealth((unsigned long)d->mHealth->value());
    if (unit->isFacility())
        VnUnitQueries::setConstructionStep(unit, (unsigned int)d->mConstructionStep->value());
}
