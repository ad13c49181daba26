/*
 * Exercises GLX contexts, the widget that draws through them, the bitmap font and the mouse drag
 * tracker against a real X display. Most widget and font tests use a recording widget that logs
 * its GL callbacks, clears to a known colour and can run extra drawing before reading pixels back
 * from the back buffer. The font tests make the widget's context current before building the font,
 * since a font built without one has no metrics or display lists. Other tests follow which context
 * is current as contexts are created, switched and destroyed.
 */
#include "vncontext.h"
#include "vnmousemovetracker.h"
#include "vornaglfont.h"
#include "vornaglwidget.h"
#include "vornatexturearray.h"

#include "harness/debugcapture.h"

#include <QCoreApplication>
#include <QGLFormat>
#include <QImage>
#include <QMouseEvent>
#include <QPixmap>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

#include <GL/glu.h>
#include <GL/glx.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

TEST(VnContext, VisualAttributeLists)
{
    // Lists are compared element by element, so the order counts as well as the content: level,
    // double buffering and depth, then the colour sizes, and None as the terminator that GLX
    // needs.
    const QVector<int> rgb = {GLX_RGBA, GLX_RED_SIZE, 1, GLX_GREEN_SIZE, 1, GLX_BLUE_SIZE, 1};
    QVector<int> doubleList = {GLX_LEVEL, 0, GLX_DOUBLEBUFFER, GLX_DEPTH_SIZE, 1};
    doubleList << rgb << None;
    EXPECT_EQ(VnContext::visualAttributes(VnContext::defaultFormat(true), false), doubleList);
    QVector<int> singleList = {GLX_LEVEL, 0, GLX_DEPTH_SIZE, 1};
    singleList << rgb << None;
    EXPECT_EQ(VnContext::visualAttributes(VnContext::defaultFormat(false), false), singleList);

    QGLFormat all = VnContext::defaultFormat(true);
    all.setStereo(true);
    all.setStencil(true);
    all.setAlpha(true);
    all.setAccum(true);
    all.setPlane(1);
    QVector<int> allList = {GLX_LEVEL, 1, 0x23, 0x8009, GLX_DOUBLEBUFFER, GLX_DEPTH_SIZE, 1, GLX_STEREO,
                            GLX_STENCIL_SIZE, 1};
    // Stereo and stencil go before the colour sizes, alpha and the accumulation sizes after them.
    allList << rgb << GLX_ALPHA_SIZE << 1 << GLX_ACCUM_RED_SIZE << 1 << GLX_ACCUM_GREEN_SIZE << 1
            << GLX_ACCUM_BLUE_SIZE << 1 << GLX_ACCUM_ALPHA_SIZE << 1 << None;
    EXPECT_EQ(VnContext::visualAttributes(all, true), allList);
    // Without a working overlay probe the transparency request is left out.
    allList.remove(2, 2);
    // Index 2 is just past GLX_LEVEL and its value, so removing two entries drops 0x23 and 0x8009
    // and leaves the rest in order.
    EXPECT_EQ(VnContext::visualAttributes(all, false), allList);
}

// Records the calls it gets and reads back the colour it cleared to.
class RecordingWidget : public VornaGLWidget
{
public:
    // The fixed size of 64 x 48 is what the expected resize calls and the font tests' pixel loops
    // count on.
    RecordingWidget(QColor colour) : VornaGLWidget(nullptr, true), mColour(colour) { resize(64, 48); }
    QStringList calls;
    QColor readBack;
    // Runs after the clear and before the read-back. It stays set for later paints, so whatever it
    // captures by reference must outlive the last paint that runs it.
    std::function<void()> extraPaint;

protected:
    void initializeGL() override { calls << QStringLiteral("init"); }
    void resizeGL(int w, int h) override
    {
        calls << QStringLiteral("resize %1x%2").arg(w).arg(h);
        glViewport(0, 0, qMax(1, w), qMax(1, h));
    }
    void paintGL() override
    {
        calls << QStringLiteral("paint");
        glClearColor(mColour.redF(), mColour.greenF(), mColour.blueF(), 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        if (extraPaint)
            extraPaint();
        glFinish();
        unsigned char px[4] = {0, 0, 0, 0};
        // The frame is read from the back buffer while still inside the paint, before a buffer
        // swap can leave its contents undefined. Pixel (10, 10) lies well inside the widget sizes
        // used here.
        glReadBuffer(GL_BACK);
        glReadPixels(10, 10, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
        readBack = QColor(px[0], px[1], px[2]);
    }

private:
    QColor mColour;
};

TEST(VornaGLWidget, FirstFrameOfTwoWidgets)
{
    RecordingWidget red(QColor(255, 0, 0));
    RecordingWidget blue(QColor(0, 0, 255));
    ASSERT_TRUE(red.isValid());
    ASSERT_TRUE(blue.isValid());
    EXPECT_TRUE(red.directRendering());
    EXPECT_NE(red.glWindow(), 0u);
    // Drawing alternates between the widgets, so the second red frame shows that each paint goes
    // to the widget's own context and not to the one made current last.
    red.slotUpdateGL();
    blue.slotUpdateGL();
    red.slotUpdateGL();
    // The first frame initializes and reports the size twice before painting. A later frame at the
    // same size just paints, which is why red has one more entry than blue.
    const QStringList first = {"init", "resize 64x48", "resize 64x48", "paint"};
    EXPECT_EQ(red.calls, first + QStringList{"paint"});
    EXPECT_EQ(blue.calls, first);
    EXPECT_EQ(red.readBack, QColor(255, 0, 0));
    EXPECT_EQ(blue.readBack, QColor(0, 0, 255));
    EXPECT_EQ(VnContext::currentContext(), red.context());
}

TEST(VornaGLWidget, ResizeBeforeTheFirstFrameInitializes)
{
    RecordingWidget w(QColor(0, 255, 0));
    w.show();
    QCoreApplication::processEvents();
    // Showing the widget and handling its events must already have initialized it. From here an
    // init in the list would mean that the resize or the next frame set it up again.
    w.calls.clear();
    w.resize(80, 40);
    QCoreApplication::processEvents();
    w.slotUpdateGL();
    EXPECT_FALSE(w.calls.contains(QStringLiteral("init")));
    EXPECT_EQ(w.calls.last(), QStringLiteral("paint"));
    EXPECT_TRUE(w.calls.contains(QStringLiteral("resize 80x40")));
    EXPECT_EQ(w.readBack, QColor(0, 255, 0));
}

TEST(VornaGLWidget, ResizeOfAShownWidgetRedraws)
{
    // The GL window covers the widget, so no exposure asks for the new area.
    RecordingWidget w(QColor(0, 0, 255));
    w.show();
    QCoreApplication::processEvents();
    w.slotUpdateGL();
    w.calls.clear();
    w.resize(90, 70);
    QCoreApplication::processEvents();
    // A second round gives work queued while the resize was handled the chance to run. No frame is
    // asked for directly, so the paint has to come from the resize itself.
    QCoreApplication::processEvents();
    // Guards the at(0) and last() below, which need a resize and a paint to look at.
    ASSERT_GE(w.calls.count(), 2);
    EXPECT_EQ(w.calls.at(0), QStringLiteral("resize 90x70"));
    EXPECT_EQ(w.calls.last(), QStringLiteral("paint"));
    unsigned int gw = 0, gh = 0;
    Window root;
    int x, y;
    unsigned int border, depth;
    // Asks the X server for the size of the GL window, which is separate from the size Qt keeps
    // for the widget.
    XGetGeometry(VnContext::display(), w.glWindow(), &root, &x, &y, &gw, &gh, &border, &depth);
    EXPECT_EQ(gw, 90u);
    EXPECT_EQ(gh, 70u);
}

TEST(VnContext, CurrentContextFollowsMakeCurrent)
{
    // Held by pointer so the test can choose when each widget, and its context with it, goes away.
    auto a = std::make_unique<RecordingWidget>(Qt::red);
    auto b = std::make_unique<RecordingWidget>(Qt::blue);
    a->makeCurrent();
    EXPECT_EQ(VnContext::currentContext(), a->context());
    EXPECT_TRUE(VornaTextureArray::hasCurrentContext());
    b->makeCurrent();
    EXPECT_EQ(VnContext::currentContext(), b->context());
    // Destroying a context that is not current still leaves none current.
    a.reset();
    // Both the class's own record and GLX must agree that nothing is current, though it was b's
    // context that was current and a's that was destroyed. Code that draws after deleting another
    // widget therefore has to make its context current again.
    EXPECT_EQ(VnContext::currentContext(), nullptr);
    EXPECT_EQ(glXGetCurrentContext(), nullptr);
    EXPECT_FALSE(VornaTextureArray::hasCurrentContext());
    b->makeCurrent();
    EXPECT_EQ(VnContext::currentContext(), b->context());
    b.reset();
    EXPECT_EQ(VnContext::currentContext(), nullptr);
}

TEST(VnContext, OtherDevicesGiveAnInvalidContext)
{
    // An image is a paint device but neither a widget nor a pixmap, so the constructor turns it
    // down.
    QImage image(8, 8, QImage::Format_RGB32);
    DebugCapture capture;
    VnContext context(&image);
    EXPECT_FALSE(context.create(true, true));
    context.makeCurrent();
    context.swapBuffers();
    VnContext none(nullptr);
    EXPECT_FALSE(none.create(true, true));
    // Taken after all the calls. The count of two for the NULL device has one line from each
    // create, which shows that the rejected image is treated as no device at all. Using the
    // invalid context is reported and otherwise does nothing.
    const QStringList lines = capture.lines();
    EXPECT_EQ(lines.filter("[VnContext::VnContext(QPaintDevice*)] context device must be a widget or a pixmap").count(), 1);
    EXPECT_EQ(lines.filter("[void VnContext::makeCurrent()] invalid context").count(), 1);
    EXPECT_EQ(lines.filter("[void VnContext::swapBuffers()] invalid context").count(), 1);
    EXPECT_EQ(lines.filter("NULL paint device").count(), 2);
    EXPECT_FALSE(context.isValid());
    EXPECT_EQ(VnContext::currentContext(), nullptr);
}

TEST(VornaGLWidget, SwitchAndSetContext)
{
    RecordingWidget w(Qt::red);
    VnContext* first = w.context();
    QImage image(4, 4, QImage::Format_RGB32);
    VnContext invalid(&image);
    DebugCapture capture;
    // A null or invalid context is refused and the widget keeps the one it had.
    EXPECT_FALSE(w.switchContext(nullptr));
    EXPECT_FALSE(w.switchContext(&invalid));
    EXPECT_EQ(w.context(), first);
    // Made for the same widget and created before the switch, since switchContext takes valid
    // contexts only. The test never deletes it: setContext does that further down.
    VnContext* second = new VnContext(&w);
    ASSERT_TRUE(second->create(true, true));
    EXPECT_TRUE(w.switchContext(second));
    EXPECT_EQ(VnContext::currentContext(), second);
    // switchContext keeps the first one alive and does not warn.
    EXPECT_TRUE(first->isValid());
    const QStringList lines = capture.lines();
    EXPECT_EQ(lines.filter("NULL pointer: newContext").count(), 1);
    EXPECT_EQ(lines.filter("new context is not a valid context").count(), 1);
    EXPECT_EQ(lines.filter("already a context present").count(), 0);
    // A fresh capture, so the warning counted next can come from setContext alone. After that call
    // second is a dangling pointer and first is the widget's context again.
    DebugCapture capture2;
    w.setContext(first); // deletes the switched-in context
    EXPECT_EQ(capture2.lines().filter("already a context present! deleting it now").count(), 1);
    EXPECT_TRUE(w.isValid());
}

TEST(VnContext, PixmapDevice)
{
    QPixmap pixmap(16, 16);
    // Declared after the pixmap, so the context is destroyed before the device it draws on.
    VnContext context(&pixmap);
    ASSERT_TRUE(context.create(true, false));
    context.makeCurrent();
    EXPECT_EQ(VnContext::currentContext(), &context);
    // Yellow tells a real clear apart from both black and white: red and green must read 255 while
    // blue reads 0.
    glClearColor(1, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glFinish();
    unsigned char px[4] = {};
    glReadPixels(2, 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    EXPECT_EQ(px[0], 255);
    EXPECT_EQ(px[1], 255);
    EXPECT_EQ(px[2], 0);
}

TEST(VnContext, ColormapCache)
{
    Display* dpy = VnContext::display();
    ASSERT_NE(dpy, nullptr);
    const int screen = DefaultScreen(dpy);
    // Every TrueColor visual of the screen: the default one gets the
    // application's colour map, any other one a cached map of its own.
    XVisualInfo templ;
    // XGetVisualInfo looks at just the fields named in its mask, so the screen and class are
    // enough and the rest of the template may stay unset.
    templ.screen = screen;
    templ.c_class = TrueColor;
    int count = 0;
    XVisualInfo* visuals = XGetVisualInfo(dpy, VisualScreenMask | VisualClassMask, &templ, &count);
    ASSERT_GT(count, 0);
    const VisualID defaultId = XVisualIDFromVisual(DefaultVisual(dpy, screen));
    int others = 0;
    for (int i = 0; i < count; i++) {
        // Asking twice shows that the choice is stable: a visual must get the same map again, not
        // a new one per call.
        const unsigned long first = VnContext::chooseColormap(dpy, &visuals[i]);
        const unsigned long second = VnContext::chooseColormap(dpy, &visuals[i]);
        EXPECT_EQ(first, second);
        if (visuals[i].visualid == defaultId) {
            EXPECT_EQ(first, DefaultColormap(dpy, screen));
        } else {
            EXPECT_NE(first, 0u);
            others++;
        }
    }
    XFree(visuals);
    // A screen may offer no TrueColor visual besides the default one. The recorded number tells
    // whether the branch for cached maps ran at all.
    RecordProperty("non-default visuals", others);
}

TEST(VornaGLWidget, ReparentKeepsDrawing)
{
    // The parent is declared first so that the widget is destroyed before it. In the other order
    // the parent would try to delete a child that lives on the stack.
    QWidget parent;
    parent.resize(100, 100);
    RecordingWidget w(QColor(255, 0, 255));
    w.slotUpdateGL();
    w.reparent(&parent, QPoint(5, 5), true);
    EXPECT_EQ(w.parentWidget(), &parent);
    EXPECT_EQ(w.pos(), QPoint(5, 5));
    parent.show();
    QCoreApplication::processEvents();
    // Forget the colour of earlier frames, so that the match below can come only from a paint
    // after the move to the new parent.
    w.readBack = QColor();
    w.slotUpdateGL();
    EXPECT_TRUE(w.isValid());
    EXPECT_EQ(w.readBack, QColor(255, 0, 255));
}

TEST(VnMouseMoveTracker, FollowsADrag)
{
    VnMouseMoveTracker t;
    EXPECT_TRUE(t.isStopped());
    EXPECT_EQ(t.x() + t.y() + t.lastX() + t.lastY(), 0);
    t.start(Qt::RightButton);
    // The drag lasts while the button it started with is among those held. Adding the left button
    // in the second step changes nothing; the third step lacks the right one and stops it.
    // Positions are still followed after that, and the last position is the one from the step
    // before, starting at 0.
    const struct {
        int x, y, state;
        bool stopped;
    } steps[] = {
        {5, 6, Qt::RightButton, false},
        {7, 9, Qt::RightButton | Qt::LeftButton, false},
        {8, 9, Qt::LeftButton, true},
        {10, 1, -1, true},
    };
    int lastX = 0, lastY = 0;
    for (const auto& s : steps) {
        t.moveTo(QPoint(s.x, s.y), s.state);
        EXPECT_EQ(t.x(), s.x);
        EXPECT_EQ(t.y(), s.y);
        EXPECT_EQ(t.lastX(), lastX);
        EXPECT_EQ(t.lastY(), lastY);
        EXPECT_EQ(t.isStopped(), s.stopped) << s.x;
        lastX = s.x;
        lastY = s.y;
    }
    t.start(Qt::LeftButton);
    // A state of -1 has all bits set, the left button's included, yet it must end the drag, so it
    // cannot be treated as an ordinary button mask.
    t.moveTo(1, 1, -1);
    EXPECT_TRUE(t.isStopped());
    // A move event names no button of its own and lists the held ones separately. The drag goes on
    // because the tracker goes by the held buttons.
    QMouseEvent e(QEvent::MouseMove, QPointF(3, 4), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    t.start(Qt::LeftButton);
    t.mouseEvent(&e);
    EXPECT_EQ(t.x(), 3);
    EXPECT_FALSE(t.isStopped());
}

TEST(VornaGLFont, DrawsAOneLineBelowY)
{
    RecordingWidget w(Qt::black);
    w.makeCurrent();
    VornaGLFont font(QStringLiteral("fixed"));
    ASSERT_NE(font.displayList(), 0u);
    ASSERT_TRUE(font.hasMetrics());
    const int lh = font.height();
    ASSERT_GT(lh, 0);
    QImage shot;
    int returned = 0;
    const int y = 40;
    w.extraPaint = [&] {
        // One unit is one pixel with the origin at the bottom left, so the text position can be
        // compared directly with rows of the read-back.
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluOrtho2D(0, 64, 0, 48);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glColor3ub(255, 255, 255);
        glListBase(font.displayList());
        returned = font.renderText(10, y, QStringLiteral("A"), 1000, false);
        glFinish();
        // Four bytes a pixel fill the rows without padding, which matches how GL packs them. GL
        // writes the bottom row first, so row 0 of this image is the bottom of the frame.
        shot = QImage(64, 48, QImage::Format_RGBA8888);
        glReadPixels(0, 0, 64, 48, GL_RGBA, GL_UNSIGNED_BYTE, shot.bits());
    };
    w.slotUpdateGL();
    EXPECT_EQ(returned, lh);
    // Rows counted from the bottom, as GL reads them.
    int lowest = 1000, highest = -1;
    for (int row = 0; row < 48; row++)
        for (int col = 0; col < 64; col++)
            if (qRed(shot.pixel(col, row)) > 128) {
                lowest = qMin(lowest, row);
                highest = qMax(highest, row);
            }
    ASSERT_GE(highest, 0) << "nothing drawn";
    // The glyph stands on the baseline one line height below y.
    EXPECT_GE(lowest, y - lh - 3);
    // With y at 40 and a line height of 13, say, the baseline is at row 27: the glyph may reach
    // down to row 24, must come up to at least 27 and has to stay below 40.
    EXPECT_LT(highest, y);
    EXPECT_GE(highest, y - lh);
}

// A blank glyph still moves the raster position: "A A" puts its second
// letter two character widths after the first, and leaves no GL error.
TEST(VornaGLFont, SpacesAdvance)
{
    RecordingWidget w(Qt::black);
    w.makeCurrent();
    VornaGLFont font(QStringLiteral("fixed"));
    ASSERT_TRUE(font.hasMetrics());
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    const int cw = font.maxCharWidth();
    // Draws the text from x 0 and returns the columns holding at least one bright pixel, in rising
    // order. Each call replaces the previous drawing function before it paints.
    auto litColumns = [&](const QString& text) {
        QImage shot;
        w.extraPaint = [&] {
            glMatrixMode(GL_PROJECTION);
            glLoadIdentity();
            gluOrtho2D(0, 64, 0, 48);
            glMatrixMode(GL_MODELVIEW);
            glLoadIdentity();
            glColor3ub(255, 255, 255);
            glListBase(font.displayList());
            font.renderText(0, 40, text, 1000, false);
            glFinish();
            shot = QImage(64, 48, QImage::Format_RGBA8888);
            glReadPixels(0, 0, 64, 48, GL_RGBA, GL_UNSIGNED_BYTE, shot.bits());
        };
        w.slotUpdateGL();
        QList<int> columns;
        for (int col = 0; col < 64; col++)
            for (int row = 0; row < 48; row++)
                if (qRed(shot.pixel(col, row)) > 128) {
                    columns << col;
                    // One bright pixel is enough; going on would list the column twice.
                    break;
                }
        return columns;
    };
    const QList<int> one = litColumns(QStringLiteral("A"));
    const QList<int> two = litColumns(QStringLiteral("A A"));
    ASSERT_FALSE(one.isEmpty());
    // The blank lights no column and the two letters must not overlap, so the count is exactly
    // double.
    ASSERT_EQ(two.count(), 2 * one.count());
    // This is the first column of the second letter. With characters 6 wide and the first letter
    // starting at column 1, it has to be 1 + 12 = 13.
    EXPECT_EQ(two.at(one.count()), one.first() + 2 * cw);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// The font draws its lines from the glyphs read into memory, not through
// its display lists: every character of the font looks as the lists draw
// it, on their own and in the middle of a line, blended in a translucent
// colour or textured as well, and leaves the raster position where they do.
TEST(VornaGLFont, LinesLookAsTheListsDrawThem)
{
    RecordingWidget w(Qt::darkBlue);
    // Leaves room for 16 rows spaced 14 apart: their y values run from 230 down to 20.
    w.resize(160, 240);
    w.makeCurrent();
    VornaGLFont font(QStringLiteral("fixed"));
    ASSERT_TRUE(font.hasMetrics());
    QByteArray lines[16];
    // Sorts the codes into 16 rows of 16: code 65 goes to row 4 as its second character.
    for (int c = 0; c < 256; c++)
        lines[c / 16].append(char(c));
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    const GLubyte texels[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 0, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    // The default minifying filter expects mipmaps. With a single level the texture would be
    // incomplete and the textured case would silently draw untextured.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    enum State { Plain, Blended, Textured };
    for (const State state : {Plain, Blended, Textured}) {
        QImage shots[2];
        GLfloat after[2][16][4];
        // The first way calls the display lists directly and serves as the reference; the second
        // lets the font draw the same rows.
        for (int way = 0; way < 2; way++) {
            w.extraPaint = [&] {
                glMatrixMode(GL_PROJECTION);
                glLoadIdentity();
                gluOrtho2D(0, 160, 0, 240);
                glMatrixMode(GL_MODELVIEW);
                glLoadIdentity();
                glColor3ub(255, 255, 255);
                if (state == Blended) {
                    glEnable(GL_BLEND);
                    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
                    glColor4f(1.0f, 0.8f, 0.2f, 0.5f);
                } else if (state == Textured) {
                    glEnable(GL_TEXTURE_2D);
                    glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
                    // Bitmaps take the colour and texture coordinates that were current when the
                    // raster position was set, so these come before it. With nearest filtering
                    // (0.75, 0.25) picks the second texel, green, which white leaves unchanged.
                    glTexCoord2f(0.75f, 0.25f);
                }
                glListBase(font.displayList());
                for (int line = 0; line < 16; line++) {
                    const int y = 230 - 14 * line;
                    if (way == 0) {
                        // The font places its baseline one line height below y, so the reference
                        // has to subtract it by hand.
                        glRasterPos2i(3, y - font.height());
                        glCallLists(16, GL_UNSIGNED_BYTE, lines[line].constData());
                    } else {
                        // The length is given because the first row contains a zero byte, which
                        // would otherwise end the string.
                        font.renderLine(3, y, QString::fromLatin1(lines[line].constData(), 16), 1000, false);
                    }
                    glGetFloatv(GL_CURRENT_RASTER_POSITION, after[way][line]);
                }
                // GL state outlives the paint, so blending and texturing are switched off before
                // they can leak into the next state's drawing.
                glDisable(GL_BLEND);
                glDisable(GL_TEXTURE_2D);
                glFinish();
                shots[way] = QImage(160, 240, QImage::Format_RGBA8888);
                glReadPixels(0, 0, 160, 240, GL_RGBA, GL_UNSIGNED_BYTE, shots[way].bits());
            };
            w.slotUpdateGL();
        }
        EXPECT_EQ(shots[0], shots[1]) << "state " << state;
        for (int line = 0; line < 16; line++)
            EXPECT_EQ(after[0][line][0], after[1][line][0]) << line;
        // Two blank pictures would be equal too. Counting the pixels that differ from the
        // background corner rules that out.
        int lit = 0;
        for (int y = 0; y < 240; y++)
            for (int x = 0; x < 160; x++)
                lit += shots[1].pixel(x, y) != shots[1].pixel(0, 0);
        EXPECT_GT(lit, 1000) << "the glyphs are drawn";
    }
    glDeleteTextures(1, &texture);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST(VornaGLFont, WrapTable)
{
    RecordingWidget w(Qt::black);
    w.makeCurrent();
    VornaGLFont font(QStringLiteral("fixed"));
    ASSERT_TRUE(font.hasMetrics());
    const int cw = font.maxCharWidth();
    const int lh = font.height();
    // At 10 per line, 25 characters need 3 lines, and exactly 10 already count as 2. With room for
    // one character or none, each still gets a line of its own, so 4 characters at width 0 give 4.
    // An empty text counts as one line.
    const struct {
        const char* what;
        int chars;
        int maxWidth;
        int lines;
    } cases[] = {
        {"short line", 3, 10 * cw, 1},
        {"25 characters at 10 per line", 25, 10 * cw, 3},
        {"exactly the width", 10, 10 * cw, 2},
        {"one character per line", 5, cw, 5},
        {"no room at all", 4, 0, 4},
        {"empty text at width 0", 0, 0, 1},
    };
    for (const auto& c : cases) {
        const QString text(c.chars, QLatin1Char('x'));
        EXPECT_EQ(font.height(text, c.maxWidth), c.lines * lh) << c.what;
        // The width ignores wrapping: 25 characters measure 25 character widths even when they
        // would be drawn on three lines.
        EXPECT_EQ(font.width(text), c.chars * cw) << c.what;
        DebugCapture capture;
        // What is drawn must take up the height that was measured for it, or callers stacking
        // texts by height would overlap them.
        EXPECT_EQ(font.renderLine(0, 400, text, c.maxWidth, true), c.lines * lh) << c.what;
        EXPECT_TRUE(capture.lines().filter("oops").isEmpty()) << c.what;
    }
    // The empty line between the two newlines adds no height here, so three parts give two lines.
    // A null string likewise gives 0, unlike the single line that renderLine reports for empty
    // text.
    EXPECT_EQ(font.renderText(-5, -5, QStringLiteral("ab\n\ncd"), 1000, false), 2 * lh);
    EXPECT_EQ(font.renderText(0, 0, QString(), 1000, false), 0);
}

TEST(VornaGLFont, WithoutAContextThereAreNoMetrics)
{
    RecordingWidget w(Qt::black);
    w.makeCurrent();
    // Leaves no context current while the font is built, which is the condition under test.
    w.context()->releaseCurrent();
    DebugCapture capture;
    VornaGLFont font(QStringLiteral("fixed"));
    EXPECT_EQ(capture.lines().filter("NULL current context").count(), 1);
    EXPECT_FALSE(font.hasMetrics());
    EXPECT_EQ(font.displayList(), 0u);
    EXPECT_EQ(font.width(QStringLiteral("abc")), 0);
    // Without metrics nothing wraps: three characters at width 0 still count as one line.
    EXPECT_EQ(font.height(QStringLiteral("abc"), 0), font.height());
    // Making a context current afterwards does not give the font its metrics. The text is split at
    // the newline alone, so it takes two lines although the width is just 10.
    w.makeCurrent();
    EXPECT_EQ(font.renderText(0, 10, QStringLiteral("abc\ndef"), 10, true), 2 * font.height());
}

} // namespace
