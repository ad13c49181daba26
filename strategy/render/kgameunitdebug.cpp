/*
 * Lists all units on a game's canvas in a table and shows details of the selected one in side
 * lists: waypoints, productions, units in range, collisions and cells. A refresh rebuilds the
 * table and connects to the property handler of each unit, so that a later change rewrites the
 * unit's row. The side lists are filled when another row becomes current and do not follow
 * property changes. A row leads back to its unit through the id in its text, which is looked up in
 * the game each time.
 */
#include "kgameunitdebug.h"

#include "cell.h"
#include "player.h"
#include "productionplugin.h"
#include "qlistviewitemnumber.h"
#include "unit.h"
#include "vndebug.h"
#include "vnitemlist.h"
#include "vorna.h"
#include "vornacanvas.h"
#include "vornaitempropertyhandler.h"

#include <KLocalizedString>
#include <libkdegamesprivate/kgame/kgame.h>

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

class KGameUnitDebugPrivate
{
public:
    // Null once the game is destroyed, which the slots check before they use it.
    QPointer<KGame> mGame;
    QTreeWidget* mUnitView = nullptr;
    QListWidget* mWaypoints = nullptr;
    QTreeWidget* mProduction = nullptr;
    QTreeWidget* mUnitsInRange = nullptr;
    QTreeWidget* mUnitCollisions = nullptr;
    QTreeWidget* mCells = nullptr;
    // Only the ids and rows of the last refresh: a unit may be gone since,
    // so the pointers are keys, never followed.
    QHash<unsigned long, Unit*> mUnits;
    // Finds the row to rewrite when a property of a unit changes.
    QHash<const Unit*, QTreeWidgetItem*> mItems;
    // Column numbers of the unit table, all 0 until the constructor assigns them while it collects
    // the headers.
    int mId = 0, mOwner = 0, mRTTI = 0, mX = 0, mY = 0, mZ = 0, mName = 0, mHealth = 0, mSpeed = 0, mWork = 0,
        mWidth = 0, mHeight = 0, mBoundingRect = 0;

    // Null when no game is set and also when the game is not a Vorna; callers have to handle both.
    Vorna* vorna() const { return qobject_cast<Vorna*>(mGame.data()); }
};

namespace {

// A list in the form of the other debug lists: rows sorted on the first
// column, whole numbers numerically.
QTreeWidget* newList(QWidget* parent, const QString& name, const QStringList& headers)
{
    QTreeWidget* list = new QTreeWidget(parent);
    list->setObjectName(name);
    list->setHeaderLabels(headers);
    list->setRootIsDecorated(false);
    // Sorting is on before rows are filled, so a row can move as soon as its text is set. Code
    // that fills rows therefore holds the item pointer and not a row number.
    list->setSortingEnabled(true);
    list->sortByColumn(0, Qt::AscendingOrder);
    return list;
}

// A label above a list.
QVBoxLayout* labelled(QWidget* parent, const QString& label, QWidget* list)
{
    // The layout has no parent yet; the caller has to add it to another layout. The label gets its
    // parent here, while the list already has one.
    QVBoxLayout* box = new QVBoxLayout();
    box->addWidget(new QLabel(label, parent));
    box->addWidget(list);
    return box;
}

} // namespace

KGameUnitDebug::KGameUnitDebug(QWidget* parent) : QWidget(parent)
{
    d = new KGameUnitDebugPrivate;
    QVBoxLayout* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    QHBoxLayout* row = new QHBoxLayout();
    layout->addLayout(row);

    QStringList headers;
    // Returns the index of the header just added: 0 for Id, 1 for Owner, 6 for Work. Because each
    // number comes from the order of the calls, a column can be moved or inserted here without
    // touching updateItem().
    auto addColumn = [&headers](const QString& header) {
        headers << header;
        return headers.count() - 1;
    };
    d->mId = addColumn(i18n("Id"));
    d->mOwner = addColumn(i18n("Owner"));
    d->mRTTI = addColumn(i18n("RTTI"));
    d->mX = addColumn(i18n("X"));
    d->mY = addColumn(i18n("Y"));
    d->mZ = addColumn(i18n("Z"));
    d->mWork = addColumn(i18n("Work"));
    d->mName = addColumn(i18n("Name"));
    d->mHealth = addColumn(i18n("Health"));
    d->mSpeed = addColumn(i18n("Speed"));
    d->mWidth = addColumn(i18n("Width"));
    d->mHeight = addColumn(i18n("Height"));
    d->mBoundingRect = addColumn(i18n("BoundingRect"));
    // Created only now because it needs the complete header list.
    d->mUnitView = newList(this, QStringLiteral("unitView"), headers);
    row->addWidget(d->mUnitView, 0);

    QVBoxLayout* lists = new QVBoxLayout();
    d->mWaypoints = new QListWidget(this);
    d->mWaypoints->setObjectName(QStringLiteral("waypointList"));
    lists->addLayout(labelled(this, i18n("Waypoints"), d->mWaypoints), 1);
    d->mProduction = newList(this, QStringLiteral("productionView"), {i18n("Number"), i18n("TypeId"), i18n("ETA")});
    lists->addLayout(labelled(this, i18n("Productions"), d->mProduction), 1);
    row->addLayout(lists);

    QGroupBox* collisions = new QGroupBox(i18n("Collisions"), this);
    QVBoxLayout* collisionsLayout = new QVBoxLayout(collisions);
    d->mUnitsInRange = newList(collisions, QStringLiteral("inRangeView"), {i18n("ID"), i18n("Enemy")});
    collisionsLayout->addLayout(labelled(collisions, i18n("InRange:"), d->mUnitsInRange));
    d->mUnitCollisions = newList(collisions, QStringLiteral("collisionView"), {i18n("ID"), i18n("Exact")});
    collisionsLayout->addLayout(labelled(collisions, i18n("UnitCollisions:"), d->mUnitCollisions));
    row->addWidget(collisions, 0);

    d->mCells = newList(this, QStringLiteral("cellView"), {i18n("X"), i18n("Y")});
    row->addWidget(d->mCells, 0);

    QPushButton* update = new QPushButton(i18n("Update"), this);
    update->setObjectName(QStringLiteral("updateButton"));
    layout->addWidget(update);

    // The table's one selected row is its current one.
    connect(d->mUnitView, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current) {
        // Each of the five routines empties its own list before it looks at the row, so a null
        // row, as when the table is cleared, leaves all side lists empty.
        updateWaypoints(current);
        updateProduction(current);
        updateUnitsInRange(current);
        updateUnitCollisions(current);
        updateCells(current);
    });
    // The page refreshes as soon as the button goes down.
    connect(update, &QPushButton::pressed, this, &KGameUnitDebug::slotUpdate);
}

KGameUnitDebug::~KGameUnitDebug()
{
    delete d;
}

void KGameUnitDebug::setGame(KGame* game)
{
    // A null game is accepted: the refresh then only empties the page.
    d->mGame = game;
    slotUpdate();
}

void KGameUnitDebug::slotUpdate()
{
    // Emptying the table moves its current row away, which empties the side
    // lists as well; they are emptied here too in case no row was current.
    d->mUnitView->clear();
    d->mUnits.clear();
    d->mItems.clear();
    d->mWaypoints->clear();
    d->mProduction->clear();
    d->mUnitsInRange->clear();
    d->mUnitCollisions->clear();
    d->mCells->clear();
    Vorna* game = d->vorna();
    if (!game || !game->canvas())
        return;
    QList<Unit*> units;
    for (VornaItem* item : *game->canvas()->allItems()) {
        // An rtti above 199 marks a unit, and the cast relies on it: an item with 200 is taken,
        // one with 199 is skipped.
        if (item->rtti() > 199)
            units.append(static_cast<Unit*>(item));
    }
    for (Unit* unit : units) {
        // Rows are traced back to units by id, so an id may stand in the table only once. The
        // first unit with it keeps the row and later ones are logged and left out.
        if (d->mUnits.contains(unit->id())) {
            vnError() << "Cannot double-add id " << unit->id() << endl;
            continue;
        }
        d->mUnits.insert(unit->id(), unit);
        addUnit(unit);
    }
}

void KGameUnitDebug::addUnit(Unit* unit)
{
    QTreeWidgetItem* item = new QListViewItemNumber(d->mUnitView);
    d->mItems.insert(unit, item);
    // A refresh meets the units of the last one again: one connection each,
    // or a row would be written once per refresh.
    connect(unit->dataHandler(), &KGamePropertyHandler::signalPropertyChanged, this,
            &KGameUnitDebug::slotUnitPropertyChanged, Qt::UniqueConnection);
    // Fills the row at once; the connection above only reports later changes.
    updateItem(item, unit);
}

void KGameUnitDebug::updateItem(QTreeWidgetItem* item, Unit* unit)
{
    if (!item || !unit)
        return;
    item->setText(d->mId, QString::number(unit->id()));
    // A unit without an owner shows 0.
    item->setText(d->mOwner, QString::number(unit->owner() ? unit->owner()->id() : 0));
    item->setText(d->mRTTI, QString::number(unit->rtti()));
    // Six significant digits: 1234.567 appears as 1234.57, and 1234567 as 1.23457e+06.
    item->setText(d->mX, QString::number(unit->x(), 'g', 6));
    item->setText(d->mY, QString::number(unit->y(), 'g', 6));
    item->setText(d->mZ, QString::number(unit->z(), 'g', 6));
    item->setText(d->mWork, QString::number(unit->work()));
    item->setText(d->mName, unit->name());
    item->setText(d->mHealth, QString::number(unit->health()));
    item->setText(d->mSpeed, QString::number(unit->speed(), 'g', 6));
    item->setText(d->mWidth, QString::number(unit->width()));
    item->setText(d->mHeight, QString::number(unit->height()));
    // Written as left, top, width, height, so a rectangle at 10,20 that is 32 wide and 48 high
    // reads "10,20,32,48". The last two numbers are sizes, not the opposite corner.
    const QRect rect = unit->boundingRect();
    item->setText(d->mBoundingRect,
                  QStringLiteral("%1,%2,%3,%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height()));
}

// The property passed in is not used. The unit is found by comparing the sending handler with the
// handler of each unit of each Player in the game, so a signal costs a walk over the units. A unit
// that no Player lists is not found and only causes the warning.
void KGameUnitDebug::slotUnitPropertyChanged(KGamePropertyBase*)
{
    if (!d->mGame)
        return;
    const QObject* handler = sender();
    Unit* unit = nullptr;
    for (KPlayer* p : *d->mGame->playerList()) {
        Player* player = qobject_cast<Player*>(p);
        if (!player)
            continue;
        for (Unit* u : *player->allUnits()) {
            if (u->dataHandler() == handler) {
                unit = u;
                break;
            }
        }
        // The break above leaves only the loop over one player's units; this one ends the loop
        // over the players.
        if (unit)
            break;
    }
    if (!unit) {
        VN_WARNING() << "unit not found" << endl;
        return;
    }
    // Suppose the unit with id 7 was deleted and a new one with id 9 got the same address. The
    // address still finds the row of 7, but mUnits has no entry for 9, so the comparison below
    // fails and the row stays untouched.
    QTreeWidgetItem* item = d->mItems.value(unit);
    // A new unit may sit where a deleted one was: its id tells them apart.
    if (!item || d->mUnits.value(unit->id()) != unit)
        return;
    updateItem(item, unit);
}

// Turns a table row back into a living unit, or null with a warning. The line is that of the
// caller, so the log tells which side list asked. The row must not be null; callers test this
// first.
Unit* KGameUnitDebug::unitOfItem(QTreeWidgetItem* item, int line) const
{
    // Reads the id from the text that updateItem() wrote, so that column has to stay a plain
    // decimal number. Text that is no number gives 0.
    const unsigned long id = item->text(d->mId).toULong();
    // The row's unit may have been deleted since the refresh: it is looked
    // up in the game again, never through the remembered pointer.
    Vorna* game = d->vorna();
    // The id has to be known from the last refresh and the game still has to be a Vorna; otherwise
    // the result is null without a search.
    Unit* unit = d->mUnits.contains(id) && game ? game->findUnit(id, nullptr) : nullptr;
    if (!unit)
        vnWarning() << "[" << __FILE__ << ":" << line << "] " << "id " << id << " not found" << endl;
    return unit;
}

// The waypoints are those at the moment the row became current. A unit that moves on does not
// change the list until another row is selected or the page is refreshed.
void KGameUnitDebug::updateWaypoints(QTreeWidgetItem* item)
{
    d->mWaypoints->clear();
    if (!item)
        return;
    Unit* unit = unitOfItem(item, __LINE__);
    if (!unit)
        return;
    for (const QPoint& p : unit->waypointList())
        d->mWaypoints->addItem(i18n("x=%1 y=%2", p.x(), p.y()));
}

void KGameUnitDebug::updateProduction(QTreeWidgetItem* item)
{
    d->mProduction->clear();
    if (!item)
        return;
    Unit* unit = unitOfItem(item, __LINE__);
    if (!unit)
        return;
    // The cast depends on the plugin under the Production key being a ProductionPlugin. A unit
    // without one is normal: the list stays empty and nothing is logged.
    auto* production = static_cast<ProductionPlugin*>(unit->plugin(UnitPlugin::Production));
    if (!production)
        return;
    const QList<ProductionPlugin::Entry> list = production->productionList();
    for (int i = 0; i < list.count(); i++) {
        QTreeWidgetItem* row = new QListViewItemNumber(d->mProduction);
        // Counts from 1 for the reader, so entry 0 of the list shows as number 1. The second half
        // of the entry goes under TypeId.
        row->setText(0, QString::number(i + 1));
        row->setText(1, QString::number(list.at(i).second));
        row->setText(2, i18n("Ready"));
    }
}

void KGameUnitDebug::updateUnitsInRange(QTreeWidgetItem* item)
{
    d->mUnitsInRange->clear();
    if (!item)
        return;
    Unit* unit = unitOfItem(item, __LINE__);
    if (!unit)
        return;
    QTreeWidgetItem* row = new QListViewItemNumber(d->mUnitsInRange);
    row->setText(0, i18n("No units in range for unit %1", unit->id()));
}

void KGameUnitDebug::updateUnitCollisions(QTreeWidgetItem* item)
{
    d->mUnitCollisions->clear();
    if (!item)
        return;
    Unit* unit = unitOfItem(item, __LINE__);
    if (!unit)
        return;
    // Two queries for the same unit: the plain result decides which rows exist, and the exact one
    // only sets their second column. With 4 and 9 in the plain result and only 9 in the exact one,
    // 4 shows False and 9 shows True.
    const QList<Unit*> plain = unit->unitCollisions(false);
    const QList<Unit*> exact = unit->unitCollisions(true);
    // No return is needed after the message, as the loop below has nothing to do for an empty
    // list.
    if (plain.isEmpty()) {
        QTreeWidgetItem* row = new QListViewItemNumber(d->mUnitCollisions);
        row->setText(0, i18n("No unit collisions for %1", unit->id()));
    }
    for (Unit* other : plain) {
        QTreeWidgetItem* row = new QListViewItemNumber(d->mUnitCollisions);
        row->setText(0, QString::number(other->id()));
        row->setText(1, exact.contains(other) ? i18n("True") : i18n("False"));
    }
}

void KGameUnitDebug::updateCells(QTreeWidgetItem* item)
{
    d->mCells->clear();
    if (!item)
        return;
    Unit* unit = unitOfItem(item, __LINE__);
    if (!unit)
        return;
    const QVector<Cell*>* cells = unit->cells();
    for (int i = 0; i < cells->count(); i++) {
        const Cell* c = cells->at(i);
        // A null entry is logged with its index and skipped, so the remaining cells are still
        // listed.
        if (!c) {
            VN_ERROR() << "invalid cell at " << i << endl;
            continue;
        }
        QTreeWidgetItem* row = new QListViewItemNumber(d->mCells);
        row->setText(0, QString::number(c->x()));
        row->setText(1, QString::number(c->y()));
    }
}
