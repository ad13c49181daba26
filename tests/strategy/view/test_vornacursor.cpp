// Cursors: theme discovery, the window-system arrow and the sprite cursor's
// loading, animation and drawing.
#include "glfixture.h"

#include "vnstandarddirs.h"
#include "vornacursor.h"
#include "vornaopenglcursor.h"

#include "harness/debugcapture.h"
#include "harness/tempdir.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QMetaObject>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Missing parent folders are made first, because QFile::open() does not create them. An assertion
// that fails here returns from this helper only, and the calling test goes on.
void writeFile(const QString& file, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(file).path());
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
}

// A mode folder: index.cursor and `frames` solid images (a missing index is skipped).
void writeMode(const QString& dir, const QByteArray& index, int frames, QColor colour = Qt::red, int missing = -1)
{
    writeFile(dir + "/index.cursor", index);
    for (int i = 0; i < frames; i++) {
        // The other images keep their numbers: 3 frames with missing = 1 leave cursor-0000.png and
        // cursor-0002.png.
        if (i == missing)
            continue;
        QImage image(48, 48, QImage::Format_ARGB32);
        image.fill(colour);
        // The number is padded to four digits, so i = 1 gives cursor-0001.png, the name
        // IndexFileErrors expects in the load message.
        ASSERT_TRUE(image.save(QStringLiteral("%1/cursor-%2.png").arg(dir).arg(i, 4, 10, QLatin1Char('0'))));
    }
}

// Builds an index with both groups an animated mode needs: the switch in the main group, the
// values in [Animation]. Each arg() call fills the lowest marker left, so the order of the calls
// must stay frames, speed, rotate.
QByteArray animated(int frames, int speed, int rotate)
{
    return QStringLiteral("[Vorna Cursor]\nIsAnimated=true\n[Animation]\nFrameCount=%1\nSpeed=%2\nRotateDegree=%3\n")
        .arg(frames)
        .arg(speed)
        .arg(rotate)
        .toLatin1();
}

// Steps the animation without waiting for its timer. The slot is called by name and, within one
// thread, runs directly, so the new frame is in place on return. The result of invokeMethod is
// ignored: if the slot is renamed, this still compiles but no longer steps anything.
void advance(VornaOpenGLCursor* cursor, int steps)
{
    for (int i = 0; i < steps; i++)
        QMetaObject::invokeMethod(cursor, "slotAdvance");
}

TEST(VornaCursor, ThemesInEveryDataFolder)
{
    vntest::XdgSandbox sandbox;
    const QString d1 = QString::fromStdString(sandbox.dataDir(1)) + "/vorna/themes/cursors/";
    const QString d2 = QString::fromStdString(sandbox.dataDir(2)) + "/vorna/themes/cursors/";
    writeFile(d1 + "shared/index.cursor", "[Vorna Cursor]\nName=Shared\n");
    writeFile(d2 + "shared/index.cursor", "[Vorna Cursor]\nName=Shared\n");
    writeFile(d2 + "default/index.cursor", "[Vorna Cursor]\nName=Default\n");
    // Complete modes but no theme index: not a theme.
    writeMode(d1 + "modesonly/move", "[Vorna Cursor]\n", 1);
    VnStandardDirs::resetGlobal();
    // The list goes by data folder first and by name within a folder. A theme found in two folders
    // is listed twice, here "shared".
    EXPECT_EQ(VornaCursor::availableThemes(),
              QStringList({d1 + "shared", d2 + "default", d2 + "shared"}));
    EXPECT_EQ(VornaCursor::defaultTheme(), d2 + "default");
    // Only the index goes and the folder stays, so the next check shows that the index decides.
    // Without one the answer is the relative path, not an empty string.
    QFile::remove(d2 + "default/index.cursor");
    EXPECT_EQ(VornaCursor::defaultTheme(), QStringLiteral("vorna/themes/cursors/default"));
    VnStandardDirs::resetGlobal();
}

TEST(VornaCursor, WindowSystemArrowForEveryMode)
{
    VornaKDECursor cursor;
    EXPECT_EQ(cursor.cursorMode(), -1);
    // 99 stands for a number no real mode needs to have: the mode is stored as given and the shape
    // stays the arrow. insertMode() succeeds even though the folder does not exist.
    for (int mode : {0, 1, 2, 99}) {
        cursor.setCursor(mode);
        EXPECT_EQ(cursor.cursorMode(), mode);
        EXPECT_EQ(cursor.cursor().shape(), Qt::ArrowCursor);
        EXPECT_TRUE(cursor.insertMode(mode, QStringLiteral("/nonexistent"), QStringLiteral("attack")));
    }
    QWidget widget;
    // A plain widget already has the arrow, so another shape is set first; otherwise the next
    // check would pass even if setWidgetCursor() did nothing.
    widget.setCursor(Qt::WaitCursor);
    cursor.setWidgetCursor(&widget);
    EXPECT_EQ(widget.cursor().shape(), Qt::ArrowCursor);
    VornaOpenGLCursor sprite;
    sprite.setWidgetCursor(&widget);
    // The sprite is drawn with GL, so the window system's pointer has to be blank or two cursors
    // would show.
    EXPECT_EQ(widget.cursor().shape(), Qt::BlankCursor);
}

// Gives each test a GL target and an empty folder for its modes. Cursors are locals of the test
// body, so they are destroyed before the target is.
class SpriteCursorTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mTarget.create(100, 100));
        mBase = QString::fromStdString(mDir.path());
    }
    GLTarget mTarget;
    vntest::TempDir mDir;
    QString mBase;
};

TEST_F(SpriteCursorTest, SampleThemeLoads)
{
    const QString theme = QString::fromLocal8Bit(qgetenv("VN_DATA_DIR")) + "/vorna/themes/cursors/default";
    VornaOpenGLCursor cursor;
    for (const char* mode : {"move", "attack", "default"}) {
        // The caller owns what loadSpriteCursor() returns, unlike the pointer from currentData(),
        // which stays with the cursor.
        std::unique_ptr<VornaOpenGLCursorData> data(cursor.loadSpriteCursor(theme, QString::fromLatin1(mode)));
        ASSERT_TRUE(data) << mode;
        EXPECT_EQ(data->frameCount, QByteArray(mode) == "attack" ? 3u : 1u) << mode;
        EXPECT_TRUE(glIsList(data->displayLists[0])) << mode;
    }
    // The trailing slash is deliberate: the theme folder has to load with or without one.
    std::unique_ptr<VornaOpenGLCursorData> attack(cursor.loadSpriteCursor(theme + "/", QStringLiteral("attack")));
    EXPECT_TRUE(attack->animated);
    EXPECT_EQ(attack->speed, 100);
    EXPECT_EQ(attack->rotateDegree, 90);
    EXPECT_EQ(attack->hotspotX, 24u);
    EXPECT_EQ(attack->hotspotY, 24u);
}

// Each folder breaks one thing. A missing main group or a frame count of 0 gives a null result; a
// missing image or a missing [Animation] group still gives a usable sprite.
TEST_F(SpriteCursorTest, IndexFileErrors)
{
    writeMode(mBase + "/nogroup", "[Other]\nHotspotX=3\n", 1);
    writeMode(mBase + "/noframes", animated(0, 10, 0), 0);
    writeMode(mBase + "/gap", animated(3, 10, 0), 3, Qt::red, 1);
    writeMode(mBase + "/noanimation", "[Vorna Cursor]\nIsAnimated=true\nHotspotX=7\n", 1);
    VornaOpenGLCursor cursor;
    {
        DebugCapture capture;
        EXPECT_EQ(cursor.loadSpriteCursor(mBase, QStringLiteral("nogroup")), nullptr);
        EXPECT_EQ(capture.linesWith("index.cursor is missing default group").count(), 1);
    }
    {
        DebugCapture capture;
        EXPECT_EQ(cursor.loadSpriteCursor(mBase, QStringLiteral("noframes")), nullptr);
        EXPECT_EQ(capture.linesWith("Could not load from " + mBase + "/noframes").count(), 1);
    }
    {
        DebugCapture capture;
        std::unique_ptr<VornaOpenGLCursorData> data(cursor.loadSpriteCursor(mBase, QStringLiteral("gap")));
        ASSERT_TRUE(data);
        // The lost image still counts as a frame, so the total matches the index file; the gap is
        // reported once.
        EXPECT_EQ(data->frameCount, 3u);
        EXPECT_EQ(capture.linesWith("Could not load " + mBase + "/gap/cursor-0001.png").count(), 1);
    }
    std::unique_ptr<VornaOpenGLCursorData> still(cursor.loadSpriteCursor(mBase, QStringLiteral("noanimation")));
    ASSERT_TRUE(still);
    // IsAnimated=true is not enough without the [Animation] group: the mode loads as a single
    // still frame and keeps the hotspot from the main group.
    EXPECT_FALSE(still->animated);
    EXPECT_EQ(still->frameCount, 1u);
    EXPECT_EQ(still->hotspotX, 7u);
}

TEST_F(SpriteCursorTest, AnimationAndRotation)
{
    // The angle grows by `rotate` once per full pass over the frames and returns to 0 on reaching
    // a full turn: 4 x 90 gives 0 and 5 x 90 gives 90. Negative angles keep their sign, as in 2 x
    // -90 = -180. A step of 400 ends at 0, not at 40.
    const struct {
        int rotate;
        int cycles;
        int angle;
    } cases[] = {{90, 1, 90}, {90, 3, 270}, {90, 4, 0}, {90, 5, 90}, {-90, 2, -180}, {-90, 4, 0}, {400, 1, 0}};
    writeMode(mBase + "/plus", animated(3, 100, 90), 3);
    writeMode(mBase + "/minus", animated(3, 100, -90), 3);
    writeMode(mBase + "/wide", animated(3, 100, 400), 3);
    for (const auto& c : cases) {
        VornaOpenGLCursor cursor;
        const QString dir = c.rotate == 90 ? "plus" : (c.rotate == -90 ? "minus" : "wide");
        ASSERT_TRUE(cursor.insertMode(0, mBase, dir));
        VornaOpenGLCursorData* data = cursor.currentData();
        ASSERT_TRUE(data);
        EXPECT_TRUE(cursor.animationRunning());
        advance(&cursor, 1);
        EXPECT_EQ(cursor.currentList(), data->displayLists[1]);
        // Together with the step above this makes 3 x cycles steps, 3 being the frame count. For 3
        // cycles that is 1 + 8 = 9 steps, ending on frame 0 again.
        advance(&cursor, 3 * c.cycles - 1);
        EXPECT_EQ(cursor.currentFrame(), 0);
        EXPECT_EQ(cursor.currentList(), data->displayLists[0]);
        EXPECT_EQ(cursor.currentRotation(), c.angle) << c.rotate << " x " << c.cycles;
    }
}

TEST_F(SpriteCursorTest, FrameIndexCarriesOverWhenItFits)
{
    writeMode(mBase + "/five", animated(5, 100, 0), 5);
    writeMode(mBase + "/four", animated(4, 100, 0), 4);
    // From frame 2 the counter fits the four-frame sprite and goes on to 3. Frame 4 is past its
    // last index, 3, so counting restarts at 0 and the next step gives 1.
    const struct {
        int startFrame;
        int nextFrame;
    } cases[] = {{2, 3}, {4, 1}};
    for (const auto& c : cases) {
        VornaOpenGLCursor cursor;
        ASSERT_TRUE(cursor.insertMode(5, mBase, QStringLiteral("five")));
        ASSERT_TRUE(cursor.insertMode(4, mBase, QStringLiteral("four")));
        cursor.setCursor(5);
        advance(&cursor, c.startFrame);
        ASSERT_EQ(cursor.currentFrame(), c.startFrame);
        cursor.setCursor(4);
        VornaOpenGLCursorData* four = cursor.currentData();
        ASSERT_EQ(four->frameCount, 4u);
        // Right after the switch the first image shows, even when the counter carries over as 2;
        // the next step brings image and counter together.
        EXPECT_EQ(cursor.currentList(), four->displayLists[0]);
        advance(&cursor, 1);
        EXPECT_EQ(cursor.currentFrame(), c.nextFrame);
        EXPECT_EQ(cursor.currentList(), four->displayLists[c.nextFrame]);
    }
}

TEST_F(SpriteCursorTest, ModesAndRemoval)
{
    writeMode(mBase + "/a", animated(2, 50, 0), 2);
    writeMode(mBase + "/b", "[Vorna Cursor]\n", 1);
    VornaOpenGLCursor cursor;
    ASSERT_TRUE(cursor.insertMode(1, mBase, QStringLiteral("a")));
    VornaOpenGLCursorData* a = cursor.currentData();
    ASSERT_TRUE(cursor.insertMode(2, mBase, QStringLiteral("b")));
    EXPECT_EQ(cursor.currentData(), a) << "the first sprite stays current";
    EXPECT_TRUE(cursor.animationRunning());
    cursor.setCursor(2);
    // Mode 2 has a single frame, so its animation does not run; going back to mode 1 has to start
    // it again.
    EXPECT_FALSE(cursor.animationRunning());
    cursor.setCursor(1);
    EXPECT_EQ(cursor.currentData(), a);
    EXPECT_TRUE(cursor.animationRunning());
    {
        DebugCapture capture;
        cursor.setCursor(3);
        EXPECT_EQ(capture.linesWith("NULL array for 3").count(), 1);
        // An unknown mode leaves the old sprite in place but stops its animation.
        EXPECT_EQ(cursor.currentData(), a);
        EXPECT_FALSE(cursor.animationRunning());
    }
    cursor.setCursor(-1);
    EXPECT_EQ(cursor.cursorMode(), -1);
    EXPECT_EQ(cursor.currentData(), a);
    // Replacing the shown sprite with nothing leaves nothing to draw.
    cursor.setCursor(1);
    {
        DebugCapture capture;
        EXPECT_FALSE(cursor.insertMode(1, nullptr));
        EXPECT_EQ(capture.linesWith("Mode already inserted - removing first").count(), 1);
    }
    EXPECT_EQ(cursor.currentData(), nullptr);
    EXPECT_EQ(cursor.currentList(), 0u);
    EXPECT_FALSE(cursor.animationRunning());
    // There is nothing to compare here: stepping and drawing without a sprite only have to return.
    // Mode 2 must then still be selectable, as only mode 1 was removed.
    advance(&cursor, 2);
    cursor.renderCursor(10, 10);
    cursor.setCursor(2);
    EXPECT_NE(cursor.currentData(), nullptr);
}

TEST_F(SpriteCursorTest, SpriteDrawnAtItsHotspot)
{
    writeMode(mBase + "/spot", "[Vorna Cursor]\nHotspotX=10\nHotspotY=12\n", 1, Qt::red);
    VornaOpenGLCursor cursor;
    ASSERT_TRUE(cursor.insertMode(0, mBase, QStringLiteral("spot")));
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // One unit is one pixel with the origin at the bottom left, so the numbers passed to
    // renderCursor() can be compared with pixel positions directly.
    gluOrtho2D(0, 100, 0, 100);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // The hotspot counts from the sprite's lower left corner: 50 - 10 = 40 and 50 - 12 = 38 give
    // that corner, and adding 48 gives 88 and 86.
    cursor.renderCursor(50, 50);
    glFinish();
    // The 48 x 48 sprite covers x 40..88 and y 38..86.
    EXPECT_EQ(GLTarget::pixel(41, 39), qRgb(255, 0, 0));
    EXPECT_EQ(GLTarget::pixel(87, 85), qRgb(255, 0, 0));
    // Each of the four black probes crosses just one edge, in the order left, bottom, right, top,
    // so a failure tells which side is off.
    EXPECT_EQ(GLTarget::pixel(38, 39), qRgb(0, 0, 0));
    EXPECT_EQ(GLTarget::pixel(41, 36), qRgb(0, 0, 0));
    EXPECT_EQ(GLTarget::pixel(90, 85), qRgb(0, 0, 0));
    EXPECT_EQ(GLTarget::pixel(87, 88), qRgb(0, 0, 0));
    // The test never enables blending, so this checks that drawing does not leave it switched on.
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
}

} // namespace
