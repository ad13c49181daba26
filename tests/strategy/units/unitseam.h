#pragma once
// Test stand-ins for the unit members that plugins and weapons call (moves,
// plugin work, the weapon list, the weapon data handler) and for the
// player's technology hand-over. They are weak definitions: where the unit
// code defines these members, its definitions are linked instead.
#include <QList>
#include <QPair>

class Player;
class Unit;
class VornaWeapon;

namespace unitseam {

struct Move {
    float x;
    float y;
    int range;
    bool attack;
    bool slowDown;
};

struct UnitState {
    QList<Move> moves;
    QList<VornaWeapon*> weapons;
    int pluginWork = 0;
    bool moveSucceeds = true;
};

UnitState& state(const Unit* unit);
// Technologies handed over: (player, id) in order.
QList<QPair<Player*, unsigned long>>& researched();
// Forgets every unit's state and deletes the weapon data handlers.
void reset();

} // namespace unitseam
