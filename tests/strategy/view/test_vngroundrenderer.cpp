// Ground renderers: the visible-cell search, the footprint clipper and both
// renderers drawing a small three-texture map.
#include "glfixture.h"
#include "../map/mapfixture.h"

#include "cell.h"
#include "player.h"
#include "playerio.h"
#include "vn3dtools.h"
#include "vndefaultgroundrenderer.h"
#include "vnfastgroundrenderer.h"
#include "vnfrustum.h"
#include "vngroundtexcoords.h"
#include "vnmatrix.h"
#include "vntexmap.h"
#include "vornaconfig.h"
#include "vornamap.h"

#include "harness/debugcapture.h"

#include <QImage>
#include <QRect>
#include <QSet>
#include <cmath>
#include <limits>
#include <random>

namespace {

unsigned int noAdvanceCalls() { return 0; }
bool gameMode() { return true; }
// Maps of these tests play in game mode with no advance calls yet.
VornaMap::GameHooks testHooks()
{
    VornaMap::GameHooks hooks;
    hooks.gameMode = gameMode;
    hooks.advanceCallsCount = noAdvanceCalls;
    return hooks;
}

TEST(VnGroundRenderer, RendererNames)
{
    // Type 2 has a text of its own, while the values tested outside 0 to 2 are shown with their
    // number. Only 0 and 1 are offered as selectable types.
    const struct {
        int type;
        const char* name;
    } cases[] = {{0, "Default"}, {1, "Fast"}, {2, "Invalid entry - please report a bug"},
                 {-1, "Unknwon (-1)"}, {3, "Unknwon (3)"}};
    for (const auto& c : cases)
        EXPECT_EQ(VnGroundRenderer::rendererName(c.type), QString::fromLatin1(c.name)) << c.type;
    EXPECT_EQ(VnGroundRenderer::rendererTypes(), QList<int>({0, 1}));
}

TEST(VnGroundRenderer, TextureCoordinates)
{
    // The texture repeats every 5 cells and t runs against the cell's y. The vertices go top left,
    // bottom left, bottom right, top right. Cell (3, 1) gives s from 3/5 = 0.6 to 0.8 and t from 1
    // - 1/5 = 0.8 down to 0.6.
    const struct {
        int x, y;
        float s[4], t[4];
    } cases[] = {
        {0, 0, {0.0f, 0.0f, 0.2f, 0.2f}, {1.0f, 0.8f, 0.8f, 1.0f}},
        {0, 4, {0.0f, 0.0f, 0.2f, 0.2f}, {0.2f, 0.0f, 0.0f, 0.2f}},
        {5, 5, {0.0f, 0.0f, 0.2f, 0.2f}, {1.0f, 0.8f, 0.8f, 1.0f}},
        {3, 1, {0.6f, 0.6f, 0.8f, 0.8f}, {0.8f, 0.6f, 0.6f, 0.8f}},
    };
    for (const auto& c : cases) {
        float s[4], t[4];
        VnGroundTexCoords::cellCoordinates(c.x, c.y, s, t);
        for (int v = 0; v < 4; v++) {
            EXPECT_NEAR(s[v], c.s[v], 1e-6) << c.x << "," << c.y << " vertex " << v;
            EXPECT_NEAR(t[v], c.t[v], 1e-6) << c.x << "," << c.y << " vertex " << v;
        }
    }
}

TEST(VnGroundRenderer, PlaneFunctions)
{
    // The plane value of a point is z - 2, so a point exactly on the plane counts as in front.
    const float plane[4] = {0, 0, 1, -2}; // z >= 2 is in front
    EXPECT_TRUE(pointInFrontOfPlane(plane, VnVector3(0, 0, 2)));
    EXPECT_FALSE(pointInFrontOfPlane(plane, VnVector3(0, 0, 1.9f)));
    VnVector3 hit;
    // The ends have plane values -2 and +2, so the segment crosses halfway, at z = 2. The segment
    // from z 3 to z 4 lies wholly in front and must give no hit.
    ASSERT_TRUE(lineSegmentCrossesPlane(plane, VnVector3(1, 1, 0), VnVector3(1, 1, 4), &hit));
    EXPECT_NEAR(hit.z(), 2.0f, 1e-6);
    EXPECT_FALSE(lineSegmentCrossesPlane(plane, VnVector3(1, 1, 3), VnVector3(1, 1, 4), &hit));
    // Parallel to the plane.
    EXPECT_FALSE(lineIntersects(plane, VnVector3(0, 0, 0), VnVector3(1, 0, 0), &hit));
    // A plane with distance 0 is refused with a message, even though this line does pass through
    // it.
    const float zero[4] = {0, 0, 1, 0};
    DebugCapture capture;
    EXPECT_FALSE(lineIntersects(zero, VnVector3(0, 0, 0), VnVector3(0, 0, 1), &hit));
    EXPECT_EQ(capture.linesWith("plane distance is 0").count(), 1);
}

// Gives each test an off-screen target of 100 x 100 pixels, a theme of three plain colours and a
// camera whose matrices and planes live in members. A test attaches a renderer to those members
// and then moves the camera with setCamera().
class GroundRendererTest : public RegistryTest
{
protected:
    void SetUp() override
    {
        RegistryTest::SetUp();
        ASSERT_TRUE(mTarget.create(100, 100));
    }
    void TearDown() override
    {
        RegistryTest::TearDown();
    }

    // Red, green and blue textures of one colour each.
    VornaGroundTheme* loadRgbTheme()
    {
        const std::string dir = mThemes.file("rgb");
        const QString file = writeGroundTheme(mThemes.path(), "rgb", "rgb",
                                              {{"r", 255, 0, ""}, {"g", 255, 0, ""}, {"b", 0, 255, ""}});
        // With one solid colour per texture, every texture coordinate samples the same value, so a
        // pixel read back tells which texture was drawn there.
        const QRgb colours[3] = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)};
        const char* names[3] = {"/r-a.png", "/g-a.png", "/b-a.png"};
        for (int i = 0; i < 3; i++) {
            QImage image(8, 8, QImage::Format_RGB32);
            image.fill(colours[i]);
            EXPECT_TRUE(image.save(QString::fromStdString(dir + names[i])));
        }
        VornaGroundData* data = new VornaGroundData(file, new VornaGroundTheme());
        EXPECT_TRUE(mData->insertGroundTheme(data));
        EXPECT_TRUE(data->load());
        return data->groundTheme();
    }

    // Looks from eye to centre with the game view's perspective (60 degrees,
    // 1 to 100) and the viewport's aspect; fills the matrices and planes.
    void setCamera(const VnVector3& eye, const VnVector3& centre, const VnVector3& up)
    {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluPerspective(60.0, double(mViewport[2]) / double(mViewport[3]), 1.0, 100.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        gluLookAt(eye.x(), eye.y(), eye.z(), centre.x(), centre.y(), centre.z(), up.x(), up.y(), up.z());
        // The matrices are read back from GL, so both must be set up before this point. The
        // frustum is then computed from the same values that GL would draw with.
        mProjection.loadMatrix(GL_PROJECTION_MATRIX);
        mModelview.loadMatrix(GL_MODELVIEW_MATRIX);
        vnExtractFrustum(mProjection, mModelview, mFrustum);
    }

    void attach(VnGroundRenderer* renderer)
    {
        // The renderer is given pointers to the fixture's members. Tests attach once and call
        // setCamera() afterwards, even changing a plane by hand, and count on the renderer seeing
        // the new values.
        renderer->setMatrices(&mModelview, &mProjection, mViewport);
        renderer->setViewFrustum(mFrustum);
    }

    // Top-down orthographic view of a 10 x 10 map: one cell is 10 x 10 pixels.
    void orthoTopDown()
    {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // World y runs downwards as negative numbers: cell row y covers -y to -(y + 1). The depth
        // range has to include z = 0, where the flat ground lies.
        glOrtho(0, 10, -10, 0, -50, 50);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glClearColor(0, 0, 0, 1);
        // Clearing colour and depth here lets a test draw with a second renderer without the first
        // picture showing through.
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_TEXTURE_2D);
        glEnable(GL_DEPTH_TEST);
        glDisable(GL_LIGHTING);
        // With GL_MODULATE the texel is multiplied by the vertex colour, alpha included, so a
        // vertex alpha can act as the weight of a texture.
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    }

    // The centre pixel of a cell in the top-down view.
    bool pointInFrustum(const VnVector3& p) const
    {
        // Each plane is four floats a, b, c, d, and a point is outside as soon as one a*x + b*y +
        // c*z + d is negative. Only the sign matters here, so the planes need not be normalised,
        // and a point on a plane counts as inside.
        for (int i = 0; i < 6; i++) {
            const float* f = mFrustum + 4 * i;
            if (f[0] * p.x() + f[1] * p.y() + f[2] * p.z() + f[3] < 0.0f)
                return false;
        }
        return true;
    }

    // GL counts pixel rows from the bottom, so the row is flipped. Cell (4, 5) is read at x = 45,
    // y = 100 - 55 = 45.
    static QRgb cellPixel(int x, int y) { return GLTarget::pixel(x * 10 + 5, 100 - (y * 10 + 5)); }

    GLTarget mTarget;
    VnMatrix mModelview;
    VnMatrix mProjection;
    int mViewport[4] = {0, 0, 100, 100};
    // Six planes of four floats; plane i starts at index 4 * i.
    float mFrustum[24] = {};
};

TEST_F(GroundRendererTest, WholeMapAndInvalidPlanes)
{
    VnFastGroundRenderer renderer;
    attach(&renderer);
    // From height 40 with a 60 degree view, the half width on the ground is 40 * tan(30) = 23.1,
    // so the whole 10 x 12 map is in view.
    setCamera(VnVector3(5, -5, 40), VnVector3(5, -5, 0), VnVector3(0, 1, 0));
    // Starting from -1 shows that the call really writes all four values.
    float minX = -1, minY = -1, maxX = -1, maxY = -1;
    renderer.calculateWorldRect(QRect(), 10, 12, &minX, &minY, &maxX, &maxY);
    // The rectangle is clipped to cell indices, not to the map's outer edge: the last column is 9
    // and the last row is -11. In y, "min" is the end nearer to zero, so maxY is the smaller
    // number.
    EXPECT_FLOAT_EQ(minX, 0.0f);
    EXPECT_FLOAT_EQ(maxX, 9.0f);
    EXPECT_FLOAT_EQ(minY, 0.0f);
    EXPECT_FLOAT_EQ(maxY, -11.0f);

    // A camera that sees only part of the map: the footprint lies inside it.
    setCamera(VnVector3(20, -20, 6), VnVector3(20, -20, 0), VnVector3(0, 1, 0));
    renderer.calculateWorldRect(QRect(), 64, 64, &minX, &minY, &maxX, &maxY);
    EXPECT_GT(minX, 15.0f);
    EXPECT_LT(maxX, 25.0f);
    EXPECT_LT(minY, -15.0f);
    EXPECT_GT(maxY, -25.0f);

    // Index 13 is the second number of plane 3 (12 to 15). One NaN must spoil the whole result: a
    // message and an empty rectangle, not a rectangle built from the other planes.
    mFrustum[13] = std::numeric_limits<float>::quiet_NaN();
    DebugCapture capture;
    renderer.calculateWorldRect(QRect(), 10, 12, &minX, &minY, &maxX, &maxY);
    EXPECT_EQ(capture.linesWith("plane 3 is invalid").count(), 1);
    EXPECT_EQ(minX, 0.0f);
    EXPECT_EQ(maxX, 0.0f);
    EXPECT_EQ(minY, 0.0f);
    EXPECT_EQ(maxY, 0.0f);
}

TEST_F(GroundRendererTest, CellListMatchesBruteForceSphereTest)
{
    VornaGroundTheme* theme = loadRgbTheme();
    VornaMap map;
    map.setGameHooks(testHooks());
    ASSERT_TRUE(map.createNewMap(48, 40, theme));
    VnDefaultGroundRenderer renderer;
    attach(&renderer);
    // A fixed seed keeps the poses the same from run to run, so a failing pose number can be
    // looked up again.
    std::mt19937 random(4711);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    int nonEmpty = 0;
    for (int pose = 0; pose < 200; pose++) {
        const VnVector3 centre(unit(random) * 48.0f, -unit(random) * 40.0f, 0.0f);
        const float height = 4.0f + unit(random) * 46.0f;
        // The sideways distance stays below the height, so the view tilts less than 45 degrees
        // from straight down.
        const float radius = unit(random) * height;
        const float angle = unit(random) * 6.2831853f;
        const VnVector3 eye(centre.x() + radius * std::sin(angle), centre.y() - radius * std::cos(angle), height);
        // The up vector is horizontal and the view direction always goes down by at least 4, so
        // the two can never be parallel, not even when the radius is 0 and the camera looks
        // straight down.
        setCamera(eye, centre, VnVector3(std::sin(angle), -std::cos(angle) + 1e-3f, 0.0f) * -1.0f);
        renderer.generateCellList(&map);
        QSet<const Cell*> found;
        for (unsigned int i = 0; i < renderer.candidateCellsCount(); i++)
            found.insert(renderer.candidateCells()[i]);
        // Every candidate passes the sphere test, and every cell of which a
        // point on the flat ground lies inside the frustum is a candidate. (The
        // sphere test alone also takes cells beside the view when a plane meets
        // the ground at a flat angle, so the two sets need not be equal.)
        QSet<const Cell*> accepted;
        QSet<const Cell*> visible;
        for (unsigned int y = 0; y < map.height(); y++) {
            for (unsigned int x = 0; x < map.width(); x++) {
                const Cell* cell = map.cell(int(x), int(y));
                // The sphere sits at the cell's centre on the flat ground. Its radius sqrt(0.5) =
                // 0.707 is half the diagonal of a unit cell, so it just reaches the corners.
                const VnVector3 c(float(x) + 0.5f, -(float(y) + 0.5f), 0.0f);
                if (Vn3dTools::sphereInFrustum(mFrustum, c, std::sqrt(0.5f)) != 0.0f)
                    accepted.insert(cell);
                // Samples 5 x 5 points in steps of 0.25, edges included. The break leaves only the
                // inner loop; the contains() check in the outer condition ends the search once the
                // cell is known to be visible.
                for (int i = 0; i <= 4 && !visible.contains(cell); i++) {
                    for (int j = 0; j <= 4; j++) {
                        if (pointInFrustum(VnVector3(float(x) + 0.25f * i, -(float(y) + 0.25f * j), 0.0f))) {
                            visible.insert(cell);
                            break;
                        }
                    }
                }
            }
        }
        // The two sets bound the result from both sides: a visible cell that was not found is
        // missing, and a found cell that fails the sphere test is extra.
        QStringList missing, extra;
        for (const Cell* c : visible - found)
            missing << QStringLiteral("(%1,%2)").arg(c->x()).arg(c->y());
        for (const Cell* c : found - accepted)
            extra << QStringLiteral("(%1,%2)").arg(c->x()).arg(c->y());
        EXPECT_TRUE(missing.isEmpty() && extra.isEmpty())
            << "pose " << pose << " eye " << eye.x() << "," << eye.y() << "," << eye.z() << " centre " << centre.x()
            << "," << centre.y() << " missing " << missing.join(' ').toStdString() << " extra "
            << extra.join(' ').toStdString();
        // The set drops duplicates, so equal counts prove that no cell is listed twice.
        EXPECT_EQ(int(renderer.candidateCellsCount()), found.count());
        nonEmpty += visible.isEmpty() ? 0 : 1;
    }
    // Guards against a test that passes on empty views: more than 150 of the 200 poses must show
    // some ground.
    EXPECT_GT(nonEmpty, 150);

    // A null map empties the list; an empty list still gives a terminated array.
    renderer.generateCellList(nullptr);
    EXPECT_EQ(renderer.candidateCellsCount(), 0u);
    Player player;
    player.initMap(&map);
    PlayerIO io(&player);
    int count = -1;
    Cell** cells = renderer.createVisibleCellList(&count, &io);
    ASSERT_TRUE(cells);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(cells[0], nullptr);
    // The array belongs to the caller, who must free it with delete[].
    delete[] cells;
}

TEST_F(GroundRendererTest, FogHidesCells)
{
    VornaGroundTheme* theme = loadRgbTheme();
    VornaMap map;
    map.setGameHooks(testHooks());
    ASSERT_TRUE(map.createNewMap(10, 10, theme));
    VnFastGroundRenderer renderer;
    attach(&renderer);
    setCamera(VnVector3(5, -5, 30), VnVector3(5, -5, 0), VnVector3(0, 1, 0));
    Player player;
    player.initMap(&map);
    PlayerIO io(&player);
    renderer.setLocalPlayerIO(&io);
    // Fog is applied after the search for candidates: all 100 cells are in the camera's view, yet
    // none is rendered until the player has unfogged it.
    EXPECT_EQ(renderer.renderCells(&map), 0u);
    EXPECT_EQ(renderer.candidateCellsCount(), 100u);
    player.unfog(2, 3);
    player.unfog(7, 7);
    EXPECT_EQ(renderer.renderCells(&map), 2u);

    // A renderer without a local player's IO cannot tell what is fogged, so it reports that and
    // renders nothing.
    VnFastGroundRenderer orphan;
    DebugCapture capture;
    EXPECT_EQ(orphan.renderCells(&map), 0u);
    EXPECT_EQ(capture.linesWith("NULL pointer: localPlayerIO()").count(), 1);
}

TEST_F(GroundRendererTest, BothRenderersDrawThreeTextures)
{
    VornaGroundTheme* theme = loadRgbTheme();
    VornaMap map;
    map.setGameHooks(testHooks());
    ASSERT_TRUE(map.createNewMap(10, 10, theme));
    VnTexMap* tex = map.texMap();
    // Corners x 0..3: red; 4..6: green and blue at half weight each (a tie);
    // 7..10: blue. Cell (9, 9) has no weight at all.
    for (int y = 0; y <= 10; y++) {
        // Weights belong to cell corners, so 10 x 10 cells need 11 x 11 values.
        for (int x = 0; x <= 10; x++) {
            // Corners 9 and 10 in both directions are exactly the four corners of cell (9, 9). The
            // cells beside it still have weighted corners and stay visible.
            const bool none = x >= 9 && y >= 9;
            tex->setTexValue(0, x, y, (!none && x <= 3) ? 255 : 0);
            tex->setTexValue(1, x, y, (!none && x >= 4 && x <= 6) ? 128 : 0);
            tex->setTexValue(2, x, y, none ? 0 : (x >= 7 ? 255 : (x >= 4 ? 128 : 0)));
        }
    }
    std::vector<Cell*> all;
    for (int i = 0; i < 100; i++)
        all.push_back(&map.cells()[i]);

    // No camera is attached here. The cells are passed in directly, so the test covers drawing
    // only, without culling or fog.
    VnFastGroundRenderer fast;
    orthoTopDown();
    // The counters are globals, so they are reset before drawing. The fast renderer leaves them at
    // 0, so the counts checked further down come from the blended renderer alone.
    renderedCellFaces = 0;
    renderedCellVertices = 0;
    fast.renderVisibleCells(all.data(), 100, &map);
    EXPECT_EQ(cellPixel(1, 5), qRgb(255, 0, 0));
    EXPECT_EQ(cellPixel(4, 5), qRgb(0, 255, 0)) << "a tie goes to the lower texture";
    EXPECT_EQ(cellPixel(8, 5), qRgb(0, 0, 255));
    EXPECT_EQ(cellPixel(9, 9), qRgb(255, 0, 0)) << "a cell without weights gets texture 0";
    EXPECT_EQ(renderedCellFaces, 0u);

    VnDefaultGroundRenderer blended;
    // The second setup also wipes the fast renderer's picture. Without it, cell (9, 9) would still
    // be red and the check for black would fail.
    orthoTopDown();
    blended.renderVisibleCells(all.data(), 100, &map);
    EXPECT_EQ(cellPixel(1, 5), qRgb(255, 0, 0));
    EXPECT_EQ(cellPixel(8, 5), qRgb(0, 0, 255));
    EXPECT_EQ(cellPixel(9, 9), qRgb(0, 0, 0)) << "no weight: not drawn";
    // Textures are blended in order, each over the last. Green at half weight over black gives
    // about 128; blue at half weight then halves the green to 64 and adds 128 of its own.
    const QRgb mixed = cellPixel(4, 5);
    EXPECT_LT(qRed(mixed), 10);
    EXPECT_NEAR(qGreen(mixed), 64, 8);
    EXPECT_NEAR(qBlue(mixed), 128, 8);
    // One face is expected for each cell and texture with a weight on at least one corner. Cell
    // (3, 5) touches corners 3 and 4 and so needs all three textures, cell (4, 5) needs two and
    // cell (9, 9) none. The whole map comes to 149 faces of four vertices.
    unsigned int faces = 0;
    for (const Cell* c : all) {
        for (unsigned int t = 0; t < 3; t++) {
            const int x = c->x(), y = c->y();
            if (tex->texValue(t, x, y) || tex->texValue(t, x + 1, y) || tex->texValue(t, x, y + 1) ||
                tex->texValue(t, x + 1, y + 1))
                faces++;
        }
    }
    EXPECT_EQ(renderedCellFaces, faces);
    EXPECT_EQ(renderedCellVertices, 4 * faces);
    // The blended renderer must leave this state behind: depth test at GL_LEQUAL and blending off,
    // so that later drawing does not blend by accident.
    GLint depthFunc = 0;
    glGetIntegerv(GL_DEPTH_FUNC, &depthFunc);
    EXPECT_EQ(depthFunc, GL_LEQUAL);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
}

} // namespace
