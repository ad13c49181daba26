// Frames: slots, copies and the two mesh orders.
#include "meshfixtures.h"
#include "vnframe.h"
#include "vnmatrix.h"

#include "harness/debugcapture.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// Three box meshes a, b, c in the slots of one frame.
struct ThreeSlots : testing::Test {
    std::unique_ptr<VnMesh> a = makeBoxMesh();
    std::unique_ptr<VnMesh> b = makeBoxMesh();
    std::unique_ptr<VnMesh> c = makeBoxMesh();
    // The frame is given raw pointers to the meshes above. Members are destroyed in reverse order,
    // so the frame goes while the meshes still exist.
    VnFrame frame;

    void SetUp() override
    {
        frame.allocMeshes(3);
        frame.setMesh(0, a.get());
        frame.setMesh(1, b.get());
        frame.setMesh(2, c.get());
    }
    void place(int slot, float edge, float z)
    {
        VnMatrix* m = frame.matrix(slot);
        // Starting from identity lets a slot be placed again without adding to its earlier
        // position. An edge of 1 at z 2 spans z 2..3.
        m->loadIdentity();
        m->translate(0, 0, z);
        m->scale(edge, edge, edge);
    }
    std::vector<VnMesh*> order(const QList<VnMeshSorter::Mesh>& list) const
    {
        std::vector<VnMesh*> meshes;
        for (const VnMeshSorter::Mesh& m : list)
            meshes.push_back(m.mesh);
        return meshes;
    }
    // The entries point at the frame's own matrices, so a list is good for as long as the frame
    // keeps them.
    QList<VnMeshSorter::Mesh> list() const
    {
        QList<VnMeshSorter::Mesh> l;
        for (unsigned int i = 0; i < frame.meshCount(); i++)
            l.append({ frame.matrix((int)i), frame.mesh(i), frame.hidden(i) });
        return l;
    }
};

TEST_F(ThreeSlots, SortByMaxSizeLargestFirstLaterOfEqualSizesFirst)
{
    place(0, 2, 0); // 8
    place(1, 1, 0); // 1
    place(2, 2, 0); // 8
    QList<VnMeshSorter::Mesh> l = list();
    VnMeshSorter::sortByMaxSize(&l);
    EXPECT_EQ(order(l), (std::vector<VnMesh*>{ c.get(), a.get(), b.get() }));
    // Hiding b in slot 1 shows that the flag travels with its mesh: sorting moves b to slot 2, and
    // slot 2 is then the hidden one.
    frame.setHidden(1, true);
    frame.sortByDepth();
    EXPECT_EQ(frame.mesh(0), c.get());
    EXPECT_EQ(frame.mesh(2), b.get());
    EXPECT_TRUE(frame.hidden(2));
    EXPECT_FALSE(frame.hidden(0));
}

// The flag turns the direction as well as the point compared. Lowest points 0, 2, 2 sort from high
// to low, with the later of equals first; highest points 1, 3, 3 sort from low to high, and equals
// keep their order.
TEST_F(ThreeSlots, SortByZOnLowestAndHighestPoints)
{
    place(0, 1, 0); // z 0..1
    place(1, 1, 2); // z 2..3
    place(2, 1, 2); // z 2..3
    QList<VnMeshSorter::Mesh> low = list();
    VnMeshSorter::sortByZ(&low, false);
    EXPECT_EQ(order(low), (std::vector<VnMesh*>{ c.get(), b.get(), a.get() }));
    QList<VnMeshSorter::Mesh> high = list();
    VnMeshSorter::sortByZ(&high, true);
    EXPECT_EQ(order(high), (std::vector<VnMesh*>{ a.get(), b.get(), c.get() }));
}

TEST_F(ThreeSlots, SortByZSkipsEntriesWithoutMesh)
{
    QList<VnMeshSorter::Mesh> l = list();
    // The entry without a mesh is dropped from the caller's list, which shrinks from 3 to 2.
    l[1].mesh = nullptr;
    DebugCapture capture;
    VnMeshSorter::sortByZ(&l, false);
    EXPECT_EQ(l.count(), 2);
    EXPECT_EQ(capture.linesWith("oops - something weird happened: meshesCount=3 meshes->count()=2").count(), 1);
}

TEST_F(ThreeSlots, IndexCopyTakesTheChosenSlotsInOrder)
{
    place(2, 3, 1);
    frame.setHidden(2, true);
    frame.setDepthMultiplier(2.5f);
    const unsigned int pick[] = { 2, 0 };
    VnFrame copy(frame, pick, 2);
    ASSERT_EQ(copy.meshCount(), 2u);
    EXPECT_EQ(copy.mesh(0), c.get());
    EXPECT_EQ(copy.mesh(1), a.get());
    EXPECT_TRUE(copy.hidden(0));
    EXPECT_TRUE(copy.matrix(0)->isEqual(*frame.matrix(2)));
    // The matrix is equal in value but is a separate object, while the mesh pointer is shared with
    // the source frame.
    EXPECT_NE(copy.matrix(0), frame.matrix(2));
    EXPECT_FLOAT_EQ(copy.depthMultiplier(), 2.5f);

    DebugCapture capture;
    // Index 3 is one past the last slot. A bad index leaves the whole copy empty.
    const unsigned int bad[] = { 3 };
    VnFrame none(frame, bad, 1);
    EXPECT_EQ(none.meshCount(), 0u);
    EXPECT_EQ(capture.linesWith("index 3 at 0 is not valid! only 3 available in the frame").count(), 1);
}

TEST_F(ThreeSlots, RangeCopyIsCutAtTheEnd)
{
    DebugCapture capture;
    // Slots 1 and 2 are all that remain from slot 1 on, so 5 is cut to 2.
    VnFrame copy(frame, 1, 5);
    EXPECT_EQ(capture.linesWith("can't copy 5 meshes starting at 1, as there are only 3 meshes!").count(), 1);
    ASSERT_EQ(copy.meshCount(), 2u);
    EXPECT_EQ(copy.mesh(0), b.get());
    EXPECT_EQ(copy.mesh(1), c.get());
}

// A count so large that first + count wraps around must still be cut, not
// taken as a few billion slots.
TEST_F(ThreeSlots, RangeCopyWithAWrappingCountIsCutAtTheEnd)
{
    DebugCapture capture;
    // In 32 bits 2 + 0xffffffff wraps to 1, which would pass a check of the sum against 3. One
    // slot is left from slot 2 on.
    VnFrame copy(frame, 2, 0xffffffffu);
    EXPECT_EQ(capture.linesWith("can't copy 4294967295 meshes starting at 2, as there are only 3 meshes!").count(), 1);
    ASSERT_EQ(copy.meshCount(), 1u);
    EXPECT_EQ(copy.mesh(0), c.get());
    // A start past the end must give no slots. Here 3 - 7 would wrap in unsigned arithmetic, so
    // the start has to be compared before the rest is worked out.
    VnFrame past(frame, 7, 0xfffffffeu);
    EXPECT_EQ(past.meshCount(), 0u);
}

TEST_F(ThreeSlots, SlotSettersCheckTheIndex)
{
    DebugCapture capture;
    frame.setMesh(3, a.get());
    frame.setHidden(7, true);
    // A null mesh does not clear the slot, and a second allocMeshes does not resize the frame: a
    // is still in slot 0 and the count is still 3.
    frame.setMesh(0, nullptr);
    frame.allocMeshes(2);
    const QStringList lines = capture.lines();
    EXPECT_EQ(lines.filter("invalid mesh 3 , count=3").count(), 1);
    EXPECT_EQ(lines.filter("invalid mesh 7 , count=3").count(), 1);
    EXPECT_EQ(lines.filter("NULL pointer: mesh").count(), 1);
    EXPECT_EQ(lines.filter("meshes already loaded").count(), 1);
    EXPECT_EQ(frame.mesh(0), a.get());
    EXPECT_EQ(frame.meshCount(), 3u);
}

TEST(Frame, SortByDepthOfOneSlotAndOfNoSlots)
{
    auto mesh = makeBoxMesh();
    VnFrame one;
    one.allocMeshes(1);
    one.setMesh(0, mesh.get());
    VnMatrix* m = one.matrix(0);
    one.sortByDepth();
    EXPECT_EQ(one.mesh(0), mesh.get());
    EXPECT_EQ(one.matrix(0), m);

    VnFrame empty;
    DebugCapture capture;
    empty.sortByDepth();
    const QStringList lines = capture.lines();
    // Must hold before the two lines are read by index.
    ASSERT_EQ(lines.count(), 2);
    EXPECT_TRUE(lines[0].endsWith("no meshes"));
    EXPECT_TRUE(lines[1].endsWith("NULL pointer: mMeshes"));
}

TEST(Frame, SortByDepthLeavesAFrameWithAnEmptySlotAsItIs)
{
    auto mesh = makeBoxMesh();
    VnFrame frame;
    frame.allocMeshes(2);
    frame.setMesh(1, mesh.get());
    // Slot 0 has a matrix but no mesh. The kept pointers show that the slots were not even partly
    // reordered.
    VnMatrix* first = frame.matrix(0);
    VnMatrix* second = frame.matrix(1);
    DebugCapture capture;
    frame.sortByDepth();
    EXPECT_EQ(capture.linesWith("NULL mesh").count(), 1);
    EXPECT_EQ(frame.matrix(0), first);
    EXPECT_EQ(frame.matrix(1), second);
    EXPECT_EQ(frame.mesh(1), mesh.get());
}

} // namespace

