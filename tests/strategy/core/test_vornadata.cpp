/*
 * Checks the object registry VornaData and the allocation counter VnMemoryTrace. A small fake
 * object takes the place of real themes, playfields and campaigns; it counts its loads and
 * deletions, which shows who owns it and whether a load call reached it. The file search runs on a
 * sandboxed directory tree. Cases that print warnings or use the trace singleton run in a child
 * process, so that their output can be compared as text and their global state stays out of the
 * other tests.
 */
#include "vnmemorytrace.h"
#include "vnstandarddirs.h"
#include "vornadata.h"
#include "vornadataobject.h"

#include "harness/childprocess.h"
#include "harness/tempdir.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// Keeps its value between tests, so a test that reads it has to set it to zero first.
int gDeleted = 0;

// Fake with a fixed id and a load result chosen by the caller. mLoaded counts calls, not
// successes, so a failing load raises it too.
class TestObject : public VornaDataObject
{
public:
    TestObject(const QString& id, bool loads = true) : VornaDataObject("/x/" + id), mId(id), mLoads(loads) {}
    ~TestObject() override { ++gDeleted; }
    QString idString() const override { return mId; }
    void* pointer() const override { return const_cast<TestObject*>(this); }
    bool load() override
    {
        ++mLoaded;
        return mLoads;
    }
    int mLoaded = 0;

private:
    QString mId;
    bool mLoads;
};

TEST(VornaData, InsertLookUpAndOwnership)
{
    gDeleted = 0;
    {
        VornaData data;
        auto* earth = new TestObject("earth");
        auto* Earth = new TestObject("Earth");
        auto* field = new TestObject("earth");
        auto* campaign = new TestObject("intro");
        // Null is accepted as a no-op: the call reports success, yet the list stays empty.
        EXPECT_TRUE(data.insertGroundTheme(nullptr));
        EXPECT_TRUE(data.availableGroundThemes().isEmpty());
        EXPECT_TRUE(data.insertGroundTheme(earth));
        EXPECT_TRUE(data.insertGroundTheme(Earth));
        EXPECT_TRUE(data.insertPlayField(field));
        EXPECT_TRUE(data.insertCampaign(campaign));

        // Lives on the stack. A refused insert must leave ownership with the caller, since a
        // delete by data would hit memory that never came from new.
        TestObject second("earth");
        EXPECT_FALSE(data.insertGroundTheme(&second));
        EXPECT_EQ(data.groundTheme("earth"), earth);
        EXPECT_EQ(data.groundTheme("Earth"), Earth);
        // Ids are case sensitive, and each kind has its own set of them: the playfield earth does
        // not clash with the theme, and no campaign answers to that id.
        EXPECT_EQ(data.groundTheme("EARTH"), nullptr);
        EXPECT_EQ(data.playField("earth"), field);
        EXPECT_EQ(data.campaign("intro"), campaign);
        EXPECT_EQ(data.campaign("earth"), nullptr);
        QStringList themes = data.availableGroundThemes();
        themes.sort();
        EXPECT_EQ(themes, (QStringList{"Earth", "earth"}));
        EXPECT_EQ(data.availablePlayFields(), QStringList{"earth"});
        EXPECT_EQ(data.availableCampaigns(), QStringList{"intro"});
        EXPECT_EQ(gDeleted, 0);
    }
    // The four filed objects, and then the refused one the test kept.
    EXPECT_EQ(gDeleted, 5);
}

TEST(VornaData, LoadsForwardAndWarnForUnknownIds)
{
    const vntest::ChildResult r = vntest::runInChild([] {
        VornaData data;
        auto* good = new TestObject("earth");
        auto* bad = new TestObject("broken", false);
        data.insertGroundTheme(good);
        data.insertGroundTheme(bad);
        data.insertPlayField(new TestObject("field"));
        printf("%d", data.loadGroundTheme("earth"));
        // This 0 is the object's own load result and prints no warning. The two zeros after the
        // space in the output come from ids filed under the other kind, and both of those warn.
        printf("%d", data.loadGroundTheme("broken"));
        printf("%d ", data.loadPlayField("field"));
        printf("%d", data.loadPlayField("earth"));
        printf("%d", data.loadGroundTheme("field"));
        printf("%d", good->mLoaded);
    });
    ASSERT_TRUE(r.exited) << r.err;
    EXPECT_EQ(r.out, "101 001");
    EXPECT_EQ(r.err,
              "WARNING: [bool VornaData::loadPlayField(const QString&)] no playField with id=earth\n"
              "WARNING: [bool VornaData::loadGroundTheme(const QString&)] no ground theme with id=field\n");
}

TEST(VornaData, AvailableFilesSearchesEveryDataDirectory)
{
    vntest::XdgSandbox sandbox;
    // The sandbox has to exist before this reset, so that directories are looked up inside it.
    VnStandardDirs::resetGlobal();
    const vntest::TempDir& root = sandbox.root();
    root.write("data1/vorna/themes/grounds/earth/index.ground", "a");
    root.write("data2/vorna/themes/grounds/moon/index.ground", "b");
    root.write("data2/vorna/themes/grounds/moon/other.ground", "c");
    root.write("data-home/vorna/themes/grounds/earth/index.ground", "user copy");
    root.write("data1/vorna/themes/species/human/models/tank.3ds", "d");
    root.write("data1/vorna/themes/species/human/models/deep/jeep.3ds", "e");
    root.write("data-home/vorna/themes/species/human/models/tank.3ds", "user's tank");
    root.write("data2/vorna/themes/species/alien/ship.3ds", "f");
    root.write("data2/vorna/themes/species/alien/readme.txt", "g");
    // A folder link back up must not make the recursive walk endless.
    QFile::link(QString::fromStdString(root.file("data1/vorna/themes")),
                QString::fromStdString(root.file("data1/vorna/themes/species/human/loop")));

    auto relative = [&](QStringList files) {
        QStringList out;
        for (const QString& f : files)
            out.append(QDir(QString::fromStdString(root.path())).relativeFilePath(f));
        return out;
    };
    // The same relative path in two directories yields both files, data-home first; the user's
    // copy does not hide the other. The star covers one folder name here.
    EXPECT_EQ(relative(VornaData::availableFiles("themes/grounds/*/index.ground")),
              (QStringList{"data-home/vorna/themes/grounds/earth/index.ground",
                           "data1/vorna/themes/grounds/earth/index.ground",
                           "data2/vorna/themes/grounds/moon/index.ground"}));
    // With the flag set, the file pattern applies at every depth below themes/species. Without it
    // nothing is found, as no .3ds file lies directly in that folder.
    EXPECT_EQ(relative(VornaData::availableFiles("themes/species/*.3ds", true)),
              (QStringList{"data-home/vorna/themes/species/human/models/tank.3ds",
                           "data1/vorna/themes/species/human/models/deep/jeep.3ds",
                           "data1/vorna/themes/species/human/models/tank.3ds",
                           "data2/vorna/themes/species/alien/ship.3ds"}));
    EXPECT_TRUE(VornaData::availableFiles("themes/species/*.3ds", false).isEmpty());
    EXPECT_TRUE(VornaData::availableFiles("nothing/*", true).isEmpty());
    VnStandardDirs::resetGlobal();
}

TEST(VnMemoryTrace, TotalsFollowAllocationsAndFrees)
{
    const vntest::ChildResult r = vntest::runInChild([] {
        VnMemoryTrace::initStatic();
        VnMemoryTrace* trace = VnMemoryTrace::self();
        VnMemoryTrace::initStatic();
        printf("%d ", trace == VnMemoryTrace::self());
        float* points = trace->allocateFloatArray(10);
        printf("%d ", trace->total());
        unsigned int* cache = trace->allocateUIntArray(3);
        printf("%d ", trace->total());
        // Takes 40 off the 52 and sets the caller's pointer to null, so the repeated free below
        // has nothing left to do.
        trace->freeFloatArray(points);
        printf("%d %d ", trace->total(), points == nullptr);
        trace->freeFloatArray(points);
        // Face nodes count themselves without a block.
        for (int i = 0; i < 5; ++i)
            trace->increaseTotal(24);
        // 5 * 24 - 2 * 24 = 72, on top of the 12 still held by cache, gives 84.
        trace->decreaseTotal(24);
        trace->decreaseTotal(24);
        printf("%d ", trace->total());
        int untraced = 0;
        trace->remove(&untraced);
        trace->remove(nullptr);
        printf("%d ", trace->total());
        // A second add of an address replaces its recorded size, while the
        // total has counted both.
        trace->add(&untraced, 8);
        trace->add(&untraced, 100);
        // The total stands at 84 + 8 + 100 = 192, and only the last recorded size is taken off,
        // which leaves 92.
        trace->remove(&untraced);
        printf("%d ", trace->total());
        unsigned int* foreign = new unsigned int[2];
        // An untraced array warns and leaves the total alone, but its pointer is still set to
        // null. Freeing cache then brings 92 down to 80.
        trace->freeUIntArray(foreign);
        trace->freeUIntArray(cache);
        printf("%d %d", trace->total(), foreign == nullptr && cache == nullptr);
        fprintf(stderr, "|%p|%p\n", static_cast<void*>(&untraced), static_cast<void*>(foreign));
    });
    ASSERT_TRUE(r.exited) << r.err;
    EXPECT_EQ(r.out, "1 40 52 12 1 84 84 92 80 1");
    // Two warnings: the untraced int and the untraced array.
    const size_t first = r.err.find("WARNING: [void VnMemoryTrace::remove(void*)] did not find 0x");
    ASSERT_NE(first, std::string::npos) << r.err;
    EXPECT_NE(r.err.find("WARNING: [void VnMemoryTrace::remove(void*)] did not find 0x", first + 1), std::string::npos);
    // The third newline belongs to the address line that the child prints itself.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 3);
}

} // namespace
