#pragma once
// The registry of the strategy game's process-wide singletons ("global
// objects"). Each one is declared as a VnGlobalObject<T> instance that
// registers itself; the application object creates them all in list order and
// destroys them in reverse order. Each created object of a known type id is
// cached in a plain slot so its accessor (vnConfig() and the like) is one read.
#include <QHash>
#include <QList>

class VnGlobalObjectBase;
class VornaConfig;
class VnInfo;
class VornaProfiling;
class VornaData;
class VornaAudioInterface;
class VnItemListHandler;

enum VnGlobalObjectType {
    GlobalConfig = 1,
    GlobalInfo = 2,
    GlobalProfiling = 3,
    GlobalData = 4,
    GlobalItemListHandler = 6,
    GlobalAudioInterface = 7
};

class VnGlobal
{
public:
    VnGlobal();
    ~VnGlobal();

    static void initStatic();

    void registerObject(VnGlobalObjectBase* object, bool first = false);
    void unregisterObject(VnGlobalObjectBase* object);
    void initGlobalObjects();
    void destroyGlobalObjects();

    void setPointer(void* object, int type);
    void* pointer(int type) const;

    // The registered objects in creation order.
    QList<VnGlobalObjectBase*> registeredObjects() const;

    static VnGlobal* mVnGlobal;

    // Cached slots, read by the global accessors.
    VnInfo* mInfo = nullptr;
    VornaConfig* mConfig = nullptr;
    VornaProfiling* mProfiling = nullptr;
    VornaData* mData = nullptr;
    VornaAudioInterface* mAudio = nullptr;
    VnItemListHandler* mItemListHandler = nullptr;

private:
    struct VnGlobalPrivate;
    VnGlobalPrivate* d;
};

class VnGlobalObjectBase
{
public:
    explicit VnGlobalObjectBase(bool first);
    virtual ~VnGlobalObjectBase();

    virtual bool loadObject() = 0;
    virtual bool deleteObject() = 0;
    virtual void* pointer() const = 0;
};

template <class T>
class VnGlobalObject : public VnGlobalObjectBase
{
public:
    explicit VnGlobalObject(int type, bool first = false) : VnGlobalObjectBase(first), mObject(nullptr), mType(type) {}
    ~VnGlobalObject() override = default;

    bool loadObject() override
    {
        mObject = new T();
        if (mType != 0)
            VnGlobal::mVnGlobal->setPointer(mObject, mType);
        return true;
    }

    bool deleteObject() override
    {
        if (mType != 0 && VnGlobal::mVnGlobal)
            VnGlobal::mVnGlobal->setPointer(nullptr, mType);
        delete mObject;
        mObject = nullptr;
        return true;
    }

    void* pointer() const override { return mObject; }
    T* object() const { return mObject; }
    int type() const { return mType; }

protected:
    T* mObject;
    int mType;
};
