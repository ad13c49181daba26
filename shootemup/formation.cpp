/*
 * Flies a group of enemies as one unit. The constructor creates the members at their places, and
 * update() then runs the change timer, regroups after losses, moves the centre and fires. Places
 * come from tables indexed by member count, so each loss calls for a new layout. The code relies
 * on nrInvolved being equal to the size of involvedEnemys, which the constructor and enemyKilled()
 * keep true.
 */
#include "formation.h"

#include "enemys.h"
#include "gameglobals.h"
#include "gameparameters.h"
#include "worldsprite.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>

Formation::Formation(FormationType whichFormation, Vec2 centre, Vec2 startVel, int nrEnemys, int enemySet,
                     int changeFlags, FormationShotPattern newShotPattern)
    : pos(centre)
    , vel(startVel)
{
    formationType = whichFormation;
    changeOnKill = (changeFlags & FORMATION_CHANGE_ON_KILL) != 0;
    changeSpontaneous = (changeFlags & FORMATION_CHANGE_SPONTANEOUS) != 0;
    changeSeldom = (changeFlags & FORMATION_CHANGE_SELDOM) != 0;
    changeOften = (changeFlags & FORMATION_CHANGE_OFTEN) != 0;
    // A spontaneous change without a rate would leave the timer at 0 and regroup in nearly every
    // update, so it gets the slow rate.
    if (changeSpontaneous && !changeOften && !changeSeldom)
        changeSeldom = true;
    nextFormationChange = 0;
    // Both ends are included: rand() % 8001 gives 0 to 8000, so a pause lasts 3000 to 11000 ms.
    if (changeOften)
        nextFormationChange = 3000 + rand() % 8001;
    else if (changeSeldom)
        nextFormationChange = 4000 + rand() % 15001;

    nrInvolved = std::max(0, std::min(nrEnemys, FORMATION_MAX_NR_ENEMYS[formationType]));
    shotPattern = newShotPattern;
    actEnemy = 0;
    shotsByFormation = shotPattern != FORMATION_SP_NONE;

    std::vector<Vec2> targetPos;
    fillTargetPos(targetPos);
    for (int i = 0; i < nrInvolved; ++i) {
        EnemyType type = FIGHTER;
        // Set 2 is all bombers, set 3 alternates starting with a fighter, and other values give
        // fighters only.
        if (enemySet == 2 || (enemySet == 3 && i % 2 == 1))
            type = BOMBER;
        Enemy* member = new Enemy(pos + targetPos[i], vel, type, true, shotsByFormation);
        enemys->addEnemy(member);
        involvedEnemys.push_back(member);
    }
    enemyWasKilled = false;
    nextFirePrim = 100;
}

Formation::~Formation() = default;

// Must be called before a member is deleted, since update() calls through the kept pointers. An
// enemy that is not in the list, or is reported twice, changes nothing.
void Formation::enemyKilled(Enemy* killedEnemy)
{
    auto it = std::find(involvedEnemys.begin(), involvedEnemys.end(), killedEnemy);
    if (it == involvedEnemys.end())
        return;
    involvedEnemys.erase(it);
    nrInvolved -= 1;
    // Only noted here: several kills between two updates then cost a single regrouping.
    enemyWasKilled = true;
}

void Formation::update(int dT)
{
    if (changeSpontaneous) {
        nextFormationChange -= dT;
        if (nextFormationChange < 0) {
            chooseNewFormationType();
            changeFormation();
            if (changeOften)
                nextFormationChange = 3000 + rand() % 8001;
            else if (changeSeldom)
                nextFormationChange = 4000 + rand() % 15001;
        }
    }
    if (enemyWasKilled) {
        // 0 to 69 out of 0 to 99 is a 70 percent chance of a new type. The places are dealt out
        // again either way, because the smaller count uses another table row.
        if (changeOnKill && rand() % 100 <= 69)
            chooseNewFormationType();
        changeFormation();
        enemyWasKilled = false;
    }
    pos += vel * (float(dT) / 1000.0f);
    shoot(dT);
}

void Formation::chooseNewFormationType()
{
    for (int attempt = 0; attempt < 10; ++attempt) {
        // Draws 0 to 2, and a draw of the present type becomes the line, so the type does change
        // if one is accepted. A type too small for the members is drawn again; after ten misses
        // the old one stays.
        int t = rand() % 3;
        if (t == formationType)
            t = FORMATION_LINE;
        if (FORMATION_MAX_NR_ENEMYS[t] >= nrInvolved) {
            formationType = FormationType(t);
            return;
        }
    }
}

void Formation::changeFormation()
{
    std::vector<Vec2> targetPos;
    fillTargetPos(targetPos);
    const int n = nrInvolved;
    std::vector<int> perm(n);
    for (int i = 0; i < n; ++i)
        perm[i] = i;
    // n! orderings are tried, 5040 for seven members, so the cost climbs steeply with any larger
    // formation.
    long long count = 1;
    for (int i = 2; i <= n; ++i)
        count *= i;
    float best = 1000000;
    std::vector<Vec2> bestMoves(n), moves(n);
    for (long long k = 0; k < count; ++k) {
        // After the last ordering comes the first one again, so the
        // identity is tried last.
        std::next_permutation(perm.begin(), perm.end());
        // An ordering is judged by its longest single move, not by the sum: moves of 40 and 40
        // beat moves of 10 and 60, so the regrouping is not held up by one straggler.
        float cost = 0;
        for (int i = 0; i < n; ++i) {
            moves[i] = (pos + targetPos[perm[i]]) - involvedEnemys[i]->getPos();
            cost = std::max(cost, moves[i].length());
        }
        if (cost < best) {
            best = cost;
            bestMoves = moves;
        }
    }
    // Each move is relative to where the member is now, not to the centre.
    for (int i = 0; i < n; ++i)
        involvedEnemys[i]->setNewRelTargetPos(bestMoves[i]);
}

void Formation::fillTargetPos(std::vector<Vec2>& targetPos)
{
    switch (formationType) {
    case FORMATION_V:
        fillTargetPosFormationV(targetPos);
        break;
    case FORMATION_REVERSE_V:
        fillTargetPosFormationReverseV(targetPos);
        break;
    case FORMATION_BLOCK:
        fillTargetPosFormationBlock(targetPos);
        break;
    case FORMATION_LINE:
        fillTargetPosFormationLine(targetPos);
        break;
    }
}

namespace {

typedef std::vector<std::vector<Vec2>> PlaceTable;

// Places by member count (index 1..7) as offsets from the centre.
const PlaceTable& placesV()
{
    static const PlaceTable t = {
        {},
        {{0, 0}},
        {{-30, 0}, {30, 0}},
        {{-50, 25}, {0, -25}, {50, 25}},
        {{-80, 25}, {-30, -25}, {30, -25}, {80, 25}},
        {{-100, 50}, {-50, 0}, {0, -50}, {50, 0}, {100, 50}},
        {{-130, 50}, {-80, 0}, {-30, -50}, {30, -50}, {80, 0}, {130, 50}},
        {{-150, 75}, {-100, 25}, {-50, -25}, {0, -75}, {50, -25}, {100, 25}, {150, 75}},
    };
    return t;
}

const PlaceTable& placesBlock()
{
    static const PlaceTable t = {
        {},
        {{0, 0}},
        {{-30, 0}, {30, 0}},
        {{-30, 25}, {0, -25}, {30, 25}},
        {{-30, -25}, {-30, 25}, {30, -25}, {30, 25}},
        {{-40, -30}, {-40, 30}, {0, 0}, {40, -30}, {40, 30}},
        {{-60, -30}, {-60, 30}, {0, -30}, {0, 30}, {60, -30}, {60, 30}},
        {{-60, -50}, {-60, 0}, {0, -50}, {0, 0}, {0, 50}, {60, -50}, {60, 0}},
    };
    return t;
}

// Ends at six members, one fewer than the other tables.
const PlaceTable& placesLine()
{
    static const PlaceTable t = {
        {},
        {{0, 0}},
        {{-30, 0}, {30, 0}},
        {{-60, 0}, {0, 0}, {60, 0}},
        {{-90, 0}, {-30, 0}, {30, 0}, {90, 0}},
        {{-120, 0}, {-60, 0}, {0, 0}, {60, 0}, {120, 0}},
        {{-150, 0}, {-90, 0}, {-30, 0}, {30, 0}, {90, 0}, {150, 0}},
    };
    return t;
}

void fillFrom(const PlaceTable& table, int n, const char* who, std::vector<Vec2>& targetPos, float dySign)
{
    targetPos.clear();
    if (n <= 0)
        return;
    // Still yields n places, all on the centre, because callers index the result by member.
    if (n >= int(table.size())) {
        std::cout << who << ": too many enemys involved: " << n << std::endl;
        targetPos.assign(n, Vec2(0, 0));
        return;
    }
    // A dySign of -1 mirrors the shape: the V's tip for three members goes from (0, -25) to (0,
    // 25) and its wings from 25 to -25.
    for (const Vec2& p : table[n])
        targetPos.push_back(Vec2(p.getX(), p.getY() * dySign));
}

} // namespace

void Formation::fillTargetPosFormationV(std::vector<Vec2>& targetPos)
{
    fillFrom(placesV(), nrInvolved, "fillTargetPosFormationV", targetPos, 1);
}

void Formation::fillTargetPosFormationReverseV(std::vector<Vec2>& targetPos)
{
    fillFrom(placesV(), nrInvolved, "fillTargetPosFormationReverseV", targetPos, -1);
}

void Formation::fillTargetPosFormationBlock(std::vector<Vec2>& targetPos)
{
    fillFrom(placesBlock(), nrInvolved, "fillTargetPosFormationBlock", targetPos, 1);
}

void Formation::fillTargetPosFormationLine(std::vector<Vec2>& targetPos)
{
    fillFrom(placesLine(), nrInvolved, "fillTargetPosFormationLine", targetPos, 1);
}

void Formation::shoot(int dT)
{
    if (shotPattern == FORMATION_SP_NONE)
        return;
    nextFirePrim -= dT;
    // A formation without members has nobody to fire and nothing to divide
    // its pauses by.
    if (nrInvolved <= 0)
        return;
    // Fewer members fire more slowly: with a limit of 6 and 3 left the factor is 2, and a delay of
    // 500 becomes 1000.
    const float factor = float(FORMATION_MAX_NR_ENEMYS[formationType]) / float(nrInvolved);
    // Pauses are added to the negative remainder, so a long frame fires each shot that fell due
    // and the rhythm doesn't drift.
    while (nextFirePrim < 0) {
        switch (shotPattern) {
        case FORMATION_SP_RAND_FAST:
        case FORMATION_SP_RAND_MEDIUM:
        case FORMATION_SP_RAND_SLOW:
            involvedEnemys[rand() % nrInvolved]->firePrimary();
            break;
        case FORMATION_SP_VOLLEY_FAST:
        case FORMATION_SP_VOLLEY_MEDIUM:
        case FORMATION_SP_VOLLEY_SLOW:
            for (Enemy* e : involvedEnemys)
                e->firePrimary();
            break;
        case FORMATION_SP_LEFT_RIGHT_FAST:
        case FORMATION_SP_LEFT_RIGHT_MEDIUM:
            // The modulo also pulls back an index that losses left past the end. Stepping comes
            // first, so member 1 opens the fire if there is one.
            actEnemy = (actEnemy + 1) % nrInvolved;
            involvedEnemys[actEnemy]->firePrimary();
            break;
        case FORMATION_SP_RIGHT_LEFT_FAST:
        case FORMATION_SP_RIGHT_LEFT_MEDIUM:
            actEnemy -= 1;
            // Members lost since the last shot may leave the index past the
            // end of the list.
            if (actEnemy < 0 || actEnemy >= nrInvolved)
                actEnemy = nrInvolved - 1;
            involvedEnemys[actEnemy]->firePrimary();
            break;
        default:
            break;
        }
        // The + 1 includes the upper bound and keeps the divisor from being 0 where the table
        // holds 0.
        const int delay = FORMATION_SP_PRIM_DELAY[shotPattern]
            + rand() % (FORMATION_SP_PRIM_RAND_DELAY[shotPattern] + 1);
        const int pause = nearest(float(delay) * factor);
        // At least 1 is added, since a pause rounded to 0 could keep the loop from ending.
        nextFirePrim += pause > 0 ? pause : 1;
    }
}
