#pragma once
// The read-only view of one player: fog, terrain and enmity questions.
class Cell;
class Player;
class QColor;
class Unit;
class VornaItem;
class VornaStatistics;

class PlayerIO
{
public:
    explicit PlayerIO(Player* player) : mPlayer(player) {}

    Player* player() const { return mPlayer; }
    bool isFogged(const Cell* cell) const;
    bool canGo(const Unit* unit, const Cell* cell, bool defaultValue = false) const;
    bool canSee(VornaItem* item) const;
    bool isEnemyUnit(Unit* unit) const;
    VornaStatistics* statistics() const;
    const QColor* teamColor() const;

private:
    Player* mPlayer;
};
