#pragma once
// The item delegate of the model debug lists. Sizing a column to its texts
// reads up to a thousand of its lines and lays every cell out as text from
// scratch; during a measuring pass a text that comes again in the same list
// (three point columns share their points, a mesh has one material) is
// laid out once. Painting and every size asked outside a pass are the
// styled delegate's own.
#include <QHash>
#include <QStyledItemDelegate>

class QAbstractItemView;

class VnMeasuringDelegate : public QStyledItemDelegate
{
public:
    explicit VnMeasuringDelegate(QObject* parent = nullptr);
    ~VnMeasuringDelegate() override;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // A measuring pass over the view while it lives, when the view's
    // delegate is one of these.
    class Pass
    {
    public:
        explicit Pass(QAbstractItemView* view);
        ~Pass();
        Pass(const Pass&) = delete;
        Pass& operator=(const Pass&) = delete;

    private:
        VnMeasuringDelegate* mDelegate;
    };

private:
    bool mMeasuring = false;
    // Sizes by text, of cells that show their text and nothing else; the
    // style options are the view's own throughout a pass.
    mutable QHash<QString, QSize> mSizes;
    mutable QSize mEmptySize;
};
