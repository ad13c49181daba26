#pragma once
// A list view whose columns the user switches off and on through a popup
// menu on the column header. Menu entries keep the column number they were
// offered with.

#include <QTreeView>

class QMenu;
class QStandardItemModel;

class VnListView : public QTreeView
{
    Q_OBJECT
public:
    explicit VnListView(QWidget* parent = nullptr);
    ~VnListView() override;

    QStandardItemModel* listModel() const { return mModel; }
    // Appends a column with automatic width; returns its number.
    int addColumn(const QString& title);
    int columns() const;
    QString columnText(int column) const;

    // Offers column in the header's menu; a negative column offers all.
    void allowHide(int column);
    QMenu* popupMenu() const { return mPopup; }

    bool eventFilter(QObject* watched, QEvent* event) override;

protected Q_SLOTS:
    void slotToggleHideColumn(int id);

private:
    QStandardItemModel* mModel;
    QMenu* mPopup;
};
