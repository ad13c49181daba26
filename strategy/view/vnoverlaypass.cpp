/*
 * Draws the flat layer on top of the scene: cursor, selection rectangle, resource counts, debug
 * texts, chat, pause notice and tooltip. Window positions count y from the top while GL counts
 * from the bottom, so the cursor and the rectangle are flipped with the viewport height. Text
 * needs loadFont() to have run; until then renderMatrix() and renderText() return at once.
 * renderText() stacks its blocks downwards by subtracting the heights that the font returns.
 */
#include "vnoverlaypass.h"

#include "player.h"
#include "playerio.h"
#include "vn3dtools.h"
#include "vnautocamera.h"
#include "vndebug.h"
#include "vngamecamera.h"
#include "vngltooltip.h"
#include "vngroundrenderer.h"
#include "vnmatrix.h"
#include "vnmesh.h"
#include "vnvector4.h"
#include "vnviewstate.h"
#include "vorna.h"
#include "vornacanvas.h"
#include "vornacanvasstatistics.h"
#include "vornaconfig.h"
#include "vornacursor.h"
#include "vornaglchat.h"
#include "vornaglfont.h"

#include <KLocalizedString>
#include <QMap>
#include <QPoint>
#include <QRect>
#include <QStringList>

#include <GL/gl.h>
#include <algorithm>

namespace {

QString planeString(const float* plane)
{
    return QStringLiteral("((%1,%2,%3),%4)")
        .arg(double(plane[0]), 0, 'g', -1)
        .arg(double(plane[1]), 0, 'g', -1)
        .arg(double(plane[2]), 0, 'g', -1)
        .arg(double(plane[3]), 0, 'g', -1);
}

// The lines of this pass name the view's methods that draw through it.
const char* const kRenderCursor = "void VornaBigDisplayBase::renderCursor()";
const char* const kRenderText = "void VornaBigDisplayBase::renderText()";

// Pads to six characters with three decimals, so 1.5 gets one leading space and columns hold their
// width for values from 0 to below 100.
QString f63(float v)
{
    return QStringLiteral("%1").arg(double(v), 6, 'f', 3);
}

} // namespace

VnOverlayPass::VnOverlayPass(const VnViewState& view) : mView(view)
{
}

VnOverlayPass::~VnOverlayPass() = default;

void VnOverlayPass::loadFont()
{
    // Destroys the old font before the new one is built; a single reset(new ...) would construct
    // the new one while the old still exists.
    mFont.reset();
    mFont.reset(new VornaGLFont(QStringLiteral("fixed")));
}

void VnOverlayPass::renderCursor()
{
    VornaCursor* cursor = mView.cursor();
    if (!cursor)
        return;
    const QPoint p = mView.cursorWindowPos();
    // Flips y: with a viewport 600 high, a cursor 100 from the top is drawn at 500.
    cursor->renderCursor(float(p.x()), float(mView.viewport()[3] - p.y()));
    if (Vn3dTools::checkError())
        VN_LINE_IN(vnError(), kRenderCursor) << "OpenGL error" << endl;
}

void VnOverlayPass::renderSelectionRect()
{
    if (!mView.selectionRectVisible())
        return;
    glPushMatrix();
    glColor3ub(255, 0, 0);
    const QRect r = mView.selectionRect();
    const int H = mView.viewport()[3];
    // QRect counts its last pixel, so left() + width() is one past right(): left 10 and width 20
    // end at 29, and the line is drawn at 30.
    const int w = r.width();
    const int h = r.height();
    glBegin(GL_LINE_LOOP);
    glVertex3i(r.left(), H - r.top(), 0);
    glVertex3i(r.left() + w, H - r.top(), 0);
    glVertex3i(r.left() + w, H - r.top() - h, 0);
    glVertex3i(r.left(), H - r.top() - h, 0);
    glEnd();
    glColor3ub(255, 255, 255);
    glPopMatrix();
}

// Treats y as the top of the block and returns the height of the drawn text, without the one-line
// shift made first, so that the caller can place the next block below. Returns 0 when no font is
// loaded.
int VnOverlayPass::renderMatrix(int x, int y, const VnMatrix& matrix, const QString& title)
{
    VornaGLFont* font = mFont.get();
    if (!font)
        return 0;
    y -= font->height();
    glListBase(font->displayList());
    const float* m = matrix.data();
    QStringList rows;
    // The matrix is stored by columns, so row i is gathered from elements i, 4 + i, 8 + i and 12 +
    // i.
    for (int i = 0; i < 4; i++) {
        rows << QStringLiteral("%1   %2   %3   %4")
                    .arg(double(m[i]), 6, 'f', 3)
                    .arg(double(m[4 + i]), 6, 'f', 3)
                    .arg(double(m[8 + i]), 6, 'f', 3)
                    .arg(double(m[12 + i]), 6, 'f', 3);
    }
    // One arg() call with all five strings fills the places together, so a % sign inside the title
    // can't be taken for a placeholder.
    const QString text = QStringLiteral("%1\n%2\n%3\n%4\n%5").arg(title, rows[0], rows[1], rows[2], rows[3]);
    return font->renderText(x, y, text, mView.width() - x, true);
}

// Fills the right column (resources, frame rate, cursor position), then the left one (matrices,
// statistics, camera, counts), then draws chat, pause notice and tooltip. A missing font ends it
// silently, a missing local player with an error line; either way none of these are drawn.
void VnOverlayPass::renderText()
{
    VornaGLFont* font = mFont.get();
    if (!font)
        return;
    PlayerIO* io = mView.localPlayerIO();
    if (!io) {
        VN_LINE_IN(vnError(), kRenderText) << "NULL pointer: " << "localPlayerIO()" << endl;
        return;
    }
    glListBase(font->displayList());
    const VornaConfig* config = vnConfig();
    const int* viewport = mView.viewport();
    const int vw = viewport[2];
    const int vh = viewport[3];
    const int width = mView.width();
    Player* player = io->player();
    const QString m = i18n("Minerals: %1", QString::number(player ? player->minerals() : 0));
    const QString o = i18n("Oil:      %1", QString::number(player ? player->oil() : 0));
    const int w = std::max(font->width(m), font->width(o));
    const int x = vw - (w + 5);
    int y = vh - 5;
    glListBase(font->displayList());
    // Without a configuration the resources are still shown, while each debug block below needs
    // one.
    if (!config || config->showResources())
        y -= font->renderText(x, y, QStringLiteral("%1\n%2").arg(m, o), width - x, true);
    if (config && config->debugFPS()) {
        y -= 5;
        y -= font->renderText(x, y, i18n("FPS: %1", QString::number(mView.fps(), 'g', 6)), width - x, true);
    }
    if (config && config->debugMapCoordinates()) {
        const float* p = mView.cursorWorldPos();
        const QPoint& canvasPos = mView.cursorCanvasPos();
        const QPoint window = mView.cursorWindowPos();
        const QString world = QStringLiteral("World: (%1, %2, %3)").arg(f63(p[0]), f63(p[1]), f63(p[2]));
        const QString canvasLine = i18n("Canvas: (%1,%2)", QStringLiteral("%1").arg(canvasPos.x(), 4),
                                        QStringLiteral("%1").arg(canvasPos.y(), 4));
        const QString windowLine = i18n("Window: %1,%2", QStringLiteral("%1").arg(window.x(), 4),
                                        QStringLiteral("%1").arg(window.y(), 4));
        const int cw = std::max({font->width(world), font->width(canvasLine), font->width(windowLine)});
        const int cx = vw - (cw + 5);
        // This is the last block of the right column, so the height drawn isn't taken off y.
        y -= font->height();
        font->renderText(cx, y, QStringLiteral("%1\n%2\n%3").arg(world, canvasLine, windowLine), vw - cx, true);
    }
    if (config && config->debugMatrices()) {
        const VnMatrix& modelview = mView.modelviewMatrix();
        const VnMatrix& projection = mView.projectionMatrix();
        const float* frustum = mView.viewFrustum();
        int S = vh;
        int h = renderMatrix(5, S - 5, modelview, i18n("Modelview matrix:"));
        S -= h + font->height() + 5;
        const int h2 = renderMatrix(5, S, projection, i18n("Projection matrix:"));
        VnMatrix pm(projection);
        pm.multiply(modelview);
        const int h3 = renderMatrix(5, S - h2, pm, i18n("Projection * Modelview:"));
        S -= h2 + h3 + font->height();
        VnMatrix inverse;
        // A matrix with no inverse is replaced by the identity, which leaves w at 1, so the
        // division further down still works.
        if (!pm.invert(&inverse))
            inverse.loadIdentity();
        const int h4 = renderMatrix(5, S, inverse, i18n("(Projection * Modelview)^(-1):"));
        S -= h4;
        const QPoint p = mView.cursorWindowPos();
        // The extra 1 addresses a pixel row rather than an edge: with 600 rows, 0 from the top is
        // row 599 and 599 is row 0.
        const int winY = vh - (p.y() + 1);
        float depth = 0.0f;
        // Needs the depth buffer of the scene still in place, and waits for GL to finish drawing
        // before it returns.
        glReadPixels(p.x(), winY, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
        // Maps window position and depth to the range -1 to 1: in a viewport 800 wide that starts
        // at 0, x 400 becomes 0, and so does a depth of 0.5.
        const VnVector4 v(float(p.x() - viewport[0]) * 2.0f / float(vw) - 1.0f,
                          float(winY - viewport[1]) * 2.0f / float(vh) - 1.0f, depth * 2.0f - 1.0f, 1.0f);
        VnVector4 r;
        inverse.transform(&r, &v);
        const QString a = i18n("CursorPos = (Projection * Modelview)^(-1) * (%1 , %2 , %3 , %4)^T:", f63(v.x()),
                               f63(v.y()), f63(v.z()), f63(v.w()));
        S -= font->height();
        const QString b = QStringLiteral("(%1 , %2 , %3 , %4)^T").arg(f63(r.x()), f63(r.y()), f63(r.z()), f63(r.w()));
        // Dividing by w turns r into a map position, so zero must be caught before the next line
        // is built. The return also skips the left column's other blocks, chat, pause notice and
        // tooltip.
        if (r.w() == 0.0f) {
            // A point at infinity has no place on the map: the rest of the
            // texts wait for the next frame.
            VN_LINE_IN(vnError(), kRenderText) << endl;
            return;
        }
        const QString c = i18n("x = %1  ;  y = %2  ;  z = %3", QString::number(double(r.x() / r.w()), 'g'),
                               QString::number(double(r.y() / r.w()), 'g'), QString::number(double(r.z() / r.w()), 'g'));
        h = font->renderText(5, S, a, width - 5, true);
        const int hb = font->renderText(5, S - h, b, width - 5, true);
        S -= h + hb;
        const int hc = font->renderText(5, S, c, width - 5, true);
        S -= hc + font->height();
        // Six planes of four floats each; the labels depend on the view storing them in this
        // order.
        const QString planes[6] = {i18n("Right Plane: %1", planeString(frustum)),
                                   i18n("Left Plane: %1", planeString(frustum + 4)),
                                   i18n("Bottom Plane: %1", planeString(frustum + 8)),
                                   i18n("Top Plane: %1", planeString(frustum + 12)),
                                   i18n("Far Plane: %1", planeString(frustum + 16)),
                                   i18n("Near Plane: %1", planeString(frustum + 20))};
        for (int i = 0; i < 6; i++) {
            const int hp = font->renderText(5, S, planes[i], width - 5, true);
            if (i < 5)
                S -= hp;
        }
    }
    y = vh - 5;
    VornaCanvas* canvas = mView.canvas();
    if (config && config->debugItemWorks() && canvas && canvas->canvasStatistics()) {
        const QMap<int, int> counts = canvas->canvasStatistics()->workCounts();
        QString t = i18n("Item work statistics:\n");
        t += i18n("Total items: %1\n", canvas->allItemsCount());
        t += i18n("-1 (items): %1\n", counts.value(-1));
        t += i18n("Doing nothing:     %1\n", counts.value(0));
        // QMap::value() gives 0 for a work number that has no entry, so the sums need no check.
        t += i18n("Moving or turning: %1\n", counts.value(2) + counts.value(10));
        t += i18n("Attacking:         %1\n", counts.value(4));
        t += i18n("Other:             %1\n", counts.value(5) + counts.value(6) + counts.value(8) + counts.value(9));
        y -= font->renderText(5, y, t, width - 5, true) + font->height();
    }
    if (config && config->debugCamera()) {
        VnGameCamera& camera = mView.camera();
        const VnVector3& lookAt = camera.lookAt();
        // May be null, in which case time and progress are shown as 0.
        const VnAutoCamera* autoCam = camera.autoCamera();
        auto g = [](float v) { return QStringLiteral("%1").arg(double(v), 0, 'g', -1); };
        QString t = i18n("Camera:\n");
        t += i18n("LookAt: (%1; %2; %3)\n", g(lookAt.x()), g(lookAt.y()), g(lookAt.z()));
        t += i18n("Radius: %1\n", g(camera.radius()));
        t += i18n("Height: %1\n", g(camera.posZ()));
        t += i18n("Rotation: %1\n", g(camera.rotation()));
        t += i18n("Time: %1/%2\n", autoCam ? autoCam->remainingTime() : 0, autoCam ? autoCam->commitTime() : 0);
        t += i18n("% moved: %1\n", g(autoCam ? autoCam->movedFactor() * 100.0f : 0.0f));
        y -= font->renderText(5, y, t, width - 5, true) + font->height();
    }
    if (config && config->debugRenderCounts()) {
        QString t = i18n("Items rendered: %1\n", mView.renderedItems());
        t += i18n("  F/V: %1/%2\n", renderedFaces, renderedVertices);
        t += i18n("Cells rendered: %1\n", mView.renderedCells());
        t += i18n("  F/V: %1/%2\n", renderedCellFaces, renderedCellVertices);
        t += i18n("Particles rendered: %1", mView.renderedParticles());
        font->renderText(5, y, t, width - 5, true);
    }
    mView.chat()->renderMessages(5, 5, vw - 10, vh - 10, font);
    if (Vorna::mVorna && Vorna::mVorna->gameStatus() == KGame::Pause) {
        const QString t = i18n("The game is paused");
        // Centres the text: in a viewport 800 wide, a text of width 100 starts at 350.
        glRasterPos2i(vw / 2 - font->width(t) / 2, vh / 2);
        // One byte per character: glCallLists() adds each byte to the list base to find the glyph,
        // so the base must be the font's here.
        const QByteArray bytes = t.toLatin1();
        glCallLists(bytes.length(), GL_UNSIGNED_BYTE, bytes.constData());
    }
    VnGLToolTip* toolTips = mView.toolTip();
    if (toolTips->showTip()) {
        const QPoint p = mView.cursorWindowPos();
        toolTips->renderToolTip(p.x(), p.y(), viewport, font);
    }
    if (Vn3dTools::checkError())
        VN_LINE_IN(vnError(), kRenderText) << "OpenGL error" << endl;
}
