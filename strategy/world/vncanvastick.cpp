#include "vncanvastick.h"

#include "unitbase.h"
#include "vornacanvasstatistics.h"
#include "vornaitem.h"

void VnCanvasTick::addAnimation(VornaItem* item)
{
    if (mAnimations.contains(item))
        return;
    mAnimations.append(item);
    mWorkGroups[-1].append(item);
    if (mLeftDuringTick.contains(item))
        markLeft(item, BackInAnimationGroup, LeftAnimations);
}

void VnCanvasTick::removeAnimation(VornaItem* item)
{
    mAnimations.removeAll(item);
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
    mAnimations.clear();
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
    const QList<VornaItem*> animations = mAnimations;
    for (VornaItem* item : animations) {
        if (!stillAnimated(item))
            continue;
        statistics->increaseWorkCount(workGroupKey(item));
        item->advance(advanceCount);
    }

    const QList<int> keys = mWorkGroups.keys();
    for (int key : keys) {
        if (!groupRuns(key, advanceCount))
            continue;
        const QList<VornaItem*> group = mWorkGroups.value(key);
        for (VornaItem* item : group) {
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

    for (VornaItem* item : mAnimations) {
        if (advanceFlag)
            item->syncAdvanceFunction();
        else
            item->syncAdvanceFunction2();
    }

    regroupWorkChanged();
}

void VnCanvasTick::regroupWorkChanged()
{
    if (mWorkChanged.isEmpty())
        return;
    // Each changed item leaves every group and goes to the end of its
    // work's group, in the order of the changes. Taking all of them out in
    // one pass over each group and then appending them in that order gives
    // the same lists as doing it one item at a time.
    for (auto it = mWorkGroups.begin(); it != mWorkGroups.end(); ++it) {
        QList<VornaItem*>& group = it.value();
        int kept = 0;
        const int count = group.count();
        for (int i = 0; i < count; i++) {
            VornaItem* item = group.at(i);
            if (item->mWorkChangeQueued)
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
