// Milliseconds per game-view frame on a 128 x 128 map of the sample ground
// theme with 500 sample units, with the default and the fast ground
// renderer, beside the ground renderer's renderCells alone on the same map
// and camera, in the same GL context and run. Then the selection rectangle:
// selectionRectItems over a 40 x 30-cell rectangle beside the 4,800
// gluProject calls its cell corners would need at most. The sides take
// turns at going first over the rounds and the medians count.
#include "benchutil.h"
#include "player.h"
#include "speciesdata.h"
#include "speciestheme.h"
#include "unit.h"
#include "vngamecamera.h"
#include "vnglobal.h"
#include "vngroundrenderer.h"
#include "vnitemlist.h"
#include "vnstandarddirs.h"
#include "vntexmap.h"
#include "vorna.h"
#include "vornabigdisplaybase.h"
#include "vornabigdisplayinputbase.h"
#include "vornacanvas.h"
#include "vornaconfig.h"
#include "vornadata.h"
#include "vornagroundtheme.h"
#include "vornamap.h"

#include "benchscene.h"
#include "harness/xvfb.h"

#include <QTest>
#include <QApplication>
#include <QRect>
#include <QElapsedTimer>
#include <cstdio>
#include <cstdlib>

#include <GL/gl.h>
#include <GL/glu.h>

namespace {

// Each timed call in main draws a fifth of this, 60 / 5 = 12 frames. Below 5 the integer division
// gives 0 and the means per frame divide by zero.
const int kFrames = 60;



class BenchView : public VornaBigDisplayBase
{
public:
    BenchView() : VornaBigDisplayBase(nullptr) {}
    // Calls paintGL directly in a loop instead of waiting for repaint events, and returns the
    // mean: 60,000,000 ns over 12 frames gives 5 ms.
    double frameMs(int frames)
    {
        makeCurrent();
        // Work queued before this point must finish first, or the timed frames would pay for it.
        glFinish();
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < frames; i++)
            paintGL();
        // GL calls may return before the drawing is done, so the clock is read only after this
        // wait.
        glFinish();
        return double(timer.nsecsElapsed()) / 1e6 / frames;
    }
    double cellsMs(int frames, VornaMap* map)
    {
        makeCurrent();
        // renderCells runs outside paintGL here, so the matrix mode, camera, depth test and
        // texturing are set explicitly rather than taken from whatever the last frame left in the
        // context.
        glMatrixMode(GL_MODELVIEW);
        camera()->applyCameraToScene();
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_TEXTURE_2D);
        glFinish();
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < frames; i++) {
            // Cleared for every frame, and inside the timing: with the old depth values kept,
            // later frames would be tested against the same ground already drawn and might cost
            // less than the first.
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            groundRenderer()->renderCells(map);
        }
        glFinish();
        return double(timer.nsecsElapsed()) / 1e6 / frames;
    }
    // Microseconds per selectionRectItems over the window rectangle r.
    double selectionUs(int runs, const QRect& r, int* units)
    {
        makeCurrent();
        setSelectionRect(r.topLeft(), r.bottomRight(), true);
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < runs; i++)
            *units = selectionRectItems()->count();
        const double us = double(timer.nsecsElapsed()) / 1e3 / runs;
        // The time is already taken, so neither setting nor dropping the rectangle counts.
        setSelectionRect(QPoint(), QPoint(), false);
        return us;
    }
};

// Microseconds per 4 x cells gluProject calls on the current GL matrices.
double gluProjectUs(int runs, int cellsX, int cellsY, int firstX, int firstY, long* inside)
{
    // The matrices and viewport are read once, before the timer starts. The caller must have made
    // the context current and applied the camera.
    GLdouble modelview[16];
    GLdouble projection[16];
    GLint viewport[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < runs; i++) {
        *inside = 0;
        for (int x = firstX; x < firstX + cellsX; x++) {
            for (int y = firstY; y < firstY + cellsY; y++) {
                for (int c = 0; c < 4; c++) {
                    GLdouble wx, wy, wz;
                    // The bits of c pick the corner: c = 3 on cell (44, 49) gives (45, -50), as
                    // rows run towards negative y. Corners shared by neighbouring cells are
                    // projected again, hence 40 x 30 x 4 = 4,800 calls.
                    gluProject(x + (c & 1), -(y + (c >> 1)), 0.0, modelview, projection, viewport, &wx, &wy, &wz);
                    *inside += wx >= 0.0 ? 1 : 0;
                }
            }
        }
    }
    return double(timer.nsecsElapsed()) / 1e3 / runs;
}

} // namespace

int main(int argc, char** argv)
{
    // A display must exist before QApplication is constructed, because the xcb platform connects
    // to it there. Xvfb is tried only when DISPLAY is unset.
    if (!getenv("DISPLAY") && vntest::ensureXvfb().empty()) {
        fprintf(stderr, "bench_gameview: no X display and no Xvfb\n");
        return 1;
    }
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    setenv("XDG_DATA_DIRS", VN_BENCH_DATA_DIR, 1);
    setenv("XDG_CONFIG_DIRS", VN_BENCH_DATA_DIR "/config", 1);
    QApplication app(argc, argv);
    VornaData* data = benchscene::initGlobals();

    auto* view = benchscene::showView<BenchView>("bench_gameview", 640, 480);
    if (!view)
        return 1;
    // Declared after app and so destroyed before it; the map reference taken from it below holds
    // until main returns.
    benchscene::Scene scene;
    // 500 units on a 25 x 20 grid round the map's centre, 1.5 cells apart.
    if (!benchscene::build(scene, "bench_gameview", data, view, 128, {500, 25, 1.5f, 18.0f, 15.0f}))
        return 1;
    VornaMap& map = scene.map;
    Vorna* game = scene.game;
    VornaCanvas* canvas = scene.canvas;

    printf("GL_RENDERER %s, %d x %d pixels, 128 x 128 cells, 500 units, %d frames each\n",
           (const char*)glGetString(GL_RENDERER), view->width(), view->height(), kFrames);
    // Renderer 1 is still in place after the loop, so the selection part runs with it.
    for (int type : {0, 1}) {
        view->changeGroundRenderer(type);
        view->cameraChanged();
        const int frames = kFrames / 5;
        unsigned int items = 0, cells = 0;
        const bench::Medians m = bench::compare(
            [&] {
                const double ms = view->frameMs(frames);
                items = view->renderedItems();
                cells = view->renderedCells();
                return ms;
            },
            [&] { return view->cellsMs(frames, &map); }, 5);
        // A blank frame would be quick and could pass the ratio below without measuring anything.
        bench::check(cells > 0 && items > 0, "the frame drew no cells or no items");
        const double frame = m.ours, ground = m.reference;
        const QString name = VnGroundRenderer::rendererName(type).toLower();
        printf("%s renderer: paintGL %.2f ms (%u cells, %u items)  renderCells alone %.2f ms\n",
               qPrintable(name), frame, cells, items, ground);
        bench::ratio("paintGL_vs_renderCells_" + name.toStdString(), m.ratio(), "<=", 5);
    }

    // A camera high enough that a 40 x 30-cell rectangle round the units
    // fits the view; the window rectangle bounds its projected corners.
    view->camera()->setPosZ(40.0f);
    view->cameraChanged();
    // Draws one frame with the raised camera before any corner is projected.
    view->frameMs(1);
    // The rectangle spans cells 44 to 84 and 49 to 79, centred on the map's middle at 64. The
    // units span 24 x 1.5 = 36 by 19 x 1.5 = 28.5 cells, so they fit inside.
    const int firstX = 44;
    const int firstY = 49;
    QRect window;
    for (int c = 0; c < 4; c++) {
        QPoint p;
        view->project(float(firstX + (c & 1) * 40), -float(firstY + (c >> 1) * 30), 0.0f, &p);
        // A null QRect is ignored in a union, so the first corner starts the bounds, and each
        // point needs a size of 1 x 1 to count.
        window |= QRect(p, QSize(1, 1));
    }
    window &= QRect(0, 0, view->width(), view->height());
    int units = 0;
    long inside = 0;
    const int runs = 40;
    const bench::Medians m = bench::compare([&] { return view->selectionUs(runs, window, &units); },
                                            [&] {
                                                // gluProjectUs starts its own timer, so this
                                                // preparation stays out of its figure.
                                                view->makeCurrent();
                                                view->camera()->applyCameraToScene();
                                                return gluProjectUs(runs, 40, 30, firstX, firstY, &inside);
                                            },
                                            7);
    bench::check(units > 0, "the selection rectangle found no units");
    const double ours = m.ours, reference = m.reference;
    printf("selectionRectItems over %d x %d pixels (40 x 30 cells): %.1f us, %d units; 4800 gluProject calls: %.1f "
           "us\n",
           window.width(), window.height(), ours, units, reference);
    bench::ratio("selectionRectItems_vs_4800_gluProject", m.ratio(), "<=", 4);
    delete view;
    canvas->deleteItems();
    // Removes whatever deleteItems left. The loop ends only because a deleted item drops out of
    // allItems.
    while (!canvas->allItems()->isEmpty())
        delete canvas->allItems()->first();
    // The canvas lets go of the map while the scene still holds it.
    canvas->setMap(nullptr);
    // Cleared before the delete, so nothing run by the destructor can reach the dying game through
    // this pointer.
    Vorna::mVorna = nullptr;
    delete game;
    return bench::status();
}
