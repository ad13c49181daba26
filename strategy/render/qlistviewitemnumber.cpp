#include "qlistviewitemnumber.h"

QListViewItemNumber::QListViewItemNumber(QTreeWidget* parent) : QTreeWidgetItem(parent)
{
}

QListViewItemNumber::QListViewItemNumber(QTreeWidgetItem* parent) : QTreeWidgetItem(parent)
{
}

int QListViewItemNumber::compare(const QTreeWidgetItem* other, int column) const
{
    const QString mine = text(column);
    const QString theirs = other->text(column);
    bool mineIsNumber = false;
    bool theirsIsNumber = false;
    const int a = mine.toInt(&mineIsNumber, 10);
    const int b = theirs.toInt(&theirsIsNumber, 10);
    if (mineIsNumber && theirsIsNumber)
        return a == b ? 0 : (a > b ? 1 : -1);
    if (mineIsNumber)
        return -1;
    if (theirsIsNumber)
        return 1;
    const int c = mine.localeAwareCompare(theirs);
    return c == 0 ? 0 : (c > 0 ? 1 : -1);
}

bool QListViewItemNumber::operator<(const QTreeWidgetItem& other) const
{
    const QTreeWidget* view = treeWidget();
    return compare(&other, view ? view->sortColumn() : 0) < 0;
}
