/*
 * Checks how lib3ds keyframe tracks are copied into the program's own tracks, where a key is
 * looked up by its frame. The tests fill lib3ds keys by hand, hand them over as a whole list with
 * copyTrack() or singly with copyKey(), then cast the data of the stored key to the track's own
 * type. Cases that print an error line run in a child process: its exit status carries the result
 * and its stderr the text. The last test counts live data objects to check who deletes them.
 */
#include "vn3dstrack.h"

#include "harness/childprocess.h"

#include <gtest/gtest.h>
#include <lib3ds/tracks.h>
#include <unistd.h>

#include <cstring>
#include <vector>

// lib3ds key lists built by hand, so frames may repeat.
template <class Key>
struct KeyList {
    std::vector<Key> keys;
    // Chains the keys in vector order and returns the head, or null when there are none. The links
    // point into the vector, so call this after the last resize and keep the list alive while a
    // track reads it.
    Key* link()
    {
        for (size_t i = 0; i < keys.size(); i++) {
            keys[i].next = (i + 1 < keys.size()) ? &keys[i + 1] : nullptr;
        }
        return keys.empty() ? nullptr : &keys[0];
    }
};

TEST(Vn3DSTrack, EmptyTrackKeepsFlags)
{
    Lib3dsLin3Track lib = {};
    lib.flags = 3;
    Vn3DSTrackLin3 track;
    track.copyTrack(&lib);
    EXPECT_EQ(track.flags, 3u);
    EXPECT_EQ(track.count(), 0u);
    EXPECT_EQ(track.type(), 2);
}

TEST(Vn3DSTrack, SameFrameKeepsTheLastKey)
{
    KeyList<Lib3dsLin3Key> list;
    list.keys.resize(3);
    std::memset(list.keys.data(), 0, sizeof(Lib3dsLin3Key) * 3);
    list.keys[0].tcb.frame = 10;
    list.keys[0].value[0] = 1;
    list.keys[1].tcb.frame = 20;
    list.keys[2].tcb.frame = 10;
    list.keys[2].value[0] = 2;
    // Flags and tension differ from the first key of frame 10 as well, so the checks show that the
    // whole key is replaced and not just its value.
    list.keys[2].tcb.flags = 0x1f;
    list.keys[2].tcb.tens = 0.5f;
    Lib3dsLin3Track lib = {};
    lib.keyL = list.link();
    Vn3DSTrackLin3 track;
    track.copyTrack(&lib);
    // Frames 10, 20 and 10 leave two keys, 10 and 20.
    ASSERT_EQ(track.count(), 2u);
    Vn3DSTrackKey* k = track.key(10);
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(static_cast<Vn3DSTrackKey::TrackKeyDataLin3*>(k->data)->value.x(), 2.0f);
    EXPECT_EQ(k->tcb.frame, 10);
    EXPECT_EQ(k->tcb.flags, 0x1f);
    EXPECT_EQ(k->tcb.tension, 0.5f);
    // Keys come in ascending frame order.
    EXPECT_EQ(track.keys().begin()->first, 10);

    // A refill starts from an empty track.
    Lib3dsLin3Track none = {};
    track.copyTrack(&none);
    EXPECT_EQ(track.count(), 0u);
    EXPECT_EQ(track.flags, 0u);
}

TEST(Vn3DSTrack, QuaternionIsWFirst)
{
    Lib3dsQuatKey key;
    std::memset(&key, 0, sizeof(key));
    key.tcb.frame = 4;
    // lib3ds keeps w in the last element, so q[3] = 1 must arrive as w, and dd[0] = 0.5 as the x
    // of the vector part.
    key.q[3] = 1.0f;
    key.dd[0] = 0.5f;
    key.axis[2] = 1.0f;
    key.angle = 1.5f;
    Vn3DSTrackQuat track;
    track.copyKey(&key);
    auto* d = static_cast<Vn3DSTrackKey::TrackKeyDataQuat*>(track.key(4)->data);
    EXPECT_EQ(d->q.w(), 1.0f);
    EXPECT_TRUE(d->q.v().isEqual(VnVector3(0, 0, 0), 0.0f));
    EXPECT_EQ(d->dd.w(), 0.0f);
    EXPECT_EQ(d->dd.v().x(), 0.5f);
    EXPECT_EQ(d->angle, 1.5f);
    EXPECT_EQ(d->axis.z(), 1.0f);
}

TEST(Vn3DSTrack, MorphNames)
{
    Lib3dsMorphKey key;
    std::memset(&key, 0, sizeof(key));
    key.tcb.frame = 1;
    std::strcpy(key.name, "lid_open");
    Vn3DSTrackMorph track;
    track.copyKey(&key);
    EXPECT_EQ(static_cast<Vn3DSTrackKey::TrackKeyDataMorph*>(track.key(1)->data)->name, QStringLiteral("lid_open"));
    key.tcb.frame = 2;
    key.name[0] = '\0';
    track.copyKey(&key);
    EXPECT_TRUE(static_cast<Vn3DSTrackKey::TrackKeyDataMorph*>(track.key(2)->data)->name.isEmpty());
    // A name filling all 64 bytes without a terminator stays inside them.
    key.tcb.frame = 3;
    std::memset(key.name, 'a', sizeof(key.name));
    track.copyKey(&key);
    EXPECT_EQ(static_cast<Vn3DSTrackKey::TrackKeyDataMorph*>(track.key(3)->data)->name.size(), 64);
}

TEST(Vn3DSTrackKey, DataByKind)
{
    for (int kind = 0; kind <= 4; kind++) {
        Vn3DSTrackKey key(kind);
        EXPECT_NE(key.data, nullptr) << kind;
        EXPECT_EQ(key.tcb.frame, 0);
    }
    Vn3DSTrackKey lin1(1);
    EXPECT_NE(dynamic_cast<Vn3DSTrackKey::TrackKeyDataLin1*>(lin1.data), nullptr);
    // An unknown kind leaves data null. _exit() ends the child at once, without running the exit
    // handlers it shares with the test program.
    auto r = vntest::runInChild([] {
        Vn3DSTrackKey key(7);
        _exit(key.data == nullptr ? 0 : 1);
    });
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.err.find("[Vn3DSTrackKey::Vn3DSTrackKey(int)] invalid type 7"), std::string::npos) << r.err;
}

TEST(Vn3DSTrack, NullKeyIsRefused)
{
    auto r = vntest::runInChild([] {
        Vn3DSTrackBool track;
        track.copyKey(nullptr);
        _exit(track.count() == 0 ? 0 : 1);
    });
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.err.find("NULL pointer: _key"), std::string::npos) << r.err;
}

namespace {
int gLiveData = 0;
struct CountedData : Vn3DSTrackKey::TrackKeyData {
    CountedData() { gLiveData++; }
    ~CountedData() override { gLiveData--; }
};
class CountingTrack : public Vn3DSTrack
{
public:
    int type() const override { return 0; }
    Vn3DSTrackKey* createKey() override
    {
        // The key holds a single data pointer, so the base class's data is deleted before the
        // counted one takes its place.
        Vn3DSTrackKey* key = Vn3DSTrack::createKey();
        delete key->data;
        key->data = new CountedData;
        return key;
    }
};
} // namespace

TEST(Vn3DSTrack, OwnsItsKeysAndTheirData)
{
    {
        // The inner scope destroys the track before the final count, so its destructor has to
        // bring gLiveData back to 0.
        CountingTrack track;
        track.addKey(1);
        track.addKey(2);
        track.addKey(2); // replaces, deleting the earlier key of frame 2
        EXPECT_EQ(gLiveData, 2);
        EXPECT_EQ(track.count(), 2u);
        EXPECT_EQ(track.key(2)->tcb.frame, 0); // not filled yet
    }
    EXPECT_EQ(gLiveData, 0);
}
