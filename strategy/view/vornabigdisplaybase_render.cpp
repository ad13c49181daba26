// The game view's render passes: the ground, the items with their selection
// boxes, the placement preview, the particles, and the 2-D overlay.
#include "vornabigdisplaybase_p.h"

#include "cell.h"
#include "player.h"
#include "playerio.h"
#include "selectbox.h"
#include "unit.h"
#include "unitproperties.h"
#include "vnautocamera.h"
#include "vndebug.h"
#include "vnframe.h"
#include "vngltooltip.h"
#include "vngroundrenderer.h"
#include "vnitemlist.h"
#include "vnmesh.h"
#include "vnvector4.h"
#include "vorna.h"
#include "vornabigdisplayinputbase.h"
#include "vornacanvas.h"
#include "vornacanvasstatistics.h"
#include "vornacursor.h"
#include "vornaglchat.h"
#include "vornaglfont.h"
#include "vornaitem.h"
#include "vornamap.h"
#include "vornamodel.h"
#include "vornaparticle.h"
#include "vornaparticlesystem.h"

#include <KLocalizedString>
#include <QCursor>
#include <QStringList>

#include <GL/gl.h>
#include <algorithm>

namespace {

// The distance up to which each level is used, in world units. lodLevel moves on to the next level
// when the distance exceeds the entry.
const float lodLimits[5] = {7.0f, 12.0f, 20.0f, 30.0f, 1000.0f};

} // namespace

// Picks the level of detail for a distance by climbing from the default, so the result is never
// finer than the default. With a default of 0 and at least three levels, a distance of 15 passes 7
// and 12 but not 20 and gives level 2. With useLOD off the result is 0, whatever the default.
unsigned int VornaBigDisplayBase::lodLevel(float distance, bool useLOD, unsigned int defaultLOD)
{
    if (!useLOD)
        return 0;
    const unsigned int count = VornaModel::lodCount();
    unsigned int level = defaultLOD;
    // The first test keeps the level below the model's count; the minimum keeps the index inside
    // the five limits if there are more levels than that.
    while (level + 1 < count && distance > lodLimits[std::min(level, 4u)])
        level++;
    return level;
}

// Maps health to a brightness: full health gives 1.0, half gives 0.85, and a unit that is barely
// alive stays just above 0.7. Zero health drops to 0.4, so the step to a destroyed unit is plain
// to see.
float VornaBigDisplayBase::healthTint(unsigned long health, unsigned long maxHealth)
{
    if (health == 0)
        return 0.4f;
    // A type without a maximum would divide by zero: such a unit is drawn
    // as at full health.
    if (maxHealth == 0)
        return 1.0f;
    return float(double(health) / double(maxHealth) * 0.3 + 0.7);
}

// Snaps the position to the 48-pixel cell grid and returns the centre of an object of w by h
// pixels placed there, in world units. For (100, 60) and 96 by 96 the remainders are 4 and 12: x
// is (100 + 48 - 4) / 48 = 3, y is (60 + 48 - 12) / 48 = 2, and the result is (3, -2, 0.1).
VnVector3 VornaBigDisplayBase::placementPreviewTranslation(const QPoint& canvasPos, int w, int h)
{
    // The remainder of a negative number is negative in C++, so 48 is added and the remainder
    // taken again: -10 gives 38, which snaps to -48 and not to 0.
    auto m = [](int v) { return ((v % 48) + 48) % 48; };
    const float x = (float(canvasPos.x() + w / 2) - float(m(canvasPos.x()))) / 48.0f;
    const float y = (float(canvasPos.y() + h / 2) - float(m(canvasPos.y()))) / 48.0f;
    return VnVector3(x, -y, 0.1f);
}

void VornaBigDisplayBase::renderCells()
{
    VN_CHECK_POINTER(canvas());
    VN_CHECK_POINTER(canvas()->map());
    VN_CHECK_POINTER(d->mGroundRenderer);
    // The count is replaced here, whereas renderItems and renderParticles add to theirs.
    d->mRenderedCells = d->mGroundRenderer->renderCells(canvas()->map());
    if (checkGLError())
        vnError() << "[" << Q_FUNC_INFO << "] " << "OpenGL error" << endl;
}

// Collects the items to draw: visible, inside the frustum and seen by the local player. Without a
// local player the list stays empty.
void VornaBigDisplayBase::createRenderItemList()
{
    // Cleared before the canvas is checked, so that a view without a canvas ends up with an empty
    // list and not with items from before.
    d->mRenderItemList->clear();
    if (!mCanvas)
        return;
    PlayerIO* io = localPlayerIO();
    for (VornaItem* item : *mCanvas->allItems()) {
        if (!item->isVisible())
            continue;
        // Canvas pixels become world units by dividing by 48, and y changes sign. An item of 48 by
        // 48 pixels at (96, 48) has its centre at (2.5, -1.5).
        const VnVector3 centre((item->x() + float(item->width() / 2)) / 48.0f,
                               -(item->y() + float(item->height() / 2)) / 48.0f, item->z());
        if (sphereInFrustum(centre, item->boundingSphereRadius()) == 0.0f)
            continue;
        if (io && io->canSee(item))
            d->mRenderItemList->append(item);
    }
}

// Draws each listed item at its centre, then its selection box and, if asked for, its bounding
// box. The translation lies outside the pushed matrix, so the item's own rotations vanish with the
// pop while the box is still placed at the same centre.
void VornaBigDisplayBase::renderItems()
{
    createRenderItemList();
    const bool useLOD = config() ? config()->useLOD() : true;
    const unsigned int defaultLOD = config() ? config()->uintValue(QStringLiteral("DefaultLOD"), 0) : 0;
    const bool alignBoxes = config() ? config()->alignSelectionBoxes() : true;
    const bool boundingBoxes = config() && config()->debugBoundingBoxes();
    for (VornaItem* item : *d->mRenderItemList) {
        const float cx = (item->x() + float(item->width() / 2)) / 48.0f;
        const float cy = -(item->y() + float(item->height() / 2)) / 48.0f;
        const float z = item->z();
        glTranslatef(cx, cy, z);
        glPushMatrix();
        glRotatef(-item->rotation(), 0.0f, 0.0f, 1.0f);
        glRotatef(item->xRotation(), 1.0f, 0.0f, 0.0f);
        glRotatef(item->yRotation(), 0.0f, 1.0f, 0.0f);
        // An rtti above 199 marks a unit; the cast below relies on this test.
        if (item->rtti() > 199) {
            const Unit* unit = static_cast<const Unit*>(item);
            // A unit without properties counts as having no maximum, which healthTint handles
            // without dividing.
            const unsigned long maxHealth = unit->unitProperties() ? unit->unitProperties()->health() : 0;
            const float f = healthTint(unit->health(), maxHealth);
            glColor3f(f, f, f);
        } else {
            glColor3ub(255, 255, 255);
        }
        // The level depends on the distance from the camera to the item's centre, so two items of
        // one model can be drawn at different levels in the same frame.
        const VnVector3 eye = d->mCamera.cameraPos() - VnVector3(cx, cy, z);
        item->renderItem(lodLevel(eye.length(), useLOD, defaultLOD));
        // Takes the health tint off again, otherwise the selection box would be darkened with its
        // unit.
        glColor3ub(255, 255, 255);
        glPopMatrix();
        if (SelectBox* box = item->selectBox()) {
            // A box whose unit changed health outside this context has no
            // list yet.
            if (!box->displayList())
                box->update(box->factor());
            glPushMatrix();
            // The box is stretched to the item's size in cells: 96 by 48 pixels gives factors of 2
            // and 1. The depth comes from the current frame, or is 1 without one.
            const float sx = float(item->width()) / 48.0f;
            const float sy = float(item->height()) / 48.0f;
            const float sz = item->currentFrame() ? item->currentFrame()->depthMultiplier() : 1.0f;
            if (sx != 1.0f || sy != 1.0f || sz != 1.0f)
                glScalef(sx, sy, sz);
            // Turns the box along with the camera, so that it keeps the same side towards the
            // viewer when the map is rotated.
            if (alignBoxes)
                glRotatef(d->mCamera.rotation(), 0.0f, 0.0f, 1.0f);
            glCallList(box->displayList());
            glPopMatrix();
            glColor3ub(255, 255, 255);
        }
        // Undoes the translation from the top of the loop. If it were skipped, each item would be
        // shifted by the ones before it, and the bounding box below, given in world coordinates,
        // would land in the wrong place.
        glTranslatef(-cx, -cy, -z);
        if (boundingBoxes) {
            const float x0 = item->x() / 48.0f;
            const float y0 = -item->y() / 48.0f;
            const float x1 = (item->x() + float(item->width())) / 48.0f;
            const float y1 = -(item->y() + float(item->height())) / 48.0f;
            const float z0 = item->z();
            const float z1 = item->z() + item->depth();
            // Texturing is off for the lines, so that they get the plain current colour and no
            // texel of the last bound texture.
            glDisable(GL_TEXTURE_2D);
            glLineWidth(1.0f);
            glBegin(GL_LINES);
            // The first loop draws the four edges at the bottom and the four at the top; the lines
            // after it join the corners upright, which makes twelve edges.
            for (float zz : {z0, z1}) {
                glVertex3f(x0, y0, zz), glVertex3f(x1, y0, zz);
                glVertex3f(x1, y0, zz), glVertex3f(x1, y1, zz);
                glVertex3f(x1, y1, zz), glVertex3f(x0, y1, zz);
                glVertex3f(x0, y1, zz), glVertex3f(x0, y0, zz);
            }
            glVertex3f(x0, y0, z0), glVertex3f(x0, y0, z1);
            glVertex3f(x1, y0, z0), glVertex3f(x1, y0, z1);
            glVertex3f(x1, y1, z0), glVertex3f(x1, y1, z1);
            glVertex3f(x0, y1, z0), glVertex3f(x0, y1, z1);
            glEnd();
            glEnable(GL_TEXTURE_2D);
        }
    }
    d->mRenderedItems += (unsigned int)d->mRenderItemList->count();
    // Emptied at once, so that no pointer to an item outlives this pass in the list.
    d->mRenderItemList->clear();
}

// Draws a translucent preview of what is about to be placed at the cursor. It needs a locked
// action of type 101 and either a complete unit preview or complete texture data.
void VornaBigDisplayBase::renderPlacementPreview()
{
    VornaBigDisplayInputBase* input = d->mDisplayInput;
    if (!input || !input->actionLocked() || input->actionType() != 101)
        return;
    const PlacementPreview& p = d->mPlacementPreview;
    // All three parts must be there, because the size comes from the properties and the drawing
    // from the model's first frame.
    const bool modelPreview = p.unitProperties && p.model && p.model->frame(0);
    if (!modelPreview && !(p.textureCount && p.textureWeights))
        return;
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Lowering green and blue to 100 leaves a red tint where placing is not possible; 255 keeps
    // the model's own colours. The alpha of 120 lets the ground show through in both cases.
    const GLubyte g = p.canPlace ? 255 : 100;
    glColor4ub(255, g, g, 120);
    // Without a model the size is 0, so the translation gives the corner of the cell instead of an
    // object's centre.
    const int w = modelPreview ? int(p.unitProperties->unitWidth()) : 0;
    const int h = modelPreview ? int(p.unitProperties->unitHeight()) : 0;
    const VnVector3 t = placementPreviewTranslation(p.canvasPos, w, h);
    glTranslatef(t.x(), t.y(), t.z());
    if (modelPreview) {
        // The vertex arrays are client state: they are enabled before the frame is rendered from
        // them and disabled afterwards, so that later drawing does not pick up the model's
        // pointers.
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        p.model->setArrayPointers();
        PlayerIO* io = localPlayerIO();
        p.model->frame(0)->renderFrame(io ? io->teamColor() : nullptr, 0, GL_RENDER);
        glDisableClientState(GL_VERTEX_ARRAY);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    // The move is undone by its opposite, as no matrix was pushed, and colour and blending go back
    // for the passes that follow.
    glTranslatef(-t.x(), -t.y(), -t.z());
    glColor4ub(255, 255, 255, 255);
    glDisable(GL_BLEND);
}

// Draws the particles as blended quads. Systems outside the frustum or under fog are dropped, the
// living particles of the others go into one sorted list, and neighbours with the same texture and
// blending share a glBegin batch.
void VornaBigDisplayBase::renderParticles()
{
    PlayerIO* io = localPlayerIO();
    VN_CHECK_POINTER(io);
    if (!mCanvas || mCanvas->particleSystemsCount() == 0)
        return;
    QList<VornaParticleSystem*> visible;
    VornaMap* map = mCanvas->map();
    for (VornaParticleSystem* s : *mCanvas->particleSystems()) {
        if (sphereInFrustum(s->position(), s->radius()) == 0.0f)
            continue;
        // World units are cells, so cutting off the fraction gives the cell; y is negated first,
        // so a system at (5.4, -3.9) is looked up in cell (5, 3).
        const Cell* c = map ? map->cell(int(s->position().x()), int(-s->position().y())) : nullptr;
        if (io->isFogged(c))
            continue;
        visible.append(s);
    }
    if (visible.isEmpty())
        return;
    const VnVector3 eye = d->mCamera.cameraPos();
    // The list is kept between frames and rebuilt when it was marked as out of date, which saves
    // collecting and sorting when nothing changed.
    if (d->mParticlesDirty) {
        d->mParticleList.clear();
        for (VornaParticleSystem* s : visible) {
            VornaParticle* particles = s->particles();
            for (int i = 0; particles && i < s->maxNum(); i++) {
                VornaParticle* particle = &particles[i];
                if (particle->life <= 0.0f)
                    continue;
                const VnVector3 diff = particle->pos - eye;
                // The squared distance puts the particles in the same order as the true one and
                // needs no square root: an offset of (3, 4, 0) gives 25.
                particle->distance = diff.x() * diff.x() + diff.y() * diff.y() + diff.z() * diff.z();
                d->mParticleList.append(particle);
            }
        }
        // Returns with the dirty mark still set, so the next frame looks for living particles
        // again.
        if (d->mParticleList.isEmpty())
            return;
        // Blended quads give a different picture in a different order, so particles from all
        // systems are sorted together, after their distances are known.
        d->mParticleList.sort();
        d->mParticlesDirty = false;
    }
    glEnable(GL_DEPTH_TEST);
    // Particles are still hidden by solid objects in front of them, but they write no depth
    // themselves; otherwise a nearly transparent quad could cut out those drawn after it.
    glDepthMask(GL_FALSE);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glDisable(GL_LIGHTING);
    glDisable(GL_NORMALIZE);
    const float* m = d->mModelviewMatrix.data();
    // The matrix is stored by columns, so elements 0, 4 and 8 form its first row: the direction in
    // the world that points right on the screen. Elements 1, 5 and 9 give the upward one in the
    // same way.
    const VnVector3 right(m[0], m[4], m[8]);
    const VnVector3 up(m[1], m[5], m[9]);
    int lastDestination = -1;
    GLuint lastTexture = 0;
    bool begun = false;
    for (VornaParticle* particle : d->mParticleList) {
        const VornaParticleSystem* s = particle->system;
        // OpenGL allows neither a blend change nor a texture change between glBegin and glEnd, so
        // the open batch is closed first and a new one is begun further down.
        if (s && s->blendFunc()[1] != lastDestination) {
            if (begun)
                glEnd();
            begun = false;
            glBlendFunc(GLenum(s->blendFunc()[0]), GLenum(s->blendFunc()[1]));
            lastDestination = s->blendFunc()[1];
        }
        if (particle->tex != lastTexture) {
            if (begun)
                glEnd();
            begun = false;
            glBindTexture(GL_TEXTURE_2D, particle->tex);
            lastTexture = particle->tex;
        }
        if (!begun) {
            glBegin(GL_QUADS);
            begun = true;
        }
        const VnVector3& p = particle->pos;
        const float size = particle->size;
        VnVector3 c[4];
        // Aligned quads are built from the screen's right and up directions and so face the
        // camera; the others lie flat in the world's x-y plane. Size means half a side for the
        // first kind and a whole side for the second: a size of 2 gives sides of 4 and 2.
        if (s && s->align()) {
            c[0] = p + (right - up) * size;
            c[1] = p + (right + up) * size;
            c[2] = p + (up - right) * size;
            c[3] = p - (right + up) * size;
        } else {
            c[0] = p + VnVector3(-0.5f, 0.5f, 0.0f) * size;
            c[1] = p + VnVector3(0.5f, 0.5f, 0.0f) * size;
            c[2] = p + VnVector3(0.5f, -0.5f, 0.0f) * size;
            c[3] = p + VnVector3(-0.5f, -0.5f, 0.0f) * size;
        }
        glColor4fv(particle->color.data());
        const float tex[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
        for (int i = 0; i < 4; i++) {
            glTexCoord2fv(tex[i]);
            glVertex3fv(c[i].data());
        }
        d->mRenderedParticles++;
    }
    // The last batch is still open here, unless the list held no particle.
    if (begun)
        glEnd();
    glColor4ub(255, 255, 255, 255);
    // Depth writing has to come back on: while it is off, later objects leave no depth, and
    // clearing the depth buffer has no effect either.
    glDepthMask(GL_TRUE);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_BLEND);
    if (checkGLError())
        vnError() << "[" << Q_FUNC_INFO << "] " << "OpenGL error" << endl;
}

void VornaBigDisplayBase::renderCursor()
{
    if (!mCursor)
        return;
    const QPoint p = mapFromGlobal(QCursor::pos());
    // Qt counts y from the top and OpenGL from the bottom, so in a viewport 600 high a cursor at y
    // = 100 is drawn at 500.
    mCursor->renderCursor(float(p.x()), float(d->mViewport[3] - p.y()));
    if (checkGLError())
        vnError() << "[" << Q_FUNC_INFO << "] " << "OpenGL error" << endl;
}

void VornaBigDisplayBase::renderSelectionRect()
{
    if (!d->mSelectionVisible)
        return;
    glPushMatrix();
    glColor3ub(255, 0, 0);
    // Normalizing puts the corners in order, so the drag may go in any direction. QRect counts
    // both end pixels: from (40, 50) to (100, 90) it is 61 wide and 41 high, and with a viewport
    // height of 600 it is drawn from y = 550 down to 509.
    const QRect r = QRect(d->mSelectionStart, d->mSelectionEnd).normalized();
    const int H = d->mViewport[3];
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

// Writes a title and four rows of numbers with its upper edge at y, and returns the height used,
// so that the caller can place the next block below. Without a font it draws nothing and returns
// 0.
int VornaBigDisplayBase::renderMatrix(int x, int y, const VnMatrix& matrix, const QString& title)
{
    VornaGLFont* font = d->mDefaultFont;
    if (!font)
        return 0;
    y -= font->height();
    glListBase(font->displayList());
    const float* m = matrix.data();
    QStringList rows;
    for (int i = 0; i < 4; i++) {
        // The data is stored by columns, so row i takes elements i, 4 + i, 8 + i and 12 + i; the
        // last number of the first three rows is the translation.
        rows << QStringLiteral("%1   %2   %3   %4")
                    .arg(double(m[i]), 6, 'f', 3)
                    .arg(double(m[4 + i]), 6, 'f', 3)
                    .arg(double(m[8 + i]), 6, 'f', 3)
                    .arg(double(m[12 + i]), 6, 'f', 3);
    }
    // The strings are put in by a single call, so a percent sign in the title is not taken for a
    // placeholder of a later one.
    const QString text = QStringLiteral("%1\n%2\n%3\n%4\n%5").arg(title, rows[0], rows[1], rows[2], rows[3]);
    return font->renderText(x, y, text, width() - x, true);
}

namespace {
// Reads four floats from the pointer: the plane's normal and its distance term.
QString planeString(const float* plane)
{
    return QStringLiteral("((%1,%2,%3),%4)")
        .arg(double(plane[0]), 0, 'g', -1)
        .arg(double(plane[1]), 0, 'g', -1)
        .arg(double(plane[2]), 0, 'g', -1)
        .arg(double(plane[3]), 0, 'g', -1);
}

// Three decimals, padded to at least six characters, so that numbers stay roughly the same width
// from frame to frame: 1.5 gets a leading blank and becomes 1.500.
QString f63(float v)
{
    return QStringLiteral("%1").arg(double(v), 6, 'f', 3);
}
} // namespace

// Draws the overlay's texts in window coordinates, where y grows upwards, so each block starts at
// the top and lowers y by the height it used. Resources, frame rate and cursor position stand on
// the right, the other statistics on the left. Without a font or a local player nothing is drawn,
// not even the chat.
void VornaBigDisplayBase::renderText()
{
    VornaGLFont* font = d->mDefaultFont;
    if (!font)
        return;
    PlayerIO* io = localPlayerIO();
    if (!io) {
        vnError() << "[" << Q_FUNC_INFO << "] " << "NULL pointer: " << "localPlayerIO()" << endl;
        return;
    }
    glListBase(font->displayList());
    const int vw = d->mViewport[2];
    const int vh = d->mViewport[3];
    Player* player = io->player();
    const QString m = i18n("Minerals: %1", QString::number(player ? player->minerals() : 0));
    const QString o = i18n("Oil:      %1", QString::number(player ? player->oil() : 0));
    // The wider of the two lines sets the left edge, so the block ends 5 pixels before the right
    // border however many digits the numbers have.
    const int w = std::max(font->width(m), font->width(o));
    const int x = vw - (w + 5);
    int y = vh - 5;
    glListBase(font->displayList());
    if (!config() || config()->showResources())
        y -= font->renderText(x, y, QStringLiteral("%1\n%2").arg(m, o), width() - x, true);
    if (config() && config()->debugFPS()) {
        y -= 5;
        y -= font->renderText(x, y, i18n("FPS: %1", QString::number(fps(), 'g', 6)), width() - x, true);
    }
    if (config() && config()->debugMapCoordinates()) {
        const float* p = d->mCursorWorldPos;
        const QPoint window = mapFromGlobal(QCursor::pos());
        const QString world = QStringLiteral("World: (%1, %2, %3)").arg(f63(p[0]), f63(p[1]), f63(p[2]));
        const QString canvasLine =
            i18n("Canvas: (%1,%2)", QStringLiteral("%1").arg(d->mCursorCanvasPos.x(), 4),
                 QStringLiteral("%1").arg(d->mCursorCanvasPos.y(), 4));
        const QString windowLine = i18n("Window: %1,%2", QStringLiteral("%1").arg(window.x(), 4),
                                        QStringLiteral("%1").arg(window.y(), 4));
        // This block is usually wider than the resources, so it works out its own left edge from
        // its three lines.
        const int cw = std::max({font->width(world), font->width(canvasLine), font->width(windowLine)});
        const int cx = vw - (cw + 5);
        y -= font->height();
        font->renderText(cx, y, QStringLiteral("%1\n%2\n%3").arg(world, canvasLine, windowLine), vw - cx, true);
    }
    if (config() && config()->debugMatrices()) {
        int S = vh;
        int h = renderMatrix(5, S - 5, d->mModelviewMatrix, i18n("Modelview matrix:"));
        S -= h + font->height() + 5;
        const int h2 = renderMatrix(5, S, d->mProjectionMatrix, i18n("Projection matrix:"));
        // The product takes a world point to clip space; its inverse is used below to take the
        // cursor back to the world.
        VnMatrix pm(d->mProjectionMatrix);
        pm.multiply(d->mModelviewMatrix);
        const int h3 = renderMatrix(5, S - h2, pm, i18n("Projection * Modelview:"));
        S -= h2 + h3 + font->height();
        VnMatrix inverse;
        // A matrix that cannot be inverted is replaced by the identity, so that the texts below
        // still have defined numbers to show.
        if (!pm.invert(&inverse))
            inverse.loadIdentity();
        const int h4 = renderMatrix(5, S, inverse, i18n("(Projection * Modelview)^(-1):"));
        S -= h4;
        const QPoint p = mapFromGlobal(QCursor::pos());
        // The extra 1 makes the top row the highest pixel row: with a height of 600, y = 0 reads
        // row 599 and y = 599 reads row 0.
        const int winY = vh - (p.y() + 1);
        float depth = 0.0f;
        // Fetches the depth drawn under the cursor, the third coordinate that the cursor itself
        // lacks. This must run after the scene is drawn and before its depth is cleared.
        glReadPixels(p.x(), winY, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
        // Scales pixel and depth to the range from -1 to 1 that the inverse matrix expects: in a
        // view 800 wide, x = 400 becomes 0, and a depth of 0.5 becomes 0 as well.
        const VnVector4 v(float(p.x() - d->mViewport[0]) * 2.0f / float(vw) - 1.0f,
                          float(winY - d->mViewport[1]) * 2.0f / float(vh) - 1.0f, depth * 2.0f - 1.0f, 1.0f);
        VnVector4 r;
        inverse.transform(&r, &v);
        const QString a = i18n("CursorPos = (Projection * Modelview)^(-1) * (%1 , %2 , %3 , %4)^T:", f63(v.x()),
                               f63(v.y()), f63(v.z()), f63(v.w()));
        S -= font->height();
        const QString b = QStringLiteral("(%1 , %2 , %3 , %4)^T").arg(f63(r.x()), f63(r.y()), f63(r.z()), f63(r.w()));
        if (r.w() == 0.0f) {
            // A point at infinity has no place on the map: the rest of the
            // texts wait for the next frame.
            vnError() << "[" << Q_FUNC_INFO << "] " << endl;
            return;
        }
        // The transformed point is homogeneous; dividing by its fourth part gives the world
        // position.
        const QString c = i18n("x = %1  ;  y = %2  ;  z = %3", QString::number(double(r.x() / r.w()), 'g'),
                               QString::number(double(r.y() / r.w()), 'g'), QString::number(double(r.z() / r.w()), 'g'));
        h = font->renderText(5, S, a, width() - 5, true);
        const int hb = font->renderText(5, S - h, b, width() - 5, true);
        S -= h + hb;
        const int hc = font->renderText(5, S, c, width() - 5, true);
        S -= hc + font->height();
        // The frustum array holds six planes of four floats each, in this order, so the offsets go
        // up in steps of 4.
        const QString planes[6] = {i18n("Right Plane: %1", planeString(d->mViewFrustum)),
                                   i18n("Left Plane: %1", planeString(d->mViewFrustum + 4)),
                                   i18n("Bottom Plane: %1", planeString(d->mViewFrustum + 8)),
                                   i18n("Top Plane: %1", planeString(d->mViewFrustum + 12)),
                                   i18n("Far Plane: %1", planeString(d->mViewFrustum + 16)),
                                   i18n("Near Plane: %1", planeString(d->mViewFrustum + 20))};
        for (int i = 0; i < 6; i++) {
            const int hp = font->renderText(5, S, planes[i], width() - 5, true);
            if (i < 5)
                S -= hp;
        }
    }
    // Starts again at the top, now for the left column; the blocks below move down from here, each
    // by its own height and one blank line.
    y = vh - 5;
    if (config() && config()->debugItemWorks() && mCanvas && mCanvas->canvasStatistics()) {
        // Works that no item is doing may be absent from the map; value() then returns 0, so every
        // line can be printed without a test.
        const QMap<int, int> counts = mCanvas->canvasStatistics()->workCounts();
        QString t = i18n("Item work statistics:\n");
        t += i18n("Total items: %1\n", mCanvas->allItemsCount());
        t += i18n("-1 (items): %1\n", counts.value(-1));
        t += i18n("Doing nothing:     %1\n", counts.value(0));
        t += i18n("Moving or turning: %1\n", counts.value(2) + counts.value(10));
        t += i18n("Attacking:         %1\n", counts.value(4));
        t += i18n("Other:             %1\n", counts.value(5) + counts.value(6) + counts.value(8) + counts.value(9));
        y -= font->renderText(5, y, t, width() - 5, true) + font->height();
    }
    if (config() && config()->debugCamera()) {
        const VnVector3& lookAt = d->mCamera.lookAt();
        const VnAutoCamera* autoCam = d->mCamera.autoCamera();
        auto g = [](float v) { return QStringLiteral("%1").arg(double(v), 0, 'g', -1); };
        QString t = i18n("Camera:\n");
        t += i18n("LookAt: (%1; %2; %3)\n", g(lookAt.x()), g(lookAt.y()), g(lookAt.z()));
        t += i18n("Radius: %1\n", g(d->mCamera.radius()));
        t += i18n("Height: %1\n", g(d->mCamera.posZ()));
        t += i18n("Rotation: %1\n", g(d->mCamera.rotation()));
        // Without an automatic camera the times and the moved share are shown as 0.
        t += i18n("Time: %1/%2\n", autoCam ? autoCam->remainingTime() : 0, autoCam ? autoCam->commitTime() : 0);
        t += i18n("% moved: %1\n", g(autoCam ? autoCam->movedFactor() * 100.0f : 0.0f));
        y -= font->renderText(5, y, t, width() - 5, true) + font->height();
    }
    if (config() && config()->debugRenderCounts()) {
        QString t = i18n("Items rendered: %1\n", d->mRenderedItems);
        t += i18n("  F/V: %1/%2\n", renderedFaces, renderedVertices);
        t += i18n("Cells rendered: %1\n", d->mRenderedCells);
        t += i18n("  F/V: %1/%2\n", renderedCellFaces, renderedCellVertices);
        t += i18n("Particles rendered: %1", d->mRenderedParticles);
        // The last block of this column, so y is not lowered any more.
        font->renderText(5, y, t, width() - 5, true);
    }
    // Chat, pause notice and tooltip do not depend on the debug settings; they come after the
    // statistics and so are drawn over them.
    d->mChat->renderMessages(5, 5, vw - 10, vh - 10, font);
    if (Vorna::mVorna && Vorna::mVorna->gameStatus() == KGame::Pause) {
        const QString t = i18n("The game is paused");
        // Half the text's width to the left of the middle centres the notice horizontally.
        glRasterPos2i(vw / 2 - font->width(t) / 2, vh / 2);
        // glCallLists calls one display list for each byte, counted from the current list base, so
        // the text must have one byte per character; UTF-8 would split an accented letter into two
        // wrong glyphs.
        const QByteArray bytes = t.toLatin1();
        glCallLists(bytes.length(), GL_UNSIGNED_BYTE, bytes.constData());
    }
    // Drawn last, so that the tooltip covers the other texts where they overlap.
    if (d->mToolTips->showTip()) {
        const QPoint p = mapFromGlobal(QCursor::pos());
        d->mToolTips->renderToolTip(p.x(), p.y(), d->mViewport, font);
    }
    if (checkGLError())
        vnError() << "[" << Q_FUNC_INFO << "] " << "OpenGL error" << endl;
}
