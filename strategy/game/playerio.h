#pragma once
// The read-only view of the world as one player may see it: a fogged cell
// hides its units, cannot be entered by a path decision and yields no cell.
// Code acting for a player asks here, so fog applies in one place.
#include <QPoint>
#include <QVector>

class Cell;
class Player;
class PlayerIOPrivate;
class QColor;
class Unit;
class UnitProperties;
class VnItemList;
class VornaItem;
class VornaStatistics;

class PlayerIO
{
public:
    explicit PlayerIO(Player* player);
    ~PlayerIO();
    PlayerIO(const PlayerIO&) = delete;
    PlayerIO& operator=(const PlayerIO&) = delete;

    Player* player() const { return mPlayer; }
    const QColor* teamColor() const;
    unsigned long minerals() const;
    unsigned long oil() const;
    VornaStatistics* statistics() const;

    bool isFogged(int x, int y) const;
    bool isFogged(const Cell* cell) const;
    bool canSee(VornaItem* item) const;
    bool ownsUnit(const VornaItem* item) const;
    bool isEnemy(Player* player) const;
    bool isEnemyUnit(const Unit* unit) const;
    QPoint homeBase() const;
    // The caller does not delete the list (the item-list handler does).
    VnItemList* unitsAtCells(const QVector<Cell*>* cells) const;
    bool canBuild(unsigned long unitType) const;
    bool canResearchTech(unsigned long id) const;
    // Unexplored terrain gives the caller's default, never the truth.
    bool canGo(const UnitProperties* prop, const Cell* cell, bool defaultValue = false) const;
    bool canGo(const Unit* unit, const Cell* cell, bool defaultValue = false) const;
    bool isValidCell(int x, int y) const;
    Cell* cell(int x, int y, bool* hasMap = nullptr) const;

private:
    PlayerIOPrivate* d;
    Player* mPlayer;
};
