#pragma once
// A list row whose comparison sorts whole numbers numerically and ahead of
// every other text, which sorts as text.
#include <QString>
#include <QTreeWidgetItem>

class QListViewItemNumber : public QTreeWidgetItem
{
public:
    explicit QListViewItemNumber(QTreeWidget* parent);
    explicit QListViewItemNumber(QTreeWidgetItem* parent);

    // One row's text of the sorted column, read once so that many rows can
    // be put in order without reading their texts again.
    struct SortKey {
        explicit SortKey(const QString& text);
        QString text;
        int number = 0;
        bool isNumber = false;
    };
    // -1, 0 or 1 as the first key sorts before, with or after the second.
    static int compareKeys(const SortKey& mine, const SortKey& theirs);

    // While one lives, every row's text of the sorted column is read once and
    // kept: for one sort of a long list whose texts do not change meanwhile.
    class KeyMemo
    {
    public:
        KeyMemo();
        ~KeyMemo();
        KeyMemo(const KeyMemo&) = delete;
        KeyMemo& operator=(const KeyMemo&) = delete;

    private:
        bool mOwner = false;
    };

    // -1, 0 or 1 as this row sorts before, with or after the other one.
    int compare(const QTreeWidgetItem* other, int column) const;
    bool operator<(const QTreeWidgetItem& other) const override;
};
