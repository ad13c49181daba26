/*
 * Draws a camera's orientation with fixed-function OpenGL and lets the user swing the camera by
 * dragging. A drag goes from the mouse handler through vnOrbitCamera(), which computes the new
 * pose, to updateOrbiterPosition(), which writes it to the camera and emits signalChanged(). That
 * signal repaints this view and informs whoever else listens. Painting reads the camera afresh
 * each time, so no copy of its state is kept here.
 */
#include "vnorbiterwidget.h"

#include "vncamera.h"
#include "vncontext.h"
#include "vndebug.h"
#include "vnmatrix.h"
#include "vnmousemovetracker.h"
#include "vnquaternion.h"
#include "vnvector3.h"

#include <QMouseEvent>
#include <cmath>

#include <GL/gl.h>
#include <GL/glu.h>

namespace {

// Draws an axis-parallel cube around the current origin with edges of 2 * s; the colour is
// whatever is set at the time.
void drawCube(float s)
{
    glBegin(GL_QUADS);
    // z = -s, z = +s
    glVertex3f(-s, -s, -s); glVertex3f(s, -s, -s); glVertex3f(s, s, -s); glVertex3f(-s, s, -s);
    glVertex3f(-s, -s, s); glVertex3f(s, -s, s); glVertex3f(s, s, s); glVertex3f(-s, s, s);
    // x = -s, x = +s
    glVertex3f(-s, -s, -s); glVertex3f(-s, s, -s); glVertex3f(-s, s, s); glVertex3f(-s, -s, s);
    glVertex3f(s, -s, -s); glVertex3f(s, s, -s); glVertex3f(s, s, s); glVertex3f(s, -s, s);
    // y = -s, y = +s
    glVertex3f(-s, -s, -s); glVertex3f(s, -s, -s); glVertex3f(s, -s, s); glVertex3f(-s, -s, s);
    glVertex3f(-s, s, -s); glVertex3f(s, s, -s); glVertex3f(s, s, s); glVertex3f(-s, s, s);
    glEnd();
}

} // namespace

VnOrbiterWidget::VnOrbiterWidget(QWidget* parent) : VornaGLWidget(parent, true), mCamera(nullptr)
{
    mTracker = new VnMouseMoveTracker();
    // Repaints after each change made here, even when nobody else is connected.
    connect(this, &VnOrbiterWidget::signalChanged, this, &VornaGLWidget::slotUpdateGL);
}

VnOrbiterWidget::~VnOrbiterWidget()
{
    delete mTracker;
}

void VnOrbiterWidget::setCamera(VnCamera* camera)
{
    mCamera = camera;
    // Without a camera there is nothing to draw: the page that holds the
    // view is hidden until it gets one.
    if (mCamera)
        slotUpdateGL();
}

void VnOrbiterWidget::updateOrbiterPosition(const VnVector3& cameraPos, const VnVector3& lookAt, const VnVector3& up)
{
    VN_CHECK_POINTER(camera());
    mCamera->setGluLookAt(cameraPos, lookAt, up);
    emit signalChanged(mCamera);
}

void VnOrbiterWidget::initializeGL()
{
    VN_CHECK_POINTER(context());
    if (context()->initialized())
        return;
    // Guards against being entered again while the set-up runs. The flag is static and so shared
    // by all orbiter views.
    static bool recursive = false;
    if (recursive)
        return;
    recursive = true;
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glShadeModel(GL_FLAT);
    glDisable(GL_DITHER);
    glHint(GL_LINE_SMOOTH_HINT, GL_FASTEST);
    glHint(GL_POINT_SMOOTH_HINT, GL_FASTEST);
    glHint(GL_POLYGON_SMOOTH_HINT, GL_FASTEST);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_FASTEST);
    recursive = false;
}

void VnOrbiterWidget::resizeGL(int w, int h)
{
    glViewport(0, 0, w, h);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // A widget of height 0 has no aspect; draw as if it were square.
    const double aspect = h > 0 ? double(w) / double(h) : 1.0;
    gluPerspective(60.0, aspect, 1.0, 100.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearDepth(1.0);
    glClear(GL_DEPTH_BUFFER_BIT);
}

void VnOrbiterWidget::paintGL()
{
    if (!context()->initialized()) {
        // The first paint only sets up the context and draws nothing.
        initGL();
        return;
    }
    VN_CHECK_POINTER(camera());
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    const VnMatrix rotation = mCamera->rotationMatrix();
    VnMatrix inverse;
    // The camera's rotation takes world directions to camera directions; its inverse turns the
    // circles and the green cube the way the camera itself is turned.
    rotation.invert(&inverse);

    glPushMatrix();
    // Moves the scene in front of the eye. The green cube's corners reach at most 1.25 forward and
    // 0.25 to each side, about 1.3 from the centre, so at distance 3 nothing crosses the near
    // plane at 1.
    glTranslatef(0.0f, 0.0f, -3.0f);
    glColor3ub(255, 255, 255);
    glPushMatrix();
    drawCube(0.25f);
    glPopMatrix();

    glMultMatrixf(inverse.data());
    const float r = 1.0f;
    glColor3ub(0, 0, 255);
    glBegin(GL_LINE_STRIP);
    // About 629 points; the last lies at 6.28, so the strip ends some 0.003 radians short of
    // closing.
    for (double a = 0.0; a <= 2.0 * M_PI; a += 0.01)
        glVertex3f(0.0f, r * float(std::sin(a)), r * float(std::cos(a)));
    glEnd();
    glColor3ub(255, 0, 0);
    glBegin(GL_LINE_STRIP);
    for (double a = 0.0; a <= 2.0 * M_PI; a += 0.01)
        glVertex3f(r * float(std::sin(a)), 0.0f, r * float(std::cos(a)));
    glEnd();

    // Comes after the rotation, so the step of 1 follows the turned Z axis and puts the green cube
    // on the circles.
    glTranslatef(0.0f, 0.0f, 1.0f);
    glColor3ub(0, 255, 0);
    glPushMatrix();
    drawCube(0.25f);
    glPopMatrix();
    glColor3ub(0, 0, 0);
    glPopMatrix();
}

void vnOrbitCamera(VnCamera* camera, float angleX, float angleY, VnVector3* pos, VnVector3* lookAt, VnVector3* up)
{
    const VnQuaternion q = camera->quaternion();
    VnVector3 v;
    const VnVector3 from = camera->cameraPos();
    // Expresses the position in the camera's own frame. Keeping this vector fixed while the
    // rotation changes is what swings the camera about the origin at a constant distance.
    q.transform(&v, &from);

    VnQuaternion r;
    r.setRotation(angleX, angleY, 0.0f);
    r.multiply(q);
    const float length = r.length();
    // The conjugate below is the inverse only for a unit quaternion. A length of zero is left as
    // it is to avoid the division.
    if (length != 0.0f)
        r.set(r.w() / length, r.v() * (1.0f / length));

    const VnQuaternion conjugate(r.w(), -r.v());
    // Turns the fixed vector back into world space with the new rotation. With no rotation at
    // first, a camera at (0, 0, 10) and an angleY of 90, the new position lies on the X axis,
    // still 10 from the origin.
    conjugate.transform(pos, &v);

    const VnMatrix m = r.matrix();
    // Needs the finished position, so it has to follow the transform above.
    m.toGluLookAt(lookAt, up, *pos);
}

void VnOrbiterWidget::mousePressEvent(QMouseEvent* e)
{
    VN_CHECK_POINTER(camera());
    // Records where the drag starts, so that the first move is measured from the press.
    if (e->button() == Qt::LeftButton || e->button() == Qt::RightButton)
        mTracker->moveTo(e->pos(), int(e->buttons()));
}

void VnOrbiterWidget::mouseMoveEvent(QMouseEvent* e)
{
    VN_CHECK_POINTER(camera());
    // The tracker must take the new position before the difference is read.
    mTracker->moveTo(e->pos(), int(e->buttons()));
    // One pixel counts as one degree, so a drag of 10 pixels swings the camera by 10 degrees.
    // Vertical movement has no effect, and with both buttons held the left one decides.
    const float dx = float(mTracker->x() - mTracker->lastX());
    float angleX = 0.0f;
    float angleY = 0.0f;
    if (e->buttons() & Qt::LeftButton)
        angleX = dx;
    else if (e->buttons() & Qt::RightButton)
        angleY = dx;
    else
        return;

    VnVector3 newPos;
    VnVector3 lookAt;
    VnVector3 up;
    vnOrbitCamera(mCamera, angleX, angleY, &newPos, &lookAt, &up);
    updateOrbiterPosition(newPos, lookAt, up);
}
