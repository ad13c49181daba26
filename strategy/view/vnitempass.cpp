/*
 * Draws a frame's items in two steps: render() first rebuilds the list of items worth drawing,
 * then walks it once and empties it before returning the count. Each item is placed at its centre
 * in cells, and the matrix and the white colour are restored before the next one. The static
 * helpers turn distance into a detail level and health into a grey.
 */
#include "vnitempass.h"

#include "playerio.h"
#include "selectbox.h"
#include "unit.h"
#include "unitproperties.h"
#include "vn3dtools.h"
#include "vnframe.h"
#include "vngamecamera.h"
#include "vnviewstate.h"
#include "vornacanvas.h"
#include "vornaconfig.h"
#include "vornaitem.h"
#include "vornamodel.h"

#include <GL/gl.h>
#include <algorithm>

namespace {

// Entry i is the greatest distance at which level i is still used.
const float lodLimits[5] = {7.0f, 12.0f, 20.0f, 30.0f, 1000.0f};

} // namespace

VnItemPass::VnItemPass(const VnViewState& view) : mView(view), mRenderItemList(false)
{
}

void VnItemPass::createRenderItemList()
{
    mRenderItemList.clear();
    VornaCanvas* canvas = mView.canvas();
    if (!canvas)
        return;
    PlayerIO* io = mView.localPlayerIO();
    for (VornaItem* item : *canvas->allItems()) {
        if (!item->isVisible())
            continue;
        // 48 canvas units make one cell, and y flips sign because the canvas counts downwards: x
        // 96 with width 48 gives 2.5. z is already in world units.
        const VnVector3 centre((item->x() + float(item->width() / 2)) / 48.0f,
                               -(item->y() + float(item->height() / 2)) / 48.0f, item->z());
        if (Vn3dTools::sphereInFrustum(mView.viewFrustum(), centre, item->boundingSphereRadius()) == 0.0f)
            continue;
        // With no local player nothing is collected, and render() returns 0.
        if (io && io->canSee(item))
            mRenderItemList.append(item);
    }
}

unsigned int VnItemPass::render()
{
    createRenderItemList();
    const VornaConfig* config = vnConfig();
    const bool useLOD = config ? config->useLOD() : true;
    const unsigned int defaultLOD = config ? config->uintValue(QStringLiteral("DefaultLOD"), 0) : 0;
    const bool alignBoxes = config ? config->alignSelectionBoxes() : true;
    const bool boundingBoxes = config && config->debugBoundingBoxes();
    VnGameCamera& camera = mView.camera();
    for (VornaItem* item : mRenderItemList) {
        const float cx = (item->x() + float(item->width() / 2)) / 48.0f;
        const float cy = -(item->y() + float(item->height() / 2)) / 48.0f;
        const float z = item->z();
        // Moved before the push, so that after the pop the selection box still sits at the centre
        // but without the item's rotation.
        glTranslatef(cx, cy, z);
        glPushMatrix();
        glRotatef(-item->rotation(), 0.0f, 0.0f, 1.0f);
        glRotatef(item->xRotation(), 1.0f, 0.0f, 0.0f);
        glRotatef(item->yRotation(), 0.0f, 1.0f, 0.0f);
        // The cast is unchecked: a class with an rtti above 199 must derive from Unit.
        if (item->rtti() > 199) {
            const Unit* unit = static_cast<const Unit*>(item);
            const unsigned long maxHealth = unit->unitProperties() ? unit->unitProperties()->health() : 0;
            const float f = healthTint(unit->health(), maxHealth);
            glColor3f(f, f, f);
        } else {
            glColor3ub(255, 255, 255);
        }
        const VnVector3 eye = camera.cameraPos() - VnVector3(cx, cy, z);
        item->renderItem(lodLevel(eye.length(), useLOD, defaultLOD));
        glColor3ub(255, 255, 255);
        glPopMatrix();
        if (SelectBox* box = item->selectBox()) {
            // A box whose unit changed health outside this context has no
            // list yet.
            if (!box->displayList())
                box->update(box->factor());
            glPushMatrix();
            // Size in cells: an item 96 units wide stretches the box by 2.
            const float sx = float(item->width()) / 48.0f;
            const float sy = float(item->height()) / 48.0f;
            const float sz = item->currentFrame() ? item->currentFrame()->depthMultiplier() : 1.0f;
            if (sx != 1.0f || sy != 1.0f || sz != 1.0f)
                glScalef(sx, sy, sz);
            if (alignBoxes)
                glRotatef(camera.rotation(), 0.0f, 0.0f, 1.0f);
            glCallList(box->displayList());
            glPopMatrix();
            glColor3ub(255, 255, 255);
        }
        // The bounding box below uses absolute world coordinates, so the move to the centre is
        // undone first.
        glTranslatef(-cx, -cy, -z);
        if (boundingBoxes) {
            const float x0 = item->x() / 48.0f;
            const float y0 = -item->y() / 48.0f;
            const float x1 = (item->x() + float(item->width())) / 48.0f;
            const float y1 = -(item->y() + float(item->height())) / 48.0f;
            const float z0 = item->z();
            const float z1 = item->z() + item->depth();
            glDisable(GL_TEXTURE_2D);
            glLineWidth(1.0f);
            glBegin(GL_LINES);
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
    const unsigned int rendered = (unsigned int)mRenderItemList.count();
    mRenderItemList.clear();
    return rendered;
}

// Starts at defaultLOD and only steps to higher levels: with default 0 and five levels, distance
// 15 passes 7 and 12 but not 20, giving 2.
unsigned int VnItemPass::lodLevel(float distance, bool useLOD, unsigned int defaultLOD)
{
    if (!useLOD)
        return 0;
    const unsigned int count = VornaModel::lodCount();
    unsigned int level = defaultLOD;
    // Written as level + 1 < count because count - 1 would wrap at zero. The min() holds the index
    // inside lodLimits when there are more than five levels.
    while (level + 1 < count && distance > lodLimits[std::min(level, 4u)])
        level++;
    return level;
}

// Scales living units from just above 0.7 to 1.0, so 50 of 100 gives 0.85; zero health drops to
// 0.4, even without a maximum.
float VnItemPass::healthTint(unsigned long health, unsigned long maxHealth)
{
    if (health == 0)
        return 0.4f;
    // A type without a maximum would divide by zero: such a unit is drawn
    // as at full health.
    if (maxHealth == 0)
        return 1.0f;
    return float(double(health) / double(maxHealth) * 0.3 + 0.7);
}
