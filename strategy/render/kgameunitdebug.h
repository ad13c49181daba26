#pragma once
// A debug page: every unit on the game's canvas in a table, and for the
// selected unit its waypoints, productions, collisions and cells.
#include <QWidget>

class KGame;
class KGamePropertyBase;
class KGameUnitDebugPrivate;
class QTreeWidgetItem;
class Unit;

class KGameUnitDebug : public QWidget
{
    Q_OBJECT
public:
    explicit KGameUnitDebug(QWidget* parent = nullptr);
    ~KGameUnitDebug() override;

    void setGame(KGame* game);

protected Q_SLOTS:
    void slotUpdate();
    void updateWaypoints(QTreeWidgetItem* item);
    void updateProduction(QTreeWidgetItem* item);
    void updateUnitsInRange(QTreeWidgetItem* item);
    void updateUnitCollisions(QTreeWidgetItem* item);
    void updateCells(QTreeWidgetItem* item);
    void slotUnitPropertyChanged(KGamePropertyBase* property);

private:
    void addUnit(Unit* unit);
    void updateItem(QTreeWidgetItem* item, Unit* unit);
    // The live unit of a row, or null with the "not found" warning.
    Unit* unitOfItem(QTreeWidgetItem* item, int line) const;

    KGameUnitDebugPrivate* d;
};
