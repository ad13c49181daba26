// The game view's camera control (scrolling, rotating, zooming, keeping the
// eye above the ground) and the mapping between window, world, canvas and
// cell coordinates.
#include "vornabigdisplaybase_p.h"

#include "playerio.h"
#include "vn3dtools.h"
#include "vnautogamecamera.h"
#include "vncontext.h"
#include "vndebug.h"
#include "vnfrustum.h"
#include "vngroundrenderer.h"
#include "vnlight.h"
#include "vornacanvas.h"
#include "vornamap.h"

#include <GL/gl.h>

VnGameCamera* VornaBigDisplayBase::camera() const
{
    return &d->mCamera;
}

// Copies into the view's own camera object, so pointers handed out by camera() stay valid and see
// the new values.
void VornaBigDisplayBase::setCamera(const VnGameCamera& camera)
{
    d->mCamera = camera;
    cameraChanged();
}

// The cast is not checked at run time; it relies on the game camera holding a VnAutoGameCamera.
VnAutoGameCamera* VornaBigDisplayBase::autoCamera() const
{
    return static_cast<VnAutoGameCamera*>(d->mCamera.autoCamera());
}

// Has to follow every change to mCamera. Until it runs, GL, the stored modelview matrix, the
// frustum and the ground's cell list still describe the old camera. The matrix is read back first,
// because the frustum and the corner mapping below are computed from it.
void VornaBigDisplayBase::cameraChanged()
{
    if (context() && !context()->initialized())
        initGL();
    // Callers come from outside the paint cycle too, when another view's context may be current.
    makeCurrent();
    d->mCamera.applyCameraToScene();
    if (checkGLError())
        vnError() << "[" << Q_FUNC_INFO << "] " << "after VnGameCamera::applyCameraToScene()" << endl;
    d->mModelviewMatrix.loadMatrix(GL_MODELVIEW_MATRIX);
    extractFrustum();
    if (d->mGroundRenderer)
        d->mGroundRenderer->generateCellList(mCanvas ? mCanvas->map() : nullptr);
    // The particle list is ordered by distance from the camera, so a moved camera makes it stale.
    d->mParticlePass->setDirty(true);
    // OpenGL transforms a light's position by the modelview matrix in force when the position is
    // set. Without setting it again, the lights would move along with the camera.
    for (VnLight* light : d->mLights)
        light->refreshPosition();
    const int w = d->mViewport[2];
    const int h = d->mViewport[3];
    QPoint topLeft;
    QPoint topRight;
    QPoint bottomLeft;
    QPoint bottomRight;
    // Without a canvas, the corners stay at cell (0, 0) and the signal is still sent. A corner
    // that cannot be mapped also stays there.
    if (mCanvas) {
        mapCoordinatesToCell(QPoint(0, 0), &topLeft);
        mapCoordinatesToCell(QPoint(0, h), &bottomLeft);
        mapCoordinatesToCell(QPoint(w, 0), &topRight);
        mapCoordinatesToCell(QPoint(w, h), &bottomRight);
    }
    Q_EMIT signalChangeViewport(this, topLeft, topRight, bottomLeft, bottomRight);
}

void VornaBigDisplayBase::mapChanged()
{
    if (!mCanvas) {
        vnError() << "[" << Q_FUNC_INFO << "] " << "NULL pointer: " << "canvas()" << endl;
        return;
    }
    VornaMap* map = mCanvas->map();
    VN_CHECK_POINTER(map);
    // World y runs negative southwards, so a map of 100 x 80 cells allows x from 0 to 100 and y
    // from -80 to 0.
    d->mCamera.setMoveRect(0.0f, float(map->width()), -float(map->height()), 0.0f);
}

void VornaBigDisplayBase::slotResetViewProperties()
{
    if (!mCanvas) {
        vnError() << "[" << Q_FUNC_INFO << "] " << "NULL pointer: " << "canvas()" << endl;
        return;
    }
    d->mFovY = 60.0f;
    // Only provisional: resizeGL below computes the real aspect from the viewport. It also reads
    // mFovY, which must therefore be set before that call.
    d->mAspect = 1.0f;
    VornaMap* map = mCanvas->map();
    const float w = map ? float(map->width()) : 0.0f;
    const float h = map ? float(map->height()) : 0.0f;
    setCamera(VnGameCamera(0.0f, w, -h, 0.0f));
    // setCamera has already run cameraChanged, but with the old projection. resizeGL builds the
    // new one and runs cameraChanged again, so the final state fits both.
    resizeGL(d->mViewport[2], d->mViewport[3]);
}

void VornaBigDisplayBase::setViewport(int x, int y, int w, int h)
{
    if (context() && !context()->initialized())
        initGL();
    makeCurrent();
    glViewport(x, y, w, h);
    // This copy is what the coordinate mapping and the overlay's projection read, so the viewport
    // has to be changed through this method and not by glViewport alone.
    d->mViewport[0] = x;
    d->mViewport[1] = y;
    d->mViewport[2] = w;
    d->mViewport[3] = h;
}

const int* VornaBigDisplayBase::viewport() const
{
    return d->mViewport;
}

void VornaBigDisplayBase::extractFrustum()
{
    vnExtractFrustum(d->mProjectionMatrix, d->mModelviewMatrix, d->mViewFrustum);
}

const float* VornaBigDisplayBase::viewFrustum() const
{
    return d->mViewFrustum;
}

float VornaBigDisplayBase::sphereInFrustum(const VnVector3& centre, float radius) const
{
    return Vn3dTools::sphereInFrustum(d->mViewFrustum, centre, radius);
}

void VornaBigDisplayBase::clampCameraAboveGround()
{
    if (!mCanvas || !mCanvas->map())
        return;
    const VnVector3& lookAt = d->mCamera.lookAt();
    // A look-at point of (10.5, -7.2) falls in column 10, row 7: y is negated to get the row, and
    // the fraction is cut off.
    const float h = mCanvas->map()->cellAverageHeight(int(lookAt.x()), int(-lookAt.y()));
    const float minZ = VnGameCamera::minCameraZ() + h;
    // Only ever raises the eye. Over ground 3 high the eye ends up no lower than minCameraZ() + 3.
    if (minZ > d->mCamera.posZ())
        d->mCamera.changeZ(minZ - d->mCamera.posZ());
}

void VornaBigDisplayBase::scrollBy(int dx, int dy)
{
    float x = 0.0f;
    // The drag is given in pixels and turned into a distance in the world, so the same drag moves
    // the view farther when the eye is high up.
    float y = 0.0f;
    // A distance that cannot be mapped moves nothing.
    if (!mapDistance(dx, dy, &x, &y))
        return;
    d->mCamera.changeLookAt(VnVector3(x, y, 0.0f));
    cameraChanged();
}

void VornaBigDisplayBase::rotateLeft(float angle)
{
    rotate(angle);
}

void VornaBigDisplayBase::rotateRight(float angle)
{
    rotate(-angle);
}

void VornaBigDisplayBase::rotate(float angle)
{
    d->mCamera.changeRotation(angle);
    cameraChanged();
}

// A positive delta raises the eye, which is zooming out; hence the sign change here.
void VornaBigDisplayBase::zoomIn(float delta)
{
    zoom(-delta);
}

void VornaBigDisplayBase::zoomOut(float delta)
{
    zoom(delta);
}

void VornaBigDisplayBase::zoom(float delta)
{
    if (!mCanvas) {
        vnError() << "[" << Q_FUNC_INFO << "] " << "NULL pointer: " << "canvas()" << endl;
        return;
    }
    if (!mCanvas->map()) {
        vnError() << "[" << Q_FUNC_INFO << "] " << "NULL pointer: " << "canvas()->map()" << endl;
        return;
    }
    d->mCamera.changeZ(delta);
    // Clamped before cameraChanged, so an eye below the minimum height never reaches GL or the
    // frustum.
    clampCameraAboveGround();
    cameraChanged();
}

void VornaBigDisplayBase::advanceCamera()
{
    VnAutoCamera* a = d->mCamera.autoCamera();
    // A finished movement returns here and spares the costly cameraChanged.
    if (!a || a->remainingTime() <= 0)
        return;
    a->advance();
    cameraChanged();
}

void VornaBigDisplayBase::slotCenterHomeBase()
{
    PlayerIO* io = localPlayerIO();
    if (!io) {
        vnError() << "[" << Q_FUNC_INFO << "] " << "NULL pointer: " << "localPlayerIO()" << endl;
        return;
    }
    slotReCenterDisplay(io->homeBase());
}

void VornaBigDisplayBase::slotReCenterDisplay(const QPoint& cell)
{
    // Cell (12, 30) becomes the world point (12, -30), which is the cell's corner and not its
    // middle.
    d->mCamera.setLookAt(VnVector3(float(cell.x()), -float(cell.y()), 0.0f));
    cameraChanged();
}

// Works from the stored matrices and viewport, so the answer fits the last cameraChanged or
// resizeGL.
bool VornaBigDisplayBase::mapCoordinates(const QPoint& window, float* x, float* y, float* z, bool useRealDepth) const
{
    return Vn3dTools::mapCoordinates(d->mModelviewMatrix, d->mProjectionMatrix, d->mViewport, window, x, y, z,
                                     useRealDepth);
}

bool VornaBigDisplayBase::mapDistance(int windowDX, int windowDY, float* dx, float* dy) const
{
    return Vn3dTools::mapDistance(d->mModelviewMatrix, d->mProjectionMatrix, d->mViewport, windowDX, windowDY, dx,
                                  dy);
}

// On failure the cell is left untouched, so callers need a preset value or must check the result.
// On a map 100 cells wide, x = 12.7 gives column 12, -4 gives 0 and 250 gives 100, one more than
// the last column.
bool VornaBigDisplayBase::mapCoordinatesToCell(const QPoint& window, QPoint* cell) const
{
    if (!mCanvas) {
        vnError() << "[" << Q_FUNC_INFO << "] " << "NULL pointer: " << "canvas()" << endl;
        return false;
    }
    VornaMap* map = mCanvas->map();
    if (!map) {
        vnError() << "[" << Q_FUNC_INFO << "] " << "NULL pointer: " << "canvas()->map()" << endl;
        return false;
    }
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    if (!mapCoordinates(window, &x, &y, &z, true))
        return false;
    // One past the last cell is allowed: a corner on the far border stays on it.
    const int column = std::max(0, std::min(int(x), int(map->width())));
    const int row = std::max(0, std::min(int(-y), int(map->height())));
    cell->setX(column);
    cell->setY(row);
    return true;
}

// The height is dropped here; the overload below keeps it. (2.5, -1.25) becomes (120, 60).
// Fractions of a canvas unit are cut off, so canvasToWorld does not give back every point exactly.
void VornaBigDisplayBase::worldToCanvas(float x, float y, float, QPoint* canvas)
{
    canvas->setX(int(x * 48.0f));
    canvas->setY(int(-y * 48.0f));
}

void VornaBigDisplayBase::worldToCanvas(float x, float y, float z, VnVector3* canvas)
{
    canvas->set(float(int(x * 48.0f)), float(int(-y * 48.0f)), z);
}

void VornaBigDisplayBase::canvasToWorld(int x, int y, float z, float* wx, float* wy, float* wz)
{
    *wx = float(x) / 48.0f;
    *wy = -float(y) / 48.0f;
    *wz = z;
}

bool VornaBigDisplayBase::project(float x, float y, float z, QPoint* window) const
{
    return Vn3dTools::vnProject(d->mModelviewMatrix, d->mProjectionMatrix, d->mViewport, x, y, z, window);
}

bool VornaBigDisplayBase::unProject(const QPoint& window, VnVector3* world, float z) const
{
    return Vn3dTools::vnUnProject(d->mModelviewMatrix, d->mProjectionMatrix, d->mViewport, window, world, z);
}

// Maps all four corners, because a turned or tilted camera makes the window rectangle an uneven
// quadrilateral on the ground. The results are world coordinates named by row: rows 3 to 9 give
// minY = -3 and maxY = -9, so minY is the larger number. Without a canvas or map the outputs are
// not written.
void VornaBigDisplayBase::calculateWorldRect(const QRect& window, float* minX, float* minY, float* maxX,
                                             float* maxY) const
{
    if (!mCanvas) {
        vnError() << "[" << Q_FUNC_INFO << "] " << "NULL pointer: " << "canvas()" << endl;
        return;
    }
    VornaMap* map = mCanvas->map();
    if (!map) {
        vnError() << "[" << Q_FUNC_INFO << "] " << "NULL pointer: " << "map" << endl;
        return;
    }
    const QPoint corners[4] = {window.topLeft(), window.topRight(), window.bottomLeft(), window.bottomRight()};
    float lowX = 0.0f;
    float highX = 0.0f;
    float lowRow = 0.0f;
    float highRow = 0.0f;
    for (int i = 0; i < 4; i++) {
        // A corner that cannot be mapped counts as the world origin.
        float x = 0.0f;
        float y = 0.0f;
        float z = 0.0f;
        if (!mapCoordinates(corners[i], &x, &y, &z, true))
            x = y = 0.0f;
        const float row = -y;
        // The first corner sets all four limits; otherwise the starting zeros would always count
        // as a corner.
        if (i == 0 || x < lowX)
            lowX = x;
        if (i == 0 || x > highX)
            highX = x;
        if (i == 0 || row < lowRow)
            lowRow = row;
        if (i == 0 || row > highRow)
            highRow = row;
    }
    // Clamps to the last cell itself, 99 on a map 100 wide, unlike mapCoordinatesToCell, which
    // allows one more.
    const float lastX = float(map->width()) - 1.0f;
    const float lastRow = float(map->height()) - 1.0f;
    auto clampTo = [](float v, float high) { return v < 0.0f ? 0.0f : (v > high ? high : v); };
    *minX = clampTo(lowX, lastX);
    *maxX = clampTo(highX, lastX);
    *minY = -clampTo(lowRow, lastRow);
    *maxY = -clampTo(highRow, lastRow);
}
