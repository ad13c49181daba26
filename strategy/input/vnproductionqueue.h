#pragma once
// A factory's production queue as the command frame reads it. One place
// asks the unit's production plugin, so the widgets need no knowledge of
// the plugin classes.
#include <QList>
#include <QPair>

class Unit;

struct VnProductionQueue {
    // (production type, id) pairs in queue order; the first is in production.
    QList<QPair<int, unsigned long>> entries;
    double progress = 0.0;             // of the first entry, in percent
    bool producing = false;            // the production plugin is the unit's current plugin
    unsigned long completedId = 0;     // a finished production waiting for placement

    // Fills queue from the factory's production plugin; false when the unit
    // has none.
    static bool read(Unit* factory, VnProductionQueue* queue);
};
