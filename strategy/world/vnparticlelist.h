#pragma once
// The view's list of particles to draw, farthest first. It does not own them.
#include "vornaparticle.h"

#include <QList>

class VnParticleList : public QList<VornaParticle*>
{
public:
    // -1 when a is farther than b, 0 when equal, 1 otherwise.
    static int compareItems(const VornaParticle* a, const VornaParticle* b);
    void sort();
};
