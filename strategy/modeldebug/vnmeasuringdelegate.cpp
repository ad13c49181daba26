/*
 * Answers size hints from a cache by text while a Pass object lives, and leaves other requests to
 * QStyledItemDelegate. Pass switches the cache on in its constructor and empties it in its
 * destructor, so sizes don't outlast the style options they were measured with.
 */
#include "vnmeasuringdelegate.h"

#include <QAbstractItemView>

VnMeasuringDelegate::VnMeasuringDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
{
}

VnMeasuringDelegate::~VnMeasuringDelegate() = default;

QSize VnMeasuringDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // Wrapped text measures by the width it gets, not by the text alone.
    if (!mMeasuring || (option.features & QStyleOptionViewItem::WrapText)) {
        return QStyledItemDelegate::sizeHint(option, index);
    }
    // What else the styled delegate reads into the size.
    for (int role : { Qt::SizeHintRole, Qt::FontRole, Qt::TextAlignmentRole, Qt::CheckStateRole, Qt::DecorationRole }) {
        // A cell with its own font, icon or check box can differ in size from another with the
        // same text, so it is neither looked up nor stored.
        if (index.data(role).isValid()) {
            return QStyledItemDelegate::sizeHint(option, index);
        }
    }
    const QVariant text = index.data(Qt::DisplayRole);
    if (!text.isValid()) {
        // A default QSize is invalid, which here means not measured yet.
        if (!mEmptySize.isValid()) {
            mEmptySize = QStyledItemDelegate::sizeHint(option, index);
        }
        return mEmptySize;
    }
    if (text.userType() != QMetaType::QString) {
        return QStyledItemDelegate::sizeHint(option, index);
    }
    const QString key = text.toString();
    const auto known = mSizes.constFind(key);
    if (known != mSizes.constEnd()) {
        return *known;
    }
    const QSize size = QStyledItemDelegate::sizeHint(option, index);
    mSizes.insert(key, size);
    return size;
}

// The cast gives null for a view with another kind of delegate, and the pass then does nothing.
// The delegate must outlive the pass, whose destructor writes to it.
VnMeasuringDelegate::Pass::Pass(QAbstractItemView* view)
    : mDelegate(dynamic_cast<VnMeasuringDelegate*>(view->itemDelegate()))
{
    if (mDelegate) {
        mDelegate->mMeasuring = true;
    }
}

VnMeasuringDelegate::Pass::~Pass()
{
    if (mDelegate) {
        mDelegate->mMeasuring = false;
        mDelegate->mSizes.clear();
        mDelegate->mEmptySize = QSize();
    }
}
