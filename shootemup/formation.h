/*
 * Declares the formation, its shapes and its firing patterns. The owner calls update() each frame,
 * reports losses through enemyKilled(), and can drop the formation once isExpired() holds. Its
 * destructor leaves the members alone.
 */
#pragma once
#include "geometry.h"

#include <vector>

class Enemy;

// The values index FORMATION_MAX_NR_ENEMYS, and chooseNewFormationType() draws 0 to 2 with the
// line as its fallback, so the order matters.
enum FormationType {
    FORMATION_V = 0,
    FORMATION_REVERSE_V = 1,
    FORMATION_BLOCK = 2,
    FORMATION_LINE = 3,
};

// The values index the two delay tables, which must follow the same order.
enum FormationShotPattern {
    FORMATION_SP_NONE = 0,
    FORMATION_SP_RAND_FAST,
    FORMATION_SP_RAND_MEDIUM,
    FORMATION_SP_RAND_SLOW,
    FORMATION_SP_VOLLEY_FAST,
    FORMATION_SP_VOLLEY_MEDIUM,
    FORMATION_SP_VOLLEY_SLOW,
    FORMATION_SP_LEFT_RIGHT_FAST,
    FORMATION_SP_LEFT_RIGHT_MEDIUM,
    FORMATION_SP_RIGHT_LEFT_FAST,
    FORMATION_SP_RIGHT_LEFT_MEDIUM,
};

// Bits to be combined: 2 | 8 = 10 asks for spontaneous changes at the fast rate. If both rates are
// set, often wins.
const int FORMATION_CHANGE_ON_KILL = 1;
const int FORMATION_CHANGE_SPONTANEOUS = 2;
const int FORMATION_CHANGE_SELDOM = 4;
const int FORMATION_CHANGE_OFTEN = 8;

// A group of fighters and bombers flying at fixed places around a common
// centre; the enemy list owns the members.
class Formation {
public:
    Formation(FormationType whichFormation, Vec2 centre, Vec2 startVel, int nrEnemys, int enemySet,
              int changeFlags, FormationShotPattern shotPattern);
    ~Formation();
    Formation(const Formation&) = delete;
    Formation& operator=(const Formation&) = delete;

    void enemyKilled(Enemy* killedEnemy);
    void update(int dT);
    Vec2 getPos() const { return pos; }
    bool isExpired() const { return nrInvolved == 0; }

    void fillTargetPos(std::vector<Vec2>& targetPos);
    void fillTargetPosFormationV(std::vector<Vec2>& targetPos);
    void fillTargetPosFormationReverseV(std::vector<Vec2>& targetPos);
    void fillTargetPosFormationBlock(std::vector<Vec2>& targetPos);
    void fillTargetPosFormationLine(std::vector<Vec2>& targetPos);

    void chooseNewFormationType();
    void changeFormation();

    int getType() const { return formationType; }
    int getNrInvolved() const { return nrInvolved; }
    // i must be below getNrInvolved(); a kill moves later members down by one.
    Enemy* getMember(int i) const { return involvedEnemys[i]; }
    int getNextFirePrim() const { return nextFirePrim; }

private:
    void shoot(int dT);

    std::vector<Enemy*> involvedEnemys;
    int nrInvolved;
    FormationType formationType;
    Vec2 pos;
    Vec2 vel;
    bool enemyWasKilled;
    bool shotsByFormation;
    // Milliseconds until the next shot; shoot() fires once it drops below 0.
    int nextFirePrim;
    bool changeOnKill;
    bool changeSpontaneous;
    bool changeOften;
    bool changeSeldom;
    int nextFormationChange;
    FormationShotPattern shotPattern;
    // Index of the member that fired last in the left-right and right-left patterns; it can be
    // stale after a loss until the next shot corrects it.
    int actEnemy;
};
