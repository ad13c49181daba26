/*
 * Converts a rotation between quaternion, matrix, axis with angle, and three angles. The setters
 * build half-angle values or read a matrix, and overwrite what was stored; the readers go out by
 * way of the axis or of matrix(). Direction and up become a matrix first and share the matrix
 * setter's case analysis.
 */
#include "vnquaternion.h"

#include "vn3dtools.h"

#include <QString>
#include <cmath>

VnMatrix VnQuaternion::matrix() const
{
    const float x = mV.x();
    const float y = mV.y();
    const float z = mV.z();
    const float w = mW;
    float m[16] = { 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f,
                    0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f };
    // Elements 0 to 2 are where the x axis lands, 4 to 6 the y axis, 8 to 10 the z axis. A 90
    // degree turn about z has w = z = 0.7071, so m[0] = 0 and m[1] = 1: x goes to y.
    m[0] = 1.0f - 2.0f * (y * y + z * z);
    m[1] = 2.0f * (x * y + w * z);
    m[2] = 2.0f * (x * z - w * y);
    m[4] = 2.0f * (x * y - w * z);
    m[5] = 1.0f - 2.0f * (x * x + z * z);
    m[6] = 2.0f * (y * z + w * x);
    m[8] = 2.0f * (x * z + w * y);
    m[9] = 2.0f * (y * z - w * x);
    m[10] = 1.0f - 2.0f * (x * x + y * y);
    return VnMatrix(m);
}

float VnQuaternion::length() const
{
    return std::sqrt(mW * mW + mV.x() * mV.x() + mV.y() * mV.y() + mV.z() * mV.z());
}

void VnQuaternion::normalize()
{
    const float l = length();
    mW /= l;
    mV.scale(1.0f / l);
}

void VnQuaternion::setRotation(const VnVector3& direction, const VnVector3& up)
{
    VnVector3 d = direction;
    d.normalize();
    // With direction (0,0,1) and up (0,1,0), a is (1,0,0) and b is (0,1,0). up need not be at
    // right angles to direction.
    VnVector3 a = VnVector3::crossProduct(up, d);
    VnVector3 b = VnVector3::crossProduct(d, a);
    a.normalize();
    b.normalize();
    VnMatrix m;
    m.loadMatrix(a, b, d);
    setRotation(m);
}

void VnQuaternion::setRotation(float angle, const VnVector3& axis)
{
    VnVector3 ax = axis;
    ax.normalize();
    const float h = Vn3dTools::deg2rad(angle * 0.5f);
    mW = std::cos(h);
    mV = ax * std::sin(h);
    normalize();
}

void VnQuaternion::setRotation(float angleX, float angleY, float angleZ)
{
    const float hx = Vn3dTools::deg2rad(angleX * 0.5f);
    const float hy = Vn3dTools::deg2rad(angleY * 0.5f);
    const float hz = Vn3dTools::deg2rad(angleZ * 0.5f);
    // The product is x * y * z, so transform() turns a vector about z first, then y, then x.
    VnQuaternion q(std::cos(hx), VnVector3(std::sin(hx), 0.0f, 0.0f));
    q.multiply(VnQuaternion(std::cos(hy), VnVector3(0.0f, std::sin(hy), 0.0f)));
    q.multiply(VnQuaternion(std::cos(hz), VnVector3(0.0f, 0.0f, std::sin(hz))));
    *this = q;
    normalize();
}

void VnQuaternion::setRotation(const VnMatrix& rotation)
{
    const float* m = rotation.data();
    // For a rotation matrix this is 4w^2, so s is 4w. A half turn about x gives 1 + 1 - 1 - 1 = 0
    // and takes the next branch, where s = 4, x = 1 and w = 0.
    const float t = 1.0f + m[0] + m[5] + m[10];
    if (t > 0.0f) {
        const float s = 2.0f * std::sqrt(t);
        mW = s / 4.0f;
        mV.set((m[6] - m[9]) / s, (m[8] - m[2]) / s, (m[1] - m[4]) / s);
    } else if (m[0] > m[5] && m[0] > m[10]) {
        const float s = 2.0f * std::sqrt((float)(1.0f + m[0] - m[5] - m[10]));
        mV.set(s / 4.0f, (m[1] + m[4]) / s, (m[2] + m[8]) / s);
        mW = (m[6] - m[9]) / s;
    } else if (m[5] > m[10]) {
        const float s = 2.0f * std::sqrt((float)(1.0f + m[5] - m[0] - m[10]));
        mV.set((m[1] + m[4]) / s, s / 4.0f, (m[6] + m[9]) / s);
        mW = (m[8] - m[2]) / s;
    } else {
        const float s = 2.0f * std::sqrt((float)(1.0f + m[10] - m[0] - m[5]));
        mV.set((m[2] + m[8]) / s, (m[6] + m[9]) / s, s / 4.0f);
        mW = (m[1] - m[4]) / s;
    }
}

void VnQuaternion::toRotation(float* angle, VnVector3* axis)
{
    if (!angle || !axis) {
        return;
    }
    normalize();
    *angle = Vn3dTools::rad2deg(2.0f * std::acos(mW));
    // The sine of half the angle. Near zero the axis has no clear direction, and dividing by 1
    // leaves the tiny vector part as it is.
    float s = std::sqrt(1.0f - mW * mW);
    if (std::fabs(s) < 0.0005f) {
        s = 1.0f;
    }
    axis->set(mV.x() / s, mV.y() / s, mV.z() / s);
}

void VnQuaternion::toRotation(float* alpha, float* beta, float* gamma)
{
    if (!alpha || !beta || !gamma) {
        return;
    }
    matrix().toRotation(alpha, beta, gamma);
}

QString VnQuaternion::debugString(int prec) const
{
    return QString::fromLatin1("(%1,(%2))").arg(mW, 0, 'f', prec).arg(mV.debugString(prec));
}
