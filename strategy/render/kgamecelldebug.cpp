/*
 * Lists the cells of a map with their item counts and, beside them, the items on the selected
 * cell. Setting the map creates one row per cell and remembers which row belongs to which cell.
 * Later refreshes reuse these rows and rewrite only the count, then rebuild the item list for the
 * current row. Selecting another row rebuilds the item list alone.
 */
#include "kgamecelldebug.h"

#include "cell.h"
#include "qlistviewitemnumber.h"
#include "vndebug.h"
#include "vnitemlist.h"
#include "vornaitem.h"
#include "vornamap.h"

#include <KLocalizedString>

#include <QHBoxLayout>
#include <QHash>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

class KGameCellDebugPrivate
{
public:
    VornaMap* mMap = nullptr;
    QTreeWidget* mCellView = nullptr;
    // Column numbers of the cell table. They have to match the order of the header labels set in
    // the constructor.
    int mX = 0, mY = 1, mGround = 2, mVersion = 3, mTile = 4, mUnits = 5;
    QTreeWidget* mItems = nullptr;
    // Read in both directions: from cell to row when counts are refreshed, and from row to cell
    // when a row is selected.
    QHash<const Cell*, QTreeWidgetItem*> mCellItems;
};

KGameCellDebug::KGameCellDebug(QWidget* parent) : QWidget(parent)
{
    d = new KGameCellDebugPrivate;
    QVBoxLayout* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    QHBoxLayout* row = new QHBoxLayout();
    layout->addLayout(row);
    d->mCellView = new QTreeWidget(this);
    d->mCellView->setObjectName(QStringLiteral("cellView"));
    d->mCellView->setHeaderLabels(
        {i18n("X"), i18n("Y"), i18n("Ground"), i18n("Version"), i18n("Tile"), i18n("Units")});
    d->mCellView->setRootIsDecorated(false);
    row->addWidget(d->mCellView, 0);
    d->mItems = new QTreeWidget(this);
    d->mItems->setObjectName(QStringLiteral("itemView"));
    d->mItems->setHeaderLabels({i18n("Unit Id")});
    d->mItems->setRootIsDecorated(false);
    d->mItems->setSortingEnabled(true);
    d->mItems->sortByColumn(0, Qt::AscendingOrder);
    row->addWidget(d->mItems, 0);
    QPushButton* update = new QPushButton(i18n("Update"), this);
    update->setObjectName(QStringLiteral("updateButton"));
    layout->addWidget(update);
    // The signal also passes the previous row, which is dropped here. The current row is null when
    // the table has none, and the slot then just empties the item list.
    connect(d->mCellView, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current) { slotUpdateCell(current); });
    connect(update, &QPushButton::clicked, this, &KGameCellDebug::slotUpdate);
}

KGameCellDebug::~KGameCellDebug()
{
    delete d;
}

void KGameCellDebug::setMap(VornaMap* map)
{
    // The cell rows are the map's; without a map there is nothing to list.
    VN_CHECK_POINTER(map);
    d->mMap = map;
    // Rows keep the order they are added in (x outer, y inner), as the
    // cell walk of a refresh does.
    for (unsigned int x = 0; x < map->width(); x++) {
        for (unsigned int y = 0; y < map->height(); y++) {
            Cell* c = map->cell(int(x), int(y));
            if (!c) {
                VN_ERROR() << "NULL cell" << endl;
                continue;
            }
            QListViewItemNumber* item = new QListViewItemNumber(d->mCellView);
            item->setText(d->mX, QString::number(x));
            item->setText(d->mY, QString::number(y));
            item->setText(d->mGround, i18n("GroundType is obsolete"));
            item->setText(d->mVersion, i18n("version is obsolete"));
            item->setText(d->mTile, i18n("TileId is obsolete"));
            d->mCellItems.insert(c, item);
        }
    }
    // The loop above leaves the Units column blank; this call fills it.
    slotUpdate();
}

void KGameCellDebug::slotUpdate()
{
    if (!d->mMap)
        return;
    for (unsigned int x = 0; x < d->mMap->width(); x++) {
        for (unsigned int y = 0; y < d->mMap->height(); y++) {
            Cell* c = d->mMap->cell(int(x), int(y));
            if (!c) {
                VN_ERROR() << "NULL cell" << endl;
                continue;
            }
            QTreeWidgetItem* item = d->mCellItems.value(c);
            // Rows are made only in setMap(), so a cell without one was not part of the map at
            // that time. The refresh ends here, leaving the remaining counts and the item list as
            // they were.
            if (!item) {
                VN_ERROR() << "NULL list item" << endl;
                return;
            }
            item->setText(d->mUnits, QString::number(c->items()->count()));
        }
    }
    // The current row has not changed, so no signal would reload the item list although the items
    // on the cell may differ now.
    slotUpdateCell(d->mCellView->currentItem());
}

void KGameCellDebug::slotUpdateCell(QTreeWidgetItem* item)
{
    d->mItems->clear();
    if (!item)
        return;
    // A lookup by value walks the whole hash. It runs once per selection or refresh, not once per
    // row.
    const Cell* cell = d->mCellItems.key(item, nullptr);
    if (!cell) {
        VN_ERROR() << "Could not find the cell" << endl;
        return;
    }
    for (VornaItem* i : *cell->items()) {
        QListViewItemNumber* row = new QListViewItemNumber(d->mItems);
        // An rtti above 199 marks a unit: 200 shows the id, 199 shows the text with the rtti.
        if (i->rtti() > 199)
            row->setText(0, QString::number(i->id()));
        else
            row->setText(0, i18n("No unit - rtti=%1", i->rtti()));
    }
}
