#pragma once
// The answers units give the command frame in these tests, in place of the
// plugins and construction state of real units.
#include "vnunitqueries.h"

#include <QHash>
#include <QSet>

struct FakeUnits {
    QHash<Unit*, double> construction;   // facilities not listed are complete
    QHash<Unit*, VnProductionQueue> queues;
    QHash<Unit*, VnHarvesterState> harvesters;
    QSet<unsigned long> unbuildable;
    QHash<Unit*, unsigned int> steps;    // current construction step of facilities
    QList<QPair<Unit*, unsigned int>> stepWrites;
};

extern FakeUnits fake;
