#pragma once
// A debug page: every cell of a map with the number of items on it, and the
// items on the selected cell.
#include <QWidget>

class KGameCellDebugPrivate;
class QTreeWidgetItem;
class VornaMap;

class KGameCellDebug : public QWidget
{
    Q_OBJECT
public:
    explicit KGameCellDebug(QWidget* parent = nullptr);
    ~KGameCellDebug() override;

    void setMap(VornaMap* map);

protected Q_SLOTS:
    void slotUpdate();
    void slotUpdateCell(QTreeWidgetItem* item);

private:
    KGameCellDebugPrivate* d;
};
