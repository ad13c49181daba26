/*
 * Keeps two tallies, work counts per group key and items per kind, and passes the map size and the
 * other totals straight through from the canvas. Work counts build up through increaseWorkCount()
 * after a reset, while item counts are a snapshot that updateItemCounts() must refresh before
 * itemCount() is asked.
 */
#include "vornacanvasstatistics.h"

#include "vornacanvas.h"
#include "vornaitem.h"

VornaCanvasStatistics::VornaCanvasStatistics(VornaCanvas* canvas) : d(new Counts), mCanvas(canvas) {}

VornaCanvasStatistics::~VornaCanvasStatistics()
{
    delete d;
}

const QMap<int, int>& VornaCanvasStatistics::workCounts() const
{
    return d->workCounts;
}

void VornaCanvasStatistics::resetWorkCounts()
{
    // The keys stay, so a group without items reads as 0.
    for (auto it = d->workCounts.begin(); it != d->workCounts.end(); ++it)
        it.value() = 0;
}

void VornaCanvasStatistics::increaseWorkCount(int key, int by)
{
    d->workCounts[key] += by;
}

void VornaCanvasStatistics::updateItemCounts()
{
    d->itemCounts.clear();
    for (VornaItem* item : *mCanvas->allItems()) {
        // Kinds above 199 share the key 200: 203 and 250 both count there.
        const int kind = item->rtti() > 199 ? 200 : item->rtti();
        d->itemCounts[kind] += 1;
    }
}

int VornaCanvasStatistics::itemCount(int kind)
{
    return d->itemCounts[kind];
}

unsigned int VornaCanvasStatistics::mapWidth() const
{
    return mCanvas->mapWidth();
}

unsigned int VornaCanvasStatistics::mapHeight() const
{
    return mCanvas->mapHeight();
}

unsigned int VornaCanvasStatistics::allItemsCount() const
{
    return mCanvas->allItemsCount();
}

unsigned int VornaCanvasStatistics::animationsCount() const
{
    return mCanvas->animationsCount();
}

unsigned int VornaCanvasStatistics::particleSystemsCount() const
{
    return mCanvas->particleSystemsCount();
}
