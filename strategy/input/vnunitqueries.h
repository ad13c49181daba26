#pragma once
// What the command frame asks about a unit's plugins, its construction and
// its owner's building rights, in one place: the widgets need no knowledge
// of the plugin classes, and tests can give their own answers by linking
// their own definitions of these functions.
#include <QList>
#include <QPair>

class Player;
class Unit;

// A factory's production queue.
struct VnProductionQueue {
    // (production type, id) pairs in queue order; the first is in production.
    QList<QPair<int, unsigned long>> entries;
    double progress = 0.0;           // of the first entry, in percent
    bool producing = false;          // the production plugin is the unit's current plugin
    unsigned long completedId = 0;   // a finished production waiting for placement
};

// A harvester's load.
struct VnHarvesterState {
    bool canMineMinerals = false;
    bool canMineOil = false;
    unsigned int resourcesMined = 0;
    unsigned int maxResources = 0;
};

class VnUnitQueries
{
public:
    // False when the unit has no production plugin.
    static bool productionQueue(Unit* unit, VnProductionQueue* queue);
    // False when the unit is no facility; otherwise whether its
    // construction is complete and how far it is, in percent.
    static bool construction(Unit* unit, bool* complete, double* progress);
    // False when the unit is no facility; otherwise its current
    // construction step and the type's number of steps.
    static bool constructionStep(Unit* unit, unsigned int* current, unsigned int* steps);
    // Sets a facility's construction step; the last step completes it.
    static void setConstructionStep(Unit* unit, unsigned int step);
    // False when the unit has no harvester plugin.
    static bool harvester(Unit* unit, VnHarvesterState* state);
    static bool canBuild(Player* player, unsigned long unitType);
    static bool canResearchTech(Player* player, unsigned long id);
};
