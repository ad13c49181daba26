/*
 * Keeps one process-wide list of self-registering objects and drives their creation and deletion.
 * The base constructor makes the registry on demand and enters the object in the list, which
 * creates nothing yet. initGlobalObjects() later walks the list once, and destroyGlobalObjects()
 * walks it backwards.
 */
#include "vnglobal.h"

#include "vndebug.h"

#include <memory>

VnGlobal* VnGlobal::mVnGlobal = nullptr;

struct VnGlobal::VnGlobalPrivate {
    QList<VnGlobalObjectBase*> objects;
    QHash<int, void*> pointers;
    bool initialized = false;
};

namespace {

// Deletes the registry when static data goes away and clears the pointer, so
// global objects destroyed after it skip unregistering.
struct VnGlobalDeleter {
    ~VnGlobalDeleter()
    {
        delete VnGlobal::mVnGlobal;
        VnGlobal::mVnGlobal = nullptr;
    }
};

} // namespace

VnGlobal::VnGlobal() : d(new VnGlobalPrivate) {}

VnGlobal::~VnGlobal()
{
    delete d;
}

void VnGlobal::initStatic()
{
    if (mVnGlobal)
        return;
    static VnGlobalDeleter deleter;
    mVnGlobal = new VnGlobal;
}

void VnGlobal::registerObject(VnGlobalObjectBase* object, bool first)
{
    if (!object)
        return;
    // Each prepended object goes ahead of the earlier ones: registering A, then B and C with first
    // set, gives C, B, A.
    if (first)
        d->objects.prepend(object);
    else
        d->objects.append(object);
}

void VnGlobal::unregisterObject(VnGlobalObjectBase* object)
{
    d->objects.removeAll(object);
}

QList<VnGlobalObjectBase*> VnGlobal::registeredObjects() const
{
    return d->objects;
}

void VnGlobal::initGlobalObjects()
{
    if (d->initialized) {
        VN_LINE_IN(vnWarning(), "void VnGlobal::initGlobalObjects()") << "already called" << endl;
        return;
    }
    // Set before the loop, so a nested call from some loadObject() ends in the warning above
    // instead of loading everything twice.
    d->initialized = true;
    // Objects registered while this runs are not visited.
    const QList<VnGlobalObjectBase*> objects = d->objects;
    for (VnGlobalObjectBase* object : objects)
        object->loadObject();
}

void VnGlobal::destroyGlobalObjects()
{
    for (int i = d->objects.count() - 1; i >= 0; --i)
        d->objects.at(i)->deleteObject();
}

void VnGlobal::setPointer(void* object, int type)
{
    // A known id fills its typed slot as well as the hash, while another one, say 5, reaches the
    // hash alone. A null object empties both.
    switch (type) {
    case GlobalConfig:
        mConfig = static_cast<VornaConfig*>(object);
        break;
    case GlobalInfo:
        mInfo = static_cast<VnInfo*>(object);
        break;
    case GlobalProfiling:
        mProfiling = static_cast<VornaProfiling*>(object);
        break;
    case GlobalData:
        mData = static_cast<VornaData*>(object);
        break;
    case GlobalItemListHandler:
        mItemListHandler = static_cast<VnItemListHandler*>(object);
        break;
    case GlobalAudioInterface:
        mAudio = static_cast<VornaAudioInterface*>(object);
        break;
    default:
        break;
    }
    if (!object)
        d->pointers.remove(type);
    else
        d->pointers.insert(type, object);
}

void* VnGlobal::pointer(int type) const
{
    return d->pointers.value(type, nullptr);
}

VnGlobalObjectBase::VnGlobalObjectBase(bool first)
{
    // Static objects in different source files are built in no fixed order, so whichever comes
    // first has to create the registry.
    VnGlobal::initStatic();
    VnGlobal::mVnGlobal->registerObject(this, first);
}

VnGlobalObjectBase::~VnGlobalObjectBase()
{
    if (VnGlobal::mVnGlobal)
        VnGlobal::mVnGlobal->unregisterObject(this);
}
