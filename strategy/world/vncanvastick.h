#pragma once
// What a canvas tick runs over and in which order: the animated items, and
// the same items grouped by their work, each group run every tick or every
// few. Items may start, stop or change their work while the tick runs; the
// tick goes on over its copies of the lists and skips the items that left.
#include <QHash>
#include <QList>
#include <QMap>

#include <vector>

class VornaCanvasStatistics;
class VornaItem;

class VnCanvasTick
{
public:
    void addAnimation(VornaItem* item);
    void removeAnimation(VornaItem* item);
    const QList<VornaItem*>& animations() const { return mAnimations; }
    // The item's work changed: it moves to its work's group at the end of
    // the tick (or of the next one).
    void addToWorkChanged(VornaItem* item);
    // The item's two work functions may differ now: the end of the tick
    // syncs them (only animations are ever synced).
    void advanceFunctionChanged(VornaItem* item);
    void removeFromWorkGroups(VornaItem* item);
    QList<int> workGroupKeys() const;
    QList<VornaItem*> workGroup(int key) const;
    // Forgets every item.
    void clear();

    // Advances the animated items, then runs each group that is due at this
    // count in ascending key order (work functions, then moves), syncs the
    // animations and regroups the items whose work changed. The work counts
    // go to statistics.
    void run(unsigned int advanceCount, bool advanceFlag, VornaCanvasStatistics* statistics);

    // The group of an item: its advance work for units, -1 otherwise.
    static int workGroupKey(const VornaItem* item);

private:
    // Whether a group runs at this advance count.
    static bool groupRuns(int key, unsigned int advanceCount);
    // Moves the items whose work changed to their work's group.
    void regroupWorkChanged();
    // Syncs the two work functions of the animations whose functions may
    // differ, as the flag of the tick that ran says.
    void syncAdvanceFunctions(bool advanceFlag);
    void queueSync(VornaItem* item);

    // While the tick runs over its copies of the lists: what became of the
    // items that left a list since it began (LeftAnimations, LeftGroups,
    // BackInAnimationGroup). An item of a copy that is not here is still
    // where the copy found it, so no list needs a search.
    enum { LeftAnimations = 1, LeftGroups = 2, BackInAnimationGroup = 4 };
    void markLeft(VornaItem* item, int set, int clear);
    // Whether an item of the tick's copy of the animations is still one.
    bool stillAnimated(VornaItem* item) const;
    // Whether an item of the tick's copy of a work group is still in it:
    // only the animations' group (-1) takes an item back.
    bool stillInGroup(VornaItem* item, int key) const;

    QList<VornaItem*> mAnimations;
    // Ordered by key: the tick runs the groups in ascending key order.
    QMap<int, QList<VornaItem*>> mWorkGroups;
    QList<VornaItem*> mWorkChanged;
    // The animations whose two work functions may differ: those that became
    // animations, or changed a function during the tick, since the last
    // sync. Every other animation's functions are equal.
    QList<VornaItem*> mSyncQueue;
    // The regrouping's sorted copy of mWorkChanged, kept for its memory.
    std::vector<VornaItem*> mChangedSorted;
    QHash<VornaItem*, int> mLeftDuringTick;
    bool mTicking = false;
};
