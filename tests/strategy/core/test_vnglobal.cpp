/*
 * Checks the registry that creates and destroys the program's global objects. Wrappers register
 * themselves with the current registry when declared; the tests then drive initGlobalObjects and
 * destroyGlobalObjects and look at the slots, the dictionary and the accessors. Recorder payloads
 * append to one shared event list, so the order and number of constructions can be compared as
 * text. The fixture swaps in an empty registry around its tests, while the cases that compare
 * printed output or register the real objects run in a child process.
 */
#include "vnglobal.h"
#include "vninfo.h"
#include "vnitemlist.h"
#include "vnrenderglobals.h"
#include "vornaaudiointerface.h"
#include "vornaconfig.h"
#include "vornadata.h"
#include "vornaprofiling.h"

#include "harness/childprocess.h"
#include "harness/tempdir.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

std::vector<std::string> gEvents;

// The number marks the object in the log: Recorder<7> adds "+7" when it is constructed and "-7"
// when it is destroyed.
template <int N>
struct Recorder {
    Recorder() { gEvents.push_back(std::to_string(N).insert(0, 1, '+')); }
    ~Recorder() { gEvents.push_back(std::to_string(N).insert(0, 1, '-')); }
};

// Every test gets a registry of its own.
class RegistryTest : public testing::Test
{
protected:
    // The new registry must be in place before the test body declares a wrapper, because a wrapper
    // registers with whatever mVnGlobal points to. Wrappers are locals of the body, so they
    // unregister before TearDown deletes this registry.
    void SetUp() override
    {
        mSaved = VnGlobal::mVnGlobal;
        VnGlobal::mVnGlobal = new VnGlobal;
        gEvents.clear();
    }
    void TearDown() override
    {
        delete VnGlobal::mVnGlobal;
        VnGlobal::mVnGlobal = mSaved;
    }
    VnGlobal* mSaved = nullptr;
};

TEST_F(RegistryTest, RegistrationSequenceGivesCreationOrderAndReverseDestruction)
{
    // The sequence in which the six objects register: appended ones first,
    // then the configuration store and the item-list handler to the front.
    VnGlobalObject<Recorder<2>> info(GlobalInfo, false);
    VnGlobalObject<Recorder<7>> audio(GlobalAudioInterface, false);
    VnGlobalObject<Recorder<4>> data(GlobalData, false);
    VnGlobalObject<Recorder<3>> profiling(GlobalProfiling, false);
    // The flag true puts an object at the front. The appended objects give 2 7 4 3; this line
    // makes it 1 2 7 4 3 and the next one 6 1 2 7 4 3.
    VnGlobalObject<Recorder<1>> config(GlobalConfig, true);
    VnGlobalObject<Recorder<6>> itemLists(GlobalItemListHandler, true);

    VnGlobal::mVnGlobal->initGlobalObjects();
    VnGlobal::mVnGlobal->destroyGlobalObjects();

    const std::vector<std::string> expected = {"+6", "+1", "+2", "+7", "+4", "+3",
                                               "-3", "-4", "-7", "-2", "-1", "-6"};
    EXPECT_EQ(gEvents, expected);
}

TEST_F(RegistryTest, SlotsAndDictionaryFollowTheObjects)
{
    VnGlobalObject<Recorder<1>> config(GlobalConfig, true);
    VnGlobalObject<Recorder<4>> data(GlobalData, false);
    // Id 0 means no dictionary entry: the object is still created and deleted with the others, but
    // only its own wrapper can reach it.
    VnGlobalObject<Recorder<0>> uncached(0, false);
    VnGlobal* g = VnGlobal::mVnGlobal;

    g->initGlobalObjects();
    EXPECT_EQ(static_cast<void*>(g->mConfig), config.pointer());
    EXPECT_EQ(g->pointer(GlobalConfig), config.pointer());
    EXPECT_EQ(static_cast<void*>(g->mData), data.pointer());
    EXPECT_NE(uncached.pointer(), nullptr);
    EXPECT_EQ(g->pointer(0), nullptr);
    EXPECT_EQ(g->pointer(5), nullptr);

    g->destroyGlobalObjects();
    EXPECT_EQ(g->mConfig, nullptr);
    EXPECT_EQ(g->mData, nullptr);
    EXPECT_EQ(uncached.pointer(), nullptr);
    for (int id = 0; id <= 8; ++id)
        EXPECT_EQ(g->pointer(id), nullptr) << id;

    // A second destruction deletes nothing more.
    gEvents.clear();
    g->destroyGlobalObjects();
    EXPECT_TRUE(gEvents.empty());
}

TEST_F(RegistryTest, SetPointerWithUnknownIdOnlyChangesTheDictionary)
{
    int value = 0;
    VnGlobal* g = VnGlobal::mVnGlobal;
    // Id 5 has no slot member, so the dictionary alone changes and the typed members stay null.
    g->setPointer(&value, 5);
    EXPECT_EQ(g->pointer(5), &value);
    EXPECT_EQ(g->mConfig, nullptr);
    EXPECT_EQ(g->mInfo, nullptr);
    g->setPointer(nullptr, 5);
    EXPECT_EQ(g->pointer(5), nullptr);
}

TEST_F(RegistryTest, NullRegistrationIsIgnoredAndUnregisterRemoves)
{
    VnGlobal* g = VnGlobal::mVnGlobal;
    g->registerObject(nullptr, true);
    EXPECT_TRUE(g->registeredObjects().isEmpty());
    {
        // The inner scope ends the wrapper's life before the last check, as its destructor is what
        // unregisters it.
        VnGlobalObject<Recorder<3>> profiling(GlobalProfiling, false);
        EXPECT_EQ(g->registeredObjects().count(), 1);
    }
    EXPECT_TRUE(g->registeredObjects().isEmpty());
}

TEST(RegistryInChild, SecondInitWarnsOnceAndCreatesNothingAgain)
{
    auto r = vntest::runInChild([] {
        VnGlobalObject<Recorder<7>> audio(GlobalAudioInterface, false);
        VnGlobal::mVnGlobal->initGlobalObjects();
        VnGlobal::mVnGlobal->initGlobalObjects();
        VnGlobal::mVnGlobal->destroyGlobalObjects();
        for (const auto& e : gEvents)
            printf("%s ", e.c_str());
    });
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.out, "+7 -7 ");
    EXPECT_EQ(r.err, "WARNING: [void VnGlobal::initGlobalObjects()] already called\n");
}

TEST(RegistryInChild, RenderRegistrationCreatesItsObjectsAndAccessorsFollow)
{
    vntest::XdgSandbox sandbox;
    auto r = vntest::runInChild([] {
        int argc = 1;
        char name[] = "vnrender";
        // QCoreApplication keeps using argc and argv, so both have to outlive it; the array ends
        // with a null pointer as in main.
        char* argv[] = {name, nullptr};
        QCoreApplication app(argc, argv);
        vnRegisterGlobalObjects();
        const auto objects = VnGlobal::mVnGlobal->registeredObjects();
        printf("count=%d ", int(objects.count()));
        VnGlobal::mVnGlobal->initGlobalObjects();
        // Gives one digit per accessor, 1 for an existing object and 0 for null, so "111111" means
        // that all six exist.
        auto created = [] {
            return std::string() + char('0' + (vnItemListHandler() != nullptr)) + char('0' + (vnConfig() != nullptr)) +
                   char('0' + (vnInfo() != nullptr)) + char('0' + (vnAudio() != nullptr)) +
                   char('0' + (vnData() != nullptr)) + char('0' + (vnProfiling() != nullptr));
        };
        printf("created=%s ", created().c_str());
        // Item-list handler, configuration, information, audio, data, profiling.
        const std::vector<void*> order = {vnItemListHandler(), vnConfig(), vnInfo(), vnAudio(), vnData(), vnProfiling()};
        // Comparing the counts first keeps the index into order within range.
        bool inOrder = objects.count() == int(order.size());
        for (int i = 0; inOrder && i < objects.count(); ++i)
            inOrder = objects.at(i)->pointer() == order[size_t(i)];
        printf("order=%d ", inOrder);
        VnGlobal::mVnGlobal->destroyGlobalObjects();
        printf("after=%s", created().c_str());
    });
    ASSERT_TRUE(r.exited) << r.err;
    EXPECT_EQ(r.out, "count=6 created=111111 order=1 after=000000");
}

} // namespace
