/*
 * Maps window positions to world points, tests spheres against the view frustum and wraps a few GL
 * queries. mapDistance builds on mapCoordinates, which calls vnUnProject for both ends of a view
 * ray; vnUnProject inverts the combined matrix and, unless it is given a depth, gets one from
 * readDepth. The workaround flag and divisor are the only mutable state here, and they affect
 * nothing but depths read back from the GL. Depth reads and checkError need a current GL context.
 * The mapping functions return false on failure, and their outputs count only after true.
 */
#include "vn3dtools.h"

#include "vndebug.h"
#include "vnmatrix.h"
#include "vnvector3.h"
#include "vnvector4.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <QPoint>
#include <QString>
#include <cmath>

namespace {
const double DEG2RAD = 0.017453292519943295;
const double RAD2DEG = 57.29577951308232;

// Some drivers return depth values scaled by a constant; the options page
// sets the divisor. Process-wide on purpose: every view reads the same GL.
bool gDepthWorkaround = false;
float gDepthWorkaroundValue = 1.0f;
} // namespace

float Vn3dTools::deg2rad(float degrees)
{
    return (float)(degrees * DEG2RAD);
}

float Vn3dTools::rad2deg(float radians)
{
    return (float)(radians * RAD2DEG);
}

// The quadrant is picked first, so each atan gets a ratio of zero or more and adds at most 90
// degrees to the quadrant's start. For (1, 1) the second case gives atan(1) = 45, plus 90 = 135.
float Vn3dTools::rotationToPoint(float x, float y)
{
    if (x > 0.0f && y < 0.0f) {
        return (float)(std::atan(-x / y) * RAD2DEG);
    }
    if (x > 0.0f && y >= 0.0f) {
        return (float)(std::atan(y / x) * RAD2DEG + 90.0);
    }
    if (x <= 0.0f && y > 0.0f) {
        return (float)(std::atan(-x / y) * RAD2DEG + 180.0);
    }
    if (x < 0.0f && y <= 0.0f) {
        return (float)(std::atan(y / x) * RAD2DEG + 270.0);
    }
    // Reached for x == 0 with y <= 0: straight towards -y, and the origin, which has no direction
    // and also gets 0.
    return 0.0f;
}

void Vn3dTools::pointByRotation(float* x, float* y, float rotation, float radius)
{
    // The four axis angles are answered exactly. The tangent has no finite value at 90 and 270,
    // and rounding would leave a tiny stray component at 180.
    if (rotation == 0.0f) {
        *x = 0.0f;
        *y = -radius;
        return;
    }
    if (rotation == 90.0f) {
        *x = radius;
        *y = 0.0f;
        return;
    }
    if (rotation == 180.0f) {
        *x = 0.0f;
        *y = radius;
        return;
    }
    if (rotation == 270.0f) {
        *x = -radius;
        *y = 0.0f;
        return;
    }
    const double t = std::tan(rotation / RAD2DEG);
    // 1 / sqrt(1 + t * t) is the absolute cosine, so a and b are the sine and cosine parts of the
    // radius, correct up to a common sign.
    const float a = (float)(radius * t / std::sqrt(1.0 + t * t));
    const float b = (float)(radius / std::sqrt(1.0 + t * t));
    // The tangent repeats every 180 degrees, so the half circle has to be chosen here. For 135 and
    // radius 1, t = -1 gives a = -0.71 and b = 0.71, hence the point (0.71, 0.71). The test
    // expects an angle from 0 to below 360.
    if (rotation < 90.0f || rotation >= 270.0f) {
        *x = a;
        *y = -b;
    } else {
        *x = -a;
        *y = b;
    }
}

// Gives 0 as soon as the sphere lies wholly behind one plane. Otherwise d still holds the distance
// to the last plane tested, so the result is the near-plane distance plus the radius, which is
// above 0. The planes must be normalised for d to compare with the radius.
float Vn3dTools::sphereInFrustum(const float* frustum, const VnVector3& pos, float radius)
{
    float d = 0.0f;
    for (int p = 0; p < 6; p++) {
        const float* plane = frustum + 4 * p;
        d = plane[0] * pos.x() + plane[1] * pos.y() + plane[2] * pos.z() + plane[3];
        if (d <= -radius) {
            return 0.0f;
        }
    }
    return d + radius;
}

// 0 means outside, 2 wholly inside and 1 anything between. Touching a plane from inside is not
// enough for 2: with radius 5, a distance of exactly 5 leaves the plane uncounted.
int Vn3dTools::sphereCompleteInFrustum(const float* frustum, const VnVector3& pos, float radius)
{
    int c = 0;
    for (int p = 0; p < 6; p++) {
        const float* plane = frustum + 4 * p;
        const float d = plane[0] * pos.x() + plane[1] * pos.y() + plane[2] * pos.z() + plane[3];
        if (d <= -radius) {
            return 0;
        }
        if (d > radius) {
            c++;
        }
    }
    return (c == 6) ? 2 : 1;
}

void Vn3dTools::reportProjectionAtInfinity()
{
    VN_LINE_IN(vnError(), "static bool Vn3dTools::vnProject(const VnMatrix&, const VnMatrix&, const int*, float, float, float, QPoint*)")
        << "Can't divide by zero" << endl;
}

// x and y are GL window coordinates with y counted from the bottom, so callers flip the y of a
// QPoint first.
float Vn3dTools::readDepth(int x, int y)
{
    GLfloat depth = 0.0f;
    glReadPixels(x, y, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    if (gDepthWorkaround) {
        depth /= gDepthWorkaroundValue;
    }
    return depth;
}

bool Vn3dTools::vnUnProject(const VnMatrix& modelview, const VnMatrix& projection, const int* viewport,
                            const QPoint& pos, VnVector3* result, float z)
{
    VnMatrix a(projection);
    a.multiply(modelview);
    VnMatrix inverse;
    // Inverting the product undoes projection and modelview in one step, from clip space straight
    // to world space.
    if (!a.invert(&inverse)) {
        VN_ERROR() << "Could not invert (Projection x Modelview)" << endl;
        return false;
    }
    // In a viewport of 0, 0, 800, 600 the position (400, 299) gives glY = 600 - 299 - 1 = 300, and
    // both x and y below become 0, the centre.
    const int glY = viewport[3] - pos.y() - 1;
    // Window depths run from 0 to 1, so -1 is free to mean "read it". An explicit z bypasses both
    // the buffer and the workaround.
    const float depth = (z == -1.0f) ? readDepth(pos.x(), glY) : z;
    const VnVector4 v((float)(2 * (pos.x() - viewport[0])) / (float)viewport[2] - 1.0f,
                      (float)(2 * (glY - viewport[1])) / (float)viewport[3] - 1.0f,
                      2.0f * depth - 1.0f,
                      1.0f);
    VnVector4 r;
    inverse.transform(&r, &v);
    // The transformed point is homogeneous; without the division by w, perspective views would
    // give wrong positions. result is written only after this check.
    if (r.w() == 0.0f) {
        VN_ERROR() << "Can't divide by zero" << endl;
        return false;
    }
    result->set(r.x() / r.w(), r.y() / r.w(), r.z() / r.w());
    return true;
}

bool Vn3dTools::mapCoordinates(const VnMatrix& modelview, const VnMatrix& projection, const int* viewport,
                               const QPoint& pos, float* posX, float* posY, float* posZ, bool useRealDepth)
{
    VnVector3 nearPoint;
    VnVector3 farPoint;
    if (!vnUnProject(modelview, projection, viewport, pos, &nearPoint, 0.0f)) {
        return false;
    }
    if (!vnUnProject(modelview, projection, viewport, pos, &farPoint, 1.0f)) {
        return false;
    }
    const float depth = readDepth(pos.x(), viewport[3] - pos.y() - 1);
    double h = 0.0;
    // 1 is the usual cleared depth, where nothing was drawn. That value and 0 keep h at 0, the
    // ground plane; otherwise the surface under pos supplies the height.
    if (useRealDepth && depth != 1.0f && depth != 0.0f) {
        VnVector3 p;
        if (!vnUnProject(modelview, projection, viewport, pos, &p, -1.0f)) {
            return false;
        }
        h = p.z();
    }
    // The point is found by walking from the near end along the ray to height h. With near (0, 0,
    // 10), far (20, 0, -10) and h = 0, dz is 20 and x = 0 - (-20 / 20) * 10 = 10.
    const double dz = (double)nearPoint.z() - (double)farPoint.z();
    // A view ray parallel to the ground never meets it.
    if (std::fabs(dz) < 1e-6) {
        VN_ERROR() << "view ray is parallel to the ground plane" << endl;
        return false;
    }
    *posX = (float)(nearPoint.x() - (nearPoint.x() - farPoint.x()) / dz * (nearPoint.z() - h));
    *posY = (float)(nearPoint.y() - (nearPoint.y() - farPoint.y()) / dz * (nearPoint.z() - h));
    *posZ = (float)h;
    return true;
}

bool Vn3dTools::mapDistance(const VnMatrix& modelview, const VnMatrix& projection, const int* viewport,
                            int windx, int windy, float* dx, float* dy)
{
    const int width = viewport[2];
    const int height = viewport[3];
    if (windx >= width) {
        VN_ERROR() << "windx (" << windx << ") must be < " << width << endl;
        return false;
    }
    if (windy >= height) {
        VN_ERROR() << "windy (" << windy << ") must be < " << height << endl;
        return false;
    }
    // A windx by windy rectangle is centred in the viewport: 200 by 100 in 800 by 600 gives a =
    // (300, 250) and b = (500, 350). Both corners are mapped to the plane z = 0, and the
    // differences keep their sign.
    const QPoint a(width / 2 - windx / 2, height / 2 - windy / 2);
    const QPoint b(width / 2 + windx / 2, height / 2 + windy / 2);
    float ax, ay, az;
    float bx, by, bz;
    if (!mapCoordinates(modelview, projection, viewport, a, &ax, &ay, &az, false)
        || !mapCoordinates(modelview, projection, viewport, b, &bx, &by, &bz, false)) {
        VN_ERROR() << "Cannot map coordinates" << endl;
        return false;
    }
    *dx = bx - ax;
    *dy = by - ay;
    return true;
}

void Vn3dTools::enableReadDepthBufferWorkaround(float value)
{
    // Later depth reads are divided by this value, so it must not be 0.
    gDepthWorkaroundValue = value;
    gDepthWorkaround = true;
}

void Vn3dTools::disableReadDepthBufferWorkaround()
{
    gDepthWorkaround = false;
}

bool Vn3dTools::checkError(unsigned int* error, QString* errorString, QString* errorName)
{
    // glGetError clears the flag it returns, so the code has to be passed on from here; asking
    // again would not bring it back.
    const GLenum e = glGetError();
    if (error) {
        *error = e;
    }
    if (e == GL_NO_ERROR) {
        if (errorString) {
            *errorString = QString();
        }
        if (errorName) {
            *errorName = QString();
        }
        return false;
    }
    QString name;
    switch (e) {
    case GL_INVALID_ENUM: name = QStringLiteral("GL_INVALID_ENUM"); break;
    case GL_INVALID_VALUE: name = QStringLiteral("GL_INVALID_VALUE"); break;
    case GL_INVALID_OPERATION: name = QStringLiteral("GL_INVALID_OPERATION"); break;
    case GL_STACK_OVERFLOW: name = QStringLiteral("GL_STACK_OVERFLOW"); break;
    case GL_STACK_UNDERFLOW: name = QStringLiteral("GL_STACK_UNDERFLOW"); break;
    case GL_OUT_OF_MEMORY: name = QStringLiteral("GL_OUT_OF_MEMORY"); break;
    default: name = QStringLiteral("Unknown OpenGL Error: %1").arg(e); break;
    }
    const QString string = QString::fromLatin1((const char*)gluErrorString(e));
    vnError() << name << endl;
    vnError() << "Error string: " << string << endl;
    if (errorString) {
        *errorString = string;
    }
    if (errorName) {
        *errorName = name;
    }
    return true;
}

unsigned int Vn3dTools::string2GLBlendFunc(const QString& name)
{
    static const struct {
        const char* name;
        unsigned int value;
    } table[] = {
        { "GL_SRC_ALPHA", GL_SRC_ALPHA },
        { "GL_ONE_MINUS_SRC_ALPHA", GL_ONE_MINUS_SRC_ALPHA },
        { "GL_ONE", GL_ONE },
        { "GL_ZERO", GL_ZERO },
        { "GL_DST_COLOR", GL_DST_COLOR },
        { "GL_ONE_MINUS_DST_COLOR", GL_ONE_MINUS_DST_COLOR },
        { "GL_DST_ALPHA", GL_DST_ALPHA },
        { "GL_ONE_MINUS_DST_ALPHA", GL_ONE_MINUS_DST_ALPHA },
        { "GL_SRC_ALPHA_SATURATE", GL_SRC_ALPHA_SATURATE },
        { "GL_SRC_COLOR", GL_SRC_COLOR },
        { "GL_ONE_MINUS_SRC_COLOR", GL_ONE_MINUS_SRC_COLOR },
    };
    for (const auto& entry : table) {
        if (name == QLatin1String(entry.name)) {
            return entry.value;
        }
    }
    // 0 and 1 cannot signal an unknown name because they are GL_ZERO and GL_ONE. The comparison is
    // exact, including case.
    return GL_INVALID_ENUM;
}
