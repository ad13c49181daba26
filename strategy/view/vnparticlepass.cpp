/*
 * Picks the particle systems that pass a frustum and a fog test, gathers their live particles into
 * a sorted list when the dirty flag is set, and draws that list as quads in immediate mode. The
 * list holds pointers into the systems' own particle arrays, so it has to be rebuilt or cleared
 * before such an array goes away. Drawing needs a current GL context and ends with depth writes on
 * and blending off.
 */
#include "vnparticlepass.h"

#include "cell.h"
#include "playerio.h"
#include "vn3dtools.h"
#include "vndebug.h"
#include "vngamecamera.h"
#include "vnmatrix.h"
#include "vnviewstate.h"
#include "vornacanvas.h"
#include "vornamap.h"
#include "vornaparticle.h"
#include "vornaparticlesystem.h"

#include <GL/gl.h>

namespace {
// The lines of this pass name the view's method that draws through it.
const char* const kRenderParticles = "void VornaBigDisplayBase::renderParticles()";
} // namespace

VnParticlePass::VnParticlePass(const VnViewState& view) : mView(view)
{
}

unsigned int VnParticlePass::render()
{
    PlayerIO* io = mView.localPlayerIO();
    if (!io) {
        VN_LINE_IN(vnError(), kRenderParticles) << "NULL pointer: " << "localPlayerIO()" << endl;
        return 0;
    }
    VornaCanvas* canvas = mView.canvas();
    if (!canvas || canvas->particleSystemsCount() == 0)
        return 0;
    QList<VornaParticleSystem*> visible;
    VornaMap* map = canvas->map();
    for (VornaParticleSystem* s : *canvas->particleSystems()) {
        if (Vn3dTools::sphereInFrustum(mView.viewFrustum(), s->position(), s->radius()) == 0.0f)
            continue;
        // World y runs negative over the map while cell rows count upwards, hence the minus: a
        // system at (12.7, -3.2) is looked up in cell (12, 3).
        const Cell* c = map ? map->cell(int(s->position().x()), int(-s->position().y())) : nullptr;
        if (io->isFogged(c))
            continue;
        visible.append(s);
    }
    if (visible.isEmpty())
        return 0;
    const VnVector3 eye = mView.camera().cameraPos();
    if (mParticlesDirty) {
        mParticleList.clear();
        for (VornaParticleSystem* s : visible) {
            VornaParticle* particles = s->particles();
            for (int i = 0; particles && i < s->maxNum(); i++) {
                VornaParticle* particle = &particles[i];
                if (particle->life <= 0.0f)
                    continue;
                const VnVector3 diff = particle->pos - eye;
                // The squared distance sorts in the same order as the real one and saves a square
                // root per particle.
                particle->distance = diff.x() * diff.x() + diff.y() * diff.y() + diff.z() * diff.z();
                mParticleList.append(particle);
            }
        }
        // Returning here leaves the dirty flag set, so the next call collects again instead of
        // keeping an empty list.
        if (mParticleList.isEmpty())
            return 0;
        mParticleList.sort();
        mParticlesDirty = false;
    }
    unsigned int rendered = 0;
    glEnable(GL_DEPTH_TEST);
    // The depth test stays on, so solid objects hide particles, but particles write no depth and
    // so cannot cut holes into those blended over them.
    glDepthMask(GL_FALSE);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glDisable(GL_LIGHTING);
    glDisable(GL_NORMALIZE);
    const float* m = mView.modelviewMatrix().data();
    // The matrix is stored by columns, so these elements are the first two rows of its rotation:
    // the camera's right and up axes in world space.
    const VnVector3 right(m[0], m[4], m[8]);
    const VnVector3 up(m[1], m[5], m[9]);
    // No blend factor is -1, so the first particle that has a system sets its own blend function.
    int lastDestination = -1;
    GLuint lastTexture = 0;
    bool begun = false;
    for (VornaParticle* particle : mParticleList) {
        const VornaParticleSystem* s = particle->system;
        if (s && s->blendFunc()[1] != lastDestination) {
            // GL accepts neither a blend change nor a texture bind between glBegin() and glEnd(),
            // so the open batch is closed first and reopened below. Neighbours that share both
            // stay in one batch.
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
        if (s && s->align()) {
            c[0] = p + (right - up) * size;
            c[1] = p + (right + up) * size;
            c[2] = p + (up - right) * size;
            c[3] = p - (right + up) * size;
        } else {
            // Without alignment the quad lies flat in the x-y plane: at size 2 and position (5, 5)
            // it spans 4 to 6 on both axes.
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
        rendered++;
    }
    if (begun)
        glEnd();
    glColor4ub(255, 255, 255, 255);
    // Depth writes must come back on, because the mask also stops glClear() from clearing the
    // depth buffer.
    glDepthMask(GL_TRUE);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_BLEND);
    if (Vn3dTools::checkError())
        VN_LINE_IN(vnError(), kRenderParticles) << "OpenGL error" << endl;
    return rendered;
}
