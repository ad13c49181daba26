/*
 * A tree line whose first column is given at once, while a subclass makes the others together when
 * one of them is first needed. data() looks for a value set on the item, then the index text, then
 * the made texts. Short index texts are also packed into an integer key, which operator< and
 * sortLines() compare instead of strings until setData() changes the first column.
 */
#include "vnlazyline.h"

#include <QHeaderView>
#include <QTreeWidget>

#include <algorithm>
#include <utility>
#include <vector>

namespace {
// Tells the lines apart from others in the same view.
const int kLazyLineType = QTreeWidgetItem::UserType + 0x4c4c;
} // namespace

VnLazyLine::VnLazyLine(const QString& indexText, int columns)
    : QTreeWidgetItem(kLazyLineType)
    , mIndexText(indexText)
    , mColumns(columns)
{
    // Up to eight characters of 1 to 255 fit; a zero character would read
    // as the end of a shorter text.
    mHasKey = indexText.size() <= 8;
    // The first character takes the top byte, so keys order as the texts do: "12" gives 0x3132 and
    // six zero bytes, below "123" with 0x313233 and five.
    for (int i = 0; i < indexText.size() && mHasKey; i++) {
        const ushort c = indexText.at(i).unicode();
        mHasKey = c != 0 && c <= 0xff;
        mKey |= quint64(c) << (8 * (7 - i));
    }
}

VnLazyLine::~VnLazyLine() = default;

QVariant VnLazyLine::data(int column, int role) const
{
    if (role != Qt::DisplayRole && role != Qt::EditRole) {
        return QTreeWidgetItem::data(column, role);
    }
    const QVariant set = QTreeWidgetItem::data(column, role);
    if (set.isValid() || column < 0 || column >= mColumns) {
        return set;
    }
    if (column == 0) {
        return mIndexText;
    }
    if (!mTexts) {
        mTexts.reset(new QString[mColumns]);
        makeTexts(mTexts.get());
    }
    const QString& text = mTexts[column];
    // A text that makeTexts() left null reads as no data, like a cell never set.
    return text.isNull() ? QVariant() : QVariant(text);
}

void VnLazyLine::setData(int column, int role, const QVariant& value)
{
    if (column == 0 && (role == Qt::DisplayRole || role == Qt::EditRole)) {
        // Dropped before the base call, since that can notify a sorted view, which must no longer
        // compare by the old text's key.
        mHasKey = false;
    }
    QTreeWidgetItem::setData(column, role, value);
}

bool VnLazyLine::operator<(const QTreeWidgetItem& other) const
{
    const QTreeWidget* view = treeWidget();
    const int column = view ? view->sortColumn() : 0;
    if (column == 0 && mHasKey && other.type() == kLazyLineType) {
        const VnLazyLine& line = static_cast<const VnLazyLine&>(other);
        if (line.mHasKey) {
            return mKey < line.mKey;
        }
    }
    return QTreeWidgetItem::operator<(other);
}

void VnLazyLine::sortLines(QList<QTreeWidgetItem*>* lines, const QTreeWidget* view)
{
    if (!view || view->sortColumn() != 0) {
        return;
    }
    // Keys beside their lines: the lines themselves lie all over the heap.
    std::vector<std::pair<quint64, QTreeWidgetItem*>> keyed;
    keyed.reserve(size_t(lines->size()));
    for (QTreeWidgetItem* line : qAsConst(*lines)) {
        if (line->type() != kLazyLineType || !static_cast<const VnLazyLine*>(line)->mHasKey) {
            // One line without a key leaves the whole list as it was: nothing is written back
            // until every key is collected.
            return;
        }
        keyed.emplace_back(static_cast<const VnLazyLine*>(line)->mKey, line);
    }
    using Keyed = std::pair<quint64, QTreeWidgetItem*>;
    // The view's own sort is stable in both directions.
    if (view->header()->sortIndicatorOrder() == Qt::AscendingOrder) {
        std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) { return a.first < b.first; });
    } else {
        // The operands are swapped instead of reversing an ascending result: lines A and B with
        // equal keys and C with a higher one come out as C, A, B.
        std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) { return b.first < a.first; });
    }
    for (int i = 0; i < lines->size(); i++) {
        (*lines)[i] = keyed[size_t(i)].second;
    }
}
