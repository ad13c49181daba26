/*
 * Collects registered lists in a set and deletes them together from a zero-delay timer. Each list
 * takes itself out of the set when destroyed, so one that dies early is not deleted twice.
 */
#include "vnitemlist.h"

#include "vndebug.h"
#include "vnglobal.h"

#include <QTimer>

VnItemListHandler* vnItemListHandler()
{
    return VnGlobal::mVnGlobal ? VnGlobal::mVnGlobal->mItemListHandler : nullptr;
}

VnItemListHandler::VnItemListHandler() = default;

VnItemListHandler::~VnItemListHandler()
{
    // The lists go with the handler; their destructors must not call back.
    const QSet<VnItemList*> lists = mLists;
    mLists.clear();
    qDeleteAll(lists);
}

void VnItemListHandler::registerList(VnItemList* list)
{
    mLists.insert(list);
    // One pending timer serves all lists registered before it fires.
    if (!mDeleteScheduled) {
        mDeleteScheduled = true;
        QTimer::singleShot(0, this, &VnItemListHandler::slotDeleteLists);
    }
}

void VnItemListHandler::unregisterList(VnItemList* list)
{
    mLists.remove(list);
}

void VnItemListHandler::slotDeleteLists()
{
    // Cleared first, so that a list registered from here on schedules a new run.
    mDeleteScheduled = false;
    // Deleting a list calls unregisterList(), which would change mLists during the iteration;
    // hence the copy.
    const QSet<VnItemList*> lists = mLists;
    mLists.clear();
    qDeleteAll(lists);
}

VnItemList::VnItemList(bool registerList) : mRegistered(false)
{
    if (registerList)
        this->registerList();
}

void VnItemList::registerList()
{
    VnItemListHandler* handler = vnItemListHandler();
    if (!handler) {
        vnWarning() << "[" << Q_FUNC_INFO << "] " << "NULL item list handler" << endl;
        return;
    }
    handler->registerList(this);
    mRegistered = true;
}

// Only the entries are copied; registration is decided anew for each list.
VnItemList::VnItemList(const VnItemList& other, bool registerList) : VnItemList(registerList)
{
    QList<VornaItem*>::operator=(other);
}

VnItemList& VnItemList::operator=(const VnItemList& other)
{
    QList<VornaItem*>::operator=(other);
    return *this;
}

VnItemList::~VnItemList()
{
    VnItemListHandler* handler = vnItemListHandler();
    if (!handler) {
        vnWarning() << "[" << Q_FUNC_INFO << "] " << "NULL item list handler" << endl;
        return;
    }
    // Also runs for unregistered lists, where removing an absent entry does nothing.
    handler->unregisterList(this);
}
