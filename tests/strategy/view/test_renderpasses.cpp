// The game view's render passes driven through a view state of their own,
// without a game view: the overlay's flip to GL window coordinates, the
// selection rectangle, the placement preview record, and the passes of a
// view without a world.
#include "glfixture.h"

#include "player.h"
#include "playerio.h"
#include "vngamecamera.h"
#include "vnglobal.h"
#include "vnitempass.h"
#include "vnmatrix.h"
#include "vnoverlaypass.h"
#include "vnparticlepass.h"
#include "vnplacementpreviewpass.h"
#include "vnviewstate.h"
#include "vornaconfig.h"
#include "vornacursor.h"

#include "harness/debugcapture.h"

#include <QPoint>
#include <QRect>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

namespace {

// A 100 x 80 view with nothing in it unless a test puts it there.
class FakeViewState : public VnViewState
{
public:
    VornaCanvas* canvas() const override { return nullptr; }
    PlayerIO* localPlayerIO() const override { return mPlayerIO; }
    VnGameCamera& camera() const override { return mCamera; }
    const VnMatrix& modelviewMatrix() const override { return mModelview; }
    const VnMatrix& projectionMatrix() const override { return mProjection; }
    const int* viewport() const override { return mViewport; }
    const float* viewFrustum() const override { return mFrustum; }
    int width() const override { return mViewport[2]; }
    VornaBigDisplayInputBase* displayInput() const override { return nullptr; }
    VornaCursor* cursor() const override { return mCursor; }
    QPoint cursorWindowPos() const override { return mCursorWindowPos; }
    const float* cursorWorldPos() const override { return mWorld; }
    const QPoint& cursorCanvasPos() const override { return mCanvasPos; }
    bool selectionRectVisible() const override { return mSelectionVisible; }
    QRect selectionRect() const override { return mSelection; }
    double fps() const override { return 0.0; }
    unsigned int renderedItems() const override { return 0; }
    unsigned int renderedCells() const override { return 0; }
    unsigned int renderedParticles() const override { return 0; }
    VornaGLChat* chat() const override { return nullptr; }
    VnGLToolTip* toolTip() const override { return nullptr; }

    PlayerIO* mPlayerIO = nullptr;
    mutable VnGameCamera mCamera;
    VnMatrix mModelview;
    VnMatrix mProjection;
    int mViewport[4] = {0, 0, 100, 80};
    float mFrustum[24] = {};
    VornaCursor* mCursor = nullptr;
    QPoint mCursorWindowPos;
    float mWorld[3] = {0, 0, 0};
    QPoint mCanvasPos;
    bool mSelectionVisible = false;
    QRect mSelection;
};

// Remembers where it was asked to draw.
class RecordingCursor : public VornaCursor
{
public:
    void setWidgetCursor(QWidget*) override {}
    bool insertMode(int, QString, QString) override { return true; }
    void renderCursor(float x, float y) override { drawn.append(QPointF(x, y)); }
    QList<QPointF> drawn;
};

class OverlayPassTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mTarget.create(100, 80));
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluOrtho2D(0, 100, 0, 80);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_TEXTURE_2D);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    // The red pixels' bounds in window coordinates (y down), and their count.
    static QRect redPixels(int* count)
    {
        QRect bounds;
        *count = 0;
        for (int y = 0; y < 80; y++) {
            for (int x = 0; x < 100; x++) {
                if (GLTarget::pixel(x, y) == qRgb(255, 0, 0)) {
                    bounds |= QRect(x, 79 - y, 1, 1);
                    (*count)++;
                }
            }
        }
        return bounds;
    }
    GLTarget mTarget;
    FakeViewState mState;
    VnOverlayPass mPass{mState};
};

TEST_F(OverlayPassTest, CursorDrawnInGLWindowCoordinates)
{
    mPass.renderCursor();
    RecordingCursor cursor;
    mState.mCursor = &cursor;
    const struct {
        QPoint window;
        QPointF gl;
    } cases[] = {{{30, 20}, {30, 60}}, {{0, 0}, {0, 80}}, {{99, 80}, {99, 0}}, {{-5, 90}, {-5, -10}}};
    for (const auto& c : cases) {
        mState.mCursorWindowPos = c.window;
        cursor.drawn.clear();
        mPass.renderCursor();
        ASSERT_EQ(cursor.drawn.count(), 1);
        EXPECT_EQ(cursor.drawn.first(), c.gl) << c.window.x() << "," << c.window.y();
    }
}

TEST_F(OverlayPassTest, SelectionRectangleOutline)
{
    int count = 0;
    mState.mSelection = QRect(QPoint(10, 20), QPoint(60, 50));
    mPass.renderSelectionRect();
    glFinish();
    EXPECT_TRUE(redPixels(&count).isNull()) << "hidden";

    mState.mSelectionVisible = true;
    mPass.renderSelectionRect();
    glFinish();
    const QRect bounds = redPixels(&count);
    // The outline, give or take the pixel the rasteriser picks on each edge.
    EXPECT_NEAR(bounds.left(), 10, 1);
    EXPECT_NEAR(bounds.top(), 20, 1);
    EXPECT_NEAR(bounds.right(), 60, 1);
    EXPECT_NEAR(bounds.bottom(), 50, 1);
    EXPECT_NEAR(count, 2 * (50 + 30), 8);
    EXPECT_NE(GLTarget::pixel(35, 79 - 35), qRgb(255, 0, 0)) << "not filled";
}

TEST_F(OverlayPassTest, TextsWaitForAFontAndAPlayer)
{
    DebugCapture capture;
    mPass.renderText();
    EXPECT_EQ(mPass.renderMatrix(5, 70, VnMatrix(), QStringLiteral("Title")), 0);
    EXPECT_TRUE(capture.lines().isEmpty());
}

// Leaves a GL error behind, as a broken cursor theme would.
class FailingCursor : public RecordingCursor
{
public:
    void renderCursor(float, float) override { glEnd(); }
};

// The passes' lines carry the signatures of the view's own methods that
// draw through them, as the game's debug output has always named them.
TEST_F(OverlayPassTest, LinesNameTheViewsMethods)
{
    mPass.loadFont();
    FailingCursor cursor;
    mState.mCursor = &cursor;
    VnParticlePass particles(mState);
    const struct {
        const char* what;
        std::function<void()> run;
        QString line;
    } cases[] = {
        {"text without a player", [&] { mPass.renderText(); },
         "ERROR: [void VornaBigDisplayBase::renderText()] NULL pointer: localPlayerIO()"},
        {"cursor leaving a GL error", [&] { mPass.renderCursor(); },
         "ERROR: [void VornaBigDisplayBase::renderCursor()] OpenGL error"},
        {"particles without a player", [&] { particles.render(); },
         "ERROR: [void VornaBigDisplayBase::renderParticles()] NULL pointer: localPlayerIO()"},
    };
    for (const auto& c : cases) {
        DebugCapture capture;
        c.run();
        // The lines that name a function, without the program's name before them.
        QStringList named;
        for (const QString& line : capture.linesWith(QStringLiteral("ERROR: [")))
            named.append(line.mid(line.indexOf(QStringLiteral("ERROR: ["))));
        EXPECT_EQ(named.join('\n').toStdString(), c.line.toStdString()) << c.what;
    }
}

TEST(PlacementPreviewPass, Record)
{
    FakeViewState state;
    VnPlacementPreviewPass pass(state);
    EXPECT_FALSE(pass.hasPreview());
    EXPECT_EQ(pass.textureWeights(), nullptr);

    unsigned char weights[3] = {10, 20, 225};
    pass.setCellWeights(3, weights, true, QPoint(5, 6));
    weights[0] = 99;
    EXPECT_TRUE(pass.hasPreview());
    ASSERT_EQ(pass.textureCount(), 3u);
    ASSERT_NE(pass.textureWeights(), nullptr);
    EXPECT_EQ(pass.textureWeights()[0], 10) << "the weights are copied";
    EXPECT_EQ(pass.textureWeights()[2], 225);
    // Without a display input whose placement action is locked nothing is drawn.
    pass.render();

    pass.clear();
    EXPECT_FALSE(pass.hasPreview());
    EXPECT_EQ(pass.textureCount(), 0u);
    EXPECT_EQ(pass.textureWeights(), nullptr);
}

TEST(RenderPasses, NoWorld)
{
    // The item list of the item pass is one the global handler knows of.
    static VnGlobalConfigObject config;
    static VnGlobalObject<VnItemListHandler> handler(GlobalItemListHandler, true);
    VnGlobal::mVnGlobal->initGlobalObjects();
    FakeViewState state;
    VnItemPass items(state);
    EXPECT_EQ(items.render(), 0u);

    VnParticlePass particles(state);
    {
        DebugCapture capture;
        EXPECT_EQ(particles.render(), 0u);
        EXPECT_EQ(capture.linesWith("NULL pointer: localPlayerIO()").count(), 1);
    }
    Player player;
    PlayerIO io(&player);
    state.mPlayerIO = &io;
    DebugCapture capture;
    EXPECT_EQ(particles.render(), 0u);
    EXPECT_TRUE(particles.particleList().isEmpty());
    EXPECT_TRUE(capture.lines().isEmpty());
}

} // namespace
