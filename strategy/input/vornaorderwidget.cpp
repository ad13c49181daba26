/*
 * Fills a grid three buttons wide from a list of actions, a list of units or the textures of a
 * ground theme. Each fill first has ensureButtons() create what is lacking, then gives content to
 * the first buttons and empties the rest. Later progress comes in through productionAdvanced(),
 * which finds its button by the head of the factory's queue. Choices leave as signals, and only a
 * ground choice is converted on the way.
 */
#include "vornaorderwidget.h"

#include "unit.h"
#include "unitaction.h"
#include "vndebug.h"
#include "vornagroundtheme.h"
#include "vornaorderbutton.h"
#include "vnunitqueries.h"

#include <QGridLayout>
#include <QHash>
#include <QVBoxLayout>

#include <vector>

class VornaOrderWidgetPrivate
{
public:
    // Keys run from 0 to count - 1 without a gap; resetLayout() and the fill loops look buttons up
    // on that assumption.
    QHash<int, VornaOrderButton*> mButtons;
    QVBoxLayout* mTopLayout = nullptr;
    QGridLayout* mOrderLayout = nullptr;
    VornaGroundTheme* mGroundTheme = nullptr;
    bool mIsProduceAction = false;
};

VornaOrderWidget::VornaOrderWidget(QWidget* parent, const char* name) : QWidget(parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    d = new VornaOrderWidgetPrivate;
}

VornaOrderWidget::~VornaOrderWidget()
{
    delete d;
}

int VornaOrderWidget::buttonCount() const
{
    return d->mButtons.count();
}

VornaOrderButton* VornaOrderWidget::button(int index) const
{
    // An index without a button gives a null pointer, as QHash::value() returns a default value
    // for an unknown key.
    return d->mButtons.value(index);
}

QLayout* VornaOrderWidget::gridLayout() const
{
    return d->mOrderLayout;
}

bool VornaOrderWidget::showsProductionActions() const
{
    return d->mIsProduceAction;
}

void VornaOrderWidget::setGroundTheme(VornaGroundTheme* theme)
{
    d->mGroundTheme = theme;
}

void VornaOrderWidget::ensureButtons(unsigned int count)
{
    if (unsigned(d->mButtons.count()) >= count)
        return;
    // Existing buttons keep their index and content. With 4 buttons and a count of 7, only 4, 5
    // and 6 are made, and the layout is rebuilt once after the loop.
    for (unsigned int i = 0; i < count; i++) {
        if (d->mButtons.contains(int(i)))
            continue;
        auto* b = new VornaOrderButton(this);
        b->hide();
        d->mButtons.insert(int(i), b);
        // Ground goes through a slot of this class because the outgoing signal carries a weight
        // array instead of a texture number. The other two signals are forwarded unchanged.
        connect(b, &VornaOrderButton::signalPlaceGround, this, &VornaOrderWidget::slotPlaceGround);
        connect(b, &VornaOrderButton::signalAction, this, &VornaOrderWidget::signalAction);
        connect(b, &VornaOrderButton::signalSelectUnit, this, &VornaOrderWidget::signalSelectUnit);
    }
    resetLayout();
}

void VornaOrderWidget::resetLayout()
{
    // The grid is a child of the top layout, so deleting the top layout
    // takes it along.
    delete d->mTopLayout;
    d->mOrderLayout = nullptr;
    d->mTopLayout = new QVBoxLayout(this);
    d->mTopLayout->setContentsMargins(0, 0, 0, 0);
    d->mOrderLayout = new QGridLayout();
    d->mTopLayout->addLayout(d->mOrderLayout);
    d->mTopLayout->addStretch(1);
    const int n = d->mButtons.count();
    for (int i = 0; i < n; i++)
        d->mOrderLayout->addWidget(d->mButtons.value(i), i / 3, i % 3, Qt::AlignHCenter);
    if (n > 0)
        d->mOrderLayout->setRowStretch((n - 1) / 3 + 1, 1);
    d->mOrderLayout->activate();
}

void VornaOrderWidget::resetButton(VornaOrderButton* button)
{
    button->setProductionCount(0);
    button->setGrayOut(false);
}

void VornaOrderWidget::hideOrderButtons()
{
    for (VornaOrderButton* b : qAsConst(d->mButtons))
        b->setUnit(nullptr);
}

void VornaOrderWidget::setOrderButtons(QList<VnSpecificAction> actions)
{
    ensureButtons(unsigned(actions.count()));
    // The grid may be larger than the new list, so content left from an earlier fill is cleared
    // from all buttons first.
    hideOrderButtons();

    VnProductionQueue queue;
    bool running = false;
    // One queue serves the whole grid: it is read from the unit of the first action, so the list
    // should hold actions of a single factory. An empty queue counts as not running.
    if (!actions.isEmpty() && actions.first().unit())
        running = VnUnitQueries::productionQueue(actions.first().unit(), &queue) && !queue.entries.isEmpty();

    for (int i = 0; i < actions.count(); i++) {
        VornaOrderButton* b = d->mButtons.value(i);
        const VnSpecificAction& action = actions.at(i);
        b->setAction(action);
        if (d->mTopLayout)
            d->mTopLayout->activate();
        if (!running) {
            resetButton(b);
            continue;
        }
        // The pair has the same order as the queue's entries, type before id, or no comparison
        // below would match.
        const QPair<int, unsigned long> entry(action.productionType(), action.productionId());
        const int count = queue.entries.count(entry);
        // For a producing queue A, A, B, button A gets the progress and a count of 2, B is grayed
        // with 1, and a choice that is not queued is grayed with 0. If the queue is not producing,
        // A gets -1 instead of 2.
        if (entry == queue.entries.first()) {
            b->advanceProduction(queue.progress);
            b->setProductionCount(queue.producing ? count : -1);
            b->setGrayOut(false);
        } else {
            b->setProductionCount(count);
            b->setGrayOut(true);
        }
    }
    d->mIsProduceAction = true;
}

void VornaOrderWidget::showUnits(QList<Unit*> units)
{
    ensureButtons(unsigned(units.count()));
    // Only the surplus buttons are emptied here, so that one already showing the right unit can be
    // refreshed in place below.
    for (int i = units.count(); i < d->mButtons.count(); i++)
        d->mButtons.value(i)->setUnit(nullptr);
    for (int i = 0; i < units.count(); i++) {
        VornaOrderButton* b = d->mButtons.value(i);
        Unit* u = units.at(i);
        if (b->type() == VornaOrderButton::ShowUnit && b->unit() == u)
            b->slotUnitChanged(u);
        else
            b->setUnit(u);
    }
    d->mIsProduceAction = false;
}

void VornaOrderWidget::setOrderButtonsGround()
{
    if (!d->mGroundTheme) {
        VN_NULL_POINTER(d->mGroundTheme);
        return;
    }
    const unsigned int count = d->mGroundTheme->textureCount();
    ensureButtons(count);
    hideOrderButtons();
    // Button i stands for texture i, the number that slotPlaceGround() later uses as an index.
    for (unsigned int i = 0; i < count; i++)
        d->mButtons.value(int(i))->setGround(i, d->mGroundTheme);
}

void VornaOrderWidget::productionAdvanced(Unit* factory, double percentage)
{
    if (!factory || !factory->isFacility()) {
        vnError(220) << "[" << __FILE__ << ":" << __LINE__ << "] " << "NOT factory" << endl;
        return;
    }
    VnProductionQueue queue;
    if (!VnUnitQueries::productionQueue(factory, &queue)) {
        vnError(220) << factory->id() << " cannot produce" << endl;
        return;
    }
    if (queue.entries.isEmpty())
        return;
    for (VornaOrderButton* b : qAsConst(d->mButtons)) {
        if (b->type() != VornaOrderButton::ShowAction)
            continue;
        // The grid can also hold actions that produce nothing; both ends of the range count as
        // production.
        const int type = b->action().type();
        if (type < ActionProduceBegin || type > ActionProduceEnd)
            continue;
        // Progress belongs to the head of the queue alone, so buttons for entries waiting behind
        // it are left as they are.
        if (qMakePair(b->productionType(), b->productionId()) == queue.entries.first())
            b->advanceProduction(percentage);
    }
}

void VornaOrderWidget::slotPlaceGround(unsigned int texture)
{
    if (!d->mGroundTheme) {
        VN_NULL_POINTER(d->mGroundTheme);
        return;
    }
    const unsigned int count = d->mGroundTheme->textureCount();
    // Keeps the write into alpha below within bounds; with a count of 0 every texture is refused.
    if (texture >= count) {
        VN_ERROR(220) << "invalid texture " << texture << " textureCount=" << count
                     << endl;
        return;
    }
    // One weight per texture, with full weight on the chosen one: texture 2 of 4 gives 0, 0, 255,
    // 0.
    std::vector<unsigned char> alpha(count, 0);
    alpha[texture] = 255;
    Q_EMIT signalPlaceGround(count, alpha.data());
}
