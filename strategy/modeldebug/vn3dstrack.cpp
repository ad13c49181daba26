/*
 * Copies lib3ds key-frame tracks into display objects. Each copyTrack() goes through fillTrack(),
 * which empties the track, takes over the flags and hands the linked keys one by one to the
 * track's copyKey(). That calls addKey(), where type() decides which data object the new key gets,
 * then fills in the spline record and any values. The type numbers, the switch in the key
 * constructor and the casts in copyKey() depend on one another.
 */
#include "vn3dstrack.h"

#include "vndebug.h"

#include <lib3ds/tcb.h>
#include <lib3ds/tracks.h>

#include <cstring>

// An unknown type is logged and leaves data null, which the destructor can delete but a reader of
// data has to reckon with.
Vn3DSTrackKey::Vn3DSTrackKey(int type)
{
    switch (type) {
    case 0: data = new TrackKeyDataBool; break;
    case 1: data = new TrackKeyDataLin1; break;
    case 2: data = new TrackKeyDataLin3; break;
    case 3: data = new TrackKeyDataQuat; break;
    case 4: data = new TrackKeyDataMorph; break;
    default:
        VN_LINE_IN(vnError(), "Vn3DSTrackKey::Vn3DSTrackKey(int)") << "invalid type " << type << endl;
        break;
    }
}

Vn3DSTrackKey::~Vn3DSTrackKey()
{
    delete data;
}

Vn3DSTrack::~Vn3DSTrack()
{
    clear();
}

Vn3DSTrackKey* Vn3DSTrack::createKey()
{
    return new Vn3DSTrackKey(type());
}

Vn3DSTrackKey* Vn3DSTrack::addKey(int frame)
{
    // Frees the old key of this frame, so a pointer to it from an earlier addKey() or key()
    // dangles from here on.
    mKeys.erase(frame);
    Vn3DSTrackKey* key = createKey();
    mKeys[frame].reset(key);
    return key;
}

void Vn3DSTrack::clear()
{
    mKeys.clear();
}

Vn3DSTrackKey* Vn3DSTrack::key(int frame) const
{
    auto it = mKeys.find(frame);
    return it == mKeys.end() ? nullptr : it->second.get();
}

void Vn3DSTrack::copyTCB(Vn3DSTrackKey* key, const void* lib3dsTcb)
{
    const Lib3dsTcb* t = static_cast<const Lib3dsTcb*>(lib3dsTcb);
    key->tcb.frame = t->frame;
    key->tcb.flags = t->flags;
    key->tcb.tension = t->tens;
    key->tcb.continuity = t->cont;
    key->tcb.bias = t->bias;
    key->tcb.easeTo = t->ease_to;
    key->tcb.easeFrom = t->ease_from;
}

static VnQuaternion quatFromLib3ds(const float* q)
{
    // lib3ds stores x, y, z, w; ours is w first.
    return VnQuaternion(q[3], VnVector3(q[0], q[1], q[2]));
}

void Vn3DSTrackBool::copyKey(Lib3dsBoolKey* _key)
{
    VN_CHECK_POINTER(_key);
    Vn3DSTrackKey* key = addKey(_key->tcb.frame);
    copyTCB(key, &_key->tcb);
}

void Vn3DSTrackLin3::copyKey(Lib3dsLin3Key* _key)
{
    VN_CHECK_POINTER(_key);
    Vn3DSTrackKey* key = addKey(_key->tcb.frame);
    copyTCB(key, &_key->tcb);
    // The cast is unchecked: it holds because type() returns 2 here and the key constructor makes
    // a TrackKeyDataLin3 for 2. Change both together.
    auto* d = static_cast<Vn3DSTrackKey::TrackKeyDataLin3*>(key->data);
    d->value = VnVector3(_key->value);
    d->dd = VnVector3(_key->dd);
    d->ds = VnVector3(_key->ds);
}

void Vn3DSTrackQuat::copyKey(Lib3dsQuatKey* _key)
{
    VN_CHECK_POINTER(_key);
    Vn3DSTrackKey* key = addKey(_key->tcb.frame);
    copyTCB(key, &_key->tcb);
    auto* d = static_cast<Vn3DSTrackKey::TrackKeyDataQuat*>(key->data);
    d->axis = VnVector3(_key->axis);
    d->angle = _key->angle;
    d->q = quatFromLib3ds(_key->q);
    d->dd = quatFromLib3ds(_key->dd);
    d->ds = quatFromLib3ds(_key->ds);
}

void Vn3DSTrackMorph::copyKey(Lib3dsMorphKey* _key)
{
    VN_CHECK_POINTER(_key);
    Vn3DSTrackKey* key = addKey(_key->tcb.frame);
    copyTCB(key, &_key->tcb);
    auto* d = static_cast<Vn3DSTrackKey::TrackKeyDataMorph*>(key->data);
    // A name may fill its fixed-size array without a terminator, so the length is capped at the
    // array's size.
    d->name = QString::fromLocal8Bit(_key->name, (int)strnlen(_key->name, sizeof(_key->name)));
}

// Filling always starts from an empty track, so the copy reflects only the
// lib3ds track given.
template <class Track, class LibTrack>
static void fillTrack(Track* track, LibTrack* libTrack)
{
    track->flags = 0;
    track->clear();
    // A null track counts as an empty one: flags 0 and no keys.
    if (!libTrack) {
        return;
    }
    track->flags = libTrack->flags;
    for (auto* k = libTrack->keyL; k; k = k->next) {
        track->copyKey(k);
    }
}

void Vn3DSTrackBool::copyTrack(Lib3dsBoolTrack* track)
{
    fillTrack(this, track);
}

void Vn3DSTrackLin3::copyTrack(Lib3dsLin3Track* track)
{
    fillTrack(this, track);
}

void Vn3DSTrackQuat::copyTrack(Lib3dsQuatTrack* track)
{
    fillTrack(this, track);
}

void Vn3DSTrackMorph::copyTrack(Lib3dsMorphTrack* track)
{
    fillTrack(this, track);
}
