#pragma once
// Display copies of the key-frame tracks of a .3ds mesh node: one track per
// lib3ds track, at most one key per frame number (a later key of the same
// frame replaces the earlier one). Keys are kept in ascending frame order.

#include "vnquaternion.h"
#include "vnvector3.h"

#include <QString>
#include <map>
#include <memory>

struct Lib3dsBoolKey;
struct Lib3dsLin3Key;
struct Lib3dsQuatKey;
struct Lib3dsMorphKey;
struct Lib3dsBoolTrack;
struct Lib3dsLin3Track;
struct Lib3dsQuatTrack;
struct Lib3dsMorphTrack;

// The spline record lib3ds keeps with every key, field for field.
class Vn3DSTrackTCB
{
public:
    qint32 frame = 0;
    quint16 flags = 0;
    float tension = 0.0f;
    float continuity = 0.0f;
    float bias = 0.0f;
    float easeTo = 0.0f;
    float easeFrom = 0.0f;
};

class Vn3DSTrackKey
{
public:
    class TrackKeyData
    {
    public:
        virtual ~TrackKeyData() = default;
    };
    class TrackKeyDataBool : public TrackKeyData
    {
    };
    class TrackKeyDataLin1 : public TrackKeyData
    {
    public:
        float value = 0.0f;
        float dd = 0.0f;
        float ds = 0.0f;
    };
    class TrackKeyDataLin3 : public TrackKeyData
    {
    public:
        VnVector3 value;
        VnVector3 dd;
        VnVector3 ds;
    };
    class TrackKeyDataQuat : public TrackKeyData
    {
    public:
        VnVector3 axis;
        float angle = 0.0f;
        VnQuaternion q;
        VnQuaternion dd;
        VnQuaternion ds;
    };
    class TrackKeyDataMorph : public TrackKeyData
    {
    public:
        QString name;
    };

    explicit Vn3DSTrackKey(int type);
    ~Vn3DSTrackKey();
    Vn3DSTrackKey(const Vn3DSTrackKey&) = delete;
    Vn3DSTrackKey& operator=(const Vn3DSTrackKey&) = delete;

    Vn3DSTrackTCB tcb;
    TrackKeyData* data = nullptr;
};

class Vn3DSTrack
{
public:
    typedef std::map<int, std::unique_ptr<Vn3DSTrackKey>> KeyMap;

    Vn3DSTrack() = default;
    virtual ~Vn3DSTrack();
    Vn3DSTrack(const Vn3DSTrack&) = delete;
    Vn3DSTrack& operator=(const Vn3DSTrack&) = delete;

    virtual int type() const = 0;
    virtual Vn3DSTrackKey* createKey();

    // Replaces any key of the same frame; the new key is still empty.
    Vn3DSTrackKey* addKey(int frame);
    void clear();

    quint32 flags = 0;
    const KeyMap& keys() const { return mKeys; }
    unsigned int count() const { return (unsigned int)mKeys.size(); }
    Vn3DSTrackKey* key(int frame) const;

protected:
    static void copyTCB(Vn3DSTrackKey* key, const void* lib3dsTcb);

private:
    KeyMap mKeys;
};

class Vn3DSTrackBool : public Vn3DSTrack
{
public:
    int type() const override { return 0; }
    void copyKey(Lib3dsBoolKey* _key);
    void copyTrack(Lib3dsBoolTrack* track);
};

class Vn3DSTrackLin3 : public Vn3DSTrack
{
public:
    int type() const override { return 2; }
    void copyKey(Lib3dsLin3Key* _key);
    void copyTrack(Lib3dsLin3Track* track);
};

class Vn3DSTrackQuat : public Vn3DSTrack
{
public:
    int type() const override { return 3; }
    void copyKey(Lib3dsQuatKey* _key);
    void copyTrack(Lib3dsQuatTrack* track);
};

class Vn3DSTrackMorph : public Vn3DSTrack
{
public:
    int type() const override { return 4; }
    void copyKey(Lib3dsMorphKey* _key);
    void copyTrack(Lib3dsMorphTrack* track);
};

#include <QMetaType>
Q_DECLARE_METATYPE(Vn3DSTrack*)
