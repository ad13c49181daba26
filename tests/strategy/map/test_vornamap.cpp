/*
 * Builds maps, edits them and checks what a refused call leaves behind. createNewMap() writes the
 * new map to a stream and reads it back, so a failure can strike before writing, while writing or
 * while reading, each with a different state afterwards. Heights, normals and texture weights
 * belong to corners, one more per side than there are cells, and the land and water of a cell are
 * worked out from the weights of its four corners. Edits of the texture map through
 * slotChangeTexMap() also need the game hooks, which a test has to set on its map first.
 */
#include "vornamap.h"

#include "cell.h"
#include "harness/debugcapture.h"
#include "mapfixture.h"
#include "vnheightmap.h"
#include "vnnormalmap.h"
#include "vnstream.h"
#include "vntexmap.h"

#include <QSignalSpy>
#include <climits>
#include <cmath>
#include <vector>
#include <gtest/gtest.h>

namespace {

// Kept at file level because the hook below is a plain function with no object to ask. A test can
// switch the mode while a map already holds the hook.
bool gEditorGameMode = false;
bool editorGameMode() { return gEditorGameMode; }
unsigned int noAdvanceCalls() { return 0; }

class MapTest : public RegistryTest
{
protected:
    void SetUp() override
    {
        RegistryTest::SetUp();
        // One test leaves the flag set, and being global it outlives the fixture, so it is put
        // back before each test.
        gEditorGameMode = false;
        mHooks.gameMode = editorGameMode;
        mHooks.advanceCallsCount = noAdvanceCalls;
        mEarth = registerEarth();
    }

    // What a game in editor mode answers; each map gets them as a game's
    // playfield map would.
    VornaMap::GameHooks mHooks;

    // Takes a normal of any length but zero and compares it as a unit vector. The data holds three
    // floats per corner in rows of width + 1: on a map 10 cells wide, corner (4,4) starts at (4 +
    // 4 * 11) * 3 = 144.
    void expectNormal(const VornaMap& map, int x, int y, float nx, float ny, float nz)
    {
        const float l = std::sqrt(nx * nx + ny * ny + nz * nz);
        const float* n = map.normalMap()->normalData() + (x + y * (map.width() + 1)) * 3;
        EXPECT_NEAR(n[0], nx / l, 1e-5) << "corner " << x << "," << y;
        EXPECT_NEAR(n[1], ny / l, 1e-5) << "corner " << x << "," << y;
        EXPECT_NEAR(n[2], nz / l, 1e-5) << "corner " << x << "," << y;
    }

    // Cell normals of a flat map with corner (5,5) at height 1, averaged as the map does.
    static void cellNormalAfterRaise(int cx, int cy, float* n)
    {
        // The heights are given by a formula and not read from the map, so an error in the map
        // cannot hide in the expected values.
        auto h = [](int x, int y) { return (x == 5 && y == 5) ? 1.0f : 0.0f; };
        // The slope is taken from corner (cx,cy) to its neighbours in x and y. The fourth corner
        // (cx+1,cy+1) has no part in it, which is why cell (4,4) stays flat although it touches
        // the raised corner. Cell (5,5) gives (1,1,1) and cell (4,5) gives (-1,0,1), both before
        // scaling.
        n[0] = h(cx, cy) - h(cx + 1, cy);
        n[1] = h(cx, cy) - h(cx, cy + 1);
        n[2] = 1.0f;
        const float l = std::sqrt(n[0] * n[0] + n[1] * n[1] + 1.0f);
        for (int i = 0; i < 3; i++)
            n[i] /= l;
    }

    // Registered again for each test. The tests rely on its three textures: 0 is all land, 1 is
    // all water, and 3 is the first invalid number.
    VornaGroundTheme* mEarth = nullptr;
};

TEST_F(MapTest, ValidGeometryTable)
{
    struct Case {
        unsigned int w;
        unsigned int h;
        const char* message;
    };
    // Both limits, 10 and 500, are themselves allowed. The last entry breaks the rule for width
    // and for height, but a single error is expected: the first failed test ends the check.
    const Case cases[] = {{10, 10, nullptr}, {500, 500, nullptr}, {9, 10, "width < 10"}, {501, 10, "mapWidth > 500"},
                          {10, 9, "height < 10"}, {10, 501, "mapHeight > 500"}, {5, 600, "width < 10"}};
    for (const Case& c : cases) {
        DebugCapture capture;
        EXPECT_EQ(VornaMap::isValidMapGeo(c.w, c.h), c.message == nullptr);
        const QStringList lines = capture.linesWith("ERROR:");
        if (c.message) {
            ASSERT_EQ(lines.count(), 1);
            // The report quotes the full signature, so changing the parameters of isValidMapGeo()
            // means changing this text too.
            EXPECT_TRUE(lines.first().endsWith(
                report("ERROR", "static bool VornaMap::isValidMapGeo(unsigned int, unsigned int)", c.message)));
        } else {
            EXPECT_TRUE(lines.isEmpty());
        }
    }
}

TEST_F(MapTest, NewMapIsCompleteAndUniform)
{
    VornaMap map;
    ASSERT_TRUE(map.createNewMap(64, 64, mEarth));
    EXPECT_EQ(map.width(), 64u);
    EXPECT_EQ(map.height(), 64u);
    EXPECT_EQ(map.groundTheme(), mEarth);
    ASSERT_TRUE(map.heightMap());
    ASSERT_TRUE(map.texMap());
    ASSERT_TRUE(map.normalMap());
    EXPECT_EQ(map.texMap()->textureCount(), 3u);
    // 64 cells in a row have 65 corners, hence the height map is one wider than the map.
    EXPECT_EQ(map.heightMap()->width(), 65u);
    for (int x = 0; x < 64; x++) {
        for (int y = 0; y < 64; y++) {
            Cell* c = map.cell(x, y);
            ASSERT_TRUE(c);
            EXPECT_EQ(c->x(), x);
            EXPECT_EQ(c->y(), y);
            EXPECT_EQ(c->amountOfLand(), 255);
            EXPECT_EQ(c->amountOfWater(), 0);
        }
    }
    // Runs up to and including 64 to reach the corners on the far edges, where fewer than four
    // cells meet.
    for (int x = 0; x <= 64; x++) {
        for (int y = 0; y <= 64; y++) {
            EXPECT_EQ(map.heightAtCorner(x, y), 0.0f);
            expectNormal(map, x, y, 0, 0, 1);
        }
    }
}

// Goes through three outcomes: a request refused at the start keeps the old map, a failed read
// leaves the new size without contents, and a failed write leaves an empty map.
TEST_F(MapTest, NewMapFailures)
{
    VornaMap map;
    ASSERT_TRUE(map.createNewMap(20, 30, mEarth));
    {
        DebugCapture capture;
        EXPECT_FALSE(map.createNewMap(9, 20, mEarth));
        EXPECT_EQ(capture.linesWith("9 * 20 is no valid map geo!").count(), 1);
        EXPECT_FALSE(map.createNewMap(20, 20, nullptr));
    }
    // The bad size and the null theme were both turned down before anything was changed.
    EXPECT_EQ(map.width(), 20u);
    EXPECT_EQ(map.height(), 30u);
    EXPECT_TRUE(map.cell(19, 29));

    // A theme the registry does not know cannot be found again after the round trip.
    VornaGroundTheme stranger;
    // Loaded by path and never registered. The theme itself is valid, so writing succeeds and only
    // the search for it while reading fails.
    const QString file = writeGroundTheme(mThemes.path(), "stranger", "stranger", {{"sand", 255, 0, ""}});
    ASSERT_TRUE(stranger.loadGroundThemeConfig(file));
    // The reader took the new size before it failed to find the theme.
    DebugCapture capture;
    EXPECT_FALSE(map.createNewMap(16, 24, &stranger));
    const QStringList lines = capture.lines();
    EXPECT_EQ(lines.filter("Could not load the ground theme").count(), 1);
    EXPECT_EQ(lines.filter("unable to load previously saved map from stream! looks like an internal error").count(), 1);
    EXPECT_EQ(map.width(), 16u);
    EXPECT_EQ(map.height(), 24u);
    // The old 20 x 30 cells are gone as well. After this failure the size alone says nothing about
    // whether the map can be used.
    EXPECT_FALSE(map.cells());
    EXPECT_FALSE(map.groundTheme());
    EXPECT_FALSE(map.heightMap());
    EXPECT_FALSE(map.texMap());
    EXPECT_FALSE(map.normalMap());

    // A theme without textures cannot give cells: nothing is written, the map ends empty.
    VornaGroundTheme empty;
    // A failed map can be filled again. It also gives the next failure something to clear away.
    ASSERT_TRUE(map.createNewMap(20, 20, mEarth));
    DebugCapture capture2;
    EXPECT_FALSE(map.createNewMap(20, 20, &empty));
    const QStringList lines2 = capture2.lines();
    EXPECT_EQ(lines2.filter("0 textures in map").count(), 1);
    EXPECT_EQ(lines2.filter("unable to generate cells from texmap").count(), 1);
    EXPECT_EQ(lines2.filter("map could not be saved to stream").count(), 1);
    // Here the size goes back to 0, unlike after the failed read above, which kept 16 x 24.
    EXPECT_EQ(map.width(), 0u);
    EXPECT_FALSE(map.groundTheme());
    EXPECT_FALSE(map.normalMap());
    EXPECT_FALSE(map.texMap());
}

TEST_F(MapTest, CellAccess)
{
    VornaMap empty;
    {
        DebugCapture capture;
        // Asking for a cell before there are any is reported, whereas a position outside an
        // existing map quietly gives a null pointer.
        EXPECT_FALSE(empty.cell(0, 0));
        EXPECT_EQ(capture.linesWith("Cells not yet created").count(), 1);
    }
    VornaMap map;
    ASSERT_TRUE(map.createNewMap(12, 10, mEarth));
    DebugCapture capture;
    EXPECT_FALSE(map.cell(-1, 0));
    EXPECT_FALSE(map.cell(12, 0));
    EXPECT_FALSE(map.cell(0, 10));
    // Cells lie row by row in one block. On this map of 12 x 10, cell (11,9) is number 11 + 9 * 12
    // = 119, the last of 120.
    EXPECT_EQ(map.cell(11, 9), map.cell(0, 0) + 11 + 9 * 12);
    EXPECT_TRUE(capture.lines().isEmpty());
}

TEST_F(MapTest, HeightsClampAndUpdateNormalsLocally)
{
    VornaMap map;
    ASSERT_TRUE(map.createNewMap(10, 10, mEarth));
    // Heights are held between -10.5 and 15: values beyond the range are moved to its nearer end,
    // not refused.
    map.setHeightAtCorner(2, 2, 20.0f);
    EXPECT_EQ(map.heightAtCorner(2, 2), 15.0f);
    map.setHeightAtCorner(2, 2, -11.0f);
    EXPECT_EQ(map.heightAtCorner(2, 2), -10.5f);
    // Corner (10,10) is the last valid one on a map of 10 x 10 cells.
    map.setHeightAtCorner(10, 10, 3.0f);
    EXPECT_EQ(map.heightAtCorner(10, 10), 3.0f);
    // A corner outside the map answers 1, not 0, so the result cannot be taken for flat ground.
    EXPECT_EQ(map.heightAtCorner(11, 0), 1.0f);
    // Makes the map flat again. The expected normals below assume that corner (5,5) is the only
    // one raised.
    map.setHeightAtCorner(2, 2, 0.0f);
    map.setHeightAtCorner(10, 10, 0.0f);

    map.setHeightAtCorner(5, 5, 1.0f);
    // The raised corner tilts cells (5,5), (4,5) and (5,4); every corner
    // touching them averages its cells' normals.
    for (int y = 3; y <= 7; y++) {
        for (int x = 3; x <= 7; x++) {
            float sum[3] = {0, 0, 0};
            int count = 0;
            // The four cells that meet at corner (x,y). For corners 3 to 7 they are cells 2 to 7,
            // all inside the map, so the average is over four each time.
            const int cells[4][2] = {{x - 1, y - 1}, {x, y - 1}, {x, y}, {x - 1, y}};
            for (const auto& c : cells) {
                float n[3];
                cellNormalAfterRaise(c[0], c[1], n);
                for (int i = 0; i < 3; i++)
                    sum[i] += n[i];
                count++;
            }
            // An average of unit vectors is shorter than one unless they all agree. expectNormal()
            // scales it before comparing.
            expectNormal(map, x, y, sum[0] / count, sum[1] / count, sum[2] / count);
        }
    }
    // The helper is checked against values worked out by hand, since an error in it would spoil
    // the expectations above.
    float n[3];
    cellNormalAfterRaise(5, 5, n);
    EXPECT_NEAR(n[0], 1.0f / std::sqrt(3.0f), 1e-6);
    cellNormalAfterRaise(4, 5, n);
    EXPECT_NEAR(n[0], -1.0f / std::sqrt(2.0f), 1e-6);
    // Of the four cells around corner (4,4), none is tilted: cell (4,4) does not use its fourth
    // corner. The change therefore ends closer to the raised corner than one might expect.
    expectNormal(map, 4, 4, 0, 0, 1);
    expectNormal(map, 3, 3, 0, 0, 1);
    // Height has no influence on land and water.
    EXPECT_EQ(map.cell(5, 5)->amountOfLand(), 255);

    DebugCapture capture;
    // So far outside that nothing remains of the rectangle whose normals would be recalculated.
    // That is reported instead of being worked on.
    map.setHeightAtCorner(-5, -5, 2.0f);
    EXPECT_EQ(capture.linesWith("w*h <= 0 is not valid").count(), 1);
}

// Corner numbers reach the map from editor input: the extremes of int must
// change nothing (and must not overflow while the rectangle around them is
// worked out).
TEST_F(MapTest, HeightEditsAtExtremeCoordinatesChangeNothing)
{
    VornaMap map;
    ASSERT_TRUE(map.createNewMap(10, 10, mEarth));
    // A copy of all 11 x 11 corners with three floats each. Keeping the pointer would not do, as
    // the map may write to the same memory.
    const std::vector<float> before(map.normalMap()->normalData(), map.normalMap()->normalData() + 11 * 11 * 3);
    DebugCapture capture;
    const int extremes[][2] = {{INT_MAX, INT_MAX}, {INT_MIN, INT_MIN}, {INT_MAX, 0}, {0, INT_MIN}, {INT_MIN, INT_MAX}};
    for (const auto& c : extremes)
        map.setHeightAtCorner(c[0], c[1], 5.0f);
    // The same extremes go straight to the recalculation, as position and as size, without
    // setHeightAtCorner() in between.
    map.recalculateNormalsInRect(INT_MAX, INT_MAX, INT_MAX, INT_MAX);
    map.recalculateNormalsInRect(INT_MIN, INT_MIN, INT_MIN, INT_MIN);
    for (int x = 0; x <= 10; x++) {
        for (int y = 0; y <= 10; y++)
            EXPECT_EQ(map.heightAtCorner(x, y), 0.0f);
    }
    const std::vector<float> after(map.normalMap()->normalData(), map.normalMap()->normalData() + 11 * 11 * 3);
    // Compared exactly, with no tolerance, because the normals must not have been touched at all.
    EXPECT_EQ(before, after);
}

TEST_F(MapTest, HeightsWithoutArrays)
{
    VornaMap map;
    DebugCapture capture;
    // Without a height map, reading gives the same 1 as a corner outside the map. Reading and
    // writing each report the missing array in their own words.
    EXPECT_EQ(map.heightAtCorner(0, 0), 1.0f);
    map.setHeightAtCorner(0, 0, 1.0f);
    const QStringList lines = capture.lines();
    EXPECT_EQ(lines.filter("NULL height map").count(), 1);
    EXPECT_EQ(lines.filter("NULL pointer: mHeightMap").count(), 1);
}

TEST_F(MapTest, CellAverageHeightIsMidpointOfExtremes)
{
    VornaMap map;
    ASSERT_TRUE(map.createNewMap(10, 10, mEarth));
    // Corner (4,4) is the fourth corner of cell (3,3). With heights 0, 0, 0 and 4 the midpoint of
    // lowest and highest is (0 + 4) / 2 = 2, while the mean of the four would be 1.
    map.setHeightAtCorner(4, 4, 4.0f);
    EXPECT_EQ(map.cellAverageHeight(3, 3), 2.0f);
    // A cell outside the map has height 0, although a corner outside it answers 1.
    EXPECT_EQ(map.cellAverageHeight(10, 0), 0.0f);
    EXPECT_EQ(map.cellAverageHeight(-1, 0), 0.0f);
}

TEST_F(MapTest, RecalculateCellFromCornerWeights)
{
    VornaMap map;
    ASSERT_TRUE(map.createNewMap(10, 10, mEarth));
    VnTexMap* tex = map.texMap();
    // Two corners pure land, two pure water.
    tex->setTexValue(0, 3, 4, 0);
    tex->setTexValue(1, 3, 4, 255);
    tex->setTexValue(0, 4, 4, 0);
    tex->setTexValue(1, 4, 4, 255);
    // Changing weights in the texture map does not reach the cell by itself, so the recalculation
    // is asked for. Half of 255 is 127.5: land is rounded up to 128 and water gets the remaining
    // 127, so the sum stays 255.
    map.recalculateCell(3, 3);
    EXPECT_EQ(map.cell(3, 3)->amountOfLand(), 128);
    EXPECT_EQ(map.cell(3, 3)->amountOfWater(), 127);

    // Takes every texture away from the four corners of cell (6,6). With no weight left there is
    // nothing to divide the cell by, and it falls back to water.
    for (int t = 0; t < 3; t++)
        for (int x = 6; x <= 7; x++)
            for (int y = 6; y <= 7; y++)
                tex->setTexValue(t, x, y, 0);
    DebugCapture capture;
    map.recalculateCell(6, 6);
    EXPECT_EQ(capture.linesWith("WARNING: [void VornaMap::recalculateCell(int, int)] land + water == 0 for cell at 6,6").count(), 1);
    EXPECT_EQ(map.cell(6, 6)->amountOfLand(), 0);
    EXPECT_EQ(map.cell(6, 6)->amountOfWater(), 255);
}

TEST_F(MapTest, SlotChangeCellWarnsAndMakesWater)
{
    VornaMap map;
    ASSERT_TRUE(map.createNewMap(10, 10, mEarth));
    DebugCapture capture;
    // 200 and 100 add up to 300. The amounts are neither scaled nor refused: the cell becomes all
    // water, after two reports of the bad sum.
    map.slotChangeCell(1, 1, 200, 100);
    map.slotChangeCell(10, 1, 255, 0);
    const QStringList lines = capture.lines();
    EXPECT_EQ(lines.filter("WARNING: ").filter("invalid amounts of land/water: 200/100").count(), 1);
    EXPECT_EQ(lines.filter("amountOfLand(==200) + amountOfWater(==100) != 255").count(), 1);
    EXPECT_EQ(lines.filter("Invalid cell x=10,y=1").count(), 1);
    EXPECT_EQ(map.cell(1, 1)->amountOfWater(), 255);
}

// A corner to edit and the cells whose change must be signalled for it, in the expected order.
struct TexEditCase {
    int x;
    int y;
    QList<QPair<int, int>> cells;
};

TEST_F(MapTest, TexMapEditRecalculatesAndSignalsTouchingCellsInOrder)
{
    VornaMap map;
    // Without hooks slotChangeTexMap() would refuse each of the edits below.
    map.setGameHooks(mHooks);
    ASSERT_TRUE(map.createNewMap(10, 12, mEarth));
    // The order is the cell at the corner's own numbers, then the one at y - 1, the one at x - 1,
    // and the one at both. Cells outside the map drop out, so corner (10,12) leaves just (9,11).
    // Width and height differ so that mixing them up would show.
    const TexEditCase cases[] = {
        {5, 5, {{5, 5}, {5, 4}, {4, 5}, {4, 4}}},
        {0, 0, {{0, 0}}},
        {10, 12, {{9, 11}}},
        {10, 3, {{9, 3}, {9, 2}}},
        {0, 7, {{0, 7}, {0, 6}}},
    };
    for (const TexEditCase& c : cases) {
        // A new spy for each case, so that the count starts at zero.
        QSignalSpy spy(&map, &VornaMap::signalCellChanged);
        unsigned int textures[2] = {0, 1};
        unsigned char alpha[2] = {0, 255};
        map.slotChangeTexMap(c.x, c.y, 2, textures, alpha);
        ASSERT_EQ(spy.count(), c.cells.count()) << c.x << "," << c.y;
        for (int i = 0; i < spy.count(); i++) {
            EXPECT_EQ(spy.at(i).at(0).toInt(), c.cells.at(i).first);
            EXPECT_EQ(spy.at(i).at(1).toInt(), c.cells.at(i).second);
        }
        EXPECT_EQ(map.texMap()->texValue(1, c.x, c.y), 255);
        EXPECT_EQ(map.texMap()->texValue(0, c.x, c.y), 0);
    }
    // Corner (5,5) is water now: each cell around it has one water corner of four.
    EXPECT_EQ(map.cell(5, 5)->amountOfWater(), 63);
    // A quarter of 255 is 63.75, which is cut to 63. Unlike the normals, the texture weights of a
    // cell take its fourth corner into account, so cell (4,4) changes too.
    EXPECT_EQ(map.cell(4, 4)->amountOfWater(), 63);
}

TEST_F(MapTest, TexMapEditRefusals)
{
    VornaMap map;
    map.setGameHooks(mHooks);
    ASSERT_TRUE(map.createNewMap(10, 10, mEarth));
    // The theme has textures 0 to 2, so 1 can be applied and 7 cannot.
    unsigned int textures[2] = {1, 7};
    unsigned char alpha[2] = {255, 255};
    QSignalSpy spy(&map, &VornaMap::signalCellChanged);
    {
        // Invalid entries are skipped, valid ones applied, cells still signalled.
        DebugCapture capture;
        map.slotChangeTexMap(2, 2, 2, textures, alpha);
        EXPECT_EQ(capture.linesWith("invalid texture 7").count(), 1);
        EXPECT_EQ(map.texMap()->texValue(1, 2, 2), 255);
        EXPECT_EQ(spy.count(), 4);
    }
    spy.clear();
    // An edit with no textures at all still signals the four touching cells.
    map.slotChangeTexMap(3, 3, 0, textures, alpha);
    EXPECT_EQ(spy.count(), 4);
    spy.clear();
    struct Case {
        int x;
        int y;
        unsigned int count;
        bool nullAlpha;
        bool nullTextures;
        const char* message;
    };
    // Corners run from 0 to 10, which makes 11 the first invalid coordinate. These faults, unlike
    // a single bad texture number, refuse the whole edit.
    const Case cases[] = {
        {-1, 0, 1, false, false, "invalid x coordinate: -1"},
        {11, 0, 1, false, false, "invalid x coordinate: 11"},
        {0, 11, 1, false, false, "invalid y coordinate: 11"},
        {0, 0, 4, false, false, "invalid textureCount 4 must be <= 3"},
        {0, 0, 1, true, false, "NULL pointer: alpha"},
        {0, 0, 1, false, true, "NULL pointer: textures"},
    };
    for (const Case& c : cases) {
        DebugCapture capture;
        map.slotChangeTexMap(c.x, c.y, c.count, c.nullTextures ? nullptr : textures, c.nullAlpha ? nullptr : alpha);
        EXPECT_EQ(capture.linesWith(c.message).count(), 1) << c.message;
    }
    // The spy was cleared before the table, so this covers all its cases: a refused edit sends no
    // signal.
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(map.texMap()->texValue(1, 0, 0), 0);

    // The map already holds the hook, so the flag takes effect on the next edit. The arguments are
    // valid, which leaves the mode as the reason to refuse.
    gEditorGameMode = true;
    {
        DebugCapture capture;
        map.slotChangeTexMap(0, 0, 1, textures, alpha);
        EXPECT_EQ(capture.linesWith("ERROR: [void VornaMap::slotChangeTexMap(int, int, unsigned int, unsigned int*, unsigned char*)] must not be called in gameMode").count(), 1);
    }
    // Empty hooks count as having no game, and that is refused as well.
    map.setGameHooks(VornaMap::GameHooks());
    {
        DebugCapture capture;
        map.slotChangeTexMap(0, 0, 1, textures, alpha);
        EXPECT_EQ(capture.linesWith("no game object").count(), 1);
    }
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(map.texMap()->texValue(1, 0, 0), 0);
}

TEST_F(MapTest, FillChangesOnlyTheTextureMap)
{
    VornaMap map;
    ASSERT_TRUE(map.createNewMap(10, 10, mEarth));
    {
        DebugCapture capture;
        map.fill(3);
        EXPECT_EQ(capture.linesWith("invalid texture 3").count(), 1);
    }
    map.fill(1);
    for (int x = 0; x <= 10; x++) {
        EXPECT_EQ(map.texMap()->texValue(0, x, x), 0);
        EXPECT_EQ(map.texMap()->texValue(1, x, x), 255);
    }
    // The cells keep their old land until they are generated again. Code that fills a map has to
    // call generateCellsFromTexMap() afterwards for the change to reach them.
    EXPECT_EQ(map.cell(4, 4)->amountOfLand(), 255);
    EXPECT_TRUE(map.generateCellsFromTexMap());
    EXPECT_EQ(map.cell(4, 4)->amountOfWater(), 255);
    EXPECT_EQ(map.miniMapColor(0), 0xff000000u);
    VornaMap empty;
    DebugCapture capture;
    // Without a theme the colour is 0, fully transparent, and so differs from the opaque black of
    // a real texture.
    EXPECT_EQ(empty.miniMapColor(0), 0u);
    EXPECT_EQ(capture.linesWith("WARNING: ").filter("NULL groundTheme").count(), 1);
}

TEST_F(MapTest, CurrentTextureWithoutTexturesIsZero)
{
    VornaMap map;
    // With the hooks set and the map complete, the missing texture pointer is the one thing left
    // to report.
    map.setGameHooks(mHooks);
    ASSERT_TRUE(map.createNewMap(10, 10, mEarth));
    DebugCapture capture;
    EXPECT_EQ(map.currentTexture(0), 0);
    EXPECT_EQ(capture.linesWith("NULL pointer: t").count(), 1);
}

TEST_F(MapTest, ResizeOnlyFromAnEmptyMap)
{
    VornaMap map;
    {
        DebugCapture capture;
        // One side of 0 is enough to refuse the size, even with a valid other side.
        map.resize(0, 64);
        EXPECT_EQ(capture.linesWith("invalid map dimensions: 0x64").count(), 1);
    }
    // On an empty map this sets the size and creates no cells, so createNewMap() can still follow
    // with a size of its own.
    map.resize(30, 40);
    EXPECT_EQ(map.width(), 30u);
    EXPECT_EQ(map.height(), 40u);
    ASSERT_TRUE(map.createNewMap(10, 10, mEarth));
    DebugCapture capture;
    // The map has cells now, so the new size is refused and the old one must stay.
    map.resize(20, 20);
    EXPECT_EQ(capture.linesWith("only resizing from NULL cells is implemented!").count(), 1);
    EXPECT_EQ(map.width(), 10u);
}

} // namespace
