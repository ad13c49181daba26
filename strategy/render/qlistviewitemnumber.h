#pragma once
// A list row whose comparison sorts whole numbers numerically and ahead of
// every other text, which sorts as text.
#include <QTreeWidgetItem>

class QListViewItemNumber : public QTreeWidgetItem
{
public:
    explicit QListViewItemNumber(QTreeWidget* parent);
    explicit QListViewItemNumber(QTreeWidgetItem* parent);

    // -1, 0 or 1 as this row sorts before, with or after the other one.
    int compare(const QTreeWidgetItem* other, int column) const;
    bool operator<(const QTreeWidgetItem& other) const override;
};
