#include "vncanvastick.h"

#include "facility.h"
#include "mobileunit.h"
#include "unitbase.h"
#include "vornacanvasstatistics.h"
#include "vornaitem.h"

#include <algorithm>
#include <vector>

namespace {
// The items of a tick lie scattered over the heap, and a unit's work reads
// all over its object: with thousands of units each one would wait on
// memory. While one item's work runs, the object of the one a little further
// down its group is fetched. Fetching never changes what runs: an item the
// tick skips, even a deleted one, is only fetched (which cannot fault), never
// read.
constexpr int kFetchAhead = 2;
constexpr size_t kItemBytes = std::max(sizeof(MobileUnit), sizeof(Facility));

void fetchAhead(const QList<VornaItem*>& items, int i)
{
    if (i + kFetchAhead >= items.count())
        return;
    const char* object = reinterpret_cast<const char*>(items.at(i + kFetchAhead));
    for (size_t offset = 0; offset < kItemBytes; offset += 64)
        __builtin_prefetch(object + offset);
}

// The work counts of one tick, gathered per key and handed to the
// statistics once per key: the same counts as one increase per item, without
// a map look-up for each.
class WorkCounts
{
public:
    void add(int key)
    {
        if (key >= kFirst && key < kFirst + kKnown)
            mKnown[key - kFirst]++;
        else
            mOther[key]++;
    }
    void addTo(VornaCanvasStatistics* statistics) const
    {
        for (int i = 0; i < kKnown; i++) {
            if (mKnown[i] > 0)
                statistics->increaseWorkCount(kFirst + i, mKnown[i]);
        }
        for (auto it = mOther.begin(); it != mOther.end(); ++it)
            statistics->increaseWorkCount(it.key(), it.value());
    }

private:
    // Shots' -1 and every unit work up to WorkTurn.
    static constexpr int kFirst = -1;
    static constexpr int kKnown = UnitBase::WorkTurn + 2;
    int mKnown[kKnown] = {};
    QMap<int, int> mOther;
};
} // namespace

void VnCanvasTick::addAnimation(VornaItem* item)
{
    if (item->mInAnimations)
        return;
    item->mInAnimations = true;
    mAnimations.append(item);
    mWorkGroups[-1].append(item);
    if (mLeftDuringTick.contains(item))
        markLeft(item, BackInAnimationGroup, LeftAnimations);
    // Its functions may have changed while it was none.
    queueSync(item);
}

void VnCanvasTick::removeAnimation(VornaItem* item)
{
    if (item->mInAnimations) {
        mAnimations.removeAll(item);
        item->mInAnimations = false;
    }
    if (item->mSyncQueued) {
        mSyncQueue.removeAll(item);
        item->mSyncQueued = false;
    }
    markLeft(item, LeftAnimations, 0);
    removeFromWorkGroups(item);
    if (item->mWorkChangeQueued) {
        mWorkChanged.removeAll(item);
        item->mWorkChangeQueued = false;
    }
}

void VnCanvasTick::addToWorkChanged(VornaItem* item)
{
    if (item->mWorkChangeQueued)
        return;
    item->mWorkChangeQueued = true;
    mWorkChanged.append(item);
}

void VnCanvasTick::advanceFunctionChanged(VornaItem* item)
{
    if (item->mInAnimations)
        queueSync(item);
}

void VnCanvasTick::queueSync(VornaItem* item)
{
    if (item->mSyncQueued)
        return;
    item->mSyncQueued = true;
    mSyncQueue.append(item);
}

void VnCanvasTick::removeFromWorkGroups(VornaItem* item)
{
    for (auto it = mWorkGroups.begin(); it != mWorkGroups.end(); ++it)
        it.value().removeAll(item);
    markLeft(item, LeftGroups, BackInAnimationGroup);
}

QList<int> VnCanvasTick::workGroupKeys() const
{
    return mWorkGroups.keys();
}

QList<VornaItem*> VnCanvasTick::workGroup(int key) const
{
    return mWorkGroups.value(key);
}

void VnCanvasTick::clear()
{
    for (VornaItem* item : qAsConst(mAnimations))
        item->mInAnimations = false;
    mAnimations.clear();
    for (VornaItem* item : qAsConst(mSyncQueue))
        item->mSyncQueued = false;
    mSyncQueue.clear();
    for (auto it = mWorkGroups.begin(); it != mWorkGroups.end(); ++it)
        it.value().clear();
    for (VornaItem* item : qAsConst(mWorkChanged))
        item->mWorkChangeQueued = false;
    mWorkChanged.clear();
}

int VnCanvasTick::workGroupKey(const VornaItem* item)
{
    if (item->rtti() <= 199)
        return -1;
    return static_cast<const UnitBase*>(item)->advanceWork();
}

bool VnCanvasTick::groupRuns(int key, unsigned int advanceCount)
{
    switch (key) {
    case UnitBase::WorkIdle:
        return advanceCount % 10 == 0;
    case UnitBase::WorkAttack:
    case UnitBase::WorkFollow:
        return advanceCount % 5 == 0;
    case UnitBase::WorkConstructed:
        return advanceCount % 20 == 0;
    default:
        return true;
    }
}

void VnCanvasTick::run(unsigned int advanceCount, bool advanceFlag, VornaCanvasStatistics* statistics)
{
    // Copies: an item may leave the lists while it runs.
    mTicking = true;
    mLeftDuringTick.clear();
    WorkCounts counts;
    const QList<VornaItem*> animations = mAnimations;
    for (VornaItem* item : animations) {
        if (!stillAnimated(item))
            continue;
        counts.add(workGroupKey(item));
        item->advance(advanceCount);
    }
    counts.addTo(statistics);

    const QList<int> keys = mWorkGroups.keys();
    for (int key : keys) {
        if (!groupRuns(key, advanceCount))
            continue;
        const QList<VornaItem*> group = mWorkGroups.value(key);
        for (int i = 0; i < group.count(); i++) {
            VornaItem* item = group.at(i);
            fetchAhead(group, i);
            if (!stillInGroup(item, key))
                continue;
            if (advanceFlag)
                item->advanceFunction(advanceCount);
            else
                item->advanceFunction2(advanceCount);
            if (item->xVelocity() != 0.0f || item->yVelocity() != 0.0f || item->zVelocity() != 0.0f)
                item->moveBy(item->xVelocity(), item->yVelocity(), item->zVelocity());
        }
    }

    mTicking = false;
    mLeftDuringTick.clear();

    syncAdvanceFunctions(advanceFlag);
    regroupWorkChanged();
}

void VnCanvasTick::syncAdvanceFunctions(bool advanceFlag)
{
    // Syncing any other animation would copy a function onto an equal one.
    for (VornaItem* item : qAsConst(mSyncQueue)) {
        if (advanceFlag)
            item->syncAdvanceFunction();
        else
            item->syncAdvanceFunction2();
        item->mSyncQueued = false;
    }
    mSyncQueue.clear();
}

void VnCanvasTick::regroupWorkChanged()
{
    if (mWorkChanged.isEmpty())
        return;
    // Each changed item leaves every group and goes to the end of its
    // work's group, in the order of the changes. Taking all of them out in
    // one pass over each group and then appending them in that order gives
    // the same lists as doing it one item at a time. The pass compares
    // pointers only: reading every item's flag would visit every item.
    std::vector<VornaItem*>& changed = mChangedSorted;
    changed.assign(mWorkChanged.begin(), mWorkChanged.end());
    std::sort(changed.begin(), changed.end());
    for (auto it = mWorkGroups.begin(); it != mWorkGroups.end(); ++it) {
        QList<VornaItem*>& group = it.value();
        int kept = 0;
        const int count = group.count();
        for (int i = 0; i < count; i++) {
            VornaItem* item = group.at(i);
            if (std::binary_search(changed.begin(), changed.end(), item))
                continue;
            if (kept != i)
                group[kept] = item;
            kept++;
        }
        if (kept != count)
            group.erase(group.begin() + kept, group.end());
    }
    for (VornaItem* item : qAsConst(mWorkChanged)) {
        mWorkGroups[workGroupKey(item)].append(item);
        item->mWorkChangeQueued = false;
    }
    mWorkChanged.clear();
}

void VnCanvasTick::markLeft(VornaItem* item, int set, int clear)
{
    if (!mTicking)
        return;
    int& state = mLeftDuringTick[item];
    state = (state | set) & ~clear;
}

bool VnCanvasTick::stillAnimated(VornaItem* item) const
{
    if (mLeftDuringTick.isEmpty())
        return true;
    return !(mLeftDuringTick.value(item) & LeftAnimations);
}

bool VnCanvasTick::stillInGroup(VornaItem* item, int key) const
{
    if (mLeftDuringTick.isEmpty())
        return true;
    const int state = mLeftDuringTick.value(item);
    return !(state & LeftGroups) || (key == -1 && (state & BackInAnimationGroup));
}
