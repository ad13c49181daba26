/*
 * Checks the minimap by comparing picture pixels, paint counts, emitted cell positions and log
 * lines with expected values. One fixture uses maps covered by a single texture of known colour,
 * the other a world with units; both put their own config behind the global pointer, where the
 * tests change scale and zoom. A minimap is prepared in the order setMap(), initMap(),
 * initFogOfWar(), the last of which draws the cells. The results are then read at three levels:
 * unZoomedGround() has one pixel per cell, ground() has cells enlarged by scale and zoom, and a
 * grab of mapArea() gives what the user sees, with logo or outline.
 */
#include "mapfixture.h"
#include "worldfixture.h"

#include "player.h"
#include "vnstandarddirs.h"
#include "vntexmap.h"
#include "vornaconfig.h"
#include "vornamap.h"
#include "vornaminimap.h"

#include "harness/debugcapture.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

// Must stay equal to the MiniMapColor that SetUp() gives its only texture: a cell whose four
// corners are fully covered blends to exactly this colour.
const QRgb groundColor = qRgb(100, 150, 200);

class MiniMapTest : public RegistryTest
{
protected:
    void SetUp() override
    {
        // The base comes first because mSandbox and the theme registration used below belong to
        // it.
        RegistryTest::SetUp();
        // The standard theme's pictures, where the sandbox's lookup finds them.
        const QString from = QString::fromLocal8Bit(qgetenv("VN_DATA_DIR")) + "/vorna/themes/ui/standard";
        const QString to = QString::fromStdString(mSandbox.dataDir(1)) + "/vorna/themes/ui/standard";
        // QFile::copy() creates no directories, so the target path has to exist before the loop.
        QDir().mkpath(to);
        for (const QString& file : QDir(from).entryList(QDir::Files))
            QFile::copy(from + "/" + file, to + "/" + file);
        // Reset only after the copy, and before any test builds a minimap, which looks for its
        // pictures on construction.
        VnStandardDirs::resetGlobal();
        mConfig = new VornaConfig();
        VnGlobal::mVnGlobal->setPointer(mConfig, GlobalConfig);
        mTheme = registerTheme(QStringLiteral("minimap"), {{"a", 255, 0, "MiniMapColor=100,150,200"}});
    }
    void TearDown() override
    {
        // The global pointer is cleared before the config is deleted, so nothing can reach a freed
        // object through it.
        VnGlobal::mVnGlobal->setPointer(nullptr, GlobalConfig);
        delete mConfig;
        RegistryTest::TearDown();
    }

    // A minimap over a map whose every corner is fully covered by the one
    // texture, drawn without fog.
    void build(VornaMap& map, VornaMiniMap& minimap, unsigned int w, unsigned int h)
    {
        // A failed ASSERT leaves only this helper, not the test that called it. The null player
        // given to initFogOfWar() below is what draws every cell as visible.
        ASSERT_TRUE(map.createNewMap(w, h, mTheme));
        minimap.setMap(&map);
        minimap.initMap();
        minimap.initFogOfWar(nullptr);
    }

    // QWidget::grab() renders at once, even for a widget that is not shown, so no event loop is
    // needed. The paint it causes also makes the minimap adopt changed scale and zoom values.
    QImage painted(VornaMiniMap& minimap) { return minimap.mapArea()->grab().toImage(); }

    VornaConfig* mConfig = nullptr;
    VornaGroundTheme* mTheme = nullptr;
};

// The minimap over the world fixture's map, with its units.
class MiniMapWorldTest : public WorldFixture
{
protected:
    void SetUp() override
    {
        WorldFixture::SetUp();
        // Unlike MiniMapTest, this fixture puts back whatever config was registered before, so
        // that the base's TearDown() finds the pointer as its SetUp() left it.
        mOldConfig = VnGlobal::mVnGlobal->pointer(GlobalConfig);
        mConfig = new VornaConfig();
        VnGlobal::mVnGlobal->setPointer(mConfig, GlobalConfig);
    }
    void TearDown() override
    {
        VnGlobal::mVnGlobal->setPointer(mOldConfig, GlobalConfig);
        delete mConfig;
        WorldFixture::TearDown();
    }

    // Only remembered for restoring, not owned; mConfig is the one deleted here.
    void* mOldConfig = nullptr;
    VornaConfig* mConfig = nullptr;
};

// Counts the paint events delivered to the widget it is installed on as an event filter.
class PaintCounter : public QObject
{
public:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            mPaints++;
        // Returning false lets the event go on to the widget, so counting does not suppress the
        // painting itself.
        return false;
    }
    int mPaints = 0;
};

} // namespace

// A move that leaves the set of covered cells unchanged must cost no paint. Cells are 48 units
// wide, so the tank's span from 100 to 148 starts in cell 2 (96 to 144) and ends in cell 3 (144 to
// 192).
TEST_F(MiniMapWorldTest, MovingWithinTheSameCellsRepaintsNothing)
{
    VornaMiniMap minimap;
    minimap.setMap(mMap.get());
    minimap.initMap();
    minimap.initFogOfWar(nullptr);
    minimap.setLocalPlayer(player(0));
    // Cells 0 to 5 in both directions take in each place the tank reaches below, including column
    // 5 at the end.
    for (int x = 0; x < 6; x++) {
        for (int y = 0; y < 6; y++)
            player(0)->unfog(x, y);
    }
    minimap.slotShowMap(true);
    minimap.show();
    // A window that is not exposed gets no paint events, and the counts below would then stay at
    // zero.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&minimap));
    PaintCounter counter;
    minimap.mapArea()->installEventFilter(&counter);

    // A 48-unit tank at (100, 100) covers cells 2 and 3 across and down.
    Unit* unit = unitAt(0, 2, 100.0f, 100.0f);
    ASSERT_TRUE(unit);
    ASSERT_EQ(unit->width(), 48);
    ASSERT_FLOAT_EQ(unit->x(), 100.0f);
    ASSERT_FLOAT_EQ(unit->y(), 100.0f);
    struct Case {
        float dx, dy;
        int paints;
    } cases[] = {
        {0.0f, 0.0f, 0},   // not moved
        {10.0f, 20.0f, 0}, // still cells 2 and 3
        {43.0f, 43.0f, 0}, // the last position inside them
        {-4.0f, -4.0f, 1}, // now only cell 2
        {-5.0f, 0.0f, 1},  // cell 1 joins
        {44.0f, 0.0f, 1},  // cells 3 and 4 across
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
        // Delivers repaints still pending from the previous case's move back, so that resetting
        // the counter afterwards drops them from this case's count.
        QCoreApplication::processEvents();
        counter.mPaints = 0;
        // Read before moveBy(), since slotMoveUnit() gets the unit already in its new place and
        // needs the old position to tell which cells it left.
        const float oldX = unit->x();
        const float oldY = unit->y();
        unit->moveBy(c.dx, c.dy, 0.0f);
        minimap.slotMoveUnit(unit, oldX, oldY);
        // Requested updates are painted from the event loop, and several requests are merged into
        // one paint, hence an expected count of 1 even when more than one cell changes.
        QCoreApplication::processEvents();
        EXPECT_EQ(counter.mPaints, c.paints);
        // Each case starts from (100, 100) again. The minimap is told of the return too, with the
        // displaced position as the old one, or its picture would no longer match the unit.
        unit->moveBy(-c.dx, -c.dy, 0.0f);
        minimap.slotMoveUnit(unit, oldX + c.dx, oldY + c.dy);
    }

    // Moved into another cell, the map shows the owner's colour there.
    QCoreApplication::processEvents();
    EXPECT_NE(minimap.unZoomedGround()->toImage().pixel(5, 2), QColor(Qt::red).rgb());
    const float oldX = unit->x();
    const float oldY = unit->y();
    // From x = 196 to 244 the tank covers columns 4 and 5, still in rows 2 and 3, so pixel (5, 2)
    // must take the owner's red.
    unit->moveBy(96.0f, 0.0f, 0.0f);
    minimap.slotMoveUnit(unit, oldX, oldY);
    const QImage image = minimap.unZoomedGround()->toImage();
    EXPECT_EQ(image.pixel(5, 2), QColor(Qt::red).rgb());
}

// initFogOfWar draws the whole map at once; the pictures are those that
// drawing each cell on its own gives: fog, ground and units, at cell sizes
// that fill the picture and at one that leaves a strip at its edges.
TEST_F(MiniMapWorldTest, WholeMapAtOnceLooksAsDrawnCellByCell)
{
    ASSERT_TRUE(unitAt(0, 2, 100.0f, 100.0f));
    ASSERT_TRUE(unitAt(1, 2, 400.0f, 150.0f));
    for (int x = 0; x < 20; x++) {
        for (int y = 0; y < 12; y++)
            player(0)->unfog(x, y);
    }
    const struct {
        double scale;
        double zoom;
    } cases[] = { { 2.0, 1.0 }, { 2.0, 1.25 }, { 3.0, 1.5 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.scale << " x " << c.zoom);
        mConfig->setMiniMapScale(c.scale);
        mConfig->setMiniMapZoom(c.zoom);
        VornaMiniMap minimap;
        minimap.setMap(mMap.get());
        minimap.initMap();
        minimap.setLocalPlayer(player(0));
        minimap.mapArea()->grab(); // makes the picture at this size
        DebugCapture quiet;
        minimap.initFogOfWar(player(0));
        // Magenta marks what is not drawn. Both ways of drawing start from it, so a strip that
        // neither touches compares equal, while a cell missed by only one of them shows up as a
        // difference.
        minimap.ground()->fill(Qt::magenta);
        minimap.unZoomedGround()->fill(Qt::magenta);
        minimap.initFogOfWar(player(0));
        const QImage atOnce = minimap.ground()->toImage();
        const QImage atOnceUnZoomed = minimap.unZoomedGround()->toImage();
        minimap.ground()->fill(Qt::magenta);
        minimap.unZoomedGround()->fill(Qt::magenta);
        for (int x = 0; x < 32; x++) {
            for (int y = 0; y < 32; y++) {
                // The slot is chosen from the player's own fog state, which is what initFogOfWar()
                // was given for the whole map.
                if (player(0)->isFogged(x, y))
                    minimap.slotFog(x, y);
                else
                    minimap.slotUnfog(x, y);
            }
        }
        EXPECT_EQ(atOnce, minimap.ground()->toImage());
        EXPECT_EQ(atOnceUnZoomed, minimap.unZoomedGround()->toImage());
        // The units' top left cells: 100 / 48 gives cell 2 both ways, while 400 / 48 and 150 / 48
        // give (8, 3). Cell (25, 25) lies outside the 20 by 12 unfogged area and is black; (15, 8)
        // lies inside it and shows ground.
        EXPECT_EQ(atOnceUnZoomed.pixel(2, 2), QColor(Qt::red).rgb());
        EXPECT_EQ(atOnceUnZoomed.pixel(8, 3), QColor(Qt::blue).rgb());
        EXPECT_EQ(atOnceUnZoomed.pixel(25, 25), qRgb(0, 0, 0));
        EXPECT_NE(atOnceUnZoomed.pixel(15, 8), atOnceUnZoomed.pixel(25, 25));
    }
}

// A cell's colour is the average of its four corners, and an uncovered corner counts as black
// instead of being left out of the average.
TEST_F(MiniMapTest, GroundColourBlendsTheCorners)
{
    VornaMap map;
    VornaMiniMap minimap;
    ASSERT_TRUE(map.createNewMap(10, 10, mTheme));
    // A corner without any texture adds nothing to its four cells.
    map.texMap()->setTexValue(0, 1, 1, 0);
    // build() is not used here because the corner has to be changed after the map is created but
    // before initFogOfWar() draws it.
    minimap.setMap(&map);
    minimap.initMap();
    minimap.initFogOfWar(nullptr);
    const QImage image = minimap.unZoomedGround()->toImage();
    EXPECT_EQ(image.pixel(3, 3), groundColor);
    // Three of the four corners carry the texture: 100 * 3/4 = 75, 150 * 3/4 = 112.5, cut to 112,
    // and 200 * 3/4 = 150. Cell (2, 2) does not touch corner (1, 1) and keeps the full colour.
    EXPECT_EQ(image.pixel(0, 0), qRgb(75, 112, 150));
    EXPECT_EQ(image.pixel(1, 1), qRgb(75, 112, 150));
    EXPECT_EQ(image.pixel(2, 2), groundColor);
}

// Each click changes the zoom by 0.5 within 0.5 to 3.0, and a click at a limit leaves it there.
// The new value is written to the config, where the test reads it.
TEST_F(MiniMapTest, ZoomStepsAndLimits)
{
    VornaMap map;
    VornaMiniMap minimap;
    build(map, minimap, 10, 10);
    minimap.slotShowMap(true);
    QPushButton* in = minimap.findChild<QPushButton*>(QStringLiteral("zoomin"));
    QPushButton* out = minimap.findChild<QPushButton*>(QStringLiteral("zoomout"));
    QPushButton* reset = minimap.findChild<QPushButton*>(QStringLiteral("zoomdefault"));
    struct Step {
        QPushButton* button;
        double zoom;
    } steps[] = {{in, 1.5}, {in, 2.0}, {in, 2.5}, {in, 3.0}, {in, 3.0}, {reset, 1.0}, {out, 0.5}, {out, 0.5}, {in, 1.0}};
    for (const Step& s : steps) {
        s.button->click();
        EXPECT_DOUBLE_EQ(mConfig->miniMapZoom(), s.zoom);
    }
    // Buttons are off while the logo shows.
    minimap.slotShowMap(false);
    // click() does nothing on a disabled button. The steps above ended at 1.0, so a click that
    // still worked would show as 1.5.
    in->click();
    EXPECT_DOUBLE_EQ(mConfig->miniMapZoom(), 1.0);
}

// The picture's side is map size * scale * zoom, and a cell's side is scale * zoom cut to whole
// pixels: 2.0 * 3.0 gives 60 and 6, while 1.0 * 0.5 gives 5 and 0.
TEST_F(MiniMapTest, CellSizeFollowsScaleAndZoom)
{
    struct Case {
        double scale, zoom;
        int groundSize; // of a 10 x 10 map
        int cell;
    } cases[] = {{2.0, 0.5, 10, 1}, {2.0, 3.0, 60, 6}, {1.0, 0.5, 5, 0}, {2.0, 1.0, 20, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.groundSize);
        VornaMap map;
        VornaMiniMap minimap;
        build(map, minimap, 10, 10);
        // Set after build(), so the minimap has to notice the change by itself when it next
        // paints.
        mConfig->setMiniMapScale(c.scale);
        mConfig->setMiniMapZoom(c.zoom);
        painted(minimap); // the paint takes the new values over
        ASSERT_EQ(minimap.ground()->size(), QSize(c.groundSize, c.groundSize));
        // A unit-coloured square: drawn through the fog slots on a fogged map.
        Player player;
        player.initMap(&map);
        minimap.setLocalPlayer(&player);
        // Taken before any fog is drawn: with a cell size of 0, neither fogging the map nor
        // unfogging a cell may alter this picture.
        const QImage before = minimap.ground()->toImage();
        minimap.initFogOfWar(&player);
        QImage ground = minimap.ground()->toImage();
        if (c.cell > 0) {
            EXPECT_EQ(ground.pixel(c.cell * 3 + c.cell - 1, c.cell * 3), qRgb(0, 0, 0));
        }
        player.unfog(3, 3);
        minimap.slotUnfog(3, 3);
        ground = minimap.ground()->toImage();
        if (c.cell > 0) {
            // First and last pixel of cell (3, 3), then the first pixel of its fogged neighbour.
            // With 6-pixel cells these are (18, 18), (23, 23) and (24, 18), so a square one pixel
            // too small or too large is caught.
            EXPECT_EQ(ground.pixel(c.cell * 3, c.cell * 3), groundColor);
            EXPECT_EQ(ground.pixel(c.cell * 3 + c.cell - 1, c.cell * 3 + c.cell - 1), groundColor);
            EXPECT_EQ(ground.pixel(c.cell * 4, c.cell * 3), qRgb(0, 0, 0));
        } else {
            // Too small to show: only the one-pixel picture changes.
            EXPECT_EQ(ground, before);
        }
        EXPECT_EQ(minimap.unZoomedGround()->toImage().pixel(3, 3), groundColor);
        EXPECT_EQ(minimap.unZoomedGround()->toImage().pixel(4, 3), qRgb(0, 0, 0));
    }
}

// A click is turned into a cell by dividing by the cell size of 2 pixels and adding the first cell
// of the visible window.
TEST_F(MiniMapTest, ClicksGiveCells)
{
    VornaMap map;
    VornaMiniMap minimap;
    build(map, minimap, 100, 100);
    minimap.show();
    QSignalSpy recenter(&minimap, &VornaMiniMap::signalReCenterView);
    QSignalSpy move(&minimap, &VornaMiniMap::signalMoveSelection);
    // The view's top left cell (20, 5) becomes the window's first cell, as 50 more cells fit to
    // the right of it and below it on this map.
    minimap.slotMoveRect(QPoint(20, 5), QPoint(30, 5), QPoint(20, 15), QPoint(30, 15));

    // The logo shows: clicks are ignored.
    QTest::mouseClick(&minimap, Qt::LeftButton, Qt::NoModifier, QPoint(30, 10));
    EXPECT_EQ(recenter.count(), 0);

    minimap.slotShowMap(true);
    const QImage image = painted(minimap);
    QTest::mouseClick(&minimap, Qt::LeftButton, Qt::NoModifier, QPoint(30, 10));
    ASSERT_EQ(recenter.count(), 1);
    // 30 / 2 + 20 = 35 and 10 / 2 + 5 = 10.
    EXPECT_EQ(recenter.at(0).at(0).toPoint(), QPoint(35, 10));
    QTest::mouseClick(&minimap, Qt::RightButton, Qt::NoModifier, QPoint(31, 13));
    ASSERT_EQ(move.count(), 1);
    // Odd pixels are rounded down to their cell: 31 / 2 = 15 and 15 + 20 = 35; 13 / 2 = 6 and 6 +
    // 5 = 11.
    EXPECT_EQ(move.at(0).at(0).toInt(), 35);
    EXPECT_EQ(move.at(0).at(1).toInt(), 11);
    // At or beyond the map area's edge: nothing.
    QTest::mouseClick(&minimap, Qt::LeftButton, Qt::NoModifier, QPoint(100, 10));
    QTest::mouseClick(&minimap, Qt::LeftButton, Qt::NoModifier, QPoint(10, 100));
    EXPECT_EQ(recenter.count(), 1);

    // The outline is the ground XOR white; inside it the ground shows.
    EXPECT_EQ(image.pixel(10, 0), qRgb(155, 105, 55));
    EXPECT_EQ(image.pixel(10, 10), groundColor);
}

TEST_F(MiniMapTest, NarrowMapShowsFromTheRight)
{
    // 40 cells at zoom 1 show 50: the window starts 10 cells left of the map.
    VornaMap map;
    VornaMiniMap minimap;
    build(map, minimap, 40, 40);
    minimap.show();
    minimap.slotShowMap(true);
    QSignalSpy recenter(&minimap, &VornaMiniMap::signalReCenterView);
    // A view left of the map, at its edge or well inside it must all give the same window,
    // starting at 40 - 50 = -10 in both directions.
    for (int px : {-10, 0, 25}) {
        minimap.slotMoveRect(QPoint(px, 0), QPoint(px + 5, 0), QPoint(px, 5), QPoint(px + 5, 5));
        const QImage image = painted(minimap);
        // Columns left of the map show no ground.
        EXPECT_NE(image.pixel(19, 60), groundColor) << px;
        // Map column 0 is the window's column 10, so it begins at pixel 20.
        EXPECT_EQ(image.pixel(20, 60), groundColor) << px;
        QTest::mouseClick(&minimap, Qt::LeftButton, Qt::NoModifier, QPoint(0, 60));
        // Cells outside the map are reported as they are, not moved to its edge: 0 / 2 - 10 = -10,
        // and 60 / 2 - 10 = 20.
        EXPECT_EQ(recenter.last().at(0).toPoint(), QPoint(-10, 20)) << px;
        QTest::mouseClick(&minimap, Qt::LeftButton, Qt::NoModifier, QPoint(20, 60));
        EXPECT_EQ(recenter.last().at(0).toPoint(), QPoint(0, 20)) << px;
    }
}

TEST_F(MiniMapTest, FogAndTheFogSlots)
{
    VornaMap map;
    VornaMiniMap minimap;
    ASSERT_TRUE(map.createNewMap(10, 10, mTheme));
    minimap.setMap(&map);
    minimap.initMap();
    Player player;
    player.initMap(&map);
    // Unfogged before initFogOfWar(), which draws from the player's state at that moment.
    player.unfog(1, 1);
    minimap.setLocalPlayer(&player);
    minimap.initFogOfWar(&player);
    QImage image = minimap.unZoomedGround()->toImage();
    EXPECT_EQ(image.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(1, 1), groundColor);
    // The player still has this cell unfogged, yet it turns black: the slot draws what it is told
    // without asking the player.
    minimap.slotFog(1, 1);
    EXPECT_EQ(minimap.unZoomedGround()->toImage().pixel(1, 1), qRgb(0, 0, 0));
    minimap.slotUnfog(1, 1);
    EXPECT_EQ(minimap.unZoomedGround()->toImage().pixel(1, 1), groundColor);
    {
        DebugCapture capture;
        // Column 12 is outside the 10 cells of the map; the slot logs the cell once.
        minimap.slotFog(12, 1);
        EXPECT_EQ(capture.linesWith(QStringLiteral("invalid cell 12,1")).count(), 1);
    }

    // Without fog of war the slots do nothing.
    minimap.setLocalPlayer(nullptr);
    // The null player turns fog off and redraws everything, so the formerly black cell (0, 0)
    // shows ground.
    minimap.initFogOfWar(nullptr);
    EXPECT_EQ(minimap.unZoomedGround()->toImage().pixel(0, 0), groundColor);
    minimap.slotFog(2, 2);
    EXPECT_EQ(minimap.unZoomedGround()->toImage().pixel(2, 2), groundColor);
}

TEST_F(MiniMapTest, LogoAndMissingMap)
{
    VornaMiniMap minimap;
    {
        DebugCapture capture;
        minimap.setMap(nullptr);
        // Without a map the width is 0, and the missing map is logged rather than dereferenced.
        EXPECT_EQ(minimap.mapWidth(), 0);
        const QStringList lines = capture.lines();
        EXPECT_EQ(lines.filter(QStringLiteral("WARNING: [void VornaMiniMap::setMap(VornaMap*)] NULL map")).count(), 1);
        EXPECT_EQ(lines.filter(QStringLiteral("NULL pointer: map()")).count(), 1);
    }
    VornaMap map;
    build(map, minimap, 10, 10);
    const QImage logo(QString::fromStdString(mSandbox.dataDir(1)) + "/vorna/themes/ui/standard/minimap-logo.png");
    // slotShowMap() has not been called, so the logo is what gets painted, at its own size from
    // the top left corner: equal coordinates can be compared.
    const QImage shown = painted(minimap);
    EXPECT_EQ(shown.pixel(50, 30), logo.pixel(50, 30));
    EXPECT_EQ(shown.pixel(5, 5), logo.pixel(5, 5));

    // A theme without pictures keeps what is there.
    DebugCapture capture;
    minimap.setPixmapTheme(QStringLiteral("missing"));
    EXPECT_EQ(capture.linesWith(QStringLiteral("Could not load")).count(), 0);
    VnStandardDirs::resetGlobal();
}

TEST_F(MiniMapTest, NoPicturesGiveARedLogo)
{
    // Has to happen before the minimap is constructed, as the constructor already loads the
    // pictures and writes the messages checked below.
    QDir(QString::fromStdString(mSandbox.dataDir(1)) + "/vorna/themes/ui").removeRecursively();
    DebugCapture capture;
    VornaMiniMap minimap;
    const QStringList lines = capture.lines();
    EXPECT_EQ(lines.filter(QStringLiteral("Could not load minimap-logo.png from standard")).count(), 1);
    EXPECT_EQ(lines.filter(QStringLiteral("Can't find  in standard or standard")).count(), 4);
    VornaMap map;
    build(map, minimap, 10, 10);
    // With no logo to load, plain red is painted in its place, even though a valid map is set.
    EXPECT_EQ(painted(minimap).pixel(50, 50), qRgb(255, 0, 0));
}
