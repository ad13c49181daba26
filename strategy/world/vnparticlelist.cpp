/*
 * Orders the particles by their stored distance through one comparison; the stable sort leaves
 * particles at equal distance in list order.
 */
#include "vnparticlelist.h"

#include <algorithm>

int VnParticleList::compareItems(const VornaParticle* a, const VornaParticle* b)
{
    if (a->distance > b->distance)
        return -1;
    if (a->distance == b->distance)
        return 0;
    return 1;
}

void VnParticleList::sort()
{
    std::stable_sort(begin(), end(), [](const VornaParticle* a, const VornaParticle* b) { return compareItems(a, b) < 0; });
}
