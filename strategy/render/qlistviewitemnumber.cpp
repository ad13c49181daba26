#include "qlistviewitemnumber.h"

#include <QHash>

namespace {

// QString::toInt in base 10. Sorting a long list reads every text many
// times, and nearly all are short runs of digits, which are read here
// directly; everything else goes to toInt.
int readNumber(const QString& text, bool* ok)
{
    const int length = text.size();
    const QChar* c = text.constData();
    const bool negative = length > 1 && c[0] == QLatin1Char('-');
    const int first = negative ? 1 : 0;
    // Nine digits always fit an int.
    if (length > first && length - first <= 9) {
        int value = 0;
        int i = first;
        for (; i < length; i++) {
            const ushort u = c[i].unicode();
            if (u < '0' || u > '9')
                break;
            value = value * 10 + (u - '0');
        }
        if (i == length) {
            *ok = true;
            return negative ? -value : value;
        }
    }
    return text.toInt(ok, 10);
}

// The keys of the living KeyMemo, and the column they were read from.
QHash<const QTreeWidgetItem*, QListViewItemNumber::SortKey>* gMemo = nullptr;
int gMemoColumn = -1;

const QListViewItemNumber::SortKey& memoKey(const QTreeWidgetItem* item, int column)
{
    if (column != gMemoColumn) {
        gMemo->clear();
        gMemoColumn = column;
    }
    // Values of a QHash keep their place when it grows, so a key handed out
    // stays valid while the next one is read.
    auto found = gMemo->find(item);
    if (found == gMemo->end())
        found = gMemo->insert(item, QListViewItemNumber::SortKey(item->text(column)));
    return found.value();
}

} // namespace

QListViewItemNumber::QListViewItemNumber(QTreeWidget* parent) : QTreeWidgetItem(parent)
{
}

QListViewItemNumber::QListViewItemNumber(QTreeWidgetItem* parent) : QTreeWidgetItem(parent)
{
}

QListViewItemNumber::SortKey::SortKey(const QString& t) : text(t)
{
    number = readNumber(text, &isNumber);
}

int QListViewItemNumber::compareKeys(const SortKey& mine, const SortKey& theirs)
{
    if (mine.isNumber && theirs.isNumber)
        return mine.number == theirs.number ? 0 : (mine.number > theirs.number ? 1 : -1);
    if (mine.isNumber)
        return -1;
    if (theirs.isNumber)
        return 1;
    const int c = mine.text.localeAwareCompare(theirs.text);
    return c == 0 ? 0 : (c > 0 ? 1 : -1);
}

QListViewItemNumber::KeyMemo::KeyMemo()
{
    if (!gMemo) {
        gMemo = new QHash<const QTreeWidgetItem*, SortKey>;
        gMemoColumn = -1;
        mOwner = true;
    }
}

QListViewItemNumber::KeyMemo::~KeyMemo()
{
    if (mOwner) {
        delete gMemo;
        gMemo = nullptr;
    }
}

int QListViewItemNumber::compare(const QTreeWidgetItem* other, int column) const
{
    if (gMemo)
        return compareKeys(memoKey(this, column), memoKey(other, column));
    return compareKeys(SortKey(text(column)), SortKey(other->text(column)));
}

bool QListViewItemNumber::operator<(const QTreeWidgetItem& other) const
{
    const QTreeWidget* view = treeWidget();
    return compare(&other, view ? view->sortColumn() : 0) < 0;
}
