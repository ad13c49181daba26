/*
 * Builds a tree view over its own item model and lets columns be offered in a popup menu on the
 * header. allowHide makes the menu on first use and puts event filters on the header, so that
 * eventFilter can open the menu on a right click. A chosen entry reaches slotToggleHideColumn,
 * which removes the model column or appends one titled like the entry. The entry's check mark
 * records whether the column is on.
 */
#include "vnlistview.h"

#include "vndebug.h"

#include <KLocalizedString>
#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QStandardItemModel>

VnListView::VnListView(QWidget* parent)
    : QTreeView(parent)
    , mModel(new QStandardItemModel(this))
    , mPopup(nullptr)
{
    setModel(mModel);
    setAllColumnsShowFocus(true);
    setRootIsDecorated(false);
}

VnListView::~VnListView() = default;

int VnListView::addColumn(const QString& title)
{
    const int column = mModel->columnCount();
    mModel->setColumnCount(column + 1);
    mModel->setHeaderData(column, Qt::Horizontal, title);
    resizeColumnToContents(column);
    return column;
}

int VnListView::columns() const
{
    return mModel->columnCount();
}

QString VnListView::columnText(int column) const
{
    return mModel->headerData(column, Qt::Horizontal).toString();
}

// The first call makes the menu and installs the filters. A negative column adds an entry for each
// column present at that moment; columns added later need a call of their own.
void VnListView::allowHide(int column)
{
    if (!mPopup) {
        header()->setSectionsClickable(true);
        header()->installEventFilter(this);
        // Mouse presses on the header arrive at its viewport, so the filter must watch that as
        // well.
        header()->viewport()->installEventFilter(this);
        mPopup = new QMenu(this);
        mPopup->addSection(i18n("View columns"));
    }
    if (column < 0) {
        for (int i = 0; i < columns(); i++) {
            allowHide(i);
        }
        return;
    }
    QAction* action = mPopup->addAction(columnText(column));
    action->setCheckable(true);
    action->setChecked(true);
    action->setData(column);
    // A checkable entry flips itself before triggered arrives; the slot
    // decides from the state before the click, so flip it back first.
    connect(action, &QAction::triggered, this, [this, action, column] {
        action->setChecked(!action->isChecked());
        slotToggleHideColumn(column);
    });
    VN_DEBUG() << columnText(column) << "==" << column << endl;
}

bool VnListView::eventFilter(QObject* watched, QEvent* event)
{
    if (mPopup && event->type() == QEvent::MouseButtonPress
        && (watched == header() || watched == header()->viewport())) {
        QMouseEvent* e = static_cast<QMouseEvent*>(event);
        if (e->button() == Qt::RightButton) {
            mPopup->popup(e->globalPos());
            return true;
        }
    }
    return QTreeView::eventFilter(watched, event);
}

void VnListView::slotToggleHideColumn(int id)
{
    VN_DEBUG() << id << endl;
    if (!mPopup) {
        VN_WARNING() << "NULL popup menu" << endl;
        return;
    }
    QAction* entry = nullptr;
    for (QAction* a : mPopup->actions()) {
        // The title made by addSection is a separator without an id. An invalid variant converts
        // to 0, so without the isValid test such an entry could be taken for column 0.
        if (!a->isSeparator() && a->data().isValid() && a->data().toInt() == id) {
            entry = a;
            break;
        }
    }
    if (!entry) {
        VN_ERROR() << "Invalid id " << id << endl;
        return;
    }
    if (entry->isChecked()) {
        entry->setChecked(false);
        if (id < mModel->columnCount()) {
            mModel->removeColumn(id);
        }
    } else {
        entry->setChecked(true);
        addColumn(entry->text());
    }
}
